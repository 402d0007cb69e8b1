#pragma once
// One row being built for a table of a work file, column by column: a value
// the column cannot take fails that column alone (it keeps what a new row
// has), as the engine's field assignment did. The rows go in through one
// prepared statement per set of columns, so a table of any length costs one
// statement run per row.
#include "platform/db/dao.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3_stmt;
struct sqlite3_value;

namespace dao::detail {
class BoundTexts;
}

namespace maintenance {

class OldRows;

// Whether a value as SQLite holds it (its type, whole number or UTF-8 text)
// goes into the field unchanged: what the field assignment would make of the
// layer's reading of it is that same value. `readsAsStored` as OldRows says
// it of the value's column.
bool takesAsStored(int type, qint64 number, const unsigned char* text, int bytes, const dao::FieldInfo& f,
                   bool readsAsStored);
// Characters of a UTF-8 text as a QString counts them; -1 when the bytes are
// not well-formed UTF-8.
qsizetype textLength(const unsigned char* text, int bytes);

class RowBuilder {
public:
    RowBuilder(dao::Database& db, const QString& table);
    ~RowBuilder();
    RowBuilder(const RowBuilder&) = delete;
    RowBuilder& operator=(const RowBuilder&) = delete;
    const QString& table() const { return m_table; }
    // Sets a column; DaoError when the table lacks it or the value does not fit.
    void put(const QString& column, const QVariant& value);
    // The same by a column's slot (found once per table): -1 when the table lacks it.
    int slot(const QString& column) const;
    void putSlot(int slot, const QVariant& value);
    // The current row's value of the older column `column`, as putSlot(slot,
    // rows.value(column)) sets it; a whole number or a text the column takes
    // unchanged goes in as SQLite holds it, without being converted twice.
    void putFrom(int slot, const OldRows& rows, int column);
    void clear();
    // Appends the row, or writes it over every row of the table (a one-row
    // settings table); false when the table refused it (a key or rule of the
    // table). DaoError when the file itself failed.
    bool store(bool overwrite = false);

private:
    struct Value {
        QVariant v;
        sqlite3_value* raw = nullptr;   // taken as it is when set
    };
    sqlite3_stmt* statementFor(bool overwrite);

    dao::Database& m_db;
    QString m_table;
    std::vector<dao::FieldInfo> m_fields;
    QHash<QString, int> m_slots;                       // folded name -> field
    std::vector<std::pair<int, Value>> m_values;       // field, value, in the order set
    std::vector<int> m_at;                             // field -> value, -1 unset
    QHash<QByteArray, sqlite3_stmt*> m_statements;     // by the fields set, in order
    std::unique_ptr<dao::detail::BoundTexts> m_texts;  // a row's texts, bound where they lie

public:
    const std::vector<dao::FieldInfo>& fields() const { return m_fields; }
};

} // namespace maintenance
