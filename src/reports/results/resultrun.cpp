/*
 * Holds what the results renderers share: the lane bound by round, the relay test of a stroke, the
 * shared failure and end-of-call handling, and ResultRun. ResultRun loads the painters' settings,
 * opens the chosen events in event-number order and builds each event's result query. open() must
 * come first, because resultQuery() reads the affiliation slot from the settings that open()
 * loaded into c.
 */
#include "reports/results/resultrun.h"

#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "platform/text/vbfunc.h"

namespace reports::results {

int16_t funLaneLimit(const records::typGameSetting& game, const QVariant& round)
{
    // Round names match after trailing spaces are trimmed. 予選 reads option 1, タイム決勝 option 2 and
    // 準決勝 option 6; any other round, a Null one included, reads option 4.
    const QString r = vb::RTrim(round.isNull() ? QString() : vb::CStr(round));
    if (r == QStringLiteral("予選")) return game.iOpt[1];
    if (r == QStringLiteral("タイム決勝")) return game.iOpt[2];
    if (r == QStringLiteral("準決勝")) return game.iOpt[6];
    return game.iOpt[4];
}

std::optional<bool> funStrokeIsRelay(const QVariant& stroke)
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT iTable FROM mt1100 WHERE RTrim(sKind) = RTrim(?)"),
                                              dao::dbOpenForwardOnly,
                                              dao::Params{stroke.isNull() ? QString() : vb::CStr(stroke)});
    // A stroke with no mt1100 row gives nullopt, so an unknown stroke can be told apart from an
    // individual one, whose iTable is Null or not 2.
    if (rs.IsEOF()) return std::nullopt;
    const QVariant t = rs.Value(0);
    return !t.isNull() && vb::Trim(vb::CStr(t)) == QLatin1String("2");
}

void SubNoStroke(const QString& renderer)
{
    ShowErrText(renderer, QStringLiteral("存在しない種目が選択されています。このDBは使用できません。"));
}

int32_t funFinishPages(mdlReport::RenderArgs& a, const std::optional<int32_t>& pages, const QString& renderer)
{
    if (!pages) return -1;
    // A last of 0 or less means every page and is replaced by the count. A count of 0 still
    // returns 0, after the no-data notice.
    if (a.last <= 0) a.last = *pages;
    if (*pages == 0) mdlReport::SubNotFound(renderer);
    return *pages;
}

bool ResultRun::open(const mdlReport::RenderArgs& a, const QString& renderer, int16_t lapMode,
                     const QString& extraCondition, const QVariant& extraValue)
{
    if (!common::loadResultPaint(c, lapMode)) return false;
    mdlReport::RptQuery q;
    // A caller's event SQL counts as exactly one event, whatever rows it returns.
    if (a.selection) {
        q.sql = *a.selection;
        eventCount = 1;
    } else {
        eventCount = mdlReport::funSelProgSql(q);
    }
    if (eventCount <= 0) {
        mdlReport::SubNotFound(renderer);
        return false;
    }
    dao::Params params = q.params();
    QString sql = q.sql;
    // extraCondition is appended to the selection's WHERE clause, so it must begin with " AND ".
    // Its value is added after the named binds.
    if (!extraCondition.isEmpty()) {
        sql += extraCondition;
        params.add(extraValue);
    }
    events = gdbMeet.OpenRecordset(sql + QStringLiteral(" ORDER BY 競技番号"), dao::dbOpenSnapshot, params);
    return true;
}

dao::QueryDef ResultRun::resultQuery(const mdlReport::RenderArgs& a, const QString& key, int16_t laneBound) const
{
    // The request is copied, so the caller's RenderArgs keep their own slot. The copy takes the
    // default affiliation slot from the meet's 所属 option.
    mdlReport::ReportRequest req = a.req;
    req.defaultAffiliationSlot = c.game.iOpt[records::optShozoku];
    return mdlReport::funRptQuerySql(key, laneBound, req).queryDef(gdbMeet);
}

} // namespace reports::results
