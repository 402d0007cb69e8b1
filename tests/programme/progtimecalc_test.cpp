// The timetable's arithmetic, worked by hand.
#include "programme/progtimecalc.h"
#include "programme_support.h"

#include <gtest/gtest.h>

using namespace progtime;

TEST(TimetableArithmetic, DistanceCodes)
{
    // Codes 1 to 7 stand for 25 m through 1500 m. Surrounding blanks are trimmed and the "m" is
    // optional, so "100" gives 3. Other distances, blanks and text give 0.
    const struct { const char* text; int code; } cases[] = {
        {"25m", 1}, {"50m", 2}, {" 100m ", 3}, {"200m", 4}, {"400m", 5}, {"800m", 6}, {"1500m", 7},
        {"300m", 0}, {"", 0}, {"  ", 0}, {"abc", 0}, {"100", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(distanceCode(QString::fromUtf8(c.text)), c.code) << c.text;
}

TEST(TimetableArithmetic, StrokeRowIsThePositionOfTheStrokeInTheTable)
{
    // A table whose order does not follow the usual keywords: the row is
    // found by the stroke's name, not by which characters it contains.
    const QStringList strokes = {"平泳ぎ", "自由形", "バタフライ", "メドレーリレー", "フリーリレー"};
    // Half-width "ﾊﾞﾀﾌﾗｲ" and a padded " バタフライ " both find row 3. A stroke absent from the table,
    // or an empty text, gives 0.
    const struct { const char* text; int row; } cases[] = {
        {"平泳ぎ", 1}, {"自由形", 2}, {" バタフライ ", 3}, {"ﾊﾞﾀﾌﾗｲ", 3}, {"メドレーリレー", 4},
        {"フリーリレー", 5}, {"背泳ぎ", 0}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strokeRow(strokes, QString::fromUtf8(c.text)), c.row) << c.text;
}

TEST(TimetableArithmetic, PerHeatAndStartCells)
{
    // Per-heat cells are read as m:ss in hundredths: 2:30 = 150 s = 15000. A bare number counts as
    // seconds, and empty or non-numeric text gives 0.
    EXPECT_EQ(perHeatHund(QStringLiteral(" 2:30")), 15000);
    EXPECT_EQ(perHeatHund(QStringLiteral("12:05")), 72500);
    EXPECT_EQ(perHeatHund(QStringLiteral("   45")), 4500);
    EXPECT_EQ(perHeatHund(QStringLiteral("    5")), 500);
    EXPECT_EQ(perHeatHund(QString()), 0);
    EXPECT_EQ(perHeatHund(QStringLiteral("ab:cd")), 0);

    // Starts are minutes after midnight, so 9:30 = 570. Hours past 24 are not wrapped, and an
    // all-blank cell gives no value rather than 0.
    EXPECT_EQ(startCellMinutes(QStringLiteral(" 9:30")), 570);
    EXPECT_EQ(startCellMinutes(QStringLiteral("13:00")), 780);
    EXPECT_EQ(startCellMinutes(QStringLiteral("25:00")), 1500);
    EXPECT_FALSE(startCellMinutes(QStringLiteral("     ")).has_value());
}

TEST(TimetableArithmetic, SlowestEntryTimeReadsEveryStoredForm)
{
    // marks off, no-time and unreadable texts dropped; a tenths-only time
    // ("-" mark) reads by its value instead of as zero
    EXPECT_EQ(slowestHund({QStringLiteral(" 1:02.34"), QStringLiteral(" 1:05.10")}), 6510);
    // "1:02.3-" reads as 1:02.30 = 6230 and beats 59.99. In 211, "1:01.2#" reads its mark as 0,
    // giving 6120.
    EXPECT_EQ(slowestHund({QStringLiteral(" 1:02.3-"), QStringLiteral("   59.99")}), 6230);
    EXPECT_EQ(slowestHund({QStringLiteral(" 1:01.2#"), QStringLiteral("   58.00")}), 6120);
    // The no-time text 99:99.99 and unreadable text are both dropped. A time under one second also
    // gives 0.
    EXPECT_EQ(slowestHund({QStringLiteral("99:99.99"), QStringLiteral("abc")}), 0);
    EXPECT_EQ(slowestHund({QStringLiteral("    0.50")}), 0);
    EXPECT_EQ(slowestHund({}), 0);
}

TEST(TimetableArithmetic, Durations)
{
    // manual: 4 heats of 2:30 = 10:00
    EXPECT_EQ(manualDurationSeconds(4, 15000), 600);
    EXPECT_EQ(manualDurationSeconds(0, 15000), 0);
    // entry times: 2 x 1:00 gap + 1:02.34 + 1:05.10 = 4:07.44 -> 4:07
    EXPECT_EQ(entryDurationSeconds(2, 6000, 6510, {6234, 6510}), 247);
    // 4:07.50 rounds up to 4:08
    EXPECT_EQ(entryDurationSeconds(2, 6000, 6516, {6234, 6516}), 248);
    // a heat without a usable time counts the event's slowest: 3 x 0:30 +
    // 1:00.00 + 1:10.00 + 1:10.00 = 4:50
    EXPECT_EQ(entryDurationSeconds(3, 3000, 7000, {6000, 7000}), 290);
    // no usable time at all: 0, the gaps are not counted either
    EXPECT_EQ(entryDurationSeconds(3, 3000, 0, {}), 0);
}

// The next start is start + (duration + 30) / 60 in whole minutes. For example, 80 + 30 = 110
// gives 1 minute and 90 + 30 = 120 gives 2.
TEST(TimetableArithmetic, StartsChainByTheMinute)
{
    // 9:00 + 1:20 + 30 s = 9:01:50 -> 9:01
    EXPECT_EQ(nextStart(540, 80), 541);
    // 1:30 + 30 s = 2:00
    EXPECT_EQ(nextStart(540, 90), 542);
    // 45 s + 30 s -> 1 minute; 0 s + 30 s -> same minute
    EXPECT_EQ(nextStart(600, 45), 601);
    EXPECT_EQ(nextStart(600, 0), 600);
    // a duration's 30 seconds and more round up, 29 do not
    EXPECT_EQ(nextStart(600, 60 + 29), 601);
    EXPECT_EQ(nextStart(600, 60 + 30), 602);
}

TEST(TimetableArithmetic, ShownAndStoredForms)
{
    // The shown form drops leading zero fields (3930 s = "1:05:30", 45 s = "45"). The clock form
    // always has hh:mm:ss.
    const struct { int32_t seconds; const char* shown; const char* clock; } durations[] = {
        {330, "5:30", "00:05:30"}, {900, "15:00", "00:15:00"}, {3930, "1:05:30", "01:05:30"},
        {45, "45", "00:00:45"}, {0, "0", "00:00:00"},
    };
    for (const auto& d : durations) {
        EXPECT_EQ(durationShown(d.seconds), QString::fromUtf8(d.shown)) << d.seconds;
        EXPECT_EQ(durationClock(d.seconds), QString::fromUtf8(d.clock)) << d.seconds;
        // The clock form must read back to the same seconds, so storing and reloading loses
        // nothing.
        EXPECT_EQ(clockSeconds(QString::fromUtf8(d.clock)), d.seconds);
    }
    // Minute 0 is shown blank but stored as "00:00" and read back as 0. Thirty minutes is shown
    // without an hour field.
    const struct { int32_t minutes; const char* shown; const char* clock; } starts[] = {
        {545, "9:05", "09:05"}, {810, "13:30", "13:30"}, {30, "30", "00:30"}, {0, "", "00:00"},
    };
    for (const auto& s : starts) {
        EXPECT_EQ(startShown(s.minutes), QString::fromUtf8(s.shown)) << s.minutes;
        EXPECT_EQ(startClock(s.minutes), QString::fromUtf8(s.clock)) << s.minutes;
        EXPECT_EQ(clockMinutes(QString::fromUtf8(s.clock)), s.minutes);
    }
}

// An empty typed duration gives 0, but an empty typed start gives no value, so a blank start stays
// distinct from midnight.
TEST(TimetableArithmetic, TypedDurationsAndStarts)
{
    EXPECT_EQ(typedDurationSeconds(QStringLiteral(" 6:00")), 360);
    EXPECT_EQ(typedDurationSeconds(QStringLiteral(" 1:30")), 90);
    EXPECT_EQ(typedDurationSeconds(QStringLiteral("   45")), 45);
    EXPECT_EQ(typedDurationSeconds(QString()), 0);
    EXPECT_EQ(typedStartMinutes(QStringLiteral(" 9:30")), 570);
    EXPECT_EQ(typedStartMinutes(QStringLiteral("13:05")), 785);
    EXPECT_FALSE(typedStartMinutes(QString()).has_value());
}

// The fixture reuses ProgrammeTest's meet, so entryDurationFromDb reads rows added through `meet`.
class TimetableEntryTimes : public ProgrammeTest {};

TEST_F(TimetableEntryTimes, DurationReadsEachHeatOfTheEvent)
{
    meet->addEvent(11, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 3);
    meet->addEvent(12, 2, 1, QStringLiteral("自由形"), QStringLiteral("200m"), QStringLiteral("予選"), 0, 1);
    // Rows are keyed by UID, heat and lane. Only the UID ties a row to an event.
    auto row = [&](int32_t uid, int heat, int lane, const QVariant& time) {
        meet->insert(QStringLiteral("記録マスター"),
                     {{"UID", uid}, {"組", heat}, {"水路", lane}, {"競技番号", 1}, {"選手番号", lane},
                      {"エントリータイム", time}, {"事由入力ステータス", 0}});
    };
    // Each heat counts its slowest usable time, so heat 1 contributes 1:02.34 rather than 1:01.00.
    row(11, 1, 1, QStringLiteral(" 1:02.34"));
    row(11, 1, 2, QStringLiteral(" 1:01.00"));
    row(11, 2, 1, QStringLiteral(" 1:05.1-"));   // tenths only: 1:05.10
    // The no-time mark is dropped, which leaves 1:05.10 as heat 2's only time.
    row(11, 2, 2, QStringLiteral("99:99.99"));
    row(11, 3, 1, QVariant());                    // heat 3 has no time: counts 1:05.10
    row(12, 1, 1, QStringLiteral("99:99.99"));
    // 3 x 0:20 + 1:02.34 + 1:05.10 + 1:05.10 = 4:12.54 -> 4:13
    EXPECT_EQ(entryDurationFromDb(11, 3, 2000), 253);
    // Event 12's only time is the no-time mark, so no gap is counted either. In 299, a UID with no
    // rows gives 0.
    EXPECT_EQ(entryDurationFromDb(12, 1, 2000), 0);
    EXPECT_EQ(entryDurationFromDb(99, 2, 2000), 0);
}
