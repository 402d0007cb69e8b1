// The capture window opened from the real main window's online tool bar.
#include "capture/frmKSetOnline.h"

#include "core/app/forms.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "app/registerall.h"
#include "shell/Main.h"
#include "shell/frmMain.h"
#include "support/events.h"
#include "support/meetfixture.h"
#include "support/keys.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

namespace {

} // namespace

// Each test builds a real frmMain over the fixture's meet and keeps it in main, so that TearDown
// can take it down before the fixture's own tear-down runs.
class CaptureFromToolBar : public WindowFixture {
protected:
    void TearDown() override
    {
        {
            // Any message box raised while the main window and its children close is recorded and
            // answered by this script; its scope ends before WindowFixture::TearDown.
            ui::MsgBoxScript quiet;
            main.reset();
            settle();
        }
        WindowFixture::TearDown();
    }
    std::unique_ptr<frmMain> main;
};

TEST_F(CaptureFromToolBar, EventAndHeatTypedOpenTheCaptureWindow)
{
    // UID 100 is event 12 with three heats; heat 2 lane 4 holds swimmer 1 with a goal of 58.10,
    // and the 58.00 record is what the window's record grid shows.
    meet->addEvent(100, 12, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 3);
    meet->addSwimmer(1, QStringLiteral("山田太郎"));
    meet->addHeatRow(100, 2, 4, 1, QStringLiteral("   58.10"));
    meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 0}, {"記録名称番号", 6}, {"性別", 1}, {"種目", "自由形"},
                                           {"距離", "100m"}, {"記録", "   58.00"}});
    subRegisterForms();
    main = std::make_unique<frmMain>();
    main->MDIForm_Initialize();
    main->resize(1280, 900);
    main->show();
    main->GetMenuSet(true);
    forms::closeForm(main->initForm());
    settle();

    main->txtEvNo()->setText(QStringLiteral("12"));
    main->txtKumi()->setText(QStringLiteral("2"));
    // Return in the heat box opens the capture window for event 12 heat 2; settle lets it finish
    // opening before it is looked up by name.
    sendKey(main->txtKumi(), Qt::Key_Return);
    settle();
    auto* w = qobject_cast<frmKSetOnline*>(forms::findForm(QStringLiteral("frmKSetOnline")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("競技No.12")));
    // Row 4 of the heat grid is lane 4, so swimmer 1's name shows there.
    EXPECT_EQ(w->vasOnline->Text(3, 4), QStringLiteral("山田太郎"));
    EXPECT_EQ(w->vasNewRec->Text(5, 1), QStringLiteral("   58.00"));
    // The heat box stays disabled while the capture window is open and is enabled again once F10
    // closes it.
    EXPECT_FALSE(main->txtKumi()->isEnabled());
    // No Edit-menu command acts on the capture grids.
    main->funMenuAttribute(w);
    EXPECT_FALSE(main->mnuEdit()->isEnabled());
    // A second request opens no second window.
    main->tbOnlineBar_ButtonClick(QStringLiteral("取込"));
    EXPECT_EQ(forms::openForms(QStringLiteral("frmKSetOnline")).size(), 1);
    // Setting that environment variable to a file path saves an image of the main window with the
    // capture window open.
    if (qEnvironmentVariableIsSet("MARLUNE_SHOT"))
        main->grab().save(qEnvironmentVariable("MARLUNE_SHOT"));

    // F10 hands the next heat to the tool bar and closes; nothing was typed,
    // so the heat's rows stay as they are.
    ui::MsgBoxScript boxes;
    sendKey(w->vasOnline, Qt::Key_F10);
    settle();
    EXPECT_EQ(forms::openForms(QStringLiteral("frmKSetOnline")).size(), 0);
    // F10 moved on to heat 3 of 3, which is still within event 12.
    EXPECT_EQ(main->txtKumi()->text(), QStringLiteral("3"));
    EXPECT_TRUE(main->txtKumi()->isEnabled());
    EXPECT_TRUE(boxes.shown().empty());
    // Opening and leaving the heat wrote no extra rows: heat 2 still has only its one seeded lane,
    // and that lane's goal is untouched.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター WHERE UID = 100 AND 組 = 2")).toInt(), 1);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT ゴール FROM 記録マスター WHERE UID = 100 AND 組 = 2 AND 水路 = 4")).toString(),
              QStringLiteral("   58.10"));
}

// A start the capture window cannot load (an event without that heat, an
// event not in the programme) says why and opens no empty window: the tool
// bar stays usable for the corrected number.
TEST_F(CaptureFromToolBar, ARefusedStartOpensNoWindow)
{
    // Here event 12 has two heats, which gives the 1～2組 range that the refusals quote.
    meet->addEvent(100, 12, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 2);
    subRegisterForms();
    main = std::make_unique<frmMain>();
    main->MDIForm_Initialize();
    main->show();
    main->GetMenuSet(true);
    forms::closeForm(main->initForm());
    settle();
    struct Case {
        const char* event;
        const char* heat;
        const char* message;
    };
    // An empty heat box is reported as heat 0, and event 99 is refused with the programme lookup's
    // own message.
    const Case cases[] = {{"12", "", "競技No.12 に 0組 はありません。（1～2組）"},
                          {"12", "3", "競技No.12 に 3組 はありません。（1～2組）"},
                          {"99", "1", "[funGetProgSetting:この番号は登録されていません。ご確認ください。"}};
    for (const Case& c : cases) {
        // Labels any failure with its event and heat, for example 12-3.
        SCOPED_TRACE(c.event + std::string("-") + c.heat);
        ui::MsgBoxScript boxes;
        main->txtEvNo()->setText(QString::fromLatin1(c.event));
        main->txtKumi()->setText(QString::fromLatin1(c.heat));
        main->tbOnlineBar_ButtonClick(QStringLiteral("取込"));
        settle();
        EXPECT_EQ(forms::openForms(QStringLiteral("frmKSetOnline")).size(), 0);
        ASSERT_FALSE(boxes.shown().empty());
        // Only the start of the first box is compared, and the full prompt is printed when it
        // differs.
        EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QString::fromUtf8(c.message))) << boxes.shown()[0].prompt.toStdString();
        // Both boxes stay enabled after a refusal, because no window has taken them over.
        EXPECT_TRUE(main->txtEvNo()->isEnabled());
        EXPECT_TRUE(main->txtKumi()->isEnabled());
    }
    main->txtKumi()->setText(QStringLiteral("2"));
    main->txtEvNo()->setText(QStringLiteral("12"));
    main->tbOnlineBar_ButtonClick(QStringLiteral("取込"));
    // There is no settle here: the window is already counted when the click returns, and the heat
    // box is disabled at once.
    EXPECT_EQ(forms::openForms(QStringLiteral("frmKSetOnline")).size(), 1);
    EXPECT_FALSE(main->txtKumi()->isEnabled());
}
