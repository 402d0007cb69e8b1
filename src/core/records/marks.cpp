/*
 * Builds the status marks and record marks stored on heat rows, in the form each writer (result
 * capture, line-up editor, restore) uses. It also holds the record-name slots that restoring
 * needs. subSinMeiLoad must run first to fill the three slot arrays from 新記録名称. subRestoreRecMark
 * then compares a row's goal and intermediate times with the record times passed in, through
 * searchMarks, which reads those arrays. The comparison itself is a text comparison of times
 * already converted by funTimeCnv.
 */
#include "core/records/marks.h"

#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "platform/text/vbfunc.h"
#include "core/text/bytetext.h"
#include "core/text/timetext.h"

namespace records {

std::array<QString, 21> gstrRecName;
std::array<QString, 21> gstrRecKana;
// 0 means the slot's record applies to every school level. Any other value is the kCodeGaku code
// that searchMarks requires the row's level to equal.
std::array<short, 21> gintRecTarget{};

namespace {

// print is the 棄権印刷マーク text and board is the 棄権電光マーク text.
struct StatusTexts { const char16_t* print; const char16_t* board; };

// Codes 1 to 4 for result capture and the line-up editor.
const StatusTexts kCapture[] = {
    {u"棄権", u"DS   DNS"}, {u"失格", u"DQ   DSQ"}, {u"途中棄権", u"DF   DNF"}, {u"OPEN", u"OP   OP"}};
// Differs from kCapture only for code 4: an empty print word and a trailing space on the board
// text.
const StatusTexts kLineUp[] = {
    {u"棄権", u"DS   DNS"}, {u"失格", u"DQ   DSQ"}, {u"途中棄権", u"DF   DNF"}, {u"", u"OP   OP "}};
// Codes 1 to 3 for the restore of the transfer set, before padding.
const StatusTexts kRestore[] = {{u"棄権", u"DS"}, {u"失格", u"DQ"}, {u"途中棄", u"DF"}};

const StatusTexts* statusTexts(MarkWriter writer, short status)
{
    switch (writer) {
    // Out-of-range codes, including 0, give nullptr and so an empty text.
    case MarkWriter::Capture: return status >= 1 && status <= 4 ? &kCapture[status - 1] : nullptr;
    case MarkWriter::LineUp: return status >= 1 && status <= 4 ? &kLineUp[status - 1] : nullptr;
    case MarkWriter::Restore: return status >= 1 && status <= 3 ? &kRestore[status - 1] : nullptr;
    }
    return nullptr;
}

QString statusText(MarkWriter writer, short status, bool print)
{
    const StatusTexts* t = statusTexts(writer, status);
    const QString text = t ? QString::fromUtf16(print ? t->print : t->board) : QString();
    // The restore stores every status text in 10 bytes.
    return writer == MarkWriter::Restore ? funLeftB(text, 10) : text;
}

} // namespace

// Uses the JiyuStatus constants, so for 1 to 4 it matches kCapture's print words.
QString funJiyuReportWord(short status)
{
    switch (status) {
    case JiyuKiken: return QStringLiteral("棄権");
    case JiyuShikkaku: return QStringLiteral("失格");
    case JiyuTochu: return QStringLiteral("途中棄権");
    case JiyuOpen: return QStringLiteral("OPEN");
    default: return QString();
    }
}

QString funJiyuPrintMark(MarkWriter writer, short status) { return statusText(writer, status, true); }
QString funJiyuBoardMark(MarkWriter writer, short status) { return statusText(writer, status, false); }

RecordHit funRecordHit(const QString& ownTime, const QString& recordTime)
{
    // Time texts are right-aligned, so comparing them character by character
    // orders them like times.
    const int c = QString::compare(ownTime, recordTime, Qt::CaseSensitive);
    // A smaller own text is a new record and an equal one is a tie: an own "58.10" against a
    // record "58.32" gives New.
    if (c < 0) return RecordHit::New;
    if (c == 0) return RecordHit::Tie;
    return RecordHit::None;
}

QString funRecordSuffix(RecordHit hit)
{
    switch (hit) {
    case RecordHit::New: return QStringLiteral("新");
    case RecordHit::Tie: return QStringLiteral("ﾀｲ");
    case RecordHit::None: break;
    }
    return QString();
}

QString funRecordMark(const QString& name, RecordHit hit, const QString& classMarker)
{
    return funLeftB(name + funRecordSuffix(hit) + classMarker, 10);
}

QString funRecordBoardMark(MarkWriter writer, const QString& kana, RecordHit hit)
{
    if (hit == RecordHit::None) return QString();
    // The capture form replaces the last character of the trimmed reading on a tie, so a
    // two-character reading "ｼﾝ" becomes "ｼT".
    if (writer == MarkWriter::Capture) {
        QString reading = kana.trimmed();
        if (hit == RecordHit::Tie)
            reading = reading.isEmpty() ? QStringLiteral("T") : reading.chopped(1) + u'T';
        return funLeftB(reading, 10);
    }
    // The reading is not trimmed here, so a blank reading on a tie gives " T".
    if (hit == RecordHit::Tie) return kana.left(1) + u'T';
    return kana;
}

bool funTimePresent(const QString& time)
{
    const QString t = time.trimmed();
    // A text made only of zeros, separators or spaces, such as " 0:00.00", has no digit 1..9 and
    // also counts as no time.
    if (t.isEmpty() || t == u"99:99.99") return false;
    for (const QChar c : t)
        if (c >= u'1' && c <= u'9') return true;
    return false;
}

namespace {

// Marks of one time against the slots (time kind 0 goal, 1 intermediate).
QString searchMarks(const QString& own, int kind, short level, bool relay,
                    const RecTimes& recTimes, QString* board)
{
    // Both times go through the same two funTimeCnv conversions, 6 and then 4, so they are
    // compared in one form.
    const QString ownCmp = funTimeCnv(4, funTimeCnv(6, own));
    QString marks;
    // A text that is no readable time comes back blank and would beat every
    // record.
    if (ownCmp.trimmed().isEmpty()) return marks;
    int count = 0;
    // Slots are scanned from 1 to 20 and at most three matches count, so category-0 slots 1..10
    // come before the class slots.
    for (int slot = 1; slot <= 20 && count < 3; ++slot) {
        const QString& rec = recTimes[kind][slot];
        if (!funTimePresent(rec)) continue;
        // A slot tied to a school level is skipped unless that level equals the row's level.
        if (gintRecTarget[slot] != 0 && gintRecTarget[slot] != level) continue;
        // Marks in the record time read as "0" like those of the own time.
        const QString recCmp = funTimeCnv(4, funTimeCnv(6, rec));
        if (recCmp.trimmed().isEmpty()) continue;
        const RecordHit hit = funRecordHit(ownCmp, recCmp);
        if (hit == RecordHit::None) continue;
        // On a relay's intermediate time, a record whose name contains 大会 adds no text mark but
        // still counts toward the three and can set the board mark.
        const bool meetRecordOnRelaySplit =
            kind == 1 && relay && gstrRecName[slot].contains(QStringLiteral("大会"));
        if (!meetRecordOnRelaySplit)
            marks += funRecordMark(gstrRecName[slot], hit, slot <= 10 ? QStringLiteral(" ") : QStringLiteral("*"));
        // Only the first match in slot order sets the board mark, and always in the restore's
        // form.
        if (board && count == 0)
            *board = funRecordBoardMark(MarkWriter::Restore, gstrRecKana[slot], hit);
        ++count;
    }
    return marks;
}

} // namespace

int32_t subSinMeiLoad(short category)
{
    const auto text = [](const QVariant& v) { return vb::IsNull(v) ? QString() : v.toString(); };
    const auto blank = [](int slot) {
        gstrRecName[slot] = QString(4, u' ');
        gstrRecKana[slot] = QString(2, u' ');
        gintRecTarget[slot] = 0;
    };
    try {
        // Category and name number as two bound equality tests: a joined text
        // ("1" & "12") would also match category 11, name 2.
        const auto fill = [&](int slot, int cat, int nameNo, const QString& placeholder) {
            dao::Recordset rs = gdbMeet.OpenRecordset(
                QStringLiteral("SELECT 記録名称, カナ, 対象 FROM 新記録名称 WHERE 記録区分番号 = ? AND 記録名称番号 = ?"),
                dao::dbOpenSnapshot, dao::Params{cat, nameNo});
            // Each slot is blanked before its row is read, so a missing row leaves four blanks and
            // the placeholder applies below.
            blank(slot);
            if (!rs.IsEOF()) {
                gstrRecName[slot] = funLeftB(text(rs.Value(0)), 4);
                gstrRecKana[slot] = funLeftB(text(rs.Value(1)), 2);
                // The first 4 bytes of 対象 are turned into a school-level code by funCodeOf.
                gintRecTarget[slot] = funCodeOf(kCodeGaku, funLeftB(text(rs.Value(2)), 4));
            }
            rs.Close();
            // A stored name of four spaces also gets the placeholder: slot 3 without a name
            // becomes "優03", and class slot 12 becomes "ク02".
            if (gstrRecName[slot] == QString(4, u' '))
                gstrRecName[slot] = placeholder + QStringLiteral("%1").arg(nameNo, 2, 10, QLatin1Char('0'));
        };
        for (int slot = 1; slot <= 10; ++slot)
            fill(slot, 0, slot, QStringLiteral("優"));
        for (int slot = 11; slot <= 20; ++slot) {
            // With category 0 or below, the class slots are blanked and get no placeholder.
            if (category > 0)
                fill(slot, category, slot - 10, QStringLiteral("ク"));
            else
                blank(slot);
        }
        return 0;
    } catch (const dao::DaoError& e) {
        return e.number;
    } catch (const vb::Error& e) {
        return e.number();
    }
}

void subRestoreRecMark(const QString& goal, const QString& intermediate,
                       QString& marks, QString& interMarks, QString& board,
                       const QString& schoolLevels, const RecTimes& recTimes,
                       short strokeCode)
{
    // Only the first 8 characters of each time are compared.
    const QString goal8 = goal.left(8);
    const QString inter8 = intermediate.left(8);
    // Stroke codes 6 and 7 count as relays; this matters only for the 大会 rule on intermediate
    // times.
    const bool relay = strokeCode == 6 || strokeCode == 7;

    marks.clear();
    board.clear();
    if (funTimePresent(goal8)) {
        // The goal uses the first two characters of schoolLevels, and the intermediate time uses
        // the last two.
        const short level = funCodeOf(kCodeGaku, schoolLevels.left(2));
        marks = searchMarks(goal8, 0, level, relay, recTimes, &board);
    }
    interMarks.clear();
    if (funTimePresent(inter8)) {
        const short level = funCodeOf(kCodeGaku, schoolLevels.right(2));
        interMarks = searchMarks(inter8, 1, level, relay, recTimes, nullptr);
    }
    // Each mark list is cut to 30 bytes, room for three 10-byte marks, and the board mark to 2
    // bytes.
    marks = funLeftB(marks, 30);
    interMarks = funLeftB(interMarks, 30);
    board = funLeftB(board, 2);
}

} // namespace records
