#pragma once
// Byte-width text and the folder picker as the initial menu and the tool
// bar use them.
#include <QString>
class QWidget;
namespace textwidth {
// Cut or padded with blanks to `bytes` Shift-JIS bytes (a double-byte
// character cut in half becomes a blank).
QString padRight(const QString& text, int bytes);
// The folder picker; a null text when cancelled.
QString browseFolder(QWidget* owner, const QString& title);
} // namespace textwidth
