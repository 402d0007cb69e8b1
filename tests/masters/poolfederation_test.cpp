// Pool conditions (a hidden key, rows checked against the meet period, no
// reload after a save) and the read-only member federation list.
#include "masters_support.h"

#include "core/db/meetdb.h"
#include "masters/masterforms.h"
#include "platform/db/dao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>

using masters::frmMasDantai2;
using masters::frmSetPoolCon;

namespace {

class PoolConditions : public MastersTest {
protected:
    // Every test in this fixture sees a meet period of 2026/07/01 to 2026/07/03. That fixes both
    // the bounds of the date check and the day a new row takes by default.
    void SetUp() override
    {
        MastersTest::SetUp();
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 始期間 = '2026/07/01', 終期間 = '2026/07/03'"));
    }
    // Only the key, day, time and weather vary. Air 25.5, water 27 and humidity 60 are fixed, so a
    // loaded row's fourth cell reads "25.5".
    void addPool(int uid, const QString& day, const QString& time, const QString& weather)
    {
        meet->insert(QStringLiteral("プールコンディション"),
                     {{"lUID", uid}, {"日付", day}, {"時刻", time}, {"天気", weather}, {"室温", 25.5}, {"水温", 27}, {"湿度", 60}});
    }
    // The stored row count tells an insert apart from an update of the same key after a save.
    int count() { return meet->scalar(QStringLiteral("SELECT COUNT(*) FROM プールコンディション")).toInt(); }
};

TEST_F(PoolConditions, ANewRowTakesTheFirstDayIsCheckedAndKeepsItsMarksAfterTheSave)
{
    frmSetPoolCon w;
    ui::Grid& g = *w.vasData;
    // A window over an empty table starts with one blank row to type into.
    ASSERT_EQ(g.MaxRows(), 1);
    // Picking a weather in row 1 fills the date with the period's first day and marks column 0
    // with "*". It also appends a blank row, so MaxRows goes from 1 to 2.
    pickIn(g, frmSetPoolCon::ColWeather, 1, QStringLiteral("晴れ"));
    EXPECT_EQ(g.Text(1, 1), "2026/07/01");
    EXPECT_EQ(g.Text(0, 1), "*");
    EXPECT_EQ(g.MaxRows(), 2);
    {
        ui::MsgBoxScript boxes;
        // The time is still blank, so SaveData refuses with one prompt and stores nothing.
        EXPECT_FALSE(w.SaveData());
        EXPECT_EQ(boxes.prompts(), QStringList{"時刻が入力されていません。入力してください。"});
    }
    typeInto(g, frmSetPoolCon::ColTime, 1, QStringLiteral("10:00"));
    ui::MsgBoxScript boxes;
    // After the time is typed, the save stores one row under key 1. The air cell left blank is
    // written and shown as 0.
    w.CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"設定内容を保存しました"});
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(g.Text(frmSetPoolCon::ColAir, 1), "0") << "a blank value is saved and shown as 0";
    EXPECT_EQ(g.Text(0, 1), "*") << "no reload after the save";
    EXPECT_EQ(g.RowItemData(1), 1);
    // A successful save clears the update flag. The next line sets it again so SaveData runs a
    // second time.
    EXPECT_FALSE(w.GetUPD());
    // Saving again writes the same record under the same key.
    w.LetUPD(true);
    ASSERT_TRUE(w.SaveData());
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 天気 FROM プールコンディション WHERE lUID = 1")).toString(), "晴れ");
}

// Row 1 carries each case. Row 3 holds 2026/07/02 10:00, and hidden row 2 repeats row 3 exactly.
// In the last case row 1 equals row 3's day and time: the message names row 3, but the cursor
// lands on row 1. Hidden row 2 is skipped even though it is a duplicate too.
TEST_F(PoolConditions, RowChecksMeetPeriodNumbersAndDuplicatesOfVisibleRows)
{
    struct Case {
        const char* day;
        const char* air;
        const char* message;
        int col;
    };
    const Case cases[] = {
        {"2026/07/04", "20", "日付は2026/07/01～2026/07/03の範囲で入力してください。", 1},
        {"2026/06/30", "20", "日付は2026/07/01～2026/07/03の範囲で入力してください。", 1},
        {"2026/07/03", "abc", "室温(℃)は数値を入力してください。", 4},
        {"2026/07/02", "20", "3行目で日付・時刻が重複しています。正しく設定してください。", 1},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh window, so no active cell or grid state carries over between
        // cases.
        frmSetPoolCon w;
        ui::Grid& g = *w.vasData;
        g.SetMaxRows(4);
        auto fill = [&g](int row, const QString& day, const QString& air) {
            g.SetText(1, row, day);
            g.SetText(2, row, QStringLiteral("10:00"));
            g.SetText(3, row, QStringLiteral("雨"));
            g.SetText(4, row, air);
        };
        fill(1, QString::fromUtf8(c.day), QString::fromUtf8(c.air));
        fill(2, QStringLiteral("2026/07/02"), QStringLiteral("20"));   // deleted: not compared
        g.SetRowHidden(2, true);
        fill(3, QStringLiteral("2026/07/02"), QStringLiteral("20"));
        ui::MsgBoxScript boxes;
        EXPECT_FALSE(w.GetCheck()) << c.message;
        EXPECT_EQ(boxes.prompts(), QStringList{QString::fromUtf8(c.message)});
        // The cursor goes to the faulting column: 1 for a date outside the period, 4 for a
        // non-numeric air value.
        EXPECT_EQ(g.ActiveCol(), c.col);
        EXPECT_EQ(g.ActiveRow(), 1);
    }
}

TEST_F(PoolConditions, LoadsInDayAndTimeOrderAndDeleteWorksWhileEditing)
{
    addPool(1, QStringLiteral("2026/07/02"), QStringLiteral("09:00"), QStringLiteral("雨"));
    addPool(2, QStringLiteral("2026/07/01"), QStringLiteral("15:00"), QString());
    addPool(3, QStringLiteral("2026/07/01"), QStringLiteral("09:00"), QStringLiteral("快晴"));
    frmSetPoolCon w;
    ui::Grid& g = *w.vasData;
    // Keys 1, 2 and 3 are inserted out of order. They load by day, then by time: key 3 (07/01
    // 09:00), then key 2 (07/01 15:00), then key 1.
    EXPECT_EQ(rowTexts(g, 1, 4), (QStringList{"2026/07/01", "09:00", "快晴", "25.5"}));
    // RowItemData holds each row's stored key. Row 2 is key 2, the row whose weather was stored
    // blank.
    EXPECT_EQ(g.RowItemData(2), 2);
    EXPECT_EQ(g.Text(3, 2), "");
    // A stored blank weather leaves what the row shows when it is reloaded.
    g.SetText(3, 2, QStringLiteral("雪"));
    g.SetActiveCell(1, 2);
    sendKey(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Text(3, 2), "雪");
    // Columns 4 to 6 of row 3 are selected. Delete then blanks only those cells and marks the
    // window as changed.
    g.SetSelection(4, 3, 6, 3);
    sendKey(&g, Qt::Key_Delete);
    EXPECT_EQ(rowTexts(g, 3, 6).mid(3), (QStringList{"", "", ""}));
    EXPECT_TRUE(w.GetUPD());
}

// Another terminal inserts key 2 after the window has loaded key 1. The save must read the next
// free key from the table at save time, so the new row gets 3 and the table ends with three rows.
TEST_F(PoolConditions, NewKeysComeFromTheTableInsideTheSaveAcrossTerminals)
{
    addPool(1, QStringLiteral("2026/07/01"), QStringLiteral("09:00"), QStringLiteral("雨"));
    frmSetPoolCon w;
    ui::Grid& g = *w.vasData;
    ASSERT_EQ(otherTerminalExec(1012, QStringLiteral("INSERT INTO プールコンディション (lUID, 日付, 時刻, 天気) "
                                                     "VALUES (2, '2026/07/02', '09:00', '雨')")),
              0);
    g.SetText(1, 2, QStringLiteral("2026/07/03"));
    g.SetText(2, 2, QStringLiteral("12:00"));
    g.SetText(3, 2, QStringLiteral("曇り"));
    // The "*" in column 0 marks row 2 as a new row, the same mark typing puts there.
    g.SetText(0, 2, QStringLiteral("*"));
    w.LetUPD(true);
    ui::MsgBoxScript boxes;
    ASSERT_TRUE(w.SaveData());
    // SaveData alone shows no box. The saved message seen in the first test comes from
    // CmdSave_Click.
    EXPECT_TRUE(boxes.prompts().isEmpty());
    EXPECT_EQ(g.RowItemData(2), 3);
    EXPECT_EQ(count(), 3);
}

// ---- 加盟団体 ------------------------------------------------------------------------

class FederationList : public MastersTest {};

// The federation list is view-only. An empty table gives no rows, not even a blank one, and there
// is no save button.
TEST_F(FederationList, ShowsTheTableLockedWithoutAnEmptyRowAndClosesWithoutAQuestion)
{
    {
        frmMasDantai2 w;
        EXPECT_EQ(w.vasData->MaxRows(), 0);
        EXPECT_EQ(w.CmdSave, nullptr);
    }
    // Number 13 is inserted before number 1. The list still shows 1 first, so it loads in number
    // order.
    meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 13}, {"加盟団体名称", "東京都"}});
    meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 1}, {"加盟団体名称", "北海道"}});
    frmMasDantai2 w;
    ui::Grid& g = *w.vasData;
    ASSERT_EQ(g.MaxRows(), 2);
    EXPECT_EQ(rowTexts(g, 1, 2), (QStringList{"1", "北海道"}));
    // The name cell is locked, so Delete on it leaves 北海道 in place.
    EXPECT_TRUE(g.Lock(2, 1));
    EXPECT_EQ(g.RowItemData(2), 13);
    g.SetActiveCell(2, 1);
    sendKey(&g, Qt::Key_Delete);
    EXPECT_EQ(g.Text(2, 1), "北海道");
    // A click on the title row (row 0) leaves the order unchanged.
    Q_EMIT g.Click(1, 0);
    EXPECT_EQ(g.Text(1, 1), "1") << "titles do not sort";
    ui::MsgBoxScript boxes;
    QCloseEvent e;
    // With nothing editable, the close event is accepted without any question box.
    QApplication::sendEvent(&w, &e);
    EXPECT_TRUE(e.isAccepted());
    EXPECT_TRUE(boxes.prompts().isEmpty());
}

} // namespace
