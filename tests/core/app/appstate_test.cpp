#include "core/app/appstate.h"
#include "core/app/startup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <unistd.h>

TEST(WindowTitle, IsTitleAndVersion)
{
    EXPECT_EQ(funWindowTitle(), QStringLiteral("Marlune(Ver5.0)"));
}

TEST(FileExist, Outcomes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("Swim01.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    struct Case { QString path; int16_t expected; };
    const Case cases[] = {
        {dir.filePath("Swim01.mdb"), 1},               // file
        {dir.path(), 1},                               // folder
        {dir.filePath("Swim02.mdb"), 0},               // missing file, folder exists
        {dir.filePath("nofolder/Swim01.mdb"), -1},     // folder on the way missing
        {dir.filePath("Swim01.mdb/inside"), -1},       // a file used as a folder
        {QString(), -1},                               // bad name
    };
    for (const auto& c : cases)
        EXPECT_EQ(funFileExist(c.path), c.expected) << c.path.toStdString();
}

TEST(SplashWait, RoundsToNearestSecondPlusOne)
{
    struct Case { double start; double wait; };
    const Case cases[] = {
        {3600.4, 0.6},
        {3600.6, 1.4},
        {12.0, 1.0},
        {86399.8, 1.2},  // just before midnight: still ends within 1.5 s
        {86399.4, 0.6},
        {0.2, 0.8},
    };
    for (const auto& c : cases) {
        const double w = startup::funSplashWait(c.start);
        EXPECT_NEAR(w, c.wait, 1e-9) << c.start;
        EXPECT_GE(w, 0.5);
        EXPECT_LE(w, 1.5);
    }
}

TEST(InstanceLock, SecondProcessIsRefusedAndCrashedFirstDoesNotBlock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        startup::InstanceLock first;
        ASSERT_TRUE(first.acquire(dir.path()));

        // A second copy runs as another process.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            startup::InstanceLock second;
            _exit(second.acquire(dir.path()) ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
    }
    // A first copy that dies without cleaning up leaves its lock file behind.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        startup::InstanceLock crashed;
        crashed.acquire(dir.path());
        _exit(0); // no release
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("Marlune.lock")));
    startup::InstanceLock next;
    EXPECT_TRUE(next.acquire(dir.path()));
}
