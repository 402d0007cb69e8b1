#include "settings/registersettings.h"
#include "settings/settingsforms.h"

#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "platform/ui/grid.h"
#include "reports/mdlreport.h"
#include "settings/frmSetClass.h"
#include "settings/frmSetCourse.h"
#include "settings/frmSetPoint.h"
#include "settings/frmSetPrint.h"
#include "settings/frmSetTaikai.h"

namespace settings {

namespace {

using formtraits::EditCmd;
using formtraits::EditTarget;

// The class grid: copy and paste; Delete hides the active row and stores the
// classes at once, reloading them when the store went through.
EditTarget classTarget(frmSetClass& w, EditCmd cmd)
{
    EditTarget t;
    t.grid = w.vasData;
    switch (cmd) {
    case EditCmd::Copy: break;
    case EditCmd::Paste: t.changed = [&w] { w.LetUPD(true); }; break;
    case EditCmd::Delete:
        t.own = [&w] {
            if (const int row = w.vasData->ActiveRow(); row > 0)
                w.vasData->SetRowHidden(row, true);
            if (w.GetUpdate())
                w.GetListUp(-1);
        };
        break;
    default: return {};
    }
    return t;
}

} // namespace

void registerForms()
{
    forms::registerForm(QString::fromUtf8(kFrmSetTaikai), [] { return static_cast<QWidget*>(new frmSetTaikai); });
    forms::registerForm(QString::fromUtf8(kFrmSetCourse), [] { return static_cast<QWidget*>(new frmSetCourse); });
    forms::registerForm(QString::fromUtf8(kFrmSetPrint), [] { return static_cast<QWidget*>(new frmSetPrint); });
    // No menu item opens the point window; the report request knows it by
    // name.
    forms::registerForm(QString::fromUtf8(kFrmSetPoint), [] { return static_cast<QWidget*>(new frmSetPoint); });

    // The settings sheets print the stored settings; their windows have no
    // Edit menu.
    formtraits::registerTraits(QString::fromUtf8(kFrmSetTaikai), {.edit = formtraits::kEditOff});
    for (const char* name : {kFrmSetCourse, kFrmSetPrint})
        formtraits::registerTraits(QString::fromUtf8(name), {.edit = formtraits::kEditOff,
                                                               .print = mdlReport::printsReport(QStringLiteral("Rpt010100"))});
    formtraits::registerTraits(QString::fromUtf8(kFrmSetPoint),
                               {.edit = formtraits::kEditOff, .print = mdlReport::printsReport(QStringLiteral("Rpt010400"))});
    formtraits::registerTraits(QString::fromUtf8(kFrmSetClass),
                               {.edit = {true, true, true, false, true, false, false},
                                .editTarget = formtraits::editTargetOf<frmSetClass>(classTarget)});
}

} // namespace settings
