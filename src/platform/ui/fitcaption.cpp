#include "platform/ui/fitcaption.h"

#include <QAbstractButton>
#include <QFontMetrics>

namespace ui {

void fitCaption(QAbstractButton* button)
{
    // The room a push button's frame takes on either side of its caption.
    constexpr int kFrame = 10;
    QFont f = button->font();
    double size = f.pointSizeF() > 0 ? f.pointSizeF() : 9.0;
    while (size > 6.0 && QFontMetrics(f).horizontalAdvance(button->text()) + kFrame > button->width()) {
        size -= 0.5;
        f.setPointSizeF(size);
    }
    button->setFont(f);
}

} // namespace ui
