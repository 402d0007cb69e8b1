// The grid master editor frame, driven through a small editor of its own:
// the table 団体 under a hidden key, a name and a reading.
#include "masters_support.h"

#include "core/db/meetdb.h"
#include "core/editor/gridmaster.h"
#include "platform/db/dao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>

namespace {

// Smallest editor on the grid frame: column 1 edits 団体名, column 2 edits カナ, rows are keyed by
// 団体番号, and saves take lock 1022, the number the lock tests hold from a second terminal.
class TestEditor : public GridMaster {
public:
    // Form_Load fills the grid from the table at construction, so tests store rows with addRow
    // first; the grid then holds the stored rows plus one empty row, e.g. one stored row gives
    // MaxRows 2.
    TestEditor() : GridMaster(setupOf())
    {
        Form_Load();
    }
    // Static because it runs in the base-class initialiser, before the object exists.
    static Setup setupOf()
    {
        Setup s;
        s.name = QStringLiteral("frmTestMaster");
        s.caption = QStringLiteral("試験");
        s.width = 6000;
        s.height = 6000;
        s.table = QStringLiteral("団体");
        s.key = QStringLiteral("団体番号");
        // Each column gives its title, a width, the cell type and the field it writes; column 1's
        // title 名称 opens funCheck's refusal message.
        s.columns = {{QStringLiteral("名称"), 14, ui::CellType::edit(200), QStringLiteral("団体名")},
                     {QStringLiteral("ｶﾅ"), 14, ui::CellType::edit(12), QStringLiteral("カナ")}};
        s.lock = 1022;
        return s;
    }
    using GridMaster::closeEvent;

protected:
    // A name that is empty or only spaces refuses the row with column 1's title in front of the
    // message; the close test shows the cursor then put on column 1 of that row.
    bool funCheck(int row) override
    {
        if (vasData->Text(1, row).trimmed().isEmpty())
            return gridframe::refuse(vasData, 1, row, vasData->Text(1, 0) + QStringLiteral("が入力されていません。入力してください。"));
        return true;
    }
    void placeControls(int, int h) override {}
};

// Writes and reads 団体 directly, bypassing the editor, so tests set up stored rows and check what a
// save committed.
class GridFrame : public MastersTest {
protected:
    void addRow(int no, const QString& name, const QString& kana = QStringLiteral("ｶﾅ"))
    {
        meet->insert(QStringLiteral("団体"), {{"団体番号", no}, {"団体名", name}, {"カナ", kana}});
    }
    // Stored rows as key:name in key order, e.g. {"5:東京", "6:大阪"}.
    QStringList stored()
    {
        QStringList out;
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 団体 ORDER BY 団体番号"), dao::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext())
            out << rs.Value(QStringLiteral("団体番号")).toString() + QLatin1Char(':') + rs.Value(QStringLiteral("団体名")).toString();
        return out;
    }
};

// One stored row (key 5) loads as row 1 plus empty row 2. Typing in row 2 marks it *, sets the
// flag and adds row 3. The save numbers typed rows on from the highest key, 6 then 7, reloads 3
// rows plus an empty one without marks, and keeps each key as row item data.
TEST_F(GridFrame, TypedRowsAreMarkedGrowTheGridAndTakeTheNextKeysInOneSave)
{
    addRow(5, QStringLiteral("東京"));
    TestEditor w;
    ui::Grid& g = *w.vasData;
    EXPECT_EQ(g.MaxRows(), 2);
    EXPECT_FALSE(w.GetUPD());
    typeInto(g, 1, 2, QStringLiteral("大阪"));
    EXPECT_TRUE(w.GetUPD());
    EXPECT_EQ(g.Text(0, 2), "*");
    EXPECT_NE(g.Text(0, 1), "*");
    EXPECT_EQ(g.MaxRows(), 3);
    typeInto(g, 2, 2, QStringLiteral("ｵｵｻｶ"));
    EXPECT_EQ(g.MaxRows(), 3) << "only the last row grows the grid";
    typeInto(g, 1, 3, QStringLiteral("京都"));
    ui::MsgBoxScript boxes;
    w.CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"入力内容を保存しました"});
    EXPECT_EQ(stored(), (QStringList{"5:東京", "6:大阪", "7:京都"}));
    EXPECT_FALSE(w.GetUPD());
    EXPECT_EQ(g.MaxRows(), 4) << "reloaded with one empty row";
    for (int r = 1; r <= 3; ++r)
        EXPECT_NE(g.Text(0, r), "*") << r;
    EXPECT_EQ(g.RowItemData(3), 7);
}

TEST_F(GridFrame, EmptyTableLoadsOneRowAndTheFirstRowGetsKeyOne)
{
    TestEditor w;
    EXPECT_EQ(w.vasData->MaxRows(), 1);
    typeInto(*w.vasData, 1, 1, QStringLiteral("北海道"));
    ASSERT_TRUE(w.SaveData());
    EXPECT_EQ(stored(), QStringList{"1:北海道"});
}

// Stored b, c, a under keys 1, 2, 3; c's row is marked and the flag cleared, so the final flag
// check covers the sorts alone.
TEST_F(GridFrame, TitleClicksSortUpThenDownMovingKeysAndMarksButNotTheFlag)
{
    addRow(1, QStringLiteral("b"));
    addRow(2, QStringLiteral("c"));
    addRow(3, QStringLiteral("a"));
    TestEditor w;
    ui::Grid& g = *w.vasData;
    typeInto(g, 2, 2, QStringLiteral("ｼｰ"));   // marks the row of "c"
    w.LetUPD(false);
    Q_EMIT g.Click(1, 2);   // a data cell: nothing
    EXPECT_EQ(g.Text(1, 1), "b");
    // Ascending by name: a (key 3) moves to row 1, c with its mark to row 3.
    Q_EMIT g.Click(1, 0);
    EXPECT_EQ((QStringList{g.Text(1, 1), g.Text(1, 2), g.Text(1, 3)}), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(g.RowItemData(1), 3);
    EXPECT_EQ(g.Text(0, 3), "*");
    EXPECT_EQ(g.Text(1, 4), "") << "the empty row stays last";
    // Descending: c (key 2) and its mark move to row 1.
    Q_EMIT g.Click(1, 0);
    EXPECT_EQ((QStringList{g.Text(1, 1), g.Text(1, 2), g.Text(1, 3)}), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(g.RowItemData(1), 2);
    EXPECT_EQ(g.Text(0, 1), "*");
    EXPECT_FALSE(w.GetUPD());
}

// Row 1 is stored and edited, row 2 typed new. Escape on the typed row removes it, 3 rows becoming
// 2; on the stored row it restores the stored name.
TEST_F(GridFrame, EscapeTakesBackAStoredRowAndDropsATypedOne)
{
    addRow(1, QStringLiteral("東京"));
    TestEditor w;
    ui::Grid& g = *w.vasData;
    typeInto(g, 1, 1, QStringLiteral("変更"));
    typeInto(g, 1, 2, QStringLiteral("新規"));
    ASSERT_EQ(g.MaxRows(), 3);
    g.SetActiveCell(1, 2);
    sendKey(&g, Qt::Key_Escape);
    EXPECT_EQ(g.MaxRows(), 2);
    EXPECT_EQ(g.Text(1, 2), "");
    g.SetActiveCell(1, 1);
    sendKey(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Text(1, 1), "東京");
    EXPECT_EQ(g.Text(0, 1), "*") << "the mark stays until a full load";
    EXPECT_TRUE(w.GetUPD());
}

// The block is columns 1-2 of rows 1-2 with cell (1,2) locked: row 1 loses both cells, row 2 only
// its kana, and row 3 lies outside.
TEST_F(GridFrame, DeleteEmptiesTheUnlockedCellsOfTheBlockAndMarksTheirRows)
{
    addRow(1, QStringLiteral("東京"), QStringLiteral("ﾄｳｷｮｳ"));
    addRow(2, QStringLiteral("大阪"), QStringLiteral("ｵｵｻｶ"));
    addRow(3, QStringLiteral("京都"), QStringLiteral("ｷｮｳﾄ"));
    TestEditor w;
    ui::Grid& g = *w.vasData;
    g.SetLock(1, 2, true);
    g.SetSelection(1, 1, 2, 2);
    sendKey(&g, Qt::Key_Delete);
    EXPECT_EQ(rowTexts(g, 1, 2), (QStringList{"", ""}));
    EXPECT_EQ(rowTexts(g, 2, 2), (QStringList{"大阪", ""}));
    EXPECT_EQ(rowTexts(g, 3, 2), (QStringList{"京都", "ｷｮｳﾄ"}));
    EXPECT_EQ(g.Text(0, 1), "*");
    EXPECT_EQ(g.Text(0, 2), "*");
    EXPECT_NE(g.Text(0, 3), "*");
    EXPECT_TRUE(w.GetUPD());
}

// Hiding stored row 1 deletes 東京 in the save, and hiding typed row 3 means it is never inserted,
// so 2:大阪 alone remains.
TEST_F(GridFrame, HiddenRowsDeleteTheirRecordsAndATypedHiddenRowLeavesNoTrace)
{
    addRow(1, QStringLiteral("東京"));
    addRow(2, QStringLiteral("大阪"));
    TestEditor w;
    ui::Grid& g = *w.vasData;
    typeInto(g, 1, 3, QStringLiteral("新規"));
    g.SetRowHidden(1, true);
    g.SetRowHidden(3, true);
    w.LetUPD(true);
    ASSERT_TRUE(w.SaveData());
    EXPECT_EQ(stored(), QStringList{"2:大阪"});
}

TEST_F(GridFrame, ASaveRefusedByTheLockWritesNothingAndKeepsTheEdits)
{
    addRow(1, QStringLiteral("東京"));
    TestEditor w;
    typeInto(*w.vasData, 1, 1, QStringLiteral("変更"));
    ASSERT_EQ(otherTerminal(QStringLiteral("take:1022"), meet->path()), 0);
    // The other terminal's lock row is in ACCESS_TABLE too; naming it makes watch count only lock
    // rows of this process.
    heldElsewhere = 1022;
    ui::MsgBoxScript boxes;
    watch(boxes);
    w.CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"他の処理で団体の登録中です。\r\nこの登録処理は中断します。ご確認ください。"});
    // 0x70 keeps the icon bits of the button flags.
    EXPECT_EQ(boxes.shown()[0].buttons & 0x70, ui::vbCritical);
    EXPECT_TRUE(heldWhileShown.isEmpty()) << heldWhileShown.join(" ").toStdString();
    EXPECT_TRUE(w.GetUPD());
    EXPECT_EQ(w.vasData->Text(1, 1), "変更");
    EXPECT_EQ(stored(), QStringList{"1:東京"});
}

// A save compares each row it writes or deletes with what is stored now: a change to a row left
// alone passes silently, a change to an edited or deleted row asks first, and after No the grid
// shows the other terminal's text and the flag is clear.
TEST_F(GridFrame, ASaveAsksBeforeOverwritingWhatAnotherTerminalStoredSinceTheLoad)
{
    addRow(1, QStringLiteral("東京"));
    addRow(2, QStringLiteral("大阪"));
    TestEditor w;
    ui::Grid& g = *w.vasData;
    // Another terminal changes a row this window leaves alone: no question.
    ASSERT_EQ(otherTerminalExec(1022, QStringLiteral("UPDATE 団体 SET 団体名 = '神戸' WHERE 団体番号 = 2")), 0);
    typeInto(g, 1, 1, QStringLiteral("東京都"));
    {
        ui::MsgBoxScript boxes;
        watch(boxes);
        ASSERT_TRUE(w.SaveData());
        EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(" ").toStdString();
    }
    EXPECT_EQ(stored(), (QStringList{"1:東京都", "2:神戸"}));

    // It changes the row this window edits: No shows what it stored.
    typeInto(g, 1, 1, QStringLiteral("江戸"));
    ASSERT_EQ(otherTerminalExec(1022, QStringLiteral("UPDATE 団体 SET 団体名 = '品川' WHERE 団体番号 = 1")), 0);
    {
        ui::MsgBoxScript boxes;
        watch(boxes);
        boxes.answer(ui::vbNo);
        EXPECT_FALSE(w.SaveData());
        EXPECT_EQ(boxes.prompts(), QStringList{"他の端末で内容が変更されています。上書きしますか？"});
        // The question waits with no transaction open and no lock row of this process set.
        EXPECT_TRUE(heldWhileShown.isEmpty());
    }
    EXPECT_EQ(g.Text(1, 1), "品川");
    EXPECT_FALSE(w.GetUPD());

    // Yes overwrites it.
    typeInto(g, 1, 1, QStringLiteral("江戸"));
    ASSERT_EQ(otherTerminalExec(1022, QStringLiteral("UPDATE 団体 SET 団体名 = '目黒' WHERE 団体番号 = 1")), 0);
    {
        ui::MsgBoxScript boxes;
        watch(boxes);
        boxes.answer(ui::vbYes);
        EXPECT_TRUE(w.SaveData());
        EXPECT_TRUE(heldWhileShown.isEmpty());
    }
    EXPECT_EQ(stored(), (QStringList{"1:江戸", "2:神戸"}));

    // A row this window deletes that the other terminal changed meanwhile.
    w.GetListUp(-1);
    ASSERT_EQ(otherTerminalExec(1022, QStringLiteral("UPDATE 団体 SET 団体名 = '芦屋' WHERE 団体番号 = 2")), 0);
    g.SetRowHidden(2, true);
    w.LetUPD(true);
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbNo);
        EXPECT_FALSE(w.SaveData());
        EXPECT_EQ(boxes.prompts(), QStringList{"他の端末で内容が変更されています。上書きしますか？"});
    }
    EXPECT_EQ(stored(), (QStringList{"1:江戸", "2:芦屋"}));
}

// Rows 2 and 3 are typed new and row 3's 60-character name overflows the field, so the write fails
// after keys were given out: the transaction rolls back, both rows lose their keys (item data 0),
// the cursor goes to row 3 and the flag stays set.
TEST_F(GridFrame, AFailedWriteRollsBackAndTakesBackTheKeysItGaveOut)
{
    addRow(1, QStringLiteral("東京"));
    TestEditor w;
    ui::Grid& g = *w.vasData;
    typeInto(g, 1, 1, QStringLiteral("東京都"));
    typeInto(g, 1, 2, QStringLiteral("大阪"));
    typeInto(g, 1, 3, QString(60, QLatin1Char('A')));   // longer than the field holds
    ui::MsgBoxScript boxes;
    watch(boxes);
    EXPECT_FALSE(w.SaveData());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith("[funUpdate:")) << boxes.prompts()[0].toStdString();
    EXPECT_TRUE(heldWhileShown.isEmpty());
    EXPECT_EQ(stored(), QStringList{"1:東京"});
    EXPECT_EQ(g.RowItemData(2), 0);
    EXPECT_EQ(g.RowItemData(3), 0);
    EXPECT_EQ(g.ActiveRow(), 3);
    EXPECT_TRUE(w.GetUPD());
    // No lock flag is left set: the failed save released its lock too.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ <> 0")).toInt(), 0);
}

// Row 1 has only a kana. Cancel keeps the window; Yes runs the row check, which refuses the
// missing name and keeps it open; No closes and drops the edits.
TEST_F(GridFrame, CloseQuestionCancelsKeepsOnAFailedCheckOrDropsTheEdits)
{
    TestEditor w;
    ui::Grid& g = *w.vasData;
    typeInto(g, 2, 1, QStringLiteral("ｶﾅ"));   // a row without its name
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbCancel);
        QCloseEvent e;
        w.closeEvent(&e);
        EXPECT_FALSE(e.isAccepted());
        EXPECT_EQ(boxes.prompts(), QStringList{"内容が変更されています。保存しますか？"});
        EXPECT_EQ(boxes.shown()[0].title, "Warning");
    }
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbYes);
        QCloseEvent e;
        w.closeEvent(&e);
        EXPECT_FALSE(e.isAccepted());
        // Index 1: the save question is shown first.
        EXPECT_EQ(boxes.prompts().value(1), "名称が入力されていません。入力してください。");
        EXPECT_EQ(g.ActiveCol(), 1);
        EXPECT_EQ(g.ActiveRow(), 1);
    }
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbNo);
        QCloseEvent e;
        w.closeEvent(&e);
        EXPECT_TRUE(e.isAccepted());
    }
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 団体")).toInt(), 0);
}

} // namespace

// Typed and not ended with Enter: F5 stores what the screen shows; F10
// asks before the window closes and then stores it.
TEST_F(GridFrame, AValueTypedWithoutEnterIsWhatTheFunctionKeysSave)
{
    addRow(1, QStringLiteral("東京"));
    TestEditor w;
    w.show();
    ui::Grid& g = *w.vasData;
    ui::MsgBoxScript boxes;
    // typeOpen leaves the cell editor open on the typed text, so F5 saves the editor's text, not
    // the cell's last value.
    sendKey(typeOpen(g, 1, 1, QStringLiteral("東京都")), Qt::Key_F5);
    QApplication::processEvents();
    EXPECT_EQ(boxes.prompts(), QStringList{"入力内容を保存しました"});
    EXPECT_EQ(stored(), QStringList{"1:東京都"});

    boxes.clear();
    boxes.answer(ui::vbYes);
    sendKey(typeOpen(g, 1, 1, QStringLiteral("江戸")), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(boxes.prompts().value(0), "内容が変更されています。保存しますか？");
    EXPECT_EQ(stored(), QStringList{"1:江戸"});
    EXPECT_FALSE(w.isVisible());
}
