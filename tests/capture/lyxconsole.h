#pragma once
// A Lyx timing console for tests: the master side of a pseudo-terminal pair,
// answered by a thread that speaks the console's side of the link. The
// program's port opens slavePath().
#include <QByteArray>
#include <QString>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class LyxConsole {
public:
    LyxConsole();
    ~LyxConsole();

    QString slavePath() const { return m_slave; }
    bool ok() const { return m_master >= 0; }

    // A result frame for the next status request (STX + 14 characters + ETX
    // as given); split sends it in two writes with a pause between them.
    void queueFrame(const QByteArray& frame, bool split = false);
    // The status byte of the next status requests without a frame (0x00).
    void setStatus(uint8_t status) { m_status = status; }
    // No answer at all; or only the first byte of a reply.
    void setSilent(bool on) { m_silent = on; }
    void setRefuse(bool on) { m_refuse = on; }
    // Bytes sent before and after the reply of a frame.
    void setNoise(const QByteArray& before, const QByteArray& after) { m_before = before; m_after = after; }

    // Every command received, in order.
    std::vector<QByteArray> commands();

    // A frame of the console's layout.
    static QByteArray frame(char flag, char laneDigit, char placeDigit, const char* time8, char kind);

private:
    void run();
    void send(const QByteArray& bytes);

    int m_master = -1;
    QString m_slave;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<uint8_t> m_status{0};
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_refuse{false};
    std::mutex m_mutex;
    std::deque<std::pair<QByteArray, bool>> m_frames;
    std::vector<QByteArray> m_commands;
    QByteArray m_before, m_after;
};
