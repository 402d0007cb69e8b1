#pragma once
// The 16-character result frame of the Lyx timing console: STX, an unread
// byte, a flag ("R" reset; "1" a takeover without a valid time), the
// lane-box digit, the place digit, an unread byte, an 8-character time
// field, the kind letter and ETX.
#include <QString>

namespace capture {

struct LyxFrame {
    enum class Kind { Reset, Lap, Goal, Takeover, Reaction, Other };
    enum class Fault { None, Length, Framing, KindLetter, Digits, Time };

    Fault fault = Fault::None;
    Kind kind = Kind::Other;   // Other: the letter "E", accepted and changing nothing
    QChar letter;              // the kind letter as received
    int digit = 0;             // lane-box digit
    QString place;             // " 1" .. " 9", "10" for the digit 0
    QString time;              // laps and goals: the normalised time text
    QString value;             // reactions and takeovers: the time text, or dashes without a valid time

    bool ok() const { return fault == Fault::None; }
};

// Reads and checks one frame; a frame that is not sound has a fault and no
// other field may be trusted.
LyxFrame funParseLyxFrame(const QString& frame);

} // namespace capture
