#include "competition/competitionforms.h"

#include "competition/frmKSetEntryList.h"
#include "competition/frmKSetGame.h"
#include "competition/frmKSetPT.h"
#include "competition/frmPrintKyogi.h"
#include "core/app/forms.h"

namespace competition {

void registerForms()
{
    forms::registerForm(QString::fromUtf8(kFrmKSetGame), [] { return static_cast<QWidget*>(new frmKSetGame); });
    forms::registerForm(QString::fromUtf8(kFrmKSetEntryList),
                        [] { return static_cast<QWidget*>(new frmKSetEntryList); });
    forms::registerForm(QString::fromUtf8(kFrmKSetPT), [] { return static_cast<QWidget*>(new frmKSetPT); });
    forms::registerForm(QString::fromUtf8(kFrmPrintKyogi), [] { return static_cast<QWidget*>(new frmPrintKyogi); });
}

} // namespace competition
