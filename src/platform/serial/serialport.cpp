/*
 * Runs a POSIX terminal device behind the Port interface and supplies a Qt timer behind PollTimer.
 * Open opens the device without blocking and then calls apply to put the stored line settings on
 * it. Each setter stores its value and calls apply, which does nothing while the port is closed,
 * so settings given before Open take effect at Open. Write and Read loop over non-blocking calls
 * and wait with poll in short slices, timing themselves with QElapsedTimer against the read
 * timeout. QtPollTimer passes each QTimer tick on to onTick.
 */
#include "platform/serial/serialport.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace serial {

namespace {

// After the first bytes of a read have come, a silence on the line this long ends the read.
constexpr qint64 kByteGapMs = 250;

// Any rate not listed, 9600 included, becomes B9600: asking for 300 gives 9600.
speed_t speedOf(long baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
    }
}

} // namespace

TermiosPort::TermiosPort() = default;

TermiosPort::~TermiosPort() { Close(); }

QString TermiosPort::Device() const
{
    if (!m_device.isEmpty())
        return m_device;
    // Port number 1 maps to /dev/ttyS0; 0 or a negative number also maps to /dev/ttyS0.
    return QStringLiteral("/dev/ttyS") + QString::number(m_portNumber > 0 ? m_portNumber - 1 : 0);
}

bool TermiosPort::Open()
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = Device().toLocal8Bit();
    // O_NONBLOCK keeps open, read and write from waiting, since all waiting is done by poll;
    // O_NOCTTY stops the device becoming the process's controlling terminal.
    m_fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    apply();
    return true;
}

void TermiosPort::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void TermiosPort::apply()
{
    if (m_fd < 0)
        return;
    termios t{};
    if (tcgetattr(m_fd, &t) != 0)
        return;
    // Raw mode turns off echo, line editing and byte translation, so bytes pass through unchanged.
    cfmakeraw(&t);
    cfsetispeed(&t, speedOf(m_baud));
    cfsetospeed(&t, speedOf(m_baud));
    // Size, parity, stop-bit and hardware flow-control bits are cleared before they are set from
    // the fields; CLOCAL ignores the modem control lines.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD;
    switch (m_dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
    }
    // A stop-bit count of 1.5 is below 2 and so gives one stop bit.
    if (m_stopBits >= 2)
        t.c_cflag |= CSTOPB;
    if (m_parity == 1)
        t.c_cflag |= PARENB | PARODD;
    else if (m_parity == 2)
        t.c_cflag |= PARENB;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN and VTIME at 0, read returns at once with whatever bytes are waiting.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    tcsetattr(m_fd, TCSANOW, &t);
}

void TermiosPort::SetBaudRate(long baud) { m_baud = baud; apply(); }
void TermiosPort::SetDataBits(int bits) { m_dataBits = bits; apply(); }
void TermiosPort::SetStopBits(float bits) { m_stopBits = bits; apply(); }
void TermiosPort::SetParity(long parity) { m_parity = parity; apply(); }

void TermiosPort::InBufferClear()
{
    if (m_fd >= 0)
        tcflush(m_fd, TCIFLUSH);
}

void TermiosPort::OutBufferClear()
{
    if (m_fd >= 0)
        tcflush(m_fd, TCOFLUSH);
}

long TermiosPort::InBufferCount()
{
    int n = 0;
    if (m_fd < 0 || ioctl(m_fd, FIONREAD, &n) != 0)
        return 0;
    return n;
}

long TermiosPort::Write(const QByteArray& bytes)
{
    if (m_fd < 0)
        return -2;
    qsizetype done = 0;
    QElapsedTimer clock;
    clock.start();
    // Partial writes are continued from where they stopped; on EAGAIN it waits up to 50 ms for
    // room, and once the timeout has passed it returns the count sent so far, which can be less
    // than the size.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return -2;
        if (clock.elapsed() > m_timeout)
            break;
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, 50);
    }
    return long(done);
}

long TermiosPort::Read(long count, QByteArray& bytes)
{
    bytes.clear();
    if (m_fd < 0 || count <= 0)
        return 0;
    QElapsedTimer clock, gap;
    clock.start();
    gap.start();
    for (;;) {
        char buf[256];
        // It asks for no more than the bytes still wanted, and at most 256 at a time.
        const ssize_t n = ::read(m_fd, buf, size_t(std::min<long>(count - long(bytes.size()), long(sizeof buf))));
        if (n > 0) {
            bytes.append(buf, n);
            gap.restart();
            if (bytes.size() >= count)
                return long(bytes.size());
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return bytes.isEmpty() ? -2 : long(bytes.size());
        // Once bytes came, a pause in the line ends the read: replies of one
        // byte do not wait out the whole timeout.
        qint64 left = m_timeout - clock.elapsed();
        // Example: with a 3000 ms timeout, a byte arriving at 100 ms and nothing after it, the gap
        // limit ends the read at about 350 ms.
        if (!bytes.isEmpty())
            left = std::min<qint64>(left, kByteGapMs - gap.elapsed());
        if (left <= 0) {
            if (!bytes.isEmpty())
                return long(bytes.size());
            return m_timeout == 0 ? 0 : -1;
        }
        pollfd p{m_fd, POLLIN, 0};
        ::poll(&p, 1, int(std::min<qint64>(left, 100)));
    }
}

namespace {

class QtPollTimer : public PollTimer {
public:
    QtPollTimer()
    {
        // onTick is checked on every tick, so it can be set or changed after the timer is made.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (onTick)
                onTick();
        });
    }
    void SetEnabled(bool on) override
    {
        if (on)
            m_timer.start();
        else
            m_timer.stop();
    }
    bool Enabled() const override { return m_timer.isActive(); }
    void SetInterval(long ms) override { m_timer.setInterval(int(ms)); }
    long Interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<PollTimer> makeQtPollTimer() { return std::make_unique<QtPollTimer>(); }

} // namespace serial
