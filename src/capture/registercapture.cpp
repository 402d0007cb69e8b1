#include "capture/registercapture.h"

#include "capture/frmKSetOnline.h"
#include "capture/frmSetOnline.h"
#include "core/app/forms.h"
#include "core/app/formtraits.h"

namespace capture {

void registerForms()
{
    forms::registerForm(QStringLiteral("frmKSetOnline"), []() -> QWidget* {
        // A start refused by the load (no such event or heat; the operator has
        // been told) opens no empty window and leaves the tool bar as it was.
        auto* w = new frmKSetOnline;
        if (w->loaded())
            return w;
        delete w;
        return nullptr;
    });
    forms::registerForm(QStringLiteral("frmSetOnline"), [] { return static_cast<QWidget*>(new frmSetOnline); });
    // The heat-by-heat capture window has no Edit menu.
    formtraits::registerTraits(QStringLiteral("frmKSetOnline"), {.edit = formtraits::kEditOff});
}

} // namespace capture
