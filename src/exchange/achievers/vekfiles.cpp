/*
 * Writes the five exchange files from the work table's entrants. subWriteVekFiles opens an Output
 * over all five paths and writes the fixed SHIKIF.DAT record. It then reads every distinct entrant
 * key and sends keys starting with 'T' to writeTeam and the rest to writeSwimmer. Each of these
 * looks up the entrant's master row in the open meet and appends fixed-width lines, numbering
 * swimmers and team lines with two separate running counters. Output throws FileFailure on any
 * open or write failure, and the set is committed only after the last entrant. A FileFailure,
 * DaoError or std::exception ends the run with its message shown, the progress hidden and
 * kVekFailed returned.
 */
#include "exchange/achievers/vekfiles.h"

#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/text/bytetext.h"
#include "core/text/numconv.h"
#include "core/text/values.h"
#include "exchange/import/layouts.h"
#include "platform/text/cp932.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"
#include "platform/sys/filewrite.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <memory>
#include <vector>

namespace achievers {

namespace {

using layouts::Field;

// SWCTM.TXT: the main affiliation's kana and the search code, 63 bytes and CR LF.
namespace swctm {
// Fields of the 63-byte line; positions count from 1, and line() adds the CR LF.
inline constexpr int kBytes = 63;
inline constexpr Field regNo{"登録番号", 1, 5};
inline constexpr Field sex{"性別", 11, 1};
inline constexpr Field kana{"所属名称カナ", 12, 15};
inline constexpr Field search{"検索コード", 31, 17};
} // namespace swctm

// SHIKIF.DAT: one record of 258 bytes, no line end.
inline constexpr int kShikifBytes = 258;

// The order must match FileIndex: Output builds m_files in this order and passes them to commit by
// index, so SHIKIF.DAT goes last.
const char* const kFiles[] = {"SWCOMP.TXT", "SWENT.TXT", "SWCTM.TXT", "SWTEAM.TXT", "SHIKIF.DAT"};
enum FileIndex { fComp, fEnt, fCtm, fTeam, fShikif };

// A file step that failed, by the file-error number the messages show.
struct FileFailure {
    // 70 when an existing file is read-only (message left empty), 75 for every writer failure.
    int number;
    QString message;   // the writer's own, naming the file and the system's reason
};

QString text(const QVariant& v, int16_t n) { return funNullCnv(v, ncFixedText, n).toString(); }
QString number(const QVariant& v, int n)
{
    // Right-justified with blanks and then cut to the last n characters, so 123 in width 2 gives
    // "23". zeros does the same with '0', so 7 in width 2 gives "07".
    return QString::number(funNullCnv(v, ncInteger, 0).toInt()).rightJustified(n, u' ').right(n);
}
QString zeros(const QVariant& v, int n)
{
    return QString::number(funNullCnv(v, ncInteger, 0).toInt()).rightJustified(n, u'0').right(n);
}
QString schoolCode(const QVariant& v)
{
    return QString::number(records::funCodeOf(records::kCodeGaku, text(v, 4)));
}

// The value is cut with funLeftB to the field's width before subPutB places it at the field's
// position.
void put(QString& line, const Field& f, const QString& value) { subPutB(line, f.pos, funLeftB(value, f.width)); }
void put(QString& line, int pos, int width, const QString& value) { subPutB(line, pos, funLeftB(value, width)); }

// The message of a failed file step, as the system words it.
void showFileFailure(int number, const QString& message)
{
    // The writer's own message takes precedence, and the number is worded only when there is no
    // message. For example, 75 with an empty message falls to the default and shows "ｴﾗｰ(75)".
    if (!message.isEmpty()) {
        ui::MsgBox(message, ui::vbInformation);
        return;
    }
    QString prompt;
    switch (number) {
    case 61: prompt = QStringLiteral("ディスクの空き容量が不足しています"); break;
    case 70: prompt = QStringLiteral("ディスクにデータを書き込めません"); break;
    case 71: prompt = QStringLiteral("ディスクが準備されていません"); break;
    default:
        prompt = QStringLiteral("不正なファイル操作が行われました\rｴﾗｰ(") + QString::number(number) + QStringLiteral(")");
    }
    ui::MsgBox(prompt, ui::vbInformation);
}

FileFailure failureOf(const sys::FileWriter& f)
{
    return {75, f.errorMessage()};
}

class Output {
public:
    explicit Output(const QString& folder)
    {
        // Every path is checked for read-only before any writer opens: a read-only fifth file
        // throws before the first file is opened.
        for (int i = 0; i < 5; ++i) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(kFiles[i]));
            // A file the destination keeps read-only is not replaced (the
            // rename would replace it whatever its mode).
            const QFileInfo existing(path);
            if (existing.exists() && !(existing.permissions() & QFile::WriteOwner))
                throw FileFailure{70};
            m_files[i] = std::make_unique<sys::FileWriter>(path);
        }
        for (auto& f : m_files)
            if (!f->open())
                throw failureOf(*f);
    }
    // Appends CR LF and encodes to CP932. SHIKIF.DAT goes through write() because its record has
    // no line end.
    void line(FileIndex i, const QString& text) { write(i, cp932::encode(text + QStringLiteral("\r\n"))); }
    void write(FileIndex i, const QByteArray& bytes)
    {
        if (!m_files[i]->write(bytes))
            throw failureOf(*m_files[i]);
    }
    // All five written whole before any replaces an earlier one; the
    // earlier label goes first and the new one comes last, so that a run
    // stopped between two renames leaves a set without its label.
    void commit()
    {
        QString failure;
        if (!sys::commitLabelledSet({m_files[0].get(), m_files[1].get(), m_files[2].get(), m_files[3].get(),
                                     m_files[4].get()},
                                    &failure))
            throw FileFailure{75, failure};
    }

private:
    std::unique_ptr<sys::FileWriter> m_files[5];
};

QByteArray shikifRecord()
{
    // 258 blanks, with its first four bytes set to 0, 0, 0xFE, 0 and its last six to "MASTER".
    QByteArray r(kShikifBytes, ' ');
    r[0] = 0;
    r[1] = 0;
    r[2] = char(0xFE);
    r[3] = 0;
    r.replace(kShikifBytes - 6, 6, "MASTER");
    return r;
}

dao::Recordset entrantRows(dao::Database work, const QString& entrant)
{
    // Ordered so that each event's rows are adjacent, with the lowest time (in text order) first;
    // the writers keep only the first row of each key.
    return work.OpenRecordset(
        QStringLiteral("SELECT * FROM ＶＥＫＳＹＳ出 WHERE 選手番号 = ? ORDER BY 種目, 距離, クラス, タイム"),
        dao::dbOpenSnapshot, dao::Params{entrant});
}

// key decides duplicates, and only a row whose key equals the previous entry's is skipped.
struct Entry {
    QString key;
    QString time;
    QString stroke, distance, classCode;
};

void writeSwimmer(Output& out, dao::Database work, const QString& entrant, int32_t& seq, const VekTarget& t)
{
    dao::Recordset sw = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター WHERE 選手番号 = ?"),
                                              dao::dbOpenSnapshot, dao::Params{ToLong(entrant)},
                                              dao::dbReadOnly);
    // With no master row nothing is written and seq is unchanged, so the numbers of written
    // swimmers stay consecutive.
    if (sw.IsEOF())
        return;
    if (t.showNumber)
        t.showNumber(QStringLiteral("登録No. ") + QString::number(ToLong(entrant)));
    ++seq;
    // The registration number is the running sequence, not the master's number: seq 7 gives "
    // 7".
    const QString regNo = QString::number(seq).rightJustified(5, u' ').right(5);
    const QString sex = number(sw[QStringLiteral("性別")], 1);

    namespace c = layouts::swcomp;
    // Built kLength - 2 blanks wide, leaving room for the CR LF that line() adds.
    QString comp(c::kLength - 2, u' ');
    put(comp, c::regNo, regNo);
    put(comp, c::sex, sex);
    put(comp, c::name, funMidB(text(sw[QStringLiteral("氏名")], 30), 1, c::name.width));
    put(comp, c::kana, funMidB(text(sw[QStringLiteral("カナ")], 30), 1, c::kana.width));
    const Field blocks[3] = {c::aff1, c::aff2, c::aff3};
    const QString digits[3] = {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３")};
    for (int b = 0; b < 3; ++b) {
        // Sub-field positions count from 1 inside each block: a block at 40 with affName at 3 puts
        // the name at 42.
        put(comp, blocks[b].pos + c::affName.pos - 1, c::affName.width,
            text(sw[QStringLiteral("所属名称") + digits[b]], c::affName.width));
        put(comp, blocks[b].pos + c::affKana.pos - 1, c::affKana.width,
            text(sw[QStringLiteral("所属名称") + digits[b] + QStringLiteral("カナ")], c::affKana.width));
    }
    QString main = number(sw[QStringLiteral("主所属")], 1);
    // Compared as one-character text, so any last digit above 3 becomes "0". SWCTM below resolves
    // 4 to affiliationSlot instead.
    if (main > QStringLiteral("3"))
        main = QStringLiteral("0");
    put(comp, c::mainAff, main);
    put(comp, c::school, schoolCode(sw[QStringLiteral("学校")]).right(1));
    put(comp, c::grade, number(sw[QStringLiteral("学年")], 1));
    const QString birth = text(sw[QStringLiteral("生年月日")], 10);
    // Characters 3–4, 6–7 and 9–10 of the ten-character text, joined without separators.
    put(comp, c::birth, birth.mid(2, 2) + birth.mid(5, 2) + birth.mid(8, 2));
    put(comp, c::jsCode, text(sw[QStringLiteral("日水連コード")], 12));
    put(comp, c::newJsCode, text(sw[QStringLiteral("新日水連コード")], 7));
    out.line(fComp, comp);

    QString ctm(swctm::kBytes, u' ');
    put(ctm, swctm::regNo, regNo);
    put(ctm, swctm::sex, sex);
    int slot = funNullCnv(sw[QStringLiteral("主所属")], ncInteger, 0).toInt();
    if (slot == 4)
        slot = t.affiliationSlot;
    // A slot outside 1..3 after resolving leaves the kana blank.
    if (slot >= 1 && slot <= 3)
        put(ctm, swctm::kana, text(sw[QStringLiteral("所属名称") + digits[slot - 1] + QStringLiteral("カナ")], 15));
    put(ctm, swctm::search, text(sw[QStringLiteral("検索コード")], 17));
    out.line(fCtm, ctm);

    // One entry per stroke, distance and class, with its lowest time; a
    // row without an event (a picked swimmer without entries) gives none.
    std::vector<Entry> entries;
    dao::Recordset rs = entrantRows(work, entrant);
    // At most ten entries; skipped rows do not count, but reading stops once ten are kept.
    for (; !rs.IsEOF() && entries.size() < 10; rs.MoveNext()) {
        const QString stroke = text(rs[QStringLiteral("種目")], 1);
        if (vb::Trim(stroke).isEmpty())
            continue;
        Entry e{sex + stroke + text(rs[QStringLiteral("距離")], 1) + text(rs[QStringLiteral("クラス")], 2),
                text(rs[QStringLiteral("タイム")], 8), stroke, text(rs[QStringLiteral("距離")], 1),
                text(rs[QStringLiteral("クラス")], 2)};
        if (!entries.empty() && entries.back().key == e.key)
            continue;
        entries.push_back(e);
    }
    namespace n = layouts::swent;
    // The work code indexes this string: codes 0 to 4 stay, 5 becomes 6, 6 becomes 7, 7 becomes 8
    // and 8 becomes 5.
    static const QString recode = QStringLiteral("012346785");   // 300 m is 5, 400 m 6, 800 m 7, 1500 m 8
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        QString line(n::kLength - 2, u' ');
        put(line, n::regNo, regNo);
        put(line, n::entryNo, QString::number(i + 1).rightJustified(2, u' '));
        put(line, n::sex, sex);
        put(line, n::stroke, e.stroke);
        const int d = e.distance.toInt();
        // A blank distance or a number outside 0..8 is written unchanged. Text that is not a
        // number reads as 0 and becomes "0".
        put(line, n::distance, d >= 0 && d <= 8 && !vb::Trim(e.distance).isEmpty() ? QString(recode.at(d)) : e.distance);
        put(line, n::classNo, e.classCode);
        put(line, n::time, e.time);
        out.line(fEnt, line);
    }
}

void writeTeam(Output& out, dao::Database work, const QString& entrant, int32_t& seq, const VekTarget& t)
{
    // The team number is taken from the right part of the "T" key.
    const int32_t no = ToLong(RightByte(entrant, 4));
    dao::Recordset tm = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM チームマスター WHERE チーム番号 = ?"),
                                              dao::dbOpenSnapshot, dao::Params{no}, dao::dbReadOnly);
    // A missing team row writes nothing and leaves seq unchanged.
    if (tm.IsEOF())
        return;
    if (t.showNumber)
        t.showNumber(QStringLiteral("登録No. ") + QString::number(no));
    std::vector<Entry> entries;
    dao::Recordset rs = entrantRows(work, entrant);
    // Up to 100 distinct class, stroke and distance keys per team.
    for (; !rs.IsEOF() && entries.size() < 100; rs.MoveNext()) {
        Entry e{text(rs[QStringLiteral("クラス")], 2) + text(rs[QStringLiteral("種目")], 16)
                    + text(rs[QStringLiteral("距離")], 5),
                QStringLiteral("  ") + text(rs[QStringLiteral("タイム")], 8), text(rs[QStringLiteral("種目")], 1),
                text(rs[QStringLiteral("距離")], 1), text(rs[QStringLiteral("クラス")], 2)};
        if (!entries.empty() && entries.back().key == e.key)
            continue;
        entries.push_back(e);
    }

    namespace m = layouts::swteam;
    QString body(m::kLength - 2, u' ');
    put(body, m::name, text(tm[QStringLiteral("チーム名")], 30));
    const QString body5 = RightByte(vb::Trim(text(tm[QStringLiteral("登録団体")], 5)), 3);
    // A blank, then the right three of the trimmed 登録団体 zero-padded: "12" gives " 012".
    put(body, m::affNo, QStringLiteral(" ") + body5.rightJustified(3, u'0'));
    put(body, m::fedNo, zeros(tm[QStringLiteral("加盟団体番号")], 2));
    put(body, m::school, schoolCode(tm[QStringLiteral("学校")]).rightJustified(4, u' '));
    put(body, m::kana, text(tm[QStringLiteral("ヨミガナ")], 15));
    put(body, m::sex, text(tm[QStringLiteral("性別")], 1));
    for (const Entry& e : entries) {
        // seq counts lines across all teams, so a team with three events takes three numbers.
        ++seq;
        // Each line copies the team's shared body and then overwrites the per-event fields.
        QString line = body;
        put(line, m::regNo, QString::number(seq).rightJustified(4, u' ').right(4));
        put(line, m::classNo, e.classCode);
        put(line, m::stroke, e.stroke);
        put(line, m::distance, e.distance);
        put(line, m::time, e.time);
        out.line(fTeam, line);
    }
}

} // namespace

int16_t subWriteVekFiles(dao::Database work, const VekTarget& t)
{
    auto progress = [&t](int maximum, int value) {
        if (t.progress)
            t.progress(maximum, value);
    };
    try {
        // Construction may throw FileFailure before any byte is written.
        Output out(t.folder);
        out.write(fShikif, shikifRecord());
        dao::Recordset list = work.OpenRecordset(
            QStringLiteral("SELECT DISTINCT 選手番号 FROM ＶＥＫＳＹＳ出 ORDER BY 選手番号"), dao::dbOpenSnapshot);
        std::vector<QString> entrants;
        // The entrant list is read whole and closed first; its size sets the progress maximum of
        // entrants + 10.
        for (; !list.IsEOF(); list.MoveNext())
            entrants.push_back(text(list[0], 5));
        list.Close();
        progress(int(entrants.size()) + 10, 0);
        int32_t swimmers = 0, teamLines = 0;
        int value = 0;
        for (const QString& entrant : entrants) {
            progress(int(entrants.size()) + 10, ++value);
            // Asked before every entrant, blank keys included; a stop or lack of space returns
            // before commit.
            if (t.stopRequested && t.stopRequested()) {
                progress(0, 0);
                return kVekStopped;
            }
            // Free space is checked only for a removable destination that supplies freeBytes.
            if (t.removable && t.freeBytes && t.freeBytes() < kVekMinFree) {
                progress(0, 0);
                return kVekNoSpace;
            }
            if (vb::Trim(entrant).isEmpty())
                continue;
            if (entrant.startsWith(u'T'))
                writeTeam(out, work, entrant, teamLines, t);
            else
                writeSwimmer(out, work, entrant, swimmers, t);
        }
        // Reached only after every entrant was written.
        out.commit();
        progress(0, 0);
        return kVekDone;
    } catch (const FileFailure& f) {
        progress(0, 0);
        showFileFailure(f.number, f.message);
        return kVekFailed;
    } catch (const dao::DaoError& e) {
        progress(0, 0);
        ui::MsgBox(e.description + QStringLiteral("(") + QString::number(e.number) + QStringLiteral(")"), ui::vbOKOnly);
        return kVekFailed;
    } catch (const std::exception& e) {
        progress(0, 0);
        // Other exceptions show their text with the number 5 appended.
        ui::MsgBox(QString::fromLocal8Bit(e.what()) + QStringLiteral("(5)"), ui::vbOKOnly);
        return kVekFailed;
    }
}

} // namespace achievers
