// What the editors do to a text box's contents: apart from the value
// helpers so that a program without windows links no widget library.
#include "core/text/values.h"

#include "core/text/bytetext.h"
#include "platform/text/vbfunc.h"

#include <QLineEdit>

void subTextSelect(QWidget* control)
{
    auto* box = qobject_cast<QLineEdit*>(control);
    if (!box)
        return;
    box->setText(vb::RTrim(box->text()));
    box->setSelection(0, int(box->text().size()));
}

void subTextSelectTrim(QWidget* control)
{
    auto* box = qobject_cast<QLineEdit*>(control);
    if (!box)
        return;
    box->setText(vb::Trim(box->text()));
    box->setSelection(0, int(box->text().size()));
}

void subTextPadMax(QWidget* control)
{
    auto* box = qobject_cast<QLineEdit*>(control);
    if (!box)
        return;
    const QString t = vb::Trim(box->text());
    // QLineEdit's default maximum (32767) means no maximum of our own.
    const int max = box->maxLength();
    if (max > 0 && max < 32767 && LenByte(t) <= max)
        box->setText(funPadB(t, max));
    else
        box->setText(t);
}
