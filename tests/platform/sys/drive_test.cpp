#include "platform/sys/drive.h"

#include <QDir>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SysDrive, MeasuresAnExistingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 free = sys::GetFreeSpace(dir.path());
    EXPECT_GT(free, 0);
    const int kind = sys::GetDriveType(dir.path());
    EXPECT_GE(kind, sys::DRIVE_REMOVABLE);
    EXPECT_LE(kind, sys::DRIVE_RAMDISK);
    // a memory file system is told apart from a disk
    if (QStorageInfo(QStringLiteral("/dev/shm")).fileSystemType() == "tmpfs") {
        EXPECT_EQ(sys::GetDriveType(QStringLiteral("/dev/shm")), sys::DRIVE_RAMDISK);
    }
}

TEST(SysDrive, MissingFolderHasNoDriveAndNoSpace)
{
    for (const QString& p : {QStringLiteral("/nonexistent/marlune"), QString()}) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_EQ(sys::GetDriveType(p), sys::DRIVE_NO_ROOT_DIR);
        EXPECT_EQ(sys::GetFreeSpace(p), -1);
    }
}

TEST(SysDrive, TempFolderFollowsTmpdirWithoutTrailingSeparator)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray old = qgetenv("TMPDIR");
    qputenv("TMPDIR", (dir.path() + QLatin1Char('/')).toLocal8Bit());
    const QString t = sys::GetTempFolder();
    if (old.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", old);
    EXPECT_EQ(QDir(t).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_FALSE(t.endsWith(QLatin1Char('/')));
}
