// The lists printed from the master editors' grids and the record list on
// the recording surface.
#include "listing_support.h"

#include "core/app/swimmersearch.h"
#include "core/app/forms.h"
#include "platform/ui/grid.h"
#include "reports/listing/listing.h"

#include <QTableWidgetSelectionRange>
#include <QWidget>
#include <gtest/gtest.h>

using namespace reports::listing;

namespace {

// Grid rows are numbered from 1 but QTableWidgetSelectionRange counts from 0, so row r becomes
// table row r - 1; each range spans every column up to MaxCols, so the row counts as whole-row
// selected. For example, {3, 7} selects table rows 2 and 6.
void selectRows(ui::Grid* g, std::initializer_list<int> rows)
{
    for (int r : rows) g->setRangeSelected(QTableWidgetSelectionRange(r - 1, 0, r - 1, g->MaxCols() - 1), true);
}

// Each row holds the number i and name + i; the kana column is added only when cols > 2. The
// two-column form feeds frmMasDantai2, whose list has no reading column.
QList<QStringList> numbered(int n, const QString& name, int cols = 3)
{
    QList<QStringList> rows;
    for (int i = 1; i <= n; ++i) {
        QStringList r{QString::number(i), name + QString::number(i)};
        if (cols > 2) r << QStringLiteral("ｶﾅ%1").arg(i);
        rows << r;
    }
    return rows;
}

using MasterLists = ListingTest;

TEST_F(MasterLists, ThreeListsOfOneDesign)
{
    // One case per master list: the editor's form name, its renderer, the page title, the y of the
    // header line and of the first data row, whether a reading column prints, the procedure named
    // in the no-data prompt, and the reading column's heading.
    struct Case {
        const char* form;
        mdlReport::Renderer fn;
        const char* title;
        double headY, y0;
        bool reading;
        const char* proc;
        const char* readingHead;
    };
    const Case cases[] = {
        {"frmMasDantai", funRpt020100, "地 域 団 体 名 一 覧", 20, 37, true, "funRpt020100", "カナ"},
        {"frmMasDantai2", funRpt020200, "加盟団体名一覧", 20, 36, false, "funRpt020200", "カナ"},
        {"frmMasShozoku", funRpt020300, "所属名一覧", 22, 36, true, "funRpt020300", "ヨミガナ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // No editor window is open yet, so the renderer finds no rows, draws nothing and names its
        // procedure in the prompt, e.g. "該当ﾃﾞｰﾀがありません。 funRpt020100".
        EXPECT_EQ(render(c.fn).pages, 0);
        EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("該当ﾃﾞｰﾀがありません。 ") + c.proc});
        boxes.clear();

        // With 102 rows and row 5 hidden, 101 rows print at 50 per column: the left column holds
        // rows 1 to 51 without 5, the right column starts at 52, and page 1 ends at row 101.
        ui::Grid* g = openGridWindow(QString::fromUtf8(c.form), 3, numbered(102, QStringLiteral("名"), c.reading ? 3 : 2));
        g->SetRowHidden(5, true);   // deleted in the editor, not yet saved
        const Run r = print(c.fn);
        ASSERT_EQ(r.pages, 2);
        ASSERT_EQ(r.drawn().size(), 2u);
        const prn::DrawnPage& p1 = r.drawn()[0];
        EXPECT_NE(exact(p1, QString::fromUtf8(c.title)), nullptr);
        // The header line ends with "Page" and the page number right-aligned in four characters.
        EXPECT_EQ(textsAt(p1, c.headY), (QStringList{"2026/07/25", "Page", "   1"}));
        // The kana is compared only for lists that print a reading column.
        EXPECT_EQ(textsAt(p1, c.y0).mid(0, c.reading ? 3 : 2), (QStringList{"    1", "名1", "ｶﾅ1"}).mid(0, c.reading ? 3 : 2));
        EXPECT_EQ(exact(p1, QStringLiteral("    5")), nullptr);
        // The reading heading's text differs by list, but it appears exactly when the list prints
        // readings.
        EXPECT_EQ(exact(p1, QString::fromUtf8(c.readingHead)) != nullptr, c.reading);
        // the 51st printed row heads the right column
        const prn::DrawnText* right = exact(p1, QStringLiteral("   52"));
        ASSERT_NE(right, nullptr);
        EXPECT_DOUBLE_EQ(right->x, 110);
        EXPECT_DOUBLE_EQ(right->y, c.y0);
        const prn::DrawnPage& p2 = r.drawn()[1];
        EXPECT_EQ(textsAt(p2, c.headY).last(), QStringLiteral("   2"));
        EXPECT_EQ(textsAt(p2, c.y0).first(), QStringLiteral("  102"));
        EXPECT_EQ(textsAt(p2, c.y0 + 5).size(), 0);

        // whole rows selected: only they print
        selectRows(g, {3, 7});
        const Run sel = render(c.fn, 1, 1, false);
        EXPECT_EQ(sel.pages, 1);
        EXPECT_EQ(textsAt(sel.drawn()[0], c.y0).first(), QStringLiteral("    3"));
        EXPECT_EQ(textsAt(sel.drawn()[0], c.y0 + 5).first(), QStringLiteral("    7"));
        EXPECT_TRUE(textsAt(sel.drawn()[0], c.y0 + 10).isEmpty());
        // The editor is closed so that the next case's no-data check finds no grid from this one.
        forms::findForm(QString::fromUtf8(c.form))->close();
    }
}

using TeamList = ListingTest;

TEST_F(TeamList, ColumnsFollowTheSettingsAndTheGrid)
{
    QList<QStringList> rows;
    // Row 1 has school "5:一般" and row 2 the time "99.99.99"; each has one case to check on the
    // printed page.
    for (int i = 1; i <= 51; ++i)
        rows << QStringList{QString::number(i), "", QStringLiteral("チーム%1").arg(i), "ﾁｰﾑ", "13:東京", i == 1 ? "5:一般" : "3:中学",
                            "1:男子", "6:リレー", "4:200m", "1:一般:A", i == 2 ? "99.99.99" : " 2:01.00"};
    ui::Grid* g = openGridWindow(QStringLiteral("frmMasTeam"), 12, rows);
    struct Case {
        int dantai;
        bool classes;
        const char* head;
    };
    // 団体名 1 prints the heading 加盟 and 2 prints 団体, while 3 prints no such heading and no 東京; クラス分け
    // -1 adds the クラス heading and the class text.
    for (const Case c : {Case{1, true, "加盟"}, Case{2, false, "団体"}, Case{3, false, nullptr}}) {
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 団体名 = ?, クラス分け = ?"), {c.dantai, c.classes ? -1 : 0});
        const Run r = print(funRpt020800);
        ASSERT_EQ(r.pages, 2);
        const prn::DrawnPage& p1 = r.drawn()[0];
        // The headings stand at y 53, row 1 at 61 and row 2 at 65, so rows are 4 mm apart.
        const QStringList heads = textsAt(p1, 53);
        EXPECT_EQ(heads.contains(QStringLiteral("加盟")) || heads.contains(QStringLiteral("団体")), c.head != nullptr);
        if (c.head) {
            EXPECT_TRUE(heads.contains(QString::fromUtf8(c.head)));
        }
        EXPECT_EQ(heads.contains(QStringLiteral("クラス")), c.classes);
        const QStringList row1 = textsAt(p1, 61);
        EXPECT_EQ(row1.contains(QStringLiteral("東京")), c.dantai != 3);
        EXPECT_FALSE(row1.contains(QStringLiteral("一般")));        // school 一般 stays empty
        EXPECT_EQ(row1.contains(QStringLiteral("一般:A")), c.classes);   // a name part keeps its colon
        EXPECT_TRUE(row1.contains(QStringLiteral(" 2:01.00")));
        EXPECT_FALSE(textsAt(p1, 65).contains(QStringLiteral("99.99.99")));
        EXPECT_TRUE(textsAt(p1, 65).contains(QStringLiteral("中学")));
        // Page 2 starts with row 51, so 50 rows fit a page, and its page number stands at y 20.
        EXPECT_EQ(textsAt(r.drawn()[1], 61).first(), QStringLiteral("   51"));
        EXPECT_EQ(textsAt(r.drawn()[1], 20).last(), QStringLiteral("   2"));
    }
    // With row 51 hidden, the 50 left fit on one page.
    g->SetRowHidden(51, true);
    EXPECT_EQ(print(funRpt020800).pages, 1);
    // Without its settings row the renderer draws nothing, and its last prompt names the procedure
    // and the missing table.
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    EXPECT_EQ(render(funRpt020800).pages, 0);
    ASSERT_FALSE(boxes.prompts().isEmpty());
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("[funRpt020800:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
}

// The swimmer list editor as the swimmer-data lists see it.
class SwimmerEditor : public QWidget, public ISwimmerSearch {
public:
    // The four keys feed the swimmer-data lists: sex picks the title's sex, kind picks the
    // grouping, and from and to form the search-condition text.
    int16_t GetSortKey1() const override { return sex; }
    int16_t GetSortKey2() const override { return kind; }
    QString GetSortKey3() const override { return from; }
    QString GetSortKey4() const override { return to; }
    int16_t sex = 0, kind = 0;
    // With the defaults, sex 0 prints as (全て) and kind 0 prints no group keys.
    QString from = QStringLiteral("全て"), to;
};

// Gives the swimmer-data renderers an editor named frmMasSensyu, whose grid is named vasData.
class SwimmerLists : public ListingTest {
protected:
    // A swimmer row of the editor's grid, 24 columns.
    static QStringList swimmer(int no, const QString& name, const QString& kana = QStringLiteral("ｶﾅ"))
    {
        // Starts from 24 empty strings, so every column not set here prints as empty; the indices
        // count from 0, while the grid's columns count from 1.
        QStringList r(24);
        r[0] = QString::number(no);
        r[1] = name;
        r[2] = kana;
        r[3] = QStringLiteral("1:男子");
        r[4] = QStringLiteral("1:所属名１");
        r[6] = QStringLiteral("所属A");
        r[7] = QStringLiteral("ｼｮｿﾞｸA");
        r[9] = QStringLiteral("所属B");
        r[10] = QStringLiteral("ｼｮｿﾞｸB");
        r[14] = QStringLiteral("3:中学");
        r[15] = QStringLiteral("3");
        r[16] = QStringLiteral("2012/04/01");
        r[17] = QStringLiteral("14");
        r[18] = QStringLiteral("12:東京都水泳協会");
        r[19] = QStringLiteral("13:東京");
        r[21] = QStringLiteral("13ABC0000001");
        r[22] = QStringLiteral("N0001");
        r[23] = QStringLiteral("S01");
        return r;
    }
    SwimmerEditor* openEditor(const QList<QStringList>& rows)
    {
        auto* w = new SwimmerEditor;
        w->setObjectName(QStringLiteral("frmMasSensyu"));
        // The grid is kept in a member so tests can edit it after the editor opens.
        grid = new ui::Grid(w);
        grid->setObjectName(QStringLiteral("vasData"));
        grid->SetMaxCols(24);
        // One row beyond the data is allowed for.
        grid->SetMaxRows(int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) grid->SetText(c + 1, r + 1, rows[r][c]);
        // The editor is shown through forms, so the renderers can find it by its object name.
        forms::showWidget(w, w->objectName(), false);
        return w;
    }
    ui::Grid* grid = nullptr;
};

TEST_F(SwimmerLists, RegisteredSwimmersThreeLinesFifteenAPage)
{
    QList<QStringList> rows;
    for (int i = 1; i <= 16; ++i) rows << swimmer(i, QStringLiteral("選手%1").arg(i));
    // Swimmer 2 becomes 一般 with age 0, to check what prints with no school and no age.
    rows[1][14] = QStringLiteral("5:一般");
    rows[1][17] = QStringLiteral("0");
    openEditor(rows);
    const Run r = print(funRpt020400);
    ASSERT_EQ(r.pages, 2);
    ASSERT_EQ(r.drawn().size(), 2u);
    const prn::DrawnPage& p1 = r.drawn()[0];
    // Each swimmer takes three 4 mm lines (53, 57, 61), and blocks start 15 mm apart. Column 18 is
    // cut to "12:東京都水", and "3年" is built from column 15.
    EXPECT_EQ(textsAt(p1, 53), (QStringList{"ｶﾅ", "所属A", "ｼｮｿﾞｸA", "中学", "3年", "12:東京都水"}));
    EXPECT_EQ(textsAt(p1, 57), (QStringList{"    1", "選手1", "所属B", "ｼｮｿﾞｸB", "2012/04/01", "13ABC0000001"}));
    EXPECT_EQ(textsAt(p1, 61), (QStringList{"男子", "(東京)", "14", "S01"}));
    EXPECT_EQ(textsAt(p1, 68), (QStringList{"ｶﾅ", "所属A", "ｼｮｿﾞｸA", "12:東京都水"}));   // 一般: no school, no grade
    // Swimmer 2's third line keeps only three texts, because age 0 is left out.
    EXPECT_EQ(textsAt(p1, 76).size(), 3);                                              // age 0 not printed
    // 53 + 14 x 15 = 263 is the 15th swimmer's first line, and 4 mm below is its second line,
    // which holds the number.
    EXPECT_EQ(textsAt(p1, 263 + 4).at(0), QStringLiteral("   15"));
    // Swimmer 16 opens page 2, whose page number stands at y 10.
    EXPECT_EQ(textsAt(r.drawn()[1], 57).first(), QStringLiteral("   16"));
    EXPECT_EQ(textsAt(r.drawn()[1], 10).last(), QStringLiteral("   2"));
}

TEST_F(SwimmerLists, EntryBlocksGrowWithTheEntriesAndPageByLines)
{
    // With 選手使用所属 = 2, the second affiliation (所属B) prints. With クラス分け on, an entry's class number
    // shows after its mark, e.g. ○2.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1, 選手使用所属 = 2"));
    auto entry = [&](int no, const QString& stroke, const QString& time, int cls = 0) {
        meet->insert(QStringLiteral("エントリー"), {{"選手番号", no}, {"種目", stroke}, {"距離", "100m"}, {"エントリータイム", time},
                                                   {"クラス番号", cls}, {"性別", 1}});
    };
    // swimmer 1: no entries; 2: three, one of them in class 2 and one with a mark; 3: five plus a relay
    entry(2, QStringLiteral("自由形"), QStringLiteral(" 1:0#.50"), 2);
    // The time 99:99.99 prints no time: the line below shows only the mark and the distance.
    entry(2, QStringLiteral("背泳ぎ"), QStringLiteral("99:99.99"));
    entry(2, QStringLiteral("個人メドレー"), QStringLiteral(" 1:10.00"));
    for (const char* s : {"自由形", "背泳ぎ", "平泳ぎ", "バタフライ", "個人メドレー", "リレー"}) entry(3, QString::fromUtf8(s), QStringLiteral("   59.00"));
    QList<QStringList> rows{swimmer(1, QStringLiteral("甲")), swimmer(2, QStringLiteral("乙")), swimmer(3, QStringLiteral("丙"))};
    for (int i = 4; i <= 20; ++i) rows << swimmer(i, QStringLiteral("選手"));
    SwimmerEditor* ed = openEditor(rows);
    ed->sex = 1;
    // Sex 1 puts (男子) in the title and selects entries with 性別 1.
    const Run r = print(funRpt020500);
    // 2 + 3 + 5 + 17 x 2 = 44 lines: the last swimmers go to page 2
    ASSERT_EQ(r.pages, 2);
    const prn::DrawnPage& p1 = r.drawn()[0];
    EXPECT_NE(exact(p1, QStringLiteral("エントリー一覧 (男子)")), nullptr);
    EXPECT_EQ(textsAt(p1, 59), (QStringList{"13ABC0000001", "甲", "所属B", "中3", "   1"}));
    EXPECT_EQ(textsAt(p1, 63), (QStringList{"N0001", "ｶﾅ", "ｼｮｿﾞｸB", "14"}));
    // blocks of 12, 16 and 24 mm
    EXPECT_EQ(textsAt(p1, 71), (QStringList{"13ABC0000001", "乙", "所属B", "中3", "   2", "○2", "100m", " 1:00.50"}));
    EXPECT_EQ(textsAt(p1, 75).mid(4), (QStringList{"○", "100m"}));
    EXPECT_EQ(textsAt(p1, 79), (QStringList{"○", "100m", " 1:10.00"}));
    // Swimmer 1's block runs from 59 to 71 and swimmer 2's from 71 to 87, so swimmer 3 starts at
    // 87.
    EXPECT_EQ(textsAt(p1, 87).at(1), QStringLiteral("丙"));
    EXPECT_EQ(textsAt(p1, 87 + 16).size(), 3);   // the fifth entry; the relay has no line
    EXPECT_EQ(textsAt(p1, 87 + 24).at(1), QStringLiteral("選手"));
    int swimmers = 0;
    for (const auto& t : p1.texts) swimmers += t.text == QStringLiteral("選手");
    EXPECT_EQ(swimmers, 14);   // 10 lines used, 14 x 2 more make 38
    EXPECT_EQ(textsAt(r.drawn()[1], 59).at(1), QStringLiteral("選手"));
    // the preview of page 2 draws page 2's blocks alone
    const Run one = render(funRpt020500, 2, 2, false);
    // Asked for page 2 alone, the renderer still reports two pages, and its one drawn page starts
    // with swimmer 18.
    EXPECT_EQ(one.pages, 2);
    EXPECT_EQ(textsAt(one.drawn()[0], 59).last(), QStringLiteral("  18"));
}

// A name or an affiliation longer than its column is cut to the bytes the
// column holds at 11 pt instead of running into the next column.
TEST_F(SwimmerLists, EntryBlocksCutLongNamesAndAffiliationsToTheirColumns)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 選手使用所属 = 2"));
    // The name has 7 full-width characters and is cut to 6. The affiliation is cut to 7
    // characters, and the 17 half-width kana to 15.
    QStringList row = swimmer(1, QStringLiteral("長谷川みなみ子"));
    row[9] = QStringLiteral("さくらスイミングクラブ");
    row[10] = QStringLiteral("ｻｸﾗｽｲﾐﾝｸﾞｸﾗﾌﾞｱｵﾊﾞ");
    openEditor({row})->sex = 1;
    const Run r = print(funRpt020500);
    ASSERT_EQ(r.pages, 1);
    EXPECT_EQ(textsAt(r.drawn()[0], 59).mid(1, 2), (QStringList{"長谷川みなみ", "さくらスイミン"}));
    EXPECT_EQ(textsAt(r.drawn()[0], 63).mid(1, 2), (QStringList{"ｶﾅ", "ｻｸﾗｽｲﾐﾝｸﾞｸﾗﾌﾞｱｵ"}));
}

TEST_F(SwimmerLists, SearchOrderGroupsWithBlankLinesAndNeverOverrunsThePage)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 選手使用所属 = 2"));
    // Federation 13 gives kind 6 its key text 東京.
    meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 13}, {"加盟団体名称", "東京"}});
    QList<QStringList> rows;
    // 54 rows of 青木 and 6 of 伊藤 give two groups, keyed by the first character of the name.
    for (int i = 1; i <= 60; ++i) rows << swimmer(i, (i <= 54 ? QStringLiteral("青木") : QStringLiteral("伊藤")) + QString::number(i));
    // Row 1 carries affiliation kind 4, to show that a different kind does not move the row out of
    // its group.
    rows[0][4] = QStringLiteral("4:選手使用所属");
    SwimmerEditor* ed = openEditor(rows);
    ed->kind = 1;
    ed->to = QStringLiteral("ん");
    ed->from = QStringLiteral("あ");
    const Run r = print(funRpt020600);
    ASSERT_EQ(r.pages, 2);
    const prn::DrawnPage& p1 = r.drawn()[0];
    // Kind 1 prints 氏名順, and from and to print joined as "あ～ん".
    EXPECT_EQ(textsAt(p1, 31), (QStringList{"氏名順", "検索条件：", "あ～ん"}));
    EXPECT_EQ(textsAt(p1, 19), QStringList{"選手一覧 (全て)"});
    EXPECT_EQ(textsAt(p1, 47), (QStringList{"青", "    1", "青木1", "所属B", "中", "3", "14", "N0001", "13ABC0000001"}));
    EXPECT_EQ(textsAt(p1, 51).first(), QStringLiteral("    2"));   // same group: no key
    // row 55 starts a new group on line 55 of the page: with its blank line it
    // would run past the page, so it opens page 2 and shows its key there
    EXPECT_EQ(textsAt(p1, 47 + 4 * 53).at(0), QStringLiteral("   54"));
    EXPECT_EQ(textsAt(r.drawn()[1], 47).mid(0, 2), (QStringList{"伊", "   55"}));

    // search kind 6 keys by member federation and the full-width body code
    ed->kind = 6;
    const Run k6 = render(funRpt020600, 1, 1, false);
    // The key pads the federation name with spaces before the code.
    EXPECT_EQ(textsAt(k6.drawn()[0], 47).first(), QStringLiteral("東京     ＡＢＣ"));
    EXPECT_EQ(textsAt(k6.drawn()[0], 39).first(), QStringLiteral("加盟-登録団体"));
    // kind 0: no keys, no blank lines
    ed->kind = 0;
    ed->to.clear();
    const Run k0 = render(funRpt020600, 1, 1, false);
    EXPECT_EQ(textsAt(k0.drawn()[0], 47).first(), QStringLiteral("    1"));
    // With to empty, the search condition shows only the from text.
    EXPECT_EQ(textsAt(k0.drawn()[0], 31), (QStringList{"全て", "検索条件：", "あ"}));
}

class RecordList : public ListingTest {
protected:
    // Each record gets 山田 as its holder, so the holder's column marks every printed row.
    void record(int category, int name, int sex, const QString& stroke, const QString& distance, const QString& time)
    {
        meet->insert(QStringLiteral("新記録"), {{"記録区分番号", category}, {"記録名称番号", name}, {"性別", sex}, {"種目", stroke},
                                               {"距離", distance}, {"記録", time}, {"記録保持者", "山田"}});
    }
};

TEST_F(RecordList, FiftyRecordsAPageUnderTheChosenTitle)
{
    // Option 0 = 1 takes the title from gstrRecKind, 1 is the sex, 2 the category and 3 the name
    // number; 0 = 1, 1 = 1, 2 = 0 and 3 = 1 select new men's records of category 0, name 1.
    req().glngRptOpt[0] = 1;
    req().glngRptOpt[1] = 1;
    req().glngRptOpt[2] = 0;
    req().glngRptOpt[3] = 1;
    req().gstrRecKind = QStringLiteral("世界");
    // The '#' time prints as "   50.00", as the first row shows.
    for (int i = 0; i < 30; ++i) record(0, 1, 1, QStringLiteral("自由形"), QStringLiteral("%1m").arg(100 + i), QStringLiteral("   5#.00"));
    for (int i = 0; i < 20; ++i) record(0, 1, 1, QStringLiteral("背泳ぎ"), QStringLiteral("%1m").arg(100 + i), QStringLiteral("   59.00"));
    // The 30 freestyle and 20 backstroke rows fill page 1 with 50 records, so this 51st row opens
    // page 2. The women's row, the name-2 row and the 水球 row are filtered out.
    record(0, 1, 1, QStringLiteral("平泳ぎ"), QStringLiteral("100m"), QStringLiteral(" 1:05.00"));
    record(0, 1, 2, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("   24.00"));
    record(0, 2, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("   24.00"));
    record(0, 1, 1, QStringLiteral("水球"), QStringLiteral("50m"), QStringLiteral("   24.00"));   // no mt1100 row
    // A long affiliation on every row tests the cut at the column width.
    meet->exec(QStringLiteral("UPDATE 新記録 SET 所属 = '東京スイミングクラブ'"));
    const Run r = print(funRpt020700);
    ASSERT_EQ(r.pages, 2);
    // a text wider than its column is cut at the column's width
    EXPECT_NE(exact(r.drawn()[0], QStringLiteral("東京スイミングク ")), nullptr);
    const prn::DrawnPage& p1 = r.drawn()[0];
    EXPECT_NE(exact(p1, QStringLiteral("世界記録一覧")), nullptr);
    EXPECT_EQ(textsAt(p1, 32), QStringList{"男子"});
    // Category 0 prints its name, 優先記録, on the category line.
    EXPECT_EQ(textsAt(p1, 34), QStringList{"優先記録"});
    EXPECT_EQ(textsAt(p1, 54).mid(0, 4), (QStringList{"自由形", "100m", "   50.00", "山田"}));
    // every row of the full page, the stroke gap included, stays above the footer
    double lowest = 0;
    for (const auto& t : p1.texts)
        if (t.text == QStringLiteral("山田")) lowest = std::max(lowest, t.y);
    EXPECT_LE(lowest, 250.0 + 1e-6);
    // The full page's last row lies between 240 and 250 mm.
    EXPECT_GT(lowest, 240.0);
    // page 2 begins with the 51st record, a new stroke: its gap stands at the
    // top in print and in preview alike
    const Run pv = render(funRpt020700, 2, 2, false);
    EXPECT_EQ(textsAt(r.drawn()[1], 36), QStringList{"男子"});
    EXPECT_EQ(textsAt(pv.drawn()[0], 36), QStringList{"男子"});
    EXPECT_EQ(textsAt(pv.drawn()[0], 58).first(), QStringLiteral("平泳ぎ"));

    // standard records of class 2: category 102, the class text on the category line
    req().glngRptOpt[0] = 2;
    req().glngRptOpt[1] = 2;
    req().glngRptOpt[2] = 2;
    req().gstrRecClass = QStringLiteral("  2: 壮年");
    record(102, 0, 2, QStringLiteral("平泳ぎ"), QStringLiteral("50m"), QStringLiteral("   40.00"));
    const Run std = render(funRpt020700, 1, 1, false);
    ASSERT_EQ(std.pages, 1);
    EXPECT_NE(exact(std.drawn()[0], QStringLiteral("標準記録一覧")), nullptr);
    EXPECT_EQ(textsAt(std.drawn()[0], 32), QStringList{"女子"});
    EXPECT_EQ(textsAt(std.drawn()[0], 34), QStringList{"  2: 壮年"});

    // Category 5 has no records, so nothing is drawn and the prompt names the procedure.
    req().glngRptOpt[2] = 5;
    EXPECT_EQ(render(funRpt020700).pages, 0);
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("該当ﾃﾞｰﾀがありません。 funRpt020700"));
}

} // namespace
