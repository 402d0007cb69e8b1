#pragma once
// What a transfer run tells the operator while it works, and how the
// operator stops it.
#include <QString>
#include <exception>

namespace transfer {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void status(const QString& text) { (void)text; }  // the first status line: which diskette, which step
    virtual void count(const QString& text) { (void)text; }   // the second: which record or table
    virtual void bar(int value, int maximum) { (void)value; (void)maximum; }
    // Asked between records; true ends the run as stopped.
    virtual bool stopRequested() { return false; }
};

// Thrown when the operator stopped the run.
struct Stopped : std::exception {
    const char* what() const noexcept override { return "stopped"; }
};

inline void checkStop(Progress& p)
{
    if (p.stopRequested())
        throw Stopped();
}

} // namespace transfer
