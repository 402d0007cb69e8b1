#pragma once
// The string and number functions that the program and its queries rely
// on, with these semantics: positions count
// from 1, conversions round a half to the even neighbour, failures are
// runtime errors with their numbers (thrown as vb::Error).
//
// Values are QVariant. A null value (an invalid QVariant, or one holding
// nullptr) is the database's Null; vb::Empty() is an unset value.
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <exception>

namespace vb {

// Runtime error numbers the program sorts or shows.
enum ErrNumber : int {
    errInvalidCall = 5,       // "プロシージャの呼び出し、または引数が不正です。"
    errOverflow = 6,          // "オーバーフローしました。"
    errOutOfMemory = 7,
    errSubscript = 9,
    errDivByZero = 11,
    errTypeMismatch = 13,     // "型が一致しません。"
    errFileNotFound = 53,
    errFileExists = 58,
    errPermission = 70,
    errPathNotFound = 76,
    errInvalidNull = 94,      // "Null の使い方が不正です。"
};

// The description of a runtime error number ("" when unknown).
QString ErrDescription(int number);

// A runtime error: what a trapping procedure shows in its error box.
class Error : public std::exception {
public:
    Error(int number, QString description = QString(), QString source = QString());
    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};

// Throws Error(number) with the runtime's description when none is given.
[[noreturn]] void Raise(int number, const QString& description = QString(), const QString& source = QString());

// ---- values -------------------------------------------------------------
struct EmptyValue {
    bool operator==(const EmptyValue&) const { return true; }
};
QVariant Empty();                   // an unset value
bool IsEmpty(const QVariant& v);
bool IsNull(const QVariant& v);     // the database's Null
bool IsDate(const QVariant& v);     // a date value, or a text that reads as one

// Numeric test: numbers and Booleans, and texts of an optional sign, digits
// with an optional "." and an optional exponent, with blanks around. An empty
// or blank text, Null and dates are not numeric. An unset value is.
bool IsNumeric(const QVariant& v);

// Reads the leading number of a text: blanks, tabs and line feeds are
// skipped anywhere, an optional sign, digits with one ".", an optional
// exponent (E or D), or "&H" / "&O" integers; stops at the first other
// character; 0 when there is none.
double Val(const QString& text);

// Conversions. Numbers round a half to the even neighbour (CInt, CLng).
// Errors: Null 94, a text that is not numeric (or a date for CInt/CLng) 13,
// a value outside the type's range 6. An unset value converts to 0 / "" /
// false.
int16_t CInt(const QVariant& v);
int32_t CLng(const QVariant& v);
float CSng(const QVariant& v);
double CDbl(const QVariant& v);
bool CBool(const QVariant& v);      // numbers: non-zero; texts "True"/"False" or numeric
QString CStr(const QVariant& v);    // Null 94; Boolean "True"/"False"; numbers as the runtime writes them
QDateTime CDate(const QVariant& v); // texts "yyyy/mm/dd[ hh:nn[:ss]]", "hh:nn[:ss]", date serials; else 13

// The runtime's text of a double (15 significant digits) and of a single (7).
QString NumberText(double v);
QString SingleText(float v);

double Int(double v);   // toward minus infinity
double Fix(double v);   // toward zero

// ---- strings (positions and lengths count UTF-16 characters) -------------
// Mid from start (1-based) for length characters; length -1 = to the end.
// start < 1 or length < -1: error 5. A start past the end gives "".
QString Mid(const QString& s, int start, int length = -1);
QString Left(const QString& s, int n);     // n < 0: error 5
QString Right(const QString& s, int n);    // n < 0: error 5
int Len(const QString& s);

enum CompareMethod { vbBinaryCompare = 0, vbTextCompare = 1 };
// Position (1-based) of find in s from start, 0 when absent; an empty find
// gives start (0 when start lies past the end + 1). start < 1: error 5.
int InStr(const QString& s, const QString& find, CompareMethod cmp = vbBinaryCompare);
int InStr(int start, const QString& s, const QString& find, CompareMethod cmp = vbBinaryCompare);
int InStrRev(const QString& s, const QString& find, int start = -1, CompareMethod cmp = vbBinaryCompare);

// Trim removes half-width and full-width blanks, as the Japanese runtime does.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString Space(int n);
QString String(int n, QChar ch);
QString UCase(const QString& s);
QString LCase(const QString& s);
QString Replace(const QString& s, const QString& find, const QString& with);

// Asc: the CP932 code of the first character, as a signed 16-bit value
// ("あ" -32096); error 5 for an empty text. Chr: the reverse.
int Asc(const QString& s);
QString Chr(int code);

enum StrConvMode {
    vbUpperCase = 1, vbLowerCase = 2, vbProperCase = 3,
    vbWide = 4, vbNarrow = 8, vbKatakana = 16, vbHiragana = 32,
};
QString StrConv(const QString& s, int conversion);

// ---- Format --------------------------------------------------------------
// The Format patterns of the program:
//   numbers  "0", "00", "000", "0.0", "0.00", "00.00", "#0.0", "#,##0",
//            "####/##/##" (digits laid into a picture), sections "pos;neg;zero";
//            halves round away from zero; a value that is not numeric comes
//            back as its text
//   texts    "@@@" (right-aligned in blanks), "&&&", "!" (left-aligned),
//            "<" / ">" (case)
//   dates    y yy yyyy m mm mmm mmmm d dd ddd dddd, h hh n nn s ss (m after h
//            or before s is minutes), AM/PM, "/" ":" and literals; upper-case
//            letters mean the same
//   named    "General Number", "Fixed", "Standard", "Percent", "Short Date",
//            "Long Date", "Short Time", "Long Time", "Yes/No", "True/False",
//            "On/Off"
// An empty pattern gives CStr of the value; Null gives "".
QString Format(const QVariant& value, const QString& pattern = QString());

} // namespace vb

Q_DECLARE_METATYPE(vb::EmptyValue)
