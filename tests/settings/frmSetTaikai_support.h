#pragma once
// What the tests of the meet-settings windows share: a fresh meet with its
// lock table, a program folder of their own, and a second terminal.
#include "../support/meetfixture.h"
// otherTerminal("take:1021", path) takes a lock from another process.
#include "../support/terminal.h"

#include "../support/stubmain.h"

#include <QString>
#include <QTemporaryDir>

// A fresh open meet; the program folder (DiziRer5.ini, the federation lists)
// is an empty temporary folder for the length of the test.
class SettingsTest : public WindowFixture {
protected:
    // Writes a text file in CP932 with the given content.
    static void writeCp932(const QString& path, const QString& text);
};


