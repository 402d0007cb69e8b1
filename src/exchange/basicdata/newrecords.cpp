/*
 * Reads and writes the 新記録 table of the open meet database. exportRecords turns one category and
 * slot into CP932 CSV text, importRecords merges such a file back in, and updateFromResults
 * rewrites stored records that the meet's marked results equal or beat. Export and import share
 * the column order of kColumns and the date form of dateText, so a file written here reads back in
 * the same layout. The update first loads each slot's 対象 into a hash, then walks every marked
 * result row, builds one or two searches per row and edits each matching 新記録 row. None of these
 * functions opens or commits a transaction.
 */
#include "exchange/basicdata/newrecords.h"

#include "core/db/meetdb.h"
#include "exchange/basicdata/basicfiles.h"
#include "core/text/bytetext.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/cp932.h"
#include "platform/text/vbfunc.h"

#include <QDate>
#include <QHash>

namespace newrecords {

namespace {

// Column names for the title line. The import skips that first line, so its text is never read
// back.
const QString kColumns = QStringLiteral("性別,種目,距離,記録,日付,記録保持者,所属,会場");

// Returns a four-digit year with two-digit month and day when the trimmed text parses as
// year/month/day with slashes. Otherwise it returns the text untouched and untrimmed, so an
// unreadable date passes through instead of failing.
QString dateText(const QVariant& v)
{
    const QString t = Nz(v).toString();
    const QDate d = QDate::fromString(vb::Trim(t), QStringLiteral("yyyy/M/d"));
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : t;
}

// Used for a result row's school, which is then compared whole against each slot's 対象.
QString rtrim(const QVariant& v)
{
    return vb::RTrim(Nz(v).toString());
}

} // namespace

// The text is built in one string and encoded only at the end, so a row that throws leaves no
// partial output. Progress is reported after each row as (rows written, funRecCount of the
// snapshot).
QByteArray exportRecords(const QString& kind, const QString& name, int category, int slot,
                         const std::function<void(int, int)>& progress)
{
    QString text = QStringLiteral("種類 = ") + kind + QStringLiteral("  区分 = ") + name + QStringLiteral("   ：")
                   + kColumns + QStringLiteral("\r\n");
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT * FROM 新記録 WHERE 記録区分番号 = ? AND 記録名称番号 = ?"), dao::dbOpenSnapshot,
        dao::Params{category, slot}, dao::dbReadOnly);
    const int total = funRecCount(rs);
    int done = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        ++done;
        const QVariant sex = rs[QStringLiteral("性別")];
        // A null sex or date becomes an empty field rather than a default value. Because every
        // field, including the last, is followed by a comma, each data line holds eight values and
        // then an empty ninth.
        const QStringList fields = {sex.isNull() ? QString() : QString::number(sex.toInt()),
                                    Nz(rs[QStringLiteral("種目")]).toString(),
                                    Nz(rs[QStringLiteral("距離")]).toString(),
                                    Nz(rs[QStringLiteral("記録")]).toString(),
                                    rs[QStringLiteral("日付")].isNull() ? QString() : dateText(rs[QStringLiteral("日付")]),
                                    Nz(rs[QStringLiteral("記録保持者")]).toString(),
                                    Nz(rs[QStringLiteral("所属")]).toString(),
                                    Nz(rs[QStringLiteral("会場")]).toString()};
        // Such values are rejected rather than quoted, because the import splits on every comma
        // with no quoting. The count in the message is the 1-based data row, not the file line.
        for (const QString& f : fields) {
            if (f.contains(u',') || f.contains(u'\r') || f.contains(u'\n'))
                throw vb::Error(vb::errInvalidCall,
                                QStringLiteral("新記録の %1件目に「,」または改行があるため出力できません。").arg(done));
            text += f + u',';
        }
        text += QStringLiteral("\r\n");
        if (progress)
            progress(done, total);
    }
    return cp932::encode(text);
}

void importRecords(const QByteArray& bytes, const QString& fileName, int category, int slot)
{
    const QStringList lines = basicdata::splitLines(bytes);
    // This lambda always throws, so a refusal aborts the whole import at that line. Lines already
    // merged are left to the caller's transaction.
    auto refuse = [&fileName](int n, const QString& why) {
        throw vb::Error(vb::errTypeMismatch, QStringLiteral("%1 の %2行目：%3").arg(fileName).arg(n).arg(why));
    };
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const int lineNo = int(n) + 1;
        // Eight extra commas guarantee at least nine fields, so f[0]..f[7] exist even on an empty
        // or short line. Missing fields become empty strings, and only the sex is checked to be a
        // number.
        const QStringList f = (lines[n] + QStringLiteral(",,,,,,,,")).split(u',');
        bool ok = false;
        const int sex = f[0].trimmed().toInt(&ok);
        if (!ok)
            refuse(lineNo, QStringLiteral("性別が数値ではありません。"));
        QString time = f[3];
        // funTimeCheck is applied both to the file's time and to the stored one before they are
        // compared as text.
        funTimeCheck(time);
        const QString date = dateText(f[4]);
        try {
            // the stroke and distance compare as written; the texts are bound
            dao::Recordset rs = gdbMeet.OpenRecordset(
                QStringLiteral("SELECT * FROM 新記録 WHERE 記録区分番号 = ? AND 記録名称番号 = ? AND 性別 = ? "
                               "AND RTrim(種目) = ? AND RTrim(距離) = ?"),
                dao::dbOpenDynaset, dao::Params{category, slot, sex, f[1], f[2]});
            if (!rs.IsEOF()) {
                QString stored = Nz(rs[QStringLiteral("記録")]).toString();
                funTimeCheck(stored);
                // A stored time that sorts before the file's time is kept. An equal time is
                // overwritten, so a tie takes the file's date, holder, affiliation and venue.
                if (stored.compare(time) < 0)
                    continue;
                rs.Edit();
            } else {
                // New rows store the stroke trimmed but the distance as written, while the lookup
                // above trims trailing spaces from both stored columns.
                rs.AddNew();
                rs.SetValue(QStringLiteral("記録区分番号"), category);
                rs.SetValue(QStringLiteral("記録名称番号"), slot);
                rs.SetValue(QStringLiteral("性別"), sex);
                rs.SetValue(QStringLiteral("種目"), vb::Trim(f[1]));
                rs.SetValue(QStringLiteral("距離"), f[2]);
            }
            rs.SetValue(QStringLiteral("記録"), time);
            rs.SetValue(QStringLiteral("日付"), date);
            rs.SetValue(QStringLiteral("記録保持者"), f[5]);
            rs.SetValue(QStringLiteral("所属"), f[6]);
            rs.SetValue(QStringLiteral("会場"), f[7]);
            rs.Update();
        } catch (const dao::DaoError& e) {
            refuse(lineNo, e.description);
        }
    }
}

namespace {

// One lookup in 新記録. Stroke, distance and time select the candidate rows; holder and affiliation
// are written into each row that the result beats.
struct Search {
    QString stroke, distance, time, holder, affiliation;
};

// Stored times are right-trimmed and every '#' becomes '0'. The result is used both as the text
// bound of the query and as the input to funTimeCnv.
QString searchTime(const QVariant& stored)
{
    return vb::RTrim(Nz(stored).toString()).replace(u'#', u'0');
}

// Maps a five-character relay distance to one leg's distance by its position in the parallel
// strings. For example, " 200m" is found at index 5 and gives to.mid(5, 5), which is "  50m". Any
// other length, a miss, or a match that is not on a five-character boundary gives an empty string.
QString legDistance(const QString& relay)
{
    const QString from = QStringLiteral(" 100m 200m 400m 800m");
    const QString to = QStringLiteral("  25m  50m 100m 200m");
    const qsizetype at = relay.size() == 5 ? from.indexOf(relay) : -1;
    return at < 0 || at % 5 != 0 ? QString() : to.mid(at, 5);
}

} // namespace

// Rows arrive in goal-time order. Progress is (rows handled, total) after each row, and rows that
// produced no search are counted too.
Update updateFromResults(const records::typGameSetting& setting, const std::function<void(int, int)>& progress)
{
    dao::Recordset rows = gdbMeet.OpenRecordset(
        QStringLiteral(
            "SELECT K.クラス番号 AS Kクラス, K.ゴール AS Kゴール, K.中間記録 AS K中間, K.新記録印刷マーク AS K印, "
            "K.中間新記録マーク AS K中印, P.UID AS PUID, P.種目 AS P種目, P.距離 AS P距離, P.日付 AS P日付, "
            "P.クラス番号 AS プロクラス, S.氏名 AS S氏名, S.性別 AS 性別1, S.学校 AS 学校1, S.主所属 AS S主所属, "
            "S.所属名称１ AS S所属1, S.所属名称２ AS S所属2, S.所属名称３ AS S所属3, T.チーム名 AS Tチーム名, "
            "T.性別 AS 性別2, T.学校 AS 学校2, L1.氏名 AS 第一氏名, L2.氏名 AS 第二氏名, L3.氏名 AS 第三氏名, "
            "L4.氏名 AS 第四氏名 "
            "FROM ((((((記録マスター AS K LEFT JOIN プログラム AS P ON K.UID = P.UID) "
            "LEFT JOIN 選手マスター AS S ON K.選手番号 = S.選手番号) "
            "LEFT JOIN チームマスター AS T ON K.選手番号 = T.チーム番号) "
            "LEFT JOIN 選手マスター AS L1 ON K.第１泳者 = L1.選手番号) "
            "LEFT JOIN 選手マスター AS L2 ON K.第２泳者 = L2.選手番号) "
            "LEFT JOIN 選手マスター AS L3 ON K.第３泳者 = L3.選手番号) "
            "LEFT JOIN 選手マスター AS L4 ON K.第４泳者 = L4.選手番号 "
            "WHERE (K.新記録印刷マーク IS NOT NULL AND K.新記録印刷マーク <> '') "
            "OR (K.中間新記録マーク IS NOT NULL AND K.中間新記録マーク <> '') ORDER BY K.ゴール"),
        dao::dbOpenSnapshot, dao::dbReadOnly);
    const int total = funRecCount(rows);
    // When no row is marked, the function returns before anything else is read or written.
    if (total <= 0)
        return Update::NothingMarked;

    // 対象 of each record slot
    QHash<quint32, QString> target;
    dao::Recordset names = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 新記録名称"), dao::dbOpenSnapshot,
                                                 dao::dbReadOnly);
    // The key packs the category above the slot: category 2 and slot 3 give 0x20003. A slot
    // missing from 新記録名称 later yields an empty 対象, which the school filter treats as matching
    // every school.
    for (; !names.IsEOF(); names.MoveNext())
        target.insert((quint32(Nz(names[QStringLiteral("記録区分番号")], 0).toInt()) << 16)
                          | quint16(Nz(names[QStringLiteral("記録名称番号")], 0).toInt()),
                      vb::Trim(Nz(names[QStringLiteral("対象")]).toString()));
    names.Close();

    const QString venue = vb::Trim(setting.開催地);
    int done = 0;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        auto v = [&rows](const char16_t* n) { return rows.Value(QString::fromUtf16(n)); };
        const QString stroke = Nz(v(u"P種目")).toString();
        dao::Recordset kind = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM mt1100 WHERE RTrim(sKind) = ?"),
                                                    dao::dbOpenSnapshot, dao::Params{stroke}, dao::dbReadOnly);
        // A result with no program row, or whose stroke is not in mt1100, stops the whole update
        // at once. Edits already made for earlier rows are left in the table.
        if (v(u"PUID").isNull() || kind.IsEOF())
            return Update::UnknownStroke;
        // A stroke counts as a relay unless its iTable is 1. Relay rows take sex and school from
        // the team; other rows take them from the swimmer.
        const bool relay = vb::Trim(Nz(kind[QStringLiteral("iTable")]).toString()).toInt() != 1;
        kind.Close();
        const int sex = Nz(relay ? v(u"性別2") : v(u"性別1"), 0).toInt();
        const QString school = rtrim(relay ? v(u"学校2") : v(u"学校1"));
        const int rowClass = Nz(v(u"Kクラス"), 0).toInt();
        const int eventClass = Nz(v(u"プロクラス"), 0).toInt();
        const QString distance = Nz(v(u"P距離")).toString();

        QString affiliation;
        if (!relay) {
            // 主所属 picks one of three affiliation names. The value 4 defers to the meet setting
            // optShozoku, and any value left outside 1..3 gives an empty affiliation.
            int slot = Nz(v(u"S主所属"), 0).toInt();
            if (slot == 4)
                slot = setting.iOpt[records::optShozoku];
            if (slot >= 1 && slot <= 3)
                affiliation = vb::Trim(Nz(v(slot == 1 ? u"S所属1" : slot == 2 ? u"S所属2" : u"S所属3")).toString());
        }
        const QString team = vb::Trim(Nz(v(u"Tチーム名")).toString());
        std::vector<Search> searches;
        // A goal mark compares the whole race. For a relay, the holder is each leg's name cut with
        // funLeftB to 6 and followed by "･"; the joined text is then cut to 30 and trimmed.
        if (!vb::Trim(Nz(v(u"K印")).toString()).isEmpty()) {
            Search s{vb::RTrim(stroke), vb::RTrim(distance), searchTime(v(u"Kゴール")), {}, {}};
            if (relay) {
                QString holder;
                for (const char16_t* leg : {u"第一氏名", u"第二氏名", u"第三氏名", u"第四氏名"})
                    holder += vb::Trim(funLeftB(Nz(v(leg)).toString(), 6)) + QStringLiteral("･");
                s.holder = vb::Trim(funLeftB(holder, 30));
                s.affiliation = team;
            } else {
                s.holder = vb::Trim(Nz(v(u"S氏名")).toString());
                s.affiliation = affiliation;
            }
            searches.push_back(s);
        }
        // A split mark compares the first split. For a relay this is the lead leg: backstroke in a
        // medley relay and freestyle otherwise, held by the first swimmer under the team name plus
        // "(ﾘﾚｰ)". For an individual it is looked up as freestyle " 800m".
        if (!vb::Trim(Nz(v(u"K中印")).toString()).isEmpty()) {
            Search s;
            s.time = searchTime(v(u"K中間"));
            if (relay) {
                s.stroke = stroke == QStringLiteral("メドレーリレー") ? QStringLiteral("背泳ぎ") : QStringLiteral("自由形");
                s.distance = legDistance(distance);
                s.holder = vb::Trim(funLeftB(vb::Trim(Nz(v(u"第一氏名")).toString()), 30));
                s.affiliation = team + QStringLiteral("(ﾘﾚｰ)");
            } else {
                s.stroke = QStringLiteral("自由形");
                s.distance = QStringLiteral(" 800m");
                s.holder = vb::Trim(Nz(v(u"S氏名")).toString());
                s.affiliation = affiliation;
            }
            // a relay over another distance has no leg to compare
            if (!s.distance.isEmpty())
                searches.push_back(s);
        }
        for (const Search& s : searches) {
            // The numeric comparison in hundredths decides whether a row is edited; the text
            // condition in the query only narrows the candidates.
            const int32_t result = funTextToHund(funTimeCnv(4, s.time));
            dao::Recordset rec = gdbMeet.OpenRecordset(
                QStringLiteral("SELECT * FROM 新記録 WHERE 性別 = ? AND RTrim(種目) = ? AND RTrim(距離) = ? "
                               "AND RTrim(記録) >= ? ORDER BY 記録区分番号, 記録名称番号"),
                dao::dbOpenDynaset, dao::Params{sex, s.stroke, s.distance, s.time});
            for (; !rec.IsEOF(); rec.MoveNext()) {
                const int category = Nz(rec[QStringLiteral("記録区分番号")], 0).toInt();
                const int slot = Nz(rec[QStringLiteral("記録名称番号")], 0).toInt();
                const QString aim = target.value((quint32(category) << 16) | quint16(slot));
                // The slot's 対象 must match the school. Empty or 一般 accepts any school, 小学 and 学童
                // accept each other, and anything else needs the exact school text.
                const bool schoolOk = aim.isEmpty() || aim == QStringLiteral("一般")
                                      || ((aim == QStringLiteral("小学") || aim == QStringLiteral("学童"))
                                          && (school == QStringLiteral("小学") || school == QStringLiteral("学童")))
                                      || aim == school;
                if (!schoolOk)
                    continue;
                // Category 0 applies to every class. Any other category must equal the class of
                // either the result row or the event.
                if (category != 0 && category != rowClass && category != eventClass)
                    continue;
                const int32_t stored = funTextToHund(funTimeCnv(4, Nz(rec[QStringLiteral("記録")]).toString()));
                // Only a stored time strictly faster is kept. Equal times are overwritten, so a
                // tie takes the new holder, date and venue.
                if (stored < result)
                    continue;
                rec.Edit();
                // The time is written in funTimeCnv form 11, trimmed and padded by funPadB to 8.
                // Every edited row also gets the program's date and the meet's venue.
                rec.SetValue(QStringLiteral("記録"), funPadB(vb::Trim(funTimeCnv(11, s.time)), 8));
                rec.SetValue(QStringLiteral("日付"), vb::Trim(Nz(v(u"P日付")).toString()));
                rec.SetValue(QStringLiteral("会場"), venue);
                rec.SetValue(QStringLiteral("記録保持者"), s.holder);
                rec.SetValue(QStringLiteral("所属"), s.affiliation);
                rec.Update();
            }
        }
        if (progress)
            progress(++done, total);
    }
    return Update::Done;
}

} // namespace newrecords
