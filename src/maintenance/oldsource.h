#pragma once
// An older meet file as the layout upgrade reads it: an SQLite file of an
// earlier build or a Jet file of the earlier Windows program, held
// exclusively from the first read until it is replaced or let go. Tables are
// read row by row through one cursor, so a file of any size is never held
// whole.
#include "platform/db/dao.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace maintenance {

// One older table's rows in the order the file keeps them, one at a time.
class OldRows {
public:
    virtual ~OldRows() = default;
    bool exists() const { return m_exists; }
    // The table's name as the file stores it, when SQL may name it ("" for a Jet file).
    virtual QString tableName() const { return QString(); }
    const QStringList& columns() const { return m_columns; }
    // Position of a column (names compare as the engine compared them), -1 when missing.
    int col(const QString& name) const;
    // The rows the table holds, for the progress bar.
    virtual qint64 count() = 0;
    // Moves to the next row (the first on the first call); false after the last.
    virtual bool next() = 0;
    // The current row's value of a column as the database layer reads it.
    virtual QVariant value(int column) const = 0;
    virtual bool isNull(int column) const { return value(column).isNull(); }
    // The statement whose current row holds the values as SQLite keeps them
    // (column i is the table's column i), for copying them as they are;
    // nullptr when the file is no SQLite file.
    virtual sqlite3_stmt* statement() const { return nullptr; }
    // Whether the layer reads the column's whole numbers and texts as they
    // are stored (false for a boolean column, whose numbers it turns to -1
    // and 0, and a date column, whose texts it reads as dates).
    virtual bool readsAsStored(int) const { return false; }

protected:
    void setColumns(const QStringList& columns);

private:
    bool m_exists = false;
    QStringList m_columns;
    QHash<QString, int> m_index;   // folded name -> position
};

// A small table read whole (the settings row, the point settings).
struct OldTable {
    bool exists = false;
    QStringList columns;          // as stored
    QHash<QString, int> index;    // folded name -> position
    std::vector<QVariantList> rows;
    int col(const QString& name) const;
    // A row's value of a column; Null when the column is missing.
    QVariant value(size_t row, const QString& name) const;
};

OldTable readAll(OldRows& rows);

// A table of an open SQLite database, row by row; not existing when the
// database lacks it.
std::unique_ptr<OldRows> openRows(dao::Database& db, const QString& table);
// The same read whole.
OldTable readTable(dao::Database& db, const QString& table);

class OldSource {
public:
    virtual ~OldSource() = default;
    // The table's rows in the order the file keeps them; a table the file
    // lacks reads as not existing. DaoError when the file cannot be read.
    virtual std::unique_ptr<OldRows> rows(const QString& table) = 0;
    OldTable read(const QString& table) { return readAll(*rows(table)); }
    // The file's path when it is an SQLite file another connection may
    // attach to read it; "" for a Jet file.
    virtual QString sqlitePath() const { return QString(); }
    // Puts `file` in this file's place by one rename while the hold keeps
    // everyone out; the hold ends. DaoError when the rename fails (the older
    // file then stays).
    virtual void replaceWith(const QString& file) = 0;

    // Opens and holds the meet file: DaoError 3045/3006/3356 while another
    // terminal uses it, 3343 when it is neither kind of database.
    static std::unique_ptr<OldSource> open(const QString& path);
};

// Why a file brought in from outside cannot become a meet: "" when it is a
// whole meet database, of this program (the layout check of a file that is to
// take a meet number) or of the earlier Windows program (a Jet file whose
// every table reads, upgraded afterwards); otherwise what is wrong, for the
// operator.
QString funIncomingMeetFault(const QString& path);

} // namespace maintenance
