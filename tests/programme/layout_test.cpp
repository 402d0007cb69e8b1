// Every programme window as the operator first sees it: no control covers
// another, no caption is cut, and the timetable's columns fit its grid.
#include "programme/frmMasProgram.h"
#include "programme/frmMasSensyuSub.h"
#include "programme/frmPrintTaikaiProgram.h"
#include "programme/frmSetProgTime.h"
#include "programme/frmSetProgTimeTable.h"
#include "programme_support.h"
#include "support/layoutcheck.h"

#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// A one-day relay event with a long stroke name and a class is enough to fill every column the
// timetable can show.
class ProgrammeLayout : public ProgrammeTest {
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        setPeriod(QStringLiteral("2026/07/25"), QStringLiteral("2026/07/26"));
        meet->addEvent(1, 1, 2, QStringLiteral("メドレーリレー"), QStringLiteral("400m"),
                       QStringLiteral("タイム決勝"), 0, 1);
        meet->exec(QStringLiteral("UPDATE プログラム SET 日付 = '2026/07/25', クラス番号 = 1"));
        meet->exec(QStringLiteral("DELETE FROM クラス"));
        meet->exec(QStringLiteral("INSERT INTO クラス (番号, クラス名称) VALUES (1, '中学生')"));
    }
    // A member so that every message box raised during a test is answered by the script and never
    // waits for a click.
    ui::MsgBoxScript boxes;
};

} // namespace

TEST_F(ProgrammeLayout, NoControlCoversAnotherOrCutsItsCaption)
{
    auto* settings = new frmSetProgTime;
    main.showChild(settings, true);
    // Taken from the entries, the timetable shows the longer mode between its brackets.
    settings->chkCalcType->setChecked(true);
    auto* table = new frmSetProgTimeTable(settings);
    main.showChild(table, true);
    auto* editor = new frmMasProgram;
    // The editor is given a fixed size, so its layout is checked at a known window size.
    editor->resize(1200, 800);
    main.showChild(editor, true);
    auto* print = new frmPrintTaikaiProgram;
    main.showChild(print, true);
    QApplication::processEvents();
    // layoutFaults returns a list of problems, joined here so a failure prints them all next to
    // the window's object name.
    for (QWidget* w : std::initializer_list<QWidget*>{settings, table, editor, print})
        EXPECT_EQ(layoutFaults(w).join(u'\n').toStdString(), "") << w->objectName().toStdString();
}

TEST_F(ProgrammeLayout, EveryTimetableColumnIsSeenWithoutScrollingSideways)
{
    auto* settings = new frmSetProgTime;
    main.showChild(settings, true);
    auto* table = new frmSetProgTimeTable(settings);
    main.showChild(table, true);
    for (bool classes : {false, true}) {
        // The column check runs with classes off and on, since turning classes on shows the class
        // column.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = ?"), {classes ? -1 : 0});
        table->CmdLoad_Click();
        QApplication::processEvents();
        ui::Grid& g = *table->sprTable;
        ASSERT_EQ(g.Text(frmSetProgTimeTable::ColStroke, 1), QStringLiteral("メドレーリレー"));
        // The width used is the row header, both frame edges and a vertical scroll bar's width.
        // Visible columns are then added, with grid column c being view column c - 1.
        int used = g.verticalHeader()->width() + 2 * g.frameWidth() + g.verticalScrollBar()->sizeHint().width();
        for (int c = 1; c <= frmSetProgTimeTable::ColCount; ++c)
            if (!g.ColHidden(c))
                used += g.columnWidth(c - 1);
        EXPECT_LE(used, g.width()) << (classes ? "with classes" : "without classes");
    }
}
