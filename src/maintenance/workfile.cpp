/*
 * Keeps one uniquely named scratch file from construction until the destructor deletes it, unless
 * release() empties the path first; an empty path is also how a failed creation shows, which is
 * what ok() tests. copyFrom fills that file from another file through raw descriptors, loops over
 * short and interrupted reads and writes, and syncs it to disk. A failure comes back as text, as a
 * side-plus-errno fault, or both. The two free functions decide whether a database error is a disk
 * write failure and find the system errno behind it.
 */
#include "maintenance/workfile.h"

#include "platform/db/dao.h"
#include "platform/sys/filewrite.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace maintenance {

bool isWriteFailure(const dao::DaoError& e)
{
    // Only these two engine error numbers count as a disk write failure.
    return e.number == dao::errDiskFull || e.number == dao::errDiskOrNetwork;
}

int writeFailureNumber(const dao::Database& db, const dao::DaoError& e)
{
    // The file's own last error, else the connection's.
    int err = 0;
    // First asks for the errno of the main database file itself; if that call fails or returns 0,
    // falls back to the connection's last system errno. On a closed connection err stays 0.
    if (db.IsOpen() && (sqlite3_file_control(db.Handle(), "main", SQLITE_FCNTL_LAST_ERRNO, &err) != SQLITE_OK || err == 0))
        err = sqlite3_system_errno(db.Handle());
    // When the system gave nothing, the engine error picks the fallback: errDiskFull gives ENOSPC,
    // and errDiskOrNetwork gives EIO.
    return err ? err : e.number == dao::errDiskFull ? ENOSPC : EIO;
}

WorkFile::WorkFile(const QString& folder, const QString& stem, const QString& suffix)
{
    // named by this process, so a start after a crash can remove it; with the
    // mode of any new file, so a meet renamed from it opens for every terminal
    m_path = sys::createWorkFile(folder, stem, suffix, &m_error);
}

WorkFile::~WorkFile()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

bool WorkFile::copyFrom(const QString& source, QString* err, CopyFault* fault)
{
    int in = -1, out = -1;
    // Captures in and out by reference, so it closes only the descriptors open at the moment it is
    // called.
    auto fail = [&](const QString& name, bool reading, int number) {
        if (err)
            *err = name + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(number));
        if (fault)
            *fault = {reading, number};
        if (in >= 0)
            ::close(in);
        if (out >= 0)
            ::close(out);
        return false;
    };
    in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(source, true, errno);
    // Without O_CREAT the work file must already exist, as the constructor made it; a released or
    // failed object fails here.
    out = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0)
        return fail(m_path, false, errno);
    std::vector<char> buf(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(source, true, errno);
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            // A write that takes no bytes and sets no errno is reported as a full disk.
            if (w <= 0)
                return fail(m_path, false, w < 0 ? errno : ENOSPC);
            done += w;
        }
    }
    // Flushes to the disk before closing, so that true means the bytes are stored.
    if (::fsync(out) != 0)
        return fail(m_path, false, errno);
    const int closed = ::close(out);
    // Reset so that a failing close further down does not make fail close the same descriptor
    // again.
    out = -1;
    ::close(in);
    in = -1;
    if (closed != 0)
        return fail(m_path, false, errno);
    return true;
}

} // namespace maintenance
