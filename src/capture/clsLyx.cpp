/*
 * Drives the host side of a polled serial protocol with a Lyx console. Commands wait in one byte
 * string, separated by kSep. Each timer tick sends the oldest queued command, or 0xC1 when none
 * waits, and reads the two-byte reply. When a 0xC1 reply has status 0x40, one 16-byte read
 * follows; the STX to ETX frame is cut from it, decoded from CP932 and handed to ReceiveData.
 * m_polling gates every tick and m_ready marks a poll in progress. The port and timer must be
 * attached before PortOpen and StartBufCheck do anything.
 */
#include "capture/clsLyx.h"

#include "core/text/bytetext.h"
#include "core/text/numconv.h"
#include "core/text/values.h"
#include "platform/text/cp932.h"

#include <QElapsedTimer>

namespace capture {

namespace {

// Frame start and end bytes around a result. kSep only separates commands inside m_queue;
// funPopCommand strips it, so it is never written.
constexpr char kSTX = 0x02;
constexpr char kETX = 0x03;
constexpr char kSep = 0x01;
// Bound on retrying the reply read after a command; the port's own read timeout is set separately
// from m_checkTimeout.
constexpr int kReplyWindowMs = 5000;

// Text for a no-answer result: 0 and -1 have their own wording, and every other value, -2
// included, gets the third.
QString noAnswer(long r)
{
    switch (r) {
    case 0: return QStringLiteral("Lyxからの応答がありません。(ﾃﾞｰﾀ無し)");
    case -1: return QStringLiteral("Lyxからの応答がありません。(ﾀｲﾑｱｳﾄ)");
    default: return QStringLiteral("Lyxからの応答がありません。(ATHER -2)");
    }
}

// These results count as no answer (outcome 1); any other negative read result is treated as
// refused (outcome 2).
bool isNoAnswer(long r) { return r == 0 || r == -1 || r == -2; }

// STX to the first ETX after it; empty when the read holds no whole frame.
QByteArray funCutFrame(const QByteArray& bytes)
{
    const qsizetype stx = bytes.indexOf(kSTX);
    const qsizetype etx = stx < 0 ? -1 : bytes.indexOf(kETX, stx);
    // Example: for bytes 41 02 31 32 03 02 the result is 02 31 32 03. With no STX, or no ETX after
    // it, the result is empty.
    return etx < 0 ? QByteArray() : bytes.mid(stx, etx - stx + 1);
}

// Only the single-bit values listed have text, so a status with several bits set gives an empty
// string.
QString statusText(uint8_t s)
{
    switch (s) {
    case 0x01: return QStringLiteral(" FORMAT ERROR ");
    case 0x02: return QStringLiteral(" BUFFER FULL ");
    case 0x04: return QStringLiteral(" STX TIME OVER ");
    case 0x08: return QStringLiteral(" RS-422 LINE OFF ");
    case 0x10: return QStringLiteral(" SIO-A(RS-422) ERROR ");
    case 0x20: return QStringLiteral(" RECEIVE OVER RUN ERROR ");
    default: return QString();
    }
}

} // namespace

clsLyx::clsLyx() = default;

clsLyx::~clsLyx()
{
    // PortClose stops polling before closing, so no tick runs against a closed port.
    if (m_port && m_port->PortOpen())
        PortClose();
    m_port = nullptr;
    // onTick captures this, so it is cleared to keep a later tick from calling into a destroyed
    // link.
    if (m_timer)
        m_timer->SetEnabled(false), m_timer->onTick = nullptr;
    m_timer = nullptr;
}

bool clsLyx::PortOpen(bool blnClearFlg)
{
    if (!m_port)
        return false;
    if (!m_port->PortOpen()) {
        if (!m_port->Open())
            return false;
        // Queued commands are dropped only when the port actually reopens; an already open port
        // keeps its queue.
        m_queue.clear();
        m_port->InBufferClear();
        m_port->OutBufferClear();
    }
    if (blnClearFlg)
        Reset();
    return true;
}

void clsLyx::PortClose()
{
    StopBufCheck();
    if (m_port)
        m_port->Close();
}

void clsLyx::StartBufCheck()
{
    m_polling = true;
    // m_ready starts true, so the first tick sends a poll rather than reporting a busy one.
    m_ready = true;
    if (m_timer)
        m_timer->SetEnabled(true);
}

void clsLyx::StopBufCheck()
{
    m_polling = false;
    m_ready = false;
    if (m_timer)
        m_timer->SetEnabled(false);
}

void clsLyx::Reset() { subPushCommand(QByteArray(1, char(0x86))); }

void clsLyx::SendData(const QString& strSendData)
{
    QByteArray bytes(1, char(0xD0));
    for (const char c : cp932::encode(strSendData))
        if (uint8_t(c) >= 0x20 && uint8_t(c) != 0x7F)
            bytes.append(c);
    // While polling, the bytes wait in the queue and go out as one tick's command, whose reply is
    // then read. Otherwise they are written at once and no reply is read.
    if (m_polling)
        subPushCommand(bytes);
    else if (m_port)
        m_port->Write(bytes);
}

uint8_t clsLyx::ChStatus(int16_t intChNo) const
{
    // Channels 1 to 4 map to m_chStatus[0..3]; any other number gives 0.
    return intChNo >= 1 && intChNo <= 4 ? m_chStatus[intChNo - 1] : 0;
}

void clsLyx::PortNumber(int16_t intNo)
{
    if (m_port)
        m_port->SetPortNumber(intNo);
}

bool clsLyx::Setting(const QString& strSettings)
{
    // Fields count from 1: "9600,E,8,1" gives baud 9600, parity E, 8 data bits and 1 stop bit.
    const QString baudText = GetField(strSettings, 1, QStringLiteral(",")).trimmed();
    bool ok = false;
    const long baud = baudText.toLong(&ok);
    if (!ok)
        return false;   // a type mismatch: nothing applied
    // Without a port the settings are only checked.
    if (!m_port)
        return true;
    m_port->SetBaudRate(baud);
    m_port->SetDataBits(ToInteger(GetField(strSettings, 3, QStringLiteral(","))));
    m_port->SetStopBits(float(ToInteger(GetField(strSettings, 4, QStringLiteral(",")))));
    const QString parity = GetField(strSettings, 2, QStringLiteral(",")).trimmed().toUpper();
    // E maps to 2, O to 1 and N to 0; any other parity text leaves the port's parity unchanged.
    if (parity == QStringLiteral("E"))
        m_port->SetParity(2);
    else if (parity == QStringLiteral("O"))
        m_port->SetParity(1);
    else if (parity == QStringLiteral("N"))
        m_port->SetParity(0);
    return true;
}

void clsLyx::AttachComm(serial::Port* port)
{
    m_port = port;
    if (m_port) {
        m_port->SetInputMode(1);
        m_port->SetHandshaking(0);
    }
}

void clsLyx::AttachTimer(serial::PollTimer* timer)
{
    m_timer = timer;
    if (!m_timer)
        return;
    m_timer->SetEnabled(false);
    // The interval is copied when the timer is attached, so CheckInterval must come before
    // AttachTimer to take effect. The timer stays off until StartBufCheck.
    m_timer->SetInterval(m_checkInterval);
    m_timer->onTick = [this] { Tick(); };
}

void clsLyx::subPushCommand(const QByteArray& command)
{
    // Example: pushing D0 41 and then 86 gives D0 41 01 86, which pops back as D0 41 and then 86.
    if (m_queue.isEmpty())
        m_queue = command;
    else
        m_queue += kSep + command;
}

QByteArray clsLyx::funPopCommand()
{
    // With no separator left, the whole queue is the last command and the queue empties; an empty
    // queue gives an empty command.
    const qsizetype p = m_queue.indexOf(kSep);
    QByteArray command;
    if (p >= 0) {
        command = m_queue.left(p);
        m_queue = m_queue.mid(p + 1);
    } else {
        command = m_queue;
        m_queue.clear();
    }
    return command;
}

void clsLyx::raiseError(const QString& text, int16_t chk)
{
    // Without a handler, outcomes are dropped.
    if (Error)
        Error(text, chk);
}

void clsLyx::Tick()
{
    // A tick after StopBufCheck does nothing.
    if (!m_polling) {
        m_ready = false;
        return;
    }
    if (!m_ready) {
        // The previous poll is still waiting for the console.
        raiseError(QString(), 2);
        m_ready = true;
        return;
    }
    // m_ready stays false for the whole poll and is set back on every way out.
    m_ready = false;
    QString text;
    int16_t chk = 0;
    if (!m_port || !m_port->PortOpen()) {
        raiseError(noAnswer(-2), 1);
        m_ready = true;
        return;
    }
    // Stale input is dropped so that the bytes read below answer this command.
    if (m_port->InBufferCount() > 0)
        m_port->InBufferClear();
    QByteArray command = funPopCommand();
    // With nothing queued, the tick sends 0xC1, whose reply carries a status byte.
    if (command.isEmpty())
        command = QByteArray(1, char(0xC1));
    m_port->SetReadTimeout(m_checkTimeout);
    m_port->Write(command);

    // The reply: read again at once while bytes are coming, and for at most
    // five seconds after the command (a monotonic clock, so midnight does not
    // stretch the wait).
    QElapsedTimer clock;
    clock.start();
    QByteArray reply;
    long r = m_port->Read(2, reply);
    while (r == -1 && clock.elapsed() < kReplyWindowMs)
        r = m_port->Read(2, reply);

    if (isNoAnswer(r)) {
        text = noAnswer(r);
        chk = 1;
    } else if (r < 0) {
        // Any other negative read result counts as refused.
        chk = 2;
    } else {
        // The first reply byte selects the case: 0xFF is a command error, 0x86 a buffer clear,
        // 0xC1 a status reply; anything else is outcome 2.
        const uint8_t code = uint8_t(reply.at(0));
        if (code == 0xFF) {
            text = QStringLiteral("ｺﾏﾝﾄﾞｴﾗｰが発生しました。");
            chk = 2;
        } else if (code == 0x86) {
            text = QStringLiteral("ﾊﾞｯﾌｧｸﾘｱ");
            chk = 3;
        } else if (code == 0xC1) {
            if (reply.size() < 2) {
                // The status byte never came.
                text = noAnswer(-1);
                chk = 1;
            } else {
                const uint8_t status = uint8_t(reply.at(1));
                // Status 0x00 means nothing is waiting, 0x40 means a frame follows, and other
                // values report their status text.
                if (status == 0x00) {
                    chk = 0;
                } else if (status == 0x40) {
                    QByteArray bytes;
                    const long f = m_port->Read(16, bytes);
                    if (f > 0) {
                        // Only the bytes of this read count: a frame whose
                        // end is missing is lost on its own, and the next
                        // frame is not glued to it.
                        const QByteArray cut = funCutFrame(bytes);
                        if (!cut.isEmpty() && ReceiveData)
                            ReceiveData(cp932::decode(cut));
                        chk = 0;
                    } else if (isNoAnswer(f)) {
                        text = noAnswer(f);
                        chk = 1;
                    } else {
                        chk = 2;
                    }
                } else {
                    text = statusText(status);
                    chk = 2;
                }
            }
        } else {
            chk = 2;
        }
    }
    // Every poll that got this far reports its outcome, including 0 with empty text.
    raiseError(text, chk);
    m_ready = true;
}

} // namespace capture
