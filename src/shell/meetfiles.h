#pragma once
// The meet database files of the initial menu: naming, listing, creating.
#include <QString>

namespace meetfiles {

// folder + "Swim" + NN + ".mdb"
QString funMeetPath(const QString& folder, int nn);

// Reads 大会名１, 始期間 and 終期間 of a meet file's 大会設定 row.
// 1: read; 0: the table has no row; -1: the file is no readable meet (err set).
int funReadHeader(const QString& path, QString* name, QString* start, QString* end, QString* err);

// Removes from the folder the work files that programs of this computer left
// when they stopped without finishing (the transfer's and the achievers' work
// databases, maintenance work files of backup, restore and upgrade, files
// half written): each carries the process that made it, and only those of
// processes no longer running go. Returns how many went.
int subSweepWorkFiles(const QString& folder);
// What the program's start sweeps: the work folder and the program folder.
void subSweepAtStart();

// Copies the template to a new file that must not exist yet. Returns 1 when
// made, 0 when a file of that name already exists, -1 on another failure.
int funCreateExclusive(const QString& templatePath, const QString& target, QString* err);

// Deletes a meet file that no terminal has open. False with the error's
// number and text when another terminal holds it or the removal fails.
bool funDeleteMeet(const QString& path, int* number, QString* err);

// Opens a meet as the process-wide meet database, closing the open one
// first; false after the opening's own message.
bool funOpen(const QString& path);
// funDBCheck of the open meet: 0 current, 1 older layout, 2 unusable (reported).
int funCheck();
// Closes the process-wide meet database (if any).
void subClose();
// Whether `path` is the meet database that is open now.
bool funIsOpen(const QString& path);

} // namespace meetfiles
