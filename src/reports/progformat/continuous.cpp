// The continuous programme sheets: the heats of all chosen events follow one
// another down two columns of equal rows, a relay heat across both; an
// event's title lines stand in the band of its first heat and of its first
// heat on every later page.
#include "reports/progformat/progformat.h"
#include "reports/progformat/sheet.h"

#include "core/records/gamesetting.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"
#include "reports/common/pages.h"

#include <algorithm>

namespace reports::progformat {

namespace {

struct Geometry {
    double top, block, pitch, band;
};

// L is the most lanes any round uses, so that every block of a call has
// the same height.
Geometry geometryOf(int32_t heatsAPage, int lanes, bool records)
{
    const double band = records ? 13 : 10;
    const double L = lanes;
    if (heatsAPage == 12) return {3, 24 + 3 * L, records ? 3.8 : 4.0, band};
    if (heatsAPage == 10) return {3, 28 + 3 * L, 4.0, band};
    return {8, band + 29 + 3 * L, 4.5, band};
}

struct Block {
    size_t event;
    int32_t heat;
    int column, row;
    bool header;
};
using Page = std::vector<Block>;

// Places the heats of the selection in slots: an individual heat takes one,
// a relay heat a whole row (two), every relay starts at a row boundary, and
// a run of individual events is balanced between the columns section by
// section. The count and the drawing both take this list.
std::vector<Page> paginate(const Sheet& sh, int32_t startHeat)
{
    const int32_t h = sh.heatsAPage();
    const auto firstHeat = [&](size_t i) { return i == 0 && startHeat != 0 ? startHeat : 1; };

    // Heats still to place in every individual run.
    std::vector<int32_t> runs(1, 0);
    for (size_t i = 0; i < sh.events.size(); ++i) {
        const Event& e = sh.events[i];
        if (e.relay) runs.push_back(0);
        else runs.back() += std::max<int32_t>(0, e.heats - firstHeat(i) + 1);
    }

    std::vector<Page> pages;
    int32_t s = 1, j = 0, k = 0, i = 1, leftShare = 0;
    size_t run = 0;
    for (size_t ev = 0; ev < sh.events.size(); ++ev) {
        const Event& e = sh.events[ev];
        if (e.relay) {
            ++run;
            i = 1;
            if (s % 2 == 0) ++s;
        }
        for (int32_t heat = firstHeat(ev); heat <= e.heats; ++heat) {
            if (pages.empty() || s > h) {
                pages.emplace_back();
                i = 1;
                s = 1;
                j = k = 0;
            }
            if (!e.relay && i == 1) {
                const int32_t n = runs[run], free = h - s + 1;
                if (n < free) {
                    leftShare = (n + 1) / 2;
                } else {
                    leftShare = free / 2;
                    runs[run] -= free;
                }
            }
            Block b{ev, heat, 0, 0, heat == 1 || pages.back().empty()};
            if (e.relay) {
                b.row = j++;
                k = j;
                s += 2;
            } else {
                if (i <= leftShare) b.row = j++;
                else b = {ev, heat, 1, k++, b.header};
                ++s;
                ++i;
            }
            pages.back().push_back(b);
        }
    }
    return pages;
}

class ContinuousSheet {
public:
    ContinuousSheet(mdlReport::RenderArgs& a, bool results)
        : sh(a, results ? QStringLiteral("funRpt030602") : QStringLiteral("funRpt030102"), results), results(results)
    {
    }
    int32_t run();

private:
    void drawBlock(const Block& b);
    void individualLine(double x, double y, int lane, const HeatRow* r, bool teamName);
    void relayLine(double x, double y, int lane, const HeatRow* r);

    Sheet sh;
    bool results;
    bool records = false;
    Geometry geo{};
};

int32_t ContinuousSheet::run()
{
    if (!sh.open()) return 0;
    const auto& o = sh.paint.game.iOpt;
    const int most = std::clamp<int>(std::max({o[1], o[2], o[6], o[3]}), 0, 10);
    if (sh.heatsAPage() == 12 && most >= 9) {
        ui::MsgBox(QStringLiteral("９コース以上では１２組版は出力できません。確認してください。"), ui::vbExclamation);
        return 0;
    }
    records = sh.args.flag == -1;
    geo = geometryOf(sh.heatsAPage(), most, records);
    sh.s.setFontSize(10);
    if (!sh.selectEvents()) return common::drawPages(sh.args, 0, sh.proc, {});
    const std::vector<Page> pages = paginate(sh, sh.args.req.gintStartHeat);
    // On the printer a last page of 0 asks for every page.
    if (sh.s.isPrinter() && sh.args.last == 0) sh.args.last = int32_t(pages.size());
    return common::drawPages(sh.args, int32_t(pages.size()), sh.proc, [&](int32_t p) {
        if (sh.args.req.glngRptOpt[3] == 1) mdlReport::SubDrawFrame(sh.s);
        for (const Block& b : pages[size_t(p - 1)]) drawBlock(b);
    });
}

void ContinuousSheet::drawBlock(const Block& b)
{
    const Event& e = sh.events[b.event];
    const double x0 = 5 + 102 * b.column;
    const double yb = geo.top + b.row * geo.block;
    const double yt = yb + geo.band + 1;
    if (b.header) sh.bandHeader(e, x0, yb, geo.band, records);
    sh.s.setFontName(sh.nameFont());
    if (isHeatRound(e.round)) sh.put(x0, yt, heatTitle(b.heat));
    if (e.relay) {
        sh.put(x0 + 135, yt, QStringLiteral("第一泳者"));
        sh.put(x0 + (results ? 160 : 156), yt, QStringLiteral("着順"));
        sh.put(x0 + 175, yt, QStringLiteral("時間"));
    } else {
        sh.put(x0 + (results ? 64 : 65), yt, QStringLiteral("着順"));
        sh.put(x0 + (results ? 78 : 80), yt, QStringLiteral("時間"));
    }
    const int lanes = sh.lanesOf(e, true);
    sh.readHeat(e, b.heat, lanes);
    const LaneRows byLane = sh.laneRows(lanes);
    // An event whose stroke is not in the stroke table is laid out as an
    // individual event but named as a team.
    const bool teamName = common::longOf(e.iTable) != 1;
    for (int lane = 1; lane <= lanes; ++lane) {
        const double y = yt + lane * geo.pitch;
        if (e.relay) relayLine(x0, y, lane, byLane[size_t(lane)]);
        else individualLine(x0, y, lane, byLane[size_t(lane)], teamName);
    }
}

void ContinuousSheet::individualLine(double x, double y, int lane, const HeatRow* r, bool teamName)
{
    sh.s.setFontName(sh.nameFont());
    sh.put(x, y, common::rAlign(QString::number(lane), 2) + QStringLiteral("."));
    sh.put(x + 29, y, QStringLiteral("("));
    sh.put(x + 55, y, QStringLiteral(")"));
    sh.rule(x + 65, y + 3.5, 31);
    const QString name = r ? sh.nameOf(*r, teamName) : QString();
    const bool statusWord = r && r->status != 0 && r->status != 4;
    if (!results && !statusWord) {
        sh.put(x + 76, y, QStringLiteral(":"));
        sh.put(x + 81, y, QStringLiteral("."));
    }
    if (!r || (results && name.isEmpty())) return;
    sh.put(x + 6, y, name, 15, x + 29);
    sh.put(x + 31, y, sh.affiliation(*r), 14, x + 55);
    sh.put(x + 58, y, sh.school(*r), 512, x + 65);
    if (!results) {
        if (r->status == 4) sh.put(x + 67, y, QStringLiteral("OP"));
        if (statusWord) sh.put(x + 76, y, Sheet::statusWord(*r), 512, x + 101);
        return;
    }
    if (r->status == 0 || r->status == 4) {
        sh.put(x + 65, y, r->status == 4 ? QStringLiteral("OP") : common::rAlign(r->place, 2));
        const QString time = printTime(r->goal);
        sh.put(x + 71, y, time.isEmpty() ? QString() : time + firstMark(r->mark));
    } else {
        sh.put(x + 76, y, Sheet::statusWord(*r), 512, x + 101);
    }
}

void ContinuousSheet::relayLine(double x, double y, int lane, const HeatRow* r)
{
    sh.s.setFontName(sh.nameFont());
    sh.put(x, y, common::rAlign(QString::number(lane), 2) + QStringLiteral("."));
    sh.put(x + 34, y, QStringLiteral("("));
    for (double d : {54.0, 75.0, 95.0}) sh.put(x + d, y, QStringLiteral("･"));
    sh.put(x + 116, y, QStringLiteral(")"));
    sh.rule(x + 130, y + 3.5, 66);
    const bool statusWord = r && r->status != 0 && r->status != 4;
    if (!results && !statusWord)
        for (double d : {136.0, 142.0, 173.0, 180.0}) sh.put(x + d, y, d == 136 || d == 173 ? QStringLiteral(":") : QStringLiteral("."));
    if (!r) return;
    const QString name = sh.nameOf(*r, true);
    if (results && name.isEmpty()) return;
    sh.put(x + 7, y, name, 15, x + 34);
    if (!results) {
        if (r->status == 4) sh.put(x + 158, y, QStringLiteral("OP"));
        if (statusWord) sh.put(x + 173, y, Sheet::statusWord(*r), 512, x + 203);
        return;
    }
    // The legs swum, each in the next free place between the separators: a
    // leg without a swimmer lets the next name move up.
    static const double slots[] = {36, 56, 77, 97}, ends[] = {54, 75, 95, 116};
    int next = 0;
    for (const QString& leg : sh.legNames(*r))
        if (!leg.isEmpty()) {
            sh.put(x + slots[next], y, leg, 10, x + ends[next]);
            ++next;
        }
    if (r->entrant != 0) {
        QString school;
        if (sh.opt(records::optGakko) == 3) school = sh.ageSum(*r);
        else if (vb::Trim(common::textOf(r->学校２)) != QStringLiteral("一般")) school = common::textOf(r->学校２);
        sh.put(x + 120, y, school, 512, x + 130);
    }
    const bool split = r->status == 0 || r->status == 4 || (r->status == 2 && !r->dqLeg.isNull() && common::longOf(r->dqLeg) != 1);
    if (split) {
        sh.put(x + 132, y, printTime(r->split));
        sh.put(x + 147, y, firstMark(r->splitMark));
    }
    if (r->status == 0 || r->status == 4) {
        sh.put(x + 162, y, r->status == 4 ? QStringLiteral("OP") : common::rAlign(r->place, 2));
        sh.put(x + 169, y, printTime(r->goal));
        sh.put(x + 184, y, firstMark(r->mark));
    } else {
        sh.put(x + 173, y, Sheet::statusWord(*r), 512, x + 203);
    }
}

} // namespace

int32_t funRpt030102(mdlReport::RenderArgs& args)
{
    return common::guarded(QStringLiteral("funRpt030102"), [&] { return ContinuousSheet(args, false).run(); });
}

int32_t funRpt030602(mdlReport::RenderArgs& args)
{
    return common::guarded(QStringLiteral("funRpt030602"), [&] { return ContinuousSheet(args, true).run(); });
}

} // namespace reports::progformat
