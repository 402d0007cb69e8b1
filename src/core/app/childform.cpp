/*
 * Finds the active control through the window's QWidget side, or null.
 */
#include "core/app/childform.h"

#include <QWidget>

QWidget* IChildForm::activeControl() const
{
    auto* self = dynamic_cast<const QWidget*>(this);
    return self ? self->focusWidget() : nullptr;
}
