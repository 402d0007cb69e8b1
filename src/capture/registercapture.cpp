#include "capture/registercapture.h"

#include "capture/frmKSetOnline.h"
#include "capture/frmSetOnline.h"
#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "core/app/formtraits.h"

namespace capture {

void registerForms()
{
    forms::registerForm(QStringLiteral("frmKSetOnline"), [] { return static_cast<QWidget*>(new frmKSetOnline); });
    forms::registerForm(QStringLiteral("frmSetOnline"), [] { return static_cast<QWidget*>(new frmSetOnline); });
    // The heat-by-heat capture window has no Edit menu.
    formtraits::registerTraits(QStringLiteral("frmKSetOnline"), {.edit = formtraits::kEditOff});
}

} // namespace capture
