// Placing a window: apart from the number conversions so that a program
// without windows links no widget library.
#include "core/text/numconv.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

void CenterForm(QWidget* window)
{
    if (!window)
        return;
    // A window inside the main window moves with its frame, within the main
    // window's client area (the screen's measures as the reference all the same).
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QWidget* frame = sub ? sub : window;
    if (frame->isMinimized() || frame->isMaximized())
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = frame->frameGeometry().size();
    const QPoint origin = sub ? QPoint(0, 0) : area.topLeft();
    frame->move(origin.x() + (area.width() - size.width()) / 2, origin.y() + (area.height() - size.height()) / 2);
}
