// The results sheets of the sample meet's first day, end to end: through the
// print driver's two passes to a PDF file, read back with pdftotext.
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/print/backends.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"
#include "reports/results/results.h"
#include "support/meetfixture.h"
#include "support/samplemeet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace mdlReport;

namespace {

// The event query handed to every renderer in this file. It takes the programme rows of the first
// day that have at least one heat, joins each to its class name, and joins it to the mt1100 row
// whose kind equals the stroke once both sides are right-trimmed.
const QString kFirstDay = QStringLiteral(
    "SELECT プログラム.*,クラス.クラス名称,mt1100.iTable "
    " FROM (プログラム LEFT JOIN mt1100 ON RTrim(プログラム.種目) = RTrim(mt1100.sKind))"
    " LEFT JOIN クラス ON プログラム.クラス番号 = クラス.番号"
    " WHERE プログラム.日付 = '2026/07/25' AND プログラム.組 > 0");

// Each test gets a fresh sample meet in its own temporary directory. The printer factory and
// gdbMeet are process-wide, so TearDown resets both before the next test runs.
class SampleResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        testProgramDir();
        QString error;
        // dir is a member, so it already exists when SetUp runs. If the meet cannot be built, the
        // returned error text is printed, and the fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(samplemeet::makeSampleMeet(dir.path(), 1, {}, nullptr, &error)) << error.toStdString();
        // Sets the meet's print options before any sheet is drawn, so every pass of each of the
        // three reports reads the same settings.
        gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET 大会名印刷 = 1, ラップ = 2, タッチ板 = 1, 学校 = 1, 団体名 = 1"));
        // one tie for first place in the first heat event
        gdbMeet.Execute(QStringLiteral("UPDATE 記録マスター SET ゴール = '   40.00', 新記録印刷マーク = '大会新' WHERE 選手番号 IN"
                                       " (SELECT 選手番号 FROM 記録マスター WHERE 競技番号 = 1 AND 事由入力ステータス = 0"
                                       " ORDER BY 組, 水路 LIMIT 2) AND 競技番号 = 1"));
    }
    void TearDown() override
    {
        // An empty factory drops the lambda that captured this test's PDF path, so a later test
        // cannot draw into a file of a directory that is about to be removed.
        prn::setPrinterFactory({});
        gdbMeet.Close();
    }

    // Prints a sheet through the two passes into a PDF; its pages as text.
    QStringList print(const Renderer& r, int32_t heat, const QString& name)
    {
        const QString path = dir.filePath(name);
        // Points the printer factory at a PdfSurface for path, the file that pdftotext reads
        // below.
        prn::setPrinterFactory([path] { return std::make_unique<prn::PdfSurface>(path); });
        ReportRequest req;
        // printPasses runs this callback once per pass. Each run wraps the surface it is given in
        // new RenderArgs with kind 1, the requested heat and kFirstDay as the event query. The
        // default ReportRequest is captured by reference for both passes, and the renderer's
        // return value flows back as the page total.
        const int32_t pages = printPasses([&](prn::Surface& s, int32_t first, int32_t last, bool countOnly) {
            RenderArgs a{s, first, last, countOnly, req, 1, heat, 0, kFirstDay};
            return r(a);
        });
        // An EXPECT rather than an ASSERT, so the text is still read back and the later checks can
        // report what did print.
        EXPECT_GT(pages, 0);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        // pdftotext -layout ends each page with a form feed. Splitting on it and skipping empty
        // parts gives one string per page, which lets the page count be compared with the driver's
        // total.
        const QStringList text = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        EXPECT_EQ(text.size(), pages);
        return text;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(SampleResults, FirstDayByEventAndByHeatPrintToPdf)
{
    ui::MsgBoxScript boxes;
    const QStringList byEvent = print(reports::results::funRpt030501, 0, QStringLiteral("byevent.pdf"));
    ASSERT_GT(byEvent.size(), 8);
    // Page numbers must run 1, 2, 3 … in order; the \b keeps "Page 1" from matching the footer of
    // page 10.
    for (int n = 1; n <= byEvent.size(); ++n)
        EXPECT_TRUE(byEvent[n - 1].contains(QRegularExpression(QStringLiteral("Page\\s+%1\\b").arg(n)))) << n;
    // the first event: two swimmers share place 1, the next takes place 3
    const QStringList lines = byEvent[0].split(QLatin1Char('\n'));
    QStringList placed;
    for (const QString& l : lines) {
        // A result row starts with spaces, its place and then a number followed by a slash. For a
        // line such as "   1   12/ 3" the capture is "1".
        const auto m = QRegularExpression(QStringLiteral("^\\s+(\\d+)\\s+\\d+/\\s*\\d")).match(l);
        if (m.hasMatch()) placed << m.captured(1);
    }
    ASSERT_GE(placed.size(), 3);
    // Ranks skip after a tie: the two swimmers at 40.00 both take place 1, so the next swimmer is
    // 3, not 2.
    EXPECT_EQ(placed.mid(0, 3), (QStringList{"1", "1", "3"}));
    EXPECT_TRUE(byEvent[0].contains(QStringLiteral("大会新")));
    EXPECT_TRUE(byEvent[0].contains(QStringLiteral("種目別競技結果")));

    const QStringList byHeat = print(reports::results::funRpt030502, 0, QStringLiteral("byheat.pdf"));
    // The same events split by heat need more pages than the by-event sheet.
    ASSERT_GT(byHeat.size(), byEvent.size());
    EXPECT_TRUE(byHeat[0].contains(QStringLiteral("組別競技結果")));
    // laps at 50 m under each row of a 100 m event
    bool laps = false;
    // A page counts if it names a 100m event and has a line holding only a time, such as "
    // 31.25", which is how a lap row under a result appears.
    for (const QString& page : byHeat) laps |= page.contains(QRegularExpression(QStringLiteral("100m")))
                                              && page.contains(QRegularExpression(QStringLiteral("\\n\\s+\\d\\d\\.\\d\\d\\s*\\n")));
    EXPECT_TRUE(laps);
    const QStringList records = print(reports::results::funRpt030503, 0, QStringLiteral("records.pdf"));
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records[0].contains(QStringLiteral("新記録一覧")));
    // Exactly the two tied rows given the 大会新 mark in SetUp appear on the record list.
    EXPECT_EQ(records[0].count(QStringLiteral("大会新")), 2);
    // On failure, the prompts of any boxes that were shown are printed.
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
}
