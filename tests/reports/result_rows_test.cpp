// The shared painters of the results sheets on the recording surface: lap
// layout and columns, lap times of swimmers and relay legs, the right-hand
// part of result rows, record-mark lines and places.
#include "reports/common/resultrows.h"

#include "core/db/meetdb.h"
#include "platform/print/backends.h"
#include "support/meetfixture.h"
#include "support/samplemeet.h"

#include <gtest/gtest.h>

using namespace reports::common;

namespace {

// Builds a 540-character lap text of 60 nine-character slots. Slot n's time is right-justified in
// 8 characters at (n−1)*9; for example, slot 2 fills characters 9 to 16. Times must be at most 8
// characters, because rightJustified does not cut a longer text and the string would grow. The
// tests split it into three 180-character columns of 20 slots each.
QString lapString(const std::map<int, QString>& slots)
{
    QString s(540, u' ');
    for (const auto& [slot, t] : slots) s.replace((slot - 1) * 9, 8, t.rightJustified(8, u' '));
    return s;
}

class ResultRows : public MeetFixture {
protected:
    void SetUp() override
    {
        // The single school row maps 中学 to 中. Grades come from i % 3 + 1, so swimmer 101 is grade
        // 2 and prints "中2".
        MeetFixture::SetUp();
        meet->exec(QStringLiteral("DELETE FROM mt1300"));
        meet->insert(QStringLiteral("mt1300"), {{"sGaku", QStringLiteral("中学")}, {"iSort", 1}, {"sGakuR", QStringLiteral("中")}});
        for (int i = 1; i <= 4; ++i)
            meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 100 + i}, {"氏名", QStringLiteral("泳者%1").arg(i)},
                                                     {"カナ", QStringLiteral("ｴｲｼｬ%1").arg(i)}, {"学校", QStringLiteral("中学")},
                                                     {"学年", i % 3 + 1}});
        ASSERT_TRUE(loadResultPaint(c, 2));
    }

    void setGame(const char* column, int value)
    {
        // The setting is reloaded with the current lap mode, so c sees the new value immediately.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET %1 = ?").arg(QString::fromUtf8(column)), {value});
        ASSERT_TRUE(loadResultPaint(c, c.gintLapMode));
    }

    dao::Recordset event(const QString& distance)
    {
        // Each call replaces the programme with one freestyle event of the given distance.
        meet->exec(QStringLiteral("DELETE FROM プログラム"));
        meet->addEvent(1, 1, 1, QStringLiteral("自由形"), distance);
        return gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM プログラム"), dao::dbOpenSnapshot);
    }

    // One heat row with the columns the painters read besides 記録マスター's own.
    dao::Recordset row(const schema::Row& values)
    {
        meet->exec(QStringLiteral("DELETE FROM 記録マスター"));
        // Caller values are appended after UID 1, heat 1, lane 4 and swimmer 101.
        schema::Row r = {{"UID", 1}, {"組", 1}, {"水路", 4}, {"選手番号", 101}};
        for (const auto& v : values) r.push_back(v);
        meet->insert(QStringLiteral("記録マスター"), r);
        // The extra constant columns stand in for the joined names and school that the painters
        // read.
        return gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 記録マスター.*, '青葉ＳＣ' AS 所属名1, 'ﾔﾏﾀﾞ' AS カナ1, 'ｱｵﾊﾞ' AS 所属名カナ1,"
                           " '中学' AS 学校1, 2 AS 学年, Null AS 生年月日 FROM 記録マスター"),
            dao::dbOpenSnapshot);
    }

    ResultPaint c;
};

TEST_F(ResultRows, LapLayoutByDistanceTouchPadsAndLapOption)
{
    struct Case { const char* distance; int touch, lapOption, lapMode, interval, count; };
    const Case cases[] = {
        {"100m", 1, 2, 1, 50, 1},   {"200m", 3, 2, 1, 25, 7},   {"400m", 3, 2, 1, 25, 15},
        {"800m", 3, 2, 1, 50, 15},  {"1500m", 3, 2, 1, 100, 14}, {"1500m", 1, 2, 1, 100, 14},
        {"50m", 2, 2, 1, 100, 0},   {"800m", 3, 2, 2, 25, 31},   {"400m", 3, 1, 2, 50, 7},
        {"800m", 1, 1, 2, 100, 7},
        // a touch-pad setting outside 1-4 gives no interval and no laps instead of a division by zero
        {"100m", 9, 2, 1, 0, 0},
    };
    for (const Case& k : cases) {
        setGame("タッチ板", k.touch);
        setGame("ラップ", k.lapOption);
        c.gintLapMode = int16_t(k.lapMode);
        dao::Recordset ev = event(QString::fromLatin1(k.distance));
        // count starts at −9, so a layout that never writes it fails the check.
        int16_t interval = 0, count = -9, distance = 0;
        SubLapLayout(ev, c, interval, count, distance);
        EXPECT_EQ(interval, k.interval) << k.distance << " touch " << k.touch;
        EXPECT_EQ(count, k.count) << k.distance << " touch " << k.touch;
        // The distance is the text without its trailing 'm' as a number; "1500m" gives 1500.
        EXPECT_EQ(distance, QString::fromLatin1(k.distance).chopped(1).toInt());
    }
}

TEST_F(ResultRows, LapHeadsOfRelaysCountLapsPerSwimmer)
{
    struct Case { int count; bool relay; int heads; int firstX; int after; };
    // On relays the count becomes laps per swimmer: 7 gives 2 and 15 gives 4. Individual counts
    // stay as they are, with at most 8 heads for 31.
    const Case cases[] = {{7, true, 2, 128, 2}, {15, true, 4, 94, 4}, {1, true, 0, 0, 0},
                          {7, false, 7, 59, 7}, {31, false, 8, 43, 31}};
    for (const Case& k : cases) {
        prn::RecordingSurface s(false);
        s.Line(0, 0, 0, 0);   // opens the page
        c.lap.gintLapCount = int16_t(k.count);
        SubDrawLapHeads(c, s, 0, 47, k.relay, 50);
        std::vector<double> boxes;
        for (const auto& l : s.pages()[0].lines)
            if (l.box) boxes.push_back(l.x1);
        ASSERT_EQ(int(boxes.size()), k.heads) << k.count;
        if (k.heads) {
            EXPECT_DOUBLE_EQ(boxes.front(), k.firstX);
            // The boxes are 16 mm apart.
            EXPECT_DOUBLE_EQ(boxes.back(), k.firstX + 16 * (k.heads - 1));
            EXPECT_TRUE(s.pages()[0].find(QStringLiteral(" 100")));
        }
        EXPECT_EQ(c.lap.gintLapCount, k.after);
    }
}

TEST_F(ResultRows, IndividualLapsAreCumulativeEightToALineAndTenthsGetAZero)
{
    setGame("ラップ", 2);
    // Interval 100 with 14 laps at 1500 m: slots 4, 8, …, 60 carry times, and slot 60 (the finish)
    // is not drawn.
    c.lap = {100, 14, 1500};
    std::map<int, QString> slots;
    for (int i = 1; i <= 15; ++i) slots[4 * i] = QStringLiteral("%1:%2.00").arg(i).arg(10 + i);
    // "2:12.3" has tenths only, so a zero is appended and it prints as "2:12.30".
    slots[8] = QStringLiteral(" 2:12.3 ");   // tenths only
    dao::Recordset r = row({{"ラップ１", lapString(slots).mid(0, 180)}, {"ラップ２", lapString(slots).mid(180, 180)},
                            {"ラップ３", lapString(slots).mid(360, 180)}});
    prn::RecordingSurface s(false);
    SubDrawLap(c, r, s, 10, 60, 1);
    const auto& texts = s.pages()[0].texts;
    ASSERT_EQ(texts.size(), 14u);
    // line 1: 8 laps from x + 36 to x + 148; line 2: 6 laps ending at x + 148... starting again at x + 36
    EXPECT_DOUBLE_EQ(texts[0].x, 46);
    // Eight laps per line, 16 mm apart: 46 + 7 × 16 = 158.
    EXPECT_DOUBLE_EQ(texts[7].x, 158);
    EXPECT_DOUBLE_EQ(texts[0].y, 60);
    EXPECT_DOUBLE_EQ(texts[8].x, 46);
    EXPECT_DOUBLE_EQ(texts[8].y, 64);
    EXPECT_EQ(texts[0].text.trimmed(), QStringLiteral("1:11.00"));
    EXPECT_EQ(texts[1].text.trimmed(), QStringLiteral("2:12.30"));
    EXPECT_EQ(texts[13].text.trimmed(), QStringLiteral("14:24.00"));
    // Each lap text is 11 characters wide.
    EXPECT_EQ(texts[0].text.size(), 11);
}

TEST_F(ResultRows, RelayLegsShowTheirOwnLapsAndTheFinishUnderTheLastLeg)
{
    setGame("ラップ", 2);
    c.lap = {50, 2, 400};   // laps per swimmer after the header's rewrite
    std::map<int, QString> slots;
    // Worked example in hundredths: leg 2's first lap is 8900 − 6000 = 2900 ("29.00"), and its
    // second is 12100 − 6000 = 6100 ("1:01.00").
    const int cumulative[] = {0, 2800, 6000, 8900, 12100, 15000, 18300, 21200};   // 50 .. 350 m
    for (int i = 1; i <= 7; ++i) slots[2 * i] = samplemeet::timeText(cumulative[i]);
    const QString lap = lapString(slots);
    // The surface is returned in a unique_ptr so its pages remain readable after the lambda
    // returns.
    auto laps = [&](int status, int dqLeg) {
        dao::Recordset r = row({{"ラップ１", lap.mid(0, 180)}, {"ラップ２", lap.mid(180, 180)}, {"ラップ３", lap.mid(360, 180)},
                                {"ゴール", QStringLiteral(" 4:05.20")}, {"事由入力ステータス", status}, {"失格泳者", dqLeg}});
        auto s = std::make_unique<prn::RecordingSurface>(false);
        s->Line(0, 0, 0, 0);
        SubDrawLap(c, r, *s, 10, 100, 2);
        return s;
    };
    auto whole = laps(0, 0);
    const auto& p = whole->pages()[0];
    // leg 2: 3:00.00 - 1:00.00 at 150 m, 2:30.00 at 200 m ... times from the leg's start
    const prn::DrawnText* leg2 = p.find(QStringLiteral("29.00"));
    ASSERT_TRUE(leg2);
    // Leg 2's laps print on the second line, at y + 4.
    EXPECT_DOUBLE_EQ(leg2->y, 104);
    EXPECT_DOUBLE_EQ(leg2->x, 10 + 123 - 5);
    int legEnds = 0;
    for (const auto& t : p.texts) legEnds += t.x == 166 ? 1 : 0;
    EXPECT_EQ(legEnds, 3);   // the fourth leg's end is not in the lap string
    // the finish is not in the lap string: the final time one line below the fourth leg
    const prn::DrawnText* finish = p.find(QStringLiteral("4:05.20"));
    ASSERT_TRUE(finish);
    EXPECT_DOUBLE_EQ(finish->x, 157);
    // The final time prints 16 mm below the row top, one line under the fourth leg at 112.
    EXPECT_DOUBLE_EQ(finish->y, 116);

    // disqualified at leg 3: the laps of legs 1 and 2 only, no leg end, no final time
    auto dq = laps(2, 3);
    QStringList shown;
    for (const auto& t : dq->pages()[0].texts) if (!t.text.trimmed().isEmpty()) shown << t.text.trimmed();
    // Legs 1 and 2 print their own laps: 28.00 and 1:00.00, then 29.00 and 1:01.00.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("28.00"), QStringLiteral("1:00.00"), QStringLiteral("29.00"),
                                  QStringLiteral("1:01.00")}));
    // Status 2 with 失格泳者 0 leaves every text blank.
    auto none = laps(2, 0);
    for (const auto& t : none->pages()[0].texts) EXPECT_TRUE(t.text.trimmed().isEmpty()) << t.text.toStdString();
}

TEST_F(ResultRows, IndividualRowMarksStatusAndLapLine)
{
    setGame("ラップ", 2);
    c.lap = {50, 1, 100};
    event(QStringLiteral("100m"));
    dao::Recordset ev = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM プログラム"), dao::dbOpenSnapshot);
    // Two 10-byte marks, 大会新 and 県新, each padded with blanks.
    const QString marks = QStringLiteral("大会新    県新      ");
    std::map<int, QString> slots{{2, QStringLiteral("   28.1 ")}, {4, QStringLiteral("59.12")}};
    const QString lap = lapString(slots);
    auto draw = [&](int status, int lapMode, int16_t& extra) {
        c.gintLapMode = int16_t(lapMode);
        dao::Recordset r = row({{"ゴール", QStringLiteral("   59.1#")}, {"新記録印刷マーク", marks}, {"事由入力ステータス", status},
                                {"ラップ１", lap.mid(0, 180)}});
        auto s = std::make_unique<prn::RecordingSurface>(false);
        extra = funDrawSensyuRow(c, ev, r, *s, 10, 50);
        return s;
    };
    int16_t extra = -1;
    auto two = draw(0, 2, extra);
    // In lap mode 2 the second mark needs an extra line, so funDrawSensyuRow returns 1.
    EXPECT_EQ(extra, 1);
    const auto& p = two->pages()[0];
    // The stored "59.1#" prints as 59.10 at x 170.
    ASSERT_TRUE(p.find(QStringLiteral("59.10")));
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("59.10"))->x, 170);
    ASSERT_TRUE(p.find(QStringLiteral("県新")));
    // The second mark goes one line down, at y + 5.
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("県新"))->y, 55);
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("28.10"))->y, 60);   // laps start at y + 10
    EXPECT_TRUE(p.find(QStringLiteral("中2")));                 // school by option 1
    EXPECT_EQ(funRecordMarkCount(gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 記録マスター"))), 1);

    auto lapMode = draw(0, 1, extra);
    EXPECT_EQ(extra, 0);
    EXPECT_FALSE(lapMode->pages()[0].find(QStringLiteral("県新")));
    // In lap mode 1 the second mark is not drawn, no extra line is returned, and the laps start at
    // y + 8.
    EXPECT_DOUBLE_EQ(lapMode->pages()[0].find(QStringLiteral("28.10"))->y, 58);

    auto dq = draw(2, 2, extra);
    EXPECT_EQ(extra, 0);
    ASSERT_TRUE(dq->pages()[0].find(QStringLiteral("失格")));
    // A disqualified row shows 失格 at x 191 instead of the time.
    EXPECT_DOUBLE_EQ(dq->pages()[0].find(QStringLiteral("失格"))->x, 191);
    EXPECT_FALSE(dq->pages()[0].find(QStringLiteral("59.10")));
}

TEST_F(ResultRows, RelayRowPrintsLegsOnTheirLapLines)
{
    setGame("ラップ", 3);
    c.lap = {50, 2, 400};
    // Swimmer 999 has no 選手マスター row.
    dao::Recordset r = row({{"ゴール", QStringLiteral(" 4:05.20")}, {"中間記録", QStringLiteral(" 1:00.00")}, {"事由入力ステータス", 0},
                            {"第１泳者", 101}, {"第２泳者", 102}, {"第３泳者", 999}, {"第４泳者", 104}});
    prn::RecordingSurface s(false);
    EXPECT_EQ(funDrawTeamRow(c, r, s, 10, 50, 1), 0);
    const auto& p = s.pages()[0];
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("1:00.00"))->x, 135);
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("4:05.20"))->x, 168);
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("泳者1"))->y, 55);
    // Legs sit 4 mm apart from y + 5: 55, 59, 63 and 67. The unknown third leg leaves 63 empty.
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("泳者2"))->y, 59);
    EXPECT_FALSE(p.find(QStringLiteral("泳者3")));   // unknown swimmer: no line
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("泳者4"))->y, 67);
}

TEST(Placing, EqualTimesShareAPlaceOnHundredths)
{
    Placing p;
    QList<int> places;
    // Ranks are compared on hundredths: "1:00.3" equals "1:00.30", and "1:01.1&" equals "1:01.10".
    // After a tie, the next place skips ahead, so the two 59.12 times share 1 and the next time is
    // 3.
    for (const char* t : {"59.12", "59.12", "1:00.03", "1:00.3", "1:00.30", "1:01.1&", "1:01.10", "1:02.00"})
        places << p.rank(QString::fromLatin1(t));
    EXPECT_EQ(places, (QList<int>{1, 1, 3, 4, 4, 6, 6, 8}));
}

} // namespace
