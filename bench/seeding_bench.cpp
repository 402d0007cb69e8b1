// Seeding every event of the sample meet: preliminary heats and timed finals
// by each of the five methods, and the finals from the first day's results.
// The engine (reading the event and planning the heats) and the writes (one
// transaction per event) are timed apart, then the whole procedure as the
// window runs it, beside the bare-SQLite floor of the same reads and writes,
// in CPU time.
// The meet is taken at 1x, 4x and 16x the sample's entries by
// repeating its events for further classes, so that each event keeps the
// sample's size.
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/db/dao.h"
#include "platform/ui/msgbox.h"
#include "seeding/module3.h"
#include "support/samplemeet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sqlite3.h>

using namespace Module3;

namespace {

void setColumn(schema::Row& row, const char* column, const QVariant& value)
{
    for (auto& [name, v] : row)
        if (name == QString::fromUtf8(column)) {
            v = value;
            return;
        }
    row.push_back({QString::fromUtf8(column), value});
}

QVariant column(const schema::Row& row, const char* column)
{
    for (const auto& [name, v] : row)
        if (name == QString::fromUtf8(column))
            return v;
    return {};
}

// The sample repeated `copies` times: copy c has its events, swimmers,
// teams, entries and heat rows shifted to classes 10c + 1, 10c + 2.
samplemeet::Data scaled(int copies)
{
    samplemeet::Data d = samplemeet::build();
    auto& T = d.tables;
    QSet<int> relayUids;
    for (const schema::Row& r : T["プログラム"])
        if (column(r, "種目").toString().contains(QStringLiteral("リレー")))
            relayUids.insert(column(r, "UID").toInt());
    auto repeat = [&](const char* table, auto shift) {
        const std::vector<schema::Row> base = T[QString::fromUtf8(table)];
        for (int c = 1; c < copies; ++c)
            for (schema::Row r : base) {
                shift(r, c);
                T[QString::fromUtf8(table)].push_back(std::move(r));
            }
    };
    auto add = [](schema::Row& r, const char* col, int by) {
        const QVariant v = column(r, col);
        if (!v.isNull() && v.toInt() != 0)
            setColumn(r, col, v.toInt() + by);
    };
    repeat("クラス", [&](schema::Row& r, int c) { add(r, "番号", 10 * c); });
    repeat("プログラム", [&](schema::Row& r, int c) {
        add(r, "UID", 1000 * c);
        add(r, "競技番号", 1000 * c);
        add(r, "クラス番号", 10 * c);
        add(r, "lYosenUID", 1000 * c);
    });
    repeat("選手マスター", [&](schema::Row& r, int c) { add(r, "選手番号", 2000 * c); });
    repeat("エントリー", [&](schema::Row& r, int c) {
        add(r, "選手番号", 2000 * c);
        add(r, "クラス番号", 10 * c);
    });
    repeat("チームマスター", [&](schema::Row& r, int c) {
        add(r, "チーム番号", 1000 * c);
        add(r, "クラス番号", 10 * c);
        for (const char* leg : {"第１泳者", "第２泳者", "第３泳者", "第４泳者"})
            add(r, leg, 2000 * c);
    });
    repeat("記録マスター", [&](schema::Row& r, int c) {
        const bool relay = relayUids.contains(column(r, "UID").toInt());
        add(r, "UID", 1000 * c);
        add(r, "競技番号", 1000 * c);
        add(r, "選手番号", relay ? 1000 * c : 2000 * c);
        add(r, "クラス番号", 10 * c);
        for (const char* leg : {"第１泳者", "第２泳者", "第３泳者", "第４泳者"})
            add(r, leg, 2000 * c);
    });
    d.summary.entries = int(T["エントリー"].size() + T["チームマスター"].size());
    d.summary.events = int(T["プログラム"].size());
    return d;
}

std::vector<int32_t> uids(const QString& where)
{
    std::vector<int32_t> v;
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT UID FROM プログラム WHERE ") + where +
                                                  QStringLiteral(" ORDER BY 競技番号"),
                                              dao::dbOpenForwardOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        v.push_back(rs.Value(0).toInt());
    return v;
}

// The process's CPU time: on a shared, loaded machine the wall clock tells
// more of the neighbours than of the seeding (BENCH_WALL=1 for wall time).
class Timer {
public:
    void start() { m_from = now(); }
    void restart() { start(); }
    double ms() const { return (now() - m_from) / 1e6; }

private:
    static double now()
    {
        timespec ts{};
        clock_gettime(qEnvironmentVariableIsSet("BENCH_WALL") ? CLOCK_MONOTONIC : CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
    }
    double m_from = 0;
};

double ms(const Timer& t) { return t.ms(); }

// The floor of a seeding of the events: on the meet's bare connection, the
// entrants read as the seeding reads them, then the heat rows the seeding
// wrote written again as they stand (old rows deleted, one insert a row,
// the heat count set), in one transaction.
double bareFloor(const std::vector<int32_t>& events)
{
    // Per event: its rows' 組, 水路, 競技番号, 選手番号, エントリータイム and クラス番号.
    std::vector<std::pair<int32_t, std::vector<std::array<QVariant, 6>>>> written;
    for (int32_t uid : events) {
        std::vector<std::array<QVariant, 6>> rows;
        dao::Recordset r = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 組, 水路, 競技番号, 選手番号, エントリータイム, クラス番号 FROM 記録マスター "
                           "WHERE UID = ? ORDER BY 組, 水路"),
            dao::dbOpenForwardOnly, dao::Params{uid});
        for (; !r.IsEOF(); r.MoveNext())
            rows.push_back({r.Value(0), r.Value(1), r.Value(2), r.Value(3), r.Value(4), r.Value(5)});
        written.push_back({uid, std::move(rows)});
    }
    sqlite3* db = gdbMeet.Handle();
    auto prepare = [db](const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        return st;
    };
    Timer t;
    t.start();
    long entrants = 0;
    for (const char* sql : {"SELECT 選手番号, エントリータイム, クラス番号, 性別, 種目, 距離 FROM エントリー "
                            "WHERE 不参加 <> -1 AND 性別 IS NOT NULL",
                            "SELECT チーム番号, エントリータイム, クラス番号, 性別, 種目, 距離 FROM チームマスター "
                            "WHERE 不参加 <> -1 AND 性別 IS NOT NULL"}) {
        sqlite3_stmt* st = prepare(sql);
        while (sqlite3_step(st) == SQLITE_ROW) {
            entrants += sqlite3_column_int64(st, 0) + sqlite3_column_int64(st, 2) + sqlite3_column_int64(st, 3);
            entrants += sqlite3_column_bytes(st, 1) + sqlite3_column_bytes(st, 4) + sqlite3_column_bytes(st, 5);
        }
        sqlite3_finalize(st);
    }
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* del = prepare("DELETE FROM 記録マスター WHERE UID = ?");
    sqlite3_stmt* ins = prepare("INSERT INTO 記録マスター (UID, 組, 水路, 事由入力ステータス, 失格泳者, 競技番号, 選手番号, "
                                "エントリータイム, クラス番号) VALUES (?, ?, ?, 0, 0, ?, ?, ?, ?)");
    sqlite3_stmt* heats = prepare("UPDATE プログラム SET 組 = ? WHERE UID = ?");
    for (const auto& [uid, rows] : written) {
        sqlite3_bind_int64(del, 1, uid);
        sqlite3_step(del);
        sqlite3_reset(del);
        qint64 last = 0;
        for (const auto& r : rows) {
            sqlite3_bind_int64(ins, 1, uid);
            for (int i = 0; i < 6; ++i) {
                const QVariant& v = r[size_t(i)];
                if (v.isNull())
                    sqlite3_bind_null(ins, i + 2);
                else if (i == 4)
                    sqlite3_bind_text16(ins, i + 2, v.toString().utf16(), -1, SQLITE_TRANSIENT);
                else
                    sqlite3_bind_int64(ins, i + 2, v.toLongLong());
            }
            sqlite3_step(ins);
            sqlite3_reset(ins);
            last = r[0].toLongLong();
        }
        sqlite3_bind_int64(heats, 1, last);
        sqlite3_bind_int64(heats, 2, uid);
        sqlite3_step(heats);
        sqlite3_reset(heats);
    }
    sqlite3_finalize(del);
    sqlite3_finalize(ins);
    sqlite3_finalize(heats);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double took = ms(t);
    if (entrants == 0)
        std::fprintf(stderr, "floor: no entrant read\n");
    return took;
}

void runScale(int copies)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Swim01.mdb"));
    if (!QFile::copy(QDir(gstrAppPath).filePath(QStringLiteral("DiziRer5.xxx")), path) || !funMDBOpen(path)) {
        std::fprintf(stderr, "cannot make the meet\n");
        std::exit(1);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const samplemeet::Data data = scaled(copies);
    QString error;
    if (!samplemeet::fill(data, &error)) {
        std::fprintf(stderr, "sample meet: %s\n", qPrintable(error));
        std::exit(1);
    }
    // SEEDING_BENCH_KEEP names a file that receives the filled meet, to look at it in the program.
    if (qEnvironmentVariableIsSet("SEEDING_BENCH_KEEP") && copies == 1) {
        gdbMeet.Close();
        QFile::remove(qEnvironmentVariable("SEEDING_BENCH_KEEP"));
        QFile::copy(path, qEnvironmentVariable("SEEDING_BENCH_KEEP"));
        funMDBOpen(path);
    }
    // BENCH_NOSYNC: the same without waiting for the disk, to see what the syncs cost.
    if (qEnvironmentVariableIsSet("BENCH_NOSYNC"))
        gdbMeet.Execute(QStringLiteral("PRAGMA synchronous=OFF"));
    ui::MsgBoxScript script;   // the re-seeding question answers Yes

    // Finals from the first day's results, before the heats are seeded again.
    const std::vector<int32_t> finals = uids(QStringLiteral("予決 = '決勝' AND lYosenUID <> 0"));
    double fEngine = 0, fAll = 0;
    int fSeeded = 0;
    for (int32_t uid : finals) {
        const int32_t prelim =
            gdbMeet.OpenRecordset(QStringLiteral("SELECT lYosenUID FROM プログラム WHERE UID = ?"), dao::dbOpenForwardOnly,
                                  dao::Params{uid})
                .Value(0)
                .toInt();
        Timer t;
        t.start();
        std::vector<ResultRow> rows;
        readRoundResults(QStringLiteral("bench"), prelim, 0, rows);
        std::vector<Ranked> list;
        for (const ResultRow& r : rows)
            list.push_back(r.ranked);
        const FinalPlan plan = planFinal(list, 8, allLanes(), QStringLiteral("決勝"), QString());
        fEngine += ms(t);
        if (list.empty())
            continue;
        t.restart();
        fSeeded += funKessyouHan(list, prelim, 0, uid) ? 1 : 0;
        fAll += ms(t);
        (void)plan;
    }

    const std::vector<int32_t> prelims = uids(QStringLiteral("予決 IN ('予選', 'タイム決勝')"));
    std::printf("%2dx: %6d entries, %4d events (%d heats/timed finals, %d finals from results)\n", copies,
                data.summary.entries, data.summary.events, int(prelims.size()), int(finals.size()));
    std::printf("     finals: engine %8.1f ms, engine + writes %8.1f ms (%d seeded)\n", fEngine, fAll, fSeeded);

    const char* names[] = {"", "単純", "平均", "混合", "単純(逆順)", "自由設定"};
    double total = 0, totalFloor = 0;
    for (int method = 1; method <= 5; ++method) {
        gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET iHan = ?, iHan1 = 2, iHan2 = 2, iHan3 = 1"),
                        dao::Params{method});
        double engine = 0, writes = 0, whole = 0;
        int heats = 0, seeded = 0;
        // The seeding window reads the entrants once for the events it seeds.
        Timer t;
        t.start();
        EntrantPool pool;
        pool.load();
        engine += ms(t);
        std::vector<std::pair<PrelimEvent, HeatGrid>> planned;
        SeedSettings settings;
        for (int32_t uid : prelims) {
            t.restart();
            PrelimEvent ev;
            int16_t result = 0;
            if (!readPrelimEvent(uid, ev, result, &pool, &settings))
                continue;
            HeatGrid grid = planPreliminary(ev.entrants, ev.lanes, ev.usable, ev.options);
            engine += ms(t);
            if (grid.status == PlanStatus::Seeded)
                planned.push_back({std::move(ev), std::move(grid)});
        }
        // The writes of every event in one transaction, as the window writes them.
        t.restart();
        gwsMeet->BeginTrans();
        for (const auto& [ev, grid] : planned) {
            writePrelimRows(ev, grid);
            heats += grid.heats;
        }
        gwsMeet->CommitTrans();
        writes += ms(t);
        t.restart();
        EntrantPool all;
        all.load();
        for (int16_t r : funYosenHanList(prelims, {}, &all))
            seeded += r == hanSeeded ? 1 : 0;
        whole += ms(t);
        total += whole;
        const double floor = bareFloor(prelims);
        totalFloor += floor;
        std::printf("     %-10s engine %8.1f ms, writes %8.1f ms, funYosenHanList %8.1f ms, bare floor %8.1f ms "
                    "(%d seeded, %d heats)\n",
                    names[method], engine, writes, whole, floor, seeded, heats);
    }
    std::printf("     every method, whole procedure: %.1f ms, bare floor %.1f ms, ratio %.2f\n", total, totalFloor,
                total / totalFloor);
    subMDBClose();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    samplemeet::useBuildProgramDir();
    // Scales to run: the arguments, or 1, 4 and 16.
    std::vector<int> scales;
    for (int i = 1; i < argc; ++i)
        scales.push_back(std::atoi(argv[i]));
    if (scales.empty())
        scales = {1, 4, 16};
    for (int copies : scales)
        runScale(copies);
    return 0;
}
