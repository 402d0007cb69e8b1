// The time settings and the timetable opened from the real main window's
// menu, as the operator reaches them.
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/db/meetdb.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "programme/frmSetProgTime.h"
#include "programme/frmSetProgTimeTable.h"
#include "programme/registerprogramme.h"
#include "shell/frmMain.h"

#include "programme_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>

TEST(ProgrammeTimeFromMainWindow, MenuOpensSettingsAndF3TheTimetableOfEveryEvent)
{
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    ASSERT_TRUE(subMakeAccessTable());
    meet.exec(QStringLiteral("UPDATE 大会設定 SET 始期間 = '2026/07/25', 終期間 = '2026/07/25'"));
    // ten events of one heat each, 50m of the first three strokes in turn
    const char* strokes[] = {"自由形", "背泳ぎ", "平泳ぎ"};
    for (int i = 1; i <= 10; ++i)
        meet.addEvent(i, i, 1 + i % 2, QString::fromUtf8(strokes[i % 3]), QStringLiteral("50m"),
                      QStringLiteral("タイム決勝"), 0, 1);

    programme::registerForms();
    auto main = std::make_unique<frmMain>();
    main->MDIForm_Initialize();
    main->show();
    main->GetMenuSet(true);
    forms::closeForm(main->initForm());
    settle();

    // Whether the menu entry is enabled depends on the access table and the meet period set above.
    ASSERT_TRUE(main->action(QStringLiteral("mnuSetProgTime"))->isEnabled());
    main->action(QStringLiteral("mnuSetProgTime"))->trigger();
    // A second trigger must not open another copy: the count check below requires exactly one
    // settings window.
    main->action(QStringLiteral("mnuSetProgTime"))->trigger();
    ASSERT_EQ(forms::openForms(QStringLiteral("frmSetProgTime")).size(), 1);
    auto* settings = qobject_cast<frmSetProgTime*>(forms::findForm(QStringLiteral("frmSetProgTime")));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->parentWidget(), nullptr);
    // The settings window's container opens at the top-left corner.
    EXPECT_EQ(settings->parentWidget()->pos(), QPoint(0, 0));
    // Column 2 holds the per-heat time of each stroke row. These durations, with the 9:00 start,
    // drive every start time checked below.
    settings->sprEvent->SetText(2, 1, QStringLiteral(" 1:00"));   // 自由形 50m
    settings->sprEvent->SetText(2, 2, QStringLiteral(" 1:50"));   // 背泳ぎ 50m
    settings->sprEvent->SetText(2, 3, QStringLiteral(" 2:40"));   // 平泳ぎ 50m
    settings->sprStart->SetText(1, 1, QStringLiteral(" 9:00"));

    sendKey(settings->sprEvent, Qt::Key_F3);
    // F3 goes first to the grid and then to the form itself. Whichever widget takes it, exactly
    // one timetable must be open afterwards.
    sendKey(settings, Qt::Key_F3);
    ASSERT_EQ(forms::openForms(QStringLiteral("frmSetProgTimeTable")).size(), 1);
    auto* table = qobject_cast<frmSetProgTimeTable*>(forms::findForm(QStringLiteral("frmSetProgTimeTable")));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->parentWidget()->pos(), QPoint(0, 0));
    // This script catches any message box that F5 raises while it computes the timetable.
    ui::MsgBoxScript boxes;
    sendKey(table, Qt::Key_F5);
    ui::Grid& g = *table->sprTable;
    // The timetable has one row per event, so the ten events give ten rows.
    ASSERT_EQ(g.MaxRows(), 10);
    // events 1, 2, 3, ... are 背泳ぎ 1:50, 平泳ぎ 2:40, 自由形 1:00, ... and
    // each start is the one before + its duration + 30 s, seconds dropped:
    // 9:00; 9:00 + 2:20 = 9:02:20; 9:02 + 3:10 = 9:05:10; 9:05 + 1:30 = 9:06:30 ...
    const QStringList expected = {"9:00", "9:02", "9:05", "9:06", "9:08", "9:11", "9:12", "9:14", "9:17", "9:18"};
    QStringList starts;
    for (int r = 1; r <= g.MaxRows(); ++r)
        starts << g.Text(frmSetProgTimeTable::ColStart, r);
    // Event 10 follows event 9 (自由形, 9:17). Adding 1:00 and the 30 s gap gives 9:18.
    EXPECT_EQ(starts, expected);

    // F10 asks for confirmation before it stores the times. The start is then written in hh:mm
    // form, so 9:18 becomes "09:18".
    boxes.answer(ui::vbOK);
    sendKey(table, Qt::Key_F10);
    EXPECT_EQ(meet.scalar(QStringLiteral("SELECT 時間 FROM プログラム WHERE 競技番号 = 10")).toString(),
              QStringLiteral("09:18"));

    // `quiet` is declared after `main` and would be destroyed first. Resetting `main` here keeps
    // the script active while the main window and its children close.
    ui::MsgBoxScript quiet;
    main.reset();
    settle();
}
