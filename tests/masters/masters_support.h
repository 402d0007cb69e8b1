#pragma once
// What the tests of the reference-master windows share: a fresh meet with
// its lock table, operator typing into grid cells, and a second terminal
// that stores rows under a lock of its own.
#include "../support/meetfixture.h"
#include "../support/keys.h"
#include "../support/terminal.h"

#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QString>
#include <QStringList>
#include <ostream>

// Failures print texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class QWidget;

// Texts of columns 1..n of a row.
QStringList rowTexts(const ui::Grid& g, int row, int n);

// Second terminal job "exec:TB:sql" runs one statement under lock TB.
class MastersTest : public WindowFixture {
protected:
    // The boxes of a save, each noting whether a transaction or a lock row of
    // this process was held while it waited.
    void watch(ui::MsgBoxScript& boxes);
    int otherTerminalExec(int lock, const QString& sql);
    int heldElsewhere = 0;
    QStringList heldWhileShown;
};
