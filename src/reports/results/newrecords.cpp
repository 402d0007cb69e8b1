// The new-record list (新記録一覧): every result of the chosen events that
// carries a record mark on its final or intermediate time, event by event.
#include "reports/results/results.h"

#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/records/lookups.h"
#include "core/text/errbox.h"
#include "platform/text/vbfunc.h"
#include "reports/common/resultheads.h"
#include "reports/results/resultrun.h"

#include <algorithm>
#include <vector>

namespace reports::results {

using namespace reports::common;

namespace {

constexpr int kLinesPerPage = 57;   // 4 mm lines between the header and the footer
constexpr double kX0 = 10;
// The header's rule is drawn at its top 5 plus 41, so 46; rows start just below it, and 57 lines
// of 4 mm end at 275, above the footer drawn at 290.
constexpr double kBodyTop = 47;

// Builds three nested IIf calls, one per affiliation slot k from 1 to 3, each picking 所属名称k when
// 主所属 is k, or when 主所属 is 4 and the pSlot parameter is k. For example, 主所属 4 with pSlot 2 yields
// 所属名称２; no match yields Null.
QString affiliationName()
{
    QString s;
    for (int k = 1; k <= 3; ++k)
        s += QStringLiteral("IIf(選手マスター.主所属 = %1 Or (選手マスター.主所属 = 4 And [pSlot] = %1),選手マスター.所属名称%2,")
                 .arg(k)
                 .arg(QChar(u'０' + k));
    // The three closing parentheses close the three IIf calls opened by the loop, so the loop
    // count and this tail must change together.
    return s + QStringLiteral("Null))) As 所属名1");
}

// The marked rows of one event in reading order.
QString markedRowsSql()
{
    // WUID is set per event and pSlot once per run by readEvents. Both master tables are joined on
    // the same 選手番号 column, so an individual's name comes back as 氏名1 and a team's as 氏名2; only
    // lanes below 11 are read.
    return QStringLiteral("PARAMETERS WUID Long, pSlot Long; "
                          "SELECT プログラム.予決, 記録マスター.組 AS 組1, 記録マスター.水路, 記録マスター.中間記録,"
                          " 記録マスター.中間新記録マーク, 記録マスター.新記録印刷マーク, 記録マスター.ゴール,"
                          " 記録マスター.第１泳者, 記録マスター.第２泳者, 記録マスター.第３泳者, 記録マスター.第４泳者,"
                          " 記録マスター.事由入力ステータス, 記録マスター.失格泳者, 選手マスター.氏名 AS 氏名1, ")
        + affiliationName()
        + QStringLiteral(", 選手マスター.学校 AS 学校1, 選手マスター.学年, 選手マスター.生年月日,"
                         " チームマスター.チーム名 AS 氏名2, チームマスター.学校 AS 学校2"
                         " FROM ((記録マスター INNER JOIN プログラム ON 記録マスター.UID = プログラム.UID)"
                         " LEFT JOIN 選手マスター ON 記録マスター.選手番号 = 選手マスター.選手番号)"
                         " LEFT JOIN チームマスター ON 記録マスター.選手番号 = チームマスター.チーム番号"
                         " WHERE 記録マスター.UID = [WUID]"
                         // Stored heats pad a missing mark with blanks: only a mark with text is a record.
                         " AND (Trim(記録マスター.新記録印刷マーク) <> '' OR Trim(記録マスター.中間新記録マーク) <> '')"
                         " AND 記録マスター.水路 < 11"
                         " ORDER BY 記録マスター.事由入力ステータス, 記録マスター.失格泳者, 記録マスター.ゴール,"
                         " 記録マスター.組, 記録マスター.水路");
}

// One listed row as the sheet prints it.
struct MarkedRow {
    // Every column of the query row, keyed by field name; operator[] returns an invalid QVariant
    // for a name the query lacks.
    QVariantMap v;
    // Print lines the row takes, set by lineCount before the row is stored.
    int lines = 1;
    QVariant operator[](const char* column) const { return v.value(QString::fromUtf8(column)); }
};

struct MarkedEvent {
    int32_t displayNo = 0;
    bool relay = false;
    // Counts every marked row the query returned, including those listedRow drops; funRpt030503
    // uses it for the not-found check and to skip events.
    int rowsInQuery = 0;
    std::vector<MarkedRow> rows;      // the listed ones
    QString round, sexWord, distance, stroke, className;
};

// Individual results count with status 0 only; a relay keeps its first
// leg's intermediate record unless that swimmer was disqualified.
bool listedRow(bool relay, const QVariant& status, const QVariant& dqLeg)
{
    // A null status is listed for both kinds. For a relay, status 2 with 失格泳者 1 is dropped, while
    // status 2 with 失格泳者 3 is kept; for an individual, any status other than 0 is dropped.
    if (status.isNull()) return true;
    const int st = vb::CInt(status);
    if (!relay) return st == 0;
    if (st == 1 || st == 3 || st == 4) return false;
    return !(st == 2 && longOf(dqLeg) == 1);
}

int lineCount(const MarkedRow& r)
{
    // The row's height is the longest of its mark lists, at least 1. Final marks count only at
    // status 0, because row() prints them only then. For example, 2 intermediate and 3 final marks
    // at status 0 give 3 lines.
    const int inter = int(funMarkList(r["中間新記録マーク"]).size());
    const QVariant st = r["事由入力ステータス"];
    const int goal = !st.isNull() && vb::CInt(st) == 0 ? int(funMarkList(r["新記録印刷マーク"]).size()) : 0;
    return std::max({1, inter, goal});
}

// Reads every chosen event with its marked rows. Nothing after the
// missing-stroke failure.
std::optional<std::vector<MarkedEvent>> readEvents(ResultRun& run)
{
    std::vector<MarkedEvent> out;
    dao::QueryDef qd = gdbMeet.CreateQueryDef(QString(), markedRowsSql());
    // The affiliation slot is the same for every event, so it is set once, before the loop.
    qd.SetParameter(QStringLiteral("pSlot"), int(run.c.game.iOpt[records::optShozoku]));
    const bool printNo = run.c.game.iOpt[records::optPrintNo] == 1;
    for (run.first(); !run.events.IsEOF(); run.events.MoveNext()) {
        const dao::Recordset& ev = run.events;
        MarkedEvent e;
        const QVariant kind = ev.Value(QStringLiteral("iTable"));
        // A null iTable stops the whole read, and funRpt030503 then returns -1 before drawing
        // anything.
        if (kind.isNull()) {
            SubNoStroke(QStringLiteral("funRpt030503"));
            return std::nullopt;
        }
        e.relay = vb::Trim(textOf(kind)) == QLatin1String("2");
        // An event without a print number of its own shows its event number.
        const int32_t printed = longOf(ev.Value(QStringLiteral("印刷用番号")));
        // For example, with print numbers switched on, an event whose 印刷用番号 is 0 shows its 競技番号.
        e.displayNo = printNo && printed != 0 ? printed : longOf(ev.Value(QStringLiteral("競技番号")));
        e.round = textOf(ev.Value(QStringLiteral("予決")));
        e.sexWord = records::funMojiOut(QStringLiteral("性別"), ev.Value(QStringLiteral("性別")));
        e.distance = textOf(ev.Value(QStringLiteral("距離")));
        e.stroke = textOf(ev.Value(QStringLiteral("種目")));
        e.className = textOf(ev.Value(QStringLiteral("クラス名称")));
        qd.SetParameter(QStringLiteral("WUID"), longOf(ev.Value(QStringLiteral("UID"))));
        dao::Recordset rs = qd.OpenRecordset(dao::dbOpenSnapshot);
        const QStringList names = rs.FieldNames();
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Counted before filtering, so an event whose marked rows are all dropped still counts
            // toward the total.
            ++e.rowsInQuery;
            if (!listedRow(e.relay, rs.Value(QStringLiteral("事由入力ステータス")), rs.Value(QStringLiteral("失格泳者"))))
                continue;
            MarkedRow r;
            // Copies every column by position, keyed by the field names read once before the loop.
            for (int i = 0; i < names.size(); ++i) r.v.insert(names[i], rs.Value(i));
            r.lines = lineCount(r);
            e.rows.push_back(std::move(r));
        }
        // Listed in the results order: by the time's value, a tie by heat and lane.
        std::stable_sort(e.rows.begin(), e.rows.end(), [](const MarkedRow& x, const MarkedRow& y) {
            const auto order = [](const MarkedRow& r) {
                return funResultOrder(r["事由入力ステータス"], r["失格泳者"], r["ゴール"], r["組1"], r["水路"]);
            };
            return funResultBefore(order(x), order(y));
        });
        out.push_back(std::move(e));
    }
    return out;
}

struct ListSheet {
    ResultPaint& c;
    mdlReport::RenderArgs& a;
    bool anyDrawn = false;

    // Nothing is drawn when only counting. A last of 0 or less means through the final page; for
    // example, first 2 with last 0 draws page 2 onward.
    bool drawn(int32_t page) const { return !a.countOnly && a.first <= page && (a.last <= 0 || page <= a.last); }

    void header(int32_t page)
    {
        prn::Surface& s = a.target;
        // On a printer, each header after the first starts a new sheet; the first page needs none.
        if (s.isPrinter() && anyDrawn) s.NewPage();
        anyDrawn = true;
        s.setFontBold(false);
        mdlReport::SubDrawFOT(s, 10, 290, 194, 129);
        // A failure while drawing the title band shows an error box, but the font is still reset
        // below and the page goes on.
        try {
            const double y = 5;
            SubDrawTitleBand(s, c.game, a.req.gstrFontName1, kX0, y, page, QStringLiteral("新記録一覧"));
            s.setFontSize(9);
            printAt(s, kX0 + 8, y + 36, QStringLiteral("組/水"));
            printAt(s, kX0 + 25, y + 36, QStringLiteral("氏名（チーム名）"));
            printAt(s, kX0 + 60, y + 36, QStringLiteral("所属名（第一泳者）"));
            if (c.optGakko() == 3) printAt(s, kX0 + 90, y + 36, QStringLiteral("年齢（合計）"));
            else if (c.optGakko() == 1 || c.optGakko() == 2) printAt(s, kX0 + 99, y + 36, QStringLiteral("学種"));
            printAt(s, kX0 + 115, y + 36, QStringLiteral("800m記録（第一泳者）"));
            printAt(s, kX0 + 160, y + 36, QStringLiteral("記録"));
            s.setDrawWidth(4);
            s.setDrawStyle(0);
            s.Line(kX0, y + 41, kX0 + 194, y + 41);
        } catch (const std::exception& e) {
            ShowErrBox(QStringLiteral("SetHeader_Kiroku"), e);
        }
        s.setFontSize(9);
        s.setFontBold(false);
    }

    void eventLine(const MarkedEvent& e, double y)
    {
        prn::Surface& s = a.target;
        s.setDrawWidth(1);
        s.setDrawStyle(0);
        // A thin rule on the event line's top separates it from the event before.
        s.Line(kX0, y, kX0 + 194, y);
        s.setFontBold(true);
        s.setFontSize(10);
        printAt(s, kX0 + 1, y, QStringLiteral("競技№") + funRight(QString::number(e.displayNo), 4));
        printAt(s, kX0 + 25, y, e.sexWord);
        printAt(s, kX0 + 40, y, e.distance);
        printAt(s, kX0 + 55, y, e.stroke);
        printAt(s, kX0 + 90, y, e.round);
        printAt(s, kX0 + 110, y, e.className);
        s.setFontSize(9);
        s.setFontBold(false);
    }

    void row(const MarkedEvent& e, const MarkedRow& r, double y)
    {
        prn::Surface& s = a.target;
        s.setFontSize(9);
        const QString lane = funRight(textOf(r["水路"]), 2);
        // A final shows the lane alone; any other round shows heat/lane.
        printAt(s, kX0 + 8, y,
                e.round == QStringLiteral("決勝") ? lane : funRight(textOf(r["組1"]), 2) + QLatin1Char('/') + lane);
        printAt(s, kX0 + 25, y, textOf(e.relay ? r["氏名2"] : r["氏名1"]));
        if (!e.relay) {
            printAt(s, kX0 + 60, y, textOf(r["所属名1"]));
            printAt(s, kX0 + 99, y, c.schoolText(r["学校1"], r["学年"], r["生年月日"]));
        } else {
            // When the first leg's swimmer is found, the name is printed between the brackets, the
            // closing one at x+90.
            if (const auto leg = c.legSwimmer(r["第１泳者"])) {
                printAt(s, kX0 + 60, y, QStringLiteral("(") + leg->氏名);
                printAt(s, kX0 + 90, y, QStringLiteral(")"));
            }
            if (c.optGakko() == 3)
                printAt(s, kX0 + 99, y,
                        QString::number(records::funCalcYear_Team(c.refDate, longOf(r["第１泳者"]), longOf(r["第２泳者"]),
                                                                  longOf(r["第３泳者"]), longOf(r["第４泳者"]))));
            else
                printAt(s, kX0 + 99, y, textOf(r["学校2"]));
        }
        // The intermediate time is printed for every listed row; each mark in a list goes 4 mm
        // below the one before, matching what lineCount counted.
        printAt(s, kX0 + 120, y, funPrintTime(r["中間記録"]));
        const QStringList inter = funMarkList(r["中間新記録マーク"]);
        for (int i = 0; i < inter.size(); ++i) printAt(s, kX0 + 135, y + 4 * i, inter[i]);
        const QVariant st = r["事由入力ステータス"];
        // The final time and its marks appear only at status 0, the same rule lineCount uses for
        // the row's height.
        if (!st.isNull() && vb::CInt(st) == 0) {
            printAt(s, kX0 + 160, y, funPrintTime(r["ゴール"]));
            const QStringList goal = funMarkList(r["新記録印刷マーク"]);
            for (int i = 0; i < goal.size(); ++i) printAt(s, kX0 + 175, y + 4 * i, goal[i]);
        }
    }
};

} // namespace

// Returns the page count; 0 when the run does not open or nothing is marked, and -1 after the
// missing-stroke failure or an exception.
int32_t funRpt030503(mdlReport::RenderArgs& a)
{
    const QString name = QStringLiteral("funRpt030503");
    try {
        ResultRun run;
        if (!run.open(a, name, a.req.gintLapMode)) return 0;
        const auto events = readEvents(run);
        if (!events) return -1;
        int total = 0;
        // Events whose marked rows were all dropped still add to this total, so the not-found
        // message shows only when no event had any marked row.
        for (const MarkedEvent& e : *events) total += e.rowsInQuery;
        if (total == 0) {
            mdlReport::SubNotFound(name);
            return 0;
        }

        // One layout for counting and drawing: an event goes to a new page
        // when all it prints does not fit the rest of the page; an event
        // longer than a page runs on, its event line repeated on each page.
        ListSheet sh{run.c, a};
        int32_t page = 1;
        int lines = 0;
        double y = kBodyTop;
        // The display number of the last event line printed; a following event with the same
        // number prints no line of its own.
        int32_t lastShown = 0;
        auto newPage = [&] {
            ++page;
            lines = 0;
            y = kBodyTop;
        };
        auto eventLine = [&](const MarkedEvent& e) {
            // Nothing has been placed on the page yet, so its header comes first.
            if (lines == 0 && sh.drawn(page)) sh.header(page);
            // An event line takes 7 mm (3 plus 4) but counts as two lines.
            y += 3;
            if (sh.drawn(page)) sh.eventLine(e, y);
            y += 4;
            lines += 2;
            lastShown = e.displayNo;
        };
        for (const MarkedEvent& e : *events) {
            if (e.rowsInQuery == 0) continue;
            const bool ownLine = e.displayNo != lastShown;
            int need = ownLine ? 2 : 0;
            for (const MarkedRow& r : e.rows) need += r.lines;
            // An event that fits a page is kept together; a longer one starts
            // where it is unless not even its line and first row fit there.
            const int head = (ownLine ? 2 : 0) + (e.rows.empty() ? 0 : e.rows.front().lines);
            // For example, with 40 lines used and an event needing 20, the total of 60 exceeds 57,
            // so the event moves. An event needing 70 lines moves only when its line and first row
            // do not fit: 40 plus 3 stays.
            const bool move = need <= kLinesPerPage ? lines + need > kLinesPerPage : lines + head > kLinesPerPage;
            // The lines > 0 check keeps an event from leaving an empty page behind.
            if (lines > 0 && move) newPage();
            // After a page change, the event line is printed again even when it repeats the last
            // one shown.
            if (ownLine || lines == 0) eventLine(e);
            for (const MarkedRow& r : e.rows) {
                // A row that would pass the page bottom opens a new page, which repeats the event
                // line first.
                if (lines + r.lines > kLinesPerPage) {
                    newPage();
                    eventLine(e);
                }
                if (sh.drawn(page)) sh.row(e, r, y);
                y += 4 * r.lines;
                lines += r.lines;
            }
        }
        // Only a last of exactly 0 is replaced by the page count.
        if (a.last == 0) a.last = page;
        return page;
    } catch (const std::exception& e) {
        ShowErrBox(name, e);
        return -1;
    }
}

} // namespace reports::results
