// The restore window: its run, the prompt after a choice of folder, its keys
// and its registration.
#include "transferset.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "exchange/exchangeforms.h"
#include "exchange/transfer/frmDataSysRest.h"
#include "exchange/registerexchange.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pickers.h"
#include "support/keys.h"
#include "support/meetfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>

namespace {

class RestoreWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        gstrMDBPath = meet->path();
        buildSampleSet(set);
        set.write();
    }
    TransferSet set;
    ui::MsgBoxScript boxes;
    ui::PickerScript picks;
};

TEST_F(RestoreWindow, AFolderChosenInTheWindowIsReadWithoutAPromptOnceThenAskedFor)
{
    frmDataSysRest w;
    picks.answer(set.taikai1());
    w.cmdFolder->click();
    EXPECT_EQ(w.File1->count(), 1);   // VADO
    picks.answer(set.taikai2());
    picks.answer(set.kyougi1());
    EXPECT_EQ(w.Command5_Click(), transfer::RestoreEnd::Done);
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("処理を完了しました。"));
    ASSERT_EQ(picks.shown().size(), 3u);
    EXPECT_EQ(picks.shown()[1].title, QStringLiteral("大会２フロッピーをドライブに挿入してください。"));
    EXPECT_EQ(picks.shown()[2].title, QStringLiteral("競技１フロッピーをドライブに挿入してください。"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 選手マスター")).toInt(), 2);
    // After the run: blank status lines, an empty bar, the run button back.
    EXPECT_EQ(w.Label3->text(), QString(25, u' '));
    EXPECT_EQ(w.Label4->text(), QString(25, u' '));
    EXPECT_EQ(w.ProgressBar1->value(), 0);
    EXPECT_EQ(w.Command5->text(), QStringLiteral("実行(F5)"));
    // The folder line and its list show the folder of the last diskette, not the first's VADO.
    EXPECT_EQ(w.txtFolder->text(), QDir::toNativeSeparators(set.kyougi1()));
    QStringList listed;
    for (int i = 0; i < w.File1->count(); ++i)
        listed << w.File1->item(i)->text();
    EXPECT_FALSE(listed.contains(QStringLiteral("VADO")));
    EXPECT_EQ(listed, QDir(set.kyougi1()).entryList(QDir::Files, QDir::Name));

    // A second run without a new choice asks for 大会１ first, starting where the last diskette was.
    picks.cancel();
    boxes.clear();
    EXPECT_EQ(w.Command5_Click(), transfer::RestoreEnd::Stopped);
    ASSERT_EQ(picks.shown().size(), 4u);
    EXPECT_EQ(picks.shown()[3].title, QStringLiteral("大会１フロッピーをドライブに挿入してください。"));
    EXPECT_EQ(picks.shown()[3].start, set.kyougi1());
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("処理を中止しました。")});
}

TEST_F(RestoreWindow, ARunStoppedBeforeAnyFolderWasChosenListsNothing)
{
    frmDataSysRest w;
    picks.cancel();
    EXPECT_EQ(w.Command5_Click(), transfer::RestoreEnd::Stopped);
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("処理を中止しました。")});
    // no folder named, none listed (not the program's own folder)
    EXPECT_EQ(w.txtFolder->text(), QString());
    EXPECT_EQ(w.File1->count(), 0);
}

TEST_F(RestoreWindow, KeysAndStatusLines)
{
    exchange::registerForms();
    EXPECT_TRUE(forms::isRegistered(QString::fromUtf8(exchange::kFrmDataSysRest)));
    QPointer<frmDataSysRest> w = new frmDataSysRest;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("システム間転送 <復元>"));
    EXPECT_EQ(frmDataSysRest::statusText(QStringLiteral("現在大会ﾌﾟﾛｸﾞﾗﾑを処理中 ")), QStringLiteral("現在大会ﾌﾟﾛｸﾞﾗﾑを処理中  "));
    EXPECT_EQ(frmDataSysRest::statusText(QStringLiteral("大会１フロッピー読込中...")), QStringLiteral("大会１フロッピー読込中..."));
    EXPECT_EQ(frmDataSysRest::statusText(QStringLiteral("現在登録No.   1を処理中")), QStringLiteral("現在登録No.   1を処理中  "));
    pressKey(w, Qt::Key_Escape);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    pressKey(w, Qt::Key_F10);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

} // namespace
