#pragma once
// Inside of the database layer: the connection core shared by handles,
// value conversions and error mapping.
#include "platform/db/dao.h"
#include "platform/db/sqltext.h"

#include <sqlite3.h>

#include <QHash>

#include <sys/types.h>

#include <memory>
#include <vector>

namespace dao::detail {

enum class Kind { Any, Bool, Int, Real, Text, Date };
Kind kindOf(const JetType& t);
Kind kindOfDeclared(const char* decltype_);
// TypeFromDeclared of a declared type as SQLite gives it; the few distinct
// declarations of a file are read once per thread, not at every query.
const JetType& declaredType(const char* decltype_);

QVariant readColumn(sqlite3_stmt* st, int i, Kind kind);
QVariant fromValue(sqlite3_value* v);

// The UTF-8 bytes of the texts bound in place for one run of a statement.
// Blocks are never moved or shrunk while texts point into them; the first
// block is kept for the next run, so a loop of writes converts its texts
// without asking the allocator each time.
class BoundTexts {
public:
    // The text's bytes with a terminator; `length` as SQLite takes it (-1
    // up to the terminator, the byte count when the text holds a null).
    const char* add(const QString& text, int& length);
    // Forgets the texts: only once no statement is bound to them.
    void clear();
private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
    };
    std::vector<Block> m_blocks;
    size_t m_used = 0;   // in the last block
};

// A text is copied by SQLite, unless `keep` is given: it then holds the
// text's bytes, bound in place, until the statement is reset.
void bindValue(sqlite3_stmt* st, int idx, const QVariant& v, BoundTexts* keep = nullptr);
QString dateText(const QDateTime& dt);

// Brings a value to a field's type as the engine did on assignment:
// 3163 for a text longer than its size, 3349 out of range, 3421 no conversion.
QVariant coerce(const QVariant& v, const FieldInfo& f);

// Context of a failing call, for the error number chosen.
enum class Op { Read, Write, Begin, Open, Schema };
[[noreturn]] void throwSqlite(int rc, sqlite3* db, Op op, const QString& source,
                              const QString& object = QString());

// This process's id, read once and again in the child after each fork:
// every field read asks whether a handle is the process's own.
pid_t processId();

// The engine functions, and the layer's own aggregate RowsDigest(...): a
// SHA-1 (hex) over the values of the rows it is given, types included.
void registerFunctions(sqlite3* db);
// The collation "JET" (case and width folded, Shift-JIS order), the engine's
// LIKE and the concatenation vb_cat of "&".
void registerJetText(sqlite3* db);
// The collation's answer for two texts (<0, 0, >0).
int CompareText(const QString& a, const QString& b);

// A lock file beside the database that tells shared and exclusive users
// apart across processes (open file description locks).
class FileGuard {
public:
    FileGuard() = default;
    ~FileGuard();
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;
    // Refused (DaoError 3045/3006/3356) while another user holds it the
    // other way, and whenever the guard cannot be taken; only a read-only
    // open in a folder where no guard exists or can be made goes without.
    void acquire(const QString& dbPath, bool exclusive, bool readOnly);
    void release();

private:
    int m_fd = -1;
    pid_t m_owner = 0;
    QString m_lockPath;
};

struct TableInfo {
    QString name;                   // stored
    bool view = false;
    std::vector<FieldInfo> fields;
    NameMap columns;                // folded -> stored
};

struct DbCore : std::enable_shared_from_this<DbCore> {
    ~DbCore();
    sqlite3* db = nullptr;
    QString path;
    bool exclusive = false;
    bool readOnly = false;
    FileGuard guard;
    Workspace* ws = nullptr;
    int txDepth = 0;
    // A ReadTransaction's BEGIN is open; whatever would write ends it first.
    bool readTx = false;
    qint64 readTxCount = 0;   // read transactions begun, to tell them apart
    void endRead();
    // A connection belongs to the process that opened it (not to a forked child).
    pid_t owner = 0;
    bool ours() const;
    qint64 changes = 0;
    // Lent to each statement run (a run inside another takes none).
    BoundTexts boundTexts;

    // schema
    int schemaVersion = -1;
    NameMap tables;                  // folded -> stored
    NameMap columns;                 // folded -> stored, every table
    QHash<QString, TableInfo> tableInfo;   // folded table name -> info
    QHash<QString, Resolved> resolvedCache[2];   // statements, query definitions
    struct DynasetPlan {
        QString sql;         // with the base table's rowid in front; "" read-only
        QString baseTable;
    };
    QHash<QString, DynasetPlan> dynasetPlans;   // by resolved SQL
    sqlite3_stmt* versionStmt = nullptr;

    // statements
    QHash<QString, sqlite3_stmt*> stmts;
    QHash<sqlite3_stmt*, bool> inUse;

    void check() const;                         // 3420 when closed
    void close();
    void closeConnection();   // keeps the lock file held
    void ensureSchema();
    const TableInfo* table(const QString& name);   // by any folded form
    const Resolved& resolve(const QString& sql, bool queryMode);

    // A statement for already resolved SQL, reset and cleared; release after use.
    sqlite3_stmt* prepare(const QString& sql, const QString& source, Op op = Op::Read);
    void release(sqlite3_stmt* st);
    void exec(const QString& sql, const QString& source, Op op = Op::Write);   // no resolution, no rows

    void bindParams(sqlite3_stmt* st, const Params& params, const Resolved* r, const QString& source,
                    BoundTexts* keep = nullptr);
    void bindQuery(sqlite3_stmt* st, const QueryCore& q, const QString& source);
};

// One write: its own transaction taken with the write lock when none is
// open, a savepoint inside an open one; rolled back unless committed.
struct WriteScope {
    WriteScope(DbCore& core, const QString& source);
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    void commit();
    DbCore& c;
    QString src;
    bool own = false;
    bool done = false;
};

std::vector<IndexInfo> tableIndexes(DbCore& c, const TableInfo& t);

// The trigger that numbers a counter field of a table, as it is stored.
QString counterTrigger(const QString& table, const QString& field);

struct QueryCore {
    std::shared_ptr<DbCore> db;
    QString name;      // "" temporary
    QString sql;       // as given
    Resolved resolved;
    QHash<QString, QVariant> values;   // folded -> value
    qint64 affected = 0;
    bool closed = false;
    Params params() const;
    // Parameter names as bound (":name"), and the declared type's field.
    struct Slot {
        QString name;
        QByteArray bind;
        bool declared = false;
        FieldInfo type;
        bool convert = false;
    };
    std::vector<Slot> slots;
    void makeSlots();
};

} // namespace dao::detail
