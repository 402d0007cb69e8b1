/*
 * Registers the four database maintenance windows with the form registry, each under its name
 * constant with a factory that builds a new widget on every call, and then gives all four the same
 * traits, with the Edit menu turned off.
 */
#include "maintenance/registermaintenance.h"
#include "maintenance/maintenanceforms.h"

#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "maintenance/frmDBUpDate.h"
#include "maintenance/frmDataBP.h"
#include "maintenance/frmDataConv.h"
#include "maintenance/frmDataInit.h"

namespace maintenance {

void registerForms()
{
    // The cast gives each of the four lambdas the same QWidget* return type.
    forms::registerForm(QString::fromUtf8(kFrmDBUpDate), [] { return static_cast<QWidget*>(new frmDBUpDate); });
    forms::registerForm(QString::fromUtf8(kFrmDataBP), [] { return static_cast<QWidget*>(new frmDataBP); });
    forms::registerForm(QString::fromUtf8(kFrmDataConv), [] { return static_cast<QWidget*>(new frmDataConv); });
    forms::registerForm(QString::fromUtf8(kFrmDataInit), [] { return static_cast<QWidget*>(new frmDataInit); });
    // None of them has an Edit menu or prints.
    for (const char* name : {kFrmDBUpDate, kFrmDataBP, kFrmDataConv, kFrmDataInit})
        formtraits::registerTraits(QString::fromUtf8(name), {.edit = formtraits::kEditOff});
}

} // namespace maintenance
