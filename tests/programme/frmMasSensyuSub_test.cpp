// The programme picker against stand-ins of the two swimmer editors.
#include "programme/frmMasSensyuSub.h"
#include "programme_support.h"

#include "core/app/childform.h"
#include "core/app/entrytarget.h"
#include "core/records/codewords.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QRadioButton>

#include <gtest/gtest.h>

using ui::Grid;

namespace {

// What the picker relies on in a swimmer editor (core/app/entrytarget.h):
// the entry grid vasData2, the sex from the swimmer grid (list editor) or
// the sex option (single), and the list editor's entry changed flag.
class StandInEditor : public QWidget, public IChildForm, public IEntryTarget {
public:
    // Builds the widgets the picker looks up by object name. The 6-column entry grid vasData2 is
    // always created. Under the name frmMasSensyu there is also a swimmer grid with sex in column
    // 4; any other name gets two sex options instead, with male checked.
    explicit StandInEditor(const QString& name, int entryRows = 3)
    {
        setObjectName(name);
        vasData2 = new Grid(this);
        vasData2->setObjectName(QStringLiteral("vasData2"));
        vasData2->SetMaxCols(6);
        vasData2->SetMaxRows(entryRows);
        if (name == QStringLiteral("frmMasSensyu")) {
            vasData = new Grid(this);
            vasData->setObjectName(QStringLiteral("vasData"));
            vasData->SetMaxCols(4);
            vasData->SetMaxRows(2);
            vasData->SetText(4, 1, QStringLiteral("1:男子"));
            vasData->SetText(4, 2, QStringLiteral("2:女子"));
            vasData->SetActiveCell(1, 1);
        } else {
            male = new QRadioButton(QStringLiteral("男子"), this);
            male->setObjectName(QStringLiteral("Option1_0"));
            female = new QRadioButton(QStringLiteral("女子"), this);
            female->setObjectName(QStringLiteral("Option1_1"));
            male->setChecked(true);
        }
    }
    int entrySex() const override
    {
        // Turns the list text of the active swimmer row into its code, e.g. "1:男子" gives 1. The
        // single editor gives 1 or 2 from its options.
        if (vasData)
            return records::funMojiCov(QStringLiteral("ComboSplit"), vasData->Text(4, vasData->ActiveRow())).toInt();
        return male->isChecked() ? 1 : 2;
    }
    Grid* entryGrid() const override { return vasData2; }
    // Only the list editor raises entryUpd. The tests read it to see whether the picker reported
    // the pick.
    void entryPicked() override
    {
        if (vasData)
            entryUpd = true;
    }

    Grid* vasData = nullptr;
    Grid* vasData2 = nullptr;
    QRadioButton* male = nullptr;
    QRadioButton* female = nullptr;
    bool entryUpd = false;
};

// Columns 1 to 3, the stroke, distance and class of an entry or a picker row.
QStringList rowOf(const Grid& g, int row)
{
    return {g.Text(1, row), g.Text(2, row), g.Text(3, row)};
}

class Picker : public ProgrammeTest {
protected:
    void SetUp() override
    {
        // Events 1 and 2 are both 100m freestyle class 2, so they fold into one row. 水中歩行 and
        // class 3 have no list entries. Event 6 is the only event with sex 2, and event 7 has sex
        // 3.
        ProgrammeTest::SetUp();
        meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "小学生"}});
        meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "一般"}});
        // 100m 自由形 class 2: heats and final make one row
        meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 2);
        meet->addEvent(2, 2, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("決勝"), 2);
        meet->addEvent(3, 3, 1, QStringLiteral("平泳ぎ"), QStringLiteral("50m"), QStringLiteral("決勝"), 1);
        meet->addEvent(4, 4, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("決勝"), 1);
        meet->addEvent(5, 5, 1, QStringLiteral("水中歩行"), QStringLiteral("25m"), QStringLiteral("決勝"), 3);
        meet->addEvent(6, 6, 2, QStringLiteral("背泳ぎ"), QStringLiteral("100m"), QStringLiteral("決勝"), 1);
        meet->addEvent(7, 7, 3, QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral("決勝"), 1);
        meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    }

    StandInEditor* editor(const QString& name, int entryRows = 3)
    {
        auto* e = new StandInEditor(name, entryRows);
        // The editor is shown before any picker is built, because the picker picks its target when
        // it is created.
        main.showChild(e, true);
        return e;
    }
};

} // namespace

TEST_F(Picker, ListsEachStrokeDistanceAndClassOfTheSwimmersSexOnce)
{
    editor(QStringLiteral("frmMasSensyu"));
    auto* p = new frmMasSensyuSub;
    main.showChild(p, true);
    // The list editor's active swimmer row is male, so only sex 1 events are listed: 4 rows.
    EXPECT_EQ(p->sex(), 1);
    Grid& g = *p->vasData;
    ASSERT_EQ(g.MaxRows(), 4);
    // by stroke sort, distance sort, class; an unknown stroke (no mt1100
    // row) sorts first with an empty stroke cell; class 3 has no name
    EXPECT_EQ(rowOf(g, 1), QStringList({"", "1:25m", ""}));
    EXPECT_EQ(rowOf(g, 2), QStringList({"1:自由形", "2:50m", "1:小学生"}));
    EXPECT_EQ(rowOf(g, 3), QStringList({"1:自由形", "3:100m", "2:一般"}));
    EXPECT_EQ(rowOf(g, 4), QStringList({"3:平泳ぎ", "2:50m", "1:小学生"}));
    EXPECT_FALSE(g.ColHidden(3));
}

TEST_F(Picker, WithoutClassesTheClassColumnIsHiddenAndPickedEmpty)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = 0"));
    StandInEditor* e = editor(QStringLiteral("frmMasSensyuKo"));
    e->female->setChecked(true);
    // A class already in the entry row is cleared by the pick, because classes are off.
    e->vasData2->SetText(3, 1, QStringLiteral("1:小学生"));
    e->vasData2->SetActiveCell(1, 1);
    auto* p = new frmMasSensyuSub;
    main.showChild(p, true);
    EXPECT_EQ(p->sex(), 2);
    EXPECT_TRUE(p->vasData->ColHidden(3));
    // Only event 6 has sex 2, giving one row.
    ASSERT_EQ(p->vasData->MaxRows(), 1);
    // Copies picker row 1 into the active entry row, then hides the picker.
    p->vasData_DblClick(1, 1);
    EXPECT_EQ(rowOf(*e->vasData2, 1), QStringList({"2:背泳ぎ", "3:100m", ""}));
    EXPECT_EQ(e->vasData2->MaxRows(), 3);   // not the last row: none added
    EXPECT_FALSE(e->entryUpd);              // the single editor gets no flag
    EXPECT_FALSE(p->isVisible());
}

TEST_F(Picker, PickOnTheLastEntryRowAddsARowAndMarksTheListEditor)
{
    StandInEditor* e = editor(QStringLiteral("frmMasSensyu"), 2);
    e->vasData2->SetText(1, 2, QStringLiteral("9:old"));
    // The active cell is column 6 of the last entry row (row 2 of 2). The pick still fills columns
    // 1 to 3 of that row.
    e->vasData2->SetActiveCell(6, 2);
    auto* p = new frmMasSensyuSub;
    main.showChild(p, true);
    p->vasData_DblClick(2, 1);   // the unknown stroke: its empty cell overwrites
    EXPECT_EQ(rowOf(*e->vasData2, 2), QStringList({"", "1:25m", ""}));
    // A pick on the last entry row appends one row, so 2 rows become 3.
    EXPECT_EQ(e->vasData2->MaxRows(), 3);
    EXPECT_TRUE(e->entryUpd);
}

TEST_F(Picker, TitleRowClickCopiesNothing)
{
    StandInEditor* e = editor(QStringLiteral("frmMasSensyu"));
    e->vasData2->SetText(1, 1, QStringLiteral("3:平泳ぎ"));
    e->vasData2->SetActiveCell(1, 1);
    auto* p = new frmMasSensyuSub;
    main.showChild(p, true);
    // Row 0 is the title row: nothing is copied and the picker stays visible.
    p->vasData_DblClick(1, 0);
    EXPECT_EQ(rowOf(*e->vasData2, 1), QStringList({"3:平泳ぎ", "", ""}));
    EXPECT_FALSE(e->entryUpd);
    EXPECT_TRUE(p->isVisible());
}

TEST_F(Picker, WritesIntoTheEditorThatOpenedIt)
{
    StandInEditor* list = editor(QStringLiteral("frmMasSensyu"));
    StandInEditor* single = editor(QStringLiteral("frmMasSensyuKo"));
    single->female->setChecked(true);
    single->vasData2->SetActiveCell(1, 1);
    // The active window decides which editor receives the pick.
    main.active = single;   // its button opened the picker
    auto* p = new frmMasSensyuSub;
    main.showChild(p, true);
    EXPECT_EQ(p->target(), single);
    EXPECT_EQ(p->sex(), 2);
    p->vasData_DblClick(1, 1);
    EXPECT_EQ(rowOf(*single->vasData2, 1), QStringList({"2:背泳ぎ", "3:100m", "1:小学生"}));
    EXPECT_EQ(rowOf(*list->vasData2, 1), QStringList({"", "", ""}));

    // opened while neither editor is the active window: the first one opened
    main.active = nullptr;
    auto* q = new frmMasSensyuSub;
    main.showChild(q, true);
    EXPECT_EQ(q->target(), list);
}

TEST_F(Picker, NoEditorOpenGivesAnEmptyListWithoutMessage)
{
    ui::MsgBoxScript boxes;
    frmMasSensyuSub p;
    EXPECT_EQ(p.target(), nullptr);
    // With no target, the list has zero rows, funListUp returns false and no box is shown. A
    // double click then does nothing.
    EXPECT_EQ(p.vasData->MaxRows(), 0);
    EXPECT_FALSE(p.funListUp());
    EXPECT_TRUE(boxes.shown().empty());
    p.vasData_DblClick(1, 1);   // nothing to pick, nothing happens
}

TEST_F(Picker, MeetWithoutSettingsRowGivesAnEmptyList)
{
    editor(QStringLiteral("frmMasSensyu"));
    // The settings row is removed after the editor is open and before the picker loads.
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    ui::MsgBoxScript boxes;
    frmMasSensyuSub p;
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("[Form_Load:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
    EXPECT_EQ(p.vasData->MaxRows(), 0);
}
