#pragma once
namespace masters {
// Registers the reference-master windows by name.
void registerForms();
} // namespace masters
