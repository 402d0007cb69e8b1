/*
 * Tests starting a child with sys::Process and waiting on it with WaitProcess, using /bin/sh
 * scripts. Checked are exit codes, including death by a signal reported as 128 plus its number,
 * STILL_ACTIVE while running, Qt events being handled during a wait, a stop callback that ends a
 * wait early without ending the child, arguments passed unchanged and unexpanded, missing programs
 * failing to start, and a dropped Process leaving its child running.
 */
#include "platform/sys/process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

using sys::Process;

TEST(SysProcess, WaitReturnsTheExitCode)
{
    // "kill -9 $$" kills the shell itself, so the expected code is 128 + 9 = 137.
    struct Case { const char* script; int expected; };
    const Case cases[] = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"exit 255", 255},
        {"sleep 0.3; exit 7", 7},
        {"kill -9 $$", 128 + SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto p = Process::start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script)});
        ASSERT_TRUE(p);
        EXPECT_GT(p->pid(), 0);
        EXPECT_EQ(sys::WaitProcess(*p), c.expected);
        // the code stays readable after the process has been reaped
        EXPECT_EQ(p->exitCode(), c.expected);
    }
}

TEST(SysProcess, ReportsStillActiveWhileRunningAndLetsEventsRunWhileWaiting)
{
    auto p = Process::start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.5; exit 4")});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->exitCode(), sys::STILL_ACTIVE);

    int ticks = 0;
    QTimer timer;
    // The timer fires every 50 ms through a wait of about 500 ms, so at least two ticks show that
    // WaitProcess handles events while waiting.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(sys::WaitProcess(*p), 4);
    // 450 rather than 500 allows for timer granularity against the script's 0.5 s sleep.
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_GE(ticks, 2) << "window events must run during the wait";
}

TEST(SysProcess, StopEndsTheWaitWithoutEndingTheProcess)
{
    auto p = Process::start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 1; exit 2")});
    ASSERT_TRUE(p);
    int passes = 0;
    // The callback is asked on each pass and says stop on its second call; the wait then returns
    // STILL_ACTIVE, and a second wait still gets the real code 2.
    EXPECT_EQ(sys::WaitProcess(*p, [&] { return ++passes >= 2; }), sys::STILL_ACTIVE);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(sys::WaitProcess(*p), 2);
}

TEST(SysProcess, ArgumentsTravelWholeAndUnexpanded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    // With -c, the argument after the script becomes $0, the output file; the rest must arrive as
    // given, so a space, non-ASCII text, "$HOME;ls" and an empty string each print as one
    // bracketed line.
    const QStringList args = {QStringLiteral("-c"), QStringLiteral("for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$0\""),
                              out, QStringLiteral("/tmp/My Documents/大会 結果.pdf"), QStringLiteral("$HOME;ls"),
                              QString()};
    // "sh" has no folder, so it must be found through PATH.
    auto p = Process::start(QStringLiteral("sh"), args);
    ASSERT_TRUE(p);
    ASSERT_EQ(sys::WaitProcess(*p), 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("[/tmp/My Documents/大会 結果.pdf]\n[$HOME;ls]\n[]\n"));
}

TEST(SysProcess, MissingProgramIsNotStarted)
{
    QString error;
    // An absolute missing path, a name not on PATH and an empty name must all fail; only the first
    // asks for the error text.
    EXPECT_FALSE(Process::start(QStringLiteral("/nonexistent/marlune-no-such-program"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Process::start(QStringLiteral("marlune-no-such-program-on-path"), {}));
    EXPECT_FALSE(Process::start(QString(), {}));
}

TEST(SysProcess, DroppingARunningProcessLeavesItRunning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mark = dir.filePath(QStringLiteral("done"));
    {
        // The script creates the mark after 0.3 s; p is destroyed at the closing brace, before
        // that, and the mark must still appear within 5 s.
        auto p = Process::start(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"), QStringLiteral("sleep 0.3; : > \"$0\""), mark});
        ASSERT_TRUE(p);
    }
    EXPECT_FALSE(QFile::exists(mark));
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(mark) && clock.elapsed() < 5000)
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(mark));
}
