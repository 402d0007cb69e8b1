#pragma once
// What the tests of the meet-settings windows share: a fresh meet with its
// lock table, a program folder of their own, and a second terminal.
#include "../support/meetfixture.h"
// otherTerminal("take:1021", path) takes a lock from another process.
#include "../support/terminal.h"

#include "../support/stubmain.h"

#include <QString>
#include <QTemporaryDir>

// Jobs of the second terminal for these tests, each a save of its own under
// its lock, in one transaction:
//   "store:TB:table:column:value" sets a column of every row of a table;
//   "addClass:n:name" adds a class.
// timedTerminal runs one and gives its exit code and how long it took.
int timedTerminal(const QString& job, const QString& meetPath, qint64& ms);

// A fresh open meet; the program folder (DiziRer5.ini, the federation lists)
// is an empty temporary folder for the length of the test.
class SettingsTest : public WindowFixture {
protected:
    // The windows as start-up declares them (their print and Edit behaviour).
    void SetUp() override;
    // Writes a text file in CP932 with the given content.
    static void writeCp932(const QString& path, const QString& text);
};


