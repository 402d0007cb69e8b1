/*
 * Checks the main window's Edit menu: which items it turns on for each child window, how tree
 * focus turns it off and hands the states back, and how Copy, Paste, Insert, Delete, Cut and
 * Insert cut rows act on the grid of the active control. GridEditor stands in for an editor, with
 * ten keyed rows per grid so moves can be read back through order(). EditFixture starts the main
 * window and opens a meet before each test; open registers a factory under a window name and shows
 * it through forms. states() writes the menu as E or -, then one digit per item.
 */
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "fakeforms.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "shell/frmMain.h"

#include "mainwindow_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTreeWidget>
#include <memory>

namespace {

// An editor with named grids; the test says which control is active.
class GridEditor : public FakeEditor {
public:
    // Column 1 holds the row number and each row's item data is 100 plus the row, so row 3 carries
    // key 103; the first named grid becomes the active control, and an empty list leaves it null.
    GridEditor(const QString& name, QStringList grids) : FakeEditor(name)
    {
        for (const auto& g : grids) {
            auto* grid = new ui::Grid(this);
            grid->setObjectName(g);
            grid->SetMaxCols(30);
            grid->SetMaxRows(10);
            for (int r = 1; r <= 10; ++r) {
                grid->SetText(1, r, QString::number(r));
                grid->SetRowItemData(r, 100 + r);
            }
            m_grids[g] = grid;
        }
        if (!grids.isEmpty())
            active = m_grids[grids.first()];
    }
    ui::Grid* grid(const QString& name) { return m_grids.value(name); }
    QWidget* activeControl() const override { return active; }
    // Each override records its name in calls, so a test can see which window methods the menu
    // called and with what; GetListUp records its row, for example "GetListUp-1".
    bool GetUpdate() override { calls << "GetUpdate"; return updateOk; }
    bool GetListUp(int32_t& row) override { calls << QStringLiteral("GetListUp%1").arg(row); return true; }
    void vasDel() override { calls << "vasDel"; }

    QWidget* active = nullptr;
    bool updateOk = true;
    QStringList calls;

private:
    QHash<QString, ui::Grid*> m_grids;
};

// Reads the key of every row from top to bottom; a fresh grid gives 101 to 110.
QList<int> order(ui::Grid* g)
{
    QList<int> out;
    for (int r = 1; r <= g->MaxRows(); ++r)
        out << g->RowItemData(r);
    return out;
}

struct EditFixture : MainWindowTest {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startMain();
        openMeet();
    }
    GridEditor* open(const QString& name, QStringList grids)
    {
        reg.add(name, [name, grids] { return new GridEditor(name, grids); });
        // Yields null if the form shown is not a GridEditor.
        return dynamic_cast<GridEditor*>(forms::showForm(name));
    }
    QString states() const
    {
        // Items are read as Copy, Paste, Insert, Delete, Cut, Insert cut rows; "E110100" means the
        // menu is on with Copy, Paste and Delete enabled.
        QString s = main->mnuEdit()->isEnabled() ? "E" : "-";
        for (const char* n : {"mnuEditCopy", "mnuEditPaste", "mnuEditInsert", "mnuEditDelete", "mnuEditCut",
                              "mnuEditInsert2"})
            s += main->action(n)->isEnabled() ? "1" : "0";
        return s;
    }
    FormRegistration reg;
};

} // namespace

TEST_F(EditFixture, ItemStatesPerWindow)
{
    struct Case { const char* window; const char* states; };
    const Case cases[] = {
        {"frmSetTaikai", "-000000"}, {"frmKSetOnline", "-000000"}, {"frmSetHan", "-000000"},
        {"frmSetClass", "E110100"},  {"frmMasDantai2", "E100000"}, {"frmPrintSei", "E100000"},
        {"frmKSetOrder", "E111111"}, {"frmKSetGame", "E111111"},  {"frmMasProgram", "E111111"},
    };
    // A bare widget carrying only the object name is enough for funMenuAttribute to choose the
    // states.
    for (const auto& c : cases) {
        QWidget w;
        w.setObjectName(c.window);
        EXPECT_TRUE(main->funMenuAttribute(&w));
        EXPECT_EQ(states(), QString::fromUtf8(c.states)) << c.window;
    }
    const QString before = states();
    // A null window returns false and leaves every state as it was.
    EXPECT_FALSE(main->funMenuAttribute(nullptr));
    EXPECT_EQ(states(), before);
}

TEST_F(EditFixture, TreeFocusTurnsTheMenuOffAndHandsBackTheWindowsStates)
{
    // The first flag turns the menu on and the other six set the items in states() order, giving
    // "E010101".
    main->setEditMenu(true, false, true, false, true, false, true);
    main->TView1_LostFocus(); // no child window: nothing changes
    EXPECT_EQ(states(), QStringLiteral("E010101"));
    open("frmSetClass", {"vasData"});
    main->TView1_GotFocus();
    EXPECT_EQ(states(), QStringLiteral("-000000"));
    main->TView1_LostFocus();
    EXPECT_EQ(states(), QStringLiteral("E110100"));
}

TEST_F(EditFixture, CutAndInsertCutRowsReorderRowsKeepingTheirKeys)
{
    GridEditor* w = open("frmMasDantai", {"vasData"});
    ui::Grid* g = w->grid("vasData");
    main->funMenuAttribute(w);
    main->action("mnuEditInsert2")->setEnabled(false);

    // Cutting rows 2 and 3 hides them and writes "Cut" into column 4 of the cut rows.
    g->SelectRows(2, 3);
    main->action("mnuEditCut")->trigger();
    EXPECT_TRUE(g->RowHidden(2));
    EXPECT_EQ(g->Text(4, 3), QStringLiteral("Cut"));
    EXPECT_TRUE(main->action("mnuEditInsert2")->isEnabled());
    EXPECT_TRUE(w->upd);

    w->upd = false;
    g->SelectRows(8, 8);
    main->action("mnuEditInsert2")->trigger();
    // Rows with keys 102 and 103 land before the selected row 8 (key 108): 101, 104 to 107, then
    // 102, 103, 108; the row count stays 10 and the mark in column 4 is cleared.
    EXPECT_EQ(order(g), (QList<int>{101, 104, 105, 106, 107, 102, 103, 108, 109, 110}));
    EXPECT_TRUE(g->Text(4, 6).isEmpty());
    EXPECT_FALSE(main->action("mnuEditInsert2")->isEnabled());
    EXPECT_TRUE(w->upd);
}

TEST_F(EditFixture, CommandsOnABlockThatIsNotWholeRowsStillSetTheFlag)
{
    GridEditor* w = open("frmSetPoolCon", {"vasData"});
    ui::Grid* g = w->grid("vasData");
    main->funMenuAttribute(w);
    // A block that covers only some columns: Insert and Delete then add or hide no row, yet the
    // change flag is set.
    g->SetSelection(1, 2, 2, 3);
    main->action("mnuEditInsert")->trigger();
    main->action("mnuEditDelete")->trigger();
    EXPECT_EQ(g->MaxRows(), 10);
    EXPECT_FALSE(g->RowHidden(2));
    EXPECT_TRUE(w->upd);

    // Insert cut rows refused: its item stays as it was.
    main->action("mnuEditInsert2")->setEnabled(true);
    // With no rows cut, Insert cut rows is refused and its item stays enabled.
    main->action("mnuEditInsert2")->trigger();
    EXPECT_TRUE(main->action("mnuEditInsert2")->isEnabled());

    w->upd = false;
    g->SelectRows(4, 6);
    main->action("mnuEditInsert")->trigger();
    // Three selected whole rows insert three blank rows at row 4: the new row 4 has key 0 and the
    // old row 4 (key 104) moves down to row 7.
    EXPECT_EQ(g->MaxRows(), 13);
    EXPECT_EQ(g->RowItemData(4), 0);
    EXPECT_EQ(g->RowItemData(7), 104);
    EXPECT_TRUE(w->upd);
}

TEST_F(EditFixture, DispatchPicksTheGridAndTheFlagOfTheActiveControl)
{
    ui::MsgBoxScript box;
    GridEditor* w = open("frmMasSensyu", {"vasData", "vasData2"});
    main->funMenuAttribute(w);
    w->grid("vasData")->SelectRows(1, 1);
    main->action("mnuEditInsert")->trigger();
    EXPECT_TRUE(w->upd);
    EXPECT_FALSE(w->entryUpd);
    EXPECT_EQ(w->grid("vasData")->MaxRows(), 11);
    // Inserting a row in the first grid leaves the second grid with one empty row.
    EXPECT_EQ(w->grid("vasData2")->MaxRows(), 1); // the entries of the new swimmer start empty
    EXPECT_EQ(w->grid("vasData2")->Text(1, 1), QString());

    w->upd = false;
    // Making the second grid the active control sends Delete there and sets entryUpd instead of
    // upd.
    w->active = w->grid("vasData2");
    w->grid("vasData2")->SelectRows(1, 1);
    main->action("mnuEditDelete")->trigger();
    EXPECT_TRUE(w->entryUpd);
    EXPECT_FALSE(w->upd);

    // The line-up editor: Delete in the lane grid is the window's own; Cut
    // there does nothing; the reserve grid takes Cut with its own flag.
    GridEditor* o = open("frmKSetOrder", {"vasData", "vasData3"});
    // offered lists the members the fake exposes to the menu; adding vasDel makes Delete call the
    // window's own method.
    o->offered << "vasDel";
    main->funMenuAttribute(o);
    main->action("mnuEditDelete")->trigger();
    EXPECT_EQ(o->calls, QStringList{"vasDel"});
    EXPECT_TRUE(o->upd);
    o->grid("vasData")->SelectRows(1, 1);
    main->action("mnuEditCut")->trigger();
    EXPECT_FALSE(o->grid("vasData")->RowHidden(1));
    o->active = o->grid("vasData3");
    o->grid("vasData3")->SelectRows(2, 2);
    main->action("mnuEditCut")->trigger();
    EXPECT_EQ(o->grid("vasData3")->Text(8, 2), QStringLiteral("Cut"));
    EXPECT_TRUE(o->hoketuUpd);
    EXPECT_TRUE(box.shown().empty()) << box.prompts().join("|").toStdString();
}

TEST_F(EditFixture, ClassWindowDeleteStoresAtOnceAndOtherWindowsAreLeftAlone)
{
    GridEditor* c = open("frmSetClass", {"vasData"});
    c->offered << "GetUpdate" << "GetListUp";
    main->funMenuAttribute(c);
    // With rows 3 to 7 selected and the active cell on row 5, only row 5 is hidden; the window's
    // GetUpdate and GetListUp are called and upd stays false.
    c->grid("vasData")->SetSelection(1, 3, 3, 7);
    c->grid("vasData")->SetActiveCell(2, 5);
    ASSERT_EQ(c->grid("vasData")->ActiveRow(), 5);
    main->action("mnuEditDelete")->trigger();
    EXPECT_TRUE(c->grid("vasData")->RowHidden(5));
    EXPECT_FALSE(c->grid("vasData")->RowHidden(3));
    EXPECT_FALSE(c->grid("vasData")->RowHidden(4));
    EXPECT_EQ(c->calls, (QStringList{"GetUpdate", "GetListUp-1"}));
    EXPECT_FALSE(c->upd);

    // The programme list is not in the dispatch table: nothing happens.
    reg.add("frmKSetGame", [] { return new FakeProgramList; });
    QWidget* list = forms::showForm("frmKSetGame");
    main->funMenuAttribute(list);
    ASSERT_EQ(main->activeChild(), list);
    ui::MsgBoxScript box;
    main->action("mnuEditDelete")->trigger();
    EXPECT_TRUE(box.shown().empty());
}

TEST_F(EditFixture, AWindowWithoutTheFlagPropertyGetsTheCommandsErrorBox)
{
    GridEditor* w = open("frmMasTeam", {"vasData"});
    // With nothing offered the window has no flag property, so Insert shows one box whose prompt
    // starts with the handler's name, and the grid keeps its 10 rows.
    w->offered.clear();
    main->funMenuAttribute(w);
    w->grid("vasData")->SelectRows(1, 1);
    ui::MsgBoxScript box;
    main->action("mnuEditInsert")->trigger();
    ASSERT_EQ(box.shown().size(), 1u);
    EXPECT_TRUE(box.shown()[0].prompt.startsWith(QStringLiteral("[mnuEditInsert_Click:")));
    EXPECT_EQ(w->grid("vasData")->MaxRows(), 10);
}

// A window that sets the Edit menu for itself when it becomes active, as the
// editors do; frmSetNew does not.
class SelfSettingEditor : public FakeEditor {
public:
    using FakeEditor::FakeEditor;
    // Mirrors an editor that sets the Edit menu when it is activated; frmSetNew skips the call.
    void Form_Activate() override
    {
        if (objectName() != QStringLiteral("frmSetNew"))
            glngMainForm->funMenuAttribute(this);
    }
};

TEST_F(EditFixture, EditMenuFollowsTheWindowThatBecomesActive)
{
    for (const char* n : {"frmSetTaikai", "frmMasProgram", "frmSetClass", "frmSetNew"})
        reg.add(n, [n] { return new SelfSettingEditor(QString::fromUtf8(n)); });
    main->show();
    settle();
    struct Step { const char* window; const char* states; };
    // frmSetNew never sets the menu, so it keeps whatever the window before it left.
    const Step steps[] = {
        {"frmSetTaikai", "-000000"},
        {"frmMasProgram", "E111111"},
        {"frmSetClass", "E110100"},
        {"frmSetNew", "E110100"},     // keeps the states of the window before it
        {"frmSetTaikai", "-000000"},  // an open window brought to the front again
        {"frmSetNew", "-000000"},
        {"frmMasProgram", "E111111"},
    };
    for (const auto& s : steps) {
        forms::showForm(QString::fromUtf8(s.window));
        // Lets the activation events run before the active child and the states are checked.
        settle();
        EXPECT_EQ(main->activeChild(), forms::findForm(s.window)) << s.window;
        EXPECT_EQ(states(), QString::fromUtf8(s.states)) << s.window;
    }
}
