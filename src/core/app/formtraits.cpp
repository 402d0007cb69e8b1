/*
 * Stores each window name's traits in a static map and answers lookups either by name or by a
 * window's object name.
 */
#include "core/app/formtraits.h"

#include "core/app/forms.h"

#include <QHash>
#include <QWidget>
#include <algorithm>

namespace formtraits {

namespace {

QHash<QString, Traits>& registry()
{
    static QHash<QString, Traits> r;
    return r;
}

} // namespace

EditTarget gridRows(QWidget* grid, int marker, std::function<void()> changed)
{
    EditTarget t;
    t.grid = grid;
    t.marker = marker;
    t.changed = std::move(changed);
    // A null grid is marked missing, so the command reports the error box instead of silently
    // doing nothing.
    t.missing = grid == nullptr;
    return t;
}

void registerTraits(const QString& formName, Traits traits)
{
    registry().insert(formName, std::move(traits));
}

void unregisterTraits(const QString& formName)
{
    registry().remove(formName);
}

const Traits* find(const QString& formName)
{
    auto it = registry().constFind(formName);
    // The pointer points into the map, so it stays valid only until the next register or
    // unregister call changes the map.
    return it == registry().constEnd() ? nullptr : &*it;
}

const Traits* of(const QWidget* form)
{
    return form ? find(form->objectName()) : nullptr;
}

QList<QString> namesWithUnsaved()
{
    QList<QString> names;
    for (auto it = registry().constBegin(); it != registry().constEnd(); ++it)
        if (it->unsaved)
            names << it.key();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Ties in closeOrder sort by name. For example, two names at 0 come out in alphabetical
        // order, and a name at 70 comes after both.
        const int oa = registry().value(a).closeOrder, ob = registry().value(b).closeOrder;
        return oa != ob ? oa < ob : a < b;
    });
    return names;
}

QWidget* listGridFor(const QString& reportId)
{
    for (QWidget* w : forms::openForms()) {
        const Traits* t = of(w);
        if (t && t->listGrid && t->listReports.contains(reportId))
            return t->listGrid(w);
    }
    return nullptr;
}

} // namespace formtraits
