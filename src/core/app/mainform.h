#pragma once
// What every window may use of the main window frmMain. frmMain implements
// it; the others reach it through glngMainForm (core/app/appstate.h).
#include <QList>
#include <QPoint>
#include <QString>
#include <cstdint>

class QWidget;
class QMenu;
class QAction;
class QLineEdit;
class QComboBox;
class QStatusBar;

class IMainForm {
public:
    virtual ~IMainForm() = default;

    // The main window itself (parent of dialogs and pickers).
    virtual QWidget* form() = 0;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;

    // Switches between no meet open (false) and a meet open (true).
    virtual bool GetMenuSet(bool bFlag) = 0;

    // Sets the Edit menu's items for the window `form` (a child window
    // calls it with itself on activation). False when form is null.
    virtual bool funMenuAttribute(QWidget* form) = 0;
    // Sets mnuEdit and its six items directly (the line-up editor's grids).
    virtual void setEditMenu(bool edit, bool copy, bool paste, bool insert, bool del, bool cut,
                             bool insertCut) = 0;
    // Pops the Edit menu up (a grid's right click).
    virtual void popupEditMenu(const QPoint& globalPos) = 0;
    virtual QMenu* mnuEdit() = 0;
    virtual QMenu* mnuKSet() = 0;

    // The online tool bar's boxes and event list.
    virtual QLineEdit* txtEvNo() = 0;
    virtual QLineEdit* txtKumi() = 0;
    virtual QComboBox* cmbProgLst() = 0;
    // Index of the first event-list item whose event number is sEvno, or -1.
    virtual int16_t getProgListindex(const QString& sEvno) = 0;

    virtual QStatusBar* sbStatusBar() = 0;
    virtual int innerWidth() const = 0;
    virtual int innerHeight() const = 0;

    // Child windows. showChild places a window inside the main window
    // (modal windows stay apart and are not shown here).
    virtual void showChild(QWidget* w, bool bringToFront) = 0;
    virtual QWidget* activeChild() const = 0;
    // Every open child window, in the order they were opened.
    virtual QList<QWidget*> childForms() const = 0;
    // Closes one child window; false when it refused.
    virtual bool closeChild(QWidget* w) = 0;
};
