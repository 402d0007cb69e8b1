// The meet-settings listing: every setting of 大会設定 in words, the lane
// boxes and, for a meet with classes, the class list 100 classes a page.
#include "core/db/meetdb.h"
#include "core/text/values.h"
#include "reports/listing/listing.h"
#include "reports/listing/paging.h"

#include <QHash>

namespace reports::listing {

using mdlReport::RenderArgs;

namespace {

// Class pages have two columns of 50 rows each. drawClassPage puts rows 0 to 49 of a page on the
// left at x 18 and rows 50 to 99 on the right at x 110.
constexpr int kClassesPerPage = 100;

struct ClassRow {
    QVariant no, name, kana;
};

// loadSettings reads everything the pages need once, before any page is drawn. Page 1 and every
// class page then draw from this same snapshot.
struct SettingsData {
    QHash<QString, QVariant> v;          // the 大会設定 row by column
    std::vector<std::pair<QVariant, QVariant>> lanes;   // レーンボックス, 班組使用水路
    std::vector<ClassRow> classes;       // only when the meet uses classes
    QHash<int, QString> recordNames;     // 新記録名称 of category 0 by 記録名称番号
};

// False when 大会設定 has no row.
bool loadSettings(SettingsData& d)
{
    // Only the first row of 大会設定 is used. Every column is copied into v under its own name, so
    // drawSettingsPage can ask for any column, and an absent one comes back as a null QVariant.
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenSnapshot);
    if (rs.IsEOF()) return false;
    for (const QString& f : rs.FieldNames()) d.v.insert(f, rs.Value(f));
    rs.Close();

    dao::Recordset lanes = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM レーンボックス ORDER BY 番号"), dao::dbOpenSnapshot);
    // At most ten lane rows are kept, in 番号 order, to match the ten 水路 rows the settings page
    // prints. Any further rows are ignored.
    for (; !lanes.IsEOF() && d.lanes.size() < 10; lanes.MoveNext())
        d.lanes.emplace_back(lanes.Value(QStringLiteral("レーンボックス")), lanes.Value(QStringLiteral("班組使用水路")));
    lanes.Close();

    // The クラス table is read only when the meet's クラス分け flag is set. Otherwise classes stays empty,
    // the page count is 1 and no class page is drawn.
    if (flag(d.v.value(QStringLiteral("クラス分け")))) {
        dao::Recordset cls = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM クラス ORDER BY 番号"), dao::dbOpenSnapshot);
        for (; !cls.IsEOF(); cls.MoveNext())
            d.classes.push_back({cls.Value(QStringLiteral("番号")), cls.Value(QStringLiteral("クラス名称")), cls.Value(QStringLiteral("カナ"))});
        cls.Close();
    }

    // Only category 0 names are read, and recordWord looks them up by the code with its sign
    // flipped. Names are trimmed, so one stored as spaces counts as empty and falls back to the
    // fixed list.
    dao::Recordset names = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 記録名称番号, 記録名称 FROM 新記録名称 WHERE 記録区分番号 = 0"), dao::dbOpenSnapshot);
    for (; !names.IsEOF(); names.MoveNext())
        d.recordNames.insert(num(names.Value(0)), str(names.Value(1)).trimmed());
    names.Close();
    return true;
}

// These two words are shared by five of the print options, whose stored codes choose between
// printing and not printing.
const QStringList kPrintWords{QStringLiteral("印刷する"), QStringLiteral("印刷しない")};

// The record line shown as 上段 / 下段: a record name of category 0 (the
// names the print options offer, 世界 to 学童 and any added) or a class slot.
QString recordWord(const SettingsData& d, const QVariant& code)
{
    // A null code prints nothing and zero prints 設定なし. A positive code is a class slot, so 3 gives
    // クラス対象3. A negative code names a record of category 0.
    if (code.isNull()) return QString();
    const int32_t c = num(code);
    if (c == 0) return QStringLiteral("設定なし");
    if (c > 0) return QStringLiteral("クラス対象") + QString::number(c);
    static const QStringList fixed{QStringLiteral("世界"), QStringLiteral("日本"), QStringLiteral("高校"),
                                   QStringLiteral("中学"), QStringLiteral("学童")};
    // A stored name wins over the fixed list. For -2 the name with 記録名称番号 2 is used if there is
    // one, and otherwise fixed[1], 日本. A code below -5 with no stored name gives an empty string.
    const QString stored = d.recordNames.value(-c);
    if (!stored.isEmpty()) return stored;
    return -c <= fixed.size() ? fixed[-c - 1] : QString();
}

// Draws the date, the title and the page number that page 1 and the class pages share. It leaves
// the font size at 11.
void drawTitle(prn::Surface& s, int32_t page)
{
    s.setFontSize(11);
    at(s, 24, 18, mdlReport::funFooterDate());
    s.setFontSize(20);
    at(s, 98, 15, QStringLiteral("大会設定"));
    s.setFontSize(11);
    at(s, 175, 18, QStringLiteral("Page"));
    at(s, 185, 18, prn::Surface::numberText(page));
}

double funRpt010100HDR(prn::Surface& s, const QString& font, int32_t page)
{
    // Page 1 gets a single frame with a label column divided at x 48; its body starts at 28,
    // though drawSettingsPage places its own lines. Class pages get two halves split at x 112,
    // each with its own number column, and their rows start at 38.
    return header(QStringLiteral("funRpt010100HDR"), [&] {
        s.setDrawStyle(0);
        s.setFontName(font);
        if (page == 1) {
            for (double y : {9.0, 26.0, 271.0}) s.Line(20, y, 200, y);
            // The divider at x 48 starts below the title band at y 26, while the outer sides run
            // from y 9.
            for (double x : {20.0, 48.0, 200.0}) s.Line(x, x == 48 ? 26 : 9, x, 271);
            drawTitle(s, page);
            return 28.0;
        }
        for (double y : {9.0, 26.0, 36.0, 288.0}) s.Line(20, y, 200, y);
        s.Line(20, 9, 20, 288);
        s.Line(200, 9, 200, 288);
        s.Line(112, 26, 112, 288);
        s.Line(30, 36, 30, 288);
        s.Line(122, 36, 122, 288);
        drawTitle(s, page);
        s.setFontSize(11);
        at(s, 23, 30, QStringLiteral("No."));
        at(s, 36, 30, QStringLiteral("クラス名"));
        at(s, 115, 30, QStringLiteral("No."));
        at(s, 128, 30, QStringLiteral("クラス名"));
        return 38.0;
    });
}

void drawSettingsPage(prn::Surface& s, const SettingsData& d, const mdlReport::ReportRequest& req)
{
    funRpt010100HDR(s, req.gstrFontName1, 1);
    // Column names are written as UTF-8 literals, so v converts them before the lookup.
    auto v = [&](const char* col) { return d.v.value(QString::fromUtf8(col)); };
    auto line = [&](double x, double y, const QString& t) { at(s, x, y, t); };
    auto dotted = [&](double y) {
        s.setDrawStyle(2);
        s.Line(48, y, 200, y);
        s.setDrawStyle(0);
    };
    // A lane count prints right-aligned in two places, followed by コース.
    auto lanes = [](const QVariant& c) { return rAlign(c, 2) + QStringLiteral("コース"); };
    s.setFontName(req.gstrFontName1);
    s.setFontSize(10);

    line(22, 28, QStringLiteral("大会設定"));
    line(50, 28, QStringLiteral("大会名１"));
    line(90, 28, str(v("大会名１")));
    line(50, 32, QStringLiteral("大会名２"));
    line(90, 32, str(v("大会名２")));
    line(50, 36, QStringLiteral("開催地"));
    line(90, 36, str(v("開催地")));
    line(50, 40, QStringLiteral("会場"));
    line(90, 40, str(v("sKaijo")));
    line(50, 44, QStringLiteral("開催期間"));
    line(90, 44, str(v("始期間")) + QStringLiteral(" ～ ") + str(v("終期間")));
    line(50, 48, QStringLiteral("クラス有無"));
    line(90, 48, flag(v("クラス分け")) ? QStringLiteral("あり") : QStringLiteral("なし"));
    line(50, 52, QStringLiteral("エントリーチェック"));
    line(90, 52, word(v("選手エントリーチェック"),
                      {QStringLiteral("エントリーチェックしない"), QStringLiteral("生年月日によるエントリーチェック"),
                       QStringLiteral("学年によるエントリーチェック"), QStringLiteral("年齢によるエントリーチェック")}));
    line(50, 56, QStringLiteral("選手使用所属"));
    line(90, 56, word(v("選手使用所属"), {QStringLiteral("所属名１を使用"), QStringLiteral("所属名２を使用"), QStringLiteral("所属名３を使用")}));
    s.Line(20, 60, 200, 60);

    line(22, 62, QStringLiteral("コース条件"));
    line(90, 62, QStringLiteral("レーンボックス"));
    line(120, 62, QStringLiteral("班組使用水路"));
    // Ten 水路 rows are always printed, but box and use are filled in only for the lanes that were
    // loaded. A meet with 8 lane rows shows 水路9 and 水路10 blank.
    for (int j = 1; j <= 10; ++j) {
        const double y = 66 + 4 * (j - 1);
        line(50, y, QStringLiteral("水路") + QString::number(j));
        if (size_t(j) <= d.lanes.size()) {
            const auto& [box, used] = d.lanes[size_t(j) - 1];
            line(90, y, QStringLiteral("ボックスNo.") + rAlign(box, 2));
            line(120, y, flag(used) ? QStringLiteral("使用する") : QStringLiteral("使用しない"));
        }
    }
    // The dotted rule at 106 sits just below the tenth lane row, which is at 102 (66 + 4 × 9).
    dotted(106);
    line(50, 108, QStringLiteral("プール"));
    line(90, 108, word(v("プール"), {QStringLiteral("屋内・長水路"), QStringLiteral("屋外・長水路"), QStringLiteral("屋内・短水路"), QStringLiteral("屋外・短水路")}));
    line(50, 112, QStringLiteral("タッチ板"));
    line(90, 112, word(v("タッチ板"), {QStringLiteral("長水路・両側"), QStringLiteral("長水路・片側"), QStringLiteral("短水路・両側"), QStringLiteral("短水路・片側")}));
    dotted(116);
    line(50, 118, QStringLiteral("使用水路"));
    line(90, 118, QStringLiteral("予選"));
    line(120, 118, lanes(v("使用水路予選")));
    line(90, 122, QStringLiteral("準決勝"));
    line(120, 122, lanes(v("使用水路準決勝")));
    line(90, 126, QStringLiteral("決勝"));
    line(120, 126, lanes(v("使用水路決勝")));
    line(150, 126, QStringLiteral("タイム決勝"));
    line(180, 126, lanes(v("使用水路タイム決勝")));
    s.Line(20, 130, 200, 130);

    line(22, 132, QStringLiteral("班組条件"));
    line(50, 132, QStringLiteral("班組方法"));
    line(90, 132, word(v("iHan"), {QStringLiteral("単純"), QStringLiteral("平均"), QStringLiteral("混合"), QStringLiteral("単純(逆順)"), QStringLiteral("自由設定")}));
    // dy shifts every line below the 班組方法 row. It becomes 8 when iHan is 5, because the three
    // 自由設定条件 lines then take 132 to 140; otherwise it stays 0.
    double dy = 0;
    if (num(v("iHan")) == 5) {
        dy = 8;
        line(120, 132, QStringLiteral("自由設定条件"));
        line(160, 132, QStringLiteral("優先順位"));
        line(180, 132, word(v("iHan1"), {QStringLiteral("ﾀｲﾑ順"), QStringLiteral("登録№順")}));
        line(160, 136, QStringLiteral("組内優先"));
        line(180, 136, word(v("iHan2"), {QStringLiteral("ｾﾝﾀｰｺｰｽ"), QStringLiteral("水路順")}));
        line(160, 140, QStringLiteral("開始組"));
        line(180, 140, word(v("iHan3"), {QStringLiteral("1組目"), QStringLiteral("最終組")}));
    }
    line(50, 136 + dy, QStringLiteral("組内最低人数"));
    line(90, 136 + dy, str(v("組内最少人数")) + QStringLiteral("人"));
    line(50, 140 + dy, QStringLiteral("数平均化"));
    line(90, 140 + dy, flag(v("bAve")) ? QStringLiteral("行う") : QStringLiteral("行わない"));
    line(50, 144 + dy, QStringLiteral("スタートリスト印刷"));
    line(90, 144 + dy, flag(v("bStartList")) ? QStringLiteral("行う") : QStringLiteral("行わない"));
    line(50, 148 + dy, QStringLiteral("複数クラス指定"));
    // The 複数クラス指定処理 choice is printed only when bMultiClass is set.
    if (flag(v("bMultiClass"))) {
        line(90, 148 + dy, QStringLiteral("あり"));
        line(120, 148 + dy, QStringLiteral("複数クラス指定処理"));
        line(160, 148 + dy, word(v("iMultiClass2"), {QStringLiteral("優先順なし(混合)"), QStringLiteral("優先順あり(対象設定順)")}));
    } else {
        line(90, 148 + dy, QStringLiteral("なし"));
    }
    s.Line(20, 152 + dy, 200, 152 + dy);

    line(22, 154 + dy, QStringLiteral("印刷条件"));
    // Each print option is given as a label, the 大会設定 column it reads and the words its code
    // chooses from. The options print in this order, one line apart.
    const struct {
        const char* label;
        const char* column;
        QStringList words;
    } prints[] = {
        {"大会名", "大会名印刷", kPrintWords},
        {"備考欄", "備考欄", kPrintWords},
        {"プールコンディション", "プールコンディション", kPrintWords},
        {"印刷用競技№", "印刷用競技番号", kPrintWords},
        {"スタートリスト予選№", "iStartListPrint", kPrintWords},
        {"団体名", "団体名", {QStringLiteral("加盟団体名"), QStringLiteral("地域団体名"), QStringLiteral("印刷しない")}},
        {"学校", "学校", {QStringLiteral("学校・学年"), QStringLiteral("学年のみ"), QStringLiteral("年齢"), QStringLiteral("印刷しない")}},
        {"ラップ・ゴール", "ラップ", {QStringLiteral("距離による自動設定"), QStringLiteral("全ラップ"), QStringLiteral("ゴールのみ")}},
        {"使用加盟団体", "iUseDantai", {QStringLiteral("旧番号"), QStringLiteral("新番号")}},
    };
    // Nine options, 4 apart, start at 154 + dy, so y ends at 190 + dy. The two 表示新記録 lines then
    // take 190 and 194, just above the rule at 198.
    double y = 154 + dy;
    for (const auto& p : prints) {
        line(50, y, QString::fromUtf8(p.label));
        line(90, y, word(v(p.column), p.words));
        y += 4;
    }
    line(50, y, QStringLiteral("表示新記録"));
    line(90, y, QStringLiteral("上段"));
    line(120, y, recordWord(d, v("新記録上段")));
    line(90, y + 4, QStringLiteral("下段"));
    line(120, y + 4, recordWord(d, v("新記録下段")));
    s.Line(20, 198 + dy, 200, 198 + dy);

    line(22, 200 + dy, QStringLiteral("備考"));
    y = 200 + dy;
    // Remark lines start on the 備考 row at 200 + dy and step 4 per line.
    for (const QString& l : remarkLines(str(v("備考")), 40, 3)) {
        line(50, y, l);
        y += 4;
    }
}

void drawClassPage(prn::Surface& s, const SettingsData& d, const mdlReport::ReportRequest& req, int32_t page)
{
    // Class rows start at the y the class-page header returns, which is 38.
    const double y0 = funRpt010100HDR(s, req.gstrFontName1, page);
    // Page 2 holds classes 0 to 99 and page 3 holds classes 100 to 199. With 130 classes, page 3
    // gets from 100 and to 130, so its 30 rows all fall in the left column.
    const size_t from = size_t(page - 2) * kClassesPerPage;
    const size_t to = std::min(d.classes.size(), from + kClassesPerPage);
    s.setFontSize(11);
    for (size_t i = from; i < to; ++i) {
        const int r = int(i - from);
        // Rows step 5 from 38, so the 50th row of a column sits at 283, above the frame's bottom
        // rule at 288.
        const double x = r < 50 ? 18 : 110;
        const double y = y0 + 5 * (r % 50);
        const ClassRow& c = d.classes[i];
        // The class number prints in the second font, right-aligned to five places. The name and
        // reading follow in the first font, 18 to the right.
        s.setFontName(req.gstrFontName2);
        at(s, x, y, rAlign(c.no, 5));
        s.setFontName(req.gstrFontName1);
        at(s, x + 18, y, funNullCnv(c.name, ncFixedText, 20).toString() + funNullCnv(c.kana, ncFixedText, 12).toString());
    }
}

} // namespace

int32_t funRpt010100(RenderArgs& a)
{
    // Returns 0 without drawing when the request is for a different report.
    if (a.req.gstrRptID != QLatin1String("Rpt010100")) return 0;
    return guarded(QStringLiteral("funRpt010100"), [&] {
        SettingsData d;
        // Page 1 is the settings page and every further page is a class page. When 大会設定 has no row
        // the count is 0, so nothing is drawn.
        const int32_t count = loadSettings(d) ? 1 + pagesOf(int32_t(d.classes.size()), kClassesPerPage) : 0;
        return drawPages(a, count, QStringLiteral("funRpt010100"), [&](int32_t page) {
            if (page == 1)
                drawSettingsPage(a.target, d, a.req);
            else
                drawClassPage(a.target, d, a.req, page);
        });
    });
}

} // namespace reports::listing
