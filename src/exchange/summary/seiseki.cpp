#include "exchange/summary/seiseki.h"

#include "core/db/meetdb.h"
#include "core/db/rankedrows.h"
#include "exchange/summary/fieldvalues.h"
#include "core/records/lookups.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/placing.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/print/surface.h"
#include "platform/text/textdate.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"

#include <algorithm>
#include <array>
#include <optional>

namespace seiseki {

namespace {

using summaryfields::number;
using summaryfields::text;
using summaryfields::trimmed;

// The circled grade 1 to 6; nothing for others.
QString gradeMark(const QVariant& grade)
{
    static const QString marks[] = {QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"),
                                    QStringLiteral("④"), QStringLiteral("⑤"), QStringLiteral("⑥")};
    const int32_t g = number(grade);
    return g >= 1 && g <= 6 ? marks[g - 1] : QString();
}

// The school, grade or age text of a swimmer, or of a team (its short school name).
QString gakuText(const QVariant& school, const QVariant& grade, const QVariant& birth, bool team,
                 const records::typGameSetting& g)
{
    dao::Recordset m = gdbMeet.OpenRecordset(QStringLiteral("SELECT sGakuR FROM mt1300 WHERE sGaku = ?"),
                                             dao::dbOpenSnapshot, dao::Params{trimmed(school)});
    if (m.IsEOF())
        return QString();
    const QVariant shortName = m.Value(0);
    if (team)
        return text(shortName);
    switch (g.iOpt[records::optGakko]) {
    case 1:
        if (vb::IsNull(shortName))
            return QString();
        return number(grade) != 0 ? text(shortName) + text(grade) : text(shortName);
    case 2:
        return gradeMark(grade);
    case 3: {
        const auto b = vb::TextDate(trimmed(birth));
        const auto ref = vb::TextDate(vb::Trim(g.基準日));
        if (!b || !ref)
            return QString();   // a birth date that is no date: no age
        return QString::number(records::funAge(*b, *ref)).rightJustified(2, u' ');
    }
    default:
        return QString();
    }
}

// Writes the non-empty values down a column from a first row.
void setColumnTexts(Sheet& s, int col, int row, const QStringList& values)
{
    for (int i = 0; i < values.size(); ++i)
        if (!values[i].isEmpty())
            s.cells[row + i][col] = values[i];
}

void setRows(Sheet& s, int rows)
{
    const int old = int(s.cells.size());
    s.cells.resize(rows + 1);
    for (int r = old; r <= rows; ++r)
        s.cells[r] = QStringList(kCols + 1);
}

struct ResultQuery {
    QString sql;
    dao::Params params;
};

// The result rows of one item for one sex; none when no programme row matches.
std::optional<ResultQuery> resultQuery(int sex, const QString& stroke, const QString& distance, const QString& round,
                                       const Choice& c, const records::typGameSetting& g)
{
    // Distances are stored right-aligned in five bytes or as typed ("100m"):
    // the texts are compared without their blanks.
    QString progSql = QStringLiteral(
        "SELECT UID FROM プログラム WHERE Trim(種目) = ? AND Trim(距離) = ? AND Trim(予決) = ? AND 性別 = ?");
    dao::Params pp{vb::Trim(stroke), vb::Trim(distance), vb::Trim(round), sex};
    if (g.クラス分け && !c.perResultClass) {
        progSql += QStringLiteral(" AND クラス番号 = ?");
        pp.add(c.classNo);
    }
    dao::Recordset prog = gdbMeet.OpenRecordset(progSql, dao::dbOpenSnapshot, pp);
    if (prog.IsEOF())
        return std::nullopt;
    ResultQuery q;
    QString uids;
    for (; !prog.IsEOF(); prog.MoveNext()) {
        uids += (uids.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("?");
        q.params.add(prog.Value(0));
    }
    const int slot = g.iOpt[records::optShozoku];
    q.sql = QStringLiteral(
                "SELECT 記録マスター.ゴール, 記録マスター.新記録印刷マーク, 記録マスター.事由入力ステータス,"
                " 記録マスター.失格泳者, 記録マスター.組, 記録マスター.水路,"
                " 記録マスター.第１泳者, 記録マスター.第２泳者, 記録マスター.第３泳者, 記録マスター.第４泳者,"
                " 選手マスター.氏名, 選手マスター.学年, 選手マスター.学校 AS 学校1, 選手マスター.生年月日,"
                " チームマスター.チーム名, チームマスター.学校 AS 学校2,"
                " IIf(選手マスター.主所属 = 1 Or (選手マスター.主所属 = 4 And %1 = 1), 選手マスター.所属名称１,"
                " IIf(選手マスター.主所属 = 2 Or (選手マスター.主所属 = 4 And %1 = 2), 選手マスター.所属名称２,"
                " IIf(選手マスター.主所属 = 3 Or (選手マスター.主所属 = 4 And %1 = 3), 選手マスター.所属名称３, Null))) AS 所属名1"
                " FROM (記録マスター LEFT JOIN 選手マスター ON 記録マスター.選手番号 = 選手マスター.選手番号)"
                " LEFT JOIN チームマスター ON 記録マスター.選手番号 = チームマスター.チーム番号"
                " WHERE 記録マスター.UID In (")
                .arg(slot)
          + uids
          + QStringLiteral(") AND 記録マスター.ゴール Is Not Null AND 記録マスター.ゴール <> ''"
                           " AND 記録マスター.選手番号 <> 0 AND 記録マスター.事由入力ステータス = 0");
    if (c.perResultClass) {
        q.sql += QStringLiteral(" AND 記録マスター.クラス番号 = ?");
        q.params.add(c.classNo);
    }
    return q;
}

} // namespace

QString Sheet::text(int row, int col) const
{
    return row >= 0 && row < cells.size() && col >= 0 && col < cells[row].size() ? cells[row][col] : QString();
}

int Sheet::lastDataCol() const
{
    int last = 1;
    for (int r = 1; r < cells.size(); ++r)
        for (int c = kCols; c > last; --c)
            if (!cells[r][c].isEmpty()) {
                last = c;
                break;
            }
    return last;
}

QString eventItem(int n, const QVariant& stroke, const QVariant& distance, const QVariant& round)
{
    // The distance stands left in its 5 bytes whether it is stored
    // right-aligned (" 100m") or as typed, and is never cut.
    const QString dist = trimmed(distance);
    return funLeftB(QString::number(n), 3) + QStringLiteral("  ") + funNullCnv(stroke, ncFixedText, 14).toString()
         + QStringLiteral("  ") + dist + QString(std::max(0, 5 - int(LenByte(dist))), u' ') + QStringLiteral("  ")
         + funNullCnv(round, ncFixedText, 10).toString();
}

QString itemIdentity(const QString& item)
{
    return vb::Trim(item.mid(3));
}

QString schoolPrintText(const records::typGameSetting& g)
{
    switch (g.iOpt[records::optGakko]) {
    case 1: return QStringLiteral("学校・学年印字");
    case 2: return QStringLiteral("学年印字      ");
    case 3: return QStringLiteral("年齢印字      ");
    default: return QString();
    }
}

Sheet rank(int sex, const Choice& c, const records::typGameSetting& g)
{
    Sheet s;
    setRows(s, kDesignRows);
    s.cells[0][1] = QStringLiteral("   ");
    for (int k = 1; k <= 10; ++k)
        s.cells[0][2 * k] = s.cells[0][2 * k + 1] = QString::number(k) + QStringLiteral("位");
    int r = 1, u = 0;
    const bool ok = TrapErrors(QStringLiteral("Set_seiseki"), [&] {
        for (const QString& item : c.items) {
            const QStringList words = item.split(u' ', Qt::SkipEmptyParts);
            if (words.size() < 4)
                continue;
            const QString stroke = words[1], distance = words[2], round = words[3];
            const auto q = resultQuery(sex, stroke, distance, round, c, g);
            if (!q)
                continue;
            // In the order every results sheet ranks in: by the time's
            // hundredths, a tie by heat and lane, never by the stored text.
            RankedRows ranked(gdbMeet.OpenRecordset(q->sql, dao::dbOpenSnapshot, q->params));
            if (ranked.IsEOF())
                continue;
            const dao::Recordset& rows = ranked.row();
            dao::Recordset kind = gdbMeet.OpenRecordset(QStringLiteral("SELECT iTable FROM mt1100 WHERE RTrim(sKind) = ?"),
                                                        dao::dbOpenSnapshot, dao::Params{vb::RTrim(stroke)});
            if (kind.IsEOF()) {
                ShowErrText(QStringLiteral("Form_Load"),
                            QStringLiteral("存在しない種目が選択されています。このDBは使用できません。"));
                return false;
            }
            const bool relay = trimmed(kind.Value(0)) == QStringLiteral("2");
            const int height = relay ? 7 : 4;
            if ((relay && u > 36) || (!relay && u > 37)) {
                s.breaks << s.rowCount();
                ++s.pageCount;
                u = 1;   // as the sheet always counted: the first block of a page starts at 1
            }
            setRows(s, r + height - 1);
            s.cells[r][1] = stroke;
            s.cells[r + 1][1] = distance;
            s.right.insert({r + 1, 1});
            if (vb::Trim(round) == QStringLiteral("予選")) {
                s.cells[r + 2][1] = QStringLiteral("予選");
                s.right.insert({r + 2, 1});
            }
            // Equal times share the place of the first of them, compared on
            // hundredths as every sheet and result file ranks.
            Placing placing;
            for (int p = 1; p <= c.depth && !ranked.IsEOF(); ++p, ranked.MoveNext()) {
                const QString time = funCleanTime(rows.Value(QStringLiteral("ゴール")));
                const int32_t place = placing.rank(time);
                QString tie;
                if (place != p)
                    tie = QStringLiteral("(同") + QString::number(place) + QStringLiteral("位)");
                const QString recordMark = trimmed(rows.Value(QStringLiteral("新記録印刷マーク")));
                const QString mark = recordMark.isEmpty() ? QString()
                                                          : QStringLiteral("(") + vb::Trim(recordMark.left(3)) + QStringLiteral(")");
                if (!relay) {
                    setColumnTexts(s, 2 * p, r,
                                   {trimmed(rows.Value(QStringLiteral("氏名"))), trimmed(rows.Value(QStringLiteral("所属名1"))),
                                    time, mark + tie});
                    s.cells[r][2 * p + 1] = gakuText(rows.Value(QStringLiteral("学校1")), rows.Value(QStringLiteral("学年")),
                                                     rows.Value(QStringLiteral("生年月日")), false, g);
                } else {
                    QStringList names, schools;
                    for (const char* legColumn : {"第１泳者", "第２泳者", "第３泳者", "第４泳者"}) {
                        const int32_t no = number(rows.Value(QString::fromUtf8(legColumn)));   // Null: no swimmer
                        dao::Recordset leg = gdbMeet.OpenRecordset(
                            QStringLiteral("SELECT 氏名, 学校 AS 学校1, 学年, 生年月日 FROM 選手マスター WHERE 選手番号 = ?"),
                            dao::dbOpenSnapshot, dao::Params{no});
                        if (no == 0 || leg.IsEOF()) {
                            names << QString();
                            schools << QString();
                            continue;
                        }
                        names << trimmed(leg.Value(0));
                        schools << gakuText(leg.Value(1), leg.Value(2), leg.Value(3), false, g);
                    }
                    setColumnTexts(s, 2 * p, r,
                                   QStringList{trimmed(rows.Value(QStringLiteral("チーム名")))} + names
                                       + QStringList{time, mark + tie});
                    s.cells[r][2 * p + 1] = gakuText(rows.Value(QStringLiteral("学校2")), QVariant(), QVariant(), true, g);
                    setColumnTexts(s, 2 * p + 1, r + 1, schools);
                }
            }
            s.blockEnds << r + height - 1;
            r += height;
            u += height;
        }
        return true;
    });
    if (ok) {
        s.breaks << s.rowCount();
        s.complete = true;
    }
    return s;
}

// ---- the printed pages ----

namespace {

const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kMincho = QStringLiteral("ＭＳ 明朝");

// The landscape page in millimetres: the header's six lines from the top
// margin, the table under them, the footer's line on the bottom margin.
constexpr double kPageW = 297, kPageH = 210;
constexpr double kLeft = 10, kRight = kPageW - 10, kTop = 8, kBottom = kPageH - 8;
constexpr double kGap = 2;          // between the header, the table and the footer
constexpr double kCellPt = 8;
constexpr double kPad = 0.4;        // a cell's text from its lines
constexpr double kRowH = 4.2;       // a row where the page has room for it
const QRgb kShade = qRgb(217, 217, 217);

// Column widths in grid character units, as the grid is laid out: a
// school column holds four bytes ("一般", "高2").
double units(int col)
{
    return col == 1 ? 8.5 : col % 2 == 0 ? 11 : 4;
}

struct Geometry {
    QVector<double> x;     // x[c]: left edge of column c (1 .. cols), x[cols + 1] the right edge
    double rowH = kRowH;
    double tableTop = 0;
    int cols = 1;
    double byteMm = 0;     // one byte of the cell font

    // Bytes of a cell's text that fit between its lines.
    int bytes(int col) const { return std::max(0, int((x[col + 1] - x[col] - 2 * kPad) / byteMm + 1e-9)); }
};

double lineH(const QString& face, double pt, bool bold)
{
    return prn::textHeightMm(face, pt, bold);
}

// Header: an empty and the title line in 12 point, then four lines in 9
// point (empty, the period, empty, the venue).
double headerHeight()
{
    return 2 * lineH(kGothic, 12, true) + 4 * lineH(kGothic, 9, true);
}

double footerTop()
{
    return kBottom - std::max(lineH(kGothic, 10, false), lineH(kMincho, 10, true));
}

// The columns spread over the printable width in their proportions; the
// rows as high as the longest page lets them between header and footer.
Geometry geometry(int cols, int longestPage)
{
    Geometry g;
    g.cols = cols;
    g.byteMm = prn::textWidthMm(QStringLiteral("0"), kGothic, kCellPt, false);
    double total = 0;
    for (int c = 1; c <= cols; ++c)
        total += units(c);
    g.x = QVector<double>(cols + 2, kLeft);
    for (int c = 1; c <= cols; ++c)
        g.x[c + 1] = g.x[c] + units(c) * (kRight - kLeft) / total;
    g.tableTop = kTop + headerHeight() + kGap;
    const double room = footerTop() - kGap - g.tableTop;
    g.rowH = std::min(kRowH, room / (longestPage + 1));   // the headings' row too
    return g;
}

void textAt(prn::Surface& s, double x, double y, const QString& t)
{
    s.setCurrent(x, y);
    s.PrintStay(t);
}

// A text whose trailing blanks keep their room at the right margin.
void rightAt(prn::Surface& s, double right, double y, const QString& t)
{
    const QString shown = vb::RTrim(t);
    if (!shown.isEmpty())
        textAt(s, right - s.textWidth(t), y, shown);
}

void header(prn::Surface& s, const PrintData& d, int page)
{
    s.setFontName(kGothic);
    s.setFontBold(true);
    s.setFontSize(12);
    const double big = lineH(kGothic, 12, true), small = lineH(kGothic, 9, true);
    double y = kTop + big;   // line 1 is empty
    const QString title = d.g.大会名１ + QStringLiteral("  ") + d.className
                        + (d.sex == 1 ? QStringLiteral("   男子成績一覧表 ") : QStringLiteral("   女子成績一覧表 "));
    textAt(s, kLeft, y, vb::RTrim(title));
    rightAt(s, kRight, y, QString::number(page) + QStringLiteral("ページ  "));
    y += big + small;        // line 3 is empty
    s.setFontSize(9);
    textAt(s, kLeft, y, d.g.始期間 + QStringLiteral(" ～ ") + d.g.終期間);
    y += 2 * small;          // line 5 is empty
    textAt(s, kLeft, y, QStringLiteral("会場  ") + vb::Trim(d.g.開催地) + QStringLiteral("  ") + vb::Trim(d.g.sKaijo));
    rightAt(s, kRight, y, schoolPrintText(d.g) + QStringLiteral("   "));
}

void footer(prn::Surface& s, int page)
{
    const double y = footerTop();
    s.setFontName(kGothic);
    s.setFontBold(false);
    s.setFontSize(10);
    textAt(s, kLeft, y, mdlReport::funFooterDate());
    const QString name = QStringLiteral("Tovra Marlune ");
    textAt(s, (kLeft + kRight) / 2 - s.textWidth(name) / 2, y, name);
    // the page number in Mincho, bold and underlined
    s.setFontName(kMincho);
    s.setFontBold(true);
    const QString pageText = QString::number(page) + QStringLiteral("ページ");
    const double w = s.textWidth(pageText);
    textAt(s, kRight - w, y, pageText);
    s.setDrawWidth(1);
    s.setDrawStyle(0);
    const double under = y + lineH(kMincho, 10, true);
    s.Line(kRight - w, under, kRight, under);
}

// The headings and rows first..last of the sheet, ruled as the grid prints
// them: the headings shaded, a place one box two columns wide, every row of
// the place columns ruled, the event column only under each block, and a
// border around it all.
void table(prn::Surface& s, const Sheet& sheet, const Geometry& g, int first, int last)
{
    const double top = g.tableTop, rowH = g.rowH;
    const double bottom = top + rowH * (last - first + 2);
    const double left = g.x[1], right = g.x[g.cols + 1];
    const double textDown = (rowH - lineH(kGothic, kCellPt, false)) / 2;
    s.setDrawStyle(0);
    s.setDrawWidth(1);
    s.setFillColor(kShade);
    s.Box(left, top, right, top + rowH, true);
    s.setFontName(kGothic);
    s.setFontSize(kCellPt);
    s.setFontBold(false);
    // a place's two headings as one cell, centred
    for (int c = 2; c <= g.cols; c += 2) {
        const int end = std::min(c + 1, g.cols);
        const double w = g.x[end + 1] - g.x[c] - 2 * kPad;
        const QString h = vb::RTrim(LeftByte(sheet.text(0, c), int(w / g.byteMm + 1e-9)));
        textAt(s, (g.x[c] + g.x[end + 1]) / 2 - s.textWidth(h) / 2, top + textDown, h);
    }
    for (int r = first; r <= last; ++r) {
        const double y = top + rowH * (r - first + 1) + textDown;
        for (int c = 1; c <= g.cols; ++c) {
            const QString t = vb::RTrim(LeftByte(sheet.text(r, c), g.bytes(c)));
            if (t.isEmpty())
                continue;
            const bool alignRight = sheet.right.count({r, c}) > 0;
            textAt(s, alignRight ? g.x[c + 1] - kPad - s.textWidth(t) : g.x[c] + kPad, y, t);
        }
    }
    s.Line(left, top + rowH, right, top + rowH);
    for (int c = 2; c <= g.cols; c += 2)
        s.Line(g.x[c], top, g.x[c], bottom);
    for (int r = first; r < last; ++r) {
        const double y = top + rowH * (r - first + 2);
        s.Line(sheet.blockEnds.contains(r) ? left : g.x[2], y, right, y);
    }
    s.setDrawWidth(2);
    s.Box(left, top, right, bottom);
    s.setDrawWidth(1);
}

} // namespace

int32_t drawPages(prn::Surface& s, const PrintData& d, int32_t first, int32_t last, bool countOnly)
{
    if (!d.sheet || !d.sheet->complete)
        return 0;   // a ranking stopped early prints nothing
    const Sheet& sheet = *d.sheet;
    const int pages = int(sheet.breaks.size()) - 1;
    if (countOnly || pages <= 0)
        return pages;
    // columns 1 to the last that holds a text; a sheet with none keeps the
    // first place's box
    const int cols = std::max(sheet.lastDataCol(), 3);
    int longest = 1;
    for (int p = 1; p <= pages; ++p)
        longest = std::max(longest, sheet.breaks[p] - sheet.breaks[p - 1]);
    const Geometry g = geometry(cols, longest);
    bool drawn = false;
    for (int p = std::max(1, first); p <= std::min(pages, last); ++p) {
        if (drawn)
            s.NewPage();
        header(s, d, p);
        table(s, sheet, g, sheet.breaks[p - 1] + 1, sheet.breaks[p]);
        footer(s, p);
        drawn = true;
    }
    return pages;
}

} // namespace seiseki
