#pragma once
#include "core/app/startup.h"
#include <QString>

// The program's entry: splash, single copy per PC, main window.
int Main(int argc, char** argv);

// The splash's check for a second copy: false (after the refusal message)
// when another copy holds the lock in `folder`.
bool funSplashCheck(startup::InstanceLock& lock, const QString& folder);

// Registers the windows that other windows open by name.
void subRegisterForms();
