#pragma once
// Reading a transfer diskette set into the staging table: the diskettes are
// asked for in the order 大会１, 大会２ (大会３ for a large meet), 競技１,
// 競技２ ...; each is a folder the operator picks (a mount point of
// removable media or any folder). The set is only read: nothing is created,
// written or deleted in it.
#include "exchange/transfer/progress.h"
#include "exchange/transfer/staging.h"

#include <QString>
#include <array>

namespace transfer {

// Where the first diskette is, and how the diskettes are checked.
struct DiskSource {
    QString folder;           // the folder chosen in the window; each prompt starts there and moves it
    bool skipPrompt = false;  // set by a choice in the window: the next check asks nothing, once
    bool kz = false;          // ＫＺ版: 競技 diskettes pass without their numbered label
    QString caption;          // title of the boxes
};

// The prompt for a diskette: "大会１フロッピーをドライブに挿入してください。".
QString diskPrompt(const QString& diskName, int number);

class DiskReader {
public:
    DiskReader(Staging& staging, DiskSource& source, Progress& progress);

    // 0 when the staging table is ready; -1 when the run must stop (a
    // prompt cancelled, a 大会 diskette refused, the operator not going on
    // after a 競技 diskette). A malformed file throws FileDamage, a stop
    // Stopped; the messages of refused diskettes are shown here.
    int read();

    // True when disk 大会１ had no MCOMPT.DAT.
    bool ver2() const { return m_ver2; }

    // The diskette check: asks for the diskette (unless the skip flag is
    // set), looks at the folder and at the label record of SHIKIF.DAT.
    // True with the folder of its files when it passes.
    bool checkDisk(const QString& diskName, int number, const QString& labelWord, QString& filesFolder);

private:
    struct EventEntry {
        int disk = 0;       // the 競技 diskette of its results, 0 none
        int round = 0;      // exchange round code, -1 when not a digit
        int heats = 0;
    };
    void readTaikai1(const QString& dir);
    void readSwimmers(const QString& dir, int bound, int offset);
    void readResults(const QString& dir, int disk);
    bool anyEventOn(int disk) const;

    Staging& m_staging;
    DiskSource& m_source;
    Progress& m_progress;
    bool m_ver2 = false;
    int m_swimmerCount = 0;
    std::array<EventEntry, 601> m_events{};
    int m_lanesPrelim = 0, m_lanesTimed = 0, m_lanesFinal = 0;
    int m_lastRecordsPerHeat = 0;
    int m_running = 1;
};

} // namespace transfer
