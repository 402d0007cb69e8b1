// Result capture on the sample meet: storing one 10-lane heat with ranking
// and record marks beside the bare SQL writes of the same rows, loading the
// next heat into the capture window's grids, and reading a day's frames of
// the timing console.
#include "capture/frmKSetOnline.h"
#include "capture/heatlogic.h"
#include "capture/lyxframe.h"
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/db/dao.h"
#include "platform/ui/msgbox.h"
#include "support/samplemeet.h"
#include "support/stubmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

using namespace capture;

namespace {

// Shared by the inserted programme row, its thirty heat rows and every HeatEvent that event()
// builds, so the capture code finds the rows that Meet() wrote.
constexpr int32_t kUid = 990001;
constexpr int kEventNo = 990;

// Answers the window's lookups of the event number, heat and programme list with its own widgets,
// so a benchmark picks the heat it wants by setting the text of kumi.
class BoxesMain : public StubMainForm {
public:
    QLineEdit* txtEvNo() override { return &ev; }
    QLineEdit* txtKumi() override { return &kumi; }
    QComboBox* cmbProgLst() override { return &list; }
    QLineEdit ev, kumi;
    QComboBox list;
};

// The sample meet with one more event of three 10-lane heats (a timed final
// of 100 m freestyle) and a record for it.
struct Meet {
    QTemporaryDir dir;
    Meet()
    {
        samplemeet::makeSampleMeetOrAbort(dir.path());
        if (!subMakeAccessTable()) {
            std::fprintf(stderr, "sample meet: no lock table\n");
            std::abort();
        }
        // Sets 使用水路タイム決勝 to 10, matching the ten lanes of the heat rows below and the laneCount in
        // event().
        gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET 使用水路タイム決勝 = 10"));
        gdbMeet.Execute(QStringLiteral("INSERT INTO プログラム (UID, 競技番号, 印刷用番号, 性別, 種目, 距離, 予決, クラス番号, 組, "
                                       "Point, 計算, 日付, 時間, 競技面, 午前午後, lYosenUID) VALUES (?, ?, ?, 1, '自由形', "
                                       "'100m', 'タイム決勝', 0, 3, 0, 0, '2026/07/25', '', 0, 0, 0)"),
                        dao::Params{kUid, kEventNo, kEventNo});
        // Thirty heat rows, three heats of ten lanes, all with 事由入力ステータス 0; the swimmer number is
        // heat*10+lane, so heat 2 lane 3 gets 23.
        for (int heat = 1; heat <= 3; ++heat)
            for (int lane = 1; lane <= 10; ++lane)
                gdbMeet.Execute(QStringLiteral("INSERT INTO 記録マスター (UID, 組, 水路, 競技番号, 選手番号, 事由入力ステータス) "
                                               "VALUES (?, ?, ?, ?, ?, 0)"),
                                dao::Params{kUid, heat, lane, kEventNo, heat * 10 + lane});
        // The one record the marks are checked against: sex 1, 自由形 100m, '   55.00'.
        gdbMeet.Execute(QStringLiteral("INSERT INTO 新記録 (記録区分番号, 記録名称番号, 性別, 種目, 距離, 記録) "
                                       "VALUES (0, 6, 1, '自由形', '100m', '   55.00')"));
    }
};

// Built on the first call and kept for the process, so the meet is made once, before the first
// timed loop, and shared by every benchmark that calls it.
Meet& meet()
{
    static Meet m;
    return m;
}

// Describes the added event to the capture functions: three heats of ten lanes over 100 m with a
// lap step of 50; only the heat number varies between calls.
HeatEvent event(int16_t heat)
{
    HeatEvent ev;
    ev.uid = kUid;
    ev.eventNo = kEventNo;
    ev.heat = heat;
    ev.heats = 3;
    ev.laneCount = 10;
    ev.distance = 100;
    ev.lapStep = 50;
    ev.sex = 1;
    ev.stroke = QStringLiteral("自由形");
    ev.distanceText = QStringLiteral("100m");
    ev.kindSort = 1;
    return ev;
}

// The heat's results of one round of the benchmark: ten lanes, laps and goals.
std::vector<LaneStore> results(int round)
{
    std::vector<LaneStore> lanes;
    for (int16_t lane = 1; lane <= 10; ++lane) {
        LaneStore l;
        l.lane = lane;
        // Goals differ by 37 per lane and drift with round%50, so successive rounds store
        // different times; lane 1 in round 1 gives 5438 and a half-way lap of 5438/2-150 = 2569.
        const int goal = 5400 + lane * 37 + round % 50;
        l.laps[1] = samplemeet::timeText(goal / 2 - 150);
        l.laps[3] = samplemeet::timeText(goal);
        // Lanes 1 to 9 get ' 0.61' to ' 0.69', and lane 10 gets ' 0.60'.
        l.reaction = QStringLiteral(" 0.6") + QString::number(lane % 10);
        l.lapCounter = 2;
        lanes.push_back(l);
    }
    return lanes;
}

void BM_StoreHeatWithRankingAndMarks(benchmark::State& state)
{
    meet();
    const HeatEvent ev = event(1);
    std::vector<LaneLoad> loaded;
    HeatBaseline base;
    // Heat 1's current rows and the records are read once, outside the timed loop, and every round
    // stores over that same baseline.
    funLoadHeat(ev, loaded, base);
    std::vector<RecordRow> records;
    funLoadNewRec(ev, records);
    int round = 0;
    for (auto _ : state) {
        std::vector<LaneStore> lanes = results(++round);
        std::vector<RankInput> rank;
        for (LaneStore& l : lanes) {
            // Each lane's goal is marked against the records, and the print text of those marks
            // then chooses the lane's status before the heat is ranked.
            const Marks m = funMarkTime(records, 0, l.laps[3], 5, 0, false);
            const StatusChoice s = funStatusAfterMarks(-1, ev.lastFixed(), m.print);
            l.goalPrint = m.print;
            l.goalBoard = m.board;
            l.statusIndex = s.selected;
            rank.push_back({l.lane, QStringLiteral("0:"), l.laps[3]});
        }
        benchmark::DoNotOptimize(funRankHeat(rank));
        // A store that does not report Stored ends the benchmark with an error, so a failed write
        // is never timed as a result.
        if (funPutHeat(ev, lanes, base, false) != StoreResult::Stored)
            state.SkipWithError("store failed");
    }
}
BENCHMARK(BM_StoreHeatWithRankingAndMarks)->Unit(benchmark::kMillisecond);

// The same rows written with bare SQL in one transaction.
void BM_StoreHeatBareSql(benchmark::State& state)
{
    meet();
    sqlite3* db = gdbMeet.Handle();
    sqlite3_stmt* st = nullptr;
    // Prepared once; the timed loop only binds, steps and resets it for each lane, and it updates
    // the ten lanes of heat 2.
    sqlite3_prepare_v2(db,
                       "UPDATE 記録マスター SET ゴール = ?, 事由入力ステータス = 0, 棄権印刷マーク = '', 棄権電光マーク = '', "
                       "失格泳者 = 0, 新記録印刷マーク = ?, 新記録電光マーク = ?, 中間新記録マーク = '', ラップ１ = ?, "
                       "ラップ２ = ?, ラップ３ = ?, リアクション = ?, 引継ぎ１ = '      ', 引継ぎ２ = '      ', "
                       "引継ぎ３ = '      ', LapCount = 2 WHERE UID = ? AND 組 = 2 AND 水路 = ?",
                       -1, &st, nullptr);
    int round = 0;
    for (auto _ : state) {
        const std::vector<LaneStore> lanes = results(++round);
        // The ten updates of a round run in one immediate transaction and are committed once.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const LaneStore& l : lanes) {
            QString laps;
            // Each lap becomes eight right-justified characters plus a space, or nine blanks for
            // an empty lap; when the text is single-byte, each 180-byte slice bound below holds
            // twenty such laps.
            for (const QString& t : l.laps)
                laps += (t.isEmpty() ? QString(8, u' ') : t.rightJustified(8, u' ')) + u' ';
            const QByteArray goal = l.laps[3].toUtf8(), lap = laps.toUtf8(), reaction = l.reaction.toUtf8();
            // Every lane gets the same record marks, this print text and 'GR', instead of marks
            // worked out per lane.
            const QByteArray mark = QStringLiteral("大会新    ").toUtf8();
            sqlite3_bind_text(st, 1, goal.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, mark.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, "GR", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 4, lap.constData(), 180, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, lap.constData() + 180, 180, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 6, lap.constData() + 360, 180, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 7, reaction.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 8, kUid);
            sqlite3_bind_int(st, 9, l.lane);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_StoreHeatBareSql)->Unit(benchmark::kMillisecond);

// F9 without the store: the window loads the next heat into its grids.
void BM_LoadNextHeatIntoTheWindow(benchmark::State& state)
{
    meet();
    BoxesMain main;
    // The window reads the event number and heat through glngMainForm, so it points at the local
    // BoxesMain until this benchmark ends.
    glngMainForm = &main;
    main.ev.setText(QString::number(kEventNo));
    main.kumi.setText(QStringLiteral("1"));
    // The script has to exist before the window is built, because the prompts caught while
    // building it are printed once, right after construction.
    ui::MsgBoxScript boxes;   // a box would stop the run: it is reported instead
    frmKSetOnline w;
    for (const QString& p : boxes.prompts())
        std::fprintf(stderr, "box: %s\n", qPrintable(p));
    int heat = 1;
    for (auto _ : state) {
        // Cycles the heat 2, 3, 1, 2, and so on, so each Form_Load reads a different heat.
        heat = heat % 3 + 1;
        main.kumi.setText(QString::number(heat));
        w.Form_Load();
        if (!w.loaded())
            state.SkipWithError("load failed");
    }
    // Cleared because main goes out of scope when the function returns.
    glngMainForm = nullptr;
}
BENCHMARK(BM_LoadNextHeatIntoTheWindow)->Unit(benchmark::kMillisecond);

// A day's worth of console frames (10,000) read and checked.
void BM_ParseADayOfFrames(benchmark::State& state)
{
    std::vector<QString> frames;
    // The kinds cycle L, G, J, K, L, so every fifth frame starting at i=2 is a J frame that
    // carries a reaction-style text instead of a time.
    const char kinds[] = {'L', 'G', 'J', 'K', 'L'};
    for (int i = 0; i < 10000; ++i) {
        // The times run from 2500 up to 11499 and repeat every 9000 frames, each padded to eight
        // characters.
        QString t = samplemeet::timeText(2500 + i % 9000).rightJustified(8, u' ');
        if (kinds[i % 5] == 'J')
            t = QStringLiteral("    0.6") + QChar(u'0' + i % 10);
        // A frame is 0x02, two spaces, the digit of i%10 twice, a space, the eight-character text,
        // the kind letter and 0x03; for example, i=7 gives a J frame with '    0.67'.
        frames.push_back(QString(QChar(0x02)) + u' ' + u' ' + QChar(u'0' + i % 10) + QChar(u'0' + i % 10) + u' ' + t +
                         QChar(kinds[i % 5]) + QChar(0x03));
    }
    for (auto _ : state) {
        int good = 0;
        for (const QString& f : frames)
            good += funParseLyxFrame(f).ok() ? 1 : 0;
        // All 10,000 frames must be accepted; a single refusal ends the run with an error.
        if (good != 10000)
            state.SkipWithError("a frame was refused");
        benchmark::DoNotOptimize(good);
    }
}
BENCHMARK(BM_ParseADayOfFrames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A full QApplication is needed because the window and the line edits are widgets; the
    // offscreen platform is used unless another one is set.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
