/*
 * Writes a meet's transfer set to diskette folders as fixed-length CP932 records: the 大会２ (and
 * 大会３) swimmer diskettes, then the 競技 result diskettes, then the 大会１ meet diskette, each closed by
 * a SHIKIF.DAT label. copyMeet holds the meet, has CopyWriter::begin reset state and check limits,
 * has prepareDisk clear the target, and then calls write. Each diskette's files collect in a
 * sys::FileSet and become real only at commit. The steps run in a fixed order: the swimmer pass
 * fills the sequence map and the "CP" staging rows, and stageTeams fills the "TM" rows that relay
 * results and the team file read later. A stop request or a failure unwinds as an exception to
 * copyMeet.
 */
#include "exchange/transfer/copyset.h"

#include "core/app/appstate.h"
#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "exchange/transfer/disklayout.h"
#include "exchange/transfer/meethold.h"
#include "core/records/codewords.h"
#include "core/text/bytetext.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/sys/drive.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pickers.h"
#include "platform/sys/filewrite.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace transfer {

namespace {

// Each digit moves from '0' into the full-width digit block, so 12 gives "１２". It is used for the
// diskette number in the prompt.
QString fullDigits(int n)
{
    QString s = QString::number(n);
    for (QChar& c : s)
        c = QChar(char16_t(0xFF10 + (c.unicode() - u'0')));
    return s;
}

// A null becomes empty text rather than a text such as "0".
QString str(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// A null, an empty text or any other value that does not convert counts as 0.
int num(const QVariant& v)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : 0;
}
// The last decimal digit of the absolute value: 27 and -27 both give "7".
QString lastDigit(int n) { return QString::number(std::abs(n) % 10); }
// Right-aligned in blanks: rightIn(7, 3) is "  7". A number wider than width keeps all its digits.
QString rightIn(int n, int width) { return QStringLiteral("%1").arg(n, width); }

bool sameName(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The files a transfer set puts beside its label (results diskette) or into
// VADO (meet diskette): clearing a used diskette deletes these and no other.
bool isResultSetFile(const QString& name)
{
    // Matches the per-event result files that writeResultDisks names, such as MR007D.DAT, in any
    // case.
    static const QRegularExpression result(QStringLiteral("^MR[0-9]{3}D\\.DAT$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return sameName(name, "SHIKIF.DAT") || result.match(name).hasMatch();
}

bool isMeetSetFile(const QString& name)
{
    // Matches the record files that writeRecordFiles names: M, a stroke digit 1 to 7 and four
    // digits of metres, such as M10100.DAT.
    static const QRegularExpression record(QStringLiteral("^M[1-7][0-9]{4}\\.DAT$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // These are the fixed names that the meet and swimmer diskettes write into VADO.
    for (const char* n : {"SHIKIF.DAT", "MCOMPD.DAT", "MCOMPT.DAT", "MCLASD.DAT", "MEVNTD.DAT", "MTEAMD.DAT",
                          "SYOZOKU.DAT", "MMEETD.DAT"})
        if (sameName(name, n))
            return true;
    return record.match(name).hasMatch();
}

// Looks the name up without regard to case, so a diskette written with other capitals is still
// found. Gives the full path of the first match, or empty text.
QString findEntry(const QString& dir, const QString& name, QDir::Filters filter)
{
    const QStringList names = QDir(dir).entryList(filter | QDir::Hidden | QDir::System);
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(dir).filePath(n);
    return QString();
}

// The label goes first: a clearing stopped midway leaves no label over part
// of a set. While the rest goes, the label's work file stands in its place:
// a clearing stopped midway leaves it behind as a work file of a program no
// longer running, which tells the next run the diskette is a set it may clear.
void removeSetFiles(const QString& dir, bool (*isSetFile)(const QString&))
{
    QDir d(dir);
    QStringList names = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The stable partition moves any SHIKIF.DAT to the front and keeps the other names in their
    // order, so the label is removed before the files it describes.
    std::stable_partition(names.begin(), names.end(), [](const QString& n) { return sameName(n, "SHIKIF.DAT"); });
    QString standIn;
    if (!names.isEmpty() && sameName(names.front(), "SHIKIF.DAT")) {
        QFile work(sys::workFileName(d.filePath(names.front())));
        if (work.open(QIODevice::WriteOnly))
            standIn = work.fileName();
    }
    // Names that are not set files are kept. The first set file that will not go throws, which
    // leaves the rest in place, and copyMeet reports it as a failure.
    for (const QString& n : names)
        if (isSetFile(n) && !d.remove(n))
            throw std::runtime_error(QStringLiteral("%1 を削除できません。").arg(d.filePath(n)).toStdString());
    if (!standIn.isEmpty())
        QFile::remove(standIn);
}

// -1 when the folder's storage cannot be read. prepareDisk keeps a negative value as it is instead
// of adding the old set's bytes.
qint64 defaultFreeBytes(const QString& folder)
{
    QStorageInfo info(folder);
    return info.isValid() ? info.bytesAvailable() : -1;
}

// The bytes the set's own files of a used diskette take; they are freed
// when the diskette is cleared.
qint64 setBytes(const QString& folder)
{
    // Result-set files count from the folder itself, and meet-set files from VADO and VADO/ENT.
    // Other files are not counted, because clearing keeps them.
    qint64 n = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (isResultSetFile(f.fileName()))
            n += f.size();
    const QString vado = findEntry(folder, QStringLiteral("VADO"), QDir::Dirs | QDir::NoDotAndDotDot);
    // The list holds VADO and its ENT. An ENT that is absent comes back as empty text and is
    // skipped.
    if (!vado.isEmpty())
        for (const QString& sub : {vado, findEntry(vado, QStringLiteral("ENT"), QDir::Dirs | QDir::NoDotAndDotDot)})
            if (!sub.isEmpty())
                for (const QFileInfo& f : QDir(sub).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
                    if (isMeetSetFile(f.fileName()))
                        n += f.size();
    return n;
}

// A folder a writer can make files in: the check makes and removes a probe.
bool writable(const QString& folder)
{
    // The attribute check alone is not enough, so a probe file is also created and removed.
    QFileInfo info(folder);
    if (!info.isWritable())
        return false;
    QFile probe(QDir(folder).filePath(QStringLiteral(".marlune-probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

} // namespace

// For example, kind "競技" and number 2 give "［競技２］フロッピーを作成します。".
QString makePrompt(const QString& kind, int number)
{
    return QStringLiteral("［") + kind + fullDigits(number) + QStringLiteral("］フロッピーを作成します。");
}

// Returns 0 when the folder is ready and -1 when the operator or a check gives up. With number > 0
// the operator picks a folder each round, and a used, read-only or busy diskette leads to another
// pick. With number 0, target.folder is used as it is and the first problem ends the call. The
// order is: existence, own diskette, writability, work files, format, then clearing.
int prepareDisk(DiskTarget& target, const QString& kind, int number, Progress& progress,
                const std::function<bool(const QString&)>& folderUsed)
{
    const QString caption = target.caption;
    bool ask = number > 0;
    if (ask) {
        // The progress texts are cleared before the picker opens.
        progress.status(QString());
        progress.count(QString());
    }
    for (;;) {
        if (ask) {
            const QString chosen = ui::PickFolder(makePrompt(kind, number), target.folder);
            if (chosen.isEmpty())
                return -1;
            target.folder = chosen;
        }
        const QString folder = target.folder;
        const QFileInfo info(folder);
        if (folder.isEmpty() || !info.exists() || !info.isDir()) {
            ui::MsgBox(QStringLiteral("指定のドライブは存在しません。"), ui::vbInformation);
            return -1;
        }
        // folderUsed lets the writer refuse a diskette it has already written and labelled in this
        // run.
        if (folderUsed && folderUsed(folder)) {
            ui::MsgBox(QStringLiteral("このフロッピーには今回の出力が書き込まれています。") + QChar(u'\r') +
                           QStringLiteral("別のフロッピーを挿入してください。"),
                       ui::vbExclamation);
            if (!ask)
                return -1;
            continue;
        }
        if (!writable(folder)) {
            ui::MsgBox(QStringLiteral("ディスクを書き込み可にして挿入してください。"), ui::vbExclamation);
            if (!ask)
                return -1;
            continue;
        }
        // A run of this computer stopped while it wrote this diskette left
        // work files of a program no longer running (and perhaps an empty
        // VADO): they are cleared and count for nothing. When its label was
        // among them, the run stopped while it put its files in place: the
        // diskette is one of its sets, unfinished, and is cleared as a
        // labelled one is. A work file of a program still at work, here or
        // on another terminal, is another run writing this diskette now; it
        // is left alone, and the diskette is not used.
        QStringList inUse;
        bool unfinished[2] = {false, false};   // the folder, its VADO
        const QString subs[2] = {folder, findEntry(folder, QStringLiteral("VADO"), QDir::Dirs | QDir::NoDotAndDotDot)};
        // For the folder and its VADO, dead work files are swept and listed. If a dead work file
        // of the label is among them, that level counts as unfinished. Work files of running
        // programs are gathered to refuse the diskette.
        for (int i = 0; i < 2; ++i)
            if (!subs[i].isEmpty()) {
                QStringList dead;
                sys::sweepDeadWorkFiles(subs[i], {}, &dead);
                unfinished[i] = std::any_of(dead.begin(), dead.end(), [](const QString& n) {
                    return n.startsWith(QStringLiteral(".SHIKIF.DAT."), Qt::CaseInsensitive);
                });
                inUse += sys::workFilesOfOthers(subs[i]);
            }
        if (!inUse.isEmpty()) {
            ui::MsgBox(QStringLiteral("このフロッピーには他の端末が書き込み中のファイルがあります。") + QChar(u'\r') +
                           QStringLiteral("別のフロッピーを挿入してください。"),
                       ui::vbExclamation);
            if (!ask)
                return -1;
            continue;
        }
        // An empty VADO left by a stopped run is removed, so that the emptiness check below can
        // accept the diskette.
        if (const QString vado = findEntry(folder, QStringLiteral("VADO"), QDir::Dirs | QDir::NoDotAndDotDot);
            !vado.isEmpty() && QDir(vado).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            QDir().rmdir(vado);
        // The format: the room the folder offers a diskette, counting the
        // files of an earlier set that are about to be deleted.
        const qint64 free = (target.freeBytes ? target.freeBytes(folder) : defaultFreeBytes(folder));
        // The free space plus the bytes of the old set that clearing will free. A used diskette
        // with little free space therefore passes when its old set gives back enough room. A
        // negative free value stays negative.
        const qint64 room = free < 0 ? free : free + setBytes(folder);
        if (room < kFormat12) {
            ui::MsgBox(QStringLiteral("出力先のＦＤは１．２または１．４４メガ・フォーマットではありません。"),
                       ui::vbCritical, caption);
            return -1;
        }
        // The operator is asked once for each target. acknowledged144 keeps the answer for the
        // later diskettes.
        if (room >= kFormat144 && !target.acknowledged144) {
            const QString q = QStringLiteral("出力先のＦＤは１．２メガ・フォーマットではありません。") + QChar(u'\r') +
                              QStringLiteral("このＦＤを読み込むコンピュータが１．２メガ以外のＦＤ") + QChar(u'\r') +
                              QStringLiteral("を、読み込める事を確認して出力してください。") + QChar(u'\r') +
                              QStringLiteral("処理を続けますか？");
            if (ui::MsgBox(q, ui::vbYesNo | ui::vbQuestion, caption) != ui::vbYes)
                return -1;
            target.acknowledged144 = true;
        }
        const QDir dir(folder);
        // An empty folder needs no clearing.
        if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            return 0;
        // A label at the top, or an unfinished one there, marks a results diskette. Only its
        // result-set files are deleted, and the call returns ready.
        if (unfinished[0] || !findEntry(folder, QStringLiteral("SHIKIF.DAT"), QDir::Files).isEmpty()) {
            progress.status(QStringLiteral("既存ファイル削除中...    "));
            removeSetFiles(folder, isResultSetFile);
            progress.status(QString());
            return 0;
        }
        const QString vado = findEntry(folder, QStringLiteral("VADO"), QDir::Dirs | QDir::NoDotAndDotDot);
        // Otherwise the diskette must be a meet diskette, with a label in VADO or an unfinished
        // one there. Any other diskette is refused outright, even in picking mode.
        if (vado.isEmpty() || (!unfinished[1] && findEntry(vado, QStringLiteral("SHIKIF.DAT"), QDir::Files).isEmpty())) {
            ui::MsgBox(QStringLiteral("フロッピーが違います。初期化直後のＦＤＤを挿入してください。"), ui::vbExclamation);
            return -1;
        }
        progress.status(QStringLiteral("既存ファイル削除中...    "));
        const QString ent = findEntry(vado, QStringLiteral("ENT"), QDir::Dirs | QDir::NoDotAndDotDot);
        // ENT is cleared before VADO. rmdir fails quietly when other files remain, and the folder
        // is then left.
        if (!ent.isEmpty()) {
            removeSetFiles(ent, isMeetSetFile);
            QDir().rmdir(ent);   // stays when the operator keeps other files there
        }
        removeSetFiles(vado, isMeetSetFile);
        QDir().rmdir(vado);
        progress.status(QString());
        return 0;
    }
}

// Records ---------------------------------------------------------------------

QByteArray blankRecord() { return QByteArray(kRecordBytes, ' '); }

// pos is 1-based. The text is cut to width bytes, encoded to CP932, cut again and padded with
// blanks, so the record length never changes. For example, putText(r, 2, 4, "  12") fills bytes 2
// to 5.
void putText(QByteArray& record, int pos, int width, const QString& text)
{
    const QByteArray bytes = cp932::encode(funLeftB(text, width));
    record.replace(pos - 1, width, bytes.left(width).leftJustified(width, ' '));
}

// Takes the first run of digits in the narrowed text. 300 becomes 400, and 100 with a stroke code
// of 6 or more becomes 200. "100m" with code 1 gives " 100", and with code 6 gives " 200". No
// digits, or a value of 10000 or more, gives four blanks.
QString transferDistance(const QString& distance, int strokeCode)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const auto m = digits.match(ToNarrow(distance));
    int metres = m.hasMatch() ? m.captured(0).toInt() : 0;
    if (metres == 300)
        metres = 400;
    else if (metres == 100 && strokeCode >= 6)
        metres = 200;
    return metres > 0 && metres < 10000 ? rightIn(metres, 4) : QString(4, u' ');
}

// The number goes in the first two bytes, low byte first, so 2 gives 0x02 0x00. The identity text
// fills bytes 3 to 256.
QByteArray labelRecord(int number, const QString& identity)
{
    QByteArray r(kRecordBytes, ' ');
    r[0] = char(number & 0xFF);
    r[1] = char((number >> 8) & 0xFF);
    putText(r, 3, 254, identity);
    return r;
}

// n is 1-based. When record n lies past the end, the gap is filled with blanks first, so records
// that were skipped read as blank. put(3) on an empty file appends two blank records, then the
// third.
void RecordFile::put(int n, const QByteArray& record)
{
    const qint64 at = qint64(n - 1) * kRecordBytes;
    if (m_bytes.size() < at)
        m_bytes.append(QByteArray(at - m_bytes.size(), ' '));
    m_bytes.replace(at, kRecordBytes, record);
}

// The bytes are only handed to the file set here. They reach the diskette when the set is
// committed, and a refusal throws its message.
void RecordFile::writeInto(sys::FileSet& disk)
{
    QString failure;
    if (!disk.write(m_path, m_bytes, &failure))
        throw std::runtime_error(failure.toStdString());
}

} // namespace transfer

// The set writer -----------------------------------------------------------------

namespace transfer {

namespace {

QString blanks(int n) { return QString(n, u' '); }
// "0" followed by the last four digits of seq + 10000: seq 37 gives "00037", and seq 4001 gives
// "04001". This is always five characters for seq below 10000.
QString seqText(int seq) { return QLatin1Char('0') + QString::number(seq + 10000).right(4); }
QString joinPath(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// The school code of a 学校 text as the set writes it: "1" to "4", "0" for any other.
QString schoolCode(const QString& school)
{
    // The first four bytes of the school text are looked up in the 学校 code list.
    const short c = records::funCodeOf(records::kCodeGaku, funLeftB(school, 4));
    return c >= 1 && c <= 4 ? QString::number(c) : QStringLiteral("0");
}

// A swimmer row as the swimmer file and the staging rows read it, its columns in this order.
enum SwimmerColumn {
    // The order matches kSwimmerColumns, so rs.Value(c) fills row[c]. scCount sizes the row.
    scNumber, scSex, scFederation, scName, scKana, scTeam1, scTeam2, scTeam3, scSchool, scYear, scMain,
    scAffiliation1, scAffiliation2, scAffiliation3, scTeam1Kana, scTeam2Kana, scTeam3Kana, scNewFederation, scCount
};
const char* const kSwimmerColumns = "選手番号, 性別, 日水連コード, 氏名, カナ, 所属名称１, 所属名称２, 所属名称３, 学校, 学年, "
                                    "主所属, 所属１, 所属２, 所属３, 所属名称１カナ, 所属名称２カナ, 所属名称３カナ, 新日水連コード";

// A heat row as the result files read it, its columns in this order.
enum HeatColumn { hcHeat, hcLane, hcSwimmer, hcStatus, hcDq, hcLeg1, hcSeed = hcLeg1 + 4, hcPrelim, hcLap1 };
const char* const kHeatColumns = "組, 水路, 選手番号, 事由入力ステータス, 失格泳者, 第１泳者, 第２泳者, 第３泳者, 第４泳者, "
                                 "エントリータイム, 予選タイム, ラップ１, ラップ２, ラップ３";

// The three lap columns are joined in order, each cut to 180 bytes, before funLapSysConv converts
// them.
QString lapText(const std::vector<QVariant>& row)
{
    QString lap;
    for (int c = hcLap1; c < hcLap1 + 3; ++c)
        lap += funLeftB(str(row[size_t(c)]), 180);
    return lap;
}

} // namespace

// The writer keeps references only, so staging, target and progress must outlive it.
CopyWriter::CopyWriter(Staging& staging, DiskTarget& target, Progress& progress, bool compact)
    : m_staging(staging), m_target(target), m_progress(progress), m_compact(compact)
{
}

// Every table of an earlier run is reset, so the same writer can run again.
bool CopyWriter::begin()
{
    // Rows of an earlier run would answer lookups this run no longer makes.
    m_staging.clear();
    m_eventDisk.fill(0);
    m_slotOf.fill(0);
    m_slotName.fill(QString());
    m_labels.clear();
    m_written.clear();
    m_swimmerCount = m_teamCount = m_kyougi = m_swimmerRows = 0;
    m_seqOf.clear();
    // The settings give the lanes and the lap step: without them nothing is written.
    if (!records::funGetGameSetting(m_gs))
        return false;
    // m_halve is set when タッチ板 is 3. It goes to funLapSysConv for every result record.
    m_halve = m_gs.タッチ板 == 3;
    return checkLimits();
}

// Returns false on too many result diskettes, and otherwise lets the operator decide when any
// count is over its limit. The default button is No.
bool CopyWriter::checkLimits()
{
    dao::Database& db = gdbMeet;
    auto scalar = [&db](const QString& sql) {
        dao::Recordset rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
        const int n = rs.IsEOF() ? 0 : num(rs.Value(0));
        rs.Close();
        return n;
    };
    const int swimmers = scalar(QStringLiteral("SELECT COUNT(*) FROM 選手マスター"));
    // The count is kept as the progress bar's total for the swimmer pass.
    m_swimmerRows = swimmers;
    const int teams = scalar(QStringLiteral("SELECT COUNT(*) FROM チームマスター WHERE チーム番号 >= 1"));
    const int events = scalar(QStringLiteral("SELECT COUNT(*) FROM プログラム WHERE 競技番号 > 999"));
    // The event list keeps one digit of an event's 競技 diskette: a tenth
    // diskette would be read back as another's, and its results lost.
    const int disks = planResultDisks();
    if (disks > kMaxKyougiDisks) {
        ui::MsgBox(QStringLiteral("結果の出力に競技フロッピーが%1枚必要です。").arg(disks) + QChar(u'\r') +
                       QStringLiteral("システム間転送で作成できる競技フロッピーは%1枚までのため、出力できません。")
                           .arg(kMaxKyougiDisks),
                   ui::vbExclamation, m_target.caption);
        return false;
    }
    QStringList lines;
    if (swimmers > 5000)
        lines << QStringLiteral("選手が5000人を超えています(%1人)。5001人目からは出力されません。").arg(swimmers);
    if (teams > kMaxTeams)
        lines << QStringLiteral("チームが999を超えています(%1)。1000番目からは出力されません。").arg(teams);
    if (events > 0)
        lines << QStringLiteral("競技番号が999を超える競技(%1件)は出力されません。").arg(events);
    if (lines.isEmpty())
        return true;
    lines << QStringLiteral("処理を続けますか？");
    return ui::MsgBox(lines.join(QChar(u'\r')), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2,
                      m_target.caption) == ui::vbYes;
}

// A label written in this run is matched in the folder itself or in its parent, because the meet
// diskette's label sits in VADO. The label must still exist with the same modification time, so a
// diskette changed since then no longer matches.
bool CopyWriter::holdsOwnDisk(const QString& folder) const
{
    for (const Written& w : m_labels) {
        const QFileInfo f(w.path);
        const QString dir = f.absolutePath();
        if ((sys::sameFolder(dir, folder) || sys::sameFolder(QFileInfo(dir).absolutePath(), folder)) && f.exists()
            && f.lastModified() == w.time)
            return true;
    }
    return false;
}

int CopyWriter::prepare(const QString& kind, int number)
{
    // The folder of each accepted diskette is remembered in canonical form.
    if (prepareDisk(m_target, kind, number, m_progress, [this](const QString& f) { return holdsOwnDisk(f); }) < 0)
        return -1;
    m_written << QDir(m_target.folder).canonicalPath();
    return 0;
}

// The label is the last file put into the set, so it is written after every file it describes, and
// then the set is committed.
void CopyWriter::closeDisk(sys::FileSet& disk, const QString& labelPath, int number, const QString& identity)
{
    RecordFile label(labelPath);
    label.put(1, labelRecord(number, identity));
    label.writeInto(disk);
    commitDisk(disk, labelPath);
}

void CopyWriter::commitDisk(sys::FileSet& disk, const QString& labelPath)
{
    QString failure;
    // Only after the commit do the files exist. The label's path and time are then recorded for
    // holdsOwnDisk.
    if (!disk.commit(&failure))
        throw std::runtime_error(failure.toStdString());
    const QFileInfo f(labelPath);
    m_labels.append({f.canonicalFilePath(), f.lastModified()});
}

// The first row for each class number from 1 to 99 keeps its name, and rows with blank names are
// skipped. The k-th named class takes slot k. From the eleventh on, every class shares slot 10,
// and slot 10's name becomes blanks.
void CopyWriter::buildClassSlots()
{
    std::array<QString, 100> names;
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM クラス"), dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int n = num(rs.Value(QStringLiteral("番号")));
        if (n >= 1 && n <= 99 && names[n].isNull())
            names[n] = funLeftB(str(rs.Value(QStringLiteral("クラス名称"))), 30);
    }
    rs.Close();
    int k = 0;
    for (int n = 1; n <= 99; ++n) {
        if (names[n].isNull() || names[n].trimmed().isEmpty())
            continue;
        ++k;
        m_slotOf[n] = std::min(k, 10);
        m_slotName[std::min(k, 10)] = k <= 10 ? names[n] : blanks(30);
    }
}

QByteArray CopyWriter::swimmerRecord(const std::vector<QVariant>& row, int seq, QString& seqField)
{
    auto v = [&row](SwimmerColumn c) { return row[size_t(c)]; };
    QByteArray r = blankRecord();
    const int no = num(v(scNumber));
    const int sex = num(v(scSex));
    putText(r, 1, 12, str(v(scFederation)));
    // Byte 12, the last of the federation field, when still blank, becomes '5' for sex 2 and '0'
    // otherwise.
    if (r[11] == ' ')
        r[11] = sex == 2 ? '5' : '0';
    putText(r, 13, 16, str(v(scName)));
    putText(r, 29, 16, str(v(scTeam1)));
    putText(r, 45, 16, str(v(scTeam2)));
    putText(r, 61, 16, str(v(scTeam3)));
    const short school = records::funCodeOf(records::kCodeGaku, funLeftB(str(v(scSchool)), 4));
    if (school >= 1 && school <= 4)
        putText(r, 77, 1, QString::number(school));
    if (const int year = num(v(scYear)); year != 0)
        putText(r, 78, 1, lastDigit(year));

    // Up to ten entries take 14 bytes each from byte 79, so the tenth ends at byte 218. Each holds
    // a stroke digit, a four-byte distance, a blank and an eight-byte time.
    int k = 0;
    int classNo = 0;
    const auto entries = m_entries.find(no);
    if (entries != m_entries.end())
        for (const EntryRow& e : entries->second) {
            const QString stroke = funLeftB(str(e.stroke), 14);
            const short code = stroke.trimmed().isEmpty() ? 0 : records::funCodeOf(records::kCodeStroke, stroke);
            QString field = lastDigit(code) + transferDistance(str(e.distance), code) + u' ';
            const QString time = str(e.time);
            field += time.trimmed().isEmpty() ? blanks(8) : funLeftB(funTimeCnv(1, funTimeCnv(7, time)), 8);
            putText(r, 79 + k * 14, 14, field);
            // The class comes from the first entry. Without class division every swimmer with an
            // entry is class 1.
            if (k == 0)
                classNo = m_gs.クラス分け ? num(e.classNo) : 1;
            ++k;
        }
    // The class slot is written at byte 219 only when the swimmer has at least one entry and a
    // nonzero class.
    if (k > 0 && classNo != 0)
        putText(r, 219, 1, lastDigit(classSlot(classNo) + 100));
    const int main = num(v(scMain));
    // A main affiliation of 4 is written as "0". The others are written as their last digit.
    putText(r, 220, 1, main == 4 ? QStringLiteral("0") : lastDigit(main));
    putText(r, 221, 18, str(v(scKana)));
    putText(r, 241, 1, lastDigit(sex));
    for (int i = 0; i < 3; ++i) {
        const int a = num(row[size_t(scAffiliation1 + i)]);
        // Affiliation numbers 1 to 999 are right-aligned in three bytes from byte 242. Others
        // leave their bytes blank.
        if (a >= 1 && a <= 999)
            putText(r, 242 + i * 3, 3, rightIn(a, 3));
    }
    // The sequence text is handed back so the staging row uses the same five bytes.
    seqField = seqText(seq);
    putText(r, 252, 5, seqField);
    return r;
}

// The first 4000 swimmer rows go to 大会２ at record seq. Rows 4001 to 5000 go to 大会３ at record seq -
// 4000. finish pads the file to its bound, 4000 or 1000 records, with a blank last record.
int CopyWriter::writeSwimmerDisks()
{
    if (prepare(QStringLiteral("大会"), 2) < 0)
        return -1;
    m_progress.status(QStringLiteral("大会２フロッピー作成中..."));
    if (m_gs.クラス分け)
        buildClassSlots();
    int disk = 2;
    QString vado = joinPath(m_target.folder, QStringLiteral("VADO"));
    if (!QDir().mkpath(vado))
        throw std::runtime_error(QStringLiteral("%1 を作成できません。").arg(QDir::toNativeSeparators(vado)).toStdString());
    auto file = std::make_unique<RecordFile>(joinPath(vado, QStringLiteral("MCOMPD.DAT")));
    sys::FileSet files;
    auto finish = [&](int bound) {
        m_progress.count(QStringLiteral("現在選手ﾃﾞｰﾀ調整中"));
        if (file->count() < bound)
            file->put(bound, blankRecord());
        file->writeInto(files);
        closeDisk(files, joinPath(vado, QStringLiteral("SHIKIF.DAT")), disk,
                  blanks(246) + QStringLiteral("NTAIKAI") + QString::number(disk));
    };

    // Every swimmer's first ten entries, read at once in the order of the
    // swimmer's own (選手番号, then as stored).
    m_entries.clear();
    // All entries are read in one pass into m_entries, keyed by swimmer number. Only the first ten
    // of each swimmer are kept, as swimmerRecord uses no more.
    dao::Recordset es = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 選手番号, 種目, 距離, エントリータイム, クラス番号 FROM エントリー ORDER BY 選手番号, rowid"),
        dao::dbOpenForwardOnly);
    for (; !es.IsEOF(); es.MoveNext()) {
        std::vector<EntryRow>& list = m_entries[num(es.Value(0))];
        if (list.size() < 10)
            list.push_back({es.Value(1), es.Value(2), es.Value(3), es.Value(4)});
    }
    es.Close();

    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT %1 FROM 選手マスター ORDER BY 選手番号").arg(QString::fromUtf8(kSwimmerColumns)),
        dao::dbOpenForwardOnly);
    const int total = m_swimmerRows;
    std::vector<QVariant> row(scCount);
    int seq = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // seq advances for every row, including the rows skipped below, so a swimmer numbered
        // below 1 leaves its record blank.
        ++seq;
        checkStop(m_progress);
        m_progress.bar(seq, total);
        for (int c = 0; c < scCount; ++c)
            row[size_t(c)] = rs.Value(c);
        const int no = num(row[scNumber]);
        if (no < 1)
            continue;
        m_progress.count(QStringLiteral("現在選手No.") + rightIn(no, 5));
        // The 4001st row closes 大会２, padded to 4000 records, and asks for 大会３ before that row is
        // written.
        if (seq > 4000 && disk == 2) {
            finish(4000);
            if (prepare(QStringLiteral("大会"), 3) < 0)
                return -1;
            disk = 3;
            m_progress.status(QStringLiteral("大会３フロッピー作成中..."));
            vado = joinPath(m_target.folder, QStringLiteral("VADO"));
            if (!QDir().mkpath(vado))
                throw std::runtime_error(
                    QStringLiteral("%1 を作成できません。").arg(QDir::toNativeSeparators(vado)).toStdString());
            file = std::make_unique<RecordFile>(joinPath(vado, QStringLiteral("MCOMPD.DAT")));
        }
        // Rows past the 5000th are not written, as checkLimits warned.
        if (seq > 5000)
            break;
        QString seqField;
        file->put(disk == 2 ? seq : seq - 4000, swimmerRecord(row, seq, seqField));
        // A compact run stages no "CP" rows and maps no sequences. swimmerRef then gives blanks,
        // and the meet diskette skips the swimmer index.
        if (!m_compact) {
            auto v = [&row](SwimmerColumn c) { return str(row[size_t(c)]); };
            m_staging.putOut(QStringLiteral("CP") + rightIn(no, 5),
                             seqField + funLeftB(v(scTeam1Kana), 15) + funLeftB(v(scTeam2Kana), 15) +
                                 funLeftB(v(scTeam3Kana), 15) + blanks(22) + funLeftB(v(scNewFederation), 7) +
                                 u' ');
            m_seqOf[no] = seq;
        }
    }
    rs.Close();
    // The sequence reached is kept for the meet label's swimmer count.
    m_swimmerCount = seq;
    finish(disk == 2 ? 4000 : 1000);
    return 0;
}

void CopyWriter::stageTeams()
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM チームマスター ORDER BY チーム番号"),
                                              dao::dbOpenSnapshot);
    // At most kMaxTeams teams numbered 1 or more are staged, in number order.
    for (; !rs.IsEOF() && m_teamCount < kMaxTeams; rs.MoveNext()) {
        const int no = num(rs.Value(QStringLiteral("チーム番号")));
        if (no < 1)
            continue;
        ++m_teamCount;
        // The staged row is laid out as follows: order number in 3 bytes (the seventh team gives
        // "007"), the name in 16 bytes, 4 blanks, the reading in 14 bytes, 6 blanks and the school
        // code. Readers take bytes 4 to 23, bytes 24 to 43 and byte 44 of it.
        m_staging.putOut(QStringLiteral("TM") + rightIn(no, 4) + u' ',
                         QString::number(m_teamCount + 1000).right(3) +
                             funLeftB(str(rs.Value(QStringLiteral("チーム名"))), 16) + blanks(4) +
                             funLeftB(str(rs.Value(QStringLiteral("ヨミガナ"))), 14) + blanks(6) +
                             schoolCode(str(rs.Value(QStringLiteral("学校")))));
    }
    rs.Close();
}

// A swimmer's sequence on the 大会 diskettes, right-aligned: sequence 37 in width 4 gives "  37". A
// number of 0 or less, or a swimmer not sequenced (such as in a compact run), gives blanks.
QString CopyWriter::swimmerRef(const QVariant& number, int width)
{
    const int no = num(number);
    if (no <= 0)
        return blanks(width);
    const auto it = m_seqOf.find(no);
    const int seq = it == m_seqOf.end() ? 0 : it->second;
    return seq > 0 ? rightIn(seq, width) : blanks(width);
}

// Byte 1 is '*' and byte 6 is the last status digit. An individual result has the swimmer's
// sequence at 2 to 5, laps at 7 to 246 and a seed time at 247 to 254. A relay has the team order
// at 2 to 4, the DQ swimmer at 5, laps at 7 to 134, the team name at 135 to 154, four leg
// sequences at 155 to 170 and the school code at 171.
QByteArray CopyWriter::resultRecord(const std::vector<QVariant>& row, bool relay, int round)
{
    auto v = [&row](HeatColumn c) { return row[size_t(c)]; };
    QByteArray r = blankRecord();
    r[0] = '*';
    const int status = num(v(hcStatus));
    if (status > 0)
        putText(r, 6, 1, lastDigit(status));
    const QString laps = funLapSysConv(0, lapText(row), m_halve, m_gs.iLapStep);
    if (!relay) {
        putText(r, 2, 4, swimmerRef(v(hcSwimmer), 4));
        putText(r, 7, 240, laps);
        // Round codes 1 and 2 take the entry time. Later rounds take the preliminary time. The
        // no-time mark leaves the field blank.
        const QString seed = str(round <= 2 ? v(hcSeed) : v(hcPrelim));
        const QString time = funLeftB(funTimeCnv(10, funLeftB(seed, 9)), 8);
        if (time != QLatin1String("99:99.99"))
            putText(r, 247, 8, time);
        return r;
    }
    const int team = num(v(hcSwimmer));
    const QString tm = team > 0 ? m_staging.getOut(QStringLiteral("TM") + rightIn(team, 4) + u' ') : QString();
    // A team never staged leaves the order, name and school fields blank.
    if (!tm.isNull() && tm.left(3).toInt() > 0)
        putText(r, 2, 3, rightIn(tm.left(3).toInt(), 3));
    if (const int dq = num(v(hcDq)); dq > 0)
        putText(r, 5, 1, lastDigit(dq));
    putText(r, 7, 128, laps.left(128));
    if (!tm.isNull()) {
        putText(r, 135, 20, funMidB(tm, 4, 20));
        putText(r, 171, 1, funMidB(tm, 44, 1));
    }
    for (int leg = 0; leg < 4; ++leg)
        putText(r, 155 + leg * 4, 4, swimmerRef(row[size_t(hcLeg1 + leg)], 4));
    return r;
}

// Events 1 to 999 with round codes 1 to 5 are planned in number order. The lanes are iOpt[1] for
// round 1, iOpt[2] for round 2 and iOpt[3] otherwise. The fit test uses the widest lane count, but
// only the event's own lanes are subtracted. With widest 8 and 4600 left, an event of 600 heats
// needs 4800 and starts a new diskette even when the current one is empty. Returns the last
// diskette number.
int CopyWriter::planResultDisks()
{
    // A 競技 diskette takes 180 files and 4600 records; an event is counted
    // at its heats times the widest lane count, and one that does not fit
    // what is left starts the next diskette (one larger than a whole
    // diskette starts one even when the current one is still empty).
    m_eventDisk.fill(0);
    const int widest = std::max({m_gs.iOpt[1], m_gs.iOpt[2], m_gs.iOpt[3]});
    int disk = 1;
    int recordsLeft = 4600;
    int filesLeft = 180;
    const auto next = [&] {
        ++disk;
        recordsLeft = 4600;
        filesLeft = 180;
    };
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 競技番号, 組, 予決 FROM プログラム WHERE 競技番号 BETWEEN 1 AND 999 ORDER BY 競技番号"),
        dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int no = num(rs.Value(0));
        const int heats = std::max(0, num(rs.Value(1)));
        const short round = records::funCodeOf(records::kCodeRound, str(rs.Value(2)));
        if (round < 1 || round > 5)
            continue;
        const int lanes = std::max<int>(0, round == 1 ? m_gs.iOpt[1] : round == 2 ? m_gs.iOpt[2] : m_gs.iOpt[3]);
        if (filesLeft < 1)
            next();
        if (recordsLeft - heats * widest < 0)
            next();
        m_eventDisk[no] = disk;
        --filesLeft;
        recordsLeft -= heats * lanes;
    }
    rs.Close();
    return disk;
}

int CopyWriter::writeResultDisks()
{
    if (prepare(QStringLiteral("競技"), 1) < 0)
        return -1;
    m_kyougi = 1;
    m_progress.status(QStringLiteral("競技１フロッピー作成中..."));
    m_progress.count(QStringLiteral("現在ﾁｰﾑﾃﾞｰﾀを調整中"));
    // Teams are staged first, because relay records read their "TM" rows.
    stageTeams();
    m_progress.count(QString());

    sys::FileSet files;
    // Closes the current diskette with a label starting with '*', then asks for the next one. The
    // last diskette's label, written after the loop, starts with a blank instead.
    auto nextDisk = [&](const QString& number) {
        closeDisk(files, joinPath(m_target.folder, QStringLiteral("SHIKIF.DAT")), m_kyougi,
                  QStringLiteral("*") + blanks(245) + QStringLiteral("NKYOUGI") + lastDigit(m_kyougi));
        ++m_kyougi;
        if (prepare(QStringLiteral("競技"), m_kyougi) < 0)
            return false;
        m_progress.count(QStringLiteral("現在競技No.") + number);
        return true;
    };

    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM プログラム ORDER BY 競技番号"),
                                              dao::dbOpenSnapshot);
    const int total = rs.RecordCount();
    int done = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        checkStop(m_progress);
        m_progress.bar(++done, total);
        const int no = num(rs.Value(QStringLiteral("競技番号")));
        if (no < 1 || no > 999)
            continue;
        const QString number = rightIn(no, 3);
        m_progress.count(QStringLiteral("現在競技No.") + number);
        const short stroke = records::funCodeOf(records::kCodeStroke, str(rs.Value(QStringLiteral("種目"))));
        const bool relay = stroke >= 6;
        const int heats = std::max(0, num(rs.Value(QStringLiteral("組"))));
        const short round = records::funCodeOf(records::kCodeRound, str(rs.Value(QStringLiteral("予決"))));
        if (round < 1 || round > 5)
            continue;
        const int lanes = std::max<int>(0, round == 1 ? m_gs.iOpt[1] : round == 2 ? m_gs.iOpt[2] : m_gs.iOpt[3]);
        // The plan and this pass go through the same events in the same order, so the diskette
        // only moves forward to the one planned for this event.
        while (m_kyougi < m_eventDisk[no])
            if (!nextDisk(number))
                return -1;

        QMap<QPair<int, int>, std::vector<QVariant>> lanesOf;
        dao::Recordset hs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT %1 FROM 記録マスター WHERE UID = ?").arg(QString::fromUtf8(kHeatColumns)),
            dao::dbOpenForwardOnly, dao::Params{rs.Value(QStringLiteral("UID"))});
        for (; !hs.IsEOF(); hs.MoveNext()) {
            const QPair<int, int> at{num(hs.Value(hcHeat)), num(hs.Value(hcLane))};
            // When a heat and lane appear more than once, the first row read is kept.
            if (lanesOf.contains(at))
                continue;
            std::vector<QVariant>& row = lanesOf[at];
            for (int c = 0; c < hcLap1 + 3; ++c)
                row.push_back(hs.Value(c));
        }
        hs.Close();
        // The three-digit zero-padded event number names the file: event 7 gives MR007D.DAT.
        RecordFile file(joinPath(m_target.folder, QStringLiteral("MR%1D.DAT").arg(no, 3, 10, QLatin1Char('0'))));
        // Heat h, lane k goes to record (h - 1) * lanes + k, so heat 2, lane 3 of 8 lanes is
        // record 11. Lanes with no row are blank, and heats beyond the programme's 組 are not
        // written.
        for (int h = 1; h <= heats; ++h)
            for (int k = 1; k <= lanes; ++k) {
                const auto it = lanesOf.constFind({h, k});
                file.put((h - 1) * lanes + k, it == lanesOf.cend() ? blankRecord() : resultRecord(*it, relay, round));
            }
        file.writeInto(files);
    }
    rs.Close();
    closeDisk(files, joinPath(m_target.folder, QStringLiteral("SHIKIF.DAT")), m_kyougi,
              blanks(246) + QStringLiteral("NKYOUGI") + lastDigit(m_kyougi));
    return 0;
}

} // namespace transfer

// The 大会１ diskette ---------------------------------------------------------------

namespace transfer {

namespace {

// Year, month and day of a stored date (a date or its text "yyyy/mm/dd"); 0s when empty.
std::array<int, 3> dateParts(const QVariant& v)
{
    // A date value gives its parts directly. Text is read at positions 1 to 4, 6 to 7 and 9 to 10,
    // and a part that is not a number gives 0.
    if (v.isNull())
        return {0, 0, 0};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
        const QDate d = v.toDate();
        return {d.year(), d.month(), d.day()};
    }
    const QString t = funLeftB(v.toString(), 10);
    return {t.mid(0, 4).trimmed().toInt(), t.mid(5, 2).trimmed().toInt(), t.mid(8, 2).trimmed().toInt()};
}

// A record of the event list as it is filled: its text and the numbers of
// its ten slots (month, day and results diskette of each), in the layout's order.
struct EventRecord {
    // The text starts as blanks and the 30 numbers as 0, so an unused slot writes as empty.
    QByteArray text = blankRecord();
    std::vector<double> numbers = std::vector<double>(30, 0);
};

} // namespace

int CopyWriter::run()
{
    return begin() ? write() : -1;
}

// Stops at the first step that does not return 0. The order is needed, because the result and meet
// diskettes read the sequences, teams and event plan of the earlier steps.
int CopyWriter::write()
{
    int r = writeSwimmerDisks();
    if (r == 0)
        r = writeResultDisks();
    if (r == 0)
        r = writeMeetDisk();
    m_progress.status(QString());
    m_progress.count(QString());
    m_progress.bar(0, 10);
    return r;
}

int CopyWriter::writeMeetDisk()
{
    if (prepare(QStringLiteral("大会"), 1) < 0)
        return -1;
    m_progress.status(QStringLiteral("大会１フロッピー作成中..."));
    m_progress.count(QString());
    const QString vado = joinPath(m_target.folder, QStringLiteral("VADO"));
    if (!QDir().mkpath(vado))
        throw std::runtime_error(QStringLiteral("%1 を作成できません。").arg(QDir::toNativeSeparators(vado)).toStdString());
    sys::FileSet files;

    // The swimmer index: two swimmers a record, each in the half of its
    // sequence number (record (s + 1) / 2, the first half for an odd s), as
    // the restore reads it; a sequence number no swimmer row took (a swimmer
    // numbered below 1) leaves its half blank.
    if (!m_compact) {
        // Sequence s takes the 128 bytes at (s - 1) * 128, so s = 3 is the first half of record 2.
        // The staged row is cut to 80 bytes. Sequences outside 1 to 5000 are dropped.
        QByteArray bytes(2500 * kRecordBytes, ' ');
        m_staging.scanOut(QStringLiteral("CP"), [&](const QString& data) {
            const int seq = data.left(5).toInt();
            if (seq < 1 || seq > 5000)
                return;
            QByteArray half = blankRecord().left(128);
            putText(half, 1, 80, data);
            bytes.replace((seq - 1) * 128, 128, half);
        });
        RecordFile index(joinPath(vado, QStringLiteral("MCOMPT.DAT")));
        for (int r = 1; r <= 2500; ++r)
            index.put(r, bytes.mid((r - 1) * kRecordBytes, kRecordBytes));
        index.writeInto(files);
    }
    m_progress.bar(1, 10);

    // Two records of five 30-byte slot names: slots 1 to 5 are in record 1 and slots 6 to 10 in
    // record 2. Without class division every name is empty and the records stay blank.
    RecordFile classes(joinPath(vado, QStringLiteral("MCLASD.DAT")));
    for (int r = 1; r <= 2; ++r) {
        QByteArray rec = blankRecord();
        for (int s = 1; s <= 5; ++s)
            if (!m_slotName[(r - 1) * 5 + s].isEmpty())
                putText(rec, (s - 1) * 30 + 1, 30, m_slotName[(r - 1) * 5 + s]);
        classes.put(r, rec);
    }
    classes.writeInto(files);
    m_progress.bar(2, 10);

    writeEventList(files, vado);
    m_progress.bar(3, 10);
    writeRecordFiles(files, vado);
    m_progress.bar(4, 10);

    RecordFile teams(joinPath(vado, QStringLiteral("MTEAMD.DAT")));
    int t = 0;
    // Teams come in staging order. Each record holds the name (bytes 4 to 23 of the staged row),
    // the school code (byte 44) and the reading (bytes 24 to 43).
    m_staging.scanOut(QStringLiteral("TM"), [&](const QString& data) {
        QByteArray rec = blankRecord();
        putText(rec, 1, 20, funMidB(data, 4, 20));
        putText(rec, 21, 1, funMidB(data, 44, 1));
        putText(rec, 23, 20, funMidB(data, 24, 20));
        teams.put(++t, rec);
    });
    // The file always holds at least 300 records.
    if (teams.count() < 300)
        teams.put(300, blankRecord());
    teams.writeInto(files);
    m_progress.bar(5, 10);

    writeAffiliations(files, vado);
    m_progress.bar(6, 10);

    // The label is built after every earlier step, because it carries the swimmer and team counts
    // those steps set.
    const QByteArray label = meetLabel();
    m_progress.bar(8, 10);
    const QByteArray meet = meetRecord();
    const QByteArray conditions = conditionRecord();
    m_progress.bar(9, 10);
    RecordFile meetFile(joinPath(vado, QStringLiteral("MMEETD.DAT")));
    meetFile.put(1, meet);
    meetFile.put(2, conditions);
    meetFile.writeInto(files);
    RecordFile labelFile(joinPath(vado, QStringLiteral("SHIKIF.DAT")));
    labelFile.put(1, label);
    labelFile.writeInto(files);
    // The label sits in VADO. holdsOwnDisk also checks a label's parent folder, so this diskette
    // is recognised by its root.
    commitDisk(files, joinPath(vado, QStringLiteral("SHIKIF.DAT")));
    m_progress.bar(10, 10);
    return 0;
}

// There are 60 records of ten 25-byte slots. Event k takes record (k - 1) / 10 + 1 and slot (k -
// 1) % 10, so event 23 fills bytes 51 to 75 of record 3. Each slot keeps three numbers: month,
// day, and the last digit of its planned 競技 diskette.
void CopyWriter::writeEventList(sys::FileSet& disk, const QString& vado)
{
    RecordFile file(joinPath(vado, QStringLiteral("MEVNTD.DAT")));
    QMap<int, EventRecord> records;
    for (int r = 1; r <= 60; ++r)
        records.insert(r, EventRecord());
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM プログラム ORDER BY 競技番号"),
                                              dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int k = num(rs.Value(QStringLiteral("競技番号")));
        if (k < 1 || k > 999)
            continue;
        const int sex = num(rs.Value(QStringLiteral("性別")));
        const QString stroke = funLeftB(str(rs.Value(QStringLiteral("種目"))), 14);
        const short strokeCode = stroke.trimmed().isEmpty() ? 0 : records::funCodeOf(records::kCodeStroke, stroke);
        const QString roundText = funLeftB(str(rs.Value(QStringLiteral("予決"))), 10);
        const short round = roundText.trimmed().isEmpty() ? 0 : records::funCodeOf(records::kCodeRound, roundText);
        QByteArray slot(25, ' ');
        // Sex 3 is written as "1". Other sexes are written as their last digit.
        putText(slot, 1, 1, sex == 3 ? QStringLiteral("1") : lastDigit(sex));
        putText(slot, 2, 1, lastDigit(strokeCode));
        putText(slot, 3, 4, transferDistance(str(rs.Value(QStringLiteral("距離"))), strokeCode));
        putText(slot, 7, 1, lastDigit(round));
        putText(slot, 8, 2, rightIn(num(rs.Value(QStringLiteral("組"))), 2).right(2));
        const int cls = num(rs.Value(QStringLiteral("クラス番号")));
        putText(slot, 16, 1, m_gs.クラス分け ? lastDigit(classSlot(cls)) : QStringLiteral("0"));
        const int s = (k - 1) % 10;
        EventRecord& rec = records[(k - 1) / 10 + 1];
        rec.text.replace(s * 25, 25, slot);
        const auto date = dateParts(rs.Value(QStringLiteral("日付")));
        rec.numbers[3 * s] = date[1];
        rec.numbers[3 * s + 1] = date[2];
        rec.numbers[3 * s + 2] = m_eventDisk[k] % 10;
    }
    rs.Close();
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        file.put(it.key(), writeRecord(eventLayout(), it->text, it->numbers));
    file.writeInto(disk);
}

void CopyWriter::writeRecordFiles(sys::FileSet& disk, const QString& vado)
{
    // The standard stroke and distance files start blank, so each one exists even without a
    // record.
    const struct { int stroke; std::initializer_list<int> metres; } sets[] = {
        {1, {25, 50, 100, 200, 400, 800, 1500}}, {2, {25, 50, 100, 200}}, {3, {25, 50, 100, 200}},
        {4, {25, 50, 100, 200}}, {5, {100, 200, 400}}, {6, {200, 400, 800}}, {7, {200, 400, 800}}};
    QMap<QString, QByteArray> files;
    for (const auto& s : sets)
        for (int m : s.metres)
            files.insert(QStringLiteral("M%1%2.DAT").arg(s.stroke).arg(m, 4, 10, QLatin1Char('0')), blankRecord());
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT * FROM 新記録 WHERE 記録区分番号 <= 99 ORDER BY 記録名称番号"), dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int category = num(rs.Value(QStringLiteral("記録区分番号")));
        const int name = num(rs.Value(QStringLiteral("記録名称番号")));
        const bool men = num(rs.Value(QStringLiteral("性別"))) == 1;
        int pos = 0;
        // 8-byte places: category 0 with names 1 to 6 goes from byte 1 (men) or 89 (women).
        // Categories 1 to 5 with name 1 go from 49 or 137, and categories 6 to 10 from 177 or 217.
        // For example, category 0, name 2, women gives byte 97. Any other row creates its file but
        // writes nothing.
        if (category == 0 && name >= 1 && name <= 6)
            pos = (name - 1) * 8 + (men ? 1 : 89);
        else if (category >= 1 && category <= 5 && name == 1)
            pos = (category - 1) * 8 + (men ? 49 : 137);
        else if (category >= 6 && category <= 10 && name == 1)
            pos = (category - 6) * 8 + (men ? 177 : 217);
        const QString stroke = funLeftB(str(rs.Value(QStringLiteral("種目"))), 14);
        const short strokeCode = stroke.trimmed().isEmpty() ? 0 : records::funCodeOf(records::kCodeStroke, stroke);
        const auto m = digits.match(ToNarrow(funLeftB(str(rs.Value(QStringLiteral("距離"))), 4)));
        const int metres = m.hasMatch() ? m.captured(0).toInt() : 0;
        // The stroke code's last digit and the metres in four digits name the file: code 1 and
        // "100m" give M10100.DAT.
        const QString file = QStringLiteral("M%1%2.DAT").arg(strokeCode % 10).arg(metres % 10000, 4, 10, QLatin1Char('0'));
        if (!files.contains(file))
            files.insert(file, blankRecord());
        if (pos > 0)
            putText(files[file], pos, 8, str(rs.Value(QStringLiteral("記録"))));
    }
    rs.Close();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        RecordFile f(joinPath(vado, it.key()));
        f.put(1, it.value());
        f.writeInto(disk);
    }
}

// There are 200 records. Affiliation n's 16-byte name goes in record (n - 1) / 10 + 1, slot (n -
// 1) % 10, and its 15-byte reading goes 100 records later. n = 23 fills bytes 33 to 48 of record 3
// and bytes 31 to 45 of record 103. Number 1000 becomes 0 and is skipped.
void CopyWriter::writeAffiliations(sys::FileSet& disk, const QString& vado)
{
    RecordFile file(joinPath(vado, QStringLiteral("SYOZOKU.DAT")));
    std::vector<QByteArray> recs(200, blankRecord());
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT * FROM 所属 WHERE 所属番号 <= 1000 ORDER BY 所属番号"), dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int n = num(rs.Value(QStringLiteral("所属番号"))) % 1000;
        if (n < 1)
            continue;
        const int r = (n - 1) / 10;
        const int s = (n - 1) % 10;
        putText(recs[r], s * 16 + 1, 16, str(rs.Value(QStringLiteral("所属名"))));
        putText(recs[r + 100], s * 15 + 1, 15, str(rs.Value(QStringLiteral("ヨミガナ"))));
    }
    rs.Close();
    for (int r = 0; r < 200; ++r)
        file.put(r + 1, recs[r]);
    file.writeInto(disk);
}

QByteArray CopyWriter::meetLabel()
{
    // This record starts as zero bytes, not blanks, so fields left unset stay zero.
    QByteArray l(kRecordBytes, '\0');
    if (m_gs.クラス分け)
        l[1] = '*';
    putText(l, 7, 1, lastDigit(m_gs.iOpt[records::optShozoku]));
    putText(l, 49, 1, m_gs.iOpt[records::optDantai] == 1 ? QStringLiteral("1") : QStringLiteral("2"));
    putText(l, 50, 2, rightIn(m_gs.iOpt[records::optKumiMin], 2).right(2));
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT * FROM 新記録名称 WHERE 記録区分番号 = 0 ORDER BY 記録名称番号"), dao::dbOpenSnapshot);
    // Up to six category-0 record names go in: a 4-byte name from byte 18, a 2-byte kana from byte
    // 52 (not in compact runs), and a school digit at bytes 42 to 47 clamped to 0 to 9.
    for (int i = 1; i <= 6 && !rs.IsEOF(); ++i, rs.MoveNext()) {
        putText(l, 18 + 4 * (i - 1), 4, str(rs.Value(QStringLiteral("記録名称"))));
        if (!m_compact)
            putText(l, 52 + 2 * (i - 1), 2, str(rs.Value(QStringLiteral("カナ"))));
        const QString target = funLeftB(str(rs.Value(QStringLiteral("対象"))), 4);
        putText(l, 41 + i, 1, lastDigit(std::clamp<int>(records::funCodeOf(records::kCodeGaku, target), 0, 9)));
    }
    rs.Close();
    putText(l, 8, 10, funLeftB(m_gs.sLaneBox, 10));
    // The lane marks are left zero: the older system reads no meaning it documents from them.
    l[0] = '*';
    l[47] = '*';
    putText(l, 249, 8, QStringLiteral("NTAIKAI1"));
    // The swimmer and team counts of this run are passed as the layout's numbers.
    return writeRecord(labelLayout(), l, {double(m_swimmerCount), double(m_teamCount)});
}

QByteArray CopyWriter::meetRecord()
{
    QByteArray r = blankRecord();
    putText(r, 1, 60, m_gs.大会名１);
    putText(r, 61, 60, m_gs.大会名２);
    putText(r, 121, 60, m_gs.開催地);
    const auto from = dateParts(m_gs.始期間.trimmed().isEmpty() ? QVariant() : QVariant(m_gs.始期間));
    const auto to = dateParts(m_gs.終期間.trimmed().isEmpty() ? QVariant() : QVariant(m_gs.終期間));
    const int pads = m_gs.タッチ板;
    // タッチ板 1 is written as "1". Any other value is written as "2".
    putText(r, 193, 1, pads == 1 ? QStringLiteral("1") : QStringLiteral("2"));
    putText(r, 194, 2, rightIn(m_gs.iOpt[1], 2).right(2));
    const char* pool[] = {" ", "4", "2", "3", "1"};
    // プール 1 to 4 is written as "4", "2", "3" and "1". Any other value leaves a blank.
    putText(r, 196, 1, QString::fromLatin1(m_gs.プール >= 1 && m_gs.プール <= 4 ? pool[m_gs.プール] : " "));
    putText(r, 197, 2, rightIn(m_gs.iOpt[2], 2).right(2));
    putText(r, 199, 2, rightIn(m_gs.iOpt[3], 2).right(2));
    return writeRecord(meetLayout(), r, {double(from[0]), double(from[1]), double(from[2]), double(to[0]),
                                         double(to[1]), double(to[2])});
}

QByteArray CopyWriter::conditionRecord()
{
    struct Reading { QString time, weather; float room = 0, water = 0; bool set = false; };
    struct Day { QString date; Reading first, last; };
    std::vector<Day> days;
    // Times come in descending order within a day. The day's first row is its latest and becomes
    // last, and each later row overwrites first, which ends with the earliest.
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT * FROM プールコンディション ORDER BY 日付, 時刻 DESC"), dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QVariant dv = rs.Value(QStringLiteral("日付"));
        if (dv.isNull() || dv.toString().trimmed().isEmpty())
            continue;
        const auto dp = dateParts(dv);
        const QString date = QStringLiteral("%1/%2/%3").arg(dp[0], 4, 10, QLatin1Char('0')).arg(dp[1], 2, 10, QLatin1Char('0')).arg(dp[2], 2, 10, QLatin1Char('0'));
        const QString t = funLeftB(str(rs.Value(QStringLiteral("時刻"))), 5);
        // "hh:mm" becomes "hhmm" from its first and last two characters: "09:30" gives "0930".
        Reading rd{t.left(2) + t.right(2),
                   lastDigit(records::funCodeOf(records::kCodeWeather, funLeftB(str(rs.Value(QStringLiteral("天気"))), 10))),
                   float(funNullCnv(rs.Value(QStringLiteral("室温")), ncInteger, 0).toInt()),
                   float(funNullCnv(rs.Value(QStringLiteral("水温")), ncInteger, 0).toInt()), true};
        if (days.empty() || days.back().date != date)
            days.push_back({date, {}, rd});
        else
            days.back().first = rd;
    }
    rs.Close();
    QByteArray r = blankRecord();
    // Room and water temperature of each group, in the layout's order.
    std::vector<double> temperatures(20, 0);
    // Up to five days of two 13-byte groups each. Group g = 2k + i starts at byte g * 13 + 1, so
    // day 2's last reading is group 3 at byte 40. Its room and water temperatures are numbers 6
    // and 7.
    for (int k = 0; k < int(days.size()) && k < 5; ++k) {
        Day d = days[k];
        if (!d.first.set)
            std::swap(d.first, d.last);   // one reading: it is the day's first
        const Reading* groups[2] = {&d.first, &d.last};
        for (int i = 0; i < 2; ++i) {
            if (!groups[i]->set)
                continue;
            const int g = 2 * k + i;
            putText(r, g * 13 + 1, 4, groups[i]->time);
            putText(r, g * 13 + 5, 1, groups[i]->weather);
            temperatures[2 * g] = groups[i]->room;
            temperatures[2 * g + 1] = groups[i]->water;
        }
    }
    return writeRecord(conditionLayout(), r, temperatures);
}

} // namespace transfer

// The run ---------------------------------------------------------------------------

namespace transfer {

CopyEnd copyMeet(DiskTarget& target, Progress& progress, bool compact)
{
    const QString caption = target.caption;
    // The open meet's path is used, or the stored path when none is open. The meet is reopened
    // from it afterwards.
    const QString path = gdbMeet.IsOpen() ? gdbMeet.Name() : gstrMDBPath;
    if (path.isEmpty()) {
        ui::MsgBox(QStringLiteral("大会データが開かれていません。"), ui::vbExclamation, caption);
        return CopyEnd::Failed;
    }
    // No other terminal may change the meet while its set is written.
    if (!holdMeetExclusively(path, caption))
        return CopyEnd::Failed;
    CopyEnd end = CopyEnd::Failed;
    QString failure;
    try {
        Staging staging;
        CopyWriter writer(staging, target, progress, compact);
        // The set's limits are told before the target folder is touched (a
        // used diskette there loses its earlier set only for a run that goes on).
        if (!writer.begin() || prepareDisk(target, QString(), 0, progress) < 0)
            end = CopyEnd::Stopped;
        else
            end = writer.write() == 0 ? CopyEnd::Done : CopyEnd::Stopped;
    } catch (const Stopped&) {
        // checkStop throws Stopped when the operator stops. That counts as stopped, not failed.
        end = CopyEnd::Stopped;
    } catch (const dao::DaoError& e) {
        failure = e.description + QStringLiteral("(%1)").arg(e.number);
        end = CopyEnd::Failed;
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
        end = CopyEnd::Failed;
    }
    progress.status(QString());
    progress.count(QString());
    progress.bar(0, 1);
    // The meet is reopened whatever the outcome, before the closing message.
    funMDBOpen(path, false);
    if (end == CopyEnd::Done)
        ui::MsgBox(QStringLiteral("処理を完了しました。"), ui::vbInformation, caption);
    else if (end == CopyEnd::Stopped)
        ui::MsgBox(QStringLiteral("処理を中止しました。"), ui::vbExclamation, caption);
    else
        ui::MsgBox(failure + QChar(u'\r') + QStringLiteral("処理を中止しました。"), ui::vbExclamation, caption);
    return end;
}

} // namespace transfer
