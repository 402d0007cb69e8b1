#pragma once
// What the main window uses of every child window: its activation and its
// active control. A window derives from QWidget and from IChildForm. What
// only some windows have is declared elsewhere: the Edit menu's behaviour,
// the print action and the changed flags the closing questions read in the
// window's traits (core/app/formtraits.h); what one window offers another in
// the small interfaces beside this one (core/app/programmelist.h,
// core/app/entrytarget.h).
class QWidget;

class IChildForm {
public:
    virtual ~IChildForm() = default;

    // Run by the main window each time the window becomes the active child.
    virtual void Form_Activate() {}

    // The window's active control (in a window with two grids it picks the
    // grid). Default: the widget that last had the focus inside the window.
    virtual QWidget* activeControl() const;
};
