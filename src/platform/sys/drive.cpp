/*
 * Classifies a folder by the file system it lies on, using QStorageInfo. Remote, optical and
 * memory file-system types are matched by name; otherwise the block device's removable flag in
 * sysfs decides between removable and fixed. Free space comes from statvfs, and two folders are
 * compared by their canonical paths.
 */
#include "platform/sys/drive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <sys/statvfs.h>

namespace sys {

namespace {

// "sdb1" -> "sdb", "mmcblk0p1" -> "mmcblk0", "nvme0n1p2" -> "nvme0n1".
QString baseDevice(QString dev)
{
    // These names mark a partition with "p" and digits, so only that suffix is cut.
    if (dev.startsWith(QLatin1String("mmcblk")) || dev.startsWith(QLatin1String("nvme"))) {
        const qsizetype p = dev.lastIndexOf(QLatin1Char('p'));
        if (p > 0 && p + 1 < dev.size() && dev.at(p + 1).isDigit())
            return dev.left(p);
        return dev;
    }
    // Other names lose their trailing digits: "sda1" becomes "sda".
    while (!dev.isEmpty() && dev.back().isDigit())
        dev.chop(1);
    return dev;
}

bool isRemovableDevice(const QByteArray& device)
{
    if (!device.startsWith("/dev/"))
        return false;
    const QString name = baseDevice(QString::fromLocal8Bit(device.mid(5)));
    QFile f(QStringLiteral("/sys/block/%1/removable").arg(name));
    // A device with no sysfs removable entry counts as not removable.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.readAll().trimmed() == "1";
}

} // namespace

int GetDriveType(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return DRIVE_NO_ROOT_DIR;
    const QStorageInfo info(path);
    if (!info.isValid())
        return DRIVE_UNKNOWN;
    const QByteArray fs = info.fileSystemType().toLower();
    if (fs.startsWith("nfs") || fs == "cifs" || fs == "smbfs" || fs == "smb3" || fs.startsWith("fuse.sshfs")
        || fs == "9p" || fs == "afs")
        return DRIVE_REMOTE;
    if (fs == "iso9660" || fs == "udf")
        return DRIVE_CDROM;
    if (fs == "tmpfs" || fs == "ramfs")
        return DRIVE_RAMDISK;
    if (isRemovableDevice(info.device()))
        return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

qint64 GetFreeSpace(const QString& path)
{
    struct statvfs st {};
    if (path.isEmpty() || ::statvfs(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // This counts the blocks free to unprivileged users; for example, 1000 blocks of 4096 bytes
    // give 4096000.
    return static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize);
}

QString GetTempFolder()
{
    QString t = QDir::toNativeSeparators(QDir::tempPath());
    // A temporary path of "/" is kept, because the loop stops at one character.
    while (t.size() > 1 && t.endsWith(QDir::separator()))
        t.chop(1);
    return t;
}

bool sameFolder(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // canonicalPath is empty for a path that does not exist, so two missing folders do not compare
    // equal.
    const QString ca = QDir(a).canonicalPath();
    return !ca.isEmpty() && ca == QDir(b).canonicalPath();
}

} // namespace sys
