#include "seeding/registerseeding.h"

#include "core/app/forms.h"
#include "seeding/frmSetHan.h"

namespace seeding {

void registerForms()
{
    forms::registerForm(QStringLiteral("frmSetHan"), [] { return static_cast<QWidget*>(new frmSetHan); });
}

} // namespace seeding
