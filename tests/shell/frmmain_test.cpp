/*
 * Tests the main window built by MainWindowTest and started with startMain. The FormRegistration
 * member registers FakeEditor or FakeProgramList openers under real window names and installs
 * standInTraits until it is destroyed, so a command finds a window only after a test registers
 * one. Tests open a meet with openMeet and drive menu actions, tree keys and forms:: calls. They
 * then check which children are open and in what order, plus window geometry, enabled states and
 * the boxes a MsgBoxScript records. Answers queued on a script are used in the order the boxes
 * appear.
 */
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "fakeforms.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"
#include "shell/frmInit.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"

#include "mainwindow_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QPointer>
#include <QToolBar>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

namespace {

struct MainFixture : MainWindowTest {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startMain();
    }
    QStringList open() const
    {
        // The names come in the main window's child order, which the tests treat as the order of
        // opening.
        QStringList names;
        for (QWidget* w : main->childForms())
            names << w->objectName();
        return names;
    }
    // Null when no form of that name is open or the open one is not a FakeEditor.
    FakeEditor* editor(const QString& name) const { return dynamic_cast<FakeEditor*>(forms::findForm(name)); }

    FormRegistration reg;
};

} // namespace

TEST_F(MainFixture, StartsWithoutMeetTitleAndInitialMenu)
{
    // The globals point at this window and its status bar once it is created.
    EXPECT_EQ(glngMainForm, static_cast<IMainForm*>(main.get()));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Marlune(Ver5.0)"));
    EXPECT_EQ(gstrWindowTitle, QStringLiteral("Marlune(Ver5.0)"));
    EXPECT_EQ(gobjStatusBar, main->sbStatusBar());
    EXPECT_EQ(open(), QStringList{QStringLiteral("frmInit")});

    QStringList captions, enabled;
    for (QAction* a : main->menuBar()->actions()) {
        captions << a->text();
        if (a->isEnabled())
            enabled << a->text();
    }
    EXPECT_EQ(captions, (QStringList{"ﾒﾆｭｰ(&I)", "編集(&E)", "表示(&V)", "設定管理(&S)", "ﾏｽﾀ管理(&M)", "競技処理(&K)",
                                     "帳票(&T)", "ﾃﾞｰﾀ(&D)", "ｳｨﾝﾄﾞｳ(&W)", "設定(&X)", "ﾍﾙﾌﾟ(&H)"}));
    // With no meet open only these four can be opened.
    EXPECT_EQ(enabled, (QStringList{"ﾒﾆｭｰ(&I)", "ｳｨﾝﾄﾞｳ(&W)", "設定(&X)", "ﾍﾙﾌﾟ(&H)"}));
    EXPECT_TRUE(main->picMenuBar()->isHidden());
    EXPECT_TRUE(main->tbOnlineBar()->isHidden());
    EXPECT_FALSE(main->action("mnuEditInsert2")->isEnabled());
    // The shortcut is assigned even while the item is disabled.
    EXPECT_EQ(main->action("mnuEditInsert2")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
}

TEST_F(MainFixture, TreeMenuHasFiveRootsAndTwentyEightItems)
{
    QTreeWidget* tv = main->TView1();
    ASSERT_EQ(tv->topLevelItemCount(), 5);
    QStringList roots, keys;
    int items = 0;
    // Five roots, each expanded; every node keeps its key in Qt::UserRole.
    for (int i = 0; i < 5; ++i) {
        QTreeWidgetItem* r = tv->topLevelItem(i);
        roots << r->data(0, Qt::UserRole).toString() + "=" + r->text(0);
        EXPECT_TRUE(r->isExpanded());
        for (int j = 0; j < r->childCount(); ++j, ++items)
            keys << r->child(j)->data(0, Qt::UserRole).toString();
    }
    EXPECT_EQ(roots, (QStringList{"Set=設定管理", "Mas=ﾏｽﾀ管理", "KSet=競技処理", "Print=帳票", "Data=ﾃﾞｰﾀ"}));
    // The child keys are counted across the roots in order, so index 13 and index 19 fall under
    // later roots.
    EXPECT_EQ(items, 28);
    EXPECT_EQ(keys.first(), QStringLiteral("SetTaikai"));
    EXPECT_EQ(keys.at(13), QStringLiteral("SetPoolCon"));
    EXPECT_EQ(keys.at(19), QStringLiteral("KSetPrintKyogi"));
    EXPECT_EQ(keys.last(), QStringLiteral("DataJPNSYS"));
    EXPECT_EQ(tv->topLevelItem(2)->child(0)->text(0), QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ一覧表示"));
}

TEST_F(MainFixture, MeetMenusFollowGetMenuSetAndTheSettingReadAtLoad)
{
    openMeet();
    for (const char* m : {"mnuEdit", "mnuView", "mnuSet", "mnuMas", "mnuKSet", "mnuData", "mnuPrint"})
        EXPECT_TRUE(main->menu(m)->isEnabled()) << m;
    EXPECT_FALSE(main->tbOnlineBar()->isHidden());
    // [SYSTEM] MENU missing: the pane stays hidden and its item unchecked.
    EXPECT_FALSE(main->action("mnuViewMenuWindow")->isChecked());
    EXPECT_TRUE(main->picMenuBar()->isHidden());

    // The tool bar turned off stays unchecked yet is shown by the next meet.
    main->action("mnuViewOnlineBer")->trigger();
    EXPECT_TRUE(main->tbOnlineBar()->isHidden());
    // GetMenuSet(false) leaves the meet. The next openMeet shows the tool bar again, yet the item
    // keeps the unchecked tick the operator chose.
    main->GetMenuSet(false);
    openMeet();
    EXPECT_FALSE(main->tbOnlineBar()->isHidden());
    EXPECT_FALSE(main->action("mnuViewOnlineBer")->isChecked());
    main->action("mnuViewOnlineBer")->trigger();
    EXPECT_TRUE(main->action("mnuViewOnlineBer")->isChecked());
    EXPECT_FALSE(main->tbOnlineBar()->isHidden());

    main->action("mnuViewMenuWindow")->trigger();
    EXPECT_FALSE(main->picMenuBar()->isHidden());
    main->action("mnuViewStatusBar")->trigger();
    EXPECT_TRUE(main->sbStatusBar()->isHidden());

    // Leaving the meet disables its menus, hides both bars and closes every child window.
    main->GetMenuSet(false);
    EXPECT_FALSE(main->menu("mnuKSet")->isEnabled());
    EXPECT_TRUE(main->tbOnlineBar()->isHidden());
    EXPECT_TRUE(main->picMenuBar()->isHidden());
    EXPECT_TRUE(open().isEmpty()); // every other window closed
}

TEST_F(MainFixture, CommandsOpenRegisteredWindowsOnlyOnceOrNewEachTime)
{
    reg.editor("frmSetTaikai");
    reg.editor("frmKSetEntryList");
    reg.add("frmKSetGame", [] { return new FakeProgramList; });
    openMeet();
    // Unregistered windows: the item and its tree node are disabled.
    EXPECT_TRUE(main->action("mnuSetTaikai")->isEnabled());
    // SetCourse was never registered, so both its menu item and its tree key refuse.
    EXPECT_FALSE(main->action("mnuSetCourse")->isEnabled());
    EXPECT_FALSE(main->runTreeKey("SetCourse"));

    main->action("mnuSetTaikai")->trigger();
    main->action("mnuSetTaikai")->trigger();
    // The meet conditions open once: the second trigger brings back the same window.
    EXPECT_EQ(forms::openForms("frmSetTaikai").size(), 1);

    // The first competition command only opens the programme list.
    EXPECT_TRUE(main->runTreeKey("KSetEntryList"));
    EXPECT_EQ(forms::openForms("frmKSetGame").size(), 1);
    EXPECT_EQ(forms::openForms("frmKSetEntryList").size(), 0);
    main->action("mnuKSetEntryList")->trigger();
    main->action("mnuKSetEntryList")->trigger();
    // With the list open, the entry list opens a new window on each trigger.
    EXPECT_EQ(forms::openForms("frmKSetEntryList").size(), 2);

    // A competition command needs the programme list as well as its own window.
    reg.editor("frmKSetOrder");
    forms::unregisterForm("frmKSetGame");
    // subCommandStates recomputes the enabled states after registrations change.
    main->subCommandStates();
    EXPECT_FALSE(main->action("mnuKSetOrder")->isEnabled());
    EXPECT_FALSE(main->runTreeKey("KSetOrder"));
    reg.add("frmKSetGame", [] { return new FakeProgramList; });
    main->subCommandStates();
    EXPECT_TRUE(main->action("mnuKSetOrder")->isEnabled());

    // Roots and unknown keys run nothing.
    EXPECT_FALSE(main->runTreeKey("KSet"));
    EXPECT_FALSE(main->runTreeKey("settaikai"));
}

TEST_F(MainFixture, ChildWindowsCarryTheProgramsOwnIcon)
{
    const QIcon before = QApplication::windowIcon();
    // The application-wide icon is replaced here and restored at the end so that later tests keep
    // the original.
    applyProgramIcon();
    reg.editor("frmSetTaikai");
    openMeet();
    main->action("mnuSetTaikai")->trigger();
    QWidget* child = forms::findForm("frmSetTaikai");
    ASSERT_NE(child, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    ASSERT_NE(frame, nullptr);
    // What the title bar draws: the program's picture, not the toolkit's logo.
    const QImage logo = marluneLogo(16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(frame->windowIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32), logo);
    EXPECT_EQ(main->windowIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32), logo);
    QApplication::setWindowIcon(before);
}

TEST_F(MainFixture, SeedingCommandsCheckTheProgrammeListSelection)
{
    reg.add("frmKSetGame", [] { return new FakeProgramList; });
    reg.editor("frmSetHan");
    reg.editor("frmKSetHan");
    reg.editor("frmKSetOrder");
    openMeet();

    // The static rows are set before the list opens because the constructor reads them. The third
    // row has trailing spaces, and case {0, 2} still accepts it.
    FakeProgramList::rounds = {"予選", "決勝", "タイム決勝  ", "スイムオフ", "Ｂ決勝"};
    main->action("mnuKSetGame")->trigger(); // opens the list, nothing else
    auto* list = dynamic_cast<FakeProgramList*>(forms::findForm("frmKSetGame"));
    ASSERT_NE(list, nullptr);

    struct Case { const char* item; std::initializer_list<int> rows; int current; const char* message; const char* opens; };
    // 予選班組 needs one or more rows, all of them 予選 or タイム決勝. 決勝班組 needs exactly one row and refuses
    // rows 2 and 3. For example, {1, 4} fails as two rows, while {4} opens frmKSetHan.
    const Case cases[] = {
        {"mnuKSetYHan", {}, 0, "班組するﾌﾟﾛｸﾞﾗﾑを選択してください。", nullptr},
        {"mnuKSetYHan", {0, 1}, 0, "「予選」と「タイム決勝」のみ選択することが出来ます。", nullptr},
        {"mnuKSetYHan", {0, 2}, 0, nullptr, "frmSetHan"},
        {"mnuKSetHan", {1, 4}, 1, "決勝班組するﾌﾟﾛｸﾞﾗﾑを１つ選択してください。", nullptr},
        {"mnuKSetHan", {2}, 2, "選択された予決は決勝班組することは出来ません。", nullptr},
        {"mnuKSetHan", {3}, 3, "選択された予決は決勝班組することは出来ません。", nullptr},
        {"mnuKSetHan", {4}, 4, nullptr, "frmKSetHan"},
    };
    for (const auto& c : cases) {
        list->lstView->clearSelection();
        list->select(c.rows, c.current);
        // Windows from earlier cases are closed and deleted so that findForm sees only what this
        // trigger opened.
        forms::closeForms("frmSetHan");
        forms::closeForms("frmKSetHan");
        settle();
        ui::MsgBoxScript box;
        main->action(c.item)->trigger();
        if (c.message) {
            ASSERT_EQ(box.shown().size(), 1u) << c.item;
            EXPECT_EQ(box.shown()[0].prompt, QString::fromUtf8(c.message));
            EXPECT_EQ(box.shown()[0].title, QStringLiteral("Warning"));
        } else {
            EXPECT_TRUE(box.shown().empty()) << c.item;
            EXPECT_NE(forms::findForm(c.opens), nullptr) << c.opens;
        }
    }
    // 決勝班組 shows a fresh window each time.
    QPointer<QWidget> first = forms::findForm("frmKSetHan");
    main->action("mnuKSetHan")->trigger();
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(forms::openForms("frmKSetHan").size(), 1);

    // A programme list without rows refuses the line-up editor.
    FakeProgramList::rounds = {};
    forms::closeForms("frmKSetGame");
    settle();
    // The list is closed, so this first trigger only reopens it, now with no rows. The second
    // trigger is the one that refuses with a single box.
    main->action("mnuKSetOrder")->trigger();
    ui::MsgBoxScript box;
    main->action("mnuKSetOrder")->trigger();
    ASSERT_EQ(box.shown().size(), 1u);
    EXPECT_EQ(box.shown()[0].prompt, QStringLiteral("プログラム登録を行ってください。"));
    EXPECT_EQ(forms::openForms("frmKSetOrder").size(), 0);
}

TEST_F(MainFixture, CompetitionPrintShowsTheListAndTheDialogTogether)
{
    reg.add("frmKSetGame", [] { return new FakeProgramList; });
    reg.editor("frmPrintKyogi");
    openMeet();
    main->runTreeKey("KSetPrintKyogi");
    // The list is opened before the print dialog, and both remain open.
    EXPECT_EQ(open(), (QStringList{"frmKSetGame", "frmPrintKyogi"}));
}

TEST_F(MainFixture, InitialMenuStopsAtAnEditorThatKeepsItsChanges)
{
    for (const char* n : {"frmSetPoolCon", "frmMasDantai", "frmMasShozoku", "frmMasSensyu", "frmMasTeam",
                          "frmMasProgram", "frmKSetOrder", "frmSetTaikai"})
        reg.editor(n);
    openMeet();
    for (const char* n : {"frmSetTaikai", "frmMasProgram", "frmSetPoolCon", "frmMasDantai"})
        forms::showForm(n);
    // From the close order in the traits, the pool conditions come first, at 10, and the programme
    // editor next among the changed ones, at 60. frmSetTaikai has no close order.
    editor("frmSetPoolCon")->upd = true;
    editor("frmMasProgram")->upd = true;

    {   // Cancel in the pool conditions: nothing else is asked or closed.
        ui::MsgBoxScript box;
        box.answer(ui::vbCancel);
        main->action("mnuMenuInit")->trigger();
        settle();
        // Cancel at the first changed editor stops the command before any other window is asked or
        // closed.
        EXPECT_EQ(box.shown().size(), 1u);
        EXPECT_EQ(open(), (QStringList{"frmSetTaikai", "frmMasProgram", "frmSetPoolCon", "frmMasDantai"}));
    }
    {   // No there, Cancel in the programme editor: the editors before it are closed.
        ui::MsgBoxScript box;
        box.answer(ui::vbNo);
        box.answer(ui::vbCancel);
        main->action("mnuMenuInit")->trigger();
        settle();
        // No clears and closes the pool conditions, and the unchanged group editor closes without
        // a question. Cancel at the programme editor then stops the command, so the meet stays
        // open.
        EXPECT_EQ(box.shown().size(), 2u);
        EXPECT_EQ(open(), (QStringList{"frmSetTaikai", "frmMasProgram"}));
        EXPECT_TRUE(main->menu("mnuKSet")->isEnabled());
    }
    {   // Reserve rows kept in a line-up window also stop the command.
        editor("frmMasProgram")->upd = false;
        forms::showForm("frmKSetOrder", forms::Show::New);
        // Two line-up windows are opened; only the second has its reserve flag set.
        forms::showForm("frmKSetOrder", forms::Show::New);
        forms::openForms("frmKSetOrder").last()->setProperty("x", 1);
        dynamic_cast<FakeEditor*>(forms::openForms("frmKSetOrder").last())->hoketuUpd = true;
        ui::MsgBoxScript box;
        box.answer(ui::vbCancel);
        main->action("mnuMenuInit")->trigger();
        settle();
        // The programme editor and the first line-up window close silently; the changed one
        // refuses and stays.
        EXPECT_EQ(open(), (QStringList{"frmSetTaikai", "frmKSetOrder"}));
    }
    {   // Any other window that keeps its edits also stops the command: the
        // meet stays open behind the initial menu, and another meet opened
        // there must not receive those edits.
        editor("frmSetTaikai")->upd = true;
        ui::MsgBoxScript box;
        box.answer(ui::vbNo);       // the line-up window
        box.answer(ui::vbCancel);   // the meet conditions
        main->action("mnuMenuInit")->trigger();
        settle();
        // The line-up window goes on No. The meet conditions keep their edits on Cancel, so only
        // they remain and the meet stays open.
        EXPECT_EQ(box.shown().size(), 2u);
        EXPECT_EQ(open(), QStringList{"frmSetTaikai"});
        EXPECT_TRUE(main->menu("mnuKSet")->isEnabled());
    }
    {   // Everything agrees: back to the initial menu without a meet.
        ui::MsgBoxScript box;
        box.answer(ui::vbNo);
        main->action("mnuMenuInit")->trigger();
        settle();
        // With every window closed, the meet closes and only the initial menu is left.
        EXPECT_EQ(open(), QStringList{"frmInit"});
        EXPECT_FALSE(main->menu("mnuKSet")->isEnabled());
        EXPECT_EQ(main->windowTitle(), QStringLiteral("Marlune(Ver5.0)"));
    }
}

TEST_F(MainFixture, BackupTestsTheEditorsFlagsBeforeLeavingTheMeet)
{
    reg.editor("frmMasTeam");
    reg.editor("frmDataBP");
    openMeet();
    forms::showForm("frmMasTeam");
    editor("frmMasTeam")->upd = true;
    {
        ui::MsgBoxScript box;
        box.answer(ui::vbCancel);
        main->action("mnuMenuBak")->trigger();
        settle();
        // Cancel keeps the editor and the meet, so the backup window never opens.
        EXPECT_EQ(open(), QStringList{"frmMasTeam"});
        EXPECT_TRUE(main->menu("mnuMas")->isEnabled());
    }
    {
        ui::MsgBoxScript box;
        box.answer(ui::vbYes); // save fails: still kept
        editor("frmMasTeam")->saveFails = true;
        main->action("mnuMenuBak")->trigger();
        settle();
        EXPECT_EQ(open(), QStringList{"frmMasTeam"});
    }
    editor("frmMasTeam")->saveFails = false;
    ui::MsgBoxScript box;
    box.answer(ui::vbYes);
    main->action("mnuMenuBak")->trigger();
    settle();
    // A successful save closes the editor and the meet before the backup window opens.
    EXPECT_EQ(open(), QStringList{"frmDataBP"});
    EXPECT_FALSE(main->menu("mnuMas")->isEnabled());
}

TEST_F(MainFixture, ExitClosesChildrenFirstThenAsks)
{
    reg.editor("frmMasTeam");
    reg.editor("frmSetTaikai");
    openMeet();
    forms::showForm("frmSetTaikai");
    forms::showForm("frmMasTeam");
    editor("frmMasTeam")->upd = true;
    {   // An editor that refuses keeps the main window without the question.
        ui::MsgBoxScript box;
        box.answer(ui::vbCancel);
        // The editor's Cancel refuses the main close before the exit question is ever shown.
        EXPECT_FALSE(main->close());
        ASSERT_EQ(box.shown().size(), 1u);
        EXPECT_EQ(box.shown()[0].prompt, QStringLiteral("内容が変更されています。保存しますか？"));
        settle();
        EXPECT_EQ(open(), QStringList{"frmMasTeam"});
    }
    {   // No: the window stays with its children closed.
        ui::MsgBoxScript box;
        box.answer(ui::vbNo);
        box.answer(ui::vbNo);
        // No to the editor closes every child. No to the exit question still keeps the main
        // window.
        EXPECT_FALSE(main->close());
        ASSERT_EQ(box.shown().size(), 2u);
        EXPECT_EQ(box.shown()[1].prompt, QStringLiteral("終了します。よろしいですか？ "));
        EXPECT_EQ(box.shown()[1].buttons, ui::vbYesNo | ui::vbInformation);
        EXPECT_EQ(box.shown()[1].title, QStringLiteral("Marlune"));
        settle();
        EXPECT_TRUE(open().isEmpty());
    }
    ui::MsgBoxScript box;
    box.answer(ui::vbYes);
    // Once there are no children, Yes lets the main window close.
    EXPECT_TRUE(main->close());
}

TEST_F(MainFixture, ActivationRunsTheWindowsOwnStep)
{
    reg.editor("frmMasDantai");
    reg.editor("frmMasShozoku");
    openMeet();
    main->show();
    forms::showForm("frmMasDantai");
    forms::showForm("frmMasShozoku");
    forms::showForm("frmMasDantai");
    settle();
    // Showing the same window a second time activates it again, so its step runs at least twice.
    EXPECT_GE(editor("frmMasDantai")->activations, 2);
    EXPECT_EQ(main->activeChild(), forms::findForm("frmMasDantai"));
}

TEST_F(MainFixture, ClosingTheActiveWindowBringsBackTheOneActiveBeforeIt)
{
    // A window opened from another (the timetable from the time settings)
    // gives the front back to its opener, not to the oldest window, so the
    // next 終了 key does not close a window the operator is not looking at.
    reg.editor("frmMasDantai");
    reg.editor("frmMasShozoku");
    reg.editor("frmMasTeam");
    openMeet();
    main->show();
    forms::showForm("frmMasDantai");
    forms::showForm("frmMasShozoku");
    forms::showForm("frmMasTeam");
    settle();
    // The last window shown is the active one.
    ASSERT_EQ(main->activeChild(), forms::findForm("frmMasTeam"));
    forms::closeForm(forms::findForm("frmMasTeam"));
    settle();
    // Shozoku was active before Team, so it returns, not the older Dantai.
    EXPECT_EQ(main->activeChild(), forms::findForm("frmMasShozoku"));
    // The order of the Window menu's list stays the order of opening.
    EXPECT_EQ(open(), (QStringList{"frmMasDantai", "frmMasShozoku"}));
}

TEST_F(MainFixture, TilingSharesTheClientAreaInEqualStrips)
{
    reg.editor("frmMasDantai");
    reg.editor("frmMasShozoku");
    openMeet();
    main->resize(1000, 800);
    main->show();
    forms::showForm("frmMasDantai");
    forms::showForm("frmMasShozoku");
    settle();
    const QSize area = main->mdiArea()->viewport()->size();
    const auto subs = main->mdiArea()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    // Maximising the first window checks that tiling restores it first.
    subs[0]->showMaximized();

    main->action("mnuWindowTileHorizontal")->trigger();
    EXPECT_FALSE(subs[0]->isMaximized());
    // Each strip gets the viewport height divided by two with integer division. A 701-pixel
    // viewport, for example, gives strips of 350 at y 0 and y 350.
    EXPECT_EQ(subs[0]->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    EXPECT_EQ(subs[1]->geometry(), QRect(0, area.height() / 2, area.width(), area.height() / 2));

    main->action("mnuWindowTileVertical")->trigger();
    EXPECT_EQ(subs[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(subs[1]->geometry(), QRect(area.width() / 2, 0, area.width() / 2, area.height()));

    // A window of fixed size only moves to its strip.
    subs[1]->widget()->setFixedSize(300, 200);
    settle();
    // The fixed window's frame size is taken after settling, then compared after tiling to show it
    // only moved.
    const QSize fixedFrame = subs[1]->size();
    main->action("mnuWindowTileHorizontal")->trigger();
    EXPECT_EQ(subs[1]->geometry(), QRect(QPoint(0, area.height() / 2), fixedFrame));
    EXPECT_EQ(subs[0]->geometry(), QRect(0, 0, area.width(), area.height() / 2));
}

TEST_F(MainFixture, AWindowPastTheClientAreaCanBeScrolledIntoView)
{
    reg.editor("frmMasDantai");
    openMeet();
    main->resize(700, 500);
    main->show();
    forms::showForm("frmMasDantai");
    settle();
    QMdiArea* area = main->mdiArea();
    ASSERT_EQ(area->subWindowList().size(), 1);
    QMdiSubWindow* sub = area->subWindowList().first();
    // The window is made 300 wider and 200 taller than the viewport, so the scroll ranges must
    // cover at least that much.
    sub->setGeometry(0, 0, area->viewport()->width() + 300, area->viewport()->height() + 200);
    settle();
    EXPECT_GE(area->horizontalScrollBar()->maximum(), 300);
    EXPECT_GE(area->verticalScrollBar()->maximum(), 200);
    // Back inside the area, the bars go.
    sub->setGeometry(0, 0, 100, 100);
    settle();
    // Once the window fits again, both ranges fall back to zero.
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
}

TEST_F(MainFixture, EveryOpeningCommandOpensItsWindowOrIsDisabledUntilItIsRegistered)
{
    struct Row { const char* item; const char* key; const char* form; bool modal; };
    // Two of the rows open modally outside the main window; all the others open as children.
    const Row rows[] = {
        {"mnuSetTaikai", "SetTaikai", "frmSetTaikai", false},
        {"mnuSetCourse", "SetCourse", "frmSetCourse", false},
        {"mnuSetNew", "SetNew", "frmSetNew", false},
        {"mnuSetPrint", "SetPrint", "frmSetPrint", false},
        {"mnuMasProgram", "MasProgram", "frmMasProgram", false},
        {"mnuSetProgTime", "SetProgTime", "frmSetProgTime", false},
        {"mnuMasNewRec", "MasNewRec", "frmMasNewRec", false},
        {"mnuMasSensyuKo", "MasSensyuKo", "frmMasSensyuKo", false},
        {"mnuMasSensyu", "MasSensyu", "frmMasSensyu", false},
        {"mnuMasTeam", "MasTeam", "frmMasTeam", false},
        {"mnuMasShozoku", "MasShozoku", "frmMasShozoku", false},
        {"mnuMasDantai", "MasDantai", "frmMasDantai", false},
        {"mnuMasDantai2", "MasDantai2", "frmMasDantai2", false},
        {"mnuSetPoolCon", "SetPoolCon", "frmSetPoolCon", false},
        {"mnuPrintSei", "PrintSei", "frmPrintSei", false},
        {"mnuDataInit", "DataInit", "frmDataInit", false},
        {"mnuDataInport", "DataInport", "frmDataInport", false},
        {"mnuDataExport", "DataExport", "frmDataExport", false},
        {"mnuDataStd", "DataStd", "frmDataStd", false},
        {"mnuDataJPNSYS", "DataJPNSYS", "frmDataJPNSYS", false},
        {"mnuDataSysCopy", "DataSysCopy", "frmDataSysCopy", true},
        {"mnuDataSysRest", "DataSysRest", "frmDataSysRest", true},
    };
    auto node = [this](const QString& key) -> QTreeWidgetItem* {
        // Searches the two levels of the tree for the node whose UserRole key matches, or returns
        // null.
        for (int i = 0; i < main->TView1()->topLevelItemCount(); ++i)
            for (int j = 0; j < main->TView1()->topLevelItem(i)->childCount(); ++j)
                if (main->TView1()->topLevelItem(i)->child(j)->data(0, Qt::UserRole).toString() == key)
                    return main->TView1()->topLevelItem(i)->child(j);
        return nullptr;
    };
    openMeet();
    for (const auto& r : rows) {
        // Before registration every item is disabled, its node is disabled and its key runs
        // nothing.
        EXPECT_FALSE(main->action(r.item)->isEnabled()) << r.item;
        ASSERT_NE(node(r.key), nullptr) << r.key;
        EXPECT_TRUE(node(r.key)->isDisabled()) << r.key;
        EXPECT_FALSE(main->runTreeKey(r.key)) << r.key;
    }
    EXPECT_TRUE(open().isEmpty());

    QHash<QString, int> made;
    for (const auto& r : rows) {
        const QString name = QString::fromUtf8(r.form);
        // Each opener counts its constructions, which shows whether a second command built a new
        // window.
        reg.add(name, [name, &made] { ++made[name]; return new FakeEditor(name); });
    }
    // Leaving the meet and opening it again recomputes the states after the registrations.
    main->GetMenuSet(false);
    openMeet();
    for (const auto& r : rows) {
        const QString name = QString::fromUtf8(r.form);
        EXPECT_TRUE(main->action(r.item)->isEnabled()) << r.item;
        EXPECT_FALSE(node(r.key)->isDisabled()) << r.key;
        if (r.modal) {
            // Not a child of the main window: the command returns once it closed.
            QTimer::singleShot(0, [name] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == name && w->isVisible())
                        w->close();
            });
            EXPECT_TRUE(main->runTreeKey(r.key));
            settle();
            EXPECT_EQ(made.value(name), 1) << r.form;
            EXPECT_FALSE(main->childForms().contains(forms::findForm(name)));
            continue;
        }
        EXPECT_TRUE(main->runTreeKey(r.key)) << r.key;
        EXPECT_EQ(main->activeChild(), forms::findForm(name)) << r.form;
        // A second trigger only brings the open window to the front; the count stays at one.
        main->action(r.item)->trigger(); // the open one comes to the front
        EXPECT_EQ(forms::openForms(name).size(), 1) << r.form;
        EXPECT_EQ(made.value(name), 1) << r.form;
    }
}

TEST_F(MainFixture, AWindowThatFailsToOpenFromTheTreeIsReportedInTheTreesBox)
{
    // The openers throw instead of returning a window, one as a database error and one as a
    // runtime error.
    reg.add("frmSetCourse", []() -> QWidget* { throw dao::DaoError(3021, QStringLiteral("カレント レコードがありません。")); });
    reg.add("frmKSetGame", []() -> QWidget* { throw vb::Error(91); });
    openMeet();
    auto select = [this](const QString& key) {
        for (int i = 0; i < main->TView1()->topLevelItemCount(); ++i)
            for (int j = 0; j < main->TView1()->topLevelItem(i)->childCount(); ++j)
                if (main->TView1()->topLevelItem(i)->child(j)->data(0, Qt::UserRole).toString() == key)
                    main->TView1()->setCurrentItem(main->TView1()->topLevelItem(i)->child(j));
    };
    ui::MsgBoxScript box;
    select("SetCourse");
    main->TView1_DblClick();
    // The competition commands trap their own failures.
    select("KSetGame");
    main->TView1_DblClick();
    ASSERT_EQ(box.shown().size(), 2u);
    // The tree handler reports the database error itself: a critical box with the error number
    // after its name and DAO.Database as the title.
    EXPECT_EQ(box.shown()[0].prompt, QStringLiteral("[TView1_DblClick:3021]カレント レコードがありません。"));
    EXPECT_EQ(box.shown()[0].buttons, ui::vbCritical);
    EXPECT_EQ(box.shown()[0].title, QStringLiteral("DAO.Database"));
    // The programme list error is reported by the menu handler's own trap, with that handler's
    // name as the prefix.
    EXPECT_TRUE(box.shown()[1].prompt.startsWith(QStringLiteral("[mnuKSetGame_Click:91]"))) << box.shown()[1].prompt.toStdString();
    EXPECT_TRUE(open().isEmpty());
}

TEST_F(MainFixture, ProgrammeListCommandReloadsAnOpenListUnlessItsCloseIsRefused)
{
    struct StubbornList : FakeProgramList {
        bool refuse = false;
        // Refusing the close keeps the list open, as a dependent window with changes would.
        void closeEvent(QCloseEvent* e) override { refuse ? e->ignore() : e->accept(); }
    };
    reg.add("frmKSetGame", [] { return new StubbornList; });
    reg.editor("frmSetTaikai");
    openMeet();
    main->action("mnuKSetGame")->trigger(); // only opens it
    QPointer<QWidget> first = forms::findForm("frmKSetGame");
    ASSERT_TRUE(first);

    // A window that depends on it keeps its changes: the list stays and comes to the front.
    forms::showForm("frmSetTaikai");
    static_cast<StubbornList*>(first.data())->refuse = true;
    // A refused close keeps the old list and brings it to the front instead of opening a second
    // one.
    main->action("mnuKSetGame")->trigger();
    settle();
    ASSERT_TRUE(first);
    EXPECT_EQ(forms::openForms("frmKSetGame").size(), 1);
    EXPECT_EQ(main->activeChild(), first.data());

    static_cast<StubbornList*>(first.data())->refuse = false;
    // An accepted close lets the command reload: the old list is deleted and a new one becomes
    // active.
    main->action("mnuKSetGame")->trigger();
    settle();
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(forms::openForms("frmKSetGame").size(), 1);
    EXPECT_EQ(main->activeChild(), forms::findForm("frmKSetGame"));
}

// A maximised window (the preview) that closes leaves the one behind it in
// its own size.
TEST_F(MainFixture, ClosingAMaximisedWindowDoesNotMaximiseTheNext)
{
    reg.editor("frmMasDantai");
    reg.editor("frmMasShozoku");
    openMeet();
    main->resize(1000, 800);
    main->show();
    forms::showForm("frmMasDantai");
    forms::showForm("frmMasShozoku");
    settle();
    const auto subs = main->mdiArea()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    // The first window's geometry is recorded before the second is maximised, so it can be
    // compared afterwards.
    const QRect before = subs[0]->geometry();
    subs[1]->showMaximized();
    settle();
    ASSERT_TRUE(subs[1]->isMaximized());
    // After the maximised window closes, Dantai is active again, at its own earlier size and
    // position.
    main->closeChild(subs[1]->widget());
    settle();
    EXPECT_EQ(main->activeChild(), forms::findForm("frmMasDantai"));
    EXPECT_FALSE(subs[0]->isMaximized());
    EXPECT_EQ(subs[0]->geometry(), before);
}

TEST_F(MainFixture, TheTreeMenuTakesItsRoomWithoutHidingAWindowThatFillsTheArea)
{
    reg.editor("frmMasProgram");
    openMeet();
    main->resize(1000, 700);
    main->show();
    forms::showForm("frmMasProgram");
    settle();
    QMdiArea* area = main->mdiArea();
    ASSERT_EQ(area->subWindowList().size(), 1);
    QMdiSubWindow* sub = area->subWindowList().first();
    // Opened over the whole client area, as the programme editor opens.
    sub->setGeometry(0, 0, area->viewport()->width(), area->viewport()->height());
    settle();
    // The pane is turned on and then off. Each time the window must stay inside the viewport at
    // full width, with no horizontal scroll range.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        main->action("mnuViewMenuWindow")->trigger();
        settle();
        EXPECT_EQ(main->picMenuBar()->isVisible(), on);
        EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry()));
        EXPECT_EQ(sub->width(), area->viewport()->width());   // still filling the area
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    }
}

TEST_F(MainFixture, TheMenuWindowTickSurvivesTheInitialMenu)
{
    openMeet();
    ASSERT_FALSE(main->action("mnuViewMenuWindow")->isChecked());
    main->action("mnuViewMenuWindow")->trigger();
    // 初期ﾒﾆｭｰ and the next meet: the choice stays, and exit writes it.
    main->GetMenuSet(false);
    openMeet();
    // The tick set before leaving the meet is still set when the next meet opens, and the pane
    // shows.
    EXPECT_TRUE(main->action("mnuViewMenuWindow")->isChecked());
    EXPECT_FALSE(main->picMenuBar()->isHidden());
}

// Every menu reaches each of its items by its own letter; 書込み情報初期化
// has one too.
TEST_F(MainFixture, EveryMenuItemHasALetterOfItsOwn)
{
    for (QAction* top : main->menuBar()->actions()) {
        if (!top->menu())
            continue;
        QMap<QChar, QString> seen;
        for (QAction* a : top->menu()->actions()) {
            // The letter is the character after the first ampersand. Separators and items with no
            // letter, or with an ampersand at the end, are skipped.
            const qsizetype amp = a->text().indexOf(QLatin1Char('&'));
            if (a->isSeparator() || amp < 0 || amp + 1 >= a->text().size())
                continue;
            // Letters are compared in upper case, so a and A count as the same key within one
            // menu.
            const QChar key = a->text().at(amp + 1).toUpper();
            EXPECT_FALSE(seen.contains(key)) << top->text().toStdString() << ": " << a->text().toStdString() << " and "
                                             << seen.value(key).toStdString();
            seen.insert(key, a->text());
        }
    }
    QAction* clear = main->action("mnuSetWrite");
    ASSERT_NE(clear, nullptr);
    // The write-information reset item must carry an ampersand, giving it a letter as well.
    EXPECT_TRUE(clear->text().contains(QLatin1Char('&'))) << clear->text().toStdString();
}
