#include "exchange/import/filecheck.h"

#include "exchange/import/veksys.h"
#include "platform/text/cp932.h"


namespace Veksys {

namespace {

bool isTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Valid UTF-8 that holds at least one multi-byte sequence (no overlong
// form, no surrogate, nothing past U+10FFFF), read without decoding it.
bool looksUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const size_t n = size_t(bytes.size());
    bool wide = false;
    for (size_t i = 0; i < n;) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        char32_t cp, least;
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (n - i < len)
            return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned b = p[i + k];
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        wide = true;
        i += len;
    }
    return wide;
}

} // namespace

QString badText(const QByteArray& bytes)
{
    QString text;
    return checkedText(bytes, text);
}

QString checkedText(const QByteArray& bytes, QString& text)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || looksUtf8(bytes))
        return QStringLiteral("文字コードがShift-JISではありません（UTF-8）");
    int questions = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b == '?')
            ++questions;
        if (b < 0x20 && b != '\t')
            return QStringLiteral("制御文字があります");
        if (b == 0x7F || b == 0x80 || b == 0xA0 || b >= 0xFD)
            return QStringLiteral("Shift-JISにない文字コードがあります");
        if (cp932::isLeadByte(b)) {
            if (i + 1 >= bytes.size() || !isTrail(static_cast<unsigned char>(bytes.at(i + 1))))
                return QStringLiteral("２バイト文字が途中で切れています");
            ++i;
        }
    }
    // A code the table does not define decodes as "?".
    text = cp932::decode(bytes);
    if (text.count(QLatin1Char('?')) != questions)
        return QStringLiteral("Shift-JISにない文字コードがあります");
    return QString();
}

QString fileRefusal(const QString& fileName, qsizetype n, bool lines, const QString& reason)
{
    return funMsgFormat(lines ? QStringLiteral("%の%行目が正しくありません。$（%）$取り込みは行いませんでした。")
                              : QStringLiteral("%の%件目のレコードが正しくありません。$（%）$取り込みは行いませんでした。"),
                        {fileName, QString::number(n), reason});
}

bool splitRecords(const QByteArray& data, int length, const QString& fileName, QStringList& records,
                  QString& error)
{
    records.clear();
    const qsizetype count = data.size() / length;
    for (qsizetype n = 0; n < count; ++n) {
        const QByteArray rec = data.mid(n * length, length);
        const QByteArray body = rec.left(length - 2);
        if (!rec.endsWith("\r\n") || body.contains('\r') || body.contains('\n')) {
            error = fileRefusal(fileName, n + 1, false, QStringLiteral("レコードの長さまたは改行の位置が正しくありません"));
            return false;
        }
        QString text;
        const QString bad = checkedText(body, text);
        if (!bad.isEmpty()) {
            error = fileRefusal(fileName, n + 1, false, bad);
            return false;
        }
        records << text;
    }
    if (data.size() % length != 0) {
        error = fileRefusal(fileName, count + 1, false, QStringLiteral("レコードが途中で切れています"));
        return false;
    }
    return true;
}

bool splitLines(const QByteArray& data, const QString& fileName, QStringList& lines, QString& error)
{
    lines.clear();
    if (data.startsWith("\xEF\xBB\xBF")) {
        error = fileRefusal(fileName, 1, true, QStringLiteral("文字コードがShift-JISではありません（UTF-8）"));
        return false;
    }
    qsizetype start = 0;
    const qsizetype n = data.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && data.at(end) != '\r' && data.at(end) != '\n')
            ++end;
        const QByteArray line = data.mid(start, end - start);
        const qsizetype no = lines.size() + 1;
        if (line.size() > kMaxLineBytes) {
            error = fileRefusal(fileName, no, true, QStringLiteral("行が長すぎます"));
            return false;
        }
        QString text;
        const QString bad = checkedText(line, text);
        if (!bad.isEmpty()) {
            error = fileRefusal(fileName, no, true, bad);
            return false;
        }
        lines << text;
        if (end < n && data.at(end) == '\r' && end + 1 < n && data.at(end + 1) == '\n')
            ++end;
        start = end + 1;
    }
    return true;
}

} // namespace Veksys
