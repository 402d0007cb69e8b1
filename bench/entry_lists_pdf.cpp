// The participants list of every entered event of the sample meet to PDF
// through the report dispatch, against a minimal QPainter program drawing
// the same items, which are recorded once before the timing so that both
// sides only draw:
//   entry_lists_pdf --benchmark_repetitions=5
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/print/backends.h"
#include "reports/entry_lists/entrylists.h"
#include "reports/mdlreport.h"
#include "support/samplemeet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

// Lives until the process ends; the sample meet and both PDFs are written into it.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Two passes: a counting pass onto a NullSurface yields the page count n, then the real pass
// prints pages 1 to n onto the target; a count of zero or less is returned without the second
// pass.
int32_t printList(prn::Surface& target)
{
    prn::NullSurface counter;
    const int32_t n = mdlReport::dispatch(counter, 1, 1, true, mdlReport::gRpt(), 1).pages;
    if (n <= 0) return n;
    return mdlReport::dispatch(target, 1, n, false, mdlReport::gRpt(), 1).pages;
}

// Records on the first call only, and main makes that call before any timing, so Plain draws the
// same items without running the report.
const std::vector<prn::DrawnPage>& recorded()
{
    static prn::RecordingSurface rec;
    static bool done = false;
    if (!done) {
        printList(rec);
        done = true;
    }
    return rec.pages();
}

void Marlune(benchmark::State& state)
{
    const QString pdf = folder().filePath(QStringLiteral("marlune.pdf"));
    int32_t pages = 0;
    for (auto _ : state) {
        // A fresh PDF surface is made in each iteration and closed with EndDoc, so every iteration
        // writes the whole file.
        prn::PdfSurface out(pdf);
        pages = printList(out);
        out.EndDoc();
    }
    state.counters["pages"] = pages;
}

// Nothing between the items and QPainter.
void Plain(benchmark::State& state)
{
    const auto& pages = recorded();
    const QString pdf = folder().filePath(QStringLiteral("plain.pdf"));
    for (auto _ : state) {
        QPdfWriter w(pdf);
        w.setResolution(1200);
        w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&w);
        // Dots per millimetre at 1200 dpi, about 47.24; every recorded coordinate is multiplied by
        // it.
        const double k = 1200 / 25.4;
        QString face;
        double size = 0, ascent = 0;
        bool bold = false, first = true;
        for (const prn::DrawnPage& page : pages) {
            if (!first) w.newPage();
            first = false;
            for (const prn::DrawnText& t : page.texts) {
                const QString f = prn::mapFaceName(t.fontName);
                // A new font is built only when the face, size or boldness differs from the
                // previous text.
                if (f != face || t.fontSize != size || t.bold != bold) {
                    face = f;
                    size = t.fontSize;
                    bold = t.bold;
                    QFont font(face);
                    font.setPointSizeF(size);
                    font.setBold(bold);
                    p.setFont(font);
                    ascent = QFontMetricsF(font, &w).ascent() / k;
                }
                // The ascent, kept in millimetres, is added to y because drawText puts the
                // baseline at the given point; a text at y = 10 mm with a 3 mm ascent is drawn at
                // 13 mm.
                p.drawText(QPointF(t.x * k, (t.y + ascent) * k), t.text);
            }
            // The lines of each page are drawn after all of its texts, each with a pen width
            // converted to millimetres and then to dots.
            for (const prn::DrawnLine& l : page.lines) {
                p.setPen(QPen(Qt::black, prn::penWidthMm(l.width) * k));
                p.drawLine(QPointF(l.x1 * k, l.y1 * k), QPointF(l.x2 * k, l.y2 * k));
            }
        }
        p.end();
    }
    state.counters["pages"] = double(pages.size());
}

BENCHMARK(Marlune)->Unit(benchmark::kMillisecond);
BENCHMARK(Plain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The build's program directory is set before the sample meet is made.
    samplemeet::useBuildProgramDir();
    samplemeet::makeSampleMeetOrAbort(folder().path());
    mdlReport::ReportRequest& r = mdlReport::gRpt();
    r.gstrRptID = QStringLiteral("Rpt030300");
    r.glngRptOpt[0] = 1;   // every entered event
    r.glngRptOpt[2] = 0;   // their participants
    reports::entry_lists::registerRenderers();
    // Records the items before Initialize, which keeps the recording out of every timed run.
    recorded();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
