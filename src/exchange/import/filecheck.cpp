#include "exchange/import/filecheck.h"

#include "exchange/import/veksys.h"
#include "platform/text/cp932.h"
#include "platform/text/sjischeck.h"


namespace Veksys {

QString badText(const QByteArray& bytes)
{
    QString text;
    return checkedText(bytes, text);
}

QString checkedText(const QByteArray& bytes, QString& text)
{
    return cp932::checkedText(bytes, text);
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
