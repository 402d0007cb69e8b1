// The POSIX serial port against a pseudo-terminal pair.
#include "platform/serial/serialport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

struct Pty {
    int master = -1;
    QString slave;
    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            slave = QString::fromLocal8Bit(ptsname(master));
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
    }
    void send(const QByteArray& b) { ASSERT_EQ(::write(master, b.constData(), size_t(b.size())), b.size()); }
    QByteArray take()
    {
        char buf[64];
        const ssize_t n = ::read(master, buf, sizeof buf);
        return n > 0 ? QByteArray(buf, n) : QByteArray();
    }
};

} // namespace

TEST(TermiosPort, ReadsWritesTimesOutAndClears)
{
    Pty pty;
    ASSERT_FALSE(pty.slave.isEmpty());
    serial::TermiosPort port;
    QByteArray got;
    EXPECT_EQ(port.Read(2, got), 0);       // not open
    EXPECT_EQ(port.Write("x"), -2);
    port.SetDevice(pty.slave);
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.PortOpen());

    // Raw bytes both ways, control bytes included.
    const QByteArray out("\xC1\x02\x03\x0A\x0D", 5);
    EXPECT_EQ(port.Write(out), 5);
    EXPECT_EQ(pty.take(), out);

    port.SetReadTimeout(200);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(port.Read(2, got), -1);
    EXPECT_GE(t.elapsed(), 190);

    // Two bytes sent apart are read as one reply.
    std::thread console([&] {
        pty.send(QByteArray(1, char(0xC1)));
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        pty.send(QByteArray(1, char(0x40)));
    });
    port.SetReadTimeout(1000);
    EXPECT_EQ(port.Read(2, got), 2);
    console.join();
    EXPECT_EQ(got, QByteArray("\xC1\x40", 2));

    // A lone byte ends the read after a pause, not after the whole timeout.
    pty.send(QByteArray(1, char(0x86)));
    t.restart();
    EXPECT_EQ(port.Read(2, got), 1);
    EXPECT_LT(t.elapsed(), 900);

    pty.send("abc");
    for (int i = 0; i < 50 && port.InBufferCount() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(port.InBufferCount(), 3);
    port.InBufferClear();
    EXPECT_EQ(port.InBufferCount(), 0);

    port.Close();
    EXPECT_FALSE(port.PortOpen());
    port.SetDevice(QStringLiteral("/nonexistent/tty"));
    EXPECT_FALSE(port.Open());
    // Without a device path, port number n is the n-th serial device.
    port.SetDevice(QString());
    port.SetPortNumber(2);
    EXPECT_EQ(port.Device(), QStringLiteral("/dev/ttyS1"));
}
