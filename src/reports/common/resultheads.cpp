/*
 * Draws and builds the header parts of the results pages. SubDrawTitleBand places the meet lines,
 * page number and title. funEventNoText and SubDrawEventWords give the event line. funRecordLine
 * looks up a record slot's name in 新記録名称 and its time in 新記録 through gdbMeet. The line is built
 * from the name padded to four bytes plus "記録", with the stored time after it, and returns an
 * empty string when the name is absent.
 */
#include "reports/common/resultheads.h"

#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/text/bytetext.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "reports/common/resultrows.h"

namespace reports::common {

void SubDrawMeetLines(prn::Surface& s, const records::typGameSetting& game, double x, double y)
{
    // The meet lines print only when the meet-name option is exactly 1.
    if (game.iOpt[records::optTaikaiName] != 1) return;
    printAt(s, x, y, game.大会名１);
    printAt(s, x, y + 4, game.大会名２);
    printAt(s, x, y + 8, vb::Trim(game.開催地) + QStringLiteral("  ") + vb::Trim(game.sKaijo));
}

void SubDrawTitleBand(prn::Surface& s, const records::typGameSetting& game, const QString& fontName, double x, double y,
                      int32_t page, const QString& title)
{
    s.setFontName(fontName);
    s.setFontSize(9);
    SubDrawMeetLines(s, game, x + 6, y);
    printAt(s, x + 175, y, funPageText(page));
    // The surface is left at 20 points after the title, so callers must reset the font size before
    // printing more.
    s.setFontSize(20);
    printAt(s, x + 75, y + 16, title);
}

QString funPageText(int32_t page)
{
    return QStringLiteral("Page") + funRight(QString::number(page), 5);
}

QString funEventNoText(const dao::Recordset& ev, const records::typGameSetting& game)
{
    int32_t no;
    if (game.iOpt[records::optPrintNo] == 1) {
        no = longOf(ev.Value(QStringLiteral("印刷用番号")));
        // Under the print-number option, an event with 印刷用番号 0 (or Null or blank, through longOf)
        // gets no number text at all.
        if (no == 0) return QString();
    } else {
        no = longOf(ev.Value(QStringLiteral("競技番号")));
    }
    return QStringLiteral("競技№：") + funRight(QString::number(no), 4);
}

void SubDrawEventWords(prn::Surface& s, const dao::Recordset& ev, double x0, double y)
{
    printAt(s, x0 + 44, y, records::funMojiOut(QStringLiteral("性別"), ev.Value(QStringLiteral("性別"))));
    printAt(s, x0 + 56, y, textOf(ev.Value(QStringLiteral("距離"))));
    printAt(s, x0 + 71, y, textOf(ev.Value(QStringLiteral("種目"))));
    printAt(s, x0 + 106, y, textOf(ev.Value(QStringLiteral("予決"))));
}

// Reads the four event fields from the current event row and forwards to the QVariant overload.
QString funRecordLine(const dao::Recordset& ev, const records::typGameSetting& game, int16_t slot,
                      int16_t classOverride, LongRecordName longName)
{
    return funRecordLine(ev.Value(QStringLiteral("クラス番号")), ev.Value(QStringLiteral("性別")), ev.Value(QStringLiteral("種目")),
                         ev.Value(QStringLiteral("距離")), game, slot, classOverride, longName);
}

QString funRecordLine(const QVariant& classNo, const QVariant& sex, const QVariant& stroke, const QVariant& distance,
                      const records::typGameSetting& game, int16_t slot, int16_t classOverride, LongRecordName longName)
{
    if (slot == 0) return QString();
    int32_t category = -1;
    const int32_t eventClass = longOf(classNo);
    // Category choice: a negative slot uses category 0. A positive slot uses classOverride or the
    // event's class, but only when classes are in use and the event has one. Otherwise the
    // category stays -1, and the queries run with -1.
    if (slot < 0) category = 0;
    else if (game.クラス分け && eventClass != 0) category = classOverride != 0 ? classOverride : eventClass;
    // The name number is the slot's magnitude, so -2 and 2 look up the same 記録名称番号 under different
    // categories.
    const int32_t nameNo = slot < 0 ? -slot : slot;

    dao::Recordset names = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 記録名称 FROM 新記録名称 WHERE 記録区分番号 = ? AND 記録名称番号 = ?"),
        dao::dbOpenForwardOnly, dao::Params{category, nameNo});
    if (names.IsEOF()) return QString();
    QString label = vb::Trim(textOf(names.Value(0)));
    names.Close();
    // The padding counts bytes through LenByte, not characters. A two-byte name gets two blanks
    // appended, while under Blanks a name over four bytes is replaced by four blanks.
    const int bytes = LenByte(label);
    if (bytes < 4) label += QString(4 - bytes, u' ');
    else if (bytes > 4 && longName == LongRecordName::Blanks) label = QString(4, u' ');
    label += QStringLiteral("記録");

    dao::Recordset rec = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 記録 FROM 新記録 WHERE 記録区分番号 = ? AND 記録名称番号 = ? AND 性別 = ?"
                       " AND RTrim(種目) = ? AND RTrim(距離) = ?"),
        dao::dbOpenForwardOnly,
        dao::Params{category, nameNo, sex, vb::RTrim(textOf(stroke)), vb::RTrim(textOf(distance))});
    // With no stored record, the line is just five blanks and the label.
    if (rec.IsEOF()) return QStringLiteral("     ") + label;
    // Slot 1 and above (class records) are marked "(ｸﾗｽ)". General records get five blanks of the
    // same width.
    const QString prefix = slot < 1 ? QStringLiteral("     ") : QStringLiteral("(ｸﾗｽ)");
    // A '#' in the stored time prints as '0'.
    return prefix + label + ReplaceAll(textOf(rec.Value(0)), QStringLiteral("#"), QStringLiteral("0"));
}

} // namespace reports::common
