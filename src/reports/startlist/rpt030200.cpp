// The start list: every chosen event's heats of the chosen range, as blocks
// of one row per lane under a page header, with the reserves of semi-finals
// and finals after the last heat and the reserves of relays on pages of
// their own.
#include "reports/startlist/startlist.h"
#include "reports/startlist/slparts.h"

#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/records/lookups.h"
#include "core/text/bytetext.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"
#include "reports/common/resultheads.h"
#include "reports/rptquery.h"

#include <algorithm>
#include <array>
#include <functional>

namespace reports::startlist {

namespace {

// The renderer name passed to SubNotFound and failRender.
const QString kProc = QStringLiteral("funRpt030200");
// Page origin. Every position on a start-list page is an offset from X0 and Y0.
constexpr double X0 = 10, Y0 = 5;
constexpr double kAreaHeight = 60 * 4;     // 60 lines of 4 mm below the header
// The row height of an individual reserve. rowsFitting needs the whole row to end above the
// footer.
constexpr double kIndividualRowHeight = 4;
// A relay row's four leg lines sit 4 apart, from top to top + 12.
constexpr double kRelayBlockHeight = 16;   // a relay row's four lines
// Individual reserve rows are 8 apart. The same pitch per lane also places the rule above the
// reserves.
constexpr double kReservePitch = 8;
constexpr double kRelayPitch = 22;

// X offsets from X0 of the relay columns (entries 1 to 10); entry 4 is 0
// when the leg swimmers' names are left out after seeding.
using ColumnTable = std::array<int16_t, 11>;
// Entry 0 is unused. After seeding, entries 4 to 6 are 0, and that drops the swimmer, reading and
// grade columns. drawHeader and drawLegs both test col[4] for this.
ColumnTable columnTable(bool fromSeeding)
{
    if (fromSeeding) return {0, 40, 74, 106, 0, 0, 0, 172, 40, 74, 191};
    return {0, 32, 64, 93, 102, 133, 163, 173, 32, 64, 191};
}

bool isFirstRound(const QString& round)
{
    return round == QStringLiteral("予選") || round == QStringLiteral("タイム決勝");
}

// How an event's heats stand on its pages.
struct EventLayout {
    // Depth is 42 for individual events and 45 for relays. The footer is therefore at 5 + 42 + 240
    // = 287 or at 5 + 45 + 240 = 290.
    int16_t lanes = 1;
    int heatsPerPage = 1;
    double depth = 42;      // header depth below Y0
    double pitch = 8;       // lane row pitch
    bool heatLabel = false;
    bool individualReserves = false;
    double footer() const { return Y0 + depth + kAreaHeight; }
    // Room for the 8 above the first lane plus 4 per lane. With 8 lanes a block is 40 deep.
    double blockHeight() const { return (lanes + 2) * 4.0; }
};

EventLayout layoutOf(const Event& e, const records::typGameSetting& g)
{
    EventLayout l;
    // A negative lane count is treated as 0 lanes.
    l.lanes = std::max<int16_t>(lanesOfRound(g, e.round), 0);
    l.heatLabel = isFirstRound(e.round) || e.round == QStringLiteral("準決勝");
    // A relay gets one heat per page, 22 between lanes, and never the individual reserves' rule.
    if (e.relay) {
        l.depth = 45;
        l.pitch = kRelayPitch;
        return l;
    }
    if (isFirstRound(e.round)) {
        // Heats of a first round share the 60 lines of the area. With 8 lanes, 60 / 10 gives 6
        // heats per page. With 58 or more lanes, one heat fills a page.
        l.heatsPerPage = std::max(1, 60 / (l.lanes + 2));
        l.pitch = 4;
    } else if (e.round == QStringLiteral("準決勝")) {
        // Semi-final heats go two to a page. Other rounds keep one heat per page at pitch 8.
        l.heatsPerPage = 2;
        l.pitch = 4;
    }
    // Individual reserves are listed for rounds other than heats, timed finals and swim-offs, such
    // as semi-finals and finals.
    l.individualReserves = e.round != QStringLiteral("予選") && e.round != QStringLiteral("タイム決勝")
                           && e.round != QStringLiteral("スイムオフ");
    return l;
}

// The heats in range of an event; last below first is none.
std::pair<int32_t, int32_t> heatRange(const Event& e, int32_t from, int32_t to)
{
    // {1, 0} is an empty range. Heats 3 with from 5 give none, and from 2 with to 10 give heats 2
    // to 3.
    if (from > e.heats) return {1, 0};
    return {from, std::min(to, e.heats)};
}

// How many rows of the given height fit from top down to the footer.
int rowsFitting(double top, double pitch, double height, double footer)
{
    // Example: top 100, pitch 8, height 4 and footer 287 give (287 − 4 − 100) / 8 = 22.875, then
    // 22 + 1 = 23 rows. The 23rd row ends at 280, and a 24th would end at 288.
    if (top + height > footer) return 0;
    return int((footer - height - top) / pitch) + 1;
}

struct Block {
    int32_t heat;
    double offset;          // below the heat-area top
};

// One page of the start list: heat blocks of one event, then perhaps the
// reserves' rule and some of its reserves.
struct Page {
    // The index of the page's event in the events vector, as in Block-free reserve pages.
    int event = 0;
    std::vector<Block> blocks;
    bool rule = false;
    double ruleY = 0;
    // Half-open range of the event's reserve rows drawn on this page. It is empty when reserveTo
    // equals reserveFrom.
    int reserveFrom = 0, reserveTo = 0;
    double reserveTop = 0;  // top of the page's first reserve row
};

// The pages of the whole report, the same for the count and the drawing.
std::vector<Page> paginate(const std::vector<Event>& events, const records::typGameSetting& g, int32_t from,
                           int32_t to, const std::function<int(int32_t uid)>& reserveCount)
{
    // The count and the drawing share this list, so page numbers and the printed total always
    // agree.
    std::vector<Page> pages;
    for (int i = 0; i < int(events.size()); ++i) {
        const Event& e = events[size_t(i)];
        const EventLayout l = layoutOf(e, g);
        const auto [first, last] = heatRange(e, from, to);
        // k counts the heats drawn. A new page starts each time k reaches a multiple of
        // heatsPerPage. With 6 per page and 40-deep blocks, offsets run 0, 40, …, 200, and heat 7
        // opens page 2.
        for (int32_t h = first, k = 0; h <= last; ++h, ++k) {
            if (k % l.heatsPerPage == 0) pages.push_back(Page{i, {}});
            pages.back().blocks.push_back({h, (k % l.heatsPerPage) * l.blockHeight()});
        }
        const bool drewHeats = last >= first;
        double pitch = 0, height = 0, top = 0;
        int reserves = 0;
        if (l.individualReserves && drewHeats) {
            Page& p = pages.back();
            p.rule = true;
            // The rule sits under the last heat block of the event's last page. Example: a final
            // with 8 lanes and offset 0 puts it at 5 + 42 + 0 + 8 + 64 = 119, and reserves start
            // at 127.
            p.ruleY = Y0 + l.depth + p.blocks.back().offset + 8 + kReservePitch * l.lanes;
            // The reserve count query runs only for events that can list reserves.
            reserves = reserveCount(e.uid);
            pitch = kReservePitch;
            height = kIndividualRowHeight;
            top = p.ruleY + kReservePitch;
        } else if (e.relay) {
            reserves = reserveCount(e.uid);
            pitch = kRelayPitch;
            height = kRelayBlockHeight;
            if (reserves > 0) pages.push_back(Page{i, {}});
            top = Y0 + l.depth + 8;
        }
        // Reserves that do not fit above the footer go on to pages of their
        // own, each under the event's header.
        for (int done = 0; done < reserves;) {
            int n = rowsFitting(top, pitch, height, l.footer());
            if (n == 0) {
                pages.push_back(Page{i, {}});
                top = Y0 + l.depth + 8;
                continue;
            }
            n = std::min(n, reserves - done);
            Page& p = pages.back();
            p.reserveFrom = done;
            p.reserveTo = done + n;
            p.reserveTop = top;
            done += n;
            // Setting top to the footer makes the next pass find no room, so it opens the next
            // page.
            top = l.footer();   // the next reserve starts a page
        }
    }
    return pages;
}

class StartList {
public:
    // Draws straight onto the target. Pages outside the range are skipped outright, because only
    // the record-line cache carries from one page to the next.
    StartList(mdlReport::RenderArgs& a) : args(a), s(a.target) {}
    int32_t run();

private:
    void drawPage(const Page& p, int32_t pageNo);
    void drawHeader(int32_t pageNo);
    void drawHeatBlock(const Block& b);
    void drawIndividualRow(double top, bool reserve);
    void drawRelayRow(double top, bool reserve);
    void drawLegs(double top, bool reserve);
    void drawReserves(const Page& p);

    mdlReport::RenderArgs& args;
    prn::Surface& s;
    records::typGameSetting g;
    // Set only when the grade option is 3. It is then passed to schoolText and funCalcYear_Team as
    // the date ages are taken at.
    QDate reference;
    ColumnTable col{};
    bool fromSeeding = false;
    std::vector<Event> events;
    const Event* ev = nullptr;
    EventLayout lay;
    RowQueries rows;
    // The event whose record lines upperRecord and lowerRecord hold. This spares a second lookup
    // on the event's later pages.
    const Event* recordLinesOf = nullptr;
    QString upperRecord, lowerRecord;
};

int32_t StartList::run()
{
    bool counted = false;
    int32_t total = 0;
    try {
        if (!records::funGetGameSetting(g)) return 0;
        fromSeeding = args.req.gintFromSeeding != 0;
        col = columnTable(fromSeeding);
        if (g.iOpt[records::optGakko] == 3) reference = referenceDate(g);

        if (selectEvents(args, true, events) == 0) {
            mdlReport::SubNotFound(kProc);
            return 0;
        }
        // Built once and reused for every event. It counts the event's heat 1 rows in lanes 50 and
        // above.
        dao::QueryDef countQuery = gdbMeet.CreateQueryDef(
            QString(), QStringLiteral("PARAMETERS wUID Long; SELECT Count(*) AS n FROM 記録マスター"
                                      " WHERE UID = [wUID] AND 組 = 1 AND 水路 >= 50"));
        auto reserveCount = [&countQuery](int32_t uid) {
            countQuery.SetParameter(QStringLiteral("wUID"), uid);
            dao::Recordset rs = countQuery.OpenRecordset(dao::dbOpenForwardOnly);
            // An empty result counts as no reserves.
            return rs.IsEOF() ? 0 : num(rs.Value(0));
        };
        const std::vector<Page> pages = paginate(events, g, std::max<int32_t>(1, args.req.glngRptOpt[1]),
                                                 args.req.glngRptOpt[2], reserveCount);
        total = int32_t(pages.size());
        if (s.isPrinter() && args.last == 0) args.last = total;
        counted = true;
        if (total == 0) {
            mdlReport::SubNotFound(kProc);
            return 0;
        }
        if (args.countOnly) return total;

        rows.open(args.req);
        int drawn = 0;
        for (int32_t n = 1; n <= total; ++n) {
            // Target kind 1 draws every page. Every other kind draws only pages first to last.
            if (args.targetKind != 1 && (n < args.first || n > args.last)) continue;
            if (s.isPrinter() && drawn > 0) s.NewPage();
            ++drawn;
            // A page's reads (its event's rows, relay legs) take the meet's
            // lock once; a box asks nothing while they run.
            ui::MsgBoxHold hold;
            dao::ReadTransaction read(gdbMeet);
            drawPage(pages[size_t(n - 1)], n);
        }
        return total;
    } catch (const std::exception& e) {
        return failRender(kProc, e, counted);
    }
}

void StartList::drawPage(const Page& p, int32_t pageNo)
{
    // The event and layout are set from each page, so any page can be drawn without those before
    // it.
    ev = &events[size_t(p.event)];
    lay = layoutOf(*ev, g);
    drawHeader(pageNo);
    for (const Block& b : p.blocks) drawHeatBlock(b);
    if (p.rule) {
        s.setDrawWidth(1);
        s.setDrawStyle(0);
        s.Line(X0, p.ruleY, X0 + 194, p.ruleY);
    }
    if (p.reserveTo > p.reserveFrom) drawReserves(p);
}

void StartList::drawHeader(int32_t pageNo)
{
    const Event& e = *ev;
    s.setFontName(args.req.gstrFontName1);
    s.setFontSize(9);
    common::SubDrawMeetLines(s, g, X0 + 6, Y0);
    drawAt(s, X0 + 175, Y0, common::funPageText(pageNo));
    s.setFontSize(20);
    drawAt(s, X0 + 75, Y0 + 16, QStringLiteral("スタートリスト"));

    s.setFontSize(12);
    if (g.iOpt[records::optPrintNo] == 1) {
        if (num(e.printNo) != 0) drawAt(s, X0 + 14, Y0 + 24, QStringLiteral("競技№：") + rightIn(num(e.printNo), 4));
    } else {
        drawAt(s, X0 + 14, Y0 + 24, QStringLiteral("競技№：") + rightIn(e.kyogiNo, 4));
    }
    drawAt(s, X0 + 44, Y0 + 24, records::funMojiOut(QStringLiteral("性別"), e.sex));
    drawAt(s, X0 + 56, Y0 + 24, text(e.distance));
    drawAt(s, X0 + 71, Y0 + 24, text(e.stroke));
    drawAt(s, X0 + 106, Y0 + 24, text(e.roundText));
    if (g.iStartListPrint == 1 && num(e.yosenUid) != 0)
        drawAt(s, X0 + 14, Y0 + 29, QStringLiteral("予選№：") + rightIn(mdlReport::funRefKyogiNo(num(e.yosenUid)), 4));
    if (g.クラス分け) drawAt(s, X0 + 56, Y0 + 29, text(e.className));

    s.setFontSize(9);
    // The record lines are the event's: read once for all its pages.
    if (recordLinesOf != &e) {
        recordLinesOf = &e;
        upperRecord = common::funRecordLine(e.classNo, e.sex, e.stroke, e.distance, g, g.iOpt[records::optNewRecUpper]);
        lowerRecord = common::funRecordLine(e.classNo, e.sex, e.stroke, e.distance, g, g.iOpt[records::optNewRecLower]);
    }
    if (!upperRecord.isEmpty()) drawAt(s, X0 + 157, Y0 + 24, upperRecord);
    if (!lowerRecord.isEmpty()) drawAt(s, X0 + 157, Y0 + 29, lowerRecord);

    s.setDrawWidth(4);
    s.setDrawStyle(0);
    s.Line(X0, Y0 + 35, X0 + 194, Y0 + 35);
    s.setFontSize(12);

    const int16_t dantai = g.iOpt[records::optDantai];
    const int16_t gakko = g.iOpt[records::optGakko];
    // Here setting 2 heads the column 団体, where the para header uses 区分.
    const QString dantaiHead = dantai == 1 ? QStringLiteral("加盟") : dantai == 2 ? QStringLiteral("団体") : QString();
    // Grade options 1 and 2 head the column 学年, and 3 heads it 年齢. Any other value drops the
    // heading.
    const QString gradeHead = gakko == 1 || gakko == 2 ? QStringLiteral("学年") : gakko == 3 ? QStringLiteral("年齢") : QString();
    const QString timeHead = isFirstRound(e.round) ? QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑ") : QStringLiteral("進出ﾀｲﾑ");
    const double hy = Y0 + 36;
    if (!e.relay) {
        drawAt(s, X0 + 15, hy, QStringLiteral("水路"));
        if (!dantaiHead.isEmpty()) drawAt(s, X0 + 27, hy, dantaiHead);
        drawAt(s, X0 + 44, hy, QStringLiteral("登録№"));
        drawAt(s, X0 + 60, hy, QStringLiteral("氏名"));
        drawAt(s, X0 + 92, hy, QStringLiteral("ヨミガナ"));
        drawAt(s, X0 + 121, hy, QStringLiteral("所属名"));
        if (!gradeHead.isEmpty()) drawAt(s, X0 + 160, hy, gradeHead);
        drawAt(s, X0 + 173, hy, timeHead);
    } else {
        drawAt(s, X0 + 7, hy, QStringLiteral("水路"));
        drawAt(s, X0 + 18, hy, QStringLiteral("登録№"));
        drawAt(s, X0 + col[1], hy, QStringLiteral("チーム名"));
        if (!dantaiHead.isEmpty()) drawAt(s, X0 + col[2], hy, dantaiHead);
        drawAt(s, X0 + col[3], hy, QStringLiteral("No"));
        // After seeding there are no leg name columns, so their headings are left out as well.
        if (col[4] != 0) {
            drawAt(s, X0 + col[4], hy, QStringLiteral("泳者"));
            drawAt(s, X0 + col[5], hy, QStringLiteral("ヨミガナ"));
            if (!gradeHead.isEmpty()) drawAt(s, X0 + col[6], hy, gradeHead);
        }
        drawAt(s, X0 + col[7], hy, timeHead);
        s.setFontSize(9);
        drawAt(s, X0 + col[8], Y0 + 41, QStringLiteral("ヨミガナ"));
        // A second heading line at Y0 + 41, inside the deeper relay header, gives the reading and
        // school or age columns. With grade option 4 the second heading is left out.
        if (gakko != 4) drawAt(s, X0 + col[9], Y0 + 41, gakko == 3 ? QStringLiteral(" 年齢 ") : QStringLiteral("学種"));
    }

    s.setDrawWidth(1);
    s.setDrawStyle(0);
    s.setFontSize(12);
    // The heading rule sits at 47 for individual events and at 50 for relays, at the top of the
    // heat area.
    s.Line(X0, Y0 + lay.depth, X0 + 194, Y0 + lay.depth);
    mdlReport::SubDrawFOT(s, int32_t(X0), int32_t(lay.footer()), 194, int32_t(X0 + 119));
    s.setFontSize(10);
    s.setFontBold(false);
}

void StartList::drawHeatBlock(const Block& b)
{
    // Example: a final with 8 lanes and offset 0 starts its area at 47. Lane 1 is then at 55, and
    // lane 8 at 55 + 7 × 8 = 111.
    const double areaTop = Y0 + lay.depth + b.offset;
    if (lay.heatLabel) {
        s.setFontSize(10);
        drawAt(s, X0 + 7, areaTop + 4, rightIn(b.heat, 2) + QStringLiteral("組"));
    }
    // As in the para rows, every lane keeps its row. The merge advances only past a lane that was
    // drawn.
    LaneMerge lanes(rows.heat(ev->uid, b.heat, 1));
    for (int n = 1; n <= lay.lanes; ++n) {
        const bool occupied = lanes.occupied(n);
        const double top = areaTop + 8 + (n - 1) * lay.pitch;
        s.setFontSize(9);
        drawAt(s, X0 + (ev->relay ? 12 : 19), top, rightIn(n, 2));
        if (!occupied) continue;
        if (ev->relay) drawRelayRow(top, false);
        else drawIndividualRow(top, false);
        lanes.next();
    }
}

// The seed time field of the event's round.
QString seedField(const Event& e)
{
    // First rounds show the entry time, and later rounds show the time from the heats.
    return isFirstRound(e.round) ? QStringLiteral("エントリータイム") : QStringLiteral("予選タイム");
}

void StartList::drawIndividualRow(double top, bool reserve)
{
    const HeatRows& r = rows.heatRows();
    const int16_t dantai = g.iOpt[records::optDantai];
    if (dantai == 1 || dantai == 2)
        drawAt(s, X0 + 27, top, text(r.Value(dantai == 1 ? QStringLiteral("加盟団体1") : QStringLiteral("団体1"))));
    drawAt(s, X0 + 47, top, rightIn(r.Value(QStringLiteral("選手番号")), 5));
    drawAt(s, X0 + 60, top, fixedBytes(r.Value(QStringLiteral("氏名")), 20));
    drawAt(s, X0 + 93, top, fixedBytes(r.Value(QStringLiteral("カナ")), 20));
    // Slot 0 shows no affiliation. Otherwise the full-width digit picks the field, as in 所属名称２ for
    // slot 2.
    if (const int slot = affiliationSlot(r.Value(QStringLiteral("主所属")), g.iOpt[records::optShozoku]))
        drawAt(s, X0 + 121, top, fixedBytes(r.Value(QStringLiteral("所属名称") + QChar(u'０' + slot)), 20));
    const QString school = schoolText(g.iOpt[records::optGakko], r.Value(QStringLiteral("sGakuR")),
                                      r.Value(QStringLiteral("学年")), r.Value(QStringLiteral("生年月日")), reference);
    if (!school.isEmpty()) drawAt(s, X0 + 162, top, school);

    const QVariant status = r.Value(QStringLiteral("事由入力ステータス"));
    // Reserves always print their seed time. Lane rows print it only for status 0, and every other
    // status prints the 棄権印刷マーク at 178.
    if (reserve || (!vb::IsNull(status) && num(status) == 0)) {
        const QString t = seedTime(r.Value(seedField(*ev)));
        if (!t.isEmpty()) drawAt(s, X0 + col[7], top, t);
        const QString mark = text(r.Value(QStringLiteral("引継タイム１")));
        if (!mark.isEmpty()) drawAt(s, X0 + 187, top, mark);
    } else {
        const QString mark = text(r.Value(QStringLiteral("棄権印刷マーク")));
        if (!mark.isEmpty()) drawAt(s, X0 + 178, top, mark);
    }
}

void StartList::drawRelayRow(double top, bool reserve)
{
    const HeatRows& r = rows.heatRows();
    const bool seeding = fromSeeding;
    const int16_t dantai = g.iOpt[records::optDantai];
    // Positions of the lane row in either layout, and of a reserve.
    const double xName = reserve ? col[1] : seeding ? 40 : 32;
    const double xOrg = reserve ? col[2] : seeding ? 75 : 64;
    const double xMark = reserve ? col[7] : seeding ? 163 : 177;
    const double xTakeover = reserve ? col[10] : seeding ? 179 : 191;
    const double xReading = reserve ? col[8] : seeding ? 41 : 32;
    const double xSchool = reserve ? col[9] : seeding ? 75 : 64;

    s.setFontSize(9);
    drawAt(s, X0 + 20, top, rightIn(r.Value(QStringLiteral("選手番号")), 5));
    drawAt(s, X0 + xName, top, fixedBytes(r.Value(QStringLiteral("チーム名")), 20));
    if (dantai == 1 || dantai == 2) {
        const QString org = text(r.Value(dantai == 1 ? QStringLiteral("加盟団体2") : QStringLiteral("団体2")));
        if (!org.isEmpty()) drawAt(s, X0 + xOrg, top, org);
    }
    const QVariant status = r.Value(QStringLiteral("事由入力ステータス"));
    if (!vb::IsNull(status) && num(status) == 0) {
        const QString t = seedTime(r.Value(seedField(*ev)));
        if (!t.isEmpty()) drawAt(s, X0 + col[7], top, t);
        const QString takeover = text(r.Value(QStringLiteral("引継タイム１")));
        // A seeded lane row prints its takeover text as it stands. Otherwise the text is skipped
        // when blank or 99.99, and any # becomes 0 before it is cut.
        if (seeding && !reserve) {
            if (!takeover.isEmpty()) drawAt(s, X0 + xTakeover, top, takeover);
        } else if (vb::Trim(takeover) != QLatin1String("99.99") && !vb::Trim(takeover).isEmpty()) {
            // Cut to the bytes left before the page edge at 9 points; the blanks of a
            // right-aligned time text would push its digits off the sheet.
            const int room = std::min(8, int((210 - (X0 + xTakeover)) / 1.5875));
            drawAt(s, X0 + xTakeover, top,
                   vb::RTrim(funLeftB(vb::Trim(ReplaceAll(takeover, QStringLiteral("#"), QStringLiteral("0"))), room)));
        }
    } else {
        const QString mark = text(r.Value(QStringLiteral("棄権印刷マーク")));
        if (!mark.isEmpty()) drawAt(s, X0 + xMark, top, mark);
    }

    s.setFontSize(8);
    // The team's reading and the school or age line go 4 below the row at 8 points, beside the
    // second leg.
    drawAt(s, X0 + xReading, top + 4, fixedBytes(r.Value(QStringLiteral("ヨミガナ")), 20));
    QString school;
    // With grade option 3, the team's age is worked out from the four legs' numbers at the
    // reference date. Otherwise school kind 一般 is left blank.
    if (g.iOpt[records::optGakko] == 3) {
        const auto leg = legNumbers(r);
        school = QStringLiteral(" ") + QString::number(records::funCalcYear_Team(reference, leg[1], leg[2], leg[3], leg[4]));
    } else {
        const QString kind = text(r.Value(QStringLiteral("学校2")));
        if (!kind.isEmpty() && kind != QStringLiteral("一般")) school = kind;
    }
    if (!school.isEmpty()) drawAt(s, X0 + xSchool, top + 4, school);

    s.setFontSize(9);
    drawLegs(top, reserve);
}

void StartList::drawLegs(double top, bool reserve)
{
    const HeatRows& r = rows.heatRows();
    // Leg names print only without seeding. The leg rows are not even fetched after seeding, so
    // only the numbers print.
    const bool names = col[4] != 0;
    // Both layouts land at the same spot: col[3] − 3 is 90 without seeding and 103 after it.
    const double xNo = reserve ? col[3] - 3 : fromSeeding ? 103 : 90;
    const std::array<int32_t, 5> legs = legNumbers(r);
    // The names are looked up only where they are printed.
    dao::Recordset* legRows = names ? &rows.legs(legs) : nullptr;
    for (int n = 1; n <= 4; ++n) {
        const double y = top + 4 * (n - 1);
        if (legs[size_t(n)] != 0) drawAt(s, X0 + xNo, y, rightIn(legs[size_t(n)], 5));
        // As in the para rows, a leg row is used and passed only when its 番号 matches leg n.
        if (!legRows || legRows->IsEOF() || num(legRows->Value(QStringLiteral("番号"))) != n) continue;
        const dao::Recordset& leg = *legRows;
        drawAt(s, X0 + col[4], y, fixedBytes(leg.Value(QStringLiteral("氏名")), 16));
        drawAt(s, X0 + col[5] + 1, y, fixedBytes(leg.Value(QStringLiteral("カナ")), 16));
        const QString school = schoolText(g.iOpt[records::optGakko], leg.Value(QStringLiteral("sGakuR")),
                                          leg.Value(QStringLiteral("学年")), leg.Value(QStringLiteral("生年月日")), reference);
        if (!school.isEmpty()) drawAt(s, X0 + col[6] + 2, y, school);
        legRows->MoveNext();
    }
}

void StartList::drawReserves(const Page& p)
{
    HeatRows& heatRows = rows.heat(ev->uid, 1, 50);
    // The reserve rows are fetched again on each page, then skipped to this page's first reserve.
    // A page drawn on its own therefore starts at the right row.
    for (int k = 0; k < p.reserveFrom && !heatRows.IsEOF(); ++k) heatRows.MoveNext();
    const double pitch = ev->relay ? kRelayPitch : kReservePitch;
    s.setFontSize(9);
    s.setDrawWidth(1);
    s.setDrawStyle(0);
    for (int k = p.reserveFrom; k < p.reserveTo && !heatRows.IsEOF(); ++k, heatRows.MoveNext()) {
        // Example: reserveTop 127 at pitch 8 puts the page's reserves at 127, 135, 143 and so on.
        const double top = p.reserveTop + (k - p.reserveFrom) * pitch;
        s.setFontSize(9);
        // The label sits at X0 + 7 for relays, beside the lane-number column. For individuals it
        // sits at X0.
        drawAt(s, ev->relay ? X0 + 7 : X0, top, QStringLiteral("補欠"));
        if (ev->relay) drawRelayRow(top, true);
        else drawIndividualRow(top, true);
    }
}

} // namespace

// Draws, or only counts, the start list for the given request and page range.
int32_t funRpt030200(mdlReport::RenderArgs& args)
{
    StartList list(args);
    return list.run();
}

} // namespace reports::startlist
