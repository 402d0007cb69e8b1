#include "exchange/registerexchange.h"

#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "exchange/exchangeforms.h"
#include "exchange/frmDataSysRest.h"

namespace exchange {

void registerForms()
{
    forms::registerForm(QString::fromUtf8(kFrmDataSysRest), [] { return static_cast<QWidget*>(new frmDataSysRest); });
    formtraits::registerTraits(QString::fromUtf8(kFrmDataSysRest), {.edit = formtraits::kEditOff});
}

} // namespace exchange
