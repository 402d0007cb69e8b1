#include "platform/ui/bytes.h"

#include "platform/text/cp932.h"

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

} // namespace ui
