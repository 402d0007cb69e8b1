#pragma once
// What the backup window and the restore-convert window share: the meet
// files of the database folder with their titles, a run view on a status
// bar and the folder list that follows the drive list.
#include "maintenance/backupset.h"

#include <QString>

#include <functional>

class QStatusBar;
namespace ui {
class DirList;
class DriveList;
}

namespace maintenance {

struct MeetSlot {
    enum class Kind { Free, Jet, Meet };
    int no = 0;
    QString nn;     // "01" to "99"
    QString path;
    Kind kind = Kind::Free;
    QString title;  // 大会名１ of a meet
};

// Hands on each number 01 to 99 of the database folder the profile names
// (`folder` takes it). A 4.6 Jet file is looked into only when `jetApart`
// is false. False, after the message, when no folder is set, a meet has no
// settings row or a file cannot be read (`where` names the step in the
// error box); the numbers before were handed on.
bool eachMeetSlot(const QString& where, bool jetApart, QString& folder,
                  const std::function<void(const MeetSlot&)>& onSlot);

// A run view that shows its steps in the status bar and lets the window
// answer between them.
RunView statusBarView(QStatusBar* bar);

// The folder list opens the drive chosen; a drive that cannot be read is told.
void followDrive(ui::DriveList* drive, ui::DirList* dir);

} // namespace maintenance
