#pragma once
// What the results renderers share for one call: the painters' state, the
// chosen events in event-number order and the per-event result queries.
#include "reports/common/resultrows.h"
#include "reports/mdlreport.h"
#include "reports/rptquery.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace reports::results {

// Lanes an event's results are listed up to, by its round.
int16_t funLaneLimit(const records::typGameSetting& game, const QVariant& round);

// Whether the event's stroke is a relay (mt1100.iTable 2); nothing when the
// stroke is not in mt1100.
std::optional<bool> funStrokeIsRelay(const QVariant& stroke);

// The missing-stroke failure of a renderer.
void SubNoStroke(const QString& renderer);

// The end of a renderer's call: the page count of its walk (nothing after a
// failure it has shown: -1), last 0 set to the count, the no-data notice
// for a sheet without a page.
int32_t funFinishPages(mdlReport::RenderArgs& a, const std::optional<int32_t>& pages, const QString& renderer);

struct ResultRun {
    common::ResultPaint c;
    dao::Recordset events;
    int32_t eventCount = 0;

    // Loads the settings and opens the events of the call: the caller's event
    // SQL, or the programme list's selection, with extra (a condition
    // starting " AND ", and its value) before the order by event number.
    // False when there is nothing to do (the notice or the settings message
    // has been shown).
    bool open(const mdlReport::RenderArgs& a, const QString& renderer, int16_t lapMode,
              const QString& extraCondition = QString(), const QVariant& extraValue = QVariant());
    // The result query of key (RPT030501, RPT030502): swimmers whose 主所属 is 4
    // print the slot the meet's 選手使用所属 names, as the settings loaded by open().
    dao::QueryDef resultQuery(const mdlReport::RenderArgs& a, const QString& key, int16_t laneBound) const;
    // Back to the first event (none: at the end).
    void first()
    {
        if (!events.IsBOF() || !events.IsEOF()) events.MoveFirst();
    }
};

} // namespace reports::results
