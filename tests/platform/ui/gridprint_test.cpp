/*
 * Tests the header and footer code parser and the grid printer against a recording surface that
 * keeps each sheet's texts and positions. parseHeaderCodes turns a code string into lines of
 * aligned runs, each run carrying its font. PrintGridRange lays out a cell range over as many
 * sheets as it needs, adding that header and footer to every sheet.
 */
#include "platform/ui/gridprint.h"

#include "platform/print/backends.h"
#include "platform/ui/grid.h"

#include <gtest/gtest.h>

using ui::CodeFont;
using ui::CodeLine;
using ui::parseHeaderCodes;

namespace {
// Flattens a line into "align:text" strings. Going by the expectations, the alignment is 0 for /l,
// 1 for /c and 2 for /r.
QStringList texts(const CodeLine& l)
{
    QStringList out;
    for (const auto& r : l.runs) out << QStringLiteral("%1:%2").arg(r.align).arg(r.text);
    return out;
}
} // namespace

TEST(HeaderCodes, AlignmentLinesSheetNumberAndStoredFonts)
{
    // The /fn, /fz, /fb and /fu codes build up a font, and /fs1 and /fs2 store it in slots 1 and
    // 2. Later, /f1 and /f2 pick those slots for the runs that follow.
    const QString footer = QStringLiteral("/fn\"ＭＳ ゴシック\"/fz\"10\"/fb0/fi0/fu0/fk0/fs1"
                                          "/fn\"ＭＳ 明朝\"/fz\"10\"/fb1/fi0/fu1/fk0/fs2"
                                          "/l/f12026/12/12/c/f1Tovra Marlune /r/f2/pページ/n");
    // The 3 is the sheet number that replaces /p, so the right-hand run reads "3ページ".
    const auto lines = parseHeaderCodes(footer, 3);
    ASSERT_EQ(lines.size(), 1u) << "a closing /n adds no line";
    EXPECT_EQ(texts(lines[0]), (QStringList{"0:2026/12/12", "1:Tovra Marlune ", "2:3ページ"}));
    const CodeFont& left = lines[0].runs[0].font;
    EXPECT_EQ(left.face, "ＭＳ ゴシック");
    EXPECT_EQ(left.size, 10);
    EXPECT_FALSE(left.bold);
    const CodeFont& right = lines[0].runs[2].font;
    EXPECT_EQ(right.face, "ＭＳ 明朝");
    EXPECT_TRUE(right.bold);
    EXPECT_TRUE(right.underline);
}

TEST(HeaderCodes, AFontNotYetStoredLeavesTheCurrentOne)
{
    // /f2 is used before any /fs2 has stored a font, so the runs keep the font that is current at
    // that point (the second face, size 12, italic). Only the third line's /fs2 fills slot 2.
    const QString header = QStringLiteral("/fn\"ＭＳ 明朝\"/fz\"12\"/fb1/fs1/fn\"ＭＳ ゴシック\"/fz\"12\"/fi1"
                                          "/l/n/l/f2大会名  男子/r7ページ  /n"
                                          "/fn\"ＭＳ ゴシック\"/fz\"9\"/fb1/fi1/fu0/fs2/l/n/l/f22026/08/01 ～ 2026/08/03/n");
    const auto lines = parseHeaderCodes(header, 7);
    ASSERT_EQ(lines.size(), 4u);
    // "/l/n" with nothing between the codes still makes a line, just an empty one.
    EXPECT_TRUE(lines[0].runs.empty());
    EXPECT_EQ(texts(lines[1]), (QStringList{"0:大会名  男子", "2:7ページ  "}));
    EXPECT_EQ(lines[1].runs[0].font.face, "ＭＳ ゴシック");
    EXPECT_EQ(lines[1].runs[0].font.size, 12);
    EXPECT_TRUE(lines[1].runs[0].font.italic);
    EXPECT_TRUE(lines[2].runs.empty());
    EXPECT_EQ(lines[3].runs[0].font.size, 9);
    // Text that does not form a known code, including a trailing lone slash, is copied into the
    // run as it stands.
    EXPECT_EQ(parseHeaderCodes(QStringLiteral("a/xb/"), 1)[0].runs[0].text, "a/xb/") << "unknown codes print as they are";
}

TEST(GridPrinting, RangeHeadingsAndSheets)
{
    // SetText takes the column first and then the row. Row 0 holds the column titles, and rows 1
    // to 60 hold the data.
    ui::Grid g;
    g.SetMaxCols(5);
    g.SetMaxRows(60);
    g.SetColWidth(-1, 8);
    g.SetText(1, 0, "種目");
    g.SetText(2, 0, "1位");
    g.SetText(3, 0, "1位");
    g.SetText(4, 0, "2位");
    // Column 5 and row 2 are hidden, so neither may appear anywhere in the printout.
    g.SetColHidden(5, true);
    for (int r = 1; r <= 60; ++r) {
        g.SetText(1, r, QStringLiteral("row%1").arg(r));
        g.SetText(5, r, "hidden");
    }
    g.SetRowHidden(2, true);

    prn::RecordingSurface s;
    ui::GridPrint p;
    p.col2 = 5;
    p.row2 = 60;
    p.header = QStringLiteral("/l成績一覧表/r/pページ");
    p.footer = QStringLiteral("/cMarlune");
    p.pageHeight = 100;  // a short sheet, so that the rows run on
    p.firstSheet = 4;
    const int sheets = ui::PrintGridRange(g, s, p);
    ASSERT_GE(sheets, 2);
    ASSERT_EQ(int(s.pages().size()), sheets);
    const auto& first = s.pages()[0];
    EXPECT_NE(first.find("4ページ"), nullptr);
    EXPECT_NE(first.find("Marlune"), nullptr);
    EXPECT_NE(first.find("row1"), nullptr);
    EXPECT_EQ(first.find("row2"), nullptr) << "hidden row";
    EXPECT_EQ(first.find("hidden"), nullptr) << "hidden column";
    // Columns 2 and 3 have the same title next to each other, so that title is drawn once across
    // both.
    EXPECT_EQ(first.allTexts().count("1位"), 1) << "equal neighbouring titles print once";
    EXPECT_EQ(first.allTexts().count("2位"), 1);
    const auto& second = s.pages()[1];
    EXPECT_NE(second.find("5ページ"), nullptr);
    EXPECT_NE(second.find("種目"), nullptr) << "titles on every sheet";
    QStringList rows;
    for (const auto& page : s.pages())
        for (const QString& t : page.allTexts())
            if (t.startsWith("row")) rows << t;
    // Rows 1 to 60 without hidden row 2 leave 59. Each must land on exactly one sheet, in order.
    EXPECT_EQ(rows.size(), 59);
    EXPECT_EQ(rows.front(), "row1");
    EXPECT_EQ(rows.back(), "row60");
    EXPECT_EQ(rows.removeDuplicates(), 0) << "no row printed twice";
    // Every text must lie inside a sheet 210 wide and as high as the pageHeight set above.
    for (const auto& page : s.pages())
        for (const auto& t : page.texts) {
            EXPECT_GE(t.x, 0) << t.text.toStdString();
            EXPECT_LT(t.x, 210) << t.text.toStdString();
            EXPECT_GE(t.y, 0) << t.text.toStdString();
            EXPECT_LT(t.y, 100) << t.text.toStdString();
        }
}
