#pragma once
// The seeding windows, registered by name at start-up so that the menus and
// the programme list open them (core/app/forms.h).
namespace seeding {

void registerForms();

} // namespace seeding
