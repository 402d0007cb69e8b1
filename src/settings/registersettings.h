#pragma once
// The meet-settings windows, registered by name at start-up so that the main
// window's menu and tree items and the other windows open them.

namespace settings {

void registerForms();

} // namespace settings
