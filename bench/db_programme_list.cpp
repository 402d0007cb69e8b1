// The programme list's fill (every event with its class name, then one status
// query per event on the heat rows) through the database layer and through a
// bare SQLite connection running the same statements.
#include "platform/db/dao.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const char* kEvents = "SELECT プログラム.*, クラス.クラス名称 FROM プログラム LEFT JOIN クラス ON プログラム.クラス番号 = クラス.番号 "
                      "ORDER BY 競技番号, UID";
const char* kStatusJet = "PARAMETERS wUID Long; SELECT ゴール FROM 記録マスター WHERE UID = [wUID]  ORDER BY ゴール DESC";
const char* kStatusBare = "SELECT ゴール FROM 記録マスター WHERE UID = :wuid  ORDER BY ゴール DESC";

// A meet of 120 events (prelims and finals), 8 lanes, 1 to 6 heats each,
// with the heat-row columns that make the rows realistic in width.
struct Meet {
    QTemporaryDir dir;
    QString path;
    Meet()
    {
        path = dir.filePath(QStringLiteral("Swim01.mdb"));
        dao::Database db = dao::CreateDatabase(path);
        using namespace dao;
        TableDef p(QStringLiteral("プログラム"));
        p.CreateField(QStringLiteral("UID"), dbLong);
        p.CreateField(QStringLiteral("競技番号"), dbInteger);
        p.CreateField(QStringLiteral("印刷用番号"), dbInteger);
        p.CreateField(QStringLiteral("性別"), dbInteger);
        p.CreateField(QStringLiteral("種目"), dbText, 10);
        p.CreateField(QStringLiteral("距離"), dbText, 10);
        p.CreateField(QStringLiteral("予決"), dbText, 10);
        p.CreateField(QStringLiteral("クラス番号"), dbInteger);
        p.CreateField(QStringLiteral("組"), dbInteger);
        p.CreateField(QStringLiteral("Point"), dbLong);
        p.CreateField(QStringLiteral("計算"), dbBoolean);
        p.CreateField(QStringLiteral("日付"), dbText, 10);
        p.CreateField(QStringLiteral("時間"), dbText, 5);
        p.CreateField(QStringLiteral("競技面"), dbInteger);
        p.CreateField(QStringLiteral("午前午後"), dbInteger);
        p.CreateField(QStringLiteral("lYosenUID"), dbLong);
        p.CreateIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("UID")}, true);
        db.AppendTableDef(p);
        TableDef c(QStringLiteral("クラス"));
        c.CreateField(QStringLiteral("番号"), dbInteger);
        c.CreateField(QStringLiteral("クラス名称"), dbText, 20);
        c.CreateIndex(QStringLiteral("PrimaryKey"), {QStringLiteral("番号")}, true);
        db.AppendTableDef(c);
        TableDef k(QStringLiteral("記録マスター"));
        for (const char* n : {"UID", "選手番号"})
            k.CreateField(QString::fromUtf8(n), dbLong);
        for (const char* n : {"組", "水路", "競技番号", "クラス番号", "LapCount", "事由入力ステータス", "失格泳者", "所属番号"})
            k.CreateField(QString::fromUtf8(n), dbInteger);
        for (const char* n : {"エントリータイム", "予選タイム", "ゴール", "中間記録", "引継タイム１"})
            k.CreateField(QString::fromUtf8(n), dbText, 8);
        k.CreateField(QStringLiteral("リアクション"), dbText, 5);
        k.CreateField(QStringLiteral("棄権印刷マーク"), dbText, 8);
        k.CreateField(QStringLiteral("新記録印刷マーク"), dbText, 30);
        k.CreateField(QStringLiteral("所属名"), dbText, 16);
        for (const char* n : {"ラップ１", "ラップ２", "ラップ３"})
            k.CreateField(QString::fromUtf8(n), dbText, 180);
        k.CreateIndex(QStringLiteral("組水路"), {QStringLiteral("UID"), QStringLiteral("組"), QStringLiteral("水路")});
        db.AppendTableDef(k);

        DefaultWorkspace().BeginTrans();
        for (int i = 1; i <= 6; ++i)
            db.Execute(QStringLiteral("INSERT INTO クラス VALUES (?, ?)"), {i, QStringLiteral("クラス%1").arg(i)});
        const char* strokes[] = {"自由形", "背泳ぎ", "平泳ぎ", "バタフライ", "個人メドレー"};
        const char* dists[] = {"   50m", "  100m", "  200m", "  400m"};
        for (int e = 1; e <= 120; ++e) {
            const int heats = 1 + e % 6;
            const bool final = e % 2 == 0;
            db.Execute(QStringLiteral("INSERT INTO プログラム VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {e * 10, e, e, 1 + e % 2, QString::fromUtf8(strokes[e % 5]), QString::fromUtf8(dists[e % 4]),
                        final ? QStringLiteral("決勝") : QStringLiteral("予選"), e % 7, heats, e % 3 ? 0 : 10, -1,
                        QStringLiteral("2026/07/0%1").arg(1 + e % 3), QStringLiteral("10:%1").arg(e % 60, 2, 10, QChar(u'0')),
                        1, 1 + e % 2, final ? (e - 1) * 10 : 0});
            if (e % 5 == 0)
                continue;   // events not yet seeded
            for (int h = 1; h <= heats; ++h)
                for (int l = 1; l <= 8; ++l) {
                    const bool swum = e < 80;
                    db.Execute(QStringLiteral("INSERT INTO 記録マスター (UID, 選手番号, 組, 水路, 競技番号, エントリータイム, ゴール, "
                                              "リアクション, ラップ１, 所属名) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {e * 10, e * 100 + h * 10 + l, h, l, e, QStringLiteral(" 1:0%1.12").arg(l),
                                swum ? QVariant(QStringLiteral(" 1:0%1.45").arg(l)) : QVariant(), QStringLiteral("0.65"),
                                QString(180, u' '), QStringLiteral("東京スイミング")});
                }
        }
        DefaultWorkspace().CommitTrans();
        db.Close();
    }
};

Meet& meet()
{
    static Meet m;
    return m;
}

// What the fill takes from each event row.
struct Shown {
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
        dao::QueryDef status = db.CreateQueryDef(QString(), QString::fromUtf8(kStatusJet));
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
        state.counters["recorded"] = shown.recorded;
    }
    db.Close();
}
BENCHMARK(BM_ProgrammeListThroughLayer)->Unit(benchmark::kMicrosecond);

QString text(sqlite3_stmt* st, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
}

void BM_ProgrammeListBareSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(meet().path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        Shown shown;
        sqlite3_stmt* st = nullptr;
        sqlite3_stmt* ev = nullptr;
        sqlite3_prepare_v2(db, kStatusBare, -1, &st, nullptr);
        sqlite3_prepare_v2(db, kEvents, -1, &ev, nullptr);
        const int cUid = 0, cHeats = 8, cKind = 4, cClass = sqlite3_column_count(ev) - 1;
        while (sqlite3_step(ev) == SQLITE_ROW) {
            const qint64 uid = sqlite3_column_int64(ev, cUid);
            shown.uid += uid;
            shown.heats += sqlite3_column_int(ev, cHeats);
            benchmark::DoNotOptimize(text(ev, cKind));
            benchmark::DoNotOptimize(text(ev, cClass));
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, uid);
            if (sqlite3_step(st) == SQLITE_ROW) {
                ++shown.seeded;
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
