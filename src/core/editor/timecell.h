#pragma once
// Race-time cells: a typed time is checked before it is stored, so a value
// the grid refuses never replaces the one the cell held.
#include "platform/ui/grid.h"

#include <functional>

namespace timecell {

// A check for ui::Grid::setInputCheck: the cells `isTime` names take a race
// time (or nothing) and are stored in the program's 8-character form; other
// cells pass unchanged.
ui::InputCheck check(std::function<bool(int col, int row)> isTime);

// The same check for one typed text; false with the message that tells the form.
bool accept(QString& text, ui::Refusal& why);

} // namespace timecell
