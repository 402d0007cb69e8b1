/*
 * Checks that the print options window opens only once, whether from the menu action or the tree
 * key, and that closing the main window after an option change asks to save and writes the chosen
 * value to the meet. It also checks that the point window is registered by name but has no tree
 * entry. The fixture builds the access table, registers the settings forms, starts the main window
 * and opens a meet, and TearDown closes the main window before unregistering both forms.
 */
#include "core/app/forms.h"
#include "platform/ui/msgbox.h"
#include "settings/frmSetPrint.h"
#include "settings/optiongroup.h"
#include "settings/registersettings.h"
#include "shell/frmMain.h"
#include "mainwindow_fixture.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QRadioButton>

namespace {

class SettingsWindows : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // ASSERT here stops SetUp, so the test body does not run against a missing table.
        ASSERT_TRUE(subMakeAccessTable());
        settings::registerForms();
        startMain();
        openMeet();
    }
    void TearDown() override
    {
        closeMain();
        // Both names are unregistered so registrations made by registerForms do not outlive the
        // fixture.
        forms::unregisterForm(QStringLiteral("frmSetPrint"));
        forms::unregisterForm(QStringLiteral("frmSetPoint"));
        MainWindowTest::TearDown();
    }
};

} // namespace

TEST_F(SettingsWindows, ThePrintOptionsOpenOnceFromTheMenuAndTheTreeAndAskWhenTheMainWindowCloses)
{
    main->action("mnuSetPrint")->trigger();
    settle();
    QPointer<frmSetPrint> f = qobject_cast<frmSetPrint*>(forms::findForm(QStringLiteral("frmSetPrint")));
    ASSERT_TRUE(f);
    // The tree route must bring the open window forward: the count below stays at one.
    EXPECT_TRUE(main->runTreeKey(QStringLiteral("SetPrint")));
    settle();
    EXPECT_EQ(forms::openForms(QStringLiteral("frmSetPrint")).size(), 1);

    // Choosing button 3 of group 5 changes the form, and that value is what the closing save must
    // write.
    f->optPrint[5]->button(3)->click();
    // Answers are used in order: the first Yes confirms leaving, the second confirms saving.
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);   // leave the program
    boxes.answer(ui::vbYes);   // save the print options
    main->close();
    settle();
    EXPECT_TRUE(boxes.prompts().contains(QStringLiteral("内容が変更されています。保存しますか？")))
        << boxes.prompts().join('/').toStdString();
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 団体名 FROM 大会設定")).toInt(), 3) << boxes.prompts().join('/').toStdString();
}

TEST_F(SettingsWindows, ThePointWindowIsKnownByNameButHasNoMenuItem)
{
    EXPECT_TRUE(forms::isRegistered(QStringLiteral("frmSetPoint")));
    // No tree key leads here, yet showForm still opens the window by its registered name.
    EXPECT_FALSE(main->runTreeKey(QStringLiteral("SetPoint")));
    ui::MsgBoxScript quiet;
    QWidget* w = forms::showForm(QStringLiteral("frmSetPoint"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ﾎﾟｲﾝﾄ条件"));
}
