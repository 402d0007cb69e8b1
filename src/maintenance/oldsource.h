#pragma once
// An older meet file as the layout upgrade reads it: an SQLite file of an
// earlier build or a Jet file of the earlier Windows program, held
// exclusively from the first read until it is replaced or let go.
#include "platform/db/dao.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace maintenance {

struct OldTable {
    bool exists = false;
    QStringList columns;          // as stored
    QHash<QString, int> index;    // folded name -> position
    std::vector<QVariantList> rows;
    // Position of a column (names compare as the engine compared them), -1 when missing.
    int col(const QString& name) const;
    // A row's value of a column; Null when the column is missing.
    QVariant value(size_t row, const QString& name) const;
};

// A table of an open SQLite database read whole, as OldSource::read does.
OldTable readTable(dao::Database& db, const QString& table);

class OldSource {
public:
    virtual ~OldSource() = default;
    // The table's columns and rows in the order the file keeps them; a table
    // the file lacks reads as not existing. DaoError when the file cannot be read.
    virtual OldTable read(const QString& table) = 0;
    // Puts `file` in this file's place by one rename while the hold keeps
    // everyone out; the hold ends. DaoError when the rename fails (the older
    // file then stays).
    virtual void replaceWith(const QString& file) = 0;

    // Opens and holds the meet file: DaoError 3045/3006/3356 while another
    // terminal uses it, 3343 when it is neither kind of database.
    static std::unique_ptr<OldSource> open(const QString& path);
};

} // namespace maintenance
