// The event-order listing, the programme cover sheets and their painters on
// the recording surface.
#include "listing_support.h"

#include "platform/ui/grid.h"
#include "reports/listing/listing.h"
#include "reports/listing/timetable.h"

#include <QTableWidgetSelectionRange>
#include <gtest/gtest.h>

using namespace reports::listing;

namespace {

class ProgrammeListing : public ListingTest {
protected:
    // Inserts one programme row. A negative printNo copies the event number, a null time stores
    // NULL, and stroke, distance and the heat count of 3 are the same for every row.
    void event(int32_t uid, int no, const QString& day, int side = 0, int printNo = -1, int sex = 1,
               const QString& round = QStringLiteral("予選"), int classNo = 0, const QString& time = QString())
    {
        meet->insert(QStringLiteral("プログラム"),
                     {{"UID", uid}, {"競技番号", no}, {"印刷用番号", printNo < 0 ? no : printNo}, {"性別", sex},
                      {"種目", "自由形"}, {"距離", "100m"}, {"予決", round}, {"クラス番号", classNo}, {"組", 3},
                      {"日付", day}, {"時間", time.isNull() ? QVariant() : QVariant(time)}, {"競技面", side}});
    }
    // from and to set the stored meet period; first and last are day numbers within it, counted
    // from 1. For example, from 07/25 with first 2 and last 3 gives a report range of 07/26 to
    // 07/27.
    void days(const QString& from, const QString& to, int first, int last)
    {
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 始期間 = ?, 終期間 = ?"), {from, to});
        req().gdtmRptDate[0] = QDate::fromString(from, QStringLiteral("yyyy/MM/dd")).addDays(first - 1);
        req().gdtmRptDate[1] = QDate::fromString(from, QStringLiteral("yyyy/MM/dd")).addDays(last - 1);
    }
    // The x of every text drawn on a page at y, left to right.
    static std::vector<double> xsAt(const prn::DrawnPage& p, double y)
    {
        std::vector<double> xs;
        for (const auto& t : p.texts)
            if (std::abs(t.y - y) < 0.01) xs.push_back(t.x);
        std::sort(xs.begin(), xs.end());
        return xs;
    }
};

TEST_F(ProgrammeListing, EventLineFormsPlaceTheirColumns)
{
    struct Case {
        ProgLineForm form;
        double start;
        // xs.back() is also where x must be left once the line has been drawn.
        std::vector<double> xs;   // number, sex, [class,] distance, stroke, round, heats, time
        QString sex;
    };
    // The two pairs of side forms differ only by their start, 17 against 109 and 19 against 111,
    // so every column of the second side sits 92 further right.
    const Case cases[] = {
        {ProgLineForm::DayClass, 20, {20, 38, 53, 85, 105, 140, 157, 182}, "男子"},
        {ProgLineForm::Day, 25, {25, 45, 65, 90, 128, 148, 175}, "男子"},
        {ProgLineForm::SideClass, 17, {17, 27, 31, 53, 62, 83, 91, 101}, "男"},
        {ProgLineForm::SideClass, 109, {109, 119, 123, 145, 154, 175, 183, 193}, "男"},
        {ProgLineForm::Side, 19, {19, 31, 40, 52, 77, 88, 100}, "男子"},
        {ProgLineForm::Side, 111, {111, 123, 132, 144, 169, 180, 192}, "男子"},
    };
    ProgRow row;
    row.eventNo = 7;
    row.printNo = 0;
    row.sex = 1;
    row.distance = QStringLiteral("100m");
    row.stroke = QStringLiteral("自由形");
    row.round = QStringLiteral("タイム決勝");
    row.heats = 3;
    row.time = QStringLiteral("10:00");
    for (const Case& c : cases) {
        prn::RecordingSurface s;
        double x = c.start;
        // x is passed by reference and left at the last column's position. The sex column, at
        // index 1, is "男子" in every form but SideClass, which prints "男".
        SubDrawProgLine(s, x, 60, c.form, 2, row, QStringLiteral("一般"), req());
        EXPECT_DOUBLE_EQ(x, c.xs.back());
        const auto xs = xsAt(s.pages()[0], 60);
        EXPECT_EQ(xs, c.xs) << int(c.form) << " " << c.start;
        EXPECT_EQ(ListingTest::textsAt(s.pages()[0], 60).at(1), c.sex);
        // Whatever the form, the round is drawn in its half-width form and the heat count
        // right-aligned as "   3組".
        EXPECT_NE(s.pages()[0].find(QStringLiteral("ﾀｲﾑ決勝")), nullptr);
        EXPECT_NE(exact(s.pages()[0], QStringLiteral("   3組")), nullptr);
    }
    // print numbers in use: an event without one leaves its number empty
    prn::RecordingSurface s;
    double x = 25;
    row.sex = 4;
    // With a trailing space the round no longer matches "タイム決勝", and the test expects it to be
    // drawn exactly as stored.
    row.round = QStringLiteral("タイム決勝 ");
    SubDrawProgLine(s, x, 60, ProgLineForm::Day, 1, row, QString(), req());
    const QStringList texts = textsAt(s.pages()[0], 60);
    // printNo 0 prints a single blank in the number column, which is the first text on the line.
    EXPECT_EQ(texts.first(), QStringLiteral(" "));
    EXPECT_TRUE(texts.contains(QStringLiteral("タイム決勝 ")));
}

TEST_F(ProgrammeListing, DayPagination)
{
    // Reduces each page to its row count.
    auto sizes = [](const std::vector<QString>& days) {
        std::vector<size_t> out;
        for (const auto& p : paginateDays(days)) out.push_back(p.size());
        return out;
    };
    std::vector<QString> d(3, QStringLiteral("2026/07/25"));
    d.insert(d.end(), 45, QStringLiteral("2026/07/26"));
    // A new day always starts a new page, and a page holds at most forty rows: 3 rows on 07/25,
    // then 45 on 07/26 split 40 and 5.
    EXPECT_EQ(sizes(d), (std::vector<size_t>{3, 40, 5}));
    EXPECT_EQ(sizes(std::vector<QString>(40, "d")), std::vector<size_t>{40});
    EXPECT_EQ(sizes(std::vector<QString>(41, "d")), (std::vector<size_t>{40, 1}));
    // No rows give no pages.
    EXPECT_TRUE(sizes({}).empty());
}

TEST_F(ProgrammeListing, CoverSheetsOnePagePerDayWithConditionsAndRemark)
{
    days(QStringLiteral("2026/07/25"), QStringLiteral("2026/07/27"), 1, 3);
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名１ = '夏季大会', 開催地 = '浜松', sKaijo = '市民プール', 備考 = ?"),
               {QString(100, QLatin1Char('x'))});
    // Forty-one events on day 2 overflow one forty-row sheet.
    for (int i = 1; i <= 41; ++i) event(i, i, QStringLiteral("2026/07/26"));
    // Day 1's single event has sex 0, a swim-off round and a 9:30 time.
    event(100, 100, QStringLiteral("2026/07/25"), 0, -1, 0, QStringLiteral("スイムオフ"), 0, QStringLiteral("9:30"));
    // Four readings on day 2, at 10:00 through 13:00.
    for (int i = 0; i < 4; ++i)
        meet->insert(QStringLiteral("プールコンディション"),
                     {{"lUID", i + 1}, {"日付", "2026/07/26"}, {"時刻", QStringLiteral("1%1:00").arg(i)}, {"天気", "晴"},
                      {"室温", 28.5}, {"水温", 27}, {"湿度", 60}});
    const Run r = print(funRpt010301);
    // Day 1 fills one sheet and day 2 two sheets (40 + 1). Day 3 has no events and gets no sheet.
    ASSERT_EQ(r.pages, 3);
    ASSERT_EQ(r.drawn().size(), 3u);
    const prn::DrawnPage& p1 = r.drawn()[0];
    EXPECT_EQ(textsAt(p1, 50), (QStringList{"第 1 日目", "2026年7月25日"}));
    EXPECT_EQ(textsAt(p1, 25), QStringList{"浜松  市民プール"});
    // Sex 0 is drawn as a blank and the round in half-width.
    EXPECT_EQ(textsAt(p1, 60), (QStringList{"  100", " ", "100m", "自由形", "ｽｲﾑｵﾌ", "   3組", "9:30"}));
    // Day 1 has no pool readings, so the conditions line at y 234 stays empty.
    EXPECT_TRUE(textsAt(p1, 234).isEmpty());
    // At y 282 the first sheet carries the remark's last line of 14 characters; the third sheet
    // carries a 43-character line at y 266.
    EXPECT_EQ(textsAt(p1, 282), QStringList{QString(14, QLatin1Char('x'))});

    const prn::DrawnPage& p2 = r.drawn()[1];
    EXPECT_EQ(textsAt(p2, 50).first(), QStringLiteral("第 2 日目"));
    // Rows are 4 apart from y 60, so the fortieth row stands at 60 + 39 × 4 = 216.
    EXPECT_EQ(textsAt(p2, 216).first(), QStringLiteral("   40"));
    EXPECT_EQ(textsAt(p2, 234), (QStringList{"時刻：10:00", "天気：晴", "室温：28.5℃", "水温：27℃", "湿度：60%"}));
    EXPECT_FALSE(textsAt(p2, 250).isEmpty());
    EXPECT_TRUE(textsAt(p2, 258 + 0).contains(QStringLiteral("備              　考")));
    // the 41st event of the day continues under the same head
    const prn::DrawnPage& p3 = r.drawn()[2];
    EXPECT_EQ(textsAt(p3, 50).first(), QStringLiteral("第 2 日目"));
    // The forty-first event is the first row of the continuation sheet, and no second row follows
    // it at y 64.
    EXPECT_EQ(textsAt(p3, 60).first(), QStringLiteral("   41"));
    EXPECT_TRUE(textsAt(p3, 64).isEmpty());
    EXPECT_EQ(textsAt(p3, 266), QStringList{QString(43, QLatin1Char('x'))});

    // the preview draws the one page asked for
    const Run one = render(funRpt010301, 2, 2, false);
    EXPECT_EQ(one.pages, 3);
    ASSERT_EQ(one.drawn().size(), 1u);
    EXPECT_EQ(textsAt(one.drawn()[0], 60).first(), QStringLiteral("    1"));
}

TEST_F(ProgrammeListing, CoverSheetsOfARangeWithoutEventsWarn)
{
    // The range is day 2 alone, while the only event is on day 1.
    days(QStringLiteral("2026/07/25"), QStringLiteral("2026/07/26"), 2, 2);
    event(1, 1, QStringLiteral("2026/07/25"));
    EXPECT_EQ(render(funRpt010301, 1, 1, true, true).pages, 0);
    // The warning names the renderer that found nothing.
    EXPECT_EQ(boxes.prompts(), QStringList{"該当ﾃﾞｰﾀがありません。 funRpt010301"});
}

TEST_F(ProgrammeListing, PoolSidesShareLinesAndNeverMixDays)
{
    days(QStringLiteral("2026/07/25"), QStringLiteral("2026/07/26"), 1, 2);
    // Classes on, with class 1 named, so side A's rows carry a class name.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "一般"}});
    // day 1: 45 events on side A (one with UID 9999, one above 32767), 10 on side B
    for (int i = 1; i <= 45; ++i)
        event(i == 3 ? 9999 : i == 4 ? 70000 : i, i, QStringLiteral("2026/07/25"), 1, -1, 2, QStringLiteral("予選"), 1);
    for (int i = 1; i <= 10; ++i) event(100 + i, 100 + i, QStringLiteral("2026/07/25"), 2);
    // day 2: side B only; an event without a side is on neither
    event(200, 200, QStringLiteral("2026/07/26"), 2);
    event(201, 201, QStringLiteral("2026/07/26"), 0);
    // Day 1's 45 side-A events need two pages at forty a page; side B's ten fit on the first. Day
    // 2 adds a third page.
    const Run r = print(funRpt010302);
    ASSERT_EQ(r.pages, 3);
    ASSERT_EQ(r.drawn().size(), 3u);
    const prn::DrawnPage& p1 = r.drawn()[0];
    EXPECT_EQ(textsAt(p1, 51), (QStringList{"第 1 日目", "2026年7月25日"}));
    // Side A starts at x 17 and side B at x 109, as the side forms above place them.
    EXPECT_EQ(xsAt(p1, 64).front(), 17);
    EXPECT_EQ(textsAt(p1, 64).mid(0, 3), (QStringList{"    1", "女", "一般"}));
    // Row 3 lies at 64 + 2 × 4 = 72.
    EXPECT_EQ(textsAt(p1, 72).first(), QStringLiteral("    3"));   // UID 9999 prints
    EXPECT_EQ(textsAt(p1, 76).first(), QStringLiteral("    4"));   // a 32-bit UID prints
    // Side B's tenth row, event 110, is at 64 + 9 × 4 = 100; there is no row after it.
    EXPECT_TRUE(textsAt(p1, 100).contains(QStringLiteral("  110")));
    EXPECT_FALSE(textsAt(p1, 104).contains(QStringLiteral("  111")));
    // Thirteen texts on the first line: seven for side A (number, sex, class, distance, stroke,
    // round, heats) and six for side B, none of them a time.
    EXPECT_EQ(xsAt(p1, 64).size(), 13u);   // side B: no class name, neither side a time
    // y 220 is row 40, where only side A still has an event.
    EXPECT_EQ(xsAt(p1, 220).size(), 7u);
    // page 2: the last five of side A, side B empty
    EXPECT_EQ(textsAt(r.drawn()[1], 64).first(), QStringLiteral("   41"));
    // Page 2 holds side A's events 41 to 45 at y 64 to 80; y 84 is empty and side B adds nothing
    // at 64.
    EXPECT_EQ(xsAt(r.drawn()[1], 80).size(), 7u);
    EXPECT_EQ(xsAt(r.drawn()[1], 84).size(), 0u);
    EXPECT_EQ(xsAt(r.drawn()[1], 64).size(), 7u);
    // page 3: day 2 from side B alone, its heading taken from side B
    const prn::DrawnPage& p3 = r.drawn()[2];
    EXPECT_EQ(textsAt(p3, 51).first(), QStringLiteral("第 2 日目"));
    EXPECT_EQ(xsAt(p3, 64).front(), 109);
    // The event with side 0 is drawn on no page.
    EXPECT_EQ(p3.find(QStringLiteral("  201")), nullptr);
}

TEST_F(ProgrammeListing, PoolSidesWithoutSidesWarn)
{
    days(QStringLiteral("2026/07/25"), QStringLiteral("2026/07/25"), 1, 1);
    event(1, 1, QStringLiteral("2026/07/25"), 0);
    // The only event has side 0, so the report prints no pages and warns.
    EXPECT_EQ(render(funRpt010302).pages, 0);
    EXPECT_EQ(boxes.prompts(), QStringList{"該当ﾃﾞｰﾀがありません。 funRpt010302"});
}

class EventOrder : public ProgrammeListing {
protected:
    void SetUp() override
    {
        ProgrammeListing::SetUp();
        req().gstrRptID = QStringLiteral("Rpt010200");
        // Option 1 selects event-number order, the "(競技番号順)" heading.
        req().glngRptOpt[4] = 1;
    }
    // The programme editor's grid: event and print numbers by row, and its input row.
    ui::Grid* programmeGrid(int events)
    {
        QList<QStringList> rows;
        for (int i = 1; i <= events; ++i) rows << QStringList{QString::number(i), QString::number(i)};
        // Each row holds the event number and print number, both equal to the row's index.
        return openGridWindow(QStringLiteral("frmMasProgram"), 3, rows);
    }
};

TEST_F(EventOrder, EveryEventFiftyAPage)
{
    // Inserted in reverse, so the listing must do the sorting. Sex is i % 4, which makes event 4
    // sex 0.
    for (int i = 51; i >= 1; --i) event(i, i, QStringLiteral("2026/07/25"), 0, -1, i % 4);
    const Run r = print(funRpt010200);
    ASSERT_EQ(r.pages, 2);
    ASSERT_EQ(r.drawn().size(), 2u);
    EXPECT_EQ(textsAt(r.drawn()[0], 53).mid(0, 3), (QStringList{"    1", "男子", "100m"}));
    // Rows are 4 apart from y 53, so row 50 lands at 53 + 49 × 4 = 249.
    EXPECT_EQ(textsAt(r.drawn()[0], 249).first(), QStringLiteral("   50"));
    EXPECT_EQ(textsAt(r.drawn()[0], 53 + 4 * 3).at(1), QStringLiteral(" "));   // sex 0
    EXPECT_EQ(textsAt(r.drawn()[1], 20), (QStringList{"Page", "   2"}));
    EXPECT_EQ(textsAt(r.drawn()[1], 53).first(), QStringLiteral("   51"));
    EXPECT_TRUE(textsAt(r.drawn()[1], 57).isEmpty());
    EXPECT_EQ(textsAt(r.drawn()[1], 30), QStringList{"(競技番号順)"});
    // the footer stands below the last row
    EXPECT_NE(r.drawn()[1].find(QStringLiteral("Tovra Marlune")), nullptr);
    // The footer stands at y 257 on a page holding one row.
    EXPECT_DOUBLE_EQ(r.drawn()[1].find(QStringLiteral("Tovra Marlune"))->y, 257);
}

TEST_F(EventOrder, SelectedRowsOnlyAndBlankCellsPassedOver)
{
    // Dates fall as numbers rise: event 1 is on 07/26 and event 6 on 07/21.
    for (int i = 1; i <= 6; ++i) event(i, i, QStringLiteral("2026/07/2%1").arg(7 - i));
    ui::Grid* g = programmeGrid(6);
    // rows 5 and 2 and the input row (no number) taken as whole rows
    for (int row : {5, 2, 7}) g->setRangeSelected(QTableWidgetSelectionRange(row - 1, 0, row - 1, 2), true);
    ASSERT_TRUE(g->IsRowSelected(2) && g->IsRowSelected(5));
    req().glngRptOpt[4] = 2;   // day order
    // Only rows 5 and 2 print, and day order puts event 5 (07/22) before event 2 (07/25). The
    // input row has no number and adds no line.
    const Run r = render(funRpt010200, 1, 1, false);
    ASSERT_EQ(r.pages, 1);
    EXPECT_EQ(textsAt(r.drawn()[0], 53).first(), QStringLiteral("    5"));
    EXPECT_EQ(textsAt(r.drawn()[0], 57).first(), QStringLiteral("    2"));
    EXPECT_TRUE(textsAt(r.drawn()[0], 61).isEmpty());
    EXPECT_EQ(textsAt(r.drawn()[0], 30), QStringList{"(開催日順)"});
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(EventOrder, PrintNumbersAndClasses)
{
    // Print numbers on and classes on, so both number columns and the class column are drawn.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 印刷用競技番号 = 1, クラス分け = -1"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "壮年"}});
    event(1, 1, QStringLiteral("2026/07/25"), 0, 0, 1, QStringLiteral("予選"), 2);
    // Event 2 has print number 5 and class 9, and no class 9 exists.
    event(2, 2, QStringLiteral("2026/07/25"), 0, 5, 1, QStringLiteral("予選"), 9);
    const Run r = render(funRpt010200, 1, 1, false);
    ASSERT_EQ(r.pages, 1);
    const prn::DrawnPage& p = r.drawn()[0];
    EXPECT_EQ(textsAt(p, 45), (QStringList{"印刷No.", "競技No."}));
    EXPECT_TRUE(textsAt(p, 44).contains(QStringLiteral("クラス")));
    // no print number: neither number, the rest in place
    EXPECT_EQ(textsAt(p, 53), (QStringList{"男子", "100m", "自由形", "予選", "   3", "壮年", "2026/07/25", " "}));
    // With print number 0 the line starts at its sex column, x 42.
    EXPECT_EQ(xsAt(p, 53).front(), 42);
    // The print number comes first, then the event number.
    EXPECT_EQ(textsAt(p, 57).mid(0, 2), (QStringList{"    5", "    2"}));
    EXPECT_EQ(textsAt(p, 57).at(7), QStringLiteral("2026/07/25"));   // a missing class leaves its cell empty
}

TEST_F(EventOrder, AFailedSettingsLoadEndsTheReport)
{
    event(1, 1, QStringLiteral("2026/07/25"));
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    // With the settings row gone, the report ends after a single box whose prompt names the
    // loading function.
    const Run r = render(funRpt010200, 1, 1, true, true);
    EXPECT_EQ(r.pages, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral("[funGetGameSetting:")));
}

} // namespace
