// The swimmer list on the sample meet (2,000 swimmers with their entries):
// a search of every swimmer and a name-kana search through the window, and
// the same statement filling a plain QTableWidget for comparison.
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

namespace {

struct Meet {
    QTemporaryDir dir;
    Meet()
    {
        const samplemeet::Summary summary = samplemeet::makeSampleMeetOrAbort(dir.path());
        std::fprintf(stderr, "sample meet: %d swimmers, %d entries\n", summary.swimmers, summary.entries);
    }
};

Meet& meet()
{
    static Meet m;
    return m;
}

const QString kBase = QStringLiteral(
    "SELECT 選手マスター.*,団体.団体名,加盟団体.加盟団体名称,mt1300.iSort As iGakuSort"
    " FROM ((選手マスター LEFT JOIN 団体 ON 選手マスター.団体番号 = 団体.団体番号)"
    " LEFT JOIN 加盟団体 ON 選手マスター.加盟団体番号 = 加盟団体.加盟団体番号)"
    " LEFT JOIN mt1300 ON RTrim(選手マスター.学校) = RTrim(mt1300.sGaku) WHERE 1 ");

void search(benchmark::State& state, int mode, const QString& from)
{
    meet();
    ui::MsgBoxScript boxes;
    frmMasSensyu w;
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

void plain(benchmark::State& state, const QString& where, const dao::Params& params)
{
    meet();
    int rows = 0;
    for (auto _ : state) {
        QTableWidget t;
        t.setColumnCount(25);
        dao::Recordset rs = gdbMeet.OpenRecordset(kBase + where, dao::dbOpenSnapshot, params);
        t.setRowCount(rs.RecordCount() + 1);
        const int fields = rs.FieldCount();
        rows = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++rows)
            for (int c = 0; c < 24 && c < fields; ++c)
                t.setItem(rows, c, new QTableWidgetItem(rs.Value(c).toString()));
        benchmark::DoNotOptimize(t.rowCount());
    }
    state.counters["rows"] = rows;
}

void SwimmerListAll(benchmark::State& s) { search(s, frmMasSensyu::ModeNo, QStringLiteral("全て")); }
void PlainTableAll(benchmark::State& s) { plain(s, QStringLiteral(" ORDER BY 選手マスター.選手番号"), {}); }
void SwimmerListKana(benchmark::State& s) { search(s, frmMasSensyu::ModeKana, QStringLiteral("ｻ")); }
void PlainTableKana(benchmark::State& s)
{
    plain(s, QStringLiteral(" AND 選手マスター.カナ Like ? ORDER BY 選手マスター.カナ,選手マスター.選手番号"),
          dao::Params{QStringLiteral("ｻ*")});
}

} // namespace

BENCHMARK(SwimmerListAll)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTableAll)->Unit(benchmark::kMillisecond);
BENCHMARK(SwimmerListKana)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTableKana)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
