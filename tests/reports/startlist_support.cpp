/*
 * Builds a small meet row by row through MeetFixture's meet and runs start list renderers the way
 * the print driver does. A count pass on a NullSurface comes first, then a drawing pass over pages
 * 1 to that count on a RecordingSurface. The fixture's req and selection go into every RenderArgs,
 * so a test sets them before calling print or call. The free functions texts, one and rowAt pick
 * drawn texts out of a recorded page by exact text or by row.
 */
#include "startlist_support.h"

#include "core/db/meetdb.h"
#include "reports/startlist/startlist.h"

#include <algorithm>
#include <cmath>

void StartListFixture::SetUp()
{
    MeetFixture::SetUp();
    // A fixed footer date keeps every footer comparable; TearDown clears it with a null QDate.
    mdlReport::setFooterDate(QDate(2026, 7, 25));
    setting(QStringLiteral("始期間"), QStringLiteral("2026/07/25"));
    setting(QStringLiteral("大会名１"), QStringLiteral("第50回市民水泳大会"));
    // These are the federation 13 and group 2 that every swimmer and team row refers to.
    meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 13}, {"加盟団体名称", QStringLiteral("東京")}});
    meet->insert(QStringLiteral("団体"), {{"団体番号", 2}, {"団体名", QStringLiteral("第2地区")}});
    req.glngRptOpt[1] = 1;
    req.glngRptOpt[2] = 999;
}

void StartListFixture::TearDown()
{
    mdlReport::setFooterDate(QDate());
    MeetFixture::TearDown();
}

void StartListFixture::setting(const QString& column, const QVariant& value)
{
    // A column name cannot be bound, so it is spliced into the statement in brackets; the value is
    // bound as a parameter.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET [%1] = ?").arg(column), {value});
}

void StartListFixture::event(int32_t uid, int no, const QString& stroke, const QString& round, int heats, int classNo,
                             int sex, const QString& distance)
{
    // addEvent takes sex ahead of stroke, distance and round, unlike this helper's argument order.
    meet->addEvent(uid, no, sex, stroke, distance, round, classNo, heats);
}

void StartListFixture::swimmer(int no, const QString& name, const QString& kana)
{
    meet->insert(QStringLiteral("選手マスター"),
                 {{"選手番号", no}, {"性別", 1}, {"氏名", name}, {"カナ", kana}, {"所属１", 1}, {"所属２", 0},
                  {"所属３", 0}, {"所属名称１", QStringLiteral("青葉中")}, {"所属名称１カナ", QStringLiteral("ｱｵﾊﾞﾁｭｳ")},
                  {"主所属", 1}, {"学校", QStringLiteral("中学")}, {"学年", 3}, {"生年月日", QStringLiteral("2012/05/01")},
                  {"団体番号", 2}, {"加盟団体番号", 13}});
}

void StartListFixture::team(int no, const QString& name, int leg1, int leg2, int leg3, int leg4)
{
    meet->insert(QStringLiteral("チームマスター"),
                 {{"チーム番号", no}, {"チーム名", name}, {"ヨミガナ", QStringLiteral("ｱｵﾊﾞﾁｭｳ")}, {"所属番号", 1},
                  {"第１泳者", leg1}, {"第２泳者", leg2}, {"第３泳者", leg3}, {"第４泳者", leg4},
                  {"加盟団体番号", 13}, {"学校", QStringLiteral("中学")}, {"性別", 1}});
}

void StartListFixture::heatRow(int32_t uid, int heat, int lane, int entrant, const schema::Row& extra)
{
    schema::Row row = {{"UID", uid}, {"組", heat}, {"水路", lane}, {"選手番号", entrant},
                       {"エントリータイム", QStringLiteral(" 1:02.50")}, {"予選タイム", QStringLiteral(" 1:01.00")},
                       {"事由入力ステータス", 0}, {"棄権印刷マーク", QString()}};
    // An extra column with the name of a default replaces it in place; any other is appended. For
    // example, {"エントリータイム", "   5#.30"} replaces " 1:02.50", while {"引継タイム１", "*a"} adds a column.
    // If extra names a column twice, the later value wins.
    for (const auto& [col, v] : extra) {
        auto it = std::find_if(row.begin(), row.end(), [&](const auto& c) { return c.first == col; });
        if (it != row.end()) it->second = v;
        else row.push_back({col, v});
    }
    meet->insert(QStringLiteral("記録マスター"), row);
}

int32_t StartListFixture::call(const Fn& fn, prn::Surface& target, int32_t first, int32_t last, int16_t kind,
                               bool countOnly, int32_t heat)
{
    // The fixed 0 and the fixture's selection are passed unchanged on every call; the renderer's
    // return value is passed straight back.
    mdlReport::RenderArgs args{target, first, last, countOnly, req, kind, heat, 0, selection};
    return fn(args);
}

StartListFixture::Printout StartListFixture::print(const Fn& fn, int32_t heat)
{
    Printout out;
    prn::NullSurface counter;
    // The count pass uses kind 1 with the range 1 to 1. A count of zero or below returns at once,
    // with result 0 and no pages.
    out.count = call(fn, counter, 1, 1, 1, true, heat);
    if (out.count <= 0) return out;
    prn::RecordingSurface printer;
    // The drawing pass asks for pages 1 to the count, and the recorded pages are copied out of the
    // printer before it goes out of scope.
    out.result = call(fn, printer, 1, out.count, 1, false, heat);
    out.pages = printer.pages();
    return out;
}

std::vector<const prn::DrawnText*> texts(const prn::DrawnPage& page, const QString& t)
{
    std::vector<const prn::DrawnText*> out;
    for (const auto& d : page.texts)
        if (d.text == t) out.push_back(&d);
    return out;
}

const prn::DrawnText* one(const prn::DrawnPage& page, const QString& t)
{
    const auto found = texts(page, t);
    EXPECT_EQ(found.size(), 1u) << "text \"" << t.toStdString() << "\"";
    // Records a failure and returns null unless exactly one drawn text matches.
    return found.size() == 1 ? found.front() : nullptr;
}

QStringList rowAt(const prn::DrawnPage& page, double y)
{
    std::vector<const prn::DrawnText*> row;
    // Texts whose tops lie within 0.01 mm of y count as one row. The stable sort keeps drawing
    // order for texts at the same x.
    for (const auto& d : page.texts)
        if (std::abs(d.y - y) < 0.01) row.push_back(&d);
    std::stable_sort(row.begin(), row.end(), [](auto a, auto b) { return a->x < b->x; });
    QStringList out;
    for (auto* d : row) out << d->text;
    return out;
}

QString StartListFixture::selectionOf(const QString& uids)
{
    // The given UIDs follow "Null," inside In (…), so "2,3" gives In (Null,2,3).
    return QStringLiteral("SELECT プログラム.*,クラス.クラス名称,mt1100.iTable FROM (プログラム LEFT JOIN mt1100"
                          " ON RTrim(プログラム.種目) = RTrim(mt1100.sKind)) LEFT JOIN クラス"
                          " ON プログラム.クラス番号 = クラス.番号 WHERE プログラム.UID In (Null,")
           + uids + QLatin1Char(')');
}
