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
    const QString t = funTimeCnv(4, cleaned.rightJustified(8, u' '));
    if (vb::Trim(t).isEmpty()) return -1;
    return funTextToHund(t);
}

int32_t Placing::rank(const QString& cleanedTime)
{
    const int32_t h = funRankHundredths(cleanedTime);
    const QString key = h >= 0 ? QString::number(h) : QStringLiteral("T") + cleanedTime;
    if (m_prevSet && key == m_prev) {
        ++m_ties;
    } else {
        m_place += m_ties + 1;
        m_ties = 0;
    }
    m_prev = key;
    m_prevSet = true;
    return m_place;
}
