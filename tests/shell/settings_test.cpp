/*
 * Tests, through the real main window, that the menu-window view setting reaches the configuration
 * file only when the exit question is answered yes and is read back at the next start, that the
 * Denko_USE entry is read again by MDIForm_Load, and that the write-information reset empties
 * ACCESS_TABLE only after yes. ProgramFolder points gstrAppPath at a temporary folder so that
 * every funINIRead and funINIWrite here works on the test's own file.
 */
#include "core/app/appstate.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"
#include "shell/frmMain.h"
#include "support/meetfixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace {

// The configuration file of a program folder of the test's own.
struct ProgramFolder {
    // dir is declared first, so it exists before gstrAppPath is swapped. The destructor body
    // restores the saved path before the members are destroyed, so the folder is removed only
    // after nothing points at it.
    ProgramFolder() : saved(gstrAppPath) { gstrAppPath = dir.path(); }
    ~ProgramFolder() { gstrAppPath = saved; }
    QTemporaryDir dir;
    QString saved;
};

// The script lives for this call only, so the single yes goes to the exit question and close()
// must report that the window closed.
void closeWithYes(frmMain& main)
{
    ui::MsgBoxScript box;
    box.answer(ui::vbYes);
    EXPECT_TRUE(main.close());
}

} // namespace

TEST(MainSettings, TreePaneSettingIsWrittenAtExitAndReadAtTheNextStart)
{
    ProgramFolder prog;
    TempMeet meet; // opening a meet reads its programme into the tool bar
    {
        frmMain main;
        main.MDIForm_Initialize();
        main.GetMenuSet(true);
        EXPECT_TRUE(main.picMenuBar()->isHidden());
        main.action("mnuViewMenuWindow")->trigger();
        EXPECT_FALSE(main.picMenuBar()->isHidden());
        {   // No to the exit question writes nothing.
            ui::MsgBoxScript box;
            box.answer(ui::vbNo);
            EXPECT_FALSE(main.close());
            // Preset to true, so the expectation passes only if the read yields false, showing
            // that the refused exit left the setting unwritten.
            bool menu = true;
            funINIRead("SYSTEM", "MENU", menu);
            EXPECT_FALSE(menu);
        }
        closeWithYes(main);
    }
    // Preset to the opposite of the expected value, so only a real write by the accepted exit can
    // pass.
    bool menu = false;
    funINIRead("SYSTEM", "MENU", menu);
    EXPECT_TRUE(menu);

    frmMain next;
    next.MDIForm_Initialize();
    EXPECT_TRUE(next.picMenuBar()->isHidden()); // no meet yet
    next.GetMenuSet(true);
    EXPECT_TRUE(next.action("mnuViewMenuWindow")->isChecked());
    EXPECT_FALSE(next.picMenuBar()->isHidden());
    // Turned off meanwhile, it stays off through the initial menu: the
    // check mark exit writes is the operator's last choice.
    next.action("mnuViewMenuWindow")->trigger();
    // Closing and reopening the meet does not bring the bar back, because the unchecked item now
    // decides.
    next.GetMenuSet(false);
    next.GetMenuSet(true);
    EXPECT_TRUE(next.picMenuBar()->isHidden());
    EXPECT_FALSE(next.action("mnuViewMenuWindow")->isChecked());

    // The same instance is checked twice: "YES" is read at initialize, and after "1" is written,
    // MDIForm_Load reads the entry again and clears the flag.
    funINIWrite("DENKO", "Denko_USE", "YES");
    frmMain third;
    third.MDIForm_Initialize();
    EXPECT_TRUE(gblnDenkoUse);
    funINIWrite("DENKO", "Denko_USE", "1");
    third.MDIForm_Load();
    EXPECT_FALSE(gblnDenkoUse);
    ui::MsgBoxScript quiet;
}

TEST(MainSettings, WriteInformationResetDeletesEveryLockRowAfterYes)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    ASSERT_TRUE(subMakeAccessTable());
    // Two rows with different numbers and users, so the check covers every row and not just one.
    meet.exec("INSERT INTO ACCESS_TABLE (番号, lUID, 組, フラグ) VALUES (1010, 0, 0, -1)");
    meet.exec("INSERT INTO ACCESS_TABLE (番号, lUID, 組, フラグ) VALUES (2000, 5, 1, -1)");
    frmMain main;
    main.MDIForm_Initialize();
    {
        ui::MsgBoxScript box;
        box.answer(ui::vbNo);
        main.action("mnuSetWrite")->trigger();
        // After No, exactly one box was shown, the confirmation, and both rows are still there.
        ASSERT_EQ(box.shown().size(), 1u);
        EXPECT_EQ(box.shown()[0].prompt, QStringLiteral("書込み情報の初期化を行います。よろしいですか？"));
        EXPECT_EQ(box.shown()[0].title, QStringLiteral("データ管理情報初期化"));
        EXPECT_EQ(meet.scalar("SELECT COUNT(*) FROM ACCESS_TABLE").toInt(), 2);
    }
    ui::MsgBoxScript box;
    box.answer(ui::vbYes);
    // Yes brings a second box, the completion notice, after the confirmation.
    main.action("mnuSetWrite")->trigger();
    // The operator is told the rows are gone.
    ASSERT_EQ(box.shown().size(), 2u);
    EXPECT_EQ(box.shown()[1].prompt, QStringLiteral("書込み情報を初期化しました。"));
    EXPECT_EQ(box.shown()[1].title, QStringLiteral("データ管理情報初期化"));
    EXPECT_EQ(meet.scalar("SELECT COUNT(*) FROM ACCESS_TABLE").toInt(), 0);
}
