/*
 * Turns stored times into comparable hundredths, orders result rows on them and places them;
 * Placing walks rows already in that order, keeping the last key, the current place and the count
 * of ties.
 */
#include "core/text/placing.h"

#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"

QString funCleanTime(const QVariant& time)
{
    return vb::Trim(ReplaceAll(time.isNull() ? QString() : vb::CStr(time), QStringLiteral("#"), QStringLiteral("0")));
}

int32_t funRankHundredths(const QString& cleaned)
{
    // Right-justified to 8 and passed through mode 4, which turns a mark or blank last character
    // into '0': "30.1" becomes "    30.1", 3010 hundredths, as "30.10" does.
    const QString t = funTimeCnv(4, cleaned.rightJustified(8, u' '));
    if (vb::Trim(t).isEmpty()) return -1;
    return funTextToHund(t);
}

bool funResultBefore(const ResultOrder& a, const ResultOrder& b)
{
    if (a.status != b.status) return a.status < b.status;
    if (a.status == 2 && a.dqLeg != b.dqLeg) return a.dqLeg < b.dqLeg;
    const bool timedA = a.hundredths >= 0, timedB = b.hundredths >= 0;
    if (timedA != timedB) return timedA;
    if (a.hundredths != b.hundredths) return a.hundredths < b.hundredths;
    if (a.heat != b.heat) return a.heat < b.heat;
    return a.lane < b.lane;
}

ResultOrder funResultOrder(const QVariant& status, const QVariant& dqLeg, const QVariant& goal, const QVariant& heat,
                           const QVariant& lane)
{
    const auto number = [](const QVariant& v) {
        if (v.isNull()) return int32_t(0);
        bool ok = false;
        const int32_t n = vb::Trim(vb::CStr(v)).toInt(&ok);
        return ok ? n : int32_t(0);
    };
    ResultOrder o;
    o.status = status.isNull() ? -1 : number(status);
    o.dqLeg = number(dqLeg);
    const QString time = funCleanTime(goal);
    o.hundredths = time.isEmpty() ? -1 : funRankHundredths(time);
    o.heat = number(heat);
    o.lane = number(lane);
    return o;
}

int32_t Placing::rank(const QString& cleanedTime)
{
    const int32_t h = funRankHundredths(cleanedTime);
    // An unreadable time keys on its text after "T", so equal unreadable texts tie and never match
    // a number key.
    const QString key = h >= 0 ? QString::number(h) : QStringLiteral("T") + cleanedTime;
    if (m_prevSet && key == m_prev) {
        ++m_ties;
    } else {
        // Example: times 30.10, 30.10, 31.00 give places 1, 1, then 1 + 1 + 1 = 3.
        m_place += m_ties + 1;
        m_ties = 0;
    }
    m_prev = key;
    m_prevSet = true;
    return m_place;
}
