// Results by event with laps of every event of the sample meet to PDF,
// against a minimal QPainter program drawing the same items. Three modes,
// so that the two sides can be timed as whole processes side by side; the
// sheet and plain modes print the time of their own work as well (the plain
// mode's reading of the items excluded):
//   results_laps_pdf prepare DIR   builds the sample meet in DIR (Swim01.mdb)
//                                  and records the sheet's items in DIR/items.txt
//   results_laps_pdf sheet DIR     opens the meet and prints the sheet through
//                                  the renderer's two passes into DIR/sheet.pdf
//   results_laps_pdf plain DIR     draws the recorded items with QPainter
//                                  straight into DIR/plain.pdf
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/print/backends.h"
#include "reports/mdlreport.h"
#include "reports/results/results.h"
#include "support/meetfixture.h"
#include "plainpdf.h"
#include "support/samplemeet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Every event of the meet, in the event selection's form.
const QString kEveryEvent = QStringLiteral(
    "SELECT プログラム.*,クラス.クラス名称,mt1100.iTable "
    " FROM (プログラム LEFT JOIN mt1100 ON RTrim(プログラム.種目) = RTrim(mt1100.sKind))"
    " LEFT JOIN クラス ON プログラム.クラス番号 = クラス.番号"
    " WHERE プログラム.UID > 0");

int32_t drawSheet(prn::Surface& s, int32_t first, int32_t last, bool countOnly)
{
    static mdlReport::ReportRequest req;
    req.gintLapMode = 1;
    mdlReport::RenderArgs a{s, first, last, countOnly, req, 1, 0, 0, kEveryEvent};
    return reports::results::funRpt030504(a);
}

bool openMeet(const QString& dir)
{
    return funMDBOpen(QDir(dir).filePath(QStringLiteral("Swim01.mdb")));
}

// Counts, then draws pages 1 to the count into the PDF: the print driver's two passes.
int32_t printSheet(prn::Surface& pdf)
{
    prn::NullSurface counter;
    const int32_t pages = drawSheet(counter, 1, 1, true);
    if (pages <= 0) return pages;
    const int32_t r = drawSheet(pdf, 1, pages, false);
    pdf.EndDoc();
    return r;
}

int prepare(const QString& dir)
{
    testProgramDir();
    QString error;
    samplemeet::Summary sum;
    if (!samplemeet::makeSampleMeet(dir, 1, {}, &sum, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Laps every 50 m and a record mark in some rows.
    gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET ラップ = 2, タッチ板 = 1, 大会名印刷 = 1"));
    gdbMeet.Execute(QStringLiteral("UPDATE 記録マスター SET 新記録印刷マーク = '大会新' WHERE 水路 = 4 AND 組 = 1"));
    prn::RecordingSurface rec(true);
    const int32_t pages = printSheet(rec);
    if (!plainpdf::write(rec.pages(), QDir(dir).filePath(QStringLiteral("items.txt")))) return 1;
    long items = 0;
    for (const prn::DrawnPage& p : rec.pages()) items += long(p.texts.size() + p.lines.size());
    std::printf("events %d, result rows %d, pages %d, items %ld\n", sum.events, sum.resultRows, pages, items);
    gdbMeet.Close();
    return pages > 0 ? 0 : 1;
}

int sheet(const QString& dir)
{
    testProgramDir();
    QElapsedTimer t;
    t.start();
    const double cpu = plainpdf::cpuMs();
    if (!openMeet(dir)) return 1;
    prn::PdfSurface pdf(QDir(dir).filePath(QStringLiteral("sheet.pdf")));
    const int32_t pages = printSheet(pdf);
    gdbMeet.Close();
    std::printf("sheet: %.1f ms, %.1f ms CPU (%d pages)\n", double(t.nsecsElapsed()) / 1e6, plainpdf::cpuMs() - cpu, int(pages));
    return pages > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: results_laps_pdf prepare|sheet|plain DIR\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]), dir = QString::fromLocal8Bit(argv[2]);
    QElapsedTimer t;
    t.start();
    int rc = 2;
    if (mode == QLatin1String("prepare")) rc = prepare(dir);
    else if (mode == QLatin1String("sheet")) rc = sheet(dir);
    else if (mode == QLatin1String("plain"))
        rc = plainpdf::timedPlain(QDir(dir).filePath(QStringLiteral("items.txt")), QDir(dir).filePath(QStringLiteral("plain.pdf")));
    std::fprintf(stderr, "%s: %lld ms\n", argv[1], static_cast<long long>(t.elapsed()));
    return rc;
}
