/*
 * Builds the tables once: full-width to half-width, half-width to full-width, and plain katakana
 * to voiced katakana. Texts are then mapped one UTF-16 unit at a time. toNarrow can turn one
 * voiced katakana into two half-width units, and toWide looks one unit ahead to merge a half-width
 * kana and its voicing mark into one unit. The kana conversions use no table; they shift code
 * points by 0x60.
 */
#include "platform/text/widthconv.h"

#include <algorithm>

#include <QHash>

namespace widthconv {
namespace {

// Full-width forms of the half-width block U+FF61-U+FF9F, in order.
constexpr char16_t kHalfKanaFull[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA,
    0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD,
    0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE,
    0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2,
    0x30E4, 0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3,
    0x309B, 0x309C,
};
constexpr char16_t kDakuten = 0xFF9E;      // ﾞ
constexpr char16_t kHandakuten = 0xFF9F;   // ﾟ

struct Maps {
    QHash<char16_t, QString> narrow;     // full-width unit -> half-width text
    QHash<char16_t, char16_t> wide;      // half-width unit -> full-width unit
    QHash<char16_t, char16_t> voiced;    // full-width base -> voiced form
    QHash<char16_t, char16_t> semiVoiced;
};

const Maps& maps()
{
    // A function-local static, so the tables are built on the first call and every later call
    // shares them.
    static const Maps m = [] {
        Maps m;
        // Printable ASCII sits at a fixed offset from the full-width block: 'A' (0x41) gives
        // 0xFF01 + 0x20 = 0xFF21.
        for (char16_t c = 0x21; c <= 0x7E; ++c) {
            m.narrow.insert(char16_t(0xFF01 + (c - 0x21)), QString(QChar(c)));
            m.wide.insert(c, char16_t(0xFF01 + (c - 0x21)));
        }
        m.narrow.insert(0x3000, QStringLiteral(" "));
        m.wide.insert(0x20, 0x3000);
        // The Japanese locale writes these ASCII signs with their own
        // full-width forms.
        m.wide.insert(u'\\', 0xFFE5);
        // These inserts, and the one above, replace the values the ASCII loop stored, so toWide
        // gives these forms. The loop's own full-width forms still narrow back as well.
        m.wide.insert(u'\'', 0x2019);
        m.wide.insert(u'"', 0x201D);
        m.narrow.insert(0xFFE5, QStringLiteral("\\"));
        m.narrow.insert(0x2019, QStringLiteral("'"));
        m.narrow.insert(0x201D, QStringLiteral("\""));
        // Narrow only: no wide entry leads here, so these forms do not survive a round trip.
        m.narrow.insert(0x2018, QStringLiteral("`"));
        m.narrow.insert(0x201C, QStringLiteral("\""));
        for (int i = 0; i < int(std::size(kHalfKanaFull)); ++i) {
            char16_t half = char16_t(0xFF61 + i);
            m.narrow.insert(kHalfKanaFull[i], QString(QChar(half)));
            m.wide.insert(half, kHalfKanaFull[i]);
        }
        // Voiced forms follow their base in the katakana block.
        const char16_t voiceable[] = {0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9,
                                      0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8,
                                      0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB};
        for (char16_t base : voiceable) {
            m.voiced.insert(base, char16_t(base + 1));
            if (base >= 0x30CF)
                m.semiVoiced.insert(base, char16_t(base + 2));
        }
        m.voiced.insert(0x30A6, 0x30F4);   // ウ ヴ
        m.voiced.insert(0x30EF, 0x30F7);   // ワ ヷ
        m.voiced.insert(0x30F2, 0x30FA);   // ヲ ヺ
        // This must run after the kana loop, so that each base already has its half-width text.
        // Each voiced form narrows to that text plus the mark; for example, 0x30AC becomes the
        // half-width text of 0x30AB followed by U+FF9E.
        for (auto it = m.voiced.cbegin(); it != m.voiced.cend(); ++it)
            m.narrow.insert(it.value(), m.narrow.value(it.key()) + QChar(kDakuten));
        for (auto it = m.semiVoiced.cbegin(); it != m.semiVoiced.cend(); ++it)
            m.narrow.insert(it.value(), m.narrow.value(it.key()) + QChar(kHandakuten));
        return m;
    }();
    return m;
}

} // namespace

QString toNarrow(const QString& text)
{
    // Nothing below U+0080 has a narrower form: such a text is its own answer.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text;
    const Maps& m = maps();
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        auto it = m.narrow.constFind(ch.unicode());
        if (it != m.narrow.cend())
            out += it.value();
        else
            out += ch;
    }
    return out;
}

QString toWide(const QString& text)
{
    const Maps& m = maps();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        auto it = m.wide.constFind(c);
        if (it == m.wide.cend()) {
            out += QChar(c);
            continue;
        }
        char16_t full = it.value();
        // Only half-width kana can take a following mark, because the other keys of the wide table
        // are ASCII, below 0xFF61.
        if (c >= 0xFF61 && i + 1 < text.size()) {
            char16_t next = text.at(i + 1).unicode();
            // When a mark comes next and the base has a form for it, the pair becomes one unit:
            // the kana mapped to 0x30AB plus U+FF9E gives 0x30AC. Otherwise the base widens alone
            // and the mark widens on the next pass.
            const auto& marks = next == kDakuten ? m.voiced : m.semiVoiced;
            if (next == kDakuten || next == kHandakuten) {
                auto v = marks.constFind(full);
                if (v != marks.cend()) {
                    out += QChar(v.value());
                    ++i;
                    continue;
                }
            }
        }
        out += QChar(full);
    }
    return out;
}

QString toKatakana(const QString& text)
{
    QString out = text;
    for (QChar& ch : out) {
        char16_t c = ch.unicode();
        // Hiragana and its two iteration marks sit 0x60 below their katakana forms, so 0x3042
        // becomes 0x30A2.
        if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E)
            ch = QChar(char16_t(c + 0x60));
    }
    return out;
}

QString toHiragana(const QString& text)
{
    QString out = text;
    for (QChar& ch : out) {
        char16_t c = ch.unicode();
        if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE)
            ch = QChar(char16_t(c - 0x60));
    }
    return out;
}

} // namespace widthconv
