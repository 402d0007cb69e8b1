#pragma once
// The event programme's windows, registered by name at start-up so that the
// menus, the swimmer editors and the report entry points open them
// (core/app/forms.h).
namespace programme {

void registerForms();

} // namespace programme
