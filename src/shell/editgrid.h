#pragma once
// The grid operations the Edit menu runs on an editor's grid.
class QWidget;
namespace editgrid {
bool isGrid(QWidget* w);
void copy(QWidget* grid);
void paste(QWidget* grid);
void insert(QWidget* grid);
void del(QWidget* grid);
void cut(QWidget* grid, int markerCol);
// False when the selection was refused (not whole rows, or the whole grid).
bool insertCut(QWidget* grid, int markerCol);
bool isWholeRows(QWidget* grid);
void setMaxRows(QWidget* grid, int rows);
int activeRow(QWidget* grid);
void hideRow(QWidget* grid, int row);
// The grid that holds w (its cell editor, its viewport), or null.
QWidget* owningGrid(QWidget* w);
// Routes every grid's right click to the main window's Edit menu.
void installEditMenuHandler();
} // namespace editgrid
