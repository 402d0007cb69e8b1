#pragma once
// Starting programs and waiting for them, in the shape the launcher expects of
// the system: a started process is asked for its exit code, which reads
// STILL_ACTIVE while it runs. No shell is involved: the program and each
// argument travel as they are, so blanks in a path never split it.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sys {

// The exit code of a process that has not ended yet.
inline constexpr int STILL_ACTIVE = 259;

class Process {
public:
    // Starts a program (an absolute or relative path, or a name found on PATH)
    // with its arguments. Null when it could not be started; *error then holds
    // the system's reason.
    static std::unique_ptr<Process> start(const QString& program, const QStringList& arguments,
                                          QString* error = nullptr);

    // Dropping a process that still runs leaves it running; it is reaped later.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    qint64 pid() const { return m_pid; }

    // STILL_ACTIVE while the process runs; then its exit status (0-255), or
    // 128 + the signal number when a signal ended it.
    int exitCode();

private:
    explicit Process(qint64 pid) : m_pid(pid) {}
    qint64 m_pid = 0;
    bool m_ended = false;
    int m_exitCode = STILL_ACTIVE;
};

// Waits for a process: every pass reads its exit code, lets pending window
// events run and sleeps pollMs milliseconds, until the process has ended or
// stop() answers true. Returns the last exit code read (STILL_ACTIVE when the
// wait was stopped).
int WaitProcess(Process& process, const std::function<bool()>& stop = {}, int pollMs = 100);

} // namespace sys
