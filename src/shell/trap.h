#pragma once
// The main window's and the initial menu's error trap: the failure box with
// the error's own number, description and source.
#include <QString>
#include <exception>

// "[" proc ":" number "]" description for a trapped failure.
void subTrapBox(const QString& proc, const std::exception& ex);

template <class F>
void trapped(const char* proc, F&& f)
{
    try {
        f();
    } catch (const std::exception& ex) {
        subTrapBox(QString::fromUtf8(proc), ex);
    }
}
