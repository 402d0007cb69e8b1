#pragma once
// What a window declares about itself, by window name, where its own
// subsystem registers it: the Edit menu's items while it is active and what
// the six Edit commands act on, its print and preview action, and the
// changed flags the closing questions read. The main window's Edit menu, the
// report entry points (mdlReport::funPrint / funPreview) and 初期ﾒﾆｭｰ read
// these traits of the window in front; none of them knows a window of a
// subsystem by name. A window that declares nothing gets the whole Edit menu
// on, commands that do nothing, print buttons that do nothing and no
// question from 初期ﾒﾆｭｰ.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace formtraits {

// The Edit menu's seven items: the menu itself and its six commands.
struct EditProfile {
    bool menu = true;
    bool copy = true;
    bool paste = true;
    bool insert = true;
    bool del = true;
    bool cut = true;
    bool insertCut = true;
};
inline constexpr EditProfile kEditAll{};
inline constexpr EditProfile kEditOff{false, false, false, false, false, false, false};
inline constexpr EditProfile kEditCopyOnly{true, true, false, false, false, false, false};

enum class EditCmd { Copy, Paste, Insert, Delete, Cut, InsertCut };

// What one Edit command acts on in the window, as the window's edit-target
// function answers for the command and the window's active control.
struct EditTarget {
    // The grid (a ui::Grid) the command runs on; null: the command does
    // nothing in this window (unless `own` is set).
    QWidget* grid = nullptr;
    // Marker column of Cut and insert cut rows.
    int marker = 0;
    // Sets the changed flag the command changes; run after every command but
    // Copy. Empty: the command changes no flag.
    std::function<void()> changed;
    // The window's own handler, run instead of the grid operation.
    std::function<void()> own;
    // Run after the grid operation (a grid that depends on the edited one).
    std::function<void()> after;
    // The window lacks the grid or the member the command needs: the command
    // shows the runtime's error box (438) and does nothing.
    bool missing = false;
};
using EditTargetFn = std::function<EditTarget(QWidget* form, EditCmd cmd)>;

// The common target: rows of one grid with a marker column and a changed flag.
EditTarget gridRows(QWidget* grid, int marker, std::function<void()> changed);

// The print buttons and F4: print (true) or preview (false). Build it with
// mdlReport::printsReport / mdlReport::opensPrintDialog (reports/mdlreport.h)
// or write your own.
using PrintFn = std::function<void(QWidget* form, bool print)>;

// True while the window holds changes its closing question would ask about.
using UnsavedFn = std::function<bool(QWidget* form)>;

// The grid (a ui::Grid) the lists of listReports are printed from.
using ListGridFn = std::function<QWidget*(QWidget* form)>;

struct Traits {
    EditProfile edit;           // default: every item on
    EditTargetFn editTarget;    // default: the commands do nothing
    PrintFn print;              // default: the print buttons do nothing
    // 初期ﾒﾆｭｰ, backup and restore close the windows that have this first, in
    // ascending closeOrder, and stop when one still holds its changes after
    // its own closing question.
    UnsavedFn unsaved;
    int closeOrder = 0;
    // The report identifiers printed from the window's grid as it shows it
    // (hidden rows left out), and that grid.
    QStringList listReports;
    ListGridFn listGrid;
};

// Registering a name again replaces its traits.
void registerTraits(const QString& formName, Traits traits);
void unregisterTraits(const QString& formName);
// The traits of a window name / of a window (by its object name); null when
// nothing was declared.
const Traits* find(const QString& formName);
const Traits* of(const QWidget* form);
// Names that declare unsaved flags, in closeOrder (then name) order.
QList<QString> namesWithUnsaved();
// The grid the list reportId is printed from: that of the first open window
// that declares the report in listReports; null when none is open.
QWidget* listGridFor(const QString& reportId);

// Typed adapters: the function gets the window as its own class; a window of
// another class (a stand-in) gets the default answer.
template <class W, class F>
EditTargetFn editTargetOf(F f)
{
    return [f](QWidget* form, EditCmd cmd) -> EditTarget {
        if (auto* w = dynamic_cast<W*>(form))
            return f(*w, cmd);
        return {};
    };
}
template <class W, class F>
UnsavedFn unsavedOf(F f)
{
    return [f](QWidget* form) -> bool {
        auto* w = dynamic_cast<W*>(form);
        return w && f(*w);
    };
}

} // namespace formtraits
