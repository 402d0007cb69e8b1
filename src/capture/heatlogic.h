#pragma once
// Result capture without its window: what one heat of one event is, how its
// rows of 記録マスター are loaded into the capture grids' cells, how the heat
// is ranked, how a time is marked against the records, and how the heat is
// stored under its write lock. The capture window (frmKSetOnline) moves
// these between its grids and the functions below.
#include "core/records/gamesetting.h"
#include "core/records/progsetting.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace capture {

// Columns of the heat grid vasOnline.
enum HeatCol : int {
    hcLane = 1, hcPlace = 2, hcName = 3, hcKana = 4, hcAff = 5, hcAffKana = 6, hcLeg3 = 7, hcLeg4 = 8,
    hcOrg = 9, hcSchool = 10, hcClass = 11, hcDist = 12, hcTime = 13, hcStatus = 14, hcPlace2 = 15,
    hcLane2 = 16, hcEntrant = 17, hcSchoolSort = 18, hcClassNo = 19, hcLegCode1 = 20, hcGoalPrint = 24,
    hcGoalBoard = 25, hcGoalMark3 = 26, hcSplitPrint = 27, hcSplitBoard = 28, hcSplitMark3 = 29,
    hcLeg1School = 30, kHeatCols = 30,
};
// Columns of the lap grid vasOnlineLap.
enum LapCol : int {
    lcLane = 1, lcCounter = 2, lcFirstLap = 3, lcLastLap = 62, lcLane2 = 63, lcReaction = 64,
    lcTakeover1 = 65, lcLane3 = 68, kLapCols = 68,
};
inline constexpr int kLaps = 60;

// One heat of one event as the capture window shows it.
struct HeatEvent {
    int32_t uid = 0;
    int32_t eventNo = 0;
    int16_t heat = 0;
    int16_t heats = 0;          // 組 of the programme row: the number of heats
    bool relay = false;         // iKindTable other than 1
    int16_t laneCount = 0;      // lanes used in the event's round
    int32_t distance = 0;       // metres
    int16_t lapStep = 0;        // metres between two lap times
    int16_t sex = 0;
    QString stroke;             // 種目
    QString distanceText;       // 距離
    int16_t kindSort = 0;
    bool classesOn = false;
    int16_t optDantai = 3;      // 団体名: 1 federation, 2 organisation, 3 none
    int16_t optGakko = 4;       // 学校: 1 school and grade, 2 grade, 3 age, 4 none
    int16_t affSlot = 1;        // 選手使用所属
    QDate refDate;              // 基準日

    // 4 in individual events ("4:OPEN"), 7 in relays ("7:OPEN").
    int lastFixed() const { return relay ? 7 : 4; }
    // Lap steps of the race; 1 when the step does not divide the distance.
    int16_t finishCount() const;
    // The race has a split that is marked against records: the end of a
    // relay's first leg, or the 800 m of a 1500 m swim.
    bool hasSplit() const;
    // Metres of that split (0 when there is none).
    int32_t splitDistance() const;
    // Lap slot (1..60) at a distance in metres; 0 when the distance has none.
    static int lapSlotAt(int32_t metres);
    // Lap-grid column of the goal and of the split (0 when there is none).
    int goalColumn() const { const int s = lapSlotAt(distance); return s ? s + lcFirstLap - 1 : 0; }
    int splitColumn() const { const int s = lapSlotAt(splitDistance()); return s ? s + lcFirstLap - 1 : 0; }
};

HeatEvent funHeatEvent(const records::typProgSetting& prog, const records::typGameSetting& game, int16_t heat);

// The fixed entries of the status list.
QStringList funStatusEntries(bool relay);

// ---- loading ------------------------------------------------------------------

// What one lane of the heat shows after a load: every data cell of both grid
// rows (columns 1, 16, 63 and 68, the lane numbers, are the layout's).
struct LaneLoad {
    int16_t lane = 0;
    bool hasRow = false;               // the heat has a row for the lane
    std::array<QString, kHeatCols + 1> heat{};
    std::array<QString, kLapCols + 1> lap{};
    int statusIndex = -1;              // selected entry of the status list; -1 none
    QStringList markEntries;           // status-list entries after the fixed ones
    int16_t lapCounter = 1;
    // The stored status cannot be shown by the list (a relay disqualified on
    // no leg 1 to 4, an unknown code): the store keeps it until the operator
    // chooses a status.
    bool keepStatus = false;
};

// Stored values of the fields a store writes, per lane, as the heat was last
// read or written by this window: a store compares them with the rows before
// it writes, so that what another terminal stored meanwhile is not lost unseen.
struct HeatBaseline {
    bool valid = false;
    std::map<int16_t, QVariantList> lanes;   // missing lane: no row
};

// Loads lanes 1 to the lane count. False after the error box.
bool funLoadHeat(const HeatEvent& ev, std::vector<LaneLoad>& lanes, HeatBaseline& baseline);

// ---- ranking --------------------------------------------------------------------

struct RankInput {
    int16_t lane = 0;
    QString statusText;     // the status cell's text ("" none)
    QString time;           // the time cell's text
};
// Places by lane (0: no place), for the rows given.
std::map<int16_t, int> funRankHeat(const std::vector<RankInput>& rows);

// ---- record marks ---------------------------------------------------------------

struct RecordRow {
    int16_t category = 0;    // 記録区分番号 (0 priority)
    int16_t nameNo = 0;      // 記録名称番号
    QString className;       // クラス名称 of the category
    QString name;            // 記録名称
    QString kana;            // カナ
    QString time;            // 記録, marks resolved
    QString target;          // 対象
    int16_t targetSort = 5;  // school sort number of 対象 (5: everyone)
    int16_t kind = 0;        // 0 goal, 1 split
};

// The records of the event: goal records, then split records. False after
// the error box (the rows read before it are kept).
bool funLoadNewRec(const HeatEvent& ev, std::vector<RecordRow>& rows);

// Print marks ("大会新", "大会ﾀｲ" ...) and board marks, 10 bytes each, of one
// time against the records of one kind that apply to the school level and class.
struct Marks {
    QString print;
    QString board;
    int count = 0;
};
Marks funMarkTime(const std::vector<RecordRow>& records, int kind, const QString& time, int16_t schoolSort,
                  int16_t classNo, bool classesOn);

// The status list after a goal time was marked: the entry to select and the
// mark entries, from the entry selected before and the print marks.
struct StatusChoice {
    int selected = 0;
    QStringList markEntries;
};
StatusChoice funStatusAfterMarks(int selectedBefore, int lastFixed, const QString& printMarks);

// ---- storing ------------------------------------------------------------------

// What a store writes for one lane, read off the grids in lane order.
struct LaneStore {
    int16_t lane = 0;
    std::array<QString, kLaps> laps{};   // lap-grid cells 3..62
    QString goalShown;                   // the heat grid's time cell
    QString reaction;
    std::array<QString, 3> takeover{};
    int statusIndex = -1;
    bool keepStatus = false;
    QString goalPrint, goalBoard, splitPrint;
    int16_t lapCounter = 1;
};

enum class StoreResult {
    Stored,     // every lane written and committed
    Refused,    // the heat's lock is held by another store (message shown)
    Changed,    // another terminal stored the heat after this window read it; nothing written
    Failed,     // an error stopped the store (box shown; nothing written)
};

// Stores the lanes under the heat's lock (1016, event UID, heat) in one
// transaction. Unless overwrite, a lane whose stored fields differ from the
// baseline stops the store with Changed before anything is written (those
// lanes into `changedLanes` when given). On success the baseline holds what
// was written.
StoreResult funPutHeat(const HeatEvent& ev, const std::vector<LaneStore>& lanes, HeatBaseline& baseline,
                       bool overwrite, QList<int>* changedLanes = nullptr);

// What a store would write for the lane, as one text: a lane whose text is
// the one it had when shown was not changed in this window.
QString funLaneWritten(const HeatEvent& ev, const LaneStore& lane);

} // namespace capture
