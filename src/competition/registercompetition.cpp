#include "competition/competitionforms.h"

#include "competition/frmKSetEntryList.h"
#include "competition/frmKSetGame.h"
#include "competition/frmKSetPT.h"
#include "competition/frmPrintKyogi.h"
#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "reports/mdlreport.h"

namespace competition {

void registerForms()
{
    forms::registerForm(QString::fromUtf8(kFrmKSetGame), [] { return static_cast<QWidget*>(new frmKSetGame); });
    forms::registerForm(QString::fromUtf8(kFrmKSetEntryList),
                        [] { return static_cast<QWidget*>(new frmKSetEntryList); });
    forms::registerForm(QString::fromUtf8(kFrmKSetPT), [] { return static_cast<QWidget*>(new frmKSetPT); });
    forms::registerForm(QString::fromUtf8(kFrmPrintKyogi), [] { return static_cast<QWidget*>(new frmPrintKyogi); });

    // The competition reports are chosen in their own dialog, which reads
    // who opened it (1: the programme list).
    formtraits::registerTraits(QString::fromUtf8(kFrmKSetGame),
                               {.print = mdlReport::opensPrintDialog(
                                    QString::fromUtf8(kFrmPrintKyogi), forms::Show::Front, forms::Show::Front,
                                    [](mdlReport::ReportRequest& r) { r.glngRptOpt[9] = 1; })});
}

} // namespace competition
