// The start list of every event of the sample meet to PDF, against a minimal
// QPainter program drawing the same texts and lines. Each mode prints the
// time of its own work (the plain mode's reading of the items excluded);
// time the modes as whole processes as well, two commands run in turn:
//   startlist_pdf prepare DIR           sample meet DIR/Swim01.mdb and the
//                                       drawn items in DIR/items.txt
//   startlist_pdf marlune DIR OUT.pdf   open the meet, count and print the
//                                       start list through the report dispatch
//   startlist_pdf plain DIR OUT.pdf     draw DIR/items.txt with QPainter only
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/print/backends.h"
#include "reports/mdlreport.h"
#include "reports/startlist/startlist.h"
#include "support/samplemeet.h"
#include "plainpdf.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    return 1;
}

// The request of the start list of every event, all heats.
bool openMeet(const QString& dir)
{
    if (!funMDBOpen(QDir(dir).filePath(QStringLiteral("Swim01.mdb")))) return false;
    mdlReport::ReportRequest& r = mdlReport::gRpt();
    QStringList uids;
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT UID FROM プログラム"), dao::dbOpenForwardOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) uids << rs.Value(0).toString();
    r.gstrRptID = QStringLiteral("Rpt030200");
    r.gstrUIDList = uids.join(QLatin1Char(','));
    r.glngRptOpt[1] = 1;
    r.glngRptOpt[2] = 999;
    reports::startlist::registerRenderers();
    return true;
}

// Counts, then draws pages 1 to the count on the target, as the print driver does.
int32_t printStartList(prn::Surface& target)
{
    prn::NullSurface counter;
    const int32_t n = mdlReport::dispatch(counter, 1, 1, true, mdlReport::gRpt(), 1).pages;
    if (n <= 0) return n;
    return mdlReport::dispatch(target, 1, n, false, mdlReport::gRpt(), 1).pages;
}

int prepare(const QString& dir)
{
    QDir().mkpath(dir);
    QString error;
    if (!samplemeet::makeSampleMeet(dir, 1, {}, nullptr, &error)) return fail(error);
    gdbMeet.Close();
    if (!openMeet(dir)) return fail(QStringLiteral("cannot open the meet"));
    prn::RecordingSurface rec;
    if (printStartList(rec) <= 0) return fail(QStringLiteral("no page"));
    if (!plainpdf::write(rec.pages(), QDir(dir).filePath(QStringLiteral("items.txt"))))
        return fail(QStringLiteral("cannot write the items"));
    std::printf("%d pages\n", int(rec.pages().size()));
    return 0;
}

int marlune(const QString& dir, const QString& pdf)
{
    QElapsedTimer t;
    t.start();
    const double cpu = plainpdf::cpuMs();
    if (!openMeet(dir)) return fail(QStringLiteral("cannot open the meet"));
    prn::PdfSurface out(pdf);
    const int32_t n = printStartList(out);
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
    if (args.size() < 3) return fail(QStringLiteral("usage: startlist_pdf prepare DIR | marlune DIR OUT.pdf | plain DIR OUT.pdf"));
    gstrAppPath = qEnvironmentVariable("MARLUNE_PROGRAM_DIR", QDir(app.applicationDirPath()).filePath(QStringLiteral("../bin")));
    const QString mode = args[1], dir = args[2];
    if (mode == QLatin1String("prepare")) return prepare(dir);
    if (args.size() < 4) return fail(QStringLiteral("an output file is needed"));
    if (mode == QLatin1String("marlune")) return marlune(dir, args[3]);
    if (mode == QLatin1String("plain")) return plainpdf::timedPlain(QDir(dir).filePath(QStringLiteral("items.txt")), args[3]);
    return fail(QStringLiteral("unknown mode ") + mode);
}
