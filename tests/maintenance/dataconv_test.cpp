// レストア・コンバート: what it takes in under a free number, and what it
// leaves alone.
#include "maintenance/backupset.h"
#include "maintenance/frmDBUpDate.h"
#include "maintenance/frmDataConv.h"
#include "maintenance/maintenanceforms.h"
#include "maintenance/upgrade.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "platform/archive/lzh.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"
#include "maintfolders.h"
#include "support/samplemeet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The upgrade window, when a run has opened it.
QWidget* upgradeWindow()
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QString::fromUtf8(maintenance::kFrmDBUpDate))
            return w;
    return nullptr;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The window takes the meet from `target`.
class DataConvTest : public MaintenanceFolders {
protected:
    void SetUp() override
    {
        MaintenanceFolders::SetUp();
        funINIWrite(QStringLiteral("Path"), QStringLiteral("Database"), meets.path());
        // The upgrade window opens as in the program, so a run that hands a
        // meet to it shows here.
        forms::registerForm(QString::fromUtf8(maintenance::kFrmDBUpDate),
                            [] { return static_cast<QWidget*>(new frmDBUpDate); });
    }
    void TearDown() override
    {
        delete upgradeWindow();
        forms::unregisterForm(QString::fromUtf8(maintenance::kFrmDBUpDate));
        maintenance::gintDBUpdating = 0;
        MaintenanceFolders::TearDown();
    }
    // A sample meet of the current layout, made elsewhere, under `name` in the source folder.
    QString currentMeet(const QString& name)
    {
        QTemporaryDir made;
        QString err;
        EXPECT_TRUE(samplemeet::makeSampleMeet(made.path(), 1, {}, nullptr, &err)) << err.toStdString();
        subMDBClose();
        const QString path = QDir(target.path()).filePath(name);
        EXPECT_TRUE(QFile::copy(QDir(made.path()).filePath(QStringLiteral("Swim01.mdb")), path));
        return path;
    }
    // Runs the window on the source folder into number 07.
    void run(bool convert)
    {
        QPointer<frmDataConv> w = new frmDataConv;
        ASSERT_TRUE(w->Dir1->setPath(target.path()));
        (convert ? w->OptFile2 : w->OptFile1)->setChecked(true);
        w->lstList->setCurrentRow(6);
        w->CmdExit_Click();
        delete w;
    }
    // A run over a meet of the current layout: said so, no upgrade window,
    // every table as it was.
    void takenAsItIs(bool convert, const QMap<QString, QStringList>& want)
    {
        {
            ui::MsgBoxScript boxes;
            run(convert);
            EXPECT_TRUE(boxes.prompts().join(u'\n').contains(QStringLiteral("変換せずにそのまま取り込みました")))
                << boxes.prompts().join(u'\n').toStdString();
        }
        EXPECT_EQ(upgradeWindow(), nullptr);
        subMDBClose();
        auto taken = dumpTables(swim07());
        taken.remove(QStringLiteral("ACCESS_TABLE"));
        EXPECT_EQ(taken, want);
    }
    QString swim07() const { return QDir(meets.path()).filePath(QStringLiteral("Swim07.mdb")); }
    QStringList meetFolderFiles() const { return QDir(meets.path()).entryList(QDir::Files | QDir::Hidden); }

};

} // namespace

// A file that is no meet (another program's Jet file, a cut Jet file, text,
// nothing, a cut or damaged meet file, another program's database, a meet
// changed by hand, a folder, no file at all) is refused before it takes the
// number, and the message names the operator's file and says why in words:
// never the work copy the run made of it in the meet folder.
TEST_F(DataConvTest, ConvertRefusesAFileThatIsNoMeet)
{
    const QByteArray jet = readAll(QStringLiteral(MARLUNE_TESTDATA_DIR "/jet/nwind.mdb"));
    const QByteArray meet = readAll(currentMeet(QStringLiteral("whole.mdb")));
    ASSERT_FALSE(jet.isEmpty());
    ASSERT_FALSE(meet.isEmpty());
    // The meet with its pages changed by SQL of its own.
    auto changed = [&](const char* sql) {
        const QString path = QDir(target.path()).filePath(QStringLiteral("changed.mdb"));
        QFile::remove(path);
        writeFile(path, meet);
        sqlite3* h = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(h);
        const QByteArray bytes = readAll(path);
        QFile::remove(path);
        return bytes;
    };
    // A page in the middle overwritten: the file opens, its pages do not read.
    QByteArray damaged = meet;
    damaged.replace(damaged.size() / 2, 4096, QByteArray(4096, '\x5a'));
    QByteArray foreign;
    {
        QTemporaryDir d;
        const QString path = QDir(d.path()).filePath(QStringLiteral("notes.db"));
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        sqlite3_exec(h, "CREATE TABLE notes (a TEXT); INSERT INTO notes VALUES ('x');", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        foreign = readAll(path);
    }
    enum class Kind { Bytes, Folder, Missing };
    struct Case {
        const char* what;
        Kind kind;
        QByteArray bytes;
        const char* why;   // a part of the reason
    };
    const std::vector<Case> cases = {
        {"a Jet file that is no meet", Kind::Bytes, jet, "大会データのファイルではありません。"},
        {"a cut Jet file", Kind::Bytes, jet.left(40960), ""},
        {"a text file", Kind::Bytes, QByteArray("大会名,日付\r\n"), ""},
        {"an empty file", Kind::Bytes, QByteArray(), "空のファイルです。"},
        {"a cut meet file", Kind::Bytes, meet.left(meet.size() / 2), "ファイルが壊れています。"},
        {"a meet with a damaged page", Kind::Bytes, damaged, "ファイルが壊れています。"},
        {"another program's database", Kind::Bytes, foreign, "大会設定がありません。"},
        {"a meet with a trigger of its own",
         Kind::Bytes, changed("CREATE TRIGGER wipe AFTER INSERT ON 所属 BEGIN DELETE FROM 選手マスター; END;"),
         "トリガー wipe"},
        {"a meet whose table fits no layout",
         Kind::Bytes, changed("DROP TABLE エントリー; CREATE TABLE エントリー (メモ VARCHAR(10));"),
         "エントリーの列「選手番号」ほか6列がありません。"},
        {"a folder", Kind::Folder, {}, "ファイルが見つかりません。"},
        {"no file", Kind::Missing, {}, "ファイルが見つかりません。"},
    };
    const QString sWim = QDir(target.path()).filePath(QStringLiteral("sWim.mdb"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(sWim);
        QDir(target.path()).rmdir(QStringLiteral("sWim.mdb"));
        if (c.kind == Kind::Bytes) {
            writeFile(sWim, c.bytes);
        } else if (c.kind == Kind::Folder) {
            ASSERT_TRUE(QDir(target.path()).mkdir(QStringLiteral("sWim.mdb")));
        }
        // The meet open before (here none) is still the one the program names.
        gstrMDBPath.clear();
        ui::MsgBoxScript boxes;
        run(true);
        EXPECT_EQ(gstrMDBPath, QString());
        ASSERT_EQ(boxes.prompts().size(), 1) << boxes.prompts().join(u'\n').toStdString();
        const QString said = boxes.prompts().first();
        EXPECT_TRUE(said.startsWith(QStringLiteral("sWim.mdb は大会データとして読めないファイルです。変換を中止しました。\r")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.why))) << said.toStdString();
        // Something is said after the first line, and no engine box stands in for it.
        EXPECT_GT(said.section(u'\r', 1).trimmed().size(), 0) << said.toStdString();
        EXPECT_FALSE(said.startsWith(u'[')) << said.toStdString();
        // The reason names the operator's file, never a work copy in the meet folder.
        EXPECT_FALSE(said.contains(meets.path())) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("sWim-"))) << said.toStdString();
        EXPECT_TRUE(meetFolderFiles().isEmpty()) << meetFolderFiles().join(u' ').toStdString();
        EXPECT_EQ(upgradeWindow(), nullptr);
    }
}

// A meet already in the current layout, taken in as "4.6" (a file without a
// set beside it, or a set that names no version), is kept as it was: no
// upgrade runs over its laps, times and sessions.
TEST_F(DataConvTest, AMeetInTheCurrentLayoutIsTakenInUnchanged)
{
    const QString sWim = currentMeet(QStringLiteral("sWim.mdb"));
    auto want = dumpTables(sWim);
    want.remove(QStringLiteral("ACCESS_TABLE"));
    takenAsItIs(true, want);
    QFile::remove(swim07());

    // A set of the same meet whose information names no version.
    {
        maintenance::BackupRequest req;
        req.meetFolder = target.path();
        req.meetNo = 1;
        req.target = target.path();
        req.source = sWim;
        ASSERT_EQ(maintenance::BackupDatabase(req, {}), 0);
        QFile::remove(sWim);
        // The set as a program that wrote no version left it: pieces of the 4.6 family.
        const QString ini = maintenance::funBupIniName(target.path());
        QByteArray text = readAll(ini);
        text.replace("Version=5\r\n", "");
        writeFile(ini, text);
        ASSERT_TRUE(QFile::rename(maintenance::funBupPartName(target.path(), 1, 2),
                                  maintenance::funBupPartName(target.path(), 1, 1)));
    }
    takenAsItIs(false, want);

    // The upgrade itself leaves such a meet alone, byte for byte.
    const QByteArray before = readAll(swim07());
    gstrMDBPath = swim07();
    gstrDBFolder = meets.path();
    maintenance::gintDBUpdating = -1;
    int16_t mode = 1;
    const auto out = maintenance::subDBUpdate(mode, funPathJoin(gstrAppPath, QStringLiteral("DiziRer5.xxx")), nullptr);
    EXPECT_EQ(out.result, maintenance::UpgradeResult::Current) << out.error.toStdString();
    EXPECT_TRUE(readAll(swim07()) == before);
}

// A set packed by jlha whose member is a Jet file goes the Jet road: a Jet
// file that is no meet is refused as such, not as a file of unknown format,
// and nothing takes the number.
TEST_F(DataConvTest, ASetHoldingAJetFileIsReadAsJet)
{
    jlhaSet(QStringLiteral(MARLUNE_TESTDATA_DIR "/jet/nwind.mdb"), QString());

    ui::MsgBoxScript boxes;
    gstrMDBPath = swim07();
    EXPECT_EQ(maintenance::funBackupRestore(target.path(), meets.path(), {}), -1);
    const QString said = boxes.prompts().join(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("復元データベースのオープンに失敗しました。"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("大会データのファイルではありません。"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("3343"))) << said.toStdString();
    EXPECT_TRUE(meetFolderFiles().isEmpty()) << meetFolderFiles().join(u' ').toStdString();
}

// A set holding a meet whose table was replaced by one of other columns is
// refused with the reason: the file fits no layout the program knows, and the
// upgrade would carry it without its entries. Nothing takes the number, and
// the meet open at the time stays open and as it was.
TEST_F(DataConvTest, ASetOfAMeetWhoseTableFitsNoLayoutIsRefused)
{
    const QString hostile = currentMeet(QStringLiteral("hostile.mdb"));
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(hostile).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "DROP TABLE エントリー; CREATE TABLE エントリー (メモ VARCHAR(10));", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    maintenance::BackupRequest req;
    req.meetFolder = target.path();
    req.meetNo = 1;
    req.target = target.path();
    req.source = hostile;
    ASSERT_EQ(maintenance::BackupDatabase(req, {}), 0);
    QFile::remove(hostile);

    const QString open = QDir(meets.path()).filePath(QStringLiteral("Swim01.mdb"));
    ASSERT_TRUE(QFile::copy(currentMeet(QStringLiteral("current.mdb")), open));
    const QByteArray before = readAll(open);
    ASSERT_TRUE(funMDBOpen(open, false));
    gstrMDBPath = open;
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbOK);
        run(false);
        // A refused restore leaves the program naming the meet still open.
        EXPECT_EQ(gstrMDBPath, open);
        const QString said = boxes.prompts().join(u'\n');
        EXPECT_TRUE(said.contains(QStringLiteral("復元データベースのオープンに失敗しました。"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("エントリーの列「選手番号」ほか6列がありません。"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("最新データベースではありません"))) << said.toStdString();
    }
    EXPECT_EQ(upgradeWindow(), nullptr);
    EXPECT_TRUE(gdbMeet.IsOpen());
    EXPECT_EQ(gdbMeet.Name(), open);
    subMDBClose();
    EXPECT_EQ(meetFolderFiles(), QStringList{QStringLiteral("Swim01.mdb")});
    EXPECT_TRUE(readAll(open) == before);
}
