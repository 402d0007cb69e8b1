/*
 * Keeps a name-to-opener registry and finds open windows among the main window's children plus a
 * list of modal windows. showForm checks the registry, reuses or closes open instances according
 * to the mode, creates the window through its opener, and places it in the main window. For Modal
 * it instead runs a local event loop until the window is destroyed. Windows are matched by object
 * name, which create and showWidget set to the registered name when it is empty.
 */
#include "core/app/forms.h"

#include "core/app/appstate.h"

#include <QMdiSubWindow>
#include "core/app/mainform.h"

#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace forms {

namespace {

QHash<QString, Opener>& registry()
{
    static QHash<QString, Opener> r;
    return r;
}

// Modal windows are not children of the main window: kept here while open.
QList<QPointer<QWidget>>& modalForms()
{
    static QList<QPointer<QWidget>> m;
    return m;
}

QWidget* create(const QString& name)
{
    auto it = registry().constFind(name);
    // A name registered with an empty opener counts as not registered.
    if (it == registry().constEnd() || !*it)
        return nullptr;
    QWidget* w = (*it)();
    if (w) {
        // A name set by the opener is kept, so such a window is found by that name rather than the
        // registered one.
        if (w->objectName().isEmpty())
            w->setObjectName(name);
        // Closing then deletes the window, and the modal loop relies on the resulting destroyed
        // signal to end.
        w->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    return w;
}

} // namespace

void registerForm(const QString& name, Opener opener)
{
    registry().insert(name, std::move(opener));
}

void unregisterForm(const QString& name)
{
    registry().remove(name);
}

bool isRegistered(const QString& name)
{
    return registry().contains(name);
}

QList<QWidget*> openForms(const QString& name)
{
    QList<QWidget*> all;
    if (glngMainForm)
        all = glngMainForm->childForms();
    // Modal windows follow the children in the list, and pointers already nulled by destruction
    // are skipped.
    for (const auto& p : modalForms())
        if (p)
            all.append(p.data());
    if (name.isEmpty())
        return all;
    QList<QWidget*> out;
    for (QWidget* w : all)
        if (w->objectName() == name)
            out.append(w);
    return out;
}

QWidget* findForm(const QString& name)
{
    const auto list = openForms(name);
    return list.isEmpty() ? nullptr : list.first();
}

void showWidget(QWidget* w, const QString& name, bool bringToFront)
{
    if (!w)
        return;
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    if (glngMainForm) {
        glngMainForm->showChild(w, bringToFront);
    } else {
        w->show();
        if (bringToFront) {
            w->raise();
            w->activateWindow();
        }
    }
}

QWidget* showForm(const QString& name, Show how)
{
    if (!isRegistered(name))
        return nullptr;
    switch (how) {
    case Show::Front:
    case Show::Shown:
        if (QWidget* open = findForm(name)) {
            showWidget(open, name, how == Show::Front);
            return open;
        }
        break;
    case Show::Fresh:
        // Fresh goes on even when an open instance refused to close, so two instances may then be
        // open.
        closeForms(name);
        break;
    case Show::New:
    case Show::Modal:
        break;
    }
    QWidget* w = create(name);
    if (!w)
        return nullptr;
    if (how == Show::Modal) {
        QPointer<QWidget> guard(w);
        modalForms().append(guard);
        w->setWindowModality(Qt::ApplicationModal);
        w->setWindowFlag(Qt::Dialog, true);
        QEventLoop loop;
        QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        w->show();
        loop.exec();
        modalForms().removeAll(guard);
        modalForms().removeAll(QPointer<QWidget>());
        return nullptr;
    }
    // Front, New and Fresh bring the new window forward; Shown does not.
    showWidget(w, name, how != Show::Shown);
    return w;
}

bool placeTopLeft(QWidget* w)
{
    auto* frame = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    if (!frame)
        return false;
    frame->move(0, 0);
    return true;
}

bool closeForm(QWidget* w)
{
    if (!w)
        return true;
    // Child windows close through the main window's own closing step; modal and other windows
    // close through QWidget::close.
    if (glngMainForm && glngMainForm->childForms().contains(w))
        return glngMainForm->closeChild(w);
    return w->close();
}

bool closeForms(const QString& name)
{
    bool all = true;
    for (QWidget* w : openForms(name))
        if (!closeForm(w))
            all = false;
    return all;
}

} // namespace forms
