// Filling the editors' grid as an editor loads it: 10,000 rows of 20 columns.
#include "platform/ui/grid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

static void GridFill(benchmark::State& state)
{
    const int rows = int(state.range(0)), cols = 20;
    for (auto _ : state) {
        ui::Grid g;
        // Redraw stays off for the whole fill and is turned back on once, so the fill is timed
        // without repaints.
        g.SetReDraw(false);
        g.SetMaxCols(cols);
        g.SetMaxRows(rows);
        for (int r = 1; r <= rows; ++r) {
            g.SetRowItemData(r, r);
            // The cell text is r*100+c, so row 3, column 5 holds '305'.
            for (int c = 1; c <= cols; ++c) g.SetText(c, r, QString::number(r * 100 + c));
        }
        g.SetReDraw(true);
        benchmark::DoNotOptimize(g.DataRowCnt());
    }
    // Counts cells, so the reported rate is cells per second.
    state.SetItemsProcessed(state.iterations() * rows * cols);
}
BENCHMARK(GridFill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

static void GridInsertCut(benchmark::State& state)
{
    ui::Grid g;
    g.SetMaxCols(20);
    g.SetMaxRows(10000);
    // Filled once, outside the loop, in columns 1 to 19 only; each iteration cuts rows 9000 to
    // 9009 and inserts the cut at row 10 of the same grid, so later rounds work on rows that were
    // already moved.
    for (int r = 1; r <= 10000; ++r)
        for (int c = 1; c <= 19; ++c) g.SetText(c, r, QString::number(r));
    for (auto _ : state) {
        g.SelectRows(9000, 9009);
        g.EditCut(20);
        g.SelectRows(10, 10);
        g.EditInsertCut(20);
    }
}
BENCHMARK(GridInsertCut)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
