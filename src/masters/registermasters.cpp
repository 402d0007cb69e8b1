#include "masters/registermasters.h"

#include "core/app/forms.h"
#include "masters/masterforms.h"

namespace masters {

namespace {
template <class W>
void add(const char* name)
{
    forms::registerForm(QString::fromUtf8(name), [] { return static_cast<QWidget*>(new W); });
}
} // namespace

void registerForms()
{
    add<frmMasDantai>("frmMasDantai");
    add<frmMasShozoku>("frmMasShozoku");
    add<frmMasDantai2>("frmMasDantai2");
    add<frmSetPoolCon>("frmSetPoolCon");
}

} // namespace masters
