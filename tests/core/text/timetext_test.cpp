/*
 * Checks the time-text conversions against fixed expectations: marks converted by mode, typed
 * times normalised, leads and hundredths read, clock values formatted, lap and mark strings split,
 * and lap strings re-spaced between intervals. Most tests walk a table of cases and stream the
 * failing input into the message, so a broken case names itself. Two tests compare functions
 * pairwise over texts drawn from a linear congruential generator with a fixed seed, so every run
 * repeats the same inputs.
 */
#include "core/text/timetext.h"

#include <gtest/gtest.h>

namespace {

// Reads each literal as UTF-8 so the full-width and Japanese cases keep their characters.
QString u(const char* s) { return QString::fromUtf8(s); }
// Eight blanks: the width of one time without a lap slot's separating blank, and the blank result
// most conversions below expect.
const QString B8(8, u' ');

// Each case gives a mode, a text and the expected text: mode 1 turns '#' and '+' into '0' and '&'
// into a blank, mode 3 turns '&' into '･', and modes 10 and 11 swap the marks in opposite
// directions, 11 turning '+' into '#' and '-' into '&', 10 the reverse.
TEST(TimeText, ConvertsMarksByMode)
{
    struct Case {
        int mode;
        const char* text;
        const char* expected;
    };
    // Mode 4 reads '&', a blank and '+' all as '0'; mode 5 turns a trailing blank into '･', 6
    // turns it into '0', and 7 keeps '#'. A bad character, a mode such as 9 or 12, or text that is
    // not a time gives B8.
    const Case cases[] = {
        {1, "12:34.5#", "12:34.50"}, {1, "12:34.5&", "12:34.5 "}, {1, "12:34.5+", "12:34.50"},
        {3, "12:34.5&", "12:34.5･"}, {3, "12:34.5#", "12:34.50"}, {11, " 1:02.3+", " 1:02.3#"},
        {10, " 1:02.3#", " 1:02.3+"}, {11, " 1:02.3-", " 1:02.3&"}, {10, " 1:02.3&", " 1:02.3-"},
        {4, "   59.1&", "   59.10"}, {4, "   59.1 ", "   59.10"}, {4, "   59.1+", "   59.10"},
        {5, "   59.1 ", "   59.1･"}, {6, "   59.1 ", "   59.10"}, {7, "   59.1#", "   59.1#"},
        {2, " 1:02.34", " 1:02.34"}, {1, "59.12", "59.12   "},   // padded on the right, not aligned
        {1, "1:02.3A", "        "},   {9, " 1:02.34", "        "}, {12, " 1:02.34", "        "},
        {1, "１：０２．３４", "1:02.34 "},                            // full-width digits pass after narrowing
        {1, "あ", "        "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(funTimeCnv(c.mode, u(c.text)), u(c.expected)) << c.mode << " [" << c.text << "]";

    // The no-time form "99:99.99" is blanked by modes 1 and 3 to 7 and passed through by 2, 8, 10
    // and 11.
    for (int mode : {1, 3, 4, 5, 6, 7})
        EXPECT_EQ(funTimeCnv(mode, u("99:99.99")), B8) << mode;
    for (int mode : {2, 8, 10, 11})
        EXPECT_EQ(funTimeCnv(mode, u("99:99.99")), u("99:99.99")) << mode;
    // Modes 2 and 8 also turn B8 back into the no-time form.
    for (int mode : {2, 8})
        EXPECT_EQ(funTimeCnv(mode, B8), u("99:99.99")) << mode;
    // A null QString gives B8 in each listed mode; for modes 2 and 8 only B8 itself is checked, in
    // the loop above.
    for (int mode : {1, 3, 4, 5, 6, 7, 10, 11})
        EXPECT_EQ(funTimeCnv(mode, QString()), B8) << mode;
    // Half a second is refused in each listed mode, including 2 and 8 which pass "99:99.99"
    // through.
    for (int mode : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11})
        EXPECT_EQ(funTimeCnv(mode, u("    0.50")), B8) << mode;   // under one second
    // The full-width no-time form is not the no-time form.
    EXPECT_EQ(funTimeCnv(1, u("９９：９９．９９")), u("99:99.99"));

    // A 9-character lap slot keeps its separating blank; an invalid one is 9 blanks.
    EXPECT_EQ(funTimeCnv(1, u(" 1:02.3# ")), u(" 1:02.30 "));
    // With nine characters in, a failure yields nine blanks, so the slot keeps its width either
    // way.
    EXPECT_EQ(funTimeCnv(1, u(" 1:0x.3# ")), QString(9, u' '));
    // Mode 4 reads nine blanks as a blank slot, not as zeros.
    EXPECT_EQ(funTimeCnv(4, u("         ")), QString(9, u' '));
}

// funTimeCheck returns 0 and rewrites the text into the right-aligned " m:ss.hh" form when it
// accepts, 1 for empty or all-blank text, and 2 when it refuses, leaving the text as typed except
// on 0. So "102.34" reads the digits before the point as minutes and two seconds digits, giving "
// 1:02.34"; "5912" without a point is minutes and seconds, "59:12.00"; "60" as seconds past 59 is
// refused, and "59.999" for its third decimal.
TEST(TimeText, CheckNormalisesTypedTimes)
{
    struct Case {
        const char* typed;
        int result;
        const char* after;
    };
    const Case cases[] = {
        {"", 1, ""},           {"   ", 1, "   "},       {"59.12", 0, "   59.12"}, {"9.12", 0, "    9.12"},
        {"102.34", 0, " 1:02.34"}, {"1:2.3", 0, " 1:02.30"}, {":5", 0, "    5.00"}, {"0.5", 0, "    0.50"},
        {"60", 2, "60"},       {"59.999", 2, "59.999"}, {"100:00", 2, "100:00"}, {"9959.99", 0, "99:59.99"},
        {"5912", 0, "59:12.00"}, {"abc", 2, "abc"},     {"a:10", 2, "a:10"},     {"1:abc", 2, "1:abc"},
        {"12:05", 0, "12:05.00"}, {"-5", 2, "-5"},      {"-1:05", 2, "-1:05"},   {"99999:1", 2, "99999:1"},
        {"666666666666", 2, "666666666666"}, {"1e20", 2, "1e20"}, {"10000", 2, "10000"},
    };
    // A fresh copy per case, since the test reads the rewritten text back from the same variable.
    for (const auto& c : cases) {
        QString t = u(c.typed);
        EXPECT_EQ(funTimeCheck(t), c.result) << c.typed;
        EXPECT_EQ(t, u(c.after)) << c.typed;
    }
}

// funTimeLead gives the number in front of the first ':' or '.', or the whole text when there is
// none: 1 for " 1:02.34", 59 for "   59.12", 1500 for "1500"; blank text and "99999" both give 0.
TEST(TimeText, LeadNormAndHundredths)
{
    EXPECT_EQ(funTimeLead(u(" 1:02.34")), 1);
    EXPECT_EQ(funTimeLead(u("   59.12")), 59);
    EXPECT_EQ(funTimeLead(B8), 0);
    EXPECT_EQ(funTimeLead(u("1500")), 1500);
    EXPECT_EQ(funTimeLead(u("99999")), 0);

    struct Norm {
        const char* text;
        int result;
        const char* normalised;
    };
    // A success returns 0 with "HH:MM:SS.hh" in the second argument; -1 comes for a fourth field,
    // a seconds field of 60, three hour digits or a mark. Blanks inside are dropped, so "1 2.3 4"
    // reads as 12.34, and empty text succeeds with an empty result.
    const Norm norms[] = {
        {"1:02.34", 0, "00:01:02.34"}, {" 1:02.34", 0, "00:01:02.34"}, {"59.5", 0, "00:00:59.50"},
        {"1:2:3:4", -1, ""},           {"1:60.00", -1, ""},           {"60", -1, ""},
        {"1:02:03.45", 0, "01:02:03.45"}, {"100:00:00", -1, ""},      {"1:02.3#", -1, ""},
        {"", 0, ""},                   {"12", 0, "00:00:12.00"},      {"1 2.3 4", 0, "00:00:12.34"},
    };
    for (const auto& c : norms) {
        // Seeded so a success that did not write n would fail; the text is compared only when the
        // call succeeds.
        QString n = u("unchanged");
        EXPECT_EQ(funTimeNorm(u(c.text), n), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(n, u(c.normalised)) << c.text;
        }
    }

    // A null text gives 3600000, one hour in hundredths. The others add hours × 360000, minutes ×
    // 6000, seconds × 100 and hundredths: 1:02.34 is 6000 + 200 + 34 = 6234, a single decimal
    // counts as tenths so 59.1 is 5910, and 1:02:03.45 is 360000 + 12000 + 300 + 45 = 372345.
    EXPECT_EQ(funTextToHund(QString()), 3600000);
    EXPECT_EQ(funTextToHund(u(" 1:02.34")), 6234);
    EXPECT_EQ(funTextToHund(u("   59.1")), 5910);
    EXPECT_EQ(funTextToHund(u("1:02:03.45")), 372345);
    EXPECT_EQ(funTextToHund(u("x")), -1);

    struct Hund {
        int32_t v;
        const char* text;
    };
    // The text is eleven characters, right-aligned; 3599999 is the last value shown, as "
    // 9:59:59.99", while one hour and -1 give ten blanks.
    const Hund hunds[] = {
        {6234, "    1:02.34"}, {5, "       0.05"}, {0, "       0.00"}, {5912, "      59.12"},
        {512, "       5.12"}, {372345, " 1:02:03.45"}, {3599999, " 9:59:59.99"}, {3600000, "          "},
        {-1, "          "},
    };
    // The round trip after this loop crosses the values where the seconds, minutes and hours first
    // appear: 100, 6000 and 360000.
    for (const auto& c : hunds)
        EXPECT_EQ(funHundToText(c.v), u(c.text)) << c.v;
    // Round trip through the display form.
    for (int32_t v : {1, 99, 100, 5999, 6000, 359999, 360000, 3599999})
        EXPECT_EQ(funTextToHund(funHundToText(v)), v) << v;
}

// What the operator may type as a time, the ranking and the marks read as
// that time: up to 99 minutes.
TEST(TimeText, TypedTimesOfAnHourAndMoreReadAsTyped)
{
    // Each typed form must pass funTimeCheck, come back in its stored form and read as hundredths:
    // 75:30.5 is 75 × 6000 + 30 × 100 + 50 = 453050.
    const struct {
        const char* typed;
        const char* text;
        int32_t hund;
    } cases[] = {
        {"59:59.99", "59:59.99", 359999}, {"60:00.00", "60:00.00", 360000},
        {"6000", "60:00.00", 360000},     {"75:30.5", "75:30.50", 453050},
        {"99:59.99", "99:59.99", 599999},
    };
    for (const auto& c : cases) {
        QString t = u(c.typed);
        ASSERT_EQ(funTimeCheck(t), 0) << c.typed;
        EXPECT_EQ(t, u(c.text)) << c.typed;
        EXPECT_EQ(funTextToHund(t), c.hund) << c.typed;
    }
    QString n;
    // funTimeNorm carries 75 minutes into 1 hour 15, giving "01:15:30.50".
    EXPECT_EQ(funTimeNorm(u("75:30.50"), n), 0);
    EXPECT_EQ(n, u("01:15:30.50"));
    // Past the typed range, and seconds past 59, stay unreadable.
    for (const char* bad : {"100:00.00", "99:99.99", "60:60.00", "1:60:00.00"})
        EXPECT_EQ(funTextToHund(u(bad)), -1) << bad;
}

// Hundredths are read as the normalised text reads: any text of digits,
// colons, points and blanks gives what funTimeNorm's text gives.
TEST(TimeText, HundredthsAgreeWithTheNormalisedText)
{
    // Rebuilds hundredths from the normalised "HH:MM:SS.hh" by fixed positions, summing in 64 bits
    // so a total past INT32_MAX becomes -1 instead of wrapping; a failed normalisation gives -1
    // and an empty one the one-hour value. Example: "00:01:02.34" gives 6000 + 200 + 34 = 6234.
    const auto viaText = [](const QString& t) -> int32_t {
        QString n;
        if (funTimeNorm(t, n) != 0)
            return -1;
        if (n.isEmpty())
            return 3600000;
        const int64_t v = n.mid(0, 2).toLongLong() * 360000 + n.mid(3, 2).toLongLong() * 6000 +
                          n.mid(6, 2).toLongLong() * 100 + n.mid(9).toLongLong();
        return v > INT32_MAX ? -1 : int32_t(v);
    };
    // Digits 0 to 5 appear twice so most texts are digits and often valid; the colon, point, ASCII
    // and ideographic blanks and 'x' supply separators, dropped blanks and failures.
    const QString alphabet = QStringLiteral("0123456789012345:. . \u3000x");
    uint32_t seed = 12345;
    // A linear congruential step; the shift drops the low bits, whose period is short, and the
    // fixed seed makes every failure reproducible.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int k = 0; k < 20000; ++k) {
        QString t;
        // Lengths 0 to 15, the empty text included.
        for (int n = int(next() % 16); n > 0; --n)
            t += alphabet.at(qsizetype(next() % uint32_t(alphabet.size())));
        ASSERT_EQ(funTextToHund(t), viaText(t)) << qPrintable(t);
    }
    // Cases the random texts rarely reach: long digit runs, leading zeros, four fields, many
    // decimals and the empty text.
    for (const char* t : {"   58.10", " 1:02.34", "1234567890.5", "0000000059.99", "1:2:3:4", "59.1234567891", ""})
        EXPECT_EQ(funTextToHund(u(t)), viaText(u(t))) << t;
}

// Each case formats a value in the unit's measure. Units 0 and 1 take thousandths, so 5025678 is
// 3600000 + 1380000 + 45678, one hour, 23 minutes and 45.678 seconds, shown as "012345678" or
// "01:23:45.678"; units 3 and 4 take hundredths, 7 tenths, 9 and 10 seconds, and 12 to 14 minutes,
// so 570 is 9:30. Units 2 and 5 drop a zero hour and right-align.
TEST(TimeText, ClockValues)
{
    struct Case {
        int32_t value;
        int unit;
        const char* expected;
    };
    const Case cases[] = {
        {5025678, 0, "012345678"},     {5025678, 1, "01:23:45.678"}, {754560, 2, "   12:34.560"},
        {502567, 4, "01:23:45.67"},    {502567, 3, "01234567"},     {75456, 5, "   12:34.56"},
        {50256, 7, "01:23:45.6"},      {5025, 9, "012345"},          {5025, 10, "01:23:45"},
        {570, 14, " 9:30"},            {570, 13, "09:30"},           {570, 12, "0930"},
        {5, 11, "       5"},           {0, 14, "     "},
    };
    for (const auto& c : cases) {
        QString picture;
        EXPECT_EQ(FormatTimeValue(c.value, c.unit, picture), u(c.expected)) << c.value << " unit " << c.unit;
    }
    // An empty picture is filled with the unit's mask, an '@' for each digit.
    QString picture;
    FormatTimeValue(1, 1, picture);
    EXPECT_EQ(picture, u("@@:@@:@@.@@@"));
    // A picture given in is used in place of the unit's mask.
    picture = u("@@時@@分@@秒@@@");
    EXPECT_EQ(FormatTimeValue(570, 13, picture), u("09時30"));   // the unit's cut applies to the picture too

    // The timetable's pairs read back what they wrote.
    struct Pair {
        int textUnit, formatUnit;
        int32_t value;
    };
    // Each pair writes with formatUnit and reads back with textUnit, and the value must survive.
    const Pair pairs[] = {{3, 4, 502567}, {7, 11, 5025}, {9, 14, 570}};
    for (const auto& p : pairs) {
        QString pic;
        QString text = FormatTimeValue(p.value, p.formatUnit, pic);
        EXPECT_EQ(TimeTextToValue(text, p.textUnit), p.value) << p.textUnit;
    }
    // Unit 9 reads "09:30" as 570 and pads the caller's text with zeros in place; unit 8 reads the
    // colonless "0930" the same, and non-digits give 0.
    QString typed = u("09:30");
    EXPECT_EQ(TimeTextToValue(typed, 9), 570);
    EXPECT_EQ(typed, u("09:300000000"));
    typed = u("0930");
    EXPECT_EQ(TimeTextToValue(typed, 8), 570);
    typed = u("ab:cd");
    EXPECT_EQ(TimeTextToValue(typed, 9), 0);
}

// subSplitLap appends sixty nine-character slots after what the list already holds, each converted
// like a time, so "   59.1" gets its hundredths digit; slots past the text's end come back as null
// strings. A null QVariant appends nothing to any of the three splitters.
TEST(TimeText, Splitters)
{
    QString lap = u("   59.1  ") + QString(9, u' ') + u(" 1:02.34 ");
    QStringList parts{u("keep")};
    subSplitLap(lap, parts);
    ASSERT_EQ(parts.size(), 61);
    EXPECT_EQ(parts[0], u("keep"));
    EXPECT_EQ(parts[1], u("   59.10 "));
    EXPECT_EQ(parts[2], QString(9, u' '));
    EXPECT_EQ(parts[3], u(" 1:02.34 "));
    EXPECT_EQ(parts[4], QString());
    QStringList untouched{u("x")};
    subSplitLap(QVariant(), untouched);
    subSplit3x10(QVariant(), untouched);
    subSplitBlank(QVariant(), untouched);
    EXPECT_EQ(untouched, QStringList{u("x")});

    QStringList marks;
    // With a double-byte character counted as two bytes, entries 1 to 3 hold the three ten-byte
    // fields, trimmed: the second field ends after "日本新あい" and the third takes the rest.
    subSplit3x10(u("大会新    ") + u("日本新あいうえお"), marks);   // 10 + 16 bytes: the cut halves become blanks
    ASSERT_EQ(marks.size(), 4);
    EXPECT_EQ(marks[1], u("大会新"));
    EXPECT_EQ(marks[2], u("日本新あい"));
    EXPECT_EQ(marks[3], u("うえお"));

    QStringList words;
    // The list starts with a null entry and each later entry ends in a blank; text with no blank
    // gives no entries.
    subSplitBlank(u(" a  b c"), words);
    EXPECT_EQ(words, (QStringList{QString(), u(" "), u("a "), u("b "), u("c ")}));
    QStringList none;
    subSplitBlank(u("abc"), none);
    EXPECT_TRUE(none.isEmpty());
}

// A lap slot is a time of eight characters plus one separating blank.
QString slot9(const char* time) { return u(time) + u(" "); }
// Builds the sixty-slot, 540-character lap string, with nine blanks where no lap is given.
QString lapString(const QMap<int, QString>& laps)
{
    QString s;
    for (int i = 1; i <= 60; ++i)
        s += laps.contains(i) ? laps[i] : QString(9, u' ');
    return s;
}

TEST(TimeText, LapSysConv)
{
    // Laps at 25 m steps of a 200 m race.
    QMap<int, QString> laps;
    // Slot i sits at 25 × i metres with time 10 + i seconds and a '#' mark, so slot 2, at 50 m,
    // reads "   12.0#".
    for (int i = 1; i <= 8; ++i)
        laps[i] = slot9(QStringLiteral("   %1.0#").arg(10 + i).toUtf8().constData());
    const QString lap = lapString(laps);

    // Mode 0 packs into 30 eight-character slots, 240 characters, only the laps at multiples of
    // the interval: slots 2, 4, 6 and 8 become packed slots 1 to 4 with '#' written as '+', and
    // the fifth packed slot, at offset 32, is blank.
    const QString by50 = funLapSysConv(0, lap, false, 50);
    ASSERT_EQ(by50.size(), 240);
    EXPECT_EQ(by50.mid(0, 8), u("   12.0+"));   // 50 m, marks in the exchange form
    EXPECT_EQ(by50.mid(8, 8), u("   14.0+"));   // 100 m
    EXPECT_EQ(by50.mid(32, 8), B8);

    // Halving keeps the laps at the multiples of 50 m, and the restore with
    // the doubled interval puts them back at their distances.
    const QString halved = funLapSysConv(0, lap, true, 25);
    EXPECT_EQ(halved, by50);
    // Mode 1 spreads the 240 characters back to 540, packed slot k to slot 2k for interval 50,
    // turning '+' back into '#'; the odd slots dropped by mode 0 stay blank.
    const QString back = funLapSysConv(1, halved, false, 50);
    ASSERT_EQ(back.size(), 540);
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(back.mid((i - 1) * 9, 9), i % 2 == 0 && laps.contains(i) ? laps[i] : QString(9, u' ')) << i;
    EXPECT_EQ(funLapSysConv(1, halved, true, 25), back);

    // Packed slot 1 with interval 100 lands at 100 m.
    const QString packed = u("   30.0-") + QString(232, u' ');
    const QString spread = funLapSysConv(1, packed, false, 100);
    EXPECT_EQ(spread.left(27), QString(27, u' '));
    EXPECT_EQ(spread.mid(27, 9), u("   30.0& "));

    // A length wrong for the mode (539 for mode 0, 540 for mode 1), mode 2, a null text and a zero
    // interval each give a null string.
    EXPECT_EQ(funLapSysConv(0, lap.left(539), false, 50), QString());
    EXPECT_EQ(funLapSysConv(1, lap, false, 50), QString());
    EXPECT_EQ(funLapSysConv(2, lap, false, 50), QString());
    EXPECT_EQ(funLapSysConv(0, QString(), false, 50), QString());
    EXPECT_EQ(funLapSysConv(0, lap, false, 0), QString());
}

TEST(TimeText, LapDBConv)
{
    // Laps at slots 2, 4 and 6, that is 50, 100 and 150 m.
    QMap<int, QString> laps{{2, slot9("   30.1&")}, {4, slot9(" 1:02.3#")}, {6, slot9(" 1:35.00")}};
    const QString lap = lapString(laps);
    // Mode 0 moves them to slots 1 to 3, turning '&' into '-' and '#' into '+', and keeps the
    // string at 540 characters.
    const QString old = funLapDBConv(0, lap, 50);
    ASSERT_EQ(old.size(), 540);
    EXPECT_EQ(old.left(27), slot9("   30.1-") + slot9(" 1:02.3+") + slot9(" 1:35.00"));
    EXPECT_EQ(old.mid(27), QString(513, u' '));

    // Back up: marks and tenths read as whole hundredths, "99:99.99" as blank.
    const QString up = funLapDBConv(1, old.left(18) + slot9("99:99.99"), 50);
    ASSERT_EQ(up.size(), 540);
    EXPECT_EQ(up.mid(9, 9), slot9("   30.10"));
    EXPECT_EQ(up.mid(27, 9), slot9(" 1:02.30"));
    EXPECT_EQ(up.mid(45, 9), QString(9, u' '));
    EXPECT_EQ(up.left(9), QString(9, u' '));
    // Mode 2 and a null text give a null string.
    EXPECT_EQ(funLapDBConv(2, lap, 50), QString());
    EXPECT_EQ(funLapDBConv(0, QString(), 50), QString());
}

// Spreading older laps: older slot k lands on the k-th multiple of the
// interval, each converted (a mark becomes 0), every other slot blank.
TEST(TimeText, LapDBConvSpreadsEveryOlderSlotByTheInterval)
{
    QString older;
    for (int k = 1; k <= 60; ++k)
        older += k % 7 == 0 ? QString(9, u' ') : slot9(QStringLiteral("%1:%2.1#").arg(k % 9 + 1, 2).arg(k, 2, 10, QLatin1Char('0')).toUtf8().constData());
    for (const int interval : {25, 50, 100, 75}) {
        SCOPED_TRACE(interval);
        QString expected;
        int next = 0;
        for (int i = 1; i <= 60; ++i) {
            // Only slots whose distance 25 × i the interval divides take an older slot, in order:
            // with interval 75, slots 3, 6 and 9 take older slots 1, 2 and 3, and older slots past
            // the twentieth have nowhere to go.
            if ((i * 25) % interval != 0) {
                expected += QString(9, u' ');
                continue;
            }
            const int k = ++next;
            // The mark reads as 0, so ".1#" becomes ".10".
            expected += k % 7 == 0 ? QString(9, u' ') : slot9(QStringLiteral("%1:%2.10").arg(k % 9 + 1, 2).arg(k, 2, 10, QLatin1Char('0')).toUtf8().constData());
        }
        EXPECT_EQ(funLapDBConv(1, older, interval), expected);
    }
}

// The byte forms answer as funTimeCnv(4) and funLapDBConv(1) do, for every
// text they take; they refuse texts with other characters, and refuse no
// usual time.
TEST(TimeText, AsciiBytesConvertAsTheTextFunctions)
{
    // Every mark and lead form, from blanks and failures to odd leads and
    // texts longer than a time.
    const char* fixed[] = {"", " ", "   59.9+", " 1:02.34", "99:99.99", "99:99.99 ", " 0:59.00", "    .50", "   00.00",
                           "12345:00", "  -1:00.0", " +1:00.0", "1 2:00.0", "ab:cd.ef", " 1:02.3&", " 1:02.3-", "1:02.34",
                           "   59.9#x", "10:00.00extra", "  :  .  ", "   1.  ", "9999:00.", "3:2", "        "};
    std::vector<std::string> texts(std::begin(fixed), std::end(fixed));
    // And many short texts of the characters a time is made of.
    const char alphabet[] = "0123456789:. +-#&x";
    uint32_t seed = 12345;
    for (int n = 0; n < 5000; ++n) {
        std::string t;
        // Lengths 0 to 10, drawn from the high bits of the step.
        const int len = int((seed = seed * 1103515245 + 12345) >> 16) % 11;
        for (int i = 0; i < len; ++i)
            t += alphabet[((seed = seed * 1103515245 + 12345) >> 16) % (sizeof(alphabet) - 1)];
        texts.push_back(t);
    }
    std::string out;
    int taken = 0;
    for (const std::string& t : texts) {
        const QString q = QString::fromStdString(t);
        // Only a taken text is compared; refusals are judged by the counts below.
        if (TimeCnvStoredAscii(t, out)) {
            ++taken;
            EXPECT_EQ(QString::fromStdString(out), funTimeCnv(4, q)) << '[' << t << ']';
        }
    }
    // Random leads are often odd ("1+2"): those go to the general reading.
    EXPECT_GT(taken, int(texts.size()) / 2);
    for (const char* usual : {"   59.9+", " 1:02.34", "99:99.99", "        ", "   30.1&"})
        EXPECT_TRUE(TimeCnvStoredAscii(usual, out)) << usual;
    EXPECT_FALSE(TimeCnvStoredAscii("\xef\xbc\x91:02.34", out));   // a full-width digit

    // Lap strings of such texts, short, whole and longer than 60 slots.
    int lapsTried = 0, lapsTaken = 0;
    for (const int interval : {25, 50, 100, 75, 0}) {
        SCOPED_TRACE(interval);
        // Every 97th start gives up to 69 slots of consecutive texts, every third slot blank, each
        // padded or cut to nine characters; when n is a multiple of 5, four extra blanks leave a
        // partial slot at the end.
        for (size_t n = 0; n + 70 < texts.size(); n += 97) {
            std::string lap;
            for (size_t k = 0; k < (n % 70); ++k) {
                std::string slot = k % 3 == 0 ? std::string() : texts[n + k];
                slot.resize(9, ' ');
                lap += slot;
            }
            if (n % 5 == 0)
                lap.resize(lap.size() + 4, ' ');
            ++lapsTried;
            if (!LapDBSpreadAscii(lap, interval, out))
                continue;
            ++lapsTaken;
            EXPECT_EQ(QString::fromStdString(out), funLapDBConv(1, QString::fromStdString(lap), interval)) << '[' << lap << ']';
        }
    }
    EXPECT_GT(lapsTaken, lapsTried / 4);
    // A byte outside ASCII in the lap string makes it refuse.
    EXPECT_FALSE(LapDBSpreadAscii("   30.12 \xe3\x80\x80", 25, out));
}

} // namespace
