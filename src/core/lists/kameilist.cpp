#include "core/lists/kameilist.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/text/cp932.h"
#include "platform/text/vbfunc.h"

#include <QFile>

QString funKameiListPath(int16_t numbering)
{
    return funPathJoin(gstrAppPath, numbering == 1 ? QStringLiteral("OLDNO.txt") : QStringLiteral("NEWNO.txt"));
}

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// The items of the file in order, as a sequential read takes them.
QStringList splitItems(const QString& text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && (isBlank(text[i]) || isLineEnd(text[i])))
            ++i;
        if (i >= n)
            break;
        QString item;
        if (text[i] == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? n : close;
            item = text.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            // What follows the closing quote up to the separator belongs to no item.
            while (i < n && text[i] != QLatin1Char(',') && !isLineEnd(text[i]))
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != QLatin1Char(',') && !isLineEnd(text[i]))
                ++i;
            item = text.mid(start, i - start);
            while (!item.isEmpty() && isBlank(item.back()))
                item.chop(1);
        }
        items << item;
        // The separator; a second comma right after it is an empty item.
        if (i < n && text[i] == QLatin1Char(','))
            ++i;
    }
    return items;
}

} // namespace

QVector<KameiItem> funReadKameiList(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        throw vb::Error(vb::errFileNotFound);
    if (!f.open(QIODevice::ReadOnly))
        throw vb::Error(vb::errPermission);
    const QString text = cp932::decode(f.readAll());
    QVector<KameiItem> out;
    for (const QString& item : splitItems(text)) {
        const QString num = item.left(2).trimmed();
        bool digits = !num.isEmpty();
        for (QChar c : num)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digits)
            throw vb::Error(vb::errTypeMismatch);
        out.push_back({int16_t(num.toInt()), item.mid(2).trimmed()});
    }
    return out;
}

QString funKameiListProblem(int16_t numbering)
{
    const QString path = funKameiListPath(numbering);
    const QString what = QStringLiteral("\r\n都道府県の加盟団体を1行に1団体ずつ（2桁の番号と名称、例: 13東京）書いた"
                                        "ファイルをそこに置いてから、もう一度保存してください。");
    if (!QFile::exists(path))
        return QStringLiteral("加盟団体の一覧ファイルがありません。\r\n") + path + what;
    try {
        if (funReadKameiList(path).isEmpty())
            return QStringLiteral("加盟団体の一覧ファイルに団体が書かれていません。\r\n") + path + what;
    } catch (const vb::Error&) {
        // A malformed list ends the save in its error box, as any refused row does.
    }
    return {};
}

void subKameiReload(int16_t numbering)
{
    gdbMeet.Execute(QStringLiteral("DELETE FROM 加盟団体"));
    // The whole file is read before the first row is added, so a bad item
    // never leaves the table half filled even outside a transaction.
    const QVector<KameiItem> items = funReadKameiList(funKameiListPath(numbering));
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 加盟団体"), dao::dbOpenDynaset);
    for (const KameiItem& k : items) {
        rs.AddNew();
        rs.SetValue(QStringLiteral("加盟団体番号"), k.no);
        rs.SetValue(QStringLiteral("加盟団体名称"), k.name);
        rs.Update();
    }
    rs.Close();
}
