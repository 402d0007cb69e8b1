#include "people/peopleforms.h"

#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "people/frmMasSensyuKo.h"
#include "platform/ui/grid.h"

namespace people {

void registerForms()
{
    forms::registerForm(QString::fromUtf8(kFrmMasSensyuKo), [] { return static_cast<QWidget*>(new frmMasSensyuKo); });
    // Every Edit item acts on the entry grid and marks nothing: the window
    // finds its changes by comparing with what is stored. 初期ﾒﾆｭｰ asks it
    // first, so a typed registration is not lost unasked.
    formtraits::Traits t;
    t.editTarget = formtraits::editTargetOf<frmMasSensyuKo>(
        [](frmMasSensyuKo& w, formtraits::EditCmd) { return formtraits::gridRows(w.vasData2, frmMasSensyuKo::ColCut, {}); });
    t.unsaved = formtraits::unsavedOf<frmMasSensyuKo>([](frmMasSensyuKo& w) { return w.Sensyu_check(w.currentNo()) != 0; });
    t.closeOrder = 35;
    formtraits::registerTraits(QString::fromUtf8(kFrmMasSensyuKo), t);
}

} // namespace people
