#include "platform/text/cp932.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <memory>
#include <cerrno>
#include <mutex>
#include <vector>

namespace cp932 {
namespace {

// Both directions come from glibc's "CP932" converter, which follows the
// Windows mapping ("～" U+FF5E is 0x8160 there, unlike "SHIFT_JIS"). The
// decoding table is read whole once; a character's code is asked of the
// converter the first time the character is met, since a run meets a few
// hundred of the 63,000 characters.
constexpr int32_t kNotAsked = -2;

struct Tables {
    std::unique_ptr<std::atomic<int32_t>[]> toCode;   // UTF-16 unit -> code, -1 none
    std::vector<char16_t> fromCode;                    // code (0-0xFFFF) -> UTF-16 unit, 0xFFFF none
    std::mutex encoding;                               // guards `enc`
    iconv_t enc = (iconv_t)-1;
};

Tables& tables()
{
    static Tables t;
    static std::once_flag once;
    std::call_once(once, [] {
        t.toCode = std::make_unique<std::atomic<int32_t>[]>(0x10000);
        for (uint32_t u = 0; u < 0x10000; ++u)
            t.toCode[u].store(u < 0x80 ? int32_t(u) : u >= 0xD800 && u <= 0xDFFF ? -1 : kNotAsked,
                              std::memory_order_relaxed);
        t.fromCode.assign(0x10000, 0xFFFF);
        t.enc = iconv_open("CP932", "UTF-16LE");
        iconv_t dec = iconv_open("UTF-16LE", "CP932");
        if (t.enc == (iconv_t)-1 || dec == (iconv_t)-1)
            qFatal("CP932 converter of glibc is missing");
        auto decodeOne = [&](const unsigned char* bytes, size_t len) -> int {
            char in[2] = {char(bytes[0]), len > 1 ? char(bytes[1]) : '\0'};
            char out[8];
            char* ip = in;
            char* op = out;
            size_t il = len, ol = sizeof out;
            iconv(dec, nullptr, nullptr, nullptr, nullptr);
            if (iconv(dec, &ip, &il, &op, &ol) == (size_t)-1 || sizeof out - ol != 2)
                return -1;
            return (unsigned char)out[0] | ((unsigned char)out[1] << 8);
        };
        // Every two-byte code, each followed by a line feed, in one call:
        // a code the converter refuses stops it, is left without a
        // character and the call goes on after it. Anything out of step
        // falls back to the codes one by one.
        std::vector<char> pairs;
        pairs.reserve(3 * 60 * 189);
        for (int b = 0x81; b <= 0xFC; ++b)
            if (isLeadByte(b))
                for (int tr = 0x40; tr <= 0xFC; ++tr) {
                    pairs.push_back(char(b));
                    pairs.push_back(char(tr));
                    pairs.push_back('\n');
                }
        const size_t codes = pairs.size() / 3;
        std::vector<char> refused(codes, 0);
        std::vector<char16_t> units(2 * codes + 2);
        char* pp = pairs.data();
        size_t pl = pairs.size();
        char* up = reinterpret_cast<char*>(units.data());
        size_t ul = units.size() * sizeof(char16_t);
        bool paired = true;
        iconv(dec, nullptr, nullptr, nullptr, nullptr);
        while (paired && pl > 0) {
            if (iconv(dec, &pp, &pl, &up, &ul) != (size_t)-1)
                break;
            const size_t at = size_t(pp - pairs.data());
            if ((errno != EILSEQ && errno != EINVAL) || at % 3 != 0 || pl < 3) {
                paired = false;
                break;
            }
            refused[at / 3] = 1;
            pp += 3;
            pl -= 3;
            iconv(dec, nullptr, nullptr, nullptr, nullptr);
        }
        const size_t made = (units.size() * sizeof(char16_t) - ul) / sizeof(char16_t);
        size_t j = 0;
        for (size_t k = 0; paired && k < codes; ++k) {
            if (refused[k])
                continue;
            if (j + 2 > made || units[j + 1] != u'\n') {
                paired = false;
                break;
            }
            const int code = ((unsigned char)pairs[3 * k] << 8) | (unsigned char)pairs[3 * k + 1];
            t.fromCode[code] = units[j];
            j += 2;
        }
        if (!paired || j != made)
            for (int c = 0x8100; c <= 0xFCFF; ++c)
                t.fromCode[c] = 0xFFFF;
        for (int b = 0; b < 0x100; ++b) {
            if (isLeadByte(b)) {
                if (paired && j == made)
                    continue;
                for (int tr = 0x40; tr <= 0xFC; ++tr) {
                    unsigned char two[2] = {(unsigned char)b, (unsigned char)tr};
                    int u = decodeOne(two, 2);
                    if (u >= 0)
                        t.fromCode[(b << 8) | tr] = char16_t(u);
                }
            } else {
                unsigned char one[1] = {(unsigned char)b};
                int u = decodeOne(one, 1);
                if (u >= 0)
                    t.fromCode[b] = char16_t(u);
            }
        }
        iconv_close(dec);
    });
    return t;
}

// The character's code, asked of the converter on its first use. Two
// threads asking at once store the same answer.
int32_t codeOf(char16_t ch)
{
    Tables& t = tables();
    int32_t k = t.toCode[ch].load(std::memory_order_relaxed);
    if (k != kNotAsked)
        return k;
    std::lock_guard<std::mutex> lock(t.encoding);
    char in[2] = {char(ch & 0xFF), char(ch >> 8)};
    unsigned char out[4];
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 2, ol = sizeof out;
    iconv(t.enc, nullptr, nullptr, nullptr, nullptr);
    k = -1;
    if (iconv(t.enc, &ip, &il, &op, &ol) != (size_t)-1) {
        const size_t n = sizeof out - ol;
        if (n == 1)
            k = out[0];
        else if (n == 2)
            k = (out[0] << 8) | out[1];
    }
    t.toCode[ch].store(k, std::memory_order_relaxed);
    return k;
}

} // namespace

int code(char16_t ch)
{
    if (ch < 0x80)
        return ch;
    return codeOf(ch);
}

int charBytes(char16_t ch)
{
    if (ch < 0x80)
        return 1;
    return codeOf(ch) > 0xFF ? 2 : 1;
}

qsizetype byteLength(const QString& text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;   // one "?" for the pair
        n += (c >= 0x80 && codeOf(c) > 0xFF) ? 2 : 1;
    }
    return n;
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            out.append('?');
            continue;
        }
        int k = c < 0x80 ? c : codeOf(c);
        if (k < 0)
            out.append('?');
        else if (k > 0xFF) {
            out.append(char(k >> 8));
            out.append(char(k & 0xFF));
        } else
            out.append(char(k));
    }
    return out;
}

QString decode(const QByteArray& bytes)
{
    // At most one character per byte: written in place, cut to length.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype n = 0;
    const auto& fc = tables().fromCode;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        unsigned char b = bytes.at(i);
        if (b < 0x80) {
            out[n++] = b;
            continue;
        }
        if (isLeadByte(b)) {
            if (i + 1 >= bytes.size()) {
                out[n++] = u'?';
                break;
            }
            unsigned char tr = bytes.at(i + 1);
            char16_t u = fc[(b << 8) | tr];
            if (u != 0xFFFF) {
                out[n++] = u;
                ++i;
                continue;
            }
            // An undefined pair: a valid trail byte is taken with it, as the
            // platform does; otherwise the next byte starts afresh.
            out[n++] = u'?';
            if (tr >= 0x40 && tr <= 0xFC && tr != 0x7F)
                ++i;
            continue;
        }
        char16_t u = fc[b];
        out[n++] = u == 0xFFFF ? u'?' : u;
    }
    text.truncate(n);
    return text;
}

} // namespace cp932
