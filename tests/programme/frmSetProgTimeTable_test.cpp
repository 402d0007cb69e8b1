// The timetable window on a small two-day programme whose durations and
// start times are worked out by hand in each test.
#include "programme/frmMasProgram.h"
#include "programme/frmSetProgTime.h"
#include "programme/frmSetProgTimeTable.h"
#include "programme_support.h"

#include "core/db/dblock.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using ui::Grid;
using T = frmSetProgTimeTable;

namespace {

// Gathers the texts of one column from row 1 through MaxRows, leaving row 0 out, so a whole column
// can be compared with a single QStringList.
QStringList column(Grid& g, int col)
{
    QStringList out;
    for (int r = 1; r <= g.MaxRows(); ++r)
        out << g.Text(col, r);
    return out;
}

// Builds a two-day meet with five events, opens the settings window as a child and fills in its
// per-heat durations and half-day starts. Each test then opens the timetable from those settings
// through open().
class Timetable : public ProgrammeTest {
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        // Two meet days give CbxDate its two entries. The settings start grid gets four rows:
        // morning and afternoon for each day.
        setPeriod(QStringLiteral("2026/07/25"), QStringLiteral("2026/07/26"));
        // day 1: 1 自由形 100m 4 heats, 2 平泳ぎ 50m 1 heat, 3 背泳ぎ 300m (no
        // column) 2 heats, 4 個人メドレー 200m 1 heat in the afternoon;
        // day 2: 5 自由形 50m 2 heats in the afternoon
        event(101, 1, "自由形", "100m", 4, "2026/07/25", 1, 1);
        // The arguments after the heat count are the date, the half (1 morning, 2 afternoon) and
        // the pool side. Only this event uses side 2, which the side-filter case in
        // AfternoonOfTheSecondDayStartsFromItsOwnRow depends on.
        event(102, 2, "平泳ぎ", "50m", 1, "2026/07/25", 1, 2);
        event(103, 3, "背泳ぎ", "300m", 2, "2026/07/25", 1, 1);
        event(104, 4, "個人メドレー", "200m", 1, "2026/07/25", 2, 1);
        event(105, 5, "自由形", "50m", 2, "2026/07/26", 2, 1);

        // The timetable computes from this window, so SettingsWindowClosedMeanwhileComputesNothing
        // deletes it and resets this pointer.
        settings = new frmSetProgTime;
        main.showChild(settings, true);
        Grid& ev = *settings->sprEvent;
        // The event grid is addressed as (distance column, stroke row), as the header texts in the
        // settings tests show. These times are per heat, so event 1's four heats make 4 x 2:30 =
        // 10:00.
        ev.SetText(3, 1, QStringLiteral(" 2:30"));   // 自由形 100m
        ev.SetText(2, 3, QStringLiteral(" 1:20"));   // 平泳ぎ 50m
        ev.SetText(4, 5, QStringLiteral(" 3:45"));   // 個人メドレー 200m
        ev.SetText(2, 1, QStringLiteral("   50"));   // 自由形 50m
        // The start grid has column 1 only, with rows ordered day 1 morning, day 1 afternoon, day
        // 2 morning, day 2 afternoon.
        Grid& st = *settings->sprStart;
        st.SetText(1, 1, QStringLiteral(" 9:00"));
        st.SetText(1, 2, QStringLiteral("13:00"));
        st.SetText(1, 3, QStringLiteral(" 9:30"));
        st.SetText(1, 4, QStringLiteral("14:00"));
    }

    // Adds the event through the meet helper, then sets the date, half and side that addEvent does
    // not take.
    void event(int32_t uid, int no, const char* stroke, const char* dist, int heats, const char* date, int ampm,
               int side)
    {
        meet->addEvent(uid, no, 1, QString::fromUtf8(stroke), QString::fromUtf8(dist), QStringLiteral("決勝"), 0, heats);
        meet->exec(QStringLiteral("UPDATE プログラム SET 日付 = ?, 午前午後 = ?, 競技面 = ? WHERE UID = ?"),
                   {QString::fromUtf8(date), ampm, side, uid});
    }

    // Runs the settings window's calculate command and returns the timetable window it holds.
    // EntryTimeModeIsFixedWhenTheWindowOpens shows that a second call returns the same window.
    T* open()
    {
        settings->cmdCalc_Click();
        return settings->timetable();
    }

    // Reads the stored start time of one programme row. A row never written compares equal to an
    // empty QString.
    QString stored(int32_t uid)
    {
        return meet->scalar(QStringLiteral("SELECT 時間 FROM プログラム WHERE UID = ?"), {uid}).toString();
    }

    frmSetProgTime* settings = nullptr;
};

} // namespace

TEST_F(Timetable, ManualModeChainsTheDayFromItsMorningStart)
{
    T* t = open();
    ASSERT_NE(t, nullptr);
    // With the entry-time box left unchecked, the window reports manual mode.
    EXPECT_EQ(t->LblCalcMode->text(), QStringLiteral("　手 動 設 定　"));
    ASSERT_EQ(t->CbxDate->count(), 2);
    EXPECT_EQ(t->CbxDate->itemText(1), QStringLiteral("   2 日 目"));
    ui::MsgBoxScript boxes;
    t->CmdLoad_Click();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(u'|').toStdString();
    Grid& g = *t->sprTable;
    // The default half-day choice lists event 4 from the afternoon among the morning events. It is
    // chained from the 9:00 morning start and is not restarted at the 13:00 afternoon start.
    ASSERT_EQ(g.MaxRows(), 4);
    EXPECT_EQ(column(g, T::ColNo), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(g.Text(T::ColSex, 1), QStringLiteral("男子"));
    // 4 x 2:30, 1 x 1:20, no column for 300m, 1 x 3:45
    EXPECT_EQ(column(g, T::ColDuration), QStringList({"10:00", "1:20", "0", "3:45"}));
    // 9:00; 9:00 + 10:00 + 0:30 = 9:10:30; 9:10 + 1:20 + 0:30 = 9:11:50; 9:11 + 0 + 0:30
    EXPECT_EQ(column(g, T::ColStart), QStringList({"9:00", "9:10", "9:11", "9:11"}));
    // ColStart drops the leading zero of the hour. ColStartClock holds the zero-padded hh:mm form,
    // and that form is what the save writes.
    EXPECT_EQ(column(g, T::ColStartClock), QStringList({"09:00", "09:10", "09:11", "09:11"}));
    // A fresh computation does not count as an unsaved change.
    EXPECT_FALSE(t->GetUPD());

    // The queued OK answers the save confirmation, so the save goes ahead.
    boxes.answer(ui::vbOK);
    t->CmdSave_Click();
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("設定内容を保存しました。"));
    EXPECT_EQ(stored(101), QStringLiteral("09:00"));
    EXPECT_EQ(stored(103), QStringLiteral("09:11"));
    EXPECT_EQ(stored(104), QStringLiteral("09:11"));
    EXPECT_EQ(stored(105), QString());   // another day: not listed, not written
    // After the save, the stored-time column mirrors what was written to the database.
    EXPECT_EQ(column(g, T::ColStored), QStringList({"09:00", "09:10", "09:11", "09:11"}));
}

// The editor is loaded before the timetable saves. After the save, its row must show the new time
// as stored, not as a pending edit. Otherwise saving an unrelated field would write the editor's
// old value back.
TEST_F(Timetable, AnOpenProgrammeEditorTakesTheSavedTimesSoItsNextSaveKeepsThem)
{
    ui::MsgBoxScript boxes;
    auto* editor = new frmMasProgram;
    main.showChild(editor, true);
    T* t = open();
    t->CmdLoad_Click();
    t->CmdSave_Click();
    ASSERT_EQ(stored(103), QStringLiteral("09:11"));

    // Afterwards the operator gives event 3 a print number in the editor
    // that was loaded before the timetable was saved, and saves it.
    Grid& g = *editor->vasData;
    // Finds the editor row whose item data is the programme UID 103.
    int row = 0;
    for (int r = 1; r <= g.MaxRows() && !row; ++r)
        if (g.RowItemData(r) == 103)
            row = r;
    ASSERT_GT(row, 0);
    EXPECT_EQ(g.Text(frmMasProgram::ColTime, row), QStringLiteral("09:11"));
    EXPECT_FALSE(editor->rowPending(row));   // shown as stored, not as an edit
    typeInto(g, frmMasProgram::ColPrintNo, row, QStringLiteral("7"));
    ASSERT_TRUE(editor->SaveData());
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 印刷用番号 FROM プログラム WHERE UID = 103")).toInt(), 7);
    EXPECT_EQ(stored(103), QStringLiteral("09:11"));
}

TEST_F(Timetable, AfternoonOfTheSecondDayStartsFromItsOwnRow)
{
    T* t = open();
    // Index 1 is the second day and CbxAmPm index 2 lists the afternoon only. The single row takes
    // its start from the fourth start-grid row, 14:00.
    t->CbxDate->setCurrentIndex(1);
    t->CbxAmPm->setCurrentIndex(2);
    ui::MsgBoxScript boxes;
    t->CmdLoad_Click();
    Grid& g = *t->sprTable;
    ASSERT_EQ(g.MaxRows(), 1);
    EXPECT_EQ(g.Text(T::ColNo, 1), QStringLiteral("5"));
    // The 2 heats are of event 5, whose settings cell is 50 seconds per heat, giving 100 s.
    EXPECT_EQ(g.Text(T::ColDuration, 1), QStringLiteral("1:40"));   // 2 x 50 s
    EXPECT_EQ(g.Text(T::ColStart, 1), QStringLiteral("14:00"));

    // the pool-side filter: side 2 of day 1 holds only event 2, which then
    // starts at the half-day start
    t->CbxDate->setCurrentIndex(0);
    t->CbxAmPm->setCurrentIndex(0);
    // Side index 2 keeps only side-2 events of day 1. With nothing before it, event 2 starts at
    // the morning start rather than after event 1.
    t->CbxSide->setCurrentIndex(2);
    t->CmdLoad_Click();
    ASSERT_EQ(g.MaxRows(), 1);
    EXPECT_EQ(g.Text(T::ColNo, 1), QStringLiteral("2"));
    EXPECT_EQ(g.Text(T::ColStart, 1), QStringLiteral("9:00"));
}

TEST_F(Timetable, DaysCountFromTheMeetsFirstDay)
{
    // the lowest-numbered event lies on day 2: day 1 still means the first
    // meet day, so day 2 lists it with day 2's start
    meet->exec(QStringLiteral("DELETE FROM プログラム WHERE 日付 = '2026/07/25'"));
    T* t = open();
    // baseDate stays at the meet's first day even though no event lies on it.
    EXPECT_EQ(t->baseDate(), QDate(2026, 7, 25));
    ui::MsgBoxScript boxes;
    t->CmdLoad_Click();
    // Day 1 now lists nothing, and loading reports that there is no programme to show.
    EXPECT_EQ(boxes.prompts(), QStringList({"プログラムが登録されていないため項目が表示できません。"}));
    t->CbxDate->setCurrentIndex(1);
    t->CmdLoad_Click();
    ASSERT_EQ(t->sprTable->MaxRows(), 1);
    // The day-2 morning start, 9:30, is used rather than day 1's 9:00.
    EXPECT_EQ(t->sprTable->Text(T::ColStart, 1), QStringLiteral("9:30"));
}

TEST_F(Timetable, EmptyHalfDayStartCountsFromMidnight)
{
    // Emptying the day-1 morning start makes the chain begin at 0:00.
    settings->sprStart->SetText(1, 1, QString());
    T* t = open();
    ui::MsgBoxScript boxes;
    t->CmdLoad_Click();
    // 0:00 + 10:00 + 0:30; 0:10 + 1:20 + 0:30 = 0:11:50; 0:11 + 0 + 0:30
    EXPECT_EQ(column(*t->sprTable, T::ColStart), QStringList({"", "10", "11", "11"}));
    EXPECT_EQ(column(*t->sprTable, T::ColStartClock), QStringList({"", "00:10", "00:11", "00:11"}));
}

TEST_F(Timetable, TypedDurationsAndStartsMoveTheRowsBelow)
{
    T* t = open();
    ui::MsgBoxScript boxes;
    t->CmdLoad_Click();
    Grid& g = *t->sprTable;
    typeInto(g, T::ColDuration, 1, QStringLiteral("6:00"));
    // A typed duration is reformatted right-aligned into the settings' five-character form.
    EXPECT_EQ(g.Text(T::ColDuration, 1), QStringLiteral(" 6:00"));
    // 9:00 + 6:00 + 0:30 = 9:06:30; 9:06 + 1:20 + 0:30 = 9:07:50; 9:07 + 0:30
    EXPECT_EQ(column(g, T::ColStart).mid(1), QStringList({"9:06", "9:07", "9:07"}));
    // Typing a duration marks the window as changed.
    EXPECT_TRUE(t->GetUPD());

    // "930" is read as 9:30. Row 4 follows at 9:30, because 9:30 + 0 + 0:30 = 9:30:30, whose
    // seconds are dropped.
    typeInto(g, T::ColStart, 3, QStringLiteral("930"));
    EXPECT_EQ(g.Text(T::ColStartClock, 3), QStringLiteral("09:30"));
    EXPECT_EQ(g.Text(T::ColStartClock, 4), QStringLiteral("09:30"));
    // a later change above moves the rows up to the typed start only
    typeInto(g, T::ColDuration, 1, QStringLiteral("10:00"));
    // Row 2 goes back to 9:10, while row 3 keeps the typed 09:30 instead of returning to 9:11.
    EXPECT_EQ(column(g, T::ColStartClock), QStringList({"09:00", "09:10", "09:30", "09:30"}));

    typeInto(g, T::ColDuration, 2, QStringLiteral("9:75"));
    // The refused value empties the duration cell and zeroes its hidden clock column.
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("入力範囲外です。"));
    EXPECT_EQ(g.Text(T::ColDuration, 2), QString());
    EXPECT_EQ(g.Text(T::ColDurationClock, 2), QStringLiteral("00:00:00"));

    boxes.answer(ui::vbOK);
    t->CmdSave_Click();
    // The typed start of row 3 is what gets written, not the chained 9:11.
    EXPECT_EQ(stored(103), QStringLiteral("09:30"));
    EXPECT_FALSE(t->GetUPD());
}

// Every listed row is checked against the database before any write. A mismatch on one row leaves
// all four rows unwritten.
TEST_F(Timetable, SaveChecksEveryRowBeforeWritingAny)
{
    T* t = open();
    ui::MsgBoxScript boxes;
    t->CmdLoad_Click();
    // event 3 is renumbered by another terminal after the computation
    meet->exec(QStringLiteral("UPDATE プログラム SET 競技番号 = 30 WHERE UID = 103"));
    boxes.clear();
    boxes.answer(ui::vbOK);
    t->CmdSave_Click();
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("保存先が一致しません。処理を中断します。"));
    for (int32_t uid : {101, 102, 103, 104})
        EXPECT_EQ(stored(uid), QString()) << uid;

    // the programme's write lock held elsewhere: nothing is written either
    meet->exec(QStringLiteral("UPDATE プログラム SET 競技番号 = 3 WHERE UID = 103"));
    // Takes the programme write lock as if held elsewhere. The refusal message then matches what
    // funLockRefusal gives for that lock.
    ASSERT_TRUE(DBWrite_Check(LOCK_PROGRAM, true, 0, 0));
    boxes.clear();
    boxes.answer(ui::vbOK);
    t->CmdSave_Click();
    EXPECT_EQ(boxes.prompts().last(), funLockRefusal(LOCK_PROGRAM));
    EXPECT_EQ(stored(101), QString());
    // Calling again with false ends the hold taken above, so later tests find the lock free.
    ASSERT_TRUE(DBWrite_Check(LOCK_PROGRAM, false, 0, 0));
}

TEST_F(Timetable, SaveBeforeAnyComputationWritesNothing)
{
    T* t = open();
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbOK);
    t->CmdSave_Click();
    // With no rows computed, the save stops with the not-computed message and writes nothing.
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("計算が行われていません"));
    EXPECT_EQ(stored(101), QString());
}

TEST_F(Timetable, EntryTimeModeIsFixedWhenTheWindowOpens)
{
    // In entry-time mode, the settings cell for 自由形 100m is a gap added per heat instead of a heat
    // duration.
    settings->chkCalcType->setChecked(true);
    settings->sprEvent->SetText(3, 1, QStringLiteral(" 1:00"));   // gap per heat
    meet->exec(QStringLiteral("UPDATE プログラム SET 組 = 2 WHERE UID = 101"));
    // Inserts one entry record for event 101 with the given heat, lane and entry time. The lane
    // doubles as the swimmer number.
    auto entry = [&](int heat, int lane, const char* time) {
        meet->insert(QStringLiteral("記録マスター"),
                     {{"UID", 101}, {"組", heat}, {"水路", lane}, {"競技番号", 1}, {"選手番号", lane},
                      {"エントリータイム", QString::fromUtf8(time)}, {"事由入力ステータス", 0}});
    };
    entry(1, 1, " 1:02.34");
    // This lane is faster than lane 1 in the same heat. The worked sum below takes only 1:02.34
    // for heat 1, the slower time of the heat.
    entry(1, 2, " 1:00.00");
    entry(2, 1, " 1:05.10");
    T* t = open();
    EXPECT_EQ(t->LblCalcMode->text(), QStringLiteral("エントリー取込"));
    // The mode is read when the window is created. Unchecking afterwards and calling calculate
    // again returns the same window, still in entry mode.
    settings->chkCalcType->setChecked(false);
    EXPECT_EQ(open(), t);   // the open window keeps its mode
    ui::MsgBoxScript boxes;
    t->CmdLoad_Click();
    Grid& g = *t->sprTable;
    // 2 x 1:00 + 1:02.34 + 1:05.10 = 4:07.44 -> 4:07; events without entry
    // times take 0
    EXPECT_EQ(column(g, T::ColDuration), QStringList({"4:07", "0", "0", "0"}));
    // 9:00 + 4:07 + 0:30 = 9:04:37 -> 9:04
    EXPECT_EQ(column(g, T::ColStart), QStringList({"9:00", "9:04", "9:04", "9:04"}));
}

TEST_F(Timetable, WithClassesOnlyEventsOfAKnownClassAreListed)
{
    // A クラス分け of -1 turns classes on and shows the class column. Only events 1 and 3 get a class
    // that exists in the クラス table.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "一般"}});
    meet->exec(QStringLiteral("UPDATE プログラム SET クラス番号 = 1 WHERE UID IN (101, 103)"));
    // Event 2 has a stored time but no known class, so it is neither listed nor overwritten by the
    // save.
    meet->exec(QStringLiteral("UPDATE プログラム SET 時間 = '08:00' WHERE UID = 102"));
    T* t = open();
    ui::MsgBoxScript boxes;
    t->CmdLoad_Click();
    Grid& g = *t->sprTable;
    EXPECT_FALSE(g.ColHidden(T::ColClass));
    EXPECT_EQ(column(g, T::ColNo), QStringList({"1", "3"}));
    EXPECT_EQ(column(g, T::ColClass), QStringList({"一般", "一般"}));
    // 9:00 + 10:00 + 0:30
    EXPECT_EQ(column(g, T::ColStart), QStringList({"9:00", "9:10"}));
    boxes.answer(ui::vbOK);
    t->CmdSave_Click();
    EXPECT_EQ(stored(103), QStringLiteral("09:10"));
    EXPECT_EQ(stored(102), QStringLiteral("08:00"));   // not listed, kept
}

TEST_F(Timetable, DeleteOnWholeRowsEmptiesOnlyTheOpenColumns)
{
    T* t = open();
    ui::MsgBoxScript boxes;
    t->CmdLoad_Click();
    Grid& g = *t->sprTable;
    // Selecting rows 2 and 3 whole and pressing Delete empties only the four time columns. The
    // number, stroke and other columns stay.
    g.SelectRows(2, 3);
    sendKey(&g, Qt::Key_Delete);
    for (int r : {2, 3}) {
        for (int c : {T::ColDuration, T::ColStart, T::ColDurationClock, T::ColStartClock})
            EXPECT_EQ(g.Text(c, r), QString()) << c << "," << r;
        EXPECT_EQ(g.Text(T::ColNo, r), QString::number(r));
        EXPECT_FALSE(g.Text(T::ColStroke, r).isEmpty());
    }
    // nothing is recomputed, the other rows keep their times
    EXPECT_EQ(g.Text(T::ColStart, 4), QStringLiteral("9:11"));
    EXPECT_EQ(g.Text(T::ColStart, 1), QStringLiteral("9:00"));
    // The deletion counts as a change, but it raises no message and triggers no new chain.
    EXPECT_TRUE(t->GetUPD());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Timetable, SettingsWindowClosedMeanwhileComputesNothing)
{
    // Gives event 1 a stored time, so the test can check that nothing overwrites it.
    meet->exec(QStringLiteral("UPDATE プログラム SET 時間 = '08:00' WHERE UID = 101"));
    T* t = open();
    delete settings;
    settings = nullptr;
    ui::MsgBoxScript boxes;
    t->CmdLoad_Click();
    // Loading with the settings window gone shows one message and fills no rows. The following
    // save then finds no computation and keeps 08:00.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("ﾌﾟﾛｸﾞﾗﾑﾀｲﾑ設定画面が閉じられているため計算できません。"));
    EXPECT_EQ(t->sprTable->Text(T::ColNo, 1), QString());
    boxes.answer(ui::vbOK);
    t->CmdSave_Click();
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("計算が行われていません"));
    EXPECT_EQ(stored(101), QStringLiteral("08:00"));
}
