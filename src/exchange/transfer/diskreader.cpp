/*
 * Reads the older system's diskette set into staging rows in the order 大会１, 大会２, 大会３ when there
 * are more than 4000 swimmers, then 競技１ onward. The 大会１ pass stages meet, class, event, record,
 * team and affiliation files. It also fills m_events and m_swimmerCount, which bound the swimmer
 * disks and tell which 競技 disk holds each event's result file. checkDisk asks for each medium and
 * checks its label before anything on it is read. Every record goes through stageRecord, so
 * damaged bytes end the read with FileDamage naming the file and record.
 */
#include "exchange/transfer/diskreader.h"

#include "core/text/bytetext.h"
#include "core/text/numconv.h"
#include "exchange/transfer/disklayout.h"
#include "platform/text/cp932.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pickers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace transfer {

namespace {

// Only the last decimal digit is kept: 2 and 12 both give "２".
QString fullDigit(int n) { return QString(QChar(char16_t(0xFF10 + n % 10))); }

// The entry of a folder whose name matches regardless of letter case (media
// mounted on Linux may show the set's names in either case); "" when none.
QString findEntry(const QString& dir, const QString& name, QDir::Filters filter)
{
    // Hidden and system entries are listed too; the first name that matches in listing order wins.
    const QStringList names = QDir(dir).entryList(filter | QDir::Hidden | QDir::System);
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(dir).filePath(n);
    return QString();
}

// A diskette file read record by record, only read.
class RecordFile {
public:
    // A missing file has no records.
    RecordFile(const QString& dir, const QString& name, int bound) : m_name(name)
    {
        // A missing file leaves m_file closed and m_count at 0, so exists() is false and the
        // reading loops do nothing.
        const QString path = findEntry(dir, name, QDir::Files);
        if (path.isEmpty())
            return;
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly))
            throw FileDamage(name, 1, QStringLiteral("ファイルを読み込めません。"));
        const qint64 size = m_file.size();
        // With bound 4, a 600-byte file has 2 whole records and a cut third, so record 3 is
        // reported; a 1100-byte file gives 4 records and its cut fifth is never read.
        const qint64 whole = size / kRecordBytes;
        // A last record cut short is a file truncated in copying, unless the
        // reading stops before it.
        if (size % kRecordBytes != 0 && whole < bound)
            throw FileDamage(name, int(whole + 1), QStringLiteral("レコードが途中で切れています。"));
        m_count = int(std::min<qint64>(whole, bound));
    }
    bool exists() const { return m_file.isOpen(); }
    int count() const { return m_count; }
    QByteArray record(int r)
    {
        QByteArray bytes;
        // A failed seek and a short read are both reported as damage of record r.
        if (m_file.seek(qint64(r - 1) * kRecordBytes))
            bytes = m_file.read(kRecordBytes);
        if (bytes.size() != kRecordBytes)
            throw FileDamage(m_name, r, QStringLiteral("レコードを読み込めません。"));
        return bytes;
    }
    const QString& name() const { return m_name; }

private:
    QString m_name;
    QFile m_file;
    int m_count = 0;
};

bool allBlank(const QByteArray& bytes)
{
    // An empty array also counts as blank.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' '; });
}

// The 28 record files of disk 大会１, in the order they are read.
QStringList recordFileNames()
{
    // Seven strokes with 7+4+4+4+3+3+3 distances give the 28 names, such as M10025.DAT and
    // M11500.DAT.
    const struct { int stroke; std::initializer_list<int> distances; } sets[] = {
        {1, {25, 50, 100, 200, 400, 800, 1500}}, {2, {25, 50, 100, 200}}, {3, {25, 50, 100, 200}},
        {4, {25, 50, 100, 200}}, {5, {100, 200, 400}}, {6, {200, 400, 800}}, {7, {200, 400, 800}}};
    QStringList names;
    for (const auto& s : sets)
        for (int d : s.distances)
            names << QStringLiteral("M%1%2.DAT").arg(s.stroke).arg(d, 4, 10, QLatin1Char('0'));
    return names;
}

// Adding 100 keeps a leading zero: 7 gives "07" and 123 gives "23".
QString last2(int n) { return QString::number(n + 100).right(2); }

} // namespace

QString diskPrompt(const QString& diskName, int number)
{
    return diskName + fullDigit(number) + QStringLiteral("フロッピーをドライブに挿入してください。");
}

DiskReader::DiskReader(Staging& staging, DiskSource& source, Progress& progress)
    : m_staging(staging), m_source(source), m_progress(progress)
{
}

bool DiskReader::checkDisk(const QString& diskName, int number, const QString& labelWord, QString& filesFolder)
{
    const QString caption = m_source.caption;
    const bool taikai = labelWord == QLatin1String("TAIKAI");
    m_progress.status(QString());
    m_progress.count(QString());
    bool ask = !m_source.skipPrompt;
    // skipPrompt spares only the first prompt of one call; later prompts always ask.
    m_source.skipPrompt = false;
    for (;;) {
        if (ask) {
            const QString chosen = ui::PickFolder(diskPrompt(diskName, number), m_source.folder);
            if (chosen.isEmpty())
                return false;
            m_source.folder = chosen;
        }
        ask = true;
        const QFileInfo base(m_source.folder);
        // A folder that is missing or unreadable means no medium yet; OK retries the same folder
        // without asking again.
        if (!base.isDir() || !base.isReadable() || !QDir(m_source.folder).exists()) {
            // Nothing mounted there (yet): the operator inserts the medium and tries again.
            if (ui::MsgBox(QStringLiteral("ディスクを挿入してください。"), ui::vbOKCancel | ui::vbExclamation,
                           caption) != ui::vbOK)
                return false;
            ask = false;
            continue;
        }
        QString dir = m_source.folder;
        // TAIKAI disks hold their files in a VADO subfolder, or the chosen folder is itself named
        // VADO.
        if (taikai) {
            const QString vado = findEntry(dir, QStringLiteral("VADO"), QDir::Dirs | QDir::NoDotAndDotDot);
            if (!vado.isEmpty())
                dir = vado;
            else if (base.fileName().compare(QLatin1String("VADO"), Qt::CaseInsensitive) != 0) {
                ui::MsgBox(QStringLiteral("入力元のディスクが違います。"), ui::vbExclamation, caption);
                return false;
            }
        }
        const QString labelPath = findEntry(dir, QStringLiteral("SHIKIF.DAT"), QDir::Files);
        QFile label(labelPath);
        // A missing or empty label means a wrong diskette, and the read stops.
        if (labelPath.isEmpty() || label.size() == 0) {
            ui::MsgBox(QStringLiteral("フロッピーが違います。正しいＦＤＤを挿入してください。"), ui::vbExclamation,
                       caption);
            return false;
        }
        // A label that exists but cannot be opened is treated like an absent medium, so the
        // operator may retry.
        if (!label.open(QIODevice::ReadOnly)) {
            if (ui::MsgBox(QStringLiteral("ディスクを挿入してください。"), ui::vbOKCancel | ui::vbExclamation,
                           caption) != ui::vbOK)
                return false;
            ask = false;
            continue;
        }
        const QByteArray first = label.read(kRecordBytes);
        label.close();
        // The first record must contain the word and the last digit of the number, such as
        // "KYOUGI3". With m_source.kz set, a 競技 disk passes without it.
        const QByteArray word = labelWord.toLatin1() + QByteArray::number(number % 10);
        if (first.contains(word) || (!taikai && m_source.kz)) {
            filesFolder = dir;
            return true;
        }
        ui::MsgBox(QStringLiteral("フロッピーが違います。正しいＦＤＤを挿入してください。"), ui::vbExclamation, caption);
        return false;
    }
}

int DiskReader::read()
{
    m_events = {};
    // The result row counter restarts at 1 and the lane count carried between events is cleared
    // for each read.
    m_running = 1;
    m_lastRecordsPerHeat = 0;
    QString dir;
    if (!checkDisk(QStringLiteral("大会"), 1, QStringLiteral("TAIKAI"), dir))
        return -1;
    readTaikai1(dir);

    // Swimmers up to 4000 are on 大会２ and the rest up to 5000 on 大会３. A count of 4500 reads 4000,
    // then 500 with keys from 4001.
    const int bound = std::min(m_swimmerCount, 4000);
    if (!checkDisk(QStringLiteral("大会"), 2, QStringLiteral("TAIKAI"), dir))
        return -1;
    readSwimmers(dir, bound, 0);
    if (m_swimmerCount > 4000) {
        if (!checkDisk(QStringLiteral("大会"), 3, QStringLiteral("TAIKAI"), dir))
            return -1;
        readSwimmers(dir, std::min(m_swimmerCount, 5000) - 4000, 4000);
    }

    // The lane counts come from the staged meet record at its own byte positions; readResults uses
    // them as records per heat.
    const QString meet = m_staging.get(stagingKey(3, 1));
    m_lanesPrelim = ToInteger(funMidB(meet, 194, 2));
    m_lanesTimed = ToInteger(funMidB(meet, 197, 2));
    m_lanesFinal = ToInteger(funMidB(meet, 199, 2));
    // The loop ends after the last disk any event names. A refused or cancelled 競技 disk asks
    // whether to keep what has been read: Yes gives 0.
    for (int disk = 1;; ++disk) {
        if (!checkDisk(QStringLiteral("競技"), disk, QStringLiteral("KYOUGI"), dir)) {
            const int answer = ui::MsgBox(QStringLiteral("取り込みを継続しますか？"), ui::vbYesNo | ui::vbQuestion,
                                          m_source.caption);
            return answer == ui::vbYes ? 0 : -1;
        }
        readResults(dir, disk);
        if (!anyEventOn(disk + 1))
            return 0;
    }
}

void DiskReader::readTaikai1(const QString& dir)
{
    m_progress.status(QStringLiteral("大会１フロッピー読込中..."));
    int step = 0;
    // The bar counts files: class, meet, event, 28 record files, team, affiliation, MCOMPT (or its
    // step), label, which gives 35.
    m_progress.bar(step, 35);
    const auto readFile = [&](const QString& name, int bound, auto&& each) {
        RecordFile file(dir, name, bound);
        for (int r = 1; r <= file.count(); ++r) {
            checkStop(m_progress);
            each(file.record(r), r);
        }
        m_progress.bar(++step, 35);
    };

    // Up to 2 class records; blank ones are not staged.
    readFile(QStringLiteral("MCLASD.DAT"), 2, [&](const QByteArray& rec, int r) {
        if (!allBlank(rec))
            m_staging.put(stagingKey(2, r), stageRecord(plainLayout(), rec, QStringLiteral("MCLASD.DAT"), r));
    });
    // Odd records use the meet layout and even ones the condition layout. Each record is staged
    // before the emptiness check, so damaged bytes still stop the read.
    readFile(QStringLiteral("MMEETD.DAT"), 4, [&](const QByteArray& rec, int r) {
        const bool meetRecord = r % 2 == 1;
        const QString staged =
            stageRecord(meetRecord ? meetLayout() : conditionLayout(), rec, QStringLiteral("MMEETD.DAT"), r);
        if (meetRecord) {
            bool numbersZero = true;
            for (int i = 0; i < 6; ++i)
                numbersZero = numbersZero && readInt16(rec, 181 + 2 * i) == 0;
            // rec.mid(192, 64) is bytes 193-256, the meet record's last text field.
            if (numbersZero && allBlank(rec.left(180)) && allBlank(rec.mid(192, 64)))
                return;
        }
        m_staging.put(stagingKey(3, r), staged);
    });
    // Up to 60 records of ten slots give events 1 to 600.
    readFile(QStringLiteral("MEVNTD.DAT"), 60, [&](const QByteArray& rec, int r) {
        const QString staged = stageRecord(eventLayout(), rec, QStringLiteral("MEVNTD.DAT"), r);
        for (int m = 0; m < 10; ++m) {
            const int p = 1 + 25 * m;
            // The third number of a slot names the disk, mapped into 0-9: 3 gives 3, 12 gives 2,
            // and -1 gives 9.
            const int disk = std::abs(readInt16(rec, p + 13) + 10) % 10;
            // Record r slot m is event (r-1)*10+m+1, so record 2 slot 0 is event 11.
            EventEntry& e = m_events[size_t((r - 1) * 10 + m + 1)];
            // An entry whose first two characters would be "0" and a blank has no results.
            if (disk == 0 && rec.at(p - 1 + 6) == ' ') {
                e = EventEntry();
                continue;
            }
            const char round = rec.at(p - 1 + 6);
            e.disk = disk;
            // A round that is not a digit becomes -1, which chooses no lane count in readResults.
            e.round = round >= '0' && round <= '9' ? round - '0' : -1;
            e.heats = ToInteger(QString::fromLatin1(rec.mid(p - 1 + 7, 2)));
        }
        // A record is staged when any of its slots holds an event: a block
        // whose first number is free still carries the other nine.
        bool anyEvent = false;
        for (int m = 0; m < 10 && !anyEvent; ++m)
            anyEvent = !allBlank(rec.mid(25 * m, 9));
        if (anyEvent)
            m_staging.put(stagingKey(4, r), staged);
    });
    for (const QString& name : recordFileNames())
        readFile(name, 1, [&](const QByteArray& rec, int r) {
            // The key is the name's stroke and distance digits, such as "10025"; each file gives
            // one record.
            m_staging.put(stagingKey(6, name.mid(1, 5)), stageRecord(plainLayout(), rec, name, r));
        });
    // The copy writes up to 999 teams (a result refers to its team in three
    // digits); every one of them is read.
    readFile(QStringLiteral("MTEAMD.DAT"), kMaxTeams, [&](const QByteArray& rec, int r) {
        m_staging.put(stagingKey(8, r), stageRecord(plainLayout(), rec, QStringLiteral("MTEAMD.DAT"), r));
    });
    readFile(QStringLiteral("SYOZOKU.DAT"), 200, [&](const QByteArray& rec, int r) {
        m_staging.put(stagingKey(9, r), stageRecord(plainLayout(), rec, QStringLiteral("SYOZOKU.DAT"), r));
    });
    // m_ver2 is set when the disk has no MCOMPT.DAT; the bar still takes that file's step.
    m_ver2 = findEntry(dir, QStringLiteral("MCOMPT.DAT"), QDir::Files).isEmpty();
    if (m_ver2) {
        m_progress.count(QStringLiteral("Ver2.0形式ﾃﾞｰﾀ"));
        m_progress.bar(++step, 35);
    } else {
        m_progress.count(QStringLiteral("非Ver2.0形式ﾃﾞｰﾀ"));
        readFile(QStringLiteral("MCOMPT.DAT"), 2500, [&](const QByteArray& rec, int r) {
            m_staging.put(stagingKey(11, r), stageRecord(plainLayout(), rec, QStringLiteral("MCOMPT.DAT"), r));
        });
    }
    m_swimmerCount = 0;
    readFile(QStringLiteral("SHIKIF.DAT"), 1, [&](const QByteArray& rec, int r) {
        m_staging.put(stagingKey(10, r), stageRecord(labelLayout(), rec, QStringLiteral("SHIKIF.DAT"), r));
        // The swimmer count is the 16-bit number at label bytes 3-4; it bounds the swimmer disks.
        m_swimmerCount = readInt16(rec, 3);
        if (m_swimmerCount < 0)
            throw FileDamage(QStringLiteral("SHIKIF.DAT"), r, QStringLiteral("選手数が負の値です。"));
    });
}

void DiskReader::readSwimmers(const QString& dir, int bound, int offset)
{
    const int disk = offset == 0 ? 2 : 3;
    m_progress.status(QStringLiteral("大会") + fullDigit(disk) + QStringLiteral("フロッピー読込中..."));
    m_progress.bar(0, std::max(bound, 1));
    RecordFile file(dir, QStringLiteral("MCOMPD.DAT"), bound);
    // The label counts the swimmers of the set; a swimmer file with fewer
    // records lost its end.
    if (file.count() < bound)
        throw FileDamage(QStringLiteral("MCOMPD.DAT"), file.count() + 1,
                         QStringLiteral("大会１フロッピーの選手数(%1)に対してレコードが足りません。").arg(m_swimmerCount));
    for (int r = 1; r <= bound; ++r) {
        checkStop(m_progress);
        // The registration number is right-aligned in 4 characters and counts from offset+1.
        m_progress.count(QStringLiteral("現在登録No.%1を処理中").arg(r + offset, 4));
        m_staging.put(stagingKey(1, r + offset),
                      stageRecord(plainLayout(), file.record(r), QStringLiteral("MCOMPD.DAT"), r));
        m_progress.bar(r, bound);
    }
}

bool DiskReader::anyEventOn(int disk) const
{
    // Index 0 of m_events is unused; events are 1 to 600.
    return std::any_of(m_events.begin() + 1, m_events.end(), [disk](const EventEntry& e) { return e.disk == disk; });
}

void DiskReader::readResults(const QString& dir, int disk)
{
    m_progress.status(QStringLiteral("競技") + fullDigit(disk) + QStringLiteral("フロッピー読込中..."));
    m_progress.bar(0, 600);
    for (int e = 1; e <= 600; ++e) {
        const EventEntry& ev = m_events[size_t(e)];
        // Disk 0 marks an event without a result file.
        if (ev.disk != disk || disk == 0)
            continue;
        const QString nnn = QString::number(e + 1000).right(3);
        m_progress.count(QStringLiteral("現在競技No.") + nnn + QStringLiteral("を処理中"));
        // A round of 0 or -1 keeps the lane count of the previous event read, which carries across
        // disks within a read.
        if (ev.round == 1)
            m_lastRecordsPerHeat = m_lanesPrelim;
        else if (ev.round == 2)
            m_lastRecordsPerHeat = m_lanesTimed;
        else if (ev.round > 2)
            m_lastRecordsPerHeat = m_lanesFinal;
        const int perHeat = std::max(m_lastRecordsPerHeat, 0);
        const int heats = std::max(ev.heats, 0);
        const QString name = QStringLiteral("MR") + nnn + QStringLiteral("D.DAT");
        // The bound is heats times lanes: 3 heats of 8 lanes read at most 24 records, and a lane
        // count of 0 reads none, so the division below never meets 0.
        RecordFile file(dir, name, heats * perHeat);
        // Records run heat by heat, lane slot by lane slot; the reading of an
        // event ends at the first record its file does not have.
        for (int m = 1; m <= file.count(); ++m) {
            checkStop(m_progress);
            // With 8 lanes, record 10 is heat 2 lane 2.
            const int h = (m - 1) / perHeat + 1;
            const int l = (m - 1) % perHeat + 1;
            const QString text = stageRecord(plainLayout(), file.record(m), name, m);
            if (vb::Trim(text).isEmpty())
                continue;
            if (m_running > 99999)
                throw FileDamage(name, m, QStringLiteral("記録の件数が多すぎます。"));
            // Each row is the 3-digit event, 2-digit heat and 2-digit lane, then the staged text,
            // such as "0120202…", numbered from 1 up to 99999.
            m_staging.put(stagingKey(5, m_running++), nnn + last2(h) + last2(l) + text);
        }
        m_progress.bar(e, 600);
    }
}

} // namespace transfer
