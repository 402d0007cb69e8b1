// The Edit menu: item states per active window and the six commands.
#include "shell/frmMain.h"
#include "core/text/errbox.h"

#include "core/app/appstate.h"
#include "core/app/childform.h"
#include "shell/editgrid.h"

#include <QMenu>
#include <QTreeWidget>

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

bool frmMain::funMenuAttribute(QWidget* form)
{
    if (!form)
        return false;
    const QString name = form->objectName();
    static const QStringList off = {
        QStringLiteral("frmSetTaikai"), QStringLiteral("frmSetCourse"), QStringLiteral("frmSetPrint"),
        QStringLiteral("frmSetPoint"),  QStringLiteral("frmSetHan"),    QStringLiteral("frmKSetSearch"),
        QStringLiteral("frmKSetOnline")};
    static const QStringList copyOnly = {QStringLiteral("frmMasDantai2"), QStringLiteral("frmSeisekiLst"),
                                         QStringLiteral("frmPrintSei")};
    if (off.contains(name))
        setEditMenu(false, false, false, false, false, false, false);
    else if (name == QStringLiteral("frmSetClass"))
        setEditMenu(true, true, true, false, true, false, false);
    else if (copyOnly.contains(name))
        setEditMenu(true, true, false, false, false, false, false);
    else
        setEditMenu(true, true, true, true, true, true, true);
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

void frmMain::TView1_LostFocus()
{
    if (childForms().isEmpty())
        return;
    if (QWidget* w = activeChild())
        funMenuAttribute(w);
}

// ---- commands --------------------------------------------------------------

namespace {

enum class Cmd { Copy, Paste, Insert, Delete, Cut, InsertCut };
enum class Flag { None, UPD, EntryUPD, HoketuUPD };

struct Target {
    QString grid;          // grid name inside the window; empty: the command does nothing here
    int marker = 0;        // marker column of Cut and insert cut rows
    Flag flag = Flag::None;
    bool ownDelete = false;    // frmSetClass: hide the active row and store at once
    bool vasDel = false;       // frmKSetOrder lane grid: the window's own vasDel
    bool clearEntries = false; // frmMasSensyu swimmer grid: Insert empties the entry grid
};

// The active control; focus inside a grid (its cell editor) counts as the grid.
QWidget* activeControl(IChildForm* f)
{
    QWidget* c = f ? f->activeControl() : nullptr;
    if (QWidget* grid = editgrid::owningGrid(c))
        return grid;
    return c;
}

QString activeName(IChildForm* f)
{
    QWidget* c = activeControl(f);
    return c ? c->objectName() : QString();
}

// Which grid of the window a command acts on, per the dispatch table.
Target funEditTarget(QWidget* form, IChildForm* f, Cmd cmd)
{
    const QString name = form->objectName();
    const bool copyPaste = cmd == Cmd::Copy || cmd == Cmd::Paste;
    auto rows = [&](const char* grid, int marker, Flag flag) {
        Target t{QString::fromUtf8(grid), marker, copyPaste && cmd == Cmd::Copy ? Flag::None : flag};
        return t;
    };
    if (name == QStringLiteral("frmSetClass")) {
        if (cmd == Cmd::Copy)
            return {QStringLiteral("vasData")};
        if (cmd == Cmd::Paste)
            return {QStringLiteral("vasData"), 0, Flag::UPD};
        if (cmd == Cmd::Delete) {
            Target t{QStringLiteral("vasData")};
            t.ownDelete = true;
            return t;
        }
        return {};
    }
    if (name == QStringLiteral("frmMasDantai2"))
        return cmd == Cmd::Copy ? Target{QStringLiteral("vasData")} : Target{};
    if (name == QStringLiteral("frmSetPoolCon"))
        return rows("vasData", 7, Flag::UPD);
    if (name == QStringLiteral("frmMasDantai") || name == QStringLiteral("frmMasShozoku"))
        return rows("vasData", 4, Flag::UPD);
    if (name == QStringLiteral("frmSetNew"))
        return rows("vasData", 5, Flag::UPD);
    if (name == QStringLiteral("frmMasNewRec"))
        return activeName(f) == QStringLiteral("vasNew") ? rows("vasNew", 8, Flag::UPD) : rows("vasStd", 4, Flag::UPD);
    if (name == QStringLiteral("frmMasSensyu")) {
        if (activeName(f) == QStringLiteral("vasData")) {
            Target t = rows("vasData", 25, Flag::UPD);
            t.clearEntries = cmd == Cmd::Insert;
            return t;
        }
        return rows("vasData2", 7, Flag::EntryUPD);
    }
    if (name == QStringLiteral("frmMasSensyuKo"))
        return rows("vasData2", 7, Flag::None);
    if (name == QStringLiteral("frmMasTeam"))
        return rows("vasData", 13, Flag::UPD);
    if (name == QStringLiteral("frmMasProgram"))
        return rows("vasData", 14, Flag::UPD);
    if (name == QStringLiteral("frmKSetOrder")) {
        const QString active = activeName(f);
        if (active == QStringLiteral("vasData")) {
            if (cmd == Cmd::Copy)
                return {QStringLiteral("vasData")};
            if (cmd == Cmd::Paste)
                return {QStringLiteral("vasData"), 0, Flag::UPD};
            if (cmd == Cmd::Delete) {
                Target t{QStringLiteral("vasData"), 0, Flag::UPD};
                t.vasDel = true;
                return t;
            }
            return {};
        }
        if (copyPaste || active == QStringLiteral("vasData3"))
            return rows("vasData3", 8, Flag::HoketuUPD);
        return {};
    }
    if (name == QStringLiteral("frmSeisekiLst")) {
        if (cmd != Cmd::Copy)
            return {};
        QWidget* c = activeControl(f);
        const int index = c ? c->property("Index").toInt() : 0;
        if (c && c->objectName() == QStringLiteral("VSS") && (index == 1 || index == 2)) {
            Target t{QStringLiteral("VSS")};
            t.grid = QStringLiteral("VSS#%1").arg(index);
            return t;
        }
        return {};
    }
    return {};
}

QWidget* funFindGrid(QWidget* form, IChildForm* f, const QString& grid)
{
    if (grid.startsWith(QStringLiteral("VSS#")))
        return activeControl(f);
    return form->findChild<QWidget*>(grid);
}

const char* kCmdNames[] = {"mnuEditCopy_Click", "mnuEditPaste_Click", "mnuEditInsert_Click",
                           "mnuEditDelete_Click", "mnuEditCut_Click", "mnuEditInsert2_Click"};

} // namespace

static void subEditCommand(frmMain* main, Cmd cmd)
{
    const QString proc = QString::fromUtf8(kCmdNames[int(cmd)]);
    if (!main->mnuEdit()->isEnabled())
        return;
    if (main->childForms().isEmpty())
        return;
    QWidget* form = main->activeChild();
    if (!form)
        return;
    auto* f = dynamic_cast<IChildForm*>(form);
    const Target t = funEditTarget(form, f, cmd);
    if (t.grid.isEmpty())
        return;
    // A window without the grid or the member the command needs fails as the
    // runtime's late binding did.
    auto unsupported = [&] {
        ShowErrBox(proc, 438, QStringLiteral("オブジェクトは、このプロパティまたはメソッドをサポートしていません。"));
    };
    QWidget* grid = funFindGrid(form, f, t.grid);
    if (!grid || !editgrid::isGrid(grid)) {
        unsupported();
        return;
    }
    auto need = [&](const char* member) {
        if (f && f->offers(QString::fromUtf8(member)))
            return true;
        unsupported();
        return false;
    };
    if (t.ownDelete) {
        if (!need("GetUpdate") || !need("GetListUp"))
            return;
        editgrid::hideRow(grid, editgrid::activeRow(grid));
        if (f->GetUpdate()) {
            int32_t all = -1;
            f->GetListUp(all);
        }
        return;
    }
    if (t.vasDel) {
        if (!need("vasDel") || !need("LetUPD"))
            return;
        f->vasDel();
        f->LetUPD(true);
        return;
    }
    switch (t.flag) {
    case Flag::UPD: if (!need("LetUPD")) return; break;
    case Flag::EntryUPD: if (!need("LetEntryUPD")) return; break;
    case Flag::HoketuUPD: if (!need("LetHoketuUPD")) return; break;
    case Flag::None: break;
    }
    switch (cmd) {
    case Cmd::Copy: editgrid::copy(grid); break;
    case Cmd::Paste: editgrid::paste(grid); break;
    case Cmd::Insert: editgrid::insert(grid); break;
    case Cmd::Delete: editgrid::del(grid); break;
    case Cmd::Cut:
        editgrid::cut(grid, t.marker);
        if (editgrid::isWholeRows(grid))
            main->action(QStringLiteral("mnuEditInsert2"))->setEnabled(true);
        break;
    case Cmd::InsertCut:
        if (editgrid::insertCut(grid, t.marker))
            main->action(QStringLiteral("mnuEditInsert2"))->setEnabled(false);
        break;
    }
    switch (t.flag) {
    case Flag::UPD: f->LetUPD(true); break;
    case Flag::EntryUPD: f->LetEntryUPD(true); break;
    case Flag::HoketuUPD: f->LetHoketuUPD(true); break;
    case Flag::None: break;
    }
    if (t.clearEntries) {
        if (QWidget* entries = form->findChild<QWidget*>(QStringLiteral("vasData2"))) {
            editgrid::setMaxRows(entries, 0);
            editgrid::setMaxRows(entries, 1);
        }
    }
}

void frmMain::mnuEditCopy_Click() { subEditCommand(this, Cmd::Copy); }
void frmMain::mnuEditPaste_Click() { subEditCommand(this, Cmd::Paste); }
void frmMain::mnuEditInsert_Click() { subEditCommand(this, Cmd::Insert); }
void frmMain::mnuEditDelete_Click() { subEditCommand(this, Cmd::Delete); }
void frmMain::mnuEditCut_Click() { subEditCommand(this, Cmd::Cut); }
void frmMain::mnuEditInsert2_Click() { subEditCommand(this, Cmd::InsertCut); }
