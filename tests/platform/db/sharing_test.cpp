// Several processes on one meet file: waits, lock errors, exclusive use and
// compaction.
#include "dbfixture.h"

#include <QElapsedTimer>
#include <QFile>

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
