// The programme list's fill (every event with its class name, then one status
// query per event on the heat rows) through the database layer and through a
// bare SQLite connection running the same statements.
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/db/dao.h"
#include "support/samplemeet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Each programme row with its class name as the last column; the LEFT JOIN keeps events whose
// class number has no class row, giving them a null name.
const char* kEvents = "SELECT プログラム.*, クラス.クラス名称 FROM プログラム LEFT JOIN クラス ON プログラム.クラス番号 = クラス.番号 "
                      "ORDER BY 競技番号, UID";
// One status query per event; with the goals sorted descending only the first row is read, so any
// row at all counts the event as seeded and a non-blank first goal counts it as recorded.
const char* kStatusJet = "PARAMETERS wUID Long; SELECT ゴール FROM 記録マスター WHERE UID = [wUID]  ORDER BY ゴール DESC";
// The same query with a named parameter, which is bound by position 1.
const char* kStatusBare = "SELECT ゴール FROM 記録マスター WHERE UID = :wuid  ORDER BY ゴール DESC";

// The sample meet of the test support (about 120 events, 2,000 swimmers,
// heat rows with the first day's results), built once from the template.
struct Meet {
    QTemporaryDir dir;
    QString path;
    Meet()
    {
        const samplemeet::Summary summary = samplemeet::makeSampleMeetOrAbort(dir.path());
        // The connection made while building is closed, so each benchmark opens the file on its
        // own connection.
        gdbMeet.Close();
        path = dir.filePath(QStringLiteral("Swim01.mdb"));
        std::fprintf(stderr, "sample meet: %d events, %d heat rows, %d with results\n", summary.events,
                     summary.heatRows, summary.resultRows);
    }
};

Meet& meet()
{
    static Meet m;
    return m;
}

// What the fill takes from each event row.
struct Shown {
    // Sums and counts that the two benchmarks should agree on; uid and heats are sums over all
    // events.
    qint64 uid = 0;
    int heats = 0;
    int seeded = 0;
    int recorded = 0;
};

void BM_ProgrammeListThroughLayer(benchmark::State& state)
{
    dao::Database db = dao::DefaultWorkspace().OpenDatabase(meet().path);
    for (auto _ : state) {
        Shown shown;
        // The query definition and both recordsets are made anew in each iteration, so their setup
        // is part of the timing.
        dao::QueryDef status = db.CreateQueryDef(QString(), QString::fromUtf8(kStatusJet));
        // The parameter is set to null before the first open; after that, each event sets it and
        // requeries the same recordset.
        status.SetParameter(QStringLiteral("wUID"), QVariant());
        dao::Recordset st = status.OpenRecordset(dao::dbOpenForwardOnly);
        dao::Recordset ev = db.OpenRecordset(QString::fromUtf8(kEvents), dao::dbOpenForwardOnly);
        while (!ev.IsEOF()) {
            const QVariant uid = ev[QStringLiteral("UID")];
            shown.uid += uid.toLongLong();
            shown.heats += ev[QStringLiteral("組")].toInt();
            benchmark::DoNotOptimize(ev[QStringLiteral("種目")].toString());
            benchmark::DoNotOptimize(ev[QStringLiteral("クラス名称")].toString());
            status.SetParameter(QStringLiteral("wUID"), uid);
            st.Requery();
            if (!st.IsEOF()) {
                ++shown.seeded;
                if (!st[0].toString().trimmed().isEmpty())
                    ++shown.recorded;
            }
            ev.MoveNext();
        }
        benchmark::DoNotOptimize(shown);
        // Set on every iteration and the last value wins; both benchmarks report it, so equal
        // counts show that they read the same rows.
        state.counters["recorded"] = shown.recorded;
    }
    db.Close();
}
BENCHMARK(BM_ProgrammeListThroughLayer)->Unit(benchmark::kMicrosecond);

QString text(sqlite3_stmt* st, int i)
{
    // The text pointer is fetched before the byte count, and the count bounds the conversion; a
    // NULL column gives an empty string.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
}

void BM_ProgrammeListBareSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(meet().path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The text columns of a meet file declare the engine's collation.
    dao::RegisterTextRules(db);
    for (auto _ : state) {
        Shown shown;
        sqlite3_stmt* st = nullptr;
        sqlite3_stmt* ev = nullptr;
        sqlite3_prepare_v2(db, kStatusBare, -1, &st, nullptr);
        sqlite3_prepare_v2(db, kEvents, -1, &ev, nullptr);
        int cUid = -1, cHeats = -1, cKind = -1;
        // クラス名称 is the last column of kEvents, so its index is the column count minus one, and
        // only the columns before it are searched by name.
        const int cClass = sqlite3_column_count(ev) - 1;
        for (int i = 0; i < cClass; ++i) {
            const QString n = QString::fromUtf8(sqlite3_column_name(ev, i));
            if (n == u"UID")
                cUid = i;
            else if (n == u"組")
                cHeats = i;
            else if (n == u"種目")
                cKind = i;
        }
        while (sqlite3_step(ev) == SQLITE_ROW) {
            const qint64 uid = sqlite3_column_int64(ev, cUid);
            shown.uid += uid;
            shown.heats += sqlite3_column_int(ev, cHeats);
            benchmark::DoNotOptimize(text(ev, cKind));
            benchmark::DoNotOptimize(text(ev, cClass));
            // Reset before binding so the statement runs again for each event.
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, uid);
            if (sqlite3_step(st) == SQLITE_ROW) {
                ++shown.seeded;
                // NULL is tested first, so a NULL goal counts as not recorded.
                if (sqlite3_column_type(st, 0) != SQLITE_NULL && !text(st, 0).trimmed().isEmpty())
                    ++shown.recorded;
            }
        }
        sqlite3_finalize(ev);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(shown);
        state.counters["recorded"] = shown.recorded;
    }
    sqlite3_close(db);
}
BENCHMARK(BM_ProgrammeListBareSqlite)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
