#include "platform/sys/filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

QMutex g_injectLock;
QHash<QString, int> g_inject;

std::function<void(const QString&, const QString&)> g_renameHook;

int takeInjected(const QString& path)
{
    QMutexLocker lock(&g_injectLock);
    if (g_inject.isEmpty())
        return 0;
    const QString name = QFileInfo(path).fileName();
    if (const int err = g_inject.take(name))
        return err;
    for (auto it = g_inject.begin(); it != g_inject.end(); ++it)
        if (it.key().contains(u'*')
            && QRegularExpression(QRegularExpression::wildcardToRegularExpression(it.key())).match(name).hasMatch()) {
            const int err = it.value();
            g_inject.erase(it);
            return err;
        }
    return 0;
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

} // namespace

// Some file systems cannot sync a folder; the rename itself went through, so
// that is not a failure of the write.
void syncFolder(const QString& folder)
{
    const int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return;
    ::fsync(dfd);
    ::close(dfd);
}

QString workFileTag()
{
    // the process id is asked each time: a forked process names its own files
    static const QString host = hostName();
    return host + u'-' + QString::number(::getpid());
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

void setRenameHook(std::function<void(const QString&, const QString&)> hook)
{
    g_renameHook = std::move(hook);
}

int renameIntoPlace(const QString& from, const QString& path)
{
    if (g_renameHook)
        g_renameHook(from, path);
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(path).constData()) == 0 ? 0 : errno;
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

namespace {

// Whether this process writes into the folder for the first time. Its dead
// programs' work files are cleared then; clearing them again for every file
// listed the whole folder once per file, and a run writing hundreds of
// files into one folder spent most of its time there.
bool firstWriteIn(const QString& folder)
{
    static std::mutex guard;
    static QSet<QString> seen;
    const std::lock_guard<std::mutex> lock(guard);
    if (seen.contains(folder))
        return false;
    seen.insert(folder);
    return true;
}

} // namespace

bool FileWriter::open()
{
    if (m_fd >= 0)
        return true;
    m_done = false;
    m_finished = false;
    m_errno = 0;
    m_buffer.clear();
    const QFileInfo target(m_path);
    if (m_sweep && firstWriteIn(target.absolutePath()))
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
    if (m_errno == 0 && flushBuffer() && ::fsync(m_fd) != 0)
        fail(errno);
    return closeSynced();
}

bool FileWriter::closeSynced()
{
    bool ok = m_errno == 0;
    if (::close(m_fd) != 0 && ok)
        ok = fail(errno);
    m_fd = -1;
    m_finished = true;
    if (!ok)
        discard();
    return ok;
}

bool FileWriter::place()
{
    if (m_done)
        return false;
    bool ok = m_finished && m_errno == 0;
    if (ok && !m_direct)
        if (const int err = renameIntoPlace(m_work, m_path))
            ok = fail(err);
    if (!ok)
        discard();
    m_done = true;
    return ok;
}

bool FileWriter::commit()
{
    if (m_done || !finish())
        return false;
    const bool ok = place();
    if (ok && !m_direct)
        syncFolder(QFileInfo(m_path).absolutePath());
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
    return FileWriter::commitSet(files, message, false);
}

bool commitLabelledSet(const std::vector<FileWriter*>& files, QString* message)
{
    return FileWriter::commitSet(files, message, true);
}

bool FileWriter::commitSet(const std::vector<FileWriter*>& files, QString* message, bool labelled)
{
    FileWriter* failed = nullptr;
    // Every file's bytes go to the system first ...
    std::vector<FileWriter*> open;
    for (FileWriter* f : files) {
        if (f->m_finished) {
            if (f->m_errno == 0)
                continue;
        } else if (f->m_fd < 0) {
            f->fail(EBADF);
        } else if (f->m_errno == 0 && f->flushBuffer()) {
            open.push_back(f);
            continue;
        }
        failed = f;
        break;
    }
    // ... then they are made lasting together. A few files are synced one by
    // one; for more, one sync of the file system they are on costs the device
    // one flush instead of one a file. The sync of a file system reports any
    // write-back failure on it since the descriptor it is called on was
    // opened, which was before this set's bytes were written.
    if (!failed && open.size() < 4) {
        for (FileWriter* f : open)
            if (::fsync(f->m_fd) != 0) {
                f->fail(errno);
                failed = f;
                break;
            }
    } else if (!failed) {
        std::vector<dev_t> synced;
        for (FileWriter* f : open) {
            struct stat st {};
            if (::fstat(f->m_fd, &st) != 0) {
                f->fail(errno);
                failed = f;
                break;
            }
            if (std::find(synced.begin(), synced.end(), st.st_dev) != synced.end())
                continue;
#ifdef __linux__
            const int rc = ::syncfs(f->m_fd);
#else
            const int rc = ::fsync(f->m_fd);
#endif
            if (rc != 0) {
                f->fail(errno);
                failed = f;
                break;
            }
#ifdef __linux__
            synced.push_back(st.st_dev);
#endif
        }
    }
    if (!failed)
        for (FileWriter* f : open)
            if (!f->closeSynced()) {
                failed = f;
                break;
            }
    // Every byte is lasting: only now may the earlier label go, and its
    // going must be lasting before the first new name is, or a crash could
    // bring it back over a mix of two sets.
    if (!failed && labelled && !files.empty() && !files.back()->m_direct) {
        FileWriter* label = files.back();
        if (::unlink(QFile::encodeName(label->m_path).constData()) != 0 && errno != ENOENT) {
            label->fail(errno);
            failed = label;
        } else {
            syncFolder(QFileInfo(label->m_path).absolutePath());
        }
    }
    // In place in their order, then each folder's new names made lasting once.
    if (!failed)
        for (FileWriter* f : files)
            if (!f->place()) {
                failed = f;
                break;
            }
    if (!failed) {
        QStringList folders;
        for (FileWriter* f : files) {
            const QString folder = QFileInfo(f->m_path).absolutePath();
            if (!f->m_direct && !folders.contains(folder)) {
                folders << folder;
                syncFolder(folder);
            }
        }
        return true;
    }
    if (message)
        *message = failed->errorMessage();
    for (FileWriter* f : files)
        f->discard();
    return false;
}

bool commitTogether(std::initializer_list<FileWriter*> files, QString* message)
{
    return commitTogether(std::vector<FileWriter*>(files), message);
}

FileSet::~FileSet()
{
    discard();
}

bool FileSet::write(const QString& path, const QByteArray& bytes, QString* message)
{
    if (!m_failure.isEmpty()) {
        if (message)
            *message = m_failure;
        return false;
    }
    // A file written again in the set replaces its earlier bytes (its work
    // file has the same name, so the earlier one goes first).
    for (auto it = m_files.begin(); it != m_files.end(); ++it)
        if ((*it)->path() == path) {
            (*it)->discard();
            m_files.erase(it);
            break;
        }
    auto file = std::make_unique<FileWriter>(path);
    // Each folder is cleared of dead programs' work files once for the set.
    const QString folder = QFileInfo(path).absolutePath();
    if (!m_swept.contains(folder)) {
        sweepDeadWorkFiles(folder);
        m_swept << folder;
    }
    file->m_sweep = false;
    // The bytes leave the buffer now: a set of many files holds no buffer of each.
    if (!file->open() || !file->write(bytes) || !file->flushBuffer()) {
        m_failure = file->errorMessage();
        if (message)
            *message = m_failure;
        file->discard();
        for (const auto& f : m_files)
            f->discard();
        m_files.clear();
        return false;
    }
    m_files.push_back(std::move(file));
    return true;
}

bool FileSet::commit(QString* message)
{
    if (!m_failure.isEmpty()) {
        // a file of the set failed: what was left of it is gone, and that is no success
        if (message)
            *message = m_failure;
        discard();
        return false;
    }
    std::vector<FileWriter*> files;
    files.reserve(m_files.size());
    for (const auto& f : m_files)
        files.push_back(f.get());
    const bool ok = commitTogether(files, message);
    m_files.clear();
    m_swept.clear();
    return ok;
}

void FileSet::discard()
{
    for (const auto& f : m_files)
        f->discard();
    m_files.clear();
    m_swept.clear();
    m_failure.clear();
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

int sweepDeadWorkFiles(const QString& folder, const QStringList& patterns, QStringList* removedNames)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return 0;
    QStringList filters{QStringLiteral(".*.part")};
    filters += patterns;
    int removed = 0;
    const QStringList names =
        dir.entryList(filters, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        if (workFileOwner(name) == WorkFileOwner::Gone && QFile::remove(dir.filePath(name))) {
            ++removed;
            if (removedNames)
                *removedNames << name;
        }
    return removed;
}

QStringList workFilesOfOthers(const QString& folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    // FileWriter's name: "." + the file's name + "." + "<host>-<pid>" + ".part"
    static const QRegularExpression work(QStringLiteral("^\\..+\\.[A-Za-z0-9_]+-\\d+\\.part$"));
    QStringList others;
    for (const QString& name :
         dir.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (work.match(name).hasMatch() && workFileOwner(name) != WorkFileOwner::Own)
            others << name;
    return others;
}

WorkFileOwner workFileOwner(const QString& name)
{
    static const QString host = hostName();
    static const QRegularExpression tag(QStringLiteral("(?:^|[.\\-])") + QRegularExpression::escape(host)
                                        + QStringLiteral("-(\\d+)(?:[.\\-]|$)"));
    const QRegularExpressionMatch m = tag.match(name);
    if (!m.hasMatch())
        return WorkFileOwner::Foreign;
    const qint64 pid = m.captured(1).toLongLong();
    if (pid == ::getpid())
        return WorkFileOwner::Own;
    return processAlive(pid) ? WorkFileOwner::Running : WorkFileOwner::Gone;
}

} // namespace sys
