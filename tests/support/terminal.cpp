/*
 * Runs named jobs in a second copy of the test executable against one meet file. The parent puts
 * the job and the meet path in two environment variables and starts its own binary again. In the
 * child, runTerminalJobIfAsked opens the meet, runs the job from a registry filled by
 * namespace-scope initialisers, and closes the meet.
 */
#include "support/terminal.h"

#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <cstdio>

namespace {

const char* const kJobVar = "MARLUNE_TERMINAL";
const char* const kMeetVar = "MARLUNE_TERMINAL_MEET";

QHash<QString, TerminalJob>& jobs()
{
    // A function-local static is built on first use, so registrations from initialisers in any
    // file work whatever their order.
    static QHash<QString, TerminalJob> j;
    return j;
}

int lockJob(const QStringList& a, bool take)
{
    // A missing argument reads as 0 through value() and toInt(), and a refused check gives exit
    // code 3.
    return DBWrite_Check(a.value(0).toInt(), take, a.value(1).toInt(), a.value(2).toInt()) ? 0 : 3;
}

const bool kTake = registerTerminalJob(QStringLiteral("take"), [](const QStringList& a) { return lockJob(a, true); });
const bool kRelease =
    registerTerminalJob(QStringLiteral("release"), [](const QStringList& a) { return lockJob(a, false); });

// Keeps the meet open until the parent closes our input; "ready" once open.
const bool kHold = registerTerminalJob(QStringLiteral("hold"), [](const QStringList&) {
    std::printf("ready\n");
    std::fflush(stdout);
    char buf[16];
    // This blocks until the parent closes the pipe or reading fails, keeping the meet open
    // meanwhile.
    while (std::fgets(buf, sizeof buf, stdin)) {
    }
    return 0;
});

} // namespace

bool waitUntilReady(QProcess& process)
{
    // Each wait allows up to a minute without output, and lines before "ready" are dropped.
    while (process.waitForReadyRead(60000))
        while (process.canReadLine())
            if (process.readLine().startsWith("ready"))
                return true;
    return false;
}

bool registerTerminalJob(const QString& name, TerminalJob job)
{
    jobs().insert(name, std::move(job));
    return true;
}

void startTerminal(QProcess& process, const QString& job, const QString& meetPath)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kJobVar), job);
    env.insert(QString::fromLatin1(kMeetVar), meetPath);
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {});
}

int otherTerminal(const QString& job, const QString& meetPath)
{
    QProcess p;
    startTerminal(p, job, meetPath);
    // On timeout the child is killed and waited for, so that no process is left behind, before
    // returning -1.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (p.exitCode() != 0)
        std::fprintf(stderr, "terminal %s: %s", qPrintable(job), p.readAllStandardError().constData());
    return p.exitCode();
}

int runTerminalJobIfAsked()
{
    const QString job = qEnvironmentVariable(kJobVar);
    if (job.isEmpty())
        return -1;
    // For "take:3:17:2" the name is take and the job receives 3, 17 and 2.
    QStringList args = job.split(QLatin1Char(':'));
    const QString name = args.takeFirst();
    const auto it = jobs().constFind(name);
    if (it == jobs().constEnd()) {
        std::fprintf(stderr, "no terminal job %s\n", qPrintable(name));
        return 9;
    }
    ui::MsgBoxScript boxes;
    if (!funMDBOpen(qEnvironmentVariable(kMeetVar)))
        return 10;
    const int rc = (*it)(args);
    subMDBClose();
    for (const ui::MsgRecord& r : boxes.shown())
        std::fprintf(stderr, "box: %s\n", qPrintable(r.prompt));
    // Any box shown replaces the job's own code with 5, and its prompts go to stderr for the
    // parent to report.
    return boxes.shown().empty() ? rc : 5;
}
