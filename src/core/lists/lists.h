#pragma once
// Lists and combos that keep a number (the item data) beside each entry,
// moving the selected entries between two lists of a window, and the folder
// chooser. None of these shows a message of its own.
#include <QString>
#include <optional>

class QComboBox;
class QListWidget;
class QWidget;

// Any list box or combo box, as the helpers use it.
class ListControl {
public:
    ListControl(QListWidget* list) : m_list(list) {}
    ListControl(QComboBox* combo) : m_combo(combo) {}

    int ListCount() const;
    QString List(int index) const;
    qint32 ItemData(int index) const;
    void SetItemData(int index, qint32 value);
    int ListIndex() const;          // -1 when no entry is current
    void SetListIndex(int index);   // -1: no entry current
    void AddItem(const QString& text);
    int NewIndex() const { return m_newIndex; }  // index of the entry added last (-1 before any)

private:
    QListWidget* m_list = nullptr;
    QComboBox* m_combo = nullptr;
    int m_newIndex = -1;
};

namespace CommonListBox {
void ListAddItem(ListControl ctl, const QString& text, qint32 itemData);
// 0 when no entry is current.
qint32 ListGetItemData(ListControl ctl);
// With an item data: the index of the first entry carrying it, -1 when none.
// Without: the item data of the current entry, -1 when none is current.
qint32 ListFindItemData(ListControl ctl, std::optional<qint32> itemData = std::nullopt);
void ListSelectItemData(ListControl ctl, qint32 itemData);
} // namespace CommonListBox

namespace FuncKobru {
void subListAdd(ListControl ctl, const QString& text, qint32 itemData);
// -1 when no entry is current.
qint32 funListData(ListControl ctl);
qint32 funListFind(ListControl ctl, std::optional<qint32> itemData = std::nullopt);
void subListSelect(ListControl ctl, qint32 itemData);

// Move the selected entries of the window's list `List1` to `List2` (and back);
// only the texts move, the new entries' item data is 0.
void subMoveList1To2(QWidget* window);
void subMoveList2To1(QWidget* window);
} // namespace FuncKobru

// The folder chooser. Returns non-zero when a folder was chosen; its path comes
// back in `path` (empty on cancel), its display name in *displayName when given.
int BrowseFolder(QString& path, const QString& root = QString(), int flags = 0, const QString& title = QString(),
                 QString* displayName = nullptr, QWidget* owner = nullptr);
