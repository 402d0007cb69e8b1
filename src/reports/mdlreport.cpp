/*
 * Keeps the report registry and the one shared report request, and carries a request from a form
 * to a preview window or a printed document. Renderers are registered by report id into a normal
 * map and a para map. A request's gstrRptID picks one, and the para variant is preferred when both
 * Paralympics ini keys are true. Printing runs the chosen renderer twice through dispatch: a
 * counting pass on a surface that draws nothing, then a drawing pass over pages 1 to that count,
 * closed by finishDocument. The remaining functions draw shared page furniture and format the
 * footer date.
 */
#include "reports/mdlreport.h"
#include "core/text/errbox.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "core/config/inifile.h"
#include "core/printer/printer.h"
#include "platform/print/backends.h"
#include "platform/ui/msgbox.h"
#include "reports/frmpreview.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <exception>

namespace mdlReport {

namespace {

struct Registered {
    Renderer fn;
    RendererTakes takes;
    // A default-constructed entry has an empty fn, which every look-up here treats as no renderer.
    prn::Orientation page = prn::Orientation::Portrait;
};

QHash<QString, Registered>& paraRenderers()
{
    // These maps are function-local statics built on first use, so registrations made during
    // static initialisation find them ready.
    static QHash<QString, Registered> r;
    return r;
}

QDate& fixedFooterDate()
{
    // The date stays invalid until setFooterDate is called, and while it is invalid funFooterDate
    // uses today's date.
    static QDate d;
    return d;
}

QHash<QString, Registered>& renderers()
{
    static QHash<QString, Registered> r;
    return r;
}

// The numeric value of a text as Val reads it: leading blanks
// skipped, then an optional sign and digits; anything else ends the number.
int32_t valOf(const QString& s)
{
    // For example, " -12abc" gives -12, "abc" gives 0 and "+7" gives 7; digits outside ASCII end
    // the number.
    const QString t = s.trimmed();
    int i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) neg = t[i++] == QLatin1Char('-');
    qint64 v = 0;
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        v = v * 10 + (t[i].unicode() - '0');
        // A value past INT32_MAX gives 0 instead of a wrapped number, whatever the sign.
        if (v > INT32_MAX) return 0;
    }
    return int32_t(neg ? -v : v);
}

// A Boolean key of DiziRer5.ini; a read that fails counts as false.
bool iniBool(const QString& section, const QString& key)
{
    bool v = false;
    return funINIRead(section, key, v) && v;
}

bool entryPoint(QWidget* form, bool print)
{
    const QString proc = print ? QStringLiteral("funPrint") : QStringLiteral("funPreview");
    try {
        ReportRequest& r = gRpt();
        // The id is cleared, so a report is selected only if the form's print trait sets one; both
        // fonts start at the same fixed name.
        r.gstrRptID.clear();
        r.gstrFontName1 = r.gstrFontName2 = QStringLiteral("ＭＳ ゴシック");
        // -1 marks printing and 0 marks previewing; SubPrintOrPreview branches on this value.
        r.gblnPrintOut = print ? -1 : 0;
        // A form without a print trait does nothing but still returns true; exceptions are shown
        // under funPrint or funPreview and return false.
        if (const formtraits::Traits* t = formtraits::of(form); t && t->print)
            t->print(form, print);
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(proc, e);
        return false;
    }
}

} // namespace

ReportRequest& gRpt()
{
    // The one request that every entry point, dialog and renderer here shares.
    static ReportRequest r;
    return r;
}

namespace {
// Non-null only while rendererCollisions runs its registration callback.
QStringList* gCollisions = nullptr;
}

void registerRenderer(const QString& id, Renderer r, RendererTakes takes, prn::Orientation page)
{
    if (gCollisions && renderers().contains(id)) gCollisions->append(id);
    // A later registration with the same id replaces the earlier one.
    renderers().insert(id, Registered{std::move(r), takes, page});
}
void registerParaRenderer(const QString& id, Renderer r, RendererTakes takes, prn::Orientation page)
{
    if (gCollisions && paraRenderers().contains(id)) gCollisions->append(id + QStringLiteral(" (para)"));
    paraRenderers().insert(id, Registered{std::move(r), takes, page});
}

QStringList rendererCollisions(const std::function<void()>& registration)
{
    // Both maps are copied, emptied for the trial run and then restored, so the live registry ends
    // unchanged. Registering A twice and para B twice returns A and "B (para)".
    const auto saved = renderers();
    const auto savedPara = paraRenderers();
    renderers().clear();
    paraRenderers().clear();
    QStringList found;
    gCollisions = &found;
    registration();
    gCollisions = nullptr;
    renderers() = saved;
    paraRenderers() = savedPara;
    return found;
}

void unregisterRenderer(const QString& id)
{
    renderers().remove(id);
    paraRenderers().remove(id);
}

// Only the normal map is checked, so an id registered only as para reads as absent.
bool hasRenderer(const QString& id) { return renderers().contains(id); }

Renderer findRenderer(const QString& id, bool para)
{
    // An unknown id gives an empty function.
    return para ? paraRenderers().value(id).fn : renderers().value(id).fn;
}

QStringList reportIds()
{
    QStringList ids = renderers().keys();
    ids.sort();
    return ids;
}

bool funParaMode()
{
    return iniBool(QStringLiteral("Paralympics"), QStringLiteral("Mode")) && iniBool(QStringLiteral("Paralympics"), QStringLiteral("Use"));
}

namespace {

// The renderer a request selects: exact match, case included; an
// identifier nobody registered selects nothing. In para mode a para variant
// replaces the renderer.
Registered selectedRenderer(const QString& id)
{
    Registered chosen = renderers().value(id);
    if (funParaMode())
        if (Registered para = paraRenderers().value(id); para.fn) chosen = std::move(para);
    return chosen;
}

// A request for a report nobody registered is refused by name, instead of
// nothing happening.
bool reportReady(const ReportRequest& req)
{
    if (selectedRenderer(req.gstrRptID).fn) return true;
    ui::MsgBox(QStringLiteral("指定された帳票（%1）はありません。").arg(req.gstrRptID), ui::vbExclamation);
    return false;
}

} // namespace

DispatchResult dispatch(prn::Surface& target, int32_t first, int32_t last, bool countOnly,
                        const ReportRequest& req, int16_t targetKind, const QString& proc)
{
    DispatchResult out;
    Registered chosen = selectedRenderer(req.gstrRptID);
    if (!chosen.fn) return out;
    const RendererTakes takes = chosen.takes;
    Renderer fn = std::move(chosen.fn);
    out.selected = true;
    // The renderer's page orientation is set before it runs, in both the counting and the drawing
    // pass.
    target.setOrientation(chosen.page);

    RenderArgs args{target, first, last, countOnly, req, 1, 0, 0, std::nullopt};
    // Each takes flag passes one request value to the renderer: the target kind, the heat read
    // from gstrRptHeat by valOf ("3" gives 3), or gintRptFlag. Without the flag, the default value
    // stays.
    if (takes.targetKind) args.targetKind = targetKind;
    if (takes.heat) args.heat = valOf(req.gstrRptHeat);
    if (takes.flag) args.flag = req.gintRptFlag;
    try {
        out.pages = fn(args);
    } catch (const std::exception& ex) {
        ShowErrBox(proc, ex);
        out.pages = 0;
        out.failed = true;
    }
    // A surface error marks the pass failed even when the renderer returned pages.
    if (target.hasError()) out.failed = true;
    return out;
}

int32_t funPrintControl(prn::Surface& printer, int32_t first, int32_t last, bool countOnly)
{
    // The failed flag is dropped here and only the page count is returned.
    return dispatch(printer, first, last, countOnly, gRpt(), 1).pages;
}

int32_t finishDocument(prn::Surface& printer, int32_t r, bool failed, const QString& proc)
{
    // After a count above 0, a drawing pass that gives no page has failed
    // somewhere (a renderer that trapped its own error): what it drew is
    // not a finished printout.
    if (failed || r <= 0 || printer.hasError()) {
        const QString why = printer.errorText();
        // The partial document is discarded, and a message is shown only when the surface has
        // error text.
        printer.KillDoc();
        if (!why.isEmpty()) ShowErrBox(proc, 482, why);
        return -1;
    }
    printer.EndDoc();
    if (printer.hasError()) {
        ShowErrBox(proc, 482, printer.errorText());
        return -1;
    }
    // When the surface wrote a PDF because no printer was found, the user is told the file's path.
    if (auto* p = dynamic_cast<prn::PrinterSurface*>(&printer); p && p->toPdf() && printer.ended())
        ui::MsgBox(QStringLiteral("プリンタがないため、PDFファイルに出力しました。\n") + p->pdfPath(), ui::vbInformation, QStringLiteral("印刷"));
    return r;
}

int32_t printPasses(const DrawPass& draw, const QString& proc)
{
    // Count pass on a surface that draws nothing: no real document sees it.
    int32_t n = 0;
    try {
        prn::NullSurface counter;
        // The counting pass asks for pages 1 to 1 with countOnly set; its result sets the range of
        // the drawing pass.
        n = draw(counter, 1, 1, true);
    } catch (const std::exception& e) {
        ShowErrBox(proc, e);
        return 0;
    }
    // No pages, or a failed count, prints nothing and returns 0.
    if (n <= 0) return 0;

    // A new surface: A4 portrait in millimetres until the dispatch sets the
    // renderer's page.
    std::unique_ptr<prn::Surface> printer = prn::makePrinter(&printer::CurrentPrinter());
    int32_t r = 0;
    try {
        r = draw(*printer, 1, n, false);
    } catch (const std::exception& e) {
        // A throw discards the partial document and returns -1.
        printer->KillDoc();
        ShowErrBox(proc, e);
        return -1;
    }
    return finishDocument(*printer, r, false, proc);
}

void SubPrint(QWidget* /*form*/)
{
    ReportRequest& req = gRpt();
    if (!reportReady(req)) return;
    const int32_t r = printPasses([&req](prn::Surface& s, int32_t first, int32_t last, bool countOnly) {
        const DispatchResult d = dispatch(s, first, last, countOnly, req, 1);
        // The dispatcher has shown the error; a failed pass prints nothing.
        return d.failed ? -1 : d.pages;
    });
    // Only a printout with pages sets gintLapMode to 2; a count of 0 or a failure leaves it as it
    // was.
    if (r > 0) req.gintLapMode = 2;
}

bool funPreview(QWidget* form) { return entryPoint(form, false); }
bool funPrint(QWidget* form) { return entryPoint(form, true); }

std::function<void(QWidget*, bool)> printsReport(const QString& id)
{
    return [id](QWidget* form, bool print) {
        // The id is captured by value and written into the shared request before each run.
        gRpt().gstrRptID = id;
        if (print) SubPrint(form);
        else SubPreviewShow();
    };
}

std::function<void(QWidget*, bool)> opensPrintDialog(const QString& dialog, forms::Show onPreview, forms::Show onPrint,
                                                     std::function<void(ReportRequest&)> prepare)
{
    return [=](QWidget*, bool print) {
        // prepare, when given, fills the shared request before the dialog opens; the print flag
        // picks which show mode the dialog gets.
        if (prepare) prepare(gRpt());
        forms::showForm(dialog, print ? onPrint : onPreview);
    };
}

void registerReportForms()
{
    // Registers the preview form only if it is not already registered; the factory binds each new
    // preview to the shared request.
    if (!forms::isRegistered(QStringLiteral("frmPreview")))
        forms::registerForm(QStringLiteral("frmPreview"), [] { return new frmPreview(gRpt()); });
}

namespace {

// A preview window made by the window-opening service, drawn at once when
// no main window is there to activate it.
QWidget* showPreview(forms::Show how, frmPreview* reuse)
{
    registerReportForms();
    QWidget* w = reuse;
    if (reuse) {
        // A reused window is given the current request before it is shown again.
        reuse->setRequest(gRpt());
        forms::showWidget(reuse, QStringLiteral("frmPreview"), true);
    } else {
        w = forms::showForm(QStringLiteral("frmPreview"), how);
    }
    if (auto* p = qobject_cast<frmPreview*>(w)) {
        // A window brought back draws the new report from page 1, like a
        // window activated again.
        if (!p->isActivated() || !p->hasDrawnRequest()) p->Form_Activate();
    }
    return w;
}

QPointer<frmPreview>& defaultPreview()
{
    // A QPointer reads null once its window is destroyed, so a closed default preview is never
    // reused.
    static QPointer<frmPreview> p;
    return p;
}

} // namespace

QWidget* SubPreviewShow()
{
    if (!reportReady(gRpt())) return nullptr;
    try {
        return showPreview(forms::Show::New, nullptr);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("SubPreviewShow"), e);
        return nullptr;
    }
}

void SubPrintOrPreview(QWidget* form)
{
    // Any nonzero gblnPrintOut prints, and 0 previews.
    if (gRpt().gblnPrintOut)
        SubPrint(form);
    else
        SubPreviewShow();
}

QWidget* SubPreviewShowDefault()
{
    if (!reportReady(gRpt())) return nullptr;
    try {
        frmPreview* open = defaultPreview();
        // A window that is closing is not reused; a new window is made and remembered in its
        // place.
        if (open && open->isClosing()) open = nullptr;
        QWidget* w = showPreview(forms::Show::New, open);
        if (!open) defaultPreview() = qobject_cast<frmPreview*>(w);
        return w;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("SubPreviewShow"), e);
        return nullptr;
    }
}

// ---- page furniture ----

void SubDrawFrame(prn::Surface& target)
{
    target.setDrawWidth(1);
    target.setDrawStyle(0);
    // Steps of 204 across and 292 down from (4,2) draw the rectangle with corners (4,2) and
    // (208,294).
    target.LineStep(4, 2, 204, 0);
    target.LineStep(4, 2, 0, 292);
    target.LineStep(4, 294, 204, 0);
    target.LineStep(208, 2, 0, 292);
}

void SubDrawFOT(prn::Surface& target, int32_t x, int32_t y, int32_t length, int32_t offset)
{
    target.setFontSize(9);
    target.setDrawWidth(4);
    target.setDrawStyle(0);
    // A horizontal rule of the given length starts at (x,y). The date goes 2 units below its
    // start, and a fixed text goes at x plus offset on the same line.
    target.Line(x, y, double(x) + length, y);
    target.setCurrent(x, double(y) + 2);
    target.PrintStay(funFooterDate());
    target.setCurrentX(double(x) + offset);
    target.PrintStay(QStringLiteral("Tovra Marlune"));
}

void SubNotFound(const QString& name)
{
    ui::MsgBox(QStringLiteral("該当ﾃﾞｰﾀがありません。 ") + name, ui::vbOKOnly, QStringLiteral("[Warning]"));
}

QString funFooterDate()
{
    // The date is formatted as year, zero-padded month and zero-padded day, separated by slashes.
    const QDate d = fixedFooterDate().isValid() ? fixedFooterDate() : QDate::currentDate();
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

// Passing an invalid date returns the footer to today's date.
void setFooterDate(const QDate& d) { fixedFooterDate() = d; }

} // namespace mdlReport
