#include "maintenance/rowcopy.h"

#include "platform/db/daocore.h"

#include <QStringList>

#include <algorithm>

namespace maintenance {

RowBuilder::RowBuilder(dao::Database& db, const QString& table) : m_db(db), m_table(db.TableName(table))
{
    if (m_table.isEmpty())
        throw dao::DaoError(dao::errTableNotFound, dao::ErrorText(dao::errTableNotFound, table));
    const dao::TableDef def = db.TableDefs(m_table);
    m_fields = def.Fields();
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_slots.insert(dao::FoldName(m_fields[i].name), int(i));
    m_at.assign(m_fields.size(), -1);
}

void RowBuilder::clear()
{
    m_values.clear();
    std::fill(m_at.begin(), m_at.end(), -1);
}

int RowBuilder::slot(const QString& column) const
{
    return m_slots.value(dao::FoldName(column), -1);
}

void RowBuilder::put(const QString& column, const QVariant& value)
{
    const int s = slot(column);
    if (s < 0)
        throw dao::DaoError(dao::errItemNotFound, dao::ErrorText(dao::errItemNotFound, column));
    putSlot(s, value);
}

void RowBuilder::putSlot(int s, const QVariant& value)
{
    const QVariant fitted = dao::detail::coerce(value, m_fields[size_t(s)]);
    if (m_at[size_t(s)] >= 0) {
        m_values[size_t(m_at[size_t(s)])].second = fitted;
        return;
    }
    m_at[size_t(s)] = int(m_values.size());
    m_values.emplace_back(m_fields[size_t(s)].name, fitted);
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
