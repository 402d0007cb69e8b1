// The programme editor: loading, editing in the grid, the row rules and the
// distance advice, the date change and closing.
#include "frmMasProgram_support.h"

#include "core/app/forms.h"
#include "platform/ui/inputbox.h"
#include "programme/frmMasProgram.h"

#include <QApplication>
#include <QKeyEvent>

using ui::Grid;
using P = frmMasProgram;

namespace {

// Collects columns 1 to ColCount and skips column 0, which holds the "*" change mark, so
// comparisons cover event data only.
QStringList rowOf(Grid& g, int row)
{
    QStringList out;
    for (int c = 1; c <= P::ColCount; ++c)
        out << g.Text(c, row);
    return out;
}

// A complete row that passes every rule (the meet runs 2026/07/25 to 27).
void fillValidRow(Grid& g, int row, int no)
{
    // Clearing first stops values from an earlier case, such as another round or an emptied cell,
    // from carrying into this row.
    g.ClearRange(1, row, P::ColCount, row);
    g.SetText(P::ColNo, row, QString::number(no));
    g.SetText(P::ColSex, row, QStringLiteral("1:男子"));
    g.SetText(P::ColStroke, row, QStringLiteral("1:自由形"));
    g.SetText(P::ColDistance, row, QStringLiteral("3:100m"));
    // The rules cases vary this base: a heats round with 2 heats. Rounds that fix the heats count
    // are measured against that 2.
    g.SetText(P::ColRound, row, QStringLiteral("1:予選"));
    g.SetText(P::ColHeats, row, QStringLiteral("2"));
    g.SetText(P::ColDate, row, QStringLiteral("2026/07/25"));
}

// The three fixtures differ only in name and serve to group the tests.
class ProgrammeLoad : public ProgrammeEditorTest {};
class ProgrammeEdit : public ProgrammeEditorTest {};
class ProgrammeRules : public ProgrammeEditorTest {};

} // namespace

TEST_F(ProgrammeLoad, ShowsEveryEventInNumberOrderWithItsListTexts)
{
    // SWPNT row 1 gives the point list its text, so UID 7's Point 1 shows as "1:標準". UID 40000's
    // Point 4 has no text and shows as "4:".
    meet->insert(QStringLiteral("SWPNT"), {{"FLDA", 1}, {"FLDV", "標準"}});
    meet->addEvent(7, 2, 2, QStringLiteral("背泳ぎ"), QStringLiteral("50m"), QStringLiteral("決勝"), 0, 1);
    meet->addEvent(3, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 3);
    // Only UID 7 gets a time, a 午前午後 value and a 競技面 value, so only its row shows list texts for
    // them.
    meet->exec(QStringLiteral("UPDATE プログラム SET Point = 1, 時間 = '09:30', 午前午後 = 1, 競技面 = 2 WHERE UID = 7"));
    // a UID beyond 16 bits; a stroke, class and point table the lists do not hold
    meet->insert(QStringLiteral("プログラム"),
                 {{"UID", 40000}, {"競技番号", 3}, {"印刷用番号", 0}, {"性別", 3}, {"種目", "犬かき"},
                  {"距離", "50m"}, {"予決", "タイム決勝"}, {"クラス番号", 9}, {"組", 2}, {"Point", 4},
                  {"日付", "2026/07/26"}, {"時間", ""}, {"競技面", 0}});

    P f;
    Grid& g = *f.vasData;
    EXPECT_FALSE(f.GetUPD());
    // Three events plus the one empty entry row make 4 rows. Loading leaves the changed flag
    // clear.
    ASSERT_EQ(g.MaxRows(), 4);
    // Rows follow the event number, not the UID. UID 3 holds number 1 and comes before UID 7,
    // which holds number 2.
    EXPECT_EQ(rowOf(g, 1), QStringList({"1", "1", "1:男子", "1:自由形", "3:100m", "1:予選", "", "3", "",
                                        "2026/07/25", "", "0:なし", "0:なし", ""}));
    EXPECT_EQ(rowOf(g, 2), QStringList({"2", "2", "2:女子", "2:背泳ぎ", "2:50m", "3:決勝", "", "1", "1:標準",
                                        "2026/07/25", "09:30", "2:B面", "1:午前", ""}));
    // Values with no list entry keep only their code: the unknown stroke shows an empty cell,
    // class 9 shows "9:" and point 4 shows "4:". Row 3's insert sets no 午前午後, and that cell stays
    // empty.
    EXPECT_EQ(rowOf(g, 3), QStringList({"3", "", "3:混合", "", "2:50m", "2:タイム決勝", "9:", "2", "4:",
                                        "2026/07/26", "", "0:なし", "", ""}));
    EXPECT_EQ(rowOf(g, 4), QStringList(P::ColCount, QString()));
    // RowItemData carries each row's UID, including one past 16 bits. The entry row holds 0.
    EXPECT_EQ(g.RowItemData(1), 3);
    EXPECT_EQ(g.RowItemData(2), 7);
    EXPECT_EQ(g.RowItemData(3), 40000);
    EXPECT_EQ(g.RowItemData(4), 0);
    // classes are off in a fresh meet; the cut-mark column is never shown
    EXPECT_TRUE(g.ColHidden(P::ColClass));
    EXPECT_TRUE(g.ColHidden(P::ColCut));
    // Row 0 holds the column titles.
    EXPECT_EQ(g.Text(P::ColHeats, 0), QStringLiteral("組"));
    EXPECT_TRUE(boxes.shown().empty());

    // With クラス分け = -1 classes are on, so the class column shows. An empty programme still gets its
    // one entry row.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    meet->exec(QStringLiteral("DELETE FROM プログラム"));
    P empty;
    EXPECT_EQ(empty.vasData->MaxRows(), 1);
    EXPECT_FALSE(empty.vasData->ColHidden(P::ColClass));
}

TEST_F(ProgrammeEdit, TypingMarksTheRowAndKeepsOneEmptyRowBelowTheData)
{
    meet->addEvent(5, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"));
    P f;
    Grid& g = *f.vasData;
    ASSERT_EQ(g.MaxRows(), 2);

    // Typing into the entry row does three things: it marks that row with "*", sets the changed
    // flag and appends a fresh empty row, taking the grid from 2 rows to 3.
    typeInto(g, P::ColNo, 2, QStringLiteral("2"));
    EXPECT_TRUE(f.GetUPD());
    EXPECT_EQ(g.Text(0, 2), QStringLiteral("*"));
    EXPECT_NE(g.Text(0, 1), QStringLiteral("*"));
    EXPECT_EQ(g.MaxRows(), 3);
    // clearing a cell of the last row adds nothing
    typeInto(g, P::ColPrintNo, 3, QStringLiteral("4"));
    EXPECT_EQ(g.MaxRows(), 4);
    boxes.clear();
    // The value is set first so that the typed empty text clears something.
    g.SetText(P::ColTime, 4, QStringLiteral("10:00"));
    typeInto(g, P::ColTime, 4, QString());
    EXPECT_EQ(g.MaxRows(), 4);

    // numbers outside their range are refused with the number check's message
    struct Case { int col; const char* typed; const char* kept; bool refused; };
    // Number accepts up to 999 and heats up to 99, and a refused value leaves the cell empty.
    // Print number 0 is kept while typing; the row check later blanks it.
    const Case cases[] = {
        {P::ColNo, "1000", "", true}, {P::ColNo, "999", "999", false}, {P::ColHeats, "100", "", true},
        {P::ColHeats, "99", "99", false}, {P::ColPrintNo, "0", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        typeInto(g, c.col, 2, QString::fromUtf8(c.typed));
        EXPECT_EQ(g.Text(c.col, 2), QString::fromUtf8(c.kept));
        // A refusal shows exactly one box, with the number check's title, and moves the active
        // column one to the left.
        if (c.refused) {
            ASSERT_EQ(boxes.prompts(), QStringList{QStringLiteral("入力範囲外です。")});
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("数値入力チェック"));
            EXPECT_EQ(g.ActiveCol(), std::max(1, c.col - 1));   // no cell left of the first
        } else {
            EXPECT_TRUE(boxes.shown().empty());
        }
    }
}

TEST_F(ProgrammeEdit, EscapeRestoresAStoredRowAndDropsANewOne)
{
    meet->addEvent(5, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 3);
    meet->addEvent(6, 2, 2, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 3);
    P f;
    Grid& g = *f.vasData;
    // Editing row 1 and numbering the entry row gives 4 rows: two stored rows, the new one and a
    // fresh empty row.
    typeInto(g, P::ColHeats, 1, QStringLiteral("9"));
    typeInto(g, P::ColNo, 3, QStringLiteral("8"));
    ASSERT_EQ(g.MaxRows(), 4);

    // Escape on a stored row puts back the value the row was loaded with.
    g.SetActiveCell(P::ColHeats, 1);
    sendKey(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Text(P::ColHeats, 1), QStringLiteral("3"));
    EXPECT_EQ(g.Text(0, 1), QStringLiteral("*"));   // the mark and the flag stay
    EXPECT_TRUE(f.GetUPD());
    EXPECT_FALSE(f.rowPending(1));                  // nothing left to write for it

    g.SetActiveCell(P::ColNo, 3);
    // Escape on the unsaved row removes it. Its empty follower becomes row 3, and the stored rows
    // keep their UIDs.
    sendKey(&g, Qt::Key_Escape);
    EXPECT_EQ(g.MaxRows(), 3);
    EXPECT_EQ(g.Text(P::ColNo, 3), QString());
    EXPECT_EQ(g.RowItemData(2), 6);

    // Delete empties the block and marks its rows
    g.SetSelection(P::ColHeats, 2, P::ColDate, 2);
    sendKey(&g, Qt::Key_Delete);
    EXPECT_EQ(g.Text(P::ColHeats, 2), QString());
    EXPECT_EQ(g.Text(P::ColDate, 2), QString());
    // Cells outside the selection, such as the number, are left as they were.
    EXPECT_EQ(g.Text(P::ColNo, 2), QStringLiteral("2"));
    EXPECT_EQ(g.Text(0, 2), QStringLiteral("*"));
    // Delete leaves the row pending a write, which Escape does not.
    EXPECT_TRUE(f.rowPending(2));
}

TEST_F(ProgrammeRules, EachRuleRefusesWithItsMessageOnItsCell)
{
    struct Case {
        const char* name;
        int col;
        const char* value;        // written into the column of an otherwise valid row
        const char* round;        // round list item, or null to keep 予選
        const char* prompt;       // null: the row passes
        const char* heatsAfter;   // heats cell after the check (null: not looked at)
    };
    // Each case starts from fillValidRow and breaks one thing, so any message comes from that rule
    // alone. A null prompt means the row passes. Heats 0 gets the not-entered message, not a range
    // message. The round rewrites heats: semi-final forces 2, and final, swim-off and B final
    // force 1, even from blank. Text heats are still refused under a semi-final.
    const Case cases[] = {
        {"no number", P::ColNo, "", nullptr, "№が入力されていません。入力してください。", nullptr},
        {"no sex", P::ColSex, "", nullptr, "性別が入力されていません。入力してください。", nullptr},
        {"no stroke", P::ColStroke, "", nullptr, "種目が入力されていません。入力してください。", nullptr},
        {"no round", P::ColRound, "", nullptr, "予決が入力されていません。入力してください。", nullptr},
        {"print number text", P::ColPrintNo, "x1", nullptr, "印刷№は数値を入力してください。", nullptr},
        {"heats text", P::ColHeats, "二", nullptr, "組は数値を入力してください。", nullptr},
        {"heats 0", P::ColHeats, "0", nullptr, "組が入力されていません。入力してください。", nullptr},
        {"day before", P::ColDate, "2026/07/24", nullptr,
         "開催年月日は2026/07/25～2026/07/27の範囲で入力してください。", nullptr},
        {"day after", P::ColDate, "2026/07/28", nullptr,
         "開催年月日は2026/07/25～2026/07/27の範囲で入力してください。", nullptr},
        {"last day", P::ColDate, "2026/07/27", nullptr, nullptr, nullptr},
        {"semi-final", P::ColHeats, "5", "6:準決勝", nullptr, "2"},
        {"final, heats blank", P::ColHeats, "", "3:決勝", nullptr, "1"},
        {"swim-off", P::ColHeats, "3", "5:スイムオフ", nullptr, "1"},
        {"B final", P::ColHeats, "4", "4:Ｂ決勝", nullptr, "1"},
        {"semi-final, heats text", P::ColHeats, "x", "6:準決勝", "組は数値を入力してください。", nullptr},
    };
    // One form is reused, and each case resets row 1 and the message script.
    P f;
    Grid& g = *f.vasData;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        fillValidRow(g, 1, 1);
        if (c.round)
            g.SetText(P::ColRound, 1, QString::fromUtf8(c.round));
        g.SetText(c.col, 1, QString::fromUtf8(c.value));
        // The active cell is placed on the time column so the assertions can see the check move it
        // to the refused cell.
        g.SetActiveCell(P::ColTime, 1);
        // A failing check returns false after one box titled [Warning].
        const bool passed = f.GetCheck();
        if (c.prompt) {
            EXPECT_FALSE(passed);
            ASSERT_EQ(boxes.prompts(), QStringList{QString::fromUtf8(c.prompt)});
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("[Warning]"));
            EXPECT_EQ(g.ActiveCol(), c.col);
            EXPECT_EQ(g.ActiveRow(), 1);
        } else {
            EXPECT_TRUE(passed);
            EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
        }
        if (c.heatsAfter) {
            EXPECT_EQ(g.Text(P::ColHeats, 1), QString::fromUtf8(c.heatsAfter));
        }
    }
    // a print number of 0 passes as no print number
    boxes.clear();
    fillValidRow(g, 1, 1);
    g.SetText(P::ColPrintNo, 1, QStringLiteral("0"));
    EXPECT_TRUE(f.GetCheck());
    // The check blanks the cell, so the row continues with no print number.
    EXPECT_EQ(g.Text(P::ColPrintNo, 1), QString());
}

TEST_F(ProgrammeRules, DuplicateNumbersAmongShownRowsRefuseOnTheLaterRow)
{
    P f;
    Grid& g = *f.vasData;
    // Rows 4 and 5 stay fully empty. The check passes with them present, so rows with no data take
    // no part in the duplicate test.
    g.SetMaxRows(5);
    fillValidRow(g, 1, 5);
    fillValidRow(g, 2, 6);
    fillValidRow(g, 3, 5);
    // Row 3 repeats row 1's number 5. The box names the number, and focus goes to the number cell
    // of the later row.
    f.GetCheck();
    ASSERT_EQ(boxes.prompts(), QStringList{QStringLiteral("競技No5 同じ競技Noが設定されています。競技Noの重複は設定できません。")});
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ登録"));
    EXPECT_EQ(g.ActiveRow(), 3);
    EXPECT_EQ(g.ActiveCol(), P::ColNo);

    // a deleted (hidden) row does not count
    boxes.clear();
    g.SetRowHidden(1, true);
    EXPECT_TRUE(f.GetCheck());
    EXPECT_TRUE(boxes.shown().empty());

    // two blank numbers are a duplicate of 0 before either is missing
    g.SetText(P::ColNo, 2, QString());
    g.SetText(P::ColNo, 3, QString());
    f.GetCheck();
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("競技No0 同じ競技Noが設定されています。競技Noの重複は設定できません。")});

    // numbers past 16 bits stay apart (stored or imported events)
    boxes.clear();
    g.SetText(P::ColNo, 2, QStringLiteral("40000"));
    g.SetText(P::ColNo, 3, QStringLiteral("40001"));
    f.GetCheck();
    // Other messages may appear for these rows. Only a duplicate message would fail the test.
    for (const QString& p : boxes.prompts())
        EXPECT_FALSE(p.contains(QStringLiteral("同じ競技No"))) << p.toStdString();
}

TEST_F(ProgrammeRules, DistanceAdviceFollowsThePoolAndTheTouchPads)
{
    struct Case { int pads; const char* stroke; const char* distance; const char* prompt; };
    // From these cases: タッチ板 1 flags 25m freestyle and 100m medley relay, and 2 flags 50m
    // freestyle and 200m relay. Values 3 and 4 let those through, and 400m relay passes on 1.
    const Case cases[] = {
        {1, "1:自由形", "1:25m", "水路の50mに距離が足りません。確認して下さい。"},
        {3, "1:自由形", "1:25m", nullptr},
        {2, "1:自由形", "2:50m", "ﾀｯﾁ版の位置と距離が合いません。確認して下さい。"},
        {2, "1:自由形", "3:100m", nullptr},
        {2, "6:リレー", "4:200m", "ﾀｯﾁ板が片面しかないので、ﾘﾚｰを行うには距離が足りません。確認して下さい。"},
        {4, "6:リレー", "4:200m", nullptr},
        {1, "7:メドレーリレー", "3:100m", "この距離はリレー関連の種目には使用できません。確認して下さい。"},
        {1, "6:リレー", "6:400m", nullptr},
        {0, "1:自由形", "1:25m", nullptr},   // pads outside 1 to 4: nothing is checked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stroke) + " " + c.distance + " pads " + std::to_string(c.pads));
        // A new form is built for each case after the setting changes.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET タッチ板 = ?"), {c.pads});
        P f;
        Grid& g = *f.vasData;
        boxes.clear();
        pickIn(g, P::ColStroke, 1, QString::fromUtf8(c.stroke));
        EXPECT_TRUE(boxes.shown().empty());   // no distance yet
        // The advice comes when the distance is picked, and only then.
        pickIn(g, P::ColDistance, 1, QString::fromUtf8(c.distance));
        if (c.prompt) {
            ASSERT_EQ(boxes.prompts(), QStringList{QString::fromUtf8(c.prompt)});
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("[Warning]"));
        } else {
            EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
        }
        // advice only: the pick stays
        EXPECT_EQ(g.Text(P::ColDistance, 1), QString::fromUtf8(c.distance));
        // Dropping the flag leaves f with no pending change when it goes out of scope.
        f.LetUPD(false);
    }
}

TEST_F(ProgrammeEdit, DateChangeSetsTheChosenMeetDayOnTheSelectedRows)
{
    meet->addEvent(5, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"));
    meet->addEvent(6, 2, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
    meet->addEvent(7, 3, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
    P f;
    Grid& g = *f.vasData;
    // Each click first asks for confirmation through boxes, then asks for the day number through
    // input.
    ui::InputBoxScript input;

    // a day beyond the three-day meet, also one past any whole number
    g.SelectRows(1, 2);
    // Out-of-range answers, including ones too large for an int in either direction, bring a
    // second box naming the 3-day limit. They change no date and leave the flag clear.
    for (const char* answer : {"4", "99999999999", "-99999999999"}) {
        SCOPED_TRACE(answer);
        boxes.clear();
        input.answer(QString::fromUtf8(answer));
        f.cmdYMD_Click();
        ASSERT_EQ(boxes.prompts().size(), 2);
        EXPECT_EQ(boxes.prompts()[0], QStringLiteral("選択されたプログラムの日付を大会日付に変更します。\r\nよろしいですか？"));
        EXPECT_EQ(boxes.prompts()[1], QStringLiteral("設定日が違います。　3日以内で指定してください。"));
        EXPECT_EQ(input.shown().back().prompt, QStringLiteral("大会何日目を入力します。"));
        EXPECT_EQ(g.Text(P::ColDate, 1), QStringLiteral("2026/07/25"));
        EXPECT_FALSE(f.GetUPD());
    }

    // 0, a non-number and No end silently
    for (const char* answer : {"0", "abc", ""}) {
        boxes.clear();
        input.answer(QString::fromUtf8(answer));
        f.cmdYMD_Click();
        // Only the confirmation box appears; no range message follows.
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
    // Answering No leaves the rows and the flag as they were.
    boxes.answer(ui::vbNo);
    f.cmdYMD_Click();
    EXPECT_FALSE(f.GetUPD());

    // Day 3 is the period start plus 2 days. Rows 1 and 2, the selection, get the last meet day,
    // while row 3 keeps its date and its unmarked state.
    input.answer(QStringLiteral("3"));
    f.cmdYMD_Click();
    EXPECT_EQ(g.Text(P::ColDate, 1), QStringLiteral("2026/07/27"));
    EXPECT_EQ(g.Text(P::ColDate, 2), QStringLiteral("2026/07/27"));
    EXPECT_EQ(g.Text(P::ColDate, 3), QStringLiteral("2026/07/25"));
    EXPECT_EQ(g.Text(0, 2), QStringLiteral("*"));
    EXPECT_NE(g.Text(0, 3), QStringLiteral("*"));
    EXPECT_TRUE(f.GetUPD());

    // the whole grid: every event, not the empty row for entry
    g.SelectWholeGrid();
    // Day 2 gives the middle meet day. Row 4, the entry row, stays blank.
    input.answer(QStringLiteral("2"));
    f.cmdYMD_Click();
    EXPECT_EQ(g.Text(P::ColDate, 3), QStringLiteral("2026/07/26"));
    EXPECT_EQ(g.Text(P::ColDate, 4), QString());

    // no selection: nothing changes after both questions
    f.LetUPD(false);
    // ClearBlock drops the selection, so day 1 reaches no row. Row 1 keeps the middle day that was
    // just set.
    g.ClearBlock();
    input.answer(QStringLiteral("1"));
    f.cmdYMD_Click();
    EXPECT_EQ(g.Text(P::ColDate, 1), QStringLiteral("2026/07/26"));
    EXPECT_FALSE(f.GetUPD());
}

TEST_F(ProgrammeEdit, CloseAsksAboutChangesAndTakesThePrintDialogAlong)
{
    // Registers a plain widget under the print dialog's form name, so openForms shows whether the
    // editor's close took it down.
    forms::registerForm(QStringLiteral("frmPrintTaikaiProgram"), [] {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("frmPrintTaikaiProgram"));
        return w;
    });
    auto dialogOpen = [] { return !forms::openForms(QStringLiteral("frmPrintTaikaiProgram")).isEmpty(); };

    auto* f = new P;
    // A successful close deletes the editor, so f must not be used after the last close.
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    typeEvent(*f->vasData, 1, 1, QStringLiteral("1:男子"), QStringLiteral("1:自由形"), QStringLiteral("3:100m"),
              QStringLiteral("1:予選"), QStringLiteral("2"), QStringLiteral("2026/07/26"));
    forms::showForm(QStringLiteral("frmPrintTaikaiProgram"));
    ASSERT_TRUE(dialogOpen());

    boxes.clear();
    // Cancel at the save question keeps the editor open. The print dialog is closed anyway, and
    // nothing is saved.
    boxes.answer(ui::vbCancel);
    EXPECT_FALSE(f->close());
    ASSERT_EQ(boxes.prompts(), QStringList{QStringLiteral("内容が変更されています。保存しますか？")});
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Warning"));
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM プログラム")), 0);

    // a save that fails keeps the editor and the dialog open
    forms::showForm(QStringLiteral("frmPrintTaikaiProgram"));
    // A date outside the period makes the save fail. After Yes, the editor stays open and so does
    // the dialog.
    f->vasData->SetText(P::ColDate, 1, QStringLiteral("2027/01/01"));
    boxes.clear();
    boxes.answer(ui::vbYes);
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(dialogOpen());
    f->vasData->SetText(P::ColDate, 1, QStringLiteral("2026/07/26"));

    boxes.clear();
    // Yes with a valid row saves one event and closes both the editor and the dialog.
    boxes.answer(ui::vbYes);
    EXPECT_TRUE(f->close());
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM プログラム WHERE 日付 = '2026/07/26'")), 1);
    // Removes the factory so later tests do not find this widget under the dialog's name.
    forms::unregisterForm(QStringLiteral("frmPrintTaikaiProgram"));
}

TEST_F(ProgrammeLoad, WithoutMeetSettingsTheEditorSaysSoAndSavesNothing)
{
    // Without the 大会設定 row, loading shows a critical box and leaves the flag clear. The 0x70 mask
    // selects the icon bits of the box style.
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    P f;
    ASSERT_FALSE(boxes.prompts().isEmpty());
    EXPECT_EQ(boxes.prompts().back(),
              QStringLiteral("[Form_Load:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
    EXPECT_EQ(boxes.shown().back().buttons & 0x70, ui::vbCritical);
    EXPECT_FALSE(f.GetUPD());

    // Even with a row typed and the flag forced on, the save writes no event and sets no lock flag
    // in ACCESS_TABLE.
    f.vasData->SetText(P::ColNo, 1, QStringLiteral("1"));
    f.LetUPD(true);
    EXPECT_FALSE(f.SaveData());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM プログラム")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ <> 0")), 0);
    f.LetUPD(false);
}
