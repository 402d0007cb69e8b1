#pragma once
// The meet database layout, written once: the template generator, DBCheck.ini,
// the lock table and the test fixtures are all made from this description.
#include "platform/db/dao.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace schema {

// Column types as the engine knew them.
enum class ColType {
    Boolean,  // stored -1 / 0
    Integer,  // 16-bit
    Long,     // 32-bit
    Double,   // numbers typed by the operator (points, temperatures)
    Text,     // size in characters
};

struct Column {
    QString name;
    ColType type = ColType::Text;
    int size = 0;        // Text only
    bool old = true;     // present in the 4.6 layout
};

struct Index {
    QString name;
    QStringList columns;
    bool primary = false;
    bool unique = false;
};

using Row = std::vector<std::pair<QString, QVariant>>;  // column -> value; missing columns stay Null

struct Table {
    QString name;
    std::vector<Column> columns;
    std::vector<Index> indexes;
    std::vector<Row> rows;       // rows the template brings
    bool old = true;             // present in the 4.6 layout
    bool inTemplate = true;      // ACCESS_TABLE is made by the layout check, not shipped
    bool listed = true;          // listed in DBCheck.ini

    const Column* column(const QString& name) const;
    int oldColumnCount() const;  // the 4.6 columns are the first ones
};

// Every table of the meet database, in DBCheck.ini order (the 4.6 tables first).
const std::vector<Table>& meetTables();

// The lock table (made by subMakeAccessTable, not part of the template).
const Table& accessTable();

// A table of meetTables() or the lock table by name (case and width of letters ignored); null when unknown.
const Table* findTable(const QString& name);

// The engine's field type of a column type.
dao::DataType daoType(ColType type);

// Names compared as the engine compares them: case and full/half width ignored.
QString foldName(const QString& name);

} // namespace schema
