#pragma once
// What the start lists and the para-mode heat results share: the chosen
// events, the lanes of a round, the merge of a heat's rows with its lanes,
// and the small text forms of their columns.
#include "core/records/gamesetting.h"
#include "platform/db/dao.h"
#include "platform/print/surface.h"
#include "reports/mdlreport.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

namespace reports::startlist {

// One programme row of the event query, with its class name and whether its
// stroke is a relay.
struct Event {
    int32_t uid = 0;
    QVariant kyogiNo, printNo, sex, distance, stroke, roundText, yosenUid, classNo, className;
    QString round;          // 予決 without trailing blanks
    bool relay = false;     // mt1100.iTable = 2
    int32_t heats = 0;      // 組; Null counts as no heat
};

// The events to print, in event-number order: the UIDs of the request's UID
// list when it has any, else (or always, when useUidList is false) the given
// selection query, else the events selected in the programme list. UIDs
// travel as bound integers. Returns the number of events asked for (0: none
// selected, the caller warns); a UID list item that is no number throws.
int32_t selectEvents(const mdlReport::RenderArgs& args, bool useUidList, std::vector<Event>& out);

// The lanes used in a round: 予選, タイム決勝 and 準決勝 their own, every other
// round the final's.
int16_t lanesOfRound(const records::typGameSetting& g, const QString& round);

// The rows of one heat from a lane on, in lane order: a stretch of the
// rows of its event, read once for all its heats.
class HeatRows {
public:
    bool IsEOF() const { return m_at >= m_end; }
    void MoveNext();
    // The field of the current row; 3021 past the last row.
    QVariant Value(const QString& name) const;
    // To the k-th row of the heat (0 the first).
    void SetAbsolutePosition(int k);

private:
    friend class RowQueries;
    dao::Recordset* m_rs = nullptr;
    int m_begin = 0, m_at = 0, m_end = 0;
};

// Reads a heat's rows (in lane order) against the lanes 1, 2, ...: a row
// whose lane lies below the lane asked for (a repeated lane, a lane 0) is
// passed over, so it cannot hold back the lanes after it.
class LaneMerge {
public:
    explicit LaneMerge(HeatRows& rows) : m_rows(rows) {}
    // True when lane n holds an entrant; the rows then stand on its row.
    // A row on lane n without a number (0 or Null) is consumed as empty.
    bool occupied(int n);
    // Moves past the row of an occupied lane.
    void next() { m_rows.MoveNext(); }

private:
    HeatRows& m_rows;
};

// The two parameter queries of a rendering: the rows of an event's heats
// and the swimmers of a relay team's four legs. Prepared once and run
// again with new values; an event's rows are read once for all its heats.
class RowQueries {
public:
    void open(const mdlReport::ReportRequest& req);
    // The heat's rows of lane `fromLane` and up, in lane order.
    HeatRows& heat(int32_t uid, int32_t heat, int32_t fromLane);
    // The distinct leg swimmers, each with 番号 = its first leg, in that order.
    dao::Recordset& legs(const std::array<int32_t, 5>& legNumbers);
    HeatRows& heatRows() { return m_heat; }

private:
    // Where a row stands among its event's rows, compared as the engine
    // compares a number column with a number: Null matches nothing, a text
    // stands above every number.
    struct Place {
        enum Kind { Null, Number, Text } heatKind, laneKind;
        double heat, lane;
    };
    dao::QueryDef m_eventQuery, m_legQuery;
    dao::Recordset m_eventRows, m_legRows;
    int32_t m_eventUid = 0;
    bool m_eventRead = false;
    std::vector<Place> m_places;
    HeatRows m_heat;
};
// The leg numbers 第１泳者 to 第４泳者 of a heat row (index 1 to 4), 0 for none.
std::array<int32_t, 5> legNumbers(const HeatRows& row);

// Text forms of the columns.
QString rightIn(const QVariant& v, int n);          // right-aligned in n characters, never cut
QString fixedBytes(const QVariant& v, int n);       // exactly n Shift-JIS bytes
QString text(const QVariant& v);                    // as stored, "" for Null
int32_t num(const QVariant& v);                     // a whole number, 0 for Null or blank
// A time text as the start list prints it: trimmed, right-aligned in 8,
// "#" as "0"; "" for no time (Null, blank or "99:99.99").
QString seedTime(const QVariant& v);

// School, grade or age by the meet's 学校 option: 1 school word and grade, 2
// grade and "年", 3 age at the reference date right-aligned in 3; "" else.
QString schoolText(int16_t option, const QVariant& gakuR, const QVariant& grade, const QVariant& birth,
                   const QDate& reference);
// The meet's reference date for ages; a 基準日 that is no date throws.
QDate referenceDate(const records::typGameSetting& g);

// The affiliation slot (1 to 3) of a swimmer, 0 for none: 主所属, or the
// meet's slot when 主所属 is 4.
int affiliationSlot(const QVariant& main, int16_t meetSlot);

// Draws a text with its top-left corner at (x, y); an empty text draws nothing.
void drawAt(prn::Surface& s, double x, double y, const QString& t);

// The error box of a renderer's trapped failure; the result a caller
// returns after it: 0 before the count was complete, -1 (cancel the
// document) after.
int32_t failRender(const QString& proc, const std::exception& e, bool counted);

} // namespace reports::startlist
