#include "exchange/registerexchange.h"

#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "exchange/exchangeforms.h"
#include "exchange/frmDataSysRest.h"
#include "exchange/import/frmDataInport.h"

namespace exchange {

void registerForms()
{
    forms::registerForm(QString::fromUtf8(kFrmDataSysRest), [] { return static_cast<QWidget*>(new frmDataSysRest); });
    formtraits::registerTraits(QString::fromUtf8(kFrmDataSysRest), {.edit = formtraits::kEditOff});
    forms::registerForm(QString::fromUtf8(kFrmDataInport), [] { return static_cast<QWidget*>(new frmDataInport); });
    // The import window has no rows to edit.
    formtraits::registerTraits(QString::fromUtf8(kFrmDataInport), {.edit = formtraits::kEditOff});
}

} // namespace exchange
