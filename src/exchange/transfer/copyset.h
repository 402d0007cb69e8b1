#pragma once
// Writing the open meet as the older results system's diskette set, in the
// order 大会２ (大会３ beyond 4000 swimmers), 競技１, 競技２ ..., 大会１. Each
// diskette is a folder the operator picks; a folder already used by the set
// of an earlier run is cleared of that set's files (and of nothing else).
// Every file is written under a temporary name in its folder; a diskette's
// files are put in place together once all of them, its label SHIKIF.DAT
// last, are written, so that a diskette holds the whole of its part of the
// set or nothing of this run.
#include "exchange/transfer/progress.h"
#include "exchange/transfer/staging.h"

#include "core/records/gamesetting.h"
#include "platform/sys/filewrite.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace transfer {

inline constexpr const char* kCopyCaption = "システム間転送 <複製作成>";

// The two diskette formats, by their bytes.
inline constexpr qint64 kFormat12 = 1250304;
inline constexpr qint64 kFormat144 = 1457664;

// Where the diskettes go and what the window remembers between runs.
struct DiskTarget {
    QString folder;              // chosen in the window; each prompt starts there and moves it
    QString caption = QString::fromUtf8(kCopyCaption);
    bool acknowledged144 = false;  // the 1.44 MB question was answered Yes while the window is open
    // The bytes free for the set in a folder; the file system's free space
    // unless a caller sets it.
    std::function<qint64(const QString&)> freeBytes;
};

// The diskette prompt: "［大会２］フロッピーを作成します。".
QString makePrompt(const QString& kind, int number);

// Checks the target folder (kind "" and number 0: the folder chosen in the
// window, nothing asked) or asks for diskette `kind` `number` and checks the
// folder picked. A used transfer diskette is cleared of the set's own files.
// 0 to go on, -1 to stop (the message has been shown). `folderUsed` refuses
// a folder that still holds a diskette of this run (the medium at a mount
// point not yet changed).
int prepareDisk(DiskTarget& target, const QString& kind, int number, Progress& progress,
                const std::function<bool(const QString&)>& folderUsed = {});

// A file of 256-byte records built in memory and written whole into the
// files of its diskette.
class RecordFile {
public:
    explicit RecordFile(QString path) : m_path(std::move(path)) {}
    // Writes at record n (from 1); records skipped over are blank.
    void put(int n, const QByteArray& record);
    int count() const { return int(m_bytes.size() / 256); }
    // Writes the file into the diskette's set; throws std::runtime_error
    // naming the file on failure.
    void writeInto(sys::FileSet& disk);

private:
    QString m_path;
    QByteArray m_bytes;
};

// A blank record.
QByteArray blankRecord();
// Places text at byte pos (from 1), cut or blank-padded to width Shift-JIS
// bytes; a double-byte character cut at the end becomes a blank.
void putText(QByteArray& record, int pos, int width, const QString& text);
// The 4-character transfer distance of a 距離 text.
QString transferDistance(const QString& distance, int strokeCode);
// A diskette label record: the number, little-endian, and 254 characters.
QByteArray labelRecord(int number, const QString& identity);

// The set writer of one run.
class CopyWriter {
public:
    CopyWriter(Staging& staging, DiskTarget& target, Progress& progress, bool compact);
    // The steps of a run, in order. begin() empties the staging rows, loads
    // the meet settings and checks the set's limits (false: stop, the message
    // has been shown). The disk steps give 0 to go on and -1 when a prompt or
    // check stopped the run. Stopped is thrown for the stop button; any other
    // error propagates.
    bool begin();
    int writeSwimmerDisks();   // 大会２ (and 大会３) with the "CP" rows
    int writeResultDisks();    // 競技１ ... with the "TM" rows
    int writeMeetDisk();       // 大会１: index, classes, events, records, teams, affiliations, label, meet
    // The diskettes, after begin(): 大会２ (大会３), 競技 ..., 大会１.
    int write();
    // The whole set, from begin() to the 大会１ diskette.
    int run();

    // What a run found (for the 大会１ diskette and for tests).
    int swimmerCount() const { return m_swimmerCount; }
    int teamCount() const { return m_teamCount; }
    int kyougiDisks() const { return m_kyougi; }
    // The 競技 diskette of an event's result file, 0 when it has none.
    int eventDisk(int eventNo) const { return eventNo >= 1 && eventNo <= 999 ? m_eventDisk[eventNo] : 0; }
    // The class slot (0..10) of a class number, and the 30-byte slot names.
    int classSlot(int classNo) const { return classNo >= 1 && classNo <= 99 ? m_slotOf[classNo] : 0; }
    const std::array<QString, 11>& slotNames() const { return m_slotName; }
    const records::typGameSetting& setting() const { return m_gs; }
    const QStringList& foldersWritten() const { return m_written; }

private:
    bool checkLimits();
    // Which 競技 diskette each event's result file goes on (eventDisk());
    // the number of 競技 diskettes the set needs.
    int planResultDisks();
    void buildClassSlots();
    QByteArray swimmerRecord(const std::vector<QVariant>& row, int seq, QString& seqField);
    void stageTeams();
    QByteArray resultRecord(const std::vector<QVariant>& row, bool relay, int round);
    int prepare(const QString& kind, int number);
    // Writes the label into the diskette's set and puts the set in place.
    void closeDisk(sys::FileSet& disk, const QString& labelPath, int number, const QString& identity);
    void commitDisk(sys::FileSet& disk, const QString& labelPath);
    void writeEventList(sys::FileSet& disk, const QString& vado);
    void writeRecordFiles(sys::FileSet& disk, const QString& vado);
    void writeAffiliations(sys::FileSet& disk, const QString& vado);
    QByteArray meetLabel();
    QByteArray meetRecord();
    QByteArray conditionRecord();
    QString swimmerRef(const QVariant& number, int width);

    Staging& m_staging;
    DiskTarget& m_target;
    Progress& m_progress;
    bool m_compact;
    records::typGameSetting m_gs;
    bool m_halve = false;
    int m_swimmerCount = 0;
    int m_swimmerRows = 0;   // the swimmer register's rows, for the progress bar
    int m_teamCount = 0;
    int m_kyougi = 0;
    std::array<int, 1000> m_eventDisk{};
    std::array<int, 100> m_slotOf{};
    std::array<QString, 11> m_slotName;
    // The labels this run wrote, with their time, to know its diskettes again.
    struct Written { QString path; QDateTime time; };
    QList<Written> m_labels;
    bool holdsOwnDisk(const QString& folder) const;
    QStringList m_written;
    struct EntryRow { QVariant stroke, distance, time, classNo; };
    std::unordered_map<int, std::vector<EntryRow>> m_entries;
    // The sequence number of each swimmer given one, as its staging row holds it.
    std::unordered_map<int, int> m_seqOf;
};

enum class CopyEnd {
    Done,      // the set is complete ("処理を完了しました。")
    Stopped,   // a prompt cancelled, a diskette refused or the stop button ("処理を中止しました。")
    Failed,    // an error, shown; no success reported
};

// One copy run: the meet is held exclusively while the target folder is
// checked and the set is written, and open shared again after every ending;
// the closing message is shown after that. The staging rows live in a work
// file of the run's own.
CopyEnd copyMeet(DiskTarget& target, Progress& progress, bool compact);

} // namespace transfer
