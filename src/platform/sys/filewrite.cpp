#include "platform/sys/filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

QMutex g_injectLock;
QHash<QString, int> g_inject;

int takeInjected(const QString& path)
{
    QMutexLocker lock(&g_injectLock);
    if (g_inject.isEmpty())
        return 0;
    return g_inject.take(QFileInfo(path).fileName());
}

QString hostName()
{
    char buf[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0 || buf[0] == 0)
        return QStringLiteral("localhost");
    QString h = QString::fromLocal8Bit(buf);
    // a name part of a file name: no separators or dots
    h.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    return h;
}

QString japaneseReason(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクの空き容量が不足しています。");
    case EACCES:
    case EPERM:
        return QStringLiteral("書き込む権限がありません。");
    case EROFS:
        return QStringLiteral("書き込み禁止のドライブです。");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("保存先のフォルダがありません。");
    case EIO:
        return QStringLiteral("ディスクの読み書きでエラーが発生しました。");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます。");
    default:
        return QStringLiteral("ファイルを書き込めませんでした。");
    }
}

// The process's umask, read without changing it where the system tells it.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
    // elsewhere it can only be read by setting it, and set back at once
    static QMutex lock;
    QMutexLocker hold(&lock);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The new name is made lasting too. Some file systems cannot sync a folder;
// the rename itself went through, so that is not a failure of the write.
void syncFolder(const QString& folder)
{
    const int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return;
    ::fsync(dfd);
    ::close(dfd);
}

} // namespace

QString workFileTag()
{
    static const QString tag = hostName() + u'-' + QString::number(::getpid());
    return tag;
}

QString workFileName(const QString& path)
{
    const QFileInfo fi(path);
    return fi.dir().filePath(u'.' + fi.fileName() + u'.' + workFileTag() + QStringLiteral(".part"));
}

QString createWorkFile(const QString& folder, const QString& stem, const QString& suffix, int* err)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    int last = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString random;
        for (int i = 0; i < 6; ++i)
            random += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))]);
        const QString path = QDir(folder).filePath(stem + u'-' + workFileTag() + u'-' + random + suffix);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        last = errno;
        if (last != EEXIST)
            break;
    }
    if (err)
        *err = last;
    return QString();
}

bool giveOrdinaryMode(const QString& path, const QString& like)
{
    struct stat st {};
    mode_t mode;
    if (!like.isEmpty() && ::stat(QFile::encodeName(like).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        mode = 0666 & ~currentUmask();
    }
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool processAlive(qint64 pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    if (::kill(pid_t(pid), 0) == 0)
        return true;
    return errno == EPERM;   // someone else's process, still running
}

QString writeFailureMessage(const QString& path, int err)
{
    return QStringLiteral("「%1」を書き込めませんでした。\r\n%2（%3）")
        .arg(QFileInfo(path).fileName(), japaneseReason(err), QString::fromLocal8Bit(std::strerror(err)));
}

void injectWriteFailure(const QString& fileName, int err)
{
    QMutexLocker lock(&g_injectLock);
    if (err == 0)
        g_inject.remove(fileName);
    else
        g_inject.insert(fileName, err);
}

FileWriter::FileWriter(const QString& path) : m_path(path) {}

FileWriter::~FileWriter()
{
    if (!m_done)
        discard();
}

bool FileWriter::fail(int err)
{
    if (m_errno == 0)
        m_errno = err ? err : EIO;
    return false;
}

QString FileWriter::reason() const
{
    return m_errno ? QString::fromLocal8Bit(std::strerror(m_errno)) : QString();
}

QString FileWriter::errorMessage() const
{
    return writeFailureMessage(m_path, m_errno ? m_errno : EIO);
}

bool FileWriter::open()
{
    if (m_fd >= 0)
        return true;
    m_done = false;
    m_finished = false;
    m_errno = 0;
    m_buffer.clear();
    const QFileInfo target(m_path);
    sweepDeadWorkFiles(target.absolutePath());
    m_work = workFileName(m_path);
    m_direct = false;
    // The earlier file's mode is kept when one is replaced; a new file gets
    // what the umask leaves of 0666, as any new file would.
    struct stat st {};
    const QByteArray targetName = QFile::encodeName(m_path);
    const bool replacing = ::stat(targetName.constData(), &st) == 0 && S_ISREG(st.st_mode);
    ::unlink(QFile::encodeName(m_work).constData());   // our own leftover of an earlier try
    m_fd = ::open(QFile::encodeName(m_work).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        const int err = errno;
        if (m_directFallback && (err == EACCES || err == EPERM || err == EROFS)) {
            m_fd = ::open(targetName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_direct = true;
                m_work = m_path;
                return true;
            }
        }
        m_work.clear();
        return fail(err);
    }
    if (replacing)
        ::fchmod(m_fd, st.st_mode & 07777);
    return true;
}

bool FileWriter::writeOut(const char* data, qint64 size, qint64 at)
{
    if (const int injected = takeInjected(m_path))
        return fail(injected);
    while (size > 0) {
        const ssize_t n = at < 0 ? ::write(m_fd, data, size_t(size)) : ::pwrite(m_fd, data, size_t(size), off_t(at));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(ENOSPC);
        data += n;
        size -= n;
        if (at >= 0)
            at += n;
    }
    return true;
}

bool FileWriter::flushBuffer()
{
    if (m_buffer.isEmpty())
        return true;
    const bool ok = writeOut(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    return ok;
}

bool FileWriter::write(const char* data, qint64 size)
{
    if (m_fd < 0 || m_errno)
        return m_fd < 0 ? fail(EBADF) : false;
    if (size <= 0)
        return true;
    if (m_buffer.size() + size <= kBufferSize) {
        m_buffer.append(data, size);
        return true;
    }
    if (!flushBuffer())
        return false;
    if (size >= kBufferSize)
        return writeOut(data, size);
    m_buffer.append(data, size);
    return true;
}

bool FileWriter::writeAt(qint64 offset, const char* data, qint64 size)
{
    if (m_fd < 0 || m_errno)
        return m_fd < 0 ? fail(EBADF) : false;
    return flushBuffer() && writeOut(data, size, offset);
}

bool FileWriter::truncate(qint64 size)
{
    if (m_fd < 0 || m_errno)
        return m_fd < 0 ? fail(EBADF) : false;
    if (!flushBuffer())
        return false;
    if (::ftruncate(m_fd, off_t(size)) != 0 || ::lseek(m_fd, off_t(size), SEEK_SET) < 0)
        return fail(errno);
    return true;
}

bool FileWriter::write(const QByteArray& bytes)
{
    return write(bytes.constData(), bytes.size());
}

bool FileWriter::finish()
{
    if (m_finished)
        return m_errno == 0;
    if (m_fd < 0)
        return fail(EBADF);
    bool ok = m_errno == 0 && flushBuffer();
    if (ok && ::fsync(m_fd) != 0)
        ok = fail(errno);
    if (::close(m_fd) != 0 && ok)
        ok = fail(errno);
    m_fd = -1;
    m_finished = true;
    if (!ok)
        discard();
    return ok;
}

bool FileWriter::commit()
{
    if (m_done)
        return false;
    if (!finish())
        return false;
    bool ok = true;
    if (!m_direct) {
        if (::rename(QFile::encodeName(m_work).constData(), QFile::encodeName(m_path).constData()) != 0)
            ok = fail(errno);
        else
            syncFolder(QFileInfo(m_path).absolutePath());
    }
    if (!ok)
        discard();
    m_done = true;
    return ok;
}

void FileWriter::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_work.isEmpty() && !m_direct)
        ::unlink(QFile::encodeName(m_work).constData());
    m_buffer.clear();
    m_done = true;
}

bool commitTogether(const std::vector<FileWriter*>& files, QString* message)
{
    FileWriter* failed = nullptr;
    for (FileWriter* f : files)
        if (!f->finish()) {
            failed = f;
            break;
        }
    if (!failed)
        for (FileWriter* f : files)
            if (!f->commit()) {
                failed = f;
                break;
            }
    if (!failed)
        return true;
    if (message)
        *message = failed->errorMessage();
    for (FileWriter* f : files)
        if (f != failed)
            f->discard();
    return false;
}

bool commitTogether(std::initializer_list<FileWriter*> files, QString* message)
{
    return commitTogether(std::vector<FileWriter*>(files), message);
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* message)
{
    FileWriter f(path);
    if (f.open() && f.write(bytes) && f.commit())
        return true;
    if (message)
        *message = f.errorMessage();
    return false;
}

int sweepDeadWorkFiles(const QString& folder, const QStringList& patterns)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return 0;
    QStringList filters{QStringLiteral(".*.part")};
    filters += patterns;
    static const QString host = hostName();
    const QRegularExpression tag(QStringLiteral("(?:^|[.\\-])") + QRegularExpression::escape(host)
                                 + QStringLiteral("-(\\d+)(?:[.\\-]|$)"));
    int removed = 0;
    const QStringList names =
        dir.entryList(filters, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = tag.match(name);
        if (!m.hasMatch())
            continue;   // not named by a work-file tag: someone else's file
        const qint64 pid = m.captured(1).toLongLong();
        if (pid == ::getpid() || processAlive(pid))
            continue;
        if (QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

} // namespace sys
