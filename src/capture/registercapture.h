#pragma once
// The capture windows' registration with the window-opening service.
namespace capture {
void registerForms();
}
