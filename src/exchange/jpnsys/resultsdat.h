#pragma once
// RESULTS.DAT, the results file of the federation's records system: one
// CP932 line per swimmer or relay team placed in a lane of the chosen events,
// 40 row fields each followed by "," and 60 lap fields joined by ",", CR LF.
// It always travels with the meet header, copied beside it as Games.Dat.
#include "core/records/gamesetting.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace jpnsys {

// The file's own code tables (not the programme's round codes): kind 1
// round, 2 stroke, 4 distance; an empty text gives 0.
int16_t funJPNCodeOf(int16_t kind, const QString& text);

// School level 0..5 of a school text; a 専 school's years 4 and up are
// counted again from 1 (the year text is changed then).
int16_t funJPNSchoolCode(const QString& school, QString& year);

inline constexpr int kResultRowFields = 40;
inline constexpr int kResultLapFields = 60;

// What the output window lends the writer.
struct ResultsTarget {
    std::function<void(const QString&)> showStatus;    // Label3
    std::function<void(const QString&)> showCurrent;   // Label4
    std::function<void(int maximum, int value)> progress;
    // Diskette mode: asks for diskette n and checks it; false stops the run.
    std::function<bool(int diskNo)> nextDisk;
    // Diskette mode: free bytes on the diskette.
    std::function<qint64()> diskFree;
    // Checked between events: true stops the run (the operator's stop).
    std::function<bool()> stopRequested;
};

struct ResultsRequest {
    QList<int32_t> events;          // event numbers, in output order
    QString folder;                 // destination folder (diskette mode: the diskette's folder)
    bool diskette = false;
    QString headerPath;             // the saved NNGames.Dat
    QString programFolder;          // a diskette here is refused
    records::typGameSetting setting;
};

// Writes Games.Dat and RESULTS.DAT; returns 0 when every event was
// processed, -1 when the run stopped (its message shown). Each file is written
// under a temporary name beside its target and renamed when its diskette or
// the folder is complete: a stopped or failed run leaves what stood there.
int16_t subWriteResultsDat(const ResultsRequest& request, const ResultsTarget& target);

} // namespace jpnsys
