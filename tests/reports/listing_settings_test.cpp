// The meet-settings listing and the point-system listing on the recording
// surface.
#include "listing_support.h"

#include "reports/listing/listing.h"
#include "reports/listing/paging.h"

#include <gtest/gtest.h>

using namespace reports::listing;

namespace {

class SettingsListing : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        req().gstrRptID = QStringLiteral("Rpt010100");
    }
    // on stores -1 and off stores 0 for the class flag; the classes are numbered from 1.
    void setClasses(bool on, int n)
    {
        meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = ?"), {on ? -1 : 0});
        for (int i = 1; i <= n; ++i)
            meet->insert(QStringLiteral("クラス"), {{"番号", i}, {"クラス名称", QStringLiteral("クラス%1").arg(i)}, {"カナ", "ｸﾗｽ"}});
    }
};

TEST_F(SettingsListing, PagesFollowTheClassesAndThePrinterGetsNoEmptySheet)
{
    struct Case {
        bool on;
        int classes;
        int pages;
    };
    // One settings page always, then, only with classes on, one page per hundred classes: 0 gives
    // 1 page, 1 to 100 give 2, 101 gives 3 and 250 give 1 + 3 = 4. The page number of the last
    // page is drawn at y 18.
    for (const Case c : {Case{false, 5, 1}, Case{true, 0, 1}, Case{true, 1, 2}, Case{true, 100, 2}, Case{true, 101, 3},
                         Case{true, 250, 4}}) {
        // Each case starts with no classes.
        meet->exec(QStringLiteral("DELETE FROM クラス"));
        setClasses(c.on, c.classes);
        const Run r = print(funRpt010100);
        EXPECT_EQ(r.pages, c.pages) << c.on << " " << c.classes;
        ASSERT_EQ(int(r.drawn().size()), c.pages) << c.classes;
        EXPECT_EQ(textsAt(r.drawn().back(), 18).last(), prn::Surface::numberText(c.pages));
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SettingsListing, ClassPagesHoldTwoColumnsOfFifty)
{
    setClasses(true, 250);
    // Page 3 is the second class page, holding classes 101 to 150 on the left and 151 to 200 on
    // the right, both columns starting at y 38.
    const Run r = render(funRpt010100, 3, 3, false);
    EXPECT_EQ(r.pages, 4);
    ASSERT_EQ(r.drawn().size(), 1u);
    const prn::DrawnPage& p = r.drawn()[0];
    EXPECT_EQ(textsAt(p, 18), (QStringList{"2026/07/25", "Page", " 3"}));
    // classes 201 to 250: the left column only, the first at y 38
    EXPECT_EQ(textsAt(p, 38).first(), QStringLiteral("  101"));
    // Name and kana are padded to fixed widths and drawn as one text at x 36.
    const prn::DrawnText* name = exact(p, QStringLiteral("クラス101           ｸﾗｽ         "));
    ASSERT_NE(name, nullptr);
    EXPECT_DOUBLE_EQ(name->x, 36);
    EXPECT_EQ(exact(p, QStringLiteral("  201")), nullptr);
    const prn::DrawnText* right = exact(p, QStringLiteral("  151"));
    ASSERT_NE(right, nullptr);
    EXPECT_DOUBLE_EQ(right->x, 110);
    EXPECT_DOUBLE_EQ(right->y, 38);
}

TEST_F(SettingsListing, SettingsPageReadsTheStoredSettingsInWords)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名１ = '市民大会', iHan = 5, iHan1 = 2, 新記録上段 = -3, 新記録下段 = 4, "
                              "使用水路決勝 = 10, 使用水路予選 = 8, bMultiClass = 0, 始期間 = Null, 終期間 = Null, 備考 = ?"),
               {QString(100, QChar(u'あ'))});
    // Lane 3 gets box number 0 and is not used.
    meet->exec(QStringLiteral("UPDATE レーンボックス SET レーンボックス = 0, 班組使用水路 = 0 WHERE 番号 = 3"));
    // Record setting -3 must print the stored name for number 3 in division 0, while 4 prints as a
    // class slot.
    meet->exec(QStringLiteral("UPDATE 新記録名称 SET 記録名称 = '県高校' WHERE 記録区分番号 = 0 AND 記録名称番号 = 3"));
    const Run r = render(funRpt010100, 1, 1, false);
    ASSERT_EQ(r.pages, 1);
    const prn::DrawnPage& p = r.drawn()[0];
    EXPECT_EQ(textsAt(p, 28), (QStringList{"大会設定", "大会名１", "市民大会"}));
    // With no start and end dates, only the separator is left.
    EXPECT_EQ(textsAt(p, 44), (QStringList{"開催期間", " ～ "}));
    EXPECT_EQ(textsAt(p, 74), (QStringList{"水路3", "ボックスNo. 0", "使用しない"}));
    EXPECT_EQ(textsAt(p, 118), (QStringList{"使用水路", "予選", " 8コース"}));
    EXPECT_EQ(textsAt(p, 126), (QStringList{"決勝", "10コース", "タイム決勝", " 8コース"}));
    // free seeding: its lines on the right and everything below 8 mm lower
    EXPECT_EQ(textsAt(p, 132), (QStringList{"班組条件", "班組方法", "自由設定", "自由設定条件", "優先順位", "登録№順"}));
    EXPECT_EQ(textsAt(p, 144), (QStringList{"組内最低人数", "3人"}));
    EXPECT_EQ(textsAt(p, 156), (QStringList{"複数クラス指定", "なし"}));
    // the record lines name the stored record names, and class slots
    EXPECT_EQ(textsAt(p, 198), (QStringList{"表示新記録", "上段", "県高校"}));
    EXPECT_EQ(textsAt(p, 202), (QStringList{"下段", "クラス対象4"}));
    // the remark in lines of 40 characters, three at most
    EXPECT_EQ(textsAt(p, 208), (QStringList{"備考", QString(40, QChar(u'あ'))}));
    EXPECT_EQ(textsAt(p, 212), QStringList{QString(40, QChar(u'あ'))});
    EXPECT_EQ(textsAt(p, 216), QStringList{QString(20, QChar(u'あ'))});
}

TEST_F(SettingsListing, RemarkLines)
{
    struct Case {
        QString remark;
        int width;
        QStringList lines;
    };
    // Empty or blank remarks give no lines and blank lines are skipped. Only the first three lines
    // are kept, trailing spaces are dropped, and a bare "\n" splits lines as "\r\n" does.
    const Case cases[] = {
        {QString(), 40, {}},
        {QStringLiteral("   "), 40, {}},
        {QStringLiteral("A\r\n\r\nB"), 40, {"A", "B"}},
        {QStringLiteral("\r\n\r\nA\r\nB\r\nC\r\nD\r\nE"), 40, {"A", "B", "C"}},
        {QString(100, QLatin1Char('x')), 43, {QString(43, QLatin1Char('x')), QString(43, QLatin1Char('x')), QString(14, QLatin1Char('x'))}},
        {QStringLiteral("one\ntwo  "), 40, {"one", "two"}},
    };
    for (const Case& c : cases) EXPECT_EQ(remarkLines(c.remark, c.width, 3), c.lines) << c.remark.toStdString();
}

TEST_F(SettingsListing, OtherIdentifierOrNoSettingsRowPrintsNothing)
{
    req().gstrRptID = QStringLiteral("Rpt010200");
    // Under another identifier the renderer prints nothing and shows no box.
    EXPECT_EQ(render(funRpt010100).pages, 0);
    EXPECT_TRUE(boxes.shown().empty());

    req().gstrRptID = QStringLiteral("Rpt010100");
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    // Without a settings row the report warns and prints nothing.
    const Run r = render(funRpt010100, 1, 1, true, true);
    EXPECT_EQ(r.pages, 0);
    EXPECT_EQ(boxes.prompts(), QStringList{"該当ﾃﾞｰﾀがありません。 funRpt010100"});
}

class PointListing : public ListingTest {
protected:
    void addTable(int no, int places)
    {
        // Table no gets places points 10, 9, 8 and so on, so place 20 of a twenty-place table
        // scores 10 - 19 = -9.
        schema::Row row{{"FLDA", no}, {"FLDV", "表"}};
        for (int n = 0; n < places; ++n) row.push_back({QStringLiteral("FLD") + QChar('B' + n), 10 - n});
        meet->insert(QStringLiteral("SWPNT"), row);
    }
};

TEST_F(PointListing, TablesInNumberOrderWithEmptyPlacesAsZero)
{
    addTable(10, 8);
    addTable(1, 8);
    addTable(2, 20);
    meet->exec(QStringLiteral("UPDATE 大会設定 SET FLDB = 3, FLDC = 0, FLDF = 2"));
    const Run r = render(funRpt010400, 1, 1, false);
    ASSERT_EQ(r.pages, 1);
    const prn::DrawnPage& p = r.drawn()[0];
    // Table 1 comes first though it was inserted after table 10. Place 9 of an eight-place table
    // has no value and prints as 0.0.
    EXPECT_EQ(textsAt(p, 52).mid(0, 3), (QStringList{"  1", " 10", " 9"}));
    EXPECT_EQ(textsAt(p, 52).at(9), QStringLiteral(" 0.0"));   // place 9 of an eight-place table
    EXPECT_EQ(textsAt(p, 56).at(20), QStringLiteral("-9"));     // place 20 of table 2
    EXPECT_EQ(textsAt(p, 60).first(), QStringLiteral(" 10"));
    EXPECT_EQ(textsAt(p, 17), (QStringList{"対象コード", "団体コード"}));
    EXPECT_EQ(textsAt(p, 21), (QStringList{"性    別", "0"}));
    EXPECT_EQ(textsAt(p, 33), (QStringList{"有 効 桁", "小数点以下第1位"}));
    const prn::DrawnText* place20 = exact(p, QStringLiteral("20位"));
    ASSERT_NE(place20, nullptr);
    // The twentieth place column sits at x 193.
    EXPECT_DOUBLE_EQ(place20->x, 193);
}

TEST_F(PointListing, FiftyOneTablesGiveTwoPagesEachWithItsGrid)
{
    // Fifty tables fill a page, so the fifty-first starts page 2 alone.
    for (int i = 1; i <= 51; ++i) addTable(i, 3);
    const Run r = print(funRpt010400);
    ASSERT_EQ(r.pages, 2);
    ASSERT_EQ(r.drawn().size(), 2u);
    EXPECT_EQ(textsAt(r.drawn()[1], 52).first(), QStringLiteral(" 51"));
    EXPECT_TRUE(textsAt(r.drawn()[1], 56).isEmpty());
    // Both pages draw the same grid, 19 of its lines dotted (style 2), however few rows they hold.
    EXPECT_EQ(r.drawn()[0].lines.size(), r.drawn()[1].lines.size());
    int dotted = 0;
    for (const auto& l : r.drawn()[1].lines) dotted += l.style == 2;
    EXPECT_EQ(dotted, 19);
}

TEST_F(PointListing, NoTablesWarnsAndAHeaderFailureCancels)
{
    EXPECT_EQ(render(funRpt010400).pages, 0);
    EXPECT_EQ(boxes.prompts(), QStringList{"該当ﾃﾞｰﾀがありません。 funRpt010400"});
    boxes.clear();

    addTable(1, 3);
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    const Run r = render(funRpt010400, 1, 1);
    // A header failure gives a negative page count, unlike the 0 of "no data".
    EXPECT_LT(r.pages, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral("[funRpt010400HDR:"))) << boxes.prompts()[0].toStdString();
    // no row was drawn on a page without its header
    EXPECT_TRUE(r.drawn().empty() || r.drawn()[0].find(QStringLiteral("  1")) == nullptr);
}

} // namespace
