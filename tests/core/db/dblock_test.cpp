// Write locks between terminals (separate processes on one meet file) and
// the sorting of database errors.
#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"
#include "support/terminal.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <cstdio>

namespace {

// ------------------------------------------------------------------ the other terminal
// Jobs of the second terminal (support/terminal.h) besides taking and releasing.

// Holds the lock table until the parent closes our input.
const bool kBusyJob = registerTerminalJob(QStringLiteral("busy"), [](const QStringList&) {
    // The open transaction with an inserted row keeps the file's write lock, so the parent's lock
    // attempts stay busy until the rollback below.
    gwsMeet->BeginTrans();
    gdbMeet.Execute(QStringLiteral("INSERT INTO ACCESS_TABLE (番号, lUID, 組, フラグ) VALUES (9999, 0, 0, 0)"));
    // Flushed at once so the parent's waitUntilReady sees the line while this process is still
    // blocked on its input.
    std::printf("ready\n");
    std::fflush(stdout);
    char buf[16];
    // fgets returns null only once the parent closes the write channel, which ends the hold.
    while (std::fgets(buf, sizeof buf, stdin)) {
    }
    // Rolling back leaves no row 9999, which the parent checks afterwards.
    gwsMeet->Rollback();
    return 0;
});

// Reads, adds one and writes back the counter, each time under the heat lock.
const bool kStoreJob = registerTerminalJob(QStringLiteral("store"), [](const QStringList& a) {
    // A missing or non-numeric argument gives zero rounds.
    const int times = a.value(0).toInt();
    for (int i = 0; i < times; ++i) {
        // Polls every 200 microseconds until the heat lock is taken, while the other terminal may
        // be holding it.
        while (!DBWrite_Check(LOCK_KIROKU, true, 70000, 1))
            QThread::usleep(200);
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT D0150 FROM mt1000"), dao::dbOpenSnapshot);
        const int value = rs.Value(0).toInt();
        rs.Close();
        // The pause widens the gap between read and write, so two terminals without the lock would
        // lose increments.
        QThread::usleep(100);   // the operator's save takes a moment
        gwsMeet->BeginTrans();
        gdbMeet.Execute(QStringLiteral("UPDATE mt1000 SET D0150 = ?"), dao::Params{value + 1});
        gwsMeet->CommitTrans();
        // A failed release ends the process with a nonzero exit code, which the parent reports.
        if (!DBWrite_Check(LOCK_KIROKU, false, 70000, 1))
            return 4;
    }
    return 0;
});

// Reads one lock row's flag: -1 for taken, 0 for free, and 99 when the row does not exist.
int flag(TempMeet& meet, int tb, int uid = 0, int kumi = 0)
{
    const QVariant v = meet.scalar(QStringLiteral("SELECT フラグ FROM ACCESS_TABLE WHERE 番号 = ? AND lUID = ? AND 組 = ?"),
                                   {tb, uid, kumi});
    return v.isNull() ? 99 : v.toInt();
}

class LockFixture : public MeetFixture {
protected:
    void SetUp() override
    {
        MeetFixture::SetUp();
        testProgramDir();
        // funDBCheck makes the lock table every lock test needs; testProgramDir lets it find
        // DBCheck.ini.
        ASSERT_EQ(funDBCheck(), 0);
    }
};

} // namespace

// ------------------------------------------------------------------ one terminal

TEST_F(LockFixture, TakeAndReleaseFollowTheRowState)
{
    // No box may be shown, not even when a take is refused.
    ui::MsgBoxScript boxes;
    struct Step {
        bool take;
        bool expected;
        int flagAfter;   // 99: no row
    } steps[] = {
        {false, true, 0},    // releasing a lock never used adds its row, free
        {false, true, 0},    // releasing a free lock writes nothing
        {true, true, -1},
        {true, false, -1},   // held: refused, also for the terminal that holds it
        {false, true, 0},
        {true, true, -1},
    };
    // Each step depends on the row state the previous step left behind.
    for (const Step& s : steps) {
        EXPECT_EQ(DBWrite_Check(LOCK_TAIKAI, s.take), s.expected);
        EXPECT_EQ(flag(*meet, LOCK_TAIKAI), s.flagAfter);
    }
    // All six steps share one row.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM ACCESS_TABLE")).toInt(), 1);
    EXPECT_TRUE(boxes.shown().empty());
    // Neither takes nor releases leave a transaction open.
    EXPECT_EQ(gwsMeet->TransactionLevel(), 0);
}

TEST_F(LockFixture, HeatLocksAndAreaLocksAreDistinctRows)
{
    EXPECT_TRUE(DBWrite_Check(LOCK_KIROKU, true));
    // Each UID and heat pair is its own row: 12/3 is refused a second time while 12/4 is still
    // free.
    EXPECT_TRUE(DBWrite_Check(LOCK_KIROKU, true, 12, 3));
    EXPECT_FALSE(DBWrite_Check(LOCK_KIROKU, true, 12, 3));
    EXPECT_TRUE(DBWrite_Check(LOCK_KIROKU, true, 12, 4));
    // Event UIDs above 32767 keep their own rows (no 16-bit wrap to -25536).
    EXPECT_TRUE(DBWrite_Check(LOCK_KIROKU, true, 40000, 1));
    // 40000 - 65536 is -25536, the value a 16-bit wrap would give; it is taken as a separate row,
    // and the 40000 row keeps flag -1.
    EXPECT_TRUE(DBWrite_Check(LOCK_KIROKU, true, 40000 - 65536, 1));
    EXPECT_EQ(flag(*meet, LOCK_KIROKU, 40000, 1), -1);
    // Releasing with the default arguments frees only that row, so 12/3 stays held.
    EXPECT_TRUE(DBWrite_Check(LOCK_KIROKU, false));
    EXPECT_FALSE(DBWrite_Check(LOCK_KIROKU, true, 12, 3));
    // Deleting every lock row frees them all at once, so 12/3 can be taken again.
    EXPECT_TRUE(Access_Table_DELETE());
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM ACCESS_TABLE")).toInt(), 0);
    EXPECT_TRUE(DBWrite_Check(LOCK_KIROKU, true, 12, 3));
}

TEST(LockRows, WithoutAnOpenMeetNothingIsTaken)
{
    // No meet is open here, so there is no lock table to write.
    subMDBClose();
    ui::MsgBoxScript boxes;
    EXPECT_FALSE(DBWrite_Check(LOCK_TAIKAI, true));
    EXPECT_FALSE(Access_Table_DELETE());
}

TEST(LockRows, RefusalTexts)
{
    struct Case {
        int tb;
        const char* first;
    } cases[] = {
        {1001, "他の処理で設定用データの登録中です。"}, {1006, "他の処理でポイント設定の登録中です。"},
        {1013, "他の処理でプログラムの登録中です。"},   {1018, "他の処理でプログラムの登録中です。"},
        {1016, "他の処理で記録データの登録中です。"},   {1021, "他の処理で大会設定の登録中です。"},
        {1023, "他の処理で基本項目の登録中です。"},
    };
    // Each refusal is a data-area sentence followed by the same closing sentence; 1013 and 1018
    // share their text.
    for (const Case& c : cases)
        EXPECT_EQ(funLockRefusal(c.tb),
                  QString::fromUtf8(c.first) + QStringLiteral("\r\nこの登録処理は中断します。ご確認ください。"))
            << c.tb;
    // Passing true swaps the closing sentence for another one.
    EXPECT_TRUE(funLockRefusal(LOCK_PROGRAM, true).endsWith(QStringLiteral("この登録処理は行えません。ご確認ください。")));
    ui::MsgBoxScript boxes;
    // subLockRefused shows the refusal as a critical box.
    subLockRefused(LOCK_SENSYU);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].buttons & ui::vbCritical);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("他の処理で選手データの登録中です。")));
}

TEST(DBErr, SortsTheNumbersOfOtherTerminals)
{
    // Numbers sorted as another terminal's come back unchanged, with a text ending in the number
    // in parentheses; for example, 3006 gives words followed by (3006).
    for (int n : {3006, 3022, 3167, 3197, 3260, 3261, 3262, 3356}) {
        QString text;
        EXPECT_EQ(funDBErr(n, text), n);
        EXPECT_TRUE(text.endsWith(QStringLiteral("(%1)").arg(n))) << n;
        EXPECT_GT(text.size(), QStringLiteral("(%1)").arg(n).size()) << n;
    }
    // Any other number, including 0, returns 0 and clears the text passed in.
    for (int n : {0, 3021, 3163, 91}) {
        QString text = QStringLiteral("left over");
        EXPECT_EQ(funDBErr(n, text), 0) << n;
        EXPECT_TRUE(text.isEmpty()) << n;
    }
}

// ------------------------------------------------------------------ two terminals

TEST_F(LockFixture, AnotherTerminalIsRefusedUntilTheLockIsReleased)
{
    ASSERT_TRUE(DBWrite_Check(LOCK_TAIKAI, true));
    // The other terminal's take of 1021 exits with 3 while we hold the lock, and with 0 once it is
    // free.
    EXPECT_EQ(otherTerminal(QStringLiteral("take:1021"), meet->path()), 3);
    EXPECT_EQ(otherTerminal(QStringLiteral("take:1014"), meet->path()), 0);   // another data area is free
    ASSERT_TRUE(DBWrite_Check(LOCK_TAIKAI, false));
    EXPECT_EQ(otherTerminal(QStringLiteral("take:1021"), meet->path()), 0);
    // Now the other terminal holds it; a lock has no owner, so our release frees it.
    EXPECT_FALSE(DBWrite_Check(LOCK_TAIKAI, true));
    // A release from the other process frees the row the same way, after which our take succeeds.
    EXPECT_EQ(otherTerminal(QStringLiteral("release:1021"), meet->path()), 0);
    EXPECT_TRUE(DBWrite_Check(LOCK_TAIKAI, true));
}

TEST_F(LockFixture, BusyLockTableBacksOffThenAsks)
{
    QProcess other;
    startTerminal(other, QStringLiteral("busy"), meet->path());
    ASSERT_TRUE(waitUntilReady(other));

    // A 20 ms busy timeout makes each attempt against the held file fail quickly.
    gdbMeet.SetBusyTimeout(20);
    std::vector<std::pair<int, int>> waits;
    // The hook records each back-off as an attempt number and its wait units.
    setLockWait([&](int attempt, int units) { waits.push_back({attempt, units}); });
    ui::MsgBoxScript boxes;
    // The queued answers are Yes to the first question and No to the second, which makes the take
    // fail.
    boxes.answer(ui::vbYes);
    boxes.answer(ui::vbNo);
    EXPECT_FALSE(DBWrite_Check(LOCK_TAIKAI, true));
    setLockWait(nullptr);

    // Five waits, the question, after Yes five waits again from the shortest range, the question, No.
    ASSERT_EQ(waits.size(), 10u);
    for (size_t i = 0; i < waits.size(); ++i) {
        // Attempts run 1 to 5 twice; the wait for attempt n lies between 1000·n² and 3999·n², so
        // attempt 3 waits 9000 to 35991 units.
        const int n = int(i % 5) + 1;
        EXPECT_EQ(waits[i].first, n);
        EXPECT_GE(waits[i].second, 1000 * n * n);
        EXPECT_LE(waits[i].second, 3999 * n * n);
    }
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("データ管理情報が取得できませんでした。再取得しますか？"));
    EXPECT_EQ(boxes.shown()[0].buttons, ui::vbYesNo);
    // The failed attempts leave no transaction open.
    EXPECT_EQ(gwsMeet->TransactionLevel(), 0);

    // Closing its input ends the busy job's loop, so it rolls back and exits with 0.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0);
    // Restores a longer busy timeout before the take that must now succeed.
    gdbMeet.SetBusyTimeout(5000);
    EXPECT_TRUE(DBWrite_Check(LOCK_TAIKAI, true));
    EXPECT_EQ(flag(*meet, 9999), 99);   // the other terminal's work was rolled back
}

TEST_F(LockFixture, NoWriteIsLostWhenTwoTerminalsStore)
{
    // Two processes of 40 rounds each must leave the counter at 80; any lost update leaves it
    // lower.
    const int times = 40;
    QProcess a, b;
    startTerminal(a, QStringLiteral("store:%1").arg(times), meet->path());
    startTerminal(b, QStringLiteral("store:%1").arg(times), meet->path());
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT D0150 FROM mt1000")).toInt(), 2 * times);
    // The heat lock row that both jobs used ends up free.
    EXPECT_EQ(flag(*meet, LOCK_KIROKU, 70000, 1), 0);
}
