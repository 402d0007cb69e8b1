// Every window the menus open, in the main window as the operator has it at
// 1280 x 1024 under a window manager (maximised: its title bar takes 19
// pixels): the window's frame lies inside the work area, or the window
// scrolls inside itself, its buttons are in view and its grids' headings
// whole.
#include "app/registerall.h"
#include "core/app/forms.h"
#include "core/db/meetdb.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"
#include "shell/Main.h"
#include "shell/frmMain.h"
#include "support/events.h"
#include "support/layoutcheck.h"
#include "support/meetfixture.h"
#include "support/samplemeet.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

class WindowFit : public MeetFixture {
protected:
    void SetUp() override
    {
        MeetFixture::SetUp();
        samplemeet::Options small;
        small.swimmers = 200;
        ASSERT_TRUE(samplemeet::fill(samplemeet::build(small)));
        subMakeAccessTable();
        subRegisterForms();
        main = std::make_unique<frmMain>();
        main->MDIForm_Initialize();
        main->show();
        // the offscreen screen is smaller than the operator's
        main->setWindowState(Qt::WindowNoState);
        main->resize(1280, 1024 - 19);
        main->GetMenuSet(true);
        forms::closeForm(main->initForm());
        settle();
    }
    void TearDown() override
    {
        {
            ui::MsgBoxScript quiet;
            quiet.answer(ui::vbNo);
            main.reset();
            settle();
        }
        MeetFixture::TearDown();
    }
    std::unique_ptr<frmMain> main;
};

// What of a window the operator cannot reach: its frame beyond the work
// area, or a button outside what its frame shows.
QStringList fitFaults(QMdiArea* area, QMdiSubWindow* sub)
{
    QStringList out;
    const QRect room = area->viewport()->rect();
    if (!room.contains(sub->geometry()))
        out << QStringLiteral("frame %1x%2 at %3,%4 in %5x%6")
                   .arg(sub->width()).arg(sub->height()).arg(sub->x()).arg(sub->y())
                   .arg(room.width()).arg(room.height());
    for (QPushButton* b : sub->widget()->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(sub->widget()))
            continue;
        // a button inside a scrolled part is reached by scrolling
        bool scrolled = false;
        for (QWidget* p = b->parentWidget(); p && p != sub; p = p->parentWidget())
            scrolled |= qobject_cast<QAbstractScrollArea*>(p) != nullptr;
        if (scrolled)
            continue;
        const QRect r(b->mapTo(area->viewport(), QPoint(0, 0)), b->size());
        if (!room.contains(r))
            out << QStringLiteral("button %1 at %2,%3").arg(b->text()).arg(r.x()).arg(r.y());
    }
    // and every grid heading whole
    for (ui::Grid* g : sub->widget()->findChildren<ui::Grid*>())
        if (g->isVisibleTo(sub->widget()))
            for (const QString& f : gridTitleFaults(*g)) out << g->objectName() + QStringLiteral(": ") + f;
    return out;
}

} // namespace

TEST_F(WindowFit, EveryMenuWindowFitsTheWorkAreaWithItsButtonsInView)
{
    ui::MsgBoxScript boxes;
    std::set<QString> checked;
    auto* area = main->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const char* const items[] = {"mnuSetTaikai",  "mnuSetCourse",   "mnuSetNew",       "mnuSetPrint",
                                 "mnuMasProgram", "mnuSetProgTime", "mnuMasNewRec",    "mnuMasSensyuKo",
                                 "mnuMasSensyu",  "mnuMasTeam",     "mnuMasShozoku",   "mnuMasDantai",
                                 "mnuMasDantai2", "mnuSetPoolCon",  "mnuKSetGame",     "mnuKSetEntryList",
                                 "mnuKSetOrder",  "mnuKSetYHan",    "mnuKSetHan",      "mnuPrintKyogi",
                                 "mnuPrintSei",   "mnuDataInit",    "mnuDataInport",   "mnuDataExport",
                                 "mnuDataStd",    "mnuDataJPNSYS"};
    // and the windows opened from other windows' buttons
    const char* const others[] = {"frmSetPoint", "frmPrintSensyu", "frmPrintTaikaiProgram", "frmMasSensyuSub",
                                  "frmDataJPNSysGame"};
    std::vector<const char*> all(std::begin(items), std::end(items));
    all.insert(all.end(), std::begin(others), std::end(others));
    for (const char* item : all) {
        SCOPED_TRACE(item);
        if (qstrncmp(item, "frm", 3) == 0) {
            forms::showForm(QString::fromUtf8(item), forms::Show::Front);
            settle();
        }
        QAction* a = qstrncmp(item, "mnu", 3) == 0 ? main->action(QString::fromUtf8(item)) : nullptr;
        if (a && !a->isEnabled())
            continue;
        // seeding asks for an event of its round chosen in the programme list
        const bool heats = qstrcmp(item, "mnuKSetYHan") == 0, finals = qstrcmp(item, "mnuKSetHan") == 0;
        if (heats || finals) {
            QWidget* list = forms::findForm(QStringLiteral("frmKSetGame"));
            ASSERT_NE(list, nullptr);
            auto* tree = list->findChild<QTreeWidget*>(QStringLiteral("lstView"));
            ASSERT_NE(tree, nullptr);
            tree->clearSelection();
            for (int r = 0; r < tree->topLevelItemCount(); ++r) {
                QTreeWidgetItem* it = tree->topLevelItem(r);
                QString texts;
                for (int c = 0; c < tree->columnCount(); ++c) texts += it->text(c) + u'|';
                if (texts.contains(heats ? QStringLiteral("|予選") : QStringLiteral("|決勝"))) {
                    it->setSelected(true);
                    break;
                }
            }
        }
        if (a) {
            a->trigger();
            settle();
        }
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->isVisible() && sub->widget() && checked.insert(sub->widget()->objectName()).second)
                EXPECT_EQ(fitFaults(area, sub).join(u'\n').toStdString(), "") << sub->widget()->objectName().toStdString();
        {
            ui::MsgBoxScript quiet;
            quiet.answer(ui::vbNo);
            for (QMdiSubWindow* sub : area->subWindowList())
                if (sub->widget() && sub->widget()->objectName() != QLatin1String("frmKSetGame"))
                    forms::closeForm(sub->widget());
            settle();
        }
    }
    // every window was reached, the seeding windows over a chosen event
    for (const char* name : {"frmSetTaikai", "frmSetClass", "frmMasProgram", "frmMasSensyu", "frmMasSensyuKo",
                             "frmMasTeam", "frmKSetOrder", "frmKSetSearch", "frmSetHan", "frmKSetHan", "frmPrintKyogi",
                             "frmDataInport", "frmDataJPNSYS", "frmSetPoint", "frmPrintSensyu", "frmDataJPNSysGame"})
        EXPECT_TRUE(checked.count(QString::fromUtf8(name))) << name;
    EXPECT_GE(checked.size(), 31u);
}

// Two families registering one identifier leave one of their reports
// printing the other's pages: each identifier the start-up registers is
// registered once.
TEST(StartUpRegistration, EveryReportIdentifierHasOneRenderer)
{
    EXPECT_EQ(mdlReport::rendererCollisions(subRegisterForms), QStringList());
    EXPECT_EQ(mdlReport::rendererCollisions([] {
                  mdlReport::registerRenderer(QStringLiteral("RptX"), {});
                  mdlReport::registerRenderer(QStringLiteral("RptX"), {});
              }),
              QStringList{QStringLiteral("RptX")});
    EXPECT_FALSE(mdlReport::hasRenderer(QStringLiteral("RptX")));
}
