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
    void clear() { m_values.clear(); m_at.clear(); }
    // Appends the row, or writes it over every row of the table (a one-row
    // settings table); false when the table refused it.
    bool store(bool overwrite = false);

private:
    dao::Database& m_db;
    QString m_table;
    QHash<QString, dao::FieldInfo> m_fields;
    std::vector<std::pair<QString, QVariant>> m_values;
    QHash<QString, size_t> m_at;
};

} // namespace maintenance
