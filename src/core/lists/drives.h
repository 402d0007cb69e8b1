#pragma once
// Drives as the exchange windows know them. On this system a "drive" is a
// folder or mount point the operator picks; its text is the folder's path.
#include <QString>
#include <QStringList>

// Free and total bytes of the file system the folder lies on; 0 when the text
// is empty or the system cannot tell. 64-bit, so large disks are not cut.
qint64 funDiskFree(const QString& drive);
qint64 funDiskTotal(const QString& drive);

// "DRIVE_UNKNOWN", "DRIVE_NOT_EXIST", "DRIVE_REMOVABLE", "DRIVE_FIXED",
// "DRIVE_REMOTE", "DRIVE_CDROM", "DRIVE_RAMDISK"; "DRIVE_ERROR" for any other code.
QString funDriveType(const QString& drive);
QString funDriveTypeText(int code);

// Mount points of removable media (diskettes, memory sticks) now mounted.
QStringList RemovableDrives();
