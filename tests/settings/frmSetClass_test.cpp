/*
 * Exercises the class settings window frmSetClass through its grid vasData, using typed input,
 * keys, direct cell writes and the main window's Edit menu hooks. Each test checks the grid, the
 * change flag gintClassUPD, the boxes captured by ui::MsgBoxScript and the クラス table read through
 * meet. The fixture stores two classes before each test, and the form loads them when it is built.
 * Single-row checks go through GetCheck and whole-table rewrites through GetUpdate. The rewrite is
 * guarded by the ACCESS_TABLE entry 1010, which another terminal can hold, and the close question
 * leads into the same rewrite.
 */
#include "frmSetTaikai_support.h"

#include "core/app/formtraits.h"
#include "core/db/meetdb.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "settings/frmSetClass.h"
#include "support/keys.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <functional>
#include <QLineEdit>

using ui::Grid;

namespace {

// Types into a cell as the operator does and ends the edit with Enter.
QStringList rowOf(Grid& g, int row)
{
    // Reads the data columns 1 to ColCount of one row as text, in column order, for comparison
    // with the 11-entry lists below.
    QStringList out;
    for (int c = 1; c <= frmSetClass::ColCount; ++c)
        out << g.Text(c, row);
    return out;
}

// Gives each test two stored classes: class 1 is a full primary-school row, and class 2 has a
// school the code table does not hold, a Null end grade and an age band of 19 to 99.
class ClassEditor : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // The ages of 0 and the empty birth dates stand for "not set", so the grid must load them
        // as empty cells.
        meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "小学生"}, {"カナ", "ｼｮｳｶﾞｸｾｲ"},
                                                 {"始生年月日", ""}, {"終生年月日", ""}, {"始学校", "小学"},
                                                 {"始学年", 1}, {"終学校", "小学"}, {"終学年", 6},
                                                 {"始年齢", 0}, {"終年齢", 0}});
        // a school level the code table does not hold
        meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "一般"}, {"カナ", "ｲｯﾊﾟﾝ"},
                                                 {"始学校", "幼稚園"}, {"始学年", 0}, {"終学年", QVariant()},
                                                 {"始年齢", 19}, {"終年齢", 99}});
    }
    // Counts the stored classes, so a test can tell whether a refused save wrote or deleted
    // anything.
    int classCount() { return meet->scalar(QStringLiteral("SELECT COUNT(*) FROM クラス")).toInt(); }
};

} // namespace

TEST_F(ClassEditor, LoadShowsEveryClassAndOneEmptyRowForEntry)
{
    frmSetClass f;
    Grid& g = *f.vasData;
    // A fresh load holds no edits, so the flag starts at 0.
    EXPECT_EQ(gintClassUPD, 0);
    // The grid holds the two stored classes plus one empty row below them for entering a new
    // class.
    ASSERT_EQ(g.MaxRows(), 3);
    // Schools show as "code:name", while the zero ages show as empty cells.
    EXPECT_EQ(rowOf(g, 1), QStringList({"1", "小学生", "ｼｮｳｶﾞｸｾｲ", "", "", "1:小学", "1", "1:小学", "6", "", ""}));
    // grades and ages of 0 or Null load empty, an unknown school loads empty
    EXPECT_EQ(rowOf(g, 2), QStringList({"2", "一般", "ｲｯﾊﾟﾝ", "", "", "", "", "", "", "19", "99"}));
    // The entry row holds an empty string in each of its 11 columns.
    EXPECT_EQ(rowOf(g, 3), QStringList(11, QString()));
    // every column shows in the window's fixed width, the last one included
    f.show();
    QApplication::processEvents();
    // The right edge of the last column, which is its position plus its width, must not pass the
    // viewport, so no horizontal scroll is needed to see it.
    EXPECT_LE(g.columnViewportPosition(frmSetClass::ColCount - 1) + g.columnWidth(frmSetClass::ColCount - 1),
              g.viewport()->width());
    // Each row's item data holds the stored class number, and the entry row holds 0 because it
    // matches no stored class.
    EXPECT_EQ(g.RowItemData(1), 1);
    EXPECT_EQ(g.RowItemData(2), 2);
    EXPECT_EQ(g.RowItemData(3), 0);
    // The number cell of a stored row is locked, while the entry row's number stays open for
    // typing.
    EXPECT_TRUE(g.Lock(1, 1));
    EXPECT_FALSE(g.Lock(1, 3));
    // Row 0 is the header row.
    EXPECT_EQ(g.Text(frmSetClass::ColSchoolFrom, 0), QStringLiteral("学年開始"));

    // With no stored class the grid keeps only the entry row.
    meet->exec(QStringLiteral("DELETE FROM クラス"));
    frmSetClass empty;
    EXPECT_EQ(empty.vasData->MaxRows(), 1);
}

TEST_F(ClassEditor, TypingInTheLastRowAddsARowAndCellChecksRefuseBadInput)
{
    frmSetClass f;
    Grid& g = *f.vasData;
    ui::MsgBoxScript boxes;
    // Typing a name into the last row adds a fresh entry row below it and marks the form as
    // changed, with no box shown.
    typeInto(g, 2, 3, QStringLiteral("ジュニア"));
    EXPECT_EQ(g.MaxRows(), 4);
    EXPECT_EQ(gintClassUPD, -1);
    EXPECT_TRUE(boxes.shown().empty());

    // A class number of 1000 is refused with the out-of-range box and the cell is emptied, while 7
    // is accepted.
    typeInto(g, 1, 3, QStringLiteral("1000"));
    ASSERT_EQ(boxes.prompts(), QStringList{QStringLiteral("入力範囲外です。")});
    EXPECT_EQ(g.Text(1, 3), QString());
    typeInto(g, 1, 3, QStringLiteral("7"));
    EXPECT_EQ(g.Text(1, 3), QStringLiteral("7"));

    boxes.clear();
    // The reading column takes half-width kana without complaint.
    typeInto(g, 3, 3, QStringLiteral("ｼﾞｭﾆｱ"));
    EXPECT_TRUE(boxes.shown().empty());
    // Full-width katakana in the reading column brings up the half-width-only box but leaves the
    // typed text in place, and the cursor ends on column 2.
    typeInto(g, 3, 3, QStringLiteral("ジュニア"));
    ASSERT_EQ(boxes.prompts(), QStringList{QStringLiteral("半角のみの入力です")});
    EXPECT_EQ(g.Text(3, 3), QStringLiteral("ジュニア"));   // the text stays
    EXPECT_EQ(g.ActiveCol(), 2);
    // Row 3 has already produced row 4, so a second edit on it adds no further row.
    EXPECT_EQ(g.MaxRows(), 4);   // a row below the last typed row only
}

// A class name takes 20 characters, full-width or not: what the column holds.
TEST_F(ClassEditor, ANameTakesTwentyCharactersOfEitherWidth)
{
    frmSetClass f;
    Grid& g = *f.vasData;
    // 25 characters are cut to 20, whether they are single-width letters or full-width kanji.
    typeInto(g, 2, 3, QString(25, QChar(u'a')));
    EXPECT_EQ(g.Text(2, 3), QString(20, QChar(u'a')));
    typeInto(g, 2, 3, QString(25, QChar(u'級')));
    EXPECT_EQ(g.Text(2, 3), QString(20, QChar(u'級')));
}

TEST_F(ClassEditor, EscapeReloadsTheRowButKeepsTheFlagWhileOtherRowsHoldEdits)
{
    frmSetClass f;
    Grid& g = *f.vasData;
    ui::MsgBoxScript boxes;
    // Two rows are edited: the stored class 1 gets a new name, and the entry row gets a new class
    // name.
    typeInto(g, 2, 1, QStringLiteral("小学生低学年"));
    typeInto(g, 2, 3, QStringLiteral("新クラス"));
    ASSERT_EQ(gintClassUPD, -1);

    g.SetActiveCell(2, 1);
    // Escape on the stored row reloads it from the table, but the flag stays -1 because row 3
    // still holds an unsaved edit.
    sendKey(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Text(2, 1), QStringLiteral("小学生"));
    EXPECT_EQ(gintClassUPD, -1) << "row 3 still holds an edit";

    g.SetActiveCell(2, 3);
    // Escape on a row that was never stored empties it, and with no edited row left the flag drops
    // back to 0.
    sendKey(&g, Qt::Key_Escape);
    EXPECT_EQ(rowOf(g, 3), QStringList(11, QString()));   // never stored: emptied
    EXPECT_EQ(gintClassUPD, 0);
}

TEST_F(ClassEditor, DeleteKeyEmptiesTheBlockButKeepsStoredNumbers)
{
    frmSetClass f;
    Grid& g = *f.vasData;
    // Selects columns 1 to 3 of rows 1 and 2 before pressing Delete.
    g.SetSelection(1, 1, 3, 2);
    sendKey(&g, Qt::Key_Delete);
    // Delete empties the selected cells but leaves the locked class numbers of the stored rows in
    // place.
    EXPECT_EQ(rowOf(g, 1).mid(0, 3), QStringList({"1", "", ""}));
    EXPECT_EQ(rowOf(g, 2).mid(0, 3), QStringList({"2", "", ""}));
    EXPECT_EQ(g.Text(6, 1), QStringLiteral("1:小学"));   // outside the block
    // Emptying cells counts as an edit.
    EXPECT_EQ(gintClassUPD, -1);
}

TEST_F(ClassEditor, RowChecksNameTheFirstFailingRuleAndItsCell)
{
    frmSetClass f;
    Grid& g = *f.vasData;
    // Each case fills row 3, then names the message the check must show and the column the cursor
    // must land on. An empty message means the row must pass.
    struct Case {
        QStringList cells;    // columns 1 to 11 of row 3
        const char* message;  // "" when the row passes
        int col;
    };
    // Pads a shorter literal list with empty strings up to the 11 columns, so a case only lists
    // the cells that matter to it.
    auto row = [](std::initializer_list<const char*> l) {
        QStringList out;
        for (const char* s : l) out << QString::fromUtf8(s);
        while (out.size() < 11) out << QString();
        return out;
    };
    // The cases follow the order in which the rules are checked. The name is checked first, then
    // the number, the birth dates, the school and grade pair, the grade range for the school, the
    // ages, and last a number that repeats one from another row. A school or grade that runs
    // backwards is reported on column 6, and an end grade outside its school's range is reported
    // on its own column, such as 4 for a middle school with 1 to 3.
    const Case cases[] = {
        {row({"", ""}), "名称が入力されていません。入力してください。", 2},
        {row({"abc", "A"}), "Noは数値を入力してください。", 1},
        {row({"", "A", "", "2001/04/02"}), "生年月日終了が入力されていません。入力してください。", 5},
        {row({"", "A", "", "2001/04/02", "2000/04/01"}), "開始≦終了になるよう入力してください。", 5},
        {row({"", "A", "", "", "", "", "3"}), "学年開始が入力されていません。入力してください。", 6},
        {row({"", "A", "", "", "", "1:小学"}), "学年終了が入力されていません。入力してください。", 8},
        {row({"", "A", "", "", "", "2:中学", "", "1:小学"}), "開始≦終了になるよう入力してください。", 6},
        {row({"", "A", "", "", "", "1:小学", "5", "1:小学", "3"}), "開始≦終了になるよう入力してください。", 6},
        {row({"", "A", "", "", "", "1:小学", "7", "2:中学"}), "学年開始は、1～6の範囲で入力してください。", 7},
        {row({"", "A", "", "", "", "1:小学", "", "2:中学", "4"}), "学年終了は、1～3の範囲で入力してください。", 9},
        {row({"", "A", "", "", "", "", "", "", "", "20"}), "年齢終了が入力されていません。入力してください。", 11},
        {row({"", "A", "", "", "", "", "", "", "", "30", "20"}), "開始≦終了になるよう入力してください。", 10},
        {row({"1", "A"}), "1行目で番号が重複しています。正しく設定してください。", 1},
        // a full, consistent row; an absent start grade counts below any end grade
        {row({"3", "A", "ｴｰ", "2000/04/02", "2001/04/01", "1:小学", "", "1:小学", "6", "6", "12"}), "", 0},
        {row({"3", "A", "", "", "", "", "0", "", "", "0", "0"}), "", 0},
    };
    for (const Case& c : cases) {
        for (int col = 1; col <= 11; ++col)
            g.SetText(col, 3, c.cells[col - 1]);
        // A fresh capture for each case, so that only the boxes from this check are counted.
        ui::MsgBoxScript boxes;
        const bool ok = f.GetCheck(3);
        const QString expected = QString::fromUtf8(c.message);
        if (expected.isEmpty()) {
            EXPECT_TRUE(ok) << c.cells.join(',').toStdString() << " " << boxes.prompts().join('/').toStdString();
            EXPECT_TRUE(boxes.shown().empty());
        } else {
            EXPECT_FALSE(ok) << expected.toStdString();
            // Exactly one box per failing row: the check stops at the first rule that fails.
            ASSERT_EQ(boxes.shown().size(), 1u) << expected.toStdString();
            EXPECT_EQ(boxes.shown()[0].prompt, expected);
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("[Warning]"));
            EXPECT_EQ(g.ActiveCol(), c.col) << expected.toStdString();
            EXPECT_EQ(g.ActiveRow(), 3);
        }
    }
}

TEST_F(ClassEditor, RewriteStoresTheVisibleRowsAndDropsHiddenOnes)
{
    frmSetClass f;
    Grid& g = *f.vasData;
    ui::MsgBoxScript boxes;
    // Class 5 is added in the entry row with school 3, grade 2 and ages 25 to 29, and it has no
    // end grade.
    typeInto(g, 1, 3, QStringLiteral("5"));
    typeInto(g, 2, 3, QStringLiteral("マスターズ"));
    g.SetText(6, 3, QStringLiteral("3:高校"));
    g.SetText(7, 3, QStringLiteral("2"));
    g.SetText(8, 3, QStringLiteral("5:一般"));
    g.SetText(10, 3, QStringLiteral("25"));
    g.SetText(11, 3, QStringLiteral("29"));
    // Hiding row 1 marks class 1 for removal, and the rewrite stores only visible rows.
    g.SetRowHidden(1, true);   // removed through the Edit menu
    ASSERT_TRUE(f.GetUpdate()) << boxes.prompts().join('/').toStdString();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(classCount(), 2);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM クラス WHERE 番号 = 1")).toInt(), 0);
    // Schools are stored as their names without the code prefix, and the empty end grade is stored
    // as 0.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT クラス名称 || '/' || 始学校 || '/' || 始学年 || '/' || 終学校 || '/' || "
                                          "終学年 || '/' || 始年齢 || '/' || 終年齢 FROM クラス WHERE 番号 = 5"))
                  .toString(),
              QStringLiteral("マスターズ/高校/2/一般/0/25/29"));
    // the unknown school of class 2 loaded empty and is now stored empty
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 始学校 FROM クラス WHERE 番号 = 2")).toString(), QString());
    // the lock is released after the rewrite
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT フラグ FROM ACCESS_TABLE WHERE 番号 = 1010")).toInt(), 0);
}

TEST_F(ClassEditor, RewriteRefusesAGapOrARowThatFailsItsCheckAndWritesNothing)
{
    frmSetClass f;
    Grid& g = *f.vasData;
    // With five rows, row 3 is no longer the last row, so a name typed there without a number must
    // be refused.
    g.SetMaxRows(5);
    g.SetText(2, 3, QStringLiteral("番号なし"));   // a name without a number above the last row
    {
        ui::MsgBoxScript boxes;
        EXPECT_FALSE(f.GetUpdate());
        ASSERT_EQ(boxes.shown().size(), 1u);
        // The message names the row by its number, and no class is written or deleted.
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("3行目のクラスNoを設定してください"));
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("クラス設定"));
    }
    EXPECT_EQ(classCount(), 2);

    // the same row as the last row is skipped
    g.SetMaxRows(3);
    g.SetRowItemData(2, 2);
    {
        ui::MsgBoxScript boxes;
        EXPECT_TRUE(f.GetUpdate());
    }
    EXPECT_EQ(classCount(), 2);

    // a class whose age band is reversed is refused before anything is deleted
    g.SetText(1, 3, QStringLiteral("9"));
    g.SetText(10, 3, QStringLiteral("40"));
    g.SetText(11, 3, QStringLiteral("30"));
    g.SetText(2, 1, QString());   // and a stored class edited to no name comes first
    {
        ui::MsgBoxScript boxes;
        EXPECT_FALSE(f.GetUpdate());
        EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("名称が入力されていません。入力してください。")});
    }
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT クラス名称 FROM クラス WHERE 番号 = 1")).toString(), QStringLiteral("小学生"));
    EXPECT_EQ(classCount(), 2);
}

// A new row taken back with Escape is emptied, not removed: standing above
// the last row it holds nothing to store and must not stop the save.
TEST_F(ClassEditor, RewritePassesOverARowEmptiedAboveTheLastRow)
{
    frmSetClass f;
    Grid& g = *f.vasData;
    ui::MsgBoxScript boxes;
    // Rows 3 and 4 receive classes 5 and 6, which leaves row 5 as the entry row.
    typeInto(g, 1, 3, QStringLiteral("5"));
    typeInto(g, 2, 3, QStringLiteral("取り消す"));
    typeInto(g, 1, 4, QStringLiteral("6"));
    typeInto(g, 2, 4, QStringLiteral("マスターズ"));
    typeInto(g, 10, 4, QStringLiteral("25"));
    typeInto(g, 11, 4, QStringLiteral("99"));
    ASSERT_EQ(g.MaxRows(), 5);
    g.SetActiveCell(2, 3);
    // Escape empties the never-stored row 3, but the row itself stays in the grid.
    sendKey(&g, Qt::Key_Escape);
    ASSERT_EQ(rowOf(g, 3), QStringList(11, QString()));

    EXPECT_TRUE(f.GetUpdate()) << boxes.prompts().join('/').toStdString();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('/').toStdString();
    // Class 5 is absent, so the emptied row was passed over rather than refused or stored.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT GROUP_CONCAT(番号) FROM (SELECT 番号 FROM クラス ORDER BY 番号)"))
                  .toString(),
              QStringLiteral("1,2,6"));
}

TEST_F(ClassEditor, ALockHeldByAnotherTerminalLeavesTheTableAlone)
{
    frmSetClass f;
    Grid& g = *f.vasData;
    g.SetText(2, 1, QStringLiteral("変更"));
    // Another process takes lock 1010 in the same database file; the helper must report 0 before
    // the test goes on.
    ASSERT_EQ(otherTerminal(QStringLiteral("take:1010"), meet->path()), 0);
    ui::MsgBoxScript boxes;
    // With the lock held elsewhere the rewrite is refused with the busy message, and class 1 keeps
    // its stored name.
    EXPECT_FALSE(f.GetUpdate());
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral("他の処理でクラスデータの登録中です。\r\nこの登録処理は中断します。ご確認ください。")});
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT クラス名称 FROM クラス WHERE 番号 = 1")).toString(), QStringLiteral("小学生"));
}

TEST_F(ClassEditor, ClosingWithUnsavedRowsAsksAndYesStoresThem)
{
    {
        auto* f = new frmSetClass;
        // The close events delete the window itself, so the test keeps no owner for it.
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        typeInto(*f->vasData, 2, 1, QStringLiteral("小学生A"));
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbCancel);
        // Cancel on the close question keeps the window open.
        EXPECT_FALSE(f->close());
        // The low three bits of the box's button value hold the button set, which must be
        // Yes/No/Cancel.
        EXPECT_EQ(boxes.shown()[0].buttons & 7, ui::vbYesNoCancel);
        boxes.answer(ui::vbNo);
        // No closes the window without storing anything, so class 1 keeps its old name.
        EXPECT_TRUE(f->close());
        EXPECT_EQ(boxes.prompts(), QStringList(2, QStringLiteral("内容が変更されています。保存しますか？")));
    }
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT クラス名称 FROM クラス WHERE 番号 = 1")).toString(), QStringLiteral("小学生"));
    {
        auto* f = new frmSetClass;
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        typeInto(*f->vasData, 2, 1, QStringLiteral("小学生A"));
        ui::MsgBoxScript boxes;
        // Yes runs the rewrite before the window closes.
        boxes.answer(ui::vbYes);
        EXPECT_TRUE(f->close());
    }
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT クラス名称 FROM クラス WHERE 番号 = 1")).toString(), QStringLiteral("小学生A"));
    {
        // unchanged: no question
        auto* f = new frmSetClass;
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        ui::MsgBoxScript boxes;
        // With no edit the window closes without any box.
        EXPECT_TRUE(f->close());
        EXPECT_TRUE(boxes.shown().empty());
    }
}

TEST_F(ClassEditor, ANameTypedThroughTheInputMethodFillsItsReadingInHalfWidthKana)
{
    frmSetClass f;
    Grid& g = *f.vasData;
    // Sends one input-method event that carries a preedit string, a commit string, or both.
    auto compose = [](QWidget* editor, const QString& preedit, const QString& commit) {
        QInputMethodEvent ev(preedit, {});
        if (!commit.isEmpty())
            ev.setCommitString(commit);
        QApplication::sendEvent(editor, &ev);
    };
    struct Case {
        const char* what;
        std::function<void(QWidget*)> type;
        const char* reading;
    };
    // Kana is composed first and then katakana or kanji is committed. The reading must come out in
    // half-width kana even when the committed text is kanji. The third case sends the text as a
    // plain key event.
    const Case cases[] = {
        {"katakana committed from its kana", [&](QWidget* e) {
             compose(e, QStringLiteral("じゅにあ"), QString());
             compose(e, QString(), QStringLiteral("ジュニア"));
         }, "ｼﾞｭﾆｱ"},
        {"kanji committed from its kana", [&](QWidget* e) {
             compose(e, QStringLiteral("いっぱん"), QString());
             compose(e, QString(), QStringLiteral("一般"));
         }, "ｲｯﾊﾟﾝ"},
        // An input method that hands its text over as keys.
        {"katakana handed over as a key", [&](QWidget* e) { sendKey(e, 0, QStringLiteral("ジュニア")); }, "ｼﾞｭﾆｱ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last row is always the empty entry row, so each case writes a new class there.
        const int row = g.MaxRows();   // the empty row for a new class
        g.SetActiveCell(frmSetClass::ColName, row);
        QWidget* editor = nullptr;
        // The connection captures the cell editor that F2 opens, and it is dropped straight after
        // so later editors are not captured.
        auto conn = QObject::connect(&g, &Grid::EditorCreated, [&](QWidget* e, int, int) { editor = e; });
        sendKey(&g, Qt::Key_F2);
        QObject::disconnect(conn);
        ASSERT_NE(editor, nullptr);
        c.type(editor);
        // Enter ends the edit, and the event loop is run so the reading column is filled before it
        // is read.
        sendKey(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(g.Text(frmSetClass::ColKana, row), QString::fromUtf8(c.reading));
    }
}

// What the class window declares for the main window's Edit menu: copy and
// paste on its grid, and Delete as its own step that hides the active row
// and stores the classes at once.
TEST_F(ClassEditor, DeclaredEditDeleteHidesTheActiveRowAndStoresAtOnce)
{
    frmSetClass f;
    // Reads what the window declares for the main window's Edit menu.
    const formtraits::Traits* t = formtraits::of(&f);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->edit.menu && t->edit.copy && t->edit.paste && t->edit.del);
    EXPECT_FALSE(t->edit.insert || t->edit.cut || t->edit.insertCut);
    // Insert is not offered, so its target carries no grid.
    EXPECT_EQ(t->editTarget(&f, formtraits::EditCmd::Insert).grid, nullptr);

    const formtraits::EditTarget paste = t->editTarget(&f, formtraits::EditCmd::Paste);
    EXPECT_EQ(paste.grid, f.vasData);
    ASSERT_TRUE(paste.changed);
    // A paste on the grid must mark the form as changed through the callback.
    paste.changed();
    EXPECT_NE(gintClassUPD, 0);
    // The flag is cleared so the paste's mark does not carry into the Delete step.
    gintClassUPD = 0;

    // Puts the cursor on row 1, so Delete works on class 1.
    f.vasData->SetActiveCell(2, 1);
    const formtraits::EditTarget del = t->editTarget(&f, formtraits::EditCmd::Delete);
    ASSERT_TRUE(del.own);
    // The window's own Delete hides the active row, stores the classes and reloads the grid, which
    // leaves class 2 and the entry row.
    del.own();
    EXPECT_EQ(classCount(), 1);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT クラス名称 FROM クラス")).toString(), QStringLiteral("一般"));
    // reloaded from the table: the stored class and the empty entry row
    EXPECT_EQ(f.vasData->MaxRows(), 2);
    EXPECT_EQ(f.vasData->Text(2, 1), QStringLiteral("一般"));
}
