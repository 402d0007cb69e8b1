// The settings and programme listings of a realistic meet, end to end: from
// their windows to a PDF file, and the preview drawing each page as the
// printout has it.
#include "listing_support.h"

#include "../support/samplemeet.h"
#include "core/app/forms.h"
#include "platform/ui/grid.h"
#include "platform/ui/maskedbox.h"
#include "programme/frmPrintTaikaiProgram.h"
#include "reports/listing/listing.h"
#include "settings/frmSetTaikai.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports::listing;

namespace {

class ListingPdf : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        QString error;
        ASSERT_TRUE(samplemeet::fill(samplemeet::build(), &error)) << error.toStdString();
        // MARLUNE_KEEP_PDF keeps the files for a look at the printed pages.
        if (qEnvironmentVariableIsSet("MARLUNE_KEEP_PDF")) pdfDir.setAutoRemove(false);
        // Each printer the code under test asks for writes the next numbered file, so pdfCount
        // counts the jobs begun and the n-th job writes "n.pdf". The lambda captures this fixture,
        // so TearDown must clear the factory before the fixture is destroyed.
        prn::setPrinterFactory([this] {
            return std::make_unique<prn::PdfSurface>(pdfDir.filePath(QStringLiteral("%1.pdf").arg(++pdfCount)));
        });
    }
    void TearDown() override
    {
        // Clearing the factory first keeps any later print from calling into a destroyed fixture.
        // Forms left open by a test are closed before the base teardown runs.
        prn::setPrinterFactory({});
        for (QWidget* w : forms::openForms()) w->close();
        ListingTest::TearDown();
    }
    // The text of the last PDF written, and its page count.
    QString lastPdfText(int* pages = nullptr) const
    {
        // Always names the newest job's file. With pdfCount still 0 this is "0.pdf", which no job
        // writes, so both tools produce empty output.
        const QString path = pdfDir.filePath(QStringLiteral("%1.pdf").arg(pdfCount));
        if (pages) {
            // pdfinfo prints a "Pages: N" line; when its output has no such line, for example when
            // it is empty, the count becomes -1.
            QProcess info;
            info.start(QStringLiteral("pdfinfo"), {path});
            info.waitForFinished();
            const QString out = QString::fromUtf8(info.readAllStandardOutput());
            const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
            *pages = m.hasMatch() ? m.captured(1).toInt() : -1;
        }
        QProcess p;
        // -layout keeps each printed line's columns on one text line, and "-" sends the text to
        // standard output instead of a file.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static void press(QWidget* w, int key)
    {
        // A key press with no modifiers, sent synchronously, so the form's handler has finished
        // when press returns.
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QTemporaryDir pdfDir;
    int pdfCount = 0;
};

TEST_F(ListingPdf, MeetConditionsF4PrintsTheTypedSettings)
{
    auto* f = new frmSetTaikai;
    forms::showWidget(f, QStringLiteral("frmSetTaikai"), true);
    f->txtText[0]->setText(QStringLiteral("第１回マーリン記録会"));
    f->txtText[3]->setText(QStringLiteral("浜松市"));
    f->txtText4->setPlainText(QStringLiteral("招集は競技開始の30分前\n計時は自動審判"));
    // The typed values are saved before Option1 is chosen and F4 pressed.
    f->CmdSave_Click();
    f->Option1->setChecked(true);
    press(f, Qt::Key_F4);
    // F4 must have started exactly one job; if not, the prompts of the message boxes shown so far
    // explain why.
    ASSERT_EQ(pdfCount, 1) << boxes.prompts().join('/').toStdString();
    int pages = 0;
    const QString text = lastPdfText(&pages);
    EXPECT_TRUE(text.contains(QStringLiteral("第１回マーリン記録会"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("浜松市")));
    EXPECT_TRUE(text.contains(QStringLiteral("招集は競技開始の30分前")));
    EXPECT_TRUE(text.contains(QStringLiteral("計時は自動審判")));
    EXPECT_GE(pages, 1);
}

TEST_F(ListingPdf, ProgrammeDialogF5PrintsEventOrderAndCoverSheets)
{
    // The meet period spans the programme's first to last day, so every event lies inside it.
    const QString first = meet->scalar(QStringLiteral("SELECT MIN(日付) FROM プログラム")).toString();
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 始期間 = ?, 終期間 = (SELECT MAX(日付) FROM プログラム)"), {first});
    // Odd event numbers get side 1 and even ones side 2: 2 - (7 % 2) = 1, 2 - (8 % 2) = 2.
    meet->exec(QStringLiteral("UPDATE プログラム SET 競技面 = 2 - (競技番号 % 2)"));
    auto* d = new frmPrintTaikaiProgram;
    forms::showWidget(d, QStringLiteral("frmPrintTaikaiProgram"), true);
    req().gblnPrintOut = -1;
    const int events = meet->scalar(QStringLiteral("SELECT COUNT(*) FROM プログラム")).toInt();

    d->optList[0]->setChecked(true);
    press(d, Qt::Key_F5);
    int pages = 0;
    QString text = lastPdfText(&pages);
    // The event-order listing holds fifty events a page, so this rounds up: 51 events give (51 +
    // 49) / 50 = 2 pages.
    EXPECT_EQ(pages, (events + 49) / 50);
    EXPECT_TRUE(text.contains(QStringLiteral("競技順序")));
    EXPECT_TRUE(text.contains(QStringLiteral("(競技番号順)")));

    d->optList[2]->setChecked(true);
    // The click handler is called by hand after setChecked, as a real click would run it, before
    // the range 1 to 2 is typed.
    d->optList_Click(2);
    d->txtStart->setText(QStringLiteral("1"));
    d->txtEnd->setText(QStringLiteral("2"));
    press(d, Qt::Key_F5);
    text = lastPdfText(&pages);
    EXPECT_GE(pages, 2);
    EXPECT_TRUE(text.contains(QStringLiteral("第 1 日目")));
    EXPECT_TRUE(text.contains(QStringLiteral("第 2 日目")));

    // The side option adds to the same range; the full-width A and B headings are expected.
    d->chkSidePrint->setChecked(true);
    press(d, Qt::Key_F5);
    text = lastPdfText(&pages);
    EXPECT_GE(pages, 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Ａ")) && text.contains(QStringLiteral("Ｂ")));   // the side headings
    // Three presses of F5, three PDFs.
    EXPECT_EQ(pdfCount, 3) << boxes.prompts().join('/').toStdString();
}

// Every page the preview draws is the page the printer gets.
TEST_F(ListingPdf, PreviewPagesAreThePrintedPages)
{
    const QString first = meet->scalar(QStringLiteral("SELECT MIN(日付) FROM プログラム")).toString();
    // Same period as the dialog test, with classes turned on so class columns are drawn too.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 始期間 = ?, 終期間 = (SELECT MAX(日付) FROM プログラム), クラス分け = -1"), {first});
    meet->exec(QStringLiteral("UPDATE プログラム SET 競技面 = 2 - (競技番号 % 2)"));
    req().gdtmRptDate[0] = QDate::fromString(first, QStringLiteral("yyyy/MM/dd"));
    // The report range runs from the first programme day to five days later.
    req().gdtmRptDate[1] = req().gdtmRptDate[0].addDays(5);
    // The event-order listing reads glngRptOpt[4] = 2 as day order (see the EventOrder tests).
    req().glngRptOpt[4] = 2;
    // the swimmer list editor's grid: number, name, kana of the sample's swimmers
    QList<QStringList> rows;
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 選手番号, 氏名, カナ FROM 選手マスター ORDER BY 選手番号"),
                                              dao::dbOpenSnapshot);
    // At most 300 swimmers go into the grid, in swimmer-number order.
    for (; !rs.IsEOF() && rows.size() < 300; rs.MoveNext())
        rows << QStringList{rs.Value(0).toString(), rs.Value(1).toString(), rs.Value(2).toString()};
    rs.Close();
    openGridWindow(QStringLiteral("frmMasSensyu"), 24, rows);
    req().glngRptOpt[0] = 1;
    req().glngRptOpt[1] = 1;
    req().glngRptOpt[3] = 1;

    // Each renderer is run under its own identifier, since a renderer prints nothing under another
    // one (see the settings tests).
    const struct {
        const char* id;
        mdlReport::Renderer fn;
    } reports[] = {
        {"Rpt010100", funRpt010100}, {"Rpt010200", funRpt010200}, {"Rpt010301", funRpt010301},
        {"Rpt010302", funRpt010302}, {"Rpt020400", funRpt020400}, {"Rpt020500", funRpt020500},
        {"Rpt020600", funRpt020600},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.id);
        req().gstrRptID = QLatin1String(r.id);
        // One printed run of the whole job is compared page by page with a preview of that page
        // alone. The preview must report the same page count, and preview page p must equal
        // printed page p, found at index p - 1.
        const Run printedRun = print(r.fn);
        ASSERT_GT(printedRun.pages, 0) << boxes.prompts().join('/').toStdString();
        ASSERT_EQ(int(printedRun.drawn().size()), printedRun.pages);
        for (int p = 1; p <= printedRun.pages; ++p) {
            const Run shown = render(r.fn, p, p, false);
            ASSERT_EQ(shown.pages, printedRun.pages);
            EXPECT_EQ(shown.drawn()[0].allTexts(), printedRun.drawn()[size_t(p) - 1].allTexts()) << "page " << p;
        }
    }
}

} // namespace
