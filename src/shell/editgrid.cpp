/*
 * Thin wrappers that let callers drive a ui::Grid through plain QWidget pointers: edit commands,
 * hiding rows, the row limit, and the context-menu hook that opens the main window's Edit menu.
 * Most wrappers cast without checking, so callers must pass a grid; only isGrid and setMaxRows
 * accept any widget.
 */
#include "shell/editgrid.h"

#include "core/app/appstate.h"
#include "core/app/mainform.h"
#include "platform/ui/grid.h"

namespace editgrid {

namespace {
ui::Grid* g(QWidget* w) { return qobject_cast<ui::Grid*>(w); }
} // namespace

bool isGrid(QWidget* w) { return g(w) != nullptr; }
void copy(QWidget* grid) { g(grid)->EditCopy(); }
void paste(QWidget* grid) { g(grid)->EditPaste(); }
void insert(QWidget* grid) { g(grid)->EditInsert(); }
void del(QWidget* grid) { g(grid)->EditDelete(); }
void cut(QWidget* grid, int markerCol) { g(grid)->EditCut(markerCol); }
bool insertCut(QWidget* grid, int markerCol)
{
    // A selection the primitive refuses leaves the item's state alone.
    if (g(grid)->EditRows().isEmpty() || g(grid)->IsWholeGrid())
        return false;
    g(grid)->EditInsertCut(markerCol);
    return true;
}
bool isWholeRows(QWidget* grid) { return g(grid)->IsWholeRows(); }
void setMaxRows(QWidget* grid, int rows)
{
    if (auto* x = g(grid))
        x->SetMaxRows(rows);
}
int activeRow(QWidget* grid) { return g(grid)->ActiveRow(); }
void hideRow(QWidget* grid, int row)
{
    // Rows below 1 are ignored.
    if (row > 0)
        g(grid)->SetRowHidden(row, true);
}

void installEditMenuHandler()
{
    // The handler does nothing while no main window exists.
    ui::Grid::setEditMenuHandler([](ui::Grid*, const QPoint& pos) {
        if (glngMainForm)
            glngMainForm->popupEditMenu(pos);
    });
}

QWidget* owningGrid(QWidget* w)
{
    return ui::Grid::owning(w);
}

} // namespace editgrid
