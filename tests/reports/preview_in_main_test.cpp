// The preview as a child window of the real main window.
#include "core/app/appstate.h"
#include "support/events.h"
#include "core/app/forms.h"
#include "support/shell/standins.h"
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

// Returns the preview children in the order childForms gives them; the assertions below index them
// by opening order.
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
    // A renderer with no pages drives the no-data warning path.
    none.pages = 0;
    registerRenderer(QStringLiteral("Rpt020100"), a.fn());
    registerRenderer(QStringLiteral("Rpt020200"), b.fn());
    registerRenderer(QStringLiteral("Rpt020300"), none.fn());

    gRpt().gstrRptID = QStringLiteral("Rpt020100");
    SubPreviewShow();
    // Settling lets each preview open and draw its first page before gstrRptID is changed for the
    // next request.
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
    // The preview's parent must be an MDI subwindow, which shows it is a child of the main window.
    auto* sub = qobject_cast<QMdiSubWindow*>(open[1]->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());

    // A report without pages shows the warning and leaves no window behind.
    {
        // Scoped to this block, so prompts() holds only the boxes raised by the empty report.
        ui::MsgBoxScript boxes;
        gRpt().gstrRptID = QStringLiteral("Rpt020300");
        SubPreviewShow();
        settle();
        EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("該当ﾃﾞｰﾀがありません。 funRptTest")});
    }
    // The count is still two, so the empty report left no preview window.
    EXPECT_EQ(previews().size(), 2);

    // Closing one leaves the other.
    open[0]->cmdClose_Click();
    // Settling lets the close take effect before the previews are counted again.
    settle();
    ASSERT_EQ(previews().size(), 1);
    EXPECT_EQ(previews()[0]->request().gstrRptID, QStringLiteral("Rpt020200"));

    // The competition dialog's default window, asked again for another
    // report, draws the new one once.
    TestRenderer c, d;
    c.pages = 3;
    d.pages = 5;
    registerRenderer(QStringLiteral("Rpt030200"), c.fn(), {.targetKind = true});
    registerRenderer(QStringLiteral("Rpt030501"), d.fn());
    gRpt().gstrRptID = QStringLiteral("Rpt030200");
    // The returned widget is kept so the second request can be checked to reuse it.
    QWidget* dflt = SubPreviewShowDefault();
    settle();
    EXPECT_EQ(c.calls.size(), 1u);
    // Another child in front meanwhile.
    auto* other = qobject_cast<QMdiSubWindow*>(previews()[0]->parentWidget());
    // Activating the other preview checks that the default window is found even when it is not in
    // front.
    other->mdiArea()->setActiveSubWindow(other);
    settle();
    gRpt().gstrRptID = QStringLiteral("Rpt030501");
    EXPECT_EQ(SubPreviewShowDefault(), dflt);
    settle();
    EXPECT_EQ(d.calls.size(), 1u);
    // c's count stays at one, so reusing the window draws only the new report.
    EXPECT_EQ(c.calls.size(), 1u);
    EXPECT_EQ(qobject_cast<frmPreview*>(dflt)->lblMaxPage->text(), QStringLiteral("/5"));
    EXPECT_EQ(previews().size(), 2);

    // Removing every registered renderer keeps them out of later tests in the same process.
    for (const QString& id : reportIds()) unregisterRenderer(id);
    // Held while the main window is destroyed, so any message box in that teardown goes to the
    // script.
    ui::MsgBoxScript quiet;
    main.reset();
    settle();
}

TEST(PreviewInMainWindow, EntryPointsOpenTheReportDialogs)
{
    gRpt() = ReportRequest{};
    auto main = std::make_unique<frmMain>();
    main->MDIForm_Initialize();
    // Each factory call gets a higher serial, so a changed serial means the dialog was created
    // again.
    int made = 0;
    const QStringList dialogs = {QStringLiteral("frmPrintTaikaiProgram"), QStringLiteral("frmPrintNew"),
                                 QStringLiteral("frmPrintKyogi"), QStringLiteral("frmPrintSensyu")};
    for (const QString& d : dialogs)
        forms::registerForm(d, [&made, d] {
            auto* w = new QWidget;
            w->setObjectName(d);
            w->setProperty("serial", ++made);
            return w;
        });
    StandInTraits declared;   // the callers' print actions as their subsystems declare them
    // Returns 0 when no form of that name is open, so the comparison still works without a dialog.
    auto serialOf = [](const QString& name) {
        QWidget* w = forms::findForm(name);
        return w ? w->property("serial").toInt() : 0;
    };

    // Preview closes an open dialog and shows it afresh; print brings the
    // open one forward as the operator left it.
    struct Case { const char* caller; const char* dialog; bool preview; int slot; int32_t value; bool fresh; };
    // slot -1 skips the option check; fresh says whether the dialog must be a new instance.
    const Case cases[] = {
        {"frmMasProgram", "frmPrintTaikaiProgram", true, 0, 1, true},
        {"frmMasProgram", "frmPrintTaikaiProgram", false, 0, 1, false},
        {"frmMasNewRec", "frmPrintNew", true, -1, 0, true},
        {"frmMasNewRec", "frmPrintNew", false, -1, 0, false},
        {"frmKSetGame", "frmPrintKyogi", true, 9, 1, false},
        {"frmKSetOrder", "frmPrintKyogi", false, 9, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caller) + (c.preview ? " preview" : " print"));
        QWidget caller;
        caller.setObjectName(QString::fromLatin1(c.caller));
        const QString dialog = QString::fromLatin1(c.dialog);
        // Each case opens the dialog first, so the entry point always finds it already open.
        forms::showForm(dialog);   // already open
        settle();
        const int before = serialOf(dialog);
        // Zeroing the options means the slot check sees only what funPreview or funPrint set.
        gRpt().glngRptOpt.fill(0);
        EXPECT_TRUE(c.preview ? funPreview(&caller) : funPrint(&caller));
        settle();
        EXPECT_EQ(forms::openForms(dialog).size(), 1);
        EXPECT_EQ(serialOf(dialog) != before, c.fresh);
        if (c.slot >= 0) EXPECT_EQ(gRpt().glngRptOpt[c.slot], c.value);
        EXPECT_TRUE(gRpt().gstrRptID.isEmpty());
        // Preview leaves gblnPrintOut at 0, and print sets it to -1.
        EXPECT_EQ(gRpt().gblnPrintOut, c.preview ? 0 : -1);
    }

    // The factories are removed so these dialog names don't carry over to other tests.
    for (const QString& d : dialogs) forms::unregisterForm(d);
    ui::MsgBoxScript quiet;
    main.reset();
    settle();
}
