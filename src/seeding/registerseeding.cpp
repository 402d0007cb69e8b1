#include "seeding/registerseeding.h"

#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "reports/mdlreport.h"
#include "seeding/frmSetHan.h"

namespace seeding {

void registerForms()
{
    forms::registerForm(QStringLiteral("frmSetHan"), [] { return static_cast<QWidget*>(new frmSetHan); });
    // No Edit menu; print and preview give the meet settings sheet.
    formtraits::registerTraits(QStringLiteral("frmSetHan"), {.edit = formtraits::kEditOff,
                                                             .print = mdlReport::printsReport(QStringLiteral("Rpt010100"))});
}

} // namespace seeding
