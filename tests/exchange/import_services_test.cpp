// The shared services of the importers: splitter, message patterns, the
// error-list line and the time and date conversions.
#include "exchange/import/importers.h"
#include "exchange/import/veksys.h"

#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"

#include <gtest/gtest.h>

using namespace Veksys;

// Each case gives a line, the count funDelimiterCut must return and the fields it must fill. A
// trailing comma adds no empty field ("a,b," gives 2), a line without a comma gives 0, a lone ","
// gives one empty field, blanks around fields are kept, doubled quotes inside quotes become one
// quote, and an unclosed quote returns -1.
TEST(ImportServices, SplitterKeepsEmptyFieldsAndHonoursQuotes)
{
    struct Case {
        const char* line;
        int count;
        QStringList fields;
    };
    const Case cases[] = {
        {"a,b,c", 3, {"a", "b", "c"}},
        {"a,,b", 3, {"a", "", "b"}},
        {"a,b,", 2, {"a", "b"}},
        {"abc", 0, {}},
        {"", 0, {}},
        {",", 1, {""}},
        {" a , b", 2, {" a ", " b"}},
        {"\"東京,港区\",b", 2, {"東京,港区", "b"}},
        {"a,\"say \"\"hi\"\"\"", 2, {"a", "say \"hi\""}},
        {"a,\"\"", 2, {"a", ""}},
        {"\"open,b", -1, {}},
    };
    for (const Case& c : cases) {
        QStringList f;
        const int n = funDelimiterCut(QString::fromUtf8(c.line), f);
        EXPECT_EQ(n, c.count) << c.line;
        // Fields are compared only for a positive count; for 0 or a negative result the list is
        // not checked.
        if (n > 0) {
            // mid(1) skips element 0, so the fields are expected from index 1 onward.
            EXPECT_EQ(f.mid(1), c.fields) << c.line;
        }
    }
    // n commas give n fields, so 50 commas give 50 fields and are accepted, while 51 commas return
    // -2 and must also leave the list empty, even though the call before had filled it.
    QStringList f;
    EXPECT_EQ(funDelimiterCut(QString(50, u','), f), 50);
    EXPECT_EQ(funDelimiterCut(QString(51, u','), f), -2);
    EXPECT_TRUE(f.isEmpty());
}

TEST(ImportServices, MessagePatternsAndErrorLine)
{
    // Each % takes the next argument in turn: "[%%]" with "3" and "7" gives "[37]". With one
    // argument, the % signs left over vanish ("%a%b%" gives "xab"), and "$" becomes CR LF.
    EXPECT_EQ(funMsgFormat2(QStringLiteral("学校・学年組み合わせエラー [%%]"), "3", "7"),
              QStringLiteral("学校・学年組み合わせエラー [37]"));
    EXPECT_EQ(funMsgFormat1(QStringLiteral("%a%b%"), "x"), QStringLiteral("xab"));
    EXPECT_EQ(funMsgFormat(QStringLiteral("a$b"), {}), QStringLiteral("a\r\nb"));
    // Each number is right-aligned in 11 columns, then five blanks and the message follow: " "
    // plus eight blanks plus "12" is 11 characters, and " " plus nine blanks plus "5" is 11 again.
    EXPECT_EQ(funErrLine(12, 5, QStringLiteral("性別に誤りがあります")),
              QStringLiteral(" ") + QString(8, u' ') + "12 " + QString(9, u' ') + "5" + QString(5, u' ') +
                  QStringLiteral("性別に誤りがあります"));
    // A negative number keeps its sign inside the same 11 columns.
    EXPECT_EQ(funErrLine(-3, 0, "x"), QStringLiteral("         -3          0     x"));
}

TEST(ImportServices, NumberReader)
{
    // Blanks read as 0, surrounding blanks are trimmed, a trailing letter gives 0, "2.5" reads as
    // 2, and eleven digits give 0.
    EXPECT_EQ(funValTrim(QStringLiteral("     ")), 0);
    EXPECT_EQ(funValTrim(QStringLiteral(" 12 ")), 12);
    EXPECT_EQ(funValTrim(QStringLiteral("1a")), 0);
    EXPECT_EQ(funValTrim(QStringLiteral("2.5")), 2);
    EXPECT_EQ(funValTrim(QStringLiteral("99999999999")), 0);
}

// A leading zero in the minutes becomes a blank, and an empty minutes field leaves three blanks.
// Blanks or all zeros give 99:99.99. For strokes 6 and 7 even a valid time gives 99:99.99, and a
// single tenths digit is filled out to two ("12:34.5 " to "12:34.50").
TEST(ImportServices, VeksysEntryTimes)
{
    struct Case {
        int stroke;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {1, "01:02.34", " 1:02.34"}, {1, "  :59.12", "   59.12"}, {1, "  :05.00", "    5.00"},
        {1, "99:99.99", "99:99.99"}, {1, "        ", "99:99.99"}, {1, "00:00.00", "99:99.99"},
        {6, "01:02.34", "99:99.99"}, {7, "01:02.34", "99:99.99"}, {2, "12:34.5 ", "12:34.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(funEntryTimeConv(c.stroke, QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// The last two digits before the point are seconds and the ones before them are minutes: "102.34"
// gives " 1:02.34". Only the last four digits count ("12345" gives 23:45), hundredths past two are
// cut off, and one decimal stays one, padded with a blank. Seconds of 60 ("60.00", "1260.00") and
// 60 minutes ("6000.00") are refused, while "abc" and "1:02.34" are accepted but give 99:99.99.
TEST(ImportServices, CsvEntryTimes)
{
    struct Case {
        const char* in;
        bool ok;
        const char* out;
    };
    const Case cases[] = {
        {"59.12", true, "   59.12"},  {"102.34", true, " 1:02.34"}, {"1234.56", true, "12:34.56"},
        {"1234.567", true, "12:34.56"}, {"59.1", true, "   59.1 "}, {"59", true, "   59.0 "},
        {"5912", true, "59:12.0 "},  {"12345", true, "23:45.0 "},  {"", true, "99:99.99"},
        {"0", true, "99:99.99"},     {"0.00", true, "99:99.99"},   {"abc", true, "99:99.99"},
        {"1:02.34", true, "99:99.99"}, {"6000.00", false, ""},     {"1260.00", false, ""},
        {"58.60", true, "   58.60"}, {"60.00", false, ""},
    };
    for (const Case& c : cases) {
        QString form;
        EXPECT_EQ(funCsvTimeForm(QString::fromLatin1(c.in), form), c.ok) << c.in;
        if (c.ok) {
            // Only accepted inputs have their text compared.
            EXPECT_EQ(funCsvTimeText(form), QString::fromLatin1(c.out)) << c.in;
        }
    }
}

// The importer reads the usual times without the general converters; over
// every short text of digits, blanks, points and a letter, form and text
// must stay what the general number and time conversions make of them.
TEST(ImportServices, CsvEntryTimesAgreeWithTheGeneralConversions)
{
    // The reference form is the last four characters before the point, right-justified, then the
    // point and at most two decimals padded with blanks, or ".0 " when there is no point. For
    // example, "59.1" gives "  59" + "." + "1 ".
    auto generalForm = [](const QString& t) {
        auto right4 = [](const QString& s) { return s.size() >= 4 ? s.right(4) : s.rightJustified(4, u' '); };
        const qsizetype point = t.indexOf(u'.');
        return point < 0 ? right4(t) + QStringLiteral(".0 ")
                         : right4(t.left(point)) + u'.' + t.mid(point + 1, 2).leftJustified(2, u' ');
    };
    // ToSingle may throw on such texts; that case is treated as 0 and gives 99:99.99. Otherwise
    // the minutes come from the first two characters: for "  59.1 " they read 0, so three blanks
    // plus "59.1 " go to funTimeCnv, giving "   59.1 ".
    auto generalText = [](const QString& form) {
        float v = 0;
        try {
            v = ToSingle(form);
        } catch (const std::exception&) {
        }
        if (!(v > 0))
            return QStringLiteral("99:99.99");
        const int m = funToInteger(form.mid(0, 2));
        return funTimeCnv(2, (m < 1 ? QStringLiteral("   ") : QStringLiteral("%1:").arg(m, 2, 10, QLatin1Char(' '))) + form.right(5));
    };
    // Seven characters over lengths 0 to 6 give 1 + 7 + ... + 7^6 = 137,257 inputs, which is what
    // the final check relies on.
    const QString alphabet = QStringLiteral(" 0159.x");
    int compared = 0;
    for (int len = 0; len <= 6; ++len) {
        int total = 1;
        for (int k = 0; k < len; ++k)
            total *= int(alphabet.size());
        for (int code = 0; code < total; ++code) {
            QString in;
            // code is read as base-7 digits, lowest first, each one picking a character.
            for (int k = 0, c = code; k < len; ++k, c /= int(alphabet.size()))
                in += alphabet.at(c % alphabet.size());
            QString form;
            // The return value is ignored on purpose, so refused inputs must also leave the same
            // form as the reference.
            funCsvTimeForm(in, form);
            // ASSERT stops at the first mismatch instead of reporting every one of the 137,257
            // inputs.
            ASSERT_EQ(form, generalForm(in)) << qPrintable(in);
            ASSERT_EQ(funCsvTimeText(form), generalText(form)) << qPrintable(in);
            ++compared;
        }
    }
    EXPECT_GT(compared, 100000);
}

// Names and kana are cut to their byte widths without the general cut; both
// must give the same text.
TEST(ImportServices, FixedWidthTextsAgreeWithTheGeneralCut)
{
    // The texts mix full-width, half-width and multi-byte characters and blanks of both widths, so
    // widths 0 to 14 make cuts fall inside a character as well as between characters.
    const char* const texts[] = {"東京ｽｲﾐﾝｸﾞｸﾗﾌﾞ", "ａｂｃ", "東", "　東　", "　　", " 　 ", "A東B", "泳者1",
                                 "\xF0\x9F\x98\x80東", "東\xF0\x9F\x98\x80", "é東", "abc"};
    for (const char* t : texts)
        for (int width = 0; width <= 14; ++width) {
            const QString text = QString::fromUtf8(t);
            // funNullCnv with ncFixedText is the general cut taken as the reference.
            EXPECT_EQ(funFixed(text, width), funNullCnv(text, ncFixedText, int16_t(width)).toString())
                << t << " " << width;
        }
}

TEST(ImportServices, BirthDatesAndEventCodes)
{
    // With reference year 2026, two-digit years 10 read as 2010 but 26 and 99 read as 19xx.
    EXPECT_EQ(funBirthConv(QStringLiteral("100203"), 2026), QStringLiteral("2010/02/03"));
    EXPECT_EQ(funBirthConv(QStringLiteral("260203"), 2026), QStringLiteral("1926/02/03"));
    EXPECT_EQ(funBirthConv(QStringLiteral("990101"), 2026), QStringLiteral("1999/01/01"));
    // The first digit gives the stroke and the last four the distance in metres ("11500" is
    // 1500m). A 75 distance, 50 with strokes 5 and 6, a leading blank, four digits or an empty
    // text are refused.
    for (const char* good : {"10050", "11500", "50400", "60800", "70100"})
        EXPECT_TRUE(funIsEventCode(QString::fromLatin1(good))) << good;
    for (const char* bad : {"10075", "5-100", " 10050", "1005", "50050", "60050", ""})
        EXPECT_FALSE(funIsEventCode(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(funEventStroke(QStringLiteral("40100")), QStringLiteral("バタフライ"));
    EXPECT_EQ(funEventDistance(QStringLiteral("11500")), QStringLiteral("1500m"));
    EXPECT_EQ(funEventDistance(QStringLiteral("10050")), QStringLiteral("50m"));
}

// A plan's values read back as they were added, also after their room is
// given back and when a run of them is taken from the middle: numbers,
// Nulls, texts (empty, with a null or a surrogate pair inside, long) and
// values of other kinds.
TEST(ImportServices, PlanValuesKeepWhatWasAdded)
{
    const QChar pair[] = {QChar(char16_t(0xD83D)), QChar(char16_t(0xDE00))};
    const QVariantList added = {
        QVariant(7), QVariant(), QVariant(QStringLiteral("自由形")), QVariant(QString()), QVariant(-1),
        QVariant(QStringLiteral("前") + QChar(u'\0') + QStringLiteral("後")), QVariant(QString(pair, 2)),
        QVariant(2.5), QVariant(true), QVariant(QString(5000, u'長')), QVariant(int(INT32_MIN)),
        QVariant(qint64(1) << 40)};
    Veksys::PlanValues v;
    v.reserve(4, 8);
    for (const QVariant& a : added)
        v.add(a);
    v.squeeze();
    ASSERT_EQ(v.size(), added.size());
    // A Null must come back invalid, and strings are compared by type and content so an empty
    // string stays a string. Other values need an equal value and the same type id, so 2.5 or true
    // cannot come back as a different kind.
    auto same = [](const QVariant& got, const QVariant& want) {
        if (!want.isValid())
            return !got.isValid();
        if (want.typeId() == QMetaType::QString)
            return got.typeId() == QMetaType::QString && got.toString() == want.toString();
        return got == want && got.typeId() == want.typeId();
    };
    for (qsizetype i = 0; i < added.size(); ++i)
        EXPECT_TRUE(same(v.value(i), added[i])) << i;
    // values(5, 4) gives the values at indexes 5 to 8.
    const QVariantList middle = v.values(5, 4);
    ASSERT_EQ(middle.size(), 4);
    for (qsizetype i = 0; i < 4; ++i)
        EXPECT_TRUE(same(middle[i], added[5 + i])) << i;
    // Only indexes 10 and 11 exist, so asking for nine from 10 returns two.
    EXPECT_EQ(v.values(10, 9).size(), 2);
}
