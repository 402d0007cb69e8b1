#pragma once
// The programme windows open at the top left corner of the main window's
// client area.
class QWidget;

namespace programme {

// Moves the window's frame (its MDI frame when it has one) to (0, 0).
void placeTopLeft(QWidget* window);

} // namespace programme
