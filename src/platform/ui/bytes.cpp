/*
 * Measures texts in CP932 bytes through the code-page layer and cuts them to byte and character
 * maxima. cutBytes walks the text unit by unit, adding each unit's width, and stops before the
 * first unit that would pass the maximum. The validator remembers the last text it accepted. When
 * an edit overflows, it keeps what still matches that text at both ends and cuts only the new
 * middle.
 */
#include "platform/ui/bytes.h"

#include "platform/text/cp932.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace ui {

int byteLen(const QString& text) { return int(cp932::byteLength(text)); }

QString cutBytes(const QString& text, int maxBytes)
{
    if (maxBytes <= 0) return QString();
    int n = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const int w = cp932::charBytes(text.at(i));
        if (n + w > maxBytes) break;
        n += w;
    }
    return text.left(i);
}

QString cutToFit(const QString& text, int maxBytes, int maxChars)
{
    QString out = maxBytes > 0 ? cutBytes(text, maxBytes) : text;
    if (maxChars > 0 && out.size() > maxChars)
        out.truncate(maxChars);
    return out;
}

ByteLimitValidator::ByteLimitValidator(int maxBytes, QObject* parent, int maxChars)
    : QValidator(parent), m_max(maxBytes), m_chars(maxChars)
{
}

bool ByteLimitValidator::fits(const QString& text) const
{
    return (m_max <= 0 || byteLen(text) <= m_max) && (m_chars <= 0 || text.size() <= m_chars);
}

QValidator::State ByteLimitValidator::validate(QString& input, int& pos) const
{
    if (fits(input)) {
        m_last = input;
        return Acceptable;
    }
    // The part shared with m_last at both ends is kept. For example, with m_last "abc", a 4-byte
    // limit and input "abXYc", the head is "ab", the tail is "c" and the room is 1 byte, so the
    // text becomes "abXc" with the cursor at 3.
    const qsizetype limit = std::min(input.size(), m_last.size());
    qsizetype pre = 0;
    while (pre < limit && input.at(pre) == m_last.at(pre)) ++pre;
    qsizetype suf = 0;
    while (suf < limit - pre && input.at(input.size() - 1 - suf) == m_last.at(m_last.size() - 1 - suf)) ++suf;
    const QString head = input.left(pre), tail = input.right(suf);
    constexpr int kNone = std::numeric_limits<int>::max();
    const int roomBytes = m_max > 0 ? m_max - byteLen(head) - byteLen(tail) : kNone;
    const int roomChars = m_chars > 0 ? m_chars - int(head.size() + tail.size()) : kNone;
    // The kept ends alone already pass a maximum, so the edit is refused.
    if (roomBytes < 0 || roomChars < 0) return Invalid;
    const QString fit = cutBytes(input.mid(pre, input.size() - pre - suf), roomBytes).left(roomChars);
    input = head + fit + tail;
    pos = int(pre + fit.size());
    m_last = input;
    return Acceptable;
}

void limitBytes(QLineEdit* box, int maxBytes)
{
    // The validator holds the limit; the character maximum must not cut first.
    box->setMaxLength(32767);
    box->setValidator(new ByteLimitValidator(maxBytes, box));
}

} // namespace ui
