#pragma once
// The window-opening service: windows are opened by name, so that no
// subsystem links another's windows. Each subsystem registers an opener for
// each of its windows at start-up; the main window's commands and the
// subsystems open windows through here.
#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace forms {

// Makes a new, not yet shown, instance of a window.
using Opener = std::function<QWidget*()>;

enum class Show {
    Front,  // one instance: an open one comes to the front, else a new one
    New,    // a new instance on every call, brought to the front
    Fresh,  // any open instance is closed first, then a new one is shown
    Shown,  // one instance, shown without an explicit bring-to-front
    Modal,  // a new instance shown modal; returns after it closed
};

void registerForm(const QString& name, Opener opener);
void unregisterForm(const QString& name);
bool isRegistered(const QString& name);

// Every open window of that name (every open window when name is empty), in
// the order they were opened.
QList<QWidget*> openForms(const QString& name = QString());
// The first open window of that name, or null.
QWidget* findForm(const QString& name);

// Opens a window by name. Returns it (for Modal: null after it closed), or
// null when the name is not registered or the opener made nothing.
QWidget* showForm(const QString& name, Show how = Show::Front);

// Places an already made window as a child of the main window (used for the
// shell's own windows). Sets its name when it has none.
void showWidget(QWidget* w, const QString& name, bool bringToFront);

// Moves the window's frame in the main window to the top left of the client
// area; false when the window has no such frame (yet: it comes with showing).
bool placeTopLeft(QWidget* w);

// The first open window (in opening order) that implements the interface I,
// as I; null when none is open. This is how a window finds what another
// subsystem's window offers (core/app/programmelist.h, core/app/entrytarget.h)
// without knowing its class or its name.
template <class I>
I* findOffer()
{
    for (QWidget* w : openForms())
        if (auto* i = dynamic_cast<I*>(w))
            return i;
    return nullptr;
}

// Closes a window through its own closing step; false when it refused.
bool closeForm(QWidget* w);
// Closes every open window of that name; false when one refused.
bool closeForms(const QString& name);

} // namespace forms
