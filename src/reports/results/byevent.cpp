// Results by event (種目別競技結果), without and with lap times: every result
// of the chosen events ranked across their heats, one event after another,
// each event from a new page.
#include "reports/results/results.h"

#include "core/db/meetdb.h"
#include "core/records/lookups.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "reports/results/resultheaders.h"
#include "reports/results/resultrun.h"

#include <cmath>

namespace reports::results {

using namespace reports::common;

namespace {

int16_t statusOf(const dao::Recordset& row)
{
    const QVariant v = row.Value(QStringLiteral("事由入力ステータス"));
    return v.isNull() ? int16_t(-1) : int16_t(vb::CInt(v));
}

// A row is listed when it has a result: anything but status 0 without a
// stored final time. It is ranked when its status is 0 and it has a time.
bool listed(const dao::Recordset& row)
{
    return !(statusOf(row) == 0 && textOf(row.Value(QStringLiteral("ゴール"))).isEmpty());
}
bool ranked(const dao::Recordset& row)
{
    return statusOf(row) == 0 && !funCleanTime(row.Value(QStringLiteral("ゴール"))).isEmpty();
}

QString firstMark(const QVariant& marks) { return vb::Trim(funMidB(textOf(marks), 1, 6)); }

// The per-call state both sheets share: the events, the result query re-run
// per event, the header's class name and whether the sheet prints laps.
struct EventSheet {
    ResultRun run;
    dao::QueryDef results;
    QString className;
    QString renderer;
    mdlReport::RenderArgs* a = nullptr;

    bool open(mdlReport::RenderArgs& args, const QString& name, int16_t lapMode)
    {
        a = &args;
        renderer = name;
        if (!run.open(args, name, lapMode)) return false;
        const int16_t cls = args.req.gintClassIndex;
        className = cls != 0 ? records::funClassName(cls) : QString();
        if (!args.countOnly)
            results = run.resultQuery(args, QStringLiteral("RPT030501"), 0);
        return true;
    }

    // The event's result rows in the results order: every column for a
    // drawing call; for a call that only counts, the same rows with what the
    // count reads, in the same order, so both passes break pages alike.
    RankedRows rows()
    {
        const dao::Recordset& ev = run.events;
        const int32_t uid = longOf(ev.Value(QStringLiteral("UID")));
        const int lanes = funLaneLimit(run.c.game, ev.Value(QStringLiteral("予決")));
        if (a->countOnly) {
            const int16_t cls = a->req.gintClassIndex;
            // The laps tell whether a relay row takes a line for its final time.
            QString sql = QStringLiteral("SELECT 事由入力ステータス, 失格泳者, ゴール, 組, 水路, ラップ１, ラップ２, ラップ３"
                                         " FROM 記録マスター"
                                         " WHERE UID = ? AND 水路 <= ? AND 選手番号 <> 0");
            dao::Params p{uid, lanes};
            if (cls != 0) {
                sql += QStringLiteral(" AND クラス番号 = ?");
                p.add(int(cls));
            }
            return RankedRows(gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, p));
        }
        results.SetParameter(QStringLiteral("WUID"), uid);
        results.SetParameter(QStringLiteral("wSuiro"), lanes);
        return RankedRows(results.OpenRecordset(dao::dbOpenSnapshot));
    }

    bool inRange(int32_t page) const { return a->first <= page && (a->last <= 0 || page <= a->last); }

    ShuHeader header(int32_t page, bool relayReadingHeads) const
    {
        ShuHeader h;
        h.page = page;
        h.classMode = run.c.game.クラス分け;
        h.className = className;
        h.classFilter = a->req.gintClassIndex;
        h.birthMode = a->req.gintBirthMode;
        h.fontName = a->req.gstrFontName1;
        h.relayReadingHeads = relayReadingHeads;
        return h;
    }

    // Opens a drawn page: a new sheet on the printer after the first page of
    // the call, the footer and the page header.
    void openPage(bool& anyDrawn, int32_t page, int footerY, bool relayReadingHeads)
    {
        prn::Surface& s = a->target;
        if (s.isPrinter() && anyDrawn) s.NewPage();
        anyDrawn = true;
        s.setFontBold(false);
        mdlReport::SubDrawFOT(s, 10, footerY, 194, 129);
        SetHeader_Shu(run.c, run.events, s, 10, 5, header(page, relayReadingHeads));
        s.setFontBold(false);
    }

    // The left part of a row both sheets print alike: place, heat and lane,
    // federation or organisation, name; for a swimmer the affiliation, the
    // birth date and the school column.
    void drawLeft(const dao::Recordset& row, double y, int32_t place, bool relay)
    {
        prn::Surface& s = a->target;
        ResultPaint& c = run.c;
        const QString k = relay ? QStringLiteral("2") : QStringLiteral("1");
        s.setFontSize(9);
        if (place > 0) printAt(s, 13, y, funRight(QString::number(place), 3));
        printAt(s, 24, y, funRight(textOf(row.Value(QStringLiteral("組"))), 2) + QLatin1Char('/') +
                              funRight(textOf(row.Value(QStringLiteral("水路"))), 2));
        // Each text cut to the room its column has up to the next column printed.
        if (c.optDantai() == 1) printUpTo(s, 36, y, textOf(row.Value(QStringLiteral("加盟") + k)), 50);
        else if (c.optDantai() == 2) printUpTo(s, 36, y, textOf(row.Value(QStringLiteral("団体") + k)), 50);
        printUpTo(s, 50, y, textOf(row.Value(QStringLiteral("名称") + k)), relay ? 80 : 75);
        if (relay) return;
        printUpTo(s, 75, y, textOf(row.Value(QStringLiteral("所属名1"))), afterAffiliation());
        const QVariant birth = row.Value(QStringLiteral("生年月日"));
        if (a->req.gintBirthMode == 0) printAt(s, 103, y, textOf(birth));
        else if (a->req.gintBirthMode == 1) {
            if (auto d = funDateOf(birth)) printAt(s, 105, y, d->toString(QStringLiteral("yy")));
        }
        printAt(s, 121, y,
                c.schoolText(row.Value(QStringLiteral("学校1")), row.Value(QStringLiteral("学年")), birth));
    }

    // Where the column after an individual's affiliation starts in the
    // layout printed: the birth date, the year of birth, the school column,
    // the 1500 m split or the final time.
    double afterAffiliation() const
    {
        if (a->req.gintBirthMode == 0) return 103;
        if (a->req.gintBirthMode == 1) return 105;
        const int16_t school = run.c.optGakko();
        if (school >= 1 && school <= 3) return 121;
        if (vb::Trim(textOf(run.events.Value(QStringLiteral("距離")))) == QLatin1String("1500m")) return 130;
        return 156;
    }

    int16_t teamAges(const dao::Recordset& row) const
    {
        int32_t legs[4];
        for (int i = 0; i < 4; ++i) legs[i] = longOf(row.Value(QStringLiteral("第%1泳者").arg(QChar(u'１' + i))));
        return records::funCalcYear_Team(run.c.refDate, legs[0], legs[1], legs[2], legs[3]);
    }
};

// Walks the chosen events as the sheet lays them out. page(p) answers
// whether page p is drawn; draw is called for every listed row with its
// page, its index on the page and its place. Returns the page count, or
// nothing after the missing-stroke failure.
template <class Row>
std::optional<int32_t> walk030501(EventSheet& sh, bool drawing, Row&& drawRow)
{
    int32_t p = 0;
    for (sh.run.first(); !sh.run.events.IsEOF(); sh.run.events.MoveNext()) {
        ++p;   // every event starts a new page
        int r = 1;
        Placing placing;
        RankedRows inOrder = sh.rows();
        bool relay = false;
        if (drawing) {
            const auto isRelay = funStrokeIsRelay(sh.run.events.Value(QStringLiteral("種目")));
            if (!isRelay) {
                SubNoStroke(sh.renderer);
                return std::nullopt;
            }
            relay = *isRelay;
            if (relay) sh.run.c.preloadLegs(longOf(sh.run.events.Value(QStringLiteral("UID"))));
        }
        for (; !inOrder.IsEOF(); inOrder.MoveNext()) {
            const dao::Recordset& rows = inOrder.row();
            if (!listed(rows)) continue;
            if (r == 51) {
                r = 1;
                ++p;
            }
            if (drawing) {
                int32_t place = 0;
                if (ranked(rows)) place = placing.rank(funCleanTime(rows.Value(QStringLiteral("ゴール"))));
                else placing.skip();
                if (sh.inRange(p)) drawRow(rows, p, r, place, relay);
            }
            ++r;
        }
    }
    return p;
}

} // namespace

int32_t funRpt030501(mdlReport::RenderArgs& a)
{
    const QString name = QStringLiteral("funRpt030501");
    try {
        EventSheet sh;
        if (!sh.open(a, name, a.req.gintLapMode)) return 0;
        prn::Surface& s = a.target;
        ResultPaint& c = sh.run.c;
        bool anyDrawn = false;
        double o = 5;
        auto drawRow = [&](const dao::Recordset& row, int32_t page, int r, int32_t place, bool relay) {
            if (r == 1) {
                sh.openPage(anyDrawn, page, 287, false);
                o = 5;
            }
            const double y = o + 42;
            const int16_t status = statusOf(row);
            const bool rankedRow = ranked(row);
            sh.drawLeft(row, y, rankedRow ? place : 0, relay);
            if (status == 4) printAt(s, 11, y, c.gvntStatusWord.value(4));
            const bool is1500 = vb::Trim(textOf(sh.run.events.Value(QStringLiteral("距離")))) == QLatin1String("1500m");
            if (!relay) {
                if (is1500) {
                    printAt(s, 130, y, funPrintTime(row.Value(QStringLiteral("中間記録"))));
                    printAt(s, 143, y, firstMark(row.Value(QStringLiteral("中間新記録マーク"))));
                }
            } else if (const auto leg = c.legSwimmer(row.Value(QStringLiteral("第１泳者")))) {
                printAt(s, 80, y, funLeftB(leg->氏名, 16) + QLatin1Char('('));
                QString part;
                const QString grade = leg->学年 != 0 ? QString::number(leg->学年) + QLatin1Char(')') : QStringLiteral(" )");
                switch (c.optGakko()) {
                case 1:
                    // A general-category swimmer has no school: the bracket is closed all the same.
                    part = vb::Trim(leg->学校) == QStringLiteral("一般") ? QStringLiteral(")") : funLeftB(leg->学校, 2) + grade;
                    break;
                case 2: part = grade; break;
                case 3:
                    if (auto d = funDateOf(leg->生年月日))
                        part = funRight(QString::number(records::funAge(*d, c.refDate)), 3) + QLatin1Char(')');
                    break;
                default: part = QStringLiteral(")"); break;
                }
                printAt(s, 109, y, part);
                if (c.optGakko() == 3) printAt(s, 120, y, QString::number(sh.teamAges(row)));
                else if (vb::Trim(textOf(row.Value(QStringLiteral("学校2")))) != QStringLiteral("一般"))
                    printUpTo(s, 120, y, textOf(row.Value(QStringLiteral("学校2"))), 130);
                const int16_t dq = row.Value(QStringLiteral("失格泳者")).isNull() ? 0 : vb::CInt(row.Value(QStringLiteral("失格泳者")));
                if (!(status == 1 || status == 3 || (status == 2 && dq == 1))) {
                    printAt(s, 130, y, funPrintTime(row.Value(QStringLiteral("中間記録"))));
                    printAt(s, 143, y, firstMark(row.Value(QStringLiteral("中間新記録マーク"))));
                }
            }
            if (status == 0 || status == 4) {
                printAt(s, 156, y, funPrintTime(row.Value(QStringLiteral("ゴール"))));
                printAt(s, 172, y, firstMark(row.Value(QStringLiteral("新記録印刷マーク"))));
            } else if (status >= 1 && status <= 3) {
                printAt(s, 172, y, c.gvntStatusWord.value(status));
            }
            if (r % 5 == 0) {
                s.setDrawWidth(1);
                s.setDrawStyle(0);
                s.Line(10, o + 46, 204, o + 46);
                o += 1;
            }
            o += 4;
        };
        // One walk lays the sheet out: it counts every page and draws those asked for.
        return funFinishPages(a, a.countOnly ? walk030501(sh, false, [](auto&&...) {}) : walk030501(sh, true, drawRow), name);
    } catch (const std::exception& e) {
        ShowErrBox(name, e);
        return -1;
    }
}

namespace {

// Lap lines and page allowance of an event of the lap sheet. A relay row
// without laps still stands 22 mm high: it is budgeted like a row with four
// lap lines, so the page's rows stay above the footer.
struct LapBudget {
    int16_t lines = 0;      // c
    int16_t allowance = 0;  // a
    int16_t units = 0;      // what one row takes of the allowance
    int16_t lapsPerLeg = 0; // a relay's laps per leg, and the lap interval
    int16_t interval = 0;

    // A relay row that prints its final time on a line under its last leg
    // takes one unit more, so that line stays with its own team.
    int16_t unitsOf(const ResultPaint& c, const dao::Recordset& row, bool relay) const
    {
        return int16_t(units + (relay && funTeamFinishLine(c, row, lapsPerLeg, interval) ? 1 : 0));
    }
};

LapBudget lapBudget(const ResultPaint& c, bool relay)
{
    LapBudget b;
    const int segments = c.lap.gintLapInterval > 0 ? c.lap.gintLapDistance / c.lap.gintLapInterval : 0;
    if (relay) {
        b.lines = int16_t(4 * int(std::ceil(segments / 16.0)));
        b.allowance = 62;
    } else {
        // One line per eight laps, as SubDrawLap lays them out: the row takes the
        // height of its own lap lines, so they never sit against the next swimmer.
        b.lines = int16_t((std::max<int>(c.lap.gintLapCount, 0) + 7) / 8);
        b.allowance = b.lines == 0 ? 52 : 48;
    }
    if (c.optLap() == 3 || c.lap.gintLapCount == 0) b.lines = 0;
    b.units = int16_t((relay && b.lines == 0 ? 4 : b.lines) + 2);
    b.lapsPerLeg = funLapsPerLeg(c.lap.gintLapCount);
    b.interval = c.lap.gintLapInterval;
    return b;
}

// Walks the lap sheet's events: a page per event, a new page when the next
// row would pass the allowance. Returns the page count, or nothing after the
// missing-stroke failure.
template <class Row, class Event>
std::optional<int32_t> walk030504(EventSheet& sh, bool drawing, Event&& onEvent, Row&& drawRow)
{
    int32_t p = 0;
    ResultPaint& c = sh.run.c;
    for (sh.run.first(); !sh.run.events.IsEOF(); sh.run.events.MoveNext()) {
        ++p;
        int used = 1, index = 1;
        Placing placing;
        RankedRows inOrder = sh.rows();
        const auto relay = funStrokeIsRelay(sh.run.events.Value(QStringLiteral("種目")));
        if (!relay) {
            SubNoStroke(sh.renderer);
            return std::nullopt;
        }
        SubLapLayout(sh.run.events, c);
        const LapBudget b = lapBudget(c, *relay);
        if (drawing && *relay) c.preloadLegs(longOf(sh.run.events.Value(QStringLiteral("UID"))));
        onEvent(b);
        for (; !inOrder.IsEOF(); inOrder.MoveNext()) {
            const dao::Recordset& rows = inOrder.row();
            if (!listed(rows)) continue;
            const int16_t units = b.unitsOf(c, rows, *relay);
            if (used + units + 1 > b.allowance) {
                ++p;
                used = 1;
                index = 1;
            }
            if (drawing) {
                int32_t place = 0;
                if (ranked(rows)) place = placing.rank(funCleanTime(rows.Value(QStringLiteral("ゴール"))));
                if (sh.inRange(p)) drawRow(rows, p, index, place, *relay);
            }
            ++index;
            used += units;
        }
    }
    return p;
}

// The time, mark and status of an individual row of the lap sheet, and its
// laps under it.
void SubDrawSensyuLapRow(ResultPaint& c, const dao::Recordset& row, prn::Surface& s, int16_t x, int16_t y)
{
    const int16_t status = statusOf(row);
    s.setFontBold(true);
    if (status == 0 || status == 4) {
        // Untrimmed: the stored time is right-aligned, so the column lines up.
        printAt(s, x + 146, y, funPrintTime(row.Value(QStringLiteral("ゴール"))));
        printAt(s, x + 166, y, firstMark(row.Value(QStringLiteral("新記録印刷マーク"))));
        s.setFontBold(false);
        s.setFontSize(9);
        if (c.optLap() != 3 && c.lap.gintLapCount != 0) SubDrawLap(c, row, s, x, int16_t(y + 5), 1);
        if (status == 4) printAt(s, x + 1, y, c.gvntStatusWord.value(4));
    } else if (status >= 1 && status <= 3) {
        printAt(s, x + 172, y, c.gvntStatusWord.value(status));
    }
    s.setFontBold(false);
}

} // namespace

int32_t funRpt030504(mdlReport::RenderArgs& a)
{
    const QString name = QStringLiteral("funRpt030504");
    try {
        EventSheet sh;
        if (!sh.open(a, name, 1)) return 0;
        prn::Surface& s = a.target;
        ResultPaint& c = sh.run.c;
        bool anyDrawn = false;
        double o = 5;
        LapBudget budget;
        auto drawRow = [&](const dao::Recordset& row, int32_t page, int index, int32_t place, bool relay) {
            if (index == 1) {
                // The header lays the laps out again and, for a relay, turns
                // the count into laps per leg for the rows of its page.
                SubLapLayout(sh.run.events, c);
                sh.openPage(anyDrawn, page, relay ? 290 : 287, true);
                o = 5;
            }
            s.setFontSize(9);
            const double y = o + 49;
            sh.drawLeft(row, y, place, relay);
            int16_t e = 0;
            if (!relay) {
                if (vb::Trim(textOf(sh.run.events.Value(QStringLiteral("距離")))) == QLatin1String("1500m")) {
                    s.setFontBold(true);
                    printAt(s, 130, y, funPrintTime(row.Value(QStringLiteral("中間記録"))));
                    printAt(s, 145, y, firstMark(row.Value(QStringLiteral("中間新記録マーク"))));
                    s.setFontBold(false);
                }
                SubDrawSensyuLapRow(c, row, s, 10, int16_t(y));
                o += 9 + 5 * budget.lines;
            } else {
                if (c.legSwimmer(row.Value(QStringLiteral("第１泳者")))) {
                    printUpTo(s, 80, y, QStringLiteral("(") + textOf(row.Value(QStringLiteral("カナ2"))), 108);
                    printAt(s, 108, y, QStringLiteral(")"));
                    if (c.optGakko() == 3) printAt(s, 110, y, QString::number(sh.teamAges(row)));
                    else if (vb::Trim(textOf(row.Value(QStringLiteral("学校2")))) != QStringLiteral("一般"))
                        printUpTo(s, 113, y, textOf(row.Value(QStringLiteral("学校2"))), 135);
                }
                e = funDrawTeamRow(c, row, s, 10, int16_t(y), 1);
                o += c.optLap() == 3 ? 22 + 5 * e : 7 + 4 * (budget.lines + budget.unitsOf(c, row, true) - budget.units) + 5 * e;
            }
            if (index % 5 == 0) {
                s.setDrawWidth(1);
                s.setDrawStyle(0);
                s.Line(10, o + 48, 204, o + 48);
                o += 1;
            }
        };
        return funFinishPages(a,
                              a.countOnly ? walk030504(sh, false, [](const LapBudget&) {}, [](auto&&...) {})
                                          : walk030504(sh, true, [&](const LapBudget& b) { budget = b; }, drawRow),
                              name);
    } catch (const std::exception& e) {
        ShowErrBox(name, e);
        return -1;
    }
}

} // namespace reports::results
