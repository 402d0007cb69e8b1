/*
 * Answers the exchange windows' questions about a folder's file system: its free and total bytes,
 * its drive-type name, and which removable volumes are mounted, with the platform's sys calls
 * classifying drives.
 */
#include "core/lists/drives.h"

#include "platform/sys/drive.h"

#include <QFile>
#include <QStorageInfo>

#include <sys/statvfs.h>

qint64 funDiskFree(const QString& drive)
{
    if (drive.isEmpty()) return 0;
    const qint64 n = sys::GetFreeSpace(drive);
    // A negative answer from the platform layer becomes 0.
    return n < 0 ? 0 : n;
}

qint64 funDiskTotal(const QString& drive)
{
    struct statvfs st {};
    if (drive.isEmpty() || ::statvfs(QFile::encodeName(drive).constData(), &st) != 0) return 0;
    // Total bytes are the block count times the fragment size, both widened before multiplying so
    // that a large disk does not overflow.
    return static_cast<qint64>(st.f_blocks) * static_cast<qint64>(st.f_frsize);
}

QString funDriveTypeText(int code)
{
    static const char* const texts[] = {"DRIVE_UNKNOWN", "DRIVE_NOT_EXIST", "DRIVE_REMOVABLE", "DRIVE_FIXED",
                                        "DRIVE_REMOTE",  "DRIVE_CDROM",     "DRIVE_RAMDISK"};
    if (code < 0 || code > 6) return QStringLiteral("DRIVE_ERROR");
    return QString::fromLatin1(texts[code]);
}

QString funDriveType(const QString& drive) { return funDriveTypeText(sys::GetDriveType(drive)); }

QStringList RemovableDrives()
{
    QStringList out;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && sys::GetDriveType(v.rootPath()) == sys::DRIVE_REMOVABLE) out << v.rootPath();
    return out;
}
