#include "shell/Main.h"

#include "core/app/forms.h"

// Every subsystem registers its windows here at start-up, so that menus and
// other windows open them by name (core/app/forms.h).
void subRegisterForms()
{
}
