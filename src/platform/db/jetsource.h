#pragma once
// Read-only access to database files of the Jet engine (the earlier Windows
// program's meet files, 4.6 files and backup copies) through mdbtools'
// libmdb: their tables, columns and rows as QVariants, so that the layout
// upgrade copies from such a file as from an older SQLite meet. Jet 3 text is
// read in the code page its header names; an empty text stays apart from
// Null. Nothing here writes a Jet file.
#include "platform/db/dao.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace dao {

// Whether the file starts with a Jet database header ("Standard Jet DB").
bool IsJetFile(const QString& path);

struct JetColumn {
    QString name;
    DataType type = dbText;   // dbMemo also for binary and OLE columns (read as bytes)
    int size = 0;             // characters of a text column
    bool binary = false;      // OLE object or binary: the value is a QByteArray
};

struct JetTable {
    QString name;
    std::vector<JetColumn> columns;
    std::vector<QVariantList> rows;   // one value per column, Null as a null QVariant
};

// A table's rows read one at a time, so that a table of any length is never
// held whole.
class JetRows {
public:
    ~JetRows();
    JetRows(const JetRows&) = delete;
    JetRows& operator=(const JetRows&) = delete;
    const QString& Name() const;   // as stored
    const std::vector<JetColumn>& Columns() const;
    // The rows the table says it holds.
    qint64 Count() const;
    // Moves to the next row (the first on the first call); false after the last.
    bool Next();
    // The current row: one value per column, Null as a null QVariant.
    const QVariantList& Row() const;

private:
    friend class JetFile;
    JetRows();
    struct Impl;
    std::unique_ptr<Impl> d;
};

class JetFile {
public:
    // Opens the file read-only; DaoError 3343 when it is no Jet database the
    // library can read, 3024 when it is missing.
    explicit JetFile(const QString& path);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    // 3 or 4.
    int JetVersion() const;
    // The user tables, as stored.
    QStringList TableNames() const;
    // A table's columns and every row. DaoError 3078 for an unknown table
    // (names compare as the engine compared them), 3343 when its pages cannot be read.
    JetTable ReadTable(const QString& name) const;
    // The same table's rows one at a time; the file stays open while they are read.
    std::unique_ptr<JetRows> OpenRows(const QString& name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace dao
