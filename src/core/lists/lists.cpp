/*
 * Puts a QListWidget or a QComboBox behind ListControl, so the helpers can read texts, the current
 * index and a number stored under Qt::UserRole for each entry without caring which widget they
 * hold. The accessors try m_list first and otherwise use m_combo. The CommonListBox and FuncKobru
 * helpers share the unnamed find and add, and differ only in what they return when nothing is
 * current. moveSelected works directly on two list widgets of a window found by object name, and
 * BrowseFolder wraps the platform folder picker.
 */
#include "core/lists/lists.h"

#include "platform/ui/pickers.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QScrollBar>

int ListControl::ListCount() const { return m_list ? m_list->count() : m_combo->count(); }

QString ListControl::List(int index) const
{
    if (m_list) {
        const QListWidgetItem* it = m_list->item(index);
        // An index out of range gives a null item, so the text comes back empty.
        return it ? it->text() : QString();
    }
    return m_combo->itemText(index);
}

qint32 ListControl::ItemData(int index) const
{
    if (m_list) {
        const QListWidgetItem* it = m_list->item(index);
        // Entries with nothing stored, and indices out of range, read as 0, since toInt of an
        // invalid QVariant is 0.
        return it ? it->data(Qt::UserRole).toInt() : 0;
    }
    return m_combo->itemData(index).toInt();
}

void ListControl::SetItemData(int index, qint32 value)
{
    if (m_list) {
        if (QListWidgetItem* it = m_list->item(index)) it->setData(Qt::UserRole, value);
        return;
    }
    // The range check keeps setItemData away from indices the combo does not have.
    if (index >= 0 && index < m_combo->count()) m_combo->setItemData(index, value);
}

int ListControl::ListIndex() const { return m_list ? m_list->currentRow() : m_combo->currentIndex(); }

void ListControl::SetListIndex(int index)
{
    if (m_list) {
        // Any index out of range, -1 included, leaves no current row, and the selection is cleared
        // as well so no entry stays highlighted.
        if (index < 0 || index >= m_list->count()) {
            m_list->setCurrentRow(-1);
            m_list->clearSelection();
        } else {
            m_list->setCurrentRow(index);
        }
        return;
    }
    // A combo gets -1 (no current entry) for any index out of range.
    m_combo->setCurrentIndex(index >= 0 && index < m_combo->count() ? index : -1);
}

void ListControl::AddItem(const QString& text)
{
    if (m_list) {
        auto* it = new QListWidgetItem(text);
        it->setData(Qt::UserRole, 0);
        m_list->addItem(it);  // a sorted list puts it in its place
        // The row is looked up after insertion instead of being taken as count()-1, so NewIndex
        // points at the entry's real row.
        m_newIndex = m_list->row(it);
        return;
    }
    m_combo->addItem(text, 0);
    // A combo's new entry is taken to be the last one; its item data starts at 0, as for list
    // entries.
    m_newIndex = m_combo->count() - 1;
}

namespace {

// With an item data, returns the row of the first entry carrying it (data 7 at rows 2 and 5 gives
// 2). Without one, returns the current entry's item data, not its row.
qint32 find(ListControl& ctl, std::optional<qint32> itemData)
{
    if (!itemData) {
        const int i = ctl.ListIndex();
        return i == -1 ? -1 : ctl.ItemData(i);
    }
    for (int i = 0; i < ctl.ListCount(); ++i)
        if (ctl.ItemData(i) == *itemData) return i;
    return -1;
}

// AddItem records the new row, so SetItemData must follow it directly to tag that entry.
void add(ListControl& ctl, const QString& text, qint32 itemData)
{
    ctl.AddItem(text);
    ctl.SetItemData(ctl.NewIndex(), itemData);
}

int topIndex(QListWidget* list)
{
    // The row under the pixel just inside the viewport's top-left corner is the first visible one;
    // an empty list falls back to 0.
    const QModelIndex i = list->indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
}

void setTopIndex(QListWidget* list, int index)
{
    if (QListWidgetItem* it = list->item(index)) list->scrollToItem(it, QAbstractItemView::PositionAtTop);
}

void moveSelected(QWidget* window, const QString& from, const QString& to)
{
    if (!window) return;
    QListWidget* src = window->findChild<QListWidget*>(from);
    if (!src || src->count() == 0) return;
    // The nearest unselected entry at or above the top one keeps the view in place.
    std::optional<QString> anchor;
    // Clamping to count()-1 keeps item(i) valid whatever row topIndex reports.
    for (int i = std::min(topIndex(src), src->count() - 1); i >= 0; --i)
        if (!src->item(i)->isSelected()) {
            anchor = src->item(i)->text();
            break;
        }
    // i only advances past unselected entries, because takeItem shifts the later rows up: with
    // rows 0 to 3 and rows 1 and 2 selected, i stays at 1 while both are taken, then reaches the
    // old row 3.
    int i = 0;
    while (i < src->count()) {
        if (src->item(i)->isSelected()) {
            // Source entries are taken out whether or not the destination list is found.
            if (QListWidget* dst = window->findChild<QListWidget*>(to)) {
                auto* it = new QListWidgetItem(src->item(i)->text());
                it->setData(Qt::UserRole, 0);
                dst->addItem(it);
            }
            delete src->takeItem(i);
        } else {
            ++i;
        }
    }
    if (src->count() == 0) return;
    // With no unselected entry at or above the old top, the view returns to the start.
    if (!anchor) {
        setTopIndex(src, 0);
        return;
    }
    // The anchor is found again by its text because row numbers have changed; with duplicate texts
    // the first match wins.
    for (int j = 0; j < src->count(); ++j)
        if (src->item(j)->text() == *anchor) {
            setTopIndex(src, j);
            return;
        }
}

} // namespace

namespace CommonListBox {
void ListAddItem(ListControl ctl, const QString& text, qint32 itemData) { add(ctl, text, itemData); }
// Gives 0 when nothing is current, where funListData gives -1 for the same case.
qint32 ListGetItemData(ListControl ctl)
{
    const int i = ctl.ListIndex();
    return i == -1 ? 0 : ctl.ItemData(i);
}
qint32 ListFindItemData(ListControl ctl, std::optional<qint32> itemData) { return find(ctl, itemData); }
void ListSelectItemData(ListControl ctl, qint32 itemData) { ctl.SetListIndex(find(ctl, itemData)); }
} // namespace CommonListBox

namespace FuncKobru {
void subListAdd(ListControl ctl, const QString& text, qint32 itemData) { add(ctl, text, itemData); }
qint32 funListData(ListControl ctl)
{
    const int i = ctl.ListIndex();
    return i == -1 ? -1 : ctl.ItemData(i);
}
qint32 funListFind(ListControl ctl, std::optional<qint32> itemData) { return find(ctl, itemData); }
void subListSelect(ListControl ctl, qint32 itemData) { ctl.SetListIndex(find(ctl, itemData)); }
void subMoveList1To2(QWidget* window) { moveSelected(window, QStringLiteral("List1"), QStringLiteral("List2")); }
void subMoveList2To1(QWidget* window) { moveSelected(window, QStringLiteral("List2"), QStringLiteral("List1")); }
} // namespace FuncKobru

// The int flags argument is not used. The display name is the last path component; when that is
// empty, as for the root /, the native path is used instead.
int BrowseFolder(QString& path, const QString& root, int, const QString& title, QString* displayName, QWidget* owner)
{
    const QString chosen = ui::PickFolder(title, root, owner);
    path = chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
    if (chosen.isEmpty()) {
        if (displayName) displayName->clear();
        return 0;
    }
    if (displayName) {
        const QString name = QFileInfo(QDir::cleanPath(chosen)).fileName();
        *displayName = name.isEmpty() ? path : name;
    }
    return 1;
}
