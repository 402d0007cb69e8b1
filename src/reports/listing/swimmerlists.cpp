// The swimmer-data lists that read the database beside the swimmer list
// editor's grid (entries per swimmer, swimmers in search order) and the
// record list.
#include "core/app/forms.h"
#include "core/app/swimmersearch.h"
#include "core/db/meetdb.h"
#include "core/records/gamesetting.h"
#include "core/text/bytetext.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/grid.h"
#include "reports/listing/listing.h"
#include "reports/listing/paging.h"
#include "reports/common/resultrows.h"

#include <QWidget>
#include <map>

namespace reports::listing {

using mdlReport::RenderArgs;

namespace {

// Returns the search offer found through forms. Every caller handles a null result: the titles get
// no sex suffix and the search list gets sort kind 0.
const ISwimmerSearch* swimmerSearch()
{
    return forms::findOffer<ISwimmerSearch>();
}

// School short names of mt1300 by school name, "" when there is none.
class SchoolShort {
public:
    // Queries mt1300 only the first time a school name is seen. The result is cached in m_names
    // even when it is empty, so later calls for the same name cost no query whether or not it was
    // found. The returned reference stays valid while the object lives, because map nodes do not
    // move.
    const QString& operator()(const QString& school)
    {
        auto it = m_names.find(school);
        if (it == m_names.end()) {
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT sGakuR FROM mt1300 WHERE sGaku = ?"),
                                                      dao::dbOpenSnapshot, dao::Params{school});
            it = m_names.emplace(school, rs.IsEOF() ? QString() : str(rs.Value(0))).first;
            rs.Close();
        }
        return it->second;
    }

private:
    std::map<QString, QString> m_names;
};

// ---- entries per swimmer ----

constexpr int kEntryLinesPerPage = 39;

// Holds one entry of a swimmer: the stroke's column among the five stroke columns of the entry
// list, its class number, and the distance and entry time as stored.
struct EntryLine {
    int column;        // 0 .. 4: 自由形 .. 個人メドレー
    int16_t classNo;
    QString distance, time;
};

struct SwimmerBlock {
    int row;                        // grid row
    std::vector<EntryLine> entries; // the entries that print
    // Lines counted for paging: one per entry, with a minimum of two for a swimmer who has fewer
    // entries.
    int lines() const { return std::max<int>(2, int(entries.size())); }
};

// Returns the entries of one swimmer by 選手番号. A number that does not parse as an integer gives no
// entries, and no query is made.
std::vector<EntryLine> entriesOf(const QString& swimmerNo)
{
    static const QStringList strokes{QStringLiteral("自由形"), QStringLiteral("背泳ぎ"), QStringLiteral("平泳ぎ"),
                                     QStringLiteral("バタフライ"), QStringLiteral("個人メドレー")};
    std::vector<EntryLine> out;
    bool ok = false;
    const int32_t no = swimmerNo.trimmed().toInt(&ok);
    if (!ok) return out;
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM エントリー WHERE 選手番号 = ?"),
                                              dao::dbOpenSnapshot, dao::Params{no});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // The stroke name picks the column by its place in strokes. An entry with any other 種目 is
        // left out.
        const int column = int(strokes.indexOf(str(rs.Value(QStringLiteral("種目"))).trimmed()));
        if (column < 0) continue;
        out.push_back({column, int16_t(num(rs.Value(QStringLiteral("クラス番号")))), str(rs.Value(QStringLiteral("距離"))),
                       str(rs.Value(QStringLiteral("エントリータイム")))});
    }
    rs.Close();
    return out;
}

double funRpt020500HDR(prn::Surface& s, const QString& font, int32_t page)
{
    return header(QStringLiteral("funRpt020500HDR"), [&] {
        s.setDrawStyle(0);
        s.setDrawWidth(1);
        s.Line(10, 15, 204, 15);
        s.Line(10, 15, 10, 57);
        s.Line(204, 15, 204, 57);
        for (double x : {120.0, 131.0, 142.0, 153.0, 164.0, 175.0, 186.0}) s.Line(x, 29, x, 57);
        s.setFontName(font);
        s.setFontSize(11);
        at(s, 185, 17, QStringLiteral("Page"));
        at(s, 195, 17, rAlign(QString::number(page), 4));
        s.setFontSize(20);
        const ISwimmerSearch* search = swimmerSearch();
        // A GetSortKey1 of 1 or 2 adds (男子) or (女子) to the title. Any other value adds nothing,
        // and so does a missing search offer.
        const int16_t sex = search ? search->GetSortKey1() : -1;
        at(s, 70, 19, QStringLiteral("エントリー一覧 ") + (sex == 1 ? QStringLiteral("(男子)") : sex == 2 ? QStringLiteral("(女子)") : QString()));
        s.Line(10, 29, 204, 29);
        s.setFontSize(11);
        // Each of the five stroke columns is named by three stacked characters, 4 apart from y 31.
        const double cols[] = {124, 135, 146, 157, 168};
        const char* down[5][3] = {{"自", "由", "形"}, {"背", "泳", "ぎ"}, {"平", "泳", "ぎ"}, {"バ", "タ", "フ"}, {"個", "人", "メ"}};
        for (int c = 0; c < 5; ++c)
            for (int l = 0; l < 3; ++l) at(s, cols[c], 31 + 4 * l, QString::fromUtf8(down[c][l]));
        at(s, 11, 39, QStringLiteral("日水連ｺｰﾄﾞ"));
        at(s, 39, 39, QStringLiteral("氏  名"));
        at(s, 65, 39, QStringLiteral("所属名"));
        at(s, 95, 39, QStringLiteral("学年"));
        at(s, 106, 39, QStringLiteral("登録№"));
        at(s, 176, 39, QStringLiteral("距離"));
        at(s, 187, 39, QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑ"));
        at(s, 157, 43, QStringLiteral("ラ"));
        at(s, 168, 43, QStringLiteral("ド"));
        at(s, 95, 47, QStringLiteral("年齢"));
        at(s, 157, 47, QStringLiteral("イ"));
        at(s, 168, 47, QStringLiteral("レ"));
        at(s, 169, 51, QStringLiteral("|"));
        s.setDrawWidth(1);
        s.Line(10, 57, 204, 57);
        mdlReport::SubDrawFOT(s, 10, 290, 195, 135);
        // Blocks start at 57, on the header's bottom rule.
        return 57.0;
    });
}

// Draws one swimmer's block from y; returns its height.
double drawBlock(prn::Surface& s, const RenderArgs& a, ui::Grid* g, const SwimmerBlock& b, const records::typGameSetting& game,
                 SchoolShort& schoolShort, double y)
{
    // All of a swimmer's data comes from the block's row in the editor grid. Only the entries and
    // school short names come from the database.
    auto cell = [&](int col) { return g->Text(col, b.row); };
    auto text = [&](double x, double yy, bool nameFont, const QString& t) {
        s.setFontName(nameFont ? a.req.gstrFontName2 : a.req.gstrFontName1);
        at(s, x, yy, t);
    };
    // Names and affiliations are cut to what their column holds at 11 pt, so
    // a long one never runs into the next column.
    auto cut = [&](double x, double yy, bool nameFont, const QString& t, int bytes) {
        s.setFontName(nameFont ? a.req.gstrFontName2 : a.req.gstrFontName1);
        common::printCut(s, x, yy, t, bytes);
    };
    // The affiliation columns follow the meet's shozoku option. Slots 1 to 3 use grid column 7, 10
    // or 13 for the name and the next column for the reading, so slot 2 gives 10 and 11. Any other
    // slot prints no affiliation.
    const int slot = game.iOpt[records::optShozoku];
    const int nameCol = slot >= 1 && slot <= 3 ? 7 + 3 * (slot - 1) : 0;
    s.setFontSize(11);
    text(12, y + 2, true, cell(22));
    cut(39, y + 2, false, cell(2), 13);
    if (nameCol) cut(65, y + 2, false, cell(nameCol), 15);
    // The school short name is looked up from the chosen text of column 15. The grade from column
    // 16 is appended unless it is blank or 0. When there is no short name, neither is printed.
    const QString shortName = cell(15).isEmpty() ? QString() : schoolShort(choiceText(cell(15)));
    if (!shortName.isEmpty()) {
        const QString grade = cell(16).trimmed();
        text(95, y + 2, true, grade.isEmpty() || grade == QLatin1String("0") ? shortName : shortName + grade);
    }
    text(108, y + 2, true, rAlign(cell(1), 4));
    text(12, y + 6, true, cell(23));
    cut(39, y + 6, true, cell(3), 13);
    if (nameCol) cut(65, y + 6, true, cell(nameCol + 1), 15);
    text(96, y + 6, true, cell(18));

    static const double strokeX[] = {123, 134, 145, 156, 167};
    double ly = y + 2;
    for (const EntryLine& e : b.entries) {
        QString mark = QStringLiteral("○");
        // Each entry prints ○ in its stroke column. The class number follows when the meet uses
        // classes and the entry has a class.
        if (game.クラス分け && e.classNo != 0) mark += QString::number(e.classNo);
        at(s, strokeX[e.column], ly, mark);
        at(s, 175, ly, e.distance);
        const QString t = e.time.trimmed();
        // A blank time or 99:99.99 prints nothing. Any other time prints with each # shown as 0.
        if (!t.isEmpty() && t != QLatin1String("99:99.99")) at(s, 186, ly, ReplaceAll(e.time, QStringLiteral("#"), QStringLiteral("0")));
        ly += 4;
    }
    // The block is one line taller than its entries, with a minimum of three lines: 1 or 2 entries
    // give a height of 12, and 5 entries give 24. The vertical rules and the bottom rule span that
    // height.
    const int rLines = int(b.entries.size());
    const double height = 4.0 * (rLines < 3 ? 3 : rLines + 1);
    s.setDrawStyle(0);
    s.setDrawWidth(1);
    for (double x : {10.0, 120.0, 131.0, 142.0, 153.0, 164.0, 175.0, 186.0, 204.0}) s.Line(x, y, x, y + height);
    s.Line(10, y + height, 204, y + height);
    return height;
}

// ---- swimmers in search order ----

constexpr int kSearchLinesPerPage = 55;

// One printed row of the search list. paginateSearch settles showKey and blankBefore, so drawing
// never has to look back at earlier rows.
struct SearchLine {
    int row;
    QString key;
    bool showKey;      // first row of a group, or of a page
    bool blankBefore;  // a blank line separates it from the group before
};

// Holds a grid row, its group key for the chosen sort and its main affiliation name.
struct SearchRow {
    int row;
    QString key;
    QString affiliation;   // main affiliation name
};

// Returns the name of the federation with the given number. It is empty when the digits do not
// parse or no row matches.
QString federationName(const QString& digits)
{
    bool ok = false;
    const int no = digits.toInt(&ok);
    if (!ok) return QString();
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 加盟団体名称 FROM 加盟団体 WHERE 加盟団体番号 = ?"),
                                              dao::dbOpenSnapshot, dao::Params{no});
    const QString name = rs.IsEOF() ? QString() : str(rs.Value(0));
    rs.Close();
    return name;
}

// The main affiliation of a grid row: name and reading of the slot of
// column 5, slot 4 being the meet's 選手使用所属.
std::pair<QString, QString> mainAffiliation(ui::Grid* g, int row)
{
    const QString cell = g->Text(5, row);
    const int colon = cell.indexOf(QLatin1Char(':'));
    // The slot is the number before the colon in column 5, or the whole cell when there is no
    // colon. Text that is not a number gives 0, and so no affiliation.
    int slot = (colon < 0 ? cell : cell.left(colon)).trimmed().toInt();
    if (slot == 4) slot = mdlReport::funRefTaikai(1);
    if (slot < 1 || slot > 3) return {};
    // Slot 3, for example, gives columns 13 and 14.
    return {g->Text(7 + 3 * (slot - 1), row), g->Text(8 + 3 * (slot - 1), row)};
}

// kind is GetSortKey2. Kinds 1 and 2 group by the first character of the name or its reading, 4
// and 5 by the main affiliation, 6 by federation and the code after it, and 3, 7, 8 and 9 by a
// whole grid column. Any other kind gives an empty key.
std::vector<SearchRow> searchRows(ui::Grid* g, const std::vector<int>& rows, int16_t kind)
{
    std::vector<SearchRow> out;
    QString key;
    for (int r : rows) {
        const auto [name, kana] = mainAffiliation(g, r);
        switch (kind) {
        case 1: key = g->Text(2, r).left(1); break;
        case 2: key = g->Text(3, r).left(1); break;
        case 3: key = g->Text(17, r); break;
        case 4: key = name; break;
        case 5: key = kana; break;
        case 6: {
            const QString code = g->Text(22, r);
            if (code.size() >= 2) {
                key = federationName(code.left(2));
                // With a code of five or more characters, characters 3 to 5 are widened and added
                // after five spaces. A code of two to four characters gives the federation name
                // alone.
                if (code.size() >= 5) key += QStringLiteral("     ") + vb::StrConv(code.mid(2, 3), vb::vbWide);
            }
            break;
        }
        case 7: key = g->Text(19, r); break;
        case 8: key = g->Text(24, r); break;
        case 9: key = g->Text(23, r); break;
        default: key.clear(); break;
        }
        out.push_back({r, key, name});
    }
    return out;
}

// Pages of 55 lines: a new group after the first line of a page takes a
// blank line first, and a row with its blank line never runs past the page.
std::vector<std::vector<SearchLine>> paginateSearch(const std::vector<SearchRow>& rows)
{
    std::vector<std::vector<SearchLine>> pages;
    int lines = 0;
    QString previous;
    for (const SearchRow& r : rows) {
        // Keys are compared trimmed, so trailing spaces do not start a new group.
        bool newGroup = r.key.trimmed() != previous.trimmed();
        int need = 1 + (newGroup && lines > 0 ? 1 : 0);
        // A row moves to a new page when it and its blank line would pass 55 lines. With 54 lines
        // used, a new group needs 2, so it goes to the next page and starts there without a blank
        // line.
        if (pages.empty() || lines + need > kSearchLinesPerPage) {
            pages.emplace_back();
            lines = 0;
            // previous is cleared so that the first row of each page counts as a new group again.
            previous.clear();
            newGroup = r.key.trimmed() != previous.trimmed();
            need = 1;
        }
        // The key shows on the first row of every page, even when the group continues from the
        // page before.
        pages.back().push_back({r.row, r.key, newGroup || pages.back().empty(), need == 2});
        lines += need;
        previous = r.key;
    }
    return pages;
}

double funRpt020600HDR(prn::Surface& s, const QString& font, int32_t page, const ISwimmerSearch* search)
{
    return header(QStringLiteral("funRpt020600HDR"), [&] {
        static const char* sortCaps[] = {"全て", "氏名順", "氏名(カナ)順", "生年月日順", "所属名順", "所属名(カナ)順",
                                         "加盟-登録団体順", "団体番号順", "検索コード順", "日水連コード順"};
        static const char* colCaps[] = {"", "氏名(漢字)", "氏名(読み仮名)", "生年月日", "所属名(漢字)", "所属名(カナ)",
                                        "加盟-登録団体", "団体番号", "検索コード", "管理番号"};
        const int16_t sex = search ? search->GetSortKey1() : -1;
        const int16_t kind = search ? search->GetSortKey2() : -1;
        s.setFontName(font);
        s.setFontSize(11);
        at(s, 185, 17, QStringLiteral("Page"));
        at(s, 195, 17, rAlign(QString::number(page), 4));
        s.setFontSize(20);
        const QStringList sexes{QStringLiteral("(全て)"), QStringLiteral("(男子)"), QStringLiteral("(女子)")};
        // Sex values 0 to 2 pick the suffix. Any other value, or a missing search offer, leaves
        // the title bare.
        at(s, 80, 19, QStringLiteral("選手一覧 ") + (sex >= 0 && sex <= 2 ? sexes[sex] : QString()));
        s.setDrawStyle(0);
        s.setDrawWidth(3);
        s.Line(10, 28, 204, 28);
        s.setFontSize(11);
        // Sort kinds 0 to 9 index both caption arrays. A kind outside that range, or a missing
        // search offer, prints neither caption.
        if (kind >= 0 && kind <= 9) at(s, 12, 31, QString::fromUtf8(sortCaps[kind]));
        at(s, 54, 31, QStringLiteral("検索条件："));
        if (search)
            at(s, 74, 31, search->GetSortKey4().isEmpty() ? search->GetSortKey3()
                                                         : search->GetSortKey3() + QStringLiteral("～") + search->GetSortKey4());
        s.Line(10, 37, 204, 37);
        if (kind >= 0 && kind <= 9) at(s, 12, 39, QString::fromUtf8(colCaps[kind]));
        const double xs[] = {54, 69, 101, 133, 143, 154};
        const char* caps[] = {"登録№", "氏名", "所属名", "学年", "年齢", "日水連コード"};
        for (int i = 0; i < 6; ++i) at(s, xs[i], 39, QString::fromUtf8(caps[i]));
        s.setDrawWidth(1);
        s.Line(10, 45, 204, 45);
        s.Line(52, 37, 52, 270);
        mdlReport::SubDrawFOT(s, 10, 270, 195, 135);
        // Rows start at 47, below the rule at 45.
        return 47.0;
    });
}

// ---- records ----

constexpr int32_t kRecordsPerPage = 50;

struct RecordRow {
    int16_t sex;
    QString stroke, distance, time, holder, affiliation, venue, date;
};

double funRpt020700HDR(prn::Surface& s, const mdlReport::ReportRequest& req, int32_t page)
{
    return header(QStringLiteral("funRpt020700HDR"), [&] {
        s.setFontName(req.gstrFontName1);
        s.setFontSize(11);
        at(s, 187, 15, QStringLiteral("Page"));
        at(s, 198, 15, rAlign(QString::number(page), 4));
        s.setFontSize(20);
        // A glngRptOpt[0] of 2 titles the list 標準記録一覧. Any other value puts the request's record
        // kind before 記録一覧.
        at(s, 84, 23, req.glngRptOpt[0] == 2 ? QStringLiteral("標準記録一覧") : req.gstrRecKind + QStringLiteral("記録一覧"));
        s.setDrawStyle(0);
        s.setDrawWidth(4);
        s.Line(18, 42, 208, 42);
        s.setFontSize(11);
        const double xs[] = {18, 44, 60, 74, 119, 149, 184};
        const char* caps[] = {"種目", "距離", "記録", "記録保持者", "所属", "会場", "日付"};
        for (int i = 0; i < 7; ++i) at(s, xs[i], 45, QString::fromUtf8(caps[i]));
        s.setDrawWidth(1);
        s.Line(18, 50, 208, 50);
        mdlReport::SubDrawFOT(s, 18, 255, 190, 129);
        // Returns 32, where the sex heading is drawn. The column rules at 42 and 50 fall within
        // the 22 that heading takes.
        return 32.0;
    });
}

} // namespace

int32_t funRpt020500(RenderArgs& a)
{
    return guarded(QStringLiteral("funRpt020500"), [&]() -> int32_t {
        records::typGameSetting game;
        // Without a game setting, nothing is drawn and 0 is returned.
        if (!records::funGetGameSetting(game)) return 0;
        ui::Grid* g = editorGrid(QStringLiteral("Rpt020500"));
        std::vector<std::vector<SwimmerBlock>> pages;
        int used = 0;
        // Paging is decided before any drawing. A block goes on a new page when its lines would
        // pass 39, so with 37 used, a swimmer with 3 entries starts the next page. The first block
        // always opens a page, and a block longer than 39 lines still gets a page of its own.
        for (int r : printableRows(g)) {
            SwimmerBlock b{r, entriesOf(g->Text(1, r))};
            if (pages.empty() || used + b.lines() > kEntryLinesPerPage) {
                pages.emplace_back();
                used = 0;
            }
            used += b.lines();
            pages.back().push_back(std::move(b));
        }
        // One cache serves every page, so each school name is queried once per report.
        SchoolShort schoolShort;
        return drawPages(a, int32_t(pages.size()), QStringLiteral("funRpt020500"), [&](int32_t page) {
            double y = funRpt020500HDR(a.target, a.req.gstrFontName1, page);
            // Each block draws from the running y and returns its height, which moves y on to the
            // next block.
            for (const SwimmerBlock& b : pages[size_t(page) - 1]) y += drawBlock(a.target, a, g, b, game, schoolShort, y);
        });
    });
}

int32_t funRpt020600(RenderArgs& a)
{
    return guarded(QStringLiteral("funRpt020600"), [&] {
        ui::Grid* g = editorGrid(QStringLiteral("Rpt020600"));
        const ISwimmerSearch* search = swimmerSearch();
        // With no search offer the kind is 0. That gives every row an empty key, so the whole list
        // is one group.
        const std::vector<SearchRow> rows = searchRows(g, printableRows(g), search ? search->GetSortKey2() : 0);
        const auto pages = paginateSearch(rows);
        // Maps grid rows to their SearchRow so drawing can fetch the affiliation name. The
        // pointers stay valid because rows is not changed after this point.
        std::map<int, const SearchRow*> byRow;
        for (const SearchRow& r : rows) byRow[r.row] = &r;
        SchoolShort schoolShort;
        return drawPages(a, int32_t(pages.size()), QStringLiteral("funRpt020600"), [&](int32_t page) {
            prn::Surface& s = a.target;
            double y = funRpt020600HDR(s, a.req.gstrFontName1, page, search);
            for (const SearchLine& l : pages[size_t(page) - 1]) {
                auto text = [&](double x, bool nameFont, const QString& t) {
                    s.setFontName(nameFont ? a.req.gstrFontName2 : a.req.gstrFontName1);
                    at(s, x, y, t);
                };
                s.setFontSize(11);
                // The blank line before a new group is a step of 4 before the row is drawn.
                if (l.blankBefore) y += 4;
                // Texts cut to the bytes their column holds at 11 points.
                auto cut = [](const QString& t, int bytes) { return vb::RTrim(funLeftB(t, bytes)); };
                if (l.showKey) text(12, true, cut(l.key, 22));
                text(56, true, rAlign(g->Text(1, l.row), 5));
                text(69, false, cut(g->Text(2, l.row), 16));
                text(101, false, cut(byRow[l.row]->affiliation, 17));
                const QString school = g->Text(15, l.row);
                // The short name prints at 134 and the grade at 139. A grade of 0 is not printed.
                const QString shortName = school.isEmpty() ? QString() : schoolShort(choiceText(school));
                if (!shortName.isEmpty()) {
                    text(134, false, shortName);
                    if (g->Text(16, l.row) != QLatin1String("0")) text(139, false, g->Text(16, l.row));
                }
                text(146, true, g->Text(18, l.row));
                text(159, true, g->Text(23, l.row));
                text(179, true, g->Text(22, l.row));
                y += 4;
            }
        });
    });
}

int32_t funRpt020700(RenderArgs& a)
{
    return guarded(QStringLiteral("funRpt020700"), [&] {
        const auto& opt = a.req.glngRptOpt;
        QString sql = QStringLiteral(
            "SELECT 新記録.記録区分番号, 新記録.記録名称番号, 新記録.性別, 新記録.種目, 新記録.距離,"
            "新記録.記録, 新記録.日付, 新記録.記録保持者, 新記録.所属, 新記録.会場,"
            "mt1100.sKind, mt1100.iSort"
            " FROM mt1100 INNER JOIN 新記録 ON Trim(mt1100.sKind) = Trim(新記録.種目)"
            " WHERE 新記録.記録区分番号 = ?");
        // The record category is glngRptOpt[2] when glngRptOpt[0] is 1, and glngRptOpt[2] + 100
        // otherwise. Only when glngRptOpt[0] is 1 is the name number glngRptOpt[3] also matched.
        // With options 2, 2 and 3, the query asks for category 103 and sex 2.
        QVariantList params{opt[0] == 1 ? opt[2] : opt[2] + 100};
        if (opt[0] == 1) {
            sql += QStringLiteral(" AND 新記録.記録名称番号 = ?");
            params << opt[3];
        }
        sql += QStringLiteral(" AND 新記録.性別 = ? ORDER BY mt1100.iSort,新記録.距離");
        // A glngRptOpt[1] of 1 selects sex 1, and any other value selects sex 2.
        params << (opt[1] == 1 ? 1 : 2);
        dao::Params p;
        for (const QVariant& v : params) p.add(v);
        std::vector<RecordRow> rows;
        dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, p);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto v = [&](const char* f) { return str(rs.Value(QString::fromUtf8(f))); };
            // Each # in a stored time is printed as 0.
            rows.push_back({int16_t(num(rs.Value(QStringLiteral("性別")))), v("種目"), v("距離"),
                            ReplaceAll(v("記録"), QStringLiteral("#"), QStringLiteral("0")), v("記録保持者"), v("所属"),
                            v("会場"), v("日付")});
        }
        rs.Close();

        return drawPages(a, pagesOf(int32_t(rows.size()), kRecordsPerPage), QStringLiteral("funRpt020700"), [&](int32_t page) {
            prn::Surface& s = a.target;
            double y = funRpt020700HDR(s, a.req, page);
            const size_t from = size_t(page - 1) * kRecordsPerPage;
            const size_t to = std::min(rows.size(), from + kRecordsPerPage);
            // A gap before each new stroke, also at the top of a page; on a
            // page with many strokes the rows close up so that fifty stay
            // clear of the footer.
            auto gapBefore = [&](size_t i) { return i > 0 && rows[i].stroke != rows[i - 1].stroke; };
            int gaps = 0;
            for (size_t i = from; i < to; ++i) gaps += gapBefore(i);
            // The pitch is 196 divided by the row steps plus the gaps on the page, capped at 4.
            // For example, 50 rows with 5 gaps give 196 / 54 ≈ 3.63, while 10 rows with one gap
            // stay at 4.
            const double pitch = std::min(4.0, 196.0 / double(std::max<size_t>(1, to - from - 1) + gaps));
            // The first row of a page also gets its gap when its stroke differs from the last row
            // of the page before.
            if (gapBefore(from)) y += pitch;
            s.setFontName(a.req.gstrFontName1);
            s.setFontSize(20);
            // The sex heading comes from the page's first row. The query selects a single sex, so
            // every row shares it.
            at(s, 18, y, rows[from].sex == 1 ? QStringLiteral("男子") : QStringLiteral("女子"));
            s.setFontSize(14);
            // A glngRptOpt[2] of 0 prints 優先記録. Any other value prints the request's record class.
            at(s, 48, y + 2, opt[2] != 0 ? a.req.gstrRecClass : QStringLiteral("優先記録"));
            // The heading takes 22, so rows begin 22 below the header's 32 plus any top gap. With
            // no gap, that is at 54.
            y += 22;
            s.setFontSize(9);
            for (size_t i = from; i < to; ++i) {
                if (i > from && gapBefore(i)) y += pitch;
                const RecordRow& r = rows[i];
                auto text = [&](double x, bool nameFont, const QString& t) {
                    s.setFontName(nameFont ? a.req.gstrFontName2 : a.req.gstrFontName1);
                    at(s, x, y, t);
                };
                text(18, false, r.stroke);
                text(43, true, r.distance);
                text(56, true, r.time);
                // Holder, affiliation and venue are cut at their column's
                // width so that no text runs into the next column.
                text(74, false, LeftByte(r.holder, bytesIn(45, 9)));
                text(119, false, LeftByte(r.affiliation, bytesIn(30, 9)));
                text(149, false, LeftByte(r.venue, bytesIn(35, 9)));
                text(184, true, r.date);
                y += pitch;
            }
        });
    });
}

} // namespace reports::listing
