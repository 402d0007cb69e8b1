/*
 * Converts swim times between their stored, typed, numeric and formatted forms and lays lap
 * strings out in their slot forms. A time is an 8-character field whose last character may carry a
 * mark ('+', '#', '-', '&') and whose no-time is "99:99.99"; funTimeCnv rewrites marks per mode,
 * funTimeCheck and funTimeNorm read typed text, and funTextToHund and funHundToText go to and from
 * hundredths. A lap string is 60 slots of 9 characters; funLapSysConv and funLapDBConv pack the
 * slots at multiples of an interval and spread them back, and the two ASCII members repeat mode 4
 * and that spreading, answering false when the general path is needed.
 */
#include "core/text/timetext.h"

#include "core/text/bytetext.h"
#include "core/text/numconv.h"
#include "platform/text/vbfunc.h"
#include "platform/text/widthconv.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString kNoTime = QStringLiteral("99:99.99");
const QString kBlank8(8, u' ');
constexpr int kLapSlots = 60;
constexpr int kLapSlot = 9;
constexpr int kLapLen = kLapSlots * kLapSlot;   // 540
constexpr int kPackedSlots = 30;
constexpr int kPackedSlot = 8;
constexpr int kPackedLen = kPackedSlots * kPackedSlot;   // 240

QString padRight(const QString& s, int n) { return s.size() >= n ? s : s + QString(n - s.size(), u' '); }
QString padLeft(const QString& s, int n) { return s.size() >= n ? s : QString(n - s.size(), u' ') + s; }

void setAt(QStringList& out, int i, const QString& value)
{
    while (out.size() <= i)
        out.append(QString());
    out[i] = value;
}

std::vector<QString> slotsOf(const QString& text, int count, int width)
{
    std::vector<QString> slots;
    for (int i = 0; i < count; ++i)
        slots.push_back(text.mid(qsizetype(i) * width, width));
    return slots;
}

// Lap slots whose distance i x 25 m is a multiple of the interval, packed
// from the front and blank-filled to 60 slots.
std::vector<QString> packLaps(const QString& lap540, int interval)
{
    std::vector<QString> kept;
    const auto slots = slotsOf(padRight(lap540, kLapLen), kLapSlots, kLapSlot);
    for (int i = 1; i <= kLapSlots; ++i)
        if ((i * 25) % interval == 0)
            kept.push_back(slots[i - 1]);
    while (int(kept.size()) < kLapSlots)
        kept.push_back(QString(kLapSlot, u' '));
    return kept;
}

// The reverse: packed slot k goes to the k-th multiple of the interval
// (every second one when `every` is 2).
QString spreadLaps(const std::vector<QString>& packed, int interval, int every)
{
    static const QString blank(kLapSlot, u' ');
    QString out;
    out.reserve(kLapLen);
    size_t next = 0;
    int multiple = 0;
    for (int i = 1; i <= kLapSlots; ++i) {
        // ++multiple runs only for multiples of the interval (short-circuit), so with every = 2
        // and interval 25 slot 2 stays blank and slot 4 takes packed[0]; past the last packed slot
        // all is blank.
        if ((i * 25) % interval == 0 && ++multiple % every == 0 && next < packed.size()) {
            const QString& slot = packed[next++];
            out += QStringView(slot).left(kLapSlot);
            if (slot.size() < kLapSlot)
                out += QStringView(blank).left(kLapSlot - slot.size());
        } else {
            out += blank;
        }
    }
    return out;
}

QString two(int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

QString funTimeCnv(int16_t mode, const QString& text)
{
    // Failure is all blanks, 8 or 9 when the text is longer than 8; the characters past the eighth
    // are then dropped.
    auto failure = [&] { return QString(text.size() > 8 ? 9 : 8, u' '); };
    // Only the first 8 characters are converted, padded and narrowed; a narrowing that changes the
    // length fails.
    const QString w = padRight(text.left(8), 8);
    QString n = widthconv::toNarrow(w);
    auto allowed = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || u == u':' || u == u'.' || u == u' ' || u == u'+' || u == u'-'
            || u == u'･' || u == u'#' || u == u'&';
    };
    if (!std::all_of(n.begin(), n.end(), allowed))
        return failure();
    if (n.size() != 8)
        return failure();
    // l keeps the last character from before any change, so every test within a case looks at the
    // original mark.
    const QChar l = n.at(7);
    const bool noTime = w == kNoTime;
    const bool blank = w == kBlank8;
    auto setLast = [&](QChar c) { n[7] = c; };
    auto isAnyOf = [&](const char16_t* set) { return QStringView(set).contains(l); };
    // Modes: 1 and 3 turn '+' '#' into '0' and '-' '&' into a blank (1) or '･' (3); 2 and 8 turn a
    // blank time into no-time; 4 turns every mark and a blank last character into '0'; 5 and 6
    // fill a blank last character with '･' or '0'; 1, 3 to 7 blank a no-time; 10 maps '#' to '+'
    // and '&' to '-', 11 the reverse; any other mode fails.
    switch (mode) {
    case 1:
    case 3:
        if (isAnyOf(u"+#"))
            setLast(u'0');
        if (isAnyOf(u"-&"))
            setLast(mode == 1 ? QChar(u' ') : QChar(u'･'));
        if (noTime)
            n = kBlank8;
        break;
    case 2:
    case 8:
        if (blank)
            n = kNoTime;
        break;
    case 4:
        if (isAnyOf(u"+#-&"))
            setLast(u'0');
        if (noTime)
            n = kBlank8;
        if (l == u' ')
            setLast(u'0');
        break;
    case 5:
    case 6:
        if (l == u' ')
            setLast(mode == 5 ? QChar(u'･') : QChar(u'0'));
        if (noTime)
            n = kBlank8;
        break;
    case 7:
        if (noTime)
            n = kBlank8;
        break;
    case 10:
        if (l == u'#')
            setLast(u'+');
        if (l == u'&')
            setLast(u'-');
        break;
    case 11:
        if (l == u'+')
            setLast(u'#');
        if (l == u'-')
            setLast(u'&');
        break;
    default:
        return failure();
    }
    // Whatever the mode, a lead under 1 blanks the result: "    0.50" has lead 0 and comes out
    // blank, while the no-time of modes 2 and 8 keeps lead 99.
    if (funTimeLead(n.left(7)) < 1)
        n = kBlank8;
    return text.size() > 8 ? n + text.mid(8) : n;
}

int16_t funTimeLead(const QString& text)
{
    QStringView t = text;
    // The lead is the text before the first ':' and then before the first '.': "12:34.5" gives 12,
    // " 45.20" gives 45.
    qsizetype p = t.indexOf(u':');
    if (p >= 0)
        t = t.left(p);
    p = t.indexOf(u'.');
    if (p >= 0)
        t = t.left(p);
    // Blank laps are most of a lap string: they answer 0 without a conversion error.
    if (t.trimmed().isEmpty())
        return 0;
    QStringView digits = t;
    while (!digits.isEmpty() && digits.front() == u' ')
        digits = digits.mid(1);
    while (!digits.isEmpty() && digits.back() == u' ')
        digits.chop(1);
    // Plain digits between blanks, the usual lead, are read as they stand;
    // anything else (signs, other forms, overflow) goes through the full conversion.
    if (digits.size() <= 4
        && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        // Four digits at most stay within 9,999, so the value fits int16_t.
        int v = 0;
        for (QChar c : digits)
            v = v * 10 + (c.unicode() - u'0');
        return int16_t(v);
    }
    try {
        return vb::CInt(t.toString());
    } catch (const vb::Error&) {
        return 0;
    }
}

// Returns 1 for a blank text, 2 for text that is no time, and 0 after rewriting text to 8
// characters: "45.2" becomes "   45.20", "1:05.3" becomes " 1:05.30".
int16_t funTimeCheck(QString& text)
{
    if (vb::Trim(text).isEmpty())
        return 1;
    try {
        int minutes = 0;
        QString secText = text;
        const qsizetype colon = text.indexOf(u':');
        if (colon >= 0) {
            const QString m = text.left(colon);
            if (!vb::Trim(m).isEmpty()) {
                if (!vb::IsNumeric(m))
                    return 2;
                minutes = vb::CInt(m);
            }
            secText = text.mid(colon + 1);
        }
        if (!vb::IsNumeric(secText))
            return 2;
        double v = vb::CDbl(secText);
        // Example: "5310" reads as 53 minutes 10 seconds, "53:10.00"; "12345" gives 123 minutes
        // and is refused.
        if (v >= 100) {
            // Digits typed without a colon: 100 minutes or more is no time
            // (checked before the conversion, which a long run of digits overflows).
            const double m = std::floor(v / 100);
            if (m >= 100)
                return 2;
            minutes = int(m);
            v -= minutes * 100.0;
        }
        // A negative minute is no time either.
        if (minutes < 0 || minutes >= 100 || v < 0 || float(v) > 59.99f)
            return 2;
        if (minutes == 0)
            text = QStringLiteral("   ") + padLeft(vb::Format(v, QStringLiteral("0.00")), 5);
        else
            text = padLeft(QString::number(minutes), 2) + u':' + vb::Format(v, QStringLiteral("00.00"));
        return 0;
    } catch (const vb::Error&) {
        return 2;
    }
}

// Returns 0 with "hh:mm:ss.ff" in normalised, 0 with it emptied for a blank text, and -1 for text
// that does not read; blanks between characters are skipped. Example: "1:05.3" gives parts 1 and
// 5, fraction 30, "00:01:05.30".
int16_t funTimeNorm(const QString& text, QString& normalised)
{
    const QString t = vb::Trim(text);
    if (t.isEmpty()) {
        normalised.clear();
        return 0;
    }
    std::vector<int64_t> parts;
    QString current;
    auto close = [&] {
        // Nine digits are already far beyond any part's range.
        parts.push_back(current.isEmpty() ? 0 : current.right(10).toLongLong());
        if (current.size() > 9)
            parts.back() = 1000000000;
        current.clear();
    };
    qsizetype i = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= u'0' && c <= u'9')
            current += c;
        else if (c == u' ')
            continue;
        else if (c == u':') {
            if (parts.size() == 2)
                return -1;
            close();
        } else if (c == u'.') {
            point = true;
            ++i;
            break;
        } else
            return -1;
    }
    // The part before the point or the end is always closed, so parts holds one to three values.
    close();
    QString frac;
    if (point) {
        for (; i < t.size(); ++i) {
            const QChar c = t.at(i);
            if (c == u' ')
                continue;
            if (c < u'0' || c > u'9')
                return -1;
            frac += c;
        }
    }
    if (frac.size() > 9)
        return -1;
    int64_t fraction = frac.isEmpty() ? 0 : frac.toLongLong();
    if (frac.size() == 1)
        fraction *= 10;   // tenths
    int64_t h = 0, m = 0, s = 0;
    s = parts.back();
    if (parts.size() >= 2)
        m = parts[parts.size() - 2];
    if (parts.size() == 3)
        h = parts[0];
    // A race time "mm:ss.ff" holds up to 99 minutes, as a typed time does:
    // minutes past the hour carry into the hours.
    if (parts.size() == 2 && m <= 99)
        h = m / 60, m %= 60;
    // After the carry "75:00" stands as 01:15:00.00; a three-part time gets no carry, so its
    // minutes and seconds must already be within 59.
    if (h > 99 || m > 59 || s > 59)
        return -1;
    normalised = two(h) + u':' + two(m) + u':' + two(s) + u'.' + two(fraction);
    return 0;
}

// Leading and trailing blanks, ideographic ones included, are dropped; a text left empty gives
// 3,600,000 and one that does not read gives -1. Example: "1:05.3" gives 6000 + 500 + 30 = 6630.
int32_t funTextToHund(const QString& text)
{
    // funTimeNorm's reading, counted without building its text: seeding
    // orders every entrant by it and the result pages rank on it.
    qsizetype i = 0, end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == QChar(0x3000); };
    while (i < end && blank(text.at(i)))
        ++i;
    while (end > i && blank(text.at(end - 1)))
        --end;
    if (i == end)
        return 3600000;
    int64_t parts[3] = {};
    int count = 0;
    int64_t current = 0;
    int digits = 0;
    const auto close = [&] {
        // Nine digits are already far beyond any part's range.
        parts[count++] = digits > 9 ? 1000000000 : current;
        current = 0;
        digits = 0;
    };
    bool point = false;
    for (; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            if (++digits <= 9)
                current = current * 10 + (c - u'0');
        } else if (c == u' ') {
            continue;
        } else if (c == u':') {
            if (count == 2)
                return -1;
            close();
        } else if (c == u'.') {
            point = true;
            ++i;
            break;
        } else {
            return -1;
        }
    }
    close();
    int64_t fraction = 0;
    int fracDigits = 0;
    for (; point && i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u' ')
            continue;
        if (c < u'0' || c > u'9')
            return -1;
        if (++fracDigits > 9)
            return -1;
        fraction = fraction * 10 + (c - u'0');
    }
    if (fracDigits == 1)
        fraction *= 10;   // tenths
    int64_t h = 0, m = 0;
    const int64_t s = parts[count - 1];
    if (count >= 2)
        m = parts[count - 2];
    if (count == 3)
        h = parts[0];
    // A race time "mm:ss.ff" holds up to 99 minutes, as a typed time does:
    // minutes past the hour carry into the hours.
    if (count == 2 && m <= 99)
        h = m / 60, m %= 60;
    if (h > 99 || m > 59 || s > 59)
        return -1;
    // Example: "75:00" becomes 1 hour 15 minutes, 360000 + 90000 = 450000.
    const int64_t v = h * 360000 + m * 6000 + s * 100 + fraction;
    return v > INT32_MAX ? -1 : int32_t(v);
}

// Results are 11 characters, "hh:mm:ss.ff" shaped with the leading fields blanked, except out of
// range, which gives 10 blanks. Example: 6630 gives m = 1, s = 5, "    1:05.30".
QString funHundToText(int32_t v)
{
    if (v == 0)
        return QStringLiteral("       0.00");
    if (v < 0 || v > 3599999)
        return QString(10, u' ');
    const int h = v / 360000, m = (v / 6000) % 60, s = (v / 100) % 60;
    QString head;
    if (h >= 1)
        head = padLeft(QString::number(h), 2) + u':' + two(m) + u':' + two(s);
    else if (v >= 6000)
        head = QStringLiteral("   ") + padLeft(QString::number(m), 2) + u':' + two(s);
    else if (v >= 100)
        head = QString(6, u' ') + padLeft(QString::number(s), 2);
    else
        head = QStringLiteral("       0");
    return head + u'.' + two(v % 100);
}

// unit picks factor (value x factor gives milliseconds), style (0 the bare nine digits, 1 through
// the picture, 2 with leading zeros blanked too) and cut (characters dropped from the end).
// Example: unit 4 is factor 10, style 1, cut 1, and 6630 gives 66300 ms, "00:01:06.300", then
// "00:01:06.30".
QString FormatTimeValue(int32_t value, int unit, QString& picture)
{
    int64_t factor = 1;
    int style = 0, cut = 0;
    if (unit >= 0 && unit <= 2)
        style = unit % 3;
    else if (unit >= 3 && unit <= 5)
        factor = 10, style = unit % 3, cut = 1;
    else if (unit >= 6 && unit <= 8)
        factor = 100, style = unit % 3, cut = 2;
    else if (unit == 9)
        factor = 1000, style = 0, cut = 3;
    else if (unit == 10 || unit == 11)
        factor = 1000, style = unit % 3, cut = 4;
    else if (unit == 12)
        factor = 60000, style = 0, cut = 5;
    else if (unit == 13 || unit == 14)
        factor = 60000, style = unit % 3, cut = 7;
    else
        style = unit >= 15 ? unit % 3 : 0;

    // A negative product is clamped to 0, and hours wrap at 100.
    const int64_t ms = std::max<int64_t>(int64_t(value) * factor, 0);
    const int64_t h = (ms / 3600000) % 100, m = (ms / 60000) % 60, s = (ms / 1000) % 60, f = ms % 1000;
    const QString digits = two(h) + two(m) + two(s) + QStringLiteral("%1").arg(f, 3, 10, QLatin1Char('0'));

    QString out = digits;
    if (style != 0) {
        // An empty picture is replaced by the default, which the caller's string receives.
        if (picture.isEmpty())
            picture = QStringLiteral("@@:@@:@@.@@@");
        out.clear();
        int d = 0;
        for (QChar c : picture) {
            // Each '@' takes the next digit, a blank once the nine digits run out; digits beyond
            // the last '@' are dropped.
            if (c == u'@')
                out += d < digits.size() ? digits.at(d++) : QChar(u' ');
            else
                out += c;
        }
        if (style == 2) {
            // Leading zeros give way to blanks, each step only after the one before.
            auto zeroAt = [&](int pos) { return out.size() > pos && out.at(pos) == u'0'; };
            auto blank = [&](int pos) {
                if (out.size() > pos)
                    out[pos] = u' ';
            };
            // Example: "00:01:06.300" has positions 0 to 3 blanked, stopping at the '1', giving "
            // 1:06.300".
            if (zeroAt(0)) {
                blank(0);
                if (zeroAt(1)) {
                    blank(1);
                    blank(2);
                    if (zeroAt(3)) {
                        blank(3);
                        if (zeroAt(4)) {
                            blank(4);
                            blank(5);
                            if (zeroAt(6))
                                blank(6);
                        }
                    }
                }
            }
        }
    }
    return out.left(std::max<qsizetype>(out.size() - cut, 0));
}

// Appends the unit's zeros to text (the caller's string grows), reads hours, minutes, seconds and
// milliseconds at fixed positions, with separators for odd units and without for even ones, then
// divides by the unit's scale. Example: unit 1 with "00:01:06.300" gives 66300.
int32_t TimeTextToValue(QString& text, int unit)
{
    static const int zeros[] = {0, 0, 1, 1, 2, 2, 3, 4, 5, 7};
    if (unit >= 2 && unit <= 9)
        text += QString(zeros[unit], u'0');
    auto digitsAt = [&](int pos, int len) -> int64_t {
        try {
            return ToLong(text.mid(pos - 1, len));
        } catch (const vb::Error&) {
            return 0;
        }
    };
    int64_t ms;
    if (unit % 2 == 1)
        ms = digitsAt(1, 2) * 3600000 + digitsAt(4, 2) * 60000 + digitsAt(7, 2) * 1000 + digitsAt(10, 3);
    else
        ms = digitsAt(1, 2) * 3600000 + digitsAt(3, 2) * 60000 + digitsAt(5, 2) * 1000 + digitsAt(7, 3);
    if (unit == 2 || unit == 3)
        ms /= 10;
    else if (unit == 4 || unit == 5)
        ms /= 100;
    else if (unit == 6 || unit == 7)
        ms /= 1000;
    else if (unit == 8 || unit == 9)
        ms /= 60000;
    return int32_t(ms);
}

// Puts the 60 slots of 9 characters into out[1..60]; a Null leaves out alone. A slot with a time
// but a blank eighth character gets '0' there: "   31.2  " becomes "   31.20 ".
void subSplitLap(const QVariant& lap, QStringList& out)
{
    if (vb::IsNull(lap))
        return;
    const QString s = vb::CStr(lap);
    for (int i = 1; i <= kLapSlots; ++i) {
        QString e = s.mid(qsizetype(i - 1) * kLapSlot, kLapSlot);
        if (!vb::Trim(e).isEmpty() && e.size() >= 8 && e.at(7) == u' ')
            e = e.left(7) + QStringLiteral("0 ");
        setAt(out, i, e);
    }
}

void subSplit3x10(const QVariant& text, QStringList& out)
{
    if (vb::IsNull(text))
        return;
    const QString s = vb::CStr(text);
    for (int i = 1; i <= 3; ++i)
        setAt(out, i, vb::Trim(funMidB(s, (i - 1) * 10 + 1, 10)));
}

// Each piece keeps one trailing blank; the rest is trimmed and given a blank again, so runs of
// blanks collapse. Example: "AB CD" gives "AB " and "CD ", then " " remains and ends the loop.
void subSplitBlank(const QVariant& text, QStringList& out)
{
    if (vb::IsNull(text))
        return;
    QString s = vb::CStr(text);
    int i = 0;
    for (;;) {
        const qsizetype p = s.indexOf(u' ');
        if (p < 0 || s == u" ")
            break;
        setAt(out, ++i, s.left(p + 1));
        s = vb::Trim(s.mid(p + 1)) + u' ';
    }
}

// Direction 0 packs a 540-character lap string into 30 slots of 8, direction 1 spreads 240
// characters back to 540; a wrong length, an empty lap, a direction outside 0..1 or a non-positive
// interval gives an empty result.
QString funLapSysConv(int16_t direction, const QString& lap, bool halve, int interval)
{
    if (lap.isEmpty() || direction < 0 || direction > 1 || interval <= 0)
        return QString();
    if (direction == 0) {
        if (lap.size() != kLapLen)
            return QString();
        // The slots at multiples of the interval, packed from the front (with
        // 25 m pads halved, every second of them: 50 m, 100 m ..., so that a
        // slot's distance stays k x the doubled interval), blank after the
        // last. Most slots hold no lap: a blank slot stays blank and needs no
        // conversion.
        static const QString blankPacked(kPackedSlot, u' ');
        const QStringView all(lap);
        QString out;
        out.reserve(kPackedLen);
        int packed = 0;
        int multiple = 0;
        // Interval 25 has 60 multiples, but only the first 30 fit the packed form.
        for (int i = 1; i <= kLapSlots && packed < kPackedSlots; ++i) {
            // multiple++ runs only for slots at a multiple (short-circuit); with halve the first,
            // third, ... of them are skipped, so interval 25 keeps 50 m, 100 m and so on.
            if ((i * 25) % interval != 0 || (halve && multiple++ % 2 == 0))
                continue;
            // Mode 10 turns '#' and '&' into '+' and '-'; the 9-character slot converts to 9, of
            // which the first 8 are kept.
            const QStringView slot = all.mid(qsizetype(i - 1) * kLapSlot, kLapSlot);
            if (std::all_of(slot.cbegin(), slot.cend(), [](QChar c) { return c == u' '; }))
                out += blankPacked;
            else
                out += QStringView(funTimeCnv(10, slot.toString())).left(kPackedSlot);
            ++packed;
        }
        for (; packed < kPackedSlots; ++packed)
            out += blankPacked;
        return out;
    }
    if (lap.size() != kPackedLen)
        return QString();
    std::vector<QString> packed;
    // Each packed slot goes back through mode 11 ('+' and '-' into '#' and '&') and gets a ninth
    // blank; halve spreads them over every second multiple.
    for (const QString& slot : slotsOf(lap, kLapSlots, kPackedSlot))
        packed.push_back(funTimeCnv(11, slot).left(kPackedSlot) + u' ');
    return spreadLaps(packed, interval, halve ? 2 : 1);
}

// Direction 0 packs the slots at multiples of the interval to the front of 60 slots through mode
// 10; direction 1 spreads them back through mode 4, which turns marks into '0' and blanks a
// no-time.
QString funLapDBConv(int16_t direction, const QString& lap, int interval)
{
    if (lap.isEmpty() || direction < 0 || direction > 1 || interval <= 0)
        return QString();
    if (direction == 0) {
        QString out;
        for (const QString& slot : packLaps(lap, interval))
            out += funTimeCnv(10, slot);
        return out;
    }
    // Older slot k goes to the k-th multiple of the interval, converted as it
    // is placed: most slots of a row are blank, and a blank slot stays blank.
    static const QString blankSlot(kLapSlot, u' ');
    const QString padded = padRight(lap, kLapLen);
    QString out;
    out.reserve(kLapLen);
    int next = 0;
    for (int i = 1; i <= kLapSlots; ++i) {
        if ((i * 25) % interval != 0) {
            out += blankSlot;
            continue;
        }
        const QStringView slot = QStringView(padded).mid(qsizetype(next++) * kLapSlot, kLapSlot);
        if (std::all_of(slot.begin(), slot.end(), [](QChar c) { return c == u' '; })) {
            out += blankSlot;
            continue;
        }
        const QString converted = funTimeCnv(4, slot.toString());
        out += QStringView(converted).left(kLapSlot);
        if (converted.size() < kLapSlot)
            out += QStringView(blankSlot).left(kLapSlot - converted.size());
    }
    return out;
}

namespace {

bool isAscii(std::string_view t)
{
    return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// funTimeCnv(4, ...) of an ASCII text into out; false when the lead number
// needs the general reading.
bool storedTimeOf(std::string_view text, std::string& out)
{
    char n[8];
    for (size_t i = 0; i < 8; ++i)
        n[i] = i < text.size() ? text[i] : ' ';
    const auto allowed = [](char c) {
        return (c >= '0' && c <= '9') || c == ':' || c == '.' || c == ' ' || c == '+' || c == '-' || c == '#'
            || c == '&';
    };
    if (!std::all_of(n, n + 8, allowed)) {
        out.append(text.size() > 8 ? 9 : 8, ' ');
        return true;
    }
    const char last = n[7];
    const bool noTime = std::string_view(n, 8) == "99:99.99";
    if (last == '+' || last == '#' || last == '-' || last == '&' || last == ' ')
        n[7] = '0';
    // The lead: the digits before the colon, or before the point without one.
    std::string_view lead(n, 7);
    lead = lead.substr(0, lead.find(':'));
    lead = lead.substr(0, lead.find('.'));
    while (!lead.empty() && lead.front() == ' ')
        lead.remove_prefix(1);
    while (!lead.empty() && lead.back() == ' ')
        lead.remove_suffix(1);
    if (lead.size() > 4 || !std::all_of(lead.begin(), lead.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int value = 0;
    for (char c : lead)
        value = value * 10 + (c - '0');
    // An empty lead reads as 0, so "   .50  " comes out blank, as it does in funTimeCnv.
    if (noTime || value < 1)
        out.append(8, ' ');
    else
        out.append(n, 8);
    if (text.size() > 8)
        out.append(text.substr(8));
    return true;
}

} // namespace

bool TimeCnvStoredAscii(std::string_view text, std::string& out)
{
    out.clear();
    return isAscii(text) && storedTimeOf(text, out);
}

// Repeats the spreading of funLapDBConv direction 1 on ASCII text. An empty lap or a non-positive
// interval gives true with an empty out; false, for non-ASCII text or a slot storedTimeOf cannot
// read, leaves a partial out.
bool LapDBSpreadAscii(std::string_view lap, int interval, std::string& out)
{
    out.clear();
    if (!isAscii(lap))
        return false;
    if (lap.empty() || interval <= 0)
        return true;
    out.reserve(size_t(kLapLen));
    size_t next = 0;
    for (int i = 1; i <= kLapSlots; ++i) {
        if ((i * 25) % interval != 0) {
            out.append(size_t(kLapSlot), ' ');
            continue;
        }
        // Older slot k, blank past the end of the text.
        const size_t at = next++ * kLapSlot;
        // A slot past the end of the text is empty and, like an all-blank one, gives nine blanks.
        const std::string_view slot = at < lap.size() ? lap.substr(at, kLapSlot) : std::string_view();
        if (std::all_of(slot.begin(), slot.end(), [](char c) { return c == ' '; })) {
            out.append(size_t(kLapSlot), ' ');
            continue;
        }
        char padded[kLapSlot];
        for (size_t k = 0; k < size_t(kLapSlot); ++k)
            padded[k] = k < slot.size() ? slot[k] : ' ';
        const size_t before = out.size();
        if (!storedTimeOf(std::string_view(padded, kLapSlot), out))
            return false;
        // storedTimeOf writes 8 characters plus the ninth, or 9 blanks, and the resize holds each
        // slot at exactly 9.
        out.resize(before + kLapSlot, ' ');
    }
    return true;
}
