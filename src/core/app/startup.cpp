#include "core/app/startup.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QTime>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace startup {

double funSplashWait(double startSecondsOfDay)
{
    // Counted as elapsed time, so the day's wrap at midnight changes nothing.
    const double target = std::nearbyint(startSecondsOfDay) + 1.0;
    return target - startSecondsOfDay;
}

double funSecondsOfDay()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

void subSplashWait()
{
    const double wait = funSplashWait(funSecondsOfDay());
    if (wait > 0)
        QThread::msleep(static_cast<unsigned long>(std::lround(wait * 1000.0)));
}

QString funRuntimeFolder()
{
    const QString env = qEnvironmentVariable("MARLUNE_RUNTIME_DIR");
    if (!env.isEmpty())
        return env;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

InstanceLock::~InstanceLock()
{
    release();
}

bool InstanceLock::acquire(const QString& folder)
{
    if (m_fd >= 0)
        return true;
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("Marlune.lock")));
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // an unusable runtime folder must not keep the operator out
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only a lock held by another copy refuses; a folder that cannot
        // lock at all (a network file system) must not keep anyone out.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    m_fd = fd;
    return true;
}

void InstanceLock::release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace startup
