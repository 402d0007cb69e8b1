#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/text/bytetext.h"
#include "fakeforms.h"
#include "platform/ui/msgbox.h"
#include "shell/frmMain.h"

#include "mainwindow_fixture.h"
#include "support/keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <memory>

namespace {

struct ToolBarFixture : MainWindowTest {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The event list reads them when the meet opens: event number in the
        // first three characters.
        meet->addEvent(10, 1, 1, "自由形", "50m", "タイム決勝", 0, 2);
        meet->addEvent(20, 5, 2, "背泳ぎ", "100m", "タイム決勝", 0, 1);
        meet->addEvent(30, 5, 2, "背泳ぎ", "100m", "決勝", 0, 1);
        meet->addEvent(40, 12, 3, "メドレーリレー", "200m", "予選", 0, 3);
        startMain();
        openMeet();
    }
    FormRegistration reg;
};

} // namespace

TEST_F(ToolBarFixture, EventLookupComparesTheTrimmedEventNumber)
{
    struct Case { const char* typed; int index; };
    const Case cases[] = {{"5", 1}, {" 5 ", 1}, {"12", 3}, {"1", 0}, {"05", -1}, {"５", -1}, {"999", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(main->getProgListindex(QString::fromUtf8(c.typed)), c.index) << c.typed;
    main->cmbProgLst()->clear();
    EXPECT_EQ(main->getProgListindex("1"), -1);
}

TEST_F(ToolBarFixture, TypingAnEventNumberChoosesTheItemAndHeatOne)
{
    main->show();
    main->txtEvNo()->setFocus();
    main->txtEvNo()->setText("5");
    main->txtKumi()->setText("3");
    pressKey(main->txtEvNo(), Qt::Key_Return);
    settle();
    EXPECT_EQ(main->cmbProgLst()->currentIndex(), 1);
    EXPECT_EQ(main->txtEvNo()->text(), QStringLiteral("5  "));
    EXPECT_EQ(main->txtKumi()->text(), QStringLiteral("1"));
    EXPECT_EQ(main->txtKumi()->selectedText(), QStringLiteral("1")); // typed over at once

    // An unknown event leaves the list and the heat alone.
    main->txtKumi()->setText("2");
    main->txtEvNo()->setFocus();
    main->txtEvNo()->setText("999");
    pressKey(main->txtEvNo(), Qt::Key_Return);
    settle();
    EXPECT_EQ(main->cmbProgLst()->currentIndex(), 1);
    EXPECT_EQ(main->txtKumi()->text(), QStringLiteral("2"));
    EXPECT_EQ(main->txtEvNo()->text(), QStringLiteral("999"));

    // Another window making an item current counts as a choice.
    main->cmbProgLst()->setCurrentIndex(3);
    EXPECT_EQ(main->txtEvNo()->text(), QStringLiteral("12 "));
    EXPECT_EQ(main->txtKumi()->text(), QStringLiteral("1"));
}

TEST_F(ToolBarFixture, CaptureStartsOnceAndLocksTheInputs)
{
    reg.editor("frmKSetOnline");
    main->txtEvNo()->setText("");
    pressKey(main->txtKumi(), Qt::Key_Return);
    EXPECT_EQ(forms::openForms("frmKSetOnline").size(), 1);
    EXPECT_FALSE(main->txtEvNo()->isEnabled());
    EXPECT_FALSE(main->txtKumi()->isEnabled());
    EXPECT_FALSE(main->cmbProgLst()->isEnabled());

    main->tbOnlineBar_ButtonClick(QStringLiteral("取込"));
    pressKey(main->cmbProgLst(), Qt::Key_Return);
    EXPECT_EQ(forms::openForms("frmKSetOnline").size(), 1);

    main->tbOnlineBar_ButtonClick(QStringLiteral("TOVRA")); // other buttons do nothing
    forms::closeForms("frmKSetOnline");
    settle();
    main->tbOnlineBar_ButtonClick(QStringLiteral("TOVRA"));
    EXPECT_EQ(forms::openForms("frmKSetOnline").size(), 0);
    main->tbOnlineBar_ButtonClick(QStringLiteral("取込"));
    EXPECT_EQ(forms::openForms("frmKSetOnline").size(), 1);
}

TEST(ToolBarEventList, FillsFromTheOpenMeetInEventOrderWithFixedWidthFields)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    meet.addEvent(30, 5, 2, "背泳ぎ", "100m", "決勝", 0, 1);
    meet.addEvent(10, 5, 2, "背泳ぎ", "100m", "予選", 0, 3);
    meet.addEvent(20, 1, 1, "自由形", "50m", "タイム決勝", 1, 12);
    meet.addEvent(40, 1000, 3, "メドレーリレー", "200m", "準決勝", 2, 0);
    meet.addEvent(60, 7, 0, "", "", "", 0, 0);
    meet.exec("UPDATE プログラム SET 組 = NULL, 性別 = NULL, 種目 = NULL, 距離 = NULL WHERE UID = 60");
    meet.insert("クラス", {{"番号", 1}, {"クラス名称", "小学生低学年の部"}});
    meet.insert("クラス", {{"番号", 2}, {"クラス名称", "一般"}});

    frmMain main;
    main.MDIForm_Initialize();
    main.txtEvNo()->setText("12");
    main.GetMenuSet(true);
    // Without classes: number 3, sex 2, stroke 6, distance 5, round 5, heats 2;
    // half-width where a form exists, a double-byte character cut in half a blank.
    const QStringList plain = {
        QStringLiteral("1   男 自由形 50m   ﾀｲﾑ決 12"),
        QStringLiteral("5   女 背泳ぎ 100m  予選  3 "),
        QStringLiteral("5   女 背泳ぎ 100m  決勝  1 "),
        QStringLiteral("7%1").arg(QString(27, QLatin1Char(' '))),
        QStringLiteral("    混 ﾒﾄﾞﾚｰﾘ 200m  準決  0 "),
    };
    QStringList items;
    for (int i = 0; i < main.cmbProgLst()->count(); ++i)
        items << main.cmbProgLst()->itemText(i);
    EXPECT_EQ(items, plain);
    for (const auto& it : items)
        EXPECT_EQ(LenByte(it), 28) << it.toStdString();
    EXPECT_EQ(main.cmbProgLst()->currentIndex(), -1);
    EXPECT_EQ(main.txtEvNo()->text(), QStringLiteral("12")); // the box stays as it was
    EXPECT_EQ(main.getProgListindex("5"), 1);                // the smaller UID of event 5
    EXPECT_EQ(main.getProgListindex("1000"), -1);

    // With classes the class name stands before the heats, cut to 10 bytes.
    meet.exec("UPDATE 大会設定 SET クラス分け = -1");
    main.GetMenuSet(false);
    main.GetMenuSet(true);
    ASSERT_EQ(main.cmbProgLst()->count(), 5);
    EXPECT_EQ(main.cmbProgLst()->itemText(0), QStringLiteral("1   男 自由形 50m   ﾀｲﾑ決 小学生低学 12"));
    EXPECT_EQ(main.cmbProgLst()->itemText(1), QStringLiteral("5   女 背泳ぎ 100m  予選             3 "));
    EXPECT_EQ(main.cmbProgLst()->itemText(4), QStringLiteral("    混 ﾒﾄﾞﾚｰﾘ 200m  準決  一般       0 "));
    for (int i = 0; i < main.cmbProgLst()->count(); ++i)
        EXPECT_EQ(LenByte(main.cmbProgLst()->itemText(i)), 39);

    // A meet whose programme cannot be read: the error box, and an empty list.
    meet.exec("DROP TABLE クラス");
    ui::MsgBoxScript box;
    main.GetMenuSet(false);
    main.GetMenuSet(true);
    EXPECT_EQ(main.cmbProgLst()->count(), 0);
    ASSERT_EQ(box.shown().size(), 1u);
    EXPECT_TRUE(box.shown()[0].prompt.startsWith(QStringLiteral("[Err_getProg_List:"))) << box.shown()[0].prompt.toStdString();
    EXPECT_EQ(main.getProgListindex(""), -1);
}

// A new meet: the list is read empty when it opens, the programme is
// registered afterwards, and the first event typed still gets heat 1.
TEST_F(MainWindowTest, AnEventRegisteredAfterTheMeetOpenedIsChosenWithHeatOne)
{
    startMain(true);
    openMeet();
    ASSERT_EQ(main->cmbProgLst()->count(), 0);
    meet->addEvent(10, 1, 1, "自由形", "50m", "予選", 0, 2);
    meet->addEvent(20, 2, 2, "自由形", "50m", "予選", 0, 2);
    main->txtEvNo()->setFocus();
    main->txtEvNo()->setText("2");
    pressKey(main->txtEvNo(), Qt::Key_Return);
    settle();
    EXPECT_EQ(main->cmbProgLst()->count(), 2);
    EXPECT_EQ(main->cmbProgLst()->currentIndex(), 1);
    EXPECT_EQ(main->txtKumi()->text(), QStringLiteral("1"));
    // A number that is not in the programme still leaves the heat alone.
    main->txtKumi()->setText("2");
    main->txtEvNo()->setFocus();
    main->txtEvNo()->setText("7");
    pressKey(main->txtEvNo(), Qt::Key_Return);
    settle();
    EXPECT_EQ(main->txtKumi()->text(), QStringLiteral("2"));
    EXPECT_EQ(main->cmbProgLst()->count(), 2);
}

// Leaving the meet empties the event and heat boxes with the event list:
// the meet opened next shows no event of the one before.
TEST_F(ToolBarFixture, ReopeningAMeetStartsWithEmptyEventAndHeat)
{
    main->txtEvNo()->setText("12 ");
    main->txtKumi()->setText("2");
    main->cmbProgLst()->setCurrentIndex(3);
    main->GetMenuSet(false);
    main->GetMenuSet(true);
    EXPECT_EQ(main->txtEvNo()->text(), QString());
    EXPECT_EQ(main->txtKumi()->text(), QString());
    EXPECT_EQ(main->cmbProgLst()->currentIndex(), -1);
}
