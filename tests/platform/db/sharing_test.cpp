// Several processes on one meet file: waits, lock errors, exclusive use and
// compaction.
#include "dbfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace dao;

namespace {

void makeCounter(Database& db)
{
    TableDef t(QStringLiteral("カウンタ"));
    t.CreateField(QStringLiteral("番号"), dbLong);
    t.CreateField(QStringLiteral("値"), dbLong);
    db.AppendTableDef(t);
    db.Execute(QStringLiteral("INSERT INTO カウンタ VALUES (1, 0)"));
}

// Adds one to the counter n times through a dynaset, as an editor's save
// does (in a transaction) and as a single row save does (without), and
// once more by a statement.
int bump(const QString& path, int n)
{
    Database d = DefaultWorkspace().OpenDatabase(path);
    d.SetBusyTimeout(10000);
    for (int i = 0; i < n; ++i) {
        const bool inTrans = i % 2 == 0;
        if (inTrans)
            DefaultWorkspace().BeginTrans();
        Recordset rs = d.OpenRecordset(QStringLiteral("SELECT * FROM カウンタ WHERE 番号 = 1"), dbOpenDynaset);
        rs.Edit();
        rs.SetValue(QStringLiteral("値"), rs[QStringLiteral("値")].toInt() + 1);
        bool saved = true;
        try {
            rs.Update();
        } catch (const DaoError& e) {
            if (e.number != errDataChanged)   // changed since Edit: the save is repeated
                throw;
            saved = false;
        }
        if (inTrans)
            DefaultWorkspace().CommitTrans();
        if (!saved) {   // the whole step is repeated, the statement with it
            --i;
            continue;
        }
        d.Execute(QStringLiteral("UPDATE カウンタ SET 値 = 値 + 1000"));
    }
    d.Close();
    return 0;
}

} // namespace

// Two processes writing one file wait for each other and lose no update.
TEST_F(DbTest, TwoProcessesWriteOneFileWithoutLosingUpdates)
{
    makeCounter(db);
    db.Close();
    const pid_t child = forkChild([&] { return bump(path, 40); });
    ASSERT_GT(child, 0);
    bump(path, 40);
    EXPECT_EQ(waitChild(child), 0);
    db = DefaultWorkspace().OpenDatabase(path);
    Recordset rs = db.OpenRecordset(QStringLiteral("カウンタ"), dbOpenSnapshot);
    EXPECT_EQ(rs[QStringLiteral("値")].toInt(), 80 + 80 * 1000);
}

// While another process holds a writing transaction, a write here waits
// for the busy timeout and then fails with a lock error; afterwards it works.
TEST_F(DbTest, LockedByAnotherProcessGivesLockError)
{
    makeCounter(db);
    Pipe held, release;
    const pid_t child = forkChild([&] {
        Database d = DefaultWorkspace().OpenDatabase(path);
        DefaultWorkspace().BeginTrans();
        d.Execute(QStringLiteral("UPDATE カウンタ SET 値 = 5"));
        held.signal();
        release.wait();
        DefaultWorkspace().CommitTrans();
        d.Close();
        return 0;
    });
    ASSERT_GT(child, 0);
    ASSERT_TRUE(held.wait());
    db.SetBusyTimeout(300);
    QElapsedTimer timer;
    timer.start();
    try {
        DefaultWorkspace().BeginTrans();
        ADD_FAILURE() << "the writing transaction should have been refused";
        DefaultWorkspace().Rollback();
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number, errTableLockInUse);
    }
    EXPECT_GE(timer.elapsed(), 250);   // it waited before giving up
    EXPECT_EQ(DefaultWorkspace().TransactionLevel(), 0);
    try {
        db.Execute(QStringLiteral("UPDATE カウンタ SET 値 = 7"));
        ADD_FAILURE() << "the write should have been refused";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number, errLockedByUser);
    }
    // Reading is not blocked by another's pending write.
    Recordset rs = db.OpenRecordset(QStringLiteral("カウンタ"), dbOpenSnapshot);
    EXPECT_EQ(rs[QStringLiteral("値")].toInt(), 0);
    release.signal();
    EXPECT_EQ(waitChild(child), 0);
    db.Execute(QStringLiteral("UPDATE カウンタ SET 値 = 値 + 1"));
    rs.Requery();
    EXPECT_EQ(rs[QStringLiteral("値")].toInt(), 6);
}

// Exclusive use refuses others and is refused while others use the file.
TEST_F(DbTest, ExclusiveOpenAcrossProcesses)
{
    // This process has the file open shared: another cannot take it alone.
    Pipe done;
    pid_t child = forkChild([&] {
        try {
            DefaultWorkspace().OpenDatabase(path, true);
            return 1;
        } catch (const DaoError& e) {
            return e.number == errOpenedExclusively ? 0 : 2;
        }
    });
    EXPECT_EQ(waitChild(child), 0);

    db.Close();
    Pipe opened, release;
    child = forkChild([&] {
        Database d = DefaultWorkspace().OpenDatabase(path, true);
        opened.signal();
        release.wait();
        d.Close();
        return 0;
    });
    ASSERT_TRUE(opened.wait());
    expectError(errFileInUse, [&] { DefaultWorkspace().OpenDatabase(path); });
    expectError(errDatabaseExclusive, [&] { DefaultWorkspace().OpenDatabase(path, true); });
    release.signal();
    EXPECT_EQ(waitChild(child), 0);
    db = DefaultWorkspace().OpenDatabase(path, true);
    EXPECT_TRUE(db.Exclusive());
    db.Execute(QStringLiteral("CREATE TABLE t (a)"));
    db.Close();
    db = DefaultWorkspace().OpenDatabase(path);
    EXPECT_TRUE(db.HasTable(QStringLiteral("T")));
    // A second handle in this process counts as another user too.
    expectError(errOpenedExclusively, [&] { DefaultWorkspace().OpenDatabase(path, true); });
}

TEST_F(DbTest, CompactionKeepsDataAndNeedsTheFileAlone)
{
    makeCounter(db);
    DefaultWorkspace().BeginTrans();
    for (int i = 2; i < 200; ++i)
        db.Execute(QStringLiteral("INSERT INTO カウンタ VALUES (?, ?)"), {i, QString(200, u'x')});
    DefaultWorkspace().CommitTrans();
    db.Execute(QStringLiteral("DELETE FROM カウンタ WHERE 番号 > 1"));
    const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
    expectError(errOpenedExclusively, [&] { CompactDatabase(path, copy); });
    db.Close();
    const qint64 before = QFile(path).size();
    CompactDatabase(path, copy);
    expectError(errDatabaseExists, [&] { CompactDatabase(path, copy); });
    EXPECT_LT(QFile(copy).size(), before);
    CompactInPlace(path);
    EXPECT_LT(QFile(path).size(), before);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".compact")));
    db = DefaultWorkspace().OpenDatabase(path);
    Recordset rs = db.OpenRecordset(QStringLiteral("カウンタ"), dbOpenSnapshot);
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(db.TableDefs(QStringLiteral("カウンタ")).Fields().size(), 2u);
}

namespace {

// Becomes another OS user in a forked child (root only).
bool becomeOtherUser()
{
    const struct passwd* pw = ::getpwnam("nobody");
    const uid_t uid = pw ? pw->pw_uid : 65534;
    const gid_t gid = pw ? pw->pw_gid : 65534;
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

// The error number of an open, 0 when it was granted (and closed again).
int openResult(const QString& path, bool exclusive)
{
    try {
        Database d = DefaultWorkspace().OpenDatabase(path, exclusive);
        d.Close();
        return 0;
    } catch (const DaoError& e) {
        return e.number;
    }
}

} // namespace

// An open that cannot take the guard beside the file is refused, however
// the guard is made unusable; a guard the layer makes can be locked by every
// terminal, whichever OS user it runs under.
TEST_F(DbTest, NoOpenWithoutTheGuard)
{
    db.Close();
    const QString lock = path + QStringLiteral("-lock");
    ASSERT_TRUE(QDir().mkdir(lock));   // a folder in the guard's place
    EXPECT_EQ(openResult(path, true), errFileInUse);
    EXPECT_EQ(openResult(path, false), errFileInUse);
    ASSERT_TRUE(QDir().rmdir(lock));

    if (::geteuid() != 0)
        GTEST_SKIP() << "the second OS user needs root to switch users; the folder case ran";
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    ::chmod(QFile::encodeName(path).constData(), 0666);
    const mode_t oldMask = ::umask(022);
    // The guard another user's terminal made before, writable by its owner only.
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    pid_t child = forkChild([&] {
        if (!becomeOtherUser())
            return 90;
        // Alone is refused (no guard it could take), shared is granted (a read lock).
        return openResult(path, true) == errFileInUse && openResult(path, false) == 0 ? 0 : 1;
    });
    EXPECT_EQ(waitChild(child), 0);
    // While the other user holds the meet shared, this terminal cannot take it alone.
    Pipe opened, release;
    child = forkChild([&] {
        if (!becomeOtherUser())
            return 90;
        Database d = DefaultWorkspace().OpenDatabase(path);
        opened.signal();
        release.wait();
        d.Close();
        return 0;
    });
    ASSERT_TRUE(opened.wait());
    EXPECT_EQ(openResult(path, true), errOpenedExclusively);
    release.signal();
    EXPECT_EQ(waitChild(child), 0);

    // A guard made by this terminal: every user may lock it.
    QFile::remove(lock);
    db = DefaultWorkspace().OpenDatabase(path);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    child = forkChild([&] {
        if (!becomeOtherUser())
            return 90;
        return openResult(path, true) == errOpenedExclusively && openResult(path, false) == 0 ? 0 : 1;
    });
    EXPECT_EQ(waitChild(child), 0);
    ::umask(oldMask);
}

// Two terminals opening and closing one meet all the time never refuse each
// other: nothing holds the file for longer than a close.
TEST_F(DbTest, OpenCloseRacesGiveNoInUseRefusal)
{
    db.Close();
    constexpr int kRounds = 300;
    auto loop = [&] {
        int refused = 0;
        for (int i = 0; i < kRounds; ++i)
            if (openResult(path, false) != 0)
                ++refused;
        return refused;
    };
    const pid_t child = forkChild([&] { return std::min(loop(), 100); });
    ASSERT_GT(child, 0);
    EXPECT_EQ(loop(), 0);
    EXPECT_EQ(waitChild(child), 0);
}

// A terminal that holds the file alone for a moment (closing, or taking it
// briefly) is waited out as a busy engine is: an open meanwhile is let in
// once it lets go, instead of being refused as if the meet were in use.
TEST_F(DbTest, AnOpenWaitsOutABriefHolder)
{
    db.Close();
    Pipe opened;
    const pid_t child = forkChild([&] {
        Database d = DefaultWorkspace().OpenDatabase(path, true);
        opened.signal();
        ::usleep(1200 * 1000);
        d.Close();
        return 0;
    });
    ASSERT_TRUE(opened.wait());
    EXPECT_EQ(openResult(path, false), 0);
    EXPECT_EQ(waitChild(child), 0);
}

// An open that waits out another terminal's long write names the file.
TEST_F(DbTest, OpenUnderALongWriterNamesTheFile)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        DefaultWorkspace().OpenDatabase(path);
        ADD_FAILURE() << "the open should have given up";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number, errFileInUse);
        EXPECT_TRUE(e.description.contains(QStringLiteral("'Swim01.mdb'"))) << e.what();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// The check made while opening is part of the open: a lock that outlasts it
// says the file is in use, not that an update failed.
TEST_F(DbTest, TheOpeningCheckUnderALongWriterNamesTheFileInUse)
{
    db.SetBusyTimeout(200);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        db.QuickCheck();
        ADD_FAILURE() << "the check should have given up";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.number, errFileInUse);
        EXPECT_EQ(e.description, QStringLiteral("ファイル 'Swim01.mdb' は使用中なので使用できません。"));
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(db.QuickCheck(), QString());
}

// A meet in a folder this terminal may not write, used by nobody: the open is
// refused because of the folder, not because the file would be in use; reading
// it is still granted.
TEST_F(DbTest, AFolderThatCannotBeWrittenIsToldAsSuch)
{
    db.Close();
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second OS user needs root";
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0666);
    const pid_t child = forkChild([&] {
        if (!becomeOtherUser())
            return 90;
        try {
            DefaultWorkspace().OpenDatabase(path);
            return 1;
        } catch (const DaoError& e) {
            if (e.number != errCannotOpenFile)
                return 2;
            if (!e.description.contains(QStringLiteral("書き込めない")) || !e.description.contains(QStringLiteral("'Swim01.mdb'")))
                return 3;
        }
        try {
            Database d = DefaultWorkspace().OpenDatabase(path, false, true);
            d.Close();
        } catch (const DaoError&) {
            return 4;
        }
        return 0;
    });
    EXPECT_EQ(waitChild(child), 0);
}

// A terminal killed in the middle of a save leaves its journal: the next
// reader (the initial menu reads read-only) rolls it back and reads the meet
// as it was before that save.
TEST_F(DbTest, SaveKilledMidwayIsRolledBackByTheNextReader)
{
    TableDef t(QStringLiteral("大会設定"));
    t.CreateField(QStringLiteral("大会名１"), dbText, 50);
    t.CreateField(QStringLiteral("備考"), dbMemo);
    db.AppendTableDef(t);
    db.Execute(QStringLiteral("INSERT INTO 大会設定 VALUES ('春季大会', '')"));
    for (int i = 0; i < 300; ++i)
        db.Execute(QStringLiteral("INSERT INTO 大会設定 VALUES (?, ?)"), {QStringLiteral("x"), QString(2000, u'a')});
    db.Close();
    Pipe written;
    const pid_t child = forkChild([&] {
        Database d = DefaultWorkspace().OpenDatabase(path);
        d.Execute(QStringLiteral("PRAGMA cache_size = 2"));   // the save reaches the file before its commit
        DefaultWorkspace().BeginTrans();
        d.Execute(QStringLiteral("UPDATE 大会設定 SET 大会名１ = '壊れた', 備考 = ?"), {QString(2000, u'b')});
        written.signal();
        ::pause();
        return 0;
    });
    ASSERT_TRUE(written.wait());
    ::kill(child, SIGKILL);
    EXPECT_EQ(waitChild(child), -2);
    ASSERT_TRUE(QFileInfo(path + QStringLiteral("-journal")).size() > 0);

    Database reader = DefaultWorkspace().OpenDatabase(path, false, true);
    Recordset rs = reader.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dbOpenForwardOnly);
    EXPECT_EQ(rs[QStringLiteral("大会名１")].toString(), QStringLiteral("春季大会"));
    rs.Close();
    reader.Close();
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    db = DefaultWorkspace().OpenDatabase(path);
    EXPECT_TRUE(db.QuickCheck().isEmpty());
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("SELECT count(*) FROM 大会設定 WHERE 備考 LIKE 'b*'"), dbOpenSnapshot)[0].toInt(), 0);
}

// Reads grouped in a read transaction hold the file's read lock between them
// (another terminal cannot save meanwhile) and give it up at its end; a
// write or a workspace transaction begun inside it ends it first and runs as
// it would outside, committed on its own.
TEST_F(DbTest, AReadTransactionHoldsTheReadLockUntilItEndsOrSomethingWrites)
{
    db.Execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    db.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    const auto otherWrites = [other] {
        const int rc = sqlite3_exec(other, "INSERT INTO t VALUES (9); DELETE FROM t WHERE a = 9", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    };
    const auto count = [this] { return db.OpenRecordset(QStringLiteral("SELECT Count(*) FROM t"), dbOpenSnapshot).Value(0).toInt(); };

    {
        ReadTransaction read(db);
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(otherWrites(), SQLITE_BUSY);
        read.end();
        EXPECT_EQ(otherWrites(), SQLITE_OK);
    }
    {
        ReadTransaction read(db);
        EXPECT_EQ(count(), 1);
        db.Execute(QStringLiteral("INSERT INTO t VALUES (2)"));
        EXPECT_EQ(otherWrites(), SQLITE_OK);   // the write ended the reads and was committed alone
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT Count(*) FROM t", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 2);
        sqlite3_finalize(st);
    }
    {
        ReadTransaction read(db);
        EXPECT_EQ(count(), 2);
        DefaultWorkspace().BeginTrans();
        db.Execute(QStringLiteral("INSERT INTO t VALUES (3)"));
        DefaultWorkspace().Rollback();
        EXPECT_EQ(count(), 2);
        EXPECT_EQ(otherWrites(), SQLITE_OK);
        // A read transaction begun later is not ended by this one's end.
        ReadTransaction later(db);
        EXPECT_EQ(count(), 2);
        read.end();
        EXPECT_EQ(otherWrites(), SQLITE_BUSY);
    }
    EXPECT_EQ(otherWrites(), SQLITE_OK);
    sqlite3_close(other);
}
