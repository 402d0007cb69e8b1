/*
 * Builds the meet that the results tests share and the helpers that read the drawn pages. SetUp
 * writes meet settings that print everything, a fixed footer date, one school-type row and 120
 * swimmers. The tests then add events and rows with addResult. render wraps the chosen events in
 * selectionOf's SQL and runs a renderer on a RecordingSurface that stays alive inside Output.
 * textsAt, overruns and relayFinalLineFaults inspect those pages by position. TearDown clears the
 * footer date before the base fixture's teardown.
 */
#include "results_fixture.h"

#include "reports/results/results.h"

#include "core/text/bytetext.h"

#include <QRegularExpression>
#include <algorithm>

void ResultsMeet::SetUp()
{
    MeetFixture::SetUp();
    // A fixed date keeps the footer text the same on every run.
    mdlReport::setFooterDate(QDate(2026, 7, 25));
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名１ = ?, 大会名印刷 = 1, タッチ板 = 1, ラップ = 2, 学校 = 1, 団体名 = 1,"
                              " 使用水路予選 = 8, 使用水路タイム決勝 = 8, 使用水路決勝 = 8, 基準日 = '2026/07/25'"),
               {QStringLiteral("第50回テスト水泳大会")});
    // Leaves mt1300 with one row, whose short name 中 is what grade columns print as 中2.
    meet->exec(QStringLiteral("DELETE FROM mt1300"));
    meet->insert(QStringLiteral("mt1300"), {{"sGaku", QStringLiteral("中学")}, {"iSort", 1}, {"sGakuR", QStringLiteral("中")}});
    // One transaction: the swimmers are written at once.
    gwsMeet->BeginTrans();
    for (int i = 1; i <= 120; ++i) {
        // Zero-padded to three digits: swimmer 7 becomes 選手007.
        meet->addSwimmer(i, QStringLiteral("選手%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 学校 = '中学', 学年 = 2, 生年月日 = '2012/04/01'"));
    gwsMeet->CommitTrans();
}

void ResultsMeet::TearDown()
{
    // An empty date undoes SetUp's override, so other suites see the default footer.
    mdlReport::setFooterDate(QDate());
    MeetFixture::TearDown();
}

void ResultsMeet::setGame(const char* column, const QVariant& value)
{
    // The column name goes into the SQL text; only the value is bound.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET %1 = ?").arg(QString::fromUtf8(column)), {value});
}

void ResultsMeet::addResult(int32_t uid, int heat, int lane, int swimmer, const QString& goal, int status,
                            const schema::Row& extra)
{
    schema::Row r = {{"UID", uid}, {"組", heat}, {"水路", lane}, {"選手番号", swimmer}, {"ゴール", goal},
                     {"事由入力ステータス", status}};
    // Extra columns follow the six base columns in the order given.
    for (const auto& e : extra) r.push_back(e);
    meet->insert(QStringLiteral("記録マスター"), r);
}

QString ResultsMeet::selectionOf(std::initializer_list<int32_t> uids)
{
    QString in;
    // Each id is prefixed with a comma after the leading Null: {10, 11} gives "In (Null,10,11)",
    // and an empty list gives "In (Null)", which selects no event.
    for (int32_t u : uids) in += QLatin1Char(',') + QString::number(u);
    return QStringLiteral("SELECT プログラム.*,クラス.クラス名称,mt1100.iTable "
                          " FROM (プログラム LEFT JOIN mt1100 ON RTrim(プログラム.種目) = RTrim(mt1100.sKind))"
                          " LEFT JOIN クラス ON プログラム.クラス番号 = クラス.番号"
                          " WHERE プログラム.UID In (Null") + in + QLatin1Char(')');
}

ResultsMeet::Output ResultsMeet::render(const mdlReport::Renderer& r, std::initializer_list<int32_t> uids, int32_t first,
                                        int32_t last, bool countOnly, bool printer, int32_t heat)
{
    Output out;
    out.surface = std::make_unique<prn::RecordingSurface>(printer);
    mdlReport::RenderArgs a{*out.surface, first, last, countOnly, req, 1, heat, 0, selectionOf(uids)};
    // The renderer returns the page count, which is kept apart from the drawn pages; count-only
    // runs return a count but draw nothing.
    out.pages = r(a);
    return out;
}

QStringList textsAt(const prn::DrawnPage& p, double x, double minY)
{
    std::vector<const prn::DrawnText*> at;
    for (const auto& t : p.texts)
        if (std::abs(t.x - x) < 0.01 && t.y >= minY && !t.text.trimmed().isEmpty()) at.push_back(&t);
    // The stable sort keeps drawing order for texts on the same line.
    std::stable_sort(at.begin(), at.end(), [](auto* a, auto* b) { return a->y < b->y; });
    QStringList out;
    for (auto* t : at) out << t->text.trimmed();
    return out;
}

QStringList overruns(const prn::DrawnPage& p, double minY)
{
    std::vector<const prn::DrawnText*> body;
    for (const auto& t : p.texts)
        if (t.y >= minY && !t.text.trimmed().isEmpty()) body.push_back(&t);
    std::stable_sort(body.begin(), body.end(), [](auto* a, auto* b) { return a->y < b->y || (a->y == b->y && a->x < b->x); });
    QStringList out;
    for (size_t i = 0; i < body.size(); ++i) {
        const prn::DrawnText& t = *body[i];
        // Trailing blanks leave nothing on the page.
        const double end = t.x + LenByte(t.text.trimmed().isEmpty() ? QString() : QString(t.text).remove(QRegularExpression(QStringLiteral(" +$")))) *
                                     t.fontSize * 25.4 / 72 / 2;
        const bool lineGoesOn = i + 1 < body.size() && std::abs(body[i + 1]->y - t.y) < 0.01;
        // The limit is the next text's x on the same line, or 210 for the page's right edge.
        const double limit = lineGoesOn ? body[i + 1]->x : 210;
        if (end > limit + 0.01)
            out << t.text + QLatin1Char('>') + (lineGoesOn ? body[i + 1]->text : QStringLiteral("edge"));
    }
    return out;
}

QStringList relayFinalLineFaults(const prn::DrawnPage& p, double teamX, int& checked)
{
    auto topsAt = [&](double x) {
        std::vector<double> ys;
        for (const auto& t : p.texts)
            if (std::abs(t.x - x) < 0.01 && t.y >= 46 && !t.text.trimmed().isEmpty()) ys.push_back(t.y);
        std::sort(ys.begin(), ys.end());
        return ys;
    };
    const auto teams = topsAt(teamX), legs = topsAt(33), finals = topsAt(157);
    QStringList out;
    for (double f : finals) {
        // lower_bound finds the first leg number at or below f, so the one before it is the
        // nearest leg above the final line.
        const auto leg = std::lower_bound(legs.begin(), legs.end(), f);
        const auto next = std::upper_bound(teams.begin(), teams.end(), f);
        // Lines with no leg above them, or no team below them on the page, are not checked.
        if (leg == legs.begin() || next == teams.end()) continue;
        ++checked;
        // A fault is a final line at least as near the next team as its own leg. For example, f
        // 120 with the leg at 115 and the next team at 123 gives 3 ≤ 5, so it is reported.
        if (*next - f <= f - *(leg - 1)) out << QStringLiteral("%1 / %2").arg(f).arg(*next);
    }
    return out;
}
