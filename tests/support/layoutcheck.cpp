/*
 * Checks a laid-out window and returns one readable string per fault; an empty list means none was
 * found. controls() gathers the visible buttons, labels, group boxes, grids, combo boxes and line
 * edits, each with its rectangle in window coordinates. layoutFaults checks those for reaching
 * outside the window, cut captions and overlap. textFaults measures combo items and line edit
 * texts against the style's text area, and gridTitleFaults measures column titles against column
 * width and header height. nameOf names a widget in each fault.
 */
#include "support/layoutcheck.h"

#include "platform/ui/grid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QWidget>

namespace {

// The window's shown controls (frames and their contents alike), each
// with its rectangle in the window's coordinates.
QList<QPair<QWidget*, QRect>> controls(QWidget* window)
{
    QList<QPair<QWidget*, QRect>> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Only these kinds are judged; plain containers and other widgets never appear in a fault.
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)
            || qobject_cast<QGroupBox*>(w) || qobject_cast<ui::Grid*>(w) || w->inherits("QComboBox")
            || w->inherits("QLineEdit");
        // Anything whose parent is a scroll area, a combo box or a grid is left out, so a combo
        // box's own line edit or a grid's inner widgets are not judged as separate controls.
        if (!control || !w->isVisibleTo(window) || w->parentWidget()->inherits("QAbstractScrollArea")
            || w->parentWidget()->inherits("QComboBox") || qobject_cast<ui::Grid*>(w->parentWidget()))
            continue;
        // mapTo gives the top-left corner in the window, so rectangles of controls with different
        // parents can be compared.
        out.append({w, QRect(w->mapTo(window, QPoint(0, 0)), w->size())});
    }
    return out;
}

QString nameOf(const QWidget* w)
{
    // Names in order of preference: object name, then caption, then class name.
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return QString::fromLatin1(w->metaObject()->className());
}

// Pairs of controls that cover each other (a frame and what it holds do
// not count), and labels or buttons whose caption is wider than they are.
} // namespace

QStringList layoutFaults(QWidget* window)
{
    QStringList faults;
    const auto all = controls(window);
    for (int i = 0; i < all.size(); ++i) {
        QWidget* a = all[i].first;
        // window->rect() starts at (0,0), matching the mapped rectangles.
        if (!window->rect().contains(all[i].second))
            faults << QStringLiteral("outside: %1").arg(nameOf(a));
        // A button's caption needs some room for its frame; a check box or
        // option button's also for its mark.
        auto* label = qobject_cast<QLabel*>(a);
        auto* button = qobject_cast<QAbstractButton*>(a);
        const QString caption = label ? label->text() : button ? button->text() : QString();
        // For example, a 60-pixel push button whose caption is 55 pixels wide needs 55 + 8 = 63 >
        // 60 and is reported. Any button that is not a push button, tool buttons included, gets
        // 24; labels get no extra room.
        const int room = label ? 0 : a->inherits("QPushButton") ? 8 : 24;
        // A word-wrapping label is not judged by width; the check below judges it by the height
        // its lines need.
        if (!caption.isEmpty() && !(label && label->wordWrap())
            && a->fontMetrics().horizontalAdvance(caption) + room > a->width())
            faults << QStringLiteral("cut: %1 (%2 > %3)")
                          .arg(nameOf(a))
                          .arg(a->fontMetrics().horizontalAdvance(caption) + room)
                          .arg(a->width());
        // heightForWidth gives the height the wrapped text needs at the label's present width.
        if (label && label->wordWrap() && label->heightForWidth(label->width()) > label->height())
            faults << QStringLiteral("cut: %1 (lines)").arg(nameOf(a));
        // Starting at i + 1 reports each pair once; a frame and a control inside it are skipped by
        // ancestry.
        for (int j = i + 1; j < all.size(); ++j) {
            QWidget* b = all[j].first;
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            // QRect::intersects needs shared area, so controls that only meet edge to edge are not
            // reported.
            if (all[i].second.intersects(all[j].second))
                faults << nameOf(a) + QStringLiteral(" / ") + nameOf(b);
        }
    }
    return faults;
}

QStringList textFaults(QWidget* window)
{
    QStringList faults;
    // Reports one text of w whose pixel width exceeds the given room.
    const auto cut = [&](QWidget* w, const QString& text, int room) {
        const int need = w->fontMetrics().horizontalAdvance(text);
        if (need > room)
            faults << QStringLiteral("cut: %1 \"%2\" (%3 > %4)").arg(nameOf(w), text).arg(need).arg(room);
    };
    for (auto* c : window->findChildren<QComboBox*>()) {
        if (!c->isVisibleTo(window))
            continue;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        // Whether the box is editable changes the edit field rectangle that the style returns.
        opt.editable = c->isEditable();
        const int room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
        for (int i = 0; i < c->count(); ++i)
            cut(c, c->itemText(i), room);
    }
    for (auto* e : window->findChildren<QLineEdit*>()) {
        // A combo box's own line edit is skipped, since its items are judged through the combo box
        // above.
        if (!e->isVisibleTo(window) || e->parentWidget()->inherits("QComboBox"))
            continue;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        // The frame width goes into the option so the contents rectangle leaves room for the
        // frame.
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QMargins m = e->textMargins();
        // The box keeps a margin of two pixels either side of its text.
        const int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - m.left()
            - m.right() - 4;
        cut(e, e->text(), room);
    }
    return faults;
}

QStringList gridTitleFaults(const ui::Grid& grid)
{
    QStringList faults;
    const QHeaderView* header = grid.horizontalHeader();
    // A hidden header shows no titles, so there is nothing to cut.
    if (header->isHidden())
        return faults;
    const QFontMetrics fm(header->font());
    const bool wraps = header->defaultAlignment() & Qt::TextWordWrap;
    // Grid columns count from 1 with the title in row 0, while columnWidth counts from 0, hence c
    // - 1.
    for (int c = 1; c <= grid.MaxCols(); ++c) {
        if (grid.ColHidden(c) || grid.columnWidth(c - 1) == 0)
            continue;
        const QString title = grid.Text(c, 0);
        // The header draws its text inside a margin on either side.
        const int room = grid.columnWidth(c - 1) - 6;
        // The 1000-pixel height lets wrapped lines grow downward, so the height needed can be
        // compared with the header's height.
        const QRect need = fm.boundingRect(QRect(0, 0, room, 1000), wraps ? int(Qt::TextWordWrap) : 0, title);
        if (need.width() > room || need.height() > header->height())
            faults << QStringLiteral("title cut: %1 (%2x%3 in %4x%5)")
                          .arg(title)
                          .arg(need.width())
                          .arg(need.height())
                          .arg(room)
                          .arg(header->height());
    }
    return faults;
}
