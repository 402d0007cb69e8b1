#include "support/programfolder.h"
#include "support/terminal.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // What tests write into the program folder stays out of the build.
    subUseScratchProgramFolder();
    // Started again by a test as a second terminal on its meet file.
    if (const int rc = runTerminalJobIfAsked(); rc >= 0)
        return rc;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
