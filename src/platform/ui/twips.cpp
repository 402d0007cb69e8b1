/*
 * Converts between twips and Qt logical pixels at 15 twips per pixel, and places widgets from
 * twips rectangles. resizeForm sizes a window's client area, resizing its MDI frame instead when
 * it has one.
 */
#include "platform/ui/twips.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace ui {

int twipsToPixels(int twips)
{
    const int half = TwipsPerPixel / 2;
    // Integer division with half = 7 rounds halves away from zero. For example, 22 twips gives
    // 29/15 = 1, 23 gives 30/15 = 2, and -23 gives -2.
    return twips >= 0 ? (twips + half) / TwipsPerPixel : -((-twips + half) / TwipsPerPixel);
}

int pixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

void placeTwips(QWidget* control, int left, int top, int width, int height)
{
    if (control) control->setGeometry(twipsRect(left, top, width, height));
}

} // namespace ui

namespace ui {

void resizeForm(QWidget* form, int widthPx, int heightPx)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        // The frame changes by the same amount as the client area, so the frame's border stays the
        // same. For example, a frame 820 wide around a form 800 wide, asked for 1000, becomes
        // 1020.
        frame->resize(frame->width() + widthPx - form->width(), frame->height() + heightPx - form->height());
        return;
    }
    form->resize(widthPx, heightPx);
}

} // namespace ui
