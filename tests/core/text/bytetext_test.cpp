/*
 * Checks the helpers that measure and cut a QString by its CP932 byte positions: ASCII and
 * half-width katakana take one byte, other characters two, and a character CP932 cannot write one.
 * The tests cover measuring and classifying bytes, unpadded slices, fixed-width slices and
 * padding, subPutB, which overwrites part of a line in place, and the conversions to narrow text
 * and ANSI bytes. Wherever a cut falls inside a two-byte character, a blank takes that character's
 * place.
 */
#include "core/text/bytetext.h"
#include "platform/text/vbfunc.h"

#include <gtest/gtest.h>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

TEST(ByteText, MeasuresAndClassifies)
{
    // 1 byte for a and 2 for あ make 3.
    EXPECT_EQ(LenByte(u("aあ")), 3);
    EXPECT_EQ(funByteCount(u("aあ")), 3);
    // ｱ and ｲ 1 byte each, 予 and ～ 2 each: 6 in all.
    EXPECT_EQ(LenByte(u("ｱｲ予～")), 6);
    EXPECT_THROW(funByteCount(QString(20000, QChar(0x3042))), vb::Error);   // 40,000 bytes overflow 16 bits

    // 0 for mixed widths, -1 when every character is two-byte (and for empty text), 1 when all are
    // one-byte.
    EXPECT_EQ(IsZenkaku(u("aあ")), 0);
    EXPECT_EQ(IsZenkaku(u("あい")), -1);
    EXPECT_EQ(IsZenkaku(u("ab")), 1);
    EXPECT_EQ(IsZenkaku(u("ｱｲ")), 1);
    EXPECT_EQ(IsZenkaku(QString()), -1);
    EXPECT_TRUE(funIsHankaku(u("ｱｲ")));
    EXPECT_TRUE(funIsHankaku(QString()));
    EXPECT_FALSE(funIsHankaku(u("ｱ１")));

    // Bytes are counted from 1: 0 marks a one-byte character or a position outside the text, -1 a
    // lead byte and 1 a trail byte. In aあb, あ is bytes 2-3.
    const int kinds[] = {0, 0, -1, 1, 0, 0};   // bytes 0 .. 5 of aあb
    for (int n = 0; n <= 5; ++n)
        EXPECT_EQ(GetByteKind(u("aあb"), n), kinds[n]) << n;
}

TEST(ByteText, UnpaddedSlices)
{
    struct Case {
        const char* text;
        int start, length;
        const char* expected;
    };
    // Start is a 1-based byte, and length -1 reads to the end. Half a character at either edge
    // becomes a blank: "あいう" from byte 2 gives " い". Nothing is padded, so "aあ" for 9 bytes stays
    // "aあ".
    const Case mids[] = {
        {"あいう", 2, 3, " い"}, {"あいう", 1, 3, "あ "}, {"あいう", 3, -1, "いう"}, {"ab", 3, 1, ""},
        {"あいう", 2, 1, " "},   {"ab", 0, 1, ""},        {"ab", 1, 0, ""},        {"aあ", 1, 9, "aあ"},
    };
    for (const auto& c : mids)
        EXPECT_EQ(MidByte(u(c.text), c.start, c.length), u(c.expected)) << c.text << c.start << c.length;
    EXPECT_THROW(MidByte(u("ab"), 1, -2), vb::Error);

    // Byte 5 is the lead byte of う, so it becomes a blank; -1 keeps the whole text.
    EXPECT_EQ(LeftByte(u("あいう"), 5), u("あい "));
    EXPECT_EQ(LeftByte(u("あいう"), 0), QString());
    EXPECT_EQ(LeftByte(u("あいう"), -1), u("あいう"));
    EXPECT_EQ(LeftByte(u("あいう"), 6), u("あいう"));
    EXPECT_THROW(LeftByte(u("ab"), -2), vb::Error);
    // The last 3 bytes begin at い's trail byte, which becomes a blank.
    EXPECT_EQ(RightByte(u("あいう"), 3), u(" う"));
    EXPECT_EQ(RightByte(u("ab"), 5), u("ab"));
    EXPECT_EQ(RightByte(u("ab"), 0), QString());
}

TEST(ByteText, FixedWidthSlices)
{
    // funLeftB pads to the width, and the width is capped at 512.
    EXPECT_EQ(funLeftB(u("あいう"), 3), u("あ "));
    EXPECT_EQ(funLeftB(u("ab"), 5), u("ab   "));
    EXPECT_EQ(funLeftB(u("ab"), 0), QString());
    EXPECT_EQ(funLeftB(u("ab"), 600).size(), 512);

    // funMidB always returns len bytes: byte 6 is う's trail byte and becomes a blank, then comes
    // え, and past the end it pads.
    EXPECT_EQ(funMidB(u("あいうえ"), 6, 3), u(" え"));
    EXPECT_EQ(funMidB(u("あいう"), 3, 2), u("い"));
    EXPECT_EQ(funMidB(u("ab"), 5, 2), u("  "));
    EXPECT_EQ(funMidB(u("aｱ予b"), 2, 4), u("ｱ予b"));
    EXPECT_EQ(funMidB(u("あい"), 2, 5), u(" い  "));
    EXPECT_THROW(funMidB(u("ab"), 0, 2), vb::Error);

    // Unlike funMidB, a start on a trail byte is expected to move back to its lead byte: byte 4 of
    // "あいう" starts at 3, so 2 bytes give い and 3 give い plus a blank for half of う.
    EXPECT_EQ(funByteSlice(u("あいう"), 4, 2), u("い"));
    EXPECT_EQ(funByteSlice(u("あいう"), 4, 3), u("い "));
    EXPECT_EQ(funByteSlice(u("abc"), 1, 5), u("abc  "));
    EXPECT_THROW(funByteSlice(u("ab"), 0, 2), vb::Error);

    // Right-aligns to the width, and text longer than the width throws.
    EXPECT_EQ(funPadB(u("12"), 5), u("   12"));
    EXPECT_EQ(funPadB(u("12345"), 5), u("12345"));
    EXPECT_EQ(funPadB(u("あ"), 3), u(" あ"));
    EXPECT_THROW(funPadB(u("123456"), 5), vb::Error);
}

TEST(ByteText, PutKeepsTheLinesByteLength)
{
    struct Case {
        const char* line;
        int column;
        const char* value;
        const char* expected;
    };
    // The column is a 1-based byte, and the line keeps its byte length. A two-byte character the
    // value cuts into becomes a blank on the side not written, and a value running past the end is
    // cut. A column outside the line, an empty value or an empty line leave it as it was.
    const Case cases[] = {
        {"          ", 9, "あい", "        あ"},
        {"あいうえ", 2, "ab", " ab うえ"},
        {"あいうえ", 2, "b", " bいうえ"},
        {"あいうえ", 3, "かき", "あかきえ"},
        {"abcdef", 1, "XY", "XYcdef"},
        {"abcdef", 6, "XYZ", "abcdeX"},
        {"abcdef", 3, "あ", "abあef"},
        {"abc", 4, "X", "abc"},     // column past the line: unchanged
        {"abc", 0, "X", "abc"},
        {"abc", 1, "", "abc"},
        {"", 1, "X", ""},
    };
    for (const auto& c : cases) {
        QString line = u(c.line);
        subPutB(line, c.column, u(c.value));
        EXPECT_EQ(line, u(c.expected)) << c.line << " " << c.column << " " << c.value;
        EXPECT_EQ(LenByte(line), LenByte(u(c.line)));
    }
}

// A character beyond the 16-bit range (two UTF-16 units) that CP932 writes
// as one "?" byte: positions after it must not drift, nor the pair be split.
TEST(ByteText, CharacterOutsideCp932CountsOneByteEverywhere)
{
    const QString yoshi = u("𠮷あい");   // bytes: ? (1), あ (2-3), い (4-5)
    // The pair counts as 1 byte, then 2 for あ and 2 for い.
    EXPECT_EQ(LenByte(yoshi), 5);
    const int kinds[] = {0, 0, -1, 1, -1, 1, 0};   // bytes 0 .. 6
    for (int n = 0; n <= 6; ++n)
        EXPECT_EQ(GetByteKind(yoshi, n), kinds[n]) << n;
    // Byte 2 is あ, with no drift from the two UTF-16 units before it.
    EXPECT_EQ(funByteSlice(yoshi, 2, 2), u("あ"));
    EXPECT_EQ(funByteSlice(yoshi, 3, 4), u("あい"));
    EXPECT_EQ(funByteSlice(yoshi, 1, 3), u("𠮷あ"));
    EXPECT_EQ(funMidB(yoshi, 3, 3), u(" い"));
    // The pair is kept whole, and half of あ becomes a blank.
    EXPECT_EQ(MidByte(yoshi, 1, 2), u("𠮷 "));
    QString line = yoshi;
    subPutB(line, 2, u("ab"));
    EXPECT_EQ(line, u("𠮷abい"));
}

TEST(ByteText, NarrowAndAnsiBytes)
{
    // Full-width letters, digits, the ideographic space, katakana (ガ splits into ｶﾞ) and 。 become
    // half-width, while hiragana and kanji stay.
    EXPECT_EQ(ToNarrow(u("ＡＢ１　ガ。あ漢")), u("AB1 ｶﾞ｡あ漢"));
    // 予 becomes its two CP932 bytes, the second being 0x5C, and a stays one byte.
    EXPECT_EQ(ToAnsiBytes(u("予a")), QByteArray("\x97\x5C" "a"));
}

} // namespace
