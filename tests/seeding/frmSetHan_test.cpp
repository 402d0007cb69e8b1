// The preliminary seeding window driven through its controls and keys.
#include "seeding/frmSetHan.h"

#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"
#include "support/meetfixture.h"
#include "support/terminal.h"

#include "qstringprint.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

const QString kFree = QStringLiteral("自由形");
const QString k100 = QStringLiteral("100m");

// Only the UID, the event number text and the round are set. Trailing spaces are passed through so
// that the window's trimming is tested.
seeding::ProgrammeItem item(int32_t uid, const QString& no, const QString& round)
{
    seeding::ProgrammeItem it;
    it.uid = uid;
    it.eventNo = no;
    it.round = round;
    return it;
}

// The preliminary seeding window over one meet. Rpt030200 is replaced by a recorder of the UID
// list it was asked for.
class PrelimWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        mdlReport::registerRenderer(QStringLiteral("Rpt030200"), [this](mdlReport::RenderArgs& a) {
            // An example entry is "1,3/seeding" when the start list is asked for from the seeding.
            printed << a.req.gstrUIDList + (a.req.gintFromSeeding ? QStringLiteral("/seeding") : QString());
            return 0;   // nothing to print: the request is what is checked
        });
    }
    void TearDown() override
    {
        mdlReport::unregisterRenderer(QStringLiteral("Rpt030200"));
        WindowFixture::TearDown();
    }
    // Events 1 and 4 take the freestyle entrants 101..110 (51.00..60.00). Event 3 takes the
    // breaststroke entrants 201..210 (61.00..70.00). Event 2 has none, and event 4 is a final.
    void events()
    {
        meet->addEvent(1, 1, 1, kFree, k100, QStringLiteral("予選"));
        meet->addEvent(2, 2, 1, QStringLiteral("背泳ぎ"), k100, QStringLiteral("予選"));   // no entries
        meet->addEvent(3, 3, 1, QStringLiteral("平泳ぎ"), k100, QStringLiteral("タイム決勝"));
        meet->addEvent(4, 4, 1, kFree, k100, QStringLiteral("決勝"));
        for (int i = 1; i <= 10; ++i) {
            meet->addEntry(100 + i, kFree, k100, QStringLiteral("%1.00").arg(50 + i, 5));
            meet->addEntry(200 + i, QStringLiteral("平泳ぎ"), k100, QStringLiteral("%1.00").arg(60 + i, 5));
        }
    }
    // Gives an empty text when the lane has no row.
    QString lane(int32_t uid, int heat, int l)
    {
        return meet->scalar(QStringLiteral("SELECT 選手番号 FROM 記録マスター WHERE UID = ? AND 組 = ? AND 水路 = ?"),
                            {uid, heat, l})
            .toString();
    }
    QStringList printed;
};

} // namespace

TEST_F(PrelimWindow, LoadShowsTheStoredOptionsAndEnablesTheFreeOptionsOnlyForTheFreeMethod)
{
    // Stored values map onto the controls: iHan 5 checks optHan[5], bAve -1 checks optAve[0],
    // bStartList 0 checks optStList[1], and 5 for 組内最少人数 shows as "５人".
    meet->exec(QStringLiteral("UPDATE 大会設定 SET iHan = 5, iHan1 = 2, iHan2 = 2, iHan3 = 1, 組内最少人数 = 5, "
                              "bAve = -1, bStartList = 0"));
    frmSetHan f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("予選班組"));
    EXPECT_TRUE(f.optHan[5]->isChecked());
    EXPECT_TRUE(f.frmFree->isEnabled());
    EXPECT_TRUE(f.optHan1[2]->isChecked() && f.optHan2[2]->isChecked() && f.optHan3[1]->isChecked());
    EXPECT_EQ(f.cmbNinsu->currentText(), QStringLiteral("５人"));
    EXPECT_TRUE(f.optAve[0]->isChecked());
    EXPECT_TRUE(f.optStList[1]->isChecked());
    EXPECT_FALSE(f.chkSave());
    // Switching to method 1 disables the free-method options but keeps what they show, and marks
    // the window as changed.
    f.optHan[1]->click();
    EXPECT_FALSE(f.frmFree->isEnabled());
    EXPECT_TRUE(f.optHan1[2]->isChecked());   // chosen values stay
    EXPECT_TRUE(f.chkSave());
}

TEST_F(PrelimWindow, SeedingSavesAChangedMethodFirstAndSeedsWithIt)
{
    events();
    meet->exec(QStringLiteral("UPDATE 大会設定 SET bStartList = 0"));
    frmSetHan f;
    f.setSelectedEvents({item(1, QStringLiteral("1"), QStringLiteral("予選"))});
    // The changed method is saved before seeding. The fastest entrant, 101, is then found in lane
    // 4 of heat 1, and after the save chkSave is false again.
    f.optHan[4]->click();   // 単純(逆順): the fastest in heat 1
    ui::MsgBoxScript script;
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(&f, &f3);
    EXPECT_EQ(script.prompts(), QStringList{QStringLiteral("班組処理が終了しました。")});
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT iHan FROM 大会設定")).toInt(), 4);
    EXPECT_EQ(lane(1, 1, 4), QStringLiteral("101"));
    // bStartList is 0, so no start list is requested.
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_FALSE(f.chkSave());
}

TEST_F(PrelimWindow, AnotherRoundInTheSelectionIsNamedAndNothingIsSeeded)
{
    events();
    frmSetHan f;
    f.setSelectedEvents({item(1, QStringLiteral("1"), QStringLiteral("予選")),
                         item(4, QStringLiteral("4  "), QStringLiteral("決勝  "))});
    ui::MsgBoxScript script;
    f.CmdHan->click();
    EXPECT_EQ(script.prompts(),
              QStringList{QStringLiteral("「予選」と「タイム決勝」のみ選択することが出来ます。 [競技No:4]")});
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター")).toInt(), 0);
}

TEST_F(PrelimWindow, AnEventNotSeededStopsTheStartListAndTheClosingMessage)
{
    events();
    meet->exec(QStringLiteral("UPDATE 大会設定 SET bStartList = -1"));
    frmSetHan f;
    f.setSelectedEvents({item(1, QStringLiteral("1"), QStringLiteral("予選")),
                         item(2, QStringLiteral("2"), QStringLiteral("予選")),
                         item(3, QStringLiteral("3"), QStringLiteral("タイム決勝"))});
    ui::MsgBoxScript script;
    f.CmdHan->click();
    // Event 2 has no entrants. Events 1 and 3 are still seeded into two heats each, but the start
    // list and the closing message are both held back.
    EXPECT_EQ(script.prompts(), QStringList{QStringLiteral("班組を行うエントリーがありません。")});
    EXPECT_FALSE(lane(1, 2, 4).isEmpty());
    EXPECT_FALSE(lane(3, 2, 4).isEmpty());
    EXPECT_TRUE(printed.isEmpty());

    // Without the empty event the start list of the selected events is asked for.
    script.clear();
    // Two Yes answers are queued for the questions asked on this second run. The start list
    // request then carries only the UIDs 1 and 3.
    script.answer(ui::vbYes);
    script.answer(ui::vbYes);
    f.setSelectedEvents({item(1, QStringLiteral("1"), QStringLiteral("予選")),
                         item(3, QStringLiteral("3"), QStringLiteral("タイム決勝"))});
    f.CmdHan->click();
    EXPECT_EQ(printed, QStringList{QStringLiteral("1,3")});
    EXPECT_EQ(script.prompts().last(), QStringLiteral("班組処理が終了しました。"));
}

TEST_F(PrelimWindow, ASaveRefusedByTheLockIsNotTakenAsSavedAndSeedsNothing)
{
    events();
    // Another process holds the lock on the meet file, so saving the settings is refused.
    ASSERT_EQ(otherTerminal(QStringLiteral("take:1021"), meet->path()), 0);
    frmSetHan f;
    f.setSelectedEvents({item(1, QStringLiteral("1"), QStringLiteral("予選"))});
    f.optHan[2]->click();
    ui::MsgBoxScript script;
    f.CmdSave->click();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].prompt.startsWith(QStringLiteral("他の処理で大会設定の登録中です。")));
    // The refused save does not count as saved: 班組 tries to save again and seeds nothing.
    script.clear();
    f.CmdHan->click();
    EXPECT_TRUE(script.shown()[0].prompt.startsWith(QStringLiteral("他の処理で大会設定の登録中です。")));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター")).toInt(), 0);
    // The refused save leaves the stored iHan at 1, while the window keeps the chosen 2.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT iHan FROM 大会設定")).toInt(), 1);
    // Closing asks; Cancel keeps the window and its choice.
    script.clear();
    script.answer(ui::vbCancel);
    // Cancel keeps the window open, so close returns false. No then closes it without saving.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(script.prompts(), QStringList{QStringLiteral("内容が変更されています。保存しますか？")});
    EXPECT_EQ(f.working().iHan, 2);
    script.answer(ui::vbNo);
    EXPECT_TRUE(f.close());
}

TEST_F(PrelimWindow, ChangesAfterASuccessfulSaveAreStillAskedAboutOnClosing)
{
    frmSetHan f;
    ui::MsgBoxScript script;
    // A successful save clears the changed mark. The later click on optAve[0] sets it again, so
    // closing asks, and Yes stores bAve as -1.
    f.optHan[3]->click();
    f.CmdSave->click();
    EXPECT_EQ(script.prompts(), QStringList{QStringLiteral("設定内容を保存しました。")});
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT iHan FROM 大会設定")).toInt(), 3);
    f.optAve[0]->click();
    script.clear();
    script.answer(ui::vbYes);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(script.prompts(), QStringList{QStringLiteral("内容が変更されています。保存しますか？")});
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT bAve FROM 大会設定")).toInt(), -1);
}

TEST_F(PrelimWindow, ClassTicksAreStoredAtOnceAndShownOnlyInClassMode)
{
    meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "中学"}});
    meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "高校"}});
    // Class 2 is stored as ticked before the window opens, so the list shows its tick.
    meet->insert(QStringLiteral("複数クラス指定"), {{"番号", 2}});
    frmSetHan f;
    f.show();
    // Form_Activate reads class mode again each time it is called. The list stays hidden until
    // class mode is switched on.
    f.Form_Activate();
    EXPECT_FALSE(f.lstList->isVisible());
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    f.Form_Activate();
    EXPECT_TRUE(f.lstList->isVisible() && f.frmMultiClass->isVisible());
    ASSERT_EQ(f.lstList->count(), 2);
    EXPECT_EQ(f.lstList->item(1)->checkState(), Qt::Checked);
    // Each tick is written straight away. After ticking class 1 and unticking class 2, the table
    // holds exactly one row, number 1.
    f.lstList->item(0)->setCheckState(Qt::Checked);
    f.lstList->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT Count(*) || '/' || Max(番号) FROM 複数クラス指定")).toString(),
              QStringLiteral("1/1"));
    // The second class option disables both the class list and the second multi-class group.
    f.optClass[1]->click();
    EXPECT_FALSE(f.lstList->isEnabled());
    EXPECT_FALSE(f.frmMultiClass2->isEnabled());
    f.close();
}
