/*
 * Checks bytes from outside as code page 932 text before anything reads them. checkedText first
 * rejects UTF-8: a byte-order mark, or bytes that form valid multi-byte UTF-8. It then walks the
 * bytes, skipping each trail byte, and stops at a control code, a byte it treats as having no
 * code, or a lead byte with no valid trail. Last it decodes the bytes and compares the count of
 * "?" with the input's own count, which catches codes the decode table leaves undefined. The first
 * reason found is returned, and `text` is written only after the byte walk passes.
 */
#include "platform/text/sjischeck.h"

#include "platform/text/cp932.h"

namespace cp932 {

namespace {

// Trail bytes are 0x40-0x7E and 0x80-0xFC; 0x7F is excluded, so a lead byte followed by 0x7F
// counts as cut off.
bool isTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Valid UTF-8 that holds at least one multi-byte sequence (no overlong
// form, no surrogate, nothing past U+10FFFF), read without decoding it.
bool looksUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const size_t n = size_t(bytes.size());
    bool wide = false;
    for (size_t i = 0; i < n;) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        char32_t cp, least;
        // The lead byte fixes the sequence length, its payload bits and the least code point that
        // length may carry: E3 81 82 has len 3 and cp 0x3, then 0xC1, then 0x3042, which is above
        // 0x800 and so accepted.
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, least = 0x10000;
        } else {
            // A continuation byte (10xxxxxx) or 0xF8 and up cannot start a sequence, so one such
            // byte makes the whole buffer not UTF-8.
            return false;
        }
        if (n - i < len)
            return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned b = p[i + k];
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Rejects overlong forms: C0 80 builds 0, below the 0x80 a two-byte form needs.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        wide = true;
        i += len;
    }
    // ASCII-only input returns false, so it goes on to the Shift-JIS checks.
    return wide;
}

} // namespace

QString checkedText(const QByteArray& bytes, QString& text)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || looksUtf8(bytes))
        return QStringLiteral("文字コードがShift-JISではありません（UTF-8）");
    int questions = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        // Literal question marks are counted so they can be told apart from the "?" that decode
        // writes for an undefined code.
        if (b == '?')
            ++questions;
        // Tab is the only control byte allowed; CR and LF also fail here.
        if (b < 0x20 && b != '\t')
            return QStringLiteral("制御文字があります");
        if (b == 0x7F || b == 0x80 || b == 0xA0 || b >= 0xFD)
            return QStringLiteral("Shift-JISにない文字コードがあります");
        if (cp932::isLeadByte(b)) {
            if (i + 1 >= bytes.size() || !isTrail(static_cast<unsigned char>(bytes.at(i + 1))))
                return QStringLiteral("２バイト文字が途中で切れています");
            // Skipping the trail byte keeps it from being read as a lead byte, since 0x81-0x9F and
            // 0xE0-0xFC are valid trails too.
            ++i;
        }
    }
    // A code the table does not define decodes as "?".
    text = cp932::decode(bytes);
    // Example: input with one literal "?" and one undefined pair decodes to two, so 2 != 1 and the
    // bytes fail.
    if (text.count(QLatin1Char('?')) != questions)
        return QStringLiteral("Shift-JISにない文字コードがあります");
    return QString();
}

} // namespace cp932
