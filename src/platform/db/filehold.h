#pragma once
// Maintenance helpers of the database layer: holding a database file alone
// while it is replaced, the collation declared on a column, and what a
// file's schema holds besides the layer's own tables.
#include "platform/db/dao.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace dao {

// Holds a database file exclusively through the guard an exclusive open
// takes (DaoError 3045/3006/3356 while another user has it open), without
// opening it: the file may be a Jet file, or one whose own handle was just
// closed so that it can be replaced.
class FileHold {
public:
    explicit FileHold(const QString& path);
    ~FileHold();
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;
    // Puts `replacement` in the held file's place by one rename (the older
    // file is gone in the same instant), then lets go. DaoError 3043 when the
    // rename fails: the older file then stays.
    void Replace(const QString& replacement);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The collation declared on a column ("JET", "BINARY" ...), "" when the
// table or the column is unknown.
QString ColumnCollation(const Database& db, const QString& table, const QString& column);

// What the file's schema holds besides tables and indexes as this layer
// makes them: views, virtual tables, and triggers other than the counters of
// its own tables, each as "kind name" ("view 選手マスター"). Statements written
// for the program's tables would run these too; a meet file has none.
QStringList ForeignObjects(const Database& db);

} // namespace dao
