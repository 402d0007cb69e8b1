#pragma once
// The program's failure boxes: "[" + procedure + ":" + number + "]" +
// description with the error icon, titled with the error's source, and the
// fixed-text form "[" + procedure + ":" + text titled with the current error
// source (empty, so the box shows the application title).
#include "platform/text/vbfunc.h"

#include <QString>

#include <exception>
#include <new>
#include <utility>

void ShowErrBox(const QString& proc, int number, const QString& description, const QString& source = QString());
void ShowErrBox(const QString& proc, const vb::Error& err);
// The box of whatever a window's step trapped (see ErrOf).
void ShowErrBox(const QString& proc, const std::exception& e);
void ShowErrText(const QString& proc, const QString& text);

// The error a trapped exception stands for: a runtime error as it is, a
// database error with its engine number, out of memory as 7, anything else as 5 with its message.
vb::Error ErrOf(const std::exception& e);

// Runs body; a failure inside it shows the error box under proc and gives
// false. The body's own result tells success otherwise.
template <class F>
bool TrapErrors(const QString& proc, F&& body)
{
    try {
        if constexpr (std::is_same_v<decltype(body()), bool>)
            return std::forward<F>(body)();
        else {
            std::forward<F>(body)();
            return true;
        }
    } catch (const std::exception& e) {
        ShowErrBox(proc, ErrOf(e));
        return false;
    }
}
