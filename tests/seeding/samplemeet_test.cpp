// The sample meet seeded end to end: its finals from the first day's
// results, then every heat and timed final by each of the five methods.
#include "seeding/module3.h"

#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"
#include "support/samplemeet.h"

#include "qstringprint.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Module3;

namespace {

// Collects the UIDs of the program rows that match a WHERE fragment, in event-number order. The
// fragment is pasted into the SQL as it stands, so callers pass only literal conditions.
std::vector<int32_t> uids(const QString& where)
{
    std::vector<int32_t> v;
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT UID FROM プログラム WHERE ") + where + QStringLiteral(" ORDER BY 競技番号"),
        dao::dbOpenForwardOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        v.push_back(rs.Value(0).toInt());
    return v;
}

// Reads the first column of the first row as an int. It serves every single-value query here: a
// COUNT, a SUM, or one field of one row.
int count(const QString& sql)
{
    return gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly).Value(0).toInt();
}

} // namespace

TEST(SampleMeet, EveryEventSeedsWithEachMethodAndEveryFinalFromItsResults)
{
    testProgramDir();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(samplemeet::makeSampleMeet(dir.path(), 1, {}, nullptr, &error)) << error.toStdString();
    ui::MsgBoxScript script;   // re-seeding answers Yes, a swim-off No

    int finals = 0;
    // Only finals that name a preliminary (nonzero lYosenUID) can be seeded from that
    // preliminary's results.
    for (int32_t uid : uids(QStringLiteral("予決 = '決勝' AND lYosenUID <> 0"))) {
        const int32_t prelim = count(QStringLiteral("SELECT lYosenUID FROM プログラム WHERE UID = %1").arg(uid));
        std::vector<ResultRow> rows;
        ASSERT_TRUE(readRoundResults(QStringLiteral("test"), prelim, 0, rows));
        // A final whose preliminary has no results yet is skipped and does not count toward the
        // total below.
        if (rows.empty())
            continue;
        std::vector<Ranked> list;
        for (const ResultRow& r : rows)
            list.push_back(r.ranked);
        ASSERT_TRUE(funKessyouHan(list, prelim, 0, uid)) << uid;
        // Lanes 1 to 8 should hold min(8, results) swimmers. For example, 12 results fill all 8
        // lanes, and 5 results fill 5.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 記録マスター WHERE UID = %1 AND 水路 <= 8 AND 選手番号 <> 0")
                            .arg(uid)),
                  std::min<int>(8, int(rows.size())));
        ++finals;
    }
    // Requiring more than ten seeded finals keeps the loop from passing when nearly every final
    // was skipped.
    EXPECT_GT(finals, 10);

    const std::vector<int32_t> prelims = uids(QStringLiteral("予決 IN ('予選', 'タイム決勝')"));
    // Non-withdrawn individual entries plus non-withdrawn teams: each should appear in exactly one
    // lane row below.
    const int entrants = count(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM エントリー WHERE 不参加 <> True) + (SELECT COUNT(*) FROM チームマスター WHERE 不参加 <> True)"));
    for (int method = 1; method <= 5; ++method) {
        // Each pass changes only the method (1 to 5). iHan1 to iHan3 stay fixed, so differences
        // between passes come from the method alone.
        gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET iHan = ?, iHan1 = 1, iHan2 = 2, iHan3 = 2"),
                        dao::Params{method});
        script.clear();
        EntrantPool pool;
        pool.load();
        const std::vector<int16_t> results = funYosenHanList(prelims, {}, &pool);
        EXPECT_EQ(results, std::vector<int16_t>(prelims.size(), hanSeeded)) << method;
        // Every entrant swims exactly once, and every heat has its eight lane rows.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 記録マスター r INNER JOIN プログラム p ON r.UID = p.UID "
                                       "WHERE p.予決 IN ('予選', 'タイム決勝') AND r.選手番号 <> 0")),
                  entrants)
            << method;
        // Each heat writes eight rows whether or not its lanes are filled, so the row total is 8
        // times the sum of the 組 column.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 記録マスター r INNER JOIN プログラム p ON r.UID = p.UID "
                                       "WHERE p.予決 IN ('予選', 'タイム決勝')")),
                  8 * count(QStringLiteral("SELECT SUM(組) FROM プログラム WHERE 予決 IN ('予選', 'タイム決勝')")))
            << method;
    }
    subMDBClose();
}
