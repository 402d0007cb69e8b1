#include "core/db/dblock.h"

#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "platform/ui/msgbox.h"

#include <QRandomGenerator>
#include <chrono>
#include <thread>

QString gstrDBErrText;
QString gstrDBErrTarget;

namespace {

// Another terminal holds the lock table or a row of it.
bool isBusy(int number)
{
    switch (number) {
    case dao::errLockedByUser:
    case dao::errTableLockInUse:
    case dao::errTableLockRefused:   // the engine's "locked" as opposed to "busy"
        return true;
    default:
        return false;
    }
}

// A concurrent change is simply tried again, but not for ever.
constexpr int kChangedRetries = 20;

void sleepWait(int /*attempt*/, int units)
{
    // A unit is ten microseconds: 10 to 40 ms on the first try, up to a second on the fifth.
    std::this_thread::sleep_for(std::chrono::microseconds(units * 10));
}

LockWait& lockWait()
{
    static LockWait w = sleepWait;
    return w;
}

// The back-off of one failed try. False when the user gave up.
bool backOff(int& n)
{
    ++n;
    if (n > 5) {
        if (ui::MsgBox(QStringLiteral("データ管理情報が取得できませんでした。再取得しますか？"), ui::vbYesNo) != ui::vbYes)
            return false;
        n = 1;
    }
    const int units = (QRandomGenerator::global()->bounded(3000) + 1000) * n * n;
    lockWait()(n, units);
    return true;
}

void rollbackQuietly()
{
    try {
        if (gwsMeet && gwsMeet->TransactionLevel() > 0)
            gwsMeet->Rollback();
    } catch (const dao::DaoError&) {
    }
}

// One write to the lock table, tried again while another terminal holds it
// (the operator decides after five tries) and after a concurrent change (a
// bounded number of times). Any other failure is shown with the caller's text.
template <class Attempt, class FailureText>
bool retryOnLockTable(Attempt attempt, FailureText failureText)
{
    int n = 0;
    int changed = 0;
    for (;;) {
        try {
            return attempt();
        } catch (const dao::DaoError& e) {
            if (isBusy(e.number)) {
                if (!backOff(n))
                    return false;
                continue;
            }
            if (e.number == dao::errDataChanged && ++changed <= kChangedRetries)
                continue;
            ui::MsgBox(failureText(e), ui::vbCritical);
            return false;
        }
    }
}

struct LockText {
    int id;
    const char* name;
};
const LockText kLockTexts[] = {
    {1001, "設定用データ"}, {1006, "ポイント設定"}, {1009, "エントリーデータ"}, {1010, "クラスデータ"},
    {1012, "プールコンディション"}, {1013, "プログラム"}, {1014, "レーン設定"}, {1016, "記録データ"},
    {1017, "所属データ"}, {1018, "プログラム"}, {1019, "新記録名称設定"}, {1020, "選手データ"},
    {1021, "大会設定"}, {1022, "団体"}, {1023, "基本項目"},
};

} // namespace

void setLockWait(LockWait wait)
{
    lockWait() = wait ? std::move(wait) : LockWait(sleepWait);
}

namespace {

// Sets one lock row in the open transaction; false when taking a row
// another save holds.
bool setLockRow(const DBLockRow& row, bool Flg)
{
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT * FROM ACCESS_TABLE WHERE 番号 = ? AND lUID = ? AND 組 = ?"), dao::dbOpenDynaset,
        dao::Params{row.tb, row.uid, row.kumi});
    bool result = true;
    if (rs.IsEOF()) {
        rs.AddNew();
        rs.SetValue(QStringLiteral("番号"), row.tb);
        rs.SetValue(QStringLiteral("lUID"), row.uid);
        rs.SetValue(QStringLiteral("組"), row.kumi);
        rs.SetValue(QStringLiteral("フラグ"), Flg ? -1 : 0);
        rs.Update();
    } else {
        const QVariant held = rs.Value(QStringLiteral("フラグ"));
        const bool isHeld = !held.isNull() && held.toInt() != 0;
        if (isHeld && Flg) {
            result = false;
        } else if (isHeld != Flg) {
            rs.Edit();
            rs.SetValue(QStringLiteral("フラグ"), Flg ? -1 : 0);
            rs.Update();
        }
    }
    rs.Close();
    return result;
}

} // namespace

int DBWrite_CheckRows(const QList<DBLockRow>& rows, bool Flg)
{
    if (rows.isEmpty())
        return 0;
    // The row being written, for the refusal and the error text.
    DBLockRow at = rows.first();
    const bool done = retryOnLockTable(
        [&] {
            at = rows.first();
            if (!gwsMeet || !gdbMeet.IsOpen())
                throw dao::DaoError(91, QStringLiteral("オブジェクト変数が設定されていません。"), QStringLiteral("Marlune"));
            // Only the level begun here is undone: inside a caller's
            // transaction this is a savepoint of it.
            const int level = gwsMeet->TransactionLevel();
            try {
                // The outer transaction holds the lock table against every other terminal until commit.
                gwsMeet->BeginTrans();
                bool result = true;
                for (const DBLockRow& row : rows) {
                    at = row;
                    if (!setLockRow(row, Flg)) {
                        result = false;
                        break;
                    }
                }
                if (result)
                    gwsMeet->CommitTrans();
                else
                    gwsMeet->Rollback();
                return result;
            } catch (const dao::DaoError&) {
                if (gwsMeet->TransactionLevel() > level)
                    rollbackQuietly();
                throw;
            }
        },
        [&](const dao::DaoError& e) {
            return QStringLiteral("DBWrite_Check: TB=") + QString::number(at.tb) + QStringLiteral(" Flg=") +
                   (Flg ? QStringLiteral("True") : QStringLiteral("False")) + QStringLiteral(" (") +
                   QString::number(e.number) + QStringLiteral(") ") + e.description;
        });
    return done ? 0 : at.tb;
}

bool DBWrite_Check(int TB, bool Flg, int32_t lUID, int kumi)
{
    return DBWrite_CheckRows({DBLockRow{TB, lUID, kumi}}, Flg) == 0;
}

bool DBWrite_HeldElsewhere(int TB, int32_t lUID, int kumi)
{
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT フラグ FROM ACCESS_TABLE WHERE 番号 = ? AND lUID = ? AND 組 = ? AND フラグ <> 0"),
        dao::dbOpenSnapshot, dao::Params{TB, lUID, kumi});
    return !rs.IsEOF();
}

bool Access_Table_DELETE()
{
    return retryOnLockTable(
        [] {
            if (!gdbMeet.IsOpen())
                return false;
            gdbMeet.Execute(QStringLiteral("DELETE FROM ACCESS_TABLE"), dao::dbFailOnError);
            return true;
        },
        [](const dao::DaoError& e) {
            return QStringLiteral("Access_Table_DELETE: (") + QString::number(e.number) + QStringLiteral(")") +
                   e.description;
        });
}

QString funLockRefusal(int TB, bool programmeEditor)
{
    QString name;
    for (const LockText& t : kLockTexts)
        if (t.id == TB)
            name = QString::fromUtf8(t.name);
    return QStringLiteral("他の処理で") + name + QStringLiteral("の登録中です。") + QStringLiteral("\r\n") +
           (programmeEditor ? QStringLiteral("この登録処理は行えません。ご確認ください。")
                            : QStringLiteral("この登録処理は中断します。ご確認ください。"));
}

void subLockRefused(int TB, bool programmeEditor)
{
    ui::MsgBox(funLockRefusal(TB, programmeEditor), ui::vbCritical);
}

int32_t funDBErr(int32_t number, QString& text)
{
    static const int32_t kOtherTerminal[] = {3006, 3008, 3022, 3027, 3028, 3043, 3045, 3078, 3158, 3164, 3167, 3186,
                                             3187, 3188, 3189, 3197, 3202, 3211, 3218, 3260, 3261, 3262, 3356};
    text = dao::ErrorText(number) + QStringLiteral("(") + QString::number(number) + QStringLiteral(")");
    for (int32_t code : kOtherTerminal)
        if (code == number)
            return number;
    text.clear();
    return 0;
}

void ShowDBErrBox(const std::exception& e, const QString& title, const QString& dataName)
{
    const vb::Error err = ErrOf(e);
    QString text;
    const int32_t sorted = funDBErr(err.number(), text);
    if (sorted == 0) {
        ui::MsgBox(err.description(), ui::vbCritical, title);
        return;
    }
    if (sorted == dao::errTableExclusive || sorted == dao::errTableLockedExclusive ||
        sorted == dao::errTableExclusiveByUser)
        text += QStringLiteral("\r(対象：") + dataName + QStringLiteral("データ)");
    ui::MsgBox(text, ui::vbExclamation, title);
}
