/*
 * Checks the drive queries against real folders: free space and drive kind for an existing
 * temporary folder, the -1 and DRIVE_NO_ROOT_DIR results for a missing or empty path, the temp
 * folder taken from TMPDIR, and folder comparison that goes by where paths resolve to.
 */
#include "platform/sys/drive.h"

#include <QDir>
#include <QFile>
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
    // Only a range is checked, from DRIVE_REMOVABLE to DRIVE_RAMDISK, so the test holds on
    // whatever device backs the temporary folder.
    EXPECT_GE(kind, sys::DRIVE_REMOVABLE);
    EXPECT_LE(kind, sys::DRIVE_RAMDISK);
    // a memory file system is told apart from a disk
    if (QStorageInfo(QStringLiteral("/dev/shm")).fileSystemType() == "tmpfs") {
        // This runs only where Qt reports /dev/shm as tmpfs, so a system without that mount skips
        // the check instead of failing it.
        EXPECT_EQ(sys::GetDriveType(QStringLiteral("/dev/shm")), sys::DRIVE_RAMDISK);
    }
}

TEST(SysDrive, MissingFolderHasNoDriveAndNoSpace)
{
    // A missing folder and the empty path must both give no drive and -1 free space; SCOPED_TRACE
    // names whichever path failed.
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
    // The trailing slash is added on purpose so the result must strip it; the earlier TMPDIR is
    // restored, or removed if it was unset, right after the call and before any check.
    qputenv("TMPDIR", (dir.path() + QLatin1Char('/')).toLocal8Bit());
    const QString t = sys::GetTempFolder();
    if (old.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", old);
    // Canonical paths are compared so a result spelled differently, for instance through a
    // resolved link, still matches.
    EXPECT_EQ(QDir(t).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_FALSE(t.endsWith(QLatin1Char('/')));
}

TEST(SysDrive, SameFolderComparesWhereThePathsLead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("a/b")));
    // The link points at a/b, so the third case must compare equal only by following it.
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/a/b"), base + QStringLiteral("/link")));
    struct Case {
        QString a, b;
        bool same;
    } cases[] = {
        {base + QStringLiteral("/a"), base + QStringLiteral("/a/"), true},
        {base + QStringLiteral("/a"), base + QStringLiteral("/a/b/.."), true},
        {base + QStringLiteral("/link"), base + QStringLiteral("/a/b"), true},
        {base + QStringLiteral("/a"), base + QStringLiteral("/a/b"), false},
        {base + QStringLiteral("/gone"), base + QStringLiteral("/gone"), false},
        {QString(), QString(), false},
        {QString(), base, false},
    };
    // Each case is tried in both orders, so the comparison must be symmetric; a missing folder is
    // not the same as itself, and empty paths never match.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.a + QStringLiteral(" | ") + c.b).toStdString());
        EXPECT_EQ(sys::sameFolder(c.a, c.b), c.same);
        EXPECT_EQ(sys::sameFolder(c.b, c.a), c.same);
    }
}
