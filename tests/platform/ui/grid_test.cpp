/*
 * Drives ui::Grid through its public calls and through key and mouse events. The tests cover row
 * insert, delete, cut and insert-cut, clipboard copy and paste, cell kinds, selection reports,
 * events, sizing and text-file round trips. Rows and columns count from 1: 0 addresses a heading,
 * and -1 stands for a whole row or column in setters and in block reports. Fixture fills each cell
 * with text naming its row and column, and gives each row item data of 100 plus its row number, so
 * order() and itemData() show where rows went. Tests that type into cells show the grid first so
 * that an editor can open.
 */
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "support/keys.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <random>

using ui::CellKind;
using ui::CellType;
using ui::Grid;

namespace {

// A grid of `rows` rows and `cols` columns; cell (c, r) holds "r<r>c<c>" and
// row r carries the item data 100 + r, so moved rows can be recognised.
struct Fixture {
    Grid g;
    // Columns are set before rows, and every cell is written through SetText, so no Change is
    // expected from the filling.
    Fixture(int rows, int cols)
    {
        g.SetMaxCols(cols);
        g.SetMaxRows(rows);
        for (int r = 1; r <= rows; ++r) {
            g.SetRowItemData(r, 100 + r);
            for (int c = 1; c <= cols; ++c) g.SetText(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
        }
    }
    // The row number each row held when filled, in the order now shown (0 for a blank row).
    std::vector<int> order() const
    {
        std::vector<int> out;
        for (int r = 1; r <= g.MaxRows(); ++r) {
            const QString t = g.Text(1, r);
            // Reads the digits between the leading r and the first c, so "r12c1" gives 12, and an
            // empty first cell gives 0. Only column 1 is read, so a row whose first cell alone is
            // empty also counts as blank.
            out.push_back(t.isEmpty() ? 0 : t.mid(1, t.indexOf('c') - 1).toInt());
        }
        return out;
    }
    std::vector<int> itemData() const
    {
        std::vector<int> out;
        // A row whose item data was never set, or that was inserted blank, reads 0.
        for (int r = 1; r <= g.MaxRows(); ++r) out.push_back(g.RowItemData(r));
        return out;
    }
};

// Types text into a cell as the operator does: the first key opens the
// editor, the rest go to it, Enter ends the edit.
struct ChangeLog {
    std::vector<std::pair<int, int>> cells;
    // Appends each Change signal as a (column, row) pair in the order it is emitted. Tests compare
    // the list whole, so one extra or missing Change fails.
    explicit ChangeLog(Grid& g)
    {
        QObject::connect(&g, &Grid::Change, [this](int c, int r) { cells.emplace_back(c, r); });
    }
};

} // namespace

// SelBlockCol2 of -1 shows that whole rows are selected. EditInsert puts three blank rows with
// item data 0 at rows 4 to 6 and grows MaxRows from 20 to 23. Rows 7 to 23 then hold what rows 4
// to 20 held, text and item data together, and row 3 stays where it was.
TEST(GridRows, InsertPushesRowsDownWithTheirItemData)
{
    Fixture f(20, 3);
    f.g.SelectRows(4, 6);
    ASSERT_EQ(f.g.SelBlockCol2(), -1);
    EXPECT_TRUE(f.g.EditInsert());
    EXPECT_EQ(f.g.MaxRows(), 23);
    for (int r = 4; r <= 6; ++r) {
        EXPECT_EQ(f.g.Text(1, r), "") << r;
        EXPECT_EQ(f.g.RowItemData(r), 0) << r;
    }
    for (int r = 7; r <= 23; ++r) {
        EXPECT_EQ(f.g.Text(2, r), QStringLiteral("r%1c2").arg(r - 3)) << r;
        EXPECT_EQ(f.g.RowItemData(r), 100 + r - 3) << r;
    }
    EXPECT_EQ(f.g.RowItemData(3), 103);
}

// EditDelete hides the selected rows instead of removing them, so MaxRows stays 10 and the hidden
// rows keep their text and item data.
TEST(GridRows, DeleteHidesWholeRowsAndKeepsThem)
{
    Fixture f(10, 3);
    f.g.SetRowHidden(9, false);
    f.g.SelectRows(3, 4);
    EXPECT_TRUE(f.g.EditDelete());
    EXPECT_TRUE(f.g.RowHidden(3));
    EXPECT_TRUE(f.g.RowHidden(4));
    EXPECT_FALSE(f.g.RowHidden(5));
    EXPECT_EQ(f.g.MaxRows(), 10);
    EXPECT_EQ(f.g.Text(1, 3), "r3c1");
    EXPECT_EQ(f.g.RowItemData(4), 104);
}

// Every row operation returns false on a block of cells and changes nothing: the clipboard keeps
// its earlier text, and row order, hidden state and row count stay the same.
TEST(GridRows, PrimitivesRefuseABlockThatIsNotWholeRows)
{
    Fixture f(10, 4);
    f.g.SetSelection(1, 2, 3, 4);  // a block of cells
    const auto before = f.order();
    EXPECT_FALSE(f.g.IsWholeRows());
    EXPECT_FALSE(f.g.EditInsert());
    EXPECT_FALSE(f.g.EditDelete());
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    EXPECT_FALSE(f.g.EditCut(4));
    EXPECT_EQ(QApplication::clipboard()->text(), "untouched");
    EXPECT_FALSE(f.g.EditInsertCut(4));
    EXPECT_EQ(f.order(), before);
    for (int r = 1; r <= 10; ++r) EXPECT_FALSE(f.g.RowHidden(r));
    EXPECT_EQ(f.g.MaxRows(), 10);
}

// With the whole grid selected, both block ends report -1. Insert and insert-cut are refused
// there. Cut only marks and hides rows 1 to 8, the ones holding data, and writes Cut into column 4
// of each; the empty rows 9 to 12 stay shown and unmarked.
TEST(GridRows, WholeGridDeleteAndCutStopAtTheLastDataRow)
{
    Fixture f(8, 4);
    f.g.SetMaxRows(12);  // rows 9 to 12 empty
    f.g.SelectWholeGrid();
    ASSERT_EQ(f.g.SelBlockRow2(), -1);
    ASSERT_EQ(f.g.SelBlockCol2(), -1);
    EXPECT_FALSE(f.g.EditInsert());
    EXPECT_FALSE(f.g.EditInsertCut(4));
    EXPECT_EQ(f.g.MaxRows(), 12);
    EXPECT_TRUE(f.g.EditCut(4));
    for (int r = 1; r <= 8; ++r) {
        EXPECT_TRUE(f.g.RowHidden(r)) << r;
        EXPECT_EQ(f.g.Text(4, r), "Cut") << r;
    }
    for (int r = 9; r <= 12; ++r) {
        EXPECT_FALSE(f.g.RowHidden(r)) << r;
        EXPECT_EQ(f.g.Text(4, r), "") << r;
    }
}

// EditCut hides the selected rows and writes Cut into the marker column. EditInsertCut then moves
// every marked row just above the target, keeping their top-to-bottom order, clears the marks and
// shows the rows again. For example, cutting rows 2 and 3 and inserting at row 8 gives
// 1,4,5,6,7,2,3,8,9,10. Item data moves with each row, and the row count stays 10.
TEST(GridRows, CutThenInsertCutMovesRowsInTheirOrderWithTheirKeys)
{
    struct Case {
        std::vector<std::pair<int, int>> cuts;  // blocks of whole rows cut one after the other
        int target;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{{2, 3}}, 8, {1, 4, 5, 6, 7, 2, 3, 8, 9, 10}},
        {{{2, 2}, {8, 8}}, 5, {1, 3, 4, 2, 8, 5, 6, 7, 9, 10}},
        {{{8, 9}}, 2, {1, 8, 9, 2, 3, 4, 5, 6, 7, 10}},
        {{{10, 10}, {1, 1}}, 5, {2, 3, 4, 1, 10, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        Fixture f(10, 4);  // column 4 is the marker column
        // Column 4 starts empty, so only a cut mark can put Cut there.
        for (int r = 1; r <= 10; ++r) f.g.SetText(4, r, QString());
        for (auto [a, b] : c.cuts) {
            f.g.SelectRows(a, b);
            ASSERT_TRUE(f.g.EditCut(4));
        }
        f.g.SelectRows(c.target, c.target);
        ASSERT_TRUE(f.g.EditInsertCut(4));
        EXPECT_EQ(f.order(), c.expected) << "target " << c.target;
        std::vector<int> keys;
        for (int n : c.expected) keys.push_back(100 + n);
        EXPECT_EQ(f.itemData(), keys) << "target " << c.target;
        EXPECT_EQ(f.g.MaxRows(), 10);
        for (int r = 1; r <= 10; ++r) {
            EXPECT_FALSE(f.g.RowHidden(r)) << r;
            EXPECT_EQ(f.g.Text(4, r), "") << r;
            // Column 3 shows that each whole row moved, not only the first column that order()
            // reads.
            EXPECT_EQ(f.g.Text(3, r), QStringLiteral("r%1c3").arg(c.expected[std::size_t(r - 1)])) << r;
        }
    }
}

// Cut copies the rows as tab-separated cells with CRLF after every row, the last one included. On
// a fresh grid with no marks, insert-cut still returns true but moves nothing.
TEST(GridRows, CutPutsTheRowsOnTheClipboardAndInsertCutWithoutMarksMovesNothing)
{
    Fixture f(5, 3);
    f.g.SelectRows(2, 3);
    ASSERT_TRUE(f.g.EditCut(3));
    EXPECT_EQ(QApplication::clipboard()->text(), "r2c1\tr2c2\tr2c3\r\nr3c1\tr3c2\tr3c3\r\n");

    Fixture g(5, 3);
    const auto before = g.order();
    g.g.SelectRows(4, 4);
    EXPECT_TRUE(g.g.EditInsertCut(3));
    EXPECT_EQ(g.order(), before);
}

// Both calls keep MaxRows fixed. Inserting two blank rows at row 2 pushes the old rows 5 and 6 off
// the end, and hidden row 5 goes with them. Deleting rows 1 to 3 then pulls the remaining rows up
// and fills the bottom with blank rows of item data 0.
TEST(GridRows, InsertAndDeleteRowsKeepTheRowCount)
{
    Fixture f(6, 2);
    f.g.SetRowHidden(5, true);
    f.g.InsertRows(2, 2);
    EXPECT_EQ(f.g.MaxRows(), 6);
    EXPECT_EQ(f.order(), (std::vector<int>{1, 0, 0, 2, 3, 4}));
    EXPECT_EQ(f.itemData(), (std::vector<int>{101, 0, 0, 102, 103, 104}));
    f.g.DeleteRows(1, 3);
    EXPECT_EQ(f.order(), (std::vector<int>{2, 3, 4, 0, 0, 0}));
    EXPECT_EQ(f.itemData(), (std::vector<int>{102, 103, 104, 0, 0, 0}));
    for (int r = 1; r <= 6; ++r) EXPECT_FALSE(f.g.RowHidden(r)) << "row 5 was pushed out";
}

// SortRows(1, 5, 1) sorts rows 1 to 5 on column 1. Number texts compare as numbers (2, 9, 10),
// other text comes after them and the empty key comes last. Whole rows move, so the hidden row
// keyed 9 lands at row 2, still hidden and still holding item data 30.
TEST(GridRows, SortMovesWholeRowsWithItemDataAndHiddenState)
{
    Grid g;
    g.SetMaxCols(2);
    g.SetMaxRows(5);
    const QString keys[] = {"10", "", "9", "abc", "2"};
    for (int r = 1; r <= 5; ++r) {
        g.SetText(1, r, keys[r - 1]);
        g.SetText(2, r, QString::number(r));
        g.SetRowItemData(r, r * 10);
    }
    g.SetRowHidden(3, true);
    g.SortRows(1, 5, 1);
    QStringList got;
    for (int r = 1; r <= 5; ++r) got << g.Text(1, r);
    EXPECT_EQ(got, (QStringList{"2", "9", "10", "abc", ""}));
    EXPECT_EQ(g.RowItemData(2), 30);
    EXPECT_TRUE(g.RowHidden(2));
    EXPECT_FALSE(g.RowHidden(3));
    EXPECT_EQ(g.Text(2, 5), "2");
}

// Copy skips the hidden row 3, so rows 2 and 4 follow each other on the clipboard. Paste starts at
// the active cell. It passes over the hidden row without using up a clipboard line, skips the
// locked cell (4, 4), and drops whatever falls past column 4 or row 6. Change comes only for the
// cells actually written, in row order and then column order.
TEST(GridClipboard, CopySkipsHiddenRowsAndPasteSkipsHiddenLockedAndEdges)
{
    Fixture f(6, 4);
    f.g.SetRowHidden(3, true);
    f.g.SetSelection(2, 2, 3, 4);
    ASSERT_TRUE(f.g.EditCopy());
    EXPECT_EQ(QApplication::clipboard()->text(), "r2c2\tr2c3\r\nr4c2\tr4c3\r\n");

    ChangeLog log(f.g);
    f.g.SetLock(4, 4, true);
    QApplication::clipboard()->setText("a\tb\tc\td\r\ne\tf\tg\th\r\ni\r\nj\r\nk\r\n");
    f.g.SetActiveCell(2, 2);
    ASSERT_TRUE(f.g.EditPaste());
    EXPECT_EQ(f.g.Text(2, 2), "a");
    EXPECT_EQ(f.g.Text(4, 2), "c");   // "d" falls off the right edge
    EXPECT_EQ(f.g.Text(2, 3), "r3c2"); // hidden row skipped
    EXPECT_EQ(f.g.Text(2, 4), "e");
    EXPECT_EQ(f.g.Text(3, 4), "f");
    EXPECT_EQ(f.g.Text(4, 4), "r4c4"); // locked
    EXPECT_EQ(f.g.Text(2, 6), "j");    // "k" falls off the bottom
    const std::vector<std::pair<int, int>> expected = {{2, 2}, {3, 2}, {4, 2}, {2, 4}, {3, 4}, {2, 5}, {2, 6}};
    EXPECT_EQ(log.cells, expected);
}

TEST(GridClipboard, CopyAndCutTakeWhatIsBeingTypedInTheOpenCell)
{
    // The menu bar leaves the cell editor open: what the operator has typed
    // counts as entered before the rows are copied, cut or deleted.
    Fixture f(3, 2);
    f.g.show();
    ChangeLog log(f.g);
    QWidget* editor = nullptr;
    QObject::connect(&f.g, &Grid::EditorCreated, [&](QWidget* e, int, int) { editor = e; });
    // The first character goes to the grid as a key press, which opens the editor; the rest go to
    // the editor itself. No Enter is sent, so the edit is still open when the command runs.
    auto typeWithoutEnter = [&](int col, int row, const QString& text) {
        f.g.SetActiveCell(col, row);
        editor = nullptr;
        sendKey(&f.g, Qt::Key_A, text.left(1));
        ASSERT_NE(editor, nullptr);
        for (int i = 1; i < text.size(); ++i) sendKey(editor, Qt::Key_A, text.mid(i, 1));
        ASSERT_TRUE(f.g.IsEditing());
    };

    // Copy stores the open edit first, so the clipboard gets the typed text and the edit ends.
    typeWithoutEnter(1, 1, "new");
    ASSERT_TRUE(f.g.EditCopy());
    EXPECT_EQ(QApplication::clipboard()->text(), "new\r\n");
    EXPECT_FALSE(f.g.IsEditing());
    EXPECT_EQ(f.g.Text(1, 1), "new");

    typeWithoutEnter(2, 2, "typed");
    f.g.SelectRows(2, 2);
    // The typed value is stored before the row is cut, so it reaches the clipboard. Column 2 is
    // also the marker column here, so Cut then overwrites the typed cell.
    ASSERT_TRUE(f.g.EditCut(2));
    EXPECT_EQ(QApplication::clipboard()->text(), "r2c1\ttyped\r\n");
    EXPECT_TRUE(f.g.RowHidden(2));
    EXPECT_EQ(f.g.Text(2, 2), "Cut");

    typeWithoutEnter(1, 3, "last");
    f.g.SelectRows(3, 3);
    // Delete stores the typed text before hiding row 3, so the hidden row keeps it. Each of the
    // three stored edits raises one Change.
    ASSERT_TRUE(f.g.EditDelete());
    EXPECT_FALSE(f.g.IsEditing());
    EXPECT_EQ(f.g.Text(1, 3), "last");
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {2, 2}, {1, 3}};
    EXPECT_EQ(log.cells, expected);
}

// A 4-byte text cell takes only two double-byte characters. The 0–99 integer cell refuses 100 and
// keeps 5. The time cell reads 930 as 09:30, and the static cell takes nothing.
TEST(GridClipboard, PasteKeepsEachCellWithinItsKind)
{
    Grid g;
    g.SetMaxCols(4);
    g.SetMaxRows(1);
    g.SetCellType(1, -1, CellType::edit(4));
    g.SetCellType(2, -1, CellType::integer(0, 99));
    g.SetCellType(3, -1, CellType::time());
    g.SetCellType(4, -1, CellType::staticText());
    g.SetText(2, 1, "5");
    QApplication::clipboard()->setText("漢字漢\t100\t930\tx");
    g.SetActiveCell(1, 1);
    g.ClipboardPaste();
    EXPECT_EQ(g.Text(1, 1), "漢字");    // cut to 4 bytes
    EXPECT_EQ(g.Text(2, 1), "5");       // 100 is out of range: not taken
    EXPECT_EQ(g.Text(3, 1), "09:30");
    EXPECT_EQ(g.Text(4, 1), "");
}

// A cell may limit characters as well as bytes (a column of n characters
// taking n full-width ones), and a number cell may keep a paste whole for its
// window to refuse rather than cut it into another number.
TEST(GridCells, CharacterMaximumAndWholePastes)
{
    Grid g;
    g.SetMaxCols(2);
    g.SetMaxRows(2);
    // edit(8, 4) allows 8 bytes and 4 characters. Four narrow characters fill it, and so do four
    // full-width ones, at exactly 8 bytes.
    g.SetCellType(1, -1, CellType::edit(8, 4));
    CellType whole = CellType::edit(5);
    // With pasteWhole set, "-29999" is six bytes, more than the 5-byte maximum, yet it is kept
    // entire instead of being cut.
    whole.pasteWhole = true;
    g.SetCellType(2, -1, whole);
    g.show();
    typeKeys(g, 1, 1, QStringLiteral("abcdef"));
    EXPECT_EQ(g.Text(1, 1), "abcd");
    typeKeys(g, 1, 2, QStringLiteral("東京都庁舎"));
    EXPECT_EQ(g.Text(1, 2), QStringLiteral("東京都庁"));
    // Rows are split on a bare LF here. The first column cuts each row to 4 characters; the
    // pasteWhole column takes its values unchanged.
    QApplication::clipboard()->setText("vwxyz\t-29999\nＡＢＣＤＥ\t12");
    g.SetActiveCell(1, 1);
    g.ClipboardPaste();
    EXPECT_EQ(g.Text(1, 1), "vwxy");
    EXPECT_EQ(g.Text(2, 1), "-29999");
    EXPECT_EQ(g.Text(1, 2), QStringLiteral("ＡＢＣＤ"));
    EXPECT_EQ(g.Text(2, 2), "12");
}

// edit(5) counts bytes. A half-width katakana takes one byte, so exactly five fit; a kanji takes
// two, so only two of the three fit. A column with no cell type set has no maximum.
TEST(GridCells, TypedTextStopsAtTheByteMaximum)
{
    Grid g;
    g.SetMaxCols(2);
    g.SetMaxRows(2);
    g.SetCellType(1, -1, CellType::edit(5));
    g.show();
    typeKeys(g, 1, 1, QStringLiteral("ｱｲｳｴｵｶ"));
    EXPECT_EQ(g.Text(1, 1), QStringLiteral("ｱｲｳｴｵ"));
    typeKeys(g, 1, 2, QStringLiteral("東京都"));
    EXPECT_EQ(g.Text(1, 2), QStringLiteral("東京"));
    typeKeys(g, 2, 1, QStringLiteral("no maximum here"));
    EXPECT_EQ(g.Text(2, 1), "no maximum here");

    // A whole word at once (the input method's commit, a paste into the
    // editor) keeps what fits and the text around it.
    g.SetText(1, 1, QStringLiteral("ab"));
    g.SetActiveCell(1, 1);
    QLineEdit* editor = nullptr;
    QObject::connect(&g, &Grid::EditorCreated, [&](QWidget* e, int, int) { editor = qobject_cast<QLineEdit*>(e); });
    sendKey(&g, Qt::Key_F2);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->text(), "ab");
    // A whole string inserted at once keeps only the leading characters that fit in the bytes
    // left. "ab" uses 2 of the 5 bytes, so one two-byte kanji fits, the cursor ends right after
    // it, and the text after the cursor stays.
    editor->setCursorPosition(1);
    editor->insert(QStringLiteral("東京都"));
    EXPECT_EQ(editor->text(), QStringLiteral("a東b"));
    EXPECT_EQ(editor->cursorPosition(), 2);
    sendKey(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g.Text(1, 1), QStringLiteral("a東b"));
}

// Writes from code (SetText, SetValue, ClearRange, SetMaxRows) raise no Change. Typing raises
// EditMode twice: mode 1 with the flag false when the editor opens, and mode 0 with the flag true
// when it closes. Change comes only when the stored text differs, so typing the same text again
// ends with the flag false and no new Change. Escape drops the edit without any Change.
TEST(GridEvents, ChangeIsRaisedOnlyByTheOperator)
{
    Grid g;
    g.SetMaxCols(3);
    g.SetMaxRows(3);
    g.show();
    ChangeLog log(g);
    std::vector<std::tuple<int, int, int, bool>> modes;
    QObject::connect(&g, &Grid::EditMode, [&](int c, int r, int m, bool ch) { modes.emplace_back(c, r, m, ch); });

    g.SetText(1, 1, "code");
    g.SetValue(2, 2, 7);
    g.ClearRange(1, 1, 3, 3);
    g.SetMaxRows(4);
    EXPECT_TRUE(log.cells.empty());

    typeKeys(g, 2, 3, "abc");
    EXPECT_EQ(g.Text(2, 3), "abc");
    ASSERT_EQ(log.cells.size(), 1u);
    EXPECT_EQ(log.cells[0], std::make_pair(2, 3));
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0], std::make_tuple(2, 3, 1, false));
    EXPECT_EQ(modes[1], std::make_tuple(2, 3, 0, true));

    typeKeys(g, 2, 3, "abc");  // the same text again: no change
    EXPECT_EQ(log.cells.size(), 1u);
    EXPECT_EQ(std::get<3>(modes.back()), false);

    // Escape drops the edit.
    g.SetActiveCell(1, 1);
    QWidget* editor = nullptr;
    QObject::connect(&g, &Grid::EditorCreated, [&](QWidget* e, int, int) { editor = e; });
    sendKey(&g, Qt::Key_X, "x");
    ASSERT_NE(editor, nullptr);
    sendKey(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(g.Text(1, 1), "");
    EXPECT_EQ(log.cells.size(), 1u);
    EXPECT_FALSE(g.IsEditing());
}

// A whole column locked, and a static cell, both refuse typing: the key neither opens an editor
// nor moves the cursor to another cell. After SetProtect(false), typing into the locked column
// goes through and raises a single Change.
TEST(GridEvents, LockedAndStaticCellsRefuseTyping)
{
    Grid g;
    g.SetMaxCols(3);
    g.SetMaxRows(1);
    g.SetLock(1, -1, true);
    g.SetCellType(2, 1, CellType::staticText());
    g.SetText(1, 1, "keep");
    g.show();
    ChangeLog log(g);
    g.SetMaxRows(2);
    g.SetText(1, 2, "abc");
    g.SetText(2, 2, "abc");
    for (int c : {1, 2}) {
        g.SetActiveCell(c, 1);
        sendKey(&g, Qt::Key_A, "a");
        EXPECT_FALSE(g.IsEditing()) << c;
        EXPECT_EQ(g.ActiveRow(), 1) << c << ": typing does not search for a cell";
    }
    EXPECT_EQ(g.Text(1, 1), "keep");
    g.SetProtect(false);
    typeKeys(g, 1, 1, "new");
    EXPECT_EQ(g.Text(1, 1), "new");
    EXPECT_EQ(log.cells.size(), 1u);
}

TEST(GridEvents, LeaveCellCanCancelTheMove)
{
    Fixture f(5, 3);
    f.g.show();
    f.g.SetActiveCell(2, 2);
    bool cancel = true;
    std::vector<std::array<int, 4>> seen;
    // LeaveCell gets the old cell, the new cell and a cancel flag. Setting the flag keeps the
    // cursor where it is, for key moves and mouse presses alike.
    QObject::connect(&f.g, &Grid::LeaveCell, [&](int c, int r, int nc, int nr, bool* cxl) {
        seen.push_back({c, r, nc, nr});
        *cxl = cancel;
    });
    sendKey(&f.g, Qt::Key_Down);
    EXPECT_EQ(f.g.ActiveRow(), 2);
    EXPECT_EQ(f.g.ActiveCol(), 2);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::array<int, 4>{2, 2, 2, 3}));

    // A click elsewhere is refused the same way, also on a check box.
    f.g.SetCellType(1, 4, CellType::check());
    // Model indexes count from 0, so index(3, 0) is cell (1, 4), made a check box just above. The
    // refused press must leave its value at 0.
    const QRect rect = f.g.visualRect(f.g.model()->index(3, 0));
    QMouseEvent press(QEvent::MouseButtonPress, rect.center(), f.g.viewport()->mapToGlobal(rect.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.g.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, rect.center(), f.g.viewport()->mapToGlobal(rect.center()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.g.viewport(), &release);
    EXPECT_EQ(f.g.ActiveRow(), 2);
    EXPECT_EQ(f.g.Value(1, 4).toInt(), 0) << "the refused click toggles nothing";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (std::array<int, 4>{2, 2, 1, 4}));

    cancel = false;
    f.g.SetRowHidden(3, true);
    // With row 3 hidden, Down from row 2 goes straight to row 4, and LeaveCell already reports 4
    // as the new row.
    sendKey(&f.g, Qt::Key_Down);
    EXPECT_EQ(f.g.ActiveRow(), 4) << "the hidden row is stepped over";
    EXPECT_EQ(seen.back(), (std::array<int, 4>{2, 2, 2, 4}));
}

TEST(GridEvents, LeavingAnEditedCellCommitsItBeforeTheMove)
{
    Fixture f(3, 3);
    f.g.show();
    std::vector<QString> order;
    QObject::connect(&f.g, &Grid::Change, [&](int c, int r) { order.push_back(QStringLiteral("change %1,%2").arg(c).arg(r)); });
    QObject::connect(&f.g, &Grid::LeaveCell, [&](int c, int r, int, int, bool*) { order.push_back(QStringLiteral("leave %1,%2").arg(c).arg(r)); });
    f.g.SetActiveCell(1, 1);
    QWidget* editor = nullptr;
    QObject::connect(&f.g, &Grid::EditorCreated, [&](QWidget* e, int, int) { editor = e; });
    sendKey(&f.g, Qt::Key_Z, "z");
    ASSERT_NE(editor, nullptr);
    // The edited value is stored and Change is raised before LeaveCell, so a LeaveCell handler
    // already sees the new text.
    sendKey(editor, Qt::Key_Down);
    EXPECT_EQ(f.g.Text(1, 1), "z");
    EXPECT_EQ(f.g.ActiveRow(), 2);
    EXPECT_EQ(order, (std::vector<QString>{"change 1,1", "leave 1,1"}));
}

TEST(GridCells, CheckBoxesComboListsAndNumbers)
{
    Grid g;
    g.SetMaxCols(3);
    g.SetMaxRows(3);
    g.SetCellType(1, -1, CellType::check());
    g.SetCellType(2, -1, CellType::combo({"1:男子", "2:女子", "3:混合"}, {1, 2, 3}));
    g.SetCellType(3, -1, CellType::number(-99.99, 99.99, 2));
    g.show();

    // check boxes: -1/0, toggled by the space key, not by code events
    g.SetText(1, 1, "1");
    // A check box stores -1 when checked and 0 when unchecked, and an unchecked box does not make
    // its row count as data. Space toggles the active box and raises ButtonClicked with 1, but it
    // does nothing on a locked cell.
    EXPECT_EQ(g.Value(1, 1).toInt(), -1);
    EXPECT_EQ(g.Value(1, 2).toInt(), 0);
    EXPECT_EQ(g.Text(1, 2), "0");
    EXPECT_EQ(g.DataRowCnt(), 1) << "an unchecked box is no data";
    ChangeLog log(g);
    int clicked = -1;
    QObject::connect(&g, &Grid::ButtonClicked, [&](int, int, int down) { clicked = down; });
    g.SetActiveCell(1, 2);
    sendKey(&g, Qt::Key_Space, " ");
    EXPECT_EQ(g.Value(1, 2).toInt(), -1);
    EXPECT_EQ(clicked, 1);
    g.SetLock(1, 2, true);
    sendKey(&g, Qt::Key_Space, " ");
    EXPECT_EQ(g.Value(1, 2).toInt(), -1) << "locked";
    EXPECT_EQ(log.cells.size(), 1u);

    // combo lists: the text picks the entry, an unknown text none
    g.SetText(2, 1, "2:女子");
    // A combo cell matches text against its entries. Unknown text stores nothing and gives index
    // -1 and item data 0. Text written before the column became a list is matched when the list
    // type is set.
    EXPECT_EQ(g.ComboIndex(2, 1), 1);
    EXPECT_EQ(g.ComboItemData(2, 1), 2);
    g.SetText(2, 2, "9:不明");
    EXPECT_EQ(g.ComboIndex(2, 2), -1);
    EXPECT_EQ(g.Text(2, 2), "");
    EXPECT_EQ(g.ComboItemData(2, 2), 0);
    g.SetComboIndex(2, 3, 2);
    EXPECT_EQ(g.Text(2, 3), "3:混合");
    g.SetText(3, 3, "2:女子");  // written before the column becomes a list
    g.SetCellType(3, -1, CellType::combo({"1:男子", "2:女子"}, {10, 20}));
    EXPECT_EQ(g.ComboIndex(3, 3), 1);
    EXPECT_EQ(g.ComboItemData(3, 3), 20);
    g.SetCellType(3, -1, CellType::number(-99.99, 99.99, 2));

    // numbers: range and decimals
    typeKeys(g, 3, 1, "12.5");
    // number(-99.99, 99.99, 2) shows two decimals. A typed value out of range is refused with a
    // message naming the range, and the cell keeps its old value. An untouched number cell has a
    // null Value.
    EXPECT_EQ(g.Text(3, 1), "12.50");
    EXPECT_DOUBLE_EQ(g.Value(3, 1).toDouble(), 12.5);
    // Collects the message boxes shown while it lives, so the refusal text can be read back
    // through prompts().
    ui::MsgBoxScript boxes;
    typeKeys(g, 3, 1, "100");
    EXPECT_EQ(g.Text(3, 1), "12.50") << "out of range keeps the old value";
    EXPECT_EQ(boxes.prompts(), QStringList{"-99.99～99.99の範囲の数値を入力してください。"});
    EXPECT_TRUE(g.Value(3, 2).isNull());
}

TEST(GridSelection, BlocksReportMinusOneForWholeRowsAndTheWholeGrid)
{
    Fixture f(6, 3);
    f.g.resize(400, 400);
    f.g.show();
    QApplication::processEvents();
    f.g.SetActiveCell(2, 3);
    // A single active cell is a block of its own. Whole rows report column -1, and EditRows lists
    // the selected rows in order.
    EXPECT_EQ(f.g.SelBlockRow(), 3);
    EXPECT_EQ(f.g.SelBlockCol2(), 2);
    f.g.SelectRows(2, 4);
    EXPECT_EQ(f.g.SelBlockRow(), 2);
    EXPECT_EQ(f.g.SelBlockRow2(), 4);
    EXPECT_EQ(f.g.SelBlockCol(), -1);
    EXPECT_TRUE(f.g.IsRowSelected(3));
    EXPECT_FALSE(f.g.IsRowSelected(5));
    EXPECT_EQ(f.g.EditRows(), (QVector<int>{2, 3, 4}));

    // the operator's click on a row heading selects the whole row and is a click on column 0
    std::vector<std::pair<int, int>> clicks;
    QObject::connect(&f.g, &Grid::Click, [&](int c, int r) { clicks.emplace_back(c, r); });
    // Header sections count from 0, so section 4 is row 5. The press at x = 3 lands inside that
    // row heading.
    const int y = f.g.verticalHeader()->sectionViewportPosition(4) + f.g.verticalHeader()->sectionSize(4) / 2;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, y), f.g.verticalHeader()->viewport()->mapToGlobal(QPointF(3, y)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.g.verticalHeader()->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, y), f.g.verticalHeader()->viewport()->mapToGlobal(QPointF(3, y)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.g.verticalHeader()->viewport(), &release);
    EXPECT_EQ(f.g.SelBlockRow(), 5);
    EXPECT_EQ(f.g.SelBlockCol2(), -1);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(0, 5));

    // a column heading click is a click on row 0
    QWidget* hv = f.g.horizontalHeader()->viewport();
    // Section 1 is column 2. Its click is reported as (2, 0) and selects that whole column, so the
    // block row reads -1.
    const QPointF hp(f.g.horizontalHeader()->sectionViewportPosition(1) + f.g.horizontalHeader()->sectionSize(1) / 2, 5);
    QMouseEvent hpress(QEvent::MouseButtonPress, hp, hv->mapToGlobal(hp), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(hv, &hpress);
    QMouseEvent hrelease(QEvent::MouseButtonRelease, hp, hv->mapToGlobal(hp), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(hv, &hrelease);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[1], std::make_pair(2, 0));
    EXPECT_EQ(f.g.SelBlockRow(), -1) << "a whole column";
    EXPECT_EQ(f.g.SelBlockCol(), 2);

    f.g.SelectWholeGrid();
    EXPECT_EQ(f.g.SelBlockRow(), -1);
    EXPECT_EQ(f.g.EditRows(), (QVector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(GridEvents, RightClickAsksTheInstalledHandlerForTheEditMenu)
{
    Fixture f(3, 3);
    f.g.show();
    f.g.SelectRows(2, 2);
    Grid* asked = nullptr;
    // The edit-menu handler is shared by all grids, so it is cleared right after the event to keep
    // it out of later tests. The right press must leave the whole-row selection made before it.
    Grid::setEditMenuHandler([&](Grid* g, const QPoint&) { asked = g; });
    const QPoint p = f.g.visualRect(f.g.model()->index(0, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, f.g.viewport()->mapToGlobal(p), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(f.g.viewport(), &press);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, p, f.g.viewport()->mapToGlobal(p));
    QApplication::sendEvent(f.g.viewport(), &menu);
    Grid::setEditMenuHandler({});
    EXPECT_EQ(asked, &f.g);
    EXPECT_EQ(f.g.SelBlockRow(), 2) << "a right click leaves the selection alone";
    EXPECT_EQ(f.g.SelBlockCol(), -1);
}

TEST(GridAddressing, ActionsWorkOnTheAddressedBlock)
{
    Fixture f(5, 3);
    // the steps the Edit menu's insert of cut rows takes, by address
    f.g.SetMaxRows(6);
    // In block mode, ActionInsertRow puts a blank row at row 2 without growing the grid. MaxRows
    // is raised to 6 first so that only the spare blank row is pushed off the end, and the old
    // rows 2 to 5 move to rows 3 to 6.
    f.g.SetRow(2);
    f.g.SetRow2(2);
    f.g.SetBlockMode(true);
    f.g.Action(Grid::ActionInsertRow);
    f.g.SetBlockMode(false);
    EXPECT_EQ(f.g.MaxRows(), 6);
    EXPECT_EQ(f.g.RowItemData(2), 0);
    // ActionMoveRange moves columns 1 and 2 of row 5, which now holds r4, to the cells starting at
    // column 1 of row 2, and clears the source cells. Column 3 and the item data stay where they
    // were.
    f.g.SetRow(5);
    f.g.SetRow2(5);
    f.g.SetCol(1);
    f.g.SetCol2(2);
    f.g.SetDestRow(2);
    f.g.SetDestCol(1);
    f.g.Action(Grid::ActionMoveRange);
    EXPECT_EQ(f.g.Text(1, 2), "r4c1");
    EXPECT_EQ(f.g.Text(2, 2), "r4c2");
    EXPECT_EQ(f.g.Text(3, 2), "");
    EXPECT_EQ(f.g.Text(1, 5), "");
    EXPECT_EQ(f.g.Text(3, 5), "r4c3");
    EXPECT_EQ(f.g.RowItemData(2), 0) << "moving cells leaves item data behind";
    EXPECT_EQ(f.g.RowItemData(5), 104);
    // ActionDeleteRow removes row 5 and pulls row 6, holding r5, up into it. Clip then reads the
    // addressed block as tab-separated text with a CRLF.
    f.g.SetBlockMode(true);
    f.g.SetCol(1);
    f.g.SetCol2(3);
    f.g.Action(Grid::ActionDeleteRow);
    EXPECT_EQ(f.g.Text(3, 5), "r5c3");
    EXPECT_EQ(f.g.Clip(), "r5c1\tr5c2\tr5c3\r\n");
}

TEST(GridSize, HeadingsItemDataAndTheDataRowCount)
{
    Grid g;
    g.SetMaxCols(3);
    g.SetMaxRows(4);
    g.SetText(2, 0, "氏名");
    g.SetText(0, 3, "3");
    EXPECT_EQ(g.Text(2, 0), "氏名");
    EXPECT_EQ(g.Text(0, 3), "3");
    // Headings, addressed with column or row 0, don't count as data. DataRowCnt counts up to the
    // last row holding data, hidden rows included.
    EXPECT_EQ(g.DataRowCnt(), 0) << "headings are not data";
    g.SetText(3, 3, "x");
    g.SetRowHidden(3, true);
    EXPECT_EQ(g.DataRowCnt(), 3) << "hidden rows count";
    // -2147483648 is written as -2147483647 - 1 so that the literal stays an int. Item data holds
    // the full 32-bit range and reads 0 past the last row.
    g.SetRowItemData(4, -2147483647 - 1);
    EXPECT_EQ(g.RowItemData(4), -2147483647 - 1);
    EXPECT_EQ(g.RowItemData(5), 0);
    g.SetColItemData(2, 77);
    // Shrinking to zero rows and growing again clears row text, item data and hidden state, while
    // column item data survives.
    g.SetMaxRows(0);
    g.SetMaxRows(2);
    EXPECT_EQ(g.RowItemData(1), 0);
    EXPECT_FALSE(g.RowHidden(1));
    EXPECT_EQ(g.Text(3, 1), "");
    EXPECT_EQ(g.ColItemData(2), 77);
}

// Back and fore colours are kept apart; a cell's own colour wins over its
// column's, a column's colour clears the cells' own, and an invalid colour
// gives the default back.
TEST(GridCells, ColoursOfCellsAndColumns)
{
    Grid g;
    g.SetMaxCols(3);
    g.SetMaxRows(3);
    const QColor base = g.palette().color(QPalette::Base);
    const QColor text = g.palette().color(QPalette::Text);

    // Back and fore colours are independent: setting a cell's back colour leaves its fore colour
    // at the palette's text colour.
    g.SetBackColor(2, 2, Qt::yellow);
    EXPECT_EQ(g.BackColor(2, 2), QColor(Qt::yellow));
    EXPECT_EQ(g.ForeColor(2, 2), text);
    EXPECT_EQ(g.BackColor(2, 1), base);

    g.SetForeColor(2, -1, Qt::red);
    g.SetForeColor(2, 3, Qt::blue);
    EXPECT_EQ(g.ForeColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(g.ForeColor(2, 3), QColor(Qt::blue));
    EXPECT_EQ(g.ForeColor(1, 1), text);
    EXPECT_EQ(g.BackColor(2, 2), QColor(Qt::yellow));

    // Setting (-1, -1) gives every column the back colour and clears the cells' own back colours,
    // so (2, 2) loses its yellow. Fore colours set earlier stay.
    g.SetBackColor(-1, -1, Qt::green);
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(g.BackColor(c, 2), QColor(Qt::green)) << c;
    EXPECT_EQ(g.ForeColor(2, 3), QColor(Qt::blue));

    // An invalid QColor clears the cell's own colour, so (2, 3) falls back to its column's red.
    // Clearing the all-columns back colour brings back the palette's base colour.
    g.SetForeColor(2, 3, QColor());
    EXPECT_EQ(g.ForeColor(2, 3), QColor(Qt::red));
    g.SetBackColor(-1, -1, QColor());
    EXPECT_EQ(g.BackColor(2, 2), base);
}

TEST(GridSize, TenThousandRowsFillQuicklyWithoutEvents)
{
    Grid g;
    g.show();
    ChangeLog log(g);
    QElapsedTimer t;
    t.start();
    // The bulk fill of 200,000 cells runs between SetReDraw(false) and SetReDraw(true). It must
    // finish within 5 seconds and raise no Change. A later insert in the middle must take under 2
    // seconds and shift item data down, so row 5001 holds what row 5000 held.
    g.SetReDraw(false);
    g.SetMaxCols(20);
    g.SetMaxRows(10000);
    for (int r = 1; r <= 10000; ++r) {
        g.SetRowItemData(r, r);
        for (int c = 1; c <= 20; ++c) g.SetText(c, r, QString::number(r * 100 + c));
    }
    g.SetReDraw(true);
    QApplication::processEvents();
    const qint64 ms = t.elapsed();
    std::printf("10000 x 20 fill: %lld ms\n", static_cast<long long>(ms));
    EXPECT_LT(ms, 5000);
    EXPECT_TRUE(log.cells.empty());
    EXPECT_EQ(g.DataRowCnt(), 10000);
    EXPECT_EQ(g.Text(20, 10000), "1000020");
    g.SelectRows(5000, 5000);
    t.restart();
    EXPECT_TRUE(g.EditInsert());
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(g.RowItemData(5001), 5000);
}

TEST(GridFiles, ExportAndLoadRoundTripInCp932)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("01_Event.txt");
    Grid a;
    a.SetMaxCols(3);
    a.SetMaxRows(2);
    a.SetText(1, 1, "自由形");
    a.SetText(3, 1, "10:30");
    a.SetText(2, 2, "ﾊﾞﾀﾌﾗｲ");
    ASSERT_TRUE(a.ExportToTextFile(path, "", ",", ""));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Export writes Cp932 with CRLF after each row, the last one included. The leading bytes are
    // compared raw so that the encoding is pinned, not just the round trip.
    EXPECT_EQ(bytes.left(7), QByteArray("\x8e\xa9\x97\x52\x8c\x60,", 7));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 2);

    Grid b;
    b.SetMaxCols(1);
    b.SetMaxRows(1);
    // Loading resizes the target grid to the file's 3 columns and 2 rows. A missing file returns
    // false and leaves the loaded text in place. Exporting into a folder that doesn't exist also
    // returns false.
    ASSERT_TRUE(b.LoadTextFile(path, "", ",", ""));
    EXPECT_EQ(b.MaxCols(), 3);
    EXPECT_EQ(b.MaxRows(), 2);
    EXPECT_EQ(b.Text(1, 1), "自由形");
    EXPECT_EQ(b.Text(3, 1), "10:30");
    EXPECT_EQ(b.Text(2, 2), "ﾊﾞﾀﾌﾗｲ");
    EXPECT_FALSE(b.LoadTextFile(dir.filePath("missing.txt"), "", ",", ""));
    EXPECT_EQ(b.Text(1, 1), "自由形");
    EXPECT_FALSE(a.ExportToTextFile(dir.filePath("no/such/folder/x.txt"), "", ",", ""));
}

TEST(GridEvents, PickingAComboEntryEndsTheEditWithSelChangeAndChange)
{
    Grid g;
    g.SetMaxCols(2);
    g.SetMaxRows(2);
    g.SetCellType(2, -1, CellType::combo({"１日目", "２日目", "３日目"}));
    g.show();
    std::vector<QString> events;
    QObject::connect(&g, &Grid::ComboSelChange, [&](int c, int r) { events.push_back(QStringLiteral("sel %1,%2").arg(c).arg(r)); });
    QObject::connect(&g, &Grid::Change, [&](int c, int r) { events.push_back(QStringLiteral("change %1,%2").arg(c).arg(r)); });
    QComboBox* combo = nullptr;
    QObject::connect(&g, &Grid::EditorCreated, [&](QWidget* e, int, int) { combo = qobject_cast<QComboBox*>(e); });
    g.SetActiveCell(2, 1);
    sendKey(&g, Qt::Key_F2);
    ASSERT_NE(combo, nullptr);
    // setCurrentIndex followed by activated is what a pick in the list produces. The edit ends at
    // once, and ComboSelChange comes before Change.
    combo->setCurrentIndex(1);
    Q_EMIT combo->activated(1);
    QApplication::processEvents();
    EXPECT_FALSE(g.IsEditing());
    EXPECT_EQ(g.ComboIndex(2, 1), 1);
    EXPECT_EQ(g.Text(2, 1), "２日目");
    EXPECT_EQ(events, (std::vector<QString>{"sel 2,1", "change 2,1"}));
}

TEST(GridEvents, KeyDownComesOnceForEveryKeyAndCanSwallowIt)
{
    Fixture f(3, 3);
    f.g.show();
    std::vector<int> keys;
    bool swallowDelete = true;
    // KeyDown receives a pointer to the key, and setting it to 0 swallows that key. Every key
    // comes exactly once, whether the grid or its editor received it.
    QObject::connect(&f.g, &Grid::KeyDown, [&](int* key, Qt::KeyboardModifiers) {
        keys.push_back(*key);
        if (*key == Qt::Key_Delete && swallowDelete) *key = 0;
    });
    f.g.SetActiveCell(1, 1);
    sendKey(&f.g, Qt::Key_Down);
    EXPECT_EQ(f.g.ActiveRow(), 2);
    QWidget* editor = nullptr;
    QObject::connect(&f.g, &Grid::EditorCreated, [&](QWidget* e, int, int) { editor = e; });
    sendKey(&f.g, Qt::Key_Q, "q");
    ASSERT_NE(editor, nullptr);
    sendKey(editor, Qt::Key_Home);
    sendKey(editor, Qt::Key_Delete);  // swallowed: the editor keeps its text
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), "q");
    // The editor hands Up to the grid, which stores "q" in row 2 and then moves up to row 1.
    sendKey(editor, Qt::Key_Up);      // the editor leaves it to the grid: announced once
    EXPECT_FALSE(f.g.IsEditing());
    EXPECT_EQ(f.g.ActiveRow(), 1);
    EXPECT_EQ(f.g.Text(1, 2), "q");
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Down, Qt::Key_Q, Qt::Key_Home, Qt::Key_Delete, Qt::Key_Up}));
}

namespace {

// Insert cut rows as the Edit menu's steps spell it out: each cut row found
// is moved on its own through the addressed-block actions.
void insertCutStepByStep(Grid& g, int s, int c)
{
    // Moves row r to row s: grow by one row, insert a blank at s, move columns 1 to c-1 of the
    // source there, copy its item data, delete the source row and shrink back. A source that lay
    // at or below s moved down one row when the blank went in, hence r + 1.
    auto moveRow = [&](int r) {
        const qint32 k = g.RowItemData(r);
        g.SetMaxRows(g.MaxRows() + 1);
        g.SetRow(s);
        g.SetRow2(s);
        g.SetBlockMode(true);
        g.Action(Grid::ActionInsertRow);
        g.SetBlockMode(false);
        const int src = r < s ? r : r + 1;
        g.SetRow(src);
        g.SetRow2(src);
        g.SetCol(1);
        g.SetCol2(c - 1);
        g.SetDestRow(s);
        g.SetDestCol(1);
        g.Action(Grid::ActionMoveRange);
        g.SetRowItemData(s, k);
        g.SetRow(src);
        g.SetRow2(src);
        g.SetBlockMode(true);
        g.Action(Grid::ActionDeleteRow);
        g.SetBlockMode(false);
        g.SetMaxRows(g.MaxRows() - 1);
    };
    // Above s, r stays put after a move because the next row slides up into it. Moved rows land
    // just above s with column c empty, so they are not found again, and their order is kept.
    for (int r = 1, upper = s - 1; r <= upper;) {
        if (g.Text(c, r) == "Cut") moveRow(r);
        else ++r;
    }
    // Below s the scan runs bottom-up from the last data row. r is not lowered after a move
    // because the row above slides down into it, and each moved row goes in at s above the ones
    // moved earlier.
    for (int r = g.DataRowCnt(); r >= s + 1;) {
        if (g.Text(c, r) == "Cut") moveRow(r);
        else --r;
    }
}

// One line per row: the cell texts with # after each locked cell, then the item data and the
// hidden flag. Comparing snapshots compares two grids on all of these at once.
QStringList snapshot(const Grid& g)
{
    QStringList out;
    for (int r = 1; r <= g.MaxRows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= g.MaxCols(); ++c) cells << g.Text(c, r) + (g.Lock(c, r) ? "#" : "");
        out << QStringLiteral("%1|%2|%3").arg(cells.join(',')).arg(g.RowItemData(r)).arg(g.RowHidden(r));
    }
    return out;
}

} // namespace

// Each of the 500 rounds builds two identical grids from a fixed-seed generator. They get random
// row counts, a few trailing empty rows, locked cells on every third row, cut blocks and a deleted
// row. EditInsertCut on one grid must then leave exactly what the step-by-step moves leave on the
// other. The fixed seed makes a failing round repeatable, and the message names the round.
TEST(GridRows, InsertCutEndsAsTheStepByStepMovesDo)
{
    std::mt19937 rng(20261212);
    for (int round = 0; round < 500; ++round) {
        const int rows = 3 + int(rng() % 10), cols = 5, marker = 4;  // column 5 lies right of the marker
        Grid a, b;
        for (Grid* g : {&a, &b}) {
            g->SetMaxCols(cols);
            g->SetMaxRows(rows);
        }
        const int dataRows = rows - int(rng() % 3);
        for (int r = 1; r <= dataRows; ++r)
            for (Grid* g : {&a, &b}) {
                g->SetRowItemData(r, 100 + r);
                for (int c : {1, 2, 3, 5}) g->SetText(c, r, QStringLiteral("%1.%2").arg(r).arg(c));
                if (r % 3 == 0) g->SetLock(1, r, true);
            }
        // a few blocks cut, then a few rows deleted
        for (int k = int(rng() % 3) + 1; k > 0; --k) {
            // A block is one row or two, capped at the last row; blocks may overlap rows already
            // cut.
            const int r1 = 1 + int(rng() % rows), r2 = std::min(rows, r1 + int(rng() % 2));
            for (Grid* g : {&a, &b}) {
                g->SelectRows(r1, r2);
                g->EditCut(marker);
            }
        }
        const int del = 1 + int(rng() % rows);
        for (Grid* g : {&a, &b}) {
            g->SelectRows(del, del);
            g->EditDelete();
        }
        const int target = 1 + int(rng() % rows);
        a.SelectRows(target, target);
        ASSERT_TRUE(a.EditInsertCut(marker));
        insertCutStepByStep(b, target, marker);
        ASSERT_EQ(snapshot(a).join('\n').toStdString(), snapshot(b).join('\n').toStdString())
            << "round " << round << " target " << target << " delete " << del;
    }
}

// Columns too wide for the grid shrink together to fit; columns that fit, and
// hidden ones, keep their widths.
TEST(GridSize, FitColumnsShrinksShownColumnsTogetherOnlyWhenTooWide)
{
    Grid g;
    g.SetMaxCols(4);
    g.SetMaxRows(3);
    g.resize(400, 200);
    for (int c = 1; c <= 4; ++c)
        g.SetColWidth(c, 5);
    // Four columns at width 5 fit in 400 pixels, so FitColumns leaves them alone. columnWidth
    // counts columns from 0 and reports pixels.
    const int narrow = g.columnWidth(0);
    g.FitColumns();
    EXPECT_EQ(g.columnWidth(0), narrow);

    g.SetColWidth(1, 40);
    g.SetColWidth(2, 20);
    g.SetColHidden(3, true);
    const int wide1 = g.columnWidth(0), wide2 = g.columnWidth(1);
    ASSERT_GT(wide1 + wide2 + g.columnWidth(3), 400);
    // Columns of width 40 and 20, plus column 4, overflow the grid while column 3 is hidden. After
    // FitColumns the shown columns fit beside the row heading, still use over 300 pixels, keep
    // their ratio to within 0.1, and column 3 stays hidden.
    g.FitColumns();
    const int sum = g.columnWidth(0) + g.columnWidth(1) + g.columnWidth(3);
    EXPECT_LE(sum, 400 - g.verticalHeader()->width());
    EXPECT_GT(sum, 300);
    EXPECT_NEAR(double(g.columnWidth(0)) / g.columnWidth(1), double(wide1) / wide2, 0.1);
    EXPECT_TRUE(g.ColHidden(3));
}

TEST(GridSize, AColumnIsNeverNarrowerThanItsHeading)
{
    Grid g;
    g.SetMaxCols(3);
    g.SetMaxRows(1);
    const QString title = QStringLiteral("新日水連ｺｰﾄﾞ");
    const int need = g.horizontalHeader()->fontMetrics().horizontalAdvance(title);
    // the width first, then the heading; and the heading first, then the width
    g.SetColWidth(1, 7);
    g.SetText(1, 0, title);
    g.SetText(2, 0, title);
    g.SetColWidth(2, 7);
    EXPECT_GT(g.columnWidth(0), need);
    EXPECT_GT(g.columnWidth(1), need);
    // a wide column keeps its width, a zero-width one stays hidden
    g.SetColWidth(1, 40);
    EXPECT_EQ(g.ColWidth(1), 40.0);
    g.SetColWidth(3, 0);
    g.SetText(3, 0, title);
    EXPECT_EQ(g.columnWidth(2), 0);
}
