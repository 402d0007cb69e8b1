#pragma once
// Drives, free space and the temporary folder. A "drive" is any folder or
// mount point the operator picks; it is measured by the file system it lies on.
#include <QString>

namespace sys {

// The kinds of drive, numbered as the program's callers know them.
enum DriveType : int {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,  // no such folder
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};

// The kind of drive the folder lies on.
int GetDriveType(const QString& path);

// Bytes free for this user on the file system of the folder, 64-bit; -1 when
// the folder cannot be measured.
qint64 GetFreeSpace(const QString& path);

// The temporary folder (TMPDIR, else /tmp), without a trailing separator.
QString GetTempFolder();

// Whether two paths name one existing folder, however each is spelt (a
// trailing separator, "..", a symbolic link). A path that names nothing is
// no folder, so two missing paths are not the same.
bool sameFolder(const QString& a, const QString& b);

} // namespace sys
