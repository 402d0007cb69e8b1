// The achievers' selection into the work table: the special slot, race
// times against the standard records, and the first places of the finals,
// on small meets whose expected rows are worked out by hand.
#include "support/meetfixture.h"

#include "core/db/meetdb.h"
#include "exchange/achievers/selection.h"
#include "exchange/achievers/worktable.h"
#include "platform/ui/msgbox.h"
#include "support/smallfs.h"

#include <QFileInfo>

#include <set>
#include <tuple>

using namespace achievers;

namespace {

// A work-table row as the test compares it.
using Row = std::tuple<QString, QString, QString, QString, QString, QString, bool>;   // entrant, sex, stroke, dist, class, time, special

std::multiset<Row> rowsOf(WorkTable& w)
{
    std::multiset<Row> out;
    dao::Recordset rs = w.database().OpenRecordset(
        QStringLiteral("SELECT 選手番号, 性別, 種目, 距離, クラス, タイム, 特殊 FROM ＶＥＫＳＹＳ出"), dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext())
        out.insert({rs[0].toString(), rs[1].toString(), rs[2].toString(), rs[3].toString(), rs[4].toString(),
                    rs[5].toString(), rs[6].toInt() != 0});
    return out;
}

Row row(const char* entrant, const char* sex, const char* stroke, const char* dist, const char* cls, const char* time,
        bool special = false)
{
    return {QString::fromUtf8(entrant), QString::fromUtf8(sex), QString::fromUtf8(stroke), QString::fromUtf8(dist),
            QString::fromUtf8(cls),     QString::fromUtf8(time), special};
}

class AchieverSelection : public MeetFixture {
protected:
    void SetUp() override
    {
        MeetFixture::SetUp();
        ASSERT_TRUE(meet && meet->ok());
        work = std::make_unique<WorkTable>();
    }

    // A heat row of event number `event` with its status and split.
    void result(int uid, int event, int lane, int swimmer, const char* goal, int status = 0, const char* split = "",
                std::array<int, 4> legs = {}, int dqLeg = 0, int cls = 0)
    {
        meet->insert(QStringLiteral("記録マスター"),
                     {{"UID", uid}, {"組", 1}, {"水路", lane}, {"競技番号", event}, {"選手番号", swimmer},
                      {"クラス番号", cls}, {"ゴール", QString::fromUtf8(goal)}, {"中間記録", QString::fromUtf8(split)},
                      {"事由入力ステータス", status}, {"失格泳者", dqLeg}, {"第１泳者", legs[0]},
                      {"第２泳者", legs[1]}, {"第３泳者", legs[2]}, {"第４泳者", legs[3]}});
    }
    void standard(int category, int sex, const char* stroke, const char* dist, const char* time)
    {
        meet->insert(QStringLiteral("新記録"), {{"記録区分番号", category}, {"記録名称番号", 1}, {"性別", sex},
                                               {"種目", QString::fromUtf8(stroke)}, {"距離", QString::fromUtf8(dist)},
                                               {"記録", QString::fromUtf8(time)}});
    }

    Selection selection(bool classes = false)
    {
        Selection s(*work);
        s.classes = classes;
        s.caption = QStringLiteral("標準記録突破者出力");
        return s;
    }

    std::unique_ptr<WorkTable> work;
    ui::MsgBoxScript boxes;
};

TEST_F(AchieverSelection, TheWorkFileIsPrivateAndGoesWithItsTable)
{
    const QString path = work->path();
    EXPECT_TRUE(QFileInfo::exists(path));
    WorkTable other;
    EXPECT_NE(other.path(), path);
    work.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(AchieverSelection, TheLookupFindsTheEntrantsRowOfTheEventByKey)
{
    Standard free100{"1", "3", "1", " 1", " 1:00.00"};
    Standard back100{"1", "3", "2", " 1", " 1:05.00"};
    // another entrant's row between the two rows of swimmer 7
    work->add({swimmerKey(7), "2", "3", " 1", " 1:04.00", "1", false});
    work->add({swimmerKey(8), "1", "3", " 1", "   59.00", "1", false});
    work->add({swimmerKey(7), "1", "3", " 1", "   59.50", "1", false});
    work->add({teamKey(12), "1", "3", " 1", " 1:01.00", "1", false});
    work->add({teamKey(12345), "1", "3", " 1", " 1:01.00", "1", false});
    EXPECT_EQ(swimmerKey(123), QStringLiteral("  123"));
    EXPECT_EQ(teamKey(12), QStringLiteral("T  12"));
    EXPECT_EQ(teamKey(12345), QStringLiteral("T2345"));

    const struct {
        QString number;
        QVariant time;
        bool team;
        Standard standard;
        Found expected;
    } cases[] = {
        {"7", "   59.50", false, free100, kStays},      // equal
        {"7", "   59.40", false, free100, kImproves},   // faster
        {"7", "   59.60", false, free100, kStays},      // slower
        {"7", "        ", false, free100, kStays},      // blank
        {"7", QVariant(), false, free100, kStays},      // none
        {"7", " 1:03.00", false, back100, kImproves},   // found past another entrant's row
        {"9", "   50.00", false, free100, kNone},
        {"8", "   50.00", false, back100, kNone},       // only a row of another event
        {"12", " 1:00.00", true, free100, kImproves},
        {"12", " 1:00.00", false, free100, kNone},      // a swimmer 12 is not the team
        {"2345", " 1:02.00", true, free100, kStays},    // the team of five digits by its last four
    };
    for (const auto& c : cases)
        EXPECT_EQ(work->find(c.number, c.time, c.team, c.standard), c.expected)
            << c.number.toStdString() << " " << c.time.toString().toStdString();

    ASSERT_EQ(work->find("7", " 1:03.00", false, back100), kImproves);
    work->replaceTime(" 1:03.00");
    EXPECT_EQ(rowsOf(*work).count(row("    7", "1", "2", "3", " 1", " 1:03.00")), 1u);
}

TEST_F(AchieverSelection, PrecisionCutsTheHundredthsAtOneTenth)
{
    const QString standard = QStringLiteral(" 1:00.00");
    const struct {
        const char* race;
        bool tenth, hundredth;
    } cases[] = {
        {" 1:00.09", true, false}, {" 1:00.00", true, true}, {" 1:00.10", false, false},
        {"   59.99", true, true},  {"        ", false, false}, {"99:99.99", false, false},
        {" 1:00.0#", true, true},   // a marked hundredths place counts as 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(passesStandard(standard, QString::fromUtf8(c.race), 1), c.tenth) << c.race;
        EXPECT_EQ(passesStandard(standard, QString::fromUtf8(c.race), 2), c.hundredth) << c.race;
    }
}

TEST_F(AchieverSelection, RaceTimesOfEveryRoundReachTheStandard)
{
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"));
    meet->addEvent(2, 2, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("決勝"));
    meet->addEvent(3, 3, 2, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("タイム決勝"));
    result(1, 1, 1, 1, "   59.50");
    result(2, 2, 1, 1, "   59.00");          // the final is faster: one row with it
    result(1, 1, 2, 2, " 1:00.00");          // a tie with the standard
    result(1, 1, 3, 3, "   58.00", 2);       // disqualified, faster than all
    result(1, 1, 4, 4, " 1:00.50");
    result(1, 1, 5, 5, "   59.90", 4);       // OPEN
    result(1, 1, 6, 6, "   57.00", 1);       // 棄権
    result(1, 1, 7, 7, "   59.80");
    result(3, 3, 1, 8, "   58.00");          // the women's event is not this standard's
    result(1, 1, 8, 40000, "   59.95");      // a number beyond 16 bits
    standard(100, 1, "自由形", "100m", " 1:00.00");
    meet->addEntry(7, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral(" 1:01.00"));

    Selection s = selection();
    const std::vector<Standard> standards = loadStandards(false);
    ASSERT_EQ(standards.size(), 1u);
    EXPECT_EQ(standards[0].key(), QStringLiteral("131 1"));
    s.judge.precision = 2;
    ASSERT_EQ(runSelection(s, {7}, {}, standards), SelectEnd::Done);

    const std::multiset<Row> expected = {
        row("    1", "1", "1", "3", " 1", "   59.00"),
        row("    2", "1", "1", "3", " 1", " 1:00.00"),
        row("    5", "1", "1", "3", " 1", "   59.90"),
        row("40000", "1", "1", "3", " 1", "   59.95"),
        // the special slot's row takes the faster race time and stays special
        row("    7", "1", "1", "3", " 1", "   59.80", true),
    };
    EXPECT_EQ(rowsOf(*work), expected);
    // the picked swimmer, four rows added and one improved
    EXPECT_EQ(s.outCount, 6);
    EXPECT_TRUE(boxes.shown().empty());

    // a second run starts from an empty table: nobody picked this time
    ASSERT_EQ(runSelection(s, {}, {}, standards), SelectEnd::Done);
    EXPECT_EQ(rowsOf(*work).count(row("    7", "1", "1", "3", " 1", "   59.80", false)), 1u);
    EXPECT_EQ(rowsOf(*work).size(), 5u);
    EXPECT_EQ(s.outCount, 5);
}

TEST_F(AchieverSelection, RelaysGiveTheTeamItsLegsAndJudgeFirstLegs)
{
    meet->addEvent(1, 1, 1, QStringLiteral("リレー"), QStringLiteral("400m"));
    meet->addEvent(2, 2, 1, QStringLiteral("自由形"), QStringLiteral("100m"));
    result(1, 1, 1, 12, " 3:50.00", 0, "   58.00", {21, 22, 23, 24});
    result(1, 1, 2, 13, " 3:40.00", 2, "   57.00", {31, 32, 33, 34}, 1);   // out for the first leg
    result(1, 1, 3, 14, " 3:55.00", 2, "   59.00", {41, 42, 0, 44}, 3);   // out for the third leg
    result(1, 1, 4, 15, " 4:30.00", 0, " 1:10.00", {51, 52, 53, 54});
    standard(100, 1, "リレー", "400m", " 4:00.00");
    standard(100, 1, "自由形", "100m", " 1:00.00");

    Selection s = selection();
    ASSERT_EQ(runSelection(s, {}, {}, loadStandards(false)), SelectEnd::Done);
    const std::multiset<Row> expected = {
        // the relay standard: the teams and each leg above 0
        row("T  12", "1", "6", "5", " 1", " 3:50.00"), row("   21", "1", "6", "5", " 1", " 3:50.00"),
        row("   22", "1", "6", "5", " 1", " 3:50.00"), row("   23", "1", "6", "5", " 1", " 3:50.00"),
        row("   24", "1", "6", "5", " 1", " 3:50.00"),
        row("T  14", "1", "6", "5", " 1", " 3:55.00"), row("   41", "1", "6", "5", " 1", " 3:55.00"),
        row("   42", "1", "6", "5", " 1", " 3:55.00"), row("   44", "1", "6", "5", " 1", " 3:55.00"),
        // the 100 m standard: first legs on their split
        row("   21", "1", "1", "3", " 1", "   58.00"), row("   41", "1", "1", "3", " 1", "   59.00"),
    };
    EXPECT_EQ(rowsOf(*work), expected);

    // with the box clear no first leg is judged and a disqualified relay is out
    s.judge.relayFirst = 2;
    ASSERT_EQ(runSelection(s, {}, {}, loadStandards(false)), SelectEnd::Done);
    EXPECT_EQ(rowsOf(*work).size(), 5u);
}

TEST_F(AchieverSelection, The1500SplitCountsForThe800)
{
    meet->addEvent(1, 1, 2, QStringLiteral("自由形"), QStringLiteral("1500m"));
    result(1, 1, 1, 3, "17:10.00", 0, " 9:00.00");
    result(1, 1, 2, 4, "17:00.00", 2, " 8:50.00");
    standard(100, 2, "自由形", "800m", " 9:05.00");
    Selection s = selection();
    ASSERT_EQ(runSelection(s, {}, {}, loadStandards(false)), SelectEnd::Done);
    EXPECT_EQ(rowsOf(*work), (std::multiset<Row>{row("    3", "2", "1", "6", " 1", " 9:00.00")}));
    s.judge.split1500 = 2;
    ASSERT_EQ(runSelection(s, {}, {}, loadStandards(false)), SelectEnd::Done);
    EXPECT_TRUE(rowsOf(*work).empty());
}

TEST_F(AchieverSelection, TheFirstPlacesOfTheFinalsTakeTheirBestValidTime)
{
    meet->addEvent(1, 1, 1, QStringLiteral("背泳ぎ"), QStringLiteral("100m"), QStringLiteral("予選"));
    meet->addEvent(2, 2, 1, QStringLiteral("背泳ぎ"), QStringLiteral("100m"), QStringLiteral("準決勝"));
    meet->addEvent(3, 3, 1, QStringLiteral("背泳ぎ"), QStringLiteral("100m"), QStringLiteral("決勝"));
    meet->addEvent(4, 4, 1, QStringLiteral("背泳ぎ"), QStringLiteral("100m"), QStringLiteral("タイム決勝"));
    result(3, 3, 1, 1, "   58.10");
    result(3, 3, 2, 2, "   58.20");
    result(4, 4, 1, 3, "   58.20");          // timed finals rank with the final
    result(3, 3, 3, 4, "   58.30");
    result(3, 3, 4, 5, "   50.00", 2);       // disqualified: no place
    // swimmer 2's earlier swims: the semi-final is the fastest valid one
    result(1, 1, 1, 2, "   58.05");
    result(2, 2, 1, 2, "   57.90");
    result(1, 1, 2, 2, "   57.00", 2);       // disqualified, never the recorded time
    // no time standard: only the places count
    standard(100, 1, "背泳ぎ", "100m", "");

    const struct {
        const char* topN;
        size_t rows;
    } cases[] = {{"2", 3}, {"3", 3}, {"4", 4}, {"", 0}, {"abc", 0}, {"0", 0}};
    for (const auto& c : cases) {
        Selection s = selection();
        s.topN = QString::fromUtf8(c.topN);
        ASSERT_EQ(runSelection(s, {}, {}, loadStandards(false)), SelectEnd::Done);
        EXPECT_EQ(rowsOf(*work).size(), c.rows) << c.topN;
    }
    Selection s = selection();
    s.topN = QStringLiteral("2");
    ASSERT_EQ(runSelection(s, {}, {}, loadStandards(false)), SelectEnd::Done);
    EXPECT_EQ(rowsOf(*work), (std::multiset<Row>{row("    1", "1", "2", "3", " 1", "   58.10"),
                                                 row("    2", "1", "2", "3", " 1", "   57.90"),
                                                 row("    3", "1", "2", "3", " 1", "   58.20")}));
}

// The programme may write an event's names in either width and its distance
// right-aligned; a round left blank is neither a final nor an earlier round.
TEST_F(AchieverSelection, EventsAreFoundByTheirNamesAsTheProgrammeWritesThem)
{
    meet->addEvent(1, 1, 1, QStringLiteral("バタフライ"), QStringLiteral("  50m"), QStringLiteral("予選"));
    meet->addEvent(2, 2, 1, QStringLiteral("ﾊﾞﾀﾌﾗｲ"), QStringLiteral("50m"), QStringLiteral("決勝"));
    meet->addEvent(3, 3, 1, QStringLiteral("バタフライ"), QStringLiteral("50m"));
    meet->exec(QStringLiteral("UPDATE プログラム SET 予決 = NULL WHERE UID = 3"));
    meet->addEvent(4, 4, 1, QStringLiteral("バタフライ"), QStringLiteral("100m"));
    result(1, 1, 1, 1, "   29.00");
    result(1, 1, 2, 2, "   29.50");
    result(2, 2, 1, 2, "   28.90");
    result(2, 2, 2, 3, "   31.00");
    result(3, 3, 1, 3, "   30.70");   // faster than swimmer 3's final, but in no round
    result(3, 3, 2, 4, "   30.50");   // would take second place if it were a final
    result(4, 4, 1, 5, "   20.00");   // another distance
    standard(100, 1, "バタフライ", "50m", "   30.00");

    Selection s = selection();
    s.topN = QStringLiteral("2");
    s.judge.precision = 2;
    ASSERT_EQ(runSelection(s, {}, {}, loadStandards(false)), SelectEnd::Done);
    EXPECT_EQ(rowsOf(*work), (std::multiset<Row>{row("    1", "1", "4", "2", " 1", "   29.00"),
                                                 row("    2", "1", "4", "2", " 1", "   28.90"),
                                                 row("    3", "1", "4", "2", " 1", "   31.00")}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(AchieverSelection, TheSpecialSlotTakesEntriesAsTheyStand)
{
    meet->addSwimmer(1, QStringLiteral("甲"));
    meet->addSwimmer(2, QStringLiteral("乙"));
    const char* const strokes[] = {"自由形", "背泳ぎ", "平泳ぎ", "バタフライ"};
    const char* const dists[] = {"50m", "100m", "200m"};
    for (int i = 0; i < 12; ++i)
        meet->addEntry(1, QString::fromUtf8(strokes[i % 4]), QString::fromUtf8(dists[i / 4]),
                       i == 0 ? QStringLiteral("   31.2#") : i == 1 ? QString() : QStringLiteral(" 1:10.00"));
    meet->insert(QStringLiteral("チームマスター"),
                 {{"チーム番号", 12}, {"チーム名", "Ａ"}, {"性別", 2}, {"種目", "メドレーリレー"}, {"距離", "400m"},
                  {"クラス番号", 0}, {"エントリータイム", " 4:40.0&"}});

    Selection s = selection();
    int16_t result = 0;
    funSelectSpecialSwimmers(s, {1, 2}, result);
    EXPECT_EQ(result, 0);
    funSelectSpecialTeams(s, {12, 99}, result);   // 99 has gone
    EXPECT_EQ(result, 0);
    EXPECT_EQ(s.outCount, 3);
    const std::multiset<Row> rows = rowsOf(*work);
    EXPECT_EQ(rows.size(), 12u);   // ten entries, the swimmer without entries, the team
    EXPECT_EQ(rows.count(row("    1", "1", "1", "2", " 1", "   31.2+", true)), 1u);
    EXPECT_EQ(rows.count(row("    1", "1", "2", "2", " 1", "99:99.99", true)), 1u);
    EXPECT_EQ(rows.count(row("    2", "", "", "", "", "", false)), 1u);
    EXPECT_EQ(rows.count(row("T  12", "2", "7", "5", " 1", " 4:40.0-", true)), 1u);

    Selection none = selection();
    funSelectSpecialSwimmers(none, {}, result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(none.outCount, 0);
}

TEST_F(AchieverSelection, WithClassesEachClassIsJudgedAgainstItsOwnStandard)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    meet->addEvent(1, 1, 1, QStringLiteral("平泳ぎ"), QStringLiteral("50m"), QStringLiteral("タイム決勝"), 3);
    meet->addEvent(2, 2, 1, QStringLiteral("平泳ぎ"), QStringLiteral("50m"), QStringLiteral("タイム決勝"), 5);
    result(1, 1, 1, 1, "   34.00", 0, "", {}, 0, 3);
    result(2, 2, 1, 2, "   34.00", 0, "", {}, 0, 5);
    standard(103, 1, "平泳ぎ", "50m", "   35.00");
    standard(105, 1, "平泳ぎ", "50m", "   33.00");
    standard(100, 1, "平泳ぎ", "50m", "   40.00");   // the meet-wide standard takes no part

    const std::vector<Standard> standards = loadStandards(true);
    ASSERT_EQ(standards.size(), 2u);
    Selection s = selection(true);
    ASSERT_EQ(runSelection(s, {}, {}, standards), SelectEnd::Done);
    EXPECT_EQ(rowsOf(*work), (std::multiset<Row>{row("    1", "1", "3", "2", " 3", "   34.00")}));

    // without classes only category 100 counts, over every class
    Selection plain = selection(false);
    ASSERT_EQ(runSelection(plain, {}, {}, loadStandards(false)), SelectEnd::Done);
    EXPECT_EQ(rowsOf(*work), (std::multiset<Row>{row("    1", "1", "3", "2", " 1", "   34.00"),
                                                 row("    2", "1", "3", "2", " 1", "   34.00")}));
}

TEST_F(AchieverSelection, AFailedSpecialStepStopsTheSelectionWithItsMessage)
{
    gdbMeet.Execute(QStringLiteral("DROP TABLE エントリー"));
    Selection s = selection();
    EXPECT_EQ(runSelection(s, {1}, {}, {}), SelectEnd::SpecialFailed);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("標準記録突破者出力"));
}

// A selection the work file cannot keep (its device full at the commit) is
// no selection: the run says so under the window's caption and the table
// holds the rows of the selection before, not a list printed as if chosen.
TEST_F(AchieverSelection, ASelectionTheWorkFileCannotKeepFailsWithItsMessage)
{
    testsupport::SmallFs fs(256);
    if (!fs.ok())
        GTEST_SKIP() << "no right to mount a small file system here";
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(fs.path()));
    work = std::make_unique<WorkTable>();
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    ASSERT_TRUE(work->path().startsWith(fs.path()));
    work->add({swimmerKey(1), "1", "2", " 1", "   30.00", "1", false});   // the selection before

    standard(100, 1, "自由形", "50m", "   40.00");
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("決勝"));
    for (int n = 1; n <= 800; ++n)
        result(n, 1, n % 8 + 1, n, QStringLiteral("   %1.%2").arg(30 + n % 9).arg(n % 100, 2, 10, QChar(u'0')).toUtf8().constData());
    fs.fill(4096);

    Selection s = selection();
    EXPECT_EQ(runSelection(s, {}, {}, loadStandards(false)), SelectEnd::Failed);
    EXPECT_EQ(s.outCount, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("標準記録突破者出力"));
    EXPECT_EQ(rowsOf(*work), (std::multiset<Row>{row("    1", "1", "1", "2", " 1", "   30.00")}));
    work.reset();
}

} // namespace
