// The para-mode layouts: the start list and the results by heat, one page
// per heat under one page header, the swimmers of a heat grouped by class.
#include "reports/startlist/startlist.h"
#include "reports/startlist/slparts.h"

#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/text/placing.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/print/backends.h"
#include "platform/text/vbfunc.h"
#include "reports/common/resultheads.h"
#include "reports/common/resultrows.h"
#include "reports/rptquery.h"

#include <algorithm>
#include <map>

namespace reports::startlist {

namespace {

// Lane and result rows start 8 below the header's allotted 45, at 58 on the page. A band's top is
// 58 + (band − 1) × band depth, so the fourth relay band sits at 58 + 3 × 22 = 124.
constexpr double kBandTop = 5 + 45 + 8;     // top of the first row band

// One page of the para report. event indexes the events vector, not a database id, and heat is the
// heat number drawn on that page.
struct ParaPage {
    int event;
    int32_t heat;
};

// One page per heat: heats from to the smaller of to and the event's heats.
std::vector<ParaPage> paginate(const std::vector<Event>& events, int32_t from, int32_t to)
{
    // Pages are laid out event by event, heat by heat, so pages of one event are adjacent. run
    // depends on this when it resets state at each change of event and when it follows earlier
    // heats. If from exceeds an event's heats, or to is below from, that event gives no page.
    // Example: from 1, to INT32_MAX and an event with 3 heats gives (i,1), (i,2) and (i,3).
    std::vector<ParaPage> pages;
    for (int i = 0; i < int(events.size()); ++i)
        for (int32_t h = from; h <= std::min(to, events[size_t(i)].heats); ++h) pages.push_back({i, h});
    return pages;
}

// Row geometry of an individual or a relay event.
struct Geometry {
    // band is the depth of one row. laneX is where the lane number goes, and groupX is where the
    // class-group label goes. dashRise is how far above the row the dashed divider is drawn, and
    // rankX is where the rank brackets go.
    double band, laneX, groupX, dashRise, rankX;
};
Geometry geometryOf(bool relay)
{
    return relay ? Geometry{22, 26, 13, 3, 155} : Geometry{20, 28, 14, 7, 150};
}

// One object renders one report. run builds every page, then draws or follows them in order. ev,
// lanes, geo, group and lastClass describe the current event and are reset when the event changes.
// sf is switched per page between the real target and a surface that draws nothing.
class ParaReport {
public:
    // proc is the renderer name handed to failRender. notFound is the key shown by SubNotFound
    // when no event or no page is found.
    ParaReport(mdlReport::RenderArgs& a, bool results)
        : args(a), sf(&a.target), results(results),
          proc(results ? QStringLiteral("funRptParaResult") : QStringLiteral("funRptParaStart")),
          notFound(results ? QStringLiteral("funRpt030502") : QStringLiteral("funRpt030200"))
    {}
    int32_t run();

private:
    void drawHeader(int32_t pageNo);
    void drawStartRows(int32_t heat);
    void drawResultRows(int32_t heat);
    void groupLabel(const QVariant& classNo, double y);
    void drawEntrant(double y);

    mdlReport::RenderArgs& args;
    prn::Surface* sf;            // the target, or a surface that draws nothing
    const bool results;
    const QString proc, notFound;
    records::typGameSetting g;
    std::vector<Event> events;
    const Event* ev = nullptr;
    int16_t lanes = 0;
    Geometry geo{};
    int16_t group = 0;           // class group of the event, 0 before its first row
    // Class number of the row that last got a group label. It is compared with each row's class so
    // that a label is drawn only when the class changes.
    int32_t lastClass = 0;
    // The row queries are opened only after counting, so a count-only call never opens them.
    RowQueries rows;
};

int32_t ParaReport::run()
{
    bool counted = false;
    try {
        // If the meet settings cannot be read, the function returns 0 without showing the
        // not-found box.
        if (!records::funGetGameSetting(g)) return 0;
        if (selectEvents(args, !results, events) == 0) {
            mdlReport::SubNotFound(notFound);
            return 0;
        }
        // The start list takes its heat range from the request. The lower bound is raised to at
        // least 1, and the upper bound is taken as given.
        int32_t from = std::max<int32_t>(1, args.req.glngRptOpt[1]), to = args.req.glngRptOpt[2];
        if (results) {
            // Every heat, or the one heat asked for of the events that have it.
            from = args.heat > 0 ? args.heat : 1;
            // INT32_MAX lets paginate cap the range at each event's own heat count. With args.heat
            // 2, an event with only one heat gives no page.
            to = args.heat > 0 ? args.heat : INT32_MAX;
        }
        const std::vector<ParaPage> pages = paginate(events, from, to);
        const int32_t total = int32_t(pages.size());
        // On a printer with no last page set, the range is widened to every page before anything
        // is drawn.
        if (sf->isPrinter() && args.last == 0) args.last = total;
        counted = true;
        if (total == 0) {
            mdlReport::SubNotFound(notFound);
            return 0;
        }
        // A count-only call returns the page total before any rows are opened.
        if (args.countOnly) return total;

        rows.open(args.req);

        // The print driver draws every page; the preview and its print
        // button only the pages asked for (the para results always so).
        const bool every = !results && args.targetKind == 1;
        std::vector<bool> drawPage(pages.size());
        // A page is drawn when every is set, or when its number lies between first and last, both
        // included.
        for (int32_t n = 1; n <= total; ++n) drawPage[size_t(n - 1)] = every || (n >= args.first && n <= args.last);
        // The class groups run on across the heats of an event: the heats
        // before a drawn page of the same event are followed on a surface
        // that draws nothing, so a page shows the labels it has in print.
        std::vector<bool> follow(pages.size());
        // The loop runs backwards so that each page can see its successor. Example: one event has
        // heats 1 to 4 and only page 3 is drawn, so follow becomes T, T, T, F. Heats 1 and 2 are
        // run unseen to bring group up to date, and heat 4 is skipped.
        for (size_t i = pages.size(); i-- > 0;)
            follow[i] = drawPage[i] || (i + 1 < pages.size() && follow[i + 1] && pages[i + 1].event == pages[i].event);
        prn::NullSurface unseen;
        int drawn = 0;
        int lastEvent = -1;
        for (int32_t n = 1; n <= total; ++n) {
            const ParaPage& p = pages[size_t(n - 1)];
            // The event state is reset on every change of event, including for pages that are
            // skipped. A followed page therefore always starts its event's groups from 0.
            if (p.event != lastEvent) {
                lastEvent = p.event;
                ev = &events[size_t(p.event)];
                lanes = lanesOfRound(g, ev->round);
                geo = geometryOf(ev->relay);
                group = 0;
                lastClass = 0;
            }
            // A page that is neither drawn nor leads up to a drawn page of its event is skipped.
            // Its rows are never read.
            if (!follow[size_t(n - 1)]) continue;
            sf = drawPage[size_t(n - 1)] ? &args.target : &unseen;
            if (drawPage[size_t(n - 1)]) {
                // On a printer, a new sheet is started before every drawn page except the first.
                if (sf->isPrinter() && drawn > 0) sf->NewPage();
                ++drawn;
                // The header is drawn only on real pages. Followed pages run just their rows, to
                // advance group and lastClass.
                drawHeader(n);
            }
            if (results) drawResultRows(p.heat);
            else drawStartRows(p.heat);
        }
        // sf is put back to the target, so it does not point at the local unseen surface after the
        // loop.
        sf = &args.target;
        return total;
    } catch (const std::exception& e) {
        return failRender(proc, e, counted);
    }
}

void ParaReport::drawHeader(int32_t pageNo)
{
    const Event& e = *ev;
    sf->setFontName(args.req.gstrFontName1);
    sf->setFontSize(9);
    common::SubDrawMeetLines(*sf, g, 16, 5);
    drawAt(*sf, 185, 5, common::funPageText(pageNo));
    sf->setFontSize(20);
    drawAt(*sf, 85, 21, results ? QStringLiteral("競技結果") : QStringLiteral("スタートリスト"));

    sf->setFontSize(12);
    // With print numbers enabled, the print number is shown only when it is non-zero. Otherwise
    // the event number is shown.
    if (g.iOpt[records::optPrintNo] == 1) {
        if (num(e.printNo) != 0) drawAt(*sf, 24, 29, QStringLiteral("競技№：") + rightIn(num(e.printNo), 4));
    } else {
        drawAt(*sf, 24, 29, QStringLiteral("競技№：") + rightIn(e.kyogiNo, 4));
    }
    drawAt(*sf, 54, 29, records::funMojiOut(QStringLiteral("性別"), e.sex));
    drawAt(*sf, 66, 29, text(e.distance));
    drawAt(*sf, 81, 29, text(e.stroke));
    drawAt(*sf, 116, 29, text(e.roundText));
    // The heats' event number is shown only with the start-list setting 1 and a non-zero yosenUid.
    if (g.iStartListPrint == 1 && num(e.yosenUid) != 0)
        drawAt(*sf, 24, 34, QStringLiteral("予選№：") + rightIn(mdlReport::funRefKyogiNo(num(e.yosenUid)), 4));
    if (g.クラス分け) drawAt(*sf, 66, 34, text(e.className));

    sf->setFontSize(10);
    drawAt(*sf, 167, 29, common::funRecordLine(e.classNo, e.sex, e.stroke, e.distance, g, g.iOpt[records::optNewRecUpper]));
    drawAt(*sf, 167, 34, common::funRecordLine(e.classNo, e.sex, e.stroke, e.distance, g, g.iOpt[records::optNewRecLower]));
    sf->setDrawWidth(4);
    sf->setDrawStyle(0);
    sf->Line(10, 40, 204, 40);

    sf->setFontSize(12);
    const int16_t dantai = g.iOpt[records::optDantai];
    // Setting 1 heads the affiliation column 加盟 and setting 2 heads it 区分. Any other value draws
    // an empty heading at that spot.
    const QString dantaiHead = dantai == 1 ? QStringLiteral("加盟") : dantai == 2 ? QStringLiteral("区分") : QString();
    struct Heading {
        double x;
        QString text;
    };
    const std::vector<Heading> headings = e.relay
        ? std::vector<Heading>{{14, QStringLiteral(" 組")}, {25, QStringLiteral("ｺｰｽ")}, {52, QStringLiteral("チーム名")},
                               {35, dantaiHead}, {91, QStringLiteral("No")}, {99, QStringLiteral("泳者")},
                               {128, QStringLiteral("ﾖﾐｶﾞﾅ")}, {155, QStringLiteral("　順位")}, {172, QStringLiteral("    記 録")}}
        : std::vector<Heading>{{15, QStringLiteral(" 組")}, {27, QStringLiteral("ｺｰｽ")}, {37, dantaiHead},
                               {54, QStringLiteral("登録№")}, {70, QStringLiteral("氏名")}, {110, QStringLiteral("所属名")},
                               {150, QStringLiteral("　順位")}, {170, QStringLiteral(" 　　記　録")}};
    for (const Heading& h : headings) drawAt(*sf, h.x, 41, h.text);
    sf->setDrawWidth(1);
    sf->setDrawStyle(0);
    sf->setFontSize(12);
    sf->Line(10, 50, 204, 50);
    mdlReport::SubDrawFOT(*sf, 10, 290, 194, 129);
}

// The class group of a row: a label at the event's first row and at every
// change of class, a dashed line above each change.
void ParaReport::groupLabel(const QVariant& classNo, double y)
{
    // Group numbers count class changes, not class numbers. Classes 5, 5, 7 give " 1組" on the
    // first row and " 2組" on the third. group survives across heats of an event, so a heat that
    // opens with class 8 continues as " 3組".
    const int32_t cls = num(classNo);
    if (group != 0 && cls == lastClass) return;
    sf->setFontSize(12);
    // The dashed divider is drawn only before the second and later groups, 1 left of the label and
    // dashRise above the row.
    if (group != 0) drawAt(*sf, geo.groupX - 1, y - geo.dashRise, QString(88, QLatin1Char('-')));
    ++group;
    lastClass = cls;
    drawAt(*sf, geo.groupX, y, rightIn(group, 2) + QStringLiteral("組"));
}

// The entrant's columns of a row band: the swimmer with affiliation, or the
// relay team with its legs.
void ParaReport::drawEntrant(double y)
{
    // Reads whatever row the heat rows currently point at. Each caller positions them first:
    // through LaneMerge for start rows, or through SetAbsolutePosition for results.
    const HeatRows& r = rows.heatRows();
    const int16_t dantai = g.iOpt[records::optDantai];
    sf->setFontSize(12);
    sf->setFontBold(false);
    if (!ev->relay) {
        if (dantai == 1 || dantai == 2)
            drawAt(*sf, 37, y, text(r.Value(dantai == 1 ? QStringLiteral("加盟団体1") : QStringLiteral("団体1"))));
        drawAt(*sf, 55, y, rightIn(r.Value(QStringLiteral("選手番号")), 5));
        drawAt(*sf, 70, y, fixedBytes(r.Value(QStringLiteral("氏名")), 16));
        // Slot 0 means no affiliation is shown. Slot n picks the field named 所属名称 followed by the
        // full-width digit n, so slot 2 reads 所属名称２ and 所属名称２カナ.
        const int slot = affiliationSlot(r.Value(QStringLiteral("主所属")), g.iOpt[records::optShozoku]);
        if (slot) drawAt(*sf, 110, y, fixedBytes(r.Value(QStringLiteral("所属名称") + QChar(u'０' + slot)), 16));
        sf->setFontSize(10);
        drawAt(*sf, 73, y + 5, fixedBytes(r.Value(QStringLiteral("カナ")), 16));
        if (slot) drawAt(*sf, 113, y + 5, fixedBytes(r.Value(QStringLiteral("所属名称") + QChar(u'０' + slot) + QStringLiteral("カナ")), 16));
        sf->setFontSize(12);
        return;
    }
    if (dantai == 1 || dantai == 2)
        drawAt(*sf, 34, y, text(r.Value(dantai == 1 ? QStringLiteral("加盟団体2") : QStringLiteral("団体2"))));
    drawAt(*sf, 52, y, fixedBytes(r.Value(QStringLiteral("チーム名")), 16));
    sf->setFontSize(10);
    drawAt(*sf, 55, y + 5, fixedBytes(r.Value(QStringLiteral("ヨミガナ")), 16));
    drawAt(*sf, 55, y + 10, QStringLiteral("(No.") + rightIn(r.Value(QStringLiteral("選手番号")), 5) + QStringLiteral(")"));
    // Only entries 1 to 4 are read below, one per leg. A 0 entry prints no number.
    const std::array<int32_t, 5> legs = legNumbers(r);
    // The leg rows advance only when their 番号 equals the current leg n. They are therefore read in
    // step with legs 1 to 4, and a leg with no row leaves the cursor in place for the next leg.
    dao::Recordset& legRows = rows.legs(legs);
    // After seeding, only the leg numbers are printed, not the swimmers' names and readings.
    const bool names = args.req.gintFromSeeding == 0;
    for (int n = 1; n <= 4; ++n) {
        // The legs sit 5 apart from y to y + 15. They share lines with the team's reading at y + 5
        // and its No. at y + 10, further left.
        const double ly = y + 5 * (n - 1);
        if (legs[size_t(n)] != 0) drawAt(*sf, 88, ly, rightIn(legs[size_t(n)], 5));
        if (!names || legRows.IsEOF() || num(legRows.Value(QStringLiteral("番号"))) != n) continue;
        drawAt(*sf, 99, ly, fixedBytes(legRows.Value(QStringLiteral("氏名")), 16));
        drawAt(*sf, 128, ly, fixedBytes(legRows.Value(QStringLiteral("カナ")), 16));
        legRows.MoveNext();
    }
    sf->setFontSize(12);
}

void ParaReport::drawStartRows(int32_t heat)
{
    sf->setFontSize(12);
    sf->setFontBold(false);
    HeatRows& heatRows = rows.heat(ev->uid, heat, 1);
    // Every lane from 1 to lanes keeps its own band, so an empty lane shows just its number.
    // occupied says whether the current row belongs to lane i, and next() is called only after a
    // lane is drawn.
    LaneMerge merge(heatRows);
    for (int i = 1; i <= lanes; ++i) {
        const bool occupied = merge.occupied(i);
        const double y = kBandTop + (i - 1) * geo.band;
        sf->setFontSize(12);
        drawAt(*sf, geo.laneX, y, rightIn(i, 2));
        if (!occupied) continue;
        groupLabel(heatRows.Value(QStringLiteral("クラス番号")), y);
        drawEntrant(y);
        const QVariant status = heatRows.Value(QStringLiteral("事由入力ステータス"));
        // When the status is non-null and 0, an empty time template is printed. A Null or any
        // other status prints the row's 棄権印刷マーク instead.
        const bool none = !vb::IsNull(status) && num(status) == 0;
        sf->setFontSize(12);
        sf->setFontBold(true);
        drawAt(*sf, geo.rankX, y, QStringLiteral("（    ）"));
        if (ev->relay)
            drawAt(*sf, 172, y, none ? QStringLiteral(" 　：   ． ")
                                   : QStringLiteral(" 　　") + text(heatRows.Value(QStringLiteral("棄権印刷マーク"))));
        else
            drawAt(*sf, 170, y, none ? QStringLiteral("　　：　　．　　")
                                   : QStringLiteral("　　　") + text(heatRows.Value(QStringLiteral("棄権印刷マーク"))));
        sf->setFontBold(false);
        merge.next();
    }
}

// One lane's place in the ranking of its heat.
struct Ranked {
    int lane = 0;
    int position = 0;        // row of the heat rows
    int32_t cls = 0;
    ResultOrder order;       // status Null ranks as 0
    bool timed = false;
    QString time;            // display form, 8 blanks for none
    int rank = 0;            // 0: no rank
};

void ParaReport::drawResultRows(int32_t heat)
{
    sf->setFontSize(12);
    sf->setFontBold(false);
    HeatRows& heatRows = rows.heat(ev->uid, heat, 1);

    // The first row of each lane 1 to N that holds an entrant.
    std::vector<Ranked> slots;
    // Only the first row of a lane counts. Lanes outside 1 to lanes are ignored.
    std::map<int, bool> seen;
    for (int pos = 0; !heatRows.IsEOF(); heatRows.MoveNext(), ++pos) {
        const int lane = num(heatRows.Value(QStringLiteral("水路")));
        if (lane < 1 || lane > lanes || seen[lane]) continue;
        seen[lane] = true;
        // A lane whose first row has entrant number 0 is still marked as seen. Its later rows are
        // therefore ignored too.
        if (num(heatRows.Value(QStringLiteral("選手番号"))) == 0) continue;
        Ranked k;
        k.lane = lane;
        k.position = pos;
        k.cls = num(heatRows.Value(QStringLiteral("クラス番号")));
        k.time = funTimeCnv(1, funNullCnv(heatRows.Value(QStringLiteral("ゴール")), ncFixedText, 8).toString());
        k.timed = !vb::Trim(k.time).isEmpty();
        k.order.status = num(heatRows.Value(QStringLiteral("事由入力ステータス")));
        // An untimed entrant gets hundredths −1, and funResultBefore orders by that along with
        // status, heat and lane.
        k.order.hundredths = k.timed ? funTextToHund(k.time) : -1;
        k.order.heat = heat;
        k.order.lane = lane;
        slots.push_back(k);
    }
    // Lane numbers are unique here, so the sort is a strict lane order. Unlike the start list,
    // band i is the i-th occupied lane, and empty lanes take no band.
    std::sort(slots.begin(), slots.end(), [](const Ranked& a, const Ranked& b) { return a.lane < b.lane; });

    // Sort within classes: each class keeps the places its lanes hold.
    std::map<int32_t, std::vector<size_t>> places;
    for (size_t i = 0; i < slots.size(); ++i) places[slots[i].cls].push_back(i);
    // Each class is sorted on its own and written back into the positions it held. Example: lane 1
    // (class 5, 1:10.00), lane 2 (class 7) and lane 3 (class 5, 1:05.00). Class 5 holds positions
    // 0 and 2, so lane 3 moves to 0, lane 1 moves to 2, and lane 2 stays at 1.
    for (const auto& [cls, at] : places) {
        std::vector<Ranked> members;
        for (size_t i : at) members.push_back(slots[i]);
        std::stable_sort(members.begin(), members.end(),
                         [](const Ranked& a, const Ranked& b) { return funResultBefore(a.order, b.order); });
        for (size_t k = 0; k < at.size(); ++k) slots[at[k]] = members[k];
    }

    // Ranks run within a class run; equal times share a rank (1, 1, 3).
    common::Placing placing;
    for (size_t i = 0; i < slots.size(); ++i) {
        // The placing restarts whenever a slot's class differs from the slot before it.
        if (i == 0 || slots[i].cls != slots[i - 1].cls) placing.reset();
        // Untimed slots never call rank, so they keep rank 0 and do not use up a place.
        if (slots[i].timed) slots[i].rank = placing.rank(vb::Trim(slots[i].time));
    }

    for (size_t i = 0; i < slots.size(); ++i) {
        const Ranked& k = slots[i];
        // Points the heat rows at this slot's row, because groupLabel and drawEntrant read the
        // current row.
        heatRows.SetAbsolutePosition(k.position);
        const double y = kBandTop + double(i) * geo.band;
        sf->setFontSize(12);
        drawAt(*sf, geo.laneX, y, rightIn(k.lane, 2));
        groupLabel(heatRows.Value(QStringLiteral("クラス番号")), y);
        drawEntrant(y);

        sf->setFontSize(12);
        sf->setFontBold(true);
        const QVariant status = heatRows.Value(QStringLiteral("事由入力ステータス"));
        // A status of 0 with a rank prints the rank and the time. Any non-blank new-record mark is
        // printed 5 below the time.
        if (!vb::IsNull(status) && num(status) == 0 && k.rank > 0) {
            drawAt(*sf, geo.rankX, y, QStringLiteral("（ ") + rightIn(k.rank, 2) + QStringLiteral(" ）"));
            drawAt(*sf, 176, y, k.time);
            const QString mark = vb::Trim(fixedBytes(heatRows.Value(QStringLiteral("新記録印刷マーク")), 6));
            if (!mark.isEmpty()) drawAt(*sf, 186, y + 5, mark);
        } else if (!vb::IsNull(status) && num(status) == 4) {
            drawAt(*sf, geo.rankX, y, QStringLiteral("（ OP ）"));
            drawAt(*sf, 176, y, k.time);
        } else if (!vb::IsNull(status) && num(status) == 0) {
            drawAt(*sf, geo.rankX, y, QStringLiteral("（    ）"));   // not swum yet: no rank, no time
        } else {
            drawAt(*sf, geo.rankX, y, QStringLiteral("（    ）"));
            drawAt(*sf, 170, y, QStringLiteral("　　　") + text(heatRows.Value(QStringLiteral("棄権印刷マーク"))));
        }
        sf->setFontBold(false);
    }
}

} // namespace

// The start-list variant: heat range from the request, with empty time slots.
int32_t funRptParaStart(mdlReport::RenderArgs& args)
{
    ParaReport r(args, false);
    return r.run();
}

// The results variant: every heat, or the single heat args.heat, with times ranked within class.
int32_t funRptParaResult(mdlReport::RenderArgs& args)
{
    ParaReport r(args, true);
    return r.run();
}

} // namespace reports::startlist
