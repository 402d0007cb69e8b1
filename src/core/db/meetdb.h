#pragma once
// The open meet: the process-wide workspace and database handles, opening a
// meet file, the layout check against DBCheck.ini and small table helpers.
#include "platform/db/dao.h"
#include <QString>
#include <cstdint>
#include <functional>

// The engine's default workspace; every save's transaction runs on it.
extern dao::Workspace* gwsMeet;
// The open meet database SwimNN.mdb.
extern dao::Database gdbMeet;

// Left behind by funDBCheck for the layout upgrade: the path of DBCheck.ini,
// (0) its TableCount and (1) the Fieldcount of the table read last.
extern QString gstrDBCheckPath;
extern int16_t gintDBCheckCount[2];

// Opens the meet file into gwsMeet / gdbMeet, closing the meet open before.
// Missing file: false without a message. Refused by the engine (also a folder
// of that name, or a file whose pages are damaged: 3049): the error box
// "[funMDBOpen:" number "]" description, and false (no meet is open then).
bool funMDBOpen(const QString& path, bool exclusive = false);

// Closes the open meet (if any).
void subMDBClose();

// Undoes the innermost open transaction of the meet after a failed save; a
// failure to do so is not reported over the save's own error.
void RollbackMeet() noexcept;

// Results of funDBCheck.
enum : int16_t {
    kDBCurrent = 0,   // every listed table with at least its listed columns; ACCESS_TABLE exists
    kDBOlder = 1,     // an older layout: the caller offers the upgrade
    kDBUnusable = 2,  // DBCheck.ini missing or unreadable, the file is no meet (no 大会設定),
                      // or ACCESS_TABLE could not be
                      // made: already reported; the meet must not be used or upgraded
};
int16_t funDBCheck();

// Creates ACCESS_TABLE in gdbMeet when it is missing. False when it could not
// be made (after a plain message with the engine's description and number).
bool subMakeAccessTable();

// Deletes every row of a table of gdbMeet; the engine's error reaches the caller.
void SubTableClear(const QString& tableName);

// Rows of an open recordset, keeping its current row; 0 when empty, -1 on failure.
int32_t funRecCount(dao::Recordset& rs);

// Called after every successful funMDBOpen (caches keyed by the open meet
// clear themselves here). Returns an id for removeMeetOpenedHook.
int addMeetOpenedHook(std::function<void()> hook);
void removeMeetOpenedHook(int id);
