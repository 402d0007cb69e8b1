#pragma once
// Choosing the achievers into the work table: the special slot (swimmers and
// relay teams picked by hand, with their own entries), every race time of any
// round that reaches a standard record, and the first places of the finals.
#include "exchange/achievers/worktable.h"
#include "platform/db/dao.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace achievers {

// The meet's result rows, read once for a whole selection.
struct MeetResults;

// The judging options of the window: 1 chosen or ticked, 2 not.
struct JudgeOptions {
    int16_t precision = 1;     // 1 to 1/10 s, 2 to 1/100 s
    int16_t split1500 = 1;     // the 800 m split of the 1500 m freestyle counts
    int16_t relayFirst = 1;    // the first leg of freestyle relays counts
    int16_t medleyFirst = 1;   // the first leg of medley relays counts
};

// One selection: what the window lends the steps, and what they leave.
struct Selection {
    explicit Selection(WorkTable& w) : work(w) {}
    WorkTable& work;
    bool classes = false;          // the meet uses classes
    JudgeOptions judge;
    QString topN;                  // the text of the top-N box
    Standard standard;             // the standard in hand
    int32_t outCount = 0;          // rows written (special slot: entrants)
    QString caption;               // title of the error boxes
    std::function<void(const QString&)> showCount;    // "抽出者  " + count
    std::function<void(const QString&)> showNumber;   // "登録No. " + number
    // Read by the first step that needs them; runSelection reads them anew.
    std::shared_ptr<const MeetResults> results;
};

// The standard records that take part: category 100 in a meet without
// classes, 101 and above with classes, in the table's order.
std::vector<Standard> loadStandards(bool classes);
// The standard of the current row of a 新記録 recordset.
Standard subLoadStdRecord(const dao::Recordset& rs, bool classes);

// The special slot: result -1 nothing picked, 0 selected, -999 failed after
// its message.
void funSelectSpecialSwimmers(Selection& s, const QList<int32_t>& picked, int16_t& result);
void funSelectSpecialTeams(Selection& s, const QList<int32_t>& picked, int16_t& result);
// The selection from results for s.standard; flag -1 once a pass starts.
// Errors are shown and end the step; the flag is never anything but 0 or -1.
void funSelectByTime(Selection& s, int16_t& flag);
void funSelectTopN(Selection& s, int16_t& flag);

// Whether a race time passes the prepared standard (funTimeCnv mode 6 of
// it) at the precision: equal or faster, hundredths cut at 1/10 s.
bool passesStandard(const QString& preparedStandard, const QString& raceTime, int16_t precision);

enum class SelectEnd {
    Done,            // every step ran (outCount may be 0)
    SpecialFailed,   // a special-slot step failed after its message
    Stopped,         // the operator stopped it
    Failed,          // the work file could not keep the rows (its message shown): the table holds
                     // what it held before
};
// The whole selection of a run or a print: the table emptied, the special
// slot, then both result methods for every standard. stop is asked between
// standards.
SelectEnd runSelection(Selection& s, const QList<int32_t>& swimmers, const QList<int32_t>& teams,
                       const std::vector<Standard>& standards, const std::function<bool()>& stop = {});

} // namespace achievers
