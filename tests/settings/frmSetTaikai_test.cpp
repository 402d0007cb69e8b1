/*
 * Exercises frmSetTaikai, the meet-conditions window, on a meet seeded with a name, a period and a
 * reference date. A StubMainForm is installed as glngMainForm so caption updates can be read back.
 * Tests fill the boxes, press F4, F5 or F10, or call funKikanCheck, SaveData, CmdSave_Click and
 * close while MsgBoxScript records and answers boxes. The 大会設定 row and the クラス table are then read
 * straight from the database. Class divisions are edited in the embedded frmSetClass editor and
 * stored in the same save as the row. Second-terminal jobs hold locks or store newer data to
 * create conflicts.
 */
#include "frmSetTaikai_support.h"

#include "core/app/appstate.h"
#include "core/db/dblock.h"
#include "platform/ui/grid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/msgbox.h"
#include "settings/frmSetClass.h"
#include "reports/mdlreport.h"
#include "settings/frmSetTaikai.h"
#include "support/keys.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <memory>

namespace {

// The close question of this window, which differs from the print window's question and from the
// class editor's.
const QString kAsk = QStringLiteral("変更内容を保存しますか？");
// The class divisions editor asks its own question when it closes.
const QString kAskClasses = QStringLiteral("内容が変更されています。保存しますか？");
// This window's save notice, without the full stop the print window's notice carries.
const QString kSaved = QStringLiteral("設定内容を保存しました");
// Shown when the settings lock is held elsewhere.
const QString kHeld = QStringLiteral("他の処理で大会設定の登録中です。\r\nこの登録処理は中断します。ご確認ください。");

class MeetConditions : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // A valid period and reference date, so a save that no test edits is not refused by the
        // period check.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名１ = ?, 始期間 = ?, 終期間 = ?, 基準日 = ?"),
                   {QStringLiteral("第１回大会"), QStringLiteral("2026/07/01"), QStringLiteral("2026/07/03"),
                    QStringLiteral("2026/04/01")});
        // Saved here and restored in TearDown, so the global never points at this fixture's
        // mainForm after it is destroyed.
        m_savedMain = glngMainForm;
        glngMainForm = &mainForm;
    }
    void TearDown() override
    {
        glngMainForm = m_savedMain;
        SettingsTest::TearDown();
    }
    // Showing and activating the window lets the checks move focus to the faulty box, which the
    // tests read through focusWidget.
    std::unique_ptr<frmSetTaikai> open()
    {
        auto f = std::make_unique<frmSetTaikai>();
        f->show();
        // Focus moves only inside the active window.
        QApplication::setActiveWindow(f.get());
        return f;
    }
    QVariant setting(const char* column)
    {
        return meet->scalar(QStringLiteral("SELECT %1 FROM 大会設定").arg(QString::fromUtf8(column)));
    }
    void addClass(int no, const char* name)
    {
        meet->insert(QStringLiteral("クラス"), {{"番号", no}, {"クラス名称", QString::fromUtf8(name)}, {"始年齢", 10},
                                                 {"終年齢", 12}});
    }
    int classCount() { return meet->scalar(QStringLiteral("SELECT COUNT(*) FROM クラス")).toInt(); }

    ui::MsgBoxScript unexpected;   // a box no test step answers must not hang the run
    StubMainForm mainForm;

private:
    IMainForm* m_savedMain = nullptr;
};

} // namespace

TEST_F(MeetConditions, PeriodChecksStopAtTheFirstFaultWithItsBox)
{
    struct Case { const char* from; const char* to; const char* kijun; const char* message; const char* focus; };
    // The checks run start, end, reference date, then start not after end; only the first fault
    // raises a box and takes the focus. The last case has start equal to end and a reference date
    // outside the period, and passes.
    const Case cases[] = {
        {"", "2026/07/03", "2026/04/01", "開始日を正しく入力して下さい。", "txtFrom"},   // a cleared box is no date
        {"2026/02/30", "2026/07/03", "2026/04/01", "開始日を正しく入力して下さい。", "txtFrom"},
        {"2026/07/01", "", "2026/04/01", "終了日を正しく入力して下さい。", "txtTo"},
        {"2026/07/01", "2026/13/01", "2026/04/01", "終了日を正しく入力して下さい。", "txtTo"},
        {"2026/07/01", "2026/07/03", "", "基準日を正しく入力して下さい。", "txtKijun"},
        {"2026/07/04", "2026/07/03", "2026/04/01", "期間を正しく入力して下さい。", "txtFrom"},
        {"2026/07/03", "2026/07/03", "2027/01/01", nullptr, nullptr},   // one day; a reference date outside is fine
    };
    auto f = open();
    for (const Case& c : cases) {
        f->txtFrom->SetText(QString::fromUtf8(c.from));
        f->txtTo->SetText(QString::fromUtf8(c.to));
        f->txtKijun->SetText(QString::fromUtf8(c.kijun));
        ui::MsgBoxScript boxes;
        const bool ok = f->funKikanCheck();
        if (!c.message) {
            EXPECT_TRUE(ok) << c.from;
            EXPECT_TRUE(boxes.shown().empty());
            continue;
        }
        EXPECT_FALSE(ok) << c.from << " " << c.to;
        ASSERT_EQ(boxes.prompts(), QStringList{QString::fromUtf8(c.message)}) << c.from << " " << c.to;
        // Every refusal uses the title "[Warning]".
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("[Warning]"));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.focus));
    }

    // The Delete key clears a date box to its bare mask, which is no date.
    f->txtFrom->setFocus();
    // Delete leaves the bare mask, and the check below treats that like an empty box.
    pressKey(f->txtFrom, Qt::Key_Delete);
    EXPECT_EQ(f->txtFrom->Text(), QStringLiteral("____/__/__"));
    {
        ui::MsgBoxScript boxes;
        EXPECT_FALSE(f->funKikanCheck());
        EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("開始日を正しく入力して下さい。")});
    }

    // A refused period writes nothing.
    f->txtFrom->SetText(QStringLiteral("2026/07/09"));
    ui::MsgBoxScript boxes;
    EXPECT_FALSE(f->SaveData());
    EXPECT_EQ(setting("始期間").toString(), QStringLiteral("2026/07/01"));
}

TEST_F(MeetConditions, SaveStoresEveryColumnAndANewWindowShowsIt)
{
    auto f = open();
    EXPECT_EQ(f->txtText[0]->text(), QStringLiteral("第１回大会"));
    EXPECT_EQ(f->txtFrom->Text(), QStringLiteral("2026/07/01"));
    // optClass[1] is the no-classes mode: the entry-check frame is disabled and no class editor
    // exists.
    EXPECT_TRUE(f->optClass[1]->isChecked());
    EXPECT_FALSE(f->fraEntry->isEnabled());
    EXPECT_EQ(f->classEditor(), nullptr);

    // A name longer than 50 bytes is cut when the box is left (a double-byte character counts 2).
    f->txtText[1]->setFocus();
    // Thirty double-byte characters make 60 bytes; leaving the box cuts the text to 25 characters,
    // which is 50 bytes.
    f->txtText[1]->setText(QString(30, QChar(u'水')));
    f->txtText[3]->setFocus();
    EXPECT_EQ(f->txtText[1]->text(), QString(25, QChar(u'水')));
    f->txtText[3]->setText(QStringLiteral("東京辰巳"));
    f->txtTo->SetText(QStringLiteral("2026/07/05"));
    f->txtKijun->SetText(QStringLiteral("2026/04/02"));
    // The plain-text newline is stored as CR LF and shown back as a plain newline.
    f->txtText4->setPlainText(QStringLiteral("一行目\n二行目"));
    // Index 2 is stored as 3 and shown back as the entry text "3".
    f->cmbShozoku->setCurrentIndex(2);
    f->txtText[0]->setText(QStringLiteral("県民大会"));
    EXPECT_TRUE(f->funDiffers());

    ui::MsgBoxScript boxes;
    pressKey(f.get(), Qt::Key_F5);
    EXPECT_EQ(boxes.prompts(), QStringList{kSaved});
    EXPECT_EQ(setting("大会名１").toString(), QStringLiteral("県民大会"));
    EXPECT_EQ(setting("大会名２").toString(), QString(25, QChar(u'水')));
    EXPECT_EQ(setting("開催地").toString(), QStringLiteral("東京辰巳"));
    EXPECT_EQ(setting("終期間").toString(), QStringLiteral("2026/07/05"));
    EXPECT_EQ(setting("基準日").toString(), QStringLiteral("2026/04/02"));
    EXPECT_EQ(setting("備考").toString(), QStringLiteral("一行目\r\n二行目"));
    EXPECT_EQ(setting("選手使用所属").toInt(), 3);
    // With classes off, クラス分け is stored as 0; with classes on it is -1, as seen further below.
    EXPECT_EQ(setting("クラス分け").toInt(), 0);
    // The save also retitles the main form with the new name in brackets.
    EXPECT_EQ(mainForm.caption(), funWindowTitle() + QStringLiteral("[県民大会]"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT フラグ FROM ACCESS_TABLE WHERE 番号 = 1021")).toInt(), 0);

    // Saved: F10 asks nothing.
    boxes.clear();
    pressKey(f.get(), Qt::Key_F10);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(boxes.shown().empty());

    auto g = open();
    EXPECT_EQ(g->txtText[0]->text(), QStringLiteral("県民大会"));
    EXPECT_EQ(g->txtText[3]->text(), QStringLiteral("東京辰巳"));
    EXPECT_EQ(g->txtTo->Text(), QStringLiteral("2026/07/05"));
    EXPECT_EQ(g->txtText4->toPlainText(), QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(g->cmbShozoku->currentText(), QStringLiteral("3"));
    EXPECT_FALSE(g->funDiffers());
}

TEST_F(MeetConditions, EveryEditAsksOnCloseEvenAfterASave)
{
    auto f = open();
    ui::MsgBoxScript boxes;
    f->CmdSave_Click();
    ASSERT_EQ(boxes.prompts(), QStringList{kSaved});

    // The entry check alone (after a save) is an edit that must not be lost.
    f->optClass[0]->click();
    // After a save, turning classes on and picking entry check 3 still counts as an edit. The
    // question offers Yes and No only, and Yes saves and closes.
    f->optEntry[3]->click();
    boxes.clear();
    boxes.answer(ui::vbYes);
    EXPECT_TRUE(f->close());
    EXPECT_EQ(boxes.prompts().value(0), kAsk);
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown()[0].buttons, ui::vbYesNo | ui::vbInformation);   // no Cancel
    EXPECT_EQ(setting("選手エントリーチェック").toInt(), 3);
    EXPECT_EQ(setting("クラス分け").toInt(), -1);

    // No drops the edit and closes.
    auto g = open();
    g->txtText[0]->setText(QStringLiteral("別名"));
    boxes.clear();
    boxes.answer(ui::vbNo);
    EXPECT_TRUE(g->close());
    EXPECT_EQ(boxes.prompts(), QStringList{kAsk});
    EXPECT_EQ(setting("大会名１").toString(), QStringLiteral("第１回大会"));
}

TEST_F(MeetConditions, AHeldLockWritesNothingAndYesOnCloseKeepsTheWindow)
{
    ASSERT_EQ(otherTerminal(QStringLiteral("take:1021"), meet->path()), 0);
    auto f = open();
    f->txtText[0]->setText(QStringLiteral("別名"));
    ui::MsgBoxScript boxes;
    EXPECT_FALSE(f->SaveData());
    EXPECT_EQ(boxes.prompts(), QStringList{kHeld});
    EXPECT_EQ(setting("大会名１").toString(), QStringLiteral("第１回大会"));

    boxes.clear();
    boxes.answer(ui::vbYes);
    EXPECT_FALSE(f->close());
    // Yes runs the save, which meets the held lock, so close returns false and the window stays
    // visible.
    EXPECT_EQ(boxes.prompts(), (QStringList{kAsk, kHeld}));
    EXPECT_TRUE(f->isVisible());

    // Once the release succeeds, the same Yes saves the name and the window closes.
    ASSERT_TRUE(DBWrite_Check(LOCK_TAIKAI, false, 0, 0));
    boxes.clear();
    boxes.answer(ui::vbYes);
    EXPECT_TRUE(f->close());
    EXPECT_EQ(setting("大会名１").toString(), QStringLiteral("別名"));
}

TEST_F(MeetConditions, PeriodChangeWithAProgrammeShowsTheNoticeOnEverySave)
{
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
    auto f = open();
    ui::MsgBoxScript boxes;
    f->CmdSave_Click();
    // The period matches what was loaded, so the first save shows no notice.
    EXPECT_EQ(boxes.prompts(), QStringList{kSaved});   // same period: no notice

    const QString notice = QStringLiteral("大会プログラムテーブルが存在しています。\r\nプログラム登録画面より日程の修正を行ってください。");
    f->txtTo->SetText(QStringLiteral("2026/07/04"));
    // The notice comes back on the second save too, although the first one already stored the new
    // end date.
    for (int i = 0; i < 2; ++i) {
        boxes.clear();
        f->CmdSave_Click();
        EXPECT_EQ(boxes.prompts(), (QStringList{notice, kSaved}));
        EXPECT_EQ(setting("終期間").toString(), QStringLiteral("2026/07/04"));
    }
}

TEST_F(MeetConditions, BlankReferenceDateAndTheDayOfTheMeet)
{
    const QDate today = QDate::currentDate();
    auto day = [](const QDate& d) { return d.toString(QStringLiteral("yyyy/MM/dd")); };
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 始期間 = ?, 終期間 = ?, 基準日 = '', 備考 = '  注記'"),
               {day(today.addDays(-2)), day(today.addDays(1))});
    auto f = open();
    // The start is two days ago, so the meet's current day reads 3 (two days later plus one).
    EXPECT_EQ(f->txtDay->text(), QStringLiteral("3"));
    EXPECT_EQ(f->txtKijun->Text(), day(today.addDays(-2)));
    // A blank reference date is shown as the start date and is not treated as a difference; the
    // save then stores that date.
    EXPECT_FALSE(f->funDiffers());   // shown as the first day, which is what the blank means
    ui::MsgBoxScript boxes;
    f->CmdSave_Click();
    EXPECT_EQ(setting("基準日").toString(), day(today.addDays(-2)));

    meet->exec(QStringLiteral("UPDATE 大会設定 SET 始期間 = ?"), {day(today.addDays(1))});
    auto g = open();
    // With the start date tomorrow, no current day is shown.
    EXPECT_EQ(g->txtDay->text(), QString());
}

TEST_F(MeetConditions, ClassesAreEditedBelowAndStoredInTheSameSave)
{
    addClass(1, "小学生");
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1, 選手エントリーチェック = 4"));
    auto f = open();
    ASSERT_NE(f->classEditor(), nullptr);
    EXPECT_TRUE(f->classEditor()->isVisible());
    EXPECT_TRUE(f->optEntry[4]->isChecked());
    EXPECT_TRUE(f->fraEntry->isEnabled());

    ui::Grid& g = *f->classEditor()->vasData;
    g.SetText(frmSetClass::ColNo, 2, QStringLiteral("2"));
    g.SetText(frmSetClass::ColName, 2, QStringLiteral("中学生"));
    gintClassUPD = -1;
    f->txtText[0]->setText(QStringLiteral("別名"));

    // The class lock held elsewhere: neither the row nor the classes are written.
    ASSERT_EQ(otherTerminal(QStringLiteral("take:1010"), meet->path()), 0);
    ui::MsgBoxScript boxes;
    EXPECT_FALSE(f->SaveData());
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral("他の処理でクラスデータの登録中です。\r\nこの登録処理は中断します。ご確認ください。")});
    EXPECT_EQ(setting("大会名１").toString(), QStringLiteral("第１回大会"));
    EXPECT_EQ(classCount(), 1);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT フラグ FROM ACCESS_TABLE WHERE 番号 = 1021")).toInt(), 0);

    ASSERT_TRUE(DBWrite_Check(LOCK_CLASS, false, 0, 0));
    boxes.clear();
    f->CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{kSaved});
    EXPECT_EQ(setting("大会名１").toString(), QStringLiteral("別名"));
    EXPECT_EQ(classCount(), 2);
    // A save leaves the window's copy equal to the database, so nothing differs.
    EXPECT_FALSE(f->funDiffers());

    // "なし" greys out the entry check and closes the class editor.
    QPointer<frmSetClass> editor = f->classEditor();
    f->optClass[1]->click();
    EXPECT_FALSE(f->fraEntry->isEnabled());
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    // The entry check stays selected though disabled, and the next save writes it.
    EXPECT_TRUE(f->optEntry[4]->isChecked());   // kept, and written by a save
}

TEST_F(MeetConditions, ClassEditsAreNotDroppedSilentlyWhenClassesAreSwitchedOff)
{
    addClass(1, "小学生");
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    auto f = open();
    ASSERT_NE(f->classEditor(), nullptr);
    f->classEditor()->vasData->SetText(frmSetClass::ColName, 1, QStringLiteral("低学年"));

    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    // Switching classes off with an unsaved grid edit makes the class editor ask its own question;
    // Yes stores the renamed class at once.
    f->optClass[1]->click();
    EXPECT_EQ(boxes.prompts().value(0), kAskClasses);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT クラス名称 FROM クラス WHERE 番号 = 1")).toString(),
              QStringLiteral("低学年"));
}

TEST_F(MeetConditions, ExecutePreviewsTheStoredSettingsSheet)
{
    int drawn = 0;
    mdlReport::registerRenderer(QStringLiteral("Rpt010100"), [&drawn](mdlReport::RenderArgs&) {
        ++drawn;
        return 1;
    });
    {
        auto f = open();
        // Option2 picks the preview; the report runs with gblnPrintOut 0 and no box.
        f->Option2->setChecked(true);
        ui::MsgBoxScript boxes;
        pressKey(f.get(), Qt::Key_F4);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('/').toStdString();
        EXPECT_EQ(mdlReport::gRpt().gstrRptID, QStringLiteral("Rpt010100"));
        EXPECT_EQ(mdlReport::gRpt().gblnPrintOut, 0);
        EXPECT_GT(drawn, 0);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("frmPreview"))
                w->deleteLater();
    }
    mdlReport::unregisterRenderer(QStringLiteral("Rpt010100"));
}

TEST_F(MeetConditions, WithoutTheSettingsRowTheWindowOpensEmptyAndClosesWithoutAQuestion)
{
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    ui::MsgBoxScript boxes;
    auto f = open();
    // The missing-row error is the second box of the load.
    EXPECT_EQ(boxes.prompts().value(1),
              QStringLiteral("[Form_Load:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
    EXPECT_EQ(f->txtText[0]->text(), QString());
    f->txtFrom->SetText(QStringLiteral("2026/07/01"));
    f->txtTo->SetText(QStringLiteral("2026/07/02"));
    f->txtKijun->SetText(QStringLiteral("2026/07/01"));
    boxes.clear();
    // Saving without the row shows a [Save_Data2: box, and the settings lock flag stays 0.
    EXPECT_FALSE(f->SaveData());
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral("[Save_Data2:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。")});
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT フラグ FROM ACCESS_TABLE WHERE 番号 = 1021")).toInt(), 0);
    boxes.clear();
    // With no row to compare against, closing asks nothing even after the date edits.
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('/').toStdString();
}

TEST_F(MeetConditions, AnAffiliationSlotOutOfRangeStopsTheLoadAndASaveWritesNothing)
{
    // An affiliation code of 5 has no combo entry, so the load stops with a [Form_Load: box and
    // the combo stays unselected. The class mode stored as -1 is never shown.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1, 選手使用所属 = 5"));
    ui::MsgBoxScript boxes;
    auto f = open();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral("[Form_Load:380]")));
    EXPECT_EQ(f->cmbShozoku->currentIndex(), -1);
    EXPECT_FALSE(f->optClass[0]->isChecked());   // the load stopped before the class mode

    boxes.clear();
    f->txtText[0]->setText(QStringLiteral("別名"));
    // The unselected combo also makes the save fail, with a [SaveData: box, before any column or
    // lock flag is written.
    EXPECT_FALSE(f->SaveData());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral("[SaveData:3421]")));
    EXPECT_EQ(setting("大会名１").toString(), QStringLiteral("第１回大会"));
    EXPECT_EQ(setting("クラス分け").toInt(), -1);
    EXPECT_EQ(setting("選手使用所属").toInt(), 5);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT フラグ FROM ACCESS_TABLE WHERE 番号 = 1021")).toInt(), 0);

    // The window still closes: No drops the edit.
    boxes.clear();
    boxes.answer(ui::vbNo);
    EXPECT_TRUE(f->close());
    EXPECT_EQ(boxes.prompts(), QStringList{kAsk});
}

TEST_F(MeetConditions, ABoxOfTheSaveDoesNotHoldUpTheOtherTerminalsSaves)
{
    addClass(1, "小学生");
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    auto f = open();
    f->classEditor()->vasData->SetText(frmSetClass::ColName, 1, QStringLiteral("低学年"));
    f->txtText[0]->setText(QStringLiteral("別名"));
    ASSERT_EQ(otherTerminal(QStringLiteral("take:1010"), meet->path()), 0);

    // While the refusal waits for the operator, another terminal saves.
    ui::MsgBoxScript boxes;
    int other = -1;
    qint64 ms = 0;
    bool inTransaction = true;
    // Runs while the refusal box is open. It records whether this process still holds a
    // transaction, then has another terminal store a column under a lock of its own.
    boxes.onShow = [&](const ui::MsgRecord&) {
        inTransaction = gwsMeet->TransactionLevel() != 0;
        other = timedTerminal(QStringLiteral("store:1006:大会設定:大会名２:他端末"), meet->path(), ms);
    };
    EXPECT_FALSE(f->SaveData());
    EXPECT_EQ(boxes.prompts(), QStringList{funLockRefusal(LOCK_CLASS)});
    EXPECT_FALSE(inTransaction);
    EXPECT_EQ(other, 0);
    // Under 2.5 seconds, so the other terminal did not wait on this process; no lock flag is left
    // set apart from the one held elsewhere.
    EXPECT_LT(ms, 2500);
    EXPECT_EQ(setting("大会名２").toString(), QStringLiteral("他端末"));
    EXPECT_EQ(setting("大会名１").toString(), QStringLiteral("第１回大会"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ <> 0 AND 番号 <> 1010")).toInt(), 0);
}

TEST_F(MeetConditions, AStaleSaveAsksBeforeOverwritingAnotherTerminalsNameAndClass)
{
    const QString question = QStringLiteral("他の端末で内容が変更されています。上書きしますか？");
    addClass(1, "小学生");
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1, 大会名２ = '予選会', 開催地 = '東京'"));
    auto f = open();
    // Terminal B stores a new second name and a new class after this window loaded.
    ASSERT_EQ(otherTerminal(QStringLiteral("store:1021:大会設定:大会名２:本大会"), meet->path()), 0);
    ASSERT_EQ(otherTerminal(QStringLiteral("addClass:2:中学生"), meet->path()), 0);

    f->txtText[3]->setText(QStringLiteral("大阪"));
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbNo);
    // No writes nothing and reloads the window from the database, so this window's own 開催地 edit is
    // dropped along with the stale values.
    EXPECT_FALSE(f->SaveData());
    EXPECT_EQ(boxes.prompts(), QStringList{question});
    // No: B's values stay and the window shows them.
    EXPECT_EQ(setting("大会名２").toString(), QStringLiteral("本大会"));
    EXPECT_EQ(setting("開催地").toString(), QStringLiteral("東京"));
    EXPECT_EQ(classCount(), 2);
    EXPECT_EQ(f->txtText[1]->text(), QStringLiteral("本大会"));
    EXPECT_EQ(f->txtText[3]->text(), QStringLiteral("東京"));
    EXPECT_EQ(f->classEditor()->vasData->Text(frmSetClass::ColName, 2), QStringLiteral("中学生"));
    EXPECT_FALSE(f->funDiffers());

    // Stored again by B; this time A overwrites on purpose.
    ASSERT_EQ(otherTerminal(QStringLiteral("store:1021:大会設定:大会名２:決勝大会"), meet->path()), 0);
    f->txtText[3]->setText(QStringLiteral("大阪"));
    boxes.clear();
    boxes.answer(ui::vbYes);
    f->CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), (QStringList{question, kSaved}));
    // Yes overwrites with every value the window shows, so its second name replaces the other
    // terminal's newer one.
    EXPECT_EQ(setting("大会名２").toString(), QStringLiteral("本大会"));
    EXPECT_EQ(setting("開催地").toString(), QStringLiteral("大阪"));

    // Nothing stored meanwhile: no question.
    boxes.clear();
    f->txtText[3]->setText(QStringLiteral("京都"));
    // With no outside store since this window's last save, the save goes ahead without the
    // question.
    f->CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{kSaved});
}
