#include "programme/registerprogramme.h"

#include "core/app/forms.h"
#include "programme/frmMasSensyuSub.h"
#include "programme/frmSetProgTime.h"

namespace programme {

void registerForms()
{
    forms::registerForm(QStringLiteral("frmSetProgTime"), [] { return static_cast<QWidget*>(new frmSetProgTime); });
    forms::registerForm(QStringLiteral("frmMasSensyuSub"), [] { return static_cast<QWidget*>(new frmMasSensyuSub); });
}

} // namespace programme
