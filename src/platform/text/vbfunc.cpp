/*
 * Runs a Visual Basic style runtime over QVariant values. Error and Raise carry numbered runtime
 * errors as exceptions. CInt, CStr, CDate and the other conversions share parseNumeric,
 * parseDateParts and numberOf, so text, Boolean, number and date values convert by one set of
 * rules. The string helpers take 1-based positions and raise errInvalidCall on bad arguments.
 * Dates map to serial day numbers counted from 1899/12/30, with the fraction as the time of day.
 * Format picks a named format, or classifies the pattern as number, text or date and passes it to
 * formatNumber, formatText or formatDate.
 */
#include "platform/text/vbfunc.h"
#include "platform/text/textdate.h"

#include "platform/text/cp932.h"
#include "platform/text/widthconv.h"

#include <QLocale>
#include <QRegularExpression>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vb {

// ---- errors ---------------------------------------------------------------

QString ErrDescription(int number)
{
    // Gives the text for each number this runtime raises; any other number gets an empty string,
    // which Error then keeps as its description.
    switch (number) {
    case errInvalidCall: return QStringLiteral("プロシージャの呼び出し、または引数が不正です。");
    case errOverflow: return QStringLiteral("オーバーフローしました。");
    case errOutOfMemory: return QStringLiteral("メモリが不足しています。");
    case errSubscript: return QStringLiteral("インデックスが有効範囲にありません。");
    case errDivByZero: return QStringLiteral("0 で除算しました。");
    case errTypeMismatch: return QStringLiteral("型が一致しません。");
    case errFileNotFound: return QStringLiteral("ファイルが見つかりません。");
    case errFileExists: return QStringLiteral("既に同名のファイルが存在しています。");
    case errPermission: return QStringLiteral("書き込みできません。");
    case errPathNotFound: return QStringLiteral("パスが見つかりません。");
    case errInvalidNull: return QStringLiteral("Null の使い方が不正です。");
    default: return QString();
    }
}

// An empty description falls back to the standard text for the number.
Error::Error(int number, QString description, QString source)
    : m_number(number),
      m_description(description.isEmpty() ? ErrDescription(number) : std::move(description)),
      m_source(std::move(source))
{
    // m_what is built once, as UTF-8 in the form "[number]description".
    m_what = QStringLiteral("[%1]%2").arg(m_number).arg(m_description).toUtf8();
}

void Raise(int number, const QString& description, const QString& source)
{
    // Always throws, so code after a Raise call never runs; numberOf and CDate end on Raise for
    // that reason.
    throw Error(number, description, source);
}

// ---- values ---------------------------------------------------------------

QVariant Empty() { return QVariant::fromValue(EmptyValue{}); }

// Empty has its own metatype, so an invalid QVariant counts as Null, not Empty.
bool IsEmpty(const QVariant& v) { return v.metaType() == QMetaType::fromType<EmptyValue>(); }

bool IsNull(const QVariant& v)
{
    // Both an invalid QVariant and one holding nullptr count as Null.
    return !v.isValid() || v.metaType() == QMetaType::fromType<std::nullptr_t>();
}

namespace {

// Serial day 0: serial 1 is 1899/12/31, and negative serials fall before the base.
const QDate kSerialBase(1899, 12, 30);

// The runtime's numeric text: sign, digits with one ".", exponent, blanks
// around. Full-width digits and signs count as their ASCII forms.
bool parseNumeric(const QString& raw, double& out)
{
    // toNarrow runs first, so full-width digits, signs and spaces read as ASCII; trimmed then
    // drops the blanks around the number.
    const QString s = widthconv::toNarrow(raw).trimmed();
    if (s.isEmpty())
        return false;
    qsizetype i = 0;
    const qsizetype n = s.size();
    QByteArray num;
    if (s[i] == u'+' || s[i] == u'-') {
        if (s[i] == u'-')
            num += '-';
        ++i;
    }
    // Blanks may sit between the sign and the digits, so "- 5" reads as -5.
    while (i < n && s[i] == u' ')
        ++i;
    int digits = 0;
    // isDigit alone also accepts other scripts' digits; the < 0x80 test keeps only ASCII ones.
    while (i < n && s[i].isDigit() && s[i].unicode() < 0x80) {
        num += char(s[i].unicode());
        ++i, ++digits;
    }
    if (i < n && s[i] == u'.') {
        num += '.';
        ++i;
        while (i < n && s[i].unicode() < 0x80 && s[i].isDigit()) {
            num += char(s[i].unicode());
            ++i, ++digits;
        }
    }
    // A bare sign or "." has no digits and fails, while ".5" and "5." both pass.
    if (digits == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        num += 'e';
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            num += char(s[i++].unicode());
        int ed = 0;
        while (i < n && s[i].unicode() < 0x80 && s[i].isDigit()) {
            num += char(s[i].unicode());
            ++i, ++ed;
        }
        if (ed == 0)
            return false;
    }
    // Any character left over, as in "12abc" or "1 2", rejects the whole text.
    if (i != n)
        return false;
    bool ok = false;
    double v = QByteArray(num).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// Bool is not listed; each caller tests it first and maps it to -1 or 0.
bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isDateType(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

double serialOf(const QDateTime& dt)
{
    // Example: 1899/12/29 06:00 has days -1 and frac 0.25 and gives -1.25, so the time moves the
    // serial away from zero on both sides of the base.
    const double days = double(kSerialBase.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Dates before the base count their time forward from the day's serial.
    return days < 0 ? days - frac : days + frac;
}

// The negated range test also rejects NaN, since every comparison with NaN is false.
QDateTime fromSerial(double serial)
{
    // Dates run from 100/01/01 (-657434) to 9999/12/31 (2958465); any other
    // serial (1e20, a typed run of digits) overflows instead of wrapping.
    if (!(serial > -657435.0 && serial < 2958466.0))
        Raise(errOverflow);
    // trunc and fabs reverse serialOf: -1.25 gives day -1 (1899/12/29) and a fraction of 0.25 of a
    // day, 06:00.
    const double whole = std::trunc(serial);
    const double frac = std::fabs(serial - whole);
    QDate d = kSerialBase.addDays(qint64(whole));
    // A fraction just under 1 can round to 86400000 ms; it is clamped to 23:59:59.999 so the time
    // stays on the same day.
    int ms = int(std::llround(frac * 86400000.0));
    if (ms >= 86400000)
        ms = 86400000 - 1;
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(ms));
}

// "yyyy/M/d", "yyyy-M-d" or "yyyy.M.d" alone, in ASCII digits: the form of
// the meet's date texts, read without the general parser. False for
// anything else, which the parser then reads.
bool plainDate(const QString& s, QDate& out)
{
    // Eight to ten characters hold a 4-digit year, a one- or two-digit month and day, and the two
    // separators.
    const qsizetype n = s.size();
    if (n < 8 || n > 10)
        return false;
    auto digit = [&](qsizetype i) { return s[i].unicode() >= u'0' && s[i].unicode() <= u'9'; };
    int parts[3] = {0, 0, 0};
    int part = 0, len = 0;
    QChar sep;
    for (qsizetype i = 0; i < n; ++i) {
        if (digit(i)) {
            parts[part] = parts[part] * 10 + (s[i].unicode() - u'0');
            ++len;
            continue;
        }
        // At a separator, the part just read must be a 4-digit year (part 0) or a 1-2 digit month;
        // a third separator fails.
        if (part == 2 || (part == 0 ? len != 4 : len < 1 || len > 2))
            return false;
        // The first separator fixes the one both must use, so "2024/1-5" fails here.
        if (part == 0) {
            sep = s[i];
            if (sep != u'/' && sep != u'-' && sep != u'.')
                return false;
        } else if (s[i] != sep) {
            return false;
        }
        ++part;
        len = 0;
    }
    if (part != 2 || len < 1 || len > 2)
        return false;
    // QDate rejects an impossible day, so "2023/2/30" returns false here and goes on to the
    // general parser.
    out = QDate(parts[0], parts[1], parts[2]);
    return out.isValid();
}

// A date text in parts: the date (kSerialBase for a time alone) and the
// time (midnight when none is written). Local date-times cost a time-zone
// look-up each, so callers that want no QDateTime read the parts.
bool parseDateParts(const QString& raw, QDate& date, QTime& time)
{
    const QString s = widthconv::toNarrow(raw).trimmed();
    if (s.isEmpty())
        return false;
    if (plainDate(s, date)) {
        time = QTime(0, 0);
        return true;
    }
    static const char* dateForms[] = {"yyyy/M/d", "yyyy-M-d", "yyyy.M.d"};
    static const char* timeForms[] = {"H:m:s", "H:m"};
    QString datePart = s, timePart;
    // Date and time split at the first space; with none, a "T" at index 10, as in
    // "2024-05-01T09:30:00", splits there.
    qsizetype sp = s.indexOf(u' ');
    if (sp < 0 && s.size() > 10 && s.at(10) == u'T')   // ISO form of SQL texts
        sp = 10;
    if (sp > 0) {
        datePart = s.left(sp);
        timePart = s.mid(sp + 1).trimmed();
    }
    auto readTime = [&](const QString& t, QTime& tm) {
        for (const char* f : timeForms) {
            tm = QTime::fromString(t, QLatin1String(f));
            if (tm.isValid())
                return true;
        }
        return false;
    };
    QDate d;
    for (const char* f : dateForms) {
        d = QDate::fromString(datePart, QLatin1String(f));
        if (d.isValid())
            break;
    }
    // A date with a time part that does not read fails as a whole; the time is not dropped.
    if (d.isValid()) {
        QTime tm(0, 0);
        if (!timePart.isEmpty() && !readTime(timePart, tm))
            return false;
        date = d;
        time = tm;
        return true;
    }
    QTime tm;
    // A time alone, such as "9:30", takes the base date, the date of serials between 0 and 1.
    if (timePart.isEmpty() && readTime(datePart, tm)) {
        date = kSerialBase;
        time = tm;
        return true;
    }
    return false;
}

bool parseDate(const QString& raw, QDateTime& out)
{
    QDate d;
    QTime t;
    if (!parseDateParts(raw, d, t))
        return false;
    // QDateTime(d, t) builds a local date-time, the cost that parseDateParts lets other callers
    // avoid.
    out = QDateTime(d, t);
    return true;
}

// Numeric value of a variant, or a runtime error.
double numberOf(const QVariant& v, bool datesAllowed)
{
    // Null raises, Empty is 0 and True is -1, so CInt(True) is -1.
    if (IsNull(v))
        Raise(errInvalidNull);
    if (IsEmpty(v))
        return 0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    if (isNumberType(v))
        return v.toDouble();
    // Dates give their serial only when datesAllowed is set; otherwise a date raises a type
    // mismatch.
    if (isDateType(v)) {
        if (!datesAllowed)
            Raise(errTypeMismatch);
        return serialOf(CDate(v));
    }
    double d = 0;
    // Any other type is read through CStr, so a QByteArray is decoded as CP932 and then parsed as
    // a number.
    if (parseNumeric(CStr(v), d))
        return d;
    Raise(errTypeMismatch);
}

QString expText(QString s)
{
    // "1e+15" -> "1E+15", "1e-05" stays two-digit
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0)
        s[e] = u'E';
    return s;
}

} // namespace

// Only date types and strings can be dates; a number is never one, although CDate accepts numbers.
bool IsDate(const QVariant& v)
{
    if (isDateType(v))
        return true;
    if (v.typeId() == QMetaType::QString) {
        QDate d;
        QTime t;
        // Reads the parts rather than calling parseDate, so no local QDateTime is built.
        return parseDateParts(v.toString(), d, t);
    }
    return false;
}

std::optional<QDate> TextDate(const QString& text)
{
    QDate d;
    QTime t;
    if (!parseDateParts(text, d, t))
        return std::nullopt;
    return d;
}

bool IsNumeric(const QVariant& v)
{
    // Null is not numeric, while Empty and Booleans are; date types are not, although numberOf can
    // convert them.
    if (IsNull(v))
        return false;
    if (IsEmpty(v) || v.typeId() == QMetaType::Bool || isNumberType(v))
        return true;
    if (isDateType(v))
        return false;
    double d;
    return parseNumeric(v.toString(), d);
}

// Reads the leading number of a text, ignores the rest and returns 0 when there is none. Blanks,
// tabs and line breaks are skipped everywhere, even between digits, so "1 2 3abc" gives 123.
double Val(const QString& text)
{
    QByteArray num;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
    };
    auto digitAt = [&](qsizetype k) { return k < n && text[k].unicode() >= '0' && text[k].unicode() <= '9'; };
    skip();
    // "&H" and "&O", in either case, read hexadecimal and octal digits, which stop at the first
    // character invalid for the base.
    if (i + 1 < n && text[i] == u'&' && (text[i + 1].toUpper() == u'H' || text[i + 1].toUpper() == u'O')) {
        const int base = text[i + 1].toUpper() == u'H' ? 16 : 8;
        i += 2;
        quint64 acc = 0;   // up to 16 digits: unsigned, so that it cannot overflow
        int count = 0;
        for (;; ++i) {
            skip();
            if (i >= n)
                break;
            const int d = QChar(text[i]).toUpper().unicode();
            int val = -1;
            if (d >= '0' && d <= '9')
                val = d - '0';
            else if (d >= 'A' && d <= 'F')
                val = d - 'A' + 10;
            if (val < 0 || val >= base)
                break;
            // A seventeenth digit ends the read, so acc holds at most 64 bits and cannot overflow.
            if (++count > 16)
                break;
            acc = acc * base + val;
        }
        if (count == 0)
            return 0;
        // Hexadecimal and octal read as 16-bit or 32-bit signed values.
        if (acc <= 0xFFFF)
            return double(int16_t(uint16_t(acc)));
        // Values up to 0xFFFF read as signed 16-bit and larger ones as signed 32-bit: "&HFFFF" is
        // -1, "&H10000" is 65536 and "&HFFFFFFFF" is -1 again.
        return double(int32_t(uint32_t(acc)));
    }
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            num += '-';
        ++i;
    }
    bool point = false;
    int digits = 0;
    // Only the first "." is taken; a second one ends the number, so "1.2.3" gives 1.2.
    for (;; ++i) {
        skip();
        if (i >= n)
            break;
        if (digitAt(i)) {
            num += char(text[i].unicode());
            ++digits;
        } else if (text[i] == u'.' && !point) {
            num += '.';
            point = true;
        } else
            break;
    }
    if (digits == 0)
        return 0;
    // An exponent letter counts only when at least one digit follows: "2e" gives 2, while "2E 3"
    // gives 2000 because blanks between exponent digits are skipped.
    if (i < n && QStringView(u"eEdD").contains(text[i])) {
        QByteArray ex = "e";
        qsizetype j = i + 1;
        while (j < n && (text[j] == u' ' || text[j] == u'\t'))
            ++j;
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            ex += char(text[j++].unicode());
        int ed = 0;
        while (j < n && (digitAt(j) || text[j] == u' ')) {
            if (text[j] != u' ') {
                ex += char(text[j].unicode());
                ++ed;
            }
            ++j;
        }
        if (ed > 0)
            num += ex;
    }
    bool ok = false;
    double v = num.toDouble(&ok);
    // A result that is not finite raises errOverflow rather than being returned.
    if (!std::isfinite(v))
        Raise(errOverflow);
    return ok ? v : 0;
}

// The value rounded half to even; an overflow when it does not fit T.
template <class T>
T roundedTo(const QVariant& v)
{
    // nearbyint in the default rounding mode rounds half to even, so CInt(2.5) is 2 and CInt(3.5)
    // is 4; CInt(32767.5) rounds to 32768, which is out of range and raises.
    const double r = std::nearbyint(numberOf(v, true));
    if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max())))
        Raise(errOverflow);
    return T(r);
}

int16_t CInt(const QVariant& v) { return roundedTo<int16_t>(v); }
int32_t CLng(const QVariant& v) { return roundedTo<int32_t>(v); }

float CSng(const QVariant& v)
{
    const double d = numberOf(v, true);
    // Only the magnitude is checked; values too small for float keep their sign and become float's
    // nearest value.
    if (std::fabs(d) > double(FLT_MAX))
        Raise(errOverflow);
    return float(d);
}

double CDbl(const QVariant& v) { return numberOf(v, true); }

// "True" and "False" in any case, after Trim, read as Booleans. Other values go through numberOf,
// so "0" is False, "2" is True and "abc" raises.
bool CBool(const QVariant& v)
{
    if (IsNull(v))
        Raise(errInvalidNull);
    if (IsEmpty(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString t = Trim(v.toString());
        if (t.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
    }
    return numberOf(v, true) != 0;
}

QString NumberText(double v)
{
    // 15 significant digits hide the binary error, so 0.1 + 0.2 prints "0.3"; 1e15 reaches 'g's
    // exponent form and prints "1E+15".
    if (v == 0)
        return QStringLiteral("0");
    return expText(QString::number(v, 'g', 15));
}

QString SingleText(float v)
{
    // Seven significant digits, the precision a float's text is shown with.
    if (v == 0)
        return QStringLiteral("0");
    return expText(QString::number(double(v), 'g', 7));
}

QString CStr(const QVariant& v)
{
    // Null raises, while Empty gives an empty string.
    if (IsNull(v))
        Raise(errInvalidNull);
    if (IsEmpty(v))
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Float:
        return SingleText(v.toFloat());
    case QMetaType::Double:
        return NumberText(v.toDouble());
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QByteArray:
        // Byte arrays are read as CP932 text.
        return cp932::decode(v.toByteArray());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("H:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time on the base date shows only its time, and one at midnight only its date, the
        // forms CDate builds from a QTime or a QDate.
        if (dt.date() == kSerialBase)
            return dt.time().toString(QStringLiteral("H:mm:ss"));
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy/MM/dd"));
        return dt.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
    }
    default:
        if (isNumberType(v))
            return v.toString();
        return v.toString();
    }
}

// Null raises, Empty is the base date at midnight, and date types keep their value with the
// missing part filled from the base.
QDateTime CDate(const QVariant& v)
{
    if (IsNull(v))
        Raise(errInvalidNull);
    if (IsEmpty(v))
        return QDateTime(kSerialBase, QTime(0, 0));
    switch (v.typeId()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QTime: return QDateTime(kSerialBase, v.toTime());
    default: break;
    }
    if (v.typeId() == QMetaType::QString) {
        QDateTime dt;
        // A string is read as a date first and then as a serial number, so "45000" becomes the
        // date 45000 days after the base.
        if (parseDate(v.toString(), dt))
            return dt;
        double d;
        if (parseNumeric(v.toString(), d))
            return fromSerial(d);
        Raise(errTypeMismatch);
    }
    if (isNumberType(v) || v.typeId() == QMetaType::Bool)
        return fromSerial(numberOf(v, false));
    Raise(errTypeMismatch);
}

// Int floors and Fix truncates: Int(-1.5) is -2, Fix(-1.5) is -1.
double Int(double v) { return std::floor(v); }
double Fix(double v) { return std::trunc(v); }

// ---- strings --------------------------------------------------------------

QString Mid(const QString& s, int start, int length)
{
    // start is 1-based and length -1 means to the end; a start past the end gives an empty string,
    // not an error.
    if (start < 1 || length < -1)
        Raise(errInvalidCall);
    if (start > s.size())
        return QString();
    return length == -1 ? s.mid(start - 1) : s.mid(start - 1, length);
}

QString Left(const QString& s, int n)
{
    if (n < 0)
        Raise(errInvalidCall);
    return s.left(n);
}

QString Right(const QString& s, int n)
{
    if (n < 0)
        Raise(errInvalidCall);
    return s.right(n);
}

int Len(const QString& s) { return int(s.size()); }

int InStr(const QString& s, const QString& find, CompareMethod cmp) { return InStr(1, s, find, cmp); }

int InStr(int start, const QString& s, const QString& find, CompareMethod cmp)
{
    // An empty find returns start, but only when s is not empty and start lies within it;
    // otherwise the result is 0.
    if (start < 1)
        Raise(errInvalidCall);
    if (s.isEmpty() || start > s.size())
        return 0;
    if (find.isEmpty())
        return start;
    // The 1-based start becomes Qt's 0-based index and the match is turned back into a 1-based
    // position; 0 means not found.
    const qsizetype p = s.indexOf(find, start - 1, cmp == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return p < 0 ? 0 : int(p + 1);
}

int InStrRev(const QString& s, const QString& find, int start, CompareMethod cmp)
{
    // start -1 means the whole string; otherwise start is the last 1-based position a match may
    // end at.
    if (start == 0 || start < -1)
        Raise(errInvalidCall);
    if (s.isEmpty())
        return 0;
    if (start == -1)
        start = int(s.size());
    if (start > s.size())
        return 0;
    if (find.isEmpty())
        return start;
    // Example: "abcabc", find "bc", start 4: from is 2, lastIndexOf finds index 1 and the result
    // is 2; the match ending at 6 lies past start.
    const qsizetype from = start - find.size();
    if (from < 0)
        return 0;
    const qsizetype p = s.lastIndexOf(find, from, cmp == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return p < 0 ? 0 : int(p + 1);
}

QString LTrim(const QString& s)
{
    qsizetype i = 0;
    // The ideographic space U+3000 is trimmed along with the ASCII space; tabs are not.
    while (i < s.size() && (s[i] == u' ' || s[i] == QChar(0x3000)))
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && (s[n - 1] == u' ' || s[n - 1] == QChar(0x3000)))
        --n;
    return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

QString Space(int n)
{
    if (n < 0)
        Raise(errInvalidCall);
    return QString(n, u' ');
}

QString String(int n, QChar ch)
{
    if (n < 0)
        Raise(errInvalidCall);
    return QString(n, ch);
}

QString UCase(const QString& s) { return s.toUpper(); }
QString LCase(const QString& s) { return s.toLower(); }

QString Replace(const QString& s, const QString& find, const QString& with)
{
    // An empty find returns s unchanged.
    if (find.isEmpty())
        return s;
    QString r = s;
    return r.replace(find, with);
}

int Asc(const QString& s)
{
    if (s.isEmpty())
        Raise(errInvalidCall);
    // Double-byte codes come back as signed 16-bit, so a code of 0x82A0 gives -32096; a character
    // CP932 lacks gives the code of "?".
    int c = cp932::code(s.at(0).unicode());
    if (c < 0)
        return '?';
    return c > 0xFF ? int(int16_t(uint16_t(c))) : c;
}

QString Chr(int code)
{
    if (code < -32768 || code > 65535)
        Raise(errInvalidCall);
    // Both signed and unsigned 16-bit codes are accepted: masking maps -32096 back to 0x82A0,
    // whose high and low bytes are decoded as a pair.
    const unsigned c = unsigned(code) & 0xFFFF;
    if (c <= 0xFF)
        return c < 0x80 ? QString(QChar(char16_t(c))) : cp932::decode(QByteArray(1, char(c)));
    QByteArray b;
    b.append(char(c >> 8));
    b.append(char(c & 0xFF));
    return cp932::decode(b);
}

QString StrConv(const QString& s, int conversion)
{
    QString r = s;
    // Only the low two bits choose a case change; the width and kana flags are applied after it.
    switch (conversion & 3) {
    case vbUpperCase: r = r.toUpper(); break;
    case vbLowerCase: r = r.toLower(); break;
    case vbProperCase: {
        r = r.toLower();
        bool start = true;
        // A letter is upper-cased only at the start or right after a space, so "o'neil smith"
        // becomes "O'neil Smith".
        for (QChar& c : r) {
            if (start && c.isLetter())
                c = c.toUpper();
            start = c.isSpace() || c == QChar(0x3000);
        }
        break;
    }
    default: break;
    }
    // Asking for both widths or both kana forms raises errInvalidCall.
    if (((conversion & vbWide) && (conversion & vbNarrow)) ||
        ((conversion & vbKatakana) && (conversion & vbHiragana)))
        Raise(errInvalidCall);
    // Kana first, so that hiragana asked for in half-width come out as
    // half-width katakana (the only half-width kana there are).
    if (conversion & vbKatakana)
        r = widthconv::toKatakana(r);
    if (conversion & vbWide)
        r = widthconv::toWide(r);
    if (conversion & vbNarrow)
        r = widthconv::toNarrow(r);
    if (conversion & vbHiragana)
        r = widthconv::toHiragana(r);
    return r;
}

// ---- Format ---------------------------------------------------------------

namespace {

// One pattern element: a placeholder or command character, or literal text.
struct Tok {
    QChar ch;        // the pattern character, or 0 for a literal
    QString text;    // literal text
};

// Quoted runs and backslash-escaped characters become literal tokens with a null ch; an unclosed
// quote takes the rest of the pattern. Every other character is a token of its own, so "0.00"
// gives four tokens.
std::vector<Tok> tokenize(const QString& p)
{
    std::vector<Tok> out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == u'"') {
            const qsizetype e = p.indexOf(u'"', i + 1);
            const QString lit = e < 0 ? p.mid(i + 1) : p.mid(i + 1, e - i - 1);
            out.push_back({QChar(), lit});
            i = e < 0 ? p.size() : e;
        } else if (c == u'\\' && i + 1 < p.size()) {
            out.push_back({QChar(), QString(p[i + 1])});
            ++i;
        } else {
            out.push_back({c, QString(c)});
        }
    }
    return out;
}

// Splits a pattern at ";" outside quotes and keeps the quotes and escapes in each part for
// tokenize: "0;(0)" gives "0" and "(0)".
QStringList splitSections(const QString& p)
{
    QStringList parts;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == u'"')
            quoted = !quoted;
        // A backslash and the character after it stay together, so "\;" does not split a section.
        if (!quoted && c == u'\\' && i + 1 < p.size()) {
            cur += c;
            cur += p[++i];
            continue;
        }
        if (!quoted && c == u';') {
            parts << cur;
            cur.clear();
        } else
            cur += c;
    }
    parts << cur;
    return parts;
}

// Decimal digits of |x| rounded half away from zero to `decimals` places,
// read from the value's 15 significant digits as the runtime does.
void decimalDigits(double x, int decimals, QString& intDigits, QString& fracDigits)
{
    x = std::fabs(x);
    char buf[64];
    // %.14e gives 15 significant digits, one before the point and fourteen after.
    std::snprintf(buf, sizeof buf, "%.14e", x);
    // buf: d.dddddddddddddde[+-]xx
    QString mant;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mant += QChar(*p);
    const int exp = std::atoi(p + 1);
    // Value = 0.mant * 10^(exp+1)
    int pointPos = exp + 1;    // digits before the point
    QString digits = mant;
    // For 0.001, exp is -3 and pointPos -2, so two zeros are put in front of mant and pointPos
    // becomes 0.
    if (pointPos < 0) {
        digits = QString(-pointPos, u'0') + digits;
        pointPos = 0;
    }
    if (digits.size() < pointPos + decimals + 1)
        digits += QString(pointPos + decimals + 1 - digits.size(), u'0');
    // Round at pointPos + decimals.
    const int keep = pointPos + decimals;
    // The digit after the last kept one decides, which rounds half away from zero: 2.5 with no
    // decimals sees "5" and becomes 3, unlike CInt's half to even.
    const bool up = digits[keep].unicode() >= '5';
    digits.truncate(keep);
    if (up) {
        int k = keep - 1;
        for (; k >= 0; --k) {
            if (digits[k] == u'9')
                digits[k] = u'0';
            else {
                digits[k] = QChar(digits[k].unicode() + 1);
                break;
            }
        }
        // A carry through every digit, as with 9.96 to one place, puts a 1 in front and lengthens
        // the integer part: "10" and "0".
        if (k < 0) {
            digits.prepend(u'1');
            ++pointPos;
        }
    }
    intDigits = digits.left(pointPos);
    fracDigits = digits.mid(pointPos);
    // Leading zeros go, so a value below 1 has empty intDigits; callers read that as a zero
    // integer part.
    while (intDigits.startsWith(u'0'))
        intDigits.remove(0, 1);
}

bool isDigitPh(QChar c) { return c == u'0' || c == u'#'; }

QString formatNumberSection(double v, const QString& section, bool withSign)
{
    std::vector<Tok> toks = tokenize(section);
    // Locate the decimal point and the placeholders.
    int pointAt = -1;
    bool percent = false;
    for (int i = 0; i < int(toks.size()); ++i) {
        // Only the first "." splits integer from fraction; a later "." is printed as literal text
        // in the fraction.
        if (toks[i].ch == u'.' && pointAt < 0)
            pointAt = i;
        if (toks[i].ch == u'%')
            percent = true;
    }
    const int intEnd = pointAt < 0 ? int(toks.size()) : pointAt;
    int firstPh = -1, lastIntPh = -1, fracCount = 0;
    for (int i = 0; i < intEnd; ++i)
        if (isDigitPh(toks[i].ch)) {
            if (firstPh < 0)
                firstPh = i;
            lastIntPh = i;
        }
    for (int i = intEnd + 1; i < int(toks.size()); ++i)
        if (isDigitPh(toks[i].ch))
            ++fracCount;
    bool grouping = false;
    // Grouping is on only when a "," lies between the first and last integer placeholders: "#,##0"
    // groups, while "0," and ",0" do not.
    for (int i = firstPh + 1; firstPh >= 0 && i < lastIntPh; ++i)
        if (toks[i].ch == u',')
            grouping = true;

    // Percent scales before rounding: 0.1234 with "0.00%" gives "12.34%".
    if (percent)
        v *= 100;
    QString intDigits, fracDigits;
    decimalDigits(v, fracCount, intDigits, fracDigits);
    // zero is set when the rounded value shows only zeros, so -0.001 with "0.00" prints "0.00"
    // with no minus sign.
    const bool zero = intDigits.isEmpty() && !fracDigits.contains(QRegularExpression(QStringLiteral("[1-9]")));

    QString head, body, tail;
    // Integer part.
    if (firstPh < 0) {
        // With no integer placeholder the integer digits still print after the leading literals:
        // 12.5 with ".00" gives "12.50".
        for (int i = 0; i < intEnd; ++i)
            head += toks[i].text;
        // No integer placeholder: digits before the point still show.
        if (!intDigits.isEmpty())
            head += intDigits;
    } else if (grouping) {
        for (int i = 0; i < firstPh; ++i)
            head += toks[i].text;
        // minDigits counts placeholders from the right up to the leftmost "0": "#,##0" keeps at
        // least one digit and "0,000" at least four.
        int minDigits = 0, count = 0;
        for (int i = lastIntPh; i >= firstPh; --i)
            if (isDigitPh(toks[i].ch)) {
                ++count;
                if (toks[i].ch == u'0')
                    minDigits = count;
            }
        QString d = intDigits;
        if (d.size() < minDigits)
            d = QString(minDigits - d.size(), u'0') + d;
        // A comma goes in every three digits from the right: "1234567" becomes "1,234,567".
        for (qsizetype k = d.size() - 3; k > 0; k -= 3)
            d.insert(k, u',');
        body = d;
        for (int i = lastIntPh + 1; i < intEnd; ++i)
            if (toks[i].ch != u',')
                tail += toks[i].text;
    } else {
        // Digits fill the placeholders from the right; extra digits go to
        // the leftmost one.
        QStringList out(intEnd);
        // Example: 12345 with "00-00" puts 5, 4 and 3 in the placeholders, and the leftmost one
        // also takes "1" to give "12", so the result is "123-45".
        qsizetype di = intDigits.size();
        for (int i = intEnd - 1; i >= 0; --i) {
            if (isDigitPh(toks[i].ch)) {
                if (di > 0)
                    out[i] = intDigits.mid(--di, 1);
                else if (toks[i].ch == u'0')
                    out[i] = QStringLiteral("0");
                if (i == firstPh && di > 0)
                    out[i].prepend(intDigits.left(di));
            } else if (toks[i].ch == u',') {
                // a separator outside a group of placeholders is dropped
            } else
                out[i] = toks[i].text;
        }
        body = out.join(QString());
    }
    // Fraction part.
    QString frac;
    if (pointAt >= 0) {
        frac += u'.';
        int k = 0;
        // '#' placeholders drop trailing zeros.
        int lastSignificant = -1;
        // A "#" shows a fraction digit only up to the last non-zero one, while a "0" always does:
        // 1.5 gives "1.5" with "0.##" and "1.50" with "0.00".
        for (int i = 0; i < fracDigits.size(); ++i)
            if (fracDigits[i] != u'0')
                lastSignificant = i;
        for (int i = pointAt + 1; i < int(toks.size()); ++i) {
            if (isDigitPh(toks[i].ch)) {
                if (toks[i].ch == u'0' || k <= lastSignificant)
                    frac += fracDigits[k];
                ++k;
            } else
                frac += toks[i].text;
        }
    }
    QString r = head + body + tail + frac;
    // The minus sign is added only in the first section and only for a value that does not round
    // to zero.
    if (withSign && v < 0 && !zero)
        r.prepend(u'-');
    return r;
}

// The second section formats negatives without their sign, so it supplies any; the third formats
// exact zero, and an empty section falls back to the first. Example: -5 with "0;(0)" gives "(5)".
QString formatNumber(double v, const QString& pattern)
{
    const QStringList sec = splitSections(pattern);
    if (v < 0 && sec.size() >= 2 && !sec[1].isEmpty())
        return formatNumberSection(-v, sec[1], false);
    if (v == 0 && sec.size() >= 3 && !sec[2].isEmpty())
        return formatNumberSection(v, sec[2], false);
    return formatNumberSection(v, sec[0], true);
}

QString formatText(const QString& value, const QString& pattern)
{
    // Only the first section is used. "@" shows a space where the text has run out and "&" shows
    // nothing; "!" fills from the left; "<" and ">" lower or upper the whole text.
    std::vector<Tok> toks = tokenize(splitSections(pattern).value(0));
    bool leftToRight = false;
    int lower = 0;
    int placeholders = 0;
    for (const Tok& t : toks) {
        if (t.ch == u'!')
            leftToRight = true;
        else if (t.ch == u'<')
            lower = 1;
        else if (t.ch == u'>')
            lower = 2;
        else if (t.ch == u'@' || t.ch == u'&')
            ++placeholders;
    }
    QString s = lower == 1 ? value.toLower() : lower == 2 ? value.toUpper() : value;
    std::vector<QString> out(toks.size());
    if (leftToRight) {
        qsizetype si = 0;
        int lastPh = -1;
        for (int i = 0; i < int(toks.size()); ++i) {
            const Tok& t = toks[i];
            if (t.ch == u'@' || t.ch == u'&') {
                lastPh = i;
                if (si < s.size())
                    out[i] = s.mid(si++, 1);
                else if (t.ch == u'@')
                    out[i] = QStringLiteral(" ");
            } else if (t.ch != u'!' && t.ch != u'<' && t.ch != u'>')
                out[i] = t.text;
        }
        if (lastPh >= 0 && si < s.size())
            out[lastPh] += s.mid(si);
    } else {
        // Filling from the right: "ab" with "@@@@@" gives "   ab", and with "!@@@@@" gives "ab
        // ".
        qsizetype si = s.size();
        int firstPh = -1;
        for (int i = int(toks.size()) - 1; i >= 0; --i) {
            const Tok& t = toks[i];
            if (t.ch == u'@' || t.ch == u'&') {
                firstPh = i;
                if (si > 0)
                    out[i] = s.mid(--si, 1);
                else if (t.ch == u'@')
                    out[i] = QStringLiteral(" ");
            } else if (t.ch != u'!' && t.ch != u'<' && t.ch != u'>')
                out[i] = t.text;
        }
        // Characters beyond the placeholders all go into the leftmost one (or the last one when
        // filling from the left), so "abcd" with "@@" gives "abcd".
        if (firstPh >= 0 && si > 0)
            out[firstPh].prepend(s.left(si));
    }
    QString r;
    for (const QString& x : out)
        r += x;
    // With no placeholder the text comes before any literals, so "ab" with ">" gives "AB".
    if (placeholders == 0)
        r = s + r;
    return r;
}

// Pads to two digits with zeros: 5 becomes "05".
QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString formatDate(const QDateTime& dt, const QString& pattern)
{
    // Only the first section is used.
    const QString pat = splitSections(pattern).value(0);
    // Tokens: letters runs are taken case-insensitively.
    struct DTok {
        QString code;   // lower-case run, or empty for a literal
        QString text;
    };
    std::vector<DTok> toks;
    for (qsizetype i = 0; i < pat.size();) {
        const QChar c = pat[i];
        if (c == u'"') {
            const qsizetype e = pat.indexOf(u'"', i + 1);
            toks.push_back({QString(), e < 0 ? pat.mid(i + 1) : pat.mid(i + 1, e - i - 1)});
            i = e < 0 ? pat.size() : e + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < pat.size()) {
            toks.push_back({QString(), QString(pat[i + 1])});
            i += 2;
            continue;
        }
        // AM/PM and A/P are matched before letter runs, so their "M" is not read as a month.
        if (pat.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            toks.push_back({QStringLiteral("am/pm"), pat.mid(i, 5)});
            i += 5;
            continue;
        }
        if (pat.mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0) {
            toks.push_back({QStringLiteral("a/p"), pat.mid(i, 3)});
            i += 3;
            continue;
        }
        const QChar lc = c.toLower();
        // Letter runs are kept as lower-case codes, so "MM" and "mm" give the same token.
        if (QStringView(u"ymdhnswq").contains(lc)) {
            qsizetype j = i;
            while (j < pat.size() && pat[j].toLower() == lc)
                ++j;
            toks.push_back({QString(j - i, lc), QString()});
            i = j;
            continue;
        }
        toks.push_back({QString(), QString(c)});
        ++i;
    }
    // One AM/PM or A/P anywhere makes every hour in the pattern 12-hour.
    bool twelve = false;
    for (const DTok& t : toks)
        if (t.code == u"am/pm" || t.code == u"a/p")
            twelve = true;
    // "m" is minutes right after an hour or right before a second.
    auto isMinute = [&](int i) {
        for (int k = i - 1; k >= 0; --k)
            if (!toks[k].code.isEmpty())
                return toks[k].code.startsWith(u'h');
        return false;
    };
    auto beforeSecond = [&](int i) {
        for (int k = i + 1; k < int(toks.size()); ++k)
            if (!toks[k].code.isEmpty())
                return toks[k].code.startsWith(u's');
        return false;
    };
    // Indexed from Monday, to match QDate::dayOfWeek (1 to 7) minus one.
    static const char* weekJa[] = {"月", "火", "水", "木", "金", "土", "日"};
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString r;
    for (int i = 0; i < int(toks.size()); ++i) {
        const QString& code = toks[i].code;
        if (code.isEmpty()) {
            r += toks[i].text;
            continue;
        }
        const QChar k = code[0];
        const qsizetype n = code.size();
        if (code == u"am/pm") {
            const bool pm = t.hour() >= 12;
            const bool upper = toks[i].text[0].isUpper();
            r += pm ? (upper ? QStringLiteral("PM") : QStringLiteral("pm")) : (upper ? QStringLiteral("AM") : QStringLiteral("am"));
        } else if (code == u"a/p") {
            const bool upper = toks[i].text[0].isUpper();
            r += t.hour() >= 12 ? (upper ? u'P' : u'p') : (upper ? u'A' : u'a');
        } else if (k == u'y') {
            // yyyy gives the four-digit year, with any extra y's printed as letters; yy gives the
            // year mod 100, yyy that plus the day of the year, and y alone the day of the year.
            if (n >= 4)
                r += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + QString(n - 4, u'y');
            else if (n >= 2)
                r += two(d.year() % 100) + (n == 3 ? QString::number(d.dayOfYear()) : QString());
            else
                r += QString::number(d.dayOfYear());
        } else if (k == u'm') {
            // Runs of three or more are never minutes: mmm and longer give the month number
            // followed by 月.
            if (n <= 2 && (isMinute(i) || beforeSecond(i)))
                r += n == 2 ? two(t.minute()) : QString::number(t.minute());
            else if (n == 1)
                r += QString::number(d.month());
            else if (n == 2)
                r += two(d.month());
            else
                r += QString::number(d.month()) + QStringLiteral("月");
        } else if (k == u'd') {
            // ddd gives the weekday name from the table, dddd adds 曜日, ddddd gives yyyy/MM/dd, and
            // six or more the 年月日 form.
            if (n == 1)
                r += QString::number(d.day());
            else if (n == 2)
                r += two(d.day());
            else if (n == 3)
                r += QString::fromUtf8(weekJa[d.dayOfWeek() - 1]);
            else if (n == 4)
                r += QString::fromUtf8(weekJa[d.dayOfWeek() - 1]) + QStringLiteral("曜日");
            else if (n == 5)
                r += d.toString(QStringLiteral("yyyy/MM/dd"));
            else
                r += QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
        } else if (k == u'h') {
            int h = t.hour();
            // In 12-hour form 0 and 12 both show as 12, and 13:05 shows hour 1.
            if (twelve) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            r += n >= 2 ? two(h) : QString::number(h);
        } else if (k == u'n') {
            r += n >= 2 ? two(t.minute()) : QString::number(t.minute());
        } else if (k == u's') {
            r += n >= 2 ? two(t.second()) : QString::number(t.second());
        } else if (k == u'w') {
            // w: day of the week, Sunday = 1; ww: week of the year
            if (n == 1)
                r += QString::number(d.dayOfWeek() % 7 + 1);
            else {
                const QDate jan1(d.year(), 1, 1);
                // Weeks start on Sunday: if Jan 1 is a Tuesday, offset is 2, and Jan 6 falls in
                // week (6 + 2 - 1) / 7 + 1 = 2.
                const int offset = jan1.dayOfWeek() % 7;
                r += QString::number((d.dayOfYear() + offset - 1) / 7 + 1);
            }
        } else if (k == u'q') {
            r += QString::number((d.month() - 1) / 3 + 1);
        }
    }
    return r;
}

enum class PatternKind { Number, Text, Date, Literal };

// Any 0 or # makes a pattern numeric even with date letters; text markers come next, then date
// letters. Quoted and escaped tokens have a null ch and count as none of these.
PatternKind classify(const QString& pattern)
{
    bool num = false, text = false, date = false;
    for (const Tok& t : tokenize(pattern)) {
        const QChar c = t.ch.toLower();
        if (c == u'0' || c == u'#')
            num = true;
        else if (c == u'@' || c == u'&' || c == u'!' || c == u'<' || c == u'>')
            text = true;
        else if (QStringView(u"ymdhnswq").contains(c) && !c.isNull())
            date = true;
    }
    if (num)
        return PatternKind::Number;
    if (text)
        return PatternKind::Text;
    if (date)
        return PatternKind::Date;
    return PatternKind::Literal;
}

} // namespace

QString Format(const QVariant& value, const QString& pattern)
{
    // Null gives an empty string, and an empty pattern gives CStr.
    if (IsNull(value))
        return QString();
    if (pattern.isEmpty())
        return CStr(value);
    const QString named = pattern.toLower();
    // A value counts as a number only when IsNumeric accepts it; a float 0.1 thus formats as 0.1,
    // not 0.100000001490116.
    auto numeric = [&](double& d) {
        if (!IsNumeric(value))
            return false;
        // A single is formatted from its own 7 digits, not its binary value.
        d = value.typeId() == QMetaType::Float ? SingleText(value.toFloat()).toDouble() : CDbl(value);
        return true;
    };
    double d = 0;
    if (named == u"general number")
        return numeric(d) ? NumberText(d) : CStr(value);
    if (named == u"fixed")
        return Format(value, QStringLiteral("0.00"));
    if (named == u"standard")
        return Format(value, QStringLiteral("#,##0.00"));
    if (named == u"percent")
        return Format(value, QStringLiteral("0.00%"));
    if (named == u"short date")
        return Format(value, QStringLiteral("yyyy/mm/dd"));
    if (named == u"long date")
        return Format(value, QStringLiteral("dddddd"));
    if (named == u"short time")
        return Format(value, QStringLiteral("hh:nn"));
    if (named == u"long time")
        return Format(value, QStringLiteral("h:nn:ss"));
    if (named == u"yes/no" || named == u"true/false" || named == u"on/off") {
        if (!numeric(d))
            return CStr(value);
        // Any non-zero number is on; a non-numeric value prints as CStr.
        const bool on = d != 0;
        if (named == u"yes/no")
            return on ? QStringLiteral("Yes") : QStringLiteral("No");
        if (named == u"true/false")
            return on ? QStringLiteral("True") : QStringLiteral("False");
        return on ? QStringLiteral("On") : QStringLiteral("Off");
    }
    switch (classify(pattern)) {
    case PatternKind::Number:
    case PatternKind::Literal:
        // Literal patterns also go through formatNumber, so 5 with "abc" gives "abc5"; dates in
        // number patterns format their serial.
        if (isDateType(value))
            return formatNumber(serialOf(CDate(value)), pattern);
        if (numeric(d))
            return formatNumber(d, pattern);
        return CStr(value);
    case PatternKind::Text:
        return formatText(CStr(value), pattern);
    case PatternKind::Date: {
        QDateTime dt;
        // A string that reads as a date is used as one; otherwise a number is read as a serial,
        // and anything else prints as CStr.
        if (isDateType(value) || IsDate(value))
            dt = CDate(value);
        else if (numeric(d))
            dt = fromSerial(d);
        else
            return CStr(value);
        return formatDate(dt, pattern);
    }
    }
    return CStr(value);
}

} // namespace vb
