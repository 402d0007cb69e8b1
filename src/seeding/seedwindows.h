#pragma once
// What both seeding windows share: the programme list's rows they work on,
// the straight prints after seeding, and their window frame.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QWidget;

namespace seeding {

// One row of the programme list (frmKSetGame.lstView) as the seeding
// windows read it.
struct ProgrammeItem {
    int row = -1;           // position in the list, -1 when not from the list
    int32_t uid = 0;        // item text
    QString eventNo;        // sub-item 1
    QString sex;            // sub-item 2
    QString stroke;         // sub-item 3
    QString distance;       // sub-item 4
    QString round;          // sub-item 5
    QString classText;      // sub-item 6: "number:name" in class mode
};

// The selected rows of the open programme list, in list order; empty when
// the list is not open.
std::vector<ProgrammeItem> selectedProgrammeItems();
// The current (single selected) row of the programme list.
bool currentProgrammeItem(ProgrammeItem& item);
// Marks a seeded row of the programme list: its heats (sub-item 7) and "済" (8).
void markSeeded(int row, int heats);
// Refreshes the programme list and opens a line-up editor for each event
// (selecting its row first), then selects the row it had again. Nothing
// happens while the list is not open.
void refreshAndOpenLineUps(const std::vector<int32_t>& uids);

// Prints the start list of the events straight to the printer, every heat;
// fromSeeding lays it out as printed after final seeding. The result of
// the print (negative when the document was thrown away).
int32_t printStartList(const QStringList& uids, bool fromSeeding, const QString& proc);
// Prints the results by event of one event, without lap rows.
int32_t printRoundResults(int32_t uid, const QString& proc);

// A child window of fixed size in twips, without minimise and maximise
// buttons, placed at (left, top) twips of the main window once shown.
void setUpWindow(QWidget* w, const QString& name, const QString& title, int twipsWidth, int twipsHeight);
void placeOnce(QWidget* w, int twipsLeft, int twipsTop, bool& placed);

} // namespace seeding
