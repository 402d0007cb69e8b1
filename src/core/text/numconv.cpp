#include "core/text/numconv.h"

#include "platform/text/vbfunc.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

namespace {

// The integer part of a numeric text, or "" when it has none.
bool integerPart(const QString& text, QString& part)
{
    if (!vb::IsNumeric(text))
        return false;
    const qsizetype dot = text.indexOf(u'.');
    part = dot < 0 ? text : text.left(dot);
    return true;
}

} // namespace

int16_t ToInteger(const QString& text)
{
    QString part;
    if (!integerPart(text, part) || vb::Trim(part).isEmpty())
        return 0;
    try {
        return vb::CInt(part);
    } catch (const vb::Error&) {
        return 0;
    }
}

int32_t ToLong(const QString& text)
{
    QString part;
    if (!integerPart(text, part) || vb::Trim(part).isEmpty())
        return 0;
    return vb::CLng(part);
}

float ToSingle(const QVariant& value)
{
    if (vb::IsNull(value) || !vb::IsNumeric(value))
        return 0;
    return vb::CSng(value);
}

QString MakeMessage(const QString& pattern, const QVariantList& args)
{
    QString out;
    int next = 0;
    for (QChar c : pattern) {
        if (c == u'$')
            out += QChar(13);
        else if (c == u'~')
            out += QChar(9);
        else if (c == u'%') {
            if (next < args.size() && next < 10) {
                const QVariant& a = args.at(next);
                if (!vb::IsNull(a))
                    out += a.typeId() == QMetaType::QString ? a.toString() : vb::CStr(a);
            }
            ++next;
        } else
            out += c;
    }
    return out;
}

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
