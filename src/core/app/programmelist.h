#pragma once
// What the programme list window (競技ﾌﾟﾛｸﾞﾗﾑ) offers the other windows and
// the main window's commands: its rows, which of them are selected, and the
// few things others do to it (reload it, show a seeded event, make a row
// current). The list window implements IProgrammeList; the others find the
// open one with forms::findOffer<IProgrammeList>() and link nothing of it.
#include <QList>
#include <QString>
#include <optional>

// One row of the list as the others read it (texts as shown).
struct ProgrammeRow {
    int row = -1;        // position in the list
    QString uid;         // the programme row's UID as text
    QString eventNo;     // 競技番号
    QString sex;
    QString stroke;
    QString distance;
    QString round;       // 予決 (trailing blanks as shown)
    QString classText;   // "number:name" while the meet uses classes
};

class IProgrammeList {
public:
    virtual ~IProgrammeList() = default;
    // Number of rows in the list.
    virtual int programmeCount() const = 0;
    // The selected rows, in the list's order.
    virtual QList<ProgrammeRow> selectedProgrammes() const = 0;
    // The current row, selected or not (the list's first row when none has
    // the focus); empty when the list is empty.
    virtual std::optional<ProgrammeRow> currentProgramme() const = 0;
    // Fills the list again from the meet; false after a failure (shown).
    virtual bool reloadProgrammes() = 0;
    // Shows a seeded event in its row: its heat count and "済".
    virtual void showSeeded(int row, int heats) = 0;
    // Makes the row current and the only one selected, scrolled into view.
    virtual void setCurrentProgramme(int row) = 0;
    // Reads every row's heats, seeding and results states again (rows come
    // and go too); the current and selected events stay so.
    virtual void refreshStates() = 0;
};

// A heat was stored, seeded or cleared: the open programme list, if any,
// shows the events' states as they are stored now.
void programmeStatesChanged();

// The checks before a seeding window opens over the list's selection; each
// shows its message and gives false when the selection does not fit (no
// list counts as no selection).
// Heats and timed finals: at least one row, every one 予選 or タイム決勝.
bool funCheckHeatSeeding(const IProgrammeList* list);
// Finals: exactly one row, and its round one that has a final (予選, 準決勝,
// 決勝, Ａ決勝, Ｂ決勝).
bool funCheckFinalSeeding(const IProgrammeList* list);
