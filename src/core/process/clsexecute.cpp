#include "core/process/clsexecute.h"

#include "platform/sys/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <memory>

namespace {

// How long the document opener may take to say it failed. One still running
// after this is the viewer itself, run in the foreground by a plain opener.
constexpr int kOpenerGraceMs = 2000;
constexpr int kPollMs = 100;

} // namespace

clsExecute::~clsExecute()
{
    blnTerminate = true;
}

bool clsExecute::SearchExePath(const QString& strFile, QString* path) const
{
    if (strFile.isEmpty())
        return false;
    QString found;
    if (strFile.contains(QLatin1Char('/'))) {
        if (QFileInfo::exists(strFile))
            found = QFileInfo(strFile).absoluteFilePath();
    } else {
        const QFileInfo here(QDir::current(), strFile);
        found = here.exists() ? here.absoluteFilePath() : QStandardPaths::findExecutable(strFile);
    }
    if (path)
        *path = found;
    return !found.isEmpty();
}

bool clsExecute::ShellX(const QString& strCommandLine, int WindowStyle, qintptr lngOwnerhWnd, bool blnWait)
{
    Q_UNUSED(WindowStyle);
    Q_UNUSED(lngOwnerhWnd);

    // Split into the file and its parameters at the first blank whose left
    // part the file search finds; otherwise the line goes whole.
    QString file = strCommandLine;
    QString params;
    QString resolved;
    qsizetype p = strCommandLine.indexOf(QLatin1Char(' '));
    while (p > 0) {
        if (SearchExePath(strCommandLine.left(p), &resolved)) {
            file = strCommandLine.left(p);
            params = strCommandLine.mid(p + 1);
            break;
        }
        resolved.clear();
        p = strCommandLine.indexOf(QLatin1Char(' '), p + 1);
    }
    if (resolved.isEmpty())
        SearchExePath(file, &resolved);

    const auto wait = [this](sys::Process& proc) {
        sys::WaitProcess(proc, [this] { return blnTerminate; }, kPollMs);
    };

    // The desktop's open: a program runs with its parameters, a document or a
    // folder goes to the opener as one argument.
    std::unique_ptr<sys::Process> proc;
    bool opened = false;
    if (!resolved.isEmpty()) {
        const QFileInfo info(resolved);
        if (info.isFile() && info.isExecutable()) {
            proc = sys::Process::start(resolved, QProcess::splitCommand(params));
            opened = proc != nullptr;
        } else {
            proc = sys::Process::start(DocumentOpener(), {resolved});
            if (proc) {
                QElapsedTimer clock;
                clock.start();
                int code = proc->exitCode();
                while (code == sys::STILL_ACTIVE && clock.elapsed() < kOpenerGraceMs && !blnTerminate) {
                    QCoreApplication::processEvents();
                    QThread::msleep(kPollMs);
                    code = proc->exitCode();
                }
                opened = code == 0 || code == sys::STILL_ACTIVE;
                // An opener that handed the document on and ended leaves
                // nothing to wait for.
                if (code != sys::STILL_ACTIVE)
                    proc.reset();
            }
        }
    }
    if (opened) {
        if (blnWait && proc)
            wait(*proc);
        return true;
    }

    // The open failed: start the whole line as a program.
    const QStringList words = QProcess::splitCommand(strCommandLine);
    if (words.isEmpty())
        return false;
    proc = sys::Process::start(words.first(), words.mid(1));
    if (!proc)
        return false;
    if (blnWait)
        wait(*proc);
    return true;
}
