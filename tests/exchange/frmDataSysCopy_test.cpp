// The copy window: its run with the meet held for it, its messages, its keys
// and its registration.
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/db/meetdb.h"
#include "exchange/exchangeforms.h"
#include "exchange/transfer/frmDataSysCopy.h"
#include "exchange/registerexchange.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pickers.h"
#include "support/keys.h"
#include "support/meetfixture.h"
#include "support/terminal.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Each test starts from a meet holding one swimmer, one event and one heat row, with message boxes
// and folder pickers scripted. gstrMDBPath is pointed at that meet before any test builds a
// window.
class CopyWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        gstrMDBPath = meet->path();
        meet->addSwimmer(1, QStringLiteral("選手"));
        meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("  50m"), QStringLiteral("タイム決勝"), 0, 1);
        meet->addHeatRow(1, 1, 4, 1, QStringLiteral("   30.00"));
    }
    // Makes the folder on the first call and gives the same path on later calls, so disk(1) asked
    // for twice names the same diskette.
    QString disk(int n)
    {
        const QString d = QDir(root.path()).filePath(QStringLiteral("fd%1").arg(n));
        QDir().mkpath(d);
        return d;
    }
    QTemporaryDir root;
    // Answers queued on these two scripts are used in the order the window asks, and prompts() and
    // shown() record what it showed.
    ui::MsgBoxScript boxes;
    ui::PickerScript picks;
};

TEST_F(CopyWindow, TheMeetsOwnFolderIsRefusedAndAChosenFolderTakesTheSet)
{
    frmDataSysCopy w;
    EXPECT_FALSE(w.Check1->isChecked());
    // Straight after opening the target is the meet's folder, which holds other files.
    EXPECT_EQ(w.Command5_Click(), transfer::CopyEnd::Stopped);
    // (after the 1.44 MB question, answered Yes once for the window)
    EXPECT_EQ(boxes.prompts().mid(1), (QStringList{QStringLiteral("フロッピーが違います。初期化直後のＦＤＤを挿入してください。"),
                                            QStringLiteral("処理を中止しました。")}));
    // The run hands the meet back open and shared, both when it stops here and when it completes
    // below.
    ASSERT_TRUE(gdbMeet.IsOpen());
    EXPECT_FALSE(gdbMeet.Exclusive());

    boxes.clear();
    // The first answer goes to the picker behind cmdFolder; the next three go to the three
    // diskettes the run asks for, with disk(1) again as the first.
    picks.answer(disk(1));
    w.cmdFolder->click();
    picks.answer(disk(1));
    picks.answer(disk(2));
    picks.answer(disk(3));
    EXPECT_EQ(w.Command5_Click(), transfer::CopyEnd::Done);
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("処理を完了しました。"));
    EXPECT_TRUE(QFileInfo::exists(disk(1) + QStringLiteral("/VADO/MCOMPD.DAT")));
    EXPECT_TRUE(QFileInfo::exists(disk(2) + QStringLiteral("/MR001D.DAT")));
    EXPECT_TRUE(QFileInfo::exists(disk(3) + QStringLiteral("/VADO/MMEETD.DAT")));
    ASSERT_TRUE(gdbMeet.IsOpen());
    EXPECT_FALSE(gdbMeet.Exclusive());
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター")).toInt(), 1);
    // Once the run ends, the status line is 25 spaces, the bar is empty and the run button shows
    // its caption again.
    EXPECT_EQ(w.Label3->text(), QString(25, u' '));
    EXPECT_EQ(w.ProgressBar1->value(), 0);
    EXPECT_EQ(w.Command5->text(), QStringLiteral("実行(F5)"));

    // The same diskette twice in one run is refused before anything of it is cleared.
    boxes.clear();
    // disk(1) is given for both the first and second diskette, so the second is refused; the
    // queued cancel then answers the repeated request and stops the run.
    picks.answer(disk(1));
    picks.answer(disk(1));
    picks.cancel();
    EXPECT_EQ(w.Command5_Click(), transfer::CopyEnd::Stopped);
    EXPECT_TRUE(boxes.prompts().contains(QStringLiteral("このフロッピーには今回の出力が書き込まれています。\r別のフロッピーを挿入してください。")));
    // SHIKIF.DAT from the earlier run is still on disk(1), which shows nothing on it was cleared.
    EXPECT_TRUE(QFileInfo::exists(disk(1) + QStringLiteral("/VADO/SHIKIF.DAT")));
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("処理を中止しました。"));
}

TEST_F(CopyWindow, AMeetAnotherTerminalHasOpenIsNotCopied)
{
    frmDataSysCopy w;
    w.setTargetFolder(disk(1));
    // A second process holds the meet; waitUntilReady makes sure the hold is in place before the
    // run starts.
    QProcess other;
    startTerminal(other, QStringLiteral("hold"), meet->path());
    ASSERT_TRUE(waitUntilReady(other));
    EXPECT_EQ(w.Command5_Click(), transfer::CopyEnd::Failed);
    // The other terminal is told to end by closing its input, and the test waits for it before
    // checking the prompts.
    other.closeWriteChannel();
    other.waitForFinished();
    ASSERT_EQ(boxes.prompts().size(), 1);
    // Either message is accepted; the test does not fix which of the two a run gives for a meet
    // held elsewhere.
    EXPECT_TRUE(boxes.prompts().front() == QStringLiteral("他の端末で通常使用中ですので初期化できません。")
                || boxes.prompts().front() == QStringLiteral("ある端末がこの大会データを保守(初期化など)中です。"))
        << boxes.prompts().front().toStdString();
    // The run fails before any diskette is asked for or written.
    EXPECT_TRUE(picks.shown().empty());
    EXPECT_TRUE(QDir(disk(1)).isEmpty());
    ASSERT_TRUE(gdbMeet.IsOpen());
    EXPECT_FALSE(gdbMeet.Exclusive());
}

TEST_F(CopyWindow, KeysAndRegistration)
{
    exchange::registerForms();
    EXPECT_TRUE(forms::isRegistered(QString::fromUtf8(exchange::kFrmDataSysCopy)));
    // With WA_DeleteOnClose the window may be deleted once closed; QPointer then reads as null, so
    // the last check accepts a deleted window or a hidden one. Escape does not close it, but F10
    // does.
    QPointer<frmDataSysCopy> w = new frmDataSysCopy;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("システム間転送 <複製作成>"));
    pressKey(w, Qt::Key_Escape);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    pressKey(w, Qt::Key_F10);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

} // namespace
