// The programme time settings: grid shapes, typed-cell checks, slot files.
#include "programme/frmSetProgTime.h"
#include "programme_support.h"

#include "core/app/appstate.h"
#include "platform/text/cp932.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

using ui::Grid;

namespace {

// Reads a whole file decoded from CP932. It returns "<missing>" when the file cannot be opened, so
// a comparison with a missing file fails with a readable value.
QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? cp932::decode(f.readAll()) : QStringLiteral("<missing>");
}

// A three-day meet gives the start grid six rows, two per day.
class TimeSettings : public ProgrammeTest {
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        setPeriod(QStringLiteral("2026/07/25"), QStringLiteral("2026/07/27"));
    }
};

} // namespace

TEST_F(TimeSettings, GridsTakeTheirShapeFromStrokesAndMeetPeriod)
{
    frmSetProgTime f;
    Grid& ev = *f.sprEvent;
    // Row 0 holds the distance titles and column 0 the stroke titles, so 7 x 7 grids of times sit
    // below and to the right of them.
    ASSERT_EQ(ev.MaxCols(), 7);
    ASSERT_EQ(ev.MaxRows(), 7);   // the template's strokes
    EXPECT_EQ(ev.Text(1, 0), QStringLiteral("２５ｍ"));
    EXPECT_EQ(ev.Text(7, 0), QStringLiteral("１５００ｍ"));
    EXPECT_EQ(ev.Text(0, 1), QStringLiteral("自由形"));
    EXPECT_EQ(ev.Text(0, 7), QStringLiteral("メドレーリレー"));
    EXPECT_EQ(ev.Text(0, 0), QStringLiteral("種目／距離"));

    Grid& st = *f.sprStart;
    ASSERT_EQ(st.MaxRows(), 6);   // three days
    EXPECT_EQ(st.Text(0, 1), QStringLiteral("１日目　　午前"));
    EXPECT_EQ(st.Text(0, 2), QStringLiteral("  　　　　　午後"));
    EXPECT_EQ(st.Text(0, 5), QStringLiteral("３日目　　午前"));
    EXPECT_EQ(st.Text(1, 0), QStringLiteral("開 始 時 間"));

    EXPECT_FALSE(f.chkCalcType->isChecked());
    EXPECT_FALSE(f.GetUPD());
    // Twenty slots are listed, each shown as its two-digit number, a full-width colon and its
    // name, which is empty when the slot has none.
    ASSERT_EQ(f.cbxFileList->count(), 20);
    EXPECT_EQ(f.cbxFileList->itemText(0), QStringLiteral("01："));
    EXPECT_EQ(f.cbxFileList->currentIndex(), 0);
}

TEST_F(TimeSettings, LongMeetsStopAtNinetyNineDays)
{
    setPeriod(QStringLiteral("2026/01/01"), QStringLiteral("2026/05/30"));   // 150 days
    frmSetProgTime f;
    // 150 days are capped at 99 days, so 2 x 99 = 198 rows. Days below 10 use a full-width digit,
    // and two-digit days use half-width digits with one space fewer.
    ASSERT_EQ(f.sprStart->MaxRows(), 198);
    EXPECT_EQ(f.sprStart->Text(0, 17), QStringLiteral("９日目　　午前"));
    EXPECT_EQ(f.sprStart->Text(0, 19), QStringLiteral("10日目　 午前"));
    EXPECT_EQ(f.sprStart->Text(0, 197), QStringLiteral("99日目　 午前"));

    setPeriod(QStringLiteral("2026/07/25"), QStringLiteral("2026/07/25"));
    frmSetProgTime one;
    // A one-day meet still gets both its morning and afternoon rows.
    EXPECT_EQ(one.sprStart->MaxRows(), 2);
}

TEST_F(TimeSettings, TypedCellsAreCheckedAndCut)
{
    auto* f = new frmSetProgTime;
    main.showChild(f, true);
    // Each case types into cell (1, 2) and expects the stored form. Start times are kept as h:mm
    // up to at least 25:00. Event cells drop a fraction ("1:05.5" becomes " 1:05"), read three
    // digits as m:ss and right-align seconds-only values in five characters.
    const struct { Grid* grid; const char* typed; const char* kept; } cases[] = {
        {f->sprStart, "930", " 9:30"},   {f->sprStart, "13:00", "13:00"}, {f->sprStart, "25:00", "25:00"},
        {f->sprEvent, "1:05.5", " 1:05"}, {f->sprEvent, "45", "   45"},  {f->sprEvent, "5", "    5"},
        {f->sprEvent, "230", " 2:30"},
    };
    for (const auto& c : cases) {
        ui::MsgBoxScript boxes;
        typeInto(*c.grid, 1, 2, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.grid->Text(1, 2), QString::fromUtf8(c.kept)) << c.typed;
        EXPECT_TRUE(boxes.shown().empty()) << c.typed;
    }
    EXPECT_TRUE(f->GetUPD());

    // Each refused value, the empty string among them, empties the cell that held " 1:00" and
    // shows exactly one range message titled タイム入力チェック.
    for (const char* bad : {"160", "10000", "abc", ""}) {
        ui::MsgBoxScript boxes;
        f->sprEvent->SetText(3, 4, QStringLiteral(" 1:00"));
        typeInto(*f->sprEvent, 3, 4, QString::fromUtf8(bad));
        EXPECT_EQ(f->sprEvent->Text(3, 4), QString()) << bad;
        ASSERT_EQ(boxes.shown().size(), 1u) << bad;
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("入力範囲外です。"));
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("タイム入力チェック"));
        // the event grid moves one column to the left of the refused cell
        EXPECT_EQ(f->sprEvent->ActiveCol(), 2) << bad;
    }
}

TEST_F(TimeSettings, DeleteKeyEmptiesTheSelectionWithoutMessages)
{
    auto* f = new frmSetProgTime;
    main.showChild(f, true);
    for (int c = 1; c <= 3; ++c)
        f->sprEvent->SetText(c, 1, QStringLiteral(" 1:00"));
    // Selects columns 1 and 2 of row 1. Column 3 lies outside the selection and keeps its value.
    f->sprEvent->SetSelection(1, 1, 2, 1);
    ui::MsgBoxScript boxes;
    sendKey(f->sprEvent, Qt::Key_Delete);
    EXPECT_EQ(f->sprEvent->Text(1, 1), QString());
    EXPECT_EQ(f->sprEvent->Text(2, 1), QString());
    EXPECT_EQ(f->sprEvent->Text(3, 1), QStringLiteral(" 1:00"));
    // Unlike typing an empty value, Delete shows no message yet still sets the changed flag.
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(f->GetUPD());
}

TEST_F(TimeSettings, SlotRoundTripThroughItsThreeFiles)
{
    {
        frmSetProgTime f;
        f.sprEvent->SetText(3, 1, QStringLiteral(" 2:30"));
        f.sprEvent->SetText(7, 7, QStringLiteral("20:05"));
        f.sprEvent->SetText(1, 4, QStringLiteral("   45"));
        f.sprStart->SetText(1, 1, QStringLiteral(" 9:30"));
        f.sprStart->SetText(1, 4, QStringLiteral("13:00"));
        // Index 2 is the slot shown as 03. The save asks first, then stores the slot as the
        // default, as its second message says.
        f.cbxFileList->setCurrentIndex(2);
        // a quote and a comma inside the identifier must not break its file
        f.txtFileName->setText(QStringLiteral(" 県大会\"夏\",予選 "));
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbOK);
        f.CmdSave_Click();
        ASSERT_EQ(boxes.prompts(),
                  QStringList({"ファイルＮｏ．03に現在の設定を保存してよろしいですか？", "デフォルトに設定しました。"}));
        EXPECT_EQ(f.cbxFileList->itemText(2), QStringLiteral("03：県大会\"夏\",予選"));
        EXPECT_EQ(f.txtFileName->text(), QStringLiteral("県大会\"夏\",予選"));
        EXPECT_FALSE(f.GetUPD());
    }
    // the files: one line per grid row, cells joined by ","
    const QString events = fileText(programDir() + QStringLiteral("/03_Event.txt"));
    // The first event line holds seven cells for seven distance columns, only the third filled.
    // Lines end in CRLF.
    EXPECT_TRUE(events.startsWith(QStringLiteral(",, 2:30,,,,\r\n"))) << events.toStdString();
    // The start file holds one line per start-grid row, six for this three-day meet.
    EXPECT_EQ(fileText(programDir() + QStringLiteral("/03_Start.txt")),
              QStringLiteral(" 9:30\r\n\r\n\r\n13:00\r\n\r\n\r\n"));

    // A new window reads slot names back from the files, so the saved name already shows before
    // any load.
    frmSetProgTime g;
    EXPECT_EQ(g.cbxFileList->itemText(2), QStringLiteral("03：県大会\"夏\",予選"));
    g.cbxFileList->setCurrentIndex(2);
    ui::MsgBoxScript boxes;
    g.CmdLoad_Click();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(u'|').toStdString();
    EXPECT_EQ(g.sprEvent->Text(3, 1), QStringLiteral(" 2:30"));
    EXPECT_EQ(g.sprEvent->Text(7, 7), QStringLiteral("20:05"));
    EXPECT_EQ(g.sprEvent->Text(1, 4), QStringLiteral("   45"));
    EXPECT_EQ(g.sprEvent->Text(2, 1), QString());
    EXPECT_EQ(g.sprStart->Text(1, 1), QStringLiteral(" 9:30"));
    EXPECT_EQ(g.sprStart->Text(1, 4), QStringLiteral("13:00"));
    // Loading keeps the grid shape of the current meet, and title cells come from the meet, not
    // from the files.
    EXPECT_EQ(g.sprStart->MaxRows(), 6);
    EXPECT_EQ(g.sprEvent->Text(0, 1), QStringLiteral("自由形"));   // titles rewritten
    EXPECT_FALSE(g.GetUPD());
}

// Six starts are saved into the default slot, then read into a two-day meet. Only the first four
// rows fit and are kept, and their titles follow the new period.
TEST_F(TimeSettings, LoadIntoAShorterMeetKeepsTheRowsThatFit)
{
    {
        frmSetProgTime f;
        for (int r = 1; r <= 6; ++r)
            f.sprStart->SetText(1, r, QStringLiteral(" 9:0") + QString::number(r));
        ui::MsgBoxScript boxes;
        f.CmdSave_Click();
    }
    setPeriod(QStringLiteral("2026/07/25"), QStringLiteral("2026/07/26"));
    frmSetProgTime g;
    ui::MsgBoxScript boxes;
    g.CmdLoad_Click();
    ASSERT_EQ(g.sprStart->MaxRows(), 4);
    EXPECT_EQ(g.sprStart->Text(1, 4), QStringLiteral(" 9:04"));
    EXPECT_EQ(g.sprStart->Text(0, 4), QStringLiteral("  　　　　　午後"));
}

TEST_F(TimeSettings, MissingSlotFiles)
{
    frmSetProgTime f;
    // SetText fills cells without setting the changed flag, which is why no unsaved-changes
    // question appears in the loads below.
    f.sprEvent->SetText(1, 1, QStringLiteral(" 1:00"));
    f.sprStart->SetText(1, 1, QStringLiteral(" 9:00"));

    // no identifier file: refused, even with both grid files present
    {
        QFile e(programDir() + QStringLiteral("/05_Event.txt"));
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        e.write("1:00\r\n");
    }
    // Index 4 is slot 05, whose event file exists while its name file does not. The load is
    // refused and the grid is untouched.
    f.cbxFileList->setCurrentIndex(4);
    {
        ui::MsgBoxScript boxes;
        f.CmdLoad_Click();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("設定ファイルがありません。ファイルＮｏ．を確認して下さい"));
        EXPECT_EQ(f.sprEvent->Text(1, 1), QStringLiteral(" 1:00"));
    }

    // identifier and start files but no event file: the event grid stays,
    // the start grid is read, the flag clears
    ASSERT_TRUE(frmSetProgTime::writeSlotName(6, QStringLiteral("x")));
    {
        QFile s(programDir() + QStringLiteral("/06_Start.txt"));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("10:15\r\n");
    }
    f.cbxFileList->setCurrentIndex(5);
    f.sprEvent->SetText(2, 2, QStringLiteral(" 2:00"));
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbOK);   // the unsaved-changes question is not asked: nothing typed
        f.CmdLoad_Click();
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.prompts().join(u'|').toStdString();
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("設定ファイルがありません｡デフォルト設定を行って下さい。"));
        // The message title names the grid file that could not be found.
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("設定ファイルの未検出(06_Event.txt)"));
    }
    EXPECT_EQ(f.sprEvent->Text(2, 2), QStringLiteral(" 2:00"));
    EXPECT_EQ(f.sprStart->Text(1, 1), QStringLiteral("10:15"));
    // A load clears the flag even when one of its grid files was missing.
    EXPECT_FALSE(f.GetUPD());
}

TEST_F(TimeSettings, GridFileThatCannotBeWrittenOrRead)
{
    // a folder where the slot's event file belongs: it can be neither
    // replaced nor read, while the start file can
    ASSERT_TRUE(QDir(programDir()).mkdir(QStringLiteral("02_Event.txt")));
    auto* f = new frmSetProgTime;
    main.showChild(f, true);
    f->cbxFileList->setCurrentIndex(1);
    f->txtFileName->setText(QStringLiteral("予選"));
    typeInto(*f->sprEvent, 1, 1, QStringLiteral("45"));
    f->sprStart->SetText(1, 1, QStringLiteral(" 9:00"));
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbOK);
        f->CmdSave_Click();
        // no completion message after a failed file, but the other file,
        // the slot list and the flag are done all the same
        ASSERT_EQ(boxes.prompts(), QStringList({"ファイルＮｏ．02に現在の設定を保存してよろしいですか？",
                                                "ファイルが正しく保存されませんでした。処理を中断します。"}));
        EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("デフォルト設定保存(02_Event.txt)"));
        // The failure message is shown with the critical style.
        EXPECT_EQ(boxes.shown()[1].buttons & 0x70, int(ui::vbCritical));
    }
    EXPECT_EQ(fileText(programDir() + QStringLiteral("/02_Start.txt")).left(7), QStringLiteral(" 9:00\r\n"));
    EXPECT_EQ(f->cbxFileList->itemText(1), QStringLiteral("02：予選"));
    EXPECT_FALSE(f->GetUPD());

    f->sprStart->SetText(1, 1, QStringLiteral("10:00"));
    {
        ui::MsgBoxScript boxes;
        f->CmdLoad_Click();
        ASSERT_EQ(boxes.prompts(), QStringList({"ファイルの読み込みに失敗しました。処理を中断します。"}));
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("設定ファイル読込エラー(02_Event.txt)"));
        EXPECT_EQ(boxes.shown()[0].buttons & 0x70, int(ui::vbCritical));
    }
    // The failed event file does not stop the start grid from being read, and its 10:00 is
    // replaced by the saved 9:00.
    EXPECT_EQ(f->sprStart->Text(1, 1), QStringLiteral(" 9:00"));   // the other grid is read
    EXPECT_FALSE(f->GetUPD());
}

TEST_F(TimeSettings, ChangedFlagGuardsLoadAndClose)
{
    auto* f = new frmSetProgTime;
    main.showChild(f, true);
    // the two クリア buttons leave the flag as it was, clear or set
    auto clearBoth = [f] {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbOK);
        boxes.answer(ui::vbOK);
        f->CmdDelEvent_Click();
        f->CmdDelStart_Click();
        EXPECT_EQ(boxes.prompts(), QStringList({"競技別時間をクリアしますか？", "競技開始時間をクリアしますか？"}));
    };
    f->sprStart->SetText(1, 1, QStringLiteral(" 9:00"));
    clearBoth();
    EXPECT_EQ(f->sprStart->Text(1, 1), QString());
    EXPECT_FALSE(f->GetUPD());
    typeInto(*f->sprEvent, 1, 1, QStringLiteral("45"));
    ASSERT_TRUE(f->GetUPD());
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbCancel);
        // With unsaved changes, closing asks first, and Cancel keeps the window open.
        f->CmdEnd_Click();
        EXPECT_EQ(boxes.prompts(), QStringList({"設定が保存されていません。終了してよろしいですか？"}));
        EXPECT_TRUE(f->isVisible());
    }
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbCancel);
        // Loading over unsaved changes asks first, and Cancel keeps the typed cell.
        f->CmdLoad_Click();
        EXPECT_EQ(boxes.prompts(), QStringList({"表示中の設定は消去されますがよろしいですか？"}));
        EXPECT_EQ(f->sprEvent->Text(1, 1), QStringLiteral("   45"));
    }
    clearBoth();
    EXPECT_EQ(f->sprEvent->Text(1, 1), QString());
    EXPECT_TRUE(f->GetUPD());
    typeInto(*f->sprEvent, 1, 1, QStringLiteral("45"));
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbOK);
        // cmdClear empties the grid and also clears the flag. The later close therefore asks
        // nothing, and the one message counted is cmdClear's own.
        f->cmdClear_Click();
        EXPECT_EQ(f->sprEvent->Text(1, 1), QString());
        EXPECT_FALSE(f->GetUPD());
        f->CmdEnd_Click();
        EXPECT_EQ(boxes.shown().size(), 1u);   // closes without asking
        EXPECT_FALSE(f->isVisible());
    }
}
