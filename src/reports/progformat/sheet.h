#pragma once
// What the four programme-format sheets share: the call's options and meet
// settings, the chosen events, the lanes of a round, a heat's rows matched to
// its lanes with their places, the texts of the lane-line columns and the
// two event headers.
#include "reports/common/resultrows.h"
#include "reports/mdlreport.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace reports::progformat {

// One event of the selection, in event-number order.
struct Event {
    int32_t uid = 0;
    QVariant kyogiNo, printNo, sex, distance, stroke, classNo, className, iTable;
    QString roundText;      // 予決 as stored
    QString round;          // 予決 trimmed
    bool relay = false;     // iTable 2
    int32_t heats = 0;      // 組; Null is no heat
};

// On the results sheets a row whose status was never stored is no finished
// swim: it takes no place and prints its status word only, as withdrawals
// do. A start list reads it as no status.
constexpr int kNoStatus = -1;

// One heat row (lane below 50) with the fields the sheets print.
struct HeatRow {
    int lane = 0;
    int32_t entrant = 0;    // 選手番号, or the relay team's number
    int status = 0;         // 事由入力ステータス, kNoStatus for Null
    QVariant goal, split, mark, splitMark, statusMark, dqLeg;
    std::array<QVariant, 4> legs;
    QVariant 氏名, カナ, チーム名, ヨミガナ, 主所属, 所属名称１, 所属名称２, 所属名称３, 学年, 生年月日, 学校２;
    QString sGakuR;         // short word of the swimmer's school level, "" for none
    QString swimmerKamei, teamKamei, swimmerDantai, teamDantai;   // federation and organisation names
    QString place;          // the place counted in its heat, "" for none
};

// A heat's rows laid against lanes 1 .. lanes: the first row of each lane;
// rows of a lane already shown, and of lanes beyond, are left out.
using LaneRows = std::array<const HeatRow*, 11>;

// The call's options, settings and queries.
class Sheet {
public:
    Sheet(mdlReport::RenderArgs& a, QString proc, bool results)
        : args(a), s(a.target), proc(std::move(proc)), results(results) {}

    // Loads the settings copy; false after the loader's message.
    bool open();
    // The chosen events: the given selection query, else the programme
    // list's selection (UIDs bound). False when nothing is selected.
    bool selectEvents();

    // Lanes of a round: one-event sheets give a swim-off ten lanes, the
    // continuous ones the final's; any other word ten.
    int lanesOf(const Event& e, bool continuous) const;
    int16_t opt(int slot) const { return paint.game.iOpt[size_t(slot)]; }
    // Heats a page: 8, 10 or 12; the dialog sets no other, and any other
    // value is read as 8.
    int32_t heatsAPage() const;
    QString eventFont() const { return faceOf(args.req.glngRptOpt[1]); }
    QString nameFont() const { return faceOf(args.req.glngRptOpt[2]); }
    bool kanji() const { return args.req.gintNameKind == 1; }
    static QString faceOf(int32_t code);

    // The heat's rows in lane order, with the places of the timed swims
    // among its first `lanes` lanes. The rows of the event are read at its
    // first heat (one query, the UID bound) and kept while its heats are drawn.
    const std::vector<HeatRow>& readHeat(const Event& e, int32_t heat, int lanes);
    LaneRows laneRows(int lanes) const;

    // ---- texts of the columns ----
    QString nameOf(const HeatRow& r, bool relayName) const;
    QString affiliation(const HeatRow& r) const;           // the main affiliation, uncut
    QString organisation(const HeatRow& r, bool relay) const;
    QString school(const HeatRow& r);
    // The relay leg swimmers' names, in leg order ("" for a leg without one).
    std::array<QString, 4> legNames(const HeatRow& r);
    // The age sum of a relay's four legs; "" unless all four are given.
    QString ageSum(const HeatRow& r);
    // What a withdrawn or disqualified swim prints: its stored word, else
    // the word of its status.
    static QString statusWord(const HeatRow& r);
    QString eventNo(const Event& e) const;

    // Text at (x, y) cut to `bytes` and to what fits before xEnd.
    void put(double x, double y, const QString& text, int bytes, double xEnd = 1e9);
    void put(double x, double y, const QString& text) { common::printAt(s, x, y, text); }
    void rule(double x, double y, double length);

    // The block header of the one-event sheets; the Y of the heat area.
    double blockHeader(const Event& e);
    // The event header of the continuous sheets in a block at (x0, yb).
    void bandHeader(const Event& e, double x0, double yb, double band, bool records);

    mdlReport::RenderArgs& args;
    prn::Surface& s;
    QString proc;
    bool results;   // the results sheets, not the start lists
    common::ResultPaint paint;
    std::vector<Event> events;

private:
    // The record name and the stored record of a record slot setting, for
    // the event; nothing when the slot or its category gives none.
    struct Record {
        QString name;
        std::optional<QStringList> row;   // 記録, 記録保持者, 所属, 会場
    };
    std::optional<Record> record(const Event& e, int16_t slot) const;

    void loadEvent(const Event& e, int lanes);
    static void place(std::vector<HeatRow>& rows, int lanes);
    // A name of the small federation and organisation tables, read once a call.
    static QString nameOfNumber(QHash<int32_t, QString>& names, const QString& sql, const QVariant& number);

    int32_t m_event = std::numeric_limits<int32_t>::min();
    std::map<int32_t, std::vector<HeatRow>> m_heats;
    const std::vector<HeatRow>* m_rows = nullptr;
    QHash<int32_t, QString> m_kamei, m_dantai;
};

// Whole half-width characters of the fixed-pitch faces that fit in a width.
int fitBytes(double widthMm, double pointSize);
// A heat number in full-width digits followed by "組".
QString heatTitle(int32_t heat);
bool isHeatRound(const QString& round);      // 予選, タイム決勝, 準決勝: numbered heats
bool isTwoColumnRound(const QString& round); // 予選, タイム決勝
// A stored time in print form: marks "+"/"#" as "0", "-"/"&" as "･",
// no time and unreadable texts as "".
QString printTime(const QVariant& time);
// The first 6 bytes of a 30-byte mark field, blanks trimmed.
QString firstMark(const QVariant& marks);

} // namespace reports::progformat
