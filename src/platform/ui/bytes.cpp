#include "platform/ui/bytes.h"

#include <QList>

namespace ui {

namespace {
int charBytes(char32_t u)
{
    if (u < 0x80) return 1;
    if (u >= 0xFF61 && u <= 0xFF9F) return 1;  // half-width kana
    return 2;
}
} // namespace

int byteLen(const QString& text)
{
    int n = 0;
    for (uint u : text.toUcs4()) n += charBytes(char32_t(u));
    return n;
}

QString cutBytes(const QString& text, int maxBytes)
{
    if (maxBytes <= 0) return QString();
    int n = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const char32_t u = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const int w = charBytes(u);
        if (n + w > maxBytes) break;
        n += w;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

} // namespace ui
