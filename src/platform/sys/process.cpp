#include "platform/sys/process.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace sys {

namespace {

// Children dropped while still running: reaped on later starts so they do not
// stay as zombies for the life of the program.
std::vector<pid_t>& orphans()
{
    static std::vector<pid_t> list;
    return list;
}

void reapOrphans()
{
    auto& list = orphans();
    for (auto it = list.begin(); it != list.end();) {
        int status = 0;
        const pid_t r = ::waitpid(*it, &status, WNOHANG);
        if (r == *it || (r < 0 && errno == ECHILD))
            it = list.erase(it);
        else
            ++it;
    }
}

} // namespace

std::unique_ptr<Process> Process::start(const QString& program, const QStringList& arguments, QString* error)
{
    reapOrphans();
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("no program");
        return nullptr;
    }
    std::vector<QByteArray> bytes;
    bytes.reserve(arguments.size() + 1);
    bytes.push_back(QFile::encodeName(program));
    for (const QString& a : arguments)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawnp searches PATH only for a name without a slash, and reports
    // a failed exec as its result.
    const int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(rc));
        return nullptr;
    }
    return std::unique_ptr<Process>(new Process(pid));
}

Process::~Process()
{
    if (!m_ended && m_pid > 0 && exitCode() == STILL_ACTIVE)
        orphans().push_back(static_cast<pid_t>(m_pid));
}

int Process::exitCode()
{
    if (m_ended)
        return m_exitCode;
    int status = 0;
    const pid_t r = ::waitpid(static_cast<pid_t>(m_pid), &status, WNOHANG);
    if (r == 0)
        return STILL_ACTIVE;
    m_ended = true;
    if (r < 0)
        m_exitCode = 0;  // not ours to wait for any more: nothing to read
    else if (WIFEXITED(status))
        m_exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_exitCode = 128 + WTERMSIG(status);
    else
        m_exitCode = 0;
    return m_exitCode;
}

int WaitProcess(Process& process, const std::function<bool()>& stop, int pollMs)
{
    for (;;) {
        const int code = process.exitCode();
        if (code != STILL_ACTIVE)
            return code;
        if (stop && stop())
            return code;
        QCoreApplication::processEvents();
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }
}

} // namespace sys
