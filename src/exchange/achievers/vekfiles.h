#pragma once
// The achievers handed to the VEKSYS entry system: SHIKIF.DAT (the disk's
// "MASTER" label), SWCOMP.TXT (swimmers), SWENT.TXT (their events and
// times), SWCTM.TXT (the main affiliation's kana and the search code) and
// SWTEAM.TXT (relay teams, one line per event), written from the work table.
#include "platform/db/dao.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace achievers {

// Results of subWriteVekFiles.
inline constexpr int16_t kVekDone = 0;
inline constexpr int16_t kVekNoSpace = -1;     // a removable destination fell below 100,000 bytes free
inline constexpr int16_t kVekStopped = -2;     // the operator stopped the run
inline constexpr int16_t kVekFailed = -999;    // failed after its message

// Below this much free space a removable destination takes no more entrants.
inline constexpr qint64 kVekMinFree = 100000;

struct VekTarget {
    QString folder;                            // where the five files go
    bool removable = false;                    // the destination is a diskette or other removable medium
    std::function<qint64()> freeBytes;         // free bytes of the destination (64-bit)
    int16_t affiliationSlot = 1;               // 選手使用所属: the slot 主所属 4 stands for
    std::function<void(const QString&)> showNumber;   // "登録No. " + number
    // Shown with its maximum before the first entrant, advanced by one per
    // entrant, hidden (maximum 0) at the end.
    std::function<void(int maximum, int value)> progress;
    std::function<bool()> stopRequested;       // asked before each entrant
};

// Writes the five files of the work table's entrants. Every file is
// written under a temporary name in the folder and renamed when all are
// complete: a run that stops or fails leaves the folder as it was. The
// earlier SHIKIF.DAT is removed before the first rename and the new one
// placed last, so a folder holds a whole set with its label, or files
// without one. Swimmers and relay teams are read from the open meet.
int16_t subWriteVekFiles(dao::Database work, const VekTarget& target);

} // namespace achievers
