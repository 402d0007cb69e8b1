/*
 * Wraps funNullCnv's fixed-width padding and BrowseFolder for the shell's windows.
 */
#include "shell/textwidth.h"

#include "core/lists/lists.h"
#include "core/text/values.h"

namespace textwidth {

QString padRight(const QString& text, int bytes)
{
    return funNullCnv(QVariant(text), ncFixedText, static_cast<int16_t>(bytes)).toString();
}

QString browseFolder(QWidget* owner, const QString& title)
{
    QString path;
    if (BrowseFolder(path, QString(), 0, title, nullptr, owner) == 0)
        return QString();
    // A chosen folder never comes back null, so callers can tell it apart from a cancel, which
    // returns a null text.
    return path.isNull() ? QStringLiteral("") : path;
}

} // namespace textwidth
