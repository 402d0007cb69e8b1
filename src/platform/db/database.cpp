// Workspace, database, query definitions and table definitions.
#include "platform/db/daocore.h"

#include <QFile>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>

#include <QSet>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstring>
#include <optional>
#include <cerrno>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {
namespace detail {

// Each names the kind of object a DaoError reports as its source, so the operator can tell a
// workspace failure from a database, query or table one.
static const QString kDb = QStringLiteral("DAO.Database");
static const QString kWs = QStringLiteral("DAO.Workspace");
static const QString kQd = QStringLiteral("DAO.QueryDef");
static const QString kTd = QStringLiteral("DAO.TableDef");

// Milliseconds a connection waits on another user's lock before SQLite answers busy. The guard's
// retry window and the journal recovery wait the same time.
constexpr int kDefaultBusyMs = 3000;

// ------------------------------------------------------------ process

namespace {
// Holds 0 until processId() first runs and the current pid afterwards; in a forked child,
// afterFork rewrites it through the child handler of pthread_atfork.
std::atomic<pid_t> g_pid{0};
void afterFork() { g_pid.store(::getpid(), std::memory_order_relaxed); }
} // namespace

// The first call registers the child handler and stores the pid under call_once, so racing threads
// register it only once. Every later call is a single relaxed atomic load with no system call.
pid_t processId()
{
    pid_t p = g_pid.load(std::memory_order_relaxed);
    if (p != 0)
        return p;
    static std::once_flag registered;
    std::call_once(registered, [] {
        ::pthread_atfork(nullptr, nullptr, afterFork);
        afterFork();
    });
    return g_pid.load(std::memory_order_relaxed);
}

// ------------------------------------------------------------ file guard

FileGuard::~FileGuard()
{
    release();
}

// Sets a lock on the single byte at start without waiting, and returns false when another open
// file description holds a conflicting one. Open file description locks conflict even between two
// opens in the same process, so two databases of one terminal count as two users.
static bool ofdLock(int fd, short type, off_t start)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Asks which lock would stop a write lock on that byte: F_RDLCK when shared users hold it, F_WRLCK
// when an exclusive one does, and F_UNLCK when nothing does or the query itself fails.
static short ofdHolder(int fd, off_t start)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return F_UNLCK;
    return fl.l_type;
}

// How long a refused guard lock is tried again: another terminal closing
// holds the guard alone for a moment while it looks whether it was the last,
// and several terminals starting at once do so in turn. It is waited out as
// long as a lock of the engine is (the busy timeout).
constexpr int kGuardRetryMs = kDefaultBusyMs;

// Loops until the guard is open, locked and still the file at its path, or until the retry window
// has passed. Each pass opens the file afresh, so a guard removed by a closing user is created
// again on the next pass.
void FileGuard::acquire(const QString& dbPath, bool exclusive, bool readOnly)
{
    // A repeated acquire first gives up the descriptor and lock it held before.
    release();
    // For "a.mdb" the guard is "a.mdb" + "-lock" in the same folder.
    m_lockPath = dbPath + QStringLiteral("-lock");
    const QByteArray lp = QFile::encodeName(m_lockPath);
    const QString name = QFileInfo(dbPath).fileName();
    const auto inUse = [&] { return DaoError(errFileInUse, ErrorText(errFileInUse, name), kWs); };
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // O_CREAT makes the guard on first use. The umask may strip bits from 0666; the fchmod
        // below restores them when this user owns the file.
        int fd = ::open(lp.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // Saved before the read-only open below can overwrite errno, so the folder test looks at
        // the failure of the writable open.
        const int openErrno = errno;
        // Another OS user's guard that we may only read still takes a shared
        // user's read lock; the exclusive lock needs it writable.
        if (fd < 0 && !exclusive)
            fd = ::open(lp.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // Only a permission or read-only file system failure with no guard present means the
            // folder cannot be written. Any other failure, or a guard that exists but cannot be
            // opened, is treated as in use.
            const bool folderReadOnly =
                (openErrno == EROFS || openErrno == EACCES || openErrno == EPERM) && !QFileInfo::exists(m_lockPath);
            // A read-only folder without a guard: nobody can hold the file alone there.
            if (readOnly && folderReadOnly)
                return;
            // Nobody uses the file: the folder it lies in cannot be written.
            if (folderReadOnly)
                throw DaoError(errCannotOpenFile,
                               QStringLiteral("フォルダ '%1' に書き込めないので、ファイル '%2' を開けません。")
                                   .arg(QDir::toNativeSeparators(QFileInfo(dbPath).absolutePath()), name),
                               kWs, QString::fromLocal8Bit(strerror(openErrno)));
            // Without the guard nothing tells this open from another terminal's: refused.
            throw inUse();
        }
        struct stat a {};
        // A guard path that is a folder, a device or anything but a regular file is refused as in
        // use.
        if (fstat(fd, &a) != 0 || !S_ISREG(a.st_mode)) {
            ::close(fd);
            throw inUse();
        }
        // Every terminal, under whichever OS user, must be able to lock the guard.
        if (a.st_uid == ::geteuid() && (a.st_mode & 0666) != 0666)
            ::fchmod(fd, 0666);
        // Byte 0: read-locked by every shared user, write-locked by the exclusive one.
        if (!ofdLock(fd, exclusive ? F_WRLCK : F_RDLCK, 0)) {
            // Which kind of lock blocked this one decides both whether to wait and which error is
            // given.
            const short holder = ofdHolder(fd, 0);
            ::close(fd);
            // Shared users holding it are a real refusal of an exclusive open; a
            // write lock may be a closing terminal's and is tried again briefly.
            const bool sharedUsers = exclusive && holder == F_RDLCK;
            // Every other refusal is tried again every 5 ms until kGuardRetryMs has passed, about
            // 600 passes over 3000 ms. Shared users refusing an exclusive open fail at once,
            // without waiting.
            if (!sharedUsers && waited.elapsed() < kGuardRetryMs) {
                ::usleep(5000);
                continue;
            }
            // After the window, shared holders refuse an exclusive open with errOpenedExclusively.
            // Any other refusal of an exclusive open gives errDatabaseExclusive, and a refusal of
            // a shared open gives errFileInUse.
            if (sharedUsers)
                throw DaoError(errOpenedExclusively, ErrorText(errOpenedExclusively, name), kWs);
            if (exclusive)
                throw DaoError(errDatabaseExclusive, ErrorText(errDatabaseExclusive, name), kWs);
            throw inUse();
        }
        // The lock file may have been removed by a last user closing meanwhile.
        struct stat b {};
        // Compares the locked file's inode and device with what the path names now. If a last user
        // unlinked the guard between the open and the lock, this lock is on a file nobody else
        // will find, so the pass is repeated with a fresh file.
        if (stat(lp.constData(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev) {
            // The descriptor stays open while the database is in use, because closing it would
            // drop the lock.
            m_fd = fd;
            m_owner = processId();
            return;
        }
        ::close(fd);
        // A guard that keeps being replaced for the whole window also ends in errFileInUse.
        if (waited.elapsed() >= kGuardRetryMs)
            throw inUse();
    }
}

void FileGuard::release()
{
    // The close at the end drops this description's lock. Before it, a write lock is tried, which
    // succeeds only when no other user holds the byte, so only the last user unlinks the guard.
    if (m_fd < 0)
        return;
    // In a forked child the descriptor refers to the parent's open file description. Closing it
    // here leaves the parent's lock in place, since the description lives on in the parent, and
    // the child does not unlink a guard the parent still needs.
    if (m_owner != processId()) {
        // The lock belongs to the parent's open file description.
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // The last user removes the lock file.
    if (ofdLock(m_fd, F_WRLCK, 0))
        ::unlink(QFile::encodeName(m_lockPath).constData());
    ::close(m_fd);
    m_fd = -1;
}

// ------------------------------------------------------------ core

DbCore::~DbCore()
{
    close();
}

bool DbCore::ours() const
{
    // False once the core is closed, and also in a forked child, even though db is still set there
    // until closeConnection runs.
    return db && owner == processId();
}

void DbCore::check() const
{
    // Every operation that needs the connection calls this first, so a closed or inherited handle
    // fails with errObjectInvalid before any call into SQLite.
    if (!ours())
        throw DaoError(errObjectInvalid, ErrorText(errObjectInvalid), kDb);
}

void DbCore::close()
{
    // The connection closes before the guard is released, so no other user can take the file alone
    // while this one still has it open.
    closeConnection();
    guard.release();
}

void DbCore::closeConnection()
{
    if (!db)
        return;
    // The child finalizes and closes nothing; it only forgets the handles, so the parent's
    // connection and statements stay as they are.
    if (owner != processId()) {
        // Inherited through fork: the connection is the parent's; leave it be.
        stmts.clear();
        inUse.clear();
        versionStmt = nullptr;
        db = nullptr;
        return;
    }
    // Statements are finalized before the close; otherwise sqlite3_close_v2 would keep the
    // connection alive as a zombie until the last of them was finalized.
    for (auto it = stmts.begin(); it != stmts.end(); ++it)
        sqlite3_finalize(it.value());
    stmts.clear();
    inUse.clear();
    if (versionStmt)
        sqlite3_finalize(versionStmt);
    versionStmt = nullptr;
    readTx = false;
    sqlite3_close_v2(db);
    db = nullptr;
    // Closing the connection ends any open transaction, so the depth goes back to 0 to match.
    txDepth = 0;
}

void DbCore::ensureSchema()
{
    check();
    if (!versionStmt) {
        const int rc = sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &versionStmt, nullptr);
        if (rc != SQLITE_OK)
            throwSqlite(rc, db, Op::Schema, kDb);
    }
    int rc = sqlite3_step(versionStmt);
    if (rc != SQLITE_ROW) {
        // Reset before throwing, so the kept statement is ready for the next call.
        sqlite3_reset(versionStmt);
        throwSqlite(rc, db, Op::Schema, kDb);
    }
    const int v = sqlite3_column_int(versionStmt, 0);
    sqlite3_reset(versionStmt);
    if (v == schemaVersion)
        return;

    // Everything built from table and column names is dropped together, since resolved statements
    // and dynaset plans may name a table that no longer exists.
    tables.clear();
    columns.clear();
    tableInfo.clear();
    for (auto& cache : resolvedCache)
        cache.clear();
    dynasetPlans.clear();
    sqlite3_stmt* st = nullptr;
    // The backslash escape keeps '_' literal, since in LIKE it matches any one character. SQLite's
    // own tables, such as sqlite_sequence, are left out, and rows come sorted by name.
    rc = sqlite3_prepare_v2(db,
                            "SELECT name, type FROM sqlite_master WHERE type IN ('table','view') "
                            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                            -1, &st, nullptr);
    if (rc != SQLITE_OK)
        throwSqlite(rc, db, Op::Schema, kDb);
    std::vector<TableInfo> found;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        TableInfo t;
        t.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        t.view = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "view") == 0;
        found.push_back(t);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throwSqlite(rc, db, Op::Schema, kDb);
    for (TableInfo& t : found) {
        const QByteArray q = "PRAGMA table_info(" + quoteName(t.name).toUtf8() + ")";
        rc = sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr);
        // A saved query whose source was deleted stays listed without
        // fields; it fails when it is run, and nothing else does.
        if (rc != SQLITE_OK && !t.view)
            throwSqlite(rc, db, Op::Schema, kDb);
        // A view whose source is gone fails to prepare and is kept with no fields; it is still
        // recorded below.
        const bool readable = rc == SQLITE_OK;
        while (readable && sqlite3_step(st) == SQLITE_ROW) {
            FieldInfo f;
            f.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            const JetType& jt = declaredType(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
            f.type = jt.type;
            f.size = jt.size;
            f.counter = jt.counter;
            // A default comes back as the text of its expression, so DEFAULT 0 reads "0" and a
            // string default keeps its quotes.
            f.required = sqlite3_column_int(st, 3) != 0;
            if (sqlite3_column_type(st, 4) != SQLITE_NULL)
                f.defaultValue = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)));
            f.sourceTable = t.name;
            const QString folded = FoldName(f.name);
            t.columns.insert(folded, f.name);
            // For a column name shared by several tables, the first table in name order gives the
            // spelling kept: "Id" in table "A" wins over "ID" in table "B".
            if (!columns.contains(folded))
                columns.insert(folded, f.name);
            t.fields.push_back(f);
        }
        sqlite3_finalize(st);
        const QString folded = FoldName(t.name);
        tables.insert(folded, t.name);
        tableInfo.insert(folded, t);
    }
    // Stored last, so a throw midway leaves the old version with emptied caches, and the next call
    // rebuilds everything.
    schemaVersion = v;
}

const TableInfo* DbCore::table(const QString& name)
{
    ensureSchema();
    auto it = tableInfo.constFind(FoldName(name));
    // The pointer is into tableInfo and stays valid only until the next rebuild. Callers that
    // change the schema copy what they need first, as AppendField and AppendIndex do.
    return it == tableInfo.constEnd() ? nullptr : &*it;
}

const Resolved& DbCore::resolve(const QString& sql, bool queryMode)
{
    ensureSchema();
    // One cache a mode, so that a lookup hashes the text as it was given.
    QHash<QString, Resolved>& cache = resolvedCache[queryMode ? 1 : 0];
    auto it = cache.find(sql);
    if (it != cache.end())
        return *it;
    // Past 2000 texts the whole cache is dropped, not trimmed. References handed out earlier then
    // dangle, so a caller uses its Resolved before the next resolve.
    if (cache.size() > 2000)
        cache.clear();
    return *cache.insert(sql, resolveSql(sql, tables, columns, queryMode));
}

// The cache is keyed by SQL text, and inUse marks a statement handed out but not yet released. A
// run nested inside another run of the same text therefore gets a fresh statement instead of
// resetting the busy one.
sqlite3_stmt* DbCore::prepare(const QString& sql, const QString& source, Op op)
{
    check();
    auto it = stmts.constFind(sql);
    if (it != stmts.constEnd() && !inUse.value(*it)) {
        inUse[*it] = true;
        return *it;
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    // Passing the byte count and reading tail lets the trailing text be checked below.
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, &tail);
    if (rc != SQLITE_OK)
        throwSqlite(rc, db, op, source);
    // SQLite gives no statement for text that is blank or only comments; that is reported as 3129,
    // with the SQL as detail.
    if (!st)
        throw DaoError(3129, ErrorText(3129), source, sql);
    // Only blanks and semicolons may follow the single statement. "DELETE FROM t;;" runs, while
    // "DELETE FROM t; DELETE FROM u" is refused with 3142 and nothing runs.
    if (tail && *tail) {
        QString rest = QString::fromUtf8(tail).trimmed();
        while (rest.startsWith(u';'))
            rest = rest.mid(1).trimmed();
        if (!rest.isEmpty()) {
            sqlite3_finalize(st);
            throw DaoError(3142, ErrorText(3142), source, sql);
        }
    }
    // A statement is kept only for a text not cached yet, and only while fewer than 200 are kept.
    // One made for a busy cached text, or past the limit, is finalized by release.
    if (it == stmts.constEnd() && stmts.size() < 200) {
        stmts.insert(sql, st);
        inUse.insert(st, true);
    }
    return st;
}

void DbCore::release(sqlite3_stmt* st)
{
    if (!st)
        return;
    // The reset and the cleared bindings end the statement's hold on bound texts, which is why
    // BoundTexts may be cleared only after this.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    auto it = inUse.find(st);
    if (it != inUse.end())
        *it = false;
    else
        sqlite3_finalize(st);
}

// The flag is cleared before COMMIT, so a failing end never leaves the core believing a read
// transaction is still open.
void DbCore::endRead()
{
    if (!readTx)
        return;
    readTx = false;
    // A read transaction has nothing to keep: should COMMIT fail, ROLLBACK
    // ends it just as well.
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Runs every statement in the text and returns no rows. Any open read transaction is ended first,
// because what runs here may write.
void DbCore::exec(const QString& sql, const QString& source, Op op)
{
    check();
    endRead();
    char* err = nullptr;
    // The message SQLite allocates is freed at once; throwSqlite reads the error from the
    // connection instead.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (err)
        sqlite3_free(err);
    if (rc != SQLITE_OK)
        throwSqlite(rc, db, op, source);
}

// The field type a PARAMETERS clause gives a parameter (false: none).
static bool declaredField(const QString& type, FieldInfo& f)
{
    // Matches by prefix on the lower-cased type: "Long" and "Integer" give dbLong, "VarChar(20)"
    // and "Text" give dbMemo, "Currency" gives dbDouble, "DateTime" gives dbDate and "YesNo" gives
    // dbBoolean. Size is then set to 0.
    const QString t = type.trimmed().toLower();
    if (t.startsWith(u"long") || t.startsWith(u"int") || t.startsWith(u"short") || t.startsWith(u"byte"))
        f.type = dbLong;
    else if (t.startsWith(u"text") || t.startsWith(u"char") || t.startsWith(u"varchar") || t.startsWith(u"memo"))
        f.type = dbMemo;
    else if (t.startsWith(u"double") || t.startsWith(u"single") || t.startsWith(u"float") || t.startsWith(u"currency")
             || t.startsWith(u"ieee"))
        f.type = dbDouble;
    else if (t.startsWith(u"date"))
        f.type = dbDate;
    else if (t.startsWith(u"bit") || t.startsWith(u"yesno") || t.startsWith(u"boolean"))
        f.type = dbBoolean;
    else
        return false;
    f.size = 0;
    return true;
}

// Null and invalid values, and types declaredField does not know, pass through unchanged.
// Otherwise coerce may throw 3163, 3349 or 3421 as it brings the value to the field.
static QVariant convertDeclared(const QVariant& v, const QString& type)
{
    FieldInfo f;
    if (!v.isValid() || v.isNull() || !declaredField(type, f))
        return v;
    return coerce(v, f);
}

// Declared parameters come first, then bracketed ones. Each slot keeps its bind name as UTF-8 so
// binding never converts it again, and only declared types that declaredField recognises are
// converted.
void QueryCore::makeSlots()
{
    slots.clear();
    for (const Declared& d : resolved.declared) {
        Slot s;
        s.name = d.name;
        s.bind = bindName(d.name).toUtf8();
        s.declared = true;
        s.convert = declaredField(d.type, s.type);
        slots.push_back(s);
    }
    for (const QString& b : resolved.bracketParams) {
        Slot s;
        s.name = b;
        s.bind = bindName(b).toUtf8();
        slots.push_back(s);
    }
}

// Every slot must have a value, even one the statement never uses: a missing "Start" throws
// errTooFewParameters naming it before that slot is looked up in the statement.
void DbCore::bindQuery(sqlite3_stmt* st, const QueryCore& q, const QString& source)
{
    for (const QueryCore::Slot& s : q.slots) {
        auto it = q.values.constFind(s.name);
        if (it == q.values.constEnd())
            throw DaoError(errTooFewParameters, ErrorText(errTooFewParameters, s.name), source);
        const int idx = sqlite3_bind_parameter_index(st, s.bind.constData());
        if (idx == 0)
            continue;   // declared but not used in the statement
        // Bound without keep, so SQLite copies each text.
        if (s.convert && it->isValid() && !it->isNull())
            bindValue(st, idx, coerce(*it, s.type));
        else
            bindValue(st, idx, *it);
    }
}

// Positional values fill the nameless and "?NNN" places in index order; named values then go to
// their ":name" places. With three "?" places and one value, the second place throws
// errTooFewParameters naming 2, the count still unfilled.
void DbCore::bindParams(sqlite3_stmt* st, const Params& params, const Resolved* r, const QString& source,
                        BoundTexts* keep)
{
    const int count = sqlite3_bind_parameter_count(st);
    int pos = 0;
    for (int i = 1; i <= count; ++i) {
        const char* nm = sqlite3_bind_parameter_name(st, i);
        if (nm && nm[0] != '?')
            continue;
        if (pos >= params.positional().size())
            throw DaoError(errTooFewParameters, ErrorText(errTooFewParameters, QString::number(count - i + 1)), source);
        bindValue(st, i, params.positional().at(pos++), keep);
    }
    // Values left over after the last place are an error, errInvalidArgument, rather than being
    // dropped.
    if (pos < params.positional().size())
        throw DaoError(errInvalidArgument, ErrorText(errInvalidArgument), source,
                       QStringLiteral("more values than ? places"));
    for (const auto& [name, value] : params.named()) {
        const QByteArray bn = bindName(name).toUtf8();
        const int idx = sqlite3_bind_parameter_index(st, bn.constData());
        // A named value the statement has no place for gives errItemNotFound with its name.
        if (idx == 0)
            throw DaoError(errItemNotFound, ErrorText(errItemNotFound, name), source);
        QVariant v = value;
        // The value is brought to its PARAMETERS type; if a name is declared twice, the last
        // declaration decides.
        if (r) {
            for (const Declared& d : r->declared)
                if (d.name == name)
                    v = convertDeclared(value, d.type);
        }
        bindValue(st, idx, v, keep);
    }
}

// Gathers every parameter as a named value for bindParams. Any one not set yet throws
// errTooFewParameters with its name before anything runs.
Params QueryCore::params() const
{
    Params p;
    for (const Declared& d : resolved.declared) {
        auto it = values.constFind(d.name);
        if (it == values.constEnd())
            throw DaoError(errTooFewParameters, ErrorText(errTooFewParameters, d.name), kQd);
        p.set(d.name, *it);
    }
    for (const QString& b : resolved.bracketParams) {
        auto it = values.constFind(b);
        if (it == values.constEnd())
            throw DaoError(errTooFewParameters, ErrorText(errTooFewParameters, b), kQd);
        p.set(b, *it);
    }
    return p;
}

// Statements that manage transactions or the file themselves run as they are.
static bool managesItself(const QString& sql)
{
    // Decided by the first token that is not a blank or a comment. A text with no such token
    // counts as managing itself, so no write scope is opened around it.
    const std::vector<Token> t = tokenize(sql);
    for (const Token& tok : t) {
        if (tok.kind == Token::Space || tok.kind == Token::Comment)
            continue;
        for (const char* w : {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE", "VACUUM", "PRAGMA", "ATTACH",
                              "DETACH"})
            if (tok.isWord(w))
                return true;
        return false;
    }
    return true;
}

WriteScope::WriteScope(DbCore& core, const QString& source) : c(core), src(source)
{
    // Outside a transaction a write takes the write lock before it reads, so
    // that two writers wait for each other instead of failing at once.
    c.endRead();
    // Autocommit means no transaction is open, so this scope owns a whole one; otherwise it nests
    // as the savepoint dao_write inside the caller's transaction.
    own = sqlite3_get_autocommit(c.db) != 0;
    c.exec(own ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT dao_write"), src, Op::Write);
}

// done is set only after the COMMIT or RELEASE succeeds; if that throws, the destructor still
// rolls back.
void WriteScope::commit()
{
    c.exec(own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE dao_write"), src, Op::Write);
    done = true;
}

WriteScope::~WriteScope()
{
    // Nothing is undone once committed, or when the connection is already closed.
    if (done || !c.db)
        return;
    // A destructor may run while an exception unwinds, so a failing rollback is swallowed rather
    // than thrown.
    try {
        c.exec(own ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACK TO dao_write; RELEASE dao_write"), src,
               Op::Write);
    } catch (...) {
    }
}

// Order matters: prepare, lend the text blocks, bind, end a read transaction if the statement
// writes, open a write scope, step to the end, record the changes, release the statement, and only
// then commit. Any throw releases the statement, and the scope rolls back.
static void runStatement(DbCore& c, const Resolved& r, const Params& params, const QString& source)
{
    sqlite3_stmt* st = c.prepare(r.sql, source, Op::Write);
    std::optional<WriteScope> scope;
    // The texts stay bound in place until the statement is released; the
    // connection's blocks go back to it for the next run.
    struct Lent {
        DbCore& core;
        BoundTexts texts;
        // Meanwhile the connection holds an empty BoundTexts, so a run nested inside this one
        // binds into its own blocks and never into texts this statement still points at.
        explicit Lent(DbCore& c) : core(c), texts(std::move(c.boundTexts)) { c.boundTexts = BoundTexts(); }
        // Runs only after the statement has been released on both paths below, so clearing the
        // texts leaves nothing pointing into them.
        ~Lent()
        {
            texts.clear();
            core.boundTexts = std::move(texts);
        }
    } lent(c);
    BoundTexts& texts = lent.texts;
    try {
        c.bindParams(st, params, &r, source, &texts);
        // A deferred read transaction would have to be upgraded by a write, so it is ended first;
        // a read-only statement keeps it.
        if (c.readTx && !sqlite3_stmt_readonly(st))
            c.endRead();
        if (!sqlite3_stmt_readonly(st) && !c.readOnly && sqlite3_get_autocommit(c.db) && !managesItself(r.sql))
            scope.emplace(c, source);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            throwSqlite(rc, c.db, Op::Write, source);
        // Rows changed by this last statement, read before the commit; RecordsAffected and
        // QueryDef::Execute report it.
        c.changes = sqlite3_changes64(c.db);
        // Released before the commit, so no statement of this run is still active when the
        // transaction ends. st is cleared so the catch below cannot release it twice.
        c.release(st);
        st = nullptr;
        if (scope)
            scope->commit();
    } catch (...) {
        if (st)
            c.release(st);
        throw;
    }
}

// After an insert that leaves the counter Null, sets it to the table's largest value plus one. The
// first row gets 1, because MAX ignores the new row's Null and IFNULL turns an empty MAX into 0.
// For table "Orders" and field "No", the trigger is named "Orders:No:counter".
QString counterTrigger(const QString& table, const QString& field)
{
    return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN NEW.%3 IS NULL BEGIN "
                          "UPDATE %2 SET %3 = (SELECT IFNULL(MAX(%3), 0) + 1 FROM %2) WHERE rowid = NEW.rowid; END")
        .arg(quoteName(table + u':' + field + QStringLiteral(":counter")), quoteName(table), quoteName(field));
}

} // namespace detail

using namespace detail;

// ------------------------------------------------------------ Database

detail::DbCore& Database::core() const
{
    // Every Database member that touches SQLite goes through here. A closed database, or one
    // inherited by a forked child, throws errObjectInvalid.
    if (!m_core || !m_core->ours())
        throw DaoError(errObjectInvalid, ErrorText(errObjectInvalid), kDb);
    return *m_core;
}

// Name, Exclusive and ReadOnly still answer after Close, since the core is kept; only IsOpen turns
// false.
bool Database::IsOpen() const { return m_core && m_core->ours(); }
QString Database::Name() const { return m_core ? m_core->path : QString(); }
bool Database::Exclusive() const { return m_core && m_core->exclusive; }
bool Database::ReadOnly() const { return m_core && m_core->readOnly; }
sqlite3* Database::Handle() const { return m_core ? m_core->db : nullptr; }

void Database::Close()
{
    // Only the core is closed. QueryDefs made from this database share the core and fail with
    // errObjectInvalid from then on.
    if (m_core)
        m_core->close();
}

// Lock errors met while opening become errFileInUse naming the file, keeping the engine's detail;
// any other error is returned as it came.
DaoError OpenRefusal(const DaoError& cause, const QString& fileName)
{
    // Another terminal writing longer than the busy timeout: the file is in use.
    if (cause.number == errTableLockInUse || cause.number == errLockedByUser || cause.number == errTableLockRefused)
        return DaoError(errFileInUse, ErrorText(errFileInUse, fileName), kWs, cause.detail);
    return cause;
}

QString Database::QuickCheck()
{
    DbCore& c = core();
    const QString name = QFileInfo(c.path).fileName();
    // The check belongs to opening the file: a lock that outlasts the wait
    // refuses the open, it updates nothing.
    try {
        sqlite3_stmt* st = nullptr;
        // quick_check(1) stops at the first problem. An empty string means the file is sound;
        // otherwise the engine's first message is returned.
        int rc = sqlite3_prepare_v2(c.db, "PRAGMA quick_check(1)", -1, &st, nullptr);
        if (rc != SQLITE_OK)
            throwSqlite(rc, c.db, Op::Read, kDb, name);
        QString answer;
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW)
            throwSqlite(rc, c.db, Op::Read, kDb, name);
        return answer == u"ok" ? QString() : answer;
    } catch (const DaoError& e) {
        throw OpenRefusal(e, name);
    }
}

// The pair changes whenever anyone writes: data_version moves when other connections commit, and
// total_changes counts this connection's own rows. A caller comparing two marks therefore sees a
// write from either side.
std::pair<qint64, qint64> Database::WriteMark()
{
    DbCore& c = core();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(c.db, "PRAGMA data_version", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        throwSqlite(rc, c.db, Op::Read, kDb, QFileInfo(c.path).fileName());
    rc = sqlite3_step(st);
    const qint64 version = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW)
        throwSqlite(rc, c.db, Op::Read, kDb, QFileInfo(c.path).fileName());
    return {version, sqlite3_total_changes64(c.db)};
}

void Database::SetBusyTimeout(int ms)
{
    // Overrides the kDefaultBusyMs that configure set; 0 or less turns waiting off, so a lock
    // answers busy at once.
    sqlite3_busy_timeout(core().db, ms);
}

// Returns the cache bound from before the change in KiB, and sets the new bound in KiB, at least
// 1.
int Database::SetPageCacheKiB(int kib)
{
    DbCore& c = core();
    const auto number = [&c](const char* pragma) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(c.db, pragma, -1, &st, nullptr);
        if (rc != SQLITE_OK)
            throwSqlite(rc, c.db, Op::Read, kDb);
        rc = sqlite3_step(st);
        const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW)
            throwSqlite(rc, c.db, Op::Read, kDb);
        return value;
    };
    // The engine counts a bound in pages when it is positive, in KiB when negative.
    const qint64 size = number("PRAGMA cache_size");
    // A cache_size of 2000 with 4096-byte pages gives 2000 * 4096 / 1024 = 8000 KiB; a cache_size
    // of -2000 already means 2000 KiB.
    const int before = int(size < 0 ? -size : size * number("PRAGMA page_size") / 1024);
    // Written negative so the engine reads it as KiB: kib 8000 sets -8000, and 0 or less becomes
    // -1.
    const QByteArray set = "PRAGMA cache_size=" + QByteArray::number(-qint64(std::max(kib, 1)));
    const int rc = sqlite3_exec(c.db, set.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwSqlite(rc, c.db, Op::Write, kDb);
    return before;
}

void Database::Execute(const QString& sql, Option options)
{
    Execute(sql, Params(), options);
}

void Database::Execute(const QString& sql, const Params& params, Option)
{
    DbCore& c = core();
    // Resolved in statement mode; runStatement then runs r.sql, not the given text.
    const Resolved& r = c.resolve(sql, false);
    runStatement(c, r, params, kDb);
}

qint64 Database::RecordsAffected() const
{
    // The count from the last statement runStatement ran on this core, whether through a Database
    // or a QueryDef; 0 without a core.
    return m_core ? m_core->changes : 0;
}

// A temporary query (empty name) is only resolved. A named one is also stored as a view over the
// resolved SQL, while SQL() keeps returning the text as given.
QueryDef Database::CreateQueryDef(const QString& name, const QString& sql)
{
    DbCore& c = core();
    auto q = std::make_shared<QueryCore>();
    q->db = m_core;
    q->name = name;
    q->sql = sql;
    q->resolved = c.resolve(sql, true);
    q->makeSlots();
    if (!name.isEmpty()) {
        // A table or view of that name, in any folded spelling, gives errObjectExists.
        if (c.table(name))
            throw DaoError(errObjectExists, ErrorText(errObjectExists, name), kDb);
        // A view cannot take values, so a query with parameters can only be temporary.
        if (!q->resolved.declared.empty() || !q->resolved.bracketParams.isEmpty())
            throw DaoError(errNotSupported, ErrorText(errNotSupported), kDb, QStringLiteral("saved query with parameters"));
        // Trailing semicolons are cut so that the body ends where the CREATE VIEW statement does.
        QString body = q->resolved.sql.trimmed();
        while (body.endsWith(u';'))
            body.chop(1);
        c.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteName(name), body), kDb, Op::Schema);
    }
    QueryDef d;
    d.m_q = q;
    return d;
}

// A saved query comes back as a plain SELECT of its view, under its stored spelling, with no
// parameters. Its resolved SQL is set directly and never goes through resolve.
QueryDef Database::QueryDefs(const QString& name)
{
    DbCore& c = core();
    const TableInfo* t = c.table(name);
    if (!t || !t->view)
        throw DaoError(errItemNotFound, ErrorText(errItemNotFound, name), kDb);
    auto q = std::make_shared<QueryCore>();
    q->db = m_core;
    q->name = t->name;
    q->sql = QStringLiteral("SELECT * FROM %1").arg(quoteName(t->name));
    q->resolved.sql = q->sql;
    QueryDef d;
    d.m_q = q;
    return d;
}

// Names are in stored spelling and sorted, because QHash iteration order is arbitrary.
QStringList Database::QueryDefNames()
{
    DbCore& c = core();
    c.ensureSchema();
    QStringList out;
    for (const TableInfo& t : c.tableInfo)
        if (t.view)
            out << t.name;
    out.sort();
    return out;
}

void Database::DeleteQueryDef(const QString& name)
{
    DbCore& c = core();
    const TableInfo* t = c.table(name);
    if (!t || !t->view)
        throw DaoError(errItemNotFound, ErrorText(errItemNotFound, name), kDb);
    c.exec(QStringLiteral("DROP VIEW %1").arg(quoteName(t->name)), kDb, Op::Schema);
}

QStringList Database::TableDefNames()
{
    DbCore& c = core();
    c.ensureSchema();
    QStringList out;
    for (const TableInfo& t : c.tableInfo)
        if (!t.view)
            out << t.name;
    out.sort();
    return out;
}

bool Database::HasTable(const QString& name)
{
    const TableInfo* t = core().table(name);
    return t && !t->view;
}

// The stored spelling for any folded form, or an empty string when no table or view has that name.
QString Database::TableName(const QString& name)
{
    const TableInfo* t = core().table(name);
    return t ? t->name : QString();
}

namespace {

// Index names are kept as "<table>:<name>" (":PK" added for the primary one)
// because SQLite's index names are per database, the engine's per table.
QString storedIndexName(const QString& table, const IndexInfo& ix)
{
    // Table "Orders" with the primary index "PrimaryKey" gives "Orders:PrimaryKey:PK"; a plain
    // index "ByDate" gives "Orders:ByDate".
    return table + u':' + ix.name + (ix.primary ? QStringLiteral(":PK") : QString());
}

} // namespace

// Lists a table's indexes under the engine's names: index_list gives each index's name, unique
// flag and origin, and index_info gives the columns of each in key order.
std::vector<IndexInfo> detail::tableIndexes(DbCore& c, const TableInfo& t)
{
    std::vector<IndexInfo> out;
    sqlite3_stmt* st = nullptr;
    QByteArray q = "PRAGMA index_list(" + quoteName(t.name).toUtf8() + ")";
    if (sqlite3_prepare_v2(c.db, q.constData(), -1, &st, nullptr) != SQLITE_OK)
        throwSqlite(sqlite3_errcode(c.db), c.db, Op::Schema, kTd);
    // The rows are kept, and the listing finalized, before the same statement variable is reused
    // for each index's columns.
    struct Raw { QString name; bool unique; QString origin; };
    std::vector<Raw> raws;
    while (sqlite3_step(st) == SQLITE_ROW) {
        raws.push_back(Raw{QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                           sqlite3_column_int(st, 2) != 0,
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)))});
    }
    sqlite3_finalize(st);
    for (const Raw& r : raws) {
        IndexInfo ix;
        ix.unique = r.unique;
        const QString prefix = t.name + u':';
        // Origin "pk" is SQLite's own index for a PRIMARY KEY constraint, shown as "PrimaryKey".
        // Names with the table's prefix were made by this layer, and any other name, such as a
        // UNIQUE constraint's autoindex, is listed as stored.
        if (r.origin == u"pk") {
            ix.name = QStringLiteral("PrimaryKey");
            ix.primary = true;
        } else if (r.name.startsWith(prefix)) {
            ix.name = r.name.mid(prefix.size());
            // "Orders:PrimaryKey:PK" thus reads back as "PrimaryKey", marked primary.
            if (ix.name.endsWith(u":PK")) {
                ix.name.chop(3);
                ix.primary = true;
            }
        } else {
            ix.name = r.name;
        }
        q = "PRAGMA index_info(" + quoteName(r.name).toUtf8() + ")";
        if (sqlite3_prepare_v2(c.db, q.constData(), -1, &st, nullptr) != SQLITE_OK)
            throwSqlite(sqlite3_errcode(c.db), c.db, Op::Schema, kTd);
        std::vector<std::pair<int, QString>> cols;
        while (sqlite3_step(st) == SQLITE_ROW)
            cols.emplace_back(sqlite3_column_int(st, 0),
                              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))));
        sqlite3_finalize(st);
        // Sorted by index_info's sequence number, which is the column's place in the key.
        std::sort(cols.begin(), cols.end());
        for (auto& [seq, name] : cols)
            ix.fields << name;
        out.push_back(ix);
    }
    // A rowid primary key ("INTEGER PRIMARY KEY") has no index of its own.
    bool hasPrimary = std::any_of(out.begin(), out.end(), [](const IndexInfo& i) { return i.primary; });
    if (!hasPrimary) {
        q = "PRAGMA table_info(" + quoteName(t.name).toUtf8() + ")";
        if (sqlite3_prepare_v2(c.db, q.constData(), -1, &st, nullptr) == SQLITE_OK) {
            QStringList pk;
            while (sqlite3_step(st) == SQLITE_ROW)
                if (sqlite3_column_int(st, 5) > 0)
                    pk << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            sqlite3_finalize(st);
            // Only a single-column key is taken as a rowid key, and it is put first in the list. A
            // failing prepare leaves the list without it.
            if (pk.size() == 1) {
                IndexInfo ix;
                ix.name = QStringLiteral("PrimaryKey");
                ix.primary = ix.unique = true;
                ix.fields = pk;
                out.insert(out.begin(), ix);
            }
        }
    }
    return out;
}

namespace {

// Builds one column for CREATE TABLE or ADD COLUMN: quoted name and type, then collation, length
// check, NOT NULL and default as they apply. A required Text field "Code" of size 10 gets COLLATE
// JET, CHECK(length(Code) <= 10) and NOT NULL, with its name quoted throughout.
QString columnDef(const FieldInfo& f, bool required)
{
    QString d = quoteName(f.name) + u' ' + DeclaredType(f.type, f.size, f.counter);
    if (f.type == dbText || f.type == dbMemo)
        d += QStringLiteral(" COLLATE JET");
    // A Text field with no size is held to 50 characters.
    if (f.type == dbText)
        d += QStringLiteral(" CHECK(length(%1) <= %2)").arg(quoteName(f.name)).arg(f.size > 0 ? f.size : 50);
    // A counter stays nullable, because its trigger fills it only after an insert that left it
    // Null.
    if (required && !f.counter)
        d += QStringLiteral(" NOT NULL");
    if (f.defaultValue.isValid() && !f.defaultValue.isNull()) {
        const QVariant& v = f.defaultValue;
        // A string default has its quotes doubled, so O'Hara is stored as 'O''Hara'. A Yes/No
        // default is -1 for true and 0 for false, and anything else goes in as its text.
        if (v.typeId() == QMetaType::QString)
            d += QStringLiteral(" DEFAULT '%1'").arg(v.toString().replace(u'\'', QStringLiteral("''")));
        else if (v.typeId() == QMetaType::Bool)
            d += v.toBool() ? QStringLiteral(" DEFAULT -1") : QStringLiteral(" DEFAULT 0");
        else
            d += QStringLiteral(" DEFAULT %1").arg(v.toString());
    } else if (f.type == dbBoolean) {
        // The engine's Yes/No column is a bit: a new row holds No, never Null.
        d += QStringLiteral(" DEFAULT 0");
    }
    return d;
}


// Blank names, brackets, colons and NUL characters are refused with 3125. The colon separates
// table, index and field in the stored index and trigger names.
void checkName(const QString& name, const QString& source)
{
    if (name.trimmed().isEmpty() || name.contains(u'[') || name.contains(u']') || name.contains(u':')
        || name.contains(QChar(0)))
        throw DaoError(3125, ErrorText(3125, name), source);
}

} // namespace

// Returns a copy of the cached fields and a fresh read of the indexes, so changing the TableDef
// changes nothing in the file.
TableDef Database::TableDefs(const QString& name)
{
    DbCore& c = core();
    const TableInfo* t = c.table(name);
    if (!t || t->view)
        throw DaoError(errItemNotFound, ErrorText(errItemNotFound, name), kDb);
    TableDef d(t->name);
    d.Fields() = t->fields;
    d.Indexes() = tableIndexes(c, *t);
    return d;
}

// Every check runs before anything is written: the name, an existing table or view, no fields
// (3264), more than one primary index, field names and duplicates, and index fields. The table,
// its counter triggers and its indexes are then made under one savepoint, so a failure leaves none
// of them.
void Database::AppendTableDef(const TableDef& def)
{
    DbCore& c = core();
    checkName(def.Name(), kTd);
    if (c.table(def.Name()))
        throw DaoError(errTableExists, ErrorText(errTableExists, def.Name()), kTd);
    if (def.Fields().empty())
        throw DaoError(3264, ErrorText(3264), kTd);
    QSet<QString> seen;
    QSet<QString> primaryCols;
    int primaries = 0;
    for (const IndexInfo& ix : def.Indexes()) {
        if (ix.primary) {
            ++primaries;
            for (const QString& f : ix.fields)
                primaryCols.insert(FoldName(f));
        }
    }
    // Two indexes marked primary give errPrimaryKeyExists.
    if (primaries > 1)
        throw DaoError(errPrimaryKeyExists, ErrorText(errPrimaryKeyExists), kTd);
    QStringList cols;
    for (const FieldInfo& f : def.Fields()) {
        checkName(f.name, kTd);
        if (seen.contains(FoldName(f.name)))
            throw DaoError(3191, ErrorText(3191, f.name), kTd);
        seen.insert(FoldName(f.name));
        // Every column of the primary index is made NOT NULL, even when its field is not marked
        // required.
        cols << columnDef(f, f.required || primaryCols.contains(FoldName(f.name)));
    }
    // An index naming a field the table does not have gives errItemNotFound with that field.
    for (const IndexInfo& ix : def.Indexes())
        for (const QString& f : ix.fields)
            if (!seen.contains(FoldName(f)))
                throw DaoError(errItemNotFound, ErrorText(errItemNotFound, f), kTd);
    const bool own = true;
    // A savepoint nests inside an open BeginTrans transaction and acts as a transaction of its own
    // outside one.
    if (own)
        c.exec(QStringLiteral("SAVEPOINT dao_tabledef"), kTd, Op::Begin);
    try {
        c.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(def.Name()), cols.join(QStringLiteral(", "))), kTd,
               Op::Schema);
        for (const FieldInfo& f : def.Fields())
            if (f.counter)
                c.exec(counterTrigger(def.Name(), f.name), kTd, Op::Schema);
        QSet<QString> names;
        for (const IndexInfo& ix : def.Indexes()) {
            // A second index with the same folded name gives errIndexExists inside the savepoint,
            // so the table already made is rolled back with it.
            if (names.contains(FoldName(ix.name)))
                throw DaoError(errIndexExists, ErrorText(errIndexExists, ix.name), kTd);
            names.insert(FoldName(ix.name));
            QStringList fs;
            // Each index field is written in the spelling its field was declared with.
            for (const QString& f : ix.fields) {
                for (const FieldInfo& fi : def.Fields())
                    if (FoldName(fi.name) == FoldName(f))
                        fs << quoteName(fi.name);
            }
            c.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                       .arg(ix.unique || ix.primary ? QStringLiteral("UNIQUE ") : QString(),
                            quoteName(storedIndexName(def.Name(), ix)), quoteName(def.Name()),
                            fs.join(QStringLiteral(", "))),
                   kTd, Op::Schema);
        }
    } catch (...) {
        // The original error is rethrown even if the rollback itself fails.
        if (own) {
            try {
                c.exec(QStringLiteral("ROLLBACK TO dao_tabledef; RELEASE dao_tabledef"), kTd);
            } catch (...) {
            }
        }
        throw;
    }
    if (own)
        c.exec(QStringLiteral("RELEASE dao_tabledef"), kTd, Op::Write);
}

// The column is added without NOT NULL, whatever field.required says, so existing rows take its
// default or Null.
void Database::AppendField(const QString& table, const FieldInfo& field)
{
    DbCore& c = core();
    const TableInfo* t = c.table(table);
    if (!t || t->view)
        throw DaoError(errItemNotFound, ErrorText(errItemNotFound, table), kTd);
    checkName(field.name, kTd);
    if (t->columns.contains(FoldName(field.name)))
        throw DaoError(3191, ErrorText(3191, field.name), kTd);
    // Copied before the ALTER, so nothing after it reads the cached entry of a schema that has
    // changed.
    const QString tname = t->name;
    FieldInfo f = field;
    // A size of 0 or less takes the type's default size, which the Text length check then uses.
    if (f.size <= 0)
        f.size = DefaultSize(f.type);
    c.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(tname), columnDef(f, false)), kTd, Op::Schema);
    if (f.counter)
        c.exec(counterTrigger(tname, f.name), kTd, Op::Schema);
}

void Database::AppendIndex(const QString& table, const IndexInfo& index)
{
    DbCore& c = core();
    const TableInfo* t = c.table(table);
    if (!t || t->view)
        throw DaoError(errItemNotFound, ErrorText(errItemNotFound, table), kTd);
    checkName(index.name, kTd);
    // A copy, kept apart from the cache while the index is checked and made.
    const TableInfo info = *t;
    // Existing indexes are read afresh: a clash of folded names gives errIndexExists, and a second
    // primary index gives errPrimaryKeyExists.
    for (const IndexInfo& ix : tableIndexes(c, info)) {
        if (FoldName(ix.name) == FoldName(index.name))
            throw DaoError(errIndexExists, ErrorText(errIndexExists, index.name), kTd);
        if (ix.primary && index.primary)
            throw DaoError(errPrimaryKeyExists, ErrorText(errPrimaryKeyExists), kTd);
    }
    QStringList fs;
    for (const QString& f : index.fields) {
        // Each field is looked up by folded name and written in its stored spelling; an unknown
        // one gives errItemNotFound.
        auto it = info.columns.constFind(FoldName(f));
        if (it == info.columns.constEnd())
            throw DaoError(errItemNotFound, ErrorText(errItemNotFound, f), kTd);
        fs << quoteName(*it);
    }
    // A primary index is made UNIQUE, and its stored name carries ":PK", which is how tableIndexes
    // recognises it again.
    c.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
               .arg(index.unique || index.primary ? QStringLiteral("UNIQUE ") : QString(),
                    quoteName(storedIndexName(info.name, index)), quoteName(info.name), fs.join(QStringLiteral(", "))),
           kTd, Op::Schema);
}

void Database::DeleteTableDef(const QString& name)
{
    DbCore& c = core();
    const TableInfo* t = c.table(name);
    if (!t || t->view)
        throw DaoError(errItemNotFound, ErrorText(errItemNotFound, name), kDb);
    const QString stored = t->name;
    // Cached statements may refer to the table.
    for (auto it = c.stmts.begin(); it != c.stmts.end();) {
        // Only idle statements are finalized and forgotten; one still in use stays in both maps.
        if (!c.inUse.value(it.value())) {
            c.inUse.remove(it.value());
            sqlite3_finalize(it.value());
            it = c.stmts.erase(it);
        } else {
            ++it;
        }
    }
    c.exec(QStringLiteral("DROP TABLE %1").arg(quoteName(stored)), kDb, Op::Schema);
}

// ------------------------------------------------------------ QueryDef

detail::QueryCore& QueryDef::q() const
{
    // A closed QueryDef throws errObjectInvalid. Close only sets the flag, and the core it shares
    // stays open.
    if (!m_q || m_q->closed)
        throw DaoError(errObjectInvalid, ErrorText(errObjectInvalid), kQd);
    return *m_q;
}

QString QueryDef::Name() const { return q().name; }
QString QueryDef::SQL() const { return q().sql; }
bool QueryDef::IsOpen() const { return m_q && !m_q->closed; }
void QueryDef::Close()
{
    if (m_q)
        m_q->closed = true;
}
qint64 QueryDef::RecordsAffected() const { return q().affected; }

// Declared names come first, then bracketed ones, in their folded form as resolved.
QStringList QueryDef::ParameterNames() const
{
    QStringList out;
    for (const Declared& d : q().resolved.declared)
        out << d.name;
    out << q().resolved.bracketParams;
    return out;
}

void QueryDef::SetParameter(const QString& name, const QVariant& value)
{
    QueryCore& c = q();
    const QString f = FoldName(name);
    // A name is known if it is in either list, compared by folded name. The value is kept under
    // that folded name, which params() and bindQuery look up, so "start" and "Start" set the same
    // parameter.
    bool known = c.resolved.bracketParams.contains(f);
    for (const Declared& d : c.resolved.declared)
        known = known || d.name == f;
    if (!known)
        throw DaoError(errItemNotFound, ErrorText(errItemNotFound, name), kQd);
    c.values.insert(f, value);
}

QVariant QueryDef::Parameter(const QString& name) const
{
    const QString f = FoldName(name);
    // A known parameter that was never set returns an invalid QVariant; an unknown name gives
    // errItemNotFound.
    if (!ParameterNames().contains(f))
        throw DaoError(errItemNotFound, ErrorText(errItemNotFound, name), kQd);
    return q().values.value(f);
}

void QueryDef::Execute(Option)
{
    QueryCore& c = q();
    // The database may have been closed since the QueryDef was made, which is checked here as
    // errObjectInvalid.
    if (!c.db || !c.db->ours())
        throw DaoError(errObjectInvalid, ErrorText(errObjectInvalid), kQd);
    // params() throws for any parameter not set, before anything runs.
    runStatement(*c.db, c.resolved, c.params(), kQd);
    // Read from the core after the run, since runStatement records the count there.
    c.affected = c.db->changes;
}

// ------------------------------------------------------------ Workspace

Workspace& DefaultWorkspace()
{
    // One workspace for the process, made on first use.
    static Workspace ws;
    return ws;
}

static void configure(DbCore& c)
{
    sqlite3_busy_timeout(c.db, kDefaultBusyMs);
    // Extended result codes are turned on, so every error code read from this connection carries
    // its extended form.
    sqlite3_extended_result_codes(c.db, 1);
    // The file may live on a shared folder: a rollback journal, never WAL.
    if (!c.readOnly)
        c.exec(QStringLiteral("PRAGMA journal_mode=DELETE"), kWs, Op::Open);
    if (c.exclusive)
        c.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"), kWs, Op::Open);
    // The functions and the collation are registered before the schema is read and before any
    // statement of the caller runs.
    registerFunctions(c.db);
    registerJetText(c.db);
    // Reading the schema also fails on a file that is no database; OpenDatabase maps configure's
    // failures.
    c.ensureSchema();
}

// A terminal that died in the middle of a save leaves the rollback journal
// beside the file, and a read-only connection cannot roll it back. A brief
// read-write connection does (under the guard the caller holds, as any open),
// so that the file reads as it was before that save.
static void recoverJournal(const QString& path)
{
    const QFileInfo journal(path + QStringLiteral("-journal"));
    // A missing or empty journal needs nothing.
    if (!journal.isFile() || journal.size() == 0)
        return;
    sqlite3* rw = nullptr;
    const QByteArray p = QFile::encodeName(path);
    // Opened read-write even for a read-only open. If this open fails, the journal stays as it is
    // and the read-only open goes on.
    if (sqlite3_open_v2(p.constData(), &rw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(rw, kDefaultBusyMs);
        // Any read makes SQLite roll back a journal left by a writer that died, and the result is
        // ignored.
        sqlite3_exec(rw, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    // Closed whether or not it opened; sqlite3_close_v2 accepts a null handle and the handle of a
    // failed open.
    sqlite3_close_v2(rw);
}

// Queries free their rows and statements' buffers at the top of the heap; by
// default the allocator then hands that memory back to the system after each
// one, and taking it again costs page faults and flushes of every
// processor's address cache. Freed memory is kept for the next query (up to
// 64 MB), and only blocks of 32 MB and more are mapped on their own: the
// buffers a printed page is written through (several MB) are then taken
// again from the heap for the next page instead of being mapped, faulted in
// and unmapped for every page.
static void keepFreedMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // 32 << 20 is 33554432 bytes, 32 MB, and 64 << 20 is 64 MB; both are set once per process,
        // before the first open.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
}

// The order is: check the path, take the guard, recover a journal for a read-only open, open, then
// configure. Every failure after the guard releases it, and the core is listed in the workspace
// only once it is open.
Database Workspace::OpenDatabase(const QString& path, bool exclusive, bool readOnly)
{
    keepFreedMemory();
    QFileInfo fi(path);
    // A folder gives errCannotOpenFile; an empty path or a missing file gives errFileNotFound.
    if (!path.isEmpty() && fi.isDir())
        throw DaoError(errCannotOpenFile, ErrorText(errCannotOpenFile, path), kWs, QStringLiteral("a folder"));
    if (path.isEmpty() || !fi.exists() || !fi.isFile())
        throw DaoError(errFileNotFound, ErrorText(errFileNotFound, path), kWs);
    auto c = std::make_shared<DbCore>();
    c->path = path;
    c->exclusive = exclusive;
    c->readOnly = readOnly;
    c->ws = this;
    c->owner = processId();
    // The guard comes before the connection, so a refused open never touches the file.
    c->guard.acquire(path, exclusive, readOnly);
    const QByteArray p = QFile::encodeName(path);
    if (readOnly)
        recoverJournal(path);
    // With NOMUTEX the connection takes no locks of its own between threads, so a core must be
    // used from one thread at a time.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(p.constData(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString detailMsg = c->db ? QString::fromUtf8(sqlite3_errmsg(c->db)) : QString();
        sqlite3_close_v2(c->db);
        c->db = nullptr;
        c->guard.release();
        throw DaoError(errCannotOpenFile, ErrorText(errCannotOpenFile, path), kWs, detailMsg);
    }
    try {
        configure(*c);
    } catch (DaoError& e) {
        // The connection and the guard are both released before the error goes on. Syntax, disk
        // and not-a-database errors are reported as errNotADatabase naming the path; lock errors
        // go through OpenRefusal.
        c->close();
        // The operator is told which file is no database.
        if (e.number == errSyntax || e.number == errDiskOrNetwork || e.number == errNotADatabase)
            throw DaoError(errNotADatabase, ErrorText(errNotADatabase, path), kWs, e.detail);
        throw OpenRefusal(e, fi.fileName());
    }
    // Expired entries are pruned here, so the list holds only databases still alive plus the new
    // one.
    m_databases.erase(std::remove_if(m_databases.begin(), m_databases.end(),
                                     [](const std::weak_ptr<DbCore>& w) { return w.expired(); }),
                      m_databases.end());
    m_databases.push_back(c);
    Database d;
    d.m_core = c;
    return d;
}

// Starts a plain BEGIN only when no read transaction, workspace transaction or other transaction
// is open. Otherwise this object does nothing, and its reads join what is open.
ReadTransaction::ReadTransaction(const Database& db) : m_core(db.m_core)
{
    DbCore& c = db.core();
    if (c.readTx || c.txDepth > 0 || !sqlite3_get_autocommit(c.db))
        return;
    c.exec(QStringLiteral("BEGIN"), kDb, Op::Begin);
    c.readTx = m_own = true;
    // The number tells this read transaction apart from a later one on the same core.
    m_number = ++c.readTxCount;
}

ReadTransaction::~ReadTransaction()
{
    end();
}

void ReadTransaction::end()
{
    // Only the object that began the read transaction ends it, and only once.
    if (!m_own)
        return;
    m_own = false;
    // Ended already by a write when another one has begun since.
    if (m_core && m_core->ours() && m_core->readTxCount == m_number)
        m_core->endRead();
}

int Workspace::TransactionLevel() const
{
    return m_level;
}

// Joins every live database of this process that is at the current level. Level 0 starts with
// BEGIN IMMEDIATE, or a plain BEGIN when read-only; deeper levels open savepoint dao_t<level+1>,
// so the second BeginTrans opens dao_t2.
void Workspace::BeginTrans()
{
    // Twenty nested levels at most; the 21st gives errTooManyTransactions.
    if (m_level >= 20)
        throw DaoError(errTooManyTransactions, ErrorText(errTooManyTransactions), kWs);
    std::vector<std::shared_ptr<DbCore>> done;
    try {
        for (auto& w : m_databases) {
            auto c = w.lock();
            // A database opened after an earlier BeginTrans is at depth 0 and stays out of that
            // transaction.
            if (!c || !c->ours() || c->txDepth != m_level)
                continue;
            if (m_level == 0)
                c->exec(c->readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), kWs, Op::Begin);
            else
                c->exec(QStringLiteral("SAVEPOINT dao_t%1").arg(m_level + 1), kWs, Op::Begin);
            ++c->txDepth;
            done.push_back(c);
        }
    } catch (...) {
        // The databases already begun are rolled back in turn, with errors swallowed, and the
        // level stays as it was when the error is rethrown.
        for (auto& c : done) {
            try {
                if (m_level == 0)
                    c->exec(QStringLiteral("ROLLBACK"), kWs);
                else
                    c->exec(QStringLiteral("ROLLBACK TO dao_t%1; RELEASE dao_t%1").arg(m_level + 1), kWs);
            } catch (...) {
            }
            --c->txDepth;
        }
        throw;
    }
    // The level rises only once every database has begun.
    ++m_level;
}

void Workspace::CommitTrans()
{
    if (m_level == 0)
        throw DaoError(errCommitWithoutBegin, ErrorText(errCommitWithoutBegin), kWs);
    for (auto& w : m_databases) {
        auto c = w.lock();
        if (!c || !c->ours() || c->txDepth != m_level)
            continue;
        // Level 1 commits; a deeper level releases its savepoint, which keeps its changes inside
        // the outer transaction.
        if (m_level == 1)
            c->exec(QStringLiteral("COMMIT"), kWs, Op::Write);
        else
            c->exec(QStringLiteral("RELEASE dao_t%1").arg(m_level), kWs, Op::Write);
        --c->txDepth;
    }
    --m_level;
}

// Every database is rolled back even if one fails. The first error is thrown at the end, after
// every depth and the level have gone down.
void Workspace::Rollback()
{
    if (m_level == 0)
        throw DaoError(errCommitWithoutBegin, ErrorText(errCommitWithoutBegin), kWs);
    std::optional<DaoError> first;
    for (auto& w : m_databases) {
        auto c = w.lock();
        if (!c || !c->ours() || c->txDepth != m_level)
            continue;
        try {
            if (m_level == 1)
                c->exec(QStringLiteral("ROLLBACK"), kWs, Op::Write);
            else
                c->exec(QStringLiteral("ROLLBACK TO dao_t%1; RELEASE dao_t%1").arg(m_level), kWs, Op::Write);
        } catch (DaoError& e) {
            if (!first)
                first = e;
        }
        --c->txDepth;
    }
    --m_level;
    if (first)
        throw *first;
}

// Closes every live database of this workspace, forgets all of them and resets the level to 0.
void Workspace::Close()
{
    for (auto& w : m_databases)
        if (auto c = w.lock())
            c->close();
    m_databases.clear();
    m_level = 0;
}

// ------------------------------------------------------------ files

Database CreateDatabase(const QString& path)
{
    // An existing file is never overwritten; it gives errDatabaseExists.
    if (QFileInfo::exists(path))
        throw DaoError(errDatabaseExists, ErrorText(errDatabaseExists, path), kWs);
    sqlite3* db = nullptr;
    const QByteArray p = QFile::encodeName(path);
    int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The journal mode and application id are written at creation. The file is then closed and
    // opened again through the default workspace, shared and writable, with its guard.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA application_id=1298231918;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        QString m = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close_v2(db);
        throw DaoError(errCannotOpenFile, ErrorText(errCannotOpenFile, path), kWs, m);
    }
    sqlite3_close_v2(db);
    return DefaultWorkspace().OpenDatabase(path);
}

// The target path is bound as a parameter, so it needs no quoting, and SQLite copies the text.
static void vacuumInto(DbCore& c, const QString& dst)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(c.db, "VACUUM INTO ?", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        throwSqlite(rc, c.db, Op::Write, kDb);
    const QByteArray d = QFile::encodeName(dst);
    sqlite3_bind_text(st, 1, d.constData(), int(d.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throwSqlite(rc, c.db, Op::Write, kDb);
}

// The source is opened exclusively and writable, so no other user writes during the copy. A failed
// copy removes whatever was written of the destination.
void CompactDatabase(const QString& src, const QString& dst)
{
    if (QFileInfo::exists(dst))
        throw DaoError(errDatabaseExists, ErrorText(errDatabaseExists, dst), kDb);
    Database d = DefaultWorkspace().OpenDatabase(src, true, false);
    try {
        vacuumInto(*d.m_core, dst);
    } catch (...) {
        d.Close();
        QFile::remove(dst);
        throw;
    }
    d.Close();
}

// Compacts into "<path>.compact" beside the file, then renames that copy over the file. A copy
// left from an earlier failure is removed first.
void CompactInPlace(const QString& path)
{
    const QString tmp = path + QStringLiteral(".compact");
    QFile::remove(tmp);
    Database d = DefaultWorkspace().OpenDatabase(path, true, false);
    try {
        vacuumInto(*d.m_core, tmp);
    } catch (...) {
        d.Close();
        QFile::remove(tmp);
        throw;
    }
    // The lock file keeps others out while the compacted copy takes the file's place.
    d.m_core->closeConnection();
    const QByteArray from = QFile::encodeName(tmp), to = QFile::encodeName(path);
    // rename replaces the file in a single step on the same file system, so no reader sees a
    // half-written file.
    const bool ok = ::rename(from.constData(), to.constData()) == 0;
    // The guard is released only after the rename. On failure the copy is removed and the original
    // file stays.
    d.m_core->guard.release();
    if (!ok) {
        QFile::remove(tmp);
        throw DaoError(errDiskOrNetwork, ErrorText(errDiskOrNetwork), kDb, QString::fromLocal8Bit(strerror(errno)));
    }
}

} // namespace dao
