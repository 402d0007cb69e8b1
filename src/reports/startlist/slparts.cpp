/*
 * Picks the events that the start-list and para heat-result renderers print, and reads each
 * programme row into an Event. It also gives those renderers their row access and small column
 * formatters. RowQueries::open must run before heat() or legs(). heat() reads an event's rows
 * once, records each row's heat and lane as a Place, and then points the single shared HeatRows at
 * the stretch that one heat needs. LaneMerge walks that stretch against lane numbers 1, 2, and so
 * on. The text helpers turn Null and blank column values into "" or 0 so callers need no checks of
 * their own.
 */
#include "reports/startlist/slparts.h"

#include "core/db/meetdb.h"
#include "core/records/lookups.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "reports/common/resultrows.h"
#include "reports/rptquery.h"

namespace reports::startlist {

int32_t selectEvents(const mdlReport::RenderArgs& args, bool useUidList, std::vector<Event>& out)
{
    // Cleared first, so a caller that gets 0 back also holds an empty vector.
    out.clear();
    mdlReport::RptQuery q;
    int32_t asked = 0;
    const QString list = args.req.gstrUIDList.trimmed();
    // The UID list is used only when it is wanted and is not blank after trimming. SkipEmptyParts
    // drops empty items, so "3,,5" gives two UIDs.
    if (useUidList && !list.isEmpty()) {
        asked = mdlReport::funSelProgSql(q, list.split(QLatin1Char(','), Qt::SkipEmptyParts));
    } else if (args.selection && !args.selection->trimmed().isEmpty()) {
        q.sql = *args.selection;   // one event, its UID written by the program itself
        asked = 1;
    } else {
        asked = mdlReport::funSelProgSql(q);
    }
    // Nothing was selected, so no recordset is opened.
    if (asked == 0) return 0;

    // The ORDER BY is appended here, so the selection text must not carry an ORDER BY of its own.
    dao::Recordset rs = gdbMeet.OpenRecordset(q.sql + QStringLiteral(" ORDER BY 競技番号"), dao::dbOpenForwardOnly,
                                              q.params());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Event e;
        e.uid = vb::CLng(rs.Value(QStringLiteral("UID")));
        e.kyogiNo = rs.Value(QStringLiteral("競技番号"));
        e.printNo = rs.Value(QStringLiteral("印刷用番号"));
        e.sex = rs.Value(QStringLiteral("性別"));
        e.distance = rs.Value(QStringLiteral("距離"));
        e.stroke = rs.Value(QStringLiteral("種目"));
        e.roundText = rs.Value(QStringLiteral("予決"));
        // Trailing blanks are cut so the exact comparisons in lanesOfRound can match.
        e.round = vb::RTrim(text(e.roundText));
        e.yosenUid = rs.Value(QStringLiteral("lYosenUID"));
        e.classNo = rs.Value(QStringLiteral("クラス番号"));
        e.className = rs.Value(QStringLiteral("クラス名称"));
        // num maps Null to 0, so a row with a Null iTable is not treated as a relay.
        e.relay = num(rs.Value(QStringLiteral("iTable"))) == 2;
        e.heats = num(rs.Value(QStringLiteral("組")));
        out.push_back(e);
    }
    // This is the count that was asked for, not out.size(). The two differ when an asked UID has
    // no row.
    return asked;
}

int16_t lanesOfRound(const records::typGameSetting& g, const QString& round)
{
    // The comparisons are exact, so the round must already be trimmed. Any round not named here,
    // such as 決勝 or Ａ決勝, falls through to iOpt[3].
    if (round == QStringLiteral("予選")) return g.iOpt[1];
    if (round == QStringLiteral("タイム決勝")) return g.iOpt[2];
    if (round == QStringLiteral("準決勝")) return g.iOpt[6];
    return g.iOpt[3];
}

bool LaneMerge::occupied(int n)
{
    while (!m_rows.IsEOF() && num(m_rows.Value(QStringLiteral("水路"))) < n) m_rows.MoveNext();
    // Take rows on lanes 0, 2, 2, 3 and ask for lane 1. Lane 0 is skipped, the search stops on the
    // first 2 and returns false. Lane 2 then returns true, and next() moves to the second 2. A
    // request for lane 3 skips that second 2.
    if (m_rows.IsEOF() || num(m_rows.Value(QStringLiteral("水路"))) != n) return false;
    // An empty row is consumed here so the next lane's call does not stop on it.
    if (num(m_rows.Value(QStringLiteral("選手番号"))) == 0) {
        m_rows.MoveNext();
        return false;
    }
    return true;
}

void RowQueries::open(const mdlReport::ReportRequest& req)
{
    // The heat query with the event's rows of every heat in heat and lane order.
    QString sql = mdlReport::funRptQuerySql(QStringLiteral("RPT03020002"), 0, req).sql;
    // The last WHERE is used so that an earlier WHERE inside a subquery is kept. Everything from
    // it on, including any ORDER BY, is replaced.
    const qsizetype where = sql.lastIndexOf(QStringLiteral(" WHERE "));
    if (where < 0) throw std::logic_error("heat rows query without WHERE");
    sql = sql.left(where) + QStringLiteral(" WHERE 記録マスター.UID = [wUID] ORDER BY 記録マスター.組, 記録マスター.水路");
    m_eventQuery = gdbMeet.CreateQueryDef(QString(), sql);
    m_legQuery = mdlReport::funRptQuerySql(QStringLiteral("RPT03020001"), 0, req).queryDef(gdbMeet);
    // The parameters start as Null so the snapshots can open before any event is chosen. heat()
    // sets only wUID, so wKumi and wSuiro stay Null.
    for (const char* p : {"wUID", "wKumi", "wSuiro"}) m_eventQuery.SetParameter(QString::fromLatin1(p), QVariant());
    for (const char* p : {"wNo1", "wNo2", "wNo3", "wNo4"}) m_legQuery.SetParameter(QString::fromLatin1(p), QVariant());
    m_eventRows = m_eventQuery.OpenRecordset(dao::dbOpenSnapshot);
    m_legRows = m_legQuery.OpenRecordset(dao::dbOpenSnapshot);
    m_eventRead = false;
    m_heat = HeatRows{};
}

HeatRows& RowQueries::heat(int32_t uid, int32_t heat, int32_t fromLane)
{
    // The query is rerun only when the event changes, so consecutive heats of one event reuse
    // m_places.
    if (!m_eventRead || uid != m_eventUid) {
        m_eventQuery.SetParameter(QStringLiteral("wUID"), uid);
        m_eventRows.Requery();
        m_eventUid = uid;
        m_eventRead = true;
        m_places.clear();
        const auto place = [](const QVariant& v, Place::Kind& kind, double& value) {
            value = 0;
            if (v.isNull() || !v.isValid()) kind = Place::Null;
            else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) kind = Place::Text;
            else kind = Place::Number, value = v.toDouble();
        };
        // The whole event is read once. Each Place's index equals its row position, which lets
        // SetAbsolutePosition reach a heat's first row directly.
        for (; !m_eventRows.IsEOF(); m_eventRows.MoveNext()) {
            Place p{};
            place(m_eventRows.Value(QStringLiteral("組")), p.heatKind, p.heat);
            place(m_eventRows.Value(QStringLiteral("水路")), p.laneKind, p.lane);
            m_places.push_back(p);
        }
    }
    // The rows are in heat and lane order, so the heat's rows from the lane on
    // stand together.
    const auto in = [&](const Place& p) {
        // A text lane passes any fromLane because text stands above every number. A Null heat or
        // lane never passes.
        return p.heatKind == Place::Number && p.heat == heat
               && (p.laneKind == Place::Text || (p.laneKind == Place::Number && p.lane >= fromLane));
    };
    int begin = 0;
    while (begin < int(m_places.size()) && !in(m_places[size_t(begin)])) ++begin;
    int end = begin;
    while (end < int(m_places.size()) && in(m_places[size_t(end)])) ++end;
    // m_heat is shared, so each call rebinds the HeatRows that an earlier call returned.
    m_heat.m_rs = &m_eventRows;
    m_heat.m_begin = m_heat.m_at = begin;
    m_heat.m_end = end;
    // An empty stretch leaves the cursor where it is, and IsEOF is already true because begin
    // equals end.
    if (begin < end) m_eventRows.SetAbsolutePosition(begin);
    return m_heat;
}

void HeatRows::MoveNext()
{
    if (m_at >= m_end) throw dao::DaoError(dao::errNoCurrentRecord, dao::ErrorText(dao::errNoCurrentRecord));
    // The cursor never moves past the stretch's last row. m_at reaching m_end alone marks the end.
    if (++m_at < m_end) m_rs->MoveNext();
}

QVariant HeatRows::Value(const QString& name) const
{
    if (m_at >= m_end) throw dao::DaoError(dao::errNoCurrentRecord, dao::ErrorText(dao::errNoCurrentRecord));
    return m_rs->Value(name);
}

void HeatRows::SetAbsolutePosition(int k)
{
    // k counts from the heat's first row, not from the start of the event.
    if (k < 0 || m_begin + k >= m_end) throw dao::DaoError(dao::errNoCurrentRecord, dao::ErrorText(dao::errNoCurrentRecord));
    m_at = m_begin + k;
    m_rs->SetAbsolutePosition(m_at);
}

dao::Recordset& RowQueries::legs(const std::array<int32_t, 5>& legNumbers)
{
    // Index 0 of legNumbers is unused, and indices 1 to 4 feed wNo1 to wNo4.
    for (int n = 1; n <= 4; ++n) m_legQuery.SetParameter(QStringLiteral("wNo%1").arg(n), legNumbers[size_t(n)]);
    m_legRows.Requery();
    return m_legRows;
}

std::array<int32_t, 5> legNumbers(const HeatRows& row)
{
    std::array<int32_t, 5> legs{};
    // The column names use full-width digits, so u'０' + n gives １ to ４.
    for (int n = 1; n <= 4; ++n) legs[size_t(n)] = num(row.Value(QStringLiteral("第%1泳者").arg(QChar(u'０' + n))));
    return legs;
}

QString rightIn(const QVariant& v, int n)
{
    return common::funRight(text(v), n);
}

QString fixedBytes(const QVariant& v, int n)
{
    return funNullCnv(v, ncFixedText, int16_t(n)).toString();
}

QString text(const QVariant& v)
{
    return vb::IsNull(v) || !v.isValid() ? QString() : v.toString();
}

int32_t num(const QVariant& v)
{
    // A blank text returns 0 here, so it never reaches CLng.
    if (vb::IsNull(v) || !v.isValid() || vb::Trim(v.toString()).isEmpty()) return 0;
    return vb::CLng(v);
}

QString seedTime(const QVariant& v)
{
    const QString t = vb::Trim(text(v));
    if (t.isEmpty() || t == QLatin1String("99:99.99")) return {};
    // The text is padded with eight blanks and its last 8 characters kept, so "1:05.3" becomes "
    // 1:05.3". A longer time keeps only its last 8 characters.
    return ReplaceAll((QString(8, QLatin1Char(' ')) + t).right(8), QStringLiteral("#"), QStringLiteral("0"));
}

QString schoolText(int16_t option, const QVariant& gakuR, const QVariant& grade, const QVariant& birth,
                   const QDate& reference)
{
    switch (option) {
    case 1: {
        const QString word = text(gakuR);
        if (word.isEmpty()) return {};
        const int32_t g = num(grade);
        // A grade of 0 or blank gives the school word alone.
        return g != 0 ? word + QString::number(g) : word;
    }
    case 2: {
        const int32_t g = num(grade);
        return g != 0 ? QString::number(g) + QStringLiteral("年") : QString();
    }
    case 3: {
        if (!vb::IsDate(birth)) return {};
        return rightIn(records::funAge(vb::CDate(birth).date(), reference), 3);
    }
    default: return {};
    }
}

QDate referenceDate(const records::typGameSetting& g)
{
    return vb::CDate(g.基準日.trimmed()).date();
}

int affiliationSlot(const QVariant& main, int16_t meetSlot)
{
    if (vb::IsNull(main) || vb::Trim(text(main)).isEmpty()) return 0;
    const int32_t m = num(main);
    // With main 4 and meetSlot 2 the result is 2. With main 5 it is 0, as is anything outside 1 to
    // 3.
    const int32_t slot = m == 4 ? meetSlot : m;
    return slot >= 1 && slot <= 3 ? slot : 0;
}

void drawAt(prn::Surface& s, double x, double y, const QString& t)
{
    if (!t.isEmpty()) common::printAt(s, x, y, t);
}

int32_t failRender(const QString& proc, const std::exception& e, bool counted)
{
    ShowErrBox(proc, ErrOf(e));
    // counted selects -1 once pages were counted, and 0 before.
    return counted ? -1 : 0;
}

} // namespace reports::startlist
