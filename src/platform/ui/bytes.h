#pragma once
// Widths of texts in CP932 bytes, for the byte maxima of text cells
// (counted by the code-page layer).
#include <QString>

namespace ui {

// Bytes the text takes in CP932 (a double-byte character counts 2).
int byteLen(const QString& text);

// The longest start of the text that fits in maxBytes; a double-byte
// character that would be split is left out.
QString cutBytes(const QString& text, int maxBytes);

} // namespace ui
