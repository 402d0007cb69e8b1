#pragma once
// Fixed-width text measured in Shift-JIS (CP932) bytes. Positions count
// bytes from 1; a double-byte character cut in half by a byte window becomes
// one blank, so results keep exactly the bytes asked for. Arguments a member
// does not accept raise runtime error 5 (vb::Error).
#include <QByteArray>
#include <QString>

#include <cstdint>

int32_t LenByte(const QString& text);
// The same as a 16-bit count; beyond 32,767 bytes raises 6.
int16_t funByteCount(const QString& text);

// -1 every character double-byte (also for ""), 1 every character
// single-byte, 0 mixed.
int IsZenkaku(const QString& text);
bool funIsHankaku(const QString& text);

// -1 byte n is the first byte of a double-byte character, 1 its second, 0 a
// single-byte character or n outside the text.
int GetByteKind(const QString& text, int32_t n);

// Bytes start .. start + length - 1 (length -1: to the end), not padded.
QString MidByte(const QString& text, int32_t start, int32_t length = -1);
QString LeftByte(const QString& text, int32_t n);
QString RightByte(const QString& text, int32_t n);

// Exactly n bytes (at most 512), blank-filled after the text.
QString funLeftB(const QString& text, int n);
// Exactly n bytes from byte start (start and n at most 512), blank-filled.
QString funMidB(const QString& text, int start, int n);
// As funMidB, but a start on a second byte begins with the whole character.
QString funByteSlice(const QString& text, int start, int n);
// The text right-aligned in n bytes; a longer text raises 5.
QString funPadB(const QString& text, int n);

// Writes value over line from byte column; the line keeps its byte length.
// Leaves the line alone unless it has 1 to 512 bytes, the column lies in it
// and the value has 1 to 512 bytes.
void subPutB(QString& line, int column, const QString& value);

QString ToNarrow(const QString& text);
QByteArray ToAnsiBytes(const QString& text);
