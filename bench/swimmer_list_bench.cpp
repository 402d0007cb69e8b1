// The swimmer list on the sample meet (2,000 swimmers with their entries):
// a search of every swimmer and a name-kana search through the window, and
// the same statement read through the SQLite C API into a plain QTableWidget
// for comparison.
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "people/frmMasSensyu.h"
#include "platform/db/dao.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "support/samplemeet.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

// Owns the temporary folder holding the sample meet, so the meet file at path exists for as long
// as this object lives.
struct Meet {
    QTemporaryDir dir;
    QString path;
    Meet()
    {
        const samplemeet::Summary summary = samplemeet::makeSampleMeetOrAbort(dir.path());
        path = dir.filePath(QStringLiteral("Swim01.mdb"));
        std::fprintf(stderr, "sample meet: %d swimmers, %d entries\n", summary.swimmers, summary.entries);
    }
};

// The function-local static builds the meet on the first call only; every benchmark then shares
// that one file, and its folder goes when the process exits.
Meet& meet()
{
    static Meet m;
    return m;
}

// The statement ends in "WHERE 1 " so each caller can append either " AND ..." or " ORDER BY ..."
// directly; the mt1300 join compares both school names with trailing blanks trimmed.
const QString kBase = QStringLiteral(
    "SELECT 選手マスター.*,団体.団体名,加盟団体.加盟団体名称,mt1300.iSort As iGakuSort"
    " FROM ((選手マスター LEFT JOIN 団体 ON 選手マスター.団体番号 = 団体.団体番号)"
    " LEFT JOIN 加盟団体 ON 選手マスター.加盟団体番号 = 加盟団体.加盟団体番号)"
    " LEFT JOIN mt1300 ON RTrim(選手マスター.学校) = RTrim(mt1300.sGaku) WHERE 1 ");

void search(benchmark::State& state, int mode, const QString& from)
{
    // Builds the sample meet here, outside the timed loop.
    meet();
    // Answers any message box; each prompt it records turns the run into an error below.
    ui::MsgBoxScript boxes;
    frmMasSensyu w;
    // Only the search is timed: the window is built once, and each iteration sets the mode and
    // text, then clicks Find.
    for (auto _ : state) {
        w.cmbFind->setCurrentIndex(mode);
        w.cmbSt->setEditText(from);
        w.cmdFind_Click();
        benchmark::DoNotOptimize(w.lastDataRow());
    }
    state.counters["rows"] = w.lastDataRow();
    if (!boxes.prompts().isEmpty())
        state.SkipWithError(qPrintable(boxes.prompts().join(QLatin1Char('|'))));
}

// The floor: the same statement on a bare SQLite connection of its own
// (the meet's text rules registered, as its columns declare them), each
// field's text straight into a plain table.
void plain(benchmark::State& state, const QString& where, const char* like)
{
    sqlite3* db = nullptr;
    // The meet is opened read-only; if it cannot be opened, the benchmark is skipped.
    if (sqlite3_open_v2(meet().path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the meet");
        return;
    }
    dao::RegisterTextRules(db);
    const QByteArray sql = (kBase + where).toUtf8();
    int rows = 0;
    // Each iteration builds a fresh table and prepares the statement anew, so preparing and
    // filling are both timed.
    for (auto _ : state) {
        QTableWidget t;
        t.setColumnCount(25);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        // Only the Kana variant has a parameter; SQLITE_STATIC fits because the pattern is a
        // string literal that outlives the statement.
        if (like)
            sqlite3_bind_text(st, 1, like, -1, SQLITE_STATIC);
        const int fields = sqlite3_column_count(st);
        rows = 0;
        // The row count starts at 1 and doubles whenever the next row would reach it (1, 2, 4, 8
        // ...), so 2,000 rows need eleven resizes and end at 2,048.
        t.setRowCount(1);
        for (; sqlite3_step(st) == SQLITE_ROW; ++rows) {
            if (rows + 1 >= t.rowCount())
                t.setRowCount(t.rowCount() * 2);
            // At most the first 24 fields go into the table, even when the statement returns more.
            for (int c = 0; c < 24 && c < fields; ++c)
                t.setItem(rows, c,
                          new QTableWidgetItem(QString::fromUtf8(
                              reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c))));
        }
        // Trims the table to the rows read plus one empty row.
        t.setRowCount(rows + 1);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(t.rowCount());
    }
    sqlite3_close(db);
    // The counter reports the rows from the last iteration.
    state.counters["rows"] = rows;
}

// Each window benchmark is paired with a plain one that runs the same condition and order.
void SwimmerListAll(benchmark::State& s) { search(s, frmMasSensyu::ModeNo, QStringLiteral("全て")); }
void PlainTableAll(benchmark::State& s) { plain(s, QStringLiteral(" ORDER BY 選手マスター.選手番号"), nullptr); }
void SwimmerListKana(benchmark::State& s) { search(s, frmMasSensyu::ModeKana, QStringLiteral("ｻ")); }
void PlainTableKana(benchmark::State& s)
{
    plain(s, QStringLiteral(" AND 選手マスター.カナ Like ? ORDER BY 選手マスター.カナ,選手マスター.選手番号"), "ｻ*");
}

} // namespace

BENCHMARK(SwimmerListAll)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTableAll)->Unit(benchmark::kMillisecond);
BENCHMARK(SwimmerListKana)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTableKana)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Unless a platform is already set, Qt runs offscreen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Removes the benchmark library's own flags after QApplication has taken Qt's.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
