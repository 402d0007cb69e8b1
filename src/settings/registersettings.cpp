#include "settings/registersettings.h"

#include "core/app/forms.h"
#include "settings/frmSetCourse.h"
#include "settings/frmSetPoint.h"
#include "settings/frmSetPrint.h"
#include "settings/frmSetTaikai.h"

namespace settings {

void registerForms()
{
    forms::registerForm(QStringLiteral("frmSetTaikai"), [] { return static_cast<QWidget*>(new frmSetTaikai); });
    forms::registerForm(QStringLiteral("frmSetCourse"), [] { return static_cast<QWidget*>(new frmSetCourse); });
    forms::registerForm(QStringLiteral("frmSetPrint"), [] { return static_cast<QWidget*>(new frmSetPrint); });
    // No menu item opens the point window; the report request and the Edit
    // menu know it by name.
    forms::registerForm(QStringLiteral("frmSetPoint"), [] { return static_cast<QWidget*>(new frmSetPoint); });
}

} // namespace settings
