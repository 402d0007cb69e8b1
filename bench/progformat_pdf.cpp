// The four programme-format sheets of every event of the sample meet to PDF,
// each against a minimal QPainter program drawing the same texts and lines.
// Each mode prints the time of its own work (the plain mode's reading of the
// items excluded); time the modes as whole processes as well, run in turn:
//   progformat_pdf prepare DIR                 sample meet DIR/Swim01.mdb and
//                                              the drawn items of each sheet
//                                              in DIR/items-<id>.txt
//   progformat_pdf marlune DIR ID OUT.pdf      open the meet, count and print
//                                              the sheet (Rpt030101 ...)
//   progformat_pdf plain DIR ID OUT.pdf        draw DIR/items-ID.txt with QPainter only
// HEATS (8, 10 or 12) in the environment chooses the heats a page, 8 by
// default; FORMAT=1 prints the one-event sheets with the organisation.
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/print/backends.h"
#include "reports/mdlreport.h"
#include "reports/progformat/progformat.h"
#include "support/samplemeet.h"
#include "plainpdf.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

namespace {

const QStringList kSheets = {QStringLiteral("Rpt030101"), QStringLiteral("Rpt030102"), QStringLiteral("Rpt030601"),
                             QStringLiteral("Rpt030602")};
const QString kEveryEvent = QStringLiteral(
    "SELECT プログラム.*,クラス.クラス名称,mt1100.iTable "
    " FROM (プログラム LEFT JOIN mt1100 ON RTrim(プログラム.種目) = RTrim(mt1100.sKind))"
    " LEFT JOIN クラス ON プログラム.クラス番号 = クラス.番号 WHERE プログラム.UID > 0");

int fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    return 1;
}

bool openMeet(const QString& dir)
{
    if (!funMDBOpen(QDir(dir).filePath(QStringLiteral("Swim01.mdb")))) return false;
    reports::progformat::registerRenderers();
    return true;
}

// Counts, then draws pages 1 to the count on the target, as the print driver does.
int32_t printSheet(const QString& id, prn::Surface& target)
{
    mdlReport::ReportRequest req;
    req.glngRptOpt = {qEnvironmentVariableIntValue("HEATS") ? qEnvironmentVariableIntValue("HEATS") : 8, 1, 2, 1};
    req.gintNameKind = 1;
    req.gintProgFormat = qEnvironmentVariableIntValue("FORMAT") == 1 ? 1 : 2;
    const mdlReport::Renderer fn = mdlReport::findRenderer(id);
    if (!fn) return -1;
    const int16_t flag = id.endsWith(QLatin1Char('2')) ? -1 : 0;
    prn::NullSurface counter;
    mdlReport::RenderArgs count{counter, 1, 1, true, req, 1, 0, flag, kEveryEvent};
    const int32_t n = fn(count);
    if (n <= 0) return n;
    mdlReport::RenderArgs draw{target, 1, n, false, req, 1, 0, flag, kEveryEvent};
    return fn(draw);
}

int prepare(const QString& dir)
{
    QDir().mkpath(dir);
    QString error;
    if (!samplemeet::makeSampleMeet(dir, 1, {}, nullptr, &error)) return fail(error);
    gdbMeet.Close();
    if (!openMeet(dir)) return fail(QStringLiteral("cannot open the meet"));
    for (const QString& id : kSheets) {
        prn::RecordingSurface rec;
        if (printSheet(id, rec) <= 0) return fail(id + QStringLiteral(": no page"));
        if (!plainpdf::write(rec.pages(), QDir(dir).filePath(QStringLiteral("items-%1.txt").arg(id))))
            return fail(QStringLiteral("cannot write the items"));
        std::printf("%s: %d pages\n", qPrintable(id), int(rec.pages().size()));
    }
    return 0;
}

int marlune(const QString& dir, const QString& id, const QString& pdf)
{
    QElapsedTimer t;
    t.start();
    const double cpu = plainpdf::cpuMs();
    if (!openMeet(dir)) return fail(QStringLiteral("cannot open the meet"));
    prn::PdfSurface out(pdf);
    const int32_t n = printSheet(id, out);
    out.EndDoc();
    std::printf("marlune: %.1f ms, %.1f ms CPU (%d pages)\n", double(t.nsecsElapsed()) / 1e6, plainpdf::cpuMs() - cpu, int(n));
    return n > 0 && !out.hasError() ? 0 : fail(QStringLiteral("printing failed"));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return fail(QStringLiteral("usage: progformat_pdf prepare DIR | marlune DIR ID OUT.pdf | plain DIR ID OUT.pdf"));
    gstrAppPath = qEnvironmentVariable("MARLUNE_PROGRAM_DIR", QDir(app.applicationDirPath()).filePath(QStringLiteral("../bin")));
    const QString mode = args[1], dir = args[2];
    if (mode == QLatin1String("prepare")) return prepare(dir);
    if (args.size() < 5 || !kSheets.contains(args[3])) return fail(QStringLiteral("a sheet and an output file are needed"));
    if (mode == QLatin1String("marlune")) return marlune(dir, args[3], args[4]);
    if (mode == QLatin1String("plain"))
        return plainpdf::timedPlain(QDir(dir).filePath(QStringLiteral("items-%1.txt").arg(args[3])), args[4]);
    return fail(QStringLiteral("unknown mode ") + mode);
}
