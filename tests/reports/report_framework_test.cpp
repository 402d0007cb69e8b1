#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "support/shell/standins.h"
#include "platform/print/backends.h"
#include "platform/ui/msgbox.h"
#include "reports/frmpreview.h"
#include "reports/mdlreport.h"
#include "test_renderer.h"
#include "support/keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>

using namespace mdlReport;

namespace {

// What a printed document looked like when the driver let go of it.
struct Printout {
    // endDocs and killDocs count the calls that ended or cancelled the document. The tests expect
    // a finished print to show 1 and 0, and a cancelled one 0 and 1.
    std::vector<prn::DrawnPage> pages;
    int endDocs = 0, killDocs = 0;
};

std::vector<Printout>& printouts()
{
    // A function-local static shared by every test; SetUp empties it so each test sees only its
    // own documents.
    static std::vector<Printout> p;
    return p;
}

class KeptRecording : public prn::RecordingSurface {
public:
    // The record is taken in the destructor, so a document shows up in printouts() only once the
    // driver has let go of its surface. Entries appear in the order those surfaces are destroyed.
    ~KeptRecording() override { printouts().push_back({pages(), endDocCalls(), killDocCalls()}); }
};

class ReportFramework : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The request is global and every test changes it, so it starts from default values each
        // time.
        gRpt() = ReportRequest{};
        printouts().clear();
        // Every printer the driver opens records instead of printing; several tests then count the
        // documents it left behind.
        prn::setPrinterFactory([] { return std::make_unique<KeptRecording>(); });
        oldAppPath = gstrAppPath;
        // The framework's ini file is looked up under this path, which writeIni writes into.
        gstrAppPath = dir.path();
        // Each test registers only the renderers it needs; removing all of them here and in
        // TearDown keeps registrations from leaking between tests.
        for (const QString& id : reportIds()) unregisterRenderer(id);
    }
    void TearDown() override
    {
        for (const QString& id : reportIds()) unregisterRenderer(id);
        prn::setPrinterFactory({});
        gstrAppPath = oldAppPath;
        // Preview windows still open at the top level would otherwise be found by the next test's
        // window searches.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmPreview*>(w)) delete w;
    }
    void writeIni(const QByteArray& text)
    {
        // Overwrites the file each time it is called; QFile closes it when f leaves scope, so the
        // file is complete before the next call reads it.
        QFile f(dir.filePath(QStringLiteral("DiziRer5.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir dir;
    QString oldAppPath;
};

} // namespace

TEST_F(ReportFramework, DispatchKnowsTheIdentifiersAndTheirArguments)
{
    // The report families' identifiers, registered with what each renderer
    // takes of the request as its family declares it.
    TestRenderer r;
    // These 21 identifiers take the default arguments; the four registered below add a flag, the
    // target kind or the heat.
    for (const char* id : {"Rpt010100", "Rpt010200", "Rpt010301", "Rpt010302", "Rpt010400", "Rpt020100",
                           "Rpt020200", "Rpt020300", "Rpt020400", "Rpt020500", "Rpt020600", "Rpt020700",
                           "Rpt020800", "Rpt030101", "Rpt030300", "Rpt030400", "Rpt030501", "Rpt030503",
                           "Rpt030504", "Rpt030601", "Rpt040100"})
        registerRenderer(QString::fromLatin1(id), r.fn());
    registerRenderer(QStringLiteral("Rpt030102"), r.fn(), {.flag = true});
    registerRenderer(QStringLiteral("Rpt030602"), r.fn(), {.flag = true});
    registerRenderer(QStringLiteral("Rpt030200"), r.fn(), {.targetKind = true});
    registerRenderer(QStringLiteral("Rpt030502"), r.fn(), {.heat = true});
    // 21 plain registrations plus 4 with options give 25 identifiers.
    EXPECT_EQ(reportIds().size(), 25);
    EXPECT_TRUE(reportIds().contains(QStringLiteral("Rpt030602")));
    prn::RecordingSurface s;

    // Exact match, case included; unknown and empty identifiers select nothing.
    for (const char* id : {"rpt010100", "Rpt999999", ""}) {
        gRpt().gstrRptID = QString::fromLatin1(id);
        // The arguments are the surface, first page, last page, count only, request and target
        // kind; an unselected identifier reports 0 pages and calls no renderer.
        const auto d = dispatch(s, 1, 1, true, gRpt(), 1);
        EXPECT_FALSE(d.selected) << id;
        EXPECT_EQ(d.pages, 0);
    }
    EXPECT_TRUE(r.calls.empty());

    struct Case { const char* id; const char* heatText; int16_t flag; int16_t kind; int32_t wantHeat; int16_t wantFlag; int16_t wantKind; };
    // Each case sets the heat text, flag and kind on the request and gives what the renderer must
    // receive. Only Rpt030502 parses a heat: " 12組" gives 12 and "0" gives 0. Only Rpt030200
    // receives kind 2; the others receive 1. Only the continuous sheets receive the flag:
    // Rpt010100 sent -1 and "7" gets flag 0 and heat 0.
    const Case cases[] = {
        {"Rpt030502", "3", 0, 2, 3, 0, 1},     // heat from its text; kind only for start lists
        {"Rpt030502", "0", 0, 1, 0, 0, 1},     // "0": every heat
        {"Rpt030502", " 12組", 0, 1, 12, 0, 1},
        {"Rpt030200", "5", 0, 2, 0, 0, 2},     // start list gets the target kind
        {"Rpt030102", "", -1, 1, 0, -1, 1},    // continuous sheets get the flag
        {"Rpt030602", "", 0, 1, 0, 0, 1},
        {"Rpt010100", "7", -1, 2, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        r.calls.clear();
        gRpt().gstrRptID = QString::fromLatin1(c.id);
        gRpt().gstrRptHeat = QString::fromUtf8(c.heatText);
        gRpt().gintRptFlag = c.flag;
        // The page range 2 to 3 must reach the renderer unchanged. The 3 that dispatch reports is
        // the page count that TestRenderer returns here.
        const auto d = dispatch(s, 2, 3, true, gRpt(), c.kind);
        EXPECT_TRUE(d.selected);
        EXPECT_EQ(d.pages, 3);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].first, 2);
        EXPECT_EQ(r.calls[0].last, 3);
        EXPECT_EQ(r.calls[0].heat, c.wantHeat);
        EXPECT_EQ(r.calls[0].flag, c.wantFlag);
        EXPECT_EQ(r.calls[0].targetKind, c.wantKind);
    }

    // A window that calls a renderer itself finds it by identifier.
    r.calls.clear();
    // A caller that builds its own arguments supplies its own selection instead of the request's.
    RenderArgs own{s, 1, 1, true, gRpt(), 1, 0, 0, std::nullopt};
    own.selection = QStringLiteral("SELECT プログラム.* FROM プログラム WHERE UID = 70001");
    ASSERT_TRUE(findRenderer(QStringLiteral("Rpt030501")));
    EXPECT_EQ(findRenderer(QStringLiteral("Rpt030501"))(own), 3);
    EXPECT_EQ(r.calls.size(), 1u);
    // With its second argument true, the same identifier yields no renderer.
    EXPECT_FALSE(findRenderer(QStringLiteral("Rpt030501"), true));

    // An identifier whose renderer is not registered behaves as unknown.
    unregisterRenderer(QStringLiteral("Rpt040100"));
    // After unregistering, the lookup is empty and dispatch no longer selects the identifier.
    EXPECT_FALSE(findRenderer(QStringLiteral("Rpt040100")));
    gRpt().gstrRptID = QStringLiteral("Rpt040100");
    EXPECT_FALSE(dispatch(s, 1, 1, true, gRpt(), 1).selected);
}

TEST_F(ReportFramework, ParaModeNeedsModeAndUseBothTrue)
{
    TestRenderer plain, para;
    registerRenderer(QStringLiteral("Rpt030200"), plain.fn(), {.targetKind = true});
    registerParaRenderer(QStringLiteral("Rpt030200"), para.fn());
    registerRenderer(QStringLiteral("Rpt030501"), plain.fn());
    registerParaRenderer(QStringLiteral("Rpt030501"), para.fn());   // not a para report
    prn::RecordingSurface s;

    struct Case { const char* ini; bool para; };
    // Only "yes" or "true" in both Mode and Use, under [Paralympics], turn para mode on, in either
    // case of letters. Mode alone, "1", or keys found only in another section leave it off. The
    // empty ini file is the first case.
    const Case cases[] = {
        {"", false},
        {"[Paralympics]\r\nMode=YES\r\n", false},
        {"[Paralympics]\r\nMode=yes\r\nUse=True\r\n", true},
        {"[Paralympics]\r\nMode=1\r\nUse=TRUE\r\n", false},
        {"[Other]\r\nMode=YES\r\nUse=YES\r\n[Paralympics]\r\nUse=yes\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        writeIni(c.ini);
        EXPECT_EQ(funParaMode(), c.para);
        plain.calls.clear();
        para.calls.clear();
        gRpt().gstrRptID = QStringLiteral("Rpt030200");
        // Rpt030200 goes to the para renderer only when the ini turned para mode on, and to the
        // plain one otherwise; exactly one of the two is called each time.
        dispatch(s, 1, 1, true, gRpt(), 1);
        EXPECT_EQ(para.calls.size(), c.para ? 1u : 0u);
        EXPECT_EQ(plain.calls.size(), c.para ? 0u : 1u);
    }
    para.calls.clear();
    gRpt().gstrRptID = QStringLiteral("Rpt030501");
    dispatch(s, 1, 1, true, gRpt(), 1);
    EXPECT_TRUE(para.calls.empty());
}

TEST_F(ReportFramework, PrintDriverCountsOnNothingThenPrintsEveryPageOnce)
{
    TestRenderer r;
    r.pages = 4;
    registerRenderer(QStringLiteral("Rpt020100"), r.fn());
    gRpt().gstrRptID = QStringLiteral("Rpt020100");
    gRpt().gintLapMode = 1;

    // SubPrint takes the identifier, lap mode and all other options from the global request.
    SubPrint();

    ASSERT_EQ(r.calls.size(), 2u);
    // The first call only counts: it asks for page 1 to 1 on the printer's type, and its count
    // sets the range of the drawing pass.
    EXPECT_TRUE(r.calls[0].countOnly);
    EXPECT_EQ(r.calls[0].targetType, QStringLiteral("Printer"));
    EXPECT_EQ(r.calls[0].first, 1);
    EXPECT_EQ(r.calls[0].last, 1);
    EXPECT_FALSE(r.calls[1].countOnly);
    EXPECT_EQ(r.calls[1].first, 1);
    EXPECT_EQ(r.calls[1].last, 4);
    EXPECT_EQ(r.calls[1].targetKind, 1);

    ASSERT_EQ(printouts().size(), 1u);   // only the drawing pass reached a document
    const Printout& out = printouts()[0];
    EXPECT_EQ(out.endDocs, 1);
    EXPECT_EQ(out.killDocs, 0);
    ASSERT_EQ(out.pages.size(), 4u);
    for (int p = 0; p < 4; ++p) EXPECT_TRUE(out.pages[p].find(TestRenderer::pageTitle(p + 1))) << p;
    // A completed print moves lap mode from 1 to 2; the cancel and error cases below leave it at
    // 1.
    EXPECT_EQ(gRpt().gintLapMode, 2);
}

TEST_F(ReportFramework, PrintDriverCancelsOnErrorAndNegativeCountAndSkipsEmptyReports)
{
    ui::MsgBoxScript boxes;
    TestRenderer r;
    registerRenderer(QStringLiteral("Rpt020100"), r.fn());
    gRpt().gstrRptID = QStringLiteral("Rpt020100");

    // An error on page 2 cancels the whole document: nothing half-printed,
    // whether the renderer lets the error through or traps it and gives 0
    // or a negative count.
    struct Case { int throwOn, trapOn; int32_t trapResult; const char* box; };
    // A thrown error gives a box prefixed "[funPrintControl:5]". A trapped one gives the
    // renderer's own "[funRptTest:3021]", whether it returned 0 or -1. Either way the document is
    // cancelled.
    const Case cases[] = {
        {2, 0, 0, "[funPrintControl:5]描画エラー"},
        {0, 2, 0, "[funRptTest:3021]"},
        {0, 2, -1, "[funRptTest:3021]"},
    };
    r.pages = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        printouts().clear();
        boxes.clear();
        r.throwOnPage = c.throwOn;
        r.trapOnPage = c.trapOn;
        r.trapResult = c.trapResult;
        gRpt().gintLapMode = 1;
        SubPrint();
        ASSERT_EQ(printouts().size(), 1u);
        // The cancelled document reached the printer once and was killed, never ended.
        EXPECT_EQ(printouts()[0].killDocs, 1);
        EXPECT_EQ(printouts()[0].endDocs, 0);
        EXPECT_EQ(gRpt().gintLapMode, 1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QString::fromUtf8(c.box))) << boxes.shown()[0].prompt.toStdString();
    }
    r.throwOnPage = r.trapOnPage = 0;

    // A negative result cancels as well.
    printouts().clear();
    boxes.clear();
    // With -1 returned by the count pass too, the driver never opens a document.
    r.result = -1;
    SubPrint();
    // The count pass already gave a negative count: no document at all.
    EXPECT_TRUE(printouts().empty());
    r.result = 0;

    // No data: the renderer's warning only, no document, and the next
    // print is a full print again (nothing left behind by the zero count).
    r.pages = 0;
    SubPrint();
    EXPECT_TRUE(printouts().empty());
    // A zero count shows only the renderer's own warning and no driver box.
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("該当ﾃﾞｰﾀがありません。 funRptTest")});
    r.pages = 2;
    r.calls.clear();
    SubPrint();
    ASSERT_EQ(printouts().size(), 1u);
    EXPECT_EQ(printouts()[0].pages.size(), 2u);
    // After the zero count, the next print runs both passes and its last call draws.
    EXPECT_FALSE(r.calls.back().countOnly);
}

TEST_F(ReportFramework, PrintDriverWritesAPdfWithTheJapaneseTexts)
{
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    prn::setPrinterFactory([path] { return std::make_unique<prn::PdfSurface>(path); });
    TestRenderer r;
    r.pages = 3;
    registerRenderer(QStringLiteral("Rpt010200"), r.fn());
    gRpt().gstrRptID = QStringLiteral("Rpt010200");
    SubPrint();

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished(30000);
    // pdfinfo must report exactly three pages, matching the renderer's three.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext gives the full-width blank back as blanks: compare without them.
    auto squeeze = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("[\\s\\x{3000}]"))); };
    const QString flat = squeeze(text);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(flat.contains(squeeze(TestRenderer::pageTitle(i)))) << text.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("山田太郎4")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tovra Marlune")));
    // The footer date appears once on each of the three pages.
    EXPECT_EQ(text.count(funFooterDate()), 3);
}

TEST_F(ReportFramework, APrinterThatCannotBeOpenedIsAnErrorNotASuccess)
{
    ui::MsgBoxScript boxes;
    // A PDF path under a folder that does not exist, so the surface cannot be opened.
    prn::setPrinterFactory([] { return std::make_unique<prn::PdfSurface>(QStringLiteral("/nonexistent-folder/x/y.pdf")); });
    TestRenderer r;
    r.pages = 2;
    registerRenderer(QStringLiteral("Rpt010200"), r.fn());
    gRpt().gstrRptID = QStringLiteral("Rpt010200");
    gRpt().gintLapMode = 1;
    SubPrint();
    // The driver reports the failure as an error, leaves lap mode at 1 and creates no file.
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("[SubPrint:482]印刷先を開けませんでした。")});
    EXPECT_EQ(gRpt().gintLapMode, 1);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/nonexistent-folder/x/y.pdf")));
}

TEST_F(ReportFramework, WithoutAPrinterTheDriverWritesAPdfAndSaysWhere)
{
    // The fallback applies only without an installed printer, so the test is skipped on a machine
    // that has one.
    if (prn::printerInstalled()) GTEST_SKIP() << "a printer is installed here";
    ui::MsgBoxScript boxes;
    prn::setPrinterFactory({});
    prn::setFallbackPdfFolder(dir.filePath(QStringLiteral("out")));
    TestRenderer r;
    r.pages = 2;
    registerRenderer(QStringLiteral("Rpt010301"), r.fn());
    gRpt().gstrRptID = QStringLiteral("Rpt010301");
    SubPrint();
    prn::setFallbackPdfFolder(QString());

    ASSERT_EQ(boxes.shown().size(), 1u);
    const QString prompt = boxes.shown()[0].prompt;
    // Everything after the first line break of the prompt, read as the path of the written PDF.
    const QString path = prompt.section(QLatin1Char('\n'), 1);
    EXPECT_TRUE(path.startsWith(dir.filePath(QStringLiteral("out")))) << prompt.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ReportFramework, PageFurnitureDrawsFrameFooterAndNotice)
{
    // Fixes the footer date so the drawn text can be compared exactly; the empty date set after
    // drawing clears it again.
    setFooterDate(QDate(2026, 8, 1));
    prn::RecordingSurface s;
    s.setFontName(QStringLiteral("ＭＳ 明朝"));
    s.setFontSize(14);
    SubDrawFrame(s);
    SubDrawFOT(s, 18, 255, 190, 129);
    setFooterDate(QDate());

    const auto& pg = s.pages().at(0);
    ASSERT_EQ(pg.lines.size(), 5u);
    struct L { double x1, y1, x2, y2; int w; };
    // The first four lines frame the page from 4 to 208 mm across and 2 to 294 mm down, at width
    // 1. Then a width-4 rule runs from the given x to 208 mm at the given y.
    const L want[] = {{4, 2, 208, 2, 1}, {4, 2, 4, 294, 1}, {4, 294, 208, 294, 1}, {208, 2, 208, 294, 1}, {18, 255, 208, 255, 4}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(pg.lines[i].x1, want[i].x1);
        EXPECT_DOUBLE_EQ(pg.lines[i].y1, want[i].y1);
        EXPECT_DOUBLE_EQ(pg.lines[i].x2, want[i].x2);
        EXPECT_DOUBLE_EQ(pg.lines[i].y2, want[i].y2);
        EXPECT_EQ(pg.lines[i].width, want[i].w);
        EXPECT_EQ(pg.lines[i].style, 0);
    }
    ASSERT_EQ(pg.texts.size(), 2u);
    EXPECT_EQ(pg.texts[0].text, QStringLiteral("2026/08/01"));
    EXPECT_DOUBLE_EQ(pg.texts[0].x, 18);
    // Both footer texts sit 2 mm under the rule: 255 + 2 = 257.
    EXPECT_DOUBLE_EQ(pg.texts[0].y, 257);
    EXPECT_EQ(pg.texts[1].text, QStringLiteral("Tovra Marlune"));
    // The second text stands at x plus the offset: 18 + 129 = 147.
    EXPECT_DOUBLE_EQ(pg.texts[1].x, 147);
    EXPECT_DOUBLE_EQ(pg.texts[1].y, 257);
    // Size 9, the caller's face kept.
    EXPECT_DOUBLE_EQ(pg.texts[1].fontSize, 9);
    EXPECT_EQ(pg.texts[1].fontName, QStringLiteral("ＭＳ 明朝"));
    // The rule's width stays set on the surface after the call.
    EXPECT_EQ(s.drawWidth(), 4);

    // Offset 0 puts the name over the date.
    prn::RecordingSurface s0;
    SubDrawFOT(s0, 10, 290, 194, 0);
    // With offset 0, both texts start at the same x.
    EXPECT_DOUBLE_EQ(s0.pages()[0].texts[1].x, s0.pages()[0].texts[0].x);

    ui::MsgBoxScript boxes;
    SubNotFound(QStringLiteral("funRpt010100"));
    SubNotFound(QString());
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("該当ﾃﾞｰﾀがありません。 funRpt010100"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("[Warning]"));
    EXPECT_EQ(boxes.shown()[0].buttons, ui::vbOKOnly);
    // An empty name still ends the prompt with its blank.
    EXPECT_EQ(boxes.shown()[1].prompt, QStringLiteral("該当ﾃﾞｰﾀがありません。 "));
}

TEST_F(ReportFramework, EntryPointsChooseTheReportByWindowName)
{
    ui::MsgBoxScript boxes;
    TestRenderer r;
    registerRenderer(QStringLiteral("Rpt010400"), r.fn());

    StandInTraits declared;   // the windows' print actions as their subsystems declare them

    QWidget other;
    other.setObjectName(QStringLiteral("frmSetTaikai"));
    gRpt().gstrRptID = QStringLiteral("Rpt030200");
    gRpt().gstrFontName1 = QStringLiteral("ＭＳ 明朝");
    // A window with no report of its own returns true without calling any renderer. It clears the
    // identifier, resets the first font and sets gblnPrintOut to -1.
    EXPECT_TRUE(funPrint(&other));
    EXPECT_TRUE(gRpt().gstrRptID.isEmpty());
    EXPECT_EQ(gRpt().gstrFontName1, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(gRpt().gblnPrintOut, -1);
    EXPECT_TRUE(r.calls.empty());

    QWidget point;
    point.setObjectName(QStringLiteral("frmSetPoint"));
    EXPECT_TRUE(funPrint(&point));
    // The points window selects Rpt010400 and prints it, leaving one document.
    EXPECT_EQ(gRpt().gstrRptID, QStringLiteral("Rpt010400"));
    EXPECT_EQ(printouts().size(), 1u);

    EXPECT_TRUE(funPreview(&point));
    // A preview sets gblnPrintOut to 0, where a print left -1.
    EXPECT_EQ(gRpt().gblnPrintOut, 0);
    frmPreview* pv = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frmPreview*>(w); p && !p->isClosing()) pv = p;
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(pv->request().gstrRptID, QStringLiteral("Rpt010400"));
    EXPECT_EQ(pv->pageCount(), 3);

    // The swimmer list refuses an empty grid before any dialog.
    QWidget sensyu;
    sensyu.setObjectName(QStringLiteral("frmMasSensyu"));
    // The grid is looked up by its object name vasData.
    auto* grid = new QTableWidget(5, 3, &sensyu);
    grid->setObjectName(QStringLiteral("vasData"));
    EXPECT_TRUE(funPreview(&sensyu));
    // An empty grid stops with the warning before any dialog or renderer call; one filled cell is
    // enough to pass.
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("該当ﾃﾞｰﾀがありません。")});
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("[Warning]"));
    grid->setItem(2, 1, new QTableWidgetItem(QStringLiteral("山田")));
    boxes.clear();
    EXPECT_TRUE(funPreview(&sensyu));
    EXPECT_TRUE(boxes.shown().empty());
}

// ---- preview window ----

namespace {

frmPreview* openPreview()
{
    // Null when the call opens no window or the window is not a frmPreview.
    QWidget* w = SubPreviewShow();
    return qobject_cast<frmPreview*>(w);
}

void enterPage(frmPreview* p, const QString& text)
{
    p->txtPage->setText(text);
    sendKey(p->txtPage, Qt::Key_Return);
}

bool pageShows(frmPreview* p, int page)
{
    // The title line of the page has ink at its place.
    const QImage img = p->pageImage();
    int dark = 0;
    // The rectangle from 20 to 120 mm across and 10 to 16 mm down, converted at 96 pixels an inch:
    // 10 mm is about 37.8, taken as 37. More than 100 pixels darker than grey 128 count as ink
    // there.
    for (int y = int(10 / 25.4 * 96); y < int(16 / 25.4 * 96); ++y)
        for (int x = int(20 / 25.4 * 96); x < int(120 / 25.4 * 96); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++dark;
    // The ink must also belong to the page the window says it shows.
    return dark > 100 && p->currentPage() == page;
}

} // namespace

TEST_F(ReportFramework, PreviewPagesThroughTheReport)
{
    ui::MsgBoxScript boxes;
    TestRenderer r;
    r.pages = 3;
    registerRenderer(QStringLiteral("Rpt020300"), r.fn());
    gRpt().gstrRptID = QStringLiteral("Rpt020300");
    frmPreview* p = openPreview();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"));
    EXPECT_TRUE(pageShows(p, 1));
    EXPECT_EQ(p->lblMaxPage->text(), QStringLiteral("/3"));
    EXPECT_EQ(p->txtPage->text(), QStringLiteral("1"));
    ASSERT_FALSE(r.calls.empty());
    // The preview draws the page itself on the picture box type, never in count-only mode.
    EXPECT_EQ(r.calls.back().targetType, QStringLiteral("PictureBox"));
    EXPECT_FALSE(r.calls.back().countOnly);

    struct Step { void (frmPreview::*click)(); int page; };
    // Each step is a button and the page expected after it. Up stops at the last page (3) and Down
    // at the first; MaxDown and MaxUp jump to 1 and 3.
    const Step steps[] = {
        {&frmPreview::CmdUp_Click, 2}, {&frmPreview::CmdUp_Click, 3}, {&frmPreview::CmdUp_Click, 3},
        {&frmPreview::CmdDown_Click, 2}, {&frmPreview::CmdMaxDown_Click, 1}, {&frmPreview::CmdDown_Click, 1},
        {&frmPreview::CmdMaxUp_Click, 3}, {&frmPreview::CmdMaxUp_Click, 3},
    };
    for (const auto& s : steps) {
        (p->*s.click)();
        EXPECT_EQ(p->currentPage(), s.page);
        EXPECT_EQ(p->txtPage->text(), QString::number(s.page));
        // Each click redraws only the page it lands on.
        EXPECT_EQ(r.calls.back().first, s.page);
        EXPECT_EQ(r.calls.back().last, s.page);
    }
    EXPECT_EQ(p->Label2->text(), QStringLiteral("印刷プレビュー画面"));

    // The page box: Enter draws the page; outside 1..count is refused.
    enterPage(p, QStringLiteral("2"));
    EXPECT_TRUE(pageShows(p, 2));
    const size_t before = r.calls.size();
    // 0, a page past the count, a negative number and text are refused with a critical box, and no
    // page is redrawn.
    for (const char* bad : {"0", "4", "-1", "x"}) {
        boxes.clear();
        enterPage(p, QString::fromLatin1(bad));
        ASSERT_EQ(boxes.shown().size(), 1u) << bad;
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("そのページは存在しません"));
        EXPECT_EQ(boxes.shown()[0].buttons & ui::vbCritical, ui::vbCritical);
    }
    EXPECT_EQ(r.calls.size(), before);

    // A page button with a box that is not a number stops with the error box.
    boxes.clear();
    p->txtPage->setText(QStringLiteral("abc"));
    p->CmdUp_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The prefix names the handler; the renderer is not called.
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[CmdUp_Click:13]")));
    EXPECT_EQ(r.calls.size(), before);

    // A typed number not confirmed with Enter is where the buttons count from.
    p->txtPage->setText(QStringLiteral("2"));
    p->CmdUp_Click();
    // Up counts from the box's text, 2, rather than from the page last drawn, and lands on 3.
    EXPECT_EQ(p->currentPage(), 3);

    // A page that fails to draw shows the box; the other pages stay reachable.
    boxes.clear();
    r.throwOnPage = 2;
    p->CmdDown_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("[PrintControl:5]描画エラー")});
    // The failed drawing shows its box without changing the page count or the heading, so other
    // pages can still be shown.
    EXPECT_EQ(p->pageCount(), 3);
    EXPECT_EQ(p->Label2->text(), QStringLiteral("印刷プレビュー画面"));
    p->CmdMaxUp_Click();
    EXPECT_TRUE(pageShows(p, 3));
}

TEST_F(ReportFramework, PreviewScrollsThePageInsideItsFrame)
{
    TestRenderer r;
    registerRenderer(QStringLiteral("Rpt020300"), r.fn());
    gRpt().gstrRptID = QStringLiteral("Rpt020300");
    frmPreview* p = openPreview();
    ASSERT_NE(p, nullptr);

    p->resize(600, 500);   // smaller than the page both ways
    // The frame shows a part of the page; the bars range over the rest: document height minus
    // frame height.
    const int vmax = p->picDoc->height() - p->picFrame->height();
    const int hmax = p->picDoc->width() - p->picFrame->width();
    ASSERT_GT(vmax, 0);
    ASSERT_GT(hmax, 0);
    EXPECT_EQ(p->VScroll1->maximum(), vmax);
    EXPECT_EQ(p->HScroll1->maximum(), hmax);
    EXPECT_TRUE(p->VScroll1->isEnabled());
    // Steps are a tenth and a twentieth of the range, rounded; for example, a range of 700 gives
    // 70 and 35.
    EXPECT_EQ(p->VScroll1->pageStep(), qRound(vmax / 10.0));
    EXPECT_EQ(p->VScroll1->singleStep(), qRound(vmax / 20.0));
    // The frame sits under the navigation row, the bars beside and below it.
    EXPECT_EQ(p->picFrame->y(), 40);
    EXPECT_EQ(p->VScroll1->x(), p->picFrame->width());
    EXPECT_EQ(p->HScroll1->y(), p->picFrame->y() + p->picFrame->height());

    p->VScroll1->setValue(120);
    p->HScroll1->setValue(30);
    // The page moves by the negated bar values: horizontal 30 and vertical 120 give (-30, -120).
    EXPECT_EQ(p->picDoc->pos(), QPoint(-30, -120));

    // A later resize keeps the values; a window larger than the page has
    // nothing to scroll.
    p->resize(620, 520);
    EXPECT_EQ(p->VScroll1->value(), 120);
    p->resize(2000, 2000);
    // Once the frame is larger than the page, both bars are disabled.
    EXPECT_FALSE(p->VScroll1->isEnabled());
    EXPECT_FALSE(p->HScroll1->isEnabled());

    // Activation puts the page back at the top left.
    p->resize(600, 500);
    p->VScroll1->setValue(50);
    p->Form_Activate();
    // Activation resets both the bar and the page position, not just one of them.
    EXPECT_EQ(p->VScroll1->value(), 0);
    EXPECT_EQ(p->picDoc->pos(), QPoint(0, 0));
}

TEST_F(ReportFramework, PreviewPrintsAllOrOnePageAndCloses)
{
    ui::MsgBoxScript boxes;
    TestRenderer r;
    r.pages = 3;
    registerRenderer(QStringLiteral("Rpt030200"), r.fn(), {.targetKind = true});
    gRpt().gstrRptID = QStringLiteral("Rpt030200");
    QPointer<frmPreview> p = openPreview();
    ASSERT_TRUE(p);

    p->chkAllPrnt->setChecked(true);
    // F4 prints every page while the all-pages box is checked.
    sendKey(p, Qt::Key_F4);
    ASSERT_EQ(printouts().size(), 1u);
    EXPECT_EQ(printouts()[0].pages.size(), 3u);
    EXPECT_EQ(printouts()[0].endDocs, 1);
    EXPECT_FALSE(r.calls.back().countOnly);
    EXPECT_EQ(r.calls.back().targetType, QStringLiteral("Printer"));
    // Rpt030200 receives target kind 2 when it is printed from a preview.
    EXPECT_EQ(r.calls.back().targetKind, 2);   // the start list from a preview

    p->chkAllPrnt->setChecked(false);
    p->txtPage->setText(QStringLiteral("2"));
    // Unchecked, only the page typed in the box is printed.
    p->cmdPrint_Click();
    ASSERT_EQ(printouts().size(), 2u);
    ASSERT_EQ(printouts()[1].pages.size(), 1u);
    EXPECT_TRUE(printouts()[1].pages[0].find(TestRenderer::pageTitle(2)));

    // A typed page outside the report prints nothing.
    p->txtPage->setText(QStringLiteral("9"));
    p->cmdPrint_Click();
    EXPECT_EQ(printouts().size(), 2u);
    // The out-of-range page shows the same refusal as the page box, and no document is started.
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("そのページは存在しません")});

    // A drawing error cancels the printout; the window and its page count stay.
    boxes.clear();
    r.throwOnPage = 2;
    p->chkAllPrnt->setChecked(true);
    p->cmdPrint_Click();
    ASSERT_EQ(printouts().size(), 3u);
    EXPECT_EQ(printouts()[2].killDocs, 1);
    EXPECT_EQ(printouts()[2].endDocs, 0);
    // A cancelled print leaves the window open.
    EXPECT_TRUE(p->isVisible());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("[PrintControl:5]描画エラー"));
    EXPECT_EQ(p->pageCount(), 3);

    gRpt().gintLapMode = 1;
    sendKey(p->txtPage, Qt::Key_F10);
    // F10 closes the window, sets lap mode to 2 and schedules deletion; the deletion happens once
    // posted events run.
    EXPECT_EQ(gRpt().gintLapMode, 2);
    EXPECT_FALSE(p->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

TEST_F(ReportFramework, ARendererThatNamesALandscapePageGetsItInPrintAndPreview)
{
    TestRenderer wide, tall;
    wide.pages = 2;
    // The fourth argument gives the page orientation used in print and in preview.
    registerRenderer(QStringLiteral("Rpt020200"), wide.fn(), {}, prn::Orientation::Landscape);
    registerRenderer(QStringLiteral("Rpt020100"), tall.fn());
    auto sizes = [](const Printout& out) {
        std::vector<std::pair<double, double>> s;
        for (const auto& page : out.pages) s.emplace_back(page.widthMm, page.heightMm);
        return s;
    };
    using Sizes = std::vector<std::pair<double, double>>;

    // The print driver: landscape sheets, drawn in millimetres of that page.
    gRpt().gstrRptID = QStringLiteral("Rpt020200");
    SubPrint();
    gRpt().gstrRptID = QStringLiteral("Rpt020100");
    SubPrint();
    ASSERT_EQ(printouts().size(), 2u);
    EXPECT_EQ(sizes(printouts()[0]), (Sizes{{297, 210}, {297, 210}}));
    // Coordinates are millimetres on the landscape page, 20 mm across.
    EXPECT_DOUBLE_EQ(printouts()[0].pages[0].find(TestRenderer::pageTitle(1))->x, 20);
    EXPECT_EQ(sizes(printouts()[1]), (Sizes{{210, 297}, {210, 297}, {210, 297}}));

    // The preview shows the landscape page whole, its bars spanning it, and
    // prints it landscape; the same window then takes a portrait report.
    gRpt().gstrRptID = QStringLiteral("Rpt020200");
    auto* p = qobject_cast<frmPreview*>(SubPreviewShowDefault());
    ASSERT_NE(p, nullptr);
    p->resize(600, 500);
    // At 96 pixels an inch, 297 mm gives about 1122.5 and 210 mm about 793.7, which round to 1123
    // × 794.
    EXPECT_EQ(p->pageImage().size(), QSize(1123, 794));
    EXPECT_EQ(p->picDoc->size(), QSize(1123, 794));
    EXPECT_EQ(p->HScroll1->maximum(), 1123 - p->picFrame->width());
    EXPECT_EQ(p->VScroll1->maximum(), 794 - p->picFrame->height());
    EXPECT_TRUE(pageShows(p, 1));
    p->CmdUp_Click();
    EXPECT_EQ(p->pageImage().size(), QSize(1123, 794));
    p->chkAllPrnt->setChecked(true);
    p->cmdPrint_Click();
    ASSERT_EQ(printouts().size(), 3u);
    EXPECT_EQ(sizes(printouts()[2]), (Sizes{{297, 210}, {297, 210}}));

    p->HScroll1->setValue(100);
    gRpt().gstrRptID = QStringLiteral("Rpt020100");
    // The default preview reuses the same window for the portrait report. It swaps the page size,
    // resets the bars and puts the page back at the top left.
    ASSERT_EQ(SubPreviewShowDefault(), p);
    EXPECT_EQ(p->pageImage().size(), QSize(794, 1123));
    EXPECT_EQ(p->HScroll1->maximum(), 794 - p->picFrame->width());
    EXPECT_EQ(p->VScroll1->maximum(), 1123 - p->picFrame->height());
    EXPECT_EQ(p->picDoc->pos(), QPoint(0, 0));
    EXPECT_TRUE(pageShows(p, 1));
}

TEST_F(ReportFramework, PreviewClosesItselfWithoutPagesOrRenderer)
{
    ui::MsgBoxScript boxes;
    TestRenderer empty;
    empty.pages = 0;
    registerRenderer(QStringLiteral("Rpt020800"), empty.fn());
    gRpt().gstrRptID = QStringLiteral("Rpt020800");
    QPointer<frmPreview> p = openPreview();
    // With no pages, the window is either never returned or already closing.
    EXPECT_TRUE(!p || p->isClosing());
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("該当ﾃﾞｰﾀがありません。 funRptTest")});

}

TEST_F(ReportFramework, AReportNobodyRegisteredIsRefusedByName)
{
    ui::MsgBoxScript boxes;
    const QString unknown = QStringLiteral("指定された帳票（Rpt030503）はありません。");
    gRpt().gstrRptID = QStringLiteral("Rpt030503");   // nothing registered
    // Preview and print each refuse an unregistered identifier with a box naming it, three boxes
    // in all.
    EXPECT_EQ(SubPreviewShow(), nullptr);
    EXPECT_EQ(SubPreviewShowDefault(), nullptr);
    SubPrint();
    EXPECT_EQ(boxes.prompts(), (QStringList{unknown, unknown, unknown}));
    EXPECT_TRUE(printouts().empty());

    // From a settings window's 実行 key: its sheet is not registered either.
    StandInTraits declared;
    QWidget point;
    point.setObjectName(QStringLiteral("frmSetPoint"));
    boxes.clear();
    EXPECT_TRUE(funPrint(&point));
    EXPECT_TRUE(funPreview(&point));
    const QString pointSheet = QStringLiteral("指定された帳票（Rpt010400）はありません。");
    // The points window's own sheet is refused the same way, once for print and once for preview.
    EXPECT_EQ(boxes.prompts(), (QStringList{pointSheet, pointSheet}));

    // Once registered, it prints without the notice.
    TestRenderer r;
    registerRenderer(QStringLiteral("Rpt010400"), r.fn());
    boxes.clear();
    EXPECT_TRUE(funPrint(&point));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(printouts().size(), 1u);
}

TEST_F(ReportFramework, APreviewKeepsItsOwnRequest)
{
    TestRenderer a, b;
    a.pages = 3;
    b.pages = 5;
    registerRenderer(QStringLiteral("Rpt020100"), a.fn());
    registerRenderer(QStringLiteral("Rpt020200"), b.fn());

    gRpt().gstrRptID = QStringLiteral("Rpt020100");
    frmPreview* first = openPreview();
    gRpt().gstrRptID = QStringLiteral("Rpt020200");
    frmPreview* second = openPreview();
    ASSERT_TRUE(first && second);
    // The second window drew its own five-page report.
    EXPECT_EQ(second->pageCount(), 5);

    a.calls.clear();
    b.calls.clear();
    first->CmdUp_Click();
    // Both the click and the reactivation call only the first window's renderer, each with its own
    // identifier, even though the global request now names the second report.
    first->Form_Activate();   // switching back to it redraws its own report
    EXPECT_EQ(b.calls.size(), 0u);
    ASSERT_EQ(a.calls.size(), 2u);
    EXPECT_EQ(a.calls[0].id, QStringLiteral("Rpt020100"));
    EXPECT_EQ(first->pageCount(), 3);
    EXPECT_EQ(first->lblMaxPage->text(), QStringLiteral("/3"));
    second->CmdMaxUp_Click();
    EXPECT_EQ(second->currentPage(), 5);
}

TEST_F(ReportFramework, TheDefaultPreviewTakesTheNewRequestAndLeavesTheOthers)
{
    TestRenderer a, b, c;
    a.pages = 2;
    b.pages = 4;
    c.pages = 6;
    registerRenderer(QStringLiteral("Rpt030200"), a.fn(), {.targetKind = true});
    registerRenderer(QStringLiteral("Rpt030501"), b.fn());
    registerRenderer(QStringLiteral("Rpt020100"), c.fn());

    gRpt().gstrRptID = QStringLiteral("Rpt020100");
    auto* own = qobject_cast<frmPreview*>(SubPreviewShow());
    gRpt().gstrRptID = QStringLiteral("Rpt030200");
    // The default window is a separate window from the one opened on its own.
    auto* dflt = qobject_cast<frmPreview*>(SubPreviewShowDefault());
    ASSERT_TRUE(own && dflt);
    EXPECT_NE(own, dflt);
    dflt->CmdUp_Click();
    EXPECT_EQ(dflt->currentPage(), 2);

    // The dialog asks again for another report: the same window shows it from page 1.
    c.calls.clear();
    gRpt().gstrRptID = QStringLiteral("Rpt030501");
    // The default window is reused and takes the new request. It draws the new report once, from
    // page 1, with that report's page count.
    EXPECT_EQ(SubPreviewShowDefault(), dflt);
    EXPECT_EQ(dflt->request().gstrRptID, QStringLiteral("Rpt030501"));
    EXPECT_EQ(dflt->currentPage(), 1);
    EXPECT_EQ(dflt->pageCount(), 4);
    EXPECT_EQ(dflt->lblMaxPage->text(), QStringLiteral("/4"));
    ASSERT_EQ(b.calls.size(), 1u);   // drawn once
    // The window opened on its own keeps its report.
    EXPECT_TRUE(c.calls.empty());
    EXPECT_EQ(own->request().gstrRptID, QStringLiteral("Rpt020100"));
    own->CmdMaxUp_Click();
    EXPECT_EQ(own->currentPage(), 6);

    // Once the default window is closed, the next request opens a new one.
    dflt->cmdClose_Click();
    QPointer<frmPreview> gone = dflt;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    // Once the earlier default window is deleted, the next request opens a new window, distinct
    // from the one still open.
    QWidget* next = SubPreviewShowDefault();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, own);
    EXPECT_EQ(qobject_cast<frmPreview*>(next)->pageCount(), 4);
}

TEST_F(ReportFramework, PrintPassesForWindowsThatCallARendererThemselves)
{
    ui::MsgBoxScript boxes;
    std::vector<std::pair<QString, bool>> seen;
    auto draw = [&](prn::Surface& s, int32_t first, int32_t last, bool countOnly) -> int32_t {
        seen.emplace_back(s.typeName(), countOnly);
        if (!countOnly) {
            for (int32_t p = first; p <= last; ++p) {
                if (p > first) s.NewPage();
                s.setCurrent(20, 20);
                s.Print(QStringLiteral("組別競技結果 %1").arg(p));
                // seen passes 2 only after the first call's two passes. The first call's drawing
                // pass therefore succeeds, and the second call's drawing pass, its fourth pass in
                // all, throws on page 2.
                if (p == 2 && seen.size() > 2) throw std::runtime_error("記録の読み込みに失敗");
            }
        }
        // The count is 2 however many pages are drawn.
        return 2;
    };
    EXPECT_EQ(printPasses(draw, QStringLiteral("cmdPrint_Click")), 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].second);
    EXPECT_FALSE(seen[1].second);
    ASSERT_EQ(printouts().size(), 1u);
    EXPECT_EQ(printouts()[0].pages.size(), 2u);
    EXPECT_EQ(printouts()[0].endDocs, 1);

    // The second print fails on its second page: cancelled, and the box names the window's step.
    EXPECT_EQ(printPasses(draw, QStringLiteral("cmdPrint_Click")), -1);
    ASSERT_EQ(printouts().size(), 2u);
    EXPECT_EQ(printouts()[1].killDocs, 1);
    EXPECT_EQ(printouts()[1].endDocs, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("[cmdPrint_Click:5]記録の読み込みに失敗"));
}

TEST_F(ReportFramework, PreviewAsAChildOfTheMainWindow)
{
    TestRenderer r;
    registerRenderer(QStringLiteral("Rpt020300"), r.fn());
    gRpt().gstrRptID = QStringLiteral("Rpt020300");
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    auto* p = new frmPreview(gRpt());
    QPointer<QMdiSubWindow> sub = area.addSubWindow(p);
    sub->show();
    p->Form_Activate();
    // Inside an MDI area, activation maximises the sub-window that holds the preview.
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(p->pageCount(), 3);
    p->CmdUp_Click();
    EXPECT_EQ(p->currentPage(), 2);
    p->cmdClose_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing the preview also removes its sub-window, once the deferred deletions have run.
    EXPECT_TRUE(area.subWindowList().isEmpty());
}
