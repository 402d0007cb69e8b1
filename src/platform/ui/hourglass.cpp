/*
 * Shows the wait cursor while an Hourglass lives. A shared count of unrestored objects tells
 * whether any wait cursor is showing.
 */
#include "platform/ui/hourglass.h"

#include <QApplication>
#include <QCursor>

namespace ui {

namespace {
int g_depth = 0;
}

Hourglass::Hourglass()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++g_depth;
}

Hourglass::~Hourglass() { restore(); }

void Hourglass::restore()
{
    if (!m_on) return;
    m_on = false;
    --g_depth;
    QApplication::restoreOverrideCursor();
}

bool Hourglass::showing() { return g_depth > 0; }

} // namespace ui
