#pragma once
// What the entry lists share: the selected events of the two rounds that
// take entries, the condition that picks an event's entries, and the text
// forms of their columns.
#include "core/records/gamesetting.h"
#include "platform/db/dao.h"
#include "reports/mdlreport.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace reports::entry_lists {

// One programme row of a selected event.
struct Event {
    QVariant uid, kyogiNo, printNo, sex, stroke, distance, classNo, round, className;
    int iTable = 0;         // mt1100.iTable: 1 individual, 2 relay, 0 unknown stroke
};

// The events selected in the programme list whose round is 予選 or タイム決勝,
// in event-number order. False when nothing is selected.
bool selectedEvents(std::vector<Event>& out);

// The entries (or teams) of a sex, stroke and distance that take part, of
// one class when classes are given: " WHERE 性別 = ? AND RTrim(種目) = ? AND
// RTrim(距離) = ? AND <not withdrawn> [AND クラス番号 In (...)]", the values
// appended to params. prefix qualifies the columns ("エントリー.").
QString entrantCondition(const QString& prefix, const QVariant& sex, const QVariant& stroke, const QVariant& distance,
                         const std::vector<int32_t>* classes, dao::Params& params);

// The meet's reference date for ages: 基準日 when it is a date, else today.
QDate referenceDate(const records::typGameSetting& g);
// The affiliation slot (1 to 3) of a swimmer, 0 for none: 主所属, or the
// meet's slot when 主所属 is 4.
int affiliationSlot(const QVariant& main, int16_t meetSlot);
// The text cut or blank-filled to exactly n Shift-JIS bytes.
QString fixedBytes(const QVariant& v, int n);
// The text blank-filled on the right to n bytes (a longer one whole).
QString padBytes(const QString& t, int n);
// A time text as the entry lists print it: "#" read as "0"; "" for no time
// (Null, blank or "99:99.99").
QString entryTime(const QVariant& v);
// A group of entered events: a sex, a stroke (trimmed), a distance and,
// when the meet divides by class, a class.
struct Group {
    QVariant sex, stroke, distance, classNo;
    int32_t count = 0;      // entries (or teams) taking part
};
// The groups of the individual entries (teams false) or of the relay teams,
// built for each run from the entries and teams themselves, withdrawn ones
// included, each with its count of those taking part: in sex, stroke
// order, distance order (and class) order. Nothing
// is stored in the meet, so terminals printing at once do not disturb each
// other.
std::vector<Group> enteredGroups(bool classes, bool teams);
// How many entries (or teams) of a group take part.
int32_t groupCount(const Group& g, bool classes, bool teams);

// The sum of the four legs' ages at the reference date; a leg without a
// number or whose swimmer is not registered counts nothing; nothing at all
// when no leg is given or a leg's birth date is no date.
std::optional<int32_t> teamAge(const int32_t legs[4], const QDate& reference);

// Age at the reference date of a stored birth date, -1 when it is no date.
int ageAt(const QVariant& birth, const QDate& reference);

} // namespace reports::entry_lists
