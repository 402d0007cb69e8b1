/*
 * Checks one Lyx console frame and splits it into a LyxFrame. The checks run in order: length,
 * STX/ETX framing, the reset flag, the kind letter, the two digits, and last the time field, which
 * is read according to the kind. Any check that fails sets a fault and returns at once, so every
 * field after it keeps its default.
 */
#include "capture/lyxframe.h"

#include "core/text/timetext.h"

namespace capture {

namespace {

bool digit(QChar c) { return c >= u'0' && c <= u'9'; }

// Digits, blanks, ":" and "." only, and at least one digit.
bool timeChars(const QString& s)
{
    bool any = false;
    for (const QChar c : s) {
        if (digit(c))
            any = true;
        else if (c != u' ' && c != u'.' && c != u':')
            return false;
    }
    return any;
}

} // namespace

LyxFrame funParseLyxFrame(const QString& frame)
{
    LyxFrame f;
    // The frame must be exactly 16 characters, with STX (0x02) at position 0 and ETX (0x03) at
    // position 15.
    if (frame.size() != 16) {
        f.fault = LyxFrame::Fault::Length;
        return f;
    }
    if (frame.at(0) != QChar(0x02) || frame.at(15) != QChar(0x03)) {
        f.fault = LyxFrame::Fault::Framing;
        return f;
    }
    // A reset is recognised before the kind letter is read, so a reset frame's letter, digits and
    // time are never checked.
    if (frame.at(2) == u'R') {
        f.kind = LyxFrame::Kind::Reset;
        return f;
    }
    f.letter = frame.at(14);
    switch (f.letter.unicode()) {
    case u'L': f.kind = LyxFrame::Kind::Lap; break;
    case u'G': f.kind = LyxFrame::Kind::Goal; break;
    case u'K': f.kind = LyxFrame::Kind::Takeover; break;
    case u'J': f.kind = LyxFrame::Kind::Reaction; break;
    // "E" returns with no fault before the digits are checked.
    case u'E': f.kind = LyxFrame::Kind::Other; return f;
    default: f.fault = LyxFrame::Fault::KindLetter; return f;
    }
    if (!digit(frame.at(3)) || !digit(frame.at(4))) {
        f.fault = LyxFrame::Fault::Digits;
        return f;
    }
    f.digit = frame.at(3).digitValue();
    // The digit 0 gives "10"; any other digit is padded with a blank, so '3' gives " 3".
    f.place = frame.at(4) == u'0' ? QStringLiteral("10") : QStringLiteral(" ") + frame.at(4);
    // The time field is characters 6 to 13, between the unread byte at 5 and the kind letter at
    // 14.
    const QString field = frame.mid(6, 8);
    switch (f.kind) {
    case LyxFrame::Kind::Lap:
    case LyxFrame::Kind::Goal: {
        QString t = field;
        // funTimeCheck works on a copy and returns 0 on success; only then does the text it leaves
        // in t become the time.
        if (funTimeCheck(t) != 0) {
            f.fault = LyxFrame::Fault::Time;
            return f;
        }
        f.time = t;
        break;
    }
    case LyxFrame::Kind::Reaction:
        // A '1' as the field's second character gives five dashes; otherwise the field's
        // characters 3 to 7 are the reaction value.
        if (field.at(1) == u'1')
            f.value = QStringLiteral("-----");
        else if (timeChars(field.mid(3, 5)))
            f.value = field.mid(3, 5);
        else
            f.fault = LyxFrame::Fault::Time;
        break;
    case LyxFrame::Kind::Takeover:
        // A '1' in the field's second character or in the frame's flag at position 2 gives six
        // dashes; otherwise the field's last six characters are the value.
        if (field.at(1) == u'1' || frame.at(2) == u'1')
            f.value = QStringLiteral("------");
        else if (timeChars(field.mid(2, 6)))
            f.value = field.mid(2, 6);
        else
            f.fault = LyxFrame::Fault::Time;
        break;
    default: break;
    }
    return f;
}

} // namespace capture
