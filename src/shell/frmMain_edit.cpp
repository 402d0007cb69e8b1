// The Edit menu: item states per active window and the six commands.
#include "shell/frmMain.h"
#include "core/text/errbox.h"

#include "core/app/appstate.h"
#include "core/app/formtraits.h"
#include "shell/editgrid.h"

#include <QMenu>

// Enables the Edit menu and its menu-bar entry together, then each of the six items on its own
// flag; the cut and insert-cut commands below change the insert-cut item again afterwards.
void frmMain::setEditMenu(bool edit, bool copy, bool paste, bool insert, bool del, bool cut, bool insertCut)
{
    m_mnuEdit->setEnabled(edit);
    m_mnuEdit->menuAction()->setEnabled(edit);
    action("mnuEditCopy")->setEnabled(copy);
    action("mnuEditPaste")->setEnabled(paste);
    action("mnuEditInsert")->setEnabled(insert);
    action("mnuEditDelete")->setEnabled(del);
    action("mnuEditCut")->setEnabled(cut);
    action("mnuEditInsert2")->setEnabled(insertCut);
}

// A null window returns false and leaves the menu as it was; a window with no traits gets the
// kEditAll profile.
bool frmMain::funMenuAttribute(QWidget* form)
{
    if (!form)
        return false;
    const formtraits::Traits* t = formtraits::of(form);
    const formtraits::EditProfile p = t ? t->edit : formtraits::kEditAll;
    setEditMenu(p.menu, p.copy, p.paste, p.insert, p.del, p.cut, p.insertCut);
    return true;
}

void frmMain::popupEditMenu(const QPoint& globalPos)
{
    m_mnuEdit->popup(globalPos);
}

void frmMain::TView1_GotFocus()
{
    setEditMenu(false, false, false, false, false, false, false);
}

// With no child windows open the menu stays as the tree focus left it, all items disabled.
void frmMain::TView1_LostFocus()
{
    if (childForms().isEmpty())
        return;
    if (QWidget* w = activeChild())
        funMenuAttribute(w);
}

// ---- commands --------------------------------------------------------------

using formtraits::EditCmd;

namespace {

// Indexed by int(cmd) to name the command in the error box, so the order here has to follow the
// EditCmd values.
const char* kCmdNames[] = {"mnuEditCopy_Click", "mnuEditPaste_Click", "mnuEditInsert_Click",
                           "mnuEditDelete_Click", "mnuEditCut_Click", "mnuEditInsert2_Click"};

} // namespace

// Runs one Edit command on what the active window's traits name for it.
static void subEditCommand(frmMain* main, EditCmd cmd)
{
    const QString proc = QString::fromUtf8(kCmdNames[int(cmd)]);
    // Each of these checks ends the command silently: a disabled menu, no children, no active
    // child, no traits, or no editTarget function.
    if (!main->mnuEdit()->isEnabled())
        return;
    if (main->childForms().isEmpty())
        return;
    QWidget* form = main->activeChild();
    if (!form)
        return;
    const formtraits::Traits* traits = formtraits::of(form);
    if (!traits || !traits->editTarget)
        return;
    const formtraits::EditTarget t = traits->editTarget(form, cmd);
    // A target that names no grid, no own handler and nothing missing means the window has no use
    // for this command.
    if (!t.grid && !t.own && !t.missing)
        return;
    // A window without the grid or the member the command needs fails as the
    // runtime's late binding did.
    if (t.missing || (t.grid && !editgrid::isGrid(t.grid))) {
        ShowErrBox(proc, 438, QStringLiteral("オブジェクトは、このプロパティまたはメソッドをサポートしていません。"));
        return;
    }
    // A window's own handler takes the place of the grid operation.
    if (t.own) {
        t.own();
    } else {
        QWidget* grid = t.grid;
        switch (cmd) {
        case EditCmd::Copy: editgrid::copy(grid); break;
        case EditCmd::Paste: editgrid::paste(grid); break;
        case EditCmd::Insert: editgrid::insert(grid); break;
        case EditCmd::Delete: editgrid::del(grid); break;
        case EditCmd::Cut:
            editgrid::cut(grid, t.marker);
            // Insert-cut is offered only after a cut of whole rows, and a successful insert-cut
            // withdraws it again.
            if (editgrid::isWholeRows(grid))
                main->action(QStringLiteral("mnuEditInsert2"))->setEnabled(true);
            break;
        case EditCmd::InsertCut:
            if (editgrid::insertCut(grid, t.marker))
                main->action(QStringLiteral("mnuEditInsert2"))->setEnabled(false);
            break;
        }
    }
    // Copying changes nothing.
    if (cmd != EditCmd::Copy && t.changed)
        t.changed();
    // Runs for every command, including Copy.
    if (t.after)
        t.after();
}

void frmMain::mnuEditCopy_Click() { subEditCommand(this, EditCmd::Copy); }
void frmMain::mnuEditPaste_Click() { subEditCommand(this, EditCmd::Paste); }
void frmMain::mnuEditInsert_Click() { subEditCommand(this, EditCmd::Insert); }
void frmMain::mnuEditDelete_Click() { subEditCommand(this, EditCmd::Delete); }
void frmMain::mnuEditCut_Click() { subEditCommand(this, EditCmd::Cut); }
void frmMain::mnuEditInsert2_Click() { subEditCommand(this, EditCmd::InsertCut); }
