#include "masters/registermasters.h"

#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "masters/frmMasNewRec.h"
#include "masters/frmPrintNew.h"
#include "masters/frmSetNew.h"
#include "masters/masterforms.h"
#include "masters/mastersforms.h"
#include "reports/mdlreport.h"

namespace masters {

namespace {

using formtraits::EditCmd;

template <class W>
void add(const char* name)
{
    forms::registerForm(QString::fromUtf8(name), [] { return static_cast<QWidget*>(new W); });
}

// An editor on the frame: the Edit commands work on its rows and set its
// changed flag; 初期ﾒﾆｭｰ closes it, asking about its edits, in closeOrder.
template <class W>
formtraits::Traits editorTraits(const char* report, int closeOrder)
{
    formtraits::Traits t;
    t.editTarget = formtraits::editTargetOf<W>([](W& w, EditCmd) {
        return formtraits::gridRows(w.vasData, w.markerCol(), [&w] { w.LetUPD(true); });
    });
    if (report) {
        t.print = mdlReport::printsReport(QString::fromUtf8(report));
        t.listReports = {QString::fromUtf8(report)};
        t.listGrid = [](QWidget* form) -> QWidget* {
            auto* w = dynamic_cast<W*>(form);
            return w ? w->vasData : nullptr;
        };
    }
    t.unsaved = formtraits::unsavedOf<W>([](W& w) { return w.GetUPD(); });
    t.closeOrder = closeOrder;
    return t;
}

} // namespace

void registerForms()
{
    add<frmMasDantai>(kFrmMasDantai);
    add<frmMasShozoku>(kFrmMasShozoku);
    add<frmMasDantai2>(kFrmMasDantai2);
    add<frmSetPoolCon>(kFrmSetPoolCon);
    add<frmSetNew>(kFrmSetNew);
    add<frmMasNewRec>(kFrmMasNewRec);
    add<frmPrintNew>(kFrmPrintNew);

    // 初期ﾒﾆｭｰ asks the pool conditions first, then the organisations and
    // the affiliations, before the swimmers' and the programme's editors.
    formtraits::registerTraits(QString::fromUtf8(kFrmSetPoolCon), editorTraits<frmSetPoolCon>(nullptr, 5));
    formtraits::registerTraits(QString::fromUtf8(kFrmMasDantai), editorTraits<frmMasDantai>("Rpt020100", 10));
    formtraits::registerTraits(QString::fromUtf8(kFrmMasShozoku), editorTraits<frmMasShozoku>("Rpt020300", 20));

    // The federation list is read only: its menu offers copying alone.
    formtraits::registerTraits(
        QString::fromUtf8(kFrmMasDantai2),
        {.edit = formtraits::kEditCopyOnly,
         .editTarget = formtraits::editTargetOf<frmMasDantai2>([](frmMasDantai2& w, EditCmd cmd) {
             return cmd == EditCmd::Copy ? formtraits::gridRows(w.vasData, w.markerCol(), {}) : formtraits::EditTarget{};
         }),
         .print = mdlReport::printsReport(QStringLiteral("Rpt020200")),
         .listReports = {QStringLiteral("Rpt020200")},
         .listGrid = [](QWidget* form) -> QWidget* {
             auto* w = dynamic_cast<frmMasDantai2*>(form);
             return w ? w->vasData : nullptr;
         }});

    // The record names have fixed slots: no rows are inserted or cut, and
    // Delete empties the selected slots.
    formtraits::registerTraits(
        QString::fromUtf8(kFrmSetNew),
        {.edit = {true, true, true, false, true, false, false},
         .editTarget = formtraits::editTargetOf<frmSetNew>([](frmSetNew& w, EditCmd cmd) {
             formtraits::EditTarget t = formtraits::gridRows(w.vasData, frmSetNew::ColCut, [&w] { w.LetUPD(true); });
             if (cmd == EditCmd::Delete)
                 t.own = [&w] { w.clearSlots(); };
             return t;
         })});

    // The records editor: the commands work on the grid shown; print and
    // preview open the records print dialog.
    formtraits::registerTraits(
        QString::fromUtf8(kFrmMasNewRec),
        {.editTarget = formtraits::editTargetOf<frmMasNewRec>([](frmMasNewRec& w, EditCmd) {
             return formtraits::gridRows(w.grid(), w.markerCol(), [&w] { w.LetUPD(true); });
         }),
         .print = mdlReport::opensPrintDialog(QString::fromUtf8(kFrmPrintNew), forms::Show::Fresh, forms::Show::Front)});
}

} // namespace masters
