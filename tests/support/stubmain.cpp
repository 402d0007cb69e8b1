/*
 * Records windows shown through the stub main form. Each window is listed once, and a window shown
 * to the front becomes active. Closing a window clears active when it was that window.
 */
#include "support/stubmain.h"

#include <QWidget>

void StubMainForm::showChild(QWidget* w, bool bringToFront)
{
    if (!children.contains(w))
        children.append(w);
    w->show();
    if (bringToFront)
        active = w;
}

QList<QWidget*> StubMainForm::childForms() const
{
    QList<QWidget*> out;
    for (const auto& p : children)
        if (p && p->isVisible())
            out.append(p.data());
    return out;
}

bool StubMainForm::closeChild(QWidget* w)
{
    if (!w->close())
        return false;
    if (active == w)
        active = nullptr;
    return true;
}
