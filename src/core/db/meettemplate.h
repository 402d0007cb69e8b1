#pragma once
// Building the template meet database DiziRer5.xxx and its layout list
// DBCheck.ini from the schema description.
#include "core/db/schema.h"
#include "platform/db/dao.h"
#include <QString>

namespace schema {

// Creates a new database file at path with every template table, its indexes
// and the rows the template brings. False (and error set) when the file
// exists already or anything fails; a half-made file is removed. extra adds
// rows that come from files shipped beside the program (table, row).
bool makeTemplate(const QString& path, QString* error = nullptr,
                  const std::vector<std::pair<QString, Row>>& extra = {});

// Makes the empty database of the 4.6 layout (OldDiziRer5.xxx): the 4.6
// tables with their 4.6 columns, which a backup converted to that layout fills.
bool makeOldTemplate(const QString& path, QString* error = nullptr);

// Writes section DBCHK of DBCheck.ini (TableCount, Table<n>Name, Table<n>Fieldcount,
// Table<n>FieldName<m>, OldTableCount, Table<n>Oldcount). A file there before is replaced.
bool writeDBCheck(const QString& iniPath, QString* error = nullptr);

// Appends one row; columns not named stay Null. Values are bound, never pasted.
void insertRow(dao::Database& db, const QString& table, const Row& row);

// Creates one table of the description in db; the columns named in
// `counters` number new rows themselves.
void createTable(dao::Database& db, const Table& table, const QStringList& counters = {});

} // namespace schema
