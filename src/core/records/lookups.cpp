/*
 * Turns numbers stored in the meet into names, and computes ages. Each lookup opens a
 * parameterised recordset on gdbMeet, reads at most one row and closes it. The functions differ in
 * how they shape the text, and in whether errors are trapped here or left to the caller.
 * funClassName depends on funClassUmu from the settings code, and funCalcYear_Team sums funAge
 * over the four legs.
 */
#include "core/records/lookups.h"

#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "core/records/gamesetting.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"

#include <algorithm>

namespace records {

namespace {

// The number is bound as a parameter and only the first row is read. name stays empty when there
// is no row or when TrapErrors catches an error, because its result is ignored here.
QString nameByNumber(const QString& proc, const QString& sql, int32_t number, const QString& column)
{
    QString name;
    TrapErrors(proc, [&] {
        dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, dao::Params{number});
        if (!rs.IsEOF())
            name = funNullCnv(rs.Value(column), ncText, 0).toString();
        rs.Close();
    });
    return name;
}

} // namespace

QString funGetKamei(int32_t federationNo)
{
    return nameByNumber(QStringLiteral("funGetKamei"), QStringLiteral("Select * From 加盟団体 Where 加盟団体番号 = ?"),
                        federationNo, QStringLiteral("加盟団体名称"));
}

QString funGetDantai(int32_t organisationNo)
{
    return nameByNumber(QStringLiteral("funGetDantai"), QStringLiteral("Select * From 団体 Where 団体番号 = ?"),
                        organisationNo, QStringLiteral("団体名"));
}

QString funGetClassNameByNo(int16_t classNo)
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT クラス名称 FROM クラス WHERE 番号 = ?"),
                                              dao::dbOpenSnapshot, dao::Params{classNo});
    // funRecCount must be exactly 1, so two classes sharing a number also give an empty text.
    if (funRecCount(rs) != 1)
        return QString();
    // Column 0 is the only column selected, クラス名称.
    return vb::Trim(vb::CStr(rs.Value(0)));
}

QString funClassName(int16_t classNo, QString* kana)
{
    // Both outputs start as 20 blanks, so the no-classes case still returns fixed-width fields.
    const QString blanks(20, u' ');
    QString name = blanks;
    if (kana)
        *kana = blanks;
    if (!funClassUmu())
        return name;
    // Set before the query, so a missing row and a caught error both return this word; kana then
    // stays blank.
    name = QStringLiteral("クラス名なし");
    try {
        // One statement: reports ask on every page, seeding for every event.
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT クラス名称, カナ FROM クラス WHERE 番号 = ?"),
                                                  dao::dbOpenForwardOnly, dao::Params{classNo});
        if (!rs.IsEOF()) {
            name = funNullCnv(rs.Value(0), ncFixedText, 20).toString();
            if (kana)
                *kana = funNullCnv(rs.Value(1), ncFixedText, 20).toString();
        }
        rs.Close();
    } catch (const std::exception& e) {
        ShowDBErrBox(e, QStringLiteral("クラス名取得"), QStringLiteral("クラス"));
    }
    return name;
}

QString funShozokuName(const dao::Recordset& setting, const dao::Recordset& swimmer)
{
    const QString blanks(16, u' ');
    // A Null 主所属 counts as 0 and gives blanks. With 4 the meet decides: 選手使用所属 2 reads 所属名称２. If
    // the meet's value is also outside 1..3, the result is blanks.
    int slot = funNullCnv(swimmer.Value(QStringLiteral("主所属")), ncInteger, 0).toInt();
    if (slot == 4)
        slot = funNullCnv(setting.Value(QStringLiteral("選手使用所属")), ncInteger, 0).toInt();
    static const char16_t* const columns[] = {u"所属名称１", u"所属名称２", u"所属名称３"};
    if (slot < 1 || slot > 3)
        return blanks;
    return funNullCnv(swimmer.Value(QString::fromUtf16(columns[slot - 1])), ncFixedText, 16).toString();
}

bool funClassList(ListControl list)
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM クラス WHERE 番号 <> 0 ORDER BY 番号"),
                                              dao::dbOpenDynaset);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString name = vb::Trim(vb::CStr(rs.Value(QStringLiteral("クラス名称"))));
        // The all-classes entry, with data 0, is added only before the first class row and only
        // when the list was empty. An empty クラス table, or one holding only class 0, adds nothing.
        if (list.ListCount() == 0) {
            list.AddItem(QStringLiteral("全クラス対象"));
            list.SetItemData(list.NewIndex(), 0);
        }
        // Each entry carries its class's number: numbers need not run 1..n.
        list.AddItem(name);
        list.SetItemData(list.NewIndex(), vb::CLng(rs.Value(QStringLiteral("番号"))));
    }
    rs.Close();
    // A list that already held items returns true even when no class was added.
    return list.ListCount() >= 1;
}

QString funGakuName(const QString& sort)
{
    const QString general = QStringLiteral("一般");
    if (vb::Trim(sort).isEmpty())
        return general;
    // A non-numeric text raises a type mismatch for the caller instead of being queried.
    if (!vb::IsNumeric(sort))
        vb::Raise(vb::errTypeMismatch);
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT mt1300.sGaku FROM mt1300 WHERE iSort = ?"),
                                              dao::dbOpenDynaset, dao::Params{vb::CDbl(sort)});
    // An unknown sort number falls back to 一般, like a blank text.
    const QString word = rs.IsEOF() ? general : vb::CStr(rs.Value(0));
    rs.Close();
    return word;
}

int32_t funAge(const QDate& a, const QDate& b)
{
    if (!a.isValid() || !b.isValid())
        return 0;
    // The earlier date is taken as the birth date, so the order of the arguments does not matter.
    const QDate& birth = std::min(a, b);
    const QDate& day = std::max(a, b);
    int32_t age = day.year() - birth.year();
    // A year counts only once the birth month and day are reached: the day before a tenth birthday
    // gives 9. A birth on 29 February reaches its birthday on 1 March in other years.
    if (day.month() < birth.month() || (day.month() == birth.month() && day.day() < birth.day()))
        --age;
    return age;
}

int16_t funCalcYear_Team(const QDate& date, int32_t swimmer1, int32_t swimmer2, int32_t swimmer3, int32_t swimmer4)
{
    int32_t sum = 0;
    const bool ok = TrapErrors(QStringLiteral("funCalcYear_Team"), [&] {
        for (const int32_t no : {swimmer1, swimmer2, swimmer3, swimmer4}) {
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター WHERE 選手番号 = ?"),
                                                      dao::dbOpenSnapshot, dao::Params{no});
            // A leg whose number matches no row, or more than one row, adds nothing.
            if (funRecCount(rs) == 1)
                sum += funAge(vb::CDate(rs.Value(QStringLiteral("生年月日"))).date(), date);
            rs.Close();
        }
    });
    // The sum is narrowed to 16 bits. A trapped error gives 0 for the whole team, even when
    // earlier legs were already summed.
    return ok ? int16_t(sum) : int16_t(0);
}

} // namespace records
