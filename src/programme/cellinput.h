#pragma once
// How the programme windows read the meet's stored dates and what their
// grids take from the keyboard: a typed time, and the Delete key.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class QWidget;

namespace ui {
class Grid;
}

namespace programme {

// A stored meet date (a date value or a "yyyy/mm/dd" text); invalid when
// it reads as none.
QDate meetDate(const QVariant& v);

// The time typed into a cell, cut to "mm:ss" or "mm,ss"; a text out of range
// is emptied with the operator's message and gives nothing.
std::optional<QString> typedTime(ui::Grid* grid, int col, int row);

// Empties the unlocked cells of the selection (the whole grid when nothing
// is selected), hidden rows left as they are; the rows a text went from.
QList<int> clearSelection(ui::Grid* grid);

} // namespace programme
