// Loading, ranking, marking and storing one heat, without the window.
#include "capture/heatlogic.h"

#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "core/text/bytetext.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"
#include "support/terminal.h"

#include <gtest/gtest.h>

using namespace capture;

namespace {

// Appends spaces up to n characters, the fixed width each board mark takes in the stored text; for
// example "GR" becomes "GR" followed by eight spaces.
QString pad(const QString& s, int n) { return s + QString(n - s.size(), u' '); }
// One 10-byte mark.
QString m10(const char* s) { return funLeftB(QString::fromUtf8(s), 10); }

// Builds heat 2 of 3 of event 12 with fixed affiliation, school and kind settings. The default UID
// 100 matches the rows the fixture adds, so loads and stores in the tests reach those rows.
HeatEvent individual(int32_t uid = 100, int32_t distance = 100, int16_t lanes = 8)
{
    HeatEvent ev;
    ev.uid = uid;
    ev.eventNo = 12;
    ev.heat = 2;
    ev.heats = 3;
    ev.laneCount = lanes;
    ev.distance = distance;
    ev.lapStep = 50;
    ev.sex = 1;
    ev.stroke = QStringLiteral("自由形");
    ev.distanceText = QString::number(distance) + QStringLiteral("m");
    ev.kindSort = 1;
    ev.optDantai = 3;
    ev.optGakko = 2;
    ev.affSlot = 2;
    ev.refDate = QDate(2026, 7, 25);
    return ev;
}

// Starts from a 400 m individual event, so the relay differs only in its flag, its stroke and
// kindSort 6. The medley test later changes this to 7.
HeatEvent relay(int32_t uid = 200)
{
    HeatEvent ev = individual(uid, 400);
    ev.relay = true;
    ev.stroke = QStringLiteral("リレー");
    ev.kindSort = 6;
    return ev;
}

// Puts the goal time into the lap slot for goalColumn, counted from lcFirstLap. A goalColumn of 0
// stands for no goal time and leaves every lap empty, which is how the tests build an empty lane.
LaneStore laneOf(int16_t lane, const QString& goal, int goalColumn)
{
    LaneStore l;
    l.lane = lane;
    if (goalColumn)
        l.laps[size_t(goalColumn - lcFirstLap)] = goal;
    return l;
}

} // namespace

// ---- ranking -----------------------------------------------------------------

TEST(CaptureRanking, PlacesByTimeWithTiesStatusAndMissingTimes)
{
    // Each case holds rows of lane, status cell and time, and the place expected for each lane. A
    // place of 0 means the lane is not ranked.
    struct Case {
        const char* what;
        std::vector<RankInput> rows;
        std::map<int16_t, int> places;
    };
    // "0:" is the status cell for a plain result. The other cells carry a status number such as 2
    // or 4, or a record mark.
    const QString ok = QStringLiteral("0:");
    // Worked case: 58.00 takes place 1, both 59.10 times take place 2, and 1:00.00 takes place 4
    // because the tie uses up place 3. Statuses, blank, empty or 99:99.99 times and an empty
    // status cell all get 0 and move nobody down.
    const std::vector<Case> cases = {
        {"ties share a place and the next skips",
         {{1, ok, QStringLiteral("   59.10")}, {2, ok, QStringLiteral("   58.00")}, {3, ok, QStringLiteral("   59.10")},
          {4, ok, QStringLiteral(" 1:00.00")}},
         {{1, 2}, {2, 1}, {3, 2}, {4, 4}}},
        {"a status gets no place and pushes nobody down",
         {{1, QStringLiteral("2:失格"), QStringLiteral("   50.00")}, {2, QStringLiteral("1:棄権"), QStringLiteral("   51.00")},
          {3, ok, QStringLiteral("   59.00")}, {4, QStringLiteral("4:OPEN"), QStringLiteral("   40.00")}},
         {{1, 0}, {2, 0}, {3, 1}, {4, 0}}},
        {"no time, an empty lane and an empty status cell get no place",
         {{1, ok, QStringLiteral("        ")}, {2, ok, QString()}, {3, QString(), QStringLiteral("   30.00")},
          {4, ok, QStringLiteral("99:99.99")}, {5, ok, QStringLiteral("   31.00")}},
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}}},
        {"a record-mark entry ranks like 0:",
         {{1, QStringLiteral("大会新    "), QStringLiteral("   57.00")}, {2, ok, QStringLiteral("   58.00")}},
         {{1, 1}, {2, 2}}},
        {"minutes rank after seconds",
         {{1, ok, QStringLiteral(" 1:00.01")}, {2, ok, QStringLiteral("   59.99")}, {3, ok, QStringLiteral("10:00.00")}},
         {{1, 2}, {2, 1}, {3, 3}}},
    };
    for (const Case& c : cases) {
        // The two maps are compared whole, so an unranked lane must still appear in the result
        // with place 0. A lane that is missing from the result fails the check just as a wrong
        // place does.
        EXPECT_EQ(funRankHeat(c.rows), c.places) << c.what;
        // Ranking is repeatable.
        EXPECT_EQ(funRankHeat(c.rows), funRankHeat(c.rows)) << c.what;
    }
}

// ---- record marks --------------------------------------------------------------

TEST(CaptureMarks, TimesAgainstRecords)
{
    // targetSort defaults to 5 and kind to 0, the whole-race record. Kind 1 marks a split record,
    // as the row for the split below shows.
    auto rec = [](int16_t cat, const char* name, const char* kana, const char* time, int16_t target = 5, int16_t kind = 0) {
        RecordRow r;
        r.category = cat;
        r.name = QString::fromUtf8(name);
        r.kana = QString::fromUtf8(kana);
        r.time = QString::fromUtf8(time);
        r.targetSort = target;
        r.kind = kind;
        return r;
    };
    // The checks below use these times: GR 58.00, PR 59.00, JR 57.00 for school level 2 only, CR
    // 58.50 for class 3 only, a GR split at 8:10.00, and a blank record that must never produce a
    // mark.
    const std::vector<RecordRow> recs = {
        rec(0, "大会", "GR", "   58.00"),
        rec(0, "県", "PR", "   59.00"),
        rec(0, "中学", "JR", "   57.00", 2),       // for 中学 swimmers only
        rec(3, "ｸﾗｽ", "CR", "   58.50"),          // class 3
        rec(0, "大会", "GR", " 8:10.00", 5, 1),   // split record
        rec(0, "空", "XX", "        "),           // no time: never marks
    };
    // Each case gives a time, whether it is a goal time (kind 0) or a split (kind 1), the
    // swimmer's school level and class, whether classes are used, and the print and board texts
    // expected back.
    struct Case {
        const char* what;
        QString time;
        int kind;
        int16_t school, cls;
        bool classesOn;
        QString print, board;
    };
    // Traced: 58.00 equals GR, so it prints the tie form 大会ﾀｲ with board text GT, and it beats PR
    // 59.00, so it prints 県新. 58.40 beats PR but not GR. It beats CR 58.50 only when the class is
    // 3 or when classes are off.
    const std::vector<Case> cases = {
        {"equal time is a tie, in a form of its own", QStringLiteral("58.00"), 0, 5, 0, true,
         m10("大会ﾀｲ") + m10("県新"), pad(QStringLiteral("GT"), 10) + pad(QStringLiteral("PR"), 10)},
        {"one hundredth slower than both marks nothing", QStringLiteral("   59.01"), 0, 5, 0, true, QString(), QString()},
        {"a school level of its own", QStringLiteral("   56.99"), 0, 2, 0, true, m10("大会新") + m10("県新") + m10("中学新"),
         pad(QStringLiteral("GR"), 10) + pad(QStringLiteral("PR"), 10) + pad(QStringLiteral("JR"), 10)},
        {"a class record marks its class only", QStringLiteral("   58.40"), 0, 5, 2, true, m10("県新"),
         pad(QStringLiteral("PR"), 10)},
        {"the same time in its class", QStringLiteral("   58.40"), 0, 5, 3, true, m10("県新") + m10("ｸﾗｽ新"),
         pad(QStringLiteral("PR"), 10) + pad(QStringLiteral("CR"), 10)},
        {"without classes every category applies", QStringLiteral("   58.40"), 0, 5, 2, false, m10("県新") + m10("ｸﾗｽ新"),
         pad(QStringLiteral("PR"), 10) + pad(QStringLiteral("CR"), 10)},
        {"split records for the split only", QStringLiteral(" 8:09.99"), 1, 5, 0, true, m10("大会新"),
         pad(QStringLiteral("GR"), 10)},
        {"no time marks nothing", QStringLiteral("99:99.99"), 0, 5, 0, true, QString(), QString()},
        {"a blank time marks nothing", QString(8, u' '), 0, 5, 0, true, QString(), QString()},
    };
    for (const Case& c : cases) {
        QString t = c.time;
        // rightJustified brings a short time such as "58.00" to the eight-character form the
        // records are stored in. The equal-time case depends on this, because without it the two
        // times would not compare as equal.
        const Marks m = funMarkTime(recs, c.kind, t.rightJustified(8, u' '), c.school, c.cls, c.classesOn);
        EXPECT_EQ(m.print, c.print) << c.what;
        EXPECT_EQ(m.board, c.board) << c.what;
    }
    // A record stored with its "#" mark reads as the time it stands for.
    const Marks m = funMarkTime({rec(0, "大会", "GR", "   58.0#")}, 0, QStringLiteral("   58.00"), 5, 0, false);
    // Once the "#" is read as 00, the time equals the record, so the result is the tie form and
    // not a new-record mark.
    EXPECT_EQ(m.print, m10("大会ﾀｲ"));
}

TEST(CaptureMarks, StatusListAfterMarking)
{
    const QString two = m10("大会新") + m10("県新");
    struct Case {
        int before;
        QString marks;
        int selected;
        int entries;
    };
    // The number of mark entries equals the number of ten-byte marks in the text: 2 for two marks
    // and 0 for none. In these cases the first mark entry sits at index 5.
    const std::vector<Case> cases = {
        {-1, two, 5, 2},     // nothing chosen: the first mark
        {0, QString(), 0, 0},// no marks: "0:"
        {6, two, 5, 2},      // a mark chosen before: back to the first
        {1, two, 1, 2},      // 棄権 chosen stays chosen, the marks are still offered
        {6, QString(), 0, 0},
    };
    for (const Case& c : cases) {
        const StatusChoice s = funStatusAfterMarks(c.before, 4, c.marks);
        EXPECT_EQ(s.selected, c.selected) << c.before;
        EXPECT_EQ(s.markEntries.size(), c.entries) << c.before;
    }
}

// ---- the event -------------------------------------------------------------------

TEST(CaptureEvent, FinishCountAndSplitColumns)
{
    struct Case {
        bool relay;
        int32_t distance;
        int16_t step;
        int16_t finish;
        int goalCol, splitCol;
    };
    // Worked: 100 m with a 25 m step gives 4 finishes and goal column 6. With distance 0 the goal
    // column is 0. A lap step of 0 still gives 1 finish rather than dividing by zero. The relay's
    // split column follows the end of the first leg.
    const std::vector<Case> cases = {
        {false, 100, 25, 4, 6, 0},  {false, 400, 25, 16, 18, 0}, {false, 25, 50, 1, 3, 0},
        {false, 1500, 50, 30, 62, 34}, // the 800 m lap
        {true, 400, 50, 8, 18, 6},     // the first leg ends at 100 m
        {true, 800, 50, 16, 34, 10},   {false, 0, 50, 1, 0, 0}, {false, 200, 0, 1, 10, 0},
    };
    for (const Case& c : cases) {
        // Only the relay flag and the lap step are changed from the default event, because the
        // three methods checked here read just those fields and the distance.
        HeatEvent ev = individual(1, c.distance);
        ev.relay = c.relay;
        ev.lapStep = c.step;
        EXPECT_EQ(ev.finishCount(), c.finish) << c.distance;
        EXPECT_EQ(ev.goalColumn(), c.goalCol) << c.distance;
        EXPECT_EQ(ev.splitColumn(), c.splitCol) << c.distance;
    }
}

// ---- loading and storing --------------------------------------------------------

class CaptureHeat : public MeetFixture {
protected:
    // The ASSERTs stop a test whose meet failed to open or whose access table could not be made,
    // since every store below takes its lock through that table. Swimmer 1 gets kana, an
    // affiliation in slot 2 and a school year; swimmer 2 has none of these.
    void SetUp() override
    {
        MeetFixture::SetUp();
        ASSERT_TRUE(meet->ok());
        ASSERT_TRUE(subMakeAccessTable());
        meet->addEvent(100, 12, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 3);
        meet->addSwimmer(1, QStringLiteral("山田太郎"));
        meet->exec(QStringLiteral("UPDATE 選手マスター SET カナ = 'ﾔﾏﾀﾞ', 所属名称２ = '港SC', 所属名称２カナ = 'ﾐﾅﾄ', "
                                  "主所属 = 4, 学年 = 3 WHERE 選手番号 = 1"));
        meet->addSwimmer(2, QStringLiteral("鈴木花子"));
    }
    // Reads one column of the row for UID 100 at the given heat and lane. The column name is
    // spliced into the query text because a name cannot be bound, while heat and lane are bound
    // values.
    QVariant field(int heat, int lane, const char* column)
    {
        return meet->scalar(QStringLiteral("SELECT %1 FROM 記録マスター WHERE UID = 100 AND 組 = ? AND 水路 = ?")
                                .arg(QString::fromUtf8(column)),
                            {heat, lane});
    }
};

TEST_F(CaptureHeat, LoadShowsEveryLaneFreshAndLeavesReservesOut)
{
    // The stored "58.2#" must come back as "   58.20", which shows the "#" form being read as
    // digits when the heat loads.
    meet->addHeatRow(100, 2, 1, 1, QStringLiteral("   58.2#"));
    // ラップ１ holds nine-character lap slots, each a time followed by a space, padded to 180
    // characters. LapCount 1 becomes the lane's lap counter on load.
    meet->exec(QStringLiteral("UPDATE 記録マスター SET LapCount = 1, 新記録印刷マーク = ?, ラップ１ = ?, リアクション = ' 0.65', "
                              "クラス番号 = NULL WHERE 水路 = 1"),
               {m10("大会新"), QStringLiteral("   28.10 ") + QString(171, u' ')});
    meet->addHeatRow(100, 2, 3, 2);
    meet->exec(QStringLiteral("UPDATE 記録マスター SET 事由入力ステータス = 1 WHERE 水路 = 3"));
    meet->addHeatRow(100, 2, 4, 0, QStringLiteral("   59.00"));   // a result without an entrant
    meet->addHeatRow(100, 2, 9, 2, QStringLiteral("   50.00"));   // beyond the round's lanes
    // Of the six rows added, only lanes 1, 3 and 4 belong to heat 2 within the 8 lanes. That is
    // why the baseline holds 3 rows while the loaded list always holds 8 lanes.
    meet->addHeatRow(100, 2, 55, 2);                              // a reserve
    meet->addHeatRow(100, 1, 2, 2, QStringLiteral("   55.00"));   // another heat

    std::vector<LaneLoad> lanes;
    HeatBaseline base;
    ASSERT_TRUE(funLoadHeat(individual(), lanes, base));
    ASSERT_EQ(lanes.size(), 8u);
    EXPECT_TRUE(base.valid);
    EXPECT_EQ(base.lanes.size(), 3u);

    const LaneLoad& l1 = lanes[0];
    EXPECT_EQ(l1.heat[hcName], QStringLiteral("山田太郎"));
    EXPECT_EQ(l1.heat[hcKana], QStringLiteral("ﾔﾏﾀﾞ"));
    EXPECT_EQ(l1.heat[hcAff], QStringLiteral("港SC"));   // 主所属 4: the meet's slot 2
    EXPECT_EQ(l1.heat[hcSchool], QStringLiteral("3年"));
    EXPECT_EQ(l1.heat[hcTime], QStringLiteral("   58.20"));
    EXPECT_EQ(l1.heat[hcDist], QStringLiteral("50m"));
    EXPECT_EQ(l1.heat[hcClassNo], QStringLiteral("0"));  // a Null class is 0
    EXPECT_EQ(l1.statusIndex, 5);                         // the first mark entry
    EXPECT_EQ(l1.markEntries.size(), 3);
    // Only the eight-character time of the first slot is loaded; its trailing space is left out.
    // The empty second slot loads as an empty string.
    EXPECT_EQ(l1.lap[lcFirstLap], QStringLiteral("   28.10"));
    EXPECT_EQ(l1.lap[lcFirstLap + 1], QString());
    EXPECT_EQ(l1.lap[lcReaction], QStringLiteral(" 0.65"));
    EXPECT_EQ(l1.lapCounter, 1);

    // A lane with no row still gets an entry: empty cells, statusIndex -1 for nothing chosen, and
    // a lap counter of 1.
    EXPECT_EQ(lanes[1].hasRow, false);
    EXPECT_EQ(lanes[1].heat[hcName], QString());
    EXPECT_EQ(lanes[1].statusIndex, -1);
    EXPECT_EQ(lanes[1].lapCounter, 1);
    EXPECT_EQ(lanes[2].statusIndex, 1);
    EXPECT_EQ(lanes[2].heat[hcName], QStringLiteral("鈴木花子"));
    // A row whose swimmer number is 0 still shows its time, but with no entrant or name looked up.
    EXPECT_EQ(lanes[3].heat[hcTime], QStringLiteral("   59.00"));
    EXPECT_EQ(lanes[3].heat[hcEntrant], QString());
    EXPECT_EQ(lanes[3].heat[hcName], QString());
}

TEST_F(CaptureHeat, RelayStatusTheListCannotShowIsKept)
{
    meet->addEvent(200, 30, 1, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("予選"), 0, 1);
    // The row is inserted directly so that it carries relay status 2 with leg 0 and its own print
    // mark. The status list cannot show that combination.
    meet->insert(QStringLiteral("記録マスター"), {{"UID", 200}, {"組", 2}, {"水路", 1}, {"競技番号", 30}, {"選手番号", 0},
                                                 {"事由入力ステータス", 2}, {"失格泳者", 0}, {"棄権印刷マーク", "失格"}});
    std::vector<LaneLoad> lanes;
    HeatBaseline base;
    const HeatEvent ev = relay();
    ASSERT_TRUE(funLoadHeat(ev, lanes, base));
    EXPECT_EQ(lanes[0].statusIndex, -1);
    EXPECT_TRUE(lanes[0].keepStatus);
    LaneStore s = laneOf(1, QStringLiteral(" 4:01.00"), ev.goalColumn());
    // Passing keepStatus and the -1 index back from the load is what lets the store leave status 2
    // and its 失格 mark as they were.
    s.keepStatus = lanes[0].keepStatus;
    s.statusIndex = lanes[0].statusIndex;
    ASSERT_EQ(funPutHeat(ev, {s}, base, false), StoreResult::Stored);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 事由入力ステータス FROM 記録マスター WHERE UID = 200")).toInt(), 2);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 棄権印刷マーク FROM 記録マスター WHERE UID = 200")).toString(),
              QStringLiteral("失格"));
}

TEST_F(CaptureHeat, StoreWritesStatusMarksLapsAndAddsMissingRows)
{
    meet->addHeatRow(100, 2, 1, 1);
    std::vector<LaneLoad> lanes;
    HeatBaseline base;
    const HeatEvent ev = individual();
    ASSERT_TRUE(funLoadHeat(ev, lanes, base));

    const QString marks = m10("大会新") + m10("県新") + m10("市新");
    const QString board = pad(QStringLiteral("GR"), 10) + pad(QStringLiteral("PR"), 10) + pad(QStringLiteral("CR"), 10);
    // Lane 1 carries a goal time and a first lap, and chooses index 6, the second of the three
    // mark entries. Reaction and takeover are given short, so the store must widen them.
    LaneStore a = laneOf(1, QStringLiteral("   57.00"), ev.goalColumn());
    a.laps[0] = QStringLiteral("   27.50");
    a.statusIndex = 6;   // the second mark entry
    a.goalPrint = marks;
    a.goalBoard = board;
    a.reaction = QStringLiteral("0.61");
    a.takeover[0] = QStringLiteral("0.25");
    a.lapCounter = 2;
    LaneStore b = laneOf(2, QString(), 0);  // an empty lane
    LaneStore c = laneOf(3, QStringLiteral("   59.00"), ev.goalColumn());
    c.statusIndex = 4;   // OPEN
    c.goalPrint = marks;
    LaneStore d = laneOf(4, QString(), 0);  // a goal time typed without laps stays
    d.goalShown = QStringLiteral("   58.88");
    d.statusIndex = 0;
    d.splitPrint = QString();

    // Only lane 1 was loaded, so the store also has to add rows for lanes 2 to 4.
    ASSERT_EQ(funPutHeat(ev, {a, b, c, d}, base, false), StoreResult::Stored);
    EXPECT_EQ(field(2, 1, "ゴール").toString(), QStringLiteral("   57.00"));
    // Choosing the second mark entry drops the first mark. The two marks that remain are followed
    // by an empty ten-byte slot, and the board text is shifted the same way.
    EXPECT_EQ(field(2, 1, "新記録印刷マーク").toString(), m10("県新") + m10("市新") + QString(10, u' '));
    EXPECT_EQ(field(2, 1, "新記録電光マーク").toString(), board.mid(10) + QString(10, u' '));
    EXPECT_EQ(field(2, 1, "事由入力ステータス").toInt(), 0);
    // The reaction is stored right-justified to five characters and each takeover to six, so a
    // takeover never entered is six spaces.
    EXPECT_EQ(field(2, 1, "リアクション").toString(), QStringLiteral(" 0.61"));
    EXPECT_EQ(field(2, 1, "引継ぎ１").toString(), QStringLiteral(" 0.25"));
    EXPECT_EQ(field(2, 1, "引継ぎ２").toString(), QString(6, u' '));
    EXPECT_EQ(field(2, 1, "LapCount").toInt(), 2);
    const QString lap1 = field(2, 1, "ラップ１").toString();
    // The lap text has the 27.50 lap in the first slot, two empty slots, then the goal time
    // written into its own slot. Every slot is nine characters wide.
    EXPECT_EQ(lap1.left(36), QStringLiteral("   27.50 ") + QString(18, u' ') + QStringLiteral("   57.00 "));
    EXPECT_EQ(lap1.size(), 180);
    // A full three-mark board text fits its column.
    EXPECT_EQ(field(2, 1, "選手番号").toInt(), 1);

    // The added row for the empty lane gets the event number and a null swimmer, and its
    // fixed-width mark and reaction columns are filled with spaces rather than left empty.
    EXPECT_EQ(field(2, 2, "ゴール").toString(), QString());
    EXPECT_EQ(field(2, 2, "競技番号").toInt(), 12);
    EXPECT_TRUE(field(2, 2, "選手番号").isNull());
    EXPECT_EQ(field(2, 2, "中間新記録マーク").toString(), QString(30, u' '));
    EXPECT_EQ(field(2, 2, "リアクション").toString(), QString(5, u' '));

    // Status 4 writes OPEN and its board form, and clears both record-mark columns even though
    // marks were passed in.
    EXPECT_EQ(field(2, 3, "事由入力ステータス").toInt(), 4);
    EXPECT_EQ(field(2, 3, "棄権印刷マーク").toString(), QStringLiteral("OPEN"));
    EXPECT_EQ(field(2, 3, "棄権電光マーク").toString(), QStringLiteral("OP   OP"));
    EXPECT_EQ(field(2, 3, "新記録印刷マーク").toString(), QString());
    EXPECT_EQ(field(2, 3, "中間新記録マーク").toString(), QString());
    EXPECT_EQ(field(2, 4, "ゴール").toString(), QStringLiteral("   58.88"));

    // Storing three board marks in one row.
    a.statusIndex = 5;
    ASSERT_EQ(funPutHeat(ev, {a}, base, false), StoreResult::Stored);
    // With the first mark entry chosen, all three board marks are stored and fill 30 characters.
    EXPECT_EQ(field(2, 1, "新記録電光マーク").toString(), board);
}

TEST_F(CaptureHeat, RelayDisqualificationAndSplitsByStatus)
{
    meet->addEvent(200, 30, 1, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("予選"), 0, 3);
    const HeatEvent ev = relay();
    std::vector<LaneLoad> lanes;
    HeatBaseline base;
    ASSERT_TRUE(funLoadHeat(ev, lanes, base));
    struct Case {
        int entry;
        int status, leg;
        const char* print;
        bool split;
    };
    // Each case maps a list entry to a status and a disqualified leg. A leg-1 disqualification,
    // 途中棄権 and OPEN clear the split mark. A leg-3 disqualification and a plain result keep it, and
    // the split time itself is stored in every case.
    const std::vector<Case> cases = {
        {2, 2, 1, "失格", false}, {4, 2, 3, "失格", true}, {6, 3, 0, "途中棄権", false},
        {7, 4, 0, "OPEN", false}, {0, 0, 0, "", true},
    };
    for (const Case& c : cases) {
        LaneStore s = laneOf(1, QStringLiteral(" 3:50.00"), ev.goalColumn());
        // The split time goes into the laps at splitColumn, counted from lcFirstLap in the same
        // way as the goal time.
        s.laps[size_t(ev.splitColumn() - lcFirstLap)] = QStringLiteral("   55.00");
        s.statusIndex = c.entry;
        s.splitPrint = m10("大会新");
        // The same lane is stored once per case against the baseline of an empty heat. The first
        // pass adds the row and later passes rewrite it, so each check reads that case's values.
        ASSERT_EQ(funPutHeat(ev, {s}, base, false), StoreResult::Stored) << c.entry;
        auto f = [&](const char* col) {
            return meet->scalar(QStringLiteral("SELECT %1 FROM 記録マスター WHERE UID = 200 AND 水路 = 1").arg(QString::fromUtf8(col)));
        };
        EXPECT_EQ(f("事由入力ステータス").toInt(), c.status) << c.entry;
        EXPECT_EQ(f("失格泳者").toInt(), c.leg) << c.entry;
        EXPECT_EQ(f("棄権印刷マーク").toString(), QString::fromUtf8(c.print)) << c.entry;
        // A kept split mark is padded to three ten-byte slots; a cleared one is stored as an empty
        // string.
        EXPECT_EQ(f("中間新記録マーク").toString(), c.split ? m10("大会新") + QString(20, u' ') : QString()) << c.entry;
        EXPECT_EQ(f("中間記録").toString(), QStringLiteral("   55.00")) << c.entry;
    }
}

TEST_F(CaptureHeat, NothingIsStoredBeforeALoad)
{
    // A baseline that never went through funLoadHeat makes the store fail before anything is
    // written; not even a row is added. The box script catches whatever box the failure shows, and
    // its contents are not checked.
    HeatBaseline none;
    ui::MsgBoxScript boxes;
    EXPECT_EQ(funPutHeat(individual(), {laneOf(1, QStringLiteral("   58.00"), 6)}, none, false), StoreResult::Failed);
    EXPECT_TRUE(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター")).toInt() == 0);
}

namespace {

// Another terminal stores lane 1 of heat 2 with its own goal time.
const bool kStoreJob = registerTerminalJob(QStringLiteral("capture-store"), [](const QStringList& a) {
    // Run as a separate terminal, the job loads heat 2 itself and stores lane 1 with the goal time
    // passed as its first argument.
    HeatEvent ev = individual();
    std::vector<LaneLoad> lanes;
    HeatBaseline base;
    if (!funLoadHeat(ev, lanes, base))
        return 4;
    LaneStore l = laneOf(1, a.value(0), ev.goalColumn());
    const StoreResult r = funPutHeat(ev, {l}, base, false);
    // The exit code tells the calling test the outcome: 0 stored, 3 refused, 6 any other result. A
    // failed load returns 4 instead.
    return r == StoreResult::Stored ? 0 : r == StoreResult::Refused ? 3 : 6;
});

} // namespace

TEST_F(CaptureHeat, TwoTerminalsStoringOneHeat)
{
    meet->addHeatRow(100, 2, 1, 1);
    const HeatEvent ev = individual();
    std::vector<LaneLoad> lanes;
    HeatBaseline base;
    ASSERT_TRUE(funLoadHeat(ev, lanes, base));

    // The other terminal holds the heat's lock: this store is refused, a
    // store of another heat of the event goes ahead.
    ASSERT_EQ(otherTerminal(QStringLiteral("take:1016:100:2"), meet->path()), 0);
    {
        ui::MsgBoxScript boxes;
        EXPECT_EQ(funPutHeat(ev, {laneOf(1, QStringLiteral("   58.00"), 6)}, base, false), StoreResult::Refused);
        ASSERT_EQ(boxes.shown().size(), 1u);
        // Exactly one critical box explains the refusal, and the goal time stays empty, so nothing
        // from the refused store reaches the row.
        EXPECT_EQ(boxes.shown()[0].prompt,
                  QStringLiteral("他の処理で記録データの登録中です。\r\nこの登録処理は中断します。ご確認ください。"));
        EXPECT_EQ(boxes.shown()[0].buttons & 0x70, ui::vbCritical);
        EXPECT_TRUE(field(2, 1, "ゴール").toString().isEmpty());
        // Its own store is refused as well (and shows the refusal there).
        EXPECT_EQ(otherTerminal(QStringLiteral("capture-store:   59.00"), meet->path()), 5);
        EXPECT_TRUE(field(2, 1, "ゴール").toString().isEmpty());

        HeatEvent heat3 = ev;
        heat3.heat = 3;
        std::vector<LaneLoad> l3;
        HeatBaseline b3;
        ASSERT_TRUE(funLoadHeat(heat3, l3, b3));
        // Heat 3 has no hold and no rows, so loading it and storing a lane goes ahead while heat 2
        // is still held.
        EXPECT_EQ(funPutHeat(heat3, {laneOf(1, QStringLiteral("   57.00"), 6)}, b3, false), StoreResult::Stored);
    }
    ASSERT_EQ(otherTerminal(QStringLiteral("release:1016:100:2"), meet->path()), 0);

    // The other terminal stores the heat after this window read it: this
    // store does not overwrite it unasked.
    ASSERT_EQ(otherTerminal(QStringLiteral("capture-store:   59.00"), meet->path()), 0);
    // The other terminal stored 59.00 after this baseline was read. The store reports Changed and
    // keeps 59.00, and the check after it shows the hold's フラグ back at 0.
    EXPECT_EQ(funPutHeat(ev, {laneOf(1, QStringLiteral("   58.00"), 6)}, base, false), StoreResult::Changed);
    EXPECT_EQ(field(2, 1, "ゴール").toString(), QStringLiteral("   59.00"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT フラグ FROM ACCESS_TABLE WHERE 番号 = 1016 AND lUID = 100 AND 組 = 2")).toInt(), 0);
    // Told to overwrite, it does; its next store needs no question.
    EXPECT_EQ(funPutHeat(ev, {laneOf(1, QStringLiteral("   58.00"), 6)}, base, true), StoreResult::Stored);
    EXPECT_EQ(field(2, 1, "ゴール").toString(), QStringLiteral("   58.00"));
    EXPECT_EQ(funPutHeat(ev, {laneOf(1, QStringLiteral("   57.90"), 6)}, base, false), StoreResult::Stored);
    EXPECT_EQ(field(2, 1, "ゴール").toString(), QStringLiteral("   57.90"));
}

TEST_F(CaptureHeat, RecordsOfTheEventAndOfItsSplit)
{
    // The template names 世界 (WR, slot 1) and 大会 (GR, slot 6) in category 0.
    auto rec = [&](int slot, int sex, const char* stroke, const char* dis, const char* time) {
        // Each row is category 0 with a name slot, a sex, and stroke and distance texts, which
        // funLoadNewRec matches against the event.
        meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 0}, {"記録名称番号", slot}, {"性別", sex},
                                               {"種目", QString::fromUtf8(stroke)}, {"距離", QString::fromUtf8(dis)},
                                               {"記録", QString::fromUtf8(time)}});
    };
    rec(6, 1, "自由形", "1500m", "15:30.00");
    rec(1, 1, "自由形", "1500m", "14:31.02");
    rec(6, 1, "自由形", "800m", " 8:10.00");
    rec(6, 2, "自由形", "800m", " 8:40.00");    // another sex
    rec(6, 1, "自由形", "200m", " 1:50.00");
    rec(6, 1, "背泳ぎ", "100m", "   55.00");
    rec(6, 1, "自由形", "100m", "   50.00");

    std::vector<RecordRow> rows;
    HeatEvent ev = individual(100, 1500);
    // For the 1500 m men's freestyle, only the two 1500 m records and the 800 m split of the same
    // sex are loaded. The other sex, other distances and other strokes are left out.
    ASSERT_TRUE(funLoadNewRec(ev, rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, QStringLiteral("世界"));    // in the order of the name numbers
    EXPECT_EQ(rows[1].name, QStringLiteral("大会"));
    EXPECT_EQ(rows[2].kind, 1);
    EXPECT_EQ(rows[2].time, QStringLiteral(" 8:10.00"));

    // A 400 m free relay's first leg is a 100 m freestyle, a medley relay's a 100 m backstroke.
    ev = relay();
    ev.distanceText = QStringLiteral("400m");
    // For the relay only the record of the first leg is loaded: 100 m freestyle for kindSort 6.
    // After the change to kindSort 7 with the medley stroke, it becomes 100 m backstroke.
    ASSERT_TRUE(funLoadNewRec(ev, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].time, QStringLiteral("   50.00"));
    ev.kindSort = 7;
    ev.stroke = QStringLiteral("メドレーリレー");
    ASSERT_TRUE(funLoadNewRec(ev, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].time, QStringLiteral("   55.00"));
    // The first-leg record is marked as a split record (kind 1), so a 55.00 split equals it and
    // gives the tie form.
    EXPECT_EQ(funMarkTime(rows, 1, QStringLiteral("   55.00"), 5, 0, false).print, m10("大会ﾀｲ"));
}

TEST_F(CaptureHeat, EventUidsBeyondSixteenBits)
{
    // UID 70000 does not fit in 16 bits. Loading and storing must still reach the row by its full
    // UID.
    meet->addEvent(70000, 40, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 1);
    const HeatEvent ev = individual(70000);
    std::vector<LaneLoad> lanes;
    HeatBaseline base;
    ASSERT_TRUE(funLoadHeat(ev, lanes, base));
    ASSERT_EQ(funPutHeat(ev, {laneOf(1, QStringLiteral("   58.00"), 6)}, base, false), StoreResult::Stored);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT ゴール FROM 記録マスター WHERE UID = 70000")).toString(), QStringLiteral("   58.00"));
    // A hold on the heat by another save refuses the next store; one on the
    // event whose UID is 70000 cut to 16 bits does not.
    meet->insert(QStringLiteral("ACCESS_TABLE"), {{"番号", 1016}, {"lUID", 70000 - 65536}, {"組", 2}, {"フラグ", -1}});
    ASSERT_EQ(funPutHeat(ev, {laneOf(1, QStringLiteral("   57.00"), 6)}, base, false), StoreResult::Stored);
    // Once the hold names the full UID, the next store is refused with one box, and the goal time
    // stays at the 57.00 stored before.
    meet->exec(QStringLiteral("UPDATE ACCESS_TABLE SET lUID = 70000"));
    ui::MsgBoxScript boxes;
    EXPECT_EQ(funPutHeat(ev, {laneOf(1, QStringLiteral("   56.00"), 6)}, base, false), StoreResult::Refused);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT ゴール FROM 記録マスター WHERE UID = 70000")).toString(), QStringLiteral("   57.00"));
}
