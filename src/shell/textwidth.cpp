#include "shell/textwidth.h"
// TEMPORARY until the byte-width helpers land.
namespace textwidth {
QString padRight(const QString& text, int bytes) { return text.leftJustified(bytes, QLatin1Char(' '), true); }
QString browseFolder(QWidget*, const QString&) { return {}; }
}
