#pragma once
// Names of the numbers stored in the meet (member federations, regional
// organisations, classes, affiliations, school levels) and ages.
#include "core/lists/lists.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace dao {
class Recordset;
}

namespace records {

// 加盟団体名称 / 団体名 as stored; "" when there is no row or the name is
// blank. An error shows the error box and gives "".
QString funGetKamei(int32_t federationNo);
QString funGetDantai(int32_t organisationNo);

// クラス名称 trimmed when exactly one クラス row has the number, else "".
// Errors reach the caller.
QString funGetClassNameByNo(int16_t classNo);

// The class name as a 20-byte field: 20 blanks when the meet uses no
// classes, "クラス名なし" when the class is missing. kana, when given,
// receives カナ as a 20-byte field (20 blanks when there is none).
QString funClassName(int16_t classNo, QString* kana = nullptr);

// The affiliation a swimmer competes under, 16 bytes: 主所属 1..3 choose
// 所属名称１..３, 4 the meet's 選手使用所属; anything else 16 blanks.
// Both recordsets stand on their row; errors reach the caller.
QString funShozokuName(const dao::Recordset& setting, const dao::Recordset& swimmer);

// Appends the class names (not class 0) to a list, "全クラス対象" first
// when it was empty. True when the list holds an item afterwards.
bool funClassList(ListControl list);

// The school-level word of an mt1300 sort number; "一般" for a blank text
// or an unknown number. A text that is not a number is an error for the caller.
QString funGakuName(const QString& sort);

// Whole years between two dates, in either order.
int32_t funAge(const QDate& a, const QDate& b);

// Sum of the four swimmers' ages at the date; a leg without a swimmer
// (0 or unknown) counts 0. A birth date that is not a date shows the error
// box and gives 0 for the team.
int16_t funCalcYear_Team(const QDate& date, int32_t swimmer1, int32_t swimmer2, int32_t swimmer3,
                         int32_t swimmer4);

} // namespace records
