/*
 * Tests clsExecute::ShellX, which starts either a program found on the search path together with
 * its parameter part, or a document through the desktop opener named by
 * clsExecute::DocumentOpener. Where they are passed, the second and third arguments are 1 and 0.
 * The fourth chooses whether the call waits for the program to end, and Terminate ends such a wait
 * early. FakeOpener puts a shell script with the opener's name first on PATH, so each document
 * call leaves its arguments in args.txt. ui::MsgBoxScript confirms that no message box appears.
 */
#include "core/process/clsexecute.h"

#include "platform/ui/msgbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Returns empty text when the file cannot be opened, for example when the opener never ran.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// ASSERT_TRUE in a void helper returns only from this helper, so the calling test goes on. The
// owner execute bit lets the script be run from PATH.
void writeScript(const QString& path, const QByteArray& body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A folder with a stand-in for the desktop's document opener, put first on
// PATH: it writes each argument it gets on a line of args.txt and ends with
// the code in code.txt (0 when missing).
class FakeOpener {
public:
    // The script quotes the temporary folder's path, so args.txt lands there. It writes each
    // argument as one [arg] line, so embedded blanks stay visible. It exits with the number in
    // code.txt when that file exists.
    FakeOpener()
    {
        const QString bin = m_dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        writeScript(bin + QLatin1Char('/') + clsExecute::DocumentOpener(),
                    "d=\"" + m_dir.path().toUtf8() + "\"\n"
                    "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> \"$d/args.txt\"\n"
                    "[ -f \"$d/code.txt\" ] && exit \"$(cat \"$d/code.txt\")\"\nexit 0\n");
        // PATH is saved and bin is put first, so this script is found before any installed opener.
        // The destructor restores the saved value.
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit() + ':' + m_oldPath);
    }
    ~FakeOpener() { qputenv("PATH", m_oldPath); }
    // Later opener runs exit with this code.
    void failWith(int code)
    {
        QFile f(m_dir.filePath(QStringLiteral("code.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(code));
    }
    QString args() const { return readFile(m_dir.filePath(QStringLiteral("args.txt"))); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    // QTemporaryDir deletes the folder when the object is destroyed, after PATH has been restored.
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace

TEST(ClsExecute, ProgramOnThePathGetsItsParameters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    const QString script = dir.filePath(QStringLiteral("args.sh"));
    // The script writes every argument it receives, bracketed, into out.txt.
    writeScript(script, "printf '[%s]' \"$@\" > \"" + out.toUtf8() + "\"\n");
    clsExecute ex;
    // "sh" is found on the search path; the rest is its parameter part, split
    // as a command line (double quotes hold blanks)
    EXPECT_TRUE(ex.ShellX(QStringLiteral("sh ") + script + QStringLiteral(" one \"two words\" $HOME"), 1, 0, true));
    // $HOME arrives unexpanded, which shows that no shell stands between ShellX and the program.
    EXPECT_EQ(readFile(out), QStringLiteral("[one][two words][$HOME]"));
}

TEST(ClsExecute, WaitHoldsUntilTheProgramEndsAndKeepsEventsRunning)
{
    int ticks = 0;
    QTimer timer;
    // The timer ticks every 50 ms. At least 3 ticks during a 500 ms wait show that events keep
    // running while ShellX waits.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);

    clsExecute ex;
    QElapsedTimer clock;
    clock.start();
    // The program's exit code 3 does not make the result false, unlike the opener's exit code in
    // the failure test.
    EXPECT_TRUE(ex.ShellX(QStringLiteral("sh -c \"sleep 0.5; exit 3\""), 1, 0, true));
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_GE(ticks, 3);

    // without the wait the call returns as soon as the program started
    clock.restart();
    // Without the wait, the call returns within 500 ms although the program sleeps for a second.
    EXPECT_TRUE(ex.ShellX(QStringLiteral("sh -c \"sleep 1\""), 1, 0, false));
    EXPECT_LT(clock.elapsed(), 500);
}

TEST(ClsExecute, TerminateEndsARunningWait)
{
    clsExecute ex;
    // Terminate runs from the event loop that the wait keeps running, and it ends the 3 second
    // wait early. The call still returns true.
    QTimer::singleShot(200, [&] { ex.Terminate(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ex.ShellX(QStringLiteral("sh -c \"sleep 3\""), 1, 0, true));
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(ClsExecute, DocumentPathWithBlanksReachesTheOpenerAsOneArgument)
{
    FakeOpener opener;
    // The folder name holds a blank and non-ASCII text.
    const QString folder = opener.path(QStringLiteral("My Documents/大会 2026"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString doc = folder + QStringLiteral("/Help file.pdf");
    {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    // "$HOME;x" must not be expanded or split either
    const QString odd = opener.path(QStringLiteral("$HOME;x 'q'.pdf"));
    {
        QFile f(odd);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ui::MsgBoxScript boxes;
    clsExecute ex;
    EXPECT_TRUE(ex.ShellX(doc, 1, 0, false));
    EXPECT_TRUE(ex.ShellX(odd, 1, 0, true));
    // Each document reaches the opener as exactly one argument line, in call order.
    EXPECT_EQ(opener.args(), QLatin1Char('[') + doc + QStringLiteral("]\n[") + odd + QStringLiteral("]\n"));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(ClsExecute, FailuresAnswerFalseWithoutAMessage)
{
    FakeOpener opener;
    const QString doc = opener.path(QStringLiteral("Help.pdf"));
    {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    opener.failWith(3);  // no viewer for the type
    ui::MsgBoxScript boxes;
    clsExecute ex;
    EXPECT_FALSE(ex.ShellX(doc));
    // The opener was reached, so the false result comes from its exit code.
    EXPECT_EQ(opener.args(), QLatin1Char('[') + doc + QStringLiteral("]\n"));
    // A missing file, an unknown program and an empty line all return false, and none of them
    // shows a box.
    EXPECT_FALSE(ex.ShellX(opener.path(QStringLiteral("missing.pdf"))));
    EXPECT_FALSE(ex.ShellX(QStringLiteral("marlune-no-such-program --help")));
    EXPECT_FALSE(ex.ShellX(QString()));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(ClsExecute, LineThatNoSearchSplitsIsStartedWholeAsAProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    clsExecute ex;
    // a leading blank ends the search at once; the whole line then runs
    EXPECT_TRUE(ex.ShellX(QStringLiteral(" sh -c \": > $0\" ") + out, 1, 0, true));
    // The file exists only if sh ran with -c and received out.txt as $0.
    EXPECT_TRUE(QFile::exists(out));
}
