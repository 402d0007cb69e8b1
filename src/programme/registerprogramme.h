#pragma once
// The event programme's windows, registered by name at start-up so that the
// menus and the swimmer editors open them (core/app/forms.h).
namespace programme {

void registerForms();

} // namespace programme
