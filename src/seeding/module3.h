#pragma once
// The seeding module: reads an event and its entrants (or the earlier
// round's results) from the open meet, plans the heats in memory
// (seedplan.h) and writes the heat-and-lane rows of 記録マスター.
//
// Writing: every message is shown outside a transaction. The rows of an
// event are written in one transaction that takes the meet's write lock at
// once and first checks that the event's heat rows are still what the
// operator saw when asked; another terminal's seeding in between is offered
// as "他の端末で内容が変更されています。上書きしますか？" instead of being
// overwritten silently.
#include "seeding/seedplan.h"

#include "platform/db/dao.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Module3 {

// Results of funYosenHan.
enum : int16_t { hanSeeded = 1, hanNotSeeded = 2, hanFailed = 3 };

// A fingerprint of the heat rows of the events (in that order); rows, when
// given, gains the number of rows.
QString heatRowsStamp(const std::vector<int32_t>& uids, qint64* rows = nullptr);
// Whether the event has any heat row.
bool hasHeatRows(int32_t uid);

// ---- preliminary heats and timed finals ----

// The entrants of events (エントリー, and チームマスター for relays) that
// take part, read in one pass, so that seeding several events in a row does
// not scan the entries once per event.
class EntrantPool {
public:
    // Every entrant of the meet.
    void load();
    // Only the entrants of one sex, stroke and distance.
    void load(int16_t sex, const QString& stroke, const QString& distance);
    // The entrants of an event: its sex, stroke and distance, and when
    // classes are on, one of the classes given. A Null number raises the
    // runtime error 94.
    std::vector<Entrant> pick(bool relay, int16_t sex, const QString& stroke, const QString& distance, bool classesOn,
                              const std::vector<int16_t>& classes) const;

private:
    struct Row {
        QVariant number;
        QString time;
        QVariant classNo;
    };
    // The rows of one sex, stroke and distance in the order read, and their
    // places by whole class number (a class of any other form goes with the
    // Nulls to `unclassed`), so that an event of one class reads only its
    // class's rows.
    struct Group {
        std::vector<Row> rows;
        QHash<qint64, std::vector<qsizetype>> byClass;
        std::vector<qsizetype> unclassed;
    };
    void read(const QString& where, const dao::Params& params);
    QHash<QString, Group> m_rows;   // by relay, sex, stroke and distance
};

// What the preliminary seeding of one event reads before it plans.
struct PrelimEvent {
    int32_t uid = 0;
    int32_t eventNo = 0;
    int lanes = 0;            // b
    LaneFlags usable{};
    bool relay = false;
    bool classes = false;
    PrelimOptions options;
    std::vector<Entrant> entrants;   // in seeding order
};

// What every event of one seeding run reads alike: 大会設定, the lane
// table, the classes seeded together and the kinds of the strokes, each
// read when the first event needs it and kept for the run.
class SeedSettings {
public:
    SeedSettings();
    ~SeedSettings();
    SeedSettings(const SeedSettings&) = delete;
    SeedSettings& operator=(const SeedSettings&) = delete;
    struct Data;
    Data& data() { return *m_d; }

private:
    std::unique_ptr<Data> m_d;
};

// Reads the event, the settings, the lanes and the entrants. False after a
// message; result then holds hanNotSeeded or hanFailed.
// The entrants come from the pool when one is given, the settings from
// those of the run when given.
bool readPrelimEvent(int32_t uid, PrelimEvent& ev, int16_t& result, const EntrantPool* pool = nullptr,
                     SeedSettings* settings = nullptr);

// Writes the planned heats of the event (and its heat count) inside the
// caller's transaction; throws on a failure.
void writePrelimRows(const PrelimEvent& ev, const HeatGrid& grid);

// Seeds one event from its entries with the meet's stored options.
// onSeeded(heats) runs after a successful seeding (the programme list
// marks the row). Returns hanSeeded, hanNotSeeded or hanFailed.
int16_t funYosenHan(int32_t uid, const std::function<void(int heats)>& onSeeded = {},
                    const EntrantPool* pool = nullptr);

// Seeds several events in order, as the preliminary seeding window does:
// each is read, planned and agreed to in turn (its warnings and question
// shown), a failure (hanFailed) stops the reading there, and then every
// event planned is written in one transaction, so a seeding of many events
// syncs the meet file once. One result per event tried (events after a
// failure get none); onSeeded(uid, heats) runs for each event written.
std::vector<int16_t> funYosenHanList(const std::vector<int32_t>& uids,
                                     const std::function<void(int32_t uid, int heats)>& onSeeded = {},
                                     const EntrantPool* pool = nullptr);

// ---- results of an earlier round ----

// One row of the source round's results as the final seeding window lists it.
struct ResultRow {
    Ranked ranked;
    QString name;
    QString className;   // クラス名称, right-trimmed
};

// The valid results of the round (status 0 or Null, a swimmer, a goal),
// ranked by goal text, heat and lane; classNo 0 lists every class, another
// number that class and the rows without a class. False after a message.
bool readRoundResults(const QString& proc, int32_t uid, int16_t classNo, std::vector<ResultRow>& rows);

// ---- swim-off, final and semi-final ----

// Creates the swim-off event of the group's members (indexes into list)
// with their tied time, in a transaction of its own; the message naming
// the new event follows the commit. False after a message (nothing kept).
bool funSwimOff(const std::vector<Ranked>& list, const std::vector<int>& members, const QString& tiedTime,
                int32_t eventUid, int32_t earlierUid);

// Seeds a final (and a B final, bUid > 0) from the ranked list. seenStamp:
// heatRowsStamp({finalUid, bUid}) as the window saw it when it asked about
// existing rows; empty to take the rows as they are at the start.
bool funKessyouHan(const std::vector<Ranked>& list, int32_t earlierUid, int32_t bUid, int32_t finalUid,
                   const QString& seenStamp = QString());

// Seeds a semi-final from the ranked list (bUid is 0 from the window).
bool funJunKetuHan(const std::vector<Ranked>& list, int32_t earlierUid, int32_t bUid, int32_t semiUid,
                   const QString& seenStamp = QString());

// Lanes used by a round's 予決 text (10 for a round without its own count).
int lanesForRound(const QString& yoketu, const std::array<int16_t, 23>& iOpt);

} // namespace Module3
