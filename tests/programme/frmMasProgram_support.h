#pragma once
// What the programme editor's tests share: a fresh meet with its lock table
// and a meet period, answered message boxes, operator-like typing into the
// grid, and a second terminal in another process.
#include "../support/terminal.h"
#include "programme_support.h"

#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QString>
#include <QStringList>

// The programme editor's tests: a meet running 2026/07/25 to 27 in a
// long-course pool with touch pads at both ends; every box answered.
class ProgrammeEditorTest : public ProgrammeTest {
protected:
    void SetUp() override;

    // Scalar of the open meet as an int (Null as -1).
    int number(const QString& sql, const QVariantList& params = {});

    ui::MsgBoxScript boxes;
};

// Types one event into a row: number, sex, stroke, distance, round, heats, date.
void typeEvent(ui::Grid& g, int row, int no, const QString& sex, const QString& stroke, const QString& distance,
               const QString& round, const QString& heats, const QString& date);

// The second terminal's job "programmeSave:N" opens the programme editor,
// enters event N in its empty row and saves (0 saved, 3 refused);
// "eventSet:UID:column:value" and "eventDelete:UID" change or delete one
// stored event under the programme lock.
