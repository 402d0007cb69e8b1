#pragma once
// The serial line and the polling timer of the timing link. The link class
// is written against the two interfaces below (the operations it needs of
// a serial-port control and of a timer); TermiosPort and QtPollTimer are
// the POSIX and Qt implementations the program attaches.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace serial {

class Port {
public:
    virtual ~Port() = default;

    virtual bool PortOpen() const = 0;
    // Opens the port with the settings given before; false when it cannot
    // be opened (the port then stays closed).
    virtual bool Open() = 0;
    virtual void Close() = 0;

    // Discards received bytes not yet read / bytes not yet sent.
    virtual void InBufferClear() = 0;
    virtual void OutBufferClear() = 0;
    // Received bytes not yet read.
    virtual long InBufferCount() = 0;

    // The longest time one Read waits, in milliseconds.
    virtual void SetReadTimeout(long ms) = 0;
    // Sends the bytes; the number sent, -2 on a failure.
    virtual long Write(const QByteArray& bytes) = 0;
    // Reads up to count bytes, waiting until count bytes came, the read
    // timeout passed or the line paused after some bytes: above 0 the bytes read, 0 nothing received (a port
    // that is not open, or a zero timeout), -1 timed out, -2 another failure.
    virtual long Read(long count, QByteArray& bytes) = 0;

    virtual void SetPortNumber(long number) = 0;
    virtual void SetBaudRate(long baud) = 0;
    virtual void SetDataBits(int bits) = 0;
    virtual void SetStopBits(float bits) = 0;
    virtual void SetParity(long parity) = 0;   // 0 none, 1 odd, 2 even
    virtual long Parity() const = 0;
    // The two set-up calls made when a port is attached to the link.
    virtual void SetInputMode(long mode) = 0;
    virtual void SetHandshaking(long mode) = 0;
};

// A POSIX terminal device in raw mode. Port number n is /dev/ttyS(n-1)
// unless a device path is given.
class TermiosPort : public Port {
public:
    TermiosPort();
    ~TermiosPort() override;
    TermiosPort(const TermiosPort&) = delete;
    TermiosPort& operator=(const TermiosPort&) = delete;

    void SetDevice(const QString& path) { m_device = path; }
    QString Device() const;

    bool PortOpen() const override { return m_fd >= 0; }
    bool Open() override;
    void Close() override;
    void InBufferClear() override;
    void OutBufferClear() override;
    long InBufferCount() override;
    void SetReadTimeout(long ms) override { m_timeout = ms < 0 ? 0 : ms; }
    long Write(const QByteArray& bytes) override;
    long Read(long count, QByteArray& bytes) override;
    void SetPortNumber(long number) override { m_portNumber = number; }
    void SetBaudRate(long baud) override;
    void SetDataBits(int bits) override;
    void SetStopBits(float bits) override;
    void SetParity(long parity) override;
    long Parity() const override { return m_parity; }
    void SetInputMode(long) override {}
    void SetHandshaking(long) override {}

    long BaudRate() const { return m_baud; }
    int DataBits() const { return m_dataBits; }
    float StopBits() const { return m_stopBits; }

private:
    void apply();   // the line settings onto an open port

    int m_fd = -1;
    QString m_device;
    long m_portNumber = 1;
    long m_timeout = 3000;
    long m_baud = 9600;
    int m_dataBits = 8;
    float m_stopBits = 1;
    long m_parity = 0;
};

// A periodic timer whose ticks run on the program's thread.
class PollTimer {
public:
    virtual ~PollTimer() = default;
    virtual void SetEnabled(bool on) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetInterval(long ms) = 0;
    virtual long Interval() const = 0;
    // Run on every tick.
    std::function<void()> onTick;
};

std::unique_ptr<PollTimer> makeQtPollTimer();

} // namespace serial
