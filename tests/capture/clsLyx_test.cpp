// The timing link against a simulated console on a pseudo-terminal pair.
#include "capture/clsLyx.h"
#include "capture/lyxframe.h"

#include "lyxconsole.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace capture;

namespace {

// One report from the link's Error callback; chk starts at -1 so that a tick that reported nothing
// can be told apart from a report of 0.
struct Outcome {
    QString text;
    int16_t chk = -1;
};

// Each test gets a simulated console on a pseudo-terminal and a link opened on its slave side,
// with frames and reports collected through the link's two callbacks.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(console.ok());
        port.SetDevice(console.slavePath());
        lyx.AttachComm(&port);
        lyx.CheckTimeout(300);
        lyx.ReceiveData = [this](const QString& f) { frames.push_back(f); };
        lyx.Error = [this](const QString& t, int16_t c) { outcomes.push_back({t, c}); };
        ASSERT_TRUE(lyx.Setting(QStringLiteral("9600,N,8,2")));
        // Opened with false, the port sends nothing on opening: the first command the console sees
        // below is the status poll, whereas LinkTimer opens with true and sees the buffer clear
        // first.
        ASSERT_TRUE(lyx.PortOpen(false));
        // Polling is switched on but no timer is attached, so the tests drive each poll themselves
        // by calling Tick.
        lyx.StartBufCheck();
    }
    // Runs exactly one poll and expects exactly one report from it, including the plain chk 0 of a
    // quiet console; a missing report fails the test and yields the default Outcome with chk -1.
    Outcome tick()
    {
        outcomes.clear();
        lyx.Tick();
        EXPECT_EQ(outcomes.size(), 1u);
        return outcomes.empty() ? Outcome{} : outcomes.back();
    }

    LyxConsole console;
    serial::TermiosPort port;
    clsLyx lyx;
    std::vector<QString> frames;
    std::vector<Outcome> outcomes;
};

} // namespace

TEST_F(LinkTest, StatusRequestsAndRepliesOfTheConsole)
{
    // With the console idle, the tick sends one 0xC1 byte and reports chk 0 with no text and no
    // frame.
    Outcome o = tick();
    EXPECT_EQ(o.chk, 0);
    EXPECT_TRUE(o.text.isEmpty());
    ASSERT_EQ(console.commands().size(), 1u);
    EXPECT_EQ(console.commands()[0], QByteArray(1, char(0xC1)));
    EXPECT_TRUE(frames.empty());

    struct Case {
        uint8_t status;
        const char* text;
    };
    // Each single status bit maps to its own text with chk 2; 0x41, which adds another bit to
    // 0x01, still gives chk 2 but no text.
    const Case cases[] = {{0x01, " FORMAT ERROR "}, {0x02, " BUFFER FULL "}, {0x04, " STX TIME OVER "},
                          {0x08, " RS-422 LINE OFF "}, {0x10, " SIO-A(RS-422) ERROR "},
                          {0x20, " RECEIVE OVER RUN ERROR "}, {0x41, ""}};
    for (const Case& c : cases) {
        console.setStatus(c.status);
        o = tick();
        EXPECT_EQ(o.chk, 2) << int(c.status);
        EXPECT_EQ(o.text, QString::fromUtf8(c.text)) << int(c.status);
    }
    EXPECT_TRUE(frames.empty());
    console.setStatus(0);
    // A console that refuses the command is reported with chk 2 and its own text, even though the
    // status byte is 0.
    console.setRefuse(true);
    o = tick();
    EXPECT_EQ(o.chk, 2);
    EXPECT_EQ(o.text, QStringLiteral("ｺﾏﾝﾄﾞｴﾗｰが発生しました。"));
}

TEST_F(LinkTest, FramesGoodSplitAndBad)
{
    // A frame is 16 characters, with the 8-character time at positions 6 to 13, as the size and
    // mid(6, 8) checks below read it.
    const QByteArray goal = LyxConsole::frame(' ', '3', '1', "   58.23", 'G');
    console.queueFrame(goal);
    Outcome o = tick();
    EXPECT_EQ(o.chk, 0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], QString::fromLatin1(goal));

    // A frame that comes in two pieces is taken whole.
    console.queueFrame(LyxConsole::frame(' ', '4', '2', "   59.00", 'L'), true);
    o = tick();
    EXPECT_EQ(o.chk, 0);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].mid(6, 8), QStringLiteral("   59.00"));

    // Bytes behind the ETX are dropped.
    console.setNoise(QByteArray(), QByteArray("xx"));
    console.queueFrame(LyxConsole::frame(' ', '5', '3', "   59.50", 'L'));
    o = tick();
    EXPECT_EQ(o.chk, 0);
    ASSERT_EQ(frames.size(), 3u);
    // The 16 characters are the frame alone, ending at its ETX; with the two noise bytes it would
    // have been 18.
    EXPECT_EQ(frames[2].size(), 16);
    console.setNoise(QByteArray(), QByteArray());

    // A read holding a frame without its ETX delivers nothing and is not
    // kept: the next poll's frame comes through on its own.
    console.setNoise(QByteArray(1, char(0x7F)), QByteArray());
    console.queueFrame(LyxConsole::frame(' ', '1', '1', "   58.90", 'G'));
    o = tick();
    EXPECT_EQ(o.chk, 0);
    EXPECT_TRUE(o.text.isEmpty());
    // There are still three frames, because the lane 1 goal was lost with the damaged read.
    EXPECT_EQ(frames.size(), 3u);
    console.setNoise(QByteArray(), QByteArray());
    const QByteArray lane2 = LyxConsole::frame(' ', '2', '2', "   59.10", 'G');
    console.queueFrame(lane2);
    o = tick();
    EXPECT_EQ(o.chk, 0);
    ASSERT_EQ(frames.size(), 4u);
    // Lane 2's frame arrives unchanged, so nothing of the lost read was joined to it.
    EXPECT_EQ(frames[3], QString::fromLatin1(lane2));

    // A read without STX gives no frame; a short frame is cut as it came
    // (the capture window's reader refuses it).
    console.queueFrame(QByteArray("0123456789abcdef"));
    o = tick();
    EXPECT_EQ(o.chk, 0);
    EXPECT_EQ(frames.size(), 4u);
    QByteArray shortFrame = goal;
    // Removing one byte leaves 15 characters; the added space lies behind ETX and is cut, so the
    // link delivers 15 characters, which funParseLyxFrame rejects with Fault::Length.
    shortFrame.remove(5, 1);
    console.queueFrame(shortFrame + ' ');
    o = tick();
    EXPECT_EQ(o.chk, 0);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[4], QString::fromLatin1(shortFrame));
}

TEST_F(LinkTest, QueuedCommandsGoOutOnePerTick)
{
    // While polling, SendData and Reset only queue: the queue holds 0xD0 and the text, a 0x01
    // between entries, then the 0x86 of Reset.
    lyx.SendData(QStringLiteral("A"));
    lyx.Reset();
    EXPECT_EQ(lyx.queue(), QByteArray("\xD0\x41\x01\x86"));
    // Control bytes never reach the console inside a text.
    lyx.SendData(QStringLiteral("B\x01" "C\x02"));
    // The ticks send the queued text, then the 0x86 (reported as chk 3), then the second text with
    // its 0x01 and 0x02 removed, and then, with the queue empty, the usual 0xC1 poll.
    tick();
    const Outcome o = tick();
    EXPECT_EQ(o.chk, 3);
    EXPECT_EQ(o.text, QStringLiteral("ﾊﾞｯﾌｧｸﾘｱ"));
    tick();
    tick();
    const auto cmds = console.commands();
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0], QByteArray("\xD0\x41"));
    EXPECT_EQ(cmds[1], QByteArray(1, char(0x86)));
    EXPECT_EQ(cmds[2], QByteArray("\xD0" "BC"));
    EXPECT_EQ(cmds[3], QByteArray(1, char(0xC1)));

    // Not polling: a text is written at once.
    lyx.StopBufCheck();
    lyx.SendData(QStringLiteral("Z"));
    QElapsedTimer t;
    t.start();
    // Events are processed for up to 2 s until the console has recorded a fifth command.
    while (console.commands().size() < 5 && t.elapsed() < 2000)
        QCoreApplication::processEvents();
    ASSERT_EQ(console.commands().size(), 5u);
    EXPECT_EQ(console.commands()[4], QByteArray("\xD0Z"));
    outcomes.clear();
    lyx.Tick();   // a tick while not polling sends nothing
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(LinkTest, ASilentConsoleIsReportedAfterTheReplyWindow)
{
    console.setSilent(true);
    QElapsedTimer t;
    t.start();
    const Outcome o = tick();
    EXPECT_EQ(o.chk, 1);
    EXPECT_EQ(o.text, QStringLiteral("Lyxからの応答がありません。(ﾀｲﾑｱｳﾄ)"));
    // The tick itself waits for the reply window: its chk 1 timeout report comes between 4.9 and 7
    // s after the start.
    EXPECT_GE(t.elapsed(), 4900);
    EXPECT_LT(t.elapsed(), 7000);
}

// Setting's text is baud, parity, data bits and stop bits, and each is read back from the attached
// port; E gives parity 2.
TEST(LinkSettings, SettingsTextChannelsAndTimer)
{
    serial::TermiosPort port;
    auto timer = serial::makeQtPollTimer();   // the host's port and timer outlive the link
    clsLyx lyx;
    lyx.AttachComm(&port);
    ASSERT_TRUE(lyx.Setting(QStringLiteral("9600,E,7,1")));
    EXPECT_EQ(port.BaudRate(), 9600);
    EXPECT_EQ(port.Parity(), 2);
    EXPECT_EQ(port.DataBits(), 7);
    EXPECT_EQ(port.StopBits(), 1.0f);
    ASSERT_TRUE(lyx.Setting(QStringLiteral("4800,X,8,1.5")));
    EXPECT_EQ(port.Parity(), 2);   // an unknown parity leaves it
    EXPECT_EQ(port.StopBits(), 1.0f);
    EXPECT_EQ(port.BaudRate(), 4800);
    // A baud that is not a number makes Setting fail and leaves the earlier 4800 in place.
    EXPECT_FALSE(lyx.Setting(QStringLiteral("fast,N,8,1")));
    EXPECT_EQ(port.BaudRate(), 4800);
    // A fresh link reports 0 for each of channels 1 to 4.
    for (int16_t ch = 1; ch <= 4; ++ch)
        EXPECT_EQ(lyx.ChStatus(ch), 0);
    // A port that cannot be opened is reported.
    port.SetDevice(QStringLiteral("/nonexistent/tty"));
    EXPECT_FALSE(lyx.PortOpen(true));

    // The interval set before AttachTimer is handed to the timer at attachment, and attaching does
    // not start it; StartBufCheck and StopBufCheck switch it on and off.
    lyx.CheckInterval(100);
    lyx.AttachTimer(timer.get());
    EXPECT_EQ(timer->Interval(), 100);
    EXPECT_FALSE(timer->Enabled());
    lyx.CheckInterval(500);   // only the next attachment takes it
    EXPECT_EQ(timer->Interval(), 100);
    lyx.StartBufCheck();
    EXPECT_TRUE(timer->Enabled());
    lyx.StopBufCheck();
    EXPECT_FALSE(timer->Enabled());
}

TEST(LinkTimer, TicksOfTheTimerPollTheConsole)
{
    LyxConsole console;
    ASSERT_TRUE(console.ok());
    serial::TermiosPort port;
    port.SetDevice(console.slavePath());
    auto timer = serial::makeQtPollTimer();
    clsLyx lyx;
    // The short 20 ms interval makes the timer poll often within the 3 s wait below.
    lyx.CheckInterval(20);
    lyx.AttachComm(&port);
    lyx.AttachTimer(timer.get());
    std::vector<QString> frames;
    lyx.ReceiveData = [&](const QString& f) { frames.push_back(f); };
    ASSERT_TRUE(lyx.PortOpen(true));
    console.queueFrame(LyxConsole::frame(' ', '1', '1', "   25.00", 'L'));
    lyx.StartBufCheck();
    QElapsedTimer t;
    t.start();
    // Events are processed in slices of at most 20 ms until the timer's polls deliver the frame or
    // 3 s pass.
    while (frames.empty() && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    lyx.PortClose();
    ASSERT_EQ(frames.size(), 1u);
    // The buffer clear of the opening went out first.
    EXPECT_EQ(console.commands().at(0), QByteArray(1, char(0x86)));
    // PortClose closes the port the link was attached to.
    EXPECT_FALSE(port.PortOpen());
}

TEST(LyxFrames, ParserOnGoodAndBadFrames)
{
    auto f = [](char flag, char lane, char place, const char* time, char kind) {
        return QString::fromLatin1(LyxConsole::frame(flag, lane, place, time, kind));
    };
    struct Case {
        const char* what;
        QString frame;
        LyxFrame::Fault fault;
        LyxFrame::Kind kind;
        QString time, value, place;
    };
    // Place '0' reads as 10 and any other digit as a space and the digit; a reaction of " 1      "
    // gives "-----", a takeover flagged '1' gives "------", a negative takeover is a time fault,
    // and flag R makes a Reset whatever follows.
    const std::vector<Case> cases = {
        {"goal", f(' ', '3', '1', "   58.23", 'G'), LyxFrame::Fault::None, LyxFrame::Kind::Goal, QStringLiteral("   58.23"), {}, QStringLiteral(" 1")},
        {"lap with minutes", f(' ', '0', '0', " 1:02.50", 'L'), LyxFrame::Fault::None, LyxFrame::Kind::Lap, QStringLiteral(" 1:02.50"), {}, QStringLiteral("10")},
        {"reaction", f(' ', '2', '5', "    0.65", 'J'), LyxFrame::Fault::None, LyxFrame::Kind::Reaction, {}, QStringLiteral(" 0.65"), QStringLiteral(" 5")},
        {"reaction without a time", f(' ', '2', '5', " 1      ", 'J'), LyxFrame::Fault::None, LyxFrame::Kind::Reaction, {}, QStringLiteral("-----"), QStringLiteral(" 5")},
        {"takeover", f(' ', '2', '5', "   -0.12", 'K'), LyxFrame::Fault::Time, LyxFrame::Kind::Takeover, {}, {}, {}},
        {"takeover time", f(' ', '2', '5', "    0.12", 'K'), LyxFrame::Fault::None, LyxFrame::Kind::Takeover, {}, QStringLiteral("  0.12"), QStringLiteral(" 5")},
        {"takeover flagged", f('1', '2', '5', "    0.12", 'K'), LyxFrame::Fault::None, LyxFrame::Kind::Takeover, {}, QStringLiteral("------"), QStringLiteral(" 5")},
        {"reset", f('R', 'x', 'x', "xxxxxxxx", 'x'), LyxFrame::Fault::None, LyxFrame::Kind::Reset, {}, {}, {}},
        {"E changes nothing", f(' ', 'x', 'x', "xxxxxxxx", 'E'), LyxFrame::Fault::None, LyxFrame::Kind::Other, {}, {}, {}},
        {"unknown kind", f(' ', '3', '1', "   58.23", 'X'), LyxFrame::Fault::KindLetter, LyxFrame::Kind::Other, {}, {}, {}},
        {"lane not a digit", f(' ', 'A', '1', "   58.23", 'G'), LyxFrame::Fault::Digits, LyxFrame::Kind::Goal, {}, {}, {}},
        {"time not a time", f(' ', '3', '1', "   5x.23", 'G'), LyxFrame::Fault::Time, LyxFrame::Kind::Goal, {}, {}, {}},
        {"15 characters", f(' ', '3', '1', "   58.23", 'G').left(15), LyxFrame::Fault::Length, LyxFrame::Kind::Other, {}, {}, {}},
        {"17 characters", f(' ', '3', '1', "   58.23", 'G') + u' ', LyxFrame::Fault::Length, LyxFrame::Kind::Other, {}, {}, {}},
        {"no STX", QString(u'x') + f(' ', '3', '1', "   58.23", 'G').mid(1), LyxFrame::Fault::Framing, LyxFrame::Kind::Other, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const LyxFrame p = funParseLyxFrame(c.frame);
        EXPECT_EQ(p.fault, c.fault) << c.what;
        // For a faulted frame only the fault is compared; kind, time, value and place are checked
        // only when the frame parsed without fault.
        if (p.fault != LyxFrame::Fault::None)
            continue;
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_EQ(p.time, c.time) << c.what;
        EXPECT_EQ(p.value, c.value) << c.what;
        EXPECT_EQ(p.place, c.place) << c.what;
    }
}
