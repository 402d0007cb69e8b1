#pragma once
// Start-up rules that need no window: the splash wait and the single copy
// per PC.
#include <QString>

namespace startup {

// Seconds the splash stays after a start at `startSecondsOfDay`: until the
// time of day reaches the start rounded to the nearest second plus one, so
// between 0.5 and 1.5 seconds, across midnight too.
double funSplashWait(double startSecondsOfDay);

// Seconds since midnight, local time, with fractions.
double funSecondsOfDay();

// Sleeps (no busy loop, no event handling) for the splash wait.
void subSplashWait();

// Folder of the single-copy lock: MARLUNE_RUNTIME_DIR when set (tests),
// else the user's runtime folder, else the temporary folder.
QString funRuntimeFolder();

// Holds the single-copy lock for the life of the process. The lock is an
// advisory lock on a file, so a crashed copy leaves nothing that blocks.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process is the first copy (it then keeps the lock).
    bool acquire(const QString& folder = funRuntimeFolder());
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace startup
