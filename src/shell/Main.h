#pragma once
#include "core/app/startup.h"
#include <QString>

// The program's entry: splash, single copy per PC, main window.
// registerAll registers every window and renderer (src/app does it) before
// the main window is made.
int Main(int argc, char** argv, void (*registerAll)());

// The splash's check for a second copy: false (after the refusal message)
// when another copy holds the lock in `folder`.
bool funSplashCheck(startup::InstanceLock& lock, const QString& folder);

