// The preview as a child window of the real main window.
#include "core/app/appstate.h"
#include "platform/print/backends.h"
#include "platform/ui/msgbox.h"
#include "reports/frmpreview.h"
#include "reports/mdlreport.h"
#include "shell/frmMain.h"
#include "test_renderer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

using namespace mdlReport;

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

QList<frmPreview*> previews()
{
    QList<frmPreview*> out;
    for (QWidget* w : glngMainForm->childForms())
        if (auto* p = qobject_cast<frmPreview*>(w)) out << p;
    return out;
}

} // namespace

TEST(PreviewInMainWindow, EachRequestOpensItsOwnChildDrawnOnce)
{
    gRpt() = ReportRequest{};
    auto main = std::make_unique<frmMain>();
    main->MDIForm_Initialize();
    TestRenderer a, b, none;
    a.pages = 2;
    b.pages = 4;
    none.pages = 0;
    registerRenderer(QStringLiteral("Rpt020100"), a.fn());
    registerRenderer(QStringLiteral("Rpt020200"), b.fn());
    registerRenderer(QStringLiteral("Rpt020300"), none.fn());

    gRpt().gstrRptID = QStringLiteral("Rpt020100");
    SubPreviewShow();
    settle();
    gRpt().gstrRptID = QStringLiteral("Rpt020200");
    SubPreviewShow();
    settle();

    const auto open = previews();
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(a.calls.size(), 1u);   // page 1, drawn once when it opened
    EXPECT_EQ(b.calls.size(), 1u);
    EXPECT_EQ(open[0]->lblMaxPage->text(), QStringLiteral("/2"));
    EXPECT_EQ(open[1]->lblMaxPage->text(), QStringLiteral("/4"));
    auto* sub = qobject_cast<QMdiSubWindow*>(open[1]->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());

    // A report without pages shows the warning and leaves no window behind.
    {
        ui::MsgBoxScript boxes;
        gRpt().gstrRptID = QStringLiteral("Rpt020300");
        SubPreviewShow();
        settle();
        EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("該当ﾃﾞｰﾀがありません。 funRptTest")});
    }
    EXPECT_EQ(previews().size(), 2);

    // Closing one leaves the other.
    open[0]->cmdClose_Click();
    settle();
    ASSERT_EQ(previews().size(), 1);
    EXPECT_EQ(previews()[0]->request().gstrRptID, QStringLiteral("Rpt020200"));

    // The competition dialog's default window, asked again for another
    // report, draws the new one once.
    TestRenderer c, d;
    c.pages = 3;
    d.pages = 5;
    registerRenderer(QStringLiteral("Rpt030200"), c.fn());
    registerRenderer(QStringLiteral("Rpt030501"), d.fn());
    gRpt().gstrRptID = QStringLiteral("Rpt030200");
    QWidget* dflt = SubPreviewShowDefault();
    settle();
    EXPECT_EQ(c.calls.size(), 1u);
    // Another child in front meanwhile.
    auto* other = qobject_cast<QMdiSubWindow*>(previews()[0]->parentWidget());
    other->mdiArea()->setActiveSubWindow(other);
    settle();
    gRpt().gstrRptID = QStringLiteral("Rpt030501");
    EXPECT_EQ(SubPreviewShowDefault(), dflt);
    settle();
    EXPECT_EQ(d.calls.size(), 1u);
    EXPECT_EQ(c.calls.size(), 1u);
    EXPECT_EQ(qobject_cast<frmPreview*>(dflt)->lblMaxPage->text(), QStringLiteral("/5"));
    EXPECT_EQ(previews().size(), 2);

    for (const QString& id : reportIds()) unregisterRenderer(id);
    ui::MsgBoxScript quiet;
    main.reset();
    settle();
}
