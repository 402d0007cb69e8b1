#pragma once
// Services shared by the importers of VEKSYS and CSV files: message
// patterns, the error-list line, the CSV splitter, number readers and the
// conversions of birth dates, entry times and event codes.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

namespace Veksys {

// 0 = run, -1 = the operator asked to stop (the import window's cancel).
extern int16_t gblnImportCancel;

// ToInteger, without its general number reader for the usual field of
// blanks around at most five digits.
int16_t funToInteger(QStringView text);

// The trimmed text as a whole number (halves to even); 0 for an empty text,
// a text that is not a number or one beyond the 32-bit range.
int32_t funValTrim(const QString& text);

// Each "%" takes the next of the arguments (nothing once they are used up);
// "$" gives CR LF; every other character is copied.
QString funMsgFormat(const QString& pattern, const QStringList& args);
inline QString funMsgFormat1(const QString& p, const QString& a1) { return funMsgFormat(p, {a1}); }
inline QString funMsgFormat2(const QString& p, const QString& a1, const QString& a2)
{
    return funMsgFormat(p, {a1, a2});
}
inline QString funMsgFormat3(const QString& p, const QString& a1, const QString& a2, const QString& a3)
{
    return funMsgFormat(p, {a1, a2, a3});
}

// One line of the error list without its line end: a blank, the number in
// the file right-aligned in 10, a blank, the number in the meet in 10, five
// blanks and the text.
QString funErrLine(int32_t first, int32_t second, const QString& text);

// The fields between commas, stored at 1, 2, ... of `fields` (element 0 is
// an empty text); returns their count, 0 for a line without a comma. A
// field written between double quotes may hold commas, and "" inside it
// stands for one quote. Returns -1 when a quoted field is not closed and
// -2 when the line holds more than kMaxFields fields; `fields` then holds
// nothing.
inline constexpr int kMaxFields = 50;
int funDelimiterCut(const QString& line, QStringList& fields);

// YYMMDD to "yyyy/mm/dd": a YY below the current two-digit year lies in the
// current century, any other in the one before.
QString funBirthConv(const QString& yymmdd, int currentYear);

// The 8-character time text of a VEKSYS entry time (minutes at 1-2, seconds
// at 4-5, hundredths at 7-8); relays (6, 7), all nines, blanks and zero give
// "99:99.99".
QString funEntryTimeConv(int stroke, const QString& time);

// Entry times of the CSV files ("102.34" is 1:02.34). Brings the text to
// its seven-character form mmss.hh; false when its minutes or seconds are
// above 59.
bool funCsvTimeForm(const QString& narrowed, QString& form);
// The stored time text of a seven-character form ("99:99.99" for none).
QString funCsvTimeText(const QString& form);

// Event codes of the CSV files: the stroke digit and the distance in metres
// in four digits ("10050" is 自由形 50 m).
bool funIsEventCode(const QString& code);
// The stored stroke ("自由形") and distance ("50m") of a valid code, as the
// editors write them.
QString funEventStroke(const QString& code);
QString funEventDistance(const QString& code);
// Both at once (stroke, distance); null when the code is none.
const std::pair<QString, QString>* funEventNames(const QString& code);

// Half width for code page 932 (full-width digits, letters, signs and
// katakana become single-byte; hiragana and kanji stay).
QString funNarrow(const QString& text);
// A name as the editors store it: without the blanks that fill its field.
QString funStoredName(const QString& text);
// The text cut or filled with blanks to exactly `width` Shift-JIS bytes
// (a double-byte character cut in half becomes a blank); a blank text
// gives `width` blanks.
QString funFixed(const QString& text, int width);

} // namespace Veksys
