// Results by heat (組別競技結果): one heat of every chosen event, or every
// heat, each heat from a new page, its rows in lane order with the place
// within the heat and the laps under each row.
#include "reports/results/results.h"

#include "core/db/meetdb.h"
#include "core/records/lookups.h"
#include "core/text/errbox.h"
#include "platform/text/vbfunc.h"
#include "reports/results/resultheaders.h"
#include "reports/results/resultrun.h"

#include <QHash>
#include <cmath>

namespace reports::results {

using namespace reports::common;

namespace {

constexpr int kHeaderHeight = 56;   // from the page top to the first row
constexpr int kPageBottom = 292;    // a row reaching this starts the next page

// Lap lines under each row of the event (as the row painters lay them out).
int16_t heatLapLines(const ResultPaint& c, const LapState& lap, int16_t kind)
{
    if (c.optLap() == 3 || lap.gintLapCount == 0 || lap.gintLapInterval <= 0) return 0;
    const int segments = lap.gintLapDistance / lap.gintLapInterval;
    if (kind == 2) return int16_t(4 * int(std::ceil(segments / 16.0)));
    return int16_t(std::max(1, segments / 8 + (segments > 8 ? 1 : 0)));
}

// Height of a row below the page header (record-mark lines counted, and
// the line of a relay's final time printed under its last leg).
int16_t rowBody(const ResultPaint& c, const dao::Recordset& row, int16_t lapLines, int16_t kind, const LapState& lap)
{
    const int16_t m = funRecordMarkCount(row);
    if (kind == 1) return int16_t(4 * lapLines + 5 * m + 11);
    if (c.optLap() == 3) return int16_t(5 * m + 24);
    const bool finishLine = funTeamFinishLine(c, row, funLapsPerLeg(lap.gintLapCount), lap.gintLapInterval);
    return int16_t(4 * lapLines + 5 * m + 9 + (finishLine ? 4 : 0));
}

// The height a row takes from top, the page header included when the row
// opens a heat (top 0) or follows a page break (top 5).
int16_t funRowHeight(const ResultPaint& c, const dao::Recordset& row, int16_t top, int16_t lapLines, int16_t kind,
                     const LapState& lap)
{
    return int16_t(rowBody(c, row, lapLines, kind, lap) + (top == 0 || top == 5 ? kHeaderHeight : 0));
}

struct HeatSheet {
    ResultRun run;
    dao::QueryDef heatRows;
    mdlReport::RenderArgs* a = nullptr;
    QString name;
    bool allHeats = false;
    int32_t heat = 1;

    // Places within a heat by lane: the place, "Open" or "".
    QHash<int, QString> places(int32_t uid, int32_t heatNo, int16_t lanes)
    {
        QHash<int, QString> out;
        RankedRows ranked(gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 水路, 組, 事由入力ステータス, 失格泳者, 選手番号, ゴール FROM 記録マスター"
                           " WHERE UID = ? AND 水路 <= ? AND 組 = ?"),
            dao::dbOpenSnapshot, dao::Params{uid, int(lanes), heatNo}));
        Placing placing;
        for (; !ranked.IsEOF(); ranked.MoveNext()) {
            const dao::Recordset& rs = ranked.row();
            const int lane = int(longOf(rs.Value(QStringLiteral("水路"))));
            const QVariant status = rs.Value(QStringLiteral("事由入力ステータス")), swimmer = rs.Value(QStringLiteral("選手番号"));
            const QString goal = vb::Trim(textOf(rs.Value(QStringLiteral("ゴール"))));
            if (!status.isNull() && vb::CInt(status) == 0 && !swimmer.isNull() && vb::CLng(swimmer) != 0 &&
                !goal.isEmpty())
                out.insert(lane, QString::number(placing.rank(goal)));
            else if (!status.isNull() && vb::CInt(status) == 4)
                out.insert(lane, QStringLiteral("Open"));
        }
        return out;
    }
};

// Walks the chosen events and heats as the sheet lays them out; drawRow is
// called for every printed row on a page in first..last. Returns the page
// count, or nothing after the missing-stroke failure.
template <class Row>
std::optional<int32_t> walk030502(HeatSheet& sh, bool drawing, Row&& drawRow)
{
    ResultPaint& c = sh.run.c;
    dao::Recordset& ev = sh.run.events;
    int32_t page = 0;
    for (sh.run.first(); !ev.IsEOF(); ev.MoveNext()) {
        const int32_t uid = longOf(ev.Value(QStringLiteral("UID")));
        const auto relay = funStrokeIsRelay(ev.Value(QStringLiteral("種目")));
        if (!relay) {
            SubNoStroke(sh.name);
            return std::nullopt;
        }
        const int16_t kind = *relay ? 2 : 1;
        if (drawing && kind == 2) c.preloadLegs(uid);
        const int16_t lanes = funLaneLimit(c.game, ev.Value(QStringLiteral("予決")));
        LapState lap;
        SubLapLayout(ev, c, lap.gintLapInterval, lap.gintLapCount, lap.gintLapDistance);
        const int16_t lapLines = heatLapLines(c, lap, kind);
        const QString entrant = kind == 2 ? QStringLiteral("チーム番号") : QStringLiteral("選手番号");
        const int32_t lastHeat = sh.allHeats ? longOf(ev.Value(QStringLiteral("組"))) : sh.heat;

        ++page;
        bool hadRow = false;
        for (int32_t h = sh.allHeats ? 1 : sh.heat; h <= lastHeat; ++h) {
            if (h > (sh.allHeats ? 1 : sh.heat) && hadRow) ++page;
            const QHash<int, QString> places = drawing ? sh.places(uid, h, lanes) : QHash<int, QString>();
            sh.heatRows.SetParameter(QStringLiteral("WUID"), uid);
            sh.heatRows.SetParameter(QStringLiteral("WKUMI"), h);
            sh.heatRows.SetParameter(QStringLiteral("pLane"), int(lanes));
            dao::Recordset rows = sh.heatRows.OpenRecordset(dao::dbOpenSnapshot);
            int16_t y = 0;
            hadRow = false;
            for (; !rows.IsEOF(); rows.MoveNext()) {
                if (longOf(rows.Value(entrant)) == 0) continue;
                hadRow = true;
                // A row that opens a page stays on it, however tall.
                if (y != 0 && y != 5 && y + funRowHeight(c, rows, y, lapLines, kind, lap) >= kPageBottom) {
                    ++page;
                    y = 5;
                }
                const bool opens = y == 0 || y == 5;
                const int16_t top = opens ? int16_t(kHeaderHeight) : y;
                if (drawing && sh.a->first <= page && (sh.a->last <= 0 || page <= sh.a->last))
                    drawRow(rows, page, opens, top, kind, h, places.value(int(longOf(rows.Value(QStringLiteral("水路"))))));
                y = int16_t(top + rowBody(c, rows, lapLines, kind, lap));
            }
        }
        if (sh.allHeats && !hadRow) --page;
    }
    return page;
}

} // namespace

int32_t funRpt030502(mdlReport::RenderArgs& a)
{
    const QString name = QStringLiteral("funRpt030502");
    try {
        HeatSheet sh;
        sh.a = &a;
        sh.name = name;
        sh.allHeats = a.heat == 0;
        sh.heat = sh.allHeats ? 1 : a.heat;
        if (!sh.run.open(a, name, a.req.gintLapMode, QStringLiteral(" AND プログラム.組 >= ?"), sh.heat)) return 0;
        if (sh.run.events.IsEOF()) {
            mdlReport::SubNotFound(name);
            return 0;
        }
        // Each event's own lanes are set per event.
        sh.heatRows = sh.run.resultQuery(a, QStringLiteral("RPT030502"), 8);

        // The footer sits where the run's first event puts it, on every page.
        sh.run.first();
        const auto firstRelay = funStrokeIsRelay(sh.run.events.Value(QStringLiteral("種目")));
        const int16_t footerY = firstRelay.value_or(false) ? 290 : 287;

        prn::Surface& s = a.target;
        ResultPaint& c = sh.run.c;
        bool anyDrawn = false;
        const double x = 10;
        auto drawRow = [&](const dao::Recordset& row, int32_t page, bool opens, int16_t top, int16_t kind,
                           int32_t heatNo, const QString& place) {
            if (opens) {
                if (s.isPrinter() && anyDrawn) s.NewPage();
                anyDrawn = true;
                s.setFontBold(false);
                mdlReport::SubDrawFOT(s, 10, footerY, 194, 129);
                int16_t hy = 5;
                funRpt030502HDR(c, sh.run.events, s, 10, hy, page, kind, heatNo, a.req.gstrFontName1);
            }
            const double y = top;
            const QString k = QString::number(kind);
            s.setFontSize(9);
            s.setFontBold(true);
            printAt(s, x + 3, y, funRight(textOf(row.Value(QStringLiteral("水路"))), 2));
            s.setFontSize(10);
            printAt(s, x + 13, y, funRight(place, 2));
            s.setFontBold(false);
            // Each text cut to the room its column has up to the next column printed.
            if (c.optDantai() == 1) printUpTo(s, x + 23, y, textOf(row.Value(QStringLiteral("加盟") + k)), x + 38);
            else if (c.optDantai() == 2) printUpTo(s, x + 23, y, textOf(row.Value(QStringLiteral("団体") + k)), x + 38);
            s.setFontSize(11);
            // A team's name runs to its age sum, or to its school.
            printUpTo(s, x + 38, y, textOf(row.Value(QStringLiteral("名称") + k)),
                      kind == 1 ? x + 65 : c.optGakko() == 3 ? x + 98 : x + 112);
            if (kind == 1) {
                funDrawSensyuRow(c, sh.run.events, row, s, int16_t(x), top);
            } else {
                if (c.optGakko() == 3) {
                    int32_t legs[4];
                    for (int i = 0; i < 4; ++i)
                        legs[i] = longOf(row.Value(QStringLiteral("第%1泳者").arg(QChar(u'１' + i))));
                    printAt(s, x + 98, y, QString::number(records::funCalcYear_Team(c.refDate, legs[0], legs[1], legs[2], legs[3])));
                } else if (vb::RTrim(textOf(row.Value(QStringLiteral("学校2")))) != QStringLiteral("一般")) {
                    printUpTo(s, x + 112, y, textOf(row.Value(QStringLiteral("学校2"))), x + 125);
                }
                funDrawTeamRow(c, row, s, int16_t(x), top, 0);
            }
        };
        // One walk lays the sheet out: it counts every page and draws those asked for.
        const auto pages = a.countOnly ? walk030502(sh, false, [](auto&&...) {}) : walk030502(sh, true, drawRow);
        if (!pages) return -1;
        if (a.last <= 0) a.last = *pages;
        return *pages;
    } catch (const std::exception& e) {
        ShowErrBox(name, e);
        return -1;
    }
}

} // namespace reports::results
