/*
 * Tests of backup sets, which are an INI file plus numbered pieces in a target folder, and of
 * restoring them into a SwimNN.mdb file in the meet folder. The fixture builds sample meet 1 and
 * keeps its path in source. Its helpers set the globals that BackupDatabase and funBackupRestore
 * read, then call them. Each test compares the restored meet's table dump with the source's.
 * Message boxes are answered through MsgBoxScript, and hooks for free space, write failures and
 * renames let tests shrink the disk, fail a write or stop a run midway.
 */
#include "maintenance/backupset.h"

#include "core/app/appstate.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "platform/archive/lzh.h"
#include "platform/db/dao.h"
#include "platform/sys/filewrite.h"
#include "platform/ui/msgbox.h"
#include "maintfolders.h"
#include "shell/meetfiles.h"
#include "support/meetfixture.h"
#include "support/programfolder.h"
#include "support/samplemeet.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace maintenance;

// Capacity of one simulated diskette in bytes: the free space of an empty target folder in the
// diskette test, and the upper bound each filled diskette is checked against.
constexpr qint64 kDiskette = 1457664;

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Table contents keyed by table name; two meets are treated as the same when these maps are equal.
QMap<QString, QStringList> dump(const QString& path)
{
    return dumpTables(path);
}

// An empty RunView, passed to every backup and restore call in these tests.
RunView quiet()
{
    return {};
}

// Uses the meets, target and work folders of MaintenanceFolders; every test expects work to be
// empty when a run ends.
class BackupSetTest : public MaintenanceFolders {
protected:
    void SetUp() override
    {
        MaintenanceFolders::SetUp();
        QString err;
        // Makes meet 1 with the default options; the fixture stops here if that fails.
        ASSERT_TRUE(samplemeet::makeSampleMeet(meets.path(), 1, {}, nullptr, &err)) << err.toStdString();
        source = gdbMeet.Name();
        // Closes the meet after taking its file name, so backups read the file on disk and not an
        // open connection.
        subMDBClose();
        gstrDBFolder = meets.path();
    }
    int16_t backup(const QString& to, bool removable)
    {
        // The flag is -1 for true and 0 for false; tests treat a result of 0 as success and -1 as
        // failure.
        gblnRemovable = removable ? -1 : 0;
        BackupRequest req;
        req.meetFolder = meets.path();
        req.meetNo = 1;
        req.title = QStringLiteral("第1回テスト大会");
        req.target = to;
        req.source = source;
        return BackupDatabase(req, quiet());
    }
    int16_t restore(const QString& from, int meetNo, bool removable = false)
    {
        gblnRemovable = removable ? -1 : 0;
        // The meet number is zero-padded to two digits, so meetNo 7 restores into Swim07.mdb.
        gstrMDBPath = QDir(meets.path()).filePath(QStringLiteral("Swim%1.mdb").arg(meetNo, 2, 10, QLatin1Char('0')));
        // The tests below show 0 for done, -1 for refused and 1 for cancelled.
        return funBackupRestore(from, meets.path(), quiet());
    }
    // Only plain files, sorted by name; used to show that a refused restore created nothing in the
    // meet folder.
    QStringList meetFolderFiles() const { return QDir(meets.path()).entryList(QDir::Files, QDir::Name); }

    QString source;
};

} // namespace

TEST(BackupNames, SetFileNames)
{
    // A trailing slash on the folder does not change the result.
    EXPECT_EQ(funBupIniName(QStringLiteral("/a/b")), QStringLiteral("/a/b/RevUvor.INI"));
    EXPECT_EQ(funBupIniName(QStringLiteral("/a/b/")), QStringLiteral("/a/b/RevUvor.INI"));
    // The second argument picks the name: 1 gives the .LZH archive name and 0 gives the .MDB name.
    EXPECT_EQ(funBupName(QStringLiteral("/x"), 1), QStringLiteral("/x/RevUvor.LZH"));
    EXPECT_EQ(funBupName(QStringLiteral("/x"), 0), QStringLiteral("/x/RevUvor.MDB"));
    // In mode 1 the piece number is padded to three digits, as RevUvor.012; mode 2 gives BupVer5
    // names, and 1000 keeps all four digits.
    EXPECT_EQ(funBupPartName(QStringLiteral("/x"), 12, 1), QStringLiteral("/x/RevUvor.012"));
    EXPECT_EQ(funBupPartName(QStringLiteral("/x"), 1, 2), QStringLiteral("/x/BupVer5.001"));
    EXPECT_EQ(funBupPartName(QStringLiteral("/x"), 1000, 2), QStringLiteral("/x/BupVer5.1000"));
}

TEST_F(BackupSetTest, FolderSetRestoresTableByTableAndToolsExtractIt)
{
    // A file of the operator's in the target folder stays.
    QFile keep(QDir(target.path()).filePath(QStringLiteral("memo.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();

    // files other terminals open get the mode of any new file
    const mode_t oldMask = ::umask(022);
    auto modeOf = [](const QString& path) { return QFile::permissions(path); };
    // With umask 022 a new file gets 0666 & ~022 = 0644: owner read and write, group and others
    // read only.
    const QFileDevice::Permissions ordinary = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                              | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_EQ(backup(target.path(), false), 0);
    // The set is exactly two files, and the operator's memo.txt in the folder is left alone.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("BupVer5.001"), QStringLiteral("RevUvor.INI"), QStringLiteral("memo.txt")}));
    const QString ini = funBupIniName(target.path());
    EXPECT_EQ(modeOf(ini), ordinary);
    EXPECT_EQ(GetProfileEx(ini, QStringLiteral("Backup"), QStringLiteral("Version")), QStringLiteral("5"));
    EXPECT_EQ(GetProfileEx(ini, QStringLiteral("Backup"), QStringLiteral("DataBase")), QStringLiteral("1"));
    EXPECT_EQ(GetProfileEx(ini, QStringLiteral("Backup"), QStringLiteral("Compress")), QStringLiteral("1"));
    const QString piece = funBupPartName(target.path(), 1, 2);
    // The INI records the piece's byte size, which restore compares against the pieces it joins.
    EXPECT_EQ(GetProfileEx(ini, QStringLiteral("Backup"), QStringLiteral("FileSize")).toLongLong(), QFileInfo(piece).size());
    // No work file is left in the work folder.
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());

    // The piece is the archive: the standard tools extract the meet from it.
    const QByteArray original = readAll(source);
    // Each tool runs in a fresh folder on the single piece and must produce RevUvor.MDB byte for
    // byte. A tool that is not installed fails the test, because waitForFinished returns false.
    for (const auto& [tool, args] : std::vector<std::pair<QString, QStringList>>{
             {QStringLiteral("lha"), {QStringLiteral("xq")}},
             {QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-tlzh"), QStringLiteral("-y"), QStringLiteral("-bd")}},
             {QStringLiteral("bsdtar"), {QStringLiteral("-xf")}}}) {
        SCOPED_TRACE(tool.toStdString());
        QTemporaryDir out;
        QProcess p;
        p.setWorkingDirectory(out.path());
        p.start(tool, QStringList(args) << piece);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(readAll(QDir(out.path()).filePath(QStringLiteral("RevUvor.MDB"))), original);
    }

    ASSERT_EQ(restore(target.path(), 7), 0);
    ::umask(oldMask);
    EXPECT_EQ(modeOf(gstrMDBPath), ordinary);
    EXPECT_EQ(dump(gstrMDBPath), dump(source));
    // Restore leaves nothing else in the meet folder: only the source and the new meet 7.
    EXPECT_EQ(meetFolderFiles(), (QStringList{QStringLiteral("Swim01.mdb"), QStringLiteral("Swim07.mdb")}));
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());

    // The number taken meanwhile is never replaced.
    const QByteArray seven = readAll(gstrMDBPath);
    // Boxes are answered with their defaults; restoring into a number whose file now exists
    // returns -1 and leaves its bytes unchanged.
    ui::MsgBoxScript boxes;
    EXPECT_EQ(restore(target.path(), 7), -1);
    EXPECT_EQ(readAll(gstrMDBPath), seven);
}

TEST_F(BackupSetTest, DisketteSetSpansDiskettesAndRestoresInOrder)
{
    // The sample meet packs onto one diskette; a meet six times its size
    // needs several.
    {
        samplemeet::Options o;
        // 12000 swimmers makes a meet too large for one diskette; source now points to meet 2.
        o.swimmers = 12000;
        QString err;
        ASSERT_TRUE(samplemeet::makeSampleMeet(meets.path(), 2, o, nullptr, &err)) << err.toStdString();
        source = gdbMeet.Name();
        subMDBClose();
    }
    // Diskettes of 1,457,664 bytes: at each prompt the diskette in the
    // folder is taken out (kept aside) and a blank one put in. Its free
    // space counts every file on it, hidden work files too.
    QTemporaryDir shelf;
    std::vector<QString> disks;
    // Counts hidden files too, so work files on the diskette use up its free space.
    auto used = [&] {
        qint64 n = 0;
        for (const QFileInfo& f : QDir(target.path()).entryInfoList(QDir::Files | QDir::Hidden))
            n += f.size();
        return n;
    };
    // Free space is the capacity minus what the folder holds; with 1,000,000 bytes present,
    // 457,664 are reported free.
    gDiskFreeHook = [&](const QString&) { return kDiskette - used(); };
    auto takeOut = [&] {
        // Diskettes are shelved as folders 1, 2, … in the order they fill.
        const QString d = QDir(shelf.path()).filePath(QString::number(disks.size() + 1));
        QDir().mkpath(d);
        // Only files without the hidden flag are moved; hidden ones stay in the target folder.
        for (const QString& f : QDir(target.path()).entryList(QDir::Files))
            QFile::rename(QDir(target.path()).filePath(f), QDir(d).filePath(f));
        disks.push_back(d);
    };
    {
        ui::MsgBoxScript boxes;
        boxes.onShow = [&](const ui::MsgRecord& r) {
            // A prompt starting with "No." asks for the next diskette; the full one is taken out
            // before the box is answered.
            if (r.prompt.startsWith(QStringLiteral("No.")))
                takeOut();
        };
        ASSERT_EQ(backup(target.path(), true), 0);
        // The last diskette is still in the folder when backup returns.
        takeOut();
        ASSERT_FALSE(boxes.prompts().isEmpty()) << QFileInfo(source).size();
        EXPECT_EQ(boxes.prompts().first(), QStringLiteral("No. 2のディスケットを挿入してください。"));
    }
    ASSERT_GE(disks.size(), 2u);
    for (const QString& d : disks) {
        qint64 n = 0;
        for (const QFileInfo& f : QDir(d).entryInfoList(QDir::Files))
            n += f.size();
        EXPECT_LE(n, kDiskette) << d.toStdString();
    }
    // Only the first diskette carries the INI.
    EXPECT_TRUE(QFile::exists(QDir(disks[0]).filePath(QStringLiteral("RevUvor.INI"))));
    EXPECT_FALSE(QFile::exists(QDir(disks[1]).filePath(QStringLiteral("RevUvor.INI"))));

    // Restore: the first diskette is in the drive; each prompt brings the next.
    auto insert = [&](size_t k) {
        // Empties the folder and copies diskette k in, as if swapping media.
        for (const QString& f : QDir(target.path()).entryList(QDir::Files))
            QFile::remove(QDir(target.path()).filePath(f));
        for (const QString& f : QDir(disks[k]).entryList(QDir::Files))
            QFile::copy(QDir(disks[k]).filePath(f), QDir(target.path()).filePath(f));
    };
    insert(0);
    size_t next = 1;
    {
        ui::MsgBoxScript boxes;
        boxes.onShow = [&](const ui::MsgRecord& r) {
            // Each diskette prompt brings in the next disk until none are left; further prompts
            // change nothing.
            if (r.prompt.startsWith(QStringLiteral("No.")) && next < disks.size())
                insert(next++);
        };
        ASSERT_EQ(restore(target.path(), 9, true), 0) << boxes.prompts().join(u'/').toStdString();
    }
    EXPECT_EQ(dump(gstrMDBPath), dump(source));

    // The pieces copied into one folder restore without prompts.
    QTemporaryDir together;
    // With all pieces in one folder and the drive not removable, restore joins them without
    // asking.
    for (const QString& d : disks)
        for (const QString& f : QDir(d).entryList(QDir::Files))
            QFile::copy(QDir(d).filePath(f), QDir(together.path()).filePath(f));
    ASSERT_EQ(restore(together.path(), 10), 0);
    EXPECT_EQ(dump(gstrMDBPath), dump(source));

    // Cancelling the prompt for the second diskette leaves nothing behind.
    insert(0);
    {
        ui::MsgBoxScript boxes;
        // Every box, including the request for diskette 2, is answered Cancel; restore returns 1,
        // writes no Swim11.mdb and leaves no work file.
        boxes.answer(ui::vbCancel);
        EXPECT_EQ(restore(target.path(), 11, true), 1);
    }
    EXPECT_FALSE(QFile::exists(gstrMDBPath));
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(BackupSetTest, BrokenSetsAreRefusedAndNothingIsLost)
{
    ASSERT_EQ(backup(target.path(), false), 0);
    const QString piece = funBupPartName(target.path(), 1, 2);
    const QByteArray good = readAll(piece);
    const QString ini = funBupIniName(target.path());
    const QByteArray goodIni = readAll(ini);
    // Split point used by the cut-short and wrong-order cases.
    const qint64 half = good.size() / 2;

    // make writes a whole set into the given folder; says must appear in the shown messages after
    // %1 is replaced by the first piece's path.
    struct Case {
        const char* what;
        std::function<void(const QString& dir)> make;
        const char* says;   // a part of the message
    };
    auto write = [](const QString& path, const QByteArray& b) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(b);
    };
    // Starts from the good INI and overwrites a single key, so only that value differs.
    auto iniWith = [&](const QString& dir, const char* key, const QString& value) {
        write(funBupIniName(dir), goodIni);
        WriteProfileEx(funBupIniName(dir), QStringLiteral("Backup"), QString::fromLatin1(key), value);
    };
    const std::vector<Case> cases = {
        {"piece cut short",
         [&](const QString& d) {
             write(funBupIniName(d), goodIni);
             write(funBupPartName(d, 1, 2), good.left(half));
         },
         "見つかりません"},
        {"pieces in the wrong order",
         [&](const QString& d) {
             write(funBupIniName(d), goodIni);
             write(funBupPartName(d, 1, 2), good.mid(half));
             // Both halves are present, but the second half is stored as piece 1 and the first
             // half as piece 2.
             write(funBupPartName(d, 2, 2), good.left(half));
         },
         "展開できません"},
        {"a byte changed",
         [&](const QString& d) {
             write(funBupIniName(d), goodIni);
             QByteArray b = good;
             // Flips bit 0x20 of the middle byte, leaving the size unchanged.
             b[b.size() / 2] = char(b[b.size() / 2] ^ 0x20);
             write(funBupPartName(d, 1, 2), b);
         },
         "展開できません"},
        {"longer than its information",
         [&](const QString& d) {
             // FileSize is 10 bytes less than the piece's real size.
             iniWith(d, "FileSize", QString::number(good.size() - 10));
             write(funBupPartName(d, 1, 2), good);
         },
         "結合ファイルサイズが一致しません。"},
        {"size not a number",
         [&](const QString& d) {
             iniWith(d, "FileSize", QStringLiteral("12a"));
             write(funBupPartName(d, 1, 2), good);
         },
         "FileSize=12a"},
        {"another file packed",
         [&](const QString& d) {
             // A valid archive whose FileSize matches; only the packed member's name differs.
             const QByteArray other = lzh::MakeArchive(QStringLiteral("Other.mdb"), readAll(source));
             iniWith(d, "FileSize", QString::number(other.size()));
             write(funBupPartName(d, 1, 2), other);
         },
         "展開できません"},
        {"claims more than a meet can be",
         [&](const QString& d) {
             // The header says 3 GiB; the packed bytes are a small database's.
             QByteArray b = lzh::MakeArchive(QStringLiteral("RevUvor.MDB"), readAll(source));
             // 3u << 30 is 3,221,225,472 bytes. It is written little-endian into the four header
             // bytes starting at offset 11.
             const uint32_t claimed = 3u << 30;
             for (int i = 0; i < 4; ++i)
                 b[11 + i] = char((claimed >> (8 * i)) & 0xFF);
             // Recomputes the header checksum, the byte sum mod 256 of the b[0] header bytes from
             // offset 2, stored in b[1]. Only the size claim is then false.
             uint8_t sum = 0;
             for (int i = 2; i < 2 + uint8_t(b[0]); ++i)
                 sum = uint8_t(sum + uint8_t(b[i]));
             b[1] = char(sum);
             iniWith(d, "FileSize", QString::number(b.size()));
             write(funBupPartName(d, 1, 2), b);
         },
         "大きすぎます"},
        // The operator is told of the set, never of the work file it was unpacked to.
        {"not a database",
         [&](const QString& d) {
             // The right member name, but the content is 50000 'x' bytes.
             const QByteArray junk = lzh::MakeArchive(QStringLiteral("RevUvor.MDB"), QByteArray(50000, 'x'));
             iniWith(d, "FileSize", QString::number(junk.size()));
             write(funBupPartName(d, 1, 2), junk);
         },
         "復元データベースのオープンに失敗しました。\r復元を中断しました。\r「%1」の中のファイルは大会データではありません。"},
        {"a damaged database",
         [&](const QString& d) {
             const QByteArray junk =
                 lzh::MakeArchive(QStringLiteral("RevUvor.MDB"), QByteArray("SQLite format 3", 16) + QByteArray(50000, 'x'));
             iniWith(d, "FileSize", QString::number(junk.size()));
             write(funBupPartName(d, 1, 2), junk);
         },
         "「%1」の中の大会データは使えません。\rデータベース '%1' の形式を認識できません。"},
    };
    // Each case gets a fresh set folder and restores into meet 5. The restore must be refused,
    // show its message without naming any RevUvor- work file, and leave the meet folder and the
    // work folder as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir set;
        c.make(set.path());
        ui::MsgBoxScript boxes;
        EXPECT_EQ(restore(set.path(), 5), -1);
        const QString says = QString::fromUtf8(c.says).replace(QStringLiteral("%1"), funBupPartName(set.path(), 1, 2));
        EXPECT_TRUE(boxes.prompts().join(u'\n').contains(says)) << boxes.prompts().join(u'\n').toStdString();
        EXPECT_FALSE(boxes.prompts().join(u'\n').contains(QStringLiteral("RevUvor-")));
        EXPECT_EQ(meetFolderFiles(), QStringList{QStringLiteral("Swim01.mdb")});
        EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());
    }
}

// A backup that cannot write its piece (the disk fills up) leaves the set
// that was in the folder as it was: it still restores the meet it holds.
TEST_F(BackupSetTest, AFailedBackupLeavesTheEarlierSetWhole)
{
    ASSERT_EQ(backup(target.path(), false), 0);
    const QString ini = funBupIniName(target.path()), piece = funBupPartName(target.path(), 1, 2);
    const QByteArray earlierIni = readAll(ini), earlierPiece = readAll(piece);
    const auto earlier = dump(source);

    // The meet grows, so the new set would not match the earlier one.
    ASSERT_TRUE(funMDBOpen(source, false));
    // Appends a character to every swimmer's name, so a new set would differ from the earlier one.
    gdbMeet.Execute(QStringLiteral("UPDATE 選手マスター SET 氏名 = 氏名 || '＊'"));
    subMDBClose();

    // The disk is full when the piece is written.
    sys::injectWriteFailure(QStringLiteral("*BupVer5.001"), ENOSPC);
    int16_t result = 0;
    {
        ui::MsgBoxScript boxes;
        result = backup(target.path(), false);
    }
    // Cleared before the checks, so a failing expectation does not leave writes failing.
    sys::injectWriteFailure(QStringLiteral("*BupVer5.001"), 0);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(readAll(ini), earlierIni);
    EXPECT_EQ(readAll(piece), earlierPiece);
    // Hidden files are listed too: the failed run left no work file in the target folder.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("BupVer5.001"), QStringLiteral("RevUvor.INI")}));
    ui::MsgBoxScript boxes;
    ASSERT_EQ(restore(target.path(), 7), 0) << boxes.prompts().join(u'\n').toStdString();
    EXPECT_EQ(dump(gstrMDBPath), earlier);
}

// A set whose archive another LZH tool made restores.
TEST_F(BackupSetTest, SetPackedByJlhaRestores)
{
    jlhaSet(source, QStringLiteral("5"));
    // Restores from the target folder into meet 2.
    ASSERT_EQ(restore(target.path(), 2), 0);
    EXPECT_EQ(dump(gstrMDBPath), dump(source));
}

// A backup over an earlier set that stops at any of its renames (its
// process gone, as after a kill) leaves a set that restores: the earlier
// meet or the new one, never a mix or nothing. The start-up sweep, or else
// the next backup, leaves only the set's own files in the folder.
TEST_F(BackupSetTest, ABackupStoppedAtAnyRenameLeavesASetThatRestores)
{
    ASSERT_EQ(backup(target.path(), false), 0);
    const QString ini = funBupIniName(target.path()), piece = funBupPartName(target.path(), 1, 2);
    const QByteArray earlierIni = readAll(ini), earlierPiece = readAll(piece);
    const auto earlier = dump(source);
    ASSERT_TRUE(funMDBOpen(source, false));
    gdbMeet.Execute(QStringLiteral("UPDATE 選手マスター SET 氏名 = 氏名 || '＊'"));
    subMDBClose();
    const auto changed = dump(source);
    ASSERT_NE(changed, earlier);

    auto everyFile = [](const QString& dir) {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name).join(u' ').toStdString();
    };
    const std::string setFiles = "BupVer5.001 RevUvor.INI";
    // Clears the folder, hidden and system files included, then writes back the earlier INI and
    // piece byte for byte.
    auto putEarlierSet = [&] {
        for (const QString& f : QDir(target.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(QDir(target.path()).filePath(f));
        for (const auto& [path, bytes] : {std::pair{ini, earlierIni}, std::pair{piece, earlierPiece}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    };
    // The set restores one meet or the other; which one it is.
    auto restoresWhole = [&](const char* when) -> int {
        SCOPED_TRACE(when);
        ui::MsgBoxScript boxes;
        if (restore(target.path(), 7) != 0) {
            ADD_FAILURE() << boxes.prompts().join(u'\n').toStdString();
            return -1;
        }
        const auto got = dump(gstrMDBPath);
        QFile::remove(gstrMDBPath);
        EXPECT_TRUE(got == earlier || got == changed);
        return got == changed ? 1 : 0;
    };

    // The renames of a whole run, counted.
    int renames = 0;
    // A full, unstopped run only counts the hook's calls.
    sys::setRenameHook([&](const QString&, const QString&) { ++renames; });
    ASSERT_EQ(backup(target.path(), false), 0);
    sys::setRenameHook(nullptr);
    ASSERT_GE(renames, 3);

    int newSets = 0;
    // stop runs up to and including renames. The last value never matches a hook call, so that
    // child completes its backup: with 3 renames, stops 0 to 3 give four runs.
    for (int stop = 0; stop <= renames; ++stop) {
        SCOPED_TRACE("stopped before rename " + std::to_string(stop + 1) + " of " + std::to_string(renames));
        putEarlierSet();
        // The backup runs in a child process, so ending it affects only its own memory, and the
        // parent then inspects the files it left.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int seen = 0;
            sys::setRenameHook([&](const QString&, const QString&) {
                // The hook's (stop+1)th call ends the child with _exit, so no destructors or exit
                // handlers run.
                if (seen++ == stop)
                    ::_exit(0);
            });
            backup(target.path(), false);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        newSets += restoresWhole("as the stop left it");
        // Every other stop the start-up sweep tidies; the others are left to the next backup.
        if (stop % 2 == 0) {
            meetfiles::subSweepWorkFiles(work.path());
        } else {
            ASSERT_EQ(backup(target.path(), false), 0);
            EXPECT_EQ(restoresWhole("after the next backup"), 1);
        }
        // Either way the target holds only the set's two files and the work folder is empty.
        EXPECT_EQ(everyFile(target.path()), setFiles);
        EXPECT_EQ(everyFile(work.path()), "");
        if (stop % 2 == 0)
            restoresWhole("after the sweep");
    }
    // The run replaced the earlier set at one of its renames, not before the first or after the last.
    EXPECT_GT(newSets, 0);
    // Together the bounds require at least one stop to leave the earlier meet and at least one to
    // leave the new meet.
    EXPECT_LT(newSets, renames + 1);
}
