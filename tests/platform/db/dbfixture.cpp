/*
 * Helpers behind the database test fixture: raw reads one scalar straight from the open database's
 * SQLite handle, and forkChild and waitChild run a body in a forked child and return its exit
 * code.
 */
#include "dbfixture.h"

#include <sqlite3.h>

QVariant DbTest::raw(const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    if (sqlite3_prepare_v2(db.Handle(), u.constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db.Handle());
        // A failed prepare marks the test failed but does not stop it, and the caller gets an
        // invalid QVariant.
        return QVariant();
    }
    QVariant out;
    // Only the first column of the first row is read; no row, Null or a blob leaves out invalid.
    if (sqlite3_step(st) == SQLITE_ROW) {
        switch (sqlite3_column_type(st, 0)) {
        case SQLITE_INTEGER: out = qlonglong(sqlite3_column_int64(st, 0)); break;
        case SQLITE_FLOAT: out = sqlite3_column_double(st, 0); break;
        case SQLITE_TEXT: out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))); break;
        default: break;
        }
    }
    sqlite3_finalize(st);
    return out;
}

pid_t forkChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    // The child leaves through _exit, so the parent's copied exit handlers and static destructors
    // do not run twice.
    if (pid == 0) {
        int rc = 99;
        try {
            rc = body();
        } catch (...) {
            // An exception escaping body exits with 98, apart from any code body returns.
            rc = 98;
        }
        ::_exit(rc);
    }
    return pid;
}

int waitChild(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    // -1 when waitpid fails, -2 when the child ended without exiting, such as by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}
