// The start list of every event of the sample meet to PDF, against a minimal
// QPainter program drawing the same texts and lines. Time each mode as a
// whole process (for example with /usr/bin/time, or two commands run in
// turn):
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

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>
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
    QFile f(QDir(dir).filePath(QStringLiteral("items.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(f.fileName());
    QTextStream out(&f);
    // One item a line: P (page), T x y family size bold text, L x1 y1 x2 y2 pen-mm.
    for (const prn::DrawnPage& p : rec.pages()) {
        out << "P\n";
        for (const prn::DrawnText& t : p.texts)
            out << "T\t" << t.x << '\t' << t.y << '\t' << prn::mapFaceName(t.fontName) << '\t' << t.fontSize << '\t'
                << int(t.bold) << '\t' << t.text << '\n';
        for (const prn::DrawnLine& l : p.lines)
            out << "L\t" << l.x1 << '\t' << l.y1 << '\t' << l.x2 << '\t' << l.y2 << '\t' << prn::penWidthMm(l.width) << '\n';
    }
    std::printf("%d pages\n", int(rec.pages().size()));
    return 0;
}

int marlune(const QString& dir, const QString& pdf)
{
    if (!openMeet(dir)) return fail(QStringLiteral("cannot open the meet"));
    prn::PdfSurface out(pdf);
    const int32_t n = printStartList(out);
    out.EndDoc();
    return n > 0 && !out.hasError() ? 0 : fail(QStringLiteral("printing failed"));
}

// Nothing between the items and QPainter.
int plain(const QString& dir, const QString& pdf)
{
    QFile f(QDir(dir).filePath(QStringLiteral("items.txt")));
    if (!f.open(QIODevice::ReadOnly)) return fail(f.fileName());
    QTextStream in(&f);
    QPdfWriter w(pdf);
    w.setResolution(1200);
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&w);
    const double k = 1200 / 25.4;
    bool first = true;
    QString family;
    double size = 0, ascent = 0;
    int bold = -1;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f[0] == QLatin1String("P")) {
            if (!first) w.newPage();
            first = false;
        } else if (f[0] == QLatin1String("T")) {
            if (f[3] != family || f[4].toDouble() != size || f[5].toInt() != bold) {
                family = f[3];
                size = f[4].toDouble();
                bold = f[5].toInt();
                QFont font(family);
                font.setPointSizeF(size);
                font.setBold(bold != 0);
                p.setFont(font);
                ascent = QFontMetricsF(font, &w).ascent() / k;
            }
            p.drawText(QPointF(f[1].toDouble() * k, (f[2].toDouble() + ascent) * k), f.mid(6).join(QLatin1Char('\t')));
        } else if (f[0] == QLatin1String("L")) {
            p.setPen(QPen(Qt::black, f[5].toDouble() * k));
            p.drawLine(QPointF(f[1].toDouble() * k, f[2].toDouble() * k), QPointF(f[3].toDouble() * k, f[4].toDouble() * k));
        }
    }
    return p.end() ? 0 : fail(QStringLiteral("painter failed"));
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
    if (mode == QLatin1String("plain")) return plain(dir, args[3]);
    return fail(QStringLiteral("unknown mode ") + mode);
}
