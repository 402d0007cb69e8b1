#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "fakeforms.h"
#include "platform/ui/msgbox.h"
#include "shell/frmMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <memory>

namespace {

void key(QWidget* w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

struct ToolBarFixture : ::testing::Test {
    void SetUp() override
    {
        main = std::make_unique<frmMain>();
        main->MDIForm_Initialize();
        main->GetMenuSet(true);
        forms::closeForm(main->initForm());
        settle();
        // Items as the event list makes them: event number in the first three characters.
        main->cmbProgLst()->addItems({"1   男 自由形 50m  ﾀｲﾑ決 2 ", "5   女 背泳ぎ 100m ﾀｲﾑ決 1 ",
                                      "5   女 背泳ぎ 100m 決勝  1 ", "12  混 ﾒﾄﾞﾚｰ 200m 予選  3 "});
        main->cmbProgLst()->setCurrentIndex(-1);
    }
    void TearDown() override
    {
        ui::MsgBoxScript quiet;
        main.reset();
        settle();
    }
    std::unique_ptr<frmMain> main;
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
    key(main->txtEvNo(), Qt::Key_Return);
    settle();
    EXPECT_EQ(main->cmbProgLst()->currentIndex(), 1);
    EXPECT_EQ(main->txtEvNo()->text(), QStringLiteral("5  "));
    EXPECT_EQ(main->txtKumi()->text(), QStringLiteral("1"));

    // An unknown event leaves the list and the heat alone.
    main->txtKumi()->setText("2");
    main->txtEvNo()->setFocus();
    main->txtEvNo()->setText("999");
    key(main->txtEvNo(), Qt::Key_Return);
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
    key(main->txtKumi(), Qt::Key_Return);
    EXPECT_EQ(forms::openForms("frmKSetOnline").size(), 1);
    EXPECT_FALSE(main->txtEvNo()->isEnabled());
    EXPECT_FALSE(main->txtKumi()->isEnabled());
    EXPECT_FALSE(main->cmbProgLst()->isEnabled());

    main->tbOnlineBar_ButtonClick(QStringLiteral("取込"));
    key(main->cmbProgLst(), Qt::Key_Return);
    EXPECT_EQ(forms::openForms("frmKSetOnline").size(), 1);

    main->tbOnlineBar_ButtonClick(QStringLiteral("TOVRA")); // other buttons do nothing
    forms::closeForms("frmKSetOnline");
    settle();
    main->tbOnlineBar_ButtonClick(QStringLiteral("TOVRA"));
    EXPECT_EQ(forms::openForms("frmKSetOnline").size(), 0);
    main->tbOnlineBar_ButtonClick(QStringLiteral("取込"));
    EXPECT_EQ(forms::openForms("frmKSetOnline").size(), 1);
}
