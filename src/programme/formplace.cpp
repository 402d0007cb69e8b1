/*
 * Moves a window's MDI frame to the top left of the MDI area; a null window, or one without such a
 * frame, is left where it is.
 */
#include "programme/formplace.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace programme {

void placeTopLeft(QWidget* window)
{
    if (!window)
        return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->move(0, 0);
}

} // namespace programme
