#pragma once
// The layout upgrade: an older meet file (an earlier build's SQLite file, or
// a Jet file of the earlier Windows program) is copied table by table and
// column by column into a fresh copy of the template, converted where the
// layouts differ, checked, and swapped into the meet file's place by one
// rename. Until that rename the meet file is untouched.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace maintenance {

// -1 from the start of an upgrade run, 0 while none has started or after the
// upgrade window's 終了: the upgrade cancels at its next column when it reads 0.
extern int16_t gintDBUpdating;
// "NN" of the meet being upgraded, set by the window that opens the upgrade window.
extern QString gstrUpdMeetNo;

// Where the upgrade shows its progress (the upgrade window; tests record it).
class IUpgradeView {
public:
    virtual ~IUpgradeView() = default;
    virtual void status(const QString& text) = 0;
    virtual void progressRange(int min, int max) = 0;
    virtual void progressValue(int value) = 0;
    virtual void addLine(const QString& line) = 0;
    // Lets the window repaint and its 終了 be pressed.
    virtual void yield() {}
};

enum class UpgradeResult {
    Done,        // the meet file now has the current layout
    Current,     // the meet file had the current layout already: left as it was
    Cancelled,   // 終了 during the copy: the meet file as it was
    Failed,      // the meet file as it was; `error` says why
};

struct UpgradeOutcome {
    UpgradeResult result = UpgradeResult::Failed;
    QString error;          // shown to the operator after a failure
    int droppedRows = 0;    // later rows whose listed columns all held Null
    int refusedRows = 0;    // rows the new table refused (a duplicate key ...)
    int renumbered = 0;     // UID / lUID values that took a new number
};

// Upgrades the meet file gstrMDBPath (in gstrDBFolder) with the template at
// `templatePath` and DBCheck.ini of the program folder. Closes gdbMeet
// first. Report mode 1 writes into the view (status text per table, one line
// per column the older table lacks); any other mode shows a box for a
// failure in a table's first row. The meet file is held exclusively for the
// whole run: another terminal using it refuses the upgrade.
UpgradeOutcome subDBUpdate(int16_t& reportMode, const QString& templatePath, IUpgradeView* view);

// What a meet file is, before it is opened: a Jet file (no SQLite meet can
// be opened on it) is an older layout.
bool funIsJetMeet(const QString& path);

} // namespace maintenance
