#include "programme/registerprogramme.h"
#include "programme/programmeforms.h"

#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "platform/ui/grid.h"
#include "programme/frmMasProgram.h"
#include "programme/frmMasSensyuSub.h"
#include "programme/frmPrintTaikaiProgram.h"
#include "programme/frmSetProgTime.h"
#include "reports/mdlreport.h"

namespace programme {

void registerForms()
{
    forms::registerForm(QString::fromUtf8(kFrmMasProgram), [] { return static_cast<QWidget*>(new frmMasProgram); });
    forms::registerForm(QString::fromUtf8(kFrmPrintTaikaiProgram),
                        [] { return static_cast<QWidget*>(new frmPrintTaikaiProgram); });
    forms::registerForm(QString::fromUtf8(kFrmSetProgTime), [] { return static_cast<QWidget*>(new frmSetProgTime); });
    forms::registerForm(QString::fromUtf8(kFrmMasSensyuSub), [] { return static_cast<QWidget*>(new frmMasSensyuSub); });

    // The programme editor: the Edit commands work on its rows (marker
    // column 14); print and preview open the programme print dialog, told it
    // was opened from here; 初期ﾒﾆｭｰ asks about its edits after the masters'.
    formtraits::registerTraits(
        QString::fromUtf8(kFrmMasProgram),
        {.editTarget = formtraits::editTargetOf<frmMasProgram>([](frmMasProgram& w, formtraits::EditCmd) {
             return formtraits::gridRows(w.vasData, 14, [&w] { w.LetUPD(true); });
         }),
         .print = mdlReport::opensPrintDialog(QString::fromUtf8(kFrmPrintTaikaiProgram), forms::Show::Fresh,
                                              forms::Show::Front,
                                              [](mdlReport::ReportRequest& r) { r.glngRptOpt[0] = 1; }),
         .unsaved = formtraits::unsavedOf<frmMasProgram>([](frmMasProgram& w) { return w.GetUPD(); }),
         .closeOrder = 60,
         // The event order list prints the events chosen in its grid.
         .listReports = {QStringLiteral("Rpt010200")},
         .listGrid = [](QWidget* form) -> QWidget* {
             auto* w = dynamic_cast<frmMasProgram*>(form);
             return w ? w->vasData : nullptr;
         }});
}

} // namespace programme
