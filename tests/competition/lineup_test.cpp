// The heat line-up window: loading a heat, the number lookup, validation,
// storing (with the heat's lock and another terminal's save), record marks
// and the relay team's school category; and the swimmer search pop-up.
#include "../support/meetfixture.h"
#include "../support/stubmain.h"
#include "support/events.h"
#include "support/keys.h"
#include "support/layoutcheck.h"
#include "support/terminal.h"

#include "capture/heatlogic.h"
#include "competition/competitionforms.h"
#include "competition/frmKSetGame.h"
#include "competition/frmKSetOrder.h"
#include "competition/frmKSetSearch.h"
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Result capture on another terminal loads heat 1 of the event and stores a
// goal time for one lane through its own store.
const bool kCaptureJob = registerTerminalJob(QStringLiteral("lineup-capture"), [](const QStringList& a) {
    // The job's arguments are the event UID, the lane and the goal time. The event fields repeat
    // what the fixture gives kUid (event 5, sex 1, two heats, six lanes, 100 m), so the job loads
    // the same heat the window shows.
    capture::HeatEvent ev;
    ev.uid = a.value(0).toInt();
    ev.eventNo = 5;
    ev.heat = 1;
    ev.heats = 2;
    ev.laneCount = 6;
    ev.distance = 100;
    ev.lapStep = 50;
    ev.sex = 1;
    ev.stroke = QStringLiteral("自由形");
    ev.distanceText = QStringLiteral("100m");
    ev.kindSort = 1;
    std::vector<capture::LaneLoad> lanes;
    capture::HeatBaseline base;
    // A heat that cannot be loaded ends the job with 4 before anything is stored, so the caller
    // never sees a partial store.
    if (!capture::funLoadHeat(ev, lanes, base))
        return 4;
    capture::LaneStore l;
    l.lane = int16_t(a.value(1).toInt());
    // The goal time goes into the lap slot of the goal column, counted from the first lap column,
    // so only the finish time of that one lane is set.
    l.laps[size_t(ev.goalColumn() - capture::lcFirstLap)] = a.value(2);
    const capture::StoreResult r = capture::funPutHeat(ev, {l}, base, false);
    // The exit code tells a stored write (0) from a refused one (3) and from any other result (6).
    // Every caller here asserts 0.
    return r == capture::StoreResult::Stored ? 0 : r == capture::StoreResult::Refused ? 3 : 6;
});

// A UID cut to 16 bits would read 70000 − 65536 = 4464, which matches no event the fixture adds,
// so any truncation shows up as a missing heat.
constexpr int32_t kUid = 70000;      // beyond 16 bits
constexpr int32_t kRelayUid = 70001;

// Each test starts from the same meet: class mode off, a two-heat time final (kUid) and a one-heat
// relay (kRelayUid), swimmers 11 to 14 plus swimmer 20 added with sex 2, an entry for 11, and
// relay team 500 with no legs. The game list window is opened so that open() can pick an event
// from it.
class LineUp : public StubMainTest<StubMainForm> {
protected:
    void SetUp() override
    {
        StubMainTest::SetUp();
        competition::registerForms();
        // クラス分け = 0 keeps class mode off. The tests that need classes set it to -1 themselves.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = 0, 学校 = 2, 団体名 = 3, 使用水路タイム決勝 = 6"));
        meet->addEvent(kUid, 5, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("タイム決勝"), 0, 2);
        meet->addEvent(kRelayUid, 6, 1, QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral("タイム決勝"), 0, 1);
        meet->addSwimmer(11, QStringLiteral("山田太郎"));
        meet->addSwimmer(12, QStringLiteral("鈴木一郎"));
        meet->addSwimmer(13, QStringLiteral("佐藤次郎"));
        meet->addSwimmer(14, QStringLiteral("田中四郎"));
        meet->addSwimmer(20, QStringLiteral("高橋花子"), 2);
        // Only swimmers 11 to 14 get a school and a grade, and the record and relay-school tests
        // rely on that.
        meet->exec(QStringLiteral("UPDATE 選手マスター SET 学校 = '高校', 学年 = 2 WHERE 選手番号 <= 14"));
        // This entry is the source of the " 1:01.00" entry time that a typed 11 brings into a
        // lane.
        meet->addEntry(11, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral(" 1:01.00"));
        // The team is stored with all four legs at 0 and an empty school. The relay tests fill the
        // legs, and the school is then derived from them.
        meet->insert(QStringLiteral("チームマスター"),
                     {{"チーム番号", 500}, {"チーム名", "ABCリレー"}, {"所属番号", 0}, {"第１泳者", 0}, {"第２泳者", 0},
                      {"第３泳者", 0}, {"第４泳者", 0}, {"加盟団体番号", 0}, {"学校", ""}, {"性別", 1},
                      {"種目", "リレー"}, {"距離", "200m"}, {"クラス番号", 0}, {"エントリータイム", " 2:00.00"}, {"不参加", 0}});
        game = dynamic_cast<frmKSetGame*>(forms::showForm(QString::fromUtf8(competition::kFrmKSetGame)));
        ASSERT_NE(game, nullptr);
    }
    void beforeDelete(QWidget* w) override
    {
        // Both unsaved flags are cleared before a line-up window is deleted, so teardown finds
        // nothing to ask about.
        if (auto* o = dynamic_cast<frmKSetOrder*>(w))
            o->LetUPD(false), o->LetHoketuUPD(false);
    }
    frmKSetOrder* open(int32_t uid)
    {
        // The event is picked in the game list first, because the line-up window opens on the
        // selected programme. Show::New asks for a new window instance.
        EXPECT_TRUE(game->selectUid(uid));
        return dynamic_cast<frmKSetOrder*>(forms::showForm(QString::fromUtf8(competition::kFrmKSetOrder), forms::Show::New));
    }
    // Types a text into a cell as the operator would (the change follows).
    static void type(ui::Grid* g, int col, int row, const QString& text)
    {
        // Setting the text alone does not run the window's change handling. The tests that call
        // SetText directly use that to place raw values without lookups or checks.
        g->SetText(col, row, text);
        Q_EMIT g->Change(col, row);
    }
    // This returns an invalid QVariant when no row exists. The tests compare with QVariant() to
    // show that a lane was never written.
    QVariant stored(const char* column, int heat, int lane, int32_t uid = kUid)
    {
        return meet->scalar(QStringLiteral("SELECT ") + QString::fromUtf8(column) +
                                QStringLiteral(" FROM 記録マスター WHERE UID = ? AND 組 = ? AND 水路 = ?"),
                            {uid, heat, lane});
    }
    // This scans the game list for the UID and returns its ColHan text. "?" comes back when the
    // UID is absent, so a missing row fails any comparison.
    QString hanOf(int32_t uid)
    {
        for (int i = 0; i < game->lstView->topLevelItemCount(); ++i)
            if (game->lstView->topLevelItem(i)->text(0).toInt() == uid)
                return game->lstView->topLevelItem(i)->text(frmKSetGame::ColHan);
        return QStringLiteral("?");
    }

    frmKSetGame* game = nullptr;
};

TEST_F(LineUp, LoadsTheHeatLaneByLaneWithTimesLapsAndStatus)
{
    // Lane 2 is a real lane, lane 9 lies beyond the six lanes, and lane 50 is a reserve row. Only
    // the first should reach the lane grid.
    meet->addHeatRow(kUid, 1, 2, 11, QStringLiteral(" 1:02.30"));
    meet->addHeatRow(kUid, 1, 9, 12);   // a lane the round does not use
    meet->addHeatRow(kUid, 1, 50, 13);  // a reserve row
    // The lap field is 180 characters, 9 per slot. The text written at offset 9 fills the second
    // slot, the 50 m lap, which the grid shows in column 14 as 30.10, with '#' read as 0.
    QString lap(180, u' ');
    lap.replace(9, 9, QStringLiteral("   3#.10 "));
    // Status 3 must show as "3:途中棄権", and the "99:99.99" entry time must show as empty.
    meet->exec(QStringLiteral("UPDATE 記録マスター SET ラップ１ = ?, 事由入力ステータス = 3, エントリータイム = '99:99.99', "
                              "予選タイム = ' 1:00.00' WHERE 水路 = 2"),
               {lap});
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ｴﾝﾄﾘｰｵｰﾀﾞｰ登録( 5 男子 自由形 100m タイム決勝 )"));
    EXPECT_EQ(w->GetUID(), kUid);
    // txtMax shows the heat count, and the event has 2 heats.
    EXPECT_EQ(w->txtMax->text(), "2");
    // The grid has exactly six rows, so lane 9 and reserve lane 50 are both left out of it.
    ASSERT_EQ(w->vasData->MaxRows(), 6);
    // Grid columns are used as follows: 1 is the number, 2 the name, 5 the grade, 7 the entry
    // time, 8 the result, 11 the status and 14 to 17 the laps. Row n is lane n.
    EXPECT_EQ(w->vasData->Text(1, 2), "11");
    EXPECT_EQ(w->vasData->Text(2, 2), QStringLiteral("山田太郎"));
    EXPECT_EQ(w->vasData->Text(5, 2), QStringLiteral("2年"));
    EXPECT_EQ(w->vasData->Text(7, 2), "");   // "99:99.99" entry time shows empty
    EXPECT_EQ(w->vasData->Text(8, 2), QStringLiteral(" 1:02.30"));
    EXPECT_EQ(w->vasData->Text(11, 2), QStringLiteral("3:途中棄権"));
    EXPECT_EQ(w->vasData->Text(14, 2).trimmed(), QStringLiteral("30.10"));
    // Lane 1 has no row, so its cells stay empty.
    EXPECT_EQ(w->vasData->Text(1, 1), "");
    EXPECT_EQ(w->vasData->Text(11, 1), "");
    // 100 m: laps 25 to 100 shown, 125 on hidden.
    EXPECT_FALSE(w->vasData->ColHidden(16));
    EXPECT_TRUE(w->vasData->ColHidden(17));
    // The legs grid (vasData2) appears only for relays.
    EXPECT_TRUE(w->vasData2->isHidden());
    EXPECT_TRUE(w->vasData3->isHidden());   // タイム決勝 has no reserves
    // Loading a heat leaves the window unchanged as far as saving goes.
    EXPECT_FALSE(w->GetUPD());
    // Opening a line-up window also opens the swimmer search pop-up.
    EXPECT_NE(forms::findForm(QString::fromUtf8(competition::kFrmKSetSearch)), nullptr);
}

TEST_F(LineUp, ATypedNumberFillsItsRowOrEmptiesItWithNotices)
{
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    // MsgBoxScript records every box shown while it lives, so each step checks exactly which
    // notices the typing raised.
    ui::MsgBoxScript boxes;
    type(w->vasData, 1, 3, QStringLiteral("11"));
    EXPECT_EQ(w->vasData->Text(2, 3), QStringLiteral("山田太郎"));
    // The entry time is taken from swimmer 11's entry for this stroke and distance.
    EXPECT_EQ(w->vasData->Text(7, 3), QStringLiteral(" 1:01.00"));   // from the entry
    EXPECT_TRUE(w->GetUPD());
    EXPECT_TRUE(boxes.shown().empty());

    // A number already in another lane is refused with a box, and the cell is emptied. The lane
    // holding the number keeps it.
    type(w->vasData, 1, 4, QStringLiteral("11"));   // already in lane 3
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("その選手はすでにエントリーされています")});
    EXPECT_EQ(w->vasData->Text(1, 4), "");
    EXPECT_EQ(w->vasData->Text(1, 3), "11");

    boxes.clear();
    // A sex mismatch only warns in a lane: the swimmer is still placed.
    type(w->vasData, 1, 4, QStringLiteral("20"));   // a woman in a men's event: placed with a notice
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("性別が一致しません。確認して下さい。")});
    EXPECT_EQ(w->vasData->Text(2, 4), QStringLiteral("高橋花子"));

    boxes.clear();
    // The result is set without a change event, so the next step can show that an unknown number
    // clears the whole row, this time included, and shows no box.
    w->vasData->SetText(8, 4, QStringLiteral(" 1:00.00"));
    type(w->vasData, 1, 4, QStringLiteral("999"));   // unregistered: the row empties, time included
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(w->vasData->Text(1, 4), "");
    EXPECT_EQ(w->vasData->Text(8, 4), "");

    // A quote in a typed number reaches no statement: it reads as no number.
    type(w->vasData, 1, 5, QStringLiteral("1' OR '1'='1"));
    // The quoted text finds no swimmer, so the name stays empty.
    EXPECT_EQ(w->vasData->Text(2, 5), "");
}

TEST_F(LineUp, TimesAreCheckedAsTypedAndTheFinishLapFollowsTheResult)
{
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    ui::MsgBoxScript boxes;
    type(w->vasData, 1, 1, QStringLiteral("11"));
    // "102.3" reads as 1 minute 02.3 seconds and is shown as " 1:02.30". For 100 m, column 16 is
    // the finish lap, and it takes the same time.
    type(w->vasData, 8, 1, QStringLiteral("102.3"));
    EXPECT_EQ(w->vasData->Text(8, 1), QStringLiteral(" 1:02.30"));
    EXPECT_EQ(w->vasData->Text(16, 1), QStringLiteral(" 1:02.30"));
    type(w->vasData, 7, 1, QStringLiteral("60"));
    // "60" in the entry-time column is out of range. The box uses its own title, and the cell is
    // emptied rather than kept.
    ASSERT_EQ(boxes.prompts(), QStringList{QStringLiteral("入力範囲外です。")});
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("タイム入力チェック"));
    EXPECT_EQ(w->vasData->Text(7, 1), "");
}

TEST_F(LineUp, ValidationRefusesTheFirstFaultAndPutsTheCursorOnIt)
{
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    // Each case puts one fault into an otherwise empty grid. GetCheck must show exactly one
    // warning and put the cursor on the faulty cell.
    struct Case {
        const char* name;
        std::function<void()> setup;
        QString message;
        int col, row;
    } cases[] = {
        {"bad result", [&] { w->vasData->SetText(1, 1, "11"); w->vasData->SetText(8, 1, "abc"); },
         QStringLiteral("ﾀｲﾑが正しく入力されていません。確認して下さい。"), 8, 1},
        {"bad lap", [&] { w->vasData->SetText(1, 1, "11"); w->vasData->SetText(14, 1, "x"); },
         QStringLiteral("50mのﾗｯﾌﾟが正しく入力されていません。確認して下さい。"), 14, 1},
        {"same number twice", [&] { w->vasData->SetText(1, 2, "12"); w->vasData->SetText(1, 5, "12"); },
         QStringLiteral("5ｺｰｽの登録№と重複しています。確認して下さい。"), 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Columns 1 to 76 cover every lane column up to the fourth relay leg, and rows 1 to 6
        // cover every lane, so no earlier case leaks into the next.
        w->vasData->ClearRange(1, 1, 76, 6);
        c.setup();
        // The box recorder is made after setup, so it sees only GetCheck's boxes.
        ui::MsgBoxScript boxes;
        EXPECT_FALSE(w->GetCheck());
        ASSERT_EQ(boxes.prompts(), QStringList{c.message});
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("[Warning]"));
        EXPECT_EQ(w->vasData->ActiveCol(), c.col);
        EXPECT_EQ(w->vasData->ActiveRow(), c.row);
    }
    w->vasData->ClearRange(1, 1, 76, 6);
    w->vasData->SetText(1, 1, "11");
    // A loose "1:2.3" passes the check, and GetCheck writes it back in the " 1:02.30" form.
    w->vasData->SetText(8, 1, "1:2.3");
    EXPECT_TRUE(w->GetCheck());
    EXPECT_EQ(w->vasData->Text(8, 1), QStringLiteral(" 1:02.30"));
}

namespace {
// Warnings raised while the window opens are collected here and checked afterwards.
QStringList gWarnings;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Only warnings are kept. Other message types are dropped.
    if (type == QtWarningMsg)
        gWarnings << text;
}
} // namespace

// The reserve grid's row marker follows its cursor as the lane grid's does,
// and opening the window wires every grid without a complaint from Qt.
TEST_F(LineUp, TheReserveGridsMarkerFollowsTheCursor)
{
    // A 決勝 round shows the reserve grid, and lanes 50 and 51 fill its first two rows.
    meet->exec(QStringLiteral("UPDATE プログラム SET 予決 = '決勝' WHERE UID = ?"), {kUid});
    meet->addHeatRow(kUid, 1, 50, 12);
    meet->addHeatRow(kUid, 1, 51, 13);
    gWarnings.clear();
    // The handler is installed only around the opening and then restored, so warnings from the
    // rest of the run are not caught.
    const QtMessageHandler before = qInstallMessageHandler(keepWarning);
    frmKSetOrder* w = open(kUid);
    qInstallMessageHandler(before);
    ASSERT_NE(w, nullptr);
    // Any warning mentioning nullptr fails the test, and the message prints every collected
    // warning joined by '|'.
    EXPECT_TRUE(gWarnings.filter(QStringLiteral("nullptr")).isEmpty()) << gWarnings.join('|').toStdString();
    ui::Grid* g = w->vasData3;
    ASSERT_GE(g->MaxRows(), 2);
    // The marker colour is cyan or pink, and every unmarked row is white. Either marker colour
    // counts as marked.
    const QColor white(255, 255, 255), cyan(128, 255, 255), pink(255, 128, 255);
    auto marked = [g, cyan, pink](int row) {
        const QColor c = g->BackColor(frmKSetOrder::ColNo, row);
        return c == cyan || c == pink;
    };
    // The cursor starts on row 1 and then moves to row 2, so the test sees the marker move rather
    // than just its first placement.
    g->SetActiveCell(1, 1);
    g->SetActiveCell(1, 2);
    EXPECT_TRUE(marked(2));
    EXPECT_EQ(g->BackColor(frmKSetOrder::ColNo, 1), white);
    g->SetActiveCell(1, 1);
    EXPECT_TRUE(marked(1));
    EXPECT_EQ(g->BackColor(frmKSetOrder::ColNo, 2), white);
}

TEST_F(LineUp, ReservesAreRefusedWhenEmptyInALaneOrTwice)
{
    meet->exec(QStringLiteral("UPDATE プログラム SET 予決 = '決勝' WHERE UID = ?"), {kUid});
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    // Reserves must be visible in a 決勝, or the typing below would go nowhere.
    ASSERT_FALSE(w->vasData3->isHidden());
    ui::MsgBoxScript boxes;
    w->vasData->SetText(1, 1, "11");
    type(w->vasData3, 1, 1, "12");
    // The same reserve number entered twice is refused at validation.
    type(w->vasData3, 1, 2, "12");
    EXPECT_FALSE(w->GetCheck());
    EXPECT_TRUE(boxes.prompts().contains(QStringLiteral("補欠選手が重複しています。確認して下さい。")));
    boxes.clear();
    // A reserve who already swims in a lane is refused, and the message names that lane.
    type(w->vasData3, 1, 2, "11");
    EXPECT_FALSE(w->GetCheck());
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("補欠選手が、1ｺｰｽの選手と重複しています。確認して下さい。"));
    boxes.clear();
    type(w->vasData3, 1, 2, "13");
    EXPECT_TRUE(w->GetCheck());
    // Reserves are stored in order from lane 50 upward. A reserve's 予選タイム is stored as "99:99.99",
    // and the save clears the reserve-changed flag.
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(stored("選手番号", 1, 50).toInt(), 12);
    EXPECT_EQ(stored("選手番号", 1, 51).toInt(), 13);
    EXPECT_EQ(stored("予選タイム", 1, 50).toString(), QStringLiteral("99:99.99"));
    EXPECT_FALSE(w->GetHoketuUPD());
}

TEST_F(LineUp, SavingStoresTheHeatMarksTheProgrammeAndReloads)
{
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    ui::MsgBoxScript boxes;
    type(w->vasData, 1, 1, "11");
    type(w->vasData, 8, 1, "102.3");
    type(w->vasData, 1, 2, "12");
    // Combo index 4 is OPEN and index 1 is 棄権. Their stored status and board marks are checked
    // after the save.
    w->vasData->SetComboIndex(11, 2, 4);   // OPEN
    type(w->vasData, 1, 3, "13");
    w->vasData->SetComboIndex(11, 3, 1);   // 棄権
    w->CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("入力内容を保存しました")});
    EXPECT_FALSE(w->GetUPD());
    // A successful save marks the programme 済 in the game list.
    EXPECT_EQ(hanOf(kUid), QStringLiteral("済"));
    EXPECT_EQ(stored("選手番号", 1, 1).toInt(), 11);
    EXPECT_EQ(stored("ゴール", 1, 1).toString(), QStringLiteral(" 1:02.30"));
    EXPECT_EQ(stored("エントリータイム", 1, 1).toString(), QStringLiteral(" 1:01.00"));
    EXPECT_EQ(stored("予選タイム", 1, 1).toString(), "");
    // Offset 27 is 3 × 9, the fourth 25 m slot, which is 100 m. The finish time is stored there,
    // and the field keeps its full 180 characters.
    EXPECT_EQ(stored("ラップ１", 1, 1).toString().mid(27, 9), QStringLiteral(" 1:02.30 "));
    EXPECT_EQ(stored("ラップ１", 1, 1).toString().size(), 180);
    // Swimmer 12 has no entry, so "99:99.99" is stored for him, which the grid shows as empty.
    EXPECT_EQ(stored("エントリータイム", 1, 2).toString(), QStringLiteral("99:99.99"));
    EXPECT_EQ(stored("事由入力ステータス", 1, 2).toInt(), 4);
    EXPECT_EQ(stored("棄権印刷マーク", 1, 2).toString(), "");
    EXPECT_EQ(stored("棄権電光マーク", 1, 2).toString(), QStringLiteral("OP   OP "));
    EXPECT_EQ(stored("棄権電光マーク", 1, 3).toString(), QStringLiteral("DS   DNS"));
    // The empty lane 6 is stored as swimmer 0 with an empty entry time, so a save writes a row for
    // every lane.
    EXPECT_EQ(stored("選手番号", 1, 6).toInt(), 0);
    EXPECT_EQ(stored("エントリータイム", 1, 6).toString(), "");

    // Heat 2 and back: the stored rows come again.
    w->HScroll->setValue(2);
    EXPECT_EQ(w->GetKumi(), 2);
    EXPECT_EQ(w->vasData->Text(1, 1), "");
    w->HScroll->setValue(1);
    EXPECT_EQ(w->vasData->Text(1, 1), "11");
    EXPECT_EQ(w->vasData->Text(8, 1), QStringLiteral(" 1:02.30"));
    EXPECT_EQ(w->vasData->Text(11, 2), QStringLiteral("4:OPEN"));
}

TEST_F(LineUp, AHeatChangeAsksAboutChangesAndCancelKeepsEverything)
{
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    type(w->vasData, 1, 1, "11");
    {
        ui::MsgBoxScript boxes;
        // Cancel must leave the heat number, the scroll bar, the typed lane and the unsaved flag
        // exactly as they were.
        boxes.answer(ui::vbCancel);
        w->HScroll->setValue(2);
        EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("内容が変更されています。保存しますか？")});
        EXPECT_EQ(w->GetKumi(), 1);
        EXPECT_EQ(w->HScroll->value(), 1);
        EXPECT_EQ(w->vasData->Text(1, 1), "11");
        EXPECT_TRUE(w->GetUPD());
    }
    {
        ui::MsgBoxScript boxes;
        // No discards the typed lane and loads heat 2. The database check below confirms that
        // nothing was written.
        boxes.answer(ui::vbNo);
        w->HScroll->setValue(2);
        EXPECT_EQ(w->GetKumi(), 2);
        EXPECT_FALSE(w->GetUPD());
    }
    EXPECT_EQ(stored("選手番号", 1, 1), QVariant());
    // Typed heats: beyond the count or letters show the heat again.
    for (const char* t : {"3", "ab"}) {
        w->txtKumi->setText(QString::fromLatin1(t));
        w->txtKumi_LostFocus();
        EXPECT_EQ(w->txtKumi->text(), "2");
    }
    // "1.9" reads as heat 1: the fraction is dropped, not rounded.
    w->txtKumi->setText("1.9");
    w->txtKumi_LostFocus();
    EXPECT_EQ(w->GetKumi(), 1);
}

TEST_F(LineUp, TheSaveTakesTheHeatsLockAndIsRefusedWhileAnotherTerminalHoldsIt)
{
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    type(w->vasData, 1, 1, "11");
    // The lock table is emptied so that only the locks taken by this test are there.
    meet->exec(QStringLiteral("DELETE FROM ACCESS_TABLE"));
    // Result capture on another terminal holds heat 1 of this event.
    ASSERT_EQ(otherTerminal(QStringLiteral("take:%1:%2:1").arg(LOCK_KIROKU).arg(kUid), meet->path()), 0);
    ui::MsgBoxScript boxes;
    bool heldDuringBox = false;
    // The box must appear with no transaction open, so the refusal never holds the database while
    // it waits for the operator.
    boxes.onShow = [&](const ui::MsgRecord&) { heldDuringBox = gwsMeet->TransactionLevel() > 0; };
    EXPECT_FALSE(w->SaveData());
    // The refusal message is the one funLockRefusal gives for this lock kind.
    EXPECT_EQ(boxes.prompts(), QStringList{funLockRefusal(LOCK_KIROKU)});
    EXPECT_FALSE(heldDuringBox);
    EXPECT_EQ(stored("選手番号", 1, 1), QVariant());
    EXPECT_TRUE(w->GetUPD());
    // Another heat's lock does not stand in the way, and the save gives its own back.
    ASSERT_EQ(otherTerminal(QStringLiteral("release:%1:%2:1").arg(LOCK_KIROKU).arg(kUid), meet->path()), 0);
    ASSERT_EQ(otherTerminal(QStringLiteral("take:%1:%2:2").arg(LOCK_KIROKU).arg(kUid), meet->path()), 0);
    boxes.clear();
    EXPECT_TRUE(w->SaveData());
    EXPECT_EQ(stored("選手番号", 1, 1).toInt(), 11);
    // After the save, this heat's lock flag is back at 0.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT フラグ FROM ACCESS_TABLE WHERE 番号 = ? AND lUID = ? AND 組 = 1"),
                           {LOCK_KIROKU, kUid}).toInt(), 0);
}

TEST_F(LineUp, AResultStoredByAnotherTerminalAfterLoadingIsNotOverwrittenSilently)
{
    // Lane 1 is stored before the window opens. The final check confirms that it survives a Yes
    // overwrite of lane 2.
    meet->addHeatRow(kUid, 1, 1, 11);
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    type(w->vasData, 1, 2, "12");
    // After this window has loaded, the other terminal stores a goal time for lane 2.
    ASSERT_EQ(otherTerminal(QStringLiteral("lineup-capture:%1:2:   58.00").arg(kUid), meet->path()), 0);
    {
        ui::MsgBoxScript boxes;
        bool heldDuringBox = true;
        // The box must appear with no transaction open and no lock held, so the operator's answer
        // cannot keep other terminals waiting.
        boxes.onShow = [&](const ui::MsgRecord&) {
            heldDuringBox = gwsMeet->TransactionLevel() > 0 ||
                            meet->scalar(QStringLiteral("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ <> 0")).toInt() > 0;
        };
        boxes.answer(ui::vbNo);
        EXPECT_FALSE(w->SaveData());
        EXPECT_EQ(boxes.prompts(),
                  QStringList{QStringLiteral("他の端末で内容が変更されています。上書きしますか？\n（他の端末で変更：2ｺｰｽ）")});
        EXPECT_FALSE(heldDuringBox);
    }
    // No: the window shows what is stored now; nothing of ours was written.
    EXPECT_EQ(w->vasData->Text(8, 2), QStringLiteral("   58.00"));
    EXPECT_EQ(w->vasData->Text(1, 2), "");
    EXPECT_EQ(stored("選手番号", 1, 2), QVariant());
    EXPECT_FALSE(w->GetUPD());
    // Yes overwrites the lane with what the window shows.
    type(w->vasData, 1, 2, "12");
    // The other terminal changes lane 2 again, to 57.00. Yes then writes what the window shows,
    // which is 12 with 58.00, over that store.
    ASSERT_EQ(otherTerminal(QStringLiteral("lineup-capture:%1:2:   57.00").arg(kUid), meet->path()), 0);
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    EXPECT_TRUE(w->SaveData());
    EXPECT_EQ(stored("選手番号", 1, 2).toInt(), 12);
    EXPECT_EQ(stored("ゴール", 1, 2).toString(), QStringLiteral("   58.00"));
    EXPECT_EQ(stored("選手番号", 1, 1).toInt(), 11);
}

TEST_F(LineUp, RecordMarksCompareHundredthsWithMarksReadAsZero)
{
    // Records are cleared first, so only the three rows added below take part.
    meet->exec(QStringLiteral("DELETE FROM 新記録"));
    const auto record = [&](int category, int name, const char* time) {
        meet->insert(QStringLiteral("新記録"), {{"記録区分番号", category}, {"記録名称番号", name}, {"性別", 1},
                                             {"種目", "自由形"}, {"距離", "100m"}, {"記録", QString::fromUtf8(time)}});
    };
    record(0, 6, "   5#.00");    // 大会 GR: "#" stands for 0
    record(0, 3, "   59.00");    // 高校 HR, for 高校 swimmers
    record(0, 4, "   40.00");    // 中学: not for a 高校 swimmer, and slower anyway
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    QString print, board;
    // 50.00 beats the 高校 record of 59.00 and equals the 大会 record "5#.00" (50.00), giving both a 新
    // and a ﾀｲ print mark. The board gets only "HR".
    ASSERT_TRUE(w->funNewMoji(11, QStringLiteral("   50.00"), 0, print, board));
    EXPECT_EQ(print, QStringLiteral("高校新    大会ﾀｲ    "));
    EXPECT_EQ(board, QStringLiteral("HR"));
    ASSERT_TRUE(w->funNewMoji(11, QStringLiteral("   50.00"), 0, print, board));
    // 59.50 is slower than both records, so both outputs are emptied rather than left from the
    // previous call.
    ASSERT_TRUE(w->funNewMoji(11, QStringLiteral("   59.50"), 0, print, board));
    EXPECT_EQ(print, "");
    EXPECT_EQ(board, "");
    // With the 高校 record gone, the same 50.00 leaves only the tie with the 大会 record, and the
    // board shows "GT".
    meet->exec(QStringLiteral("DELETE FROM 新記録 WHERE 記録名称番号 = 3"));
    ASSERT_TRUE(w->funNewMoji(11, QStringLiteral("   50.00"), 0, print, board));
    EXPECT_EQ(board, QStringLiteral("GT"));
    print = QStringLiteral("untouched");
    // An unknown swimmer returns false and leaves the outputs as they were.
    EXPECT_FALSE(w->funNewMoji(999, QStringLiteral("   50.00"), 0, print, board));
    EXPECT_EQ(print, QStringLiteral("untouched"));
}

TEST_F(LineUp, ARelayTeamTakesTheSchoolOfItsLegs)
{
    // Each call resets the team's school to 'x', gives swimmers 11 to 14 the schools listed and
    // assigns the legs. It returns the school the team then holds.
    const auto schoolAfter = [&](std::array<const char*, 4> schools, std::array<int32_t, 4> legs) {
        meet->exec(QStringLiteral("UPDATE チームマスター SET 学校 = 'x' WHERE チーム番号 = 500"));
        for (int k = 0; k < 4; ++k)
            meet->exec(QStringLiteral("UPDATE 選手マスター SET 学校 = ? WHERE 選手番号 = ?"),
                       {QString::fromUtf8(schools[k]), 11 + k});
        EXPECT_TRUE(competition::funTeamAssign(500, legs));
        return meet->scalar(QStringLiteral("SELECT 学校 FROM チームマスター WHERE チーム番号 = 500")).toString().trimmed();
    };
    const std::array<int32_t, 4> all{11, 12, 13, 14};
    EXPECT_EQ(schoolAfter({"高校", "高校", "高校", "高校"}, all), QStringLiteral("高校"));
    EXPECT_EQ(schoolAfter({"小学", "小学", "小学", "小学"}, all), QStringLiteral("学童"));
    // Mixed schools, like empty ones, give 一般.
    EXPECT_EQ(schoolAfter({"中学", "中学", "中学", "高校"}, all), QStringLiteral("一般"));
    EXPECT_EQ(schoolAfter({"", "", "", ""}, all), QStringLiteral("一般"));
    // If a leg is 0, the school stays 'x', even though the assignment reports success.
    EXPECT_EQ(schoolAfter({"高校", "高校", "高校", "高校"}, {11, 12, 0, 14}), QStringLiteral("x"));
}

TEST_F(LineUp, RelayLegsAreTypedCheckedAndStoredWithTheLane)
{
    frmKSetOrder* w = open(kRelayUid);
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->vasData2->isHidden());
    ui::MsgBoxScript boxes;
    type(w->vasData, 1, 1, "500");
    EXPECT_EQ(w->vasData->Text(2, 1), QStringLiteral("ABCリレー"));
    // The lane row under the cursor decides which lane the legs grid edits.
    w->vasData->SetActiveCell(1, 1);
    for (int k = 1; k <= 4; ++k)
        type(w->vasData2, 1, k, QString::number(10 + k));
    // Legs are kept in columns 73 to 76 of the team's lane row.
    EXPECT_EQ(w->vasData->Text(73, 1), "11");
    EXPECT_EQ(w->vasData->Text(76, 1), "14");
    EXPECT_EQ(w->vasData2->Text(2, 2), QStringLiteral("鈴木一郎"));
    // A leg of the wrong sex is refused, unlike a swimmer in a lane: the cell returns to 12.
    type(w->vasData2, 1, 2, "20");   // a woman in a men's relay
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("性別が一致しません。"));
    EXPECT_EQ(w->vasData2->Text(1, 2), "12");
    // Status index 2 (失格) needs a leg in column 12. The save is refused until index 3 (leg 3) is
    // chosen there.
    w->vasData->SetComboIndex(11, 1, 2);   // 失格 without the leg
    boxes.clear();
    EXPECT_FALSE(w->SaveData());
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("失格泳者が入力されていません。確認して下さい。")});
    w->vasData->SetComboIndex(12, 1, 3);
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(stored("第３泳者", 1, 1, kRelayUid).toInt(), 13);
    EXPECT_EQ(stored("失格泳者", 1, 1, kRelayUid).toInt(), 3);
    // Saving the legs also gives the team its school, here 高校 from four 高校 legs.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 学校 FROM チームマスター WHERE チーム番号 = 500")).toString().trimmed(),
              QStringLiteral("高校"));
    // Another lane shows its own legs, and a leg typed there goes to it.
    w->vasData->SetActiveCell(1, 2);
    EXPECT_EQ(w->vasData2->Text(1, 1), "");
    type(w->vasData2, 1, 1, "11");
    EXPECT_EQ(w->vasData->Text(73, 2), "11");
    EXPECT_EQ(w->vasData->Text(73, 1), "11");
    EXPECT_EQ(w->vasData->Text(74, 1), "12");
    w->vasData->SetActiveCell(1, 1);
    EXPECT_EQ(w->vasData2->Text(1, 4), "14");
}

TEST_F(LineUp, ClassModeStoresAnEmptyClassAsZeroWithoutABox)
{
    // クラス分け = -1 turns class mode on, and class 2 is named B.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "B"}});
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    ui::MsgBoxScript boxes;
    type(w->vasData, 1, 1, "11");
    // Swimmer 11 has no class, so the class cell shows "0:".
    EXPECT_EQ(w->vasData->Text(6, 1), QStringLiteral("0:"));
    w->vasData->SetText(6, 1, QStringLiteral("2:B"));
    boxes.clear();
    ASSERT_TRUE(w->SaveData());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(stored("クラス番号", 1, 1).toInt(), 2);
    // The empty lane 2 is stored with class 0, and no box asks about it.
    EXPECT_EQ(stored("クラス番号", 1, 2).toInt(), 0);
}

TEST_F(LineUp, TheTraitsDeclareTheEditTargetsPrintAndUnsavedFlags)
{
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    const formtraits::Traits* t = formtraits::of(w);
    ASSERT_NE(t, nullptr);
    // The unsaved check covers the reserve flag as well as the lane flag.
    ASSERT_TRUE(t->unsaved);
    EXPECT_FALSE(t->unsaved(w));
    w->LetHoketuUPD(true);
    EXPECT_TRUE(t->unsaved(w));
    w->LetHoketuUPD(false);
    w->vasData->setFocus();
    w->vasData->SetText(1, 2, "12");
    // The selection spans columns 1 to 3 of lane 2. Delete must empty it through the window's own
    // handler and mark the window changed.
    w->vasData->SetSelection(1, 2, 3, 2);
    formtraits::EditTarget del = t->editTarget(w, formtraits::EditCmd::Delete);
    ASSERT_TRUE(del.own);
    del.own();
    EXPECT_EQ(w->vasData->Text(1, 2), "");
    EXPECT_TRUE(w->GetUPD());
    EXPECT_TRUE(t->print);
}

TEST_F(LineUp, TheSearchPopUpListsSwimmersAndPastesThePickIntoTheLane)
{
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    auto* s = dynamic_cast<frmKSetSearch*>(forms::findForm(QString::fromUtf8(competition::kFrmKSetSearch)));
    ASSERT_NE(s, nullptr);
    // The open flag is reset so that activation sets the pop-up up again. The checks below fix the
    // defaults it then chooses.
    competition::gblnSearchOpen = 0;
    s->Form_Activate();
    EXPECT_EQ(s->cmbSex->currentIndex(), 1);
    EXPECT_EQ(s->cmbFind->currentIndex(), 4);
    s->cmbFind->setCurrentIndex(1);
    s->cmbFind_Click();
    // "鈴" matches only 鈴木一郎 (12).
    s->cmbSt->setEditText(QStringLiteral("鈴"));
    ASSERT_TRUE(s->GetListUp());
    ASSERT_EQ(s->lstView->topLevelItemCount(), 1);
    EXPECT_EQ(s->lstView->topLevelItem(0)->text(0), "12");
    // A quote is a searched character, not part of the statement.
    s->cmbSt->setEditText(QStringLiteral("' OR 1=1 OR 氏名 Like '"));
    ASSERT_TRUE(s->GetListUp());
    EXPECT_EQ(s->lstView->topLevelItemCount(), 0);

    s->cmbSt->setEditText(QStringLiteral("鈴"));
    s->GetListUp();
    w->vasData->setFocus();
    w->vasData->SetActiveCell(1, 2);
    // Clicking a hit places it into the lane under the line-up's cursor, fills the name, resets
    // gblnSearchPicked to 0 and moves the cursor to the next lane.
    s->lstView_ItemClick(s->lstView->topLevelItem(0));
    EXPECT_EQ(w->vasData->Text(1, 2), "12");
    EXPECT_EQ(w->vasData->Text(2, 2), QStringLiteral("鈴木一郎"));
    EXPECT_EQ(competition::gblnSearchPicked, 0);
    EXPECT_EQ(w->vasData->ActiveRow(), 3);
}

TEST_F(LineUp, TheWindowsShowEveryControlAndTitleWhole)
{
    // Both the individual and the relay window are checked at a 1200 × 330 size, with every grid's
    // column titles included.
    for (int32_t uid : {kUid, kRelayUid}) {
        frmKSetOrder* w = open(uid);
        ASSERT_NE(w, nullptr);
        w->resize(1200, 330);
        EXPECT_EQ(layoutFaults(w).join('\n').toStdString(), "");
        for (ui::Grid* g : {w->vasData, w->vasData2, w->vasData3})
            EXPECT_EQ(gridTitleFaults(*g).join('\n').toStdString(), "") << g->objectName().toStdString();
    }
    QWidget* s = forms::findForm(QString::fromUtf8(competition::kFrmKSetSearch));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(layoutFaults(s).join('\n').toStdString(), "");
}

TEST_F(LineUp, LaterRoundsTakeTheSeedFromTheEarlierRound)
{
    // With class mode on, kUid becomes the class 1 preliminary. Events 80 and 81 are a 決勝 and a
    // Ｂ決勝 of the same swim, with class 9 unregistered, and 82 is a 決勝 of another stroke.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "A"}});
    meet->exec(QStringLiteral("UPDATE プログラム SET 予決 = '予選', クラス番号 = 1 WHERE UID = ?"), {kUid});
    meet->addEvent(80, 7, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("決勝"), 1, 1);
    meet->addEvent(81, 8, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("Ｂ決勝"), 9, 1);
    meet->addEvent(82, 9, 1, QStringLiteral("背泳ぎ"), QStringLiteral("100m"), QStringLiteral("決勝"), 1, 1);
    // Swimmer 12 swam the preliminary in "5#.10", which reads as 50.10.
    meet->addHeatRow(kUid, 1, 3, 12, QStringLiteral("   5#.10"));
    meet->exec(QStringLiteral("UPDATE 記録マスター SET クラス番号 = 1"));
    // The game list must be reloaded before the added events can be opened.
    ASSERT_TRUE(game->reloadProgrammes());

    frmKSetOrder* final = open(80);
    ASSERT_NE(final, nullptr);
    EXPECT_TRUE(final->funYosenUmu());
    ui::MsgBoxScript boxes;
    type(final->vasData, 1, 1, "12");
    // In the 決勝, the seed time comes from the preliminary, and the class from the preliminary row.
    EXPECT_EQ(final->vasData->Text(7, 1), QStringLiteral("   50.10"));
    EXPECT_EQ(final->vasData->Text(6, 1), QStringLiteral("1:A"));
    // A swimmer missing from the preliminary is still placed, with a notice, and takes the event's
    // class.
    type(final->vasData, 1, 2, "13");   // swam no preliminary heat: placed with a notice
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("該当選手は予選競技に参加していません。")});
    EXPECT_EQ(final->vasData->Text(2, 2), QStringLiteral("佐藤次郎"));
    EXPECT_EQ(final->vasData->Text(6, 2), QStringLiteral("1:A"));

    // A Ｂ決勝 of a class without a preliminary: no earlier round, no notice,
    // the event's class even when it is not registered.
    frmKSetOrder* b = open(81);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->funYosenUmu());
    boxes.clear();
    type(b->vasData, 1, 1, "12");
    EXPECT_TRUE(boxes.shown().empty());
    // With no earlier round, there is no seed and no notice. The unregistered class shows as
    // "(ｸﾗｽ不明)" but is stored as 9.
    EXPECT_EQ(b->vasData->Text(6, 1), QStringLiteral("(ｸﾗｽ不明)"));
    EXPECT_EQ(b->vasData->Text(7, 1), "");
    ASSERT_TRUE(b->SaveData());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(stored("クラス番号", 1, 1, 81).toInt(), 9);
    // A 決勝 of another stroke finds no preliminary, although its class is the same.
    frmKSetOrder* other = open(82);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->funYosenUmu());
}

TEST_F(LineUp, ReservesDeletedThroughTheEditMenuAreNotStored)
{
    meet->exec(QStringLiteral("UPDATE プログラム SET 予決 = 'Ｂ決勝' WHERE UID = ?"), {kUid});
    meet->addHeatRow(kUid, 1, 50, 12);
    meet->addHeatRow(kUid, 1, 51, 13);
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    // Two reserves plus one empty row for typing make three rows.
    ASSERT_EQ(w->vasData3->MaxRows(), 3);
    EXPECT_EQ(w->vasData3->Text(1, 2), "13");
    w->vasData3->setFocus();
    w->vasData3->SelectRows(1, 1);
    const formtraits::Traits* t = formtraits::of(w);
    ASSERT_NE(t, nullptr);
    formtraits::EditTarget del = t->editTarget(w, formtraits::EditCmd::Delete);
    ASSERT_EQ(del.grid, w->vasData3);
    // The row is removed through the grid's own delete. The target's changed() then marks the
    // reserves as changed.
    ASSERT_TRUE(w->vasData3->EditDelete());
    del.changed();
    EXPECT_TRUE(w->GetHoketuUPD());
    ASSERT_TRUE(w->SaveData());
    // Reserves are stored again from lane 50: 13 moves up, and lane 51 is deleted.
    EXPECT_EQ(stored("選手番号", 1, 50).toInt(), 13);
    EXPECT_EQ(stored("選手番号", 1, 51), QVariant());
}

TEST_F(LineUp, TheDeleteKeyClearsTheLaneOrReserveUnderTheCursor)
{
    meet->exec(QStringLiteral("UPDATE プログラム SET 予決 = 'Ｂ決勝' WHERE UID = ?"), {kUid});
    meet->addHeatRow(kUid, 1, 1, 11);
    meet->addHeatRow(kUid, 1, 2, 14);
    meet->addHeatRow(kUid, 1, 50, 12);
    meet->addHeatRow(kUid, 1, 51, 13);
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    ui::MsgBoxScript boxes;
    w->show();
    // The same key is checked on the lane grid and the reserve grid, each with its own changed
    // flag.
    for (const auto& [g, changed] : {std::pair{w->vasData, &frmKSetOrder::GetUPD},
                                     std::pair{w->vasData3, &frmKSetOrder::GetHoketuUPD}}) {
        SCOPED_TRACE(g->objectName().toStdString());
        ASSERT_EQ(g->Text(1, 1).isEmpty(), false);
        g->setFocus();
        g->SetActiveCell(1, 1);
        pressKey(g, Qt::Key_Delete);
        // the number and the whole row go (a reserve's row is taken out); the row below stays
        EXPECT_EQ(g->Text(1, 1), QString());
        EXPECT_EQ(g->Text(2, 1), QString());
        // A lane row stays in place with its cells cleared. A reserve row is hidden.
        EXPECT_EQ(g->RowHidden(1), g == w->vasData3);
        EXPECT_FALSE(g->Text(1, 2).isEmpty());
        EXPECT_TRUE((w->*changed)());
    }
    ASSERT_TRUE(w->SaveData()) << boxes.prompts().join(u'|').toStdString();
    // The cleared lane 1 is stored as 0, and lane 2 is kept. The reserves close up from 50, and 51
    // goes.
    EXPECT_EQ(stored("選手番号", 1, 1).toInt(), 0);
    EXPECT_EQ(stored("選手番号", 1, 2).toInt(), 14);
    EXPECT_EQ(stored("選手番号", 1, 50).toInt(), 13);
    EXPECT_EQ(stored("選手番号", 1, 51), QVariant());
}

} // namespace

// Typed and not ended with Enter: F5 stores what the screen shows, F10 asks
// first; Enter in the legs grid goes on to the next leg.
TEST_F(LineUp, ValuesTypedWithoutEnterAreSavedByTheFunctionKeys)
{
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    w->show();
    ui::MsgBoxScript boxes;
    type(w->vasData, 1, 1, "11");
    // typeOpen leaves the editor open. F5 must still store "26.25" as shown, not the value from
    // before the edit.
    sendKey(typeOpen(*w->vasData, 8, 1, QStringLiteral("26.25")), Qt::Key_F5);
    settle();
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("入力内容を保存しました")});
    EXPECT_EQ(stored("ゴール", 1, 1).toString(), QStringLiteral("   26.25"));

    boxes.clear();
    boxes.answer(ui::vbYes);
    // QPointer becomes null if the window is deleted on closing, so the final check holds whether
    // F10 deletes or hides it.
    QPointer<frmKSetOrder> alive = w;
    sendKey(typeOpen(*w->vasData, 8, 1, QStringLiteral("26.20")), Qt::Key_F10);
    settle();
    // F10 asks first, and Yes stores "26.20" before the window closes.
    EXPECT_EQ(boxes.prompts().value(0), QStringLiteral("内容が変更されています。保存しますか？"));
    EXPECT_EQ(stored("ゴール", 1, 1).toString(), QStringLiteral("   26.20"));
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

TEST_F(LineUp, EnterInTheLegsGridMovesToTheNextLeg)
{
    frmKSetOrder* w = open(kRelayUid);
    ASSERT_NE(w, nullptr);
    w->show();
    ui::MsgBoxScript boxes;
    type(w->vasData, 1, 1, "500");
    w->vasData->SetActiveCell(1, 1);
    // Enter after a leg moves the legs grid down one row, so the legs can be typed one after
    // another.
    typeInto(*w->vasData2, 1, 1, QStringLiteral("11"));
    EXPECT_EQ(w->vasData2->ActiveRow(), 2);
    typeInto(*w->vasData2, 1, w->vasData2->ActiveRow(), QStringLiteral("12"));
    EXPECT_EQ(w->vasData2->ActiveRow(), 3);
    EXPECT_EQ(w->vasData->Text(73, 1), "11");
    EXPECT_EQ(w->vasData->Text(74, 1), "12");

    // Enter on a team's row takes the operator to its first leg, not to the
    // leg the grid was left at, so the numbers typed next fill legs 1 to 4.
    w->vasData->setFocus();
    w->vasData->SetActiveCell(1, 1);
    // Enter on the team's row resets the legs grid to leg 1 and gives it the focus.
    pressKey(w->vasData, Qt::Key_Return);
    settle();
    EXPECT_EQ(w->vasData2->ActiveRow(), 1);
    EXPECT_TRUE(w->vasData2->hasFocus());
}

// Another terminal stores in the moment between this save's commit and the
// window reading back what it stored: that store is not taken for this
// window's own, so the next save asks before it would overwrite it.
TEST_F(LineUp, AStoreLandingRightAfterASaveIsAskedAboutNotOverwritten)
{
    meet->addHeatRow(kUid, 1, 1, 11);
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    ui::MsgBoxScript boxes;
    type(w->vasData, 1, 2, "12");
    int other = -1;
    bool paused = false;
    // The hook runs once, right after this save commits. The other terminal stores lane 2 at that
    // moment, before the window reads back what it stored.
    guarded::afterCommitHook() = [&] {
        if (paused)
            return;
        paused = true;
        other = otherTerminal(QStringLiteral("lineup-capture:%1:2:   57.00").arg(kUid), meet->path());
    };
    const bool saved = w->SaveData();
    // The hook is cleared before any assertion, so the later save runs without it.
    guarded::afterCommitHook() = {};
    ASSERT_TRUE(saved);
    ASSERT_TRUE(paused);
    ASSERT_EQ(other, 0);
    ASSERT_EQ(stored("ゴール", 1, 2).toString(), QStringLiteral("   57.00"));

    // Lane 2 is changed again here. The save must now ask, because the stored 57.00 is not the
    // window's own store.
    type(w->vasData, 7, 2, "1:00.00");
    boxes.clear();
    boxes.answer(ui::vbNo);
    EXPECT_FALSE(w->SaveData());
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("他の端末で内容が変更されています。上書きしますか？\n（他の端末で変更：2ｺｰｽ）")});
    EXPECT_EQ(stored("ゴール", 1, 2).toString(), QStringLiteral("   57.00"));
    // After No, the entry time written by the first save (12 has no entry) stays as it was.
    EXPECT_EQ(stored("エントリータイム", 1, 2).toString(), QStringLiteral("99:99.99"));
}

// Result capture on another terminal stores lane 4 while this window, opened
// earlier, adds a swimmer to lane 6: the save writes lane 6 only, asks
// nothing and leaves lane 4 as the other terminal stored it. Changing lane 4
// afterwards asks, naming the lane.
TEST_F(LineUp, ASaveWritesOnlyTheLanesThisWindowChanged)
{
    for (int lane = 1; lane <= 6; ++lane)
        meet->addHeatRow(kUid, 1, lane, lane == 4 ? 14 : 0, lane == 4 ? QStringLiteral("   28.40") : QString());
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->vasData->Text(8, 4), QStringLiteral("   28.40"));
    type(w->vasData, 1, 6, "12");
    // After this window has loaded, the other terminal changes lane 4 to 28.45. The window has
    // changed only lane 6.
    ASSERT_EQ(otherTerminal(QStringLiteral("lineup-capture:%1:4:   28.45").arg(kUid), meet->path()), 0);
    {
        ui::MsgBoxScript boxes;
        // Only lane 6 is written, so the other terminal's change to lane 4 causes no prompt.
        EXPECT_TRUE(w->SaveData());
        EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(u'|').toStdString();
    }
    EXPECT_EQ(stored("ゴール", 1, 4).toString(), QStringLiteral("   28.45"));
    EXPECT_EQ(stored("選手番号", 1, 6).toInt(), 12);
    EXPECT_FALSE(w->GetUPD());

    // The window still shows 28.40 for lane 4: changing it there is asked about.
    type(w->vasData, 8, 4, "28.39");
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbNo);
    EXPECT_FALSE(w->SaveData());
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("他の端末で内容が変更されています。上書きしますか？\n（他の端末で変更：4ｺｰｽ）")});
    EXPECT_EQ(stored("ゴール", 1, 4).toString(), QStringLiteral("   28.45"));
    EXPECT_EQ(w->vasData->Text(8, 4), QStringLiteral("   28.45"));
    EXPECT_EQ(w->vasData->Text(1, 6), QStringLiteral("12"));
}

// A store landing between the window reading the heat's lanes and taking
// what it compares a later save with: what the window shows is what it
// compares with, so the save asks before overwriting that store.
TEST_F(LineUp, AStoreLandingWhileTheHeatLoadsIsAskedAboutNotOverwritten)
{
    meet->addHeatRow(kUid, 1, 1, 11);
    int other = -1;
    // The hook clears itself before the other terminal runs, so any load during that run does not
    // call it again.
    competition::afterLanesReadHook() = [&] {
        competition::afterLanesReadHook() = {};
        other = otherTerminal(QStringLiteral("lineup-capture:%1:1:   57.00").arg(kUid), meet->path());
    };
    frmKSetOrder* w = open(kUid);
    competition::afterLanesReadHook() = {};
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(other, 0);
    ASSERT_EQ(stored("ゴール", 1, 1).toString(), QStringLiteral("   57.00"));
    // The lanes had been read before the store, so the window shows no result for lane 1.
    ASSERT_EQ(w->vasData->Text(8, 1), QString());
    type(w->vasData, 7, 1, "1:00.00");
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbNo);
    EXPECT_FALSE(w->SaveData());
    // The save compares with what the window showed, so the other terminal's 57.00 is asked about,
    // and No reloads it.
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("他の端末で内容が変更されています。上書きしますか？\n（他の端末で変更：1ｺｰｽ）")});
    EXPECT_EQ(stored("ゴール", 1, 1).toString(), QStringLiteral("   57.00"));
    EXPECT_EQ(w->vasData->Text(8, 1), QStringLiteral("   57.00"));
}

// The heat box taking the focus selects its heat: the heat typed next
// replaces it.
TEST_F(LineUp, TheHeatBoxSelectsItsHeatWhenItTakesTheFocus)
{
    frmKSetOrder* w = open(kUid);
    ASSERT_NE(w, nullptr);
    w->show();
    // The window is made active, and the grid takes the focus first, so the heat box receives a
    // real focus change.
    QApplication::setActiveWindow(w);
    w->vasData->setFocus();
    settle();
    w->txtKumi->setFocus();
    settle();
    ASSERT_TRUE(w->txtKumi->hasFocus());
    EXPECT_EQ(w->txtKumi->selectedText(), QStringLiteral("1"));
}
