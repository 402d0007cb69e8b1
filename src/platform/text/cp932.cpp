#include "platform/text/cp932.h"

#include <iconv.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace cp932 {
namespace {

// Both directions come from glibc's "CP932" converter, which follows the
// Windows mapping ("～" U+FF5E is 0x8160 there, unlike "SHIFT_JIS"). Each
// character's code, and each code's character, is asked of the converter
// the first time it is met and kept: a run meets a few hundred of them.
constexpr int32_t kNotAsked = -2;

struct Tables {
    std::unique_ptr<std::atomic<int32_t>[]> toCode;     // UTF-16 unit -> code, -1 none
    std::unique_ptr<std::atomic<int32_t>[]> fromCode;   // code (a byte, or lead << 8 | trail) -> UTF-16 unit, -1 none
    std::mutex converting;                               // guards the two converters
    iconv_t enc = (iconv_t)-1;
    iconv_t dec = (iconv_t)-1;
};

Tables& tables()
{
    static Tables t;
    static std::once_flag once;
    std::call_once(once, [] {
        t.toCode = std::make_unique<std::atomic<int32_t>[]>(0x10000);
        t.fromCode = std::make_unique<std::atomic<int32_t>[]>(0x10000);
        for (uint32_t u = 0; u < 0x10000; ++u) {
            t.toCode[u].store(u < 0x80 ? int32_t(u) : u >= 0xD800 && u <= 0xDFFF ? -1 : kNotAsked,
                              std::memory_order_relaxed);
            t.fromCode[u].store(kNotAsked, std::memory_order_relaxed);
        }
        t.enc = iconv_open("CP932", "UTF-16LE");
        t.dec = iconv_open("UTF-16LE", "CP932");
        if (t.enc == (iconv_t)-1 || t.dec == (iconv_t)-1)
            qFatal("CP932 converter of glibc is missing");
    });
    return t;
}

// The kept answer, or the converter's answer to `in`, kept. `answer` reads
// what the converter wrote (-1 for nothing usable). Two threads asking at
// once keep the same answer.
template <class Answer>
int32_t kept(std::atomic<int32_t>& slot, iconv_t cd, const char* in, size_t len, Answer answer)
{
    int32_t k = slot.load(std::memory_order_relaxed);
    if (k != kNotAsked)
        return k;
    std::lock_guard<std::mutex> lock(tables().converting);
    char bytes[2] = {in[0], len > 1 ? in[1] : '\0'};
    unsigned char out[8];
    char* ip = bytes;
    char* op = reinterpret_cast<char*>(out);
    size_t il = len, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    k = iconv(cd, &ip, &il, &op, &ol) == (size_t)-1 ? -1 : answer(out, sizeof out - ol);
    slot.store(k, std::memory_order_relaxed);
    return k;
}

int32_t codeOf(char16_t ch)
{
    Tables& t = tables();
    const char in[2] = {char(ch & 0xFF), char(ch >> 8)};
    return kept(t.toCode[ch], t.enc, in, 2, [](const unsigned char* out, size_t n) {
        return n == 1 ? int32_t(out[0]) : n == 2 ? int32_t((out[0] << 8) | out[1]) : -1;
    });
}

// The character of a single byte (len 1) or of a lead and trail byte.
int32_t unitOf(unsigned char lead, unsigned char trail, size_t len)
{
    Tables& t = tables();
    const char in[2] = {char(lead), char(trail)};
    return kept(t.fromCode[len == 1 ? lead : (lead << 8) | trail], t.dec, in, len,
                [](const unsigned char* out, size_t n) { return n == 2 ? int32_t(out[0] | (out[1] << 8)) : -1; });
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
            // A trail byte outside 0x40-0xFC makes no character.
            const int32_t u = tr >= 0x40 && tr <= 0xFC ? unitOf(b, tr, 2) : -1;
            if (u >= 0) {
                out[n++] = char16_t(u);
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
        const int32_t u = unitOf(b, 0, 1);
        out[n++] = u < 0 ? u'?' : char16_t(u);
    }
    text.truncate(n);
    return text;
}

} // namespace cp932
