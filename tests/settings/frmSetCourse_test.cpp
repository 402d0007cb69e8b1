/*
 * Exercises the course settings window frmSetCourse. The window shows four round lane-count combos
 * in cmbSuiro, the pool choice in optPool and the touch-pad side in optTach. Each lane's box digit
 * is chosen in optLane[lane][digit], and each lane is switched on or off in chkCourse. Save writes
 * 大会設定 and レーンボックス under the locks LOCK_TAIKAI and LOCK_LANE and then reloads the window.
 * Form_ChkSave reports whether unsaved edits remain, and closing asks about them. Helpers compare
 * the digits the option groups show with those the window keeps and those the table holds.
 */
#include "frmSetTaikai_support.h"

#include "core/db/dblock.h"
#include "platform/ui/msgbox.h"
#include "settings/frmSetCourse.h"
#include "support/keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <memory>

namespace {

const QString kAsk = QStringLiteral("内容が変更されています。保存しますか？");
const QString kSaved = QStringLiteral("設定内容を保存しました");

// The digits of lanes 1 to 10 as the option groups show them.
QString shownDigits(const frmSetCourse& f)
{
    QString s;
    for (int lane = 1; lane <= 10; ++lane)
        s += QString::number(f.selectedDigit(lane));
    return s;
}

// The digits the window keeps for saving; after each click they must match the ones it shows.
QString keptDigits(const frmSetCourse& f)
{
    QString s;
    for (int lane = 1; lane <= 10; ++lane)
        s += QString::number(f.laneDigit(lane));
    return s;
}

class CourseEditor : public SettingsTest {
protected:
    // Lives for the whole test, so any box no step expects is still captured.
    ui::MsgBoxScript unexpected;   // a box no test step answers must not hang the run
    std::unique_ptr<frmSetCourse> open()
    {
        auto f = std::make_unique<frmSetCourse>();
        f->show();
        return f;
    }
    // Joins the stored digits of lanes 1 to 10 in lane order, for comparison with the shown
    // digits.
    QString storedDigits()
    {
        QString s;
        for (int lane = 1; lane <= 10; ++lane)
            s += meet->scalar(QStringLiteral("SELECT レーンボックス FROM レーンボックス WHERE 番号 = ?"), {lane}).toString();
        return s;
    }
    QVariant setting(const char* column)
    {
        return meet->scalar(QStringLiteral("SELECT %1 FROM 大会設定").arg(QString::fromUtf8(column)));
    }
    // The flag is 0 when the lock is free and -1 while it is held.
    int lockFlag(int id)
    {
        return meet->scalar(QStringLiteral("SELECT フラグ FROM ACCESS_TABLE WHERE 番号 = ? AND lUID = 0 AND 組 = 0"), {id})
            .toInt();
    }
};

} // namespace

TEST_F(CourseEditor, ALaneBoxClickSwapsWithTheLaneThatShowedTheDigit)
{
    struct Case { int lane, digit; const char* after; };
    // A click swaps digits with the lane that showed the clicked digit. For lane 3 and digit 5,
    // lane 3 had 3 and lane 5 had 5, so lane 3 now shows 5 and lane 5 shows 3, giving
    // "1254367890".
    const Case cases[] = {
        {3, 5, "1254367890"},    // lane 5 takes lane 3's former digit
        {10, 1, "0234567891"},   // the column "１" for lane 10: lane 1 moves to the column "10"
        {1, 1, "1234567890"},    // the digit already shown: nothing moves
        {7, 0, "1234560897"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh window and closes it with No, so no case sees another's
        // swap.
        auto f = open();
        f->optLane[c.lane][c.digit]->click();
        EXPECT_EQ(shownDigits(*f), QString::fromLatin1(c.after)) << "lane " << c.lane << " digit " << c.digit;
        EXPECT_EQ(keptDigits(*f), QString::fromLatin1(c.after));
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbNo);
        f->close();
    }

    // Several clicks keep the ten digits distinct.
    auto f = open();
    // Traced: lane 2 takes 9 from lane 9, which gets 2. Then lane 9 takes 4 from lane 4, which
    // gets 2. Then lane 4 takes 9 from lane 2, which gets 2 back.
    f->optLane[2][9]->click();
    EXPECT_EQ(shownDigits(*f), QStringLiteral("1934567820"));
    f->optLane[9][4]->click();
    EXPECT_EQ(shownDigits(*f), QStringLiteral("1932567840"));
    f->optLane[4][9]->click();
    EXPECT_EQ(shownDigits(*f), QStringLiteral("1239567840"));
    EXPECT_EQ(keptDigits(*f), QStringLiteral("1239567840"));
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbNo);
    f->close();
}

TEST_F(CourseEditor, StoredRepeatedDigitsLoadDistinctAndCountAsAChange)
{
    // All ten lanes are stored with the same digit. They load as ten distinct digits, and that
    // counts as an unsaved change.
    meet->exec(QStringLiteral("UPDATE レーンボックス SET レーンボックス = 1"));
    auto f = open();
    EXPECT_EQ(shownDigits(*f), QStringLiteral("2345678901"));
    EXPECT_EQ(keptDigits(*f), QStringLiteral("2345678901"));
    EXPECT_TRUE(f->Form_ChkSave());
}

TEST_F(CourseEditor, PoolAndSideGiveTheTouchPadCode)
{
    auto f = open();
    EXPECT_EQ(f->touchCode(), 1);
    struct Step { QRadioButton* option; int pool, touch; };
    // In these steps pools 1 and 2 give a code equal to the side, and pools 3 and 4 give the side
    // plus 2. For example, pool 4 with side 1 gives 3.
    const Step steps[] = {
        {f->optPool[3], 3, 3},   // short course keeps both ends
        {f->optTach[2], 3, 4},
        {f->optPool[1], 1, 2},   // back to long course keeps one end
        {f->optPool[2], 2, 2},   // indoor to outdoor: the code stays
        {f->optTach[1], 2, 1},
        {f->optPool[4], 4, 3},
    };
    for (const Step& s : steps) {
        s.option->click();
        EXPECT_EQ(f->poolCode(), s.pool) << s.option->text().toStdString();
        EXPECT_EQ(f->touchCode(), s.touch) << s.option->text().toStdString();
    }
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbNo);
    f->close();

    // A stored short pool with a long-course code opens with the derived code.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET プール = 3, タッチ板 = 1"));
    auto g = open();
    EXPECT_TRUE(g->optTach[1]->isChecked());
    EXPECT_EQ(g->touchCode(), 3);
    EXPECT_TRUE(g->Form_ChkSave());
    // The fixture's capture gives no answer, so the default Yes is taken and the close stores the
    // code.
    g->close();   // answered by the default (Yes): the derived code is stored
    EXPECT_EQ(setting("タッチ板").toInt(), 3);

    // Pool 1 with a short-course code keeps it until an option is clicked.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET プール = 1, タッチ板 = 3"));
    auto h = open();
    EXPECT_EQ(h->touchCode(), 3);
    EXPECT_FALSE(h->Form_ChkSave());
}

TEST_F(CourseEditor, SaveWritesBothTablesUnderTheLocksAndReloads)
{
    auto f = open();
    // Combo items are found by their lane count, which each item holds as its data.
    f->cmbSuiro[1]->setCurrentIndex(f->cmbSuiro[1]->findData(6));
    f->cmbSuiro[2]->setCurrentIndex(f->cmbSuiro[2]->findData(10));
    f->cmbSuiro[3]->setCurrentIndex(f->cmbSuiro[3]->findData(4));
    f->cmbSuiro[4]->setCurrentIndex(f->cmbSuiro[4]->findData(9));
    f->optPool[4]->click();
    f->optTach[2]->click();
    f->optLane[3][5]->click();
    f->chkCourse[7]->setChecked(false);
    f->chkCourse[1]->setChecked(false);
    EXPECT_TRUE(f->Form_ChkSave());

    ui::MsgBoxScript boxes;
    // F5 saves through the window's key handling.
    pressKey(f.get(), Qt::Key_F5);
    EXPECT_EQ(boxes.prompts(), QStringList{kSaved});
    EXPECT_EQ(setting("使用水路予選").toInt(), 6);
    EXPECT_EQ(setting("使用水路準決勝").toInt(), 10);
    EXPECT_EQ(setting("使用水路決勝").toInt(), 4);
    EXPECT_EQ(setting("使用水路タイム決勝").toInt(), 9);
    EXPECT_EQ(setting("プール").toInt(), 4);
    EXPECT_EQ(setting("タッチ板").toInt(), 4);
    EXPECT_EQ(storedDigits(), QStringLiteral("1254367890"));
    // The two unchecked lanes, 1 and 7, are stored as 0, and a checked lane is stored as -1.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM レーンボックス WHERE 班組使用水路 = 0")).toInt(), 2);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 班組使用水路 FROM レーンボックス WHERE 番号 = 7")).toInt(), 0);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 班組使用水路 FROM レーンボックス WHERE 番号 = 2")).toInt(), -1);
    // Both locks are free again after the save.
    EXPECT_EQ(lockFlag(LOCK_TAIKAI), 0);
    EXPECT_EQ(lockFlag(LOCK_LANE), 0);

    // Saved: F10 closes without a question.
    boxes.clear();
    // After a save nothing is unsaved, so F10 closes without a question.
    pressKey(f.get(), Qt::Key_F10);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(boxes.shown().empty());

    auto g = open();
    // The reopened window shows the stored counts as the combo texts, and the stored pool, side,
    // digits and lanes. It reports no change.
    EXPECT_EQ(g->cmbSuiro[1]->currentText(), QStringLiteral("６ｺｰｽ"));
    EXPECT_EQ(g->cmbSuiro[2]->currentText(), QStringLiteral("１０ｺｰｽ"));
    EXPECT_EQ(g->roundLanes(3), 4);
    EXPECT_EQ(g->roundLanes(4), 9);
    EXPECT_TRUE(g->optPool[4]->isChecked());
    EXPECT_TRUE(g->optTach[2]->isChecked());
    EXPECT_EQ(g->touchCode(), 4);
    EXPECT_EQ(shownDigits(*g), QStringLiteral("1254367890"));
    EXPECT_FALSE(g->chkCourse[7]->isChecked());
    EXPECT_TRUE(g->chkCourse[8]->isChecked());
    EXPECT_FALSE(g->Form_ChkSave());
}

TEST_F(CourseEditor, AHeldLockWritesNothingAndTheEditsStillAskOnClose)
{
    struct Case { int lock; const char* message; };
    const Case cases[] = {
        {LOCK_TAIKAI, "他の処理で大会設定の登録中です。\r\nこの登録処理は中断します。ご確認ください。"},
        {LOCK_LANE, "他の処理でレーン設定の登録中です。\r\nこの登録処理は中断します。ご確認ください。"},
    };
    for (const Case& c : cases) {
        // Another process holds one of the two locks, and each case then edits the pool and a lane
        // digit.
        ASSERT_EQ(otherTerminal(QStringLiteral("take:%1").arg(c.lock), meet->path()), 0);
        auto f = open();
        f->optPool[2]->click();
        f->optLane[1][2]->click();
        ui::MsgBoxScript boxes;
        f->CmdSave_Click();
        ASSERT_EQ(boxes.prompts(), QStringList{QString::fromUtf8(c.message)});
        // The busy message uses the critical icon.
        EXPECT_EQ(boxes.shown()[0].buttons & ui::vbCritical, ui::vbCritical);
        EXPECT_EQ(setting("プール").toInt(), 1);
        EXPECT_EQ(storedDigits(), QStringLiteral("1234567890"));
        // The lock this save did take is given back.
        EXPECT_EQ(lockFlag(LOCK_TAIKAI), c.lock == LOCK_TAIKAI ? -1 : 0);

        // A failed save leaves the edits unsaved: closing asks, Cancel keeps the window.
        boxes.clear();
        boxes.answer(ui::vbCancel);
        EXPECT_FALSE(f->close());
        ASSERT_EQ(boxes.prompts(), QStringList{kAsk});
        EXPECT_EQ(boxes.shown()[0].buttons, ui::vbYesNoCancel);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Warning"));
        // Yes while the lock is still held: the save fails and the window stays.
        boxes.clear();
        boxes.answer(ui::vbYes);
        // Yes tries to save again, fails on the same lock and keeps the window open. No then
        // closes it without writing.
        EXPECT_FALSE(f->close());
        EXPECT_EQ(boxes.prompts(), (QStringList{kAsk, QString::fromUtf8(c.message)}));
        boxes.answer(ui::vbNo);
        EXPECT_TRUE(f->close());
        EXPECT_EQ(setting("プール").toInt(), 1);
        ASSERT_TRUE(DBWrite_Check(c.lock, false, 0, 0));
    }
}

TEST_F(CourseEditor, AnEmptyLaneTableIsReportedAndNothingIsSaved)
{
    // With the lane table empty, the load reports it and the digits fall back to 1 to 10.
    meet->exec(QStringLiteral("DELETE FROM レーンボックス"));
    ui::MsgBoxScript boxes;
    auto f = open();
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral("[Form_Load:レーンボックスの管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。")});
    EXPECT_EQ(shownDigits(*f), QStringLiteral("1234567890"));
    f->optPool[3]->click();
    boxes.clear();
    f->CmdSave_Click();
    // Save reports the same missing table and writes nothing, not even the settings row. Both
    // locks are left free.
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral("[SaveData:レーンボックスの管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。")});
    EXPECT_EQ(setting("プール").toInt(), 1);   // the settings row is rolled back too
    EXPECT_EQ(lockFlag(LOCK_TAIKAI), 0);
    EXPECT_EQ(lockFlag(LOCK_LANE), 0);
}

TEST_F(CourseEditor, LaneCountsOutsideTheListAreKeptAndNullReadsAsOne)
{
    // Sets the first round's lane count to 12, which is outside the combo list, and the final's
    // lane count to Null.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 使用水路予選 = 12, 使用水路決勝 = NULL"));
    auto f = open();
    // A count outside the list shows no combo item but is still kept, and a Null count reads as 1.
    EXPECT_EQ(f->cmbSuiro[1]->currentIndex(), -1);
    EXPECT_EQ(f->roundLanes(1), 12);
    EXPECT_EQ(f->cmbSuiro[3]->currentIndex(), -1);
    EXPECT_EQ(f->roundLanes(3), 1);
    EXPECT_FALSE(f->Form_ChkSave());   // a Null column is no change

    ui::MsgBoxScript boxes;
    f->CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{kSaved});
    // Saving stores the kept 12 and turns the Null into 1.
    EXPECT_EQ(setting("使用水路予選").toInt(), 12);
    EXPECT_EQ(setting("使用水路決勝").toInt(), 1);
}

TEST_F(CourseEditor, WithoutTheSettingsRowEachStepReportsItAndTheWindowStillCloses)
{
    const QString noRow = QStringLiteral("[Form_Load:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");
    // Removes the settings row, so load, save and close each report it in turn.
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    ui::MsgBoxScript boxes;
    auto f = open();
    EXPECT_FALSE(boxes.shown().empty());   // the loader's own message
    f->optPool[2]->click();
    boxes.clear();
    f->CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{noRow});
    EXPECT_EQ(storedDigits(), QStringLiteral("1234567890"));
    boxes.clear();
    // Closing still succeeds, after repeating the load message.
    EXPECT_TRUE(f->close());
    EXPECT_EQ(boxes.prompts(), QStringList{noRow});
}
