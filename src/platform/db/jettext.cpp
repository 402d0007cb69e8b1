// The engine's text comparison: letter case and the width of letters, digits
// and kana do not count, and text orders by its Shift-JIS code. One key per
// character gives the collation "JET" (columns, literals and text
// expressions), the LIKE operator with the engine's wildcards, and the text
// concatenation of the engine's "&".
#include "platform/db/daocore.h"
#include "platform/text/cp932.h"
#include "platform/text/vbfunc.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace dao::detail {

namespace {

// Half-width katakana U+FF61..U+FF9F as their full-width forms.
const char16_t kWideKana[] = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

// One character folded for comparison: full-width ASCII and the ideographic
// blank to ASCII, half-width kana to full-width, small Latin letters to capitals.
char32_t foldChar(char32_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        c = c - 0xFF01 + 0x21;
    else if (c == 0x3000)
        c = 0x20;
    else if (c >= 0xFF61 && c <= 0xFF9F)
        c = kWideKana[c - 0xFF61];
    if (c >= u'a' && c <= u'z')
        c -= 0x20;
    return c;
}

// Sort key of a BMP character after folding: its Shift-JIS code; a
// character Shift-JIS lacks sorts after all of them, by code point.
uint32_t foldedKey(char32_t u)
{
    const char32_t f = foldChar(u);
    const int code = (u >= 0xD800 && u <= 0xDFFF) ? -1 : cp932::code(char16_t(f));
    return code >= 0 ? uint32_t(code) : 0x10000u + uint32_t(f);
}

// The keys of the BMP, each worked out the first time a text holds its
// character: working out all 65,536 at once cost every process that
// compared a text several milliseconds, while a meet's texts use a few
// hundred characters. ASCII is filled at once, for the comparison's fast path.
class KeyTable {
public:
    static constexpr uint32_t kUnknown = 0xFFFFFFFFu;
    KeyTable() : m_keys(std::make_unique<std::atomic<uint32_t>[]>(0x10000))
    {
        for (uint32_t u = 0; u < 0x10000; ++u)
            m_keys[u].store(u < 0x80 ? foldedKey(u) : kUnknown, std::memory_order_relaxed);
    }
    uint32_t operator[](char32_t u) const
    {
        uint32_t k = m_keys[u].load(std::memory_order_relaxed);
        if (k == kUnknown) {
            // Two threads asking at once store the same key.
            k = foldedKey(u);
            m_keys[u].store(k, std::memory_order_relaxed);
        }
        return k;
    }
    // The ASCII keys, filled at once and never written again.
    uint32_t ascii(unsigned char b) const { return m_keys[b].load(std::memory_order_relaxed); }

private:
    std::unique_ptr<std::atomic<uint32_t>[]> m_keys;
};

const KeyTable& keyTable()
{
    static const KeyTable keys;
    return keys;
}

// The voiced (or semi-voiced) full-width kana of a half-width base and mark, or 0.
char32_t voiced(char32_t halfBase, char32_t mark)
{
    const char32_t wide = kWideKana[halfBase - 0xFF61];
    const bool kaToChi = wide >= u'カ' && wide <= u'チ' && (wide - u'カ') % 2 == 0;
    const bool tsuToTo = wide >= u'ツ' && wide <= u'ト' && (wide - u'ツ') % 2 == 0;
    const bool haToHo = wide >= u'ハ' && wide <= u'ホ' && (wide - u'ハ') % 3 == 0;
    if (mark == 0xFF9E && (kaToChi || tsuToTo || haToHo))
        return wide + 1;
    if (mark == 0xFF9E && wide == u'ウ')
        return u'ヴ';
    if (mark == 0xFF9F && haToHo)
        return wide + 2;
    return 0;
}

// Reads the keys of a UTF-8 text one character at a time.
class Keys {
public:
    Keys(const unsigned char* s, int n) : m_p(s), m_end(s + (n < 0 ? 0 : n)), m_table(keyTable()) {}
    bool atEnd() const { return m_p >= m_end; }
    // The next character as written (before folding).
    char32_t raw()
    {
        const unsigned char* save = m_p;
        const char32_t c = decode();
        m_p = save;
        return c;
    }
    // The key of the next character; a half-width base with its voicing mark counts as one.
    uint32_t next()
    {
        char32_t c = decode();
        if (c >= 0xFF61 && c <= 0xFF9D && m_p < m_end) {
            const unsigned char* save = m_p;
            const char32_t mark = decode();
            const char32_t v = (mark == 0xFF9E || mark == 0xFF9F) ? voiced(c, mark) : 0;
            if (v)
                return m_table[v];
            m_p = save;
        }
        return c < 0x10000 ? m_table[c] : 0x10000u + uint32_t(c);
    }
    void skip() { decode(); }

private:
    char32_t decode()
    {
        const unsigned char b = *m_p++;
        if (b < 0x80)
            return b;
        int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t c = b & (0x3F >> more);
        while (more-- > 0 && m_p < m_end && (*m_p & 0xC0) == 0x80)
            c = (c << 6) | (*m_p++ & 0x3F);
        return c;
    }
    const unsigned char* m_p;
    const unsigned char* m_end;
    const KeyTable& m_table;
};

int collate(void*, int n1, const void* s1, int n2, const void* s2)
{
    const auto* p1 = static_cast<const unsigned char*>(s1);
    const auto* p2 = static_cast<const unsigned char*>(s2);
    n1 = std::max(n1, 0);
    n2 = std::max(n2, 0);
    // Sorts and indexes compare mostly short ASCII texts (numbers, times,
    // codes): while both sides are ASCII, a byte is a character and its key
    // is read straight from the table.
    const KeyTable& table = keyTable();
    const int n = std::min(n1, n2);
    int i = 0;
    for (; i < n && p1[i] < 0x80 && p2[i] < 0x80; ++i) {
        if (p1[i] != p2[i] && table.ascii(p1[i]) != table.ascii(p2[i]))
            return table.ascii(p1[i]) < table.ascii(p2[i]) ? -1 : 1;
    }
    if (i == n)
        return n1 == n2 ? 0 : n1 < n2 ? -1 : 1;
    Keys a(p1 + i, n1 - i);
    Keys b(p2 + i, n2 - i);
    while (!a.atEnd() && !b.atEnd()) {
        const uint32_t ka = a.next(), kb = b.next();
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    return a.atEnd() ? (b.atEnd() ? 0 : -1) : 1;
}

// One element of a LIKE pattern.
struct Element {
    enum Kind { Char, Any, One, Digit, Set } kind = Char;
    uint32_t key = 0;
    bool negated = false;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;   // of a [set]
};

std::vector<Element> parsePattern(const unsigned char* s, int n)
{
    std::vector<Element> out;
    Keys k(s, n);
    while (!k.atEnd()) {
        Element e;
        const char32_t c = k.raw();
        if (c == u'*' || c == u'?' || c == u'#') {
            k.skip();
            e.kind = c == u'*' ? Element::Any : c == u'?' ? Element::One : Element::Digit;
            if (e.kind == Element::Any && !out.empty() && out.back().kind == Element::Any)
                continue;
        } else if (c == u'[') {
            k.skip();
            e.kind = Element::Set;
            if (!k.atEnd() && k.raw() == u'!') {
                k.skip();
                e.negated = true;
            }
            bool first = true;
            while (!k.atEnd() && (k.raw() != u']' || first)) {
                first = false;
                const uint32_t lo = k.next();
                uint32_t hi = lo;
                if (!k.atEnd() && k.raw() == u'-') {
                    k.skip();
                    if (!k.atEnd() && k.raw() != u']')
                        hi = k.next();
                    else
                        e.ranges.emplace_back(keyTable()[u'-'], keyTable()[u'-']);
                }
                e.ranges.emplace_back(lo, hi);
            }
            if (!k.atEnd())
                k.skip();   // ]
            if (e.ranges.empty() && !e.negated) {
                // "[]" stands for nothing: a zero-length match
                continue;
            }
        } else {
            e.key = k.next();
        }
        out.push_back(std::move(e));
    }
    return out;
}

bool matchOne(const Element& e, uint32_t key)
{
    switch (e.kind) {
    case Element::Char: return e.key == key;
    case Element::One: return true;
    case Element::Digit: return key >= uint32_t(u'0') && key <= uint32_t(u'9');
    case Element::Set: {
        bool in = false;
        for (const auto& [lo, hi] : e.ranges)
            if (key >= lo && key <= hi)
                in = true;
        return in != e.negated;
    }
    case Element::Any: break;
    }
    return false;
}

bool likeMatch(const std::vector<Element>& p, const std::vector<uint32_t>& v)
{
    size_t pi = 0, vi = 0;
    size_t starP = size_t(-1), starV = 0;
    while (vi < v.size()) {
        if (pi < p.size() && p[pi].kind == Element::Any) {
            starP = pi++;
            starV = vi;
        } else if (pi < p.size() && matchOne(p[pi], v[vi])) {
            ++pi;
            ++vi;
        } else if (starP != size_t(-1)) {
            pi = starP + 1;
            vi = ++starV;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi].kind == Element::Any)
        ++pi;
    return pi == p.size();
}

// The engine's LIKE: X LIKE P reaches here as like(P, X).
void fnLike(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const auto* ps = sqlite3_value_text(argv[0]);
    const int pn = sqlite3_value_bytes(argv[0]);
    const std::vector<Element> pattern = parsePattern(ps, pn);
    const auto* vs = sqlite3_value_text(argv[1]);
    Keys k(vs, sqlite3_value_bytes(argv[1]));
    std::vector<uint32_t> value;
    while (!k.atEnd())
        value.push_back(k.next());
    sqlite3_result_int(ctx, likeMatch(pattern, value) ? 1 : 0);
}

// a & b & ...: Null counts as an empty text; all Null gives Null.
void fnCat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QByteArray out;
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL: break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            any = true;
            out.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])), sqlite3_value_bytes(argv[i]));
            break;
        default:
            any = true;
            out.append(vb::CStr(fromValue(argv[i])).toUtf8());
            break;
        }
    }
    if (!any)
        return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerJetText(sqlite3* db)
{
    sqlite3_create_collation_v2(db, "JET", SQLITE_UTF8, nullptr, collate, nullptr);
    // Two arguments only: "LIKE ... ESCAPE" stays SQLite's own.
    sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnLike, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "vb_cat", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnCat, nullptr, nullptr,
                               nullptr);
}

int CompareText(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return collate(nullptr, int(ua.size()), ua.constData(), int(ub.size()), ub.constData());
}

} // namespace dao::detail

bool dao::TextEquals(const QString& a, const QString& b)
{
    return detail::CompareText(a, b) == 0;
}

void dao::AppendTextSortKey(QByteArray& out, QStringView text)
{
    // Every key is below 2^24: three bytes, most significant first.
    const auto put = [&out](uint32_t key) {
        const char bytes[3] = {char((key >> 16) & 0xFF), char((key >> 8) & 0xFF), char(key & 0xFF)};
        out.append(bytes, 3);
    };
    // Most keyed texts are ASCII (numbers, codes, times): a character is a
    // UTF-16 unit and its key is read straight from the table.
    const detail::KeyTable& table = detail::keyTable();
    qsizetype i = 0;
    for (; i < text.size() && text[i].unicode() < 0x80; ++i)
        put(table.ascii(uchar(text[i].unicode())));
    if (i == text.size())
        return;
    const QByteArray u = text.mid(i).toUtf8();
    detail::Keys k(reinterpret_cast<const unsigned char*>(u.constData()), int(u.size()));
    while (!k.atEnd())
        put(k.next());
}

QByteArray dao::TextSortKey(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 3);
    AppendTextSortKey(out, text);
    return out;
}

void dao::RegisterTextRules(::sqlite3* db)
{
    detail::registerJetText(db);
}
