#pragma once
// The report queries the competition reports share: the SQL of a named
// report query, and the programme rows of the events selected in the
// programme list. Every value is a bound parameter: the text declares its
// parameters (PARAMETERS ...; [wUID]), and the values the builder itself
// knows come with it.
#include "platform/db/dao.h"
#include "reports/mdlreport.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace mdlReport {

struct RptQuery {
    QString sql;
    // Values the text names and the builder already knows (name without
    // the colon). The caller binds its own (wUID, wKumi ...) besides.
    QList<QPair<QString, QVariant>> binds;
    bool isEmpty() const { return sql.isEmpty(); }
    // The builder's values, for Database::OpenRecordset (add the caller's).
    dao::Params params() const;
    // A temporary query on the database (the open meet by default) with the
    // builder's values set; the caller sets its own and opens it.
    dao::QueryDef queryDef(dao::Database db) const;
};

// The query named by key (compared in upper case): "RPT03020001",
// "RPT03020002", "RPT030501" / "RPT030504" (one text), "RPT030502". The lane
// bound is used by "RPT030502" only. Reads the request's class filter and the
// meet's default affiliation slot. Any other key gives an empty query.
// Use: auto qd = funRptQuerySql("RPT030502", lanes, args.req).queryDef(gdbMeet);
//      qd.SetParameter("WUID", uid); qd.SetParameter("WKUMI", heat);
// Parameters the caller sets by name:
//   RPT03020001  wNo1 .. wNo4
//   RPT03020002  wUID, wKumi, wSuiro
//   RPT030501    wUID, wSuiro (the lane bound of the event's round)
//   RPT030502    WUID, WKUMI
// The request is the renderer's own (RenderArgs::req): a preview of an
// earlier request keeps its own class filter.
RptQuery funRptQuerySql(const QString& key, int16_t laneBound, const ReportRequest& req);

// The programme rows of the selected events: "SELECT プログラム.*, ... WHERE
// プログラム.UID In (Null,[u1],...)" without an order, u1... bound; the callers append
// their own condition and order. Returns the number of selected events. A
// selected item whose text is not a number throws (the caller's error box).
int32_t funSelProgSql(RptQuery& q, const QStringList& selectedItemTexts);
// The same over the selection of the open programme list
// (core/app/programmelist.h); no selection when none is open.
int32_t funSelProgSql(RptQuery& q);

} // namespace mdlReport
