#include "support/programfolder.h"
#include "support/terminal.h"

#include "platform/ui/msgbox.h"

#include <QApplication>
#include <gtest/gtest.h>

#ifdef MARLUNE_LSAN_SUPPRESSIONS
// The sanitizer build: leaks of system libraries that are not ours are listed
// in the suppressions file; a finding stops a test with its stack.
extern "C" __attribute__((used)) const char* __lsan_default_options()
{
    return "suppressions=" MARLUNE_LSAN_SUPPRESSIONS;
}
extern "C" __attribute__((used)) const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::showBoxesInDialogs();
    // What tests write into the program folder stays out of the build.
    subUseScratchProgramFolder();
    // Started again by a test as a second terminal on its meet file.
    if (const int rc = runTerminalJobIfAsked(); rc >= 0)
        return rc;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
