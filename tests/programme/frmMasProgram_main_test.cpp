// The programme editor inside the real main window: opened by its menu
// item, driven by the Edit menu and its function keys.
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/db/meetdb.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "programme/frmMasProgram.h"
#include "programme/registerprogramme.h"
#include "shell/frmMain.h"

#include "programme_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <memory>

TEST(ProgrammeFromMainWindow, MenuOpensOneEditorWhoseEditMenuDeleteAndF5RemoveTheEvent)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    ASSERT_TRUE(subMakeAccessTable());
    meet.exec(QStringLiteral("UPDATE 大会設定 SET 始期間 = '2026/07/25', 終期間 = '2026/07/26'"));
    meet.addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 2);
    meet.addEvent(2, 2, 2, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 2);
    meet.addHeatRow(1, 1, 4, 11);

    programme::registerForms();
    auto main = std::make_unique<frmMain>();
    main->MDIForm_Initialize();
    main->GetMenuSet(true);
    forms::closeForm(main->initForm());
    main->resize(1000, 700);
    main->show();
    settle();

    main->action(QStringLiteral("mnuMasProgram"))->trigger();
    main->action(QStringLiteral("mnuMasProgram"))->trigger();
    ASSERT_EQ(forms::openForms(QStringLiteral("frmMasProgram")).size(), 1);
    auto* f = qobject_cast<frmMasProgram*>(forms::findForm(QStringLiteral("frmMasProgram")));
    ASSERT_NE(f, nullptr);
    settle();
    // at the main window's top left, over its inner area
    auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    EXPECT_EQ(frame->size(), QSize(main->innerWidth(), main->innerHeight()));
    EXPECT_EQ(f->vasData->MaxRows(), 3);

    // the Edit menu's delete hides the selected event; F5 stores the programme
    f->vasData->SelectRows(1, 1);
    main->action(QStringLiteral("mnuEditDelete"))->trigger();
    EXPECT_TRUE(f->vasData->RowHidden(1));
    EXPECT_TRUE(f->GetUPD());
    ui::MsgBoxScript boxes;
    sendKey(f, Qt::Key_F5);
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("入力内容を保存しました")});
    EXPECT_EQ(meet.scalar(QStringLiteral("SELECT COUNT(*) FROM プログラム")).toInt(), 1);
    EXPECT_EQ(meet.scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター")).toInt(), 0);
    EXPECT_FALSE(f->GetUPD());

    // F10 closes without a question once everything is stored
    boxes.clear();
    sendKey(f, Qt::Key_F10);
    settle();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(forms::openForms(QStringLiteral("frmMasProgram")).isEmpty());

    main.reset();
    settle();
}
