/*
 * Measures, cuts and pads text by its CP932 byte length, walking the characters with
 * cp932::charBytes and counting a surrogate pair as one byte. byteWindow is the shared cutter:
 * MidByte, funLeftB, funMidB and subPutB all come down to a 1-based, inclusive byte range, in
 * which a double-byte character only half covered turns into one blank. The fixed-width members
 * cap start and width at kMaxFixed and blank-fill to the asked width through padTo, while MidByte,
 * LeftByte and RightByte do not pad.
 */
#include "core/text/bytetext.h"

#include "platform/text/cp932.h"
#include "platform/text/vbfunc.h"
#include "platform/text/widthconv.h"

#include <algorithm>

namespace {

constexpr int kMaxFixed = 512;

// UTF-16 units of the character at i: 2 for a surrogate pair, which CP932
// writes as one "?" byte, else 1.
qsizetype unitsAt(const QString& text, qsizetype i)
{
    // A high surrogate without a low one after it counts as one unit and is measured on its own.
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}

// Bytes of the character at i.
int bytesAt(const QString& text, qsizetype i)
{
    return unitsAt(text, i) == 2 ? 1 : cp932::charBytes(text.at(i));
}

// The characters overlapping bytes [first, last] (1-based, inclusive); a
// double-byte character only half inside becomes one blank.
QString byteWindow(const QString& text, int64_t first, int64_t last)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), qsizetype(last - first + 1)));
    int64_t pos = 1;
    for (qsizetype i = 0; i < text.size() && pos <= last; ++i) {
        const int w = bytesAt(text, i);
        const qsizetype units = unitsAt(text, i);
        const int64_t end = pos + w - 1;
        // Characters ending before first are skipped, and one straddling either edge gives a
        // blank: "Aあ" over bytes 1..2 gives "A " (あ spans bytes 2..3).
        if (end >= first) {
            if (pos >= first && end <= last)
                out.append(text.constData() + i, units);
            else
                out += u' ';   // one half of a double-byte character
        }
        pos += w;
        i += units - 1;
    }
    return out;
}

QString padTo(QString s, int n)
{
    const int64_t len = cp932::byteLength(s);
    if (len < n)
        s += QString(n - len, u' ');
    return s;
}

// The character index holding byte `start`, or text.size() past the end.
qsizetype charAtByte(const QString& text, int64_t start)
{
    int64_t pos = 1;
    // Example: in "Aあ", byte 3 is the second byte of あ (bytes 2..3), and 3 < 2 + 2, so index 1
    // comes back: a byte inside a character maps to that whole character.
    for (qsizetype i = 0; i < text.size(); i += unitsAt(text, i)) {
        const int w = bytesAt(text, i);
        if (start < pos + w)
            return i;
        pos += w;
    }
    return text.size();
}

} // namespace

int32_t LenByte(const QString& text) { return int32_t(cp932::byteLength(text)); }

int16_t funByteCount(const QString& text)
{
    const int64_t n = cp932::byteLength(text);
    if (n > 32767)
        vb::Raise(vb::errOverflow);
    return int16_t(n);
}

int IsZenkaku(const QString& text)
{
    bool single = false, dbl = false;
    for (QChar c : text)
        (cp932::charBytes(c) == 2 ? dbl : single) = true;
    if (single && dbl)
        return 0;
    return single ? 1 : -1;
}

bool funIsHankaku(const QString& text)
{
    for (QChar c : text)
        if (cp932::charBytes(c) == 2)
            return false;
    return true;
}

// Example "Aあ": n = 1 gives 0, n = 2 (first byte of あ) gives -1, n = 3 gives 1.
int GetByteKind(const QString& text, int32_t n)
{
    if (n < 1 || n > LenByte(text))
        return 0;
    int64_t p = 1;
    for (qsizetype i = 0; i < text.size(); i += unitsAt(text, i)) {
        const bool dbl = bytesAt(text, i) == 2;
        if (p == n)
            return dbl ? -1 : 0;
        if (dbl && p + 1 == n)
            return 1;
        p += dbl ? 2 : 1;
    }
    return 0;
}

QString MidByte(const QString& text, int32_t start, int32_t length)
{
    const int32_t len = LenByte(text);
    if (length == -1)
        length = len - start + 1;
    else if (length < 0)
        vb::Raise(vb::errInvalidCall);
    if (len < start || start < 1 || length <= 0)
        return QString();
    return byteWindow(text, start, int64_t(start) + length - 1);
}

QString LeftByte(const QString& text, int32_t n)
{
    if (n == 0)
        return QString();
    if (n < -1)
        vb::Raise(vb::errInvalidCall);
    if (n == -1 || n >= LenByte(text))
        return text;
    return MidByte(text, 1, n);
}

QString RightByte(const QString& text, int32_t n)
{
    // s is the first of the last n bytes; s <= 0 (n above the length) returns the whole text
    // before n <= 0 is tested, and n = 0 gives s = length + 1 and then an empty result.
    const int64_t s = int64_t(LenByte(text)) - n + 1;
    if (s <= 0)
        return text;
    if (n <= 0)
        return QString();
    return MidByte(text, int32_t(s), n);
}

QString funLeftB(const QString& text, int n)
{
    n = std::min(n, kMaxFixed);
    if (n <= 0)
        return QString();
    // Text of ASCII characters (times, laps, codes), one byte each, is cut
    // and padded by characters.
    qsizetype ascii = 0;
    // Leading ASCII characters are counted up to n; n of them means text.left(n) already holds n
    // bytes, and an all-ASCII shorter text is padded by characters without measuring.
    while (ascii < text.size() && ascii < n && text.at(ascii).unicode() < 0x80)
        ++ascii;
    if (ascii == n)
        return text.left(n);
    if (ascii == text.size())
        return text + QString(n - text.size(), u' ');
    return padTo(byteWindow(text, 1, n), n);
}

QString funMidB(const QString& text, int start, int n)
{
    if (start < 1)
        vb::Raise(vb::errInvalidCall);
    start = std::min(start, kMaxFixed);
    n = std::min(n, kMaxFixed);
    if (n <= 0)
        return QString();
    return padTo(byteWindow(text, start, int64_t(start) + n - 1), n);
}

QString funByteSlice(const QString& text, int start, int n)
{
    if (start < 1)
        vb::Raise(vb::errInvalidCall);
    start = std::min(start, kMaxFixed);
    // Cutting from the character that holds byte start means a start on a second byte takes the
    // whole character: "あB" from byte 2 for 2 bytes gives "あ".
    return funLeftB(text.mid(charAtByte(text, start)), n);
}

QString funPadB(const QString& text, int n)
{
    const int64_t len = cp932::byteLength(text);
    if (len > n)
        vb::Raise(vb::errInvalidCall);
    return QString(n - len, u' ') + text;
}

void subPutB(QString& line, int column, const QString& value)
{
    const int lineLen = LenByte(line);
    int w = LenByte(value);
    if (lineLen < 1 || lineLen > kMaxFixed || column < 1 || column > lineLen || w < 1 || w > kMaxFixed)
        return;
    QString v = value;
    // Example: line "ABCDE", column 4, value "XYZ": w shrinks to 2, v is "XY", head "ABC", no
    // tail, giving "ABCXY"; head and tail blank any character cut by the edges, so the byte length
    // holds.
    if (column + w - 1 > lineLen) {
        w = lineLen - column + 1;
        v = funMidB(value, 1, w);
    }
    const QString head = column == 1 ? QString() : funMidB(line, 1, column - 1);
    const int tailFrom = column + w;
    const QString tail = tailFrom > lineLen ? QString() : byteWindow(line, tailFrom, lineLen);
    line = head + v + tail;
}

QString ToNarrow(const QString& text) { return widthconv::toNarrow(text); }

QByteArray ToAnsiBytes(const QString& text) { return cp932::encode(text); }
