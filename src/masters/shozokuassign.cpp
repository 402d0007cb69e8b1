/*
 * Rebuilds 所属 from 選手マスター in one pass. funShozokuAssign reads the meet's slot setting and hands
 * assign to guarded::run under LOCK_SHOZOKU. assign empties 所属 and reads the swimmers sorted by
 * the name in their main slot. It opens a new affiliation number each time that name changes and
 * writes the number back into the main slot's number column. Finally it points each relay team at
 * the lowest-numbered affiliation whose right-trimmed name equals the team name.
 */
#include "masters/shozokuassign.h"

#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "core/records/gamesetting.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"

#include <QStringList>
#include <cstdint>

namespace masters {

namespace {

QString rtrim(QString s)
{
    // Only trailing whitespace goes; leading spaces stay part of the name, so " A" and "A" form
    // separate groups.
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// The three arrays are indexed by slot - 1: slot 2 reads 所属名称２ and its kana, and writes its number
// into 所属２.
const char* const kNameCols[] = {"所属名称１", "所属名称２", "所属名称３"};
const char* const kKanaCols[] = {"所属名称１カナ", "所属名称２カナ", "所属名称３カナ"};
const char* const kNoCols[] = {"所属１", "所属２", "所属３"};

// The main slot (1 to 3) of a swimmer, 0 for none. A swimmer whose main
// slot was never set uses the meet's slot, as 4 does.
int mainSlot(const QVariant& code, int16_t meetSlot)
{
    // A null or blank 主所属 counts as 4. With meetSlot 2, a code of 4 becomes slot 2; a code of 0 or
    // 5, or 4 with a meet slot outside 1 to 3, gives 0 and the swimmer is skipped.
    const int k = code.isNull() || code.toString().trimmed().isEmpty() ? 4 : int(vb::CInt(code));
    const int slot = k == 4 ? meetSlot : k;
    return slot >= 1 && slot <= 3 ? slot : 0;
}

bool assign(int16_t meetSlot)
{
    gdbMeet.Execute(QStringLiteral("DELETE FROM 所属"));
    // Nz(主所属,4) mirrors mainSlot inside the query, so the ORDER BY follows the same slot the loop
    // uses. Each nested IIf yields that slot's name, or Null when no slot applies. Each of its
    // three ? is the meet slot, hence the three equal parameters.
    const QString k = QStringLiteral("Nz(主所属,4)");
    auto pick = [&k](int slot) {
        return QStringLiteral("IIf(%1 = %2 Or (%1 = 4 And ? = %2),%3,").arg(k).arg(slot).arg(QString::fromUtf8(kNameCols[slot - 1]));
    };
    const QString sql = QStringLiteral("SELECT 選手番号, 主所属, 所属名称１, 所属名称１カナ, 所属名称２, 所属名称２カナ, "
                                       "所属名称３, 所属名称３カナ FROM 選手マスター ORDER BY RTrim(")
        + pick(1) + pick(2) + pick(3) + QStringLiteral("Null))))");
    dao::Recordset sw = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot,
                                              dao::Params{int(meetSlot), int(meetSlot), int(meetSlot)});
    int32_t last = 0;
    QString group;
    bool inGroup = false;
    // Rows arrive sorted by the right-trimmed name, so equal names are adjacent and one number per
    // run of equal names gives one number per distinct name.
    for (; !sw.IsEOF(); sw.MoveNext()) {
        const int slot = mainSlot(sw.Value(QStringLiteral("主所属")), meetSlot);
        if (slot == 0)
            continue;
        const QString name = rtrim(funNullCnv(sw.Value(QString::fromUtf8(kNameCols[slot - 1])), ncText, 0).toString());
        // A blank main-slot name keeps number 0, and that 0 is still written into the swimmer's
        // slot column.
        int32_t number = 0;
        if (!name.trimmed().isEmpty()) {
            if (!inGroup || name != group) {
                // Stops with an error before the counter could wrap past its largest value.
                if (last == INT32_MAX)
                    throw vb::Error(6);
                ++last;
                group = name;
                inGroup = true;
                // The reading stored is the one on the first swimmer of each name group; later
                // swimmers with the same name do not change it.
                const QString kana = rtrim(funNullCnv(sw.Value(QString::fromUtf8(kKanaCols[slot - 1])), ncText, 0).toString());
                gdbMeet.Execute(QStringLiteral("INSERT INTO 所属 (所属番号, 所属名, ヨミガナ) VALUES (?, ?, ?)"),
                                dao::Params{last, name, kana});
            }
            number = last;
        }
        gdbMeet.Execute(QStringLiteral("UPDATE 選手マスター SET ") + QString::fromUtf8(kNoCols[slot - 1])
                            + QStringLiteral(" = ? WHERE 選手番号 = ?"),
                        dao::Params{number, sw.Value(QStringLiteral("選手番号"))});
    }
    sw.Close();
    // Min over an empty match yields Null, so a team whose name matches no affiliation gets a Null
    // number.
    gdbMeet.Execute(QStringLiteral("UPDATE チームマスター SET 所属番号 = (SELECT Min(所属.所属番号) FROM 所属 "
                                   "WHERE RTrim(所属.所属名) = RTrim(チームマスター.チーム名))"));
    return true;
}

} // namespace

bool funShozokuAssign()
{
    int16_t meetSlot = 0;
    // A missing setting stops before anything is deleted.
    if (!records::funTaikaiGetValue(QStringLiteral("選手使用所属"), meetSlot)) {
        ShowErrText(QStringLiteral("funShozokuAssign"),
                    QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
        return false;
    }
    guarded::Save save;
    // The editors' affiliation saves wait while the table is rebuilt.
    save.locks = {LOCK_SHOZOKU};
    save.write = [meetSlot] { return assign(meetSlot); };
    save.proc = QStringLiteral("funShozokuAssign");
    // Only the Saved result counts as success; every other outcome returns false.
    return guarded::run(save) == guarded::Result::Saved;
}

} // namespace masters
