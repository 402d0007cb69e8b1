/*
 * Checks the value helpers: null and blank substitution, conversion by kind to a width, field
 * cutting, replacing, CSV quoting, character checks, line-edit helpers, and the string and number
 * input checks that show a message box. ui::MsgBoxScript records each box shown, so the checks
 * read its prompt, title and buttons from the script's list.
 */
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

TEST(Values, NzAndSz)
{
    // Nz replaces only a null variant; vb::Empty() stays empty.
    EXPECT_EQ(Nz(QVariant(), 0), QVariant(0));
    EXPECT_TRUE(vb::IsEmpty(Nz(vb::Empty(), 0)));
    EXPECT_EQ(Nz(QVariant(5), 0), QVariant(5));
    // Sz treats text of ASCII or ideographic blanks as missing, but keeps text with anything else
    // in it, its blanks included.
    EXPECT_EQ(Sz(u("   "), u("x")).toString(), u("x"));
    EXPECT_EQ(Sz(u(" a "), u("x")).toString(), u(" a "));
    EXPECT_EQ(Sz(u("\u3000"), u("x")).toString(), u("x"));
}

TEST(Values, NullCnvByKind)
{
    struct Case {
        QVariant value;
        int kind;
        int16_t width;
        QVariant expected;
    };
    // Kind 1 yields int16_t: "12.5" gives 12 and "13.5" gives 14, while text that is not a number
    // or is beyond 16 bits gives the width argument. Kind 2 fits text to the width in bytes, a
    // double-byte character taking two, so "あいう" at 5 keeps two characters and a blank; kind 4
    // right-aligns and blanks text too long. Kind 3 is true for null here, kind 5 gives a number
    // or a null variant, and kind 6 turns blank or null into "".
    const Case cases[] = {
        {QVariant(), 1, 0, QVariant::fromValue(int16_t(0))},
        {u("abc"), 1, 7, QVariant::fromValue(int16_t(7))},
        {u("12.5"), 1, 0, QVariant::fromValue(int16_t(12))},
        {u("13.5"), 1, 0, QVariant::fromValue(int16_t(14))},
        {u("40000"), 1, 3, QVariant::fromValue(int16_t(3))},   // beyond 16 bits: the blank result
        {u("  "), 1, 9, QVariant::fromValue(int16_t(9))},
        {u("abc"), 2, 5, u("abc  ")},
        {u("あいう"), 2, 5, u("あい ")},
        {QVariant(), 2, 3, u("   ")},
        {QVariant(42), 2, 4, u("42  ")},
        {u("123456"), 4, 4, u("    ")},
        {QVariant(42), 4, 4, u("  42")},
        {QVariant(), 3, 0, QVariant(true)},
        {u("x"), 3, 0, QVariant(false)},
        {u(" "), 5, 0, QVariant()},
        {u("abc"), 5, 0, QVariant()},
        {u("7"), 5, 0, QVariant::fromValue(int16_t(7))},
        {u(" "), 6, 0, u("")},
        {u("x"), 6, 0, u("x")},
        {QVariant(), 6, 0, u("")},
    };
    for (const auto& c : cases) {
        const QVariant r = funNullCnv(c.value, c.kind, c.width);
        EXPECT_EQ(r, c.expected) << c.value.toString().toStdString() << " kind " << c.kind;
        // The type is compared too, since QVariant equality can hold across numeric types and
        // would let an int pass for an int16_t.
        EXPECT_EQ(r.typeId(), c.expected.typeId()) << c.value.toString().toStdString() << " kind " << c.kind;
    }
    // An unknown kind gives vb::Empty, and a width of 600 is held to 512 characters.
    EXPECT_TRUE(vb::IsEmpty(funNullCnv(u("x"), 9, 0)));
    EXPECT_EQ(funNullCnv(u("x"), 2, 600).toString().size(), 512);
}

TEST(Values, TextOperations)
{
    struct Field {
        const char* text;
        int n;
        const char* sep;
        const char* expected;
    };
    // Fields count from 1; a number past the last, or 0, gives the last field, text without the
    // separator is one field, and empty fields come back empty.
    const Field fields[] = {
        {"a,b,c", 1, ",", "a"},   {"a,b,c", 2, ",", "b"}, {"a,b,c", 3, ",", "c"}, {"a,b,c", 5, ",", "c"},
        {"a,b,c", 0, ",", "c"},   {"a::b", 2, "::", "b"}, {"abc", 2, "::", "abc"}, {"", 1, ",", ""},
        {",x", 1, ",", ""},       {"a,,c", 2, ",", ""},   {"a:::b", 2, "::", ""},
    };
    for (const auto& f : fields)
        EXPECT_EQ(GetField(u(f.text), f.n, u(f.sep)), u(f.expected)) << f.text << " " << f.n;

    EXPECT_EQ(ReplaceAll(u("#1:02.34"), u("#"), u("0")), u("01:02.34"));
    EXPECT_EQ(ReplaceAll(u("100m"), u("m"), QString()), u("100"));
    EXPECT_EQ(ReplaceAll(u("aaa"), u("a"), u("aa")), u("aaaaaa"));   // the replacement is not searched again
    EXPECT_EQ(ReplaceAll(u("aaaa"), u("aa"), u("b")), u("bb"));

    // Quoted when the text holds a blank or a comma, left bare otherwise.
    EXPECT_EQ(funCsvQuote(u("a b")), u("\"a b\""));
    EXPECT_EQ(funCsvQuote(u("a,b")), u("\"a,b\""));
    EXPECT_EQ(funCsvQuote(u("ab")), u("ab"));

    // Text passes when each character is an ASCII digit or in the allowed list; empty text passes.
    EXPECT_TRUE(funCharCheck(u("12:30"), u(":")));
    EXPECT_FALSE(funCharCheck(u("12a"), QString()));
    EXPECT_TRUE(funCharCheck(QString(), QString()));
    EXPECT_TRUE(funCharCheck(u(" 1:02.3･"), u(":. +-･#&")));
    EXPECT_FALSE(funCharCheck(u("１"), u(":")));   // a full-width digit is not a digit here

    EXPECT_EQ(funMax3(3, -7, 12), 12);
    EXPECT_EQ(funMax3(-3, -7, -12), -3);
}

TEST(Values, TextBoxes)
{
    QLineEdit box;
    box.setText(u("  12  "));
    // subTextSelect drops trailing blanks and selects the whole text; subTextSelectTrim narrows
    // the selection past the leading blanks; subTextPadMax right-aligns the text to the box's
    // maximum length.
    subTextSelect(&box);
    EXPECT_EQ(box.text(), u("  12"));
    EXPECT_EQ(box.selectedText(), u("  12"));
    subTextSelectTrim(&box);
    EXPECT_EQ(box.selectedText(), u("12"));
    box.setMaxLength(5);
    subTextPadMax(&box);
    EXPECT_EQ(box.text(), u("   12"));

    // A widget other than a QLineEdit is left as it is.
    QCheckBox other(u("  x  "));
    subTextSelect(&other);
    subTextPadMax(&other);
    EXPECT_EQ(other.text(), u("  x  "));
}

TEST(Values, StrCheckCutsByBytes)
{
    ui::MsgBoxScript script;
    QString t = u("あいう");
    // Cut to 5 bytes, "あいう" keeps two characters and a blank; the cut returns true and shows one
    // box.
    EXPECT_TRUE(funStrCheck(t, 5));
    EXPECT_EQ(t, u("あい "));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, u("入力範囲外です。"));
    EXPECT_EQ(script.shown()[0].title, u("文字入力チェック"));
    EXPECT_EQ(script.shown()[0].buttons, ui::vbInformation);

    // A text that fits only loses its trailing blanks, returns false and shows no box.
    t = u("abc   ");
    EXPECT_FALSE(funStrCheck(t, 5));
    EXPECT_EQ(t, u("abc"));
    EXPECT_EQ(script.shown().size(), 1u);
}

TEST(Values, NumCheck)
{
    struct Case {
        const char* text;
        float max;
        bool refused;
        const char* after;
    };
    // funNumCheck returns true when it refuses, empties the text and shows one box; an accepted
    // text is rewritten plainly, "007" as "7" and "1.50" as "1.5". The maximum is inclusive, and a
    // negative, empty or non-numeric text is refused.
    const Case cases[] = {
        {"007", 99, false, "7"},      {"1.50", 99, false, "1.5"},  {"999.9", 999.9f, false, "999.9"},
        {"0", 99, false, "0"},        {"-1", 99, true, ""},        {"99.5", 99, true, ""},
        {"abc", 99, true, ""},        {"", 99, true, ""},          {"29999", 29999, false, "29999"},
    };
    for (const auto& c : cases) {
        // A fresh script per case, so each count covers that case alone.
        ui::MsgBoxScript script;
        QString t = u(c.text);
        EXPECT_EQ(funNumCheck(t, c.max), c.refused) << c.text;
        EXPECT_EQ(t, u(c.after)) << c.text;
        ASSERT_EQ(script.shown().size(), c.refused ? 1u : 0u) << c.text;
        if (c.refused) {
            EXPECT_EQ(script.shown()[0].prompt, u("入力範囲外です。"));
            EXPECT_EQ(script.shown()[0].title, u("数値入力チェック"));
        }
    }
}

} // namespace
