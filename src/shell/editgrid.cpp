#include "shell/editgrid.h"
// TEMPORARY until the grid lands.
namespace editgrid {
bool isGrid(QWidget*) { return false; }
void copy(QWidget*) {}
void paste(QWidget*) {}
void insert(QWidget*) {}
void del(QWidget*) {}
void cut(QWidget*, int) {}
bool insertCut(QWidget*, int) { return false; }
bool isWholeRows(QWidget*) { return false; }
void setMaxRows(QWidget*, int) {}
int activeRow(QWidget*) { return 0; }
void hideRow(QWidget*, int) {}
void installEditMenuHandler() {}
}
