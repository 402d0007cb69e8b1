/*
 * Builds the pieces the entry lists share from the meet database: the selected events of the 予選
 * and タイム決勝 rounds, a parameterised WHERE clause that picks the entrants of one sex, stroke and
 * distance, the list of entered groups with their counts, and the text forms of times, ages,
 * affiliations and byte-width columns. Each query opens a forward-only recordset on gdbMeet and
 * binds its values through dao::Params, so every builder must append values in the same order as
 * its placeholders. entrantCondition is the core: groupCount wraps it in a Count(*), and the
 * report code adds its own joins, class test and ORDER BY after it.
 */
#include "reports/entry_lists/entryparts.h"

#include "core/db/meetdb.h"
#include "core/records/lookups.h"
#include "core/text/bytetext.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "reports/common/pages.h"
#include "reports/rptquery.h"

namespace reports::entry_lists {

using common::num;
using common::str;

bool selectedEvents(std::vector<Event>& out)
{
    // Cleared first, so a false return leaves the vector empty rather than holding an earlier
    // call's events.
    out.clear();
    mdlReport::RptQuery q;
    // funSelProgSql fills q with the selection's SQL and parameters; zero means nothing is
    // selected.
    if (mdlReport::funSelProgSql(q) == 0) return false;
    // The round filter starts with " AND", so q.sql must already end inside its WHERE clause;
    // q.params() binds the selection's own values.
    dao::Recordset rs = gdbMeet.OpenRecordset(
        q.sql + QStringLiteral(" AND Trim(プログラム.予決) In ('予選','タイム決勝') ORDER BY プログラム.競技番号, プログラム.UID"),
        dao::dbOpenForwardOnly, q.params());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Event e;
        e.uid = rs.Value(QStringLiteral("UID"));
        e.kyogiNo = rs.Value(QStringLiteral("競技番号"));
        e.printNo = rs.Value(QStringLiteral("印刷用番号"));
        e.sex = rs.Value(QStringLiteral("性別"));
        e.stroke = rs.Value(QStringLiteral("種目"));
        e.distance = rs.Value(QStringLiteral("距離"));
        e.classNo = rs.Value(QStringLiteral("クラス番号"));
        e.round = rs.Value(QStringLiteral("予決"));
        e.className = rs.Value(QStringLiteral("クラス名称"));
        // Only iTable is turned into a number; the other fields stay QVariant so a Null reaches
        // the headers unchanged.
        e.iTable = num(rs.Value(QStringLiteral("iTable")));
        out.push_back(e);
    }
    return true;
}

QString entrantCondition(const QString& prefix, const QVariant& sex, const QVariant& stroke, const QVariant& distance,
                         const std::vector<int32_t>* classes, dao::Params& params)
{
    // A withdrawal is any non-zero 不参加; a Null takes part.
    QString sql = QStringLiteral(" WHERE %1性別 = ? AND RTrim(%1種目) = ? AND RTrim(%1距離) = ? AND Nz(%1不参加,0) = 0")
                      .arg(prefix);
    // Values go in placeholder order: sex, stroke, distance, then one per class. Stroke and
    // distance are RTrimmed to match the RTrim on the column side.
    params.add(num(sex));
    params.add(vb::RTrim(str(stroke)));
    params.add(vb::RTrim(str(distance)));
    if (classes) {
        // The list opens with Null so it is never empty: with an empty classes vector the text is
        // "In (Null)", which no row satisfies. With classes {2, 5} the text is " AND クラス番号 In
        // (Null,?,?)" and 2 and 5 are appended to params.
        sql += QStringLiteral(" AND %1クラス番号 In (Null").arg(prefix);
        for (int32_t c : *classes) {
            sql += QStringLiteral(",?");
            params.add(c);
        }
        sql += QLatin1Char(')');
    }
    return sql;
}

QDate referenceDate(const records::typGameSetting& g)
{
    // Trimmed first, so blank padding around a stored date does not make IsDate fail.
    const QString t = g.基準日.trimmed();
    if (vb::IsDate(t)) return vb::CDate(t).date();
    return QDate::currentDate();
}

int affiliationSlot(const QVariant& main, int16_t meetSlot)
{
    // A Null or blank 主所属 means no affiliation, before any number is read from it.
    if (main.isNull() || str(main).trimmed().isEmpty()) return 0;
    const int32_t m = num(main);
    // Example: main 4 with meetSlot 2 gives slot 2; main 5, or main 4 with meetSlot 0, gives 0,
    // since only 1 to 3 pass.
    const int32_t slot = m == 4 ? meetSlot : m;
    return slot >= 1 && slot <= 3 ? slot : 0;
}

QString fixedBytes(const QVariant& v, int n)
{
    return funNullCnv(v, ncFixedText, int16_t(n)).toString();
}

QString padBytes(const QString& t, int n)
{
    // LenByte counts bytes, so a double-byte character counts two. A 3-byte text with n 5 gets two
    // spaces; a text already at or over n comes back uncut.
    const int bytes = LenByte(t);
    return bytes >= n ? t : t + QString(n - bytes, u' ');
}

QString entryTime(const QVariant& v)
{
    const QString t = str(v);
    // The test uses the trimmed text, but the returned text keeps its padding; "1:0#.50" comes
    // back as "1:00.50".
    if (t.trimmed().isEmpty() || t.trimmed() == QStringLiteral("99:99.99")) return QString();
    return ReplaceAll(t, QStringLiteral("#"), QStringLiteral("0"));
}

int ageAt(const QVariant& birth, const QDate& reference)
{
    const QString t = str(birth).trimmed();
    // -1 is the no-date signal; callers test for a negative age.
    if (t.isEmpty() || !vb::IsDate(t)) return -1;
    return records::funAge(vb::CDate(t).date(), reference);
}

std::vector<Group> enteredGroups(bool classes, bool teams)
{
    const QString table = teams ? QStringLiteral("チームマスター") : QStringLiteral("エントリー");
    const QString cls = classes ? QStringLiteral(", クラス番号") : QString();
    // The counts of all groups come from one pass over the table, matched
    // to a group as its own count would match (trailing blanks ignored).
    const QString sql =
        QStringLiteral("SELECT g.性別, g.種目, g.距離") + (classes ? QStringLiteral(", g.クラス番号") : QStringLiteral(", Null"))
        + QStringLiteral(", IFNULL(c.n, 0) FROM (SELECT DISTINCT 性別, Trim(種目) AS 種目, 距離") + cls
        + QStringLiteral(" FROM ") + table + QStringLiteral(") AS g LEFT JOIN (SELECT 性別, RTrim(種目) AS s, RTrim(距離) AS d") + cls
        + QStringLiteral(", Count(*) AS n FROM ") + table
        + QStringLiteral(" WHERE Nz(不参加,0) = 0 GROUP BY 性別, RTrim(種目), RTrim(距離)") + cls
        + QStringLiteral(") AS c ON c.性別 = g.性別 AND c.s = RTrim(g.種目) AND c.d = RTrim(g.距離)")
        + (classes ? QStringLiteral(" AND c.クラス番号 = g.クラス番号") : QString())
        + QStringLiteral(" LEFT JOIN mt1100 ON g.種目 = mt1100.sKind"
                         " LEFT JOIN mt1200 ON g.距離 = mt1200.sDis"
                         " ORDER BY g.性別, mt1100.iSort, mt1200.iSort")
        + (classes ? QStringLiteral(", g.クラス番号") : QString());
    // Subquery g lists every distinct group, withdrawn entries included; the LEFT JOIN to c with
    // IFNULL gives 0 to a group whose entries have all withdrawn. mt1100 and mt1200 are joined
    // only for their sort keys.
    std::vector<Group> out;
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        out.push_back(Group{rs.Value(0), rs.Value(1), rs.Value(2), rs.Value(3), num(rs.Value(4))});
    return out;
}

int32_t groupCount(const Group& g, bool classes, bool teams)
{
    dao::Params p;
    std::vector<int32_t> cls{num(g.classNo)};
    const QString sql = QStringLiteral("SELECT Count(*) FROM ")
                        + (teams ? QStringLiteral("チームマスター") : QStringLiteral("エントリー"))
                        + entrantCondition(QString(), g.sex, g.stroke, g.distance, classes ? &cls : nullptr, p);
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly, p);
    // Count(*) always yields one row; the EOF test only guards the read.
    return rs.IsEOF() ? 0 : num(rs.Value(0));
}

std::optional<int32_t> teamAge(const int32_t legs[4], const QDate& reference)
{
    int32_t total = 0;
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        // A leg number of 0 means no swimmer for that leg.
        if (legs[i] == 0) continue;
        any = true;
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 生年月日 FROM 選手マスター WHERE 選手番号 = ?"),
                                                  dao::dbOpenForwardOnly, dao::Params{legs[i]});
        // An unregistered swimmer adds nothing, but `any` is already true. With legs {12, 0, 0, 0}
        // and no swimmer 12, the result is 0, not nothing.
        if (rs.IsEOF()) continue;
        const int age = ageAt(rs.Value(0), reference);
        // One unreadable birth date drops the whole sum, so no partial age is printed.
        if (age < 0) return std::nullopt;
        total += age;
    }
    if (!any) return std::nullopt;
    return total;
}

} // namespace reports::entry_lists
