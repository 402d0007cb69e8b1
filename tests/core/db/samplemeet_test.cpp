// The sample meet other tests and benchmarks build on: deterministic, and
// consistent with the code tables and with itself.
#include "support/meetfixture.h"
#include "support/samplemeet.h"

// Two builds with default options must match table by table and row by row, so every caller of
// build() sees the same data. A build from Options{7} must produce a different 選手マスター table from
// the default build.
TEST(SampleMeet, BuildIsDeterministicAndOfTheAdvertisedSize)
{
    const samplemeet::Data a = samplemeet::build();
    const samplemeet::Data b = samplemeet::build();
    ASSERT_EQ(a.tables.size(), b.tables.size());
    for (const auto& [table, rows] : a.tables) {
        const auto& other = b.tables.at(table);
        ASSERT_EQ(rows.size(), other.size()) << table.toStdString();
        for (size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(rows[i], other[i]) << table.toStdString() << " row " << i;
    }
    // The summary is the build's own count of what it produced. The bounds here fix the advertised
    // size: 2000 swimmers, 150 affiliations, 8000 entries, and 110 to 130 events.
    const samplemeet::Summary& s = a.summary;
    EXPECT_GE(s.events, 110);
    EXPECT_LE(s.events, 130);
    EXPECT_EQ(s.swimmers, 2000);
    EXPECT_EQ(s.affiliations, 150);
    EXPECT_EQ(s.entries, 8000);
    EXPECT_GT(s.teams, 300);
    // Integer division sets the lower bound. For example, 1000 heat rows give 1000 * 9 / 10 = 900,
    // so the result rows must number from 901 to 999.
    EXPECT_GT(s.resultRows, s.heatRows * 9 / 10);
    EXPECT_LT(s.resultRows, s.heatRows);   // a few did not start
    EXPECT_NE(samplemeet::build({7}).tables.at(QStringLiteral("選手マスター")), a.tables.at(QStringLiteral("選手マスター")));
}

TEST(SampleMeet, TimeText)
{
    // The cases read the value as hundredths of a second, right-aligned in eight characters. A
    // minutes field appears only from one minute up: 6233 is 62.33 s, giving " 1:02.33", and 93210
    // is 932.10 s, giving "15:32.10".
    const std::pair<int, const char*> cases[] = {
        {2845, "   28.45"}, {6233, " 1:02.33"}, {6000, " 1:00.00"}, {5, "    0.05"}, {93210, "15:32.10"}};
    for (const auto& [h, text] : cases)
        EXPECT_EQ(samplemeet::timeText(h), QString::fromLatin1(text)) << h;
}

TEST(SampleMeet, FilledMeetIsConsistent)
{
    // TempMeet supplies the meet database that fill() writes into and that meet.scalar() reads
    // back.
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    QString error;
    // A reduced meet of 300 swimmers and 30 affiliations is built and filled. The queries below
    // hold for any size, since they compare the rows with each other and with the code tables.
    samplemeet::Options small;
    small.swimmers = 300;
    small.affiliations = 30;
    const samplemeet::Data data = samplemeet::build(small);
    ASSERT_TRUE(samplemeet::fill(data, &error)) << error.toStdString();
    // testProgramDir() is called here only for its effect, before funDBCheck() checks the filled
    // meet's layout.
    testProgramDir();
    EXPECT_EQ(funDBCheck(), 0);

    // Each check is a single-value query whose count must equal expected. The what text names the
    // failing rule in the test output.
    struct Check {
        const char* what;
        const char* sql;
        int expected;
    } checks[] = {
        {"one settings row", "SELECT COUNT(*) FROM 大会設定", 1},
        {"counter is the largest UID", "SELECT COUNT(*) FROM mt1000 WHERE D0150 = (SELECT MAX(UID) FROM プログラム)", 1},
        {"events with unknown stroke, distance or round",
         "SELECT COUNT(*) FROM プログラム WHERE 種目 NOT IN (SELECT sKind FROM mt1100) "
         "OR 距離 NOT IN (SELECT sDis FROM mt1200) OR 予決 NOT IN (SELECT sYoketu FROM mt1400)", 0},
        {"relay events on a non-relay distance",
         "SELECT COUNT(*) FROM プログラム INNER JOIN mt1100 ON プログラム.種目 = mt1100.sKind "
         "INNER JOIN mt1200 ON プログラム.距離 = mt1200.sDis WHERE mt1100.iTable = 2 AND mt1200.iTable <> 2", 0},
        {"finals without their heats",
         "SELECT COUNT(*) FROM プログラム p WHERE p.予決 = '決勝' AND NOT EXISTS "
         "(SELECT 1 FROM プログラム q WHERE q.UID = p.lYosenUID AND q.予決 = '予選')", 0},
        {"duplicate event numbers", "SELECT COUNT(*) - COUNT(DISTINCT 競技番号) FROM プログラム", 0},
        {"heat rows of unknown events",
         "SELECT COUNT(*) FROM 記録マスター WHERE UID NOT IN (SELECT UID FROM プログラム)", 0},
        {"heat rows beyond the event's heats",
         "SELECT COUNT(*) FROM 記録マスター k INNER JOIN プログラム p ON k.UID = p.UID WHERE k.組 > p.組 "
         "OR k.競技番号 <> p.競技番号", 0},
        {"two swimmers in one lane", "SELECT COUNT(*) FROM (SELECT UID, 組, 水路 FROM 記録マスター "
                                     "GROUP BY UID, 組, 水路 HAVING COUNT(*) > 1)", 0},
        {"results on the second day",
         "SELECT COUNT(*) FROM 記録マスター k INNER JOIN プログラム p ON k.UID = p.UID WHERE p.日付 <> '2026/07/25'", 0},
        {"relay rows without four legs",
         "SELECT COUNT(*) FROM 記録マスター k INNER JOIN プログラム p ON k.UID = p.UID "
         "INNER JOIN mt1100 m ON p.種目 = m.sKind WHERE m.iTable = 2 AND "
         "(k.第１泳者 IS NULL OR k.第４泳者 IS NULL OR k.第１泳者 = 0)", 0},
        {"goal times that are no time text", "SELECT COUNT(*) FROM 記録マスター WHERE ゴール <> '' AND LENGTH(ゴール) <> 8", 0},
        {"entries of unknown swimmers",
         "SELECT COUNT(*) FROM エントリー WHERE 選手番号 NOT IN (SELECT 選手番号 FROM 選手マスター)", 0},
        {"swimmers entered twice in one event",
         "SELECT COUNT(*) FROM (SELECT 選手番号, 種目, 距離 FROM エントリー GROUP BY 選手番号, 種目, 距離 HAVING COUNT(*) > 1)", 0},
        {"swimmers of unknown affiliations",
         "SELECT COUNT(*) FROM 選手マスター WHERE 所属１ NOT IN (SELECT 所属番号 FROM 所属)", 0},
    };
    for (const Check& c : checks)
        EXPECT_EQ(meet.scalar(QString::fromUtf8(c.sql)).toInt(), c.expected) << c.what;
    // The table row counts must equal the summary, so the summary describes what was actually
    // written.
    EXPECT_EQ(meet.scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター")).toInt(), data.summary.heatRows);
    EXPECT_EQ(meet.scalar(QStringLiteral("SELECT COUNT(*) FROM エントリー")).toInt(), data.summary.entries);
    // Without at least one heat row, the heat row checks above would pass with nothing to examine.
    EXPECT_GT(data.summary.heatRows, 0);
}

// The second 所属 row holds a 40-character name that the column does not accept. The fill must fail
// with a message, and the first, valid row must not stay behind either.
TEST(SampleMeet, FailedFillLeavesTheMeetAsItWas)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    // A default Data holds no tables; only 所属 is set, so the fill tries just that table.
    samplemeet::Data data;
    data.tables[QStringLiteral("所属")] = {{{"所属番号", 1}, {"所属名", "青葉中"}},
                                         {{"所属番号", 2}, {"所属名", QString(40, QChar(u'長'))}}};   // too long
    QString error;
    EXPECT_FALSE(samplemeet::fill(data, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(meet.scalar(QStringLiteral("SELECT COUNT(*) FROM 所属")).toInt(), 0);
    // No transaction may be left open once fill() reports failure.
    EXPECT_EQ(gwsMeet->TransactionLevel(), 0);
}
