#pragma once
// The report module: the report request, the renderer registry and the two
// dispatchers, the print driver, the entry points of the editors' print
// buttons, and the page furniture every renderer shares.
#include "core/app/forms.h"
#include "platform/db/dao.h"
#include "platform/print/surface.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace mdlReport {

// The report request: what a window writes before it prints or previews.
// There is one process-wide request (gRpt()); a preview window keeps its own
// copy, taken when it opens, so a later request does not redraw it.
struct ReportRequest {
    QString gstrRptID;                         // "Rpt" + six digits
    QString gstrFontName1 = QStringLiteral("ＭＳ ゴシック");
    QString gstrFontName2 = QStringLiteral("ＭＳ ゴシック");
    int16_t gblnPrintOut = 0;                  // -1 printer, 0 preview
    std::array<int32_t, 10> glngRptOpt{};      // per-report option slots; (9) who opened the
                                               // competition print dialog: 1 programme list, 2 line-up editor
    std::array<QDate, 10> gdtmRptDate{};       // (0) first, (1) last programme day
    int16_t gintRptFlag = 0;
    int16_t gintRptOrder = 0;
    std::vector<int16_t> gintClassList;        // class numbers, in order
    int16_t gintClassCount = 0;
    QString gstrRptHeat;                       // "0": every heat
    int16_t gintNameKind = 0;
    int16_t gintProgFormat = 0;
    int16_t gintStartHeat = 0;
    int16_t gintLapMode = 2;
    int16_t gintClassIndex = 0;                // class filter of results by event: the class's number (not a list position), 0 none
    QString gstrClassName;                     // text of the chosen class entry, empty when classes are off
    int16_t gintBirthMode = 0;
    int16_t gintFromSeeding = 0;
    QString gstrUIDList;
    int16_t gintStdCount = 0;
    QString gstrStdJudge;
    dao::Database gdbStd;                      // work database of the standard-record screen (a handle)
    QString gstrRecKind, gstrRecClass;
    QStringList gvntStatusWord;                // filled by the results renderers
    int16_t defaultAffiliationSlot = 1;        // 選手使用所属 of the meet, for the report queries
};

// The process-wide request.
ReportRequest& gRpt();

// One call of a renderer. The count pass is an argument of the call (it
// replaces the old global count flag, which a zero count used to leave set).
struct RenderArgs {
    prn::Surface& target;
    int32_t first = 1;
    int32_t last = 1;
    bool countOnly = false;                    // gather and count, draw nothing
    const ReportRequest& req;
    int16_t targetKind = 1;                    // start lists: 1 print driver, 2 preview
    int32_t heat = 0;                          // results by heat: 0 every heat
    int16_t flag = 0;                          // gintRptFlag for the continuous sheets
    std::optional<QString> selection;          // event selection SQL; dispatchers leave it out
};

// A renderer returns the page count of the whole report (0: nothing to
// print, negative: cancel the document). A renderer that traps an error of
// its own shows its box and returns -1; an exception it lets through is
// shown by the dispatcher. Either way the document is thrown away.
using Renderer = std::function<int32_t(RenderArgs&)>;

// What a renderer takes from the request besides the page range: the
// dispatch fills only these members of RenderArgs (the others keep their
// defaults, 1 / 0 / 0), so a renderer never sees a stale heat or flag.
struct RendererTakes {
    bool targetKind = false;   // 1 print driver, 2 preview (start lists)
    bool heat = false;         // Val(gstrRptHeat) (results by heat)
    bool flag = false;         // gintRptFlag (the continuous sheets)
};

// Report families register their renderers by identifier at start-up (each
// family in its own registerRenderers(), called from src/app); the framework
// keeps no list of families or identifiers. The para variant of an
// identifier replaces it in para mode (funParaMode()). A renderer draws on
// A4 portrait unless it names its page: the dispatch sets the page on the
// surface before the renderer draws, so every pass (count, preview
// picture, printer) has the renderer's page.
//   mdlReport::registerRenderer(QStringLiteral("Rpt030502"), fn, {.heat = true});
void registerRenderer(const QString& id, Renderer r, RendererTakes takes = {},
                      prn::Orientation page = prn::Orientation::Portrait);
void registerParaRenderer(const QString& id, Renderer r, RendererTakes takes = {},
                          prn::Orientation page = prn::Orientation::Portrait);
void unregisterRenderer(const QString& id);
bool hasRenderer(const QString& id);
// Runs a registration (the start-up's, say) on an empty registry and gives
// the identifiers it registered more than once: a second family taking an
// identifier silently replaces the first one's renderer. The registry is
// left as it was before the call.
QStringList rendererCollisions(const std::function<void()>& registration);
// The renderer registered for an identifier (the para variant when asked),
// for the windows that call a renderer themselves (seeding, capture); empty
// when none has been registered.
Renderer findRenderer(const QString& id, bool para = false);

// The identifiers registered so far, sorted.
QStringList reportIds();

// True when [Paralympics] Mode and Use of DiziRer5.ini both read true.
bool funParaMode();

// What a dispatch gave: the renderer's result, and whether the identifier
// selected a renderer and whether an error stopped the drawing.
struct DispatchResult {
    int32_t pages = 0;
    bool selected = false;
    bool failed = false;
};
// An error that escapes the renderer is shown under proc.
DispatchResult dispatch(prn::Surface& target, int32_t first, int32_t last, bool countOnly,
                        const ReportRequest& req, int16_t targetKind,
                        const QString& proc = QStringLiteral("funPrintControl"));

// The printer's dispatcher: draws gstrRptID of the process-wide request.
int32_t funPrintControl(prn::Surface& printer, int32_t first, int32_t last, bool countOnly);

// The print driver: counts the pages on a surface that draws nothing, then
// prints pages 1 to the count on the printer. A document whose drawing
// fails is cancelled, never sent half-printed.
void SubPrint(QWidget* form = nullptr);

// The two passes of a print for windows that call a renderer themselves
// (seeding, capture): draw(surface, first, last, countOnly) is run once to
// count on a surface that draws nothing, then for pages 1 to the count on
// the printer. A negative result or an error (thrown, or of the printer)
// cancels the document; an error shows the error box under proc. Returns
// the drawing pass's result, 0 when the count found no page.
using DrawPass = std::function<int32_t(prn::Surface& target, int32_t first, int32_t last, bool countOnly)>;
int32_t printPasses(const DrawPass& draw, const QString& proc = QStringLiteral("SubPrint"));

// Ends a printed document after its drawing pass gave r: a failed pass, a
// result of 0 or less after a count above 0, or an error of the printer
// throws the document away (the printer's error shown under proc);
// otherwise the document is ended, which prints it, and the operator is
// told where the PDF went when no printer is installed. Returns r, or -1
// when the document was thrown away.
int32_t finishDocument(prn::Surface& printer, int32_t r, bool failed, const QString& proc);

// The windows' print buttons and F4: the request is reset (no identifier,
// the Gothic fonts, gblnPrintOut -1 for print, 0 for preview), then the
// window's own print action runs (formtraits::Traits::print, declared where
// its subsystem registers it). A window that declares none prints nothing.
// False when an error stopped it (shown under funPrint / funPreview).
bool funPreview(QWidget* form);
bool funPrint(QWidget* form);

// Print actions for formtraits::Traits::print.
// Prints or previews one report of the framework's dispatch.
std::function<void(QWidget*, bool)> printsReport(const QString& id);
// Opens the window's print dialog by name: on preview shown as onPreview
// asks, on print as onPrint asks; prepare writes what the dialog reads of
// the request (who opened it) first.
std::function<void(QWidget*, bool)> opensPrintDialog(const QString& dialog, forms::Show onPreview, forms::Show onPrint,
                                                     std::function<void(ReportRequest&)> prepare = {});

// Opens one more preview window on the current request and returns it.
QWidget* SubPreviewShow();
// The print dialogs' OK: the current request to the printer (gblnPrintOut
// -1) through the print driver, or (0) into one more preview window.
void SubPrintOrPreview(QWidget* form = nullptr);
// The competition print dialog's preview: its one default window, given the
// current request and brought to the front (opened when it is not open).
// Windows opened by SubPreviewShow keep their own reports.
QWidget* SubPreviewShowDefault();
// Registers the preview window with the window-opening service under
// "frmPreview" (done on first use as well).
void registerReportForms();

// ---- page furniture and look-ups ----

// Outer frame of a programme-format page, (4,2)-(208,294).
void SubDrawFrame(prn::Surface& target);
// Footer rule with the date and "Tovra Marlune" under it.
void SubDrawFOT(prn::Surface& target, int32_t x, int32_t y, int32_t length, int32_t offset);
// The no-data warning, naming the renderer.
void SubNotFound(const QString& name);
// One setting of the 大会設定 row by number: 1 選手使用所属, 2 大会名印刷,
// 3 備考欄, 4 プールコンディション, 5 団体名, 6 学校, 7 ラップ, 8 印刷用競技番号;
// any other number 0. A missing row or a Null field: error box and 0.
int16_t funRefTaikai(int16_t index);
// The event number of the programme row with that UID (32-bit); 0 for UID 0
// (nothing read) and, after the not-registered message, for a UID that is gone.
int32_t funRefKyogiNo(int32_t uid);
// Today's date as the footer prints it (tests may fix it).
QString funFooterDate();
void setFooterDate(const QDate& d);   // invalid date: today

} // namespace mdlReport
