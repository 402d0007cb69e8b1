#include "people/peopleforms.h"

#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "people/frmMasSensyu.h"
#include "people/frmMasSensyuKo.h"
#include "people/frmMasTeam.h"
#include "people/frmPrintSensyu.h"
#include "people/entrygrid.h"
#include "reports/mdlreport.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/grid.h"

namespace people {

void registerForms()
{
    forms::registerForm(QString::fromUtf8(kFrmMasSensyuKo), [] { return static_cast<QWidget*>(new frmMasSensyuKo); });
    // Every Edit item acts on the entry grid and marks nothing: the window
    // finds its changes by comparing with what is stored. 初期ﾒﾆｭｰ asks it
    // first, so a typed registration is not lost unasked.
    formtraits::Traits t;
    t.editTarget = formtraits::editTargetOf<frmMasSensyuKo>(
        [](frmMasSensyuKo& w, formtraits::EditCmd) { return formtraits::gridRows(w.vasData2, frmMasSensyuKo::ColCut, {}); });
    t.unsaved = formtraits::unsavedOf<frmMasSensyuKo>([](frmMasSensyuKo& w) { return w.Sensyu_check(w.currentNo()) != 0; });
    t.closeOrder = 35;
    formtraits::registerTraits(QString::fromUtf8(kFrmMasSensyuKo), t);

    // The swimmer list: the commands act on the swimmer grid while it is the
    // active control, else on the entry grid; an insert of swimmer rows
    // starts the entry grid blank. Printing opens the swimmer print dialog
    // when the grid holds swimmers.
    forms::registerForm(QString::fromUtf8(kFrmMasSensyu), [] { return static_cast<QWidget*>(new frmMasSensyu); });
    formtraits::Traits l;
    l.editTarget = formtraits::editTargetOf<frmMasSensyu>([](frmMasSensyu& w, formtraits::EditCmd cmd) {
        if (w.activeControl() == w.vasData) {
            formtraits::EditTarget e = formtraits::gridRows(w.vasData, frmMasSensyu::ColCut, [&w] { w.LetUPD(true); });
            if (cmd == formtraits::EditCmd::Insert)
                e.after = [&w] { w.afterSwimmerInsert(); };
            if (cmd == formtraits::EditCmd::InsertCut) {
                w.traceEntryRow();
                e.after = [&w] { w.findEntryRow(); };
            }
            return e;
        }
        return formtraits::gridRows(w.vasData2, entrygrid::ColCut, [&w] { w.LetEntryUPD(true); });
    });
    const auto dialog = mdlReport::opensPrintDialog(QString::fromUtf8(kFrmPrintSensyu), forms::Show::Front, forms::Show::Front);
    l.print = [dialog](QWidget* form, bool print) {
        auto* w = dynamic_cast<frmMasSensyu*>(form);
        if (w && w->lastDataRow() <= 0) {
            ui::MsgBox(QStringLiteral("該当ﾃﾞｰﾀがありません。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
            return;
        }
        dialog(form, print);
    };
    l.unsaved = formtraits::unsavedOf<frmMasSensyu>([](frmMasSensyu& w) { return w.GetUPD() || w.GetEntryUPD(); });
    l.closeOrder = 30;
    // The swimmer, entry and swimmer-data lists are printed from its swimmer grid.
    l.listReports = {QStringLiteral("Rpt020400"), QStringLiteral("Rpt020500"), QStringLiteral("Rpt020600")};
    l.listGrid = [](QWidget* form) -> QWidget* {
        auto* w = dynamic_cast<frmMasSensyu*>(form);
        return w ? w->vasData : nullptr;
    };
    formtraits::registerTraits(QString::fromUtf8(kFrmMasSensyu), l);

    // The relay teams: the commands act on the team grid; print and preview
    // give the relay-team list of the grid as it stands.
    forms::registerForm(QString::fromUtf8(kFrmMasTeam), [] { return static_cast<QWidget*>(new frmMasTeam); });
    forms::registerForm(QString::fromUtf8(kFrmPrintSensyu), [] { return static_cast<QWidget*>(new frmPrintSensyu); });
    formtraits::Traits tm;
    tm.editTarget = formtraits::editTargetOf<frmMasTeam>([](frmMasTeam& w, formtraits::EditCmd) {
        return formtraits::gridRows(w.vasData, frmMasTeam::ColCut, [&w] { w.LetUPD(true); });
    });
    tm.print = mdlReport::printsReport(QStringLiteral("Rpt020800"));
    tm.unsaved = formtraits::unsavedOf<frmMasTeam>([](frmMasTeam& w) { return w.GetUPD(); });
    tm.closeOrder = 40;
    tm.listReports = {QStringLiteral("Rpt020800")};
    tm.listGrid = [](QWidget* form) -> QWidget* {
        auto* w = dynamic_cast<frmMasTeam*>(form);
        return w ? w->vasData : nullptr;
    };
    formtraits::registerTraits(QString::fromUtf8(kFrmMasTeam), tm);
}

} // namespace people
