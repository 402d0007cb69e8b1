#pragma once
// The layout check of a meet file on its own, for the open (funDBCheck) and
// for a file that is to take a meet number (a restored set).
#include "platform/db/dao.h"
#include <QString>
#include <cstdint>

// The layout of an open meet file against DBCheck.ini of the program folder
// (the path and table count are kept for the upgrade, as funDBCheck keeps
// them): kDBCurrent, kDBOlder (every table in an earlier layout of the
// program's own or the current one), or kDBUnusable with *fault saying why:
// no DBCheck.ini, no meet settings row, a column of the wrong kind, a table
// lacking a column that every layout has, or a view, virtual table or
// foreign trigger.
// Shows nothing and writes nothing.
int16_t funLayoutCheck(dao::Database& db, QString* fault);

// Whether a meet file that is to take a meet number may be used: "" when it
// opens read-only as a sound file of the program's own layout, current or
// older; else what is wrong with it.
QString funMeetFileFault(const QString& path);
