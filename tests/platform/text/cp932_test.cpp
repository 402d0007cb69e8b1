#include "platform/text/cp932.h"
#include "platform/text/widthconv.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

struct Cp932Case {
    const char* utf8;
    QByteArray bytes;
};

// Windows' mapping, not plain Shift-JIS: these are the characters where the two differ
// or where a naive byte count goes wrong.
TEST(Cp932, EncodesAndDecodesTheWindowsMapping)
{
    const Cp932Case cases[] = {
        {"abc", QByteArray("abc")},
        {"ｱｲｳﾞﾟ", QByteArray("\xB1\xB2\xB3\xDE\xDF")},                  // half-width kana: one byte each
        {"～", QByteArray("\x81\x60")},                                    // U+FF5E, wave dash of Windows
        {"予", QByteArray("\x97\x5C")},                                    // trail byte 0x5C
        {"表ソ", QByteArray("\x95\x5C\x83\x5C")},
        {"①Ⅰ㈱", QByteArray("\x87\x40\x87\x54\x87\x8A")},                 // NEC row 13
        {"ⅰ髙", QByteArray("\xFA\x40\xFB\xFC")},                          // IBM extensions
        {"－", QByteArray("\x81\x7C")},                                    // full-width hyphen-minus
        {"大会名１", QByteArray("\x91\xE5\x89\xEF\x96\xBC\x82\x50")},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(cp932::encode(text), c.bytes) << c.utf8;
        EXPECT_EQ(cp932::decode(c.bytes), text) << c.utf8;
        EXPECT_EQ(cp932::byteLength(text), c.bytes.size()) << c.utf8;
    }
}

TEST(Cp932, UnrepresentableCharactersBecomeOneQuestionMark)
{
    const QString text = QString::fromUtf8("a\u00E9b\U0001F600c");   // é and an emoji (surrogate pair)
    EXPECT_EQ(cp932::encode(text), QByteArray("a?b?c"));
    EXPECT_EQ(cp932::byteLength(text), 5);
    EXPECT_EQ(cp932::charBytes(QChar(0x00E9)), 1);
    EXPECT_EQ(cp932::charBytes(QChar(0x3042)), 2);
}

TEST(Cp932, BrokenBytesDecodeToQuestionMarks)
{
    EXPECT_EQ(cp932::decode(QByteArray("a\x82")), QStringLiteral("a?"));        // lead byte at the end
    EXPECT_EQ(cp932::decode(QByteArray("\x82\x20" "b")), QStringLiteral("? b"));  // invalid trail starts afresh
    // A code with a valid trail byte that maps to nothing takes both bytes.
    EXPECT_EQ(cp932::decode(QByteArray("\x85\x40" "x")), QStringLiteral("?x"));
}

// Every defined double-byte code decodes and encodes back to itself, except
// the duplicates Windows writes under one canonical code: the NEC-selected
// IBM rows (0xED/0xEE, written as the IBM codes 0xFA-0xFC), the NEC row-13
// signs that repeat row 2, and the IBM signs that repeat NEC row 13.
TEST(Cp932, DoubleByteCodesRoundTripExceptWindowsDuplicates)
{
    auto duplicate = [](int c) {
        return (c >= 0xED40 && c <= 0xEEFC) || (c >= 0x8790 && c <= 0x879C) || (c >= 0xFA4A && c <= 0xFA54) ||
               (c >= 0xFA58 && c <= 0xFA5B);
    };
    int defined = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!cp932::isLeadByte(uchar(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const QByteArray bytes{char(lead), char(trail)};
            const QString s = cp932::decode(bytes);
            if (s == QStringLiteral("?"))
                continue;
            ++defined;
            const QByteArray back = cp932::encode(s);
            if (!duplicate((lead << 8) | trail))
                ASSERT_EQ(back, bytes) << std::hex << lead << trail;
            else
                ASSERT_EQ(cp932::decode(back), s) << std::hex << lead << trail;
        }
    }
    EXPECT_GT(defined, 7000);
    EXPECT_EQ(cp932::encode(cp932::decode(QByteArray("\xED\x40"))), QByteArray("\xFA\x5C"));   // 纊
    EXPECT_EQ(cp932::encode(cp932::decode(QByteArray("\xFA\x4A"))), QByteArray("\x87\x54"));   // Ⅰ
    EXPECT_EQ(cp932::encode(cp932::decode(QByteArray("\x87\x90"))), QByteArray("\x81\xE0"));   // ≒
}

// The encoding table is built from glibc's converter in one pass; every BMP
// character must still encode as that converter gives it on its own.
TEST(Cp932, EveryCharacterEncodesAsTheConverterAlone)
{
    iconv_t enc = iconv_open("CP932", "UTF-16LE");
    ASSERT_NE(enc, (iconv_t)-1);
    int representable = 0;
    for (uint32_t u = 0; u < 0x10000; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        char in[2] = {char(u & 0xFF), char(u >> 8)};
        char out[8];
        char* ip = in;
        char* op = out;
        size_t il = 2, ol = sizeof out;
        iconv(enc, nullptr, nullptr, nullptr, nullptr);
        int expected = -1;
        if (iconv(enc, &ip, &il, &op, &ol) != (size_t)-1) {
            const auto* b = reinterpret_cast<const unsigned char*>(out);
            const size_t n = sizeof out - ol;
            expected = n == 1 ? b[0] : n == 2 ? (b[0] << 8) | b[1] : -1;
        }
        representable += expected >= 0;
        ASSERT_EQ(cp932::code(char16_t(u)), expected) << std::hex << u;
    }
    iconv_close(enc);
    EXPECT_GT(representable, 7000);
}

// The decoding table is built the same way: every two-byte code must read
// as that converter reads it on its own ("?" where it refuses the pair).
TEST(Cp932, EveryDoubleByteCodeDecodesAsTheConverterAlone)
{
    iconv_t dec = iconv_open("UTF-16LE", "CP932");
    ASSERT_NE(dec, (iconv_t)-1);
    int defined = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!cp932::isLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            char in[2] = {char(lead), char(trail)};
            char16_t out[4];
            char* ip = in;
            char* op = reinterpret_cast<char*>(out);
            size_t il = 2, ol = sizeof out;
            iconv(dec, nullptr, nullptr, nullptr, nullptr);
            const bool ok = iconv(dec, &ip, &il, &op, &ol) != (size_t)-1 && sizeof out - ol == 2;
            defined += ok;
            const QString got = cp932::decode(QByteArray(in, 2));
            ASSERT_EQ(got.isEmpty() ? 0 : got.at(0).unicode(), ok ? out[0] : u'?') << std::hex << lead << trail;
        }
    }
    iconv_close(dec);
    EXPECT_GT(defined, 7000);
}

TEST(WidthConv, NarrowAndWide)
{
    struct Case {
        const char* wide;
        const char* narrow;
    };
    const Case cases[] = {
        {"ＡＢＣ１２３！", "ABC123!"},
        {"　", " "},
        {"ガギパピヴ", "ｶﾞｷﾞﾊﾟﾋﾟｳﾞ"},
        {"アイウ。「」、・ー", "ｱｲｳ｡｢｣､･ｰ"},
        {"ァッャ", "ｧｯｬ"},
        {"１：０２．３４", "1:02.34"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(widthconv::toNarrow(QString::fromUtf8(c.wide)), QString::fromUtf8(c.narrow)) << c.wide;
        EXPECT_EQ(widthconv::toWide(QString::fromUtf8(c.narrow)), QString::fromUtf8(c.wide)) << c.narrow;
    }
    // Hiragana, kanji and katakana without a half-width form stay.
    EXPECT_EQ(widthconv::toNarrow(QStringLiteral("あ漢ヵヶヮ")), QStringLiteral("あ漢ヵヶヮ"));
    // A mark after a base that cannot take it stays a separate mark.
    EXPECT_EQ(widthconv::toWide(QStringLiteral("ｱﾞﾏﾟ")), QStringLiteral("ア゛マ゜"));
    EXPECT_EQ(widthconv::toKatakana(QStringLiteral("がっこうA")), QStringLiteral("ガッコウA"));
    EXPECT_EQ(widthconv::toHiragana(QStringLiteral("ガッコウ漢")), QStringLiteral("がっこう漢"));
}

} // namespace
