/*
 * Keeps a database file held through a detail::FileGuard for as long as a FileHold lives, and can
 * rename a replacement file over the held path. It also holds two schema queries against an open
 * Database. ColumnCollation resolves the table and column to their stored spelling, then asks
 * SQLite for the column's declared collation. ForeignObjects lists the views, triggers and virtual
 * tables in sqlite_master, skipping only triggers that match the layer's own counter trigger word
 * for word.
 */
#include "platform/db/filehold.h"

#include "platform/db/daocore.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace dao {

struct FileHold::Impl {
    detail::FileGuard guard;
    QString path;
};

FileHold::FileHold(const QString& path) : d(std::make_unique<Impl>())
{
    d->path = path;
    // If acquire throws, the Impl is freed with d and the destructor does not run.
    d->guard.acquire(path, true, false);
}

FileHold::~FileHold()
{
    d->guard.release();
}

void FileHold::Replace(const QString& replacement)
{
    const bool ok = ::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(d->path).constData()) == 0;
    // errno is saved before the guard is released, because the release could change it before
    // strerror reads it.
    const int e = errno;
    // The guard is released whether or not the rename worked, so a failed Replace still ends the
    // hold.
    d->guard.release();
    if (!ok)
        throw DaoError(errDiskOrNetwork, ErrorText(errDiskOrNetwork), QStringLiteral("DAO.Database"),
                       QString::fromLocal8Bit(strerror(e)));
}

QString ColumnCollation(const Database& db, const QString& table, const QString& column)
{
    Database h = db;
    // TableName gives the stored spelling, or an empty text when no table matches.
    const QString stored = h.TableName(table);
    if (stored.isEmpty())
        return QString();
    QString col;
    const TableDef def = h.TableDefs(stored);
    // The loop keeps the stored spelling of the last field whose folded name matches the given
    // column.
    for (const FieldInfo& f : def.Fields())
        if (FoldName(f.name) == FoldName(column))
            col = f.name;
    if (col.isEmpty())
        return QString();
    const char* coll = nullptr;
    const QByteArray tn = stored.toUtf8(), cn = col.toUtf8();
    // With a null database name SQLite searches every attached database; a column with no declared
    // collation reports "BINARY".
    if (sqlite3_table_column_metadata(db.Handle(), nullptr, tn.constData(), cn.constData(), nullptr, &coll, nullptr,
                                      nullptr, nullptr) != SQLITE_OK || !coll)
        return QString();
    return QString::fromUtf8(coll);
}

QStringList ForeignObjects(const Database& db)
{
    Database h = db;
    sqlite3* raw = h.Handle();
    sqlite3_stmt* st = nullptr;
    // Read straight from the schema table: none of the file's own SQL is
    // prepared or run to find out.
    int rc = sqlite3_prepare_v2(raw,
                                "SELECT type, name, tbl_name, sql FROM sqlite_master "
                                "WHERE type IN ('view', 'trigger') OR (type = 'table' AND sql LIKE 'CREATE VIRTUAL%')",
                                -1, &st, nullptr);
    if (rc != SQLITE_OK)
        detail::throwSqlite(rc, raw, detail::Op::Schema, QStringLiteral("DAO.Database"));
    auto text = [st](int col) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col))); };
    struct Row {
        QString type, name, table, sql;
    };
    // Rows are collected first so that the statement is finalized before TableDefs runs any
    // further queries.
    std::vector<Row> rows;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        rows.push_back({text(0), text(1), text(2), text(3)});
    sqlite3_finalize(st);
    // The step loop stops at the first result other than SQLITE_ROW; anything but SQLITE_DONE is
    // reported after finalizing.
    if (rc != SQLITE_DONE)
        detail::throwSqlite(rc, raw, detail::Op::Schema, QStringLiteral("DAO.Database"));

    QStringList found;
    for (const Row& r : rows) {
        if (r.type == u"trigger") {
            // Ours: "table:field:counter" over a counter field, word for word as made.
            const QStringList parts = r.name.split(u':');
            // For example, a trigger named "t:id:counter" on table t is skipped only if its SQL
            // equals counterTrigger("t", "id") and field id of t is marked counter.
            if (parts.size() == 3 && parts[0] == r.table && parts[2] == u"counter"
                && r.sql.trimmed() == detail::counterTrigger(r.table, parts[1])) {
                bool counter = false;
                const TableDef def = h.TableDefs(r.table);
                for (const FieldInfo& f : def.Fields())
                    counter = counter || (f.name == parts[1] && f.counter);
                if (counter)
                    continue;
            }
        }
        // The query returns type 'table' only for virtual tables, so such rows are labelled
        // "virtual table".
        found << (r.type == u"table" ? QStringLiteral("virtual table") : r.type) + u' ' + r.name;
    }
    return found;
}

} // namespace dao
