/*
 * Checks the vb runtime helpers against fixed expectations: number tests and conversions, Val,
 * CStr, reading of date texts, string slicing and search, StrConv, and Format patterns. Most tests
 * walk a table of cases and stream the input on failure, so a broken row can be found from the
 * message alone. errorOf turns a thrown vb::Error into its number, which lets a test compare error
 * codes with a plain EXPECT_EQ. Date texts are not checked against a hand-written list:
 * QDate::fromString under three formats gives the expected answer, and each vb reader must agree
 * with it case by case.
 */
#include "platform/text/vbfunc.h"
#include "platform/text/textdate.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs f and returns the number of the vb::Error it throws, or 0 when f returns normally. An
// exception of any other type is not caught here, so it reaches gtest and fails the test.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}

// Text counts as numeric with blanks around it, a sign, a bare or trailing decimal point, an
// exponent or full-width digits. Text is not numeric when it is empty, holds only blanks, has a
// lone sign, a dangling exponent, a second point or trailing letters. Among non-text values, a
// null QVariant and a date are not numeric, while a double, a bool and vb::Empty() are.
TEST(VbNumbers, IsNumeric)
{
    struct Case {
        QVariant v;
        bool numeric;
    };
    const Case cases[] = {
        {QStringLiteral("12"), true},      {QStringLiteral(" -3.5 "), true}, {QStringLiteral(".5"), true},
        {QStringLiteral("1e3"), true},     {QStringLiteral("+7."), true},    {QStringLiteral("１２"), true},
        {QStringLiteral(""), false},       {QStringLiteral("  "), false},    {QStringLiteral("abc"), false},
        {QStringLiteral("1.2.3"), false},  {QStringLiteral("-"), false},     {QStringLiteral("1e"), false},
        {QStringLiteral("12a"), false},    {QVariant(), false},              {QVariant(3.5), true},
        {QVariant(true), true},            {vb::Empty(), true},              {QVariant(QDate(2024, 1, 1)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::IsNumeric(c.v), c.numeric) << c.v.toString().toStdString();
}

// Ties round to the even integer, whether the input is text or a double: 12.5 gives 12, 13.5 gives
// 14, -2.5 gives -2 and 0.5 gives 0. True converts to -1 and Empty converts to 0.
TEST(VbNumbers, ConversionsRoundHalfToEvenAndRaise)
{
    struct Case {
        QVariant v;
        int expected;
    };
    const Case cints[] = {
        {QStringLiteral("12.5"), 12}, {QStringLiteral("13.5"), 14}, {QStringLiteral("-2.5"), -2},
        {QVariant(0.5), 0},           {QVariant(1.5), 2},           {QStringLiteral(" 7 "), 7},
        {QVariant(true), -1},         {vb::Empty(), 0},             {QStringLiteral("32767.4"), 32767},
        {QStringLiteral("1e3"), 1000},
    };
    for (const auto& c : cints)
        EXPECT_EQ(vb::CInt(c.v), c.expected) << c.v.toString().toStdString();

    // 32767.4 still fits in CInt, but 32767.5 rounds to 32768, one past the top, so it must raise
    // errOverflow.
    EXPECT_EQ(errorOf([] { vb::CInt(QStringLiteral("32767.5")); }), vb::errOverflow);
    EXPECT_EQ(errorOf([] { vb::CInt(40000); }), vb::errOverflow);
    // The three failures are kept apart: unreadable text and empty text raise a type mismatch, and
    // a null QVariant raises errInvalidNull.
    EXPECT_EQ(errorOf([] { vb::CInt(QStringLiteral("abc")); }), vb::errTypeMismatch);
    EXPECT_EQ(errorOf([] { vb::CInt(QStringLiteral("")); }), vb::errTypeMismatch);
    EXPECT_EQ(errorOf([] { vb::CInt(QVariant()); }), vb::errInvalidNull);
    // CLng takes 40000, which CInt refuses; 2147483647 is the largest value it holds, and one more
    // raises errOverflow.
    EXPECT_EQ(vb::CLng(QStringLiteral("40000")), 40000);
    EXPECT_EQ(vb::CLng(QStringLiteral("2147483647")), 2147483647);
    EXPECT_EQ(errorOf([] { vb::CLng(QStringLiteral("2147483648")); }), vb::errOverflow);
    // 1e39 lies beyond the largest finite float, so CSng overflows. 999.9 is checked with
    // EXPECT_FLOAT_EQ, which allows a few units in the last place.
    EXPECT_EQ(errorOf([] { vb::CSng(QStringLiteral("1e39")); }), vb::errOverflow);
    EXPECT_FLOAT_EQ(vb::CSng(QStringLiteral("999.9")), 999.9f);
    // CBool reads the text "true" and the number text "0". Other words such as "yes" raise a type
    // mismatch.
    EXPECT_TRUE(vb::CBool(QStringLiteral("true")));
    EXPECT_FALSE(vb::CBool(QStringLiteral("0")));
    EXPECT_EQ(errorOf([] { vb::CBool(QStringLiteral("yes")); }), vb::errTypeMismatch);
    // Numbers far out of range overflow instead of wrapping (or worse).
    for (const char* huge : {"666666666666", "1e20", "-1e300"}) {
        // Each huge text goes to CInt, CLng, CDate and to Format with a date pattern, and all four
        // must raise errOverflow. Format therefore does not return such a text unchanged, unlike
        // "abc" in the Format tests below.
        const QString t = QString::fromUtf8(huge);
        EXPECT_EQ(errorOf([&] { vb::CInt(t); }), vb::errOverflow) << huge;
        EXPECT_EQ(errorOf([&] { vb::CLng(t); }), vb::errOverflow) << huge;
        EXPECT_EQ(errorOf([&] { vb::CDate(t); }), vb::errOverflow) << huge;
        EXPECT_EQ(errorOf([&] { vb::Format(t, QStringLiteral("yyyy/mm/dd")); }), vb::errOverflow) << huge;
    }
    // A double is read as a day serial. 2958465.5 is noon on 9999-12-31 and -657434 is 100-01-01,
    // the two ends of the accepted range; 2958466 is one day past the top and overflows.
    EXPECT_EQ(errorOf([] { vb::CDate(1e20); }), vb::errOverflow);
    EXPECT_EQ(vb::CDate(2958465.5).date(), QDate(9999, 12, 31));
    EXPECT_EQ(vb::CDate(-657434).date(), QDate(100, 1, 1));
    EXPECT_EQ(errorOf([] { vb::CDate(2958466); }), vb::errOverflow);
}

// Val reads as far as a number goes and skips blanks inside it, so " 1 2 3" gives 123, while
// "1.2.3" stops at 1.2. Text that starts with no number gives 0 instead of an error. &H reads
// hexadecimal and &O reads octal; the table expects &HFFFF to give -1.
TEST(VbNumbers, ValReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        double v;
    };
    const Case cases[] = {
        {"12abc", 12}, {" 1 2 3", 123}, {"-3.5x", -3.5}, {".5", 0.5}, {"abc", 0}, {"", 0},
        {"1.2.3", 1.2}, {"2e3", 2000}, {"1e", 1}, {"&H1F", 31}, {"&HFFFF", -1}, {"&O17", 15}, {"100m", 100},
        {"&HFFFFFFFFFFFFFFFF", -1},   // sixteen digits keep their low 32 bits
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(vb::Val(QString::fromUtf8(c.text)), c.v) << c.text;
}

// A double prints with at most 15 significant digits, so 0.1 + 0.2 shows 0.3, and a float prints
// with 7, so 999.9f hides its binary tail. Whole numbers drop the decimal point, a bool prints as
// True, and a date prints as yyyy/MM/dd. Empty gives an empty string, and a null QVariant raises
// errInvalidNull.
TEST(VbNumbers, CStrWritesNumbersAsTheRuntime)
{
    EXPECT_EQ(vb::CStr(QVariant(1.5)), QStringLiteral("1.5"));
    EXPECT_EQ(vb::CStr(QVariant(0.1 + 0.2)), QStringLiteral("0.3"));   // 15 significant digits
    EXPECT_EQ(vb::CStr(QVariant(999.9f)), QStringLiteral("999.9"));    // a single keeps 7
    EXPECT_EQ(vb::CStr(QVariant(7.0)), QStringLiteral("7"));
    EXPECT_EQ(vb::CStr(QVariant(true)), QStringLiteral("True"));
    EXPECT_EQ(vb::CStr(QVariant(int16_t(-5))), QStringLiteral("-5"));
    EXPECT_EQ(vb::CStr(QVariant(QDate(2024, 3, 9))), QStringLiteral("2024/03/09"));
    EXPECT_EQ(vb::CStr(vb::Empty()), QString());
    EXPECT_EQ(errorOf([] { vb::CStr(QVariant()); }), vb::errInvalidNull);
}

// Date texts read as Qt's own parser reads the forms "yyyy/M/d",
// "yyyy-M-d" and "yyyy.M.d" (with a time after a blank), whichever way a
// text is read.
TEST(VbDates, TextsReadAsTheParserReadsThem)
{
    // Tries the three Qt formats in turn and returns the first valid date, or an invalid QDate
    // when none of them reads the text. This is the reference that IsDate, TextDate and CDate are
    // each held to.
    auto parser = [](const QString& t) {
        for (const char* f : {"yyyy/M/d", "yyyy-M-d", "yyyy.M.d"})
            if (const QDate d = QDate::fromString(t, QLatin1String(f)); d.isValid())
                return d;
        return QDate();
    };
    const char* texts[] = {"2010/04/01", "2010/4/1", "2010-12-31", "2010.1.09", "0999/01/01", "2024/02/29",
                           "2023/02/29", "2010/13/01", "2010/00/10", "2010/4-1", "2010/4/", "2010//1",
                           "10/04/01", "20100/4/1", "2010/004/1", "2010/4/1x", "2010,4,1", "abcd/ef/gh", "+010/4/1"};
    // For each text, IsDate must match the reference's validity, TextDate must give the date or
    // nullopt, and CDate must give midnight of that date when it is valid. The texts cover a leap
    // day in a leap and a non-leap year, months 13 and 0, mixed or missing separators, short and
    // over-long fields, and trailing junk.
    for (const char* t : texts) {
        const QString text = QString::fromLatin1(t);
        const QDate want = parser(text);
        EXPECT_EQ(vb::IsDate(text), want.isValid()) << t;
        EXPECT_EQ(vb::TextDate(text), want.isValid() ? std::optional<QDate>(want) : std::nullopt) << t;
        if (want.isValid())
            EXPECT_EQ(vb::CDate(text), QDateTime(want, QTime(0, 0))) << t;
    }
    // A time alone lands on 1899-12-30, for CDate and TextDate alike. Full-width digits and
    // slashes with blanks around them read like their narrow forms.
    EXPECT_EQ(vb::CDate(QStringLiteral("9:05")), QDateTime(QDate(1899, 12, 30), QTime(9, 5)));
    EXPECT_EQ(vb::TextDate(QStringLiteral(" ２０１０／０４／０１ 9:05")), QDate(2010, 4, 1));
    EXPECT_EQ(vb::TextDate(QStringLiteral("9:05")), QDate(1899, 12, 30));
    // Width, blanks and a time part take the same rule.
    EXPECT_EQ(vb::CDate(QStringLiteral(" ２０１０／０４／０１ ")), QDateTime(QDate(2010, 4, 1), QTime(0, 0)));
    EXPECT_EQ(vb::CDate(QStringLiteral("2010/4/1 9:05")), QDateTime(QDate(2010, 4, 1), QTime(9, 5)));
    // An hour of 25 makes the whole text invalid, not just its time part.
    EXPECT_FALSE(vb::IsDate(QStringLiteral("2010/4/1 25:00")));
}

// Positions count characters from 1, so Mid(s, 2, 2) takes the second and third characters. A
// start or count past the end gives what remains, or an empty string. A start of 0, a negative
// length or a negative count raises errInvalidCall.
TEST(VbStrings, PositionsCountFromOneAndBadArgumentsRaise)
{
    const QString s = QStringLiteral("あいうえお");
    EXPECT_EQ(vb::Mid(s, 2, 2), QStringLiteral("いう"));
    EXPECT_EQ(vb::Mid(s, 4), QStringLiteral("えお"));
    EXPECT_EQ(vb::Mid(s, 9, 2), QString());
    EXPECT_EQ(vb::Left(s, 9), s);
    EXPECT_EQ(vb::Right(s, 2), QStringLiteral("えお"));
    EXPECT_EQ(errorOf([&] { vb::Mid(s, 0, 1); }), vb::errInvalidCall);
    EXPECT_EQ(errorOf([&] { vb::Mid(s, 1, -2); }), vb::errInvalidCall);
    EXPECT_EQ(errorOf([&] { vb::Left(s, -1); }), vb::errInvalidCall);

    // InStr returns a 1-based position, or 0 when nothing matches, and compares exactly unless
    // vbTextCompare is passed. An empty search text is found at the start position, 2 here. Two
    // empty strings give 0, and a start past the end gives 0.
    EXPECT_EQ(vb::InStr(QStringLiteral("abcabc"), QStringLiteral("c")), 3);
    EXPECT_EQ(vb::InStr(4, QStringLiteral("abcabc"), QStringLiteral("c")), 6);
    EXPECT_EQ(vb::InStr(QStringLiteral("abc"), QStringLiteral("C")), 0);
    EXPECT_EQ(vb::InStr(1, QStringLiteral("abc"), QStringLiteral("C"), vb::vbTextCompare), 3);
    EXPECT_EQ(vb::InStr(2, QStringLiteral("abc"), QString()), 2);
    EXPECT_EQ(vb::InStr(QString(), QString()), 0);
    EXPECT_EQ(vb::InStr(5, QStringLiteral("abc"), QStringLiteral("a")), 0);
    EXPECT_EQ(vb::InStrRev(QStringLiteral("a:b:c"), QStringLiteral(":")), 4);

    // Trim removes ordinary blanks and ideographic blanks (U+3000) from both ends; inner blanks
    // stay.
    EXPECT_EQ(vb::Trim(QStringLiteral(" \u3000ab c\u3000 ")), QStringLiteral("ab c"));
    EXPECT_EQ(vb::RTrim(QStringLiteral(" a  ")), QStringLiteral(" a"));
    EXPECT_EQ(vb::Trim(QStringLiteral("\ta\t")), QStringLiteral("\ta\t"));   // only blanks are trimmed

    // Asc and Chr are inverses for the wide character here. A single-byte code such as 0xB1 gives
    // a half-width katakana, not the Latin-1 character with that code.
    EXPECT_EQ(vb::Asc(QStringLiteral("あ")), -32096);
    EXPECT_EQ(vb::Asc(QStringLiteral("A")), 65);
    EXPECT_EQ(vb::Chr(-32096), QStringLiteral("あ"));
    EXPECT_EQ(vb::Chr(0xB1), QStringLiteral("ｱ"));

    // vbWide widens half-width katakana, joining each voiced mark to its letter, and also widens
    // ASCII letters and the blank. vbNarrow splits those forms again, and vbKatakana with vbNarrow
    // turns hiragana into half-width katakana. The flags combine with |.
    EXPECT_EQ(vb::StrConv(QStringLiteral("ｶﾞｯｺｳ ABC"), vb::vbWide), QStringLiteral("ガッコウ　ＡＢＣ"));
    EXPECT_EQ(vb::StrConv(QStringLiteral("ガッコウ"), vb::vbNarrow | vb::vbHiragana), QStringLiteral("ｶﾞｯｺｳ"));
    EXPECT_EQ(vb::StrConv(QStringLiteral("がっこう"), vb::vbKatakana | vb::vbNarrow), QStringLiteral("ｶﾞｯｺｳ"));
}

// A 0 forces a digit and a # prints one only when needed; a pattern with fewer integer places than
// the value still prints every integer digit. Ties round away from zero on the value read back to
// 15 significant digits. Sections split by ; choose the positive, negative and zero formats, and %
// multiplies by 100. Number text is formatted as a number, other text comes back unchanged, and
// True formats as -1.
TEST(VbFormat, NumberPatterns)
{
    struct Case {
        QVariant v;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {7, "00", "07"},
        {123, "00", "123"},
        {5, "000", "005"},
        {12.345, "0.0", "12.3"},
        {12.35, "0.0", "12.4"},          // half away from zero
        {2.675, "0.00", "2.68"},         // read from 15 digits, not the binary value
        {-2.5, "0", "-3"},
        {0.5, "#0.0", "0.5"},
        {59.1, "00.00", "59.10"},
        {9.12, "0.00", "9.12"},
        {1234567, "#,##0", "1,234,567"},
        {0, "#,##0", "0"},
        {999, "#,##0", "999"},
        {20240105, "####/##/##", "2024/01/05"},
        {12345, "#####", "12345"},
        {0.256, "0.0%", "25.6%"},
        {-3, "0;(0)", "(3)"},
        {0, "0;-0;zero", "zero"},
        {1.5, "0.0#", "1.5"},
        {QStringLiteral("12.5"), "000.00", "012.50"},
        {QStringLiteral("abc"), "0.0", "abc"},
        {QVariant(true), "0", "-1"},
        {QVariant(59.995f), "0.00", "60.00"},   // a single keeps its 7 digits
        {-1234.5, "#,##0", "-1,235"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::Format(c.v, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.v.toString().toStdString() << " " << c.pattern;
}

// @ right-aligns text in a field of blanks, ! left-aligns it and > upper-cases it; text longer
// than the field is kept whole. Date letters work in either case, and m or mm means minutes after
// an hour but months elsewhere. Number text, ISO text and serials such as 45000 are read as dates
// first. Named formats are matched whole, a null QVariant gives an empty string, and an empty
// pattern prints the plain value.
TEST(VbFormat, TextDateAndNamedPatterns)
{
    // A Saturday afternoon with single-digit month, day and minute, so zero padding, the weekday
    // name and PM all show up in the results.
    const QDateTime dt(QDate(2024, 3, 9), QTime(14, 5, 7));
    struct Case {
        QVariant v;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {QStringLiteral("ab"), "@@@@", "  ab"},
        {QStringLiteral("abcdef"), "@@@", "abcdef"},
        {QStringLiteral("ab"), "!@@@@", "ab  "},
        {7, "@@@", "  7"},
        {QStringLiteral("ab"), ">", "AB"},
        {dt, "yyyy/mm/dd", "2024/03/09"},
        {dt, "YYYYMMDD", "20240309"},
        {dt, "yymmdd", "240309"},
        {dt, "yy", "24"},
        {dt, "hh:nn", "14:05"},
        {dt, "HH:MM:SS", "14:05:07"},
        {dt, "h:mm", "14:05"},
        {dt, "m/d", "3/9"},
        {dt, "hh:nn AM/PM", "02:05 PM"},
        {dt, "yyyy年m月d日(aaa)", "2024年3月9日(aaa)"},
        {dt, "ddd", "土"},
        {QStringLiteral("2024/3/9"), "yyyy/mm/dd", "2024/03/09"},
        {QStringLiteral("abc"), "yyyy/mm/dd", "abc"},
        {QStringLiteral("2024-03-09T14:05:07"), "yyyy/mm/dd hh:nn:ss", "2024/03/09 14:05:07"},
        {QStringLiteral("2024-03-09 14:05"), "hh:nn", "14:05"},
        {45000, "yyyy/mm/dd", "2023/03/15"},   // a date serial
        {1.5, "Fixed", "1.50"},
        {1234.5, "Standard", "1,234.50"},
        {-1, "Yes/No", "Yes"},
        {0, "True/False", "False"},
        {dt, "Short Date", "2024/03/09"},
        {QVariant(), "0.0", ""},
        {3.25, "", "3.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::Format(c.v, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.v.toString().toStdString() << " " << c.pattern;
}

} // namespace
