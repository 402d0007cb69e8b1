#include "seeding/registerseeding.h"

#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "reports/mdlreport.h"
#include "seeding/frmKSetHan.h"
#include "seeding/frmSetHan.h"

namespace seeding {

void registerForms()
{
    forms::registerForm(QStringLiteral("frmSetHan"), [] { return static_cast<QWidget*>(new frmSetHan); });
    // No Edit menu; print and preview give the meet settings sheet; options
    // differing from the stored ones are asked about before 初期ﾒﾆｭｰ.
    formtraits::registerTraits(QStringLiteral("frmSetHan"),
                               {.edit = formtraits::kEditOff,
                                .print = mdlReport::printsReport(QStringLiteral("Rpt010100")),
                                .unsaved = [](QWidget* f) { return static_cast<frmSetHan*>(f)->GetUPD(); }});
    // Final seeding starts from the programme list's current row; it holds
    // nothing to save and has no Edit menu.
    forms::registerForm(QStringLiteral("frmKSetHan"), [] {
        ProgrammeItem hub;
        currentProgrammeItem(hub);
        return static_cast<QWidget*>(new frmKSetHan(hub));
    });
    formtraits::registerTraits(QStringLiteral("frmKSetHan"), {.edit = formtraits::kEditOff});
}

} // namespace seeding
