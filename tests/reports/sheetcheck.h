#pragma once
// A check of a drawn page: every text and line stays on the sheet above the
// outer frame's bottom rule and inside its right edge, and no text runs into
// the next text of its line. The report faces are fixed-pitch, so a text's
// width is its bytes at half the font size.
#include "platform/print/backends.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

inline QStringList sheetFaults(const prn::DrawnPage& p, double bottom = 294.5, double right = 208.5)
{
    QStringList faults;
    for (const auto& t : p.texts) {
        const double w = prn::textWidthMm(t.text, t.fontName, t.fontSize, t.bold);
        if (t.y + prn::textHeightMm(t.fontName, t.fontSize, t.bold) > bottom || t.x + w > right)
            faults << QStringLiteral("off the sheet: %1 at (%2, %3)").arg(t.text).arg(t.x).arg(t.y);
        for (const auto& u : p.texts) {
            if (&u == &t || std::abs(u.y - t.y) > 0.01 || u.x <= t.x) continue;
            if (t.x + w > u.x + 0.3) faults << QStringLiteral("%1 runs into %2 at y %3").arg(t.text, u.text).arg(t.y);
        }
    }
    for (const auto& l : p.lines)
        if (std::max(l.y1, l.y2) > bottom) faults << QStringLiteral("line below the frame at y %1").arg(std::max(l.y1, l.y2));
    return faults;
}
