// The seeding module against a fresh meet: what it reads, what it writes,
// its messages and its transactions.
#include "seeding/module3.h"

#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"

#include "qstringprint.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <sqlite3.h>

#include <map>

using namespace Module3;

namespace {

const QString kFree = QStringLiteral("自由形");
const QString k100 = QStringLiteral("100m");

// Seeding tests over a fresh meet, with helpers that read back the heat rows written.
class SeedingDb : public MeetFixture {
protected:
    // Heat rows of an event as "heat:lane=swimmer" for every row, in order.
    QString rows(int32_t uid, const QString& extra = QString())
    {
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 組, 水路, 選手番号%1 FROM 記録マスター WHERE UID = ? ORDER BY 組, 水路")
                .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra),
            dao::dbOpenSnapshot, dao::Params{uid});
        QStringList out;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Trimming the extra column lets padded times compare as plain text: lane 4 of heat 1
            // with "   59.00" reads "1:4=555/59.00".
            QString s = QStringLiteral("%1:%2=%3").arg(rs.Value(0).toInt()).arg(rs.Value(1).toInt()).arg(rs.Value(2).toInt());
            if (!extra.isEmpty())
                s += u'/' + rs.Value(3).toString().trimmed();
            out << s;
        }
        return out.join(u' ');
    }
    // The swimmers of one heat, lanes 1..8 ("-" empty).
    QString heat(int32_t uid, int h)
    {
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 選手番号 FROM 記録マスター WHERE UID = ? AND 組 = ? AND 水路 < 50 ORDER BY 水路"),
            dao::dbOpenSnapshot, dao::Params{uid, h});
        QStringList out;
        for (; !rs.IsEOF(); rs.MoveNext())
            out << (rs.Value(0).toInt() ? rs.Value(0).toString() : QStringLiteral("-"));
        return out.join(u',');
    }
    // Entrants 101..100+n with times 51.00, 52.00, ... as "   51.00". For example, n=9 gives
    // 101..109 ending at 59.00.
    void entries(int n, const QString& stroke = QStringLiteral("自由形"))
    {
        for (int i = 1; i <= n; ++i)
            meet->addEntry(100 + i, stroke, k100, QStringLiteral("%1.00").arg(50 + i, 5));
    }
};

} // namespace

TEST_F(SeedingDb, PreliminaryWritesEveryLaneOfEveryHeatAndTheHeatCount)
{
    meet->addEvent(7, 3, 1, kFree, k100, QStringLiteral("予選"));
    entries(9);
    // No time in three forms: it swims last, after every real time.
    meet->insert(QStringLiteral("エントリー"), {{"選手番号", 201}, {"性別", 1}, {"種目", kFree}, {"距離", k100},
                                               {"クラス番号", 0}, {"不参加", 0}});
    meet->addEntry(99, kFree, k100, QStringLiteral("58.00"));   // unpadded
    meet->addEntry(150, kFree, k100, QStringLiteral(" 1:01.00"));
    meet->addEntry(151, kFree, k100, QStringLiteral("51.00"), 1);
    meet->insert(QStringLiteral("エントリー"), {{"選手番号", 152}, {"性別", 1}, {"種目", kFree}, {"距離", k100},
                                               {"クラス番号", 0}, {"エントリータイム", "55.00"}, {"不参加", -1}});
    ui::MsgBoxScript script;
    int heatsSeen = 0;
    EXPECT_EQ(funYosenHan(7, [&](int h) { heatsSeen = h; }), hanSeeded);
    EXPECT_TRUE(script.shown().empty()) << script.prompts().join(u'|').toStdString();
    // Thirteen entrants over eight lanes give two heats. The callback receives 2, and the
    // programme row's 組 is set to 2.
    EXPECT_EQ(heatsSeen, 2);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 組 FROM プログラム WHERE UID = 7")).toInt(), 2);
    // 13 entrants by hundredths, equal times by number: 101 and 151 (51.00), 102..107,
    // 99 and 108 (58.00), 109, 150 (1:01.00), then 201 without a time; 152 takes no part.
    EXPECT_EQ(heat(7, 2), QStringLiteral("106,104,102,101,151,103,105,107"));
    EXPECT_EQ(heat(7, 1), QStringLiteral("-,201,109,99,108,150,-,-"));
    // Empty lanes are written too: 2 heats × 8 lanes = 16 rows.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター WHERE UID = 7")).toInt(), 16);
    // Heat rows carry the event number 3, not the UID 7.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 競技番号 FROM 記録マスター WHERE UID = 7 AND 組 = 1 AND 水路 = 1")).toInt(),
              3);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター WHERE UID = 7 AND 選手番号 = 152")).toInt(), 0);
}

// Entries imported by earlier versions keep the distance right-aligned and the
// stroke padded ("  50m", "自由形  "): they are the event's entrants all the same.
TEST_F(SeedingDb, EntriesInTheEarlierImportsPaddedFormAreSeeded)
{
    meet->addEvent(7, 3, 1, kFree, QStringLiteral("50m"), QStringLiteral("タイム決勝"));
    meet->addEntry(101, kFree, QStringLiteral("50m"), QStringLiteral("   30.00"));
    meet->addEntry(102, QStringLiteral("自由形    "), QStringLiteral("  50m"), QStringLiteral("   29.00"));
    ui::MsgBoxScript script;
    EXPECT_EQ(funYosenHan(7), hanSeeded);
    EXPECT_TRUE(script.shown().empty()) << script.prompts().join(u'|').toStdString();
    // Both spellings match the event. 102 is faster at 29.00 and takes lane 4.
    EXPECT_EQ(heat(7, 1), QStringLiteral("-,-,-,102,101,-,-,-"));
}

// One reading of 不参加 everywhere: any value but 0 is withdrawn, Null takes
// part (the entry list shows it so).
TEST_F(SeedingDb, WithdrawnIsAnyNonZeroAndNullTakesPart)
{
    meet->addEvent(7, 3, 1, kFree, k100, QStringLiteral("タイム決勝"));
    const struct {
        int32_t number;
        QVariant flag;
    } rowsIn[] = {{101, 0}, {102, QVariant()}, {103, 1}, {104, -1}, {105, 2}};
    for (const auto& r : rowsIn)
        meet->insert(QStringLiteral("エントリー"), {{"選手番号", r.number}, {"性別", 1}, {"種目", kFree}, {"距離", k100},
                                                   {"クラス番号", 0}, {"エントリータイム", "   58.00"}, {"不参加", r.flag}});
    ui::MsgBoxScript script;
    EXPECT_EQ(funYosenHan(7), hanSeeded);
    // 101 (0) and 102 (Null) take part with equal times, so they are ordered by number into lanes
    // 4 and 5. 103, 104 and 105 are all left out.
    EXPECT_EQ(heat(7, 1), QStringLiteral("-,-,-,101,102,-,-,-"));
}

TEST_F(SeedingDb, ReseedingAsksFirstAndNoLeavesEveryRowWhileYesReplacesResultsAndReserves)
{
    // The existing rows are a result in lane 4, a reserve in lane 50, and a row in heat 3, beyond
    // the one heat registered.
    meet->addEvent(7, 3, 1, kFree, k100, QStringLiteral("予選"), 0, 1);
    entries(3);
    meet->addHeatRow(7, 1, 4, 555, QStringLiteral("   59.00"));
    meet->addHeatRow(7, 1, 50, 556);
    meet->addHeatRow(7, 3, 1, 557);
    const QString before = rows(7, QStringLiteral("ゴール"));

    ui::MsgBoxScript script;
    script.answer(ui::vbNo);
    EXPECT_EQ(funYosenHan(7), hanNotSeeded);
    ASSERT_EQ(script.shown().size(), 1u);
    // The question names the event number 3, not the UID.
    EXPECT_EQ(script.shown()[0].prompt, QStringLiteral("№3は、既に班組が行われています。続けますか？"));
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("[Warning]"));
    // Answering No leaves every row as it was, including the goal time.
    EXPECT_EQ(rows(7, QStringLiteral("ゴール")), before);

    script.answer(ui::vbYes);
    EXPECT_EQ(funYosenHan(7), hanSeeded);
    EXPECT_EQ(heat(7, 1), QStringLiteral("-,-,103,101,102,-,-,-"));
    // Yes replaces all three old rows with exactly one heat of eight lanes, and no goal time is
    // left anywhere.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター WHERE UID = 7")).toInt(), 8);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター WHERE ゴール IS NOT NULL")).toInt(), 0);
}

TEST_F(SeedingDb, PreliminaryRefusalsShowTheirMessageAndChangeNothing)
{
    struct Case {
        const char* name;
        std::function<void(TempMeet&)> setup;
        int32_t uid;
        int16_t result;
        QString prompt;
    };
    // Each case gets its own fresh meet with a preliminary (UID 7, event 3) and no heat count. The
    // checks after each run confirm that no heat row was written and that 組 is still 0.
    const std::vector<Case> cases = {
        {"no entrant", [](TempMeet&) {}, 7, hanNotSeeded, QStringLiteral("班組を行うエントリーがありません。")},
        {"mixed with too few",
         [](TempMeet& m) {
             // Method 3 needs at least 25 entrants, and 24 are given.
             m.exec(QStringLiteral("UPDATE 大会設定 SET iHan = 3"));
             for (int i = 1; i <= 24; ++i)
                 m.addEntry(i, kFree, k100, QStringLiteral("   59.00"));
         },
         7, hanNotSeeded, QStringLiteral("この班組パターンでは25人以上のエントリー者が必要です。")},
        {"no usable lane",
         [](TempMeet& m) {
             m.addEntry(1, kFree, k100, QStringLiteral("   59.00"));
             // Every lane is marked as unused for seeding, so there is nothing to assign.
             m.exec(QStringLiteral("UPDATE レーンボックス SET 班組使用水路 = 0 WHERE 番号 <= 8"));
         },
         7, hanNotSeeded, QStringLiteral("割り当てる水路がありません。")},
        {"empty lane table",
         [](TempMeet& m) {
             m.addEntry(1, kFree, k100, QStringLiteral("   59.00"));
             // An empty lane table is a failure (hanFailed), while lanes that are present but
             // unused only stop this event (hanNotSeeded).
             m.exec(QStringLiteral("DELETE FROM レーンボックス"));
         },
         7, hanFailed, QStringLiteral("Error:パラメータがありません")},
        // The programme record refuses a stroke outside the code table before the stroke is looked up.
        {"unknown stroke", [](TempMeet& m) { m.exec(QStringLiteral("UPDATE プログラム SET 種目 = '犬かき'")); }, 7,
         hanFailed, QStringLiteral("[funYosenHan:ﾌﾟﾛｸﾞﾗﾑﾃｰﾌﾞﾙに対象のﾃﾞｰﾀがありません。このDBは使用できません。")},
        {"missing event", [](TempMeet&) {}, 8, hanFailed,
         QStringLiteral("[funYosenHan:ﾌﾟﾛｸﾞﾗﾑﾃｰﾌﾞﾙに対象のﾃﾞｰﾀがありません。このDBは使用できません。")},
        {"100 heats",
         [](TempMeet& m) {
             // 793 entrants over 8 lanes need 100 heats (99 × 8 = 792, plus one more), and 100 is
             // refused.
             for (int i = 1; i <= 793; ++i)
                 m.addEntry(i, kFree, k100, QStringLiteral("   59.00"));
         },
         7, hanNotSeeded,
         QStringLiteral("１種目の組数が１００組以上になりました。\r\n100組　　ｴﾝﾄﾘｰ数：793\r\n班組が行えません。")},
    };
    for (const Case& c : cases) {
        TempMeet m;
        ASSERT_TRUE(m.ok());
        m.addEvent(7, 3, 1, kFree, k100, QStringLiteral("予選"), 0, 0);
        c.setup(m);
        ui::MsgBoxScript script;
        EXPECT_EQ(funYosenHan(c.uid), c.result) << c.name;
        ASSERT_FALSE(script.shown().empty()) << c.name;
        EXPECT_EQ(script.shown().back().prompt.toStdString(), c.prompt.toStdString()) << c.name;
        EXPECT_EQ(m.scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター")).toInt(), 0) << c.name;
        EXPECT_EQ(m.scalar(QStringLiteral("SELECT Nz(Max(組), 0) FROM プログラム")).toInt(), 0) << c.name;
    }
}

TEST_F(SeedingDb, RelayClassesSeededTogetherComeByClassNumberWhenAsked)
{
    // Classes 1 and 2 are seeded together, and iMultiClass2 = 2 orders the entrants by class
    // number before time.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1, bMultiClass = -1, iMultiClass2 = 2"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "中学"}});
    meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "高校"}});
    meet->insert(QStringLiteral("クラス"), {{"番号", 3}, {"クラス名称", "一般"}});
    meet->insert(QStringLiteral("複数クラス指定"), {{"番号", 1}});
    meet->insert(QStringLiteral("複数クラス指定"), {{"番号", 2}});
    const QString relay = QStringLiteral("リレー");
    meet->addEvent(9, 4, 1, relay, QStringLiteral("400m"), QStringLiteral("タイム決勝"), 1, 0);
    auto team = [&](int no, int cls, const char* time) {
        meet->insert(QStringLiteral("チームマスター"),
                     {{"チーム番号", no}, {"チーム名", QStringLiteral("T%1").arg(no)}, {"性別", 1}, {"種目", relay},
                      {"距離", "400m"}, {"クラス番号", cls}, {"エントリータイム", QString::fromUtf8(time)}, {"不参加", 0}});
    };
    team(1, 2, " 3:40.00");   // faster, but class 2 comes after class 1
    team(2, 1, " 3:50.00");
    team(3, 1, " 3:45.00");
    team(4, 3, " 3:30.00");   // class 3 is not seeded together
    ui::MsgBoxScript script;
    EXPECT_EQ(funYosenHan(9), hanSeeded);
    // Class 1's teams come first, 3 (3:45) in lane 4 and 2 (3:50) in lane 5. Then comes class 2's
    // team 1 in lane 3, although it is the fastest. Team 4, in class 3, is not in this heat.
    EXPECT_EQ(heat(9, 1), QStringLiteral("-,-,1,3,2,-,-,-"));
    // Each row keeps its team's own class: team 1's row stores class 2.
    EXPECT_EQ(rows(9, QStringLiteral("クラス番号")).split(u' ').filter(QStringLiteral("=1/")).join(u' '),
              QStringLiteral("1:3=1/2"));
}

namespace {

// A preliminary (UID 1, event 1) whose results rank swimmers 1..n by the
// given goal texts, a final (UID 2), a B final (UID 3) and a semi-final
// (UID 4), all 100m freestyle men.
class FinalsDb : public SeedingDb {
protected:
    void SetUp() override
    {
        SeedingDb::SetUp();
        meet->addEvent(1, 1, 1, kFree, k100, QStringLiteral("予選"), 0, 2);
        meet->addEvent(2, 20, 1, kFree, k100, QStringLiteral("決勝"));
        meet->addEvent(3, 19, 1, kFree, k100, QStringLiteral("Ｂ決勝"));
        meet->addEvent(4, 10, 1, kFree, k100, QStringLiteral("準決勝"));
        // D0150 is set to the highest UID in use. A swim-off then takes UID 5 and raises D0150 to
        // 5.
        meet->exec(QStringLiteral("UPDATE mt1000 SET D0150 = 4"));
    }
    // Goal texts of swimmers 1..n, swum over heats of eight.
    std::vector<Ranked> results(const std::vector<QString>& goals)
    {
        for (size_t i = 0; i < goals.size(); ++i)
            meet->addHeatRow(1, int(i / 8) + 1, int(i % 8) + 1, int(i) + 1, goals[i]);
        std::vector<ResultRow> rows;
        EXPECT_TRUE(readRoundResults(QStringLiteral("funEntryListUp"), 1, 0, rows));
        std::vector<Ranked> list;
        for (const ResultRow& r : rows)
            list.push_back(r.ranked);
        return list;
    }
    // Swimmer i gets 50+i seconds unless overridden. With {8, kTie} and {9, kTie}, 8 and 9 tie at
    // 58.50, between 57.00 and 60.00.
    static std::vector<QString> times(int n, std::map<int, QString> same = {})
    {
        std::vector<QString> v;
        for (int i = 1; i <= n; ++i)
            v.push_back(same.count(i) ? same[i] : QStringLiteral("%1.00").arg(50 + i, 5));
        return v;
    }
};

const QString kTie = QStringLiteral("   58.50");

} // namespace

TEST_F(FinalsDb, ResultsListSkipsStatusRowsAndShowsNoTimeEmptyLast)
{
    std::vector<QString> goals = times(4);
    // Swimmer 2's "99:99.99" is still listed, but with an empty time and last. Swimmer 77 (with a
    // status), the row with swimmer 0 and swimmer 78 (blank goal) are left out.
    goals[1] = QStringLiteral("99:99.99");
    goals[2] = QStringLiteral("   5#.00");
    results(goals);
    meet->addHeatRow(1, 2, 1, 77, QStringLiteral("   50.00"));
    meet->exec(QStringLiteral("UPDATE 記録マスター SET 事由入力ステータス = 2 WHERE 選手番号 = 77"));
    meet->addHeatRow(1, 2, 2, 0, QStringLiteral("   49.00"));
    meet->addHeatRow(1, 2, 3, 78, QStringLiteral("        "));
    std::vector<ResultRow> rows;
    ASSERT_TRUE(readRoundResults(QStringLiteral("funEntryListUp"), 1, 0, rows));
    QStringList got;
    for (const ResultRow& r : rows)
        got << QStringLiteral("%1=%2").arg(r.ranked.number).arg(r.ranked.time);
    EXPECT_EQ(got.join(u'|'), QStringLiteral("3=   50.00|1=   51.00|4=   54.00|2="));
    EXPECT_EQ(rows[0].ranked.legs, QStringLiteral("0:0:0:0"));
}

TEST_F(FinalsDb, FinalAndBFinalWithATieAtTheHeatCutMakeASwimOffAndMarkBoth)
{
    // Fourteen ranked swimmers. The final's eight places end in the tie between 8 and 9, so 9 goes
    // to the B final with 10..14 and the swim-off is offered.
    const auto list = results(times(14, {{8, kTie}, {9, kTie}}));
    meet->exec(QStringLiteral("UPDATE プログラム SET 競技面 = 2, 午前午後 = 1 WHERE UID = 2"));
    ui::MsgBoxScript script;
    script.answer(ui::vbYes);
    ASSERT_TRUE(funKessyouHan(list, 1, 3, 2));
    ASSERT_EQ(script.shown().size(), 2u) << script.prompts().join(u'|').toStdString();
    EXPECT_EQ(script.shown()[0].prompt, QStringLiteral("スイムオフが発生しました。スイムオフ競技を作成しますか？"));
    // The question defaults to No.
    EXPECT_EQ(script.shown()[0].buttons, ui::vbYesNo | ui::vbInformation | ui::vbDefaultButton2);
    EXPECT_EQ(script.shown()[1].prompt, QStringLiteral("競技№21でスイムオフが作成されます。"));

    EXPECT_EQ(heat(2, 1), QStringLiteral("7,5,3,1,2,4,6,8"));
    EXPECT_EQ(heat(3, 1), QStringLiteral("-,13,11,9,10,12,14,-"));
    // The tied pair is marked "*a" in both events: swimmer 8 in the final's lane 8, and swimmer 9
    // in the B final's lane 4.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 引継タイム１ FROM 記録マスター WHERE UID = 2 AND 水路 = 8")).toString(),
              QStringLiteral("*a"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 引継タイム１ FROM 記録マスター WHERE UID = 3 AND 水路 = 4")).toString(),
              QStringLiteral("*a"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 予選タイム FROM 記録マスター WHERE UID = 3 AND 水路 = 5")).toString(),
              QStringLiteral("   60.00"));
    // The final, the B final and the swim-off all refer to preliminary UID 1.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM プログラム WHERE lYosenUID = 1")).toInt(), 3);
    // Both were registered without a heat count; each now has its one heat.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT SUM(組) FROM プログラム WHERE UID IN (2, 3)")).toInt(), 2);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 競技番号 FROM 記録マスター WHERE UID = 3 AND 水路 = 1")).toInt(), 19);

    // The swim-off: the next UID, the next event number, the tied pair from lane 5.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT D0150 FROM mt1000")).toInt(), 5);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 予決 || '/' || 競技番号 || '/' || 組 FROM プログラム WHERE UID = 5"))
                  .toString(),
              QStringLiteral("スイムオフ/21/1"));
    // A programme row like any other: its pool side and part of the day are the final's.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 競技面 || '/' || 午前午後 FROM プログラム WHERE UID = 5")).toString(),
              QStringLiteral("2/1"));
    // The swim-off's heat is written over lanes 1..10. The tied 8 and 9 are in lanes 5 and 6 with
    // their preliminary time, and every other lane is 0 with no time.
    EXPECT_EQ(rows(5, QStringLiteral("予選タイム")),
              QStringLiteral("1:1=0/ 1:2=0/ 1:3=0/ 1:4=0/ 1:5=8/58.50 1:6=9/58.50 1:7=0/ 1:8=0/ 1:9=0/ 1:10=0/"));
}

TEST_F(FinalsDb, FinalWithoutBKeepsReservesAndAnswerNoStillWritesTheMarks)
{
    // Twelve swimmers with no B final. The final takes 1..8, and 9 and 10 become reserves in lanes
    // 50 and 51.
    const auto list = results(times(12, {{8, kTie}, {9, kTie}}));
    meet->addHeatRow(2, 2, 3, 999);   // an earlier line-up of the final goes
    ui::MsgBoxScript script;
    script.answer(ui::vbNo);
    ASSERT_TRUE(funKessyouHan(list, 1, 0, 2));
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM プログラム WHERE 予決 = 'スイムオフ'")).toInt(), 0);
    // Swimmer 999's earlier row is gone. The marks on 8 and 9 are written even though the swim-off
    // was declined.
    EXPECT_EQ(rows(2, QStringLiteral("引継タイム１")),
              QStringLiteral("1:1=7/ 1:2=5/ 1:3=3/ 1:4=1/ 1:5=2/ 1:6=4/ 1:7=6/ 1:8=8/*a 1:50=9/*a 1:51=10/"));
}

TEST_F(FinalsDb, RowsChangedByAnotherTerminalAfterTheQuestionAreNotOverwrittenSilently)
{
    const auto list = results(times(4));
    // The stamp is taken before the other change, as it would be when the question was first
    // answered.
    const QString seen = heatRowsStamp({2});
    meet->addHeatRow(2, 1, 4, 999);   // another terminal seeds the final meanwhile
    ui::MsgBoxScript script;
    script.answer(ui::vbNo);
    // The rows no longer match the stamp, so the seeding asks again. No leaves 999 alone, returns
    // false and leaves no transaction open.
    EXPECT_FALSE(funKessyouHan(list, 1, 0, 2, seen));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, QStringLiteral("他の端末で内容が変更されています。上書きしますか？"));
    EXPECT_EQ(rows(2), QStringLiteral("1:4=999"));
    EXPECT_EQ(gwsMeet->TransactionLevel(), 0);

    script.answer(ui::vbYes);
    EXPECT_TRUE(funKessyouHan(list, 1, 0, 2, seen));
    EXPECT_EQ(heat(2, 1), QStringLiteral("-,-,3,1,2,4,-,-"));
}

TEST_F(FinalsDb, SwimOffBeyondTheUsableLanesIsRefusedAndTheFinalIsNotWritten)
{
    // Only lanes 1..4 can be used. Swimmers 3..7 tie at 53.50, so the final's four places end
    // inside a tie of five.
    meet->exec(QStringLiteral("UPDATE レーンボックス SET 班組使用水路 = 0 WHERE 番号 >= 5"));
    const QString t = QStringLiteral("   53.50");
    const auto list = results(times(9, {{3, t}, {4, t}, {5, t}, {6, t}, {7, t}}));
    meet->addHeatRow(2, 1, 1, 999);
    ui::MsgBoxScript script;
    script.answer(ui::vbYes);
    EXPECT_FALSE(funKessyouHan(list, 1, 0, 2));
    ASSERT_EQ(script.shown().size(), 2u);
    // A swim-off for five needs five lanes but only four can be used. It is refused before
    // anything is written: the final keeps 999, no programme row is added, and D0150 stays 4.
    EXPECT_TRUE(script.shown()[1].prompt.startsWith(QStringLiteral("スイムオフの対象者（5名）が使用できる水路の数（4）")));
    EXPECT_EQ(rows(2), QStringLiteral("1:1=999"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM プログラム")).toInt(), 4);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT D0150 FROM mt1000")).toInt(), 4);
}

// Eighteen ranked swimmers for two semi-final heats of eight. The 16th place falls in the tie
// between 16 and 17.
TEST_F(FinalsDb, SemiFinalInTwoHeatsWithASwimOffAtTheCutWithoutAsking)
{
    const QString t = QStringLiteral("   66.50");
    const auto list = results(times(18, {{16, t}, {17, t}}));
    ui::MsgBoxScript script;
    ASSERT_TRUE(funJunKetuHan(list, 1, 0, 4));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, QStringLiteral("競技№21でスイムオフが作成されます。"));
    // Ranks alternate between the heats, odd ranks to the last heat and even ranks to the first,
    // each placed centre-out. Rank 1 takes heat 2 lane 4, and rank 2 takes heat 1 lane 4.
    EXPECT_EQ(heat(4, 2), QStringLiteral("13,9,5,1,3,7,11,15"));
    EXPECT_EQ(heat(4, 1), QStringLiteral("14,10,6,2,4,8,12,16"));
    // Reserves follow in lanes 50 and 51, with the tied 17 marked. A semi-final creates the
    // swim-off without asking and only tells its event number.
    EXPECT_EQ(rows(4, QStringLiteral("引継タイム１")).section(u' ', 8, 9),
              QStringLiteral("1:50=17/*a 1:51=18/"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 組 || '/' || lYosenUID FROM プログラム WHERE UID = 4")).toString(),
              QStringLiteral("2/1"));
    EXPECT_EQ(rows(5).section(u' ', 4, 5), QStringLiteral("1:5=16 1:6=17"));
}

TEST_F(FinalsDb, SemiFinalThatFitsOneHeatSeedsEveryCandidate)
{
    const auto list = results(times(6));
    ui::MsgBoxScript script;
    ASSERT_TRUE(funJunKetuHan(list, 1, 0, 4));
    // Six candidates fit one heat and are all placed, from lane 4 outwards.
    EXPECT_EQ(heat(4, 1), QStringLiteral("-,5,3,1,2,4,6,-"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 組 FROM プログラム WHERE UID = 4")).toInt(), 1);
}

TEST_F(SeedingDb, SeveralEventsGoOnAfterAWarningAndStopAtAFailureKeepingTheEventsBeforeIt)
{
    const QString back = QStringLiteral("背泳ぎ"), breast = QStringLiteral("平泳ぎ");
    meet->addEvent(1, 1, 1, kFree, k100, QStringLiteral("予選"));
    meet->addEvent(2, 2, 1, back, k100, QStringLiteral("予選"));     // no entries
    meet->addEvent(3, 3, 1, breast, k100, QStringLiteral("タイム決勝"));
    entries(3);
    entries(2, breast);
    std::vector<std::pair<int32_t, int>> marked;
    ui::MsgBoxScript script;
    // The pool is loaded once and passed in, and the list call seeds with it.
    EntrantPool pool;
    pool.load();
    EXPECT_EQ(funYosenHanList({1, 2, 3}, [&](int32_t uid, int h) { marked.push_back({uid, h}); }, &pool),
              (std::vector<int16_t>{hanSeeded, hanNotSeeded, hanSeeded}));
    EXPECT_EQ(script.prompts(), QStringList{QStringLiteral("班組を行うエントリーがありません。")});
    EXPECT_EQ(marked, (std::vector<std::pair<int32_t, int>>{{1, 1}, {3, 1}}));
    EXPECT_EQ(heat(3, 1), QStringLiteral("-,-,-,101,102,-,-,-"));

    // A failure stops there: the events before it are still seeded, the ones after it are not tried.
    meet->exec(QStringLiteral("DELETE FROM 記録マスター"));
    script.clear();
    // The missing UID 99 fails, and the result stops there with two entries. Event 1 is re-seeded,
    // and event 3 is not touched, so it has no rows after the delete.
    EXPECT_EQ(funYosenHanList({1, 99, 3}), (std::vector<int16_t>{hanSeeded, hanFailed}));
    EXPECT_EQ(heat(1, 1), QStringLiteral("-,-,103,101,102,-,-,-"));
    EXPECT_EQ(rows(3), QString());
}

// Rows changed while the re-seeding question waits, by this terminal's own
// connection or by another terminal's, are caught inside the transaction
// and not overwritten without asking.
TEST_F(SeedingDb, SeveralEventsAskBeforeOverwritingRowsChangedWhileTheQuestionWaited)
{
    meet->addEvent(1, 1, 1, kFree, k100, QStringLiteral("タイム決勝"));
    entries(3);
    meet->addHeatRow(1, 1, 4, 101);
    for (const bool otherTerminal : {false, true}) {
        SCOPED_TRACE(otherTerminal ? "another terminal" : "this terminal");
        // Removes the row that the previous pass inserted, so both passes start from the single
        // row of 101.
        meet->exec(QStringLiteral("DELETE FROM 記録マスター WHERE UID = 1 AND 選手番号 = 999"));
        ui::MsgBoxScript script;
        script.answer(ui::vbYes);   // 既に班組が行われています。続けますか？
        script.answer(ui::vbNo);    // 他の端末で内容が変更されています。上書きしますか？
        // Inserts a row while the re-seeding question is shown. The first pass writes through this
        // connection, and the second writes through a separate SQLite connection.
        script.onShow = [&](const ui::MsgRecord& m) {
            if (!m.prompt.contains(QStringLiteral("既に班組")))
                return;
            const char* sql = "INSERT INTO 記録マスター (UID, 組, 水路, 選手番号) VALUES (1, 1, 5, 999)";
            if (!otherTerminal) {
                meet->exec(QString::fromUtf8(sql));
                return;
            }
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(meet->path().toUtf8().constData(), &other), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(other);
        };
        EXPECT_EQ(funYosenHanList({1}), (std::vector<int16_t>{hanNotSeeded}));
        EXPECT_EQ(script.prompts(),
                  (QStringList{QStringLiteral("№1は、既に班組が行われています。続けますか？"),
                               QStringLiteral("他の端末で内容が変更されています。上書きしますか？")}));
        // After No to overwriting, both rows remain and no transaction is left open.
        EXPECT_EQ(rows(1), QStringLiteral("1:4=101 1:5=999"));
        EXPECT_EQ(gwsMeet->TransactionLevel(), 0);
    }
}

// The stamp the other-terminal check compares: the same rows give the same
// stamp, and a change to any field the seeding replaces (a null apart from
// an empty text, a row added or gone) gives another.
TEST_F(SeedingDb, HeatRowsStampChangesWithEveryComparedField)
{
    meet->addHeatRow(5, 1, 3, 301, QStringLiteral("   58.00"));
    meet->addHeatRow(5, 1, 4, 302);
    meet->addHeatRow(6, 1, 4, 401);
    const QString base = heatRowsStamp({5, 6});
    EXPECT_EQ(heatRowsStamp({5, 6}), base);
    // The order of the UIDs is part of the stamp.
    EXPECT_NE(heatRowsStamp({6, 5}), base);
    EXPECT_NE(heatRowsStamp({5}), heatRowsStamp({6}));
    const char* changes[] = {
        "UPDATE 記録マスター SET 組 = 2 WHERE UID = 5 AND 水路 = 4",
        "UPDATE 記録マスター SET 水路 = 5 WHERE UID = 5 AND 水路 = 4",
        "UPDATE 記録マスター SET 選手番号 = 303 WHERE UID = 5 AND 水路 = 4",
        "UPDATE 記録マスター SET エントリータイム = '   59.00' WHERE UID = 5 AND 水路 = 3",
        "UPDATE 記録マスター SET 予選タイム = '' WHERE UID = 5 AND 水路 = 3",
        "UPDATE 記録マスター SET ゴール = '   58.01' WHERE UID = 5 AND 水路 = 3",
        "UPDATE 記録マスター SET ゴール = NULL WHERE UID = 5 AND 水路 = 3",
        "UPDATE 記録マスター SET 事由入力ステータス = 1 WHERE UID = 5 AND 水路 = 3",
        "UPDATE 記録マスター SET 引継タイム１ = 'a' WHERE UID = 5 AND 水路 = 3",
        "UPDATE 記録マスター SET 選手番号 = 402 WHERE UID = 6",
        "DELETE FROM 記録マスター WHERE UID = 5 AND 水路 = 4",
        "INSERT INTO 記録マスター (UID, 組, 水路) VALUES (6, 2, 1)",
    };
    // Each change is made inside a transaction and rolled back. The stamp read on the same
    // connection sees the uncommitted change, and the rollback restores base for the next change.
    for (const char* sql : changes) {
        ASSERT_TRUE(gwsMeet->TransactionLevel() == 0);
        gwsMeet->BeginTrans();
        meet->exec(QString::fromUtf8(sql));
        EXPECT_NE(heatRowsStamp({5, 6}), base) << sql;
        gwsMeet->Rollback();
        EXPECT_EQ(heatRowsStamp({5, 6}), base) << sql;
    }
}
