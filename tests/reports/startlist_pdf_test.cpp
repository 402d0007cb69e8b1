// The start list of the sample meet, end to end: through the dispatch and
// the print driver to a PDF file, read back with pdftotext; and the preview's
// pages against the printed ones.
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/print/backends.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"
#include "reports/startlist/startlist.h"
#include "support/meetfixture.h"
#include "support/samplemeet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace mdlReport;

namespace {

// SetUp builds the sample meet and points gstrAppPath at the temporary directory, so that the
// DiziRer5.ini lookup finds only a file the test writes there. It then registers the start list
// renderers and fills the global request with Rpt030200 over every programme UID. TearDown
// restores the path and empties the request, because both are globals that outlive the test.
class SampleStartList : public ::testing::Test {
protected:
    void SetUp() override
    {
        testProgramDir();
        // Kept so that TearDown can put back the path that other tests expect.
        savedAppPath = gstrAppPath;
        QString error;
        ASSERT_TRUE(samplemeet::makeSampleMeet(dir.path(), 1, {}, nullptr, &error)) << error.toStdString();
        gstrAppPath = dir.path();      // DiziRer5.ini of this test, none at first
        // Cleared before it is filled, so nothing from an earlier test's request reaches this one.
        gRpt() = ReportRequest{};
        reports::startlist::registerRenderers();
        QStringList uids;
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT UID FROM プログラム"), dao::dbOpenForwardOnly);
        // The forward-only recordset is read once, joining every UID into the comma list that the
        // report selects.
        for (; !rs.IsEOF(); rs.MoveNext()) uids << rs.Value(0).toString();
        gRpt().gstrRptID = QStringLiteral("Rpt030200");
        gRpt().gstrUIDList = uids.join(QLatin1Char(','));
        // The same two options StartListFixture::SetUp gives its request.
        gRpt().glngRptOpt[1] = 1;
        gRpt().glngRptOpt[2] = 999;
    }
    void TearDown() override
    {
        prn::setPrinterFactory({});
        gdbMeet.Close();
        gstrAppPath = savedAppPath;
        gRpt() = ReportRequest{};
    }
    QTemporaryDir dir;
    QString savedAppPath;
};

QString squeeze(QString t) { return t.remove(QRegularExpression(QStringLiteral("[\\s\\x{3000}]"))); }

} // namespace

TEST_F(SampleStartList, EveryEventPrintsToPdfWithItsLanesInOrder)
{
    ui::MsgBoxScript boxes;
    prn::NullSurface counter;
    // A count-only dispatch on a NullSurface returns the page total without drawing. The printed
    // PDF must later hold exactly that many pages.
    const int32_t total = dispatch(counter, 1, 1, true, gRpt(), 1).pages;
    ASSERT_GT(total, 10);

    const QString path = dir.filePath(QStringLiteral("startlist.pdf"));
    prn::setPrinterFactory([path] { return std::make_unique<prn::PdfSurface>(path); });
    // SubPrint prints the report described by gRpt(). Only its output is checked, so the file at
    // path must exist afterwards.
    SubPrint();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(QLatin1Char('\n')).toStdString();

    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), total);
    for (int n = 1; n <= total; ++n)
        EXPECT_TRUE(pages[n - 1].contains(QRegularExpression(QStringLiteral("Page\\s+%1\\b").arg(n)))) << n;

    // Heat 2 of the first event: each lane's swimmer, affiliation and entry
    // time on one line, the lanes in order.
    dao::Recordset rows = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT r.水路, s.氏名, s.所属名称１, r.エントリータイム FROM 記録マスター r"
                       " JOIN 選手マスター s ON s.選手番号 = r.選手番号 WHERE r.UID = 1 AND r.組 = 2 ORDER BY r.水路"),
        dao::dbOpenForwardOnly);
    // The first event's heat 2 is looked for on the first page only.
    const QString page = pages[0];
    ASSERT_TRUE(page.contains(QRegularExpression(QStringLiteral("競技№：\\s+1\\s"))));
    // The leading space keeps " 2組" from matching inside "12組".
    const int block = page.indexOf(QStringLiteral(" 2組"));
    ASSERT_GE(block, 0);
    int at = block, lanes = 0;
    // Lines are taken from the heat 2 block onward, so a lane row of heat 1 with the same swimmer
    // cannot match first.
    const QStringList lines = page.mid(block).split(QLatin1Char('\n'));
    for (; !rows.IsEOF(); rows.MoveNext()) {
        const QString name = squeeze(rows.Value(1).toString());
        const QString aff = rows.Value(2).toString();
        const QString time = rows.Value(3).toString().trimmed();
        int line = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (squeeze(lines[i]).contains(name) && lines[i].contains(aff)) { line = i; break; }
        ASSERT_GE(line, 0) << name.toStdString();
        // An entry time of 99:99.99 prints no time, so only other times must appear on the row.
        EXPECT_TRUE(time == QLatin1String("99:99.99") || lines[line].contains(time)) << lines[line].toStdString();
        EXPECT_TRUE(lines[line].trimmed().startsWith(QString::number(rows.Value(0).toInt()))) << lines[line].toStdString();
        // Each lane's line must appear strictly after the previous match. Because at starts at the
        // block, the first lane must also follow the heat label.
        const int pos = page.indexOf(lines[line], at);
        EXPECT_GT(pos, at) << "lanes out of order";
        at = pos;
        ++lanes;
    }
    EXPECT_GE(lanes, 6);
}

TEST_F(SampleStartList, PreviewPageIsThePrintedPage)
{
    ui::MsgBoxScript boxes;
    prn::RecordingSurface printer;
    prn::NullSurface counter;
    const int32_t total = dispatch(counter, 1, 1, true, gRpt(), 1).pages;
    ASSERT_EQ(dispatch(printer, 1, total, false, gRpt(), 1).pages, total);
    ASSERT_EQ(int(printer.pages().size()), total);
    // Checks the first, middle and last pages; for a total of 11 these are pages 1, 5 and 11.
    for (int32_t n : {1, total / 2, total}) {
        prn::RecordingSurface picture(false);
        // A kind-2 preview asked for page n still returns the report's full page count, while
        // drawing that one page only.
        EXPECT_EQ(dispatch(picture, n, n, false, gRpt(), 2).pages, total);
        ASSERT_EQ(picture.pages().size(), 1u);
        // The preview's texts must equal those of the matching printed page, at index n - 1.
        EXPECT_EQ(picture.pages()[0].allTexts(), printer.pages()[size_t(n - 1)].allTexts()) << n;
    }
}

TEST_F(SampleStartList, ParaModeDispatchesToTheParaLayouts)
{
    // The ini goes into the directory that gstrAppPath now names, switching on para mode for the
    // dispatch below; its lines end in CRLF.
    QFile ini(dir.filePath(QStringLiteral("DiziRer5.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Paralympics]\r\nMode=TRUE\r\nUse=TRUE\r\n");
    ini.close();
    ui::MsgBoxScript boxes;

    prn::RecordingSurface s;
    const auto d = dispatch(s, 1, 1, false, gRpt(), 1);
    ASSERT_TRUE(d.selected);
    ASSERT_FALSE(s.pages().empty());
    const auto* title = s.pages()[0].find(QStringLiteral("スタートリスト"));
    ASSERT_TRUE(title);
    // The title's position tells the para header apart from the standard one.
    EXPECT_DOUBLE_EQ(title->x, 85);           // the para header's title
    EXPECT_TRUE(s.pages()[0].find(QStringLiteral("（    ）")));

    // The para results by heat take the programme list's selection: none here.
    gRpt().gstrRptID = QStringLiteral("Rpt030502");
    // With heat "0" the para results by heat take their events from the programme list's
    // selection. There is none, so the dispatch still selects the report but shows exactly one
    // prompt, which names funRpt030502.
    gRpt().gstrRptHeat = QStringLiteral("0");
    prn::RecordingSurface r;
    EXPECT_TRUE(dispatch(r, 1, 1, true, gRpt(), 1).selected);
    EXPECT_EQ(boxes.prompts().size(), 1);
    EXPECT_TRUE(boxes.prompts().value(0).contains(QStringLiteral("funRpt030502")));
}
