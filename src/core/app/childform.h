#pragma once
// What the main window (activation, Edit menu, 初期ﾒﾆｭｰ) uses of a child
// window. A window derives from QWidget and from IChildForm; it overrides
// the members it offers. A member it does not offer reports so through
// `offers`, and the Edit menu then shows its error box.
#include <QString>
#include <cstdint>

class QWidget;

class IChildForm {
public:
    virtual ~IChildForm() = default;

    // Run by the main window each time the window becomes the active child.
    virtual void Form_Activate() {}

    // Changed flags (GetUPD false on a window that is not open).
    virtual bool GetUPD() const { return false; }
    virtual void LetUPD(bool value) {}
    virtual bool GetEntryUPD() const { return false; }
    virtual void LetEntryUPD(bool value) {}
    virtual bool GetHoketuUPD() const { return false; }
    virtual void LetHoketuUPD(bool value) {}

    // frmSetClass: store the whole grid; reload it (row -1: everything).
    virtual bool GetUpdate() { return false; }
    virtual bool GetListUp(int32_t& row) { return false; }
    // frmKSetOrder: blank the selected cells of the lane grid.
    virtual void vasDel() {}

    // Names of the members above that this window really has
    // ("LetUPD", "LetEntryUPD", "LetHoketuUPD", "GetUpdate", "GetListUp", "vasDel").
    virtual bool offers(const QString& member) const { return false; }

    // The window's active control (in a window with two grids it picks the
    // grid). Default: the widget that last had the focus inside the window.
    virtual QWidget* activeControl() const;
};
