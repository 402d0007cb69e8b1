/*
 * Text helpers for the VEKSYS and CSV importers: number readers with fast paths ahead of general
 * conversions, a message patterner, a comma splitter that honours double quotes, and converters
 * that turn birth dates, entry times and five-digit event codes into their stored forms. For CSV
 * times, funCsvTimeForm runs first and builds a seven-character mmss.hh form, and funCsvTimeText
 * then turns that form into the eight-character time text. Event names come from one static table
 * that is built on first use and shared afterwards. funFixed pads or cuts by code-page 932 bytes,
 * not by characters.
 */
#include "exchange/import/veksys.h"

#include "core/records/codewords.h"
#include "core/text/bytetext.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/text/cp932.h"
#include "platform/text/vbfunc.h"

#include <QSet>

#include <array>
#include <cmath>

namespace Veksys {

int16_t gblnImportCancel = 0;

// The fast path takes blanks, one to five digits, blanks and nothing else. Any other text goes to
// ToInteger, including a sign, a sixth digit or an empty field. Within the fast path a value above
// 32767 gives 0, so " 123 " gives 123 and "40000" gives 0.
int16_t funToInteger(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == u' ')
        ++i;
    const qsizetype first = i;
    int value = 0;
    // Reading stops after six digits so that value stays well inside int. A sixth digit makes
    // digits 6, which sends the text to the fallback.
    while (i < n && i - first < 6 && text.at(i) >= u'0' && text.at(i) <= u'9')
        value = value * 10 + (text.at(i++).unicode() - u'0');
    const qsizetype digits = i - first;
    while (i < n && text.at(i) == u' ')
        ++i;
    if (i == n && digits > 0 && digits <= 5)
        return value <= 32767 ? int16_t(value) : int16_t(0);
    return ToInteger(text.toString());
}

int32_t funValTrim(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || !vb::IsNumeric(t))
        return 0;
    const double v = vb::Val(t);
    if (!std::isfinite(v) || v > 2147483647.0 || v < -2147483648.0)
        return 0;
    // nearbyint follows the current rounding mode, which by default rounds halves to even: "2.5"
    // gives 2 and "3.5" gives 4.
    return static_cast<int32_t>(std::nearbyint(v));
}

QString funMsgFormat(const QString& pattern, const QStringList& args)
{
    QString out;
    int next = 0;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%')) {
            // Only the first five arguments are ever inserted; a sixth "%" still takes its turn
            // and inserts nothing. For "% of %$" with {"a","b"} the result is "a of b" followed by
            // CR LF.
            if (next < args.size() && next < 5)
                out += args.at(next);
            ++next;
        } else if (c == QLatin1Char('$')) {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString funErrLine(int32_t first, int32_t second, const QString& text)
{
    return QStringLiteral(" %1 %2     %3")
        .arg(first, 10, 10, QLatin1Char(' '))
        .arg(second, 10, 10, QLatin1Char(' '))
        .arg(text);
}

int funDelimiterCut(const QString& line, QStringList& fields)
{
    // The caller's list keeps its room from line to line.
    QStringList& found = fields;
    found.clear();
    // Element 0 is a placeholder so that fields are numbered from 1, which is why the returned
    // count is the size minus one.
    found << QString();
    bool anyComma = false;
    int i = 0;
    const int n = int(line.size());
    for (;;) {
        QString field;
        // A field counts as quoted only when its first character is a quote. Text after the
        // closing quote, up to the next comma, is appended to the field.
        const bool quoted = i < n && line.at(i) == QLatin1Char('"');
        if (quoted) {
            // A quoted field: up to the quote that is not doubled.
            ++i;
            bool closed = false;
            while (i < n) {
                if (line.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += line.at(i++);
            }
            if (!closed) {
                found.clear();
                return -1;
            }
        }
        // The search starts after any quoted part, so commas inside the quotes do not split the
        // field.
        const int comma = int(line.indexOf(QLatin1Char(','), i));
        if (comma < 0) {
            field += line.mid(i);
            // anyComma counts only separating commas, so a line that is a single quoted field
            // holding commas also returns 0.
            if (!anyComma) {
                found.clear();
                return 0;
            }
            // Nothing after the last comma is no field.
            if (i < n || !field.isEmpty() || quoted)
                found << field;
            break;
        }
        anyComma = true;
        field += line.mid(i, comma - i);
        found << field;
        i = comma + 1;
        // This is checked after every field so that an overlong line stops early. "a,b" yields
        // {"", "a", "b"} and 2; "a,,b" gives 3 with an empty middle field; "a,b," gives 2, because
        // the loop ends when the comma is the last character.
        if (found.size() - 1 > kMaxFields) {
            found.clear();
            return -2;
        }
        if (i >= n)
            break;
    }
    // The last field is appended without a comma, can push the count over the limit, and is
    // therefore checked again here.
    if (found.size() - 1 > kMaxFields) {
        found.clear();
        return -2;
    }
    return int(found.size()) - 1;
}

QString funBirthConv(const QString& yymmdd, int currentYear)
{
    const int yy = funValTrim(yymmdd.mid(0, 2));
    const int mm = funValTrim(yymmdd.mid(2, 2));
    const int dd = funValTrim(yymmdd.mid(4, 2));
    // c is the current two-digit year and b the start of its century. With 2024, YY 05 gives 2005,
    // YY 24 gives 1924 (it is not below 24) and YY 90 gives 1990. Non-numeric parts read as 0, and
    // the date itself is not checked.
    const int c = currentYear % 100;
    const int b = currentYear - c;
    const int year = yy < c ? b + yy : b - 100 + yy;
    return QStringLiteral("%1/%2/%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(mm, 2, 10, QLatin1Char('0'))
        .arg(dd, 2, 10, QLatin1Char('0'));
}

QString funEntryTimeConv(int stroke, const QString& time)
{
    const QString none = QStringLiteral("99:99.99");
    if (stroke == 6 || stroke == 7)
        return none;
    // The text is cut or padded to 8 characters, then the separators at positions 2 and 5 are
    // dropped: "01:02.34" gives d "010234".
    const QString t = time.leftJustified(8, QLatin1Char(' '), true);
    const QString d = t.mid(0, 2) + t.mid(3, 2) + t.mid(6, 2);
    if (d == QStringLiteral("999999") || d == QString(6, QLatin1Char(' ')) || funValTrim(d) == 0)
        return none;
    const QChar six = d.at(5);
    // A final character that is not a digit from 1 to 9, such as a blank, becomes 0.
    const QChar last = (six >= QLatin1Char('1') && six <= QLatin1Char('9')) ? six : QLatin1Char('0');
    const int m = funValTrim(d.mid(0, 2));
    const int s = funValTrim(d.mid(2, 2));
    const int tenth = funValTrim(d.mid(4, 1));
    QString minutePart;
    QString secondPart;
    // For "01:02.34", m 1, s 2, tenth 3 and last 4 give " 1:" + "02." + "3" + "4" = " 1:02.34".
    // Under a minute the minutes are three blanks and the seconds are blank-padded, so "00:05.30"
    // gives "    5.30".
    if (m != 0) {
        minutePart = QStringLiteral("%1:").arg(m, 2, 10, QLatin1Char(' '));
        secondPart = QStringLiteral("%1.").arg(s, 2, 10, QLatin1Char('0'));
    } else {
        minutePart = QStringLiteral("   ");
        secondPart = s != 0 ? QStringLiteral("%1.").arg(s, 2, 10, QLatin1Char(' ')) : QStringLiteral(" 0.");
    }
    if (m == 0 && s == 0 && tenth == 0 && last == QLatin1Char('0'))
        return none;
    // A field such as "-5" reads as a number; its text would not fit.
    const QString out = minutePart + secondPart + QString::number(std::abs(tenth) % 10) + last;
    return out.size() == 8 ? out : none;
}

bool funCsvTimeForm(const QString& narrowed, QString& form)
{
    // The last four characters before the point (blanks on the left when
    // there are fewer), the point, and the two after it (blanks when
    // missing); no point reads as ".0 ".
    const qsizetype n = narrowed.size();
    // For "102.34", point is 3 and the four characters before it give " 102", followed by ".34",
    // so form is " 102.34". Its minutes " 1" and seconds "02" pass the check. "7532.1" gives
    // "7532.1 " and fails on 75.
    const qsizetype point = narrowed.indexOf(QLatin1Char('.'));
    const qsizetype end = point < 0 ? n : point;
    form = QString(7, QLatin1Char(' '));
    QChar* f = form.data();
    for (qsizetype k = 0; k < 4; ++k)
        if (end - 4 + k >= 0)
            f[k] = narrowed.at(end - 4 + k);
    f[4] = QLatin1Char('.');
    if (point < 0) {
        f[5] = QLatin1Char('0');
    } else {
        if (point + 1 < n)
            f[5] = narrowed.at(point + 1);
        if (point + 2 < n)
            f[6] = narrowed.at(point + 2);
    }
    return funToInteger(QStringView(form).mid(0, 2)) <= 59 && funToInteger(QStringView(form).mid(2, 2)) <= 59;
}

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
int digitOf(QChar c) { return isDigit(c) ? c.unicode() - u'0' : 0; }

// The form nearly every file holds: blanks, then digits up to the point,
// a digit after it and a digit or a blank. Its text follows from the
// digits alone, as the general number and time conversions give it.
bool plainCsvTime(const QString& form, QString& text)
{
    // The form must be exactly seven characters, with the point at 4, digits at 3 and 5, and a
    // digit or blank at 6.
    if (form.size() != 7 || form.at(4) != QLatin1Char('.') || !isDigit(form.at(3)) || !isDigit(form.at(5)) ||
        !(isDigit(form.at(6)) || form.at(6) == QLatin1Char(' ')))
        return false;
    // Among positions 0 to 2, once a non-digit is met every character to its left must be a blank.
    // " 1 2.34" is therefore rejected here and goes to the general path.
    for (int k = 2; k >= 0; --k)
        if (!isDigit(form.at(k))) {
            for (int j = k; j >= 0; --j)
                if (form.at(j) != QLatin1Char(' '))
                    return false;
            break;
        }
    bool any = false;
    for (int k : {0, 1, 2, 3, 5, 6})
        any = any || digitOf(form.at(k)) != 0;
    // When all six digit places are zero (blanks count as zero), the form means no time.
    if (!any) {
        text = QStringLiteral("99:99.99");
        return true;
    }
    const int minutes = digitOf(form.at(0)) * 10 + digitOf(form.at(1));
    const int seconds = digitOf(form.at(2)) * 10 + digitOf(form.at(3));
    text = QString(8, QLatin1Char(' '));
    QChar* t = text.data();
    // For " 102.34", minutes is 1 and seconds 2, so t becomes " 1:" followed by "02.34". A blank
    // at position 6 is copied as it stands, so "  05.3 " gives "   05.3 ".
    if (minutes >= 1) {
        if (minutes >= 10)
            t[0] = form.at(0);
        t[1] = QChar(char16_t(u'0' + minutes % 10));
        t[2] = QLatin1Char(':');
    }
    // Under a minute the seconds lead; under a second the text stays blank.
    if (minutes >= 1 || seconds >= 1)
        for (int k = 0; k < 5; ++k)
            t[3 + k] = form.at(2 + k);
    return true;
}

} // namespace

QString funCsvTimeText(const QString& form)
{
    QString text;
    if (plainCsvTime(form, text))
        return text;
    float v = 0;
    try {
        // Whatever the fast path rejects is read as a number. A text that cannot be read counts as
        // 0 and so as no time. The same holds for a negative or NaN value, since !(v > 0) is true
        // for both.
        v = ToSingle(form);
    } catch (const std::exception&) {
        v = 0;
    }
    if (!(v > 0))
        return QStringLiteral("99:99.99");
    // The minutes come from the first two characters and the last five (seconds, point,
    // hundredths) are reused. The result is then passed to funTimeCnv with 2 as its first
    // argument.
    const int m = funToInteger(QStringView(form).mid(0, 2));
    text = m < 1 ? QStringLiteral("   ") + form.right(5)
                 : QStringLiteral("%1:").arg(m, 2, 10, QLatin1Char(' ')) + form.right(5);
    return funTimeCnv(2, text);
}

namespace {

// Each list holds five-digit codes joined by "-". The first digit is the stroke number and the
// last four are the distance in metres; trailing blanks are trimmed before splitting.
const std::array<const char*, 7> kEventLists = {
    "10025-10050-10100-10200-10400-10800-11500 ", "20025-20050-20100-20200 ", "30025-30050-30100-30200 ",
    "40025-40050-40100-40200 ", "50100-50200-50400 ", "60100-60200-60400-60800 ", "70100-70200-70400-70800"};

} // namespace

namespace {

// The stored stroke and distance of each event code, made once: the rows
// of a file then share them.
const QHash<QString, std::pair<QString, QString>>& eventNames()
{
    // The table is built once, on the first call, and never changed afterwards, so the pointers
    // that funEventNames returns stay valid. "10050" maps to stroke 1's name without its right
    // blanks and to "50m"; "60800" maps to stroke 6 and "800m".
    static const QHash<QString, std::pair<QString, QString>> names = [] {
        QHash<QString, std::pair<QString, QString>> all;
        for (const char* list : kEventLists)
            for (const QString& c : QString::fromLatin1(list).trimmed().split(QLatin1Char('-')))
                all.insert(c, {funStoredName(records::funCodeToName(records::kCodeStroke, short(c.left(1).toShort()))),
                               QStringLiteral("%1m").arg(c.right(4).toInt())});
        return all;
    }();
    return names;
}

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

const std::pair<QString, QString>* funEventNames(const QString& code)
{
    // Only five-character codes are looked up; any other length gives null at once.
    if (code.size() != 5)
        return nullptr;
    const auto& names = eventNames();
    const auto it = names.constFind(code);
    return it == names.constEnd() ? nullptr : &*it;
}

bool funIsEventCode(const QString& code) { return funEventNames(code) != nullptr; }

// An unknown code gives an empty stroke here, and an empty distance on the next line, since
// value() returns a default pair.
QString funEventStroke(const QString& code) { return eventNames().value(code).first; }

QString funEventDistance(const QString& code) { return eventNames().value(code).second; }

// Plain ASCII text is returned unchanged without calling ToNarrow.
QString funNarrow(const QString& text) { return isAscii(text) ? text : ToNarrow(text); }

QString funStoredName(const QString& text) { return vb::RTrim(text); }

QString funFixed(const QString& text, int width)
{
    // In ASCII every character is one byte, so width counts characters: "AB" at width 4 gives "AB
    // ".
    if (isAscii(text)) {
        if (text.trimmed().isEmpty())
            return QString(width, QLatin1Char(' '));
        return text.size() == width ? text : text.left(width).leftJustified(width, QLatin1Char(' '));
    }
    // Names and kana: each character's bytes from the code page, without
    // the general cut that also serves surrogates, nulls and odd widths.
    if (width > 0 && width <= 512) {
        QString out;
        out.reserve(width);
        int used = 0;
        bool blank = true;
        bool plain = true;
        for (const QChar c : text) {
            if (c.isSurrogate()) {
                plain = false;
                break;
            }
            blank = blank && (c == QLatin1Char(' ') || c == QChar(0x3000));
            // Once the width is filled, the loop keeps going only to look for surrogates and to
            // learn whether the whole text is blank; a full-width space (U+3000) counts as blank.
            if (used >= width)
                continue;
            const int w = cp932::charBytes(c);
            // A double-byte character cut in half leaves a blank.
            out += used + w <= width ? c : QLatin1Char(' ');
            used += std::min(w, width - used);
        }
        if (plain)
            return blank ? QString(width, QLatin1Char(' ')) : out + QString(width - used, QLatin1Char(' '));
    }
    return funNullCnv(text, ncFixedText, int16_t(width)).toString();
}

} // namespace Veksys
