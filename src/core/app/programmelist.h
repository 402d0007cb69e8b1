#pragma once
// What the programme list window (競技ﾌﾟﾛｸﾞﾗﾑ) offers the other windows and
// the main window's commands: its rows and which of them are selected. The
// list window implements IProgrammeList; the others find the open one with
// forms::findOffer<IProgrammeList>() and link nothing of it.
#include <QList>
#include <QString>
#include <optional>

// One row of the list as the commands read it.
struct ProgrammeRow {
    QString uid;     // the row's first column: the programme row's UID as text
    QString round;   // the 予決 column (trailing blanks as shown)
};

class IProgrammeList {
public:
    virtual ~IProgrammeList() = default;
    // Number of rows in the list.
    virtual int programmeCount() const = 0;
    // The selected rows, in the list's order.
    virtual QList<ProgrammeRow> selectedProgrammes() const = 0;
    // The row with the focus, selected or not; empty when there is none.
    virtual std::optional<ProgrammeRow> currentProgramme() const = 0;
};
