// The lists printed from the master editors' grids: regional organisations,
// member federations, affiliations, relay teams and registered swimmers.
// They print what the grid shows, unsaved edits included.
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "platform/ui/grid.h"
#include "reports/listing/listing.h"
#include "reports/listing/paging.h"

namespace reports::listing {

using mdlReport::RenderArgs;

namespace {

// ---- organisations, federations, affiliations: 100 lines in two columns ----

struct MasterList {
    // The name handed to guarded for error reports; masterHDR appends "HDR" to it for the header's
    // own name.
    const char* proc;
    const char* id;        // the report, printed from its editor's grid
    const char* title;
    // Left x of the title, set per list.
    double titleX;
    double headY;          // date, "Page" and page number
    const char* heads[3];  // column headings, the third may be empty
    // Both y values are in mm on the page: captionY is where the column headings sit inside the
    // 26–34 band, and firstLine is the y of the first data line that the header hands back.
    double captionY;
    double firstLine;
    bool reading;          // a third text (the reading) on each line
};

// The federation list has an empty third heading and reading false, so it prints neither a heading
// nor a column for the reading.
const MasterList kOrganisations{"funRpt020100", "Rpt020100", "地 域 団 体 名 一 覧", 75, 20, {"№", "団体名", "カナ"}, 28, 37, true};
const MasterList kFederations{"funRpt020200", "Rpt020200", "加盟団体名一覧", 90, 20, {"№", "団体名", ""}, 28, 36, false};
const MasterList kAffiliations{"funRpt020300", "Rpt020300", "所属名一覧", 80, 22, {"№", "所属名", "ヨミガナ"}, 30, 36, true};

// Draws a frame from 22 to 202 across and 15 to 287 down. Rules at 26 and 34 bound the caption
// band, and the vertical at 112 splits the body into two columns. The lambda's result,
// m.firstLine, is what header gives back as the y of the first data line.
double masterHDR(prn::Surface& s, const MasterList& m, const QString& font, int32_t page)
{
    return header(QString::fromUtf8(m.proc) + QStringLiteral("HDR"), [&] {
        s.setDrawWidth(1);
        s.setDrawStyle(0);
        for (double y : {15.0, 26.0, 34.0, 287.0}) s.Line(22, y, 202, y);
        s.Line(22, 15, 22, 287);
        s.Line(202, 15, 202, 287);
        s.Line(112, 26, 112, 287);
        s.setFontName(font);
        s.setFontSize(20);
        at(s, m.titleX, 18, QString::fromUtf8(m.title));
        s.setFontSize(11);
        at(s, 27, m.headY, mdlReport::funFooterDate());
        at(s, 175, m.headY, QStringLiteral("Page"));
        at(s, 190, m.headY, rAlign(QString::number(page), 4));
        // The headings are drawn once over each column. The offsets line up with the data in
        // masterList: with x0 = 115, the name heading sits at 125 = 110 + 15 and the reading
        // heading at 159 = 110 + 49.
        for (double x0 : {25.0, 115.0}) {
            at(s, x0, m.captionY, QString::fromUtf8(m.heads[0]));
            at(s, x0 + 10, m.captionY, QString::fromUtf8(m.heads[1]));
            at(s, x0 + 44, m.captionY, QString::fromUtf8(m.heads[2]));
        }
        return m.firstLine;
    });
}

int32_t masterList(RenderArgs& a, const MasterList& m)
{
    const QString proc = QString::fromUtf8(m.proc);
    return guarded(proc, [&] {
        // g may be null when no editor for the list is open. printableRows then returns no rows,
        // so the row loop, the only place g is read, never runs.
        ui::Grid* g = editorGrid(QString::fromUtf8(m.id));
        const std::vector<int> rows = printableRows(g);
        return drawPages(a, pagesOf(int32_t(rows.size()), 100), proc, [&](int32_t page) {
            prn::Surface& s = a.target;
            const double y0 = masterHDR(s, m, a.req.gstrFontName1, page);
            // Index of the page's first row; pages count from 1.
            const size_t from = size_t(page - 1) * 100;
            s.setFontSize(11);
            for (size_t i = from; i < rows.size() && i < from + 100; ++i) {
                const int line = int(i - from);
                const double x = line < 50 ? 20 : 110;
                const double y = y0 + 5 * (line % 50);
                // Numbers and readings use font 2 and names use font 1, so the font is set again
                // before every text of the line.
                s.setFontName(a.req.gstrFontName2);
                at(s, x, y, rAlign(g->Text(1, rows[i]), 5));
                s.setFontName(a.req.gstrFontName1);
                at(s, x + 15, y, g->Text(2, rows[i]));
                if (m.reading) {
                    s.setFontName(a.req.gstrFontName2);
                    at(s, x + 49, y, g->Text(3, rows[i]));
                }
            }
        });
    });
}

// ---- relay teams ----

constexpr int32_t kTeamsPerPage = 50;

// Thick rule at 50, thin rule at 58, and a divider at x 143 from 58 to 264. dantai 1 heads the
// organisation column 加盟 and dantai 2 heads it 団体; any other value leaves it without a heading.
// The lambda returns 61 as the first line's y, so 50 teams at 4 mm end at 61 + 4 × 49 = 257, above
// the 264 bottom.
double funRpt020800HDR(prn::Surface& s, int32_t page, bool classes, int32_t dantai)
{
    return header(QStringLiteral("funRpt020800HDR"), [&] {
        s.setDrawStyle(0);
        s.setDrawWidth(4);
        s.Line(12, 50, 206, 50);
        s.setDrawWidth(1);
        s.Line(12, 58, 206, 58);
        s.Line(143, 58, 143, 264);
        // This header uses a fixed font name, not the request's fonts that the rows use.
        s.setFontName(QStringLiteral("ＭＳ ゴシック"));
        s.setFontSize(11);
        at(s, 185, 20, QStringLiteral("Page"));
        at(s, 195, 20, rAlign(QString::number(page), 4));
        s.setFontSize(20);
        at(s, 80, 30, QStringLiteral("チーム一覧"));
        s.setFontSize(9);
        at(s, 15, 53, QStringLiteral("№"));
        at(s, 22, 53, QStringLiteral("チーム名"));
        at(s, 55, 53, QStringLiteral("ヨミガナ"));
        if (dantai == 1) at(s, 90, 53, QStringLiteral("加盟"));
        else if (dantai == 2) at(s, 90, 53, QStringLiteral("団体"));
        at(s, 107, 53, QStringLiteral("学校"));
        if (classes) at(s, 118, 53, QStringLiteral("クラス"));
        at(s, 145, 53, QStringLiteral("種目"));
        at(s, 171, 53, QStringLiteral("距離"));
        at(s, 181, 53, QStringLiteral("性別"));
        at(s, 191, 53, QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑ"));
        mdlReport::SubDrawFOT(s, 12, 264, 194, 148);
        return 61.0;
    });
}

// ---- registered swimmers ----

constexpr int32_t kSwimmersPerPage = 15;

// Three heading lines at y 37, 41 and 45, each with five columns at xs. They match the three lines
// drawn per swimmer at y, y+4 and y+8. The lambda returns 53, so the 15th swimmer starts at 53 +
// 14 × 15 = 263 and its rule falls at 276, above the 280 bottom.
double funRpt020400HDR(prn::Surface& s, const QString& font, int32_t page)
{
    return header(QStringLiteral("funRpt020400HDR"), [&] {
        s.setFontName(font);
        s.setFontSize(11);
        at(s, 185, 10, QStringLiteral("Page"));
        at(s, 195, 10, rAlign(QString::number(page), 4));
        s.setFontSize(20);
        at(s, 85, 20, QStringLiteral("登録選手一覧"));
        s.setDrawStyle(0);
        s.setDrawWidth(4);
        s.Line(10, 35, 204, 35);
        s.setFontSize(11);
        const char* caps[3][5] = {{"", "氏  名（カ  ナ）", "所属名１", "学年", "団体"},
                                  {"登録№", "氏  名（漢  字）", "所属名２", "生年月日", "日水連コード"},
                                  {"", "性  別（加  盟）", "所属名３", "年齢", "検索コード"}};
        const double xs[] = {10, 25, 80, 155, 177};
        for (int l = 0; l < 3; ++l)
            for (int c = 0; c < 5; ++c) at(s, xs[c], 37 + 4 * l, QString::fromUtf8(caps[l][c]));
        s.setDrawWidth(1);
        s.Line(10, 51, 204, 51);
        mdlReport::SubDrawFOT(s, 10, 280, 195, 135);
        return 53.0;
    });
}

// One swimmer in three text lines at y, y+4 and y+8 with the column xs of the header. Each text
// sets its own font: font 2 when nameFont is true, else font 1.
void drawSwimmer(prn::Surface& s, const mdlReport::ReportRequest& req, ui::Grid* g, int row, double y)
{
    auto cell = [&](int col) { return g->Text(col, row); };
    auto text = [&](double x, double yy, bool nameFont, const QString& t) {
        s.setFontName(nameFont ? req.gstrFontName2 : req.gstrFontName1);
        at(s, x, yy, t);
    };
    s.setFontSize(11);
    // A swimmer counts as general when the school choice is 一般 or the cell is empty. The school
    // and the grade are then left out.
    const QString school = cell(15).isEmpty() ? QString() : choiceText(cell(15));
    const bool general = school == QStringLiteral("一般") || school.isEmpty();
    text(25, y, true, cell(3));
    text(80, y, false, cell(7));
    text(113, y, true, cell(8));
    if (!general) text(155, y, false, school);
    const QString grade = cell(16).trimmed();
    // The grade gets 年 appended and prints only when it is not blank, not "0" and the swimmer is
    // not general.
    if (!grade.isEmpty() && grade != QLatin1String("0") && !general) text(165, y, false, grade + QStringLiteral("年"));
    text(179, y, true, cell(19).left(7));
    text(10, y + 4, true, rAlign(cell(1), 5));
    text(25, y + 4, false, cell(2));
    text(80, y + 4, false, cell(10));
    text(113, y + 4, true, cell(11));
    text(155, y + 4, true, cell(17));
    text(179, y + 4, true, cell(22));
    if (!cell(4).isEmpty()) text(25, y + 8, false, choiceText(cell(4)));
    if (!cell(20).isEmpty()) text(35, y + 8, true, QLatin1Char('(') + choiceText(cell(20)) + QLatin1Char(')'));
    text(80, y + 8, false, cell(13));
    text(113, y + 8, true, cell(14));
    // The age in column 18 is skipped when it is empty or "0".
    if (!cell(18).isEmpty() && cell(18) != QLatin1String("0")) text(155, y + 8, false, cell(18));
    text(179, y + 8, true, cell(24));
    // Draws the rule under the swimmer in style 2, then puts the style back to 0.
    s.setDrawWidth(1);
    s.setDrawStyle(2);
    s.Line(21, y + 13, 205, y + 13);
    s.setDrawStyle(0);
}

} // namespace

int32_t funRpt020100(RenderArgs& a) { return masterList(a, kOrganisations); }
int32_t funRpt020200(RenderArgs& a) { return masterList(a, kFederations); }
int32_t funRpt020300(RenderArgs& a) { return masterList(a, kAffiliations); }

// Reads the class and organisation settings from the first 大会設定 row before touching the grid. With
// no such row it shows an error and returns 0.
int32_t funRpt020800(RenderArgs& a)
{
    return guarded(QStringLiteral("funRpt020800"), [&]() -> int32_t {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT クラス分け, 団体名 FROM 大会設定"), dao::dbOpenForwardOnly);
        if (rs.IsEOF()) {
            rs.Close();
            ShowErrText(QStringLiteral("funRpt020800"), QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
            return 0;
        }
        // dantai 3 drops the organisation column from every row (see below), while the header
        // leaves its heading out for anything but 1 or 2.
        const bool classes = flag(rs.Value(0));
        const int32_t dantai = num(rs.Value(1));
        rs.Close();

        ui::Grid* g = editorGrid(QStringLiteral("Rpt020800"));
        const std::vector<int> rows = printableRows(g);
        return drawPages(a, pagesOf(int32_t(rows.size()), kTeamsPerPage), QStringLiteral("funRpt020800"), [&](int32_t page) {
            prn::Surface& s = a.target;
            const double y0 = funRpt020800HDR(s, page, classes, dantai);
            const size_t from = size_t(page - 1) * kTeamsPerPage;
            s.setFontSize(9);
            for (size_t i = from; i < rows.size() && i < from + kTeamsPerPage; ++i) {
                const int r = rows[i];
                const double y = y0 + 4.0 * double(i - from);
                auto text = [&](double x, bool nameFont, const QString& t) {
                    s.setFontName(nameFont ? a.req.gstrFontName2 : a.req.gstrFontName1);
                    at(s, x, y, t);
                };
                // The text after the ":" of a choice cell; an empty cell stays empty.
                auto part = [&](int col) { return g->Text(col, r).isEmpty() ? QString() : choiceText(g->Text(col, r)); };
                text(10, true, rAlign(g->Text(1, r), 5));
                text(22, false, g->Text(3, r));
                text(56, false, g->Text(4, r));
                if (dantai != 3) text(90, false, part(5));
                // Schools whose choice text is 一般 are left blank. An empty choice is not 一般, so it
                // is drawn as empty text.
                if (part(6) != QStringLiteral("一般")) text(108, false, part(6));
                if (classes) text(118, false, part(10));
                text(145, false, part(8));
                text(170, true, part(9));
                text(182, false, part(7));
                // Column 11 is the entry time; the value 99.99.99 is not printed.
                if (g->Text(11, r) != QLatin1String("99.99.99")) text(190, true, g->Text(11, r));
            }
        });
    });
}

// Up to 15 swimmers per page, 15 mm apart, from the y the header returns.
int32_t funRpt020400(RenderArgs& a)
{
    return guarded(QStringLiteral("funRpt020400"), [&] {
        ui::Grid* g = editorGrid(QStringLiteral("Rpt020400"));
        const std::vector<int> rows = printableRows(g);
        return drawPages(a, pagesOf(int32_t(rows.size()), kSwimmersPerPage), QStringLiteral("funRpt020400"), [&](int32_t page) {
            const double y0 = funRpt020400HDR(a.target, a.req.gstrFontName1, page);
            const size_t from = size_t(page - 1) * kSwimmersPerPage;
            for (size_t i = from; i < rows.size() && i < from + kSwimmersPerPage; ++i)
                drawSwimmer(a.target, a.req, g, rows[i], y0 + 15.0 * double(i - from));
        });
    });
}

} // namespace reports::listing
