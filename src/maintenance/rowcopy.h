#pragma once
// One row being built for a table of a work file, column by column: a value
// the column cannot take fails that column alone (it keeps what a new row
// has), as the engine's field assignment did.
#include "platform/db/dao.h"

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace maintenance {

class RowBuilder {
public:
    RowBuilder(dao::Database& db, const QString& table);
    const QString& table() const { return m_table; }
    // Sets a column; DaoError when the table lacks it or the value does not fit.
    void put(const QString& column, const QVariant& value);
    // The same by a column's slot (found once per table): -1 when the table lacks it.
    int slot(const QString& column) const;
    void putSlot(int slot, const QVariant& value);
    void clear();
    // Appends the row, or writes it over every row of the table (a one-row
    // settings table); false when the table refused it.
    bool store(bool overwrite = false);

private:
    dao::Database& m_db;
    QString m_table;
    std::vector<dao::FieldInfo> m_fields;
    QHash<QString, int> m_slots;                       // folded name -> field
    std::vector<std::pair<QString, QVariant>> m_values;
    std::vector<int> m_at;                             // field -> value, -1 unset
};

} // namespace maintenance
