#pragma once
// The real main window over a fresh meet, for the shell's tests.
#include "core/app/forms.h"
#include "platform/ui/msgbox.h"
#include "shell/frmMain.h"
#include "support/events.h"
#include "support/meetfixture.h"

#include <memory>

class MainWindowTest : public MeetFixture {
protected:
    void TearDown() override
    {
        closeMain();
        MeetFixture::TearDown();
    }
    // The main window as start-up leaves it: no meet open, the initial menu
    // in front. Shown when asked: children get their frames' final sizes
    // only in a shown window.
    void startMain(bool shown = false)
    {
        main = std::make_unique<frmMain>();
        main->MDIForm_Initialize();
        if (shown)
            main->show();
    }
    // A meet opened: the initial menu has gone, the menus are on (opening a
    // meet fills the tool bar's list from it).
    void openMeet()
    {
        main->GetMenuSet(true);
        forms::closeForm(main->initForm());
        settle();
    }
    void closeMain()
    {
        ui::MsgBoxScript quiet;   // closing children may ask
        main.reset();
        settle();
    }
    std::unique_ptr<frmMain> main;
};
