// The swimmer-data print menu and the record-list dialog: what they set in
// the report request and where the report goes.
#include "listing_support.h"

#include "core/app/forms.h"
#include "platform/ui/grid.h"
#include "core/app/recordcategories.h"
#include "masters/frmPrintNew.h"
#include "people/frmPrintSensyu.h"
#include "people/peopleforms.h"
#include "masters/mastersforms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Documents the print driver sent, kept when it lets go of them.
std::vector<std::vector<prn::DrawnPage>>& printed()
{
    static std::vector<std::vector<prn::DrawnPage>> p;
    return p;
}

class KeptPrinter : public prn::RecordingSurface {
public:
    ~KeptPrinter() override
    {
        if (endDocCalls() > 0) printed().push_back(pages());
    }
};

class PrintDialogs : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        // The dialogs belong to the editors' subsystems, which register them.
        forms::registerForm(QString::fromUtf8(people::kFrmPrintSensyu), [] { return static_cast<QWidget*>(new frmPrintSensyu); });
        forms::registerForm(QString::fromUtf8(masters::kFrmPrintNew), [] { return static_cast<QWidget*>(new frmPrintNew); });
        printed().clear();
        prn::setPrinterFactory([] { return std::make_unique<KeptPrinter>(); });
    }
    void TearDown() override
    {
        prn::setPrinterFactory({});
        for (QWidget* w : forms::openForms()) w->close();
        ListingTest::TearDown();
    }
    static void pressF5(QWidget* w)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
};

TEST_F(PrintDialogs, SwimmerMenuStartsTheChosenListAndAsksWhenNoneIsChosen)
{
    // the swimmer list editor's print command opens the menu only over data
    QList<QStringList> rows;
    for (int i = 1; i <= 3; ++i) rows << QStringList{QString::number(i), QStringLiteral("選手%1").arg(i), "ｶﾅ"};
    ui::Grid* g = openGridWindow(QStringLiteral("frmMasSensyu"), 24, rows);
    ASSERT_TRUE(mdlReport::funPrint(forms::findForm(QStringLiteral("frmMasSensyu"))));
    auto* menu = qobject_cast<frmPrintSensyu*>(forms::findForm(QStringLiteral("frmPrintSensyu")));
    ASSERT_NE(menu, nullptr);
    for (auto* o : menu->optPrint) EXPECT_FALSE(o->isChecked());

    menu->cmdOk_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"帳票区分を選択してください。"});
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(printed().empty());

    // F5 is OK: the menu closes and the list goes to the printer
    menu->optPrint[0]->setChecked(true);
    pressF5(menu);
    EXPECT_EQ(req().gstrRptID, QStringLiteral("Rpt020400"));
    EXPECT_EQ(forms::findForm(QStringLiteral("frmPrintSensyu")), nullptr);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_NE(printed()[0][0].find(QStringLiteral("選手3")), nullptr);

    // opened by the preview command, it previews the entry list of the one row left
    g->ClearRange(1, 1, 24, 3);
    g->SetText(1, 1, QStringLiteral("1"));
    ASSERT_TRUE(mdlReport::funPreview(forms::findForm(QStringLiteral("frmMasSensyu"))));
    menu = qobject_cast<frmPrintSensyu*>(forms::findForm(QStringLiteral("frmPrintSensyu")));
    ASSERT_NE(menu, nullptr);
    menu->optPrint[1]->setChecked(true);
    boxes.clear();
    menu->cmdOk_Click();
    EXPECT_EQ(req().gstrRptID, QStringLiteral("Rpt020500"));
    EXPECT_EQ(printed().size(), 1u);
    EXPECT_FALSE(forms::openForms(QStringLiteral("frmPreview")).isEmpty());
}

TEST_F(PrintDialogs, RecordDialogOpensOnTheFirstCategoryAndItsFirstName)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "壮年"}});
    meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 2}, {"記録名称番号", 1}, {"記録名称", "   "}});
    meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 2}, {"記録名称番号", 2}, {"記録名称", "県"}});
    meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 2}, {"記録名称番号", 3}});
    frmPrintNew d;
    EXPECT_TRUE(d.optNew->isChecked());
    EXPECT_TRUE(d.optMan->isChecked());
    ASSERT_EQ(d.lstClass->count(), 2);
    EXPECT_EQ(d.lstClass->item(0)->text(), QStringLiteral("  0: 優先記録"));
    EXPECT_EQ(d.lstClass->item(1)->text(), QStringLiteral("  2: 壮年"));
    EXPECT_EQ(d.lstKiroku->count(), 6);   // the named slots of category 0
    ASSERT_NE(d.lstKiroku->currentItem(), nullptr);
    EXPECT_EQ(d.lstKiroku->currentItem()->text(), QStringLiteral("世界"));

    // another category: its names (blanks included, empty and Null left out), the first chosen
    d.lstClass->setCurrentRow(1);
    d.lstClass_Click();
    ASSERT_EQ(d.lstKiroku->count(), 2);
    EXPECT_EQ(d.lstKiroku->item(0)->text(), QStringLiteral("   "));
    EXPECT_TRUE(d.lstKiroku->item(0)->isSelected());

    // 新記録一覧 again: refilled, nothing chosen, so OK asks for a name
    d.optNew_Click();
    EXPECT_EQ(d.lstKiroku->count(), 2);
    d.cmdOk_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"記録区分を選択してください。"});
    EXPECT_TRUE(req().gstrRptID.isEmpty());

    d.lstKiroku->setCurrentRow(1);
    d.optWoman->setChecked(true);
    req().gblnPrintOut = -1;
    meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 2}, {"記録名称番号", 2}, {"性別", 2}, {"種目", "自由形"},
                                           {"距離", "50m"}, {"記録", "   30.00"}});
    d.cmdOk_Click();
    EXPECT_EQ(req().gstrRptID, QStringLiteral("Rpt020700"));
    EXPECT_EQ(req().glngRptOpt[0], 1);
    EXPECT_EQ(req().glngRptOpt[1], 2);
    EXPECT_EQ(req().glngRptOpt[2], 2);
    EXPECT_EQ(req().glngRptOpt[3], 2);
    EXPECT_EQ(req().gstrRecKind, QStringLiteral("県"));
    EXPECT_EQ(req().gstrRecClass, QStringLiteral("  2: 壮年"));
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_NE(printed()[0][0].find(QStringLiteral("県記録一覧")), nullptr);
    EXPECT_NE(printed()[0][0].find(QStringLiteral("  2: 壮年")), nullptr);

    // standard records need no name: category 100 + 2
    d.optStandard->setChecked(true);
    d.optStandard_Click();
    EXPECT_EQ(d.lstKiroku->count(), 0);
    meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 102}, {"記録名称番号", 0}, {"性別", 2}, {"種目", "平泳ぎ"},
                                           {"距離", "50m"}, {"記録", "   40.00"}});
    d.cmdOk_Click();
    EXPECT_EQ(req().glngRptOpt[0], 2);
    ASSERT_EQ(printed().size(), 2u);
    EXPECT_NE(printed()[1][0].find(QStringLiteral("標準記録一覧")), nullptr);
    EXPECT_NE(printed()[1][0].find(QStringLiteral("平泳ぎ")), nullptr);
}

TEST_F(PrintDialogs, RecordDialogOfACategoryWithoutNames)
{
    meet->exec(QStringLiteral("UPDATE 新記録名称 SET 記録名称 = Null WHERE 記録名称番号 < 4"));
    meet->exec(QStringLiteral("UPDATE 新記録名称 SET 記録名称 = '' WHERE 記録名称番号 >= 4"));
    frmPrintNew d;
    EXPECT_EQ(d.lstClass->count(), 1);
    EXPECT_EQ(d.lstKiroku->count(), 0);
    EXPECT_TRUE(boxes.shown().empty());
    d.cmdOk_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"記録区分を選択してください。"});
}

// An open records editor gives the dialog its category box as it shows it,
// whatever the meet holds.
TEST_F(PrintDialogs, RecordDialogTakesTheCategoriesOfAnOpenRecordsEditor)
{
    struct Editor : QWidget, IRecordCategories {
        QStringList recordCategories() const override { return {QStringLiteral("  0: 優先記録"), QStringLiteral("  5: 学童")}; }
    };
    auto* editor = new Editor;
    forms::showWidget(editor, QStringLiteral("frmRecordsStandIn"), false);
    frmPrintNew d;
    ASSERT_EQ(d.lstClass->count(), 2);
    EXPECT_EQ(d.lstClass->item(1)->text(), QStringLiteral("  5: 学童"));
}

} // namespace
