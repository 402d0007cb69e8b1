/*
 * Checks imported files before any of their data is used. Byte strings are tested as Shift-JIS
 * text through cp932::checkedText. Files of fixed-length records are cut and checked record by
 * record, and LineCursor walks files of variable-length lines. Each failure becomes a refusal
 * message naming the file and the 1-based record or line.
 */
#include "exchange/import/filecheck.h"

#include "exchange/import/veksys.h"
#include "platform/text/cp932.h"
#include "platform/text/sjischeck.h"


namespace Veksys {

QString badText(const QByteArray& bytes)
{
    QString text;
    // The decoded text is thrown away; only the reason is returned.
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
    // Only whole records are counted. A cut-short tail is checked after the loop, so a bad earlier
    // record is reported first. For example, with length 10 and 25 bytes, records 1 and 2 are
    // checked, then the refusal names record 3.
    const qsizetype count = data.size() / length;
    for (qsizetype n = 0; n < count; ++n) {
        const QByteArray rec = data.mid(n * length, length);
        const QByteArray body = rec.left(length - 2);
        // Each record must end in CR LF and have no CR or LF inside its body; a wrong length shows
        // up this way.
        if (!rec.endsWith("\r\n") || body.contains('\r') || body.contains('\n')) {
            error = fileRefusal(fileName, n + 1, false, QStringLiteral("レコードの長さまたは改行の位置が正しくありません"));
            return false;
        }
        QString text;
        const QString bad = checkedText(body, text);
        // The first record whose text fails is reported with the reason from cp932, and records
        // stays partly filled.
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

qsizetype LineCursor::count() const
{
    const char* p = m_data.constData();
    const qsizetype n = m_data.size();
    qsizetype lines = 0;
    // A line ends at CR LF, a lone CR or a lone LF. "a\r\nb" counts 2, "a\n\n" counts 2 ("a" and
    // an empty line), and empty data counts 0.
    for (qsizetype start = 0; start < n; ++lines) {
        qsizetype end = start;
        while (end < n && p[end] != '\r' && p[end] != '\n')
            ++end;
        if (end + 1 < n && p[end] == '\r' && p[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

QByteArray LineCursor::next()
{
    const char* p = m_data.constData();
    const qsizetype n = m_data.size();
    // Past the end an empty array comes back, which cannot be told from an empty line, so callers
    // need count() to know where to stop.
    if (m_at >= n)
        return QByteArray();
    qsizetype end = m_at;
    while (end < n && p[end] != '\r' && p[end] != '\n')
        ++end;
    // fromRawData copies nothing: the line points into m_data and is valid only while those bytes
    // stay unchanged.
    const QByteArray line = QByteArray::fromRawData(p + m_at, end - m_at);
    // CR LF is taken as a single line end, in the same way as in count().
    if (end + 1 < n && p[end] == '\r' && p[end + 1] == '\n')
        ++end;
    m_at = end + 1;
    return line;
}

} // namespace Veksys
