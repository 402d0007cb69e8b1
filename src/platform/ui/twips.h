#pragma once
// The windows' measures are given in twips; 15 twips are one pixel at 96 dpi
// (Qt's logical pixels, so screens with other densities scale as Qt does).
#include <QRect>

class QWidget;

namespace ui {

inline constexpr int TwipsPerPixel = 15;

// Rounded to the nearest pixel (halves away from zero).
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
QRect twipsRect(int left, int top, int width, int height);

// Places a control from its twips rectangle (left, top, width, height).
void placeTwips(QWidget* control, int left, int top, int width, int height);

} // namespace ui

namespace ui {

// Sets the size of a window's client area. Inside the main window the frame
// around it is what holds the size, so the frame grows or shrinks by the
// difference; a window not yet framed takes the size as its own and as
// the size it asks its frame for.
void resizeForm(QWidget* form, int widthPx, int heightPx);

} // namespace ui
