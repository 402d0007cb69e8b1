#pragma once
// Write locks shared by every terminal of a meet (rows of ACCESS_TABLE) and
// the sorting of database errors caused by other terminals.
#include <QList>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>

// Lock identifiers.
enum : int {
    LOCK_SETTEI = 1001,      // 設定用データ
    LOCK_POINT = 1006,       // ポイント設定
    LOCK_ENTRY = 1009,       // エントリーデータ
    LOCK_CLASS = 1010,       // クラスデータ
    LOCK_POOLCON = 1012,     // プールコンディション
    LOCK_PROGRAM = 1013,     // プログラム
    LOCK_LANE = 1014,        // レーン設定
    LOCK_KIROKU = 1016,      // 記録データ (whole area, or one heat)
    LOCK_SHOZOKU = 1017,     // 所属データ
    LOCK_NEWREC = 1018,      // 新記録
    LOCK_SINMEI = 1019,      // 新記録名称設定
    LOCK_SENSYU = 1020,      // 選手データ
    LOCK_TAIKAI = 1021,      // 大会設定
    LOCK_DANTAI = 1022,      // 団体
    LOCK_KIHON = 1023,       // 基本項目
};

// Takes (Flg true) or releases (Flg false) the lock TB, for the whole data
// area (lUID 0, 組 0) or for one heat of an event. True when taken or
// released; false when another save holds it, when the user gave up after the
// retries, or on an error (shown here). A refusal shows nothing: the caller
// shows funLockRefusal(TB).
bool DBWrite_Check(int TB, bool Flg, int32_t lUID = 0, int kumi = 0);

// One lock row: a whole data area (uid 0, kumi 0) or one heat of an event.
struct DBLockRow {
    int tb = 0;
    int32_t uid = 0;
    int kumi = 0;
};

// DBWrite_Check for several rows in one transaction: the other terminals
// see all of them taken (or released) or none, and one commit makes them
// durable. 0 when every row is done; else the TB of the row not done
// (nothing is taken then): another save holds it, or the user gave up, or an
// error was shown here. Inside an open transaction the rows are written in
// it and become visible with its commit.
int DBWrite_CheckRows(const QList<DBLockRow>& rows, bool Flg);

// Inside a write transaction, which keeps every other terminal's writes out
// until it ends: true when another save holds the lock TB for the whole data
// area or for one heat. A save that takes and gives back the lock within
// its own transaction asks this instead: the other terminals would never see
// the row taken, and writing it would only add to what the commit writes.
bool DBWrite_HeldElsewhere(int TB, int32_t lUID = 0, int kumi = 0);

// Deletes every lock row (書込み情報初期化). False when the user gave up or on error.
bool Access_Table_DELETE();

// The refusal of lock TB: "他の処理で…の登録中です。" CR LF "この登録処理は中断します。ご確認ください。"
// (the event programme editor's form ends "この登録処理は行えません。ご確認ください。").
QString funLockRefusal(int TB, bool programmeEditor = false);

// Shows funLockRefusal(TB) with the error icon.
void subLockRefused(int TB, bool programmeEditor = false);

// The text of the last sorted error and the name of the data it concerns
// ("(対象：大会設定データ)" ...), for the callers' messages.
extern QString gstrDBErrText;
extern QString gstrDBErrTarget;

// Sets text to the engine's message for the number followed by "(" number ")"
// and returns the number when it is one caused by other terminals; otherwise
// sets text to "" and returns 0.
int32_t funDBErr(int32_t number, QString& text);

// The box of a failure sorted by funDBErr, titled with the operation: a number
// caused by other terminals shows the sorted text (for 3008, 3189 and 3261
// followed by CR and "(対象：" + dataName + "データ)") with the exclamation
// icon; any other failure its own message with the error icon.
void ShowDBErrBox(const std::exception& e, const QString& title, const QString& dataName);

// The waits of the back-off between two tries on a busy lock table. Tests
// replace it to count the waits; the default sleeps.
using LockWait = std::function<void(int attempt, int units)>;
void setLockWait(LockWait wait);
