/*
 * Builds the SQL text and bound values of the report queries: the programme selection of events to
 * print, and, by key, the relay legs, the rows of a heat, and the results by event or by heat.
 * Each builder returns an RptQuery whose sql begins with a PARAMETERS declaration. Its binds hold
 * only the values known when it is built (u1…, pSlot, pLane, pClass); the other declared
 * parameters, such as wUID, wKumi and wSuiro, are not bound here. params() and queryDef() carry
 * the binds into an OpenRecordset call or a new QueryDef.
 */
#include "reports/rptquery.h"

#include "core/app/forms.h"
#include "core/app/programmelist.h"
#include "core/db/meetdb.h"
#include "platform/text/vbfunc.h"

#include <QWidget>

namespace mdlReport {

namespace {

// One column of the swimmer's main affiliation: slot k when 主所属 is k, or
// when it is 4 (the meet's default) and the default slot is k; 主所属 1 to 3
// wins over the default, anything else gives Null.
QString mainAffiliation(const QString& column, const QString& alias, const QString& indent)
{
    // The column names use full-width digits. For example, 所属名称#カナ with k 2 becomes 所属名称２カナ.
    static const QString digits[] = {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３")};
    QString s;
    // Builds three nested IIf, one per slot, each ending in a comma. For column 所属# the text reads
    // IIf(主所属 = 1 Or (主所属 = 4 And [pSlot] = 1),選手マスター.所属１,IIf(…2…,IIf(…3…,Null))) As 所属, and the
    // three brackets on the return line close them.
    for (int k = 1; k <= 3; ++k) {
        const QString col = column;
        s += indent + QStringLiteral("IIf(選手マスター.主所属 = %1 Or (選手マスター.主所属 = 4 And [pSlot] = %1),選手マスター.").arg(k)
             + QString(col).replace(QStringLiteral("#"), digits[k - 1]) + QLatin1Char(',');
    }
    return s + QStringLiteral("Null))) As ") + alias + QStringLiteral(",");
}

QString affiliationColumns(const QString& indent)
{
    // The columns come in a fixed order: code as 所属, name as 所属名1 and reading as 所属名カナ1. Each ends
    // in a comma, which the kResultsNames text that follows relies on.
    return mainAffiliation(QStringLiteral("所属#"), QStringLiteral("所属"), indent)
         + mainAffiliation(QStringLiteral("所属名称#"), QStringLiteral("所属名1"), indent)
         + mainAffiliation(QStringLiteral("所属名称#カナ"), QStringLiteral("所属名カナ1"), indent);
}

// The team's affiliation joins after the team, not inside it: the nested
// form made the engine build the whole team list again at every run.
const QString kResultsFrom = QStringLiteral(
    " FROM (((((((((記録マスター LEFT JOIN チームマスター ON 記録マスター.選手番号 = チームマスター.チーム番号)"
    " LEFT JOIN 所属 ON チームマスター.所属番号 = 所属.所属番号)"
    " LEFT JOIN 選手マスター ON 記録マスター.選手番号 = 選手マスター.選手番号)"
    " LEFT JOIN mt1300 ON RTrim(選手マスター.学校) = RTrim(mt1300.sGaku))"
    " LEFT JOIN クラス ON 記録マスター.クラス番号 = クラス.番号)"
    " LEFT JOIN 加盟団体 ON チームマスター.加盟団体番号 = 加盟団体.加盟団体番号)"
    " LEFT JOIN 加盟団体 AS 加盟団体_1 ON 選手マスター.加盟団体番号 = 加盟団体_1.加盟団体番号)"
    " LEFT JOIN 団体 ON チームマスター.加盟団体番号 = 団体.団体番号)"
    " LEFT JOIN 団体 AS 団体_1 ON 選手マスター.団体番号 = 団体_1.団体番号)"
    " INNER JOIN プログラム ON 記録マスター.UID = プログラム.UID");

// The school, class, federation, organisation and event columns both results
// queries read after the affiliation.
const QString kResultsNames = QStringLiteral(
        " 選手マスター.学校 as 学校1,"
        " 選手マスター.学年 As 学年,"
        " 選手マスター.加盟団体番号,"
        " クラス.クラス名称,"
        " 加盟団体.加盟団体名称 As 加盟2,"
        " 加盟団体_1.加盟団体名称 As 加盟1,"
        " 団体.団体名 As 団体2,"
        " 団体_1.団体名 As 団体1,"
        " プログラム.予決,"
        " プログラム.種目,"
        " プログラム.距離");

// Gives each swimmer a position among the four leg parameters, from 1 to 4, or 0 when there is
// none. A swimmer named in two legs gets the first match.
const QString kLegOrder = QStringLiteral(
    "IIf(選手マスター.選手番号=[wNo1],1,IIf(選手マスター.選手番号=[wNo2],2,IIf(選手マスター.選手番号=[wNo3],3,"
    "IIf(選手マスター.選手番号=[wNo4],4,0))))");

RptQuery legs()
{
    RptQuery q;
    // The position serves both as 番号 and as the sort key, so rows come back in leg order rather
    // than by swimmer number.
    q.sql = QStringLiteral("PARAMETERS wNo1 Long, wNo2 Long, wNo3 Long, wNo4 Long; "
                           "SELECT 選手マスター.選手番号"
                           ",選手マスター.氏名"
                           ",選手マスター.カナ"
                           ",選手マスター.学校"
                           ",選手マスター.学年"
                           ",選手マスター.生年月日"
                           ",mt1300.sGakuR "
                           ",") + kLegOrder + QStringLiteral(" AS 番号"
                           " FROM 選手マスター LEFT JOIN mt1300 ON RTrim(選手マスター.学校) = RTrim(mt1300.sGaku)"
                           " WHERE 選手マスター.選手番号 In ([wNo1],[wNo2],[wNo3],[wNo4])"
                           " ORDER BY ") + kLegOrder;
    return q;
}

RptQuery heatRows()
{
    RptQuery q;
    // Returns one heat's rows from lane wSuiro upward, in lane order. Both swimmer and team
    // columns are selected; for a given row the LEFT JOINs leave one side Null.
    q.sql = QStringLiteral(
        "PARAMETERS wUID Long, wKumi Long, wSuiro Long; "
        "SELECT 記録マスター.* "
        ",選手マスター.氏名 ,選手マスター.カナ ,選手マスター.主所属 "
        ",選手マスター.所属名称１ ,選手マスター.所属名称２ ,選手マスター.所属名称３ "
        ",選手マスター.所属名称１カナ,選手マスター.所属名称２カナ,選手マスター.所属名称３カナ"
        ",選手マスター.学校 AS 学校1 ,選手マスター.学年 ,選手マスター.生年月日 "
        ",加盟団体_1.加盟団体名称 As 加盟団体1 ,団体_1.団体名 As 団体1 "
        ",チームマスター.チーム名 ,チームマスター.ヨミガナ ,チームマスター.学校 AS 学校2 "
        ",加盟団体_2.加盟団体名称 As 加盟団体2,団体_2.団体名 As 団体2,mt1300.sGakuR "
        " FROM ((((((記録マスター LEFT JOIN 選手マスター ON 記録マスター.選手番号 = 選手マスター.選手番号) "
        " LEFT JOIN チームマスター ON 記録マスター.選手番号 = チームマスター.チーム番号) "
        " LEFT JOIN mt1300 ON RTrim(選手マスター.学校) = RTrim(mt1300.sGaku)) "
        " LEFT JOIN 加盟団体 As 加盟団体_2 ON チームマスター.加盟団体番号 = 加盟団体_2.加盟団体番号)"
        " LEFT JOIN 団体 As 団体_2 ON チームマスター.加盟団体番号 = 団体_2.団体番号)"
        " LEFT JOIN 加盟団体 As 加盟団体_1 ON 選手マスター.加盟団体番号 = 加盟団体_1.加盟団体番号)"
        " LEFT JOIN 団体 As 団体_1 ON 選手マスター.団体番号 = 団体_1.団体番号"
        " WHERE 記録マスター.UID = [wUID]"
        " AND 記録マスター.組 = [wKumi]"
        " AND 記録マスター.水路 >= [wSuiro]"
        " ORDER BY 記録マスター.水路");
    return q;
}

RptQuery eventResults(const ReportRequest& req)
{
    RptQuery q;
    // Returns one event's rows in lanes up to wSuiro. Rows with swimmer number 0 are excluded.
    q.sql = QStringLiteral(
        "SELECT 記録マスター.* ,"
        " チームマスター.チーム名 As 名称2,"
        " チームマスター.ヨミガナ as カナ2,"
        " チームマスター.所属番号,"
        " チームマスター.加盟団体番号,"
        " チームマスター.学校 As 学校2,"
        " チームマスター.チーム番号,"
        " 0 As 学年2,"
        " 所属.所属名 As 所属名2,"
        " 選手マスター.氏名 As 名称1,"
        " 選手マスター.カナ as カナ1,")
        + affiliationColumns(QStringLiteral(" "))
        + kResultsNames
        + QStringLiteral(
        ", 選手マスター.生年月日"
        " ,mt1300.sGakuR ")
        + kResultsFrom
        + QStringLiteral(" WHERE 記録マスター.UID = [wUID]"
                         " AND 記録マスター.水路 <= [wSuiro]"
                         " AND 記録マスター.選手番号 <> 0 ");
    QString declared = QStringLiteral("PARAMETERS wUID Long, wSuiro Long, pSlot Long");
    // pSlot is always bound, because every affiliation column reads it.
    q.binds << qMakePair(QStringLiteral("pSlot"), QVariant(int(req.defaultAffiliationSlot)));
    // The class condition is added only for a non-zero class index, and pClass is declared in step
    // with it.
    if (req.gintClassIndex != 0) {
        q.sql += QStringLiteral(" AND 記録マスター.クラス番号 = [pClass]");
        q.binds << qMakePair(QStringLiteral("pClass"), QVariant(int(req.gintClassIndex)));
        declared += QStringLiteral(", pClass Long");
    }
    // The declaration is added in front only after the optional class condition, so it lists
    // pClass exactly when the WHERE clause uses it.
    q.sql = declared + QStringLiteral("; ") + q.sql;
    // Rows are grouped by event, then ordered by the status, disqualification and ゴール columns,
    // with heat and lane last.
    q.sql += QStringLiteral(" ORDER BY 記録マスター.UID, 記録マスター.事由入力ステータス, 記録マスター.失格泳者,"
                            " 記録マスター.ゴール, 記録マスター.組, 記録マスター.水路");
    return q;
}

RptQuery heatResults(const ReportRequest& req, int16_t laneBound)
{
    RptQuery q;
    // Returns one heat in lanes up to laneBound, in lane order. Unlike eventResults, it keeps rows
    // with swimmer number 0 and has no class filter.
    q.sql = QStringLiteral(
        "SELECT 記録マスター.*,"
        " チームマスター.チーム名 As 名称2,"
        " チームマスター.所属番号,"
        " チームマスター.加盟団体番号,"
        " チームマスター.学校 As 学校2,"
        " チームマスター.チーム番号,"
        " チームマスター.ヨミガナ as カナ2,"
        " 0 As 学年2,"
        " 所属.所属名 As 所属名2,"
        " 選手マスター.氏名 As 名称1,"
        " 選手マスター.カナ as カナ1,"
        " 選手マスター.生年月日,")
        + affiliationColumns(QStringLiteral("   "))
        + kResultsNames
        + QStringLiteral(" ,mt1300.sGakuR ")
        + kResultsFrom
        + QStringLiteral(" WHERE 記録マスター.UID = [WUID] "
                         " AND 記録マスター.水路 <= [pLane]"
                         " AND 記録マスター.組 = [WKUMI]"
                         " ORDER BY 記録マスター.水路");
    q.sql = QStringLiteral("PARAMETERS WUID Long, WKUMI Long, pSlot Long, pLane Long; ") + q.sql;
    q.binds << qMakePair(QStringLiteral("pSlot"), QVariant(int(req.defaultAffiliationSlot)))
            << qMakePair(QStringLiteral("pLane"), QVariant(int(laneBound)));
    return q;
}

} // namespace

RptQuery funRptQuerySql(const QString& key, int16_t laneBound, const ReportRequest& req)
{
    // Keys are compared upper-cased, so Rpt030501 matches too. RPT030504 shares the event-results
    // query, and an unknown key returns an empty RptQuery.
    const QString k = key.toUpper();
    if (k == QLatin1String("RPT03020001")) return legs();
    if (k == QLatin1String("RPT03020002")) return heatRows();
    if (k == QLatin1String("RPT030501") || k == QLatin1String("RPT030504")) return eventResults(req);
    if (k == QLatin1String("RPT030502")) return heatResults(req, laneBound);
    return {};
}

int32_t funSelProgSql(RptQuery& q, const QStringList& selectedItemTexts)
{
    // q is reset, so binds from an earlier use cannot leak into this selection.
    q = RptQuery{};
    // The In list starts with Null so the SQL stays valid when nothing is selected: In (Null)
    // matches no row, and no PARAMETERS clause is written.
    QString sql = QStringLiteral("SELECT プログラム.*"
                                 ",クラス.クラス名称"
                                 ",mt1100.iTable "
                                 " FROM (プログラム LEFT JOIN mt1100 ON RTrim(プログラム.種目) = RTrim(mt1100.sKind))"
                                 " LEFT JOIN クラス ON プログラム.クラス番号 = クラス.番号"
                                 " WHERE プログラム.UID In (Null");
    int32_t n = 0;
    for (const QString& t : selectedItemTexts) {
        const int32_t uid = vb::CLng(t);   // a text that is no number is a conversion error
        ++n;
        // Each uid gets its own parameter. For example, selections 12 and 40 give In
        // (Null,[u1],[u2]) with u1 = 12 and u2 = 40, declared as PARAMETERS u1 Long, u2 Long;.
        const QString name = QStringLiteral("u%1").arg(n);
        sql += QStringLiteral(",[") + name + QLatin1Char(']');
        q.binds << qMakePair(name, QVariant(uid));
    }
    QString declared;
    for (int i = 1; i <= n; ++i)
        declared += (i == 1 ? QStringLiteral("PARAMETERS ") : QStringLiteral(", ")) + QStringLiteral("u%1 Long").arg(i);
    q.sql = (n > 0 ? declared + QStringLiteral("; ") : QString()) + sql + QLatin1Char(')');
    return n;
}

int32_t funSelProgSql(RptQuery& q)
{
    QStringList selected;
    // With no programme list on offer, the selection is empty and the count is 0.
    if (const IProgrammeList* list = forms::findOffer<IProgrammeList>())
        for (const ProgrammeRow& row : list->selectedProgrammes())
            selected << row.uid;
    return funSelProgSql(q, selected);
}

dao::Params RptQuery::params() const
{
    dao::Params p;
    // Each bind is passed by name, in the order the builder added it.
    for (const auto& [name, value] : binds) p.set(name, value);
    return p;
}

dao::QueryDef RptQuery::queryDef(dao::Database db) const
{
    dao::QueryDef qd = db.CreateQueryDef(QString(), sql);
    for (const auto& [name, value] : binds) qd.SetParameter(name, value);
    return qd;
}

} // namespace mdlReport
