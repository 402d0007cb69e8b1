#include "maintenance/oldsource.h"

#include "platform/db/dao.h"
#include "platform/db/filehold.h"
#include "platform/db/jetsource.h"

namespace maintenance {

int OldTable::col(const QString& name) const
{
    return index.value(dao::FoldName(name), -1);
}

QVariant OldTable::value(size_t row, const QString& name) const
{
    const int c = col(name);
    return (c < 0 || row >= rows.size()) ? QVariant() : rows[row][c];
}

namespace {

void indexColumns(OldTable& t)
{
    t.exists = true;
    for (int i = 0; i < t.columns.size(); ++i)
        t.index.insert(dao::FoldName(t.columns[i]), i);
}

} // namespace

OldTable readTable(dao::Database& db, const QString& table)
{
    OldTable t;
    const QString stored = db.TableName(table);
    if (stored.isEmpty())
        return t;
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [") + stored + QStringLiteral("]"),
                                         dao::dbOpenForwardOnly);
    t.columns = rs.FieldNames();
    indexColumns(t);
    const int n = int(t.columns.size());
    while (!rs.IsEOF()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << rs.Value(i);
        t.rows.push_back(std::move(row));
        rs.MoveNext();
    }
    return t;
}

namespace {

class SqliteSource : public OldSource {
public:
    explicit SqliteSource(const QString& path) : m_path(path), m_db(m_ws.OpenDatabase(path, true, false)) {}
    ~SqliteSource() override
    {
        if (m_db.IsOpen())
            m_db.Close();
    }
    OldTable read(const QString& table) override { return readTable(m_db, table); }
    void replaceWith(const QString& file) override
    {
        // The guard passes from the connection to the hold: a terminal that
        // opened the file in between makes the hold fail, and nothing is swapped.
        m_db.Close();
        dao::FileHold hold(m_path);
        hold.Replace(file);
    }

private:
    QString m_path;
    dao::Workspace m_ws;
    dao::Database m_db;
};

class JetSource : public OldSource {
public:
    explicit JetSource(const QString& path) : m_hold(path), m_jet(std::make_unique<dao::JetFile>(path)) {}
    OldTable read(const QString& table) override
    {
        OldTable t;
        if (!m_jet)
            return t;
        dao::JetTable jt;
        try {
            jt = m_jet->ReadTable(table);
        } catch (const dao::DaoError& e) {
            if (e.number == dao::errTableNotFound)
                return t;
            throw;
        }
        for (const dao::JetColumn& c : jt.columns)
            t.columns << c.name;
        indexColumns(t);
        t.rows = std::move(jt.rows);
        return t;
    }
    void replaceWith(const QString& file) override
    {
        m_jet.reset();
        m_hold.Replace(file);
    }

private:
    dao::FileHold m_hold;
    std::unique_ptr<dao::JetFile> m_jet;
};

} // namespace

std::unique_ptr<OldSource> OldSource::open(const QString& path)
{
    if (dao::IsJetFile(path))
        return std::make_unique<JetSource>(path);
    return std::make_unique<SqliteSource>(path);
}

} // namespace maintenance
