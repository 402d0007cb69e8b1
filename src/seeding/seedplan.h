#pragma once
// The seeding engines as plans in memory: from the entrants (or the ranked
// results of an earlier round), the lanes and the options to the heat grid.
// Nothing here reads or writes the meet; module3.h does that around them.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Module3 {

// Usable flags of lanes 1..10 (index 0 is lane 1).
using LaneFlags = std::array<bool, 10>;
LaneFlags allLanes();

// Centre-out lane order of a heat of `lanes` lanes: 4, 5, 3, 6, 2, 7, 1, 8
// for eight.
std::vector<int> centreOutLanes(int lanes);

// ---- preliminary heats and timed finals ----

struct Entrant {
    int32_t number = 0;   // swimmer, or team in relay events
    QString time;         // entry time text as stored
    int16_t classNo = 0;
};

// The sort key of an entry time: its hundredths, or kNoTime when the text
// is Null, blank, "99:99.99" or not a time, so that such entrants come last.
constexpr int32_t kNoTime = 0x7fffffff;
int32_t entryTimeKey(const QString& time);

// Puts the entrants in seeding order: fastest first by hundredths (no time
// last), equal times by number; by number alone for 登録№順; with
// classFirst, the lowest class number first.
void orderEntrants(std::vector<Entrant>& entrants, bool byNumber, bool classFirst);

// The meet's seeding options (大会設定).
struct PrelimOptions {
    int16_t iHan = 1;    // 1 単純, 2 平均, 3 混合, 4 単純(逆順), 5 自由設定
    int16_t iHan1 = 1;   // 自由設定: 1 ﾀｲﾑ順, 2 登録№順
    int16_t iHan2 = 1;   // 自由設定: 1 ｾﾝﾀｰｺｰｽ, 2 水路順
    int16_t iHan3 = 1;   // 自由設定: 1 1組目, 2 最終組
    bool bAve = false;   // 数平均化
    int16_t minimum = 3; // 組内最少人数
};

enum class PlanStatus {
    Seeded,
    NoEntrant,      // 班組を行うエントリーがありません。
    NoLane,         // 割り当てる水路がありません。
    TooManyHeats,   // 100 heats or more
    MixedTooFew,    // 混合 needs 3 x L + 1 entrants
};

struct Cell {
    int32_t number = 0;   // 0: empty lane
    QString time;
    int16_t classNo = 0;
};

struct HeatGrid {
    PlanStatus status = PlanStatus::Seeded;
    int heats = 0;        // o
    int lanes = 0;        // b
    int usable = 0;       // L
    int needed = 0;       // 混合: the entrants it needs
    int placed = 0;
    std::vector<Cell> cells;   // heat-major: (heat - 1) * lanes + (lane - 1)
    const Cell& at(int heat, int lane) const { return cells[size_t((heat - 1) * lanes + lane - 1)]; }
    Cell& at(int heat, int lane) { return cells[size_t((heat - 1) * lanes + lane - 1)]; }
};

// Seeds the ordered entrants into heats of `lanes` lanes by the options.
HeatGrid planPreliminary(const std::vector<Entrant>& ordered, int lanes, const LaneFlags& usable,
                         const PrelimOptions& options);

// ---- finals and semi-finals from results ----

// One row of the ranked results list, in ranking order.
struct Ranked {
    bool ticked = false;   // 不参加
    int32_t number = 0;
    QString time;          // as listed; empty for no time
    int16_t classNo = 0;
    QString legs = QStringLiteral("0:0:0:0");
};

// One seeded swimmer or reserve (index into the ranked list).
struct Seat {
    int entry = -1;        // -1: empty lane
    QString mark;          // tie mark "*a" ...
};

// A group for a swim-off: indexes into the ranked list, in ranking order.
struct SwimOffGroup {
    std::vector<int> members;
    QString time;
};

struct FinalPlan {
    PlanStatus status = PlanStatus::Seeded;   // Seeded or NoLane
    int lanes = 0;          // G
    int heats = 1;          // 1 the final only, 2 with the B final
    // [0] the final, [1] the B final; lanes 1..G at index lane - 1.
    std::array<std::vector<Seat>, 2> heat;
    std::vector<Seat> reserves;
    bool reservesToB = false;
    std::vector<QString> marks;   // tie mark of every list entry
    std::optional<SwimOffGroup> heatCut;      // asked right after the placement
    std::optional<SwimOffGroup> reserveCut;   // asked after the reserves
};

// finalRound / bRound: the trimmed 予決 of the final and of the B final
// ("" when there is none).
FinalPlan planFinal(const std::vector<Ranked>& list, int lanes, const LaneFlags& usable,
                    const QString& finalRound, const QString& bRound);

struct SemiPlan {
    PlanStatus status = PlanStatus::Seeded;   // Seeded or NoLane
    int lanes = 0;     // c
    int heats = 1;     // H
    // heat[h - 1], lanes 1..c at index lane - 1.
    std::vector<std::vector<Seat>> heat;
    std::vector<Seat> reserves;
    std::optional<SwimOffGroup> cut;
};

// seedLanes: the per-lane seeding flags (sHanLane); lanes whose flag is off
// are passed over in the centre-out order.
SemiPlan planSemiFinal(const std::vector<Ranked>& list, int lanes, const LaneFlags& seedLanes);

// ---- swim-off ----

// The lanes 1..10 of a swim-off for `count` swimmers over the usable lanes,
// centre-out from lane 5; empty when count exceeds the usable lanes.
std::vector<int> swimOffLanes(int count, const LaneFlags& usable);

} // namespace Module3
