/*
 * Checks funDataInit, which clears the table groups that an InitChoice names and writes default
 * rows, and checks how the frmDataInit window's options enable one another and fill choice(). The
 * fixture gives each meet table a known row count, so every case can compare counts per table
 * after a run. Runs that are refused or that fail must leave those counts as they were. Every run
 * must also leave gdbMeet open and not exclusive.
 */
#include "maintenance/datainit.h"
#include "maintenance/frmDataInit.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/db/dao.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"

#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using maintenance::InitChoice;
using maintenance::InitResult;

// Sets gstrMDBPath and gstrMeetNo to the fixture's meet, so funDataInit works on it, then puts one
// row in each table the cases count.
class DataInitTest : public MeetFixture {
protected:
    void SetUp() override
    {
        MeetFixture::SetUp();
        gstrMDBPath = meet->path();
        gstrMeetNo = QStringLiteral("01");
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名１ = '県選手権'"));
        meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"));
        meet->addSwimmer(1, QStringLiteral("山田"));
        meet->addEntry(1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("   58.00"));
        meet->addHeatRow(1, 1, 4, 1);
        meet->insert(QStringLiteral("クラス"), {{"番号", 0}, {"クラス名称", "一般"}});
        meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "小学"}});
        meet->insert(QStringLiteral("所属"), {{"所属番号", 1}, {"所属名", "A"}});
        meet->insert(QStringLiteral("団体"), {{"団体番号", 1}, {"団体名", "B"}});
        // Three record rows under categories 0, 1 and 100: the "none chosen" case keeps all three,
        // and the "some" case keeps only category 1.
        for (int cat : {0, 1, 100})
            meet->insert(QStringLiteral("新記録"), {{"記録区分番号", cat}, {"記録名称番号", 1}, {"性別", 1},
                                                   {"種目", "自由形"}, {"距離", "100m"}});
        // Removes the meet's existing names first, so this table holds exactly the three rows
        // below and a run that clears nothing counts 3.
        meet->exec(QStringLiteral("DELETE FROM 新記録名称"));
        for (int cat : {0, 1, 100})
            meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", cat}, {"記録名称番号", 1}, {"記録名称", "X"}});
        // Non-zero legs let the last check see the legs set to 0 while the team row itself stays.
        meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 1}, {"第１泳者", 5}, {"第２泳者", 6}});
        meet->insert(QStringLiteral("プールコンディション"), {{"lUID", 1}, {"天気", "晴"}});
    }
    // Counts the table's rows, appending `where` after WHERE when it is given.
    int count(const char* table, const QString& where = QString())
    {
        return meet->scalar(QStringLiteral("SELECT COUNT(*) FROM [") + QString::fromUtf8(table) + QStringLiteral("]")
                            + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toInt();
    }
};

} // namespace

TEST_F(DataInitTest, ClearsExactlyTheChosenGroupsAndWritesTheDefaultRows)
{
    struct Case {
        const char* what;
        InitChoice choice;
        std::map<std::string, int> rows;   // expected rows per table afterwards
    };
    // Only `none` and `some` change fields; `all` keeps the defaults, which the first case's
    // expectations treat as everything with classes.
    InitChoice all;
    InitChoice none;
    none.all = false;
    none.classMode = false;
    InitChoice some;
    some.all = false;
    some.sub = {0, 2, 1, 3, 2, 3, 3, 2};   // 所属 する, 新記録 優先のみ, 選手 エントリーのみ, チーム エントリーのみ
    const std::vector<Case> cases = {
        {"all, with classes", all,
         {{"記録マスター", 0}, {"プールコンディション", 0}, {"エントリー", 0}, {"選手マスター", 0}, {"チームマスター", 0},
          {"クラス", 0}, {"プログラム", 0}, {"所属", 0}, {"団体", 0}, {"新記録", 0}, {"新記録名称", 109},
          {"大会設定", 1}, {"レーンボックス", 10}}},
        {"groups, none chosen, no classes", none,
         {{"記録マスター", 0}, {"プールコンディション", 0}, {"エントリー", 1}, {"選手マスター", 1}, {"チームマスター", 1},
          {"クラス", 1}, {"プログラム", 1}, {"所属", 1}, {"団体", 1}, {"新記録", 3}, {"新記録名称", 3},
          {"大会設定", 1}, {"レーンボックス", 10}}},
        {"groups, some chosen, with classes", some,
         {{"記録マスター", 0}, {"エントリー", 0}, {"選手マスター", 1}, {"チームマスター", 1}, {"クラス", 1}, {"プログラム", 1},
          {"所属", 0}, {"団体", 1}, {"新記録", 1}, {"新記録名称", 11}, {"大会設定", 1}, {"レーンボックス", 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the fixture so each case starts from the same rows; the last case's results are
        // left in place for the checks after the loop.
        TearDown();
        SetUp();
        ui::MsgBoxScript boxes;
        ASSERT_EQ(maintenance::funDataInit(c.choice), InitResult::Done) << boxes.prompts().join(u'/').toStdString();
        EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("初期化しました")});
        for (const auto& [table, n] : c.rows)
            EXPECT_EQ(count(table.c_str()), n) << table;
        // The meet is open shared again and keeps its first name.
        ASSERT_TRUE(gdbMeet.IsOpen());
        // The run needs the meet exclusive, so this checks that it is reopened in shared mode
        // afterwards.
        EXPECT_FALSE(gdbMeet.Exclusive());
        EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 大会名１ FROM 大会設定")).toString().trimmed(), QStringLiteral("県選手権"));
    }
    // The last case: the class rule keeps real classes, the priority names
    // replace category 0 and the legs are cleared with the teams kept.
    EXPECT_EQ(count("クラス", QStringLiteral("番号 = 1")), 1);
    EXPECT_EQ(count("新記録名称", QStringLiteral("記録区分番号 = 0 AND 対象 = '一般'")), 2);
    EXPECT_EQ(count("新記録", QStringLiteral("記録区分番号 = 1")), 1);
    EXPECT_EQ(count("チームマスター", QStringLiteral("第１泳者 = 0 AND 第２泳者 = 0")), 1);
}

TEST_F(DataInitTest, RefusedOrFailedRunsChangeNothing)
{
    // Another terminal has the meet open: the exclusive open is refused.
    {
        dao::Workspace other;
        // A second workspace keeps the file in use, and it is closed only after the call, so the
        // exclusive open fails during funDataInit.
        dao::Database held = other.OpenDatabase(meet->path(), false, false);
        ui::MsgBoxScript boxes;
        EXPECT_EQ(maintenance::funDataInit(InitChoice{}), InitResult::Stopped);
        held.Close();
        EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("他の端末で通常使用中ですので初期化できません。")});
    }
    ASSERT_TRUE(gdbMeet.IsOpen());
    EXPECT_EQ(count("選手マスター"), 1);

    // A default row that cannot be written undoes the whole run.
    meet->exec(QStringLiteral("CREATE TRIGGER no_lanes BEFORE INSERT ON レーンボックス BEGIN SELECT RAISE(ABORT, 'no'); END"));
    {
        ui::MsgBoxScript boxes;
        EXPECT_EQ(maintenance::funDataInit(InitChoice{}), InitResult::Failed);
        // The error is reported first; the last box must say the meet data is untouched.
        ASSERT_GE(boxes.prompts().size(), 2);
        EXPECT_TRUE(boxes.prompts().last().contains(QStringLiteral("大会データは元のままです")));
    }
    ASSERT_TRUE(gdbMeet.IsOpen());
    EXPECT_FALSE(gdbMeet.Exclusive());
    for (const char* t : {"選手マスター", "記録マスター", "プログラム", "大会設定"})
        EXPECT_EQ(count(t), 1) << t;
    // The trigger blocks the default lane rows, so the count staying at 10 shows that the clearing
    // before it was undone.
    EXPECT_EQ(count("レーンボックス"), 10);

    // No settings row: the run stops before anything is cleared.
    meet->exec(QStringLiteral("DROP TRIGGER no_lanes"));
    // With no settings row the run must return Stopped, and the swimmer count below shows nothing
    // was cleared.
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    {
        ui::MsgBoxScript boxes;
        EXPECT_EQ(maintenance::funDataInit(InitChoice{}), InitResult::Stopped);
    }
    EXPECT_EQ(count("選手マスター"), 1);
}

// Optmain[1] is checked at start and keeps OptSub[5][4] disabled until Optmain[2] is clicked.
// Clicking OptSub[1][1] disables OptSub[3][2] and OptSub[3][3], and choice() then reports the rows
// as sub[1] = 1, sub[5] = 3 and sub[3] = 2. Going back to Optmain[1] disables the sub options
// again.
TEST_F(DataInitTest, WindowOptionsFollowTheMainChoiceAndTheClassRow)
{
    frmDataInit w;
    EXPECT_TRUE(w.Optmain[1]->isChecked());
    EXPECT_TRUE(w.OptClass[1]->isChecked());
    EXPECT_FALSE(w.OptSub[5][4]->isEnabled());
    w.Optmain[2]->click();
    EXPECT_TRUE(w.OptSub[5][4]->isEnabled());
    w.OptSub[1][1]->click();
    EXPECT_FALSE(w.OptSub[3][2]->isEnabled());
    EXPECT_FALSE(w.OptSub[3][3]->isEnabled());
    w.OptSub[5][3]->click();
    const InitChoice c = w.choice();
    EXPECT_FALSE(c.all);
    EXPECT_EQ(c.sub[1], 1);
    EXPECT_EQ(c.sub[5], 3);
    EXPECT_EQ(c.sub[3], 2);
    w.Optmain[1]->click();
    EXPECT_FALSE(w.OptSub[1][1]->isEnabled());
}
