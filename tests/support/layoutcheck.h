#pragma once
// What a window shows the operator, checked as laid out: no control covers
// another or lies outside the window, no caption is cut, and no grid column
// cuts its title.
#include <QStringList>

class QWidget;
namespace ui { class Grid; }

// Pairs of controls that cover each other (a frame and what it holds do not
// count), controls reaching outside the window, and labels or buttons whose
// caption is wider than they are.
QStringList layoutFaults(QWidget* window);

// Text boxes whose text, and list boxes any of whose items, are wider than
// the room the box shows them in.
QStringList textFaults(QWidget* window);

// Shown columns of a grid whose title is wider than the column.
QStringList gridTitleFaults(const ui::Grid& grid);
