#pragma once
// Small helpers of the line-up window: how stored rows read and show.
#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace dao { class Recordset; }

namespace competition::order {

// Trailing blanks removed.
QString rtrim(QString s);
// A stored time as the grids show it: every "#" as "0", "99:99.99" empty.
QString timeShown(const QString& stored);
// A date column's value as a date (invalid for Null or text that is none).
QDate dateOf(const QVariant& v);
// 第１泳者 .. 第４泳者 (k from 0).
QString legField(int k);
// The heat rows of an event with the entrant's names joined, for lanes
// between two numbers: parameters UID, 組, first and last 水路. The
// affiliation slot chooses the swimmer's affiliation for 主所属 4.
QString heatRowsSql(int16_t slot);
// The affiliation name of the swimmer's main slot, as an SQL expression.
QString mainAffiliationSql(int16_t slot);
// Hundredths of a stored or typed time, its marks read as "0"; -1 for a
// text that is no time.
int32_t hundredthsOf(const QString& time);

// What a save compares with another terminal's stores: a lane's key, the
// key of the event's reserves, and a row's stored value.
QString laneKey(int heat, int lane);
QString reservesKey();
QString storedText(const dao::Recordset& rs);

} // namespace competition::order
