// Opening a meet file, the layout check against DBCheck.ini and the small
// table helpers.
#include "core/app/appstate.h"
#include "core/db/layoutcheck.h"
#include "core/db/meetdb.h"
#include "core/db/meettemplate.h"
#include "platform/ini/profile.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace {

// Points the program folder at a scratch folder holding a DBCheck.ini of our
// own for the life of the object.
class ScratchProgramDir {
public:
    ScratchProgramDir() : m_saved(gstrAppPath) { gstrAppPath = m_dir.path(); }
    ~ScratchProgramDir() { gstrAppPath = m_saved; }
    QString ini() const { return funPathJoin(m_dir.path(), QStringLiteral("DBCheck.ini")); }
    void set(const QString& key, const QString& value)
    {
        ASSERT_TRUE(profile::WritePrivateProfileString(QStringLiteral("DBCHK"), key, value, ini()));
    }
    void copyShipped()
    {
        ASSERT_TRUE(QFile::copy(funPathJoin(testProgramDir(), QStringLiteral("DBCheck.ini")), ini()));
    }

private:
    QString m_saved;
    QTemporaryDir m_dir;
};

// A meet of the 4.6 layout: only the 4.6 tables, each with its 4.6 columns.
void makeOldLayoutMeet(const QString& path)
{
    dao::Database db = dao::CreateDatabase(path);
    for (const schema::Table& t : schema::meetTables()) {
        if (!t.old)
            continue;
        schema::Table old = t;
        old.columns.resize(t.oldColumnCount());
        old.indexes.clear();
        schema::createTable(db, old);
    }
    schema::insertRow(db, QStringLiteral("大会設定"), {{"大会名１", "旧大会"}});
    db.Close();
}

} // namespace

TEST(MDBOpen, MissingFileFailsSilentlyAndKeepsTheOpenMeet)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    ui::MsgBoxScript boxes;
    EXPECT_FALSE(funMDBOpen(meet.folder() + QStringLiteral("/Swim02.mdb")));
    EXPECT_TRUE(boxes.shown().empty());
    // A folder in a meet file's place is no meet file, and the operator is told.
    const QString folder = meet.folder() + QStringLiteral("/Swim03.mdb");
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(funMDBOpen(folder));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funMDBOpen:3051]")));
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("Swim03.mdb")));
    EXPECT_TRUE(gdbMeet.IsOpen());
    EXPECT_EQ(gdbMeet.Name(), meet.path());
}

TEST(MDBOpen, FileThatIsNoMeetDatabaseShowsTheErrorBox)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Swim01.mdb"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first bytes of a Jet engine file, then noise.
    f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, '\x5a'));
    f.close();
    ui::MsgBoxScript boxes;
    EXPECT_FALSE(funMDBOpen(path));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funMDBOpen:")));
    EXPECT_TRUE(boxes.shown()[0].buttons & ui::vbCritical);
    EXPECT_FALSE(gdbMeet.IsOpen());
}

// An empty file or another program's database in a meet file's place is no
// meet: it is refused as such, never offered the upgrade and never written.
TEST(DBCheck, FileWithoutTheMeetsTablesIsNoMeetAndStaysUntouched)
{
    testProgramDir();
    for (int variant = 0; variant < 2; ++variant) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Swim01.mdb"));
        if (variant == 0) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else {
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
            sqlite3_exec(other, "CREATE TABLE notes (a TEXT); INSERT INTO notes VALUES ('x');", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        ui::MsgBoxScript boxes;
        ASSERT_TRUE(funMDBOpen(path)) << variant;
        EXPECT_EQ(funDBCheck(), kDBUnusable) << variant;
        ASSERT_EQ(boxes.shown().size(), 1u) << variant;
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("Swim01.mdbは大会データとして読めないファイルです。\r大会設定がありません。"));
        subMDBClose();
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes) << variant;
    }
}

// A meet whose pages are damaged is refused when opened for work, with the
// engine's message naming the file, and nothing is written into it.
TEST(MDBOpen, DamagedMeetIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Swim01.mdb"));
    ASSERT_TRUE(QFile::copy(funPathJoin(testProgramDir(), QStringLiteral("DiziRer5.xxx")), path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 pages = f.size() / 4096;
    ASSERT_GT(pages, 4);
    f.seek((pages / 2) * 4096);
    f.write(QByteArray(4096, '\x5a'));
    f.seek(0);
    const QByteArray damaged = f.readAll();
    f.close();
    ui::MsgBoxScript boxes;
    EXPECT_FALSE(funMDBOpen(path));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funMDBOpen:3049]"))) << boxes.shown()[0].prompt.toStdString();
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("Swim01.mdb"))) << boxes.shown()[0].prompt.toStdString();
    EXPECT_FALSE(gdbMeet.IsOpen());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
}

// A meet file made or changed outside the program is taken only in the
// program's own layout: views, triggers, an empty settings table and columns
// of another kind are refused with a clear message at the open and at the
// restore's test, before anything is written into the file.
TEST(DBCheck, HostileMeetFilesAreRefusedAndStayUntouched)
{
    testProgramDir();
    QString chain;
    for (int i = 1; i <= 60; ++i)
        chain += QStringLiteral("CREATE VIEW v%1 AS SELECT * FROM %2;").arg(i).arg(i == 1 ? QStringLiteral("選手マスター") : QStringLiteral("v%1").arg(i - 1));
    const struct {
        const char* what;
        QString sql;
        const char* fault;
    } cases[] = {
        {"trigger on the lock table",
         QStringLiteral("CREATE TABLE ACCESS_TABLE (番号 INTEGER, lUID INTEGER, 組 SMALLINT, フラグ BOOLEAN INTEGER, 予備 VARCHAR(50));"
                        "CREATE TRIGGER wipe AFTER INSERT ON ACCESS_TABLE BEGIN DELETE FROM 選手マスター; END;"),
         "トリガー wipe"},
        {"view in a table's place",
         QStringLiteral("DROP TABLE 選手マスター; CREATE VIEW 選手マスター AS SELECT * FROM 所属;"), "ビュー 選手マスター"},
        {"chain of views", chain, "ほか57件"},
        {"empty settings", QStringLiteral("DELETE FROM 大会設定;"), "大会設定に行がありません。"},
        {"column of another kind",
         QStringLiteral("DROP TABLE レーンボックス; CREATE TABLE レーンボックス (番号 SMALLINT, レーンボックス VARCHAR(10), 班組使用水路 BOOLEAN INTEGER);"),
         "レーンボックスの列「レーンボックス」の型が違います。"},
        // Taken for an older layout, the upgrade would carry a meet without entries.
        {"table of other columns",
         QStringLiteral("DROP TABLE エントリー; CREATE TABLE エントリー (メモ VARCHAR(10));"),
         "エントリーの列「選手番号」ほか6列がありません。"},
        {"table without a column of the 4.6 layout",
         QStringLiteral("ALTER TABLE 選手マスター DROP COLUMN カナ;"), "選手マスターの列「カナ」がありません。"},
        {"table of a later layout without its columns",
         QStringLiteral("DROP TABLE 加盟団体; CREATE TABLE 加盟団体 (加盟団体番号 SMALLINT);"),
         "加盟団体の列「加盟団体名称」がありません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Swim01.mdb"));
        ASSERT_TRUE(QFile::copy(funPathJoin(testProgramDir(), QStringLiteral("DiziRer5.xxx")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        dao::RegisterTextRules(raw);
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(raw, c.sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK) << err;
        sqlite3_close(raw);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();

        const QString fault = funMeetFileFault(path);
        EXPECT_TRUE(fault.contains(QString::fromUtf8(c.fault))) << fault.toStdString();

        ui::MsgBoxScript boxes;
        ASSERT_TRUE(funMDBOpen(path));
        EXPECT_EQ(funDBCheck(), kDBUnusable);
        EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("Swim01.mdbは大会データとして読めないファイルです。\r") + fault});
        subMDBClose();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}

// The restore's test passes the program's own files: the template, a meet
// that has its lock table, and an older layout that the upgrade will carry on.
TEST(DBCheck, MeetFileFaultPassesTheProgramsOwnLayouts)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    testProgramDir();
    ASSERT_EQ(funDBCheck(), kDBCurrent);
    subMDBClose();
    EXPECT_EQ(funMeetFileFault(meet.path()), QString());
    const QString old = meet.folder() + QStringLiteral("/Swim02.mdb");
    makeOldLayoutMeet(old);
    EXPECT_EQ(funMeetFileFault(old), QString());
    EXPECT_FALSE(funMeetFileFault(meet.folder() + QStringLiteral("/Swim09.mdb")).isEmpty());
}

TEST(MDBOpen, OpeningAnotherMeetClosesTheFirstAndCallsTheHooks)
{
    TempMeet first(1);
    ASSERT_TRUE(first.ok());
    int calls = 0;
    const int id = addMeetOpenedHook([&] { ++calls; });
    TempMeet second(2);
    ASSERT_TRUE(second.ok());
    removeMeetOpenedHook(id);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gdbMeet.Name(), second.path());
    // Nobody holds the first file any more: it can be opened exclusively.
    dao::Database alone = dao::DefaultWorkspace().OpenDatabase(first.path(), true);
    EXPECT_TRUE(alone.IsOpen());
    alone.Close();
    // An exclusive reopen of the open meet is not refused by our own handle.
    EXPECT_TRUE(funMDBOpen(second.path(), true));
    EXPECT_TRUE(gdbMeet.Exclusive());
}

TEST(DBCheck, ShippedListPassesTheTemplateAndMakesTheLockTable)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    testProgramDir();
    ui::MsgBoxScript boxes;
    ASSERT_FALSE(gdbMeet.HasTable(QStringLiteral("ACCESS_TABLE")));
    // Most template tables hold no row: the check counts their defined columns.
    EXPECT_EQ(meet.scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター")).toInt(), 0);
    EXPECT_EQ(funDBCheck(), 0);
    EXPECT_TRUE(boxes.shown().empty());
    ASSERT_TRUE(gdbMeet.HasTable(QStringLiteral("ACCESS_TABLE")));
    const dao::TableDef lock = gdbMeet.TableDefs(QStringLiteral("ACCESS_TABLE"));
    ASSERT_EQ(lock.Fields().size(), 5u);
    EXPECT_EQ(lock.Fields()[1].type, dao::dbLong);
    ASSERT_EQ(lock.Indexes().size(), 1u);
    EXPECT_EQ(lock.Indexes()[0].name, QStringLiteral("メインキー"));
    EXPECT_FALSE(lock.Indexes()[0].primary);
    EXPECT_EQ(gstrDBCheckPath, funPathJoin(gstrAppPath, QStringLiteral("DBCheck.ini")));
    EXPECT_GT(gintDBCheckCount[0], 20);

    // A second check leaves the lock rows alone.
    meet.exec(QStringLiteral("INSERT INTO ACCESS_TABLE (番号, lUID, 組, フラグ) VALUES (1021, 0, 0, -1)"));
    EXPECT_EQ(funDBCheck(), 0);
    EXPECT_EQ(meet.scalar(QStringLiteral("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ = -1")).toInt(), 1);
}

TEST(DBCheck, ListedCountsDecide)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    const int cols = int(schema::findTable(QStringLiteral("選手マスター"))->columns.size());
    struct Case {
        const char* table;
        QString fieldcount;
        int16_t expected;
    } cases[] = {
        {"選手マスター", QString::number(cols), 0},
        {"選手マスター", QString::number(cols - 1), 0},
        {"選手マスター", QString::number(cols + 1), 1},
        {"選手マスター", QString(), 0},          // missing count: the table only has to exist
        {"選手マスター", QStringLiteral("abc"), 0},
        {"選手マスター", QStringLiteral("3.9"), 0},
        {"選手一覧", QStringLiteral("1"), 1},      // no such table
        {"SWPTOT", QStringLiteral("2"), 0},      // never holds a row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.fieldcount.toStdString());
        ScratchProgramDir dir;
        dir.set(QStringLiteral("TableCount"), QStringLiteral("2"));
        dir.set(QStringLiteral("Table1Name"), QStringLiteral("大会設定"));
        dir.set(QStringLiteral("Table1Fieldcount"), QStringLiteral("5"));
        dir.set(QStringLiteral("Table2Name"), QString::fromUtf8(c.table));
        if (!c.fieldcount.isNull())
            dir.set(QStringLiteral("Table2Fieldcount"), c.fieldcount);
        EXPECT_EQ(funDBCheck(), c.expected);
        EXPECT_EQ(gdbMeet.HasTable(QStringLiteral("ACCESS_TABLE")), c.expected == 0);
        if (gdbMeet.HasTable(QStringLiteral("ACCESS_TABLE")))
            gdbMeet.DeleteTableDef(QStringLiteral("ACCESS_TABLE"));
    }
}

TEST(DBCheck, OlderLayoutFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Swim01.mdb"));
    makeOldLayoutMeet(path);
    testProgramDir();
    ASSERT_TRUE(funMDBOpen(path));
    EXPECT_EQ(funDBCheck(), 1);
    EXPECT_FALSE(gdbMeet.HasTable(QStringLiteral("ACCESS_TABLE")));
    subMDBClose();

    // A meet between the layouts: one table still without its later columns.
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    meet.exec(QStringLiteral("ALTER TABLE 選手マスター DROP COLUMN 登録団体"));
    ui::MsgBoxScript boxes;
    EXPECT_EQ(funDBCheck(), kDBOlder);
    EXPECT_TRUE(boxes.prompts().isEmpty());
    subMDBClose();
    EXPECT_EQ(funMeetFileFault(meet.path()), QString());
}

TEST(DBCheck, MissingOrEmptyListIsAnInstallationFault)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    for (int variant = 0; variant < 2; ++variant) {
        ScratchProgramDir dir;
        if (variant == 1)
            dir.set(QStringLiteral("TableCount"), QStringLiteral("x"));
        ui::MsgBoxScript boxes;
        EXPECT_EQ(funDBCheck(), kDBUnusable) << variant;
        ASSERT_EQ(boxes.shown().size(), 1u) << variant;
        EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("DBCheck.ini")));
        EXPECT_FALSE(gdbMeet.HasTable(QStringLiteral("ACCESS_TABLE")));
    }
}

TEST(DBCheck, LockTableThatCannotBeMadeFailsTheCheck)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    testProgramDir();
    gdbMeet.SetBusyTimeout(100);
    // Another terminal holds the file for writing while we try to make the table.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(meet.path().toUtf8().constData(), &other), SQLITE_OK);
    // Readers may go on; a writer is refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ui::MsgBoxScript boxes;
    EXPECT_EQ(funDBCheck(), kDBUnusable);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.endsWith(QStringLiteral(")")));
    EXPECT_FALSE(gdbMeet.HasTable(QStringLiteral("ACCESS_TABLE")));
    // Once the other terminal is done the check passes.
    EXPECT_EQ(funDBCheck(), 0);
}

TEST(TableHelpers, RecCountKeepsThePosition)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    dao::Recordset empty = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 所属"), dao::dbOpenDynaset);
    EXPECT_EQ(funRecCount(empty), 0);
    for (int n = 1; n <= 3; ++n)
        meet.insert(QStringLiteral("所属"), {{"所属番号", n}, {"所属名", QStringLiteral("所属%1").arg(n)}});
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 所属 ORDER BY 所属番号"), dao::dbOpenDynaset);
    rs.MoveNext();
    EXPECT_EQ(funRecCount(rs), 3);
    EXPECT_EQ(rs.Value(QStringLiteral("所属番号")).toInt(), 2);
}

TEST(TableHelpers, TableClearOnlyNamesTablesOfTheMeet)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    meet.addSwimmer(1, QStringLiteral("山田　太郎"));
    meet.insert(QStringLiteral("所属"), {{"所属番号", 1}, {"所属名", "青葉中"}});
    SubTableClear(QStringLiteral("所属"));
    EXPECT_EQ(meet.scalar(QStringLiteral("SELECT COUNT(*) FROM 所属")).toInt(), 0);
    for (const char* name : {"所属]; DELETE FROM [選手マスター", "no_such_table"}) {
        try {
            SubTableClear(QString::fromUtf8(name));
            ADD_FAILURE() << name;
        } catch (const dao::DaoError& e) {
            EXPECT_EQ(e.number, dao::errTableNotFound) << name;
        }
    }
    EXPECT_EQ(meet.scalar(QStringLiteral("SELECT COUNT(*) FROM 選手マスター")).toInt(), 1);
}

// A failed save undoes only its own transaction; with none open it does nothing.
TEST(TableHelpers, RollbackMeetUndoesTheInnermostTransaction)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    RollbackMeet();
    EXPECT_EQ(gwsMeet->TransactionLevel(), 0);
    gwsMeet->BeginTrans();
    meet.insert(QStringLiteral("所属"), {{"所属番号", 1}, {"所属名", "青葉中"}});
    gwsMeet->BeginTrans();
    meet.insert(QStringLiteral("所属"), {{"所属番号", 2}, {"所属名", "若葉中"}});
    RollbackMeet();
    EXPECT_EQ(gwsMeet->TransactionLevel(), 1);
    gwsMeet->CommitTrans();
    EXPECT_EQ(meet.scalar(QStringLiteral("SELECT group_concat(所属番号) FROM 所属")).toString(), QStringLiteral("1"));
}

