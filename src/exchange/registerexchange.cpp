/*
 * Registers each exchange window with the window service under its name constant, each followed at
 * once by its traits. The windows registered here all get edit set to off, and the standard-record
 * achievers window also gets a print trait. The results CSV writers and the summary dialog and
 * window are registered midway through their own modules' functions, which set their own traits.
 */
#include "exchange/registerexchange.h"

#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "exchange/achievers/frmDataStd.h"
#include "exchange/basicdata/frmDataExport.h"
#include "exchange/exchangeforms.h"
#include "exchange/transfer/frmDataSysCopy.h"
#include "exchange/transfer/frmDataSysRest.h"
#include "exchange/import/frmDataInport.h"
#include "exchange/jpnsys/frmDataJPNSYS.h"
#include "exchange/jpnsys/frmDataJPNSysGame.h"
#include "exchange/summary/frmSeisekiLst.h"
#include "exchange/summary/resultcsv.h"
#include "reports/mdlreport.h"

namespace exchange {

void registerForms()
{
    // The factory casts to QWidget so that every registered callable returns the same type,
    // whatever window it builds.
    forms::registerForm(QString::fromUtf8(kFrmDataSysRest), [] { return static_cast<QWidget*>(new frmDataSysRest); });
    formtraits::registerTraits(QString::fromUtf8(kFrmDataSysRest), {.edit = formtraits::kEditOff});
    forms::registerForm(QString::fromUtf8(kFrmDataInport), [] { return static_cast<QWidget*>(new frmDataInport); });
    // The import window has no rows to edit.
    formtraits::registerTraits(QString::fromUtf8(kFrmDataInport), {.edit = formtraits::kEditOff});
    forms::registerForm(QString::fromUtf8(kFrmDataExport), [] { return static_cast<QWidget*>(new frmDataExport); });
    formtraits::registerTraits(QString::fromUtf8(kFrmDataExport), {.edit = formtraits::kEditOff});
    forms::registerForm(QString::fromUtf8(kFrmDataJPNSYS), [] { return static_cast<QWidget*>(new frmDataJPNSYS); });
    formtraits::registerTraits(QString::fromUtf8(kFrmDataJPNSYS), {.edit = formtraits::kEditOff});
    forms::registerForm(QString::fromUtf8(kFrmDataJPNSysGame), [] { return static_cast<QWidget*>(new frmDataJPNSysGame); });
    formtraits::registerTraits(QString::fromUtf8(kFrmDataJPNSysGame), {.edit = formtraits::kEditOff});
    forms::registerForm(QString::fromUtf8(kFrmDataSysCopy), [] { return static_cast<QWidget*>(new frmDataSysCopy); });
    formtraits::registerTraits(QString::fromUtf8(kFrmDataSysCopy), {.edit = formtraits::kEditOff});
    // These two calls register their own entries: three CSV writers, and the summary dialog and
    // window with copy-only traits instead of edit off.
    resultcsv::registerWriters();
    seiseki::registerSummary();
    forms::registerForm(QString::fromUtf8(kFrmDataStd), [] { return static_cast<QWidget*>(new frmDataStd); });
    // The print trait comes from mdlReport for the report identifier "Rpt040100", so print and
    // preview on this window go to that report.
    formtraits::registerTraits(QString::fromUtf8(kFrmDataStd),
                               {.edit = formtraits::kEditOff, .print = mdlReport::printsReport(QStringLiteral("Rpt040100"))});
}

} // namespace exchange
