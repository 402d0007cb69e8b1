/*
 * Tests the conversions between meet words and numeric codes. funCodeOf reads a code from text for
 * a category, and funCodeToName gives the fixed-width name for a code. funYear4 widens a short
 * year against a given date. funMojiOut and funMojiCov turn codes into words and words or combo
 * items back into codes for named kinds. funMojiCov also reads the stroke table mt1100 in a
 * TempMeet database, so those tests need a working meet.
 */
#include "core/records/codewords.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"

#include <gtest/gtest.h>

using namespace records;

namespace {

// One row of the funCodeOf table: category, UTF-16 text and the expected code.
struct CodeOfCase { short category; const char16_t* text; short expected; };

} // namespace

TEST(CodeOf, KeyOrderAndWidthDecideTheCode)
{
    // Texts that hold more than one key show that key order matters: タイム決勝 contains 決勝 but gives
    // 2, not 5.
    const CodeOfCase cases[] = {
        // rounds: half-width katakana and letters match after widening
        {kCodeRound, u"ﾀｲﾑ決勝", 2}, {kCodeRound, u"タイム決勝", 2}, {kCodeRound, u"予選", 1},
        {kCodeRound, u"準決勝", 5}, {kCodeRound, u"決勝", 5}, {kCodeRound, u"スイムオフ", 6},
        {kCodeRound, u"Ａ決勝", 4}, {kCodeRound, u"A決勝", 4}, {kCodeRound, u"Ｂ決勝", 3},
        // strokes: 個 wins over the medley-relay word
        {kCodeStroke, u"ﾒﾄﾞﾚｰﾘﾚｰ", 7}, {kCodeStroke, u"メドレーリレー", 7}, {kCodeStroke, u"リレー", 6},
        {kCodeStroke, u"個人メドレー", 5}, {kCodeStroke, u"自由形", 1}, {kCodeStroke, u"ﾊﾞﾀﾌﾗｲ", 4},
        {kCodeStroke, u"背泳ぎ", 2}, {kCodeStroke, u"平泳ぎ", 3},
        {kCodeSex, u"男子", 1}, {kCodeSex, u"女子", 2}, {kCodeSex, u"混合", 3},
        // distances: only a trailing half-width m is removed
        {kCodeDistance, u"1500m", 7}, {kCodeDistance, u"300", 8}, {kCodeDistance, u"150m", 0},
        {kCodeDistance, u"50ｍ", 0}, {kCodeDistance, u"25m", 1}, {kCodeDistance, u" 100m ", 3},
        {kCodeDistance, u"abcm", 0}, {kCodeDistance, u"99999m", 0},
        // school levels: 大 before 学
        {kCodeGaku, u"大学", 4}, {kCodeGaku, u"中学", 2}, {kCodeGaku, u"高専", 3}, {kCodeGaku, u"高校", 3},
        {kCodeGaku, u"学童", 1}, {kCodeGaku, u"小学", 1}, {kCodeGaku, u"一般", 0},
        {kCodeWeather, u"晴", 1}, {kCodeWeather, u"曇り", 3}, {kCodeWeather, u"雨", 2}, {kCodeWeather, u"雪", 0},
        {7, u"予選", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(funCodeOf(c.category, QString::fromUtf16(c.text)), c.expected)
            << "category " << c.category << " text " << QString::fromUtf16(c.text).toStdString();

    // Blank or null text gives 0 in every category from 1 to 7.
    for (short category = 1; category <= 7; ++category) {
        EXPECT_EQ(funCodeOf(category, QStringLiteral("   ")), 0) << category;
        EXPECT_EQ(funCodeOf(category, QString()), 0) << category;
    }
}

TEST(CodeToName, FixedWidthNamesAndOutOfRange)
{
    // Real names are padded with full-width spaces to a byte width, while codes out of range give
    // half-width blanks of that width. For rounds, 予選 plus three full-width spaces is 10 bytes,
    // matching the 10 blanks for code 7.
    EXPECT_EQ(funCodeToName(kCodeRound, 1), QStringLiteral("予選　　　"));
    EXPECT_EQ(funCodeToName(kCodeRound, 6), QStringLiteral("スイムオフ"));
    EXPECT_EQ(funCodeToName(kCodeRound, 7), QString(10, u' '));
    EXPECT_EQ(funCodeToName(kCodeStroke, 7), QStringLiteral("メドレーリレー"));
    // Strokes are 14 bytes wide: メドレーリレー is 7 double-byte characters, and codes 0 and 8 give 14
    // blanks.
    EXPECT_EQ(funCodeToName(kCodeStroke, 8), QString(14, u' '));
    EXPECT_EQ(funCodeToName(kCodeStroke, 0), QString(14, u' '));
    EXPECT_EQ(funCodeToName(kCodeSex, 3), QStringLiteral("混合"));
    EXPECT_EQ(funCodeToName(kCodeSex, 4), QString(4, u' '));
    EXPECT_EQ(funCodeToName(kCodeDistance, 7), QStringLiteral("1500m"));
    // Distances are right-aligned in four places before the m, so 300 becomes " 300m" and codes
    // out of range give "    m".
    EXPECT_EQ(funCodeToName(kCodeDistance, 8), QStringLiteral(" 300m"));
    EXPECT_EQ(funCodeToName(kCodeDistance, 0), QStringLiteral("    m"));
    EXPECT_EQ(funCodeToName(kCodeDistance, 9), QStringLiteral("    m"));
    EXPECT_EQ(funCodeToName(kCodeGaku, 1), QStringLiteral("学童"));
    // The two school-level categories name code 1 differently: 学童 and 小学.
    EXPECT_EQ(funCodeToName(kCodeGakuOld, 1), QStringLiteral("小学"));
    EXPECT_EQ(funCodeToName(kCodeGakuOld, 6), QStringLiteral("高専"));
    EXPECT_EQ(funCodeToName(kCodeGaku, -1), QString(4, u' '));
    // An unknown category gives empty text, not blanks.
    EXPECT_EQ(funCodeToName(7, 1), QString());

    // Every name reads back as its own code.
    for (short code = 1; code <= 6; ++code)
        EXPECT_EQ(funCodeOf(kCodeRound, funCodeToName(kCodeRound, code)), code) << code;
    for (short code = 1; code <= 7; ++code)
        EXPECT_EQ(funCodeOf(kCodeStroke, funCodeToName(kCodeStroke, code)), code) << code;
    // The padded " 300m" reads back as 8 because funCodeOf trims blanks before it removes the m.
    for (short code = 1; code <= 8; ++code)
        EXPECT_EQ(funCodeOf(kCodeDistance, funCodeToName(kCodeDistance, code)), code) << code;
}

TEST(Year4, NeverLaterThanTheCurrentYear)
{
    const QDate in2024(2024, 6, 1);
    // A two-digit year no later than the date's own two digits falls in that century, otherwise in
    // the one before. In 2024, "24" gives 2024 but "25" gives 1925.
    EXPECT_EQ(funYear4(QStringLiteral("24"), in2024), QStringLiteral("2024"));
    EXPECT_EQ(funYear4(QStringLiteral("25"), in2024), QStringLiteral("1925"));
    EXPECT_EQ(funYear4(QStringLiteral("5"), in2024), QStringLiteral("2005"));
    // Empty or non-numeric text gives "2000".
    EXPECT_EQ(funYear4(QString(), in2024), QStringLiteral("2000"));
    EXPECT_EQ(funYear4(QStringLiteral("ab"), in2024), QStringLiteral("2000"));
    for (int year : {2000, 2026, 2099}) {
        const QDate today(year, 1, 1);
        // "99" is 1999 except in 2099, and "00" is 2000 in each year tried.
        EXPECT_EQ(funYear4(QStringLiteral("99"), today), year == 2099 ? QStringLiteral("2099") : QStringLiteral("1999")) << year;
        EXPECT_EQ(funYear4(QStringLiteral("00"), today), QStringLiteral("2000")) << year;
    }
}

TEST(MojiOut, WordsOfCodes)
{
    struct Case { const char16_t* kind; QVariant value; const char16_t* word; };
    const Case cases[] = {
        {u"性別", 2, u"女子"}, {u"性別", QStringLiteral("2"), u"女子"}, {u"性別", QStringLiteral(" 3 "), u"混合"},
        {u"性別", 4, u""}, {u"性別", QVariant(), u""}, {u"性別", QStringLiteral("  "), u""},
        {u"性別", QStringLiteral("男子"), u""}, {u"性別", 1.5, u""},
        {u"競技面", 0, u"なし"}, {u"競技面", 2, u"B面"}, {u"午前午後", 1, u"午前"}, {u"午前午後", 3, u""},
        {u"種目", 1, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(funMojiOut(QString::fromUtf16(c.kind), c.value), QString::fromUtf16(c.word))
            << QString::fromUtf16(c.kind).toStdString() << " " << c.value.toString().toStdString();
}


TEST(MojiCov, WordsAndComboItemsBackToCodes)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    // A stroke text stored with trailing blanks still finds its sort number.
    meet.exec(QStringLiteral("UPDATE mt1100 SET sKind = 'バタフライ  ' WHERE iSort = 4"));
    struct Case { const char16_t* kind; QVariant value; QVariant expected; };
    // Empty text is the failure result, which is kept apart from an invalid QVariant for a word
    // not found and from numbers for codes.
    const QVariant empty = QString();
    const Case cases[] = {
        {u"性別", QVariant(), 1}, {u"性別", QStringLiteral("  "), 1}, {u"性別", QStringLiteral("女子"), 2},
        {u"性別", QStringLiteral("混合"), 3}, {u"性別", QStringLiteral("不明"), empty}, {u"性別", 2, empty},
        {u"競技面", QVariant(), 0}, {u"競技面", QStringLiteral("A面"), 1}, {u"競技面", QStringLiteral("B面"), 2},
        {u"競技面", QStringLiteral("Ｂ面"), empty}, {u"午前午後", QStringLiteral("午後"), 2},
        {u"午前午後", QStringLiteral("なし"), 0}, {u"午前午後", QString(), 0},
        {u"ComboSplit", QStringLiteral("2:B面"), 2}, {u"ComboSplit", QStringLiteral("40000:x"), 40000},
        {u"ComboSplit", QVariant(), 0}, {u"ComboSplit2", QStringLiteral("2:B面"), QStringLiteral("B面")},
        {u"ComboSplit2", QStringLiteral("1:a:b"), QStringLiteral("a:b")}, {u"ComboSplit2", QString(), empty},
        {u"種目", QStringLiteral("背泳ぎ"), 2}, {u"種目", QStringLiteral("バタフライ"), 4},
        {u"種目", QStringLiteral("犬かき"), QVariant()}, {u"種目", QString(), 1},
        {u"距離", QStringLiteral("1500m"), 8}, {u"距離", QStringLiteral("150m"), QVariant()},
        {u"距離", QVariant(), 1}, {u"学年", QStringLiteral("1"), empty},
    };
    ui::MsgBoxScript boxes;
    for (const Case& c : cases) {
        const QVariant got = funMojiCov(QString::fromUtf16(c.kind), c.value);
        const std::string what = QString::fromUtf16(c.kind).toStdString() + " " + c.value.toString().toStdString();
        // Null state, text and QString type are checked separately, so 2 and "2" would not pass
        // for each other.
        EXPECT_EQ(got.isNull(), c.expected.isNull()) << what;
        EXPECT_EQ(got.toString(), c.expected.toString()) << what;
        // Codes come back as numbers, words and failures as texts.
        EXPECT_EQ(got.typeId() == QMetaType::QString, c.expected.typeId() == QMetaType::QString) << what;
    }
    // None of these results, the empty-text failures included, shows a box.
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(MojiCov, FailuresShowTheErrorBoxAndGiveAnEmptyText)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    // The quote is doubled in SQL, so the stored name is O'Brien with sort number 9.
    meet.exec(QStringLiteral("INSERT INTO mt1100 (sKind, iSort, iTable) VALUES ('O''Brien', 9, 1)"));
    ui::MsgBoxScript boxes;
    // An apostrophe is part of the name, not of the statement.
    EXPECT_EQ(funMojiCov(QStringLiteral("種目"), QStringLiteral("O'Brien")).toInt(), 9);
    // A name shaped like SQL is matched as plain text and finds nothing, without a box.
    EXPECT_EQ(funMojiCov(QStringLiteral("種目"), QStringLiteral("x' OR '1'='1")), QVariant());
    EXPECT_TRUE(boxes.shown().empty());
    // Items without a number before the colon give empty text, and each one shows a critical box.
    for (const char16_t* item : {u"B面", u"x:B面"}) {
        const QVariant got = funMojiCov(QStringLiteral("ComboSplit"), QString::fromUtf16(item));
        EXPECT_EQ(got.typeId(), QMetaType::QString);
        EXPECT_TRUE(got.toString().isEmpty());
    }
    ASSERT_EQ(boxes.shown().size(), 2u);
    for (const auto& box : boxes.shown()) {
        EXPECT_TRUE(box.prompt.startsWith(QStringLiteral("[funMojiCov:"))) << box.prompt.toStdString();
        EXPECT_TRUE(box.buttons & ui::vbCritical);
    }
}
