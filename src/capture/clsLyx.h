#pragma once
// The system's end of the serial link to a Lyx timing console: a queue of
// commands, one poll per timer tick, the console's two-byte reply and the
// 16-byte result frame it reports waiting. The host attaches the port and
// the timer, opens, starts polling and takes the frames from ReceiveData and
// the outcome of every poll from Error.
#include "platform/serial/serialport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace capture {

class clsLyx {
public:
    clsLyx();
    ~clsLyx();
    clsLyx(const clsLyx&) = delete;
    clsLyx& operator=(const clsLyx&) = delete;

    // Opens the port when it is closed (emptying the queue and the port's
    // buffers); with blnClearFlg the console's buffer is cleared as well.
    // False when the port could not be opened.
    bool PortOpen(bool blnClearFlg);
    void PortClose();
    void StartBufCheck();
    void StopBufCheck();
    // Queues the console's buffer clear.
    void Reset();
    // Text for the console (its CP932 bytes after 0xD0; control bytes are
    // left out so that the text cannot end or split a command): queued while
    // polling, else written at once.
    void SendData(const QString& strSendData);
    uint8_t ChStatus(int16_t intChNo) const;

    void PortNumber(int16_t intNo);
    // "baud,parity,data bits,stop bits"; false (nothing applied) when the
    // baud rate is not a number.
    bool Setting(const QString& strSettings);
    void CheckInterval(int32_t lngIntv) { m_checkInterval = lngIntv; }
    void CheckTimeout(int32_t lngTmout) { m_checkTimeout = lngTmout; }
    void ReceiveTimeout(int32_t lngTmout) { m_receiveTimeout = lngTmout; }

    // The port and timer stay the host's; they must outlive the link.
    void AttachComm(serial::Port* port);
    void AttachTimer(serial::PollTimer* timer);

    // Events, raised inside a timer tick: a result frame (STX to ETX), then
    // the outcome of the poll (0 done, 1 no answer, 2 refused, console
    // status, not recognised or a bad frame, 3 buffer cleared).
    std::function<void(const QString& strRcv)> ReceiveData;
    std::function<void(const QString& strErr, int16_t iChk)> Error;

    // One poll, as a timer tick runs it.
    void Tick();

    bool polling() const { return m_polling; }
    QByteArray queue() const { return m_queue; }

private:
    void subPushCommand(const QByteArray& command);
    QByteArray funPopCommand();
    void raiseError(const QString& text, int16_t chk);

    serial::Port* m_port = nullptr;
    serial::PollTimer* m_timer = nullptr;
    bool m_polling = false;
    bool m_ready = false;
    QByteArray m_queue;
    int32_t m_checkInterval = 250;
    int32_t m_checkTimeout = 3000;
    int32_t m_receiveTimeout = 3000;
    uint8_t m_chStatus[4] = {0, 0, 0, 0};
};

} // namespace capture
