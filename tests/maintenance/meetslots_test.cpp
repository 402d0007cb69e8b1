// The meet lists of the backup and restore-convert windows: which numbers
// each shows, with which title, and where a listing stops.
#include "core/app/appstate.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "maintenance/frmDataBP.h"
#include "maintenance/frmDataConv.h"
#include "maintenance/meetslots.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/msgbox.h"
#include "support/events.h"
#include "support/meetfixture.h"
#include "support/terminal.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using maintenance::MeetSlot;

// Each test gets a scratch program folder holding only the template, with the meet folder written
// as Path/Database; the globals gstrAppPath and gstrDBFolder are saved here and restored in
// TearDown after any open meet is closed, so no test leaks them into the next.
struct MeetSlots : ::testing::Test {
    void SetUp() override
    {
        savedAppPath = gstrAppPath;
        savedDBFolder = gstrDBFolder;
        ASSERT_TRUE(QFile::copy(funPathJoin(testProgramDir(), "DiziRer5.xxx"), funPathJoin(prog.path(), "DiziRer5.xxx")));
        gstrAppPath = prog.path();
        funINIWrite("Path", "Database", dbDir.path());
    }
    void TearDown() override
    {
        subMDBClose();
        gstrAppPath = savedAppPath;
        gstrDBFolder = savedDBFolder;
    }
    QString meetPath(int nn) const
    {
        // The number is zero-padded to two digits: nn = 3 gives Swim03.mdb in the meet folder.
        return funPathJoin(dbDir.path(), QStringLiteral("Swim%1.mdb").arg(nn, 2, 10, QLatin1Char('0')));
    }
    // A meet of the template whose settings row carries the title, or none.
    void addMeet(int nn, const QString& title)
    {
        ASSERT_TRUE(QFile::copy(funPathJoin(prog.path(), "DiziRer5.xxx"), meetPath(nn)));
        // The copy may keep the source file's mode, so the owner is given write access before the
        // meet is opened and changed.
        QFile::setPermissions(meetPath(nn), QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(funMDBOpen(meetPath(nn)));
        // A null QString deletes the settings row, while an empty but non-null title would be
        // written as an empty name.
        if (title.isNull())
            gdbMeet.Execute(QStringLiteral("DELETE FROM 大会設定"));
        else
            gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET 大会名１ = ?"), dao::Params{title});
        subMDBClose();
    }
    // A file that starts as a 4.6 Jet database does.
    void addJetFile(int nn)
    {
        QFile f(meetPath(nn));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length 20 keeps the embedded zero bytes (4 + 15 + 1), and the rest is padded to 2048
        // bytes.
        f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2048 - 20, '\0'));
    }
    QStringList listed(QListWidget* list) const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    QTemporaryDir prog, dbDir;
    QString savedAppPath, savedDBFolder;
};

} // namespace

TEST_F(MeetSlots, RestoreListShowsEveryNumberAndBackupListOnlyTheMeets)
{
    addMeet(1, QStringLiteral("第1回テスト大会"));
    addMeet(3, QStringLiteral("秋季大会"));
    addJetFile(5);
    // Cleared so that the check below shows the restore window set the folder from its own
    // listing.
    gstrDBFolder.clear();
    ui::MsgBoxScript boxes;
    {
        QPointer<frmDataConv> conv = new frmDataConv;
        const QStringList rows = listed(conv->lstList);
        // The restore list has a row for every number 01 to 99, free numbers shown as "(未登録)";
        // rows[i] is number i + 1.
        ASSERT_EQ(rows.size(), 99);
        EXPECT_EQ(rows[0], QStringLiteral("01 第1回テスト大会"));
        EXPECT_EQ(rows[1], QStringLiteral("02 (未登録)"));
        EXPECT_EQ(rows[2], QStringLiteral("03 秋季大会"));
        EXPECT_EQ(rows[4], QStringLiteral("05 "));   // a 4.6 file is taken, but not read here
        EXPECT_EQ(rows[98], QStringLiteral("99 (未登録)"));
        // The restore goes into the folder the list shows.
        EXPECT_EQ(gstrDBFolder, dbDir.path());
        delete conv;
    }
    QFile::remove(meetPath(5));
    QPointer<frmDataBP> bp = new frmDataBP;
    EXPECT_EQ(listed(bp->lstList), (QStringList{QStringLiteral("01 第1回テスト大会"), QStringLiteral("03 秋季大会")}));
    delete bp;
    // Neither listing raised a message box.
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MeetSlots, AListingStopsAtAMeetWithoutSettingsOrWithoutAFolder)
{
    addMeet(1, QStringLiteral("第1回テスト大会"));
    addMeet(3, QString());
    addMeet(4, QStringLiteral("後の大会"));
    ui::MsgBoxScript boxes;
    QString folder;
    QStringList seen;
    // Each visited slot is recorded as its number, then M for a meet or '-' otherwise, then its
    // title; an empty slot 2 gives "02-".
    auto note = [&](const MeetSlot& m) { seen << m.nn + (m.kind == MeetSlot::Kind::Meet ? u'M' : u'-') + m.title; };
    // Slot 3 has no settings row, so the walk reports 01 and 02, shows the reason, never reaches
    // 04, and returns false.
    EXPECT_FALSE(maintenance::eachMeetSlot(QStringLiteral("test"), true, folder, note));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("01M第1回テスト大会"), QStringLiteral("02-")}));
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("3番目のﾃﾞｰﾀﾍﾞｰｽに大会設定が存在しません。")});
    EXPECT_EQ(folder, dbDir.path());

    // With the database path blanked, the walk visits no slot and asks for the path to be set.
    funINIWrite("Path", "Database", QString());
    boxes.clear();
    seen.clear();
    EXPECT_FALSE(maintenance::eachMeetSlot(QStringLiteral("test"), true, folder, note));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽの場所が不明です。ﾊﾟｽ設定を行ってください。")});
}

// A backup of a meet another terminal has open is refused in the system's
// words, the way the guide tells it, and the meet file stays as it was.
TEST_F(MeetSlots, ABackupOfAMeetOpenElsewhereIsRefusedPlainly)
{
    addMeet(1, QStringLiteral("第1回テスト大会"));
    // A snapshot of the file's bytes, compared after the refused backup to show it was left
    // untouched.
    const QByteArray before = [&] { QFile f(meetPath(1)); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    QTemporaryDir target;
    QProcess other;
    // A second process holds the meet open, and the test waits until it reports that it does.
    startTerminal(other, QStringLiteral("hold"), meetPath(1));
    ASSERT_TRUE(waitUntilReady(other));
    QPointer<frmDataBP> bp = new frmDataBP;
    ASSERT_EQ(bp->lstList->count(), 1);
    bp->lstList->setCurrentRow(0);
    ASSERT_TRUE(bp->Dir1->setPath(target.path()));
    ui::MsgBoxScript boxes;
    // Two OK answers are queued for the boxes the backup run may raise.
    boxes.answer(ui::vbOK);
    boxes.answer(ui::vbOK);
    bp->CmdStart_Click();
    other.closeWriteChannel();
    other.waitForFinished();
    ASSERT_FALSE(boxes.shown().empty());
    // The refusal must be the last box and must carry the backup window's title.
    const ui::MsgRecord& last = boxes.shown().back();
    EXPECT_EQ(last.prompt, QStringLiteral("他の端末でこの大会を使用中のため、実行できません。"));
    EXPECT_EQ(last.title, bp->windowTitle());
    // The backup wrote nothing into the target folder.
    EXPECT_TRUE(QDir(target.path()).isEmpty());
    const QByteArray after = [&] { QFile f(meetPath(1)); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_EQ(after, before);
    delete bp;
}
