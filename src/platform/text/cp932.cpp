#include "platform/text/cp932.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <vector>

namespace cp932 {
namespace {

// Both directions are looked up in tables built once from glibc's "CP932"
// converter, which follows the Windows mapping ("～" U+FF5E is 0x8160 there,
// unlike "SHIFT_JIS").
struct Tables {
    std::vector<int32_t> toCode;       // UTF-16 unit -> code, -1 none
    std::vector<char16_t> fromCode;    // code (0-0xFFFF) -> UTF-16 unit, 0xFFFF none
};

const Tables& tables()
{
    static Tables t;
    static std::once_flag once;
    std::call_once(once, [] {
        t.toCode.assign(0x10000, -1);
        t.fromCode.assign(0x10000, 0xFFFF);
        iconv_t enc = iconv_open("CP932", "UTF-16LE");
        iconv_t dec = iconv_open("UTF-16LE", "CP932");
        if (enc == (iconv_t)-1 || dec == (iconv_t)-1)
            qFatal("CP932 converter of glibc is missing");
        // Every BMP character but the surrogates, each followed by a line
        // feed, in one call that skips what CP932 cannot hold: a character's
        // bytes are then what stands before its line feed (no CP932 byte
        // of a character from 0x80 on is a line feed). The ASCII range
        // reads one by one.
        std::vector<char16_t> in;
        in.reserve(2 * 0x10000);
        for (uint32_t u = 0x80; u < 0x10000; ++u)
            if (u < 0xD800 || u > 0xDFFF) {
                in.push_back(char16_t(u));
                in.push_back(u'\n');
            }
        iconv_t bulk = iconv_open("CP932//IGNORE", "UTF-16LE");
        std::vector<char> out(in.size() * 2);
        char* ip = reinterpret_cast<char*>(in.data());
        size_t il = in.size() * sizeof(char16_t);
        char* op = out.data();
        size_t ol = out.size();
        bool whole = bulk != (iconv_t)-1;
        while (whole && il > 0) {
            const char* before = ip;
            if (iconv(bulk, &ip, &il, &op, &ol) == (size_t)-1 && errno != EILSEQ)
                whole = false;
            // A stop with no progress would loop for ever: build by hand.
            if (il > 0 && ip == before)
                whole = false;
        }
        if (bulk != (iconv_t)-1)
            iconv_close(bulk);
        size_t at = 0;
        const size_t produced = out.size() - ol;
        for (size_t k = 0; whole && k < in.size(); k += 2) {
            size_t end = at;
            while (end < produced && out[end] != '\n')
                ++end;
            if (end >= produced) {
                whole = false;
                break;
            }
            const auto* b = reinterpret_cast<const unsigned char*>(out.data() + at);
            if (end - at == 1)
                t.toCode[in[k]] = b[0];
            else if (end - at == 2)
                t.toCode[in[k]] = (b[0] << 8) | b[1];
            at = end + 1;
        }
        if (!whole)
            t.toCode.assign(0x10000, -1);
        for (uint32_t u = 0; u < 0x10000; ++u) {
            if ((u >= 0xD800 && u <= 0xDFFF) || (whole && u >= 0x80))
                continue;
            char in[2] = {char(u & 0xFF), char(u >> 8)};
            unsigned char out[4];
            char* ip = in;
            char* op = reinterpret_cast<char*>(out);
            size_t il = 2, ol = sizeof out;
            iconv(enc, nullptr, nullptr, nullptr, nullptr);
            if (iconv(enc, &ip, &il, &op, &ol) == (size_t)-1)
                continue;
            size_t n = sizeof out - ol;
            if (n == 1)
                t.toCode[u] = out[0];
            else if (n == 2)
                t.toCode[u] = (out[0] << 8) | out[1];
        }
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
        iconv_close(enc);
        iconv_close(dec);
    });
    return t;
}

} // namespace

int code(char16_t ch)
{
    if (ch < 0x80)
        return ch;
    return tables().toCode[ch];
}

int charBytes(char16_t ch)
{
    if (ch < 0x80)
        return 1;
    return tables().toCode[ch] > 0xFF ? 2 : 1;
}

qsizetype byteLength(const QString& text)
{
    qsizetype n = 0;
    const auto& tc = tables().toCode;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;   // one "?" for the pair
        n += (c >= 0x80 && tc[c] > 0xFF) ? 2 : 1;
    }
    return n;
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    const auto& tc = tables().toCode;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            out.append('?');
            continue;
        }
        int k = c < 0x80 ? c : tc[c];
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
