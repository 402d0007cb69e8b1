/*
 * Plays a timing console on the master end of a pseudo-terminal. The constructor opens the master
 * and sets it to raw mode, then starts run() on a thread. That thread reads each command, records
 * it and writes the answer chosen by the queued frames and by the silent, refuse and status
 * settings. m_mutex guards the frame queue and the command list, which both threads touch. The
 * destructor stops and joins the thread before closing the descriptor.
 */
#include "lyxconsole.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

LyxConsole::LyxConsole()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    // On failure m_master stays -1, no thread starts and ok() reports false.
    if (m_master < 0)
        return;
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    m_slave = QString::fromLocal8Bit(ptsname(m_master));
    termios t{};
    tcgetattr(m_master, &t);
    // Raw mode passes every byte unchanged, with no echo or line editing, so replies reach the
    // port byte for byte.
    cfmakeraw(&t);
    tcsetattr(m_master, TCSANOW, &t);
    m_thread = std::thread([this] { run(); });
}

LyxConsole::~LyxConsole()
{
    // run() sees the flag within one 20 ms poll; joining before the close keeps it from reading a
    // closed descriptor.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_master >= 0)
        ::close(m_master);
}

void LyxConsole::queueFrame(const QByteArray& frame, bool split)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.emplace_back(frame, split);
}

std::vector<QByteArray> LyxConsole::commands()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy taken under the lock, so the caller can read it while the thread keeps
    // appending.
    return m_commands;
}

QByteArray LyxConsole::frame(char flag, char laneDigit, char placeDigit, const char* time8, char kind)
{
    QByteArray f;
    f += char(0x02);
    f += ' ';
    f += flag;
    f += laneDigit;
    f += placeDigit;
    f += ' ';
    // Pads to exactly eight characters and cuts longer text, so a frame is always 16 bytes; for
    // example "58.12" becomes "58.12   ".
    f += QByteArray(time8).leftJustified(8, ' ', true);
    f += kind;
    f += char(0x03);
    return f;
}

void LyxConsole::send(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        // A failed or zero-length write drops the rest of the reply.
        if (n <= 0)
            return;
        done += n;
    }
}

void LyxConsole::run()
{
    while (!m_stop) {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[256];
        // Each read counts as one command, and only its first byte picks the answer.
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            continue;
        const QByteArray cmd(buf, n);
        std::pair<QByteArray, bool> frame;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_commands.push_back(cmd);
            // A frame is taken only when it will be sent, so silent or refusing rounds leave the
            // queue as it was.
            if (uint8_t(cmd.at(0)) == 0xC1 && !m_frames.empty() && !m_silent && !m_refuse) {
                frame = m_frames.front();
                m_frames.pop_front();
            }
        }
        if (m_silent)
            continue;
        if (m_refuse) {
            send(QByteArray(1, char(0xFF)));
            continue;
        }
        switch (uint8_t(cmd.at(0))) {
        case 0xC1:
            if (frame.first.isEmpty()) {
                send(QByteArray(1, char(0xC1)) + char(m_status.load()));
            } else {
                send(QByteArray(1, char(0xC1)) + char(0x40));
                const QByteArray body = m_before + frame.first + m_after;
                if (frame.second) {
                    // Without noise, the first write holds STX, a blank, flag, lane, place, a
                    // blank and the first time character.
                    send(body.left(7));
                    std::this_thread::sleep_for(std::chrono::milliseconds(80));
                    send(body.mid(7));
                } else {
                    send(body);
                }
            }
            break;
        case 0x86: send(QByteArray(1, char(0x86))); break;
        default: send(QByteArray(1, char(0xC1)) + char(0)); break;   // a text for the board: taken
        }
    }
}
