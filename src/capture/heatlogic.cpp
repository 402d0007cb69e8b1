/*
 * Loads, ranks, marks and stores the rows of one heat in 記録マスター. funHeatEvent derives a HeatEvent
 * from the program and game settings, and every other call takes that event. funLoadHeat fills one
 * LaneLoad per lane and records each lane's stored fields in a HeatBaseline. funPutHeat later
 * compares those fields with the rows as they stand, inside a transaction, to detect writes made
 * by other terminals. funRankHeat places the lanes by status and time, and funLoadNewRec and
 * funMarkTime compare times against stored records to produce the record marks.
 */
#include "capture/heatlogic.h"

#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "core/records/lookups.h"
#include "core/records/marks.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"

#include <algorithm>

namespace capture {

namespace {

QString text(const QVariant& v) { return funNullCnv(v, ncText, 0).toString(); }
// A null value gives `fallback`, so the caller chooses what a missing column means.
int16_t integer(const QVariant& v, int16_t fallback) { return int16_t(funNullCnv(v, ncInteger, fallback).toInt()); }
QString fixed(const QVariant& v, int width) { return funNullCnv(v, ncFixedText, int16_t(width)).toString(); }
// A null, blank or unconvertible value gives 0, which the loader reads as "no entrant".
int32_t number32(const QVariant& v)
{
    try {
        return vb::IsNull(v) || vb::Trim(vb::CStr(v)).isEmpty() ? 0 : vb::CLng(v);
    } catch (const vb::Error&) {
        return 0;
    }
}

// The display form of a stored time: marks resolved, "no time" blank.
QString shownTime(const QVariant& v) { return funTimeCnv(7, funTimeCnv(1, text(v))).left(8); }

// Fields a store writes, in this order (the baseline compares them).
const char* const kStoreFields[] = {
    "ゴール", "中間記録", "事由入力ステータス", "棄権印刷マーク", "棄権電光マーク", "失格泳者",
    "新記録印刷マーク", "新記録電光マーク", "中間新記録マーク", "ラップ１", "ラップ２", "ラップ３",
    "リアクション", "引継ぎ１", "引継ぎ２", "引継ぎ３", "LapCount",
};

const QStringList& storeFieldNames()
{
    // Built once, on first use; each index into this list is the same index in every baseline
    // field list.
    static const QStringList names = [] {
        QStringList n;
        for (const char* f : kStoreFields)
            n << QString::fromUtf8(f);
        return n;
    }();
    return names;
}

// The stored fields of the current row, by name, or from column `first` on
// where the recordset selects them in kStoreFields order.
QVariantList storedFields(const dao::Recordset& rs, int first = -1)
{
    QVariantList out;
    out.reserve(storeFieldNames().size());
    for (int i = 0; i < storeFieldNames().size(); ++i) {
        // openHeatForStore selects 水路 first, so funPutHeat passes 1 and reads the fields by
        // position.
        const QVariant v = first >= 0 ? rs.Value(first + i) : rs.Value(storeFieldNames()[i]);
        // Null and an empty text are one value to the operator.
        out.push_back(vb::IsNull(v) ? QVariant(QString()) : QVariant(v.toString()));
    }
    return out;
}

dao::Recordset openHeat(const HeatEvent& ev, dao::RecordsetType type)
{
    // Selects every column, because loading also reads entrant, class and leg columns that a store
    // never writes.
    return gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 記録マスター WHERE UID = ? AND 組 = ?"), type,
                                 dao::Params{ev.uid, ev.heat});
}

// The columns a store reads and writes: 水路, then kStoreFields in order.
dao::Recordset openHeatForStore(const HeatEvent& ev)
{
    static const QString sql = [] {
        QString cols = QStringLiteral("水路");
        for (const char* f : kStoreFields)
            cols += QStringLiteral(", ") + QString::fromUtf8(f);
        return QStringLiteral("SELECT ") + cols + QStringLiteral(" FROM 記録マスター WHERE UID = ? AND 組 = ?");
    }();
    // Forward-only because funPutHeat reads the rows once, in a single pass.
    return gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly, dao::Params{ev.uid, ev.heat});
}

QDate dateOf(const QVariant& v)
{
    try {
        // A null value or one that is not a date gives an invalid QDate, and a conversion error
        // does the same.
        if (vb::IsNull(v) || !vb::IsDate(v))
            return QDate();
        return vb::CDate(v).date();
    } catch (const vb::Error&) {
        return QDate();
    }
}

// Swimmer columns of an individual row (leg 0) or the name of a relay leg.
void dispKojin(const HeatEvent& ev, LaneLoad& l, int32_t swimmer, int leg)
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター WHERE 選手番号 = ?"),
                                              dao::dbOpenSnapshot, dao::Params{swimmer});
    if (rs.IsEOF())
        return;
    const QString school = text(rs.Value(QStringLiteral("学校")));
    if (leg >= 1) {
        // A leg's name goes leg + 1 columns past hcName, so leg 1 lands in hcName + 2 and leg 4 in
        // hcName + 5. Only leg 1 also sets hcLeg1School.
        l.heat[hcName + leg + 1] = text(rs.Value(QStringLiteral("氏名")));
        if (leg == 1)
            l.heat[hcLeg1School] = QString::number(records::funGet_StoC(records::codeGaku, school));
        return;
    }
    l.heat[hcName] = text(rs.Value(QStringLiteral("氏名")));
    l.heat[hcKana] = text(rs.Value(QStringLiteral("カナ")));
    // A null 主所属 reads as 4, and 4 defers to the event's affiliation slot.
    int slot = integer(rs.Value(QStringLiteral("主所属")), 4);
    if (slot == 4)
        slot = ev.affSlot;
    // A slot outside 1 to 3 names no affiliation: the cells stay empty.
    if (slot >= 1 && slot <= 3) {
        // Slot 2, for example, reads 所属名称２ and 所属名称２カナ.
        const QString field = QStringLiteral("所属名称") + QChar(u'０' + slot);
        l.heat[hcAff] = text(rs.Value(field));
        l.heat[hcAffKana] = text(rs.Value(field + QStringLiteral("カナ")));
    }
    // optDantai 1 takes the name from 加盟団体番号, 2 from 団体番号; any other value leaves hcOrg empty.
    if (ev.optDantai == 1)
        l.heat[hcOrg] = records::funGetKamei(integer(rs.Value(QStringLiteral("加盟団体番号")), 0)).trimmed();
    else if (ev.optDantai == 2)
        l.heat[hcOrg] = records::funGetDantai(integer(rs.Value(QStringLiteral("団体番号")), 0)).trimmed();
    l.heat[hcSchoolSort] = QString::number(records::funGet_StoC(records::codeGaku, school));
    switch (ev.optGakko) {
    case 1: {
        // The first two characters of 学校, followed by the grade, unless those characters are blank
        // or "一".
        const QString first = fixed(rs.Value(QStringLiteral("学校")), 2);
        if (!first.trimmed().isEmpty() && first != QStringLiteral("一"))
            l.heat[hcSchool] = first + text(rs.Value(QStringLiteral("学年")));
        break;
    }
    case 2: {
        const QString grade = text(rs.Value(QStringLiteral("学年")));
        l.heat[hcSchool] = grade.isEmpty() ? QString() : grade + QStringLiteral("年");
        break;
    }
    case 3: {
        // A swimmer without a birth date has no age to show.
        const QDate birth = dateOf(rs.Value(QStringLiteral("生年月日")));
        if (birth.isValid() && ev.refDate.isValid())
            l.heat[hcSchool] = QString::number(records::funAge(birth, ev.refDate));
        break;
    }
    default: break;
    }
}

void dispTeam(const HeatEvent& ev, LaneLoad& l, int32_t team)
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM チームマスター WHERE チーム番号 = ?"),
                                              dao::dbOpenSnapshot, dao::Params{team});
    if (rs.IsEOF())
        return;
    l.heat[hcName] = text(rs.Value(QStringLiteral("チーム名")));
    l.heat[hcKana] = text(rs.Value(QStringLiteral("ヨミガナ")));
    const int32_t org = integer(rs.Value(QStringLiteral("加盟団体番号")), 0);
    if (ev.optDantai == 1)
        l.heat[hcOrg] = records::funGetKamei(org).trimmed();
    else if (ev.optDantai == 2)
        l.heat[hcOrg] = records::funGetDantai(org).trimmed();
    const QString school = text(rs.Value(QStringLiteral("学校")));
    l.heat[hcSchoolSort] = QString::number(records::funGet_StoC(records::codeGaku, school));
    if (ev.optGakko == 1 || ev.optGakko == 2) {
        const QString s = fixed(rs.Value(QStringLiteral("学校")), 4);
        // The value "一般" shows as empty.
        l.heat[hcSchool] = s == QStringLiteral("一般") ? QString() : s;
    }
}

// The status entry of a stored status; -1 when the list has none for it.
int statusEntryOf(bool relay, int16_t status, int16_t leg)
{
    // The reverse of statusWrite. An individual status from 0 to 4 is its own entry. For a relay,
    // status 2 with leg 3 gives entry 4, and statuses 3 and 4 give entries 6 and 7.
    if (!relay || status == 0)
        return status >= 0 && status <= 4 ? status : -1;
    switch (status) {
    case 1: return 1;
    case 2: return leg >= 1 && leg <= 4 ? 1 + leg : -1;
    case 3: return 6;
    case 4: return 7;
    default: return -1;
    }
}

void showRow(const HeatEvent& ev, LaneLoad& l, const dao::Recordset& rs)
{
    const int16_t finish = ev.finishCount();
    const int16_t count = integer(rs.Value(QStringLiteral("LapCount")), 0);
    // LapCount 0 shows nothing, and the finish count shows "Fin.". Any other count is shown in
    // metres: 3 laps with a 50 m step show "150m".
    if (count == 0)
        l.heat[hcDist] = QString();
    else if (count == finish)
        l.heat[hcDist] = QStringLiteral("Fin.");
    else
        l.heat[hcDist] = QString::number(int32_t(count) * ev.lapStep) + QStringLiteral("m");
    l.heat[hcTime] = shownTime(rs.Value(QStringLiteral("ゴール")));

    const int16_t status = integer(rs.Value(QStringLiteral("事由入力ステータス")), 0);
    const int16_t leg = integer(rs.Value(QStringLiteral("失格泳者")), 0);
    l.statusIndex = statusEntryOf(ev.relay, status, leg);
    // A status that the list cannot show is kept, so writeLane leaves the stored status and mark
    // fields as they are.
    l.keepStatus = l.statusIndex < 0;

    l.heat[hcGoalPrint] = fixed(rs.Value(QStringLiteral("新記録印刷マーク")), 30);
    l.heat[hcGoalBoard] = fixed(rs.Value(QStringLiteral("新記録電光マーク")), 30);
    l.heat[hcSplitPrint] = fixed(rs.Value(QStringLiteral("中間新記録マーク")), 30);
    // The goal marks are split into three entries of 10 bytes each. A row with no status of its
    // own then selects the first mark entry after the fixed statuses.
    if (!l.heat[hcGoalPrint].trimmed().isEmpty()) {
        for (int k = 1; k <= 3; ++k)
            l.markEntries << funMidB(l.heat[hcGoalPrint], (k - 1) * 10 + 1, 10);
        if (status == 0)
            l.statusIndex = ev.lastFixed() + 1;
    }

    // Three 180-wide fields make 540 characters, read as 9-character slots, so lap k starts at
    // offset (k - 1) * 9.
    const QString laps = fixed(rs.Value(QStringLiteral("ラップ１")), 180) + fixed(rs.Value(QStringLiteral("ラップ２")), 180) +
                         fixed(rs.Value(QStringLiteral("ラップ３")), 180);
    for (int k = 1; k <= kLaps; ++k) {
        const QString t = funTimeCnv(7, funTimeCnv(1, laps.mid((k - 1) * 9, 9))).left(8);
        l.lap[lcFirstLap + k - 1] = t.trimmed().isEmpty() ? QString() : t;
    }
    l.lap[lcReaction] = text(rs.Value(QStringLiteral("リアクション")));
    for (int n = 0; n < 3; ++n)
        l.lap[lcTakeover1 + n] = text(rs.Value(QStringLiteral("引継ぎ") + QChar(u'１' + n)));
    // A null or zero LapCount gives a lap counter of 1.
    int16_t counter = integer(rs.Value(QStringLiteral("LapCount")), 1);
    l.lapCounter = counter == 0 ? 1 : counter;
}

} // namespace

// ---- the event --------------------------------------------------------------------

int16_t HeatEvent::finishCount() const
{
    // A step of zero or less, a distance of zero or less, or a distance the step does not divide
    // gives 1; 200 m with 50 m steps gives 4.
    if (lapStep <= 0 || distance <= 0 || distance % lapStep != 0)
        return 1;
    const int32_t n = distance / lapStep;
    return n >= 1 && n <= 32767 ? int16_t(n) : 1;
}

bool HeatEvent::hasSplit() const { return splitDistance() > 0; }

int32_t HeatEvent::splitDistance() const
{
    // Found by what the split means, not by code-table numbers: the end of a
    // relay's first leg, and the 800 m of a 1500 m swim.
    if (relay)
        return distance >= 100 && distance % 4 == 0 ? distance / 4 : 0;
    return distance == 1500 ? 800 : 0;
}

int HeatEvent::lapSlotAt(int32_t metres)
{
    // Each slot covers 25 m, so 800 m is slot 32; a slot outside 1 to kLaps gives 0.
    const int32_t s = metres / 25;
    return s >= 1 && s <= kLaps ? int(s) : 0;
}

HeatEvent funHeatEvent(const records::typProgSetting& prog, const records::typGameSetting& game, int16_t heat)
{
    HeatEvent ev;
    ev.uid = prog.UID;
    ev.eventNo = prog.競技番号;
    ev.heat = heat;
    ev.heats = prog.組;
    ev.relay = prog.iKindTable != 1;
    // The lane count comes from the game option indexed by round (1 to 7), is 0 for any other
    // round, and is then clamped to 0 to 10.
    ev.laneCount = prog.iRound >= 1 && prog.iRound <= 7 ? game.iOpt[size_t(prog.iRound)] : 0;
    ev.laneCount = std::clamp<int16_t>(ev.laneCount, 0, 10);
    ev.distance = prog.lDistance;
    ev.lapStep = game.iLapStep;
    ev.sex = prog.性別;
    ev.stroke = prog.種目;
    ev.distanceText = prog.距離;
    ev.kindSort = prog.iKindSort;
    ev.classesOn = game.クラス分け;
    ev.optDantai = game.iOpt[records::optDantai];
    ev.optGakko = game.iOpt[records::optGakko];
    ev.affSlot = game.iOpt[records::optShozoku];
    // Tries the "yyyy/MM/dd" form first and falls back to a general date conversion.
    ev.refDate = QDate::fromString(game.基準日.trimmed(), QStringLiteral("yyyy/MM/dd"));
    if (!ev.refDate.isValid())
        ev.refDate = dateOf(game.基準日);
    return ev;
}

// A status entry is an index into these lists, and the entry after the last fixed one begins the
// mark entries.
QStringList funStatusEntries(bool relay)
{
    if (relay)
        return {QStringLiteral("0:"), QStringLiteral("1:棄権"), QStringLiteral("2:失格１"), QStringLiteral("3:失格２"),
                QStringLiteral("4:失格３"), QStringLiteral("5:失格４"), QStringLiteral("6:途中棄権"), QStringLiteral("7:OPEN")};
    return {QStringLiteral("0:"), QStringLiteral("1:棄権"), QStringLiteral("2:失格"), QStringLiteral("3:途中棄権"),
            QStringLiteral("4:OPEN")};
}

// ---- loading ------------------------------------------------------------------------

bool funLoadHeat(const HeatEvent& ev, std::vector<LaneLoad>& lanes, HeatBaseline& baseline)
{
    // Cleared before loading begins, and `valid` is set only as the last step, so a load that
    // stops early leaves a baseline that funPutHeat rejects.
    lanes.clear();
    baseline = HeatBaseline();
    return TrapErrors(QStringLiteral("GetKirokuData"), [&] {
        // Every lane starts from nothing, so no cell of the heat shown before
        // can be stored with this one.
        for (int16_t i = 1; i <= ev.laneCount; ++i) {
            LaneLoad l;
            l.lane = i;
            // A lane without a row still shows a lap counter of 1.
            l.lap[lcCounter] = QStringLiteral("1");
            lanes.push_back(l);
        }
        dao::Recordset rs = openHeat(ev, dao::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int16_t lane = integer(rs.Value(QStringLiteral("水路")), 0);
            if (lane < 1 || lane > ev.laneCount)
                continue;    // reserves and lanes not used in this round
            if (baseline.lanes.count(lane))
                continue;    // the first row of a lane counts
            // Recorded by field name before showRow, as the row is stored.
            baseline.lanes[lane] = storedFields(rs);
            LaneLoad& l = lanes[size_t(lane - 1)];
            l.hasRow = true;
            showRow(ev, l, rs);
            l.lap[lcCounter] = QString::number(l.lapCounter);
            const int32_t entrant = number32(rs.Value(QStringLiteral("選手番号")));
            // A row without an entrant still shows its times and status, but no names.
            if (entrant == 0)
                continue;
            const int16_t classNo = integer(rs.Value(QStringLiteral("クラス番号")), 0);
            l.heat[hcEntrant] = QString::number(entrant);
            l.heat[hcClassNo] = QString::number(classNo);
            l.heat[hcClass] = classNo != 0 ? records::funGetClassNameByNo(classNo) : QString();
            if (!ev.relay) {
                // Each name lookup runs in its own TrapErrors call, so the loop goes on to the
                // next lane after it returns.
                TrapErrors(QStringLiteral("Disp_Kojin"), [&] { dispKojin(ev, l, entrant, 0); });
                continue;
            }
            TrapErrors(QStringLiteral("Disp_Team"), [&] { dispTeam(ev, l, entrant); });
            std::array<int32_t, 4> legs{};
            for (int k = 1; k <= 4; ++k) {
                // Reads the columns 第１泳者 to 第４泳者; a leg of 0 is skipped and its cells stay empty.
                legs[size_t(k - 1)] = number32(rs.Value(QStringLiteral("第") + QChar(u'０' + k) + QStringLiteral("泳者")));
                if (legs[size_t(k - 1)] == 0)
                    continue;
                l.heat[hcLegCode1 + k - 1] = QString::number(legs[size_t(k - 1)]);
                TrapErrors(QStringLiteral("Disp_Kojin"), [&] { dispKojin(ev, l, legs[size_t(k - 1)], k); });
            }
            if (ev.optGakko == 3)
                l.heat[hcSchool] = QString::number(records::funCalcYear_Team(ev.refDate, legs[0], legs[1], legs[2], legs[3]));
        }
        baseline.valid = true;
    });
}

// ---- ranking --------------------------------------------------------------------------

std::map<int16_t, int> funRankHeat(const std::vector<RankInput>& rows)
{
    struct Key { QString key; int16_t lane; };
    std::vector<Key> keys;
    for (const RankInput& r : rows) {
        // The key is the status digit (9 when there is no status text), then the 8-character time
        // from funTimeCnv(8), then the lane padded to 2 characters; lane 3 ends in " 3". A blank
        // time is passed as 8 spaces.
        const QString digit = r.statusText.isEmpty() ? QStringLiteral("9")
                                                     : QString::number(ToInteger(r.statusText.left(1)));
        const QString time = funTimeCnv(8, r.time.isEmpty() ? QString(8, u' ') : r.time).left(8);
        keys.push_back({digit + time + QString::number(r.lane).rightJustified(2, u' '), r.lane});
    }
    // A stable sort on the text key. The status digit comes first, so every status 0 lane sorts
    // ahead of the others.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.key < b.key; });
    std::map<int16_t, int> places;
    int place = 0;
    QString previous;
    for (size_t q = 0; q < keys.size(); ++q) {
        const QString time = keys[q].key.mid(1, 8);
        // Equal times share a place, and the next different time takes its position in the order,
        // giving 1, 1, 3.
        if (time != previous) {
            place = int(q) + 1;
            previous = time;
        }
        // Only a status digit of 0 and a time other than 99:99.99 get a place; every other lane
        // gets 0.
        const bool ranked = time != QStringLiteral("99:99.99") && keys[q].key.at(0) == u'0';
        places[keys[q].lane] = ranked ? place : 0;
    }
    return places;
}

// ---- record marks -------------------------------------------------------------------

namespace {

void readRecords(const HeatEvent& ev, int kind, const QString& stroke, const QString& distance,
                 std::vector<RecordRow>& rows)
{
    // Records for the event's sex and its trimmed stroke and distance, with each record's name,
    // and its class when one joins.
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 新記録.記録区分番号, 新記録.記録名称番号, 新記録名称.記録名称, 新記録名称.カナ, 新記録.記録, "
                       "新記録名称.対象, クラス.クラス名称 FROM (新記録 INNER JOIN 新記録名称 ON (新記録.記録名称番号 = "
                       "新記録名称.記録名称番号) AND (新記録.記録区分番号 = 新記録名称.記録区分番号)) LEFT JOIN クラス ON "
                       "新記録名称.記録区分番号 = クラス.番号 WHERE 新記録.性別 = ? AND Trim(新記録.種目) = ? AND "
                       "Trim(新記録.距離) = ? ORDER BY 新記録.記録区分番号, 新記録.記録名称番号"),
        dao::dbOpenSnapshot, dao::Params{ev.sex, stroke.trimmed(), distance.trimmed()});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        RecordRow r;
        r.category = integer(rs.Value(0), 0);
        r.nameNo = integer(rs.Value(1), 0);
        r.name = text(rs.Value(2));
        r.kana = text(rs.Value(3));
        r.time = funTimeCnv(1, text(rs.Value(4)));
        r.target = text(rs.Value(5));
        r.className = ev.classesOn ? text(rs.Value(6)) : QString();
        const int16_t sort = records::funGet_StoC(records::codeGaku, r.target);
        // Sort 99 becomes 5, which funMarkTime treats as applying to every level.
        r.targetSort = sort == 99 ? 5 : sort;
        r.kind = int16_t(kind);
        rows.push_back(r);
    }
}

} // namespace

bool funLoadNewRec(const HeatEvent& ev, std::vector<RecordRow>& rows)
{
    rows.clear();
    // Kind 0 holds the goal records; kind 1, added below, holds the split records.
    bool ok = TrapErrors(QStringLiteral("GetNewRec"), [&] { readRecords(ev, 0, ev.stroke, ev.distanceText, rows); });
    if (!ev.hasSplit())
        return ok;
    // The split is swum in the event's own stroke (800 m of the 1500 m), or
    // in the first leg's stroke of a relay: 自由形 in the free relay, 背泳ぎ
    // leading the medley relay.
    QString stroke = ev.stroke;
    if (ev.relay)
        stroke = records::funGet_CtoS(records::codeKind, ev.kindSort == 7 ? 2 : 1);
    const QString distance = QString::number(ev.splitDistance()) + QStringLiteral("m");
    // TrapErrors runs before `&& ok`, so the split read happens even after the goal read failed,
    // and the result is true only when both succeeded.
    ok = TrapErrors(QStringLiteral("GetNewRec"), [&] { readRecords(ev, 1, stroke, distance, rows); }) && ok;
    return ok;
}

Marks funMarkTime(const std::vector<RecordRow>& records, int kind, const QString& time, int16_t schoolSort,
                  int16_t classNo, bool classesOn)
{
    Marks m;
    // Both times as hundredths: a typed time and a stored record written in
    // other forms still compare equal when they are the same time.
    const QString own = funTimeCnv(1, time);
    if (own.trimmed().isEmpty() || own.trimmed() == QStringLiteral("99:99.99"))
        return m;
    const int32_t ownHund = funTextToHund(own);
    // A time outside 0 to 3,600,000 hundredths, one hour, gets no marks.
    if (ownHund < 0 || ownHund >= 3600000)
        return m;
    const int16_t level = schoolSort == 99 ? 5 : schoolSort;
    const int16_t cls = classesOn ? classNo : 0;
    for (const RecordRow& r : records) {
        if (r.kind != kind)
            continue;
        const int16_t cat = classesOn ? r.category : 0;
        // A record counts when it targets every level or the swimmer's level, and has category 0
        // or the swimmer's class; with classes off, both sides of the class test are 0.
        if (!(r.targetSort == 5 || r.targetSort == level) || !(cat == 0 || cat == cls))
            continue;
        const QString recTime = funTimeCnv(1, r.time);
        if (recTime.trimmed().isEmpty())
            continue;
        const int32_t recHund = funTextToHund(recTime);
        if (recHund < 0 || recHund >= 3600000)
            continue;
        // A faster time is New, an equal time is Tie, and a slower one gets no mark.
        const records::RecordHit hit = ownHund < recHund    ? records::RecordHit::New
                                       : ownHund == recHund ? records::RecordHit::Tie
                                                            : records::RecordHit::None;
        if (hit == records::RecordHit::None)
            continue;
        // Each hit adds one 10-wide entry, matching the 10-byte splits in showRow and
        // funStatusAfterMarks.
        m.print += funNullCnv(r.name.trimmed() + records::funRecordSuffix(hit), ncFixedText, 10).toString();
        m.board += records::funRecordBoardMark(records::MarkWriter::Capture, r.kana, hit);
        ++m.count;
    }
    return m;
}

StatusChoice funStatusAfterMarks(int selectedBefore, int lastFixed, const QString& printMarks)
{
    StatusChoice c;
    // A fixed status chosen before is kept. Otherwise, when there are marks, the first mark entry
    // (lastFixed + 1) is chosen.
    const bool ownStatus = selectedBefore >= 1 && selectedBefore <= lastFixed;
    c.selected = ownStatus ? selectedBefore : 0;
    // Whole 10-byte entries only: 25 bytes give 2 entries.
    const int n = int(LenByte(printMarks) / 10);
    for (int k = 1; k <= n; ++k)
        c.markEntries << funMidB(printMarks, (k - 1) * 10 + 1, 10);
    if (!ownStatus && n > 0)
        c.selected = lastFixed + 1;
    return c;
}

// ---- storing ------------------------------------------------------------------------

namespace {

struct StatusWrite {
    int16_t status = 0;
    int16_t leg = 0;
    bool goalMarks = false;    // a mark entry chosen: the goal marks from it
    bool splitMarks = false;
    int markIndex = 0;
};

// The reverse of statusEntryOf. For a relay, s = 4 writes status 2 with leg 3 and keeps the split
// marks, while s = 9 writes mark entry 2 for both goal and split. Entry 0 keeps only the split
// marks.
StatusWrite statusWrite(bool relay, int s)
{
    StatusWrite w;
    const int lastFixed = relay ? 7 : 4;
    if (s <= 0) {
        w.splitMarks = true;
    } else if (s > lastFixed) {
        w.goalMarks = w.splitMarks = true;
        w.markIndex = s - lastFixed;
    } else if (!relay) {
        w.status = int16_t(s);
    } else if (s == 1) {
        w.status = 1;
    } else if (s <= 5) {
        w.status = 2;
        w.leg = int16_t(s - 1);
        // A relay disqualified after its first leg keeps the first leg's split.
        w.splitMarks = s >= 3;
    } else {
        w.status = s == 6 ? 3 : 4;
    }
    return w;
}

QString timeOrEmpty(const QString& cell)
{
    QString t = cell;
    if (t.trimmed().isEmpty())
        return QString();
    return t.rightJustified(8, u' ');
}

// Writes the lane's fields into the current row and into `fields`, the
// lane's stored values as the baseline keeps them.
using Assignments = std::vector<std::pair<QString, QVariant>>;

Assignments writeLane(const HeatEvent& ev, const LaneStore& l, QVariantList& fields)
{
    Assignments out;
    // Records the assignment and copies the value into `fields` at its kStoreFields index; a name
    // outside that list changes only the assignments.
    const auto set = [&](const QString& name, const QVariant& value) {
        out.emplace_back(name, value);
        const qsizetype i = storeFieldNames().indexOf(name);
        if (i >= 0)
            fields[i] = value.toString();
    };
    // A goal column of 0 means the event has no goal lap cell.
    QString goal = ev.goalColumn() ? timeOrEmpty(l.laps[size_t(ev.goalColumn() - lcFirstLap)]) : QString();
    // A goal time stored without laps (the line-up editor writes those) stays.
    if (goal.isEmpty())
        goal = timeOrEmpty(l.goalShown);
    set(QStringLiteral("ゴール"), goal);
    if (ev.hasSplit())
        set(QStringLiteral("中間記録"),
                    ev.splitColumn() ? timeOrEmpty(l.laps[size_t(ev.splitColumn() - lcFirstLap)]) : QString());

    if (!l.keepStatus) {
        const StatusWrite w = statusWrite(ev.relay, l.statusIndex);
        set(QStringLiteral("事由入力ステータス"), w.status);
        set(QStringLiteral("失格泳者"), w.leg);
        set(QStringLiteral("棄権印刷マーク"), records::funJiyuPrintMark(records::MarkWriter::Capture, w.status));
        set(QStringLiteral("棄権電光マーク"), records::funJiyuBoardMark(records::MarkWriter::Capture, w.status));
        // Takes 30 bytes from the chosen mark entry; markIndex 2 starts at byte 11. The 30 spaces
        // of padding make a short string still yield 30.
        const auto from = [&](const QString& marks) { return funMidB(marks + QString(30, u' '), (w.markIndex - 1) * 10 + 1, 30); };
        set(QStringLiteral("新記録印刷マーク"), w.goalMarks ? from(l.goalPrint) : QString());
        set(QStringLiteral("新記録電光マーク"), w.goalMarks ? from(l.goalBoard) : QString());
        set(QStringLiteral("中間新記録マーク"),
                    w.splitMarks ? funNullCnv(l.splitPrint, ncFixedText, 30).toString() : QString());
    }

    static const QString blankSlot(9, u' ');
    QString laps;
    laps.reserve(qsizetype(l.laps.size()) * 9 + 9);
    // Each cell becomes 9 characters: an empty cell becomes 9 blanks, any other is right-justified
    // to 8, given a trailing space and converted by funTimeCnv(2).
    for (const QString& cell : l.laps) {
        if (cell.isEmpty())
            laps += blankSlot;
        else
            laps += funTimeCnv(2, cell.trimmed().rightJustified(8, u' ').left(8) + u' ');
    }
    // Padded or cut to exactly 540 characters, so each of the three fields gets 180.
    laps = laps.leftJustified(540, u' ', true);
    for (int n = 0; n < 3; ++n)
        set(QStringLiteral("ラップ") + QChar(u'１' + n), laps.mid(n * 180, 180));
    const QString reaction = l.reaction.trimmed();
    set(QStringLiteral("リアクション"), reaction.isEmpty() ? QString(5, u' ') : reaction.rightJustified(5, u' '));
    for (int n = 0; n < 3; ++n) {
        const QString t = l.takeover[size_t(n)].trimmed();
        set(QStringLiteral("引継ぎ") + QChar(u'１' + n), t.isEmpty() ? QString(6, u' ') : t.rightJustified(5, u' '));
    }
    set(QStringLiteral("LapCount"), l.lapCounter);
    return out;
}

// One row of the lane: its fields set where it exists, added where it does not.
void storeRow(const HeatEvent& ev, int16_t lane, bool exists, const Assignments& a)
{
    dao::Params params;
    QString sql;
    sql.reserve(1024);
    // An existing row is updated by its key. A new row also receives UID, 組, 水路 and 競技番号 ahead of
    // the written fields.
    if (exists) {
        sql = QStringLiteral("UPDATE 記録マスター SET ");
        for (size_t i = 0; i < a.size(); ++i) {
            sql += (i ? QStringLiteral(", ") : QString()) + a[i].first + QStringLiteral(" = ?");
            params.add(a[i].second);
        }
        sql += QStringLiteral(" WHERE UID = ? AND 組 = ? AND 水路 = ?");
        params.add(ev.uid).add(ev.heat).add(lane);
    } else {
        QString cols = QStringLiteral("UID, 組, 水路, 競技番号"), marks = QStringLiteral("?, ?, ?, ?");
        params.add(ev.uid).add(ev.heat).add(lane).add(ev.eventNo);
        for (const auto& [name, value] : a) {
            cols += QStringLiteral(", ") + name;
            marks += QStringLiteral(", ?");
            params.add(value);
        }
        sql = QStringLiteral("INSERT INTO 記録マスター (") + cols + QStringLiteral(") VALUES (") + marks + QStringLiteral(")");
    }
    gdbMeet.Execute(sql, params);
}

} // namespace

QString funLaneWritten(const HeatEvent& ev, const LaneStore& lane)
{
    // Runs writeLane against blank fields and joins the results as name=value pairs separated by
    // 0x1f, giving the text a store of this lane would write.
    QVariantList fields(int(std::size(kStoreFields)), QString());
    QStringList values;
    for (const auto& [name, value] : writeLane(ev, lane, fields))
        values << name + QLatin1Char('=') + value.toString();
    return values.join(QChar(0x1f));
}

StoreResult funPutHeat(const HeatEvent& ev, const std::vector<LaneStore>& lanes, HeatBaseline& baseline,
                       bool overwrite, QList<int>* changedLanes)
{
    QList<int> changed;
    ui::Hourglass hourglass;
    // Only a completed funLoadHeat sets `valid`.
    if (!baseline.valid) {
        // Nothing was loaded: the grids hold no heat that could be stored.
        return StoreResult::Failed;
    }
    // The store's own transaction keeps every other terminal's writes out
    // until the commit, so the heat's lock row is only asked: a row another
    // terminal holds refuses the store, and a store that fails halfway has
    // taken nothing it could leave behind. One commit keeps the store close
    // to the bare writes.
    StoreResult result = StoreResult::Stored;
    HeatBaseline written;
    vb::Error failure(0);
    bool failed = false;
    bool began = false;
    try {
        gwsMeet->BeginTrans();
        began = true;
        // The lock row is only checked; a store refused here still ends with the rollback below.
        if (DBWrite_HeldElsewhere(LOCK_KIROKU, ev.uid, ev.heat)) {
            result = StoreResult::Refused;
        } else {
            dao::Recordset rs = openHeatForStore(ev);
            std::map<int16_t, QVariantList> before;
            auto stored = [&](int16_t lane) {
                return std::any_of(lanes.begin(), lanes.end(), [&](const LaneStore& l) { return l.lane == lane; });
            };
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const int16_t lane = integer(rs.Value(QStringLiteral("水路")), 0);
                // The first row of a lane counts, as in funLoadHeat, and lanes outside 1 to 10 are
                // skipped.
                if (lane < 1 || lane > 10 || before.count(lane))
                    continue;
                before[lane] = storedFields(rs, 1);
                // Only lanes that are about to be stored are compared with what was read, and only
                // when overwriting is off.
                if (!overwrite && stored(lane)) {
                    const auto it = baseline.lanes.find(lane);
                    if (it == baseline.lanes.end() || it->second != before[lane]) {
                        result = StoreResult::Changed;   // stored by another terminal after our read
                        changed << lane;
                    }
                }
            }
            // A lane that had a row when read but has none now counts as changed.
            if (!overwrite)
                for (const LaneStore& l : lanes)
                    if (baseline.lanes.count(l.lane) && !before.count(l.lane)) {
                        result = StoreResult::Changed;   // deleted by another terminal
                        changed << l.lane;
                    }
            rs.Close();
            if (result == StoreResult::Stored) {
                for (const LaneStore& l : lanes) {
                    const auto it = before.find(l.lane);
                    const bool exists = it != before.end();
                    // Starting from the stored values means fields kept by keepStatus stay in the
                    // new baseline as they are.
                    QVariantList fields = exists ? it->second : QVariantList(int(std::size(kStoreFields)), QString());
                    storeRow(ev, l.lane, exists, writeLane(ev, l, fields));
                    written.lanes[l.lane] = fields;
                }
            }
        }
        // Changed and Refused roll back, so no lane is written unless every lane passes.
        if (result == StoreResult::Stored)
            gwsMeet->CommitTrans();
        else
            gwsMeet->Rollback();
    } catch (const std::exception& e) {
        // A failure rolls back only when the transaction had begun.
        failure = ErrOf(e);
        failed = true;
        if (began)
            RollbackMeet();
    }
    // Messages come after the transaction has ended.
    hourglass.restore();
    // The changed lanes are returned in ascending order, and are empty for any result but Changed.
    if (changedLanes) {
        std::sort(changed.begin(), changed.end());
        *changedLanes = changed;
    }
    if (failed) {
        ShowErrBox(QStringLiteral("PutKirokuData"), failure);
        return StoreResult::Failed;
    }
    if (result == StoreResult::Refused) {
        ui::MsgBox(funLockRefusal(LOCK_KIROKU), ui::vbCritical);
        return result;
    }
    // Only lanes that were written take new baseline values, so a later store compares them with
    // what this store wrote.
    if (result == StoreResult::Stored) {
        // Lanes not stored keep what this window read of them.
        for (const LaneStore& l : lanes) {
            const auto it = written.lanes.find(l.lane);
            if (it != written.lanes.end())
                baseline.lanes[l.lane] = it->second;
        }
    }
    return result;
}

} // namespace capture
