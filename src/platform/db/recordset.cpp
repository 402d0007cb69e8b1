// Recordsets of the four kinds.
#include "platform/db/daocore.h"

#include <QSet>

#include <algorithm>

namespace dao {
namespace detail {

// Source name attached to every error thrown in this file.
static const QString kRs = QStringLiteral("DAO.Recordset");
// Alias of the rowid column that openQuery puts first in a writable dynaset's select list.
// setupColumns skips that column when hasRowid is set.
static const char* kRowid = "__dao_rowid__";

struct Column {
    QString name;
    FieldInfo info;
    // Chosen by kindOf from the declared type; readColumn uses it to convert stored values.
    Kind kind = Kind::Any;
    QString baseName;   // column of the base table this field writes to; "" read-only
};

// Deleted rows stay in the vector, so positions and bookmarks of later rows keep their meaning.
// rowid is set only when the recordset has one. Rows with loaded false have their values fetched
// from the base table on access.
struct Row {
    std::vector<QVariant> v;
    qint64 rowid = 0;
    bool loaded = true;
    bool deleted = false;
};

// State behind a Recordset. openTable or openQuery fill it, run or loadTableKeys read the rows,
// pos moves over them, and AddNew/Edit stage changes in buf until Update writes them.
struct RsCore {
    std::shared_ptr<DbCore> db;
    RecordsetType type = dbOpenDynaset;
    Option options = dbNone;
    bool closed = false;

    // source of the rows
    QString sql;                        // resolved, as run
    Resolved resolved;
    Params params;
    std::shared_ptr<QueryCore> query;   // parameters come from it on Requery
    bool hasRowid = false;              // column 0 is the base table's rowid
    QString baseTable;                  // stored name; "" not writable

    std::vector<Column> cols;
    QHash<QString, int> colIndex;       // folded name -> first column
    std::vector<Row> rows;
    // live counts rows not deleted. pos indexes rows: -1 is BOF and rows.size() is EOF. For a
    // stream it counts rows stepped so far.
    int live = 0;
    int pos = -1;
    bool noMatch = false;

    int editMode = 0;                   // 1 edit, 2 add
    std::vector<QVariant> buf;
    std::vector<char> dirty;
    // Base-table values read at Edit; Update compares them with the stored row to detect a change
    // by another writer.
    std::vector<QVariant> editOrig;
    // Bookmark of the row last updated or added; -1 until then.
    qint64 lastModified = -1;

    // table kind
    QString index;
    // Columns of the current index; loadTableKeys orders the rows by them.
    QStringList indexCols;

    // forward-only: rows are read from the running statement as it steps
    sqlite3_stmt* stream = nullptr;
    bool streamEnd = false;
    bool streaming() const { return type == dbOpenForwardOnly; }
    // Releases the statement only while the database still answers ours(). The stream is marked
    // ended in every case, so eof() becomes true. Called by run, Close and the destructor.
    void endStream()
    {
        if (stream && db && db->ours())
            db->release(stream);
        stream = nullptr;
        streamEnd = true;
    }
    void step();
    ~RsCore() { endStream(); }

    void check() const
    {
        // A closed recordset, or one whose database no longer answers ours(), cannot be used.
        if (closed || !db || !db->ours())
            throw DaoError(errObjectInvalid, ErrorText(errObjectInvalid), kRs);
    }
    bool isTable() const { return type == dbOpenTable; }
    // Rows can be added, edited and deleted only through a table or dynaset
    // of one base table, opened for writing on a database open for writing.
    void requireWritable() const
    {
        // Snapshots, forward-only recordsets and dynasets whose plan found no base table all have
        // an empty baseTable, so they fail here.
        if (!((type == dbOpenTable || type == dbOpenDynaset) && !baseTable.isEmpty() && !(options & dbReadOnly)
              && !db->readOnly))
            throw DaoError(errReadOnly, ErrorText(errReadOnly), kRs);
    }
    bool bof() const { return live == 0 || pos < 0; }
    // A stream is at EOF only when its statement is done; other kinds are at EOF when pos has
    // passed the last row.
    bool eof() const { return live == 0 || (streaming() ? streamEnd : pos >= int(rows.size())); }
    // Scans from `from` in direction `step` for a row not deleted. With none, it returns
    // rows.size() going forward (EOF) or -1 going back (BOF). With rows [live, deleted, live],
    // from 1 step 1 gives 2, and from 1 step -1 gives 0.
    int firstLive(int from, int step) const
    {
        for (int i = from; i >= 0 && i < int(rows.size()); i += step)
            if (!rows[size_t(i)].deleted)
                return i;
        return step > 0 ? int(rows.size()) : -1;
    }
    Row& current()
    {
        check();
        if (pos < 0 || pos >= int(rows.size()) || live == 0)
            throw DaoError(errNoCurrentRecord, ErrorText(errNoCurrentRecord), kRs);
        Row& r = rows[size_t(pos)];
        if (r.deleted)
            throw DaoError(errRecordDeleted, ErrorText(errRecordDeleted), kRs);
        // Table rows are read lazily. loadRow marks a vanished row deleted and throws.
        if (!r.loaded)
            loadRow(r);
        return r;
    }
    // Caches lookups of a name exactly as the caller spelled it, skipping the fold on repeats. It
    // stops growing at 512 entries.
    mutable QHash<QString, int> asWritten;   // names as callers write them
    // Tries the spelling cache, then the folded name, then a qualified "table.field". A name
    // shared by several columns finds the first of them.
    int col(const QString& name) const
    {
        auto hit = asWritten.constFind(name);
        if (hit != asWritten.constEnd())
            return *hit;
        auto it = colIndex.constFind(FoldName(name));
        const int found = it != colIndex.constEnd() ? *it : qualifiedCol(name);
        if (found < 0)
            throw DaoError(errItemNotFound, ErrorText(errItemNotFound, name), kRs);
        if (asWritten.size() < 512)
            asWritten.insert(name, found);
        return found;
    }
    // "table.field": fields of the same name from two tables (or two aliases
    // of one) are told apart by the qualifier written in the select list or
    // by their base table; a qualified name of a field that occurs once is
    // that field. -1 when nothing answers.
    mutable QHash<QString, int> qualIndex;
    mutable bool qualReady = false;
    int qualifiedCol(const QString& name) const
    {
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot <= 0)
            return -1;
        // Only the form name, dot, name gives three tokens; "a.b.c" or a quoted name containing a
        // dot fall out with -1.
        const std::vector<Token> parts = tokenize(name);
        if (parts.size() != 3 || !parts[0].isName() || !parts[2].isName())
            return -1;
        const QString field = FoldName(parts[2].name());
        if (!qualReady)
            buildQualified();
        auto q = qualIndex.constFind(FoldName(parts[0].name()) + u'.' + field);
        if (q != qualIndex.constEnd())
            return *q;
        // Fallback when no qualifier matches: the field name must occur in exactly one column.
        // With columns [ID, Name, ID], "x.Name" gives 1 and "x.ID" gives -1.
        int hit = -1;
        for (size_t i = 0; i < cols.size(); ++i) {
            if (FoldName(cols[i].name) == field) {
                if (hit >= 0)
                    return -1;
                hit = int(i);
            }
        }
        return hit;
    }
    // Keys come first from SQLite's source table of each column; only the first column per key is
    // kept. Qualifiers written in the select list are then mapped by position and overwrite those
    // keys, so an alias such as "b.ID" wins. Items before the first star map one to one, items
    // after the last star are counted back from the end, and items between stars are skipped. With
    // items [a.ID, *, b.Name] and 5 columns, a.ID maps to 0 and b.Name to 5 - (3 - 2) = 4.
    void buildQualified() const
    {
        qualReady = true;
        for (size_t i = 0; i < cols.size(); ++i) {
            if (cols[i].info.sourceTable.isEmpty())
                continue;
            const QString key = FoldName(cols[i].info.sourceTable) + u'.' + FoldName(cols[i].name);
            if (!qualIndex.contains(key))
                qualIndex.insert(key, int(i));
        }
        if (isTable() || resolved.sql.isEmpty())
            return;
        const std::vector<SelectItem> items = selectItems(resolved.sql);
        int firstStar = -1, lastStar = -1;
        for (int i = 0; i < int(items.size()); ++i) {
            if (items[size_t(i)].star) {
                if (firstStar < 0)
                    firstStar = i;
                lastStar = i;
            }
        }
        const int n = int(cols.size()), m = int(items.size());
        // Without a star the item and column counts must match, or the positions cannot be
        // trusted.
        if (firstStar < 0 && m != n)
            return;
        for (int i = 0; i < m; ++i) {
            const QString& qual = items[size_t(i)].qualifier;
            if (qual.isEmpty())
                continue;
            int c = -1;
            if (firstStar < 0 || i < firstStar)
                c = i;
            else if (i > lastStar)
                c = n - (m - i);
            if (c >= 0 && c < n)
                qualIndex.insert(FoldName(qual) + u'.' + FoldName(cols[size_t(c)].name), c);
        }
    }
    int col(int i) const
    {
        // Only checks the range; the index is returned unchanged.
        if (i < 0 || i >= int(cols.size()))
            throw DaoError(errItemNotFound, ErrorText(errItemNotFound, QString::number(i)), kRs);
        return i;
    }

    void setupColumns(sqlite3_stmt* st);
    void run();
    void loadRow(Row& r);
    void loadTableKeys();
    std::vector<QVariant> baseValues(qint64 rowid, bool& found);
    // Leaving the current table row unloaded makes its next access re-read it from the base table,
    // so changes by others show up.
    void settle()
    {
        if (isTable() && pos >= 0 && pos < int(rows.size()))
            rows[size_t(pos)].loaded = false;
        noMatch = false;
    }
    // Table rows are reordered by loadTableKeys, so their bookmark is the rowid; other kinds use
    // the 1-based position, so pos 0 gives 1.
    qint64 bookmarkOf(int i) const { return isTable() ? rows[size_t(i)].rowid : qint64(i) + 1; }
    int positionOf(qint64 bm) const
    {
        if (!isTable())
            return (bm >= 1 && bm <= qint64(rows.size())) ? int(bm - 1) : -1;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].rowid == bm)
                return int(i);
        return -1;
    }
    // Moves to the first row from `from` on, in steps of `step`, that meets the
    // criteria; without one NoMatch is set and the position stays.
    void find(const QString& criteria, int from, int step);
};

// Rebuilds the columns from the statement's metadata and clears the name caches, since indices may
// change. Column 0 is skipped when it holds the rowid. A column without a declared type, such as
// an expression, becomes Memo of kind Any. Only a column that SQLite traces to baseTable gets a
// baseName, and so only it can be written.
void RsCore::setupColumns(sqlite3_stmt* st)
{
    cols.clear();
    colIndex.clear();
    asWritten.clear();
    qualIndex.clear();
    qualReady = false;
    const int n = sqlite3_column_count(st);
    for (int i = hasRowid ? 1 : 0; i < n; ++i) {
        Column c;
        c.name = QString::fromUtf8(sqlite3_column_name(st, i));
        const char* decl = sqlite3_column_decltype(st, i);
        if (decl) {
            const JetType& jt = declaredType(decl);
            c.info.type = jt.type;
            c.info.size = jt.size;
            c.info.counter = jt.counter;
            c.kind = kindOf(jt);
        } else {
            c.info.type = dbMemo;
            c.info.size = 0;
            c.kind = Kind::Any;
        }
        c.info.name = c.name;
        const char* tbl = sqlite3_column_table_name(st, i);
        const char* origin = sqlite3_column_origin_name(st, i);
        if (tbl)
            c.info.sourceTable = QString::fromUtf8(tbl);
        if (hasRowid && tbl && origin && FoldName(QString::fromUtf8(tbl)) == FoldName(baseTable))
            c.baseName = QString::fromUtf8(origin);
        const QString folded = FoldName(c.name);
        if (!colIndex.contains(folded))
            colIndex.insert(folded, int(cols.size()));
        cols.push_back(c);
    }
}

// pos advances on every outcome, so after the last row it equals the number of rows read. On an
// error the stream is ended before rethrowing, so later calls see EOF rather than the failed
// statement.
void RsCore::step()
{
    const int rc = sqlite3_step(stream);
    if (rc == SQLITE_ROW) {
        ++pos;
        ++live;
        return;
    }
    ++pos;
    if (rc == SQLITE_DONE) {
        endStream();
        return;
    }
    try {
        throwSqlite(rc, db->db, Op::Read, kRs);
    } catch (...) {
        endStream();
        throw;
    }
}

// Prepares and runs sql again. Parameters come from the QueryDef when there is one, so a Requery
// uses its current values, and otherwise from the stored params. Columns are set up only the first
// time, so indices and cached names survive Requery. A stream keeps the statement and steps to its
// first row; other kinds read every row into memory and stand on the first.
void RsCore::run()
{
    check();
    DbCore& c = *db;
    endStream();
    sqlite3_stmt* st = c.prepare(sql, kRs);
    auto bind = [&] {
        if (query)
            c.bindQuery(st, *query, kRs);
        else
            c.bindParams(st, params, &resolved, kRs);
    };
    if (streaming()) {
        try {
            bind();
        } catch (...) {
            // The statement is not yet stored in stream, so it is released here.
            c.release(st);
            throw;
        }
        if (cols.empty())
            setupColumns(st);
        stream = st;
        streamEnd = false;
        live = 0;
        pos = -1;
        editMode = 0;
        noMatch = false;
        step();
        return;
    }
    try {
        bind();
        if (cols.empty())
            setupColumns(st);
        rows.clear();
        const int n = int(cols.size());
        const int off = hasRowid ? 1 : 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Row r;
            r.v.reserve(size_t(n));
            if (hasRowid)
                r.rowid = sqlite3_column_int64(st, 0);
            for (int i = 0; i < n; ++i)
                r.v.push_back(readColumn(st, i + off, cols[size_t(i)].kind));
            rows.push_back(std::move(r));
        }
        if (rc != SQLITE_DONE)
            throwSqlite(rc, c.db, Op::Read, kRs);
    } catch (...) {
        c.release(st);
        throw;
    }
    c.release(st);
    live = int(rows.size());
    pos = rows.empty() ? -1 : 0;
    editMode = 0;
    noMatch = false;
}

// Reads only the rowids, ordered by the index columns and then by rowid, into unloaded rows;
// values come later through loadRow. With indexCols [Name] the order is Name, then rowid. The
// statement is released before rc is checked.
void RsCore::loadTableKeys()
{
    check();
    DbCore& c = *db;
    QString order;
    for (const QString& k : indexCols)
        order += quoteName(k) + QStringLiteral(", ");
    const QString q = QStringLiteral("SELECT rowid FROM %1 ORDER BY %2rowid").arg(quoteName(baseTable), order);
    sqlite3_stmt* st = c.prepare(q, kRs);
    rows.clear();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row r;
        r.rowid = sqlite3_column_int64(st, 0);
        r.loaded = false;
        rows.push_back(std::move(r));
    }
    c.release(st);
    if (rc != SQLITE_DONE)
        throwSqlite(rc, c.db, Op::Read, kRs);
    live = int(rows.size());
    pos = rows.empty() ? -1 : 0;
    editMode = 0;
}

// A row that no longer exists is marked deleted and counted out of live before the error.
void RsCore::loadRow(Row& r)
{
    bool found = false;
    std::vector<QVariant> v = baseValues(r.rowid, found);
    if (!found) {
        r.deleted = true;
        --live;
        throw DaoError(errRecordDeleted, ErrorText(errRecordDeleted), kRs);
    }
    r.v = std::move(v);
    r.loaded = true;
}

// The row's values of the base table's columns, in this recordset's column
// order (other columns null).
std::vector<QVariant> RsCore::baseValues(qint64 rowid, bool& found)
{
    // Only columns with a baseName are selected. For columns [ID base, Total expression, Name
    // base], ID and Name are read, at is [0, 2], and out[1] stays null. With no base column
    // nothing is read and found is true.
    DbCore& c = *db;
    QStringList names;
    std::vector<int> at;
    for (size_t i = 0; i < cols.size(); ++i) {
        if (!cols[i].baseName.isEmpty()) {
            names << quoteName(cols[i].baseName);
            at.push_back(int(i));
        }
    }
    std::vector<QVariant> out(cols.size());
    found = false;
    if (names.isEmpty()) {
        found = true;
        return out;
    }
    const QString q = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(names.join(u','), quoteName(baseTable));
    sqlite3_stmt* st = c.prepare(q, kRs);
    sqlite3_bind_int64(st, 1, rowid);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        found = true;
        for (size_t k = 0; k < at.size(); ++k)
            out[size_t(at[k])] = readColumn(st, int(k), cols[size_t(at[k])].kind);
    }
    c.release(st);
    // A missing row ends with SQLITE_DONE, which leaves found false for the caller.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwSqlite(rc, c.db, Op::Read, kRs);
    return out;
}

// One statement tests the criteria against each row. The row's values are bound as ?1..?n, named
// c0..c(n-1) with the JET collation, and resolveCriteria rewrites field names to those aliases.
// The statement is reset and rebound for each row.
void RsCore::find(const QString& criteria, int from, int step)
{
    check();
    if (type == dbOpenForwardOnly)
        throw DaoError(errNotSupported, ErrorText(errNotSupported), kRs);
    DbCore& c = *db;
    NameMap fields;
    QStringList inner;
    for (size_t i = 0; i < cols.size(); ++i) {
        const QString alias = QStringLiteral("c%1").arg(i);
        const QString folded = FoldName(cols[i].name);
        // Among columns of the same name, the criteria see the first, as colIndex does.
        if (!fields.contains(folded))
            fields.insert(folded, alias);
        inner << QStringLiteral("?%1 COLLATE JET AS %2").arg(i + 1).arg(alias);
    }
    const QString crit = resolveCriteria(criteria, fields);
    const QString q = QStringLiteral("SELECT (%1) FROM (SELECT %2)").arg(crit, inner.join(QStringLiteral(", ")));
    sqlite3_stmt* st = c.prepare(q, kRs);
    noMatch = true;
    try {
        for (int i = from; i >= 0 && i < int(rows.size()); i += step) {
            Row& r = rows[size_t(i)];
            if (r.deleted)
                continue;
            // Unloaded table rows are fetched; one that has vanished is skipped without being
            // marked deleted.
            if (!r.loaded) {
                bool found = false;
                std::vector<QVariant> v = baseValues(r.rowid, found);
                if (!found)
                    continue;
                r.v = std::move(v);
                r.loaded = true;
            }
            sqlite3_reset(st);
            for (size_t k = 0; k < r.v.size(); ++k)
                bindValue(st, int(k) + 1, r.v[k]);
            const int rc = sqlite3_step(st);
            if (rc != SQLITE_ROW)
                throwSqlite(rc, c.db, Op::Read, kRs, criteria);
            // A null or zero result counts as no match.
            const bool hit = sqlite3_column_type(st, 0) != SQLITE_NULL && sqlite3_column_double(st, 0) != 0;
            if (hit) {
                pos = i;
                noMatch = false;
                break;
            }
        }
    } catch (...) {
        c.release(st);
        throw;
    }
    c.release(st);
    if (!noMatch)
        settle();
}

// Wraps a filled core in a Recordset.
struct RsAccess {
    static Recordset make(std::unique_ptr<RsCore> core)
    {
        Recordset r;
        r.m_rs = std::move(core);
        return r;
    }
};

} // namespace detail

using namespace detail;

// ------------------------------------------------------------ opening

namespace {

// "Orders" is a name. "SELECT * FROM T" is rejected at its first blank, and "[Order Details]" goes
// on to the tokenizer. Anything that tokenises to more than one token, such as "Orders;", is not a
// name.
bool isBareName(const QString& source)
{
    // A statement has blanks between its words; a name has none unless it
    // is quoted. Most sources are statements: they are not tokenised here.
    const QString s = source.trimmed();
    if (s.isEmpty())
        return false;
    if (s.front() != u'[' && s.front() != u'"' && s.front() != u'`' &&
        std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.isSpace(); }))
        return false;
    const std::vector<Token> t = tokenize(s);
    return t.size() == 1 && t[0].isName();
}

// Views cannot be opened as tables. Columns come from the stored table definition, and each one
// writes to its own field. With no index set yet, rows come in rowid order.
Recordset openTable(const std::shared_ptr<DbCore>& core, const QString& name, Option options)
{
    const TableInfo* t = core->table(name);
    if (!t)
        throw DaoError(errTableNotFound, ErrorText(errTableNotFound, name), kRs);
    if (t->view)
        throw DaoError(errInvalidOperation, ErrorText(errInvalidOperation), kRs);
    auto rs = std::make_unique<RsCore>();
    rs->db = core;
    rs->type = dbOpenTable;
    rs->options = options;
    rs->baseTable = t->name;
    rs->hasRowid = true;
    for (const FieldInfo& f : t->fields) {
        Column c;
        c.name = f.name;
        c.info = f;
        c.kind = kindOf(JetType{f.type, f.size, f.counter});
        c.baseName = f.name;
        const QString folded = FoldName(f.name);
        if (!rs->colIndex.contains(folded))
            rs->colIndex.insert(folded, int(rs->cols.size()));
        rs->cols.push_back(c);
    }
    rs->loadTableKeys();
    return RsAccess::make(std::move(rs));
}

} // namespace

// A bare table name becomes SELECT * FROM that table. A writable dynaset gets a plan cached by
// resolved SQL in dynasetPlans. The plan adds "alias.rowid AS __dao_rowid__," at findBaseTable's
// selectEnd, so the rowid becomes column 0. An empty plan is cached too, so a statement that
// failed the probe is not probed again.
static Recordset openQuery(const std::shared_ptr<DbCore>& core, const QString& source, RecordsetType type,
                           const Params& params, Option options, std::shared_ptr<QueryCore> query)
{
    auto rs = std::make_unique<RsCore>();
    rs->db = core;
    rs->type = type;
    rs->options = options;
    rs->query = query;
    rs->params = params;
    QString text = source;
    if (!query && isBareName(source)) {
        const TableInfo* t = core->table(tokenize(source.trimmed())[0].name());
        if (!t)
            throw DaoError(errTableNotFound, ErrorText(errTableNotFound, source.trimmed()), kRs);
        text = QStringLiteral("SELECT * FROM %1").arg(quoteName(t->name));
    }
    rs->resolved = query ? query->resolved : core->resolve(text, false);
    rs->sql = rs->resolved.sql;
    // Snapshots, forward-only and read-only dynasets never get a rowid column, so they stay
    // read-only.
    if (type == dbOpenDynaset && !(options & dbReadOnly) && !core->readOnly) {
        auto plan = core->dynasetPlans.constFind(rs->sql);
        if (plan == core->dynasetPlans.constEnd()) {
            DbCore::DynasetPlan p;
            const BaseTable b = findBaseTable(rs->sql);
            const TableInfo* t = b.table.isEmpty() ? nullptr : core->table(b.table);
            if (t && !t->view && b.selectEnd > 0) {
                const QString withRowid = rs->sql.left(b.selectEnd)
                                          + QStringLiteral(" %1.rowid AS %2,").arg(quoteName(b.alias), QLatin1String(kRowid))
                                          + rs->sql.mid(b.selectEnd);
                // A statement the rowid cannot be added to stays read-only.
                sqlite3_stmt* probe = nullptr;
                const QByteArray u = withRowid.toUtf8();
                // The probe only tests that the rewritten statement compiles; it is finalized at
                // once.
                if (sqlite3_prepare_v2(core->db, u.constData(), int(u.size()), &probe, nullptr) == SQLITE_OK && probe) {
                    p.sql = withRowid;
                    p.baseTable = t->name;
                }
                if (probe)
                    sqlite3_finalize(probe);
            }
            plan = core->dynasetPlans.insert(rs->sql, p);
        }
        if (!plan->sql.isEmpty()) {
            rs->sql = plan->sql;
            rs->hasRowid = true;
            rs->baseTable = plan->baseTable;
        }
    }
    rs->run();
    return RsAccess::make(std::move(rs));
}

// Table kind accepts only a bare name. The lock type is ignored.
Recordset Database::OpenRecordset(const QString& source, RecordsetType type, Option options, LockType)
{
    core();
    if (type == dbOpenTable) {
        if (!isBareName(source))
            throw DaoError(errInvalidOperation, ErrorText(errInvalidOperation), kRs);
        return openTable(m_core, tokenize(source.trimmed())[0].name(), options);
    }
    return openQuery(m_core, source, type, Params(), options, nullptr);
}

// Parameters need a statement, so table kind is refused.
Recordset Database::OpenRecordset(const QString& source, RecordsetType type, const Params& params, Option options)
{
    core();
    if (type == dbOpenTable)
        throw DaoError(errInvalidOperation, ErrorText(errInvalidOperation), kRs);
    return openQuery(m_core, source, type, params, options, nullptr);
}

Recordset QueryDef::OpenRecordset(RecordsetType type, Option options)
{
    QueryCore& c = q();
    if (!c.db || !c.db->ours())
        throw DaoError(errObjectInvalid, ErrorText(errObjectInvalid), kRs);
    if (type == dbOpenTable)
        throw DaoError(errInvalidOperation, ErrorText(errInvalidOperation), kRs);
    // Passing the QueryDef's core makes run take parameters from it on each Requery.
    return openQuery(c.db, c.sql, type, Params(), options, m_q);
}

// ------------------------------------------------------------ Recordset

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

// Every member except IsOpen and Close goes through here, so a closed or moved-from recordset
// throws ObjectInvalid.
detail::RsCore& Recordset::rs() const
{
    if (!m_rs)
        throw DaoError(errObjectInvalid, ErrorText(errObjectInvalid), kRs);
    m_rs->check();
    return *m_rs;
}

bool Recordset::IsOpen() const { return m_rs && !m_rs->closed && m_rs->db && m_rs->db->ours(); }
// Keeps the core so later calls throw from check. Closing again does nothing new.
void Recordset::Close()
{
    if (m_rs) {
        m_rs->endStream();
        m_rs->closed = true;
    }
}
RecordsetType Recordset::Type() const { return rs().type; }
bool Recordset::IsEOF() const { return rs().eof(); }
bool Recordset::IsBOF() const { return rs().bof(); }

void Recordset::MoveFirst()
{
    RsCore& r = rs();
    if (r.streaming()) {
        // pos 0 with the stream still running means the first row is current; otherwise the
        // statement is run again.
        if (r.pos != 0 || r.streamEnd)
            r.run();   // reading again from the start
        if (r.live == 0)
            throw DaoError(errNoCurrentRecord, ErrorText(errNoCurrentRecord), kRs);
        return;
    }
    // Moving discards any pending AddNew or Edit.
    r.editMode = 0;
    if (r.live == 0)
        throw DaoError(errNoCurrentRecord, ErrorText(errNoCurrentRecord), kRs);
    r.pos = r.firstLive(0, 1);
    r.settle();
}

void Recordset::MoveLast()
{
    RsCore& r = rs();
    if (r.streaming())
        throw DaoError(errNotSupported, ErrorText(errNotSupported), kRs);
    r.editMode = 0;
    if (r.live == 0)
        throw DaoError(errNoCurrentRecord, ErrorText(errNoCurrentRecord), kRs);
    r.pos = r.firstLive(int(r.rows.size()) - 1, -1);
    r.settle();
}

void Recordset::MoveNext()
{
    RsCore& r = rs();
    r.editMode = 0;
    // From a row just deleted the next row is the one after it, or EOF.
    if (!r.streaming() && r.pos >= 0 && r.pos < int(r.rows.size()) && r.rows[size_t(r.pos)].deleted) {
        r.pos = r.firstLive(r.pos + 1, 1);
        r.settle();
        return;
    }
    if (r.eof())
        throw DaoError(errNoCurrentRecord, ErrorText(errNoCurrentRecord), kRs);
    if (r.streaming()) {
        r.step();
        return;
    }
    r.pos = r.firstLive(r.pos + 1, 1);
    r.settle();
}

void Recordset::MovePrevious()
{
    RsCore& r = rs();
    if (r.type == dbOpenForwardOnly)
        throw DaoError(errNotSupported, ErrorText(errNotSupported), kRs);
    r.editMode = 0;
    if (r.pos >= 0 && r.pos < int(r.rows.size()) && r.rows[size_t(r.pos)].deleted) {
        r.pos = r.firstLive(r.pos - 1, -1);
        r.settle();
        return;
    }
    if (r.bof())
        throw DaoError(errNoCurrentRecord, ErrorText(errNoCurrentRecord), kRs);
    r.pos = r.firstLive(r.pos - 1, -1);
    r.settle();
}

void Recordset::Move(int n)
{
    if (n == 0) {
        RsCore& r = rs();
        // For other kinds current() itself throws when no row is current or the row is deleted;
        // the comma yields false after it.
        if (r.streaming() ? r.eof() : (r.current(), false))
            throw DaoError(errNoCurrentRecord, ErrorText(errNoCurrentRecord), kRs);
        return;
    }
    // Steps one row at a time, so overrunning throws partway. With two rows on the first, Move(3)
    // reaches EOF on the second step and throws on the third.
    for (int i = 0; i < n; ++i)
        MoveNext();
    for (int i = 0; i > n; --i)
        MovePrevious();
}

int Recordset::RecordCount() const
{
    // For a stream this counts rows read so far; for a table, all keys loaded.
    return rs().live;
}

// 0-based among live rows: with rows [live, deleted, live] at pos 2 it returns 1. A stream returns
// its pos.
int Recordset::AbsolutePosition() const
{
    RsCore& r = rs();
    if (r.streaming())
        return r.eof() ? -1 : r.pos;
    if (r.bof() || r.eof() || r.rows[size_t(r.pos)].deleted)
        return -1;
    int n = 0;
    for (int i = 0; i < r.pos; ++i)
        if (!r.rows[size_t(i)].deleted)
            ++n;
    return n;
}

void Recordset::SetAbsolutePosition(int p)
{
    RsCore& r = rs();
    if (r.type == dbOpenForwardOnly)
        throw DaoError(errNotSupported, ErrorText(errNotSupported), kRs);
    if (p < 0 || p >= r.live)
        throw DaoError(errNoCurrentRecord, ErrorText(errNoCurrentRecord), kRs);
    int n = -1;
    for (int i = 0; i < int(r.rows.size()); ++i) {
        // p counts only live rows, so p 1 lands on index 2 in [live, deleted, live].
        if (!r.rows[size_t(i)].deleted && ++n == p) {
            r.pos = i;
            break;
        }
    }
    r.editMode = 0;
    r.settle();
}

void Recordset::Requery()
{
    RsCore& r = rs();
    // Tables reload their keys in the current index order; other kinds rerun with the same
    // columns.
    if (r.isTable())
        r.loadTableKeys();
    else
        r.run();
}

int Recordset::FieldCount() const { return int(rs().cols.size()); }
FieldInfo Recordset::Field(int index) const
{
    RsCore& r = rs();
    return r.cols[size_t(r.col(index))].info;
}
QStringList Recordset::FieldNames() const
{
    QStringList out;
    for (const Column& c : rs().cols)
        out << c.name;
    return out;
}
bool Recordset::HasField(const QString& name) const
{
    const RsCore& r = rs();
    // Unlike col, this never throws and does not fill the spelling cache.
    return r.colIndex.contains(FoldName(name)) || r.qualifiedCol(name) >= 0;
}

static QVariant valueAt(RsCore& r, int i)
{
    // During AddNew or Edit reads come from the buffer, so pending values show and a new row reads
    // as nulls.
    if (r.editMode)
        return r.buf[size_t(i)];
    if (r.streaming()) {
        if (r.eof())
            throw DaoError(errNoCurrentRecord, ErrorText(errNoCurrentRecord), kRs);
        // A stream reads from the statement's current row, past the rowid column when there is
        // one.
        return readColumn(r.stream, i + (r.hasRowid ? 1 : 0), r.cols[size_t(i)].kind);
    }
    return r.current().v[size_t(i)];
}

QVariant Recordset::Value(const QString& name) const
{
    RsCore& r = rs();
    return valueAt(r, r.col(name));
}

QVariant Recordset::Value(int index) const
{
    RsCore& r = rs();
    return valueAt(r, r.col(index));
}

void Recordset::SetValue(const QString& name, const QVariant& value)
{
    SetValue(rs().col(name), value);
}

void Recordset::SetValue(int index, const QVariant& value)
{
    RsCore& r = rs();
    const int i = r.col(index);
    if (!r.editMode)
        throw DaoError(errUpdateWithoutEdit, ErrorText(errUpdateWithoutEdit), kRs);
    const Column& c = r.cols[size_t(i)];
    if (c.baseName.isEmpty())
        throw DaoError(errFieldNotUpdatable, ErrorText(errFieldNotUpdatable, c.name), kRs);
    // coerce converts the value to the field's type before it is staged.
    r.buf[size_t(i)] = coerce(value, c.info);
    r.dirty[size_t(i)] = 1;
}

void Recordset::AddNew()
{
    RsCore& r = rs();
    r.requireWritable();
    r.editMode = 2;
    // A fresh buffer of nulls with no column dirty; the current position is not changed.
    r.buf.assign(r.cols.size(), QVariant());
    r.dirty.assign(r.cols.size(), 0);
}

void Recordset::Edit()
{
    RsCore& r = rs();
    r.requireWritable();
    // Cleared first so a failing check leaves no earlier edit pending.
    r.editMode = 0;
    Row& row = r.current();
    // Edit starts from the row as it is stored now.
    bool found = false;
    // The stored base values refresh the row and become editOrig. A row gone since it was read is
    // marked deleted.
    std::vector<QVariant> fresh = r.baseValues(row.rowid, found);
    if (!found) {
        row.deleted = true;
        --r.live;
        throw DaoError(errRecordDeleted, ErrorText(errRecordDeleted), kRs);
    }
    for (size_t i = 0; i < r.cols.size(); ++i)
        if (!r.cols[i].baseName.isEmpty())
            row.v[i] = fresh[i];
    r.editOrig = fresh;
    r.buf = row.v;
    r.dirty.assign(r.cols.size(), 0);
    r.editMode = 1;
}

namespace {

// The statement is released on both paths; SQLITE_ROW counts as success.
void stepWrite(DbCore& c, sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        c.release(st);
        throwSqlite(rc, c.db, Op::Write, kRs);
    }
    c.release(st);
}

} // namespace

// Writes only the dirty columns. An Edit with nothing dirty just ends edit mode.
void Recordset::Update()
{
    RsCore& r = rs();
    if (!r.editMode)
        throw DaoError(errUpdateWithoutEdit, ErrorText(errUpdateWithoutEdit), kRs);
    DbCore& c = *r.db;
    QStringList names;
    std::vector<size_t> at;
    for (size_t i = 0; i < r.cols.size(); ++i) {
        if (r.dirty[i]) {
            names << quoteName(r.cols[i].baseName);
            at.push_back(i);
        }
    }
    if (r.editMode == 1) {
        Row& row = r.current();
        if (names.isEmpty()) {
            r.editMode = 0;
            return;
        }
        WriteScope tx(c, kRs);
        bool found = false;
        std::vector<QVariant> now = r.baseValues(row.rowid, found);
        if (!found)
            throw DaoError(errRecordDeleted, ErrorText(errRecordDeleted), kRs);
        // Any base column that differs from its value at Edit means another writer changed the
        // row, and the update is refused.
        for (size_t i = 0; i < now.size(); ++i) {
            if (!r.cols[i].baseName.isEmpty() && now[i] != r.editOrig[i])
                throw DaoError(errDataChanged, ErrorText(errDataChanged), kRs);
        }
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        sqlite3_stmt* st = c.prepare(
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteName(r.baseTable), sets.join(QStringLiteral(", "))),
            kRs, Op::Write);
        int k = 1;
        for (size_t i : at)
            bindValue(st, k++, r.buf[i]);
        sqlite3_bind_int64(st, k, row.rowid);
        stepWrite(c, st);
        // The row is read back before the commit, so row.v shows the values as stored.
        std::vector<QVariant> after = r.baseValues(row.rowid, found);
        tx.commit();
        for (size_t i = 0; i < r.cols.size(); ++i)
            if (!r.cols[i].baseName.isEmpty())
                row.v[i] = after[i];
        r.lastModified = r.bookmarkOf(r.pos);
        r.editMode = 0;
        return;
    }
    // adding
    WriteScope tx(c, kRs);
    QString q;
    // With no dirty column the row gets the table's defaults.
    if (names.isEmpty()) {
        q = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(r.baseTable));
    } else {
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        q = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoteName(r.baseTable), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    sqlite3_stmt* st = c.prepare(q, kRs, Op::Write);
    int k = 1;
    for (size_t i : at)
        bindValue(st, k++, r.buf[i]);
    stepWrite(c, st);
    Row row;
    row.rowid = sqlite3_last_insert_rowid(c.db);
    bool found = false;
    row.v = r.baseValues(row.rowid, found);
    tx.commit();
    r.editMode = 0;
    // A table keeps its current row by rowid across the key reload; EOF stays EOF, and a lost
    // position falls to the first row.
    if (r.isTable()) {
        // Keep the current row; the new one takes its place in index order.
        const qint64 keep = (r.pos >= 0 && r.pos < int(r.rows.size())) ? r.rows[size_t(r.pos)].rowid : -1;
        const bool wasEof = r.eof();
        r.loadTableKeys();
        // keep is -1 at BOF; positionOf(-1) is -1 unless a row has rowid -1, so the check below
        // then picks row 0.
        r.pos = wasEof ? int(r.rows.size()) : r.positionOf(keep);
        if (r.pos < 0 && !r.rows.empty())
            r.pos = 0;
        r.lastModified = row.rowid;
    } else {
        // Dynasets append the new row at the end whatever their order, and its bookmark is the new
        // size: after 3 rows, 4. It becomes current only when it is the sole live row.
        r.rows.push_back(std::move(row));
        ++r.live;
        r.lastModified = qint64(r.rows.size());
        if (r.live == 1)
            r.pos = int(r.rows.size()) - 1;
    }
}

void Recordset::CancelUpdate()
{
    RsCore& r = rs();
    if (!r.editMode)
        throw DaoError(errUpdateWithoutEdit, ErrorText(errUpdateWithoutEdit), kRs);
    // The buffer is left as it is; leaving edit mode is enough to discard it.
    r.editMode = 0;
}

// The deleted row stays current and marked deleted, so MoveNext and MovePrevious step off it. When
// nothing was deleted, because the row was already gone, it is still marked deleted before the
// error.
void Recordset::Delete()
{
    RsCore& r = rs();
    r.requireWritable();
    r.editMode = 0;
    Row& row = r.current();
    DbCore& c = *r.db;
    sqlite3_stmt* st = c.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteName(r.baseTable)), kRs,
                                 Op::Write);
    sqlite3_bind_int64(st, 1, row.rowid);
    stepWrite(c, st);
    if (sqlite3_changes(c.db) == 0) {
        row.deleted = true;
        --r.live;
        throw DaoError(errRecordDeleted, ErrorText(errRecordDeleted), kRs);
    }
    row.deleted = true;
    --r.live;
}

int Recordset::EditMode() const { return rs().editMode; }
qint64 Recordset::LastModified() const { return rs().lastModified; }

qint64 Recordset::Bookmark() const
{
    RsCore& r = rs();
    if (r.streaming())
        throw DaoError(errNotSupported, ErrorText(errNotSupported), kRs);
    // Called only to throw when there is no current row.
    r.current();
    return r.bookmarkOf(r.pos);
}

void Recordset::SetBookmark(qint64 bm)
{
    RsCore& r = rs();
    if (r.type == dbOpenForwardOnly)
        throw DaoError(errNotSupported, ErrorText(errNotSupported), kRs);
    const int p = r.positionOf(bm);
    // An unknown bookmark throws error 3159.
    if (p < 0)
        throw DaoError(3159, ErrorText(3159), kRs);
    if (r.rows[size_t(p)].deleted)
        throw DaoError(errRecordDeleted, ErrorText(errRecordDeleted), kRs);
    r.editMode = 0;
    r.pos = p;
    r.settle();
}

void Recordset::FindFirst(const QString& criteria)
{
    RsCore& r = rs();
    r.find(criteria, 0, 1);
}

void Recordset::FindLast(const QString& criteria)
{
    RsCore& r = rs();
    r.find(criteria, int(r.rows.size()) - 1, -1);
}

void Recordset::FindNext(const QString& criteria)
{
    RsCore& r = rs();
    // From BOF, pos -1, the search starts at row 0.
    r.find(criteria, std::max(0, r.pos + 1), 1);
}

void Recordset::FindPrevious(const QString& criteria)
{
    RsCore& r = rs();
    // On the first row or at BOF there is nothing before, so NoMatch is set without a search.
    if (r.pos - 1 < 0) {
        r.noMatch = true;
        return;
    }
    // At EOF pos equals rows.size(), so min starts the search at the last row.
    r.find(criteria, std::min(r.pos - 1, int(r.rows.size()) - 1), -1);
}

bool Recordset::NoMatch() const { return rs().noMatch; }

void Recordset::SetIndex(const QString& indexName)
{
    RsCore& r = rs();
    if (!r.isTable())
        throw DaoError(errNotSupported, ErrorText(errNotSupported), kRs);
    DbCore& c = *r.db;
    const TableInfo* t = c.table(r.baseTable);
    if (!t)
        throw DaoError(errTableNotFound, ErrorText(errTableNotFound, r.baseTable), kRs);
    const TableInfo info = *t;
    // Index names are matched after folding. loadTableKeys puts the position back on the first row
    // in the new order.
    for (const IndexInfo& ix : tableIndexes(c, info)) {
        if (FoldName(ix.name) == FoldName(indexName)) {
            r.index = ix.name;
            r.indexCols = ix.fields;
            r.loadTableKeys();
            r.settle();
            return;
        }
    }
    throw DaoError(errNotAnIndex, ErrorText(errNotAnIndex, indexName), kRs);
}

QString Recordset::Index() const { return rs().index; }

// Only a prefix of the index columns may be given. Index (Last, First), keys ["Smith"] and ">="
// give roughly WHERE (Last) >= (?) ORDER BY Last, First, rowid LIMIT 1. "<" and "<=" sort
// descending, so the nearest lower key is found first.
void Recordset::Seek(const QString& comparison, const QVariantList& keys)
{
    RsCore& r = rs();
    if (!r.isTable())
        throw DaoError(errNotSupported, ErrorText(errNotSupported), kRs);
    if (r.indexCols.isEmpty())
        throw DaoError(errNoCurrentIndex, ErrorText(errNoCurrentIndex), kRs);
    const QString op = comparison.trimmed();
    if (op != u"=" && op != u">=" && op != u">" && op != u"<=" && op != u"<")
        throw DaoError(errInvalidArgument, ErrorText(errInvalidArgument), kRs);
    if (keys.isEmpty() || keys.size() > r.indexCols.size())
        throw DaoError(errInvalidArgument, ErrorText(errInvalidArgument), kRs);
    r.editMode = 0;
    QStringList lhs, rhs, order;
    for (int i = 0; i < keys.size(); ++i) {
        lhs << quoteName(r.indexCols[i]);
        rhs << QStringLiteral("?");
    }
    const bool down = op.startsWith(u'<');
    for (const QString& k : r.indexCols)
        order << quoteName(k) + (down ? QStringLiteral(" DESC") : QString());
    order << (down ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    const QString q = QStringLiteral("SELECT rowid FROM %1 WHERE (%2) %3 (%4) ORDER BY %5 LIMIT 1")
                          .arg(quoteName(r.baseTable), lhs.join(u','), op, rhs.join(u','), order.join(u','));
    DbCore& c = *r.db;
    sqlite3_stmt* st = c.prepare(q, kRs);
    for (int i = 0; i < keys.size(); ++i) {
        const int ci = r.col(r.indexCols[i]);
        QVariant v = keys[i];
        try {
            v = coerce(v, r.cols[size_t(ci)].info);
        } catch (const DaoError&) {
            // a key that does not fit the field simply finds nothing equal
        }
        bindValue(st, i + 1, v);
    }
    const int rc = sqlite3_step(st);
    const bool found = rc == SQLITE_ROW;
    const qint64 rowid = found ? sqlite3_column_int64(st, 0) : 0;
    c.release(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwSqlite(rc, c.db, Op::Read, kRs);
    r.noMatch = !found;
    if (!found)
        return;
    int p = r.positionOf(rowid);
    if (p < 0) {   // added by another user since the keys were read
        r.loadTableKeys();
        p = r.positionOf(rowid);
    }
    r.pos = p;
    // The found row's values are fetched at its next access.
    r.rows[size_t(p)].loaded = false;
}

} // namespace dao
