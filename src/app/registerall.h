#pragma once
// Start-up registration: every subsystem's windows and every report family's
// renderers. The program runs it before its main window is made; tests that
// drive the whole program run it too.
void subRegisterForms();
