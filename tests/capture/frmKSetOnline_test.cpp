// The capture window driven through its members, keys and grids.
#include "capture/frmKSetOnline.h"
#include "capture/frmSetOnline.h"
#include "capture/clsLyx.h"
#include "platform/serial/serialport.h"

#include "lyxconsole.h"

#include "core/app/appstate.h"
#include "core/config/inifile.h"
#include "core/db/dblock.h"
#include "core/text/bytetext.h"
#include "platform/print/backends.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"
#include "support/events.h"
#include "support/meetfixture.h"
#include "support/stubmain.h"
#include "support/keys.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QStatusBar>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "core/db/meetdb.h"
#include "support/terminal.h"

using namespace capture;

namespace {

// Another terminal stores a goal time for one lane of heat 2 of event 12.
const bool kGoalJob = registerTerminalJob(QStringLiteral("capture-goal"), [](const QStringList& a) {
    gdbMeet.Execute(QStringLiteral("UPDATE 記録マスター SET ゴール = ? WHERE UID = 100 AND 組 = 2 AND 水路 = ?"),
                    dao::Params{a.value(1), a.value(0).toInt()});
    return 0;
});

QString m10(const char* s) { return funLeftB(QString::fromUtf8(s), 10); }

QString frame(char flag, char lane, char place, const char* time, char kind)
{
    return QString(QChar(0x02)) + u' ' + QChar(flag) + QChar(lane) + QChar(place) + u' ' +
           QString::fromLatin1(time).leftJustified(8, u' ', true) + QChar(kind) + QChar(0x03);
}

// The main window's online tool bar as the capture window uses it.
class CaptureMain : public StubMainForm {
public:
    QLineEdit* txtEvNo() override { return &ev; }
    QLineEdit* txtKumi() override { return &kumi; }
    QComboBox* cmbProgLst() override { return &list; }
    QStatusBar* sbStatusBar() override { return &bar; }
    int16_t getProgListindex(const QString& s) override
    {
        for (int i = 0; i < list.count(); ++i)
            if (list.itemText(i).left(3).trimmed() == s.trimmed())
                return int16_t(i);
        return -1;
    }
    QLineEdit ev, kumi;
    QComboBox list;
    QStatusBar bar;
};

struct Calls {
    QString id;
    int32_t heat = -1;
    QString selection;
};

} // namespace

class CaptureWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        saved = glngMainForm;
        glngMainForm = &main;
        for (const char* no : {"  5", " 12", " 13", " 20"})
            main.list.addItem(QString::fromLatin1(no) + QStringLiteral(" 男子"));
        meet->addEvent(105, 5, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("タイム決勝"), 0, 2);
        meet->addEvent(100, 12, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 3);
        meet->addEvent(130, 13, 1, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("タイム決勝"), 0, 1);
        meet->addEvent(200, 20, 2, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("タイム決勝"), 0, 1);
        for (int i = 1; i <= 8; ++i) {
            meet->addSwimmer(i, QStringLiteral("選手%1").arg(i));
            meet->addHeatRow(100, 2, i, i);
        }
        meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 0}, {"記録名称番号", 6}, {"性別", 1}, {"種目", "自由形"},
                                               {"距離", "100m"}, {"記録", "   58.00"}});
        prn::setPrinterFactory([] { return std::make_unique<prn::RecordingSurface>(); });
        for (const char* id : {"Rpt030502", "Rpt030501"})
            mdlReport::registerRenderer(QString::fromLatin1(id), [this, id](mdlReport::RenderArgs& a) {
                if (!a.countOnly)
                    printed.push_back({QString::fromLatin1(id), a.heat, a.selection.value_or(QString())});
                return 1;
            });
    }
    void TearDown() override
    {
        delete w;
        settle();
        for (const char* id : {"Rpt030502", "Rpt030501"})
            mdlReport::unregisterRenderer(QString::fromLatin1(id));
        prn::setPrinterFactory({});
        glngMainForm = saved;
        WindowFixture::TearDown();
    }
    frmKSetOnline* open(const QString& ev, const QString& heat)
    {
        main.ev.setText(ev);
        main.kumi.setText(heat);
        w = new frmKSetOnline;
        return w;
    }
    // The operator types a time into a lap cell in time-edit mode.
    void typeLap(int col, int lane, const QString& text)
    {
        ASSERT_TRUE(w->editMode());
        ASSERT_FALSE(w->vasOnlineLap->Lock(col, lane));
        w->vasOnlineLap->SetText(col, lane, text);
        w->vasOnlineLap_Change(col, lane);
    }
    QVariant stored(int heat, int lane, const char* col)
    {
        return meet->scalar(QStringLiteral("SELECT %1 FROM 記録マスター WHERE UID = 100 AND 組 = ? AND 水路 = ?").arg(QString::fromUtf8(col)),
                            {heat, lane});
    }

    CaptureMain main;
    IMainForm* saved = nullptr;
    frmKSetOnline* w = nullptr;
    std::vector<Calls> printed;
};

TEST_F(CaptureWindow, OpensOnTheHeatOfTheToolBar)
{
    open(QStringLiteral("12"), QStringLiteral("2"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("競技No.12  男子    100m  自由形  予選  2組  ／ 3組"));
    EXPECT_TRUE(w->loaded());
    // Eight lanes used: rows 9 and 10 hidden in both grids.
    EXPECT_FALSE(w->vasOnline->RowHidden(8));
    EXPECT_TRUE(w->vasOnline->RowHidden(9));
    EXPECT_TRUE(w->vasOnlineLap->RowHidden(10));
    EXPECT_EQ(w->vasOnline->Text(hcName, 3), QStringLiteral("選手3"));
    // A 100 m race with a lap every 50 m shows the 50m and 100m columns.
    EXPECT_TRUE(w->vasOnlineLap->ColHidden(3));
    EXPECT_FALSE(w->vasOnlineLap->ColHidden(4));
    EXPECT_FALSE(w->vasOnlineLap->ColHidden(6));
    EXPECT_TRUE(w->vasOnlineLap->ColHidden(8));
    EXPECT_EQ(w->funLapOrdinal(6), 2);
    // Individual event: no relay legs, no takeovers.
    EXPECT_TRUE(w->vasOnline->ColHidden(hcLeg3));
    EXPECT_TRUE(w->vasOnlineLap->ColHidden(lcTakeover1));
    EXPECT_EQ(w->vasNewRec->MaxRows(), 1);
    EXPECT_EQ(w->vasNewRec->Text(3, 1), QStringLiteral("大会"));
    EXPECT_EQ(w->laneOfDigit(0), 10);
    EXPECT_EQ(w->laneOfDigit(3), 3);
    EXPECT_TRUE(w->cmdOnline[3]->isHidden());
    EXPECT_EQ(w->cmdSpecial[1]->text(), QStringLiteral("順位順に並び替え"));
}

TEST_F(CaptureWindow, TimesTypedAreMarkedRankedAndStoredByTheFunctionKeys)
{
    open(QStringLiteral("12"), QStringLiteral("2"));
    w->show();
    sendKey(w, Qt::Key_F5);   // store, then time-edit mode on
    ASSERT_TRUE(w->editMode());
    const char* times[] = {"59.10", "58.00", "59.10", "57.90", "1:00.00", "", "59.50", "58.50"};
    for (int lane = 1; lane <= 8; ++lane)
        typeLap(6, lane, QString::fromLatin1(times[lane - 1]));
    // The goal lap fills the time and marks it: 58.00 ties the record, 57.90 beats it.
    EXPECT_EQ(w->vasOnline->Text(hcTime, 2), QStringLiteral("   58.00"));
    EXPECT_EQ(w->vasOnline->Text(hcStatus, 2), m10("大会ﾀｲ"));
    EXPECT_EQ(w->vasOnline->Text(hcStatus, 4), m10("大会新"));
    EXPECT_EQ(w->vasOnline->Text(hcGoalBoard, 4).trimmed(), QStringLiteral("GR"));
    EXPECT_EQ(w->vasOnline->Text(hcGoalBoard, 2).trimmed(), QStringLiteral("GT"));
    EXPECT_EQ(w->vasOnline->Text(hcStatus, 1), QStringLiteral("0:"));
    // Lane 7 did not start.
    w->vasOnline->SetComboIndex(hcStatus, 7, 1);
    w->vasOnline_Change(hcStatus, 7);
    EXPECT_TRUE(w->GetUPD());

    w->cmdSpecial_Click(1);   // rank order
    EXPECT_EQ(w->sortTag(), QStringLiteral("2"));
    EXPECT_EQ(w->cmdSpecial[1]->text(), QStringLiteral("水路順に並び替え"));
    auto placeOf = [&](int lane) { return w->vasOnline->Text(hcPlace, w->funLaneToRow(int16_t(lane))); };
    EXPECT_EQ(placeOf(4), QStringLiteral("1"));
    EXPECT_EQ(placeOf(2), QStringLiteral("2"));
    EXPECT_EQ(placeOf(8), QStringLiteral("3"));
    EXPECT_EQ(placeOf(1), QStringLiteral("4"));
    EXPECT_EQ(placeOf(3), QStringLiteral("4"));
    EXPECT_EQ(placeOf(5), QStringLiteral("6"));
    EXPECT_EQ(placeOf(6), QString());
    EXPECT_EQ(placeOf(7), QString());
    EXPECT_EQ(w->vasOnline->Text(hcLane, 1), QStringLiteral("4"));   // the grid reads by place
    EXPECT_EQ(w->vasOnlineLap->Text(lcLane, 1), QStringLiteral("1")); // the lap grid stays in lane order

    // F6: the heat is stored (back in lane order) and its results printed.
    ui::MsgBoxScript boxes;
    sendKey(w, Qt::Key_F6);
    EXPECT_EQ(w->sortTag(), QStringLiteral("1"));
    EXPECT_FALSE(w->GetUPD());
    // Back in lane order the places the operator asked for still show.
    EXPECT_EQ(w->vasOnline->Text(hcLane, 4), QStringLiteral("4"));
    EXPECT_EQ(w->vasOnline->Text(hcPlace, 4), QStringLiteral("1"));
    EXPECT_EQ(w->vasOnline->Text(hcPlace2, 3), QStringLiteral("4"));
    EXPECT_EQ(w->vasOnline->Text(hcPlace, 6), QString());
    EXPECT_EQ(stored(2, 4, "ゴール").toString(), QStringLiteral("   57.90"));
    EXPECT_EQ(stored(2, 4, "新記録印刷マーク").toString(), m10("大会新") + QString(20, u' '));
    EXPECT_EQ(stored(2, 2, "新記録電光マーク").toString().trimmed(), QStringLiteral("GT"));
    EXPECT_EQ(stored(2, 7, "事由入力ステータス").toInt(), 1);
    EXPECT_EQ(stored(2, 7, "棄権電光マーク").toString(), QStringLiteral("DS   DNS"));
    EXPECT_EQ(stored(2, 6, "ゴール").toString(), QString());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].id, QStringLiteral("Rpt030502"));
    EXPECT_EQ(printed[0].heat, 2);
    EXPECT_TRUE(printed[0].selection.endsWith(QStringLiteral("In (Null,100)")));
    sendKey(w, Qt::Key_F7);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].id, QStringLiteral("Rpt030501"));
}

TEST_F(CaptureWindow, FunctionKeysMoveThroughHeatsAndEvents)
{
    ui::MsgBoxScript boxes;
    open(QStringLiteral("12"), QStringLiteral("2"));
    w->cmdOnline_Click(9);
    EXPECT_EQ(main.kumi.text(), QStringLiteral("3"));
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("3組  ／ 3組")));
    w->cmdOnline_Click(9);   // past the last heat: the next registered event, heat 1
    EXPECT_EQ(main.ev.text(), QStringLiteral("13"));
    EXPECT_EQ(main.kumi.text(), QStringLiteral("1"));
    EXPECT_EQ(main.list.currentIndex(), 2);
    EXPECT_TRUE(w->heatEvent().relay);
    EXPECT_FALSE(w->vasOnline->ColHidden(hcLeg3));   // a relay shows its legs
    EXPECT_FALSE(w->vasOnlineLap->ColHidden(lcTakeover1));
    w->cmdOnline_Click(8);   // back to the last heat of event 12
    EXPECT_EQ(main.ev.text(), QStringLiteral("12"));
    EXPECT_EQ(main.kumi.text(), QStringLiteral("3"));
    EXPECT_TRUE(w->vasOnline->ColHidden(hcLeg3));
    EXPECT_TRUE(boxes.shown().empty());

    // In heat 1 of the first event F8 has nowhere to go.
    main.ev.setText(QStringLiteral("5"));
    main.kumi.setText(QStringLiteral("1"));
    w->Form_Load();
    w->cmdOnline_Click(8);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("最初の競技番号です。"));
    EXPECT_EQ(main.kumi.text(), QStringLiteral("1"));

    // The last heat of the last event: F9 says so and stays.
    main.ev.setText(QStringLiteral("20"));
    main.kumi.setText(QStringLiteral("1"));
    w->Form_Load();
    w->cmdOnline_Click(9);
    EXPECT_EQ(boxes.shown().back().prompt, QStringLiteral("最後の競技番号です。"));
    EXPECT_EQ(main.ev.text(), QStringLiteral("20"));

    // F10 from heat 3 of 3 hands the next event's heat 1 to the tool bar and closes.
    main.ev.setText(QStringLiteral("12"));
    main.kumi.setText(QStringLiteral("3"));
    main.ev.setEnabled(false);
    w->Form_Load();
    w->show();
    QPointer<frmKSetOnline> alive = w;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->cmdOnline_Click(10);
    settle();
    EXPECT_TRUE(alive.isNull());
    w = nullptr;
    EXPECT_EQ(main.ev.text(), QStringLiteral("13"));
    EXPECT_EQ(main.kumi.text(), QStringLiteral("1"));
    EXPECT_TRUE(main.ev.isEnabled());
}

TEST_F(CaptureWindow, AStoreRefusedStopsTheKey)
{
    open(QStringLiteral("12"), QStringLiteral("2"));
    w->SubEditMode();
    typeLap(6, 1, QStringLiteral("58.80"));
    ASSERT_EQ(DBWrite_Check(1016, true, 100, 2), true);   // as another terminal holding the heat
    ui::MsgBoxScript boxes;
    w->cmdOnline_Click(9);
    EXPECT_EQ(main.kumi.text(), QStringLiteral("2"));      // not moved
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("他の処理で記録データの登録中です。")));
    EXPECT_TRUE(stored(2, 1, "ゴール").toString().isEmpty());
    ASSERT_TRUE(DBWrite_Check(1016, false, 100, 2));
}

TEST_F(CaptureWindow, ClosingWithUnstoredResultsAsks)
{
    open(QStringLiteral("12"), QStringLiteral("2"));
    w->show();
    w->SubEditMode();
    typeLap(6, 1, QStringLiteral("58.80"));
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbCancel);
        EXPECT_FALSE(w->close());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("内容が変更されています。保存しますか？"));
    }
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(stored(2, 1, "ゴール").toString(), QStringLiteral("   58.80"));
}

TEST_F(CaptureWindow, AnotherTerminalsLaterStoreIsNotOverwrittenUnasked)
{
    open(QStringLiteral("12"), QStringLiteral("2"));
    w->SubEditMode();
    typeLap(6, 1, QStringLiteral("58.80"));
    meet->exec(QStringLiteral("UPDATE 記録マスター SET ゴール = '   59.99' WHERE UID = 100 AND 組 = 2 AND 水路 = 1"));
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbNo);
    EXPECT_TRUE(w->PutKirokuData(0));
    EXPECT_EQ(boxes.shown().back().prompt,
              QStringLiteral("他の端末で内容が変更されています。上書きしますか？\n（他の端末で変更：1ｺｰｽ）"));
    EXPECT_EQ(stored(2, 1, "ゴール").toString(), QStringLiteral("   59.99"));
    // いいえ: the window shows what the other terminal stored, and the next
    // command goes on without asking again.
    EXPECT_EQ(w->vasOnline->Text(hcTime, 1), QStringLiteral("   59.99"));
    EXPECT_FALSE(w->GetUPD());
    boxes.clear();
    EXPECT_TRUE(w->PutKirokuData(0));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(stored(2, 1, "ゴール").toString(), QStringLiteral("   59.99"));
    // はい overwrites.
    typeLap(6, 1, QStringLiteral("58.80"));
    meet->exec(QStringLiteral("UPDATE 記録マスター SET ゴール = '   59.98' WHERE UID = 100 AND 組 = 2 AND 水路 = 1"));
    boxes.answer(ui::vbYes);
    EXPECT_TRUE(w->PutKirokuData(0));
    EXPECT_EQ(stored(2, 1, "ゴール").toString(), QStringLiteral("   58.80"));
}

TEST_F(CaptureWindow, RowsAndCountersFollowTheOperator)
{
    open(QStringLiteral("12"), QStringLiteral("2"));
    w->vasOnline->SetComboIndex(hcStatus, 3, 2);   // 失格
    w->vasOnline_Change(hcStatus, 3);
    EXPECT_EQ(w->vasOnline->ForeColor(3, 3), QColor(0x90, 0x90, 0x90));
    EXPECT_EQ(w->vasOnlineLap->ForeColor(4, 3), QColor(0x90, 0x90, 0x90));
    w->vasOnline->SetComboIndex(hcStatus, 3, 4);   // OPEN
    w->vasOnline_Change(hcStatus, 3);
    EXPECT_NE(w->vasOnline->ForeColor(3, 3), QColor(0x90, 0x90, 0x90));

    w->vasOnlineLap->SetText(lcCounter, 2, QStringLiteral("0"));
    w->vasOnlineLap_Change(lcCounter, 2);
    EXPECT_EQ(w->lapCounter(2), 1);
    w->vasOnlineLap->SetText(lcCounter, 2, QStringLiteral("9"));
    w->vasOnlineLap_Change(lcCounter, 2);
    EXPECT_EQ(w->lapCounter(2), 2);   // the finish count of 100 m at 50 m
    EXPECT_EQ(w->vasOnlineLap->Text(lcCounter, 2), QStringLiteral("2"));

    ui::MsgBoxScript boxes;
    w->vasOnlineLap->SetText(lcReaction, 1, QStringLiteral(" 0.66"));
    boxes.answer(ui::vbCancel);
    w->cmdSpecial_Click(0);
    EXPECT_EQ(w->lapCounter(2), 2);
    boxes.answer(ui::vbOK);
    w->cmdSpecial_Click(0);
    EXPECT_EQ(w->lapCounter(2), 1);
    EXPECT_EQ(w->vasOnlineLap->Text(lcReaction, 1), QString());
}

TEST_F(CaptureWindow, ConsoleFramesFillTheGrids)
{
    open(QStringLiteral("12"), QStringLiteral("2"));
    ui::MsgBoxScript boxes;
    EXPECT_TRUE(w->setLyxData(frame('R', ' ', ' ', "", ' ')));
    EXPECT_TRUE(w->setLyxData(frame(' ', '3', '1', "   27.10", 'L')));
    EXPECT_EQ(w->vasOnlineLap->Text(4, 3), QStringLiteral("   27.10"));
    EXPECT_EQ(w->lapCounter(3), 2);
    EXPECT_EQ(w->vasOnline->Text(hcDist, 3), QStringLiteral("50m"));
    EXPECT_EQ(w->vasOnline->Text(hcPlace, 3), QStringLiteral(" 1"));
    EXPECT_TRUE(w->setLyxData(frame(' ', '4', '2', "   27.30", 'L')));
    EXPECT_TRUE(w->setLyxData(frame(' ', '4', '1', "   57.90", 'L')));   // its last lap is the goal
    EXPECT_EQ(w->vasOnline->Text(hcDist, 4), QStringLiteral("Fin."));
    EXPECT_EQ(w->vasOnlineLap->Text(6, 4), QStringLiteral("   57.90"));
    // Lanes without a goal lose their places; the goal was marked and stored.
    EXPECT_EQ(w->vasOnline->Text(hcPlace, 3), QString());
    EXPECT_EQ(w->vasOnline->Text(hcStatus, 4), m10("大会新"));
    EXPECT_EQ(stored(2, 4, "ゴール").toString(), QStringLiteral("   57.90"));
    EXPECT_EQ(stored(2, 4, "LapCount").toInt(), 2);
    EXPECT_EQ(w->vasOnline->ForeColor(3, 4), QColor(0xFF, 0, 0));
    EXPECT_TRUE(w->setLyxData(frame(' ', '5', '0', "    0.71", 'J')));
    EXPECT_EQ(w->vasOnlineLap->Text(lcReaction, 5), QStringLiteral(" 0.71"));
    EXPECT_TRUE(boxes.shown().empty());

    // Frames that are not sound change nothing and are not taken.
    const QString bad[] = {frame(' ', '3', '1', "   27.10", 'L').left(15), frame(' ', '3', '1', "   2x.10", 'G'),
                           frame(' ', '9', '1', "   27.10", 'G') /* lane 9: not used in this round */,
                           frame(' ', '3', '1', "   27.10", 'X')};
    for (const QString& f : bad)
        EXPECT_FALSE(w->setLyxData(f));
    EXPECT_TRUE(w->setLyxData(frame(' ', '3', '1', "   27.10", 'E')));
    EXPECT_FALSE(main.bar.currentMessage().isEmpty());

    // A reset after results asks before the next race's frames are taken.
    EXPECT_TRUE(w->setLyxData(frame('R', ' ', ' ', "", ' ')));
    boxes.answer(ui::vbNo);
    EXPECT_FALSE(w->setLyxData(frame(' ', '1', '1', "   28.00", 'L')));
    EXPECT_EQ(boxes.shown().back().prompt, QStringLiteral("データの取り込みを継続しますか？"));
    boxes.answer(ui::vbYes);
    EXPECT_TRUE(w->setLyxData(frame(' ', '1', '1', "   28.00", 'L')));
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(w->vasOnlineLap->Text(4, 1), QStringLiteral("   28.00"));
}

// The console on a pseudo-terminal, the link polling it and the window
// taking what the link delivers: a goal frame damaged by a stray byte is lost
// alone, the next lane's goal reaches the meet.
TEST_F(CaptureWindow, AGoalBehindADamagedFrameReachesTheMeet)
{
    open(QStringLiteral("12"), QStringLiteral("2"));
    ui::MsgBoxScript boxes;
    LyxConsole console;
    ASSERT_TRUE(console.ok());
    serial::TermiosPort port;
    port.SetDevice(console.slavePath());
    clsLyx lyx;
    lyx.AttachComm(&port);
    lyx.CheckTimeout(300);
    lyx.ReceiveData = [this](const QString& f) { w->setLyxData(f); };
    ASSERT_TRUE(lyx.Setting(QStringLiteral("9600,N,8,2")));
    ASSERT_TRUE(lyx.PortOpen(false));
    lyx.StartBufCheck();

    console.setNoise(QByteArray(1, char(0x7F)), QByteArray());
    console.queueFrame(LyxConsole::frame(' ', '1', '1', "   58.90", 'G'));
    lyx.Tick();
    console.setNoise(QByteArray(), QByteArray());
    console.queueFrame(LyxConsole::frame(' ', '2', '2', "   59.10", 'G'));
    lyx.Tick();

    EXPECT_EQ(stored(2, 2, "ゴール").toString(), QStringLiteral("   59.10"));
    EXPECT_EQ(w->vasOnline->Text(hcDist, 2), QStringLiteral("Fin."));
    EXPECT_TRUE(stored(2, 1, "ゴール").toString().trimmed().isEmpty());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CaptureWindow, NoEventLoadsNothingAndStoresNothing)
{
    ui::MsgBoxScript boxes;
    open(QStringLiteral("99"), QStringLiteral("1"));
    EXPECT_FALSE(w->loaded());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ONLINE"));
    EXPECT_TRUE(w->PutKirokuData(0));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター WHERE 組 = 1")).toInt(), 0);
}

TEST_F(CaptureWindow, AHeatTheEventDoesNotHaveLoadsNothingAndStoresNothing)
{
    ui::MsgBoxScript boxes;
    open(QStringLiteral("12"), QStringLiteral("31"));
    EXPECT_FALSE(w->loaded());
    EXPECT_EQ(boxes.prompts(), QStringList({"競技No.12 に 31組 はありません。（1～3組）"}));
    EXPECT_TRUE(w->PutKirokuData(0));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター WHERE 組 = 31")).toInt(), 0);
}

// ---- the timing link's settings ------------------------------------------------------

class LinkSettingsWindow : public WindowFixture {
protected:
    QString ini()
    {
        QFile f(funINIPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

TEST_F(LinkSettingsWindow, WithoutAnySettingsAndSavedBack)
{
    frmSetOnline w;
    EXPECT_EQ(w.cmbPort->currentText(), QStringLiteral("0"));
    EXPECT_EQ(w.cmbPort->count(), 11);
    EXPECT_TRUE(w.optOnline[0]->isChecked());
    EXPECT_FALSE(w.cmbPort->isEnabled());
    EXPECT_EQ(w.txtInterval->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.fraDenko->isHidden());
    w.optOnline[1]->click();
    EXPECT_TRUE(w.cmbPort->isEnabled());
    w.cmbPort->setCurrentIndex(3);
    sendKey(&w, Qt::Key_F10);
    QString port, use, interval;
    funINIRead(QStringLiteral("ONLINE"), QStringLiteral("PORT"), port);
    funINIRead(QStringLiteral("ONLINE"), QStringLiteral("Use"), use);
    funINIRead(QStringLiteral("ONLINE"), QStringLiteral("Interval"), interval);
    EXPECT_EQ(port, QStringLiteral("3"));
    EXPECT_EQ(use, QStringLiteral("1"));
    EXPECT_EQ(interval, QStringLiteral("0"));
}

TEST_F(LinkSettingsWindow, ScoreboardLinesAndValuesKeptAsRead)
{
    ASSERT_TRUE(funINIWrite(QStringLiteral("ONLINE"), QStringLiteral("Settings"), QStringLiteral("4800,E,7,1")));
    ASSERT_TRUE(funINIWrite(QStringLiteral("ONLINE"), QStringLiteral("Interval"), QStringLiteral("250")));
    ASSERT_TRUE(funINIWrite(QStringLiteral("ONLINE"), QStringLiteral("Use"), 1));
    ASSERT_TRUE(funINIWrite(QStringLiteral("Denko"), QStringLiteral("DenK01"), QStringLiteral("正面,2")));
    ASSERT_TRUE(funINIWrite(QStringLiteral("Denko"), QStringLiteral("DenK03"), QStringLiteral("側面,5")));
    ASSERT_TRUE(funINIWrite(QStringLiteral("Denko"), QStringLiteral("DenK04"), QStringLiteral("")));
    ASSERT_TRUE(funINIWrite(QStringLiteral("Denko"), QStringLiteral("Denko_Line"), 5));
    const bool savedDenko = gblnDenkoUse;
    gblnDenkoUse = true;
    {
        frmSetOnline w;
        EXPECT_FALSE(w.fraDenko->isHidden());
        ASSERT_EQ(w.cmbDenko->count(), 2);
        EXPECT_EQ(w.cmbDenko->currentText(), QStringLiteral("側面"));
        EXPECT_TRUE(w.optOnline[1]->isChecked());
        w.Command1_Click();
    }
    gblnDenkoUse = savedDenko;
    QString settings, interval, line;
    funINIRead(QStringLiteral("ONLINE"), QStringLiteral("Settings"), settings);
    funINIRead(QStringLiteral("ONLINE"), QStringLiteral("Interval"), interval);
    funINIRead(QStringLiteral("Denko"), QStringLiteral("Denko_Line"), line);
    EXPECT_EQ(settings, QStringLiteral("4800,E,7,1"));
    EXPECT_EQ(interval, QStringLiteral("250"));
    EXPECT_EQ(line, QStringLiteral("5"));
}

TEST_F(CaptureWindow, RelayLegNamesTakeTheRoomTheWindowHas)
{
    const QStringList legs{QStringLiteral("佐々木　美咲"), QStringLiteral("鈴木　一郎"), QStringLiteral("長谷川　光"),
                           QStringLiteral("山本　千尋")};
    for (int i = 0; i < 4; ++i)
        meet->addSwimmer(41 + i, legs[i]);
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 7}, {"チーム名", "東京ＳＣ"}});
    meet->insert(QStringLiteral("記録マスター"), {{"UID", 130}, {"組", 1}, {"水路", 1}, {"競技番号", 13}, {"選手番号", 7},
                                                 {"事由入力ステータス", 0}, {"第１泳者", 41}, {"第２泳者", 42},
                                                 {"第３泳者", 43}, {"第４泳者", 44}});
    open(QStringLiteral("13"), QStringLiteral("1"));
    w->resize(1260, 900);
    w->show();
    settle();
    ASSERT_TRUE(w->heatEvent().relay);
    ui::Grid* g = w->vasOnline;
    int used = 0;
    for (int c = 0; c < g->columnCount(); ++c)
        if (!g->isColumnHidden(c)) used += g->columnWidth(c);
    EXPECT_LE(used, g->width());   // still inside the grid
    for (int i = 0; i < 4; ++i) {
        const int col = hcAff + i;
        EXPECT_EQ(g->Text(col, 1), legs[i]);
        EXPECT_GE(g->columnWidth(col - 1), g->fontMetrics().horizontalAdvance(legs[i]) + 4) << i;
    }
}

TEST_F(CaptureWindow, RelayFramesTakeoversAndTheFirstLegSplit)
{
    for (int lane = 1; lane <= 8; ++lane)
        meet->insert(QStringLiteral("記録マスター"), {{"UID", 130}, {"組", 1}, {"水路", lane}, {"競技番号", 13},
                                                     {"選手番号", 0}, {"事由入力ステータス", 0}});
    open(QStringLiteral("13"), QStringLiteral("1"));
    ASSERT_TRUE(w->heatEvent().relay);
    ASSERT_EQ(w->heatEvent().finishCount(), 8);   // 400 m at a lap every 50 m
    ui::MsgBoxScript boxes;
    EXPECT_TRUE(w->setLyxData(frame(' ', '2', '1', "   26.00", 'L')));
    EXPECT_TRUE(w->setLyxData(frame(' ', '2', '1', "    0.20", 'K')));   // before the leg's end: dropped
    EXPECT_EQ(w->vasOnlineLap->Text(lcTakeover1, 2), QString());
    EXPECT_TRUE(w->setLyxData(frame(' ', '2', '1', "   54.90", 'L')));
    EXPECT_EQ(w->lapCounter(2), 3);
    EXPECT_TRUE(w->setLyxData(frame(' ', '2', '1', "    0.20", 'K')));
    EXPECT_EQ(w->vasOnlineLap->Text(lcTakeover1, 2), QStringLiteral("  0.20"));
    EXPECT_TRUE(w->setLyxData(frame('1', '2', '1', "    0.20", 'K')));   // not after leg 2's end
    EXPECT_EQ(w->vasOnlineLap->Text(lcTakeover1 + 1, 2), QString());
    // The goal: the first leg's 100 m lap is marked against the 100 m freestyle records.
    EXPECT_TRUE(w->setLyxData(frame(' ', '2', '1', " 3:40.00", 'G')));
    EXPECT_EQ(w->vasOnline->Text(hcSplitPrint, w->funLaneToRow(2)), m10("大会新"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 中間新記録マーク FROM 記録マスター WHERE UID = 130 AND 水路 = 2")).toString(),
              m10("大会新") + QString(20, u' '));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 中間記録 FROM 記録マスター WHERE UID = 130 AND 水路 = 2")).toString(),
              QStringLiteral("   54.90"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 引継ぎ１ FROM 記録マスター WHERE UID = 130 AND 水路 = 2")).toString(),
              QStringLiteral(" 0.20"));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CaptureWindow, TimeEditModeOpensAndClosesTheLapCells)
{
    open(QStringLiteral("12"), QStringLiteral("2"));
    EXPECT_TRUE(w->vasOnlineLap->Lock(6, 1));
    EXPECT_FALSE(w->vasOnlineLap->Lock(lcCounter, 1));
    w->cmdOnline_Click(5);
    EXPECT_TRUE(w->editMode());
    EXPECT_FALSE(w->vasOnlineLap->Lock(6, 1));
    EXPECT_FALSE(w->vasOnlineLap->Lock(lcReaction, 1));
    EXPECT_EQ(w->vasOnlineLap->BackColor(6, 1), QColor(0x80, 0xFF, 0xFF));
    w->lblEdit_Click();
    EXPECT_FALSE(w->editMode());
    EXPECT_TRUE(w->vasOnlineLap->Lock(6, 1));
    // A time that is no time empties its cell; emptying the goal lap empties the goal time.
    w->cmdOnline_Click(5);
    typeLap(6, 3, QStringLiteral("58.40"));
    EXPECT_EQ(w->vasOnline->Text(hcTime, 3), QStringLiteral("   58.40"));
    typeLap(6, 3, QStringLiteral("5x.40"));
    EXPECT_EQ(w->vasOnlineLap->Text(6, 3), QString());
    EXPECT_EQ(w->vasOnline->Text(hcTime, 3), QString());
}

// The operator types a time and, without Enter, presses a command key: the
// time is what is stored and printed, the heat that follows has no editor
// left over it, and 修正中 goes on with its cells open. A function key held
// with Ctrl or Shift is that key (Ctrl+F4 stores and the window stays).
TEST_F(CaptureWindow, ATimeTypedWithoutEnterIsWhatEveryCommandKeyStores)
{
    // Lane 1 has a swimmer in the heats before and after as well.
    meet->addHeatRow(100, 1, 1, 1);
    meet->addHeatRow(100, 3, 1, 1);
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
    } keys[] = {{"F6", Qt::Key_F6, Qt::NoModifier},          {"F7", Qt::Key_F7, Qt::NoModifier},
                {"F8", Qt::Key_F8, Qt::NoModifier},          {"F9", Qt::Key_F9, Qt::NoModifier},
                {"F5", Qt::Key_F5, Qt::NoModifier},          {"F10", Qt::Key_F10, Qt::NoModifier},
                {"Ctrl+F4", Qt::Key_F4, Qt::ControlModifier}, {"Shift+F9", Qt::Key_F9, Qt::ShiftModifier}};
    for (const auto& [name, key, mods] : keys) {
        SCOPED_TRACE(name);
        // Each key starts from a heat without the time: a lap left from the
        // key before would make the typed time no change of the window's own.
        meet->exec(QStringLiteral("UPDATE 記録マスター SET ゴール = Null, ラップ１ = Null WHERE UID = 100"));
        printed.clear();
        open(QStringLiteral("12"), QStringLiteral("2"));
        w->show();
        w->SubEditMode();
        ui::MsgBoxScript boxes;
        QWidget* editor = typeOpen(*w->vasOnlineLap, 6, 8, QStringLiteral("59.35"));
        ASSERT_NE(editor, nullptr);
        sendKey(editor, key, QString(), mods);
        settle();
        EXPECT_EQ(stored(2, 8, "ゴール").toString(), QStringLiteral("   59.35"));
        EXPECT_FALSE(w->vasOnlineLap->IsEditing());
        EXPECT_TRUE(boxes.shown().empty());
        if (key == Qt::Key_F6 || key == Qt::Key_F7) {
            EXPECT_EQ(printed.size(), 1u);
        }
        if (key == Qt::Key_F8 || key == Qt::Key_F9) {
            EXPECT_NE(main.kumi.text(), QStringLiteral("2"));
            EXPECT_TRUE(w->editMode());
            EXPECT_FALSE(w->vasOnlineLap->Lock(6, 1));   // the cells agree with 修正中
        }
        EXPECT_EQ(w->isVisible(), key != Qt::Key_F10);
        delete w;
        w = nullptr;
        settle();
    }
}

// A box answered while the key that printed is still being handled (the
// "PDF" notice of a terminal with no printer): the editor the key was typed
// in is gone by then, and nothing may touch it afterwards.
TEST_F(CaptureWindow, PrintingFromAnOpenCellSurvivesItsNotice)
{
    open(QStringLiteral("12"), QStringLiteral("2"));
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    w->SubEditMode();
    mdlReport::registerRenderer(QStringLiteral("Rpt030502"), [this](mdlReport::RenderArgs& a) {
        if (!a.countOnly) {
            printed.push_back({QStringLiteral("Rpt030502"), a.heat, QString()});
            // What a modal box does while it waits: it takes the focus (an
            // open cell editor closes) and its own event loop deletes what
            // was closed.
            if (QWidget* f = QApplication::focusWidget())
                f->clearFocus();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return 1;
    });
    ui::MsgBoxScript boxes;
    QWidget* editor = typeOpen(*w->vasOnlineLap, 6, 8, QStringLiteral("30.35"));
    ASSERT_NE(editor, nullptr);
    QPointer<QWidget> alive = editor;
    pressKey(editor, Qt::Key_F6);   // its release goes to whatever has the focus then
    settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(stored(2, 8, "ゴール").toString(), QStringLiteral("   30.35"));
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_TRUE(w->isVisible());
}

// Letters in a time cell are not dropped silently: the cell keeps its time
// and the operator is told the form.
TEST_F(CaptureWindow, ATimeThatIsNoTimeKeepsTheEarlierOneAndSaysTheForm)
{
    open(QStringLiteral("12"), QStringLiteral("2"));
    w->show();
    w->SubEditMode();
    typeInto(*w->vasOnlineLap, 6, 3, QStringLiteral("58.40"));
    ui::MsgBoxScript boxes;
    QWidget* editor = typeOpen(*w->vasOnlineLap, 6, 3, QStringLiteral("5x.40"));
    sendKey(editor, Qt::Key_F9);
    settle();
    EXPECT_EQ(main.kumi.text(), QStringLiteral("2"));   // the key stopped
    EXPECT_EQ(w->vasOnlineLap->Text(6, 3), QStringLiteral("   58.40"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("入力範囲外です。\r\nタイムは 1:02.30 の形で入力してください。"));
}

namespace {

// Types at the grid's cursor as the operator does: the first key opens the
// cell, the rest follows, Return ends it.
void typeAtCursor(ui::Grid& g, const QString& text)
{
    sendKey(&g, Qt::Key_A, text.left(1));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    editor->setText(text);
    sendKey(editor, Qt::Key_Return);
    settle();
}

} // namespace

// Times go in lane after lane: Enter stores the time and moves down the lap
// column to the next lane, and the next time goes there.
TEST_F(CaptureWindow, EnterInTheLapGridGoesToTheNextLane)
{
    open(QStringLiteral("12"), QStringLiteral("2"));
    w->show();
    QApplication::setActiveWindow(w);
    w->SubEditMode();
    w->vasOnlineLap->SetActiveCell(6, 1);
    const char* times[] = {"59.10", "58.00", "59.50"};
    for (const char* t : times)
        typeAtCursor(*w->vasOnlineLap, QString::fromLatin1(t));
    EXPECT_EQ(w->vasOnlineLap->Text(6, 1), QStringLiteral("   59.10"));
    EXPECT_EQ(w->vasOnlineLap->Text(6, 2), QStringLiteral("   58.00"));
    EXPECT_EQ(w->vasOnlineLap->Text(6, 3), QStringLiteral("   59.50"));
    EXPECT_EQ(w->vasOnline->Text(hcTime, 3), QStringLiteral("   59.50"));
    EXPECT_EQ(w->vasOnlineLap->ActiveRow(), 4);
    // Lane 8 is the last of the race: Enter there stays.
    w->vasOnlineLap->SetActiveCell(6, 8);
    typeAtCursor(*w->vasOnlineLap, QStringLiteral("1:00.10"));
    EXPECT_EQ(w->vasOnlineLap->ActiveRow(), 8);
    EXPECT_EQ(w->vasOnlineLap->Text(6, 8), QStringLiteral(" 1:00.10"));
}

// A heat nobody has seeded yet: moving through it, and every key pressed on
// it, leaves it without rows, so the programme still shows it unseeded.
TEST_F(CaptureWindow, AnUnseededHeatGainsNoRowsFromBeingShown)
{
    ui::MsgBoxScript boxes;
    auto rows = [&](int uid, int heat) {
        return meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター WHERE UID = ? AND 組 = ?"), {uid, heat}).toInt();
    };
    open(QStringLiteral("12"), QStringLiteral("2"));
    w->cmdOnline_Click(9);            // heat 3 of event 12: no rows
    ASSERT_EQ(main.kumi.text(), QStringLiteral("3"));
    EXPECT_TRUE(w->loaded());
    w->cmdOnline_Click(5);            // 修正中 on and off, printing, moving on
    w->cmdOnline_Click(5);
    w->cmdOnline_Click(6);
    w->cmdOnline_Click(9);            // into the relay, also without rows
    ASSERT_EQ(main.ev.text(), QStringLiteral("13"));
    w->cmdOnline_Click(8);
    EXPECT_EQ(rows(100, 3), 0);
    EXPECT_EQ(rows(130, 1), 0);
    EXPECT_EQ(rows(100, 2), 8);       // the seeded heat is stored as before
    // Once the operator gives a lane a result, the heat is stored.
    w->vasOnline->SetComboIndex(hcStatus, 1, 1);
    w->vasOnline_Change(hcStatus, 1);
    w->cmdOnline_Click(1);
    EXPECT_EQ(rows(100, 3), 8);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 事由入力ステータス FROM 記録マスター WHERE UID = 100 AND 組 = 3 AND 水路 = 1"))
                  .toInt(),
              1);
}

// In 修正中 only the lanes with an entrant open for typing; an empty lane
// keeps its grey, whether the mode is switched on in the heat or carried
// into it from the heat before.
TEST_F(CaptureWindow, EmptyLanesStayGreyAndShutInTimeEditMode)
{
    for (int lane = 3; lane <= 5; ++lane)
        meet->addHeatRow(100, 1, lane, lane);
    const QColor grey(0xE0, 0xE0, 0xE0), cyan(0x80, 0xFF, 0xFF);
    auto check = [&](const char* how) {
        SCOPED_TRACE(how);
        for (int lane = 1; lane <= 8; ++lane) {
            SCOPED_TRACE(lane);
            const bool entrant = lane >= 3 && lane <= 5;
            EXPECT_EQ(w->vasOnlineLap->Lock(6, lane), !entrant);
            EXPECT_EQ(w->vasOnlineLap->Lock(lcReaction, lane), !entrant);
            EXPECT_EQ(w->vasOnlineLap->BackColor(6, lane), entrant ? cyan : grey);
            EXPECT_EQ(w->vasOnline->BackColor(hcStatus, lane), entrant ? cyan : grey);
        }
    };
    open(QStringLiteral("12"), QStringLiteral("1"));
    EXPECT_EQ(w->vasOnlineLap->BackColor(6, 1), grey);
    w->cmdOnline_Click(5);
    check("switched on");
    w->cmdOnline_Click(9);            // heat 2: every lane has a swimmer
    EXPECT_FALSE(w->vasOnlineLap->Lock(6, 1));
    EXPECT_EQ(w->vasOnlineLap->BackColor(6, 1), cyan);
    w->cmdOnline_Click(8);            // back to heat 1, still in 修正中
    check("carried over");
    w->cmdOnline_Click(5);
    EXPECT_TRUE(w->vasOnlineLap->Lock(6, 4));
    EXPECT_EQ(w->vasOnlineLap->BackColor(6, 1), grey);
    EXPECT_NE(w->vasOnlineLap->BackColor(6, 4), cyan);
    EXPECT_NE(w->vasOnlineLap->BackColor(6, 4), grey);
}

// Another terminal stores lanes of the heat shown. F9 with nothing of this
// window's own asks nothing, writes nothing and moves on; with a change of
// its own, いいえ keeps the other terminal's lanes and the key still moves on.
TEST_F(CaptureWindow, AnotherTerminalsStoreAndTheFunctionKeys)
{
    open(QStringLiteral("12"), QStringLiteral("2"));
    ASSERT_EQ(otherTerminal(QStringLiteral("capture-goal:3:   59.10"), meet->path()), 0);
    ui::MsgBoxScript boxes;
    w->cmdOnline_Click(9);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(u'|').toStdString();
    EXPECT_EQ(main.kumi.text(), QStringLiteral("3"));
    EXPECT_EQ(stored(2, 3, "ゴール").toString(), QStringLiteral("   59.10"));

    // A lane changed here is stored alone: lane 3, stored by the other
    // terminal after this window showed it, stays as stored, unasked.
    main.kumi.setText(QStringLiteral("2"));
    w->Form_Load();
    w->SubEditMode();
    typeLap(6, 1, QStringLiteral("58.80"));
    ASSERT_EQ(otherTerminal(QStringLiteral("capture-goal:3:   59.30"), meet->path()), 0);
    boxes.clear();
    w->cmdOnline_Click(9);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(u'|').toStdString();
    EXPECT_EQ(stored(2, 1, "ゴール").toString(), QStringLiteral("   58.80"));
    EXPECT_EQ(stored(2, 3, "ゴール").toString(), QStringLiteral("   59.30"));

    main.kumi.setText(QStringLiteral("2"));
    w->Form_Load();
    typeLap(6, 1, QStringLiteral("58.70"));
    ASSERT_EQ(otherTerminal(QStringLiteral("capture-goal:1:   59.20"), meet->path()), 0);
    boxes.clear();
    boxes.answer(ui::vbNo);
    w->cmdOnline_Click(9);
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral("他の端末で内容が変更されています。上書きしますか？\n（他の端末で変更：1ｺｰｽ）")});
    EXPECT_EQ(main.kumi.text(), QStringLiteral("3"));
    EXPECT_EQ(stored(2, 1, "ゴール").toString(), QStringLiteral("   59.20"));
    EXPECT_EQ(stored(2, 3, "ゴール").toString(), QStringLiteral("   59.30"));
}
