/*
 * Builds a fresh meet database file and the DBCheck.ini list that the layout check reads, all from
 * the schema tables. makeTemplate and makeOldTemplate hand makeDatabase a fill step, which builds
 * tables with createTable and fills them with insertRow. makeDatabase refuses a path that already
 * exists and removes its own half-made file when the engine fails. writeDBCheck walks meetTables
 * in that same order and numbers the listed tables from 1.
 */
#include "core/db/meettemplate.h"

#include "platform/ini/profile.h"

#include <QFile>
#include <QFileInfo>

namespace schema {

// Every column is defined before any index, so each indexed column already exists when its index
// is added. A column named in counters becomes a counter instead of taking its schema type.
void createTable(dao::Database& db, const Table& t, const QStringList& counters)
{
    dao::TableDef def(t.name);
    for (const Column& c : t.columns) {
        if (counters.contains(c.name))
            def.CreateCounter(c.name);
        else
            def.CreateField(c.name, daoType(c.type), c.size);
    }
    for (const Index& ix : t.indexes)
        def.CreateIndex(ix.name, ix.columns, ix.primary, ix.unique);
    db.AppendTableDef(def);
}

// The columns, the placeholders and the bound values are built in one pass in the row's own order,
// so the nth ? takes the nth value. For example, {A:1, B:"x"} gives INSERT INTO [T] ([A],[B])
// VALUES (?,?) with 1 and "x" bound.
void insertRow(dao::Database& db, const QString& table, const Row& row)
{
    QStringList cols, marks;
    dao::Params params;
    for (const auto& [name, value] : row) {
        cols << QStringLiteral("[") + name + QStringLiteral("]");
        marks << QStringLiteral("?");
        params.add(value);
    }
    db.Execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')),
                                                                      marks.join(QLatin1Char(','))),
               params, dao::dbFailOnError);
}

namespace {

// Creates the database file and lets `fill` make its tables. A file there
// before is refused; a half-made one is removed.
template <class Fill>
bool makeDatabase(const QString& path, QString* error, Fill fill)
{
    // The check comes before the create, so the removal below never deletes a file this call did
    // not make.
    if (QFileInfo::exists(path)) {
        if (error)
            *error = path + QStringLiteral(": exists");
        return false;
    }
    try {
        dao::Database db = dao::CreateDatabase(path);
        try {
            fill(db);
        } catch (...) {
            db.Close();
            throw;
        }
        db.Close();
        return true;
    } catch (const dao::DaoError& e) {
        QFile::remove(path);
        if (error)
            *error = QStringLiteral("%1 (%2) %3").arg(e.description).arg(e.number).arg(e.detail);
        return false;
    }
}

} // namespace

bool makeTemplate(const QString& path, QString* error, const std::vector<std::pair<QString, Row>>& extra)
{
    return makeDatabase(path, error, [&](dao::Database& db) {
        // Each template table is created and then filled with its own rows. Extra rows are added
        // only after every table exists, so they may go into any of them.
        for (const Table& t : meetTables()) {
            if (!t.inTemplate)
                continue;
            createTable(db, t);
            for (const Row& r : t.rows)
                insertRow(db, t.name, r);
        }
        for (const auto& [table, row] : extra)
            insertRow(db, table, row);
    });
}

bool makeOldTemplate(const QString& path, QString* error)
{
    return makeDatabase(path, error, [](dao::Database& db) {
        for (const Table& t : meetTables()) {
            if (!t.inTemplate || !t.old)
                continue;
            // Only the columns marked old are kept, in their schema order; the table's other
            // settings stay as copied.
            Table old = t;
            old.columns.clear();
            for (const Column& c : t.columns)
                if (c.old)
                    old.columns.push_back(c);
            // Indexes over columns the 4.6 layout lacks go with them.
            old.indexes.clear();
            for (const Index& ix : t.indexes) {
                bool kept = true;
                // An index is kept only when every column it covers is among the kept columns.
                for (const QString& c : ix.columns)
                    kept = kept && old.column(c);
                if (kept)
                    old.indexes.push_back(ix);
            }
            // The 4.6 file numbered its programme and pool-condition rows
            // itself: a key of its own named UID or lUID was a counter, and
            // the conversion down leaves those columns to it.
            QStringList counters;
            // The key column is matched by folded name, but the name passed on is the column's own
            // stored spelling.
            for (const Index& ix : old.indexes)
                if (ix.primary && ix.columns.size() == 1
                    && (foldName(ix.columns[0]) == foldName(QStringLiteral("UID"))
                        || foldName(ix.columns[0]) == foldName(QStringLiteral("lUID"))))
                    counters << old.column(ix.columns[0])->name;
            createTable(db, old, counters);
        }
    });
}

bool writeDBCheck(const QString& iniPath, QString* error)
{
    // The old file is removed first, so no key from an earlier list survives.
    QFile::remove(iniPath);
    const QString sec = QStringLiteral("DBCHK");
    bool ok = true;
    // After the first failed write, no further writes are attempted, and ok stays false.
    auto put = [&](const QString& key, const QString& value) {
        ok = ok && profile::WritePrivateProfileString(sec, key, value, iniPath);
    };
    int n = 0, oldTables = 0;
    for (const Table& t : meetTables()) {
        if (!t.listed)
            continue;
        ++n;
        // Only an unbroken run of old tables from the start counts. With tables 1 and 2 old, 3 new
        // and 4 old, the result is 2.
        if (t.old && oldTables == n - 1)   // the 4.6 tables lead the list
            oldTables = n;
        const QString key = QStringLiteral("Table") + QString::number(n);
        put(key + QStringLiteral("Name"), t.name);
        put(key + QStringLiteral("Fieldcount"), QString::number(t.columns.size()));
        // A new table is written with 0 here; the layout check treats 0 as no older column count.
        put(key + QStringLiteral("Oldcount"), QString::number(t.old ? t.oldColumnCount() : 0));
        for (size_t m = 0; m < t.columns.size(); ++m)
            put(key + QStringLiteral("FieldName") + QString::number(m + 1), t.columns[m].name);
    }
    put(QStringLiteral("TableCount"), QString::number(n));
    put(QStringLiteral("OldTableCount"), QString::number(oldTables));
    if (!ok && error)
        *error = iniPath + QStringLiteral(": cannot be written");
    return ok;
}

} // namespace schema
