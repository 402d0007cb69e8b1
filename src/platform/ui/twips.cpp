#include "platform/ui/twips.h"

#include <QWidget>

namespace ui {

int twipsToPixels(int twips)
{
    const int half = TwipsPerPixel / 2;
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
