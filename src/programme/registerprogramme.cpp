#include "programme/registerprogramme.h"

#include "core/app/forms.h"
#include "programme/frmMasProgram.h"
#include "programme/frmMasSensyuSub.h"
#include "programme/frmPrintTaikaiProgram.h"
#include "programme/frmSetProgTime.h"

namespace programme {

void registerForms()
{
    forms::registerForm(QStringLiteral("frmMasProgram"), [] { return static_cast<QWidget*>(new frmMasProgram); });
    forms::registerForm(QStringLiteral("frmPrintTaikaiProgram"),
                        [] { return static_cast<QWidget*>(new frmPrintTaikaiProgram); });
    forms::registerForm(QStringLiteral("frmSetProgTime"), [] { return static_cast<QWidget*>(new frmSetProgTime); });
    forms::registerForm(QStringLiteral("frmMasSensyuSub"), [] { return static_cast<QWidget*>(new frmMasSensyuSub); });
}

} // namespace programme
