/*
 * Builds the tool bar's event list text from the open meet's programme rows. funProgListItems
 * reads the programme table, left-joined to the class names, in event-number then UID order.
 * funProgListItem turns each row into byte-width columns joined by single blanks: event 3, sex 2,
 * kind 6, distance 5, round 5, class 10 when classes are used, and heats 2. Failures are caught
 * and copied into the caller's ProgListError; the items built before the failure are still
 * returned.
 */
#include "shell/proglist.h"

#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/records/gamesetting.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "platform/text/widthconv.h"

#include <exception>

namespace {

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Left-justified in n bytes; a longer value would lose digits, so it shows blanks.
QString leftNumber(const QVariant& v, int n)
{
    if (isNull(v))
        return QString(n, QLatin1Char(' '));
    const QString s = v.toString();
    // Example: "1234" in 3 bytes becomes three blanks, not "123".
    if (LenByte(s) > n)
        return QString(n, QLatin1Char(' '));
    return funLeftB(s, n);
}

QString cutText(const QVariant& v, int n, bool narrow)
{
    if (isNull(v))
        return QString(n, QLatin1Char(' '));
    const QString s = v.toString();
    // Kind and round are converted to narrow width before the cut, so they spend fewer bytes on
    // full-width characters.
    return funLeftB(narrow ? widthconv::toNarrow(s) : s, n);
}

// The class column only while the meet uses classes; a settings row that
// cannot be read has been reported by its reader and lists no classes.
bool funUsesClasses()
{
    records::typGameSetting setting;
    // Classes count only when the settings row is read and its class flag is set.
    return records::funGetGameSetting(setting) && setting.クラス分け;
}

} // namespace

QString funProgListItem(const QVariant& evNo, const QVariant& sex, const QVariant& kind, const QVariant& distance,
                        const QVariant& round, const QVariant& className, bool useClass, const QVariant& heats)
{
    QStringList parts;
    parts << leftNumber(evNo, 3);
    parts << funLeftB(records::funMojiOut(QStringLiteral("性別"), sex), 2);
    parts << cutText(kind, 6, true);
    parts << cutText(distance, 5, false);
    parts << cutText(round, 5, true);
    if (useClass)
        parts << cutText(className, 10, false);
    parts << cutText(heats, 2, false);
    return parts.join(QLatin1Char(' '));
}

QStringList funProgListItems(ProgListError* err)
{
    QStringList items;
    try {
        // The flag is read once, before the rows, so every item of one list has the same columns.
        const bool useClass = funUsesClasses();
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT プログラム.*, クラス.クラス名称 FROM プログラム LEFT JOIN クラス "
                           "ON プログラム.クラス番号 = クラス.番号 ORDER BY 競技番号, UID"),
            dao::dbOpenForwardOnly);
        for (; !rs.IsEOF(); rs.MoveNext())
            items << funProgListItem(rs[QStringLiteral("競技番号")], rs[QStringLiteral("性別")],
                                     rs[QStringLiteral("種目")], rs[QStringLiteral("距離")],
                                     rs[QStringLiteral("予決")], rs[QStringLiteral("クラス名称")], useClass,
                                     rs[QStringLiteral("組")]);
        rs.Close();
    } catch (const dao::DaoError& e) {
        if (err)
            *err = {e.number, e.description, e.source};
    } catch (const std::exception& e) {
        // Any exception other than a database error gets its number, description and source
        // through ErrOf.
        const vb::Error v = ErrOf(e);
        if (err)
            *err = {v.number(), v.description(), v.source()};
    }
    return items;
}
