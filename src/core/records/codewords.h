#pragma once
// Code words of the meet database (sex, pool side, part of the day) and the
// one-digit codes of the exchange files of other systems.
#include <QDate>
#include <QString>
#include <QVariant>

namespace records {

// Word of a stored code: kind is the column name (性別, 競技面, 午前午後).
// Null, blank, unknown kind or unknown code give an empty text.
QString funMojiOut(const QString& kind, const QVariant& value);

// Code of a word or of a code combo item ("1:A面"): kind is the column name
// (性別, 競技面, 午前午後), 種目 or 距離 (iSort of mt1100 / mt1200 of the open
// meet, Null when the table has no such text), "ComboSplit" (the code before
// the first ":", 32-bit) or "ComboSplit2" (the word after it). Null or blank
// values give the kind's default; an unknown word or kind an empty text; a
// failure the error box "[funMojiCov:" and an empty text.
QVariant funMojiCov(const QString& kind, const QVariant& value);

// Exchange-file categories.
enum : short {
    kCodeRound = 1,
    kCodeStroke = 2,
    kCodeSex = 3,
    kCodeDistance = 4,
    kCodeGaku = 5,
    kCodeWeather = 6,     // reading a code
    kCodeGakuOld = 6,     // writing a name
};

// Exchange code of a stored text, found by key characters.
short funCodeOf(short category, const QString& text);

// Fixed-width name of an exchange code.
QString funCodeToName(short category, short code);

// Four-digit year of a two-digit year, never later than the current year.
QString funYear4(const QString& yy);
QString funYear4(const QString& yy, const QDate& today);

} // namespace records
