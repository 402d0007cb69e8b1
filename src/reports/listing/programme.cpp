// The programme reports: the event-order listing and the cover sheets of
// the meet days, plain or split by pool side.
#include "core/db/meetdb.h"
#include "core/records/gamesetting.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/grid.h"
#include "reports/listing/listing.h"
#include "reports/listing/paging.h"
#include "reports/listing/timetable.h"

#include <QDate>
#include <map>

namespace reports::listing {

using mdlReport::RenderArgs;
using records::typGameSetting;

namespace {

// Event rows of a query with positional values.
std::vector<ProgRow> readProgRows(const QString& sql, const QVariantList& params)
{
    // Values are bound to the "?" marks in list order.
    dao::Params p;
    for (const QVariant& v : params) p.add(v);
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, p);
    std::vector<ProgRow> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) rows.push_back(readProgRow(rs));
    rs.Close();
    return rows;
}

// Class names by number, looked up once per call.
class ClassNames {
public:
    // Each class number is looked up through funGetClassName once and then served from the map.
    // std::map keeps its elements in place, so the returned reference stays valid while this
    // object lives.
    const QString& operator()(int16_t no)
    {
        auto it = m_names.find(no);
        if (it == m_names.end()) it = m_names.emplace(no, funGetClassName(no)).first;
        return it->second;
    }

private:
    std::map<int16_t, QString> m_names;
};

// ---- event-order listing ----

constexpr int32_t kOrderRows = 50;

// The numbers typed in the selected rows of the programme editor's grid:
// event numbers, or print numbers in print-number mode. Blank or
// non-numeric cells (the input row, an event without a print number) are
// passed over. selected tells whether any row was selected at all.
QVariantList selectedNumbers(bool printNoMode, bool& selected)
{
    // Scans rows 1 to MaxRows, reading column 2 in print-number mode and column 1 otherwise.
    // selected turns true for any selected row, even one without a number. The caller then builds
    // "IN (Null)", which matches no event.
    QVariantList numbers;
    selected = false;
    ui::Grid* g = editorGrid(QStringLiteral("Rpt010200"));
    if (!g) return numbers;
    for (int r = 1; r <= g->MaxRows(); ++r) {
        if (!g->IsRowSelected(r)) continue;
        selected = true;
        bool ok = false;
        const int n = g->Text(printNoMode ? 2 : 1, r).trimmed().toInt(&ok);
        if (ok) numbers << n;
    }
    return numbers;
}

// The subtitle follows glngRptOpt[4] just as the ORDER BY in funRpt010200 does: 1 is event-number
// order, anything else is date order. The lambda returns 53, so 50 rows at 4 mm end at 53 + 196 =
// 249, above the 255 frame bottom.
double funRpt010200HDR(prn::Surface& s, const mdlReport::ReportRequest& req, int32_t page, bool classes, bool printNoMode)
{
    return header(QStringLiteral("funRpt010200HDR"), [&] {
        s.setFontName(req.gstrFontName1);
        s.setFontSize(11);
        at(s, 187, 20, QStringLiteral("Page"));
        at(s, 198, 20, rAlign(QString::number(page), 4));
        s.setFontSize(20);
        at(s, 84, 28, QStringLiteral("競技順序"));
        s.setFontSize(16);
        at(s, 117, 30, req.glngRptOpt[4] == 1 ? QStringLiteral("(競技番号順)") : QStringLiteral("(開催日順)"));
        s.setDrawStyle(0);
        s.setDrawWidth(4);
        s.Line(18, 42, 208, 42);
        s.setFontSize(9);
        if (printNoMode) {
            at(s, 18, 45, QStringLiteral("印刷No."));
            at(s, 30, 45, QStringLiteral("競技No."));
        } else {
            at(s, 18, 45, QStringLiteral("競技No."));
        }
        s.setFontSize(11);
        const double xs[] = {42, 53, 66, 96, 120, 170, 194};
        const char* heads[] = {"性別", "距離", "種目", "予／決", "組", "開催日", "時刻"};
        for (int i = 0; i < 7; ++i) at(s, xs[i], 44, QString::fromUtf8(heads[i]));
        if (classes) at(s, 128, 44, QStringLiteral("クラス"));
        s.setDrawWidth(1);
        s.Line(18, 50, 208, 50);
        mdlReport::SubDrawFOT(s, 18, 255, 190, 129);
        return 53.0;
    });
}

// In print-number mode a row with print number 0 shows neither number; otherwise an event number
// of 0 is left blank.
void drawOrderRow(prn::Surface& s, const mdlReport::ReportRequest& req, const ProgRow& r, double y, bool classes,
                  bool printNoMode, ClassNames& className)
{
    s.setFontSize(11);
    s.setFontName(req.gstrFontName2);
    if (printNoMode) {
        if (r.printNo != 0) {
            at(s, 15, y, rAlign(QString::number(r.printNo), 5));
            at(s, 26, y, rAlign(QString::number(r.eventNo), 5));
        }
    } else if (r.eventNo != 0) {
        at(s, 15, y, rAlign(QString::number(r.eventNo), 5));
    }
    s.setFontName(req.gstrFontName1);
    const QString sex = word(r.sex, {QStringLiteral("男子"), QStringLiteral("女子"), QStringLiteral("混合")});
    // An empty sex text, like an empty time below, is drawn as a single space.
    at(s, 42, y, sex.isEmpty() ? QStringLiteral(" ") : sex);
    s.setFontName(req.gstrFontName2);
    at(s, 52, y, r.distance);
    s.setFontName(req.gstrFontName1);
    at(s, 66, y, r.stroke);
    at(s, 96, y, r.round);
    s.setFontName(req.gstrFontName2);
    at(s, 116, y, rAlign(QString::number(r.heats), 4));
    if (classes) {
        s.setFontName(req.gstrFontName1);
        at(s, 127, y, className(r.classNo));
    }
    s.setFontName(req.gstrFontName2);
    at(s, 170, y, r.day);
    at(s, 194, y, r.time.isEmpty() ? QStringLiteral(" ") : r.time);
}

// ---- cover sheets ----

struct CoverSheet {
    typGameSetting game;
    QVariant names[4];      // 大会名１, 大会名２, 開催地, sKaijo as stored
    QDate start;            // 始期間
    bool printNames = false;
    bool classes = false;
    int16_t printNo = 0;
};

// Returns false only when the game setting can't be read. Without a 大会設定 row, names stay empty,
// printNames stays false and start stays invalid, which later blanks the day number.
bool loadCoverSheet(CoverSheet& c)
{
    if (!records::funGetGameSetting(c.game)) return false;
    c.classes = c.game.クラス分け;
    c.printNo = c.game.iOpt[records::optPrintNo];
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenSnapshot);
    if (!rs.IsEOF()) {
        const char* cols[] = {"大会名１", "大会名２", "開催地", "sKaijo"};
        for (int i = 0; i < 4; ++i) c.names[i] = rs.Value(QString::fromUtf8(cols[i]));
        c.printNames = num(rs.Value(QStringLiteral("大会名印刷"))) == 1;
        // A 始期間 not in yyyy/MM/dd form after trimming leaves start invalid.
        c.start = QDate::fromString(str(rs.Value(QStringLiteral("始期間"))).trimmed(), QStringLiteral("yyyy/MM/dd"));
    }
    rs.Close();
    return true;
}

// The events of the chosen days, of one pool side when side is 1 or 2.
std::vector<ProgRow> dayRows(const CoverSheet& c, const mdlReport::ReportRequest& req, int side)
{
    // Dates are compared as text against the two request dates formatted as yyyy/MM/dd. side 0
    // adds no pool-side filter.
    QString sql = QStringLiteral("SELECT * FROM プログラム WHERE RTrim(日付) >= ? AND RTrim(日付) <= ?");
    QVariantList params{req.gdtmRptDate[0].toString(QStringLiteral("yyyy/MM/dd")),
                        req.gdtmRptDate[1].toString(QStringLiteral("yyyy/MM/dd"))};
    if (side) {
        sql += QStringLiteral(" AND 競技面 = ?");
        params << side;
    }
    // With print-number option 1, a day's events are ordered by print number before event number.
    sql += c.printNo == 1 ? QStringLiteral(" ORDER BY 日付,印刷用番号,競技番号") : QStringLiteral(" ORDER BY 日付,競技番号");
    return readProgRows(sql, params);
}

// The frame and fixed headings of a cover sheet; by side adds the side
// band and the column divider.
double coverHDR(prn::Surface& s, const mdlReport::ReportRequest& req, bool bySide)
{
    // The bySide layout adds rules at 50 and 62 around the A/B band and a divider at x 110 from 56
    // to 224. The callers place their first event line themselves, at 60 or 64.
    return header(bySide ? QStringLiteral("funRpt010302HDR") : QStringLiteral("funRpt010301HDR"), [&] {
        s.setFontName(req.gstrFontName1);
        s.setDrawWidth(1);
        s.setDrawStyle(0);
        const std::vector<double> rules = bySide
            ? std::vector<double>{10, 32, 50, 56, 62, 224, 232, 240, 248, 256, 264, 272, 280, 288}
            : std::vector<double>{10, 32, 48, 56, 224, 232, 240, 248, 256, 264, 272, 280, 288};
        for (double y : rules) s.Line(18, y, 203, y);
        s.Line(18, 10, 18, 288);
        s.Line(203, 10, 203, 288);
        s.setFontSize(20);
        at(s, 95, bySide ? 38 : 37, QStringLiteral("競泳競技"));
        s.setFontSize(12);
        if (bySide) {
            s.Line(110, 56, 110, 224);
            at(s, 56, 57, QStringLiteral("Ａ　面"));
            at(s, 152, 57, QStringLiteral("Ｂ　面"));
        }
        at(s, 90, 226, QStringLiteral("プールコンディション"));
        at(s, 90, 258, QStringLiteral("備              　考"));
        s.setFontSize(11);
        return 13.0;
    });
}

// The head and foot of a cover sheet for one day: meet names, day number
// and date, the day's pool conditions and the remark.
void drawCoverPage(prn::Surface& s, const CoverSheet& c, const mdlReport::ReportRequest& req, const QString& day, bool bySide)
{
    coverHDR(s, req, bySide);
    s.setFontName(req.gstrFontName1);
    if (c.printNames) {
        at(s, 20, 13, str(c.names[0]));
        at(s, 20, 19, str(c.names[1]));
        at(s, 20, 25, str(c.names[2]) + QStringLiteral("  ") + str(c.names[3]));
    }
    s.setFontName(req.gstrFontName2);
    const double yDay = bySide ? 51 : 50;
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy/MM/dd"));
    // The day number counts from the start date as day 1, so a date two days after the start
    // prints 第 3 日目. It is blank if either date doesn't parse.
    const QString n = c.start.isValid() && date.isValid() ? QString::number(c.start.daysTo(date) + 1) : QString();
    at(s, 80, yDay, QStringLiteral("第 ") + n + QStringLiteral(" 日目"));
    // An unparsable day is printed as the raw text.
    at(s, 110, yDay, date.isValid() ? vb::Format(date, QStringLiteral("Long Date")) : day);

    // Up to three readings of the day, by time then lUID, at y 234, 242 and 250, inside the rules
    // from 232 to 256.
    if (c.game.iOpt[records::optPoolCon] == 1) {
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT * FROM プールコンディション WHERE Trim(日付) = ? ORDER BY 時刻, lUID"), dao::dbOpenSnapshot,
            dao::Params{day.trimmed()});
        double y = 234;
        for (int i = 0; i < 3 && !rs.IsEOF(); ++i, rs.MoveNext(), y += 8) {
            auto v = [&](const char* f) { return str(rs.Value(QString::fromUtf8(f))); };
            at(s, 30, y, QStringLiteral("時刻：") + v("時刻"));
            at(s, 65, y, QStringLiteral("天気：") + v("天気"));
            at(s, 100, y, QStringLiteral("室温：") + v("室温") + QStringLiteral("℃"));
            at(s, 135, y, QStringLiteral("水温：") + v("水温") + QStringLiteral("℃"));
            at(s, 170, y, QStringLiteral("湿度：") + v("湿度") + QStringLiteral("%"));
        }
        rs.Close();
    }
    // Up to three remark lines of 43 characters at y 266, 274 and 282, between the 264 and 288
    // rules.
    if (c.game.iOpt[records::optBiko] == 1) {
        double y = 266;
        for (const QString& l : remarkLines(c.game.備考, 43, 3)) {
            at(s, 25, y, l);
            y += 8;
        }
    }
}

// Pages of the pool-side sheets: slot k of page p on side A and on side B
// share a line; every page holds one day. -1 marks an empty slot.
struct SidePage {
    QString day;
    std::vector<int> a, b;   // row indexes into the side's rows
};

// Both lists come ordered by day first. Each page takes the earlier of the two next days, compared
// as text, and gives each side 40 slots. A day with more rows spills onto further pages of the
// same day. Example: 45 A rows and 10 B rows on one day give page 1 with A 40 and B 10 plus 30
// blanks, then page 2 with A 5 and B all blank.
std::vector<SidePage> paginateSides(const std::vector<ProgRow>& a, const std::vector<ProgRow>& b)
{
    std::vector<SidePage> pages;
    size_t ia = 0, ib = 0;
    auto fill = [](const std::vector<ProgRow>& rows, size_t& i, const QString& day, std::vector<int>& slots) {
        for (int k = 0; k < 40; ++k) {
            if (i < rows.size() && rows[i].day == day) slots.push_back(int(i++));
            else slots.push_back(-1);
        }
    };
    while (ia < a.size() || ib < b.size()) {
        SidePage p;
        if (ia >= a.size()) p.day = b[ib].day;
        else if (ib >= b.size()) p.day = a[ia].day;
        else p.day = std::min(a[ia].day, b[ib].day);
        fill(a, ia, p.day, p.a);
        fill(b, ib, p.day, p.b);
        pages.push_back(std::move(p));
    }
    return pages;
}

} // namespace

// Lists all events, or only the numbers from the programme editor's selected rows when any row is
// selected.
int32_t funRpt010200(RenderArgs& a)
{
    return guarded(QStringLiteral("funRpt010200"), [&]() -> int32_t {
        typGameSetting game;
        if (!records::funGetGameSetting(game)) return 0;
        const bool printNoMode = game.iOpt[records::optPrintNo] == 1;
        const bool classes = game.クラス分け;
        bool selected = false;
        const QVariantList numbers = selectedNumbers(printNoMode, selected);

        QString sql = QStringLiteral("SELECT * FROM プログラム");
        // A selection holding no numeric cell gives "IN (Null)" and so no rows; with no selection
        // at all, every event prints.
        if (selected) {
            QStringList marks;
            for (int i = 0; i < numbers.size(); ++i) marks << QStringLiteral("?");
            sql += (printNoMode ? QStringLiteral(" WHERE 印刷用番号 IN (") : QStringLiteral(" WHERE 競技番号 IN (")) +
                   (marks.isEmpty() ? QStringLiteral("Null") : marks.join(QLatin1Char(','))) + QLatin1Char(')');
        }
        if (a.req.glngRptOpt[4] == 1)
            sql += printNoMode ? QStringLiteral(" ORDER BY 印刷用番号,競技番号") : QStringLiteral(" ORDER BY 競技番号");
        else
            sql += printNoMode ? QStringLiteral(" ORDER BY 日付,印刷用番号,競技番号") : QStringLiteral(" ORDER BY 日付,競技番号");
        // numbers doubles as the parameter list; it is empty exactly when no "?" marks were added.
        const std::vector<ProgRow> rows = readProgRows(sql, numbers);

        // One cache serves every page, because the page lambda captures it by reference.
        ClassNames className;
        return drawPages(a, pagesOf(int32_t(rows.size()), kOrderRows), QStringLiteral("funRpt010200"), [&](int32_t page) {
            const double y0 = funRpt010200HDR(a.target, a.req, page, classes, printNoMode);
            const size_t from = size_t(page - 1) * kOrderRows;
            for (size_t i = from; i < rows.size() && i < from + kOrderRows; ++i)
                drawOrderRow(a.target, a.req, rows[i], y0 + 4.0 * double(i - from), classes, printNoMode, className);
        });
    });
}

// paginateDays groups row indexes into pages; each page's day comes from its first row. Lines run
// 4 mm apart from y 60, at x 20 with classes and 25 without.
int32_t funRpt010301(RenderArgs& a)
{
    return guarded(QStringLiteral("funRpt010301"), [&]() -> int32_t {
        CoverSheet c;
        if (!loadCoverSheet(c)) return 0;
        const std::vector<ProgRow> rows = dayRows(c, a.req, 0);
        std::vector<QString> days;
        for (const ProgRow& r : rows) days.push_back(r.day);
        const auto pages = paginateDays(days);

        ClassNames className;
        return drawPages(a, int32_t(pages.size()), QStringLiteral("funRpt010301"), [&](int32_t page) {
            const auto& slots = pages[size_t(page) - 1];
            drawCoverPage(a.target, c, a.req, rows[slots.front()].day, false);
            double y = 60;
            for (size_t i : slots) {
                a.target.setFontSize(11);
                a.target.setFontName(a.req.gstrFontName2);
                double x = c.classes ? 20 : 25;
                SubDrawProgLine(a.target, x, y, c.classes ? ProgLineForm::DayClass : ProgLineForm::Day, c.printNo,
                                rows[i], c.classes ? className(rows[i].classNo) : QString(), a.req);
                y += 4;
            }
        });
    });
}

// Side 1 and side 2 are queried separately and then paired line by line. 40 lines from y 64 at 4
// mm end at 220, above the 224 rule.
int32_t funRpt010302(RenderArgs& a)
{
    return guarded(QStringLiteral("funRpt010302"), [&]() -> int32_t {
        CoverSheet c;
        if (!loadCoverSheet(c)) return 0;
        const std::vector<ProgRow> sideA = dayRows(c, a.req, 1);
        const std::vector<ProgRow> sideB = dayRows(c, a.req, 2);
        const std::vector<SidePage> pages = paginateSides(sideA, sideB);

        ClassNames className;
        return drawPages(a, int32_t(pages.size()), QStringLiteral("funRpt010302"), [&](int32_t page) {
            const SidePage& p = pages[size_t(page) - 1];
            drawCoverPage(a.target, c, a.req, p.day, true);
            const ProgLineForm form = c.classes ? ProgLineForm::SideClass : ProgLineForm::Side;
            double y = 64;
            for (size_t k = 0; k < 40; ++k, y += 4) {
                const std::pair<const std::vector<ProgRow>*, int> sides[] = {{&sideA, p.a[k]}, {&sideB, p.b[k]}};
                for (int side = 0; side < 2; ++side) {
                    // A slot of -1 leaves that side of the line empty.
                    if (sides[side].second < 0) continue;
                    const ProgRow& r = (*sides[side].first)[size_t(sides[side].second)];
                    a.target.setFontSize(8);
                    a.target.setFontName(a.req.gstrFontName2);
                    // Side B is drawn 92 mm to the right of side A.
                    double x = (c.classes ? 17 : 19) + 92 * side;
                    SubDrawProgLine(a.target, x, y, form, c.printNo, r, c.classes ? className(r.classNo) : QString(), a.req);
                }
            }
        });
    });
}

} // namespace reports::listing
