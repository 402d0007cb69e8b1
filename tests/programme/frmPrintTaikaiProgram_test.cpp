// The programme print dialog: the report request it fills, its day range,
// and its hand-over to the preview and to the print driver.
#include "frmMasProgram_support.h"

#include "core/app/forms.h"
#include "platform/print/backends.h"
#include "programme/frmMasProgram.h"
#include "programme/frmPrintTaikaiProgram.h"
#include "reports/mdlreport.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

using namespace mdlReport;

namespace {

class ProgrammePrint : public ProgrammeEditorTest {
protected:
    void SetUp() override
    {
        ProgrammeEditorTest::SetUp();
        // gRpt is a shared global request. Resetting it in both SetUp and TearDown keeps one
        // test's options out of the next.
        gRpt() = ReportRequest{};
        // Printing draws onto a RecordingSurface instead of a device.
        prn::setPrinterFactory([] { return std::make_unique<prn::RecordingSurface>(); });
        forms::registerForm(QStringLiteral("frmPrintTaikaiProgram"),
                            [] { return static_cast<QWidget*>(new frmPrintTaikaiProgram); });
        for (const char* id : {"Rpt010200", "Rpt010301", "Rpt010302"})
            registerRenderer(QString::fromUtf8(id), [this](RenderArgs& a) {
                seen.push_back({a.req.gstrRptID, a.countOnly, a.req.glngRptOpt[1], a.req.glngRptOpt[2],
                                a.req.glngRptOpt[4], a.req.gdtmRptDate[0], a.req.gdtmRptDate[1]});
                return 1;
            });
    }
    void TearDown() override
    {
        for (const char* id : {"Rpt010200", "Rpt010301", "Rpt010302"})
            unregisterRenderer(QString::fromUtf8(id));
        prn::setPrinterFactory({});
        forms::unregisterForm(QStringLiteral("frmPrintTaikaiProgram"));
        gRpt() = ReportRequest{};
        ProgrammeEditorTest::TearDown();
    }
    int previewCount() { return int(forms::openForms(QStringLiteral("frmPreview")).size()); }

    struct Seen {
        QString id;
        bool countOnly;
        int32_t firstDay, lastDay, order;
        QDate from, to;
    };
    std::vector<Seen> seen;
};

} // namespace

TEST_F(ProgrammePrint, EachChoiceFillsTheRequestAndPreviewsIt)
{
    struct Case {
        int option;
        bool side;
        const char* start;
        const char* end;
        const char* id;
        int order, firstDay, lastDay;   // order: slot 4 (event order list only)
        const char* from;
        const char* to;
    };
    // Options 0 and 1 use Rpt010200 with order slot 1 or 2. Option 2 uses Rpt010301, or Rpt010302
    // with side print, plus a day range. Empty boxes give days 1 to 999. "1.6" becomes day 2, and
    // "x" as the start becomes 1. End day 5 is kept as 5 while its date stops at the last meet
    // day.
    const Case cases[] = {
        {0, false, "", "", "Rpt010200", 1, 0, 0, nullptr, nullptr},
        {1, false, "", "", "Rpt010200", 2, 0, 0, nullptr, nullptr},
        // empty boxes: the whole meet, the end bounded by the last day
        {2, false, "", "", "Rpt010301", 0, 1, 999, "2026/07/25", "2026/07/27"},
        {2, true, "2", "2", "Rpt010302", 0, 2, 2, "2026/07/26", "2026/07/26"},
        // day 0 starts a day before the meet; a rounded day number
        {2, false, "0", "1.6", "Rpt010301", 0, 0, 2, "2026/07/24", "2026/07/26"},
        {2, true, "x", "5", "Rpt010302", 0, 1, 5, "2026/07/25", "2026/07/27"},
    };
    frmPrintTaikaiProgram dlg;
    EXPECT_TRUE(dlg.optList[0]->isChecked());
    // The day range is hidden while option 0 is chosen.
    EXPECT_FALSE(dlg.dayRangeShown());
    int previews = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + c.start + "-" + c.end);
        seen.clear();
        dlg.optList[c.option]->click();
        EXPECT_EQ(dlg.dayRangeShown(), c.option == 2);
        dlg.chkSidePrint->setChecked(c.side);
        dlg.txtStart->setText(QString::fromUtf8(c.start));
        dlg.txtEnd->setText(QString::fromUtf8(c.end));
        // gblnPrintOut 0 selects preview, so each OK opens one more preview form.
        gRpt().gblnPrintOut = 0;
        dlg.cmdOk_Click();
        // Lets the preview form appear before it is counted.
        QApplication::processEvents();
        EXPECT_EQ(previewCount(), ++previews);
        ASSERT_FALSE(seen.empty());
        const Seen& s = seen.back();
        EXPECT_FALSE(s.countOnly);
        EXPECT_EQ(s.id, QString::fromUtf8(c.id));
        if (c.option < 2) {
            EXPECT_EQ(s.order, c.order);
        } else {
            EXPECT_EQ(s.firstDay, c.firstDay);
            EXPECT_EQ(s.lastDay, c.lastDay);
            EXPECT_EQ(s.from.toString(QStringLiteral("yyyy/MM/dd")), QString::fromUtf8(c.from));
            EXPECT_EQ(s.to.toString(QStringLiteral("yyyy/MM/dd")), QString::fromUtf8(c.to));
        }
    }
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();

    // back to option 0: the range hides but keeps the typed days
    dlg.optList[0]->click();
    EXPECT_FALSE(dlg.dayRangeShown());
    dlg.optList[2]->click();
    EXPECT_EQ(dlg.txtEnd->text(), QStringLiteral("5"));
}

TEST_F(ProgrammePrint, EditorButtonOpensTheDialogAndItsKeysPrintAndClose)
{
    frmMasProgram editor;
    // preview: the dialog always starts from its defaults
    editor.optPrint[1]->setChecked(true);
    editor.CmdExit_Click();
    auto* dlg = qobject_cast<frmPrintTaikaiProgram*>(forms::findForm(QStringLiteral("frmPrintTaikaiProgram")));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(gRpt().glngRptOpt[0], 1);
    dlg->optList[1]->click();
    // A second click leaves one dialog open, back at option 0 after processEvents.
    editor.CmdExit_Click();
    QApplication::processEvents();
    dlg = qobject_cast<frmPrintTaikaiProgram*>(forms::findForm(QStringLiteral("frmPrintTaikaiProgram")));
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->optList[0]->isChecked());
    EXPECT_EQ(forms::openForms(QStringLiteral("frmPrintTaikaiProgram")).size(), 1);

    // print: F5 counts, then prints every page on the printer
    editor.optPrint[0]->setChecked(true);
    // Choosing print sets gblnPrintOut to -1.
    editor.CmdExit_Click();
    EXPECT_EQ(gRpt().gblnPrintOut, -1);
    seen.clear();
    // F5 renders twice: a counting pass, then the printing pass. No preview opens.
    sendKey(dlg, Qt::Key_F5);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].countOnly);
    EXPECT_FALSE(seen[1].countOnly);
    EXPECT_EQ(seen[1].id, QStringLiteral("Rpt010200"));
    EXPECT_EQ(previewCount(), 0);

    // keys other than F5 and F9 do nothing; F9 closes
    seen.clear();
    // F4 renders nothing. F9 closes the dialog once events are processed.
    sendKey(dlg, Qt::Key_F4);
    EXPECT_TRUE(seen.empty());
    sendKey(dlg, Qt::Key_F9);
    QApplication::processEvents();
    EXPECT_EQ(forms::findForm(QStringLiteral("frmPrintTaikaiProgram")), nullptr);
}
