#pragma once
// Code page 932 (Windows Shift-JIS, with the NEC and IBM extensions) at the
// file and byte-width boundaries. Inside the program text stays QString.
#include <QByteArray>
#include <QString>

namespace cp932 {

// The CP932 bytes of a text. A character CP932 cannot represent (and each
// character outside the BMP) becomes "?".
QByteArray encode(const QString& text);

// The text of CP932 bytes. An undefined code, or a lead byte without its
// trail byte, becomes "?".
QString decode(const QByteArray& bytes);

// The CP932 code of one UTF-16 unit: 0x00-0xFF for a single byte, a 16-bit
// value (lead << 8 | trail) for a double-byte character, -1 when it has none.
int code(char16_t ch);

// 1 or 2: the bytes the character takes (an unrepresentable one takes 1).
int charBytes(char16_t ch);
inline int charBytes(QChar ch) { return charBytes(ch.unicode()); }

// The byte length of a text's CP932 form.
qsizetype byteLength(const QString& text);

// True for the bytes that begin a double-byte character (0x81-0x9F, 0xE0-0xFC).
inline bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

} // namespace cp932
