// A 300-page text-dense report drawn to PDF through the report surface,
// against a minimal QPainter program that draws the same items.
#include "platform/print/backends.h"
#include "reports/mdlreport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Pages drawn by each benchmark iteration of both programs.
constexpr int kPages = 300;
// Result rows a page. At 4 mm apart starting at 45 mm, the last row sits at 45 + 59 × 4 = 281 mm.
constexpr int kRows = 60;

// Both PDFs go to the system temporary folder and are overwritten on every iteration.
QString outPath(const char* name) { return QDir::temp().filePath(QString::fromLatin1(name)); }

// The number is the page's row index, taken modulo 1000 and zero-padded to three digits. Page 1,
// row 0 gives 1 × 60 + 0 = 60, shown as "060", so names repeat every 1000 rows.
QString rowName(int p, int r) { return QStringLiteral("山田　太郎%1").arg((p * kRows + r) % 1000, 3, 10, QLatin1Char('0')); }

// The report as a renderer draws it on the surface.
int32_t drawReport(prn::Surface& s, int32_t first, int32_t last)
{
    // The report names these faces, and the surface decides what they map to.
    const QString gothic = QStringLiteral("ＭＳ ゴシック"), mincho = QStringLiteral("ＭＳ 明朝");
    for (int p = first; p <= last; ++p) {
        // Page first is already open on a new surface, so only the pages after it start with
        // NewPage.
        if (p > first) s.NewPage();
        s.setFontName(mincho);
        s.setFontBold(true);
        s.setFontSize(16);
        s.setCurrent(10, 8);
        s.Print(QStringLiteral("第５０回　市民水泳競技大会"));
        s.setFontSize(14);
        s.setCurrent(85, 20);
        s.Print(QStringLiteral("競　技　結　果"));
        s.setFontBold(false);
        s.setFontName(gothic);
        s.setFontSize(10);
        s.setCurrent(10, 30);
        s.PrintStay(QStringLiteral("競技No. 12  男子  100m 自由形  予選"));
        s.setCurrent(175, 30);
        s.Print(QStringLiteral("Page%1").arg(p, 5));
        // Widths 4 and 1 match the 0.4 mm and 0.1 mm pens that the plain program draws these rules
        // with.
        s.setDrawWidth(4);
        s.Line(10, 36, 204, 36);
        s.setCurrent(10, 38);
        s.Print(QStringLiteral("順位 組 ﾚｰﾝ 氏　名　　　　　 学年 所　属　　　　　　 記　録   備考"));
        s.setDrawWidth(1);
        s.Line(10, 43, 204, 43);
        for (int r = 0; r < kRows; ++r) {
            const double y = 45 + r * 4.0;
            s.setFontSize(9);
            s.setCurrent(10, y);
            s.PrintStay(QStringLiteral("%1 ").arg(r + 1, 4));
            s.PrintStay(QStringLiteral("%1 ").arg(r / 8 + 1, 2));
            s.PrintStay(QStringLiteral("%1  ").arg(r % 8 + 1, 2));
            s.PrintStay(rowName(p, r));
            // Fixed x positions start the grade and time columns, whatever width the text before
            // them took.
            s.setCurrentX(82);
            s.PrintStay(QStringLiteral("中3 "));
            s.PrintStay(QStringLiteral("ﾏﾙﾈｽｲﾐﾝｸﾞｸﾗﾌﾞ"));
            s.setCurrentX(150);
            s.PrintStay(QStringLiteral(" 1:0%1.%2").arg(r % 10).arg(10 + r, 2));
            // Rows 0, 7, …, 56 carry the extra mark, which makes nine a page.
            if (r % 7 == 0) s.PrintStay(QStringLiteral("  大会新"));
        }
        mdlReport::SubDrawFOT(s, 10, 290, 194, 129);
    }
    return kPages;
}

void BM_SurfacePdf(benchmark::State& state)
{
    const QString path = outPath("marlune_bench_surface.pdf");
    // Each iteration builds a new surface, so the timing includes opening and finishing the PDF
    // file.
    for (auto _ : state) {
        prn::PdfSurface pdf(path);
        drawReport(pdf, 1, kPages);
        pdf.EndDoc();
    }
    // The size reported is that of the file from the last iteration.
    state.counters["bytes"] = double(QFile(path).size());
}

// The same items with nothing between the program and QPainter.
void BM_PlainQPainterPdf(benchmark::State& state)
{
    const QString path = outPath("marlune_bench_plain.pdf");
    auto font = [](const char* family, double pt, bool bold) {
        QFont f(QString::fromLatin1(family));
        f.setPointSizeF(pt);
        f.setBold(bold);
        return f;
    };
    for (auto _ : state) {
        QPdfWriter w(path);
        w.setResolution(1200);
        w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&w);
        // Device dots per millimetre at 1200 dpi, about 47.24, used to turn the report's
        // millimetres into pixels.
        const double k = 1200 / 25.4;
        auto text = [&](double x, double y, const QString& t) {
            // drawText places the baseline at y, so each text is moved down 3 mm to stand roughly
            // where the surface's top-left position puts it.
            p.drawText(QPointF(x * k, (y + 3) * k), t);
        };
        for (int pg = 1; pg <= kPages; ++pg) {
            if (pg > 1) w.newPage();
            p.setFont(font("IPAMincho", 16, true));
            text(10, 8, QStringLiteral("第５０回　市民水泳競技大会"));
            p.setFont(font("IPAMincho", 14, true));
            text(85, 20, QStringLiteral("競　技　結　果"));
            p.setFont(font("IPAGothic", 10, false));
            text(10, 30, QStringLiteral("競技No. 12  男子  100m 自由形  予選"));
            text(175, 30, QStringLiteral("Page%1").arg(pg, 5));
            p.setPen(QPen(Qt::black, 0.4 * k));
            p.drawLine(QPointF(10 * k, 36 * k), QPointF(204 * k, 36 * k));
            text(10, 38, QStringLiteral("順位 組 ﾚｰﾝ 氏　名　　　　　 学年 所　属　　　　　　 記　録   備考"));
            p.setPen(QPen(Qt::black, 0.1 * k));
            p.drawLine(QPointF(10 * k, 43 * k), QPointF(204 * k, 43 * k));
            p.setFont(font("IPAGothic", 9, false));
            for (int r = 0; r < kRows; ++r) {
                const double y = 45 + r * 4.0;
                // Half of a 9 pt em in millimetres: 9 × 25.4 / 72 / 2 ≈ 1.59 mm. The columns after
                // the first are placed at multiples of it, where the surface carries on from the
                // previous text.
                const double cw = 9 * 25.4 / 72 / 2;   // half-width column in mm
                text(10, y, QStringLiteral("%1 ").arg(r + 1, 4));
                text(10 + 5 * cw, y, QStringLiteral("%1 ").arg(r / 8 + 1, 2));
                text(10 + 8 * cw, y, QStringLiteral("%1  ").arg(r % 8 + 1, 2));
                text(10 + 12 * cw, y, rowName(pg, r));
                text(82, y, QStringLiteral("中3 "));
                text(82 + 5 * cw, y, QStringLiteral("ﾏﾙﾈｽｲﾐﾝｸﾞｸﾗﾌﾞ"));
                text(150, y, QStringLiteral(" 1:0%1.%2").arg(r % 10).arg(10 + r, 2));
                if (r % 7 == 0) text(150 + 9 * cw, y, QStringLiteral("  大会新"));
            }
            p.setPen(QPen(Qt::black, 0.4 * k));
            p.drawLine(QPointF(10 * k, 290 * k), QPointF(204 * k, 290 * k));
            text(10, 292, QStringLiteral("2026/12/12"));
            text(139, 292, QStringLiteral("Tovra Marlune"));
        }
        p.end();
    }
    state.counters["bytes"] = double(QFile(path).size());
}

// Three fixed iterations each, reported in milliseconds.
BENCHMARK(BM_SurfacePdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainQPainterPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // An explicitly set platform is kept; the offscreen platform is only the fallback.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Initialize consumes the benchmark's own flags from argc and argv before the selected
    // benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
