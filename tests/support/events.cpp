/*
 * Three rounds let deletions and events queued during an earlier round run too.
 */
#include "support/events.h"

#include <QApplication>

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}
