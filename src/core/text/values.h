#pragma once
// Null-safe field values, small text operations, text-box focus behaviour
// and the two input checks.
#include <QString>
#include <QVariant>

#include <cstdint>

class QWidget;

// The default when the value is Null; an unset value comes back unset.
QVariant Nz(const QVariant& value, const QVariant& defaultValue = QVariant::fromValue(QString()));
// The default when the text trimmed of blanks is empty, else the text as it is.
QVariant Sz(const QString& text, const QVariant& defaultValue);

// Kinds of funNullCnv.
enum NullCnvKind : int16_t {
    ncInteger = 1,      // blank: the width as a 16-bit integer; else CInt
    ncFixedText = 2,    // blank: width blanks; else the first width bytes, blank-filled
    ncIsBlank = 3,      // true for a blank value
    ncRightText = 4,    // blank: width blanks; else right-aligned in width bytes
    ncIntegerOrNull = 5,// blank: Null; else CInt
    ncText = 6,         // blank: ""; else the value
};
// A value is blank when it is Null or its text trimmed is empty. Failed
// conversions give the kind's blank result; an unknown kind an unset value.
QVariant funNullCnv(const QVariant& value, int kind, int16_t width);

// Field n (from 1) of the text split at the separator; a number past the
// last field or below 1 gives the last field.
QString GetField(const QString& text, int n, const QString& separator);
// Every occurrence replaced, left to right, without overlap.
QString ReplaceAll(const QString& text, const QString& search, const QString& replacement);
// The text between double quotes when it holds a comma or a blank.
QString funCsvQuote(const QString& text);
// True when every character is a digit or one of the allowed characters.
bool funCharCheck(const QString& text, const QString& allowed);
int16_t funMax3(int16_t a, int16_t b, int16_t c);

// Text boxes (QLineEdit); other controls are left alone.
void subTextSelect(QWidget* control);
void subTextSelectTrim(QWidget* control);
void subTextPadMax(QWidget* control);

// Drops trailing blanks and cuts the text to maximum bytes; a cut shows
// "入力範囲外です。" and answers true.
bool funStrCheck(QString& text, int16_t maximum);
// Rewrites a numeric text as its single-precision value; a text that is not
// numeric or outside 0 .. maximum is emptied with "入力範囲外です。", true.
bool funNumCheck(QString& text, float maximum);
