/*
 * Reads the tables of a meet file in an older layout, whether a Jet file or not, through one row
 * interface. OldSource::open picks the reader by IsJetFile, and rows() hands back an OldRows
 * walker for one table. readAll copies such a walker into an OldTable held in memory, and column
 * lookups use FoldName on both sides. funIncomingMeetFault judges a file before it is taken in as
 * a meet.
 */
#include "maintenance/oldsource.h"

#include "platform/db/daocore.h"
#include "core/db/layoutcheck.h"
#include "platform/db/dao.h"
#include "platform/db/filehold.h"
#include "platform/db/jetsource.h"

#include <sqlite3.h>
#include <QFileInfo>

namespace maintenance {

// setColumns is what marks the rows as existing. The readers here call it only once their table is
// found, and col() gives -1 for any name not among the columns.
void OldRows::setColumns(const QStringList& columns)
{
    m_exists = true;
    m_columns = columns;
    for (int i = 0; i < columns.size(); ++i)
        m_index.insert(dao::FoldName(columns[i]), i);
}

int OldRows::col(const QString& name) const
{
    return m_index.value(dao::FoldName(name), -1);
}

int OldTable::col(const QString& name) const
{
    return index.value(dao::FoldName(name), -1);
}

// An unknown column or a row past the end gives a null QVariant rather than failing.
QVariant OldTable::value(size_t row, const QString& name) const
{
    const int c = col(name);
    return (c < 0 || row >= rows.size()) ? QVariant() : rows[row][c];
}

OldTable readAll(OldRows& rows)
{
    OldTable t;
    if (!rows.exists())
        return t;
    t.exists = true;
    t.columns = rows.columns();
    for (int i = 0; i < t.columns.size(); ++i)
        t.index.insert(dao::FoldName(t.columns[i]), i);
    const int n = int(t.columns.size());
    // Each row is copied out in column order while the walker is on it, because value(i) reads the
    // current row.
    while (rows.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << rows.value(i);
        t.rows.push_back(std::move(row));
    }
    return t;
}

namespace {

using dao::detail::Kind;

// One statement stepped over the table: each row is read where SQLite holds it.
class SqliteRows : public OldRows {
public:
    SqliteRows(dao::Database& db, const QString& table) : m_db(db.Handle())
    {
        m_stored = db.TableName(table);
        // An empty stored name means no such table: no statement is prepared, so count() gives 0
        // and next() gives false.
        if (m_stored.isEmpty())
            return;
        const QByteArray sql = (QStringLiteral("SELECT * FROM [") + m_stored + QStringLiteral("]")).toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &m_st, nullptr) != SQLITE_OK)
            dao::detail::throwSqlite(sqlite3_errcode(m_db), m_db, dao::detail::Op::Read, QStringLiteral("DAO.Recordset"));
        QStringList cols;
        const int n = sqlite3_column_count(m_st);
        for (int i = 0; i < n; ++i) {
            cols << QString::fromUtf8(sqlite3_column_name(m_st, i));
            // The declared type of each column is kept so that readColumn can convert values and
            // readsAsStored can answer per column.
            m_kinds.push_back(dao::detail::kindOfDeclared(sqlite3_column_decltype(m_st, i)));
        }
        setColumns(cols);
    }
    ~SqliteRows() override { sqlite3_finalize(m_st); }
    // Counting runs a statement of its own and leaves the walk where it is; a failed count gives
    // 0.
    qint64 count() override
    {
        if (!m_st)
            return 0;
        sqlite3_stmt* c = nullptr;
        const QByteArray sql = (QStringLiteral("SELECT COUNT(*) FROM [") + m_stored + QStringLiteral("]")).toUtf8();
        qint64 n = 0;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &c, nullptr) == SQLITE_OK && sqlite3_step(c) == SQLITE_ROW)
            n = sqlite3_column_int64(c, 0);
        sqlite3_finalize(c);
        return n;
    }
    bool next() override
    {
        if (!m_st || m_done)
            return false;
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        // Once the statement has finished or failed it is not stepped again, because stepping
        // after SQLITE_DONE would start it over.
        m_done = true;
        if (rc != SQLITE_DONE)
            dao::detail::throwSqlite(rc, m_db, dao::detail::Op::Read, QStringLiteral("DAO.Recordset"));
        return false;
    }
    QVariant value(int c) const override { return dao::detail::readColumn(m_st, c, m_kinds[size_t(c)]); }
    bool isNull(int c) const override { return sqlite3_column_type(m_st, c) == SQLITE_NULL; }
    sqlite3_stmt* statement() const override { return m_st; }
    QString tableName() const override { return m_stored; }
    bool readsAsStored(int c) const override
    {
        const Kind k = m_kinds[size_t(c)];
        // Columns declared as Bool or Date are the ones reported as not read as stored.
        return k != Kind::Bool && k != Kind::Date;
    }

private:
    sqlite3* m_db;
    QString m_stored;
    sqlite3_stmt* m_st = nullptr;
    std::vector<Kind> m_kinds;
    bool m_done = false;
};

class JetTableRows : public OldRows {
public:
    explicit JetTableRows(std::unique_ptr<dao::JetRows> rows) : m_rows(std::move(rows))
    {
        // A null walker stands for a table the Jet file lacks, so no columns are set and the
        // walker yields nothing.
        if (!m_rows)
            return;
        QStringList cols;
        for (const dao::JetColumn& c : m_rows->Columns())
            cols << c.name;
        setColumns(cols);
    }
    qint64 count() override { return m_rows ? m_rows->Count() : 0; }
    bool next() override { return m_rows && m_rows->Next(); }
    QVariant value(int c) const override { return m_rows->Row().value(c); }

private:
    std::unique_ptr<dao::JetRows> m_rows;
};

} // namespace

std::unique_ptr<OldRows> openRows(dao::Database& db, const QString& table)
{
    return std::make_unique<SqliteRows>(db, table);
}

OldTable readTable(dao::Database& db, const QString& table)
{
    return readAll(*openRows(db, table));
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
    std::unique_ptr<OldRows> rows(const QString& table) override { return openRows(m_db, table); }
    QString sqlitePath() const override { return m_path; }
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
    // m_hold is declared before m_jet, so the hold is taken before the Jet file is opened.
    explicit JetSource(const QString& path) : m_hold(path), m_jet(std::make_unique<dao::JetFile>(path)) {}
    std::unique_ptr<OldRows> rows(const QString& table) override
    {
        std::unique_ptr<dao::JetRows> rows;
        if (m_jet) {
            try {
                rows = m_jet->OpenRows(table);
            } catch (const dao::DaoError& e) {
                // A missing table yields an empty walker; any other Jet error goes on to the
                // caller.
                if (e.number != dao::errTableNotFound)
                    throw;
            }
        }
        return std::make_unique<JetTableRows>(std::move(rows));
    }
    void replaceWith(const QString& file) override
    {
        // The Jet file is released first, so the hold's Replace finds it no longer open here.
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

// An empty result means the file may be taken in; otherwise the text says why not. The checks run
// from cheap to costly: missing, empty, any non-Jet file judged by funMeetFileFault, then a Jet
// file.
QString funIncomingMeetFault(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("ファイルが見つかりません。");
    if (info.size() == 0)
        return QStringLiteral("空のファイルです。");
    if (!dao::IsJetFile(path))
        return ::funMeetFileFault(path);
    const QString settings = QStringLiteral("大会設定");
    try {
        const dao::JetFile jet(path);
        const QStringList tables = jet.TableNames();
        bool meet = false;
        for (const QString& t : tables)
            meet = meet || dao::FoldName(t) == dao::FoldName(settings);
        if (!meet)
            return QStringLiteral("大会データのファイルではありません。");
        for (const QString& t : tables)
            jet.ReadTable(t);
        return QString();
    } catch (const dao::DaoError& e) {
        return e.description + QStringLiteral("(") + QString::number(e.number) + QStringLiteral(")");
    }
}

} // namespace maintenance
