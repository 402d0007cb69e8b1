// The standard-record achievers list of the sample meet to PDF, against a
// minimal QPainter program drawing the same items. Three modes, so that the
// two sides can be timed as whole processes side by side; the list and
// plain modes print the time of their own work as well (the plain mode's
// reading of the items excluded):
//   achievers_pdf prepare DIR   builds the sample meet in DIR (Swim01.mdb) with
//                               a standard record per event (its median valid
//                               time) and records the list's items in DIR/items.txt
//   achievers_pdf list DIR      opens the meet, chooses the achievers into a work
//                               table and prints the list's two passes into DIR/list.pdf
//   achievers_pdf plain DIR     draws the recorded items with QPainter straight
//                               into DIR/plain.pdf
//   achievers_pdf rows DIR      chooses the achievers and prints the work table's
//                               rows in the order they were written, so that two
//                               builds' selections can be compared line by line
#include "core/db/meetdb.h"
#include "exchange/achievers/selection.h"
#include "exchange/achievers/worktable.h"
#include "platform/print/backends.h"
#include "plainpdf.h"
#include "reports/achievers/achievers.h"
#include "reports/mdlreport.h"
#include "support/meetfixture.h"
#include "support/samplemeet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

bool openMeet(const QString& dir) { return funMDBOpen(QDir(dir).filePath(QStringLiteral("Swim01.mdb"))); }

// Chooses the achievers (goal times and the first eight of the finals).
int32_t choose(achievers::WorkTable& work)
{
    achievers::Selection s(work);
    s.classes = true;
    s.topN = QStringLiteral("8");
    achievers::runSelection(s, {}, {}, achievers::loadStandards(true));
    return s.outCount;
}

int32_t printList(prn::Surface& pdf, achievers::WorkTable& work)
{
    mdlReport::ReportRequest req;
    req.gdbStd = work.database();
    req.gstrStdJudge = QStringLiteral("判定対象    1/10秒まで");
    req.gintStdCount = 8;
    prn::NullSurface counter;
    mdlReport::RenderArgs count{counter, 1, 1, true, req, 1, 0, 0, std::nullopt};
    const int32_t pages = reports::achievers::funRpt040100(count);
    if (pages <= 0) return pages;
    mdlReport::RenderArgs draw{pdf, 1, pages, false, req, 1, 0, 0, std::nullopt};
    const int32_t r = reports::achievers::funRpt040100(draw);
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
    gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET 大会名印刷 = 1, 学校 = 1"));
    // Each event's median valid time is its standard.
    std::map<std::tuple<int, QString, QString, int>, std::vector<QString>> times;
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT p.性別, p.種目, p.距離, r.クラス番号, r.ゴール FROM 記録マスター r JOIN プログラム p"
                       " ON r.競技番号 = p.競技番号 WHERE r.事由入力ステータス = 0 AND trim(r.ゴール) <> ''"),
        dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext())
        times[{rs[0].toInt(), rs[1].toString(), rs[2].toString(), rs[3].toInt()}].push_back(rs[4].toString());
    rs.Close();
    for (auto& [k, v] : times) {
        std::sort(v.begin(), v.end());
        gdbMeet.Execute(QStringLiteral("INSERT INTO 新記録 (記録区分番号, 記録名称番号, 性別, 種目, 距離, 記録) VALUES (?, 1, ?, ?, ?, ?)"),
                        dao::Params{100 + std::get<3>(k), std::get<0>(k), std::get<1>(k), std::get<2>(k), v[v.size() / 2]});
    }
    achievers::WorkTable work;
    const int32_t rows = choose(work);
    prn::RecordingSurface rec(true);
    const int32_t pages = printList(rec, work);
    if (!plainpdf::write(rec.pages(), QDir(dir).filePath(QStringLiteral("items.txt")))) return 1;
    long items = 0;
    for (const prn::DrawnPage& p : rec.pages()) items += long(p.texts.size() + p.lines.size());
    std::printf("standards %zu, work rows %d, pages %d, items %ld\n", times.size(), rows, pages, items);
    gdbMeet.Close();
    return pages > 0 ? 0 : 1;
}

int list(const QString& dir)
{
    testProgramDir();
    QElapsedTimer t;
    t.start();
    const double cpu = plainpdf::cpuMs();
    if (!openMeet(dir)) return 1;
    const double opened = double(t.nsecsElapsed()) / 1e6;
    achievers::WorkTable work;
    choose(work);
    const double chosen = double(t.nsecsElapsed()) / 1e6;
    prn::PdfSurface pdf(QDir(dir).filePath(QStringLiteral("list.pdf")));
    const int32_t pages = printList(pdf, work);
    gdbMeet.Close();
    std::printf("list: %.1f ms (open %.1f ms, selection %.1f ms), %.1f ms CPU (%d pages)\n",
                double(t.nsecsElapsed()) / 1e6, opened, chosen - opened, plainpdf::cpuMs() - cpu, int(pages));
    return pages > 0 ? 0 : 1;
}

int rows(const QString& dir)
{
    testProgramDir();
    if (!openMeet(dir)) return 1;
    achievers::WorkTable work;
    choose(work);
    dao::Recordset rs = work.database().OpenRecordset(
        QStringLiteral("SELECT rowid, 選手番号, 性別, 種目, 距離, クラス, タイム, 特殊 FROM ＶＥＫＳＹＳ出 ORDER BY rowid"),
        dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList fields;
        for (int i = 0; i < 8; ++i) fields << (rs[i].isNull() ? QStringLiteral("<null>") : rs[i].toString());
        std::printf("%s\n", qPrintable(fields.join(QLatin1Char('|'))));
    }
    rs.Close();
    gdbMeet.Close();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: achievers_pdf prepare|list|plain|rows DIR\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]), dir = QString::fromLocal8Bit(argv[2]);
    int rc = 2;
    if (mode == QLatin1String("prepare")) rc = prepare(dir);
    else if (mode == QLatin1String("list")) rc = list(dir);
    else if (mode == QLatin1String("rows"))
        rc = rows(dir);
    else if (mode == QLatin1String("plain"))
        rc = plainpdf::timedPlain(QDir(dir).filePath(QStringLiteral("items.txt")), QDir(dir).filePath(QStringLiteral("plain.pdf")));
    return rc;
}
