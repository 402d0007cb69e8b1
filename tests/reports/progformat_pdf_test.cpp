// The programme-format sheets of the sample meet's first day, end to end:
// the print driver's two passes into a PDF file at 8, 10 and 12 heats a page,
// read back with pdftotext, and the preview's pages against the printed ones.
#include "core/db/meetdb.h"
#include "platform/print/backends.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"
#include "reports/progformat/progformat.h"
#include "support/meetfixture.h"
#include "support/samplemeet.h"
#include "sheetcheck.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace mdlReport;

namespace {

// The selection every renderer call in this fixture receives, so all four sheets read the same
// programme rows: each row of one day's programme with its class name and its stroke's iTable.
// Both joins are LEFT JOINs, so a row whose stroke or class has no match is still kept, with those
// columns Null. RTrim on both sides of the stroke match keeps trailing blanks in either column
// from breaking the join.
const QString kFirstDay = QStringLiteral(
    "SELECT プログラム.*,クラス.クラス名称,mt1100.iTable "
    " FROM (プログラム LEFT JOIN mt1100 ON RTrim(プログラム.種目) = RTrim(mt1100.sKind))"
    " LEFT JOIN クラス ON プログラム.クラス番号 = クラス.番号"
    " WHERE プログラム.日付 = '2026/07/25'");

// Drops every whitespace character and the full-width blank U+3000, so text read back from a PDF
// compares however its layout spaced it; for example " 3.  選手  59.10" becomes "3.選手59.10".
QString squeeze(QString t) { return t.remove(QRegularExpression(QStringLiteral("[\\s\\x{3000}]"))); }

// One sheet under test. The id names the trace and the PDF file. The renderer is called through
// call(). The flag goes into RenderArgs: 0 for the one-event sheets and -1 for the continuous ones
// in the table below. results picks the result rows instead of the start rows as the expected
// printout.
struct Sheet {
    const char* id;
    Renderer fn;
    int16_t flag;
    bool results;
};

class SampleProgSheets : public ::testing::Test {
protected:
    // Each test gets a fresh sample meet in its own temporary directory, so no state carries over
    // between tests.
    void SetUp() override
    {
        testProgramDir();
        QString error;
        // A failed build stops the test and prints the builder's error text.
        ASSERT_TRUE(samplemeet::makeSampleMeet(dir.path(), 1, {}, nullptr, &error)) << error.toStdString();
        // Switches both settings on in the meet that was just built, before any sheet reads them.
        gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET 学校 = 1, 団体名 = 1"));
        req.gintNameKind = 1;
        // The main test overrides this per heats-a-page value.
        req.gintProgFormat = 2;
    }
    void TearDown() override
    {
        // Clears the PDF factory that the test installed, so no later print writes to a path
        // inside this fixture's directory, which is deleted with the fixture.
        prn::setPrinterFactory({});
        gdbMeet.Close();
    }

    // Builds the renderer's arguments from the surface, page range and count flag, the shared
    // request, the sheet's flag and the day's selection. It returns whatever the renderer returns;
    // the test reads that value as the page count.
    int32_t call(const Sheet& sh, prn::Surface& s, int32_t first, int32_t last, bool countOnly)
    {
        RenderArgs a{s, first, last, countOnly, req, 1, 0, sh.flag, kFirstDay};
        return sh.fn(a);
    }

    // Holds both the sample meet and the PDFs written by the test; all of it is removed when the
    // fixture is destroyed.
    QTemporaryDir dir;
    ReportRequest req;
};

// The lines of a printout from the line holding the first row on, where each
// later row stands on a later line within the next twelve: each holds its
// lane number, its name and what the sheet prints of its result.
bool rowsInOrder(const QStringList& lines, const std::vector<QStringList>& rows)
{
    // Each line is tried as the position of the first row; the first start at which every row is
    // found wins. With no lines at all, the result is false.
    for (int start = 0; start < lines.size(); ++start) {
        // at is the line of the previous row found. It starts one line before start, so the first
        // row is searched from start itself.
        int at = start - 1;
        bool all = true;
        for (const QStringList& want : rows) {
            int found = -1;
            // The search covers the lines at+1 through at+13. A later row may therefore sit up to
            // twelve lines below the one before it, leaving room for lines in between.
            for (int i = at + 1; i < std::min<int>(lines.size(), at + 14); ++i) {
                const QString sq = squeeze(lines[i]);
                // A line matches when its squeezed text contains every expected piece. The pieces
                // themselves are not squeezed here, so callers pass them without blanks.
                if (std::all_of(want.begin(), want.end(), [&](const QString& w) { return sq.contains(w); })) {
                    found = i;
                    break;
                }
            }
            if (found < 0 || (at < start && found != start)) {
                all = false;
                break;
            }
            at = found;
        }
        if (all) return true;
    }
    return false;
}

} // namespace

TEST_F(SampleProgSheets, FirstDayPrintsToPdfAtEveryHeatsAPage)
{
    ui::MsgBoxScript boxes;
    // Heat 2 of the first individual preliminary of the day.
    dao::Recordset ev = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT UID FROM プログラム INNER JOIN mt1100 ON RTrim(プログラム.種目) = RTrim(mt1100.sKind)"
                       " WHERE 日付 = '2026/07/25' AND 予決 = '予選' AND 組 >= 2 AND mt1100.iTable = 1 ORDER BY 競技番号"),
        dao::dbOpenForwardOnly);
    // The test needs a preliminary of the day that has at least two heats and whose stroke has
    // iTable 1; the earliest by event number is used.
    ASSERT_FALSE(ev.IsEOF());
    const int32_t uid = ev.Value(0).toInt();
    // The swimmers of heat 2 of that event, in lane order, give the rows expected on the printout.
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT r.水路, s.氏名, r.ゴール, r.事由入力ステータス, r.棄権印刷マーク FROM 記録マスター r"
                       " JOIN 選手マスター s ON s.選手番号 = r.選手番号 WHERE r.UID = ? AND r.組 = 2 ORDER BY r.水路"),
        dao::dbOpenForwardOnly, dao::Params{uid});
    std::vector<QStringList> starts, results;
    int timed = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // Lane 3 becomes "3.", which matches the printed " 3." once the line is squeezed.
        const QString lane = rs.Value(0).toString() + QLatin1Char('.');
        // Only the first four characters of the name, with blanks removed, are required on the
        // line.
        const QString name = squeeze(rs.Value(1).toString()).left(4);
        starts.push_back({lane, name});
        const QString goal = rs.Value(2).toString().trimmed();
        // A status of 0 expects the goal time; any other status expects the stored print mark
        // instead.
        QString result = rs.Value(3).toInt() == 0 ? goal : rs.Value(4).toString().trimmed();
        // A row counts as timed only with status 0, a non-empty goal and a goal other than
        // "99:99.99".
        if (rs.Value(3).toInt() == 0 && !goal.isEmpty() && goal != QLatin1String("99:99.99")) ++timed;
        // An empty result adds an empty piece, and every line contains an empty string, so that
        // row is checked by lane and name alone.
        results.push_back({lane, name, squeeze(result)});
    }
    ASSERT_GE(starts.size(), 4u);
    // With fewer rows or times, the order check below would prove little.
    ASSERT_GE(timed, 3);   // the first day has its results

    const Sheet sheets[] = {{"Rpt030101", reports::progformat::funRpt030101, 0, false},
                            {"Rpt030102", reports::progformat::funRpt030102, -1, false},
                            {"Rpt030601", reports::progformat::funRpt030601, 0, true},
                            {"Rpt030602", reports::progformat::funRpt030602, -1, true}};
    for (const Sheet& sh : sheets) {
        for (int perPage : {8, 10, 12}) {
            SCOPED_TRACE(std::string(sh.id) + " " + std::to_string(perPage));
            // The first option is the number of heats a page; the other three are the same for
            // every run.
            req.glngRptOpt = {perPage, 1, 2, 1};
            req.gintProgFormat = perPage == 10 ? 1 : 2;   // the 10-heat one-event sheets with the organisation
            prn::NullSurface counter;
            // The count pass draws nothing: page range 1 to 1, count only, on a surface that keeps
            // nothing. More than one page is required so that the preview checks below compare
            // distinct pages.
            const int32_t count = call(sh, counter, 1, 1, true);
            ASSERT_GT(count, 1);

            // For example "Rpt030101-8.pdf", so each sheet and heats-a-page value has its own
            // file.
            const QString path = dir.filePath(QStringLiteral("%1-%2.pdf").arg(QString::fromUtf8(sh.id)).arg(perPage));
            // Every printer the driver opens from now on is a PDF file at this path; the file is
            // then read back below.
            prn::setPrinterFactory([path] { return std::make_unique<prn::PdfSurface>(path); });
            const int32_t printed = printPasses([&](prn::Surface& s, int32_t first, int32_t last, bool countOnly) {
                return call(sh, s, first, last, countOnly);
            });
            // The driver's page count must equal the one from the count pass.
            ASSERT_EQ(printed, count);
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
            ASSERT_TRUE(p.waitForFinished(60000));
            const QString text = QString::fromUtf8(p.readAllStandardOutput());
            // pdftotext ends each page with a form feed, so the non-empty parts count the pages. A
            // page with no text at all would not be counted.
            EXPECT_EQ(text.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size(), count);
            EXPECT_TRUE(rowsInOrder(text.split(QLatin1Char('\n')), sh.results ? results : starts));

            // The preview of a page is that page of the printout.
            prn::RecordingSurface all;
            // One drawing of every page is the reference that each single-page preview is compared
            // against.
            ASSERT_EQ(call(sh, all, 1, count, false), count);
            ASSERT_EQ(int(all.pages().size()), count);
            for (int n = 0; n < count; ++n) {
                const QStringList faults = sheetFaults(all.pages()[size_t(n)]);
                // The message names the page from 1, not from 0.
                EXPECT_TRUE(faults.isEmpty()) << "page " << n + 1 << ": " << faults.join(QLatin1Char('\n')).toStdString();
            }
            // The first, middle and last pages: a count of 4 gives 1, 2 and 4, and a count of 3
            // gives 1, 2 and 3.
            for (int32_t n : {1, (count + 1) / 2, count}) {
                prn::RecordingSurface picture(false);
                // Drawing one page still returns the full page count.
                EXPECT_EQ(call(sh, picture, n, n, false), count);
                ASSERT_EQ(picture.pages().size(), 1u);
                // Page n is stored at index n - 1 of the full drawing.
                EXPECT_EQ(picture.pages()[0].allTexts(), all.pages()[size_t(n - 1)].allTexts()) << "page " << n;
            }
        }
    }
    // Any message box shown during the whole run fails the test, and its text is printed.
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
}
