#include "maintenance/rowcopy.h"

#include "platform/db/daocore.h"

#include <QStringList>

namespace maintenance {

RowBuilder::RowBuilder(dao::Database& db, const QString& table) : m_db(db), m_table(db.TableName(table))
{
    if (m_table.isEmpty())
        throw dao::DaoError(dao::errTableNotFound, dao::ErrorText(dao::errTableNotFound, table));
    const dao::TableDef def = db.TableDefs(m_table);
    for (const dao::FieldInfo& f : def.Fields())
        m_fields.insert(dao::FoldName(f.name), f);
}

void RowBuilder::put(const QString& column, const QVariant& value)
{
    const QString key = dao::FoldName(column);
    auto it = m_fields.constFind(key);
    if (it == m_fields.constEnd())
        throw dao::DaoError(dao::errItemNotFound, dao::ErrorText(dao::errItemNotFound, column));
    const QVariant fitted = dao::detail::coerce(value, *it);
    if (auto at = m_at.constFind(key); at != m_at.constEnd()) {
        m_values[*at].second = fitted;
        return;
    }
    m_at.insert(key, m_values.size());
    m_values.emplace_back(it->name, fitted);
}

bool RowBuilder::store(bool overwrite)
{
    QStringList cols, marks;
    dao::Params params;
    for (const auto& [c, v] : m_values) {
        cols << QStringLiteral("[") + c + QStringLiteral("]");
        marks << QStringLiteral("?");
        params.add(v);
    }
    const QString t = QStringLiteral("[") + m_table + QStringLiteral("]");
    try {
        if (overwrite) {
            if (cols.isEmpty())
                return true;
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral("=?");
            m_db.Execute(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + sets.join(u','), params);
        } else if (cols.isEmpty()) {
            m_db.Execute(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" DEFAULT VALUES"));
        } else {
            m_db.Execute(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + cols.join(u',')
                             + QStringLiteral(") VALUES (") + marks.join(u',') + QStringLiteral(")"),
                         params);
        }
        return true;
    } catch (const dao::DaoError&) {
        return false;
    }
}

} // namespace maintenance
