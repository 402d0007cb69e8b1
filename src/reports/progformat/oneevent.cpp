// The one-event programme sheets: every event opens its own pages under its
// block header, and its heats follow as heat blocks, individual heats of
// preliminaries and timed finals in two columns, all others in one.
#include "reports/progformat/progformat.h"
#include "reports/progformat/sheet.h"

#include "core/records/gamesetting.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"
#include "reports/common/pages.h"

#include <algorithm>
#include <cmath>

namespace reports::progformat {

namespace {

// The enumerators' order matters: startData indexes its opX and wordX tables by size_t(layout), so
// Relay is 0, Half 1 and Full 2.
enum class Layout { Relay, Half, Full };

// The lowest a lane line's top may stand: its text and its underline end
// above the outer frame's bottom rule at 294 mm.
constexpr double kLastLineTop = 290;

// pitch is the height of one lane line and gap the space before each heat block. top is used only
// by heatsOnPage's fit estimate; drawing starts wherever blockHeader leaves off.
struct Geometry {
    double pitch, gap, top;
};

// The 12-heat option packs lines tightest and the 10-heat option a little looser. Every other
// option value gets the roomiest spacing.
Geometry geometryOf(int32_t heatsAPage)
{
    if (heatsAPage == 12) return {3.6, 4, 23};
    if (heatsAPage == 10) return {4.2, 6, 19};
    return {5.0, 8, 19};
}

// A relay is always one column, whatever its round; for other events the round alone decides
// between two columns and one.
Layout layoutOf(const Event& e)
{
    if (e.relay) return Layout::Relay;
    return isTwoColumnRound(e.round) ? Layout::Half : Layout::Full;
}

// The heats a page of an event: the option (half of it for relays), capped
// by the heats whose lane lines fit above the frame in its columns.
int heatsOnPage(const Sheet& sh, const Event& e)
{
    const int32_t option = sh.heatsAPage();
    // The max(1, …) keeps a relay from getting zero heats a page when the option is 0 or 1.
    const int nominal = std::max<int>(1, e.relay ? option / 2 : option);
    const Geometry g = geometryOf(option);
    // This must match drawHeat's steps exactly: gap, 5 mm for the title line, then one pitch per
    // lane, with the same lanesOf(e, false). If one changes without the other, pages overflow the
    // frame.
    const double block = g.gap + 5 + sh.lanesOf(e, false) * g.pitch;
    // n heats in a column put the last lane line's top at top + n * block - pitch.
    const int perColumn = std::max(1, int(std::floor((kLastLineTop - g.top + g.pitch) / block)));
    const int columns = layoutOf(e) == Layout::Half ? 2 : 1;
    return std::min(nominal, columns * perColumn);
}

// One page holds consecutive heats of a single event, firstHeat to lastHeat inclusive; a page
// never mixes events.
struct Page {
    size_t event;
    int32_t firstHeat, lastHeat;
};

// The pages of the selection: the count pass and the drawing pass both
// walk this list, so that page p of the preview is page p of the printout.
std::vector<Page> paginate(const Sheet& sh)
{
    std::vector<Page> pages;
    for (size_t i = 0; i < sh.events.size(); ++i) {
        const Event& e = sh.events[i];
        const int per = heatsOnPage(sh, e);
        // The last page takes the remainder: 7 heats at 3 a page give 1–3, 4–6 and 7–7. An event
        // with no heats gets no page.
        for (int32_t h = 1; h <= e.heats; h += per) pages.push_back({i, h, std::min<int32_t>(e.heats, h + per - 1)});
    }
    return pages;
}

class OneEventSheet {
public:
    OneEventSheet(mdlReport::RenderArgs& a, bool results)
        : sh(a, results ? QStringLiteral("funRpt030601") : QStringLiteral("funRpt030101"), results), results(results)
    {
    }
    int32_t run();

private:
    void drawPage(const Page& p);
    void drawHeat(const Event& e, int32_t heat, double x, double& y);
    void laneLine(const Event& e, double x, double y, int lane, const HeatRow* row, bool rowsAfter);
    void startData(Layout l, double x, double y, const HeatRow& r);
    void resultData(Layout l, double x, double y, const HeatRow& r);
    void timeMarks(Layout l, double x, double y);

    Sheet sh;
    bool results;
    bool withOrg = false;     // "1競技毎（団体付）"
    Geometry geo{};
};

int32_t OneEventSheet::run()
{
    // Only the results sheet explains the failure; the start list returns 0 pages silently.
    if (!sh.open()) {
        if (results)
            ui::MsgBox(QStringLiteral("[funRpt030601:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"), ui::vbCritical);
        return 0;
    }
    // Format 1 adds the organisation column, which narrows the name and affiliation fields and
    // drops the font to 9 points.
    withOrg = sh.args.req.gintProgFormat == 1;
    geo = geometryOf(sh.heatsAPage());
    sh.s.setFontSize(withOrg ? 9 : 10);
    if (!sh.selectEvents()) return common::drawPages(sh.args, 0, sh.proc, {});
    // Each pass (count, preview, printer) runs run() again and rebuilds this list from the same
    // request. That keeps page numbers stable between passes.
    const std::vector<Page> pages = paginate(sh);
    // On the printer a last page of 0 asks for every page.
    if (sh.s.isPrinter() && sh.args.last == 0) sh.args.last = int32_t(pages.size());
    // The callback receives 1-based page numbers, hence p - 1.
    return common::drawPages(sh.args, int32_t(pages.size()), sh.proc,
                             [&](int32_t p) { drawPage(pages[size_t(p - 1)]); });
}

void OneEventSheet::drawPage(const Page& p)
{
    const Event& e = sh.events[p.event];
    const double top = sh.blockHeader(e);
    // The left column takes the larger half: 5 heats on a two-column page give 3 at x 5 and 2 at x
    // 107. One-column layouts put every heat on the left.
    const int onPage = p.lastHeat - p.firstHeat + 1;
    const bool twoColumns = layoutOf(e) == Layout::Half;
    const int left = twoColumns ? (onPage + 1) / 2 : onPage;
    double y = top;
    for (int i = 0; i < onPage; ++i) {
        // When the right column starts, y goes back to just below the block header.
        if (i == left) y = top;
        drawHeat(e, p.firstHeat + i, i < left ? 5 : 107, y);
    }
    // The frame is drawn after the heats, only when report option 3 is 1.
    if (sh.args.req.glngRptOpt[3] == 1) mdlReport::SubDrawFrame(sh.s);
}

void OneEventSheet::drawHeat(const Event& e, int32_t heat, double x, double& y)
{
    const Layout l = layoutOf(e);
    sh.s.setFontName(sh.nameFont());
    // y is advanced in place by gap, 5 and lanes * pitch, the same block height that heatsOnPage
    // assumes.
    y += geo.gap;
    if (isHeatRound(e.round)) sh.put(x, y, heatTitle(heat));
    switch (l) {
    case Layout::Relay:
        sh.put(x + 135, y, QStringLiteral("第一泳者"));
        sh.put(x + 159, y, QStringLiteral("着順"));
        sh.put(x + 174, y, QStringLiteral("時間"));
        break;
    case Layout::Half:
        sh.put(x + 67, y, QStringLiteral("着順"));
        sh.put(x + 76, y, QStringLiteral("時間"));
        break;
    case Layout::Full:
        sh.put(x + 128, y, QStringLiteral("着　順"));
        sh.put(x + 150, y, QStringLiteral("時　間"));
        break;
    }
    y += 5;
    const int lanes = sh.lanesOf(e, false);
    const std::vector<HeatRow>& rows = sh.readHeat(e, heat, lanes);
    const LaneRows byLane = sh.laneRows(lanes);
    for (int lane = 1; lane <= lanes; ++lane) {
        // This is true when any row of the heat sits in a higher lane. laneLine uses it to decide
        // where the start list leaves a time template on an empty lane.
        const bool after = std::any_of(rows.begin(), rows.end(), [lane](const HeatRow& r) { return r.lane > lane; });
        // A null entry means no row for that lane; the brackets and the rule are drawn anyway.
        laneLine(e, x, y, lane, byLane[size_t(lane)], after);
        y += geo.pitch;
    }
}

void OneEventSheet::laneLine(const Event& e, double x, double y, int lane, const HeatRow* row, bool rowsAfter)
{
    const Layout l = layoutOf(e);
    prn::Surface& s = sh.s;
    s.setFontName(sh.nameFont());
    sh.put(x, y, common::rAlign(QString::number(lane), 2) + QStringLiteral("."));
    switch (l) {
    case Layout::Relay:
        sh.put(x + 40, y, QStringLiteral("("));
        // The results print a name 2 mm after each separator: a full-width
        // dot would run into it.
        for (double d : {60.0, 80.0, 100.0}) sh.put(x + d, y, results ? QStringLiteral("･") : QStringLiteral("・"));
        sh.put(x + 121, y, QStringLiteral(")"));
        sh.rule(x + 132, y + 3.5, results ? 61 : 59);
        break;
    case Layout::Half:
        sh.put(x + (withOrg ? 25.5 : 29), y, QStringLiteral("("));
        sh.put(x + (withOrg ? 58.5 : 55), y, QStringLiteral(")"));
        sh.rule(x + (results ? 67 : 65), y + 3.5, 31);
        break;
    case Layout::Full:
        sh.put(x + 60, y, QStringLiteral("("));
        sh.put(x + 105, y, QStringLiteral(")"));
        sh.rule(x + 127, y + 3.5, 50);
        break;
    }
    if (!row) {
        // The start list leaves the time template on an empty lane line:
        // after the heat's last row on relay and half-width lines, before a
        // later row on relay and full-width lines.
        if (!results && (l == Layout::Relay || (l == Layout::Half) != rowsAfter)) timeMarks(l, x, y);
        return;
    }
    if (results) resultData(l, x, y, *row);
    else startData(l, x, y, *row);
}

// This draws the colon and point of a blank time for hand entry. Relays get two: the first
// swimmer's split and the final time.
void OneEventSheet::timeMarks(Layout l, double x, double y)
{
    switch (l) {
    case Layout::Relay:
        sh.put(x + 141, y, QStringLiteral(":"));
        sh.put(x + 147, y, QStringLiteral("."));
        sh.put(x + 175, y, QStringLiteral(":"));
        sh.put(x + 182, y, QStringLiteral("."));
        break;
    case Layout::Half:
        sh.put(x + 76, y, QStringLiteral(":"));
        sh.put(x + 81, y, QStringLiteral("."));
        break;
    case Layout::Full:
        sh.put(x + 145, y, QStringLiteral(":"));
        sh.put(x + 153, y, QStringLiteral("."));
        break;
    }
}

void OneEventSheet::startData(Layout l, double x, double y, const HeatRow& r)
{
    // For a relay the name is the team's (nameOf with true).
    const QString name = sh.nameOf(r, l == Layout::Relay);
    if (l == Layout::Relay) {
        if (!name.isEmpty()) {
            sh.put(x + 6, y, name, 15, x + (withOrg ? 28 : 40));
            if (withOrg) {
                sh.put(x + 28, y, QStringLiteral("･"));
                sh.put(x + 30, y, sh.organisation(r, true), 512, x + 40);
            }
        }
    } else if (l == Layout::Half) {
        // A half-width row with no name gets only the template: no name, affiliation or status
        // word.
        if (name.isEmpty()) {
            timeMarks(l, x, y);
            return;
        }
        sh.put(x + 6, y, name, 15, x + (withOrg ? 27 : 29));
        if (withOrg) {
            sh.put(x + 27, y, sh.organisation(r, false), 512, x + 37);
            sh.put(x + 37, y, QStringLiteral("･"));
        }
        sh.put(x + (withOrg ? 38.6 : 31), y, sh.affiliation(r), 14, x + (withOrg ? 58.5 : 55));
        sh.put(x + (withOrg ? 60 : 58), y, sh.school(r), 512, x + 68);
    } else {
        sh.put(x + 8, y, name, 20, x + 60);
        if (withOrg) {
            sh.put(x + 63, y, sh.organisation(r, false), 512, x + 77);
            sh.put(x + 77, y, QStringLiteral("･"));
        }
        sh.put(x + (withOrg ? 79 : 63), y, sh.affiliation(r), 14, x + 105);
        sh.put(x + 110, y, sh.school(r), 512, x + 127);
    }
    static const double opX[] = {161, 68, 132}, wordX[] = {155, 76, 145};
    const size_t k = size_t(l);
    // Status 0 and 4 leave the time template (4 also prints OP). Any other status prints its word
    // in place of the template.
    if (r.status == 0 || r.status == 4) {
        if (r.status == 4) sh.put(x + opX[k], y, QStringLiteral("OP"));
        timeMarks(l, x, y);
    } else {
        sh.put(x + wordX[k], y, Sheet::statusWord(r), 512, x + (l == Layout::Relay ? 196 : l == Layout::Half ? 98 : 199));
    }
}

void OneEventSheet::resultData(Layout l, double x, double y, const HeatRow& r)
{
    const QString name = sh.nameOf(r, l == Layout::Relay);
    // Unlike the start list, a result row without a name prints nothing beyond the lane number and
    // separators.
    if (name.isEmpty()) return;
    const QString place = common::rAlign(r.place, 2);
    // Status 4 prints OP only when its status mark is blank; otherwise the status word is used.
    const QString word = r.status == 4 && vb::Trim(common::textOf(r.statusMark)).isEmpty() ? QStringLiteral("OP")
                                                                                           : Sheet::statusWord(r);
    if (l == Layout::Relay) {
        sh.put(x + 6, y, name, 15, x + (withOrg ? 28 : 40));
        if (withOrg) {
            sh.put(x + 28, y, QStringLiteral("･"));
            sh.put(x + 30, y, sh.organisation(r, true), 512, x + 40);
        }
        const std::array<QString, 4> legs = sh.legNames(r);
        for (int n = 0; n < 4; ++n)
            sh.put(x + 42 + 20 * n, y, legs[size_t(n)], 512, x + (n < 3 ? 60 + 20 * n : 121));
        const QString team = vb::Trim(common::textOf(r.学校２));
        if (!team.isEmpty()) {
            // School option 3 shows the team's age sum. The general category "一般" leaves the
            // column blank; any other value is printed as stored.
            const QString t = sh.opt(records::optGakko) == 3 ? sh.ageSum(r)
                              : team == QStringLiteral("一般") ? QString()
                                                               : common::textOf(r.学校２);
            sh.put(x + 124, y, t, 512, x + 132);
        }
        // The first swimmer's split also shows for status 2 when the disqualification is recorded
        // against a leg other than the first.
        const bool split = r.status == 0 || r.status == 4 || (r.status == 2 && common::longOf(r.dqLeg) != 1 && !r.dqLeg.isNull());
        if (split) {
            sh.put(x + 132, y, printTime(r.split));
            sh.put(x + 147, y, firstMark(r.splitMark));
        }
        if (r.status == 0 || r.status == 4) {
            sh.put(x + 161, y, r.status == 4 ? QStringLiteral("OP") : place);
            sh.put(x + 169, y, printTime(r.goal));
            sh.put(x + 184, y, firstMark(r.mark));
        } else {
            sh.put(x + 173, y, word, 512, x + 203);
        }
        return;
    }
    if (l == Layout::Half) {
        // In the organisation form, k shifts the school column 3 mm and the place and time columns
        // 2 mm to the right.
        const double k = withOrg ? 1 : 0;   // the form with the organisation
        sh.put(x + 6, y, name, 15, x + (withOrg ? 27 : 29));
        if (withOrg) {
            sh.put(x + 27, y, sh.organisation(r, false), 512, x + 37);
            sh.put(x + 37, y, QStringLiteral("･"));
        }
        sh.put(x + (withOrg ? 38.6 : 31), y, sh.affiliation(r), 14, x + (withOrg ? 58.5 : 55));
        sh.put(x + 58 + 3 * k, y, sh.school(r), 512, x + 67 + 2 * k);
        if (r.status == 0 || r.status == 4) {
            sh.put(x + 67 + 2 * k, y, r.status == 4 ? QStringLiteral("OP") : place);
            const QString time = printTime(r.goal);
            sh.put(x + 72 + 2 * k, y, time.isEmpty() ? QString() : time + firstMark(r.mark));
        } else {
            sh.put(x + 76 + 2 * k, y, word, 512, x + 101);
        }
        return;
    }
    sh.put(x + 8, y, name, 14, x + 60);
    if (withOrg) {
        sh.put(x + 63, y, sh.organisation(r, false), 512, x + 77);
        sh.put(x + 77, y, QStringLiteral("･"));
    }
    sh.put(x + (withOrg ? 79 : 63), y, sh.affiliation(r), 14, x + 105);
    sh.put(x + 110, y, sh.school(r), 512, x + 127);
    // Only status 0 gets a place and time here. Status 4 falls to the word branch, which prints OP
    // when its status mark is blank.
    if (r.status == 0) {
        sh.put(x + 131, y, place);
        sh.put(x + 147, y, printTime(r.goal));
        sh.put(x + 163, y, firstMark(r.mark));
    } else {
        sh.put(x + 145, y, word, 512, x + 199);
    }
}

} // namespace

// Both entry points build the same sheet, and the results flag picks the procedure name and the
// start-list or results columns.
int32_t funRpt030101(mdlReport::RenderArgs& args)
{
    return common::guarded(QStringLiteral("funRpt030101"), [&] { return OneEventSheet(args, false).run(); });
}

int32_t funRpt030601(mdlReport::RenderArgs& args)
{
    return common::guarded(QStringLiteral("funRpt030601"), [&] { return OneEventSheet(args, true).run(); });
}

} // namespace reports::progformat
