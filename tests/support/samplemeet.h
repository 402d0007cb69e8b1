#pragma once
// A realistic meet for end-to-end tests and benchmarks, built the same way on
// every run: two days, about 120 event rows (heats and finals, timed finals,
// relays, two classes), 2,000 swimmers in 150 affiliations, 8,000 entries,
// relay teams with legs, and results for the first day's heats.
#include "core/db/schema.h"
#include <QString>
#include <map>
#include <vector>

namespace samplemeet {

struct Options {
    quint64 seed = 20260725;
    int swimmers = 2000;
    int affiliations = 150;      // at most 150
    int entriesPerSwimmer = 4;
};

struct Summary {
    int events = 0;          // プログラム rows
    int swimmers = 0;
    int affiliations = 0;
    int entries = 0;
    int teams = 0;
    int heatRows = 0;        // 記録マスター rows
    int resultRows = 0;      // heat rows holding a goal time
};

// The rows of the sample meet by table. 大会設定 and mt1000 hold the one row
// that replaces the template's row.
struct Data {
    std::map<QString, std::vector<schema::Row>> tables;
    Summary summary;
};

Data build(const Options& options = {});

// Writes the sample into the process-wide open meet (gdbMeet): replaces the
// settings and counter rows and appends every other row in one transaction.
// Returns false and sets error on failure, leaving the meet as it was.
bool fill(const Data& data, QString* error = nullptr);

// Copies the template of the program folder to folder/SwimNN.mdb, opens it as
// the process-wide meet and fills it. The meet stays open.
bool makeSampleMeet(const QString& folder, int meetNo, const Options& options = {},
                    Summary* summary = nullptr, QString* error = nullptr);

// For programs run outside ctest (benchmarks): when no program folder is
// set, it is MARLUNE_PROGRAM_DIR, else build/bin beside the program's own
// build folder.
void useBuildProgramDir();
// makeSampleMeet for such programs: a failure is told on stderr and ends
// the program.
Summary makeSampleMeetOrAbort(const QString& folder, int meetNo = 1, const Options& options = {});

// The race time text of hundredths ("   28.45", " 1:02.33").
QString timeText(int hundredths);

} // namespace samplemeet
