#pragma once
// The meet database engine: workspaces, databases, recordsets, query
// definitions, table definitions and the engine's error numbers, on SQLite.
//
// Conventions kept from the engine the program was written for:
// - table and column names match without regard to letter case or to the
//   width of letters and digits (大会名1 is 大会名１) in SQL and in look-ups;
// - a null field is a null QVariant; Boolean fields hold -1 and 0 (read back
//   as int, so both toBool() and a comparison with -1 work);
// - text columns keep their declared size: a longer text fails with 3163;
// - every failure throws dao::DaoError carrying the engine's error number.
//
// SQL is SQLite's dialect, with the engine's forms accepted as well: a leading
// "PARAMETERS a Long, b Text;" clause (the [a] and [b] in the text become
// parameters), True/False (stored -1/0), "DELETE * FROM", DISTINCTROW
// (ignored), "a & b" (text concatenation, Null as empty), "..." as a text,
// and LIKE with the engine's wildcards (* ? # [abc] [a-c] [!a-c]; % and _
// are plain characters), for literal, bound and computed patterns alike.
// Text compares and sorts as the engine's did: letter case and the width of
// letters, digits and kana do not count, and the order is Shift-JIS code
// order (collation JET, on text columns, literals and text expressions).
// Fields of the same name from two tables read as "table.field".
// Values from outside are bound: positional "?" or named ":name" / [name].
//
// Several processes may use one file (rollback journal, busy timeout): a
// transaction of the workspace takes the write lock at BeginTrans, and a
// write outside one takes it for that write alone. Waiting longer than the
// busy timeout gives 3262 at BeginTrans and 3260 for a write. Rows are not
// locked between statements, so dbDenyRead/dbDenyWrite/lock modes add nothing
// to what the workspace transaction holds; a row changed by another user
// between Edit and Update fails with 3197, a row deleted with 3167.
// Execute always fails on error (dbFailOnError or not): nothing is skipped
// silently.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;

namespace dao {

// ---------------------------------------------------------------- errors

class DaoError : public std::exception {
public:
    DaoError(int number, QString description, QString source = QStringLiteral("DAO.Database"),
             QString detail = QString());
    int number;
    QString description;  // the engine's message for the number
    QString source;       // "DAO.Database", "DAO.Recordset", ...
    QString detail;       // what SQLite said, for logs; never shown as the message
    const char* what() const noexcept override;

private:
    std::string m_what;
};

// The engine's message for an error number ("" object names left out);
// an unknown number gives a generic text with the number.
QString ErrorText(int number);
// The same with the object named in the message ('|' in the engine's text).
QString ErrorText(int number, const QString& object);

// A lock another terminal holds past the busy timeout while a file is being
// opened or checked at opening: the file is in use (3045, naming the file),
// whichever statement met it. Other errors come back unchanged.
DaoError OpenRefusal(const DaoError& cause, const QString& fileName);

// Error numbers the program sorts.
enum ErrorNumber : int {
    errInvalidArgument = 3001,
    errTooManyTransactions = 3003,
    errDatabaseExclusive = 3006,      // database opened exclusively by another user
    errTableExclusive = 3008,
    errTableInUse = 3009,
    errTableExists = 3010,
    errObjectExists = 3012,
    errUpdateWithoutEdit = 3020,
    errNoCurrentRecord = 3021,
    errDuplicateKey = 3022,
    errFileNotFound = 3024,
    errDiskFull = 3026,
    errReadOnly = 3027,
    errCommitWithoutBegin = 3034,
    errDiskOrNetwork = 3043,
    errInvalidPath = 3044,
    errFileInUse = 3045,
    errCannotOpenFile = 3051,
    errTooFewParameters = 3061,
    errSyntax = 3075,
    errTableNotFound = 3078,
    errUndefinedFunction = 3085,
    errFieldTooSmall = 3163,
    errFieldNotUpdatable = 3164,
    errRecordDeleted = 3167,
    errRecordLockedSaving = 3186,
    errRecordLockedReading = 3187,
    errRecordLockedSession = 3188,
    errTableLockedExclusive = 3189,
    errDataChanged = 3197,
    errDatabaseExists = 3204,
    errTableLockRefused = 3211,
    errUpdateLocked = 3218,
    errInvalidOperation = 3219,
    errNotSupported = 3251,
    errLockedByUser = 3260,
    errTableExclusiveByUser = 3261,
    errTableLockInUse = 3262,
    errItemNotFound = 3265,
    errPrimaryKeyExists = 3283,
    errIndexExists = 3284,
    errFieldRequired = 3314,
    errNotADatabase = 3343,
    errNumericOverflow = 3349,
    errOpenedExclusively = 3356,
    errObjectInvalid = 3420,
    errNoCurrentIndex = 3019,
    errNotAnIndex = 3800,
    errAmbiguousField = 3079,
    errInvalidName = 3125,
    errTextAfterStatement = 3142,
    errConversion = 3421,
};

// ---------------------------------------------------------------- constants

// Recordset kinds.
enum RecordsetType : int { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4, dbOpenForwardOnly = 8 };

// Options of OpenRecordset and Execute (may be combined with |).
enum Option : int {
    dbNone = 0,
    dbDenyWrite = 1,
    dbDenyRead = 2,
    dbReadOnly = 4,
    dbAppendOnly = 8,
    dbFailOnError = 128,
    dbSeeChanges = 512,
};
constexpr Option operator|(Option a, Option b) { return Option(int(a) | int(b)); }

// Lock edits.
enum LockType : int { dbPessimistic = 2, dbOptimistic = 3 };

// Field types.
enum DataType : int {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,   // 16-bit
    dbLong = 4,      // 32-bit
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbText = 10,
    dbMemo = 12,
};
// Field attribute of a counter (AutoNumber) field, a dbLong.
enum FieldAttribute : int { dbAutoIncrField = 16 };

// The declared SQLite type written for a field, and the field type read back
// from a declared type. Text: "VARCHAR(n)" (TEXT affinity, collation JET, size kept),
// Memo: "LONGTEXT", Byte: "TINYINT", Integer: "SMALLINT", Long: "INTEGER",
// Counter: "COUNTER INTEGER", Single: "FLOAT", Double: "DOUBLE",
// Currency: "CURRENCY REAL", Date: "DATETIME" (ISO text, sorts as dates),
// Boolean: "BOOLEAN INTEGER" (-1/0).
QString DeclaredType(DataType type, int size = 0, bool counter = false);
struct JetType {
    DataType type = dbText;
    int size = 0;          // characters for Text, bytes otherwise
    bool counter = false;
};
JetType TypeFromDeclared(const QString& declared);
int DefaultSize(DataType type);

// Folds a table or column name for comparison: letter case and the width of
// letters and digits do not count.
QString FoldName(QString name);

// Whether two texts are equal as the meet's text columns compare them (the
// collation JET): what "column = ?" finds, without a query.
bool TextEquals(const QString& a, const QString& b);
// The key a text sorts by in the meet's text columns: two texts compare as
// their keys compare byte by byte (a shorter key first), and are equal
// exactly when their keys are.
QByteArray TextSortKey(const QString& text);
// The same key appended to out, for keys made of several texts.
void AppendTextSortKey(QByteArray& out, QStringView text);

// ---------------------------------------------------------------- parameters

// Values bound to a statement: positional (for "?") and/or named (":name",
// "@name", or [name] of a PARAMETERS clause; names fold like column names).
class Params {
public:
    Params() = default;
    Params(std::initializer_list<QVariant> positional) : m_positional(positional) {}
    explicit Params(QVariantList positional) : m_positional(std::move(positional)) {}
    Params& add(const QVariant& value) { m_positional.push_back(value); return *this; }
    Params& set(const QString& name, const QVariant& value);
    const QVariantList& positional() const { return m_positional; }
    const std::vector<std::pair<QString, QVariant>>& named() const { return m_named; }
    bool empty() const { return m_positional.isEmpty() && m_named.empty(); }

private:
    QVariantList m_positional;
    std::vector<std::pair<QString, QVariant>> m_named;
};

// ---------------------------------------------------------------- definitions

struct FieldInfo {
    QString name;
    DataType type = dbText;
    int size = 0;
    bool counter = false;
    bool required = false;
    QVariant defaultValue;
    QString sourceTable;   // base table of a recordset field ("" for expressions)
};

struct IndexInfo {
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;
};

// A table definition being built (CreateTableDef, then append fields and
// indexes, then Database::AppendTableDef), or one read from the database.
class TableDef {
public:
    TableDef() = default;
    explicit TableDef(QString name) : m_name(std::move(name)) {}
    const QString& Name() const { return m_name; }
    // CreateField + Fields.Append. Text size defaults to 50.
    FieldInfo& CreateField(const QString& name, DataType type, int size = 0);
    FieldInfo& CreateCounter(const QString& name);
    // CreateIndex + Fields.Append on it + Indexes.Append.
    IndexInfo& CreateIndex(const QString& name, const QStringList& fields, bool primary = false, bool unique = false);
    const std::vector<FieldInfo>& Fields() const { return m_fields; }
    const std::vector<IndexInfo>& Indexes() const { return m_indexes; }
    std::vector<FieldInfo>& Fields() { return m_fields; }
    std::vector<IndexInfo>& Indexes() { return m_indexes; }

private:
    QString m_name;
    std::vector<FieldInfo> m_fields;
    std::vector<IndexInfo> m_indexes;
};

// ---------------------------------------------------------------- handles

namespace detail {
struct DbCore;
struct QueryCore;
struct RsCore;
struct RsAccess;
}

class Recordset;
class QueryDef;
class Workspace;

// An open database. A cheap handle: copies refer to the same connection.
class Database {
public:
    Database() = default;
    bool IsOpen() const;
    QString Name() const;          // the file's path
    bool Exclusive() const;
    bool ReadOnly() const;
    void Close();                  // closes the connection for every copy

    // Runs one statement. Throws DaoError on failure.
    void Execute(const QString& sql, Option options = dbFailOnError);
    void Execute(const QString& sql, const Params& params, Option options = dbFailOnError);
    qint64 RecordsAffected() const;

    // source: a table name, a saved query name or a SELECT statement.
    Recordset OpenRecordset(const QString& source, RecordsetType type = dbOpenDynaset, Option options = dbNone,
                            LockType lockEdits = dbPessimistic);
    Recordset OpenRecordset(const QString& source, RecordsetType type, const Params& params,
                            Option options = dbNone);

    // Name "" makes a temporary query; a named one is saved in the database
    // (a view; saved queries take no parameters).
    QueryDef CreateQueryDef(const QString& name, const QString& sql);
    QueryDef QueryDefs(const QString& name);       // open a saved query
    QStringList QueryDefNames();
    void DeleteQueryDef(const QString& name);       // 3265 when missing

    // Table definitions.
    QStringList TableDefNames();                   // user tables, stored names
    bool HasTable(const QString& name);
    QString TableName(const QString& name);        // stored name, or "" when missing
    TableDef TableDefs(const QString& name);       // 3265 when missing
    void AppendTableDef(const TableDef& def);      // 3010 when it exists
    void AppendField(const QString& table, const FieldInfo& field);
    void AppendIndex(const QString& table, const IndexInfo& index);
    void DeleteTableDef(const QString& name);

    // SQLite's quick integrity check of the file: "" when sound, else the
    // first fault found. A file too damaged to read throws (3049).
    QString QuickCheck();

    // Waits this long for another process's lock before a lock error.
    void SetBusyTimeout(int ms);

    // The most the page cache of this connection holds, in KiB; gives the
    // bound it had, to put back. A transaction writing more than that has
    // the engine write pages to the file before its commit.
    int SetPageCacheKiB(int kib);

    // A mark that moves whenever the file is written, by this connection or
    // by another one (another terminal's commit included): two equal marks
    // mean nothing was written in between.
    std::pair<qint64, qint64> WriteMark();

    // The bare connection (for benchmarks and checks of the layer itself).
    ::sqlite3* Handle() const;

    explicit operator bool() const { return IsOpen(); }

private:
    friend class Workspace;
    friend class Recordset;
    friend class QueryDef;
    friend void CompactDatabase(const QString&, const QString&);
    friend void CompactInPlace(const QString&);
    friend class ReadTransaction;
    std::shared_ptr<detail::DbCore> m_core;
    detail::DbCore& core() const;
};

// A recordset: rows of a table (table kind: live rows in the order of the
// current index, with Seek), of a query (dynaset: rows kept at open,
// writable back to their base table; snapshot: read-only copy;
// forward-only: read-only, MoveNext only).
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool IsOpen() const;
    void Close();
    RecordsetType Type() const;

    bool IsEOF() const;
    bool IsBOF() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int rows);
    int RecordCount() const;
    int AbsolutePosition() const;   // -1 without a current row
    void SetAbsolutePosition(int pos);
    void Requery();

    // Fields of the current row; 3021 without one, 3265 for an unknown name.
    int FieldCount() const;
    FieldInfo Field(int index) const;
    QStringList FieldNames() const;
    bool HasField(const QString& name) const;
    QVariant Value(const QString& name) const;
    QVariant Value(int index) const;
    QVariant operator[](const QString& name) const { return Value(name); }
    QVariant operator[](int index) const { return Value(index); }
    // Sets a field of the row being edited or added (after Edit/AddNew).
    void SetValue(const QString& name, const QVariant& value);
    void SetValue(int index, const QVariant& value);

    // Editing.
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    int EditMode() const;            // 0 none, 1 editing, 2 adding
    qint64 LastModified() const;     // bookmark of the row added or changed last

    // Positions.
    qint64 Bookmark() const;
    void SetBookmark(qint64 bookmark);

    // Criteria in SQL's WHERE form over this recordset's fields.
    void FindFirst(const QString& criteria);
    void FindLast(const QString& criteria);
    void FindNext(const QString& criteria);
    void FindPrevious(const QString& criteria);
    bool NoMatch() const;

    // Table kind only: the index that orders the rows and Seek on it
    // (comparison "=", ">=", ">", "<=", "<").
    void SetIndex(const QString& indexName);
    QString Index() const;
    void Seek(const QString& comparison, const QVariantList& keys);
    void Seek(const QString& comparison, const QVariant& key) { Seek(comparison, QVariantList{key}); }

private:
    friend class Database;
    friend class QueryDef;
    friend struct detail::RsAccess;
    std::unique_ptr<detail::RsCore> m_rs;
    detail::RsCore& rs() const;
};

// A query definition: temporary (unnamed) or saved. Parameters of its
// PARAMETERS clause are set by name (case and width fold) and the query is
// opened or executed as often as needed.
class QueryDef {
public:
    QueryDef() = default;
    QString Name() const;
    QString SQL() const;
    QStringList ParameterNames() const;
    void SetParameter(const QString& name, const QVariant& value);
    QVariant Parameter(const QString& name) const;
    Recordset OpenRecordset(RecordsetType type = dbOpenDynaset, Option options = dbNone);
    void Execute(Option options = dbFailOnError);
    qint64 RecordsAffected() const;
    void Close();
    bool IsOpen() const;

private:
    friend class Database;
    std::shared_ptr<detail::QueryCore> m_q;
    detail::QueryCore& q() const;
};

// The default workspace: opens databases and runs the transactions that
// span them. Transactions nest; the outer one takes the write lock at once.
class Workspace {
public:
    // Opens a database file. Exclusive refuses while any other handle (in any
    // process) has the file open; shared refuses while one has it exclusively.
    // A guard file "<path>-lock" beside it tells the two apart; an open that
    // cannot take its guard is refused (3045). A read-only open first rolls
    // back a save that a terminal left unfinished. A folder gives 3051.
    Database OpenDatabase(const QString& path, bool exclusive = false, bool readOnly = false);
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionLevel() const;
    // Lets the engine free its read locks; rows are not held between
    // statements here, so nothing needs freeing.
    void Idle() {}
    void Close();   // closes every database opened through it

private:
    friend struct detail::DbCore;
    std::vector<std::weak_ptr<detail::DbCore>> m_databases;
    int m_level = 0;
};

// DBEngine.Workspaces(0).
Workspace& DefaultWorkspace();

// Reads that belong together, run as one read transaction: they see one
// state of the file and take its lock once instead of once a statement.
// Inside a workspace transaction (or another read transaction) it adds
// nothing. Nothing that waits for the operator may run while one lives
// (hold the message boxes meanwhile): other terminals cannot save then. A
// write, a workspace transaction or a change of the tables begun inside it
// ends it first, so they run exactly as they would outside it.
class ReadTransaction {
public:
    explicit ReadTransaction(const Database& db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    void end();

private:
    std::shared_ptr<detail::DbCore> m_core;
    bool m_own = false;
    qint64 m_number = 0;
};

// The engine's text rules (the collation JET that meet files declare on
// their text columns, LIKE with the engine's wildcards, vb_cat) on a bare
// SQLite connection, for tools and benchmarks that read a meet file directly.
void RegisterTextRules(::sqlite3* db);

// Creates a new database file (3204 when it exists).
Database CreateDatabase(const QString& path);
// Writes a compacted copy of src to dst (dst must not exist: 3204); src must
// not be open anywhere else (3356/3006/3045).
void CompactDatabase(const QString& src, const QString& dst);
// Compacts a file in place: compacted copy beside it, then swapped in.
void CompactInPlace(const QString& path);

} // namespace dao
