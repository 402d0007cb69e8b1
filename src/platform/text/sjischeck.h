#pragma once
// Whether bytes from outside are sound Shift-JIS text (code page 932) before
// any of them is read as data.
#include <QByteArray>
#include <QString>

namespace cp932 {

// Why these bytes are not sound Shift-JIS text, in Japanese (empty when they
// are): control characters (a tab aside), codes Shift-JIS does not have, a
// lead byte without its trail byte, or text that is UTF-8. `text` receives the
// decoded text of sound bytes.
QString checkedText(const QByteArray& bytes, QString& text);

} // namespace cp932
