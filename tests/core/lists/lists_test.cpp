/*
 * Tests the list helpers, which work on QListWidget and QComboBox alike through ListControl: item
 * data added, found and selected in both the CommonListBox and FuncKobru families. Other tests
 * move the selected entries between the window's List1 and List2 and check where the source list's
 * view is left. BrowseFolder is driven by a scripted picker. The drive type texts and the disk
 * sizes are checked, the sizes against statvfs.
 */
#include "core/lists/drives.h"
#include "core/lists/lists.h"

#include "platform/ui/pickers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/statvfs.h>

namespace {

// Runs a check on an empty list box and an empty combo box.
template <typename F> void onBothKinds(F check)
{
    QListWidget list;
    QComboBox combo;
    check(ListControl(&list), "list");
    check(ListControl(&combo), "combo");
}

} // namespace

// On an empty list ListGetItemData answers 0, while funListData answers -1. Both find functions
// answer -1, and selecting an absent value leaves no current entry.
TEST(ListItemData, EmptyListsAnswerTheirFamilysNothing)
{
    onBothKinds([](ListControl ctl, const char* kind) {
        EXPECT_EQ(CommonListBox::ListGetItemData(ctl), 0) << kind;
        EXPECT_EQ(FuncKobru::funListData(ctl), -1) << kind;
        EXPECT_EQ(CommonListBox::ListFindItemData(ctl, 5), -1) << kind;
        EXPECT_EQ(FuncKobru::funListFind(ctl), -1) << kind;
        CommonListBox::ListSelectItemData(ctl, 5);
        FuncKobru::subListSelect(ctl, 5);
        EXPECT_EQ(ctl.ListIndex(), -1) << kind;
    });
}

// The value 7 is stored twice, so finding it gives the lower index, 1. -2147483647 - 1 writes the
// smallest int without an overflowing literal, and it must come back unchanged.
TEST(ListItemData, AddFindAndSelect)
{
    onBothKinds([](ListControl ctl, const char* kind) {
        CommonListBox::ListAddItem(ctl, "zero", 0);
        FuncKobru::subListAdd(ctl, "seven", 7);
        CommonListBox::ListAddItem(ctl, "seven again", 7);
        CommonListBox::ListAddItem(ctl, "big", -2147483647 - 1);
        EXPECT_EQ(ctl.ListCount(), 4) << kind;
        EXPECT_EQ(ctl.ItemData(3), -2147483647 - 1) << kind;

        ctl.SetListIndex(0);  // current entry 0 with item data 0 looks like none
        EXPECT_EQ(CommonListBox::ListGetItemData(ctl), 0) << kind;
        EXPECT_EQ(FuncKobru::funListData(ctl), 0) << kind;

        EXPECT_EQ(CommonListBox::ListFindItemData(ctl, 7), 1) << kind << ": the lower index wins";
        FuncKobru::subListSelect(ctl, 7);
        EXPECT_EQ(ctl.ListIndex(), 1) << kind;
        // funListFind, given no value, answers 7 once the entry at index 1 is current.
        EXPECT_EQ(FuncKobru::funListFind(ctl), 7) << kind;
        CommonListBox::ListSelectItemData(ctl, 99);
        EXPECT_EQ(ctl.ListIndex(), -1) << kind << ": an absent value leaves none current";
    });
}

// With sorting on, "a" lands at row 0 although it was added second. Its data must still be 1, so
// the data is set on the new entry, not on whatever row it was added at.
TEST(ListItemData, AddingToASortedListSetsTheDataOfTheNewEntry)
{
    QListWidget list;
    list.setSortingEnabled(true);
    CommonListBox::ListAddItem(&list, "b", 2);
    CommonListBox::ListAddItem(&list, "a", 1);
    CommonListBox::ListAddItem(&list, "c", 3);
    ASSERT_EQ(list.item(0)->text(), "a");
    EXPECT_EQ(ListControl(&list).ItemData(0), 1);
    EXPECT_EQ(ListControl(&list).ItemData(1), 2);
    EXPECT_EQ(ListControl(&list).ItemData(2), 3);
}

namespace {

// Builds List1 with entries e0, e1, … carrying data 100 + i, and an empty List2. The move
// functions receive only the window. List1 is five rows high plus its frames, so twenty entries
// scroll. Uniform item sizes make the first row's height hold for every row.
struct TwoLists {
    QWidget window;
    QListWidget* l1;
    QListWidget* l2;
    TwoLists(int n)
    {
        l1 = new QListWidget(&window);
        l2 = new QListWidget(&window);
        l1->setObjectName("List1");
        l2->setObjectName("List2");
        for (QListWidget* l : {l1, l2}) {
            l->setSelectionMode(QAbstractItemView::MultiSelection);
            l->setUniformItemSizes(true);
        }
        for (int i = 0; i < n; ++i) CommonListBox::ListAddItem(l1, QStringLiteral("e%1").arg(i), 100 + i);
        l1->setGeometry(0, 0, 120, 5 * l1->sizeHintForRow(0) + 2 * l1->frameWidth());
        l2->setGeometry(130, 0, 120, 200);
        window.resize(300, 300);
        window.show();
        QApplication::processEvents();
    }
    // indexAt works in viewport coordinates, so (1,1) hits the entry shown at the top.
    int top() const { return l1->indexAt(QPoint(1, 1)).row(); }
    void scrollTo(int i)
    {
        l1->scrollToItem(l1->item(i), QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
    }
};

} // namespace

// Entries 3, 9, 10 and 11 move to List2 in their old order, with item data 0. That leaves 16
// entries in List1. Nothing is selected in List2 afterwards, so moving back changes nothing.
TEST(ListMove, SelectedEntriesMoveWithoutTheirItemData)
{
    TwoLists t(20);
    t.scrollTo(10);
    ASSERT_EQ(t.top(), 10);
    for (int i : {3, 9, 10, 11}) t.l1->item(i)->setSelected(true);
    FuncKobru::subMoveList1To2(&t.window);
    ASSERT_EQ(t.l2->count(), 4);
    EXPECT_EQ(t.l2->item(0)->text(), "e3");
    EXPECT_EQ(t.l2->item(3)->text(), "e11");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ListControl(t.l2).ItemData(i), 0);
    EXPECT_EQ(t.l1->count(), 16);
    // the former top entry e10 moved; the nearest unselected entry above, e8, is now at the top
    EXPECT_EQ(t.l1->item(t.top())->text(), "e8");

    FuncKobru::subMoveList2To1(&t.window);  // nothing selected there: nothing moves
    EXPECT_EQ(t.l2->count(), 4);
}

// With nothing selected the view stays at entry 6. Once e0 to e6 are selected, no unselected entry
// is left above the top, so after the move the list shows its first entry, e7.
TEST(ListMove, NoSelectionKeepsTheViewAndMovingAllEmptiesTheSource)
{
    TwoLists t(12);
    t.scrollTo(6);
    FuncKobru::subMoveList1To2(&t.window);
    EXPECT_EQ(t.l1->count(), 12);
    EXPECT_EQ(t.l2->count(), 0);
    EXPECT_EQ(t.top(), 6);

    for (int i = 0; i <= 6; ++i) t.l1->item(i)->setSelected(true);  // every entry up to the top one
    FuncKobru::subMoveList1To2(&t.window);
    EXPECT_EQ(t.l1->item(t.top())->text(), "e7") << "no anchor: the list shows its start";

    t.l1->selectAll();
    FuncKobru::subMoveList1To2(&t.window);
    EXPECT_EQ(t.l1->count(), 0);
    EXPECT_EQ(t.l2->count(), 12);
}

// The script answers the first picker with a folder and cancels the second. The first call returns
// nonzero, sets the path, gives the last folder name "meets", and records the title. The cancelled
// call returns 0 and empties the path.
TEST(BrowseFolder, ChosenAndCancelled)
{
    ui::PickerScript script;
    script.answer(QStringLiteral("/srv/meets/"));
    script.cancel();
    QString path = "old", name = "old";
    EXPECT_NE(BrowseFolder(path, QString(), 0, QStringLiteral("データベースフォルダ選択"), &name), 0);
    EXPECT_EQ(path, "/srv/meets/");
    EXPECT_EQ(name, "meets");
    EXPECT_EQ(script.shown()[0].title, "データベースフォルダ選択");
    EXPECT_EQ(BrowseFolder(path, QString(), 0, QString(), &name), 0);
    EXPECT_EQ(path, "");
}

// Codes 0 to 6 have their own texts, and 7 and -1 both give DRIVE_ERROR. A missing path is
// DRIVE_NOT_EXIST. An empty or missing path reports 0 free and 0 total space.
TEST(Drives, TypeTextsAndSpace)
{
    const std::pair<int, const char*> codes[] = {
        {0, "DRIVE_UNKNOWN"}, {1, "DRIVE_NOT_EXIST"}, {2, "DRIVE_REMOVABLE"}, {3, "DRIVE_FIXED"},
        {4, "DRIVE_REMOTE"},  {5, "DRIVE_CDROM"},     {6, "DRIVE_RAMDISK"},   {7, "DRIVE_ERROR"}, {-1, "DRIVE_ERROR"},
    };
    for (auto [code, text] : codes) EXPECT_EQ(funDriveTypeText(code), text) << code;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.path() + "/no/such";
    EXPECT_EQ(funDriveType(missing), "DRIVE_NOT_EXIST");
    EXPECT_NE(funDriveType(dir.path()), "DRIVE_NOT_EXIST");
    EXPECT_EQ(funDiskFree(""), 0);
    EXPECT_EQ(funDiskTotal(""), 0);
    EXPECT_EQ(funDiskFree(missing), 0);
    EXPECT_EQ(funDiskTotal(missing), 0);

    // The qint64 casts keep f_blocks * f_frsize from overflowing a narrower type. The total must
    // equal this product, and the free space must be above 0 and at most the total.
    struct statvfs st {};
    ASSERT_EQ(::statvfs(QFile::encodeName(dir.path()).constData(), &st), 0);
    EXPECT_EQ(funDiskTotal(dir.path()), qint64(st.f_blocks) * qint64(st.f_frsize));
    EXPECT_GT(funDiskFree(dir.path()), 0);
    EXPECT_LE(funDiskFree(dir.path()), funDiskTotal(dir.path()));
}
