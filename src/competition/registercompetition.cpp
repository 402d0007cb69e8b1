/*
 * Registers each competition window with the window service under its name constant, then declares
 * traits for three of them: print actions that open the print dialog, the line-up window's Edit
 * routing and unsaved check, and the search window's Edit menu turned off. It must run before any
 * of these windows is opened by name, because forms::showForm returns null for a name that is not
 * registered.
 */
#include "competition/competitionforms.h"

#include "competition/frmKSetEntryList.h"
#include "competition/frmKSetGame.h"
#include "competition/frmKSetOrder.h"
#include "competition/frmKSetSearch.h"
#include "competition/frmKSetPT.h"
#include "competition/frmPrintKyogi.h"
#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "platform/ui/grid.h"
#include "reports/mdlreport.h"

namespace competition {

void registerForms()
{
    // Each opener returns a new, unshown window; the service then gives it its name and marks it
    // to be deleted on close.
    forms::registerForm(QString::fromUtf8(kFrmKSetGame), [] { return static_cast<QWidget*>(new frmKSetGame); });
    forms::registerForm(QString::fromUtf8(kFrmKSetEntryList),
                        [] { return static_cast<QWidget*>(new frmKSetEntryList); });
    forms::registerForm(QString::fromUtf8(kFrmKSetPT), [] { return static_cast<QWidget*>(new frmKSetPT); });
    forms::registerForm(QString::fromUtf8(kFrmPrintKyogi), [] { return static_cast<QWidget*>(new frmPrintKyogi); });
    forms::registerForm(QString::fromUtf8(kFrmKSetOrder), [] { return static_cast<QWidget*>(new frmKSetOrder); });
    forms::registerForm(QString::fromUtf8(kFrmKSetSearch), [] { return static_cast<QWidget*>(new frmKSetSearch); });

    // The competition reports are chosen in their own dialog, which reads
    // who opened it (1: the programme list).
    formtraits::registerTraits(QString::fromUtf8(kFrmKSetGame),
                               {.print = mdlReport::opensPrintDialog(
                                    QString::fromUtf8(kFrmPrintKyogi), forms::Show::Front, forms::Show::Front,
                                    [](mdlReport::ReportRequest& r) { r.glngRptOpt[9] = 1; })});

    // The line-up window: the lane grid clears with its own delete and takes
    // copy and paste; the reserve grid takes every command, its rows cut
    // with the marker in column 9. The leg grid has no Edit menu.
    formtraits::registerTraits(
        QString::fromUtf8(kFrmKSetOrder),
        {.edit = formtraits::kEditAll,
         .editTarget = formtraits::editTargetOf<frmKSetOrder>([](frmKSetOrder& w, formtraits::EditCmd c) {
             // The reserve grid is tested first, and every command goes to its rows. Cut and
             // insert cut use the marker column, and any change sets the reserve flag, not the
             // lane flag.
             if (w.activeControl() == w.vasData3)
                 return formtraits::gridRows(w.vasData3, frmKSetOrder::HoketuMarker, [&w] { w.LetHoketuUPD(true); });
             // Any other focused control, the leg grid included, gets an empty target, so the
             // command does nothing there.
             if (w.activeControl() != w.vasData)
                 return formtraits::EditTarget{};
             // Delete on the lane grid runs the window's own deletion and then sets the lane
             // changed flag; the grid operation is skipped.
             if (c == formtraits::EditCmd::Delete)
                 return formtraits::EditTarget{.own = [&w] { w.vasDel(); w.LetUPD(true); }};
             // Copy and paste work on the lane grid's rows with marker 0. Insert, cut and insert
             // cut fall through to an empty target.
             if (c == formtraits::EditCmd::Copy || c == formtraits::EditCmd::Paste)
                 return formtraits::gridRows(w.vasData, 0, [&w] { w.LetUPD(true); });
             return formtraits::EditTarget{};
         }),
         .print = mdlReport::opensPrintDialog(QString::fromUtf8(kFrmPrintKyogi), forms::Show::Front,
                                              forms::Show::Front,
                                              [](mdlReport::ReportRequest& r) { r.glngRptOpt[9] = 2; }),
         .unsaved = formtraits::unsavedOf<frmKSetOrder>(
             [](frmKSetOrder& w) { return w.GetUPD() || w.GetHoketuUPD(); }),
         .closeOrder = 70});
    formtraits::registerTraits(QString::fromUtf8(kFrmKSetSearch), {.edit = formtraits::kEditOff});
}

} // namespace competition
