#pragma once
// Painters the results sheets share: the lap layout of an event and the X of
// its lap columns, the lap times under one result row, the right-hand part of
// an individual or relay result row (affiliation, school, split, final time,
// record marks, status word, relay legs), the record-mark line count, and the
// time, mark and place helpers every results sheet prints with.
//
// A report keeps one ResultPaint for a call: the meet settings it loaded, the
// lap mode and status words of its request, the reference date of ages, the
// lap state of the event being drawn (the page headers write it, the row
// painters read it) and the look-ups it has made so far.
#include "core/db/rankedrows.h"
#include "core/records/gamesetting.h"
#include "core/text/placing.h"
#include "platform/db/dao.h"
#include "platform/print/surface.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

namespace reports::common {

// The lap state of the event in hand: metres between two printed lap times,
// the lap columns in force (intermediate laps of a swimmer; laps per leg of a
// relay once its page header has rewritten it) and the event's distance.
struct LapState {
    int16_t gintLapInterval = 0;
    int16_t gintLapCount = 0;
    int16_t gintLapDistance = 0;
};

// A relay leg's swimmer as the painters print it.
struct LegSwimmer {
    QString 氏名, カナ, 学校;
    int16_t 学年 = 0;
    QVariant 生年月日;
};

struct ResultPaint {
    records::typGameSetting game;          // the report's own settings copy
    int16_t gintLapMode = 2;               // 1: the sheet prints lap times
    QStringList gvntStatusWord;            // words by 事由入力ステータス 0..4
    QDate refDate;                         // 基準日 as a date
    LapState lap;

    // Print options of the settings copy.
    int16_t optDantai() const;
    int16_t optGakko() const;
    int16_t optLap() const;

    // The short school name (mt1300.sGakuR) of a school text; "" when there
    // is none. Looked up once per text and call (bound parameter).
    QString schoolShort(const QVariant& school);
    // A relay leg's swimmer; nothing for an empty or unknown number.
    std::optional<LegSwimmer> legSwimmer(const QVariant& number);
    // Looks up the leg swimmers of every team of a relay event at once.
    void preloadLegs(int32_t uid);
    // The school column by the 学校 option: 1 short school name and grade,
    // 2 grade + "年", 3 age right-aligned in 3 characters, 4 nothing.
    QString schoolText(const QVariant& school, const QVariant& grade, const QVariant& birth);

private:
    QHash<QString, QString> m_school;
    QHash<int32_t, std::optional<LegSwimmer>> m_legs;
};

// Fills settings, status words and reference date for a call; false when the
// settings row is missing (the loader has shown its message).
bool loadResultPaint(ResultPaint& c, int16_t lapMode);

// ---- values as the results sheets print them ----

// A field as text ("" for Null) and as a whole number (0 for Null or blank).
QString textOf(const QVariant& v);
int32_t longOf(const QVariant& v);

// A stored time for print: "" for Null or "99:99.99" (trimmed), else the
// text with every "#" read as "0".
QString funPrintTime(const QVariant& time);
// The ranking of timed swims (funCleanTime, funRankHundredths, Placing) is
// the one the result files use too.
using ::funCleanTime;
using ::funRankHundredths;
using ::Placing;
using ::ResultOrder;
using ::funResultBefore;
using ::funResultOrder;

// The marks of a 30-byte mark field, each its first 6 bytes, stopping at the
// first empty part (at most 3).
QStringList funMarkList(const QVariant& marks);
// Text right-aligned in n characters (the "@@@" formats); never cut.
QString funRight(const QString& text, int n);
// A date of a stored value (a date, or a text that reads as one).
std::optional<QDate> funDateOf(const QVariant& v);

// ---- lap columns ----

// Lap interval, lap count and distance of an event row (距離, and the
// settings' タッチ板 and ラップ). A touch-pad setting outside 1-4 leaves the
// interval as it was; an interval of 0 gives no laps.
void SubLapLayout(const dao::Recordset& ev, const ResultPaint& c, int16_t& interval, int16_t& count,
                  int16_t& distance);
void SubLapLayout(const dao::Recordset& ev, ResultPaint& c);   // into c.lap
// X of a lap column: the next column of the same line, or the first column
// of a new line by the lap count and kind ("Sensyu", "Team"; mode 'H' head,
// 'D' data).
void SubLapColumnX(int16_t& lastLine, int16_t line, int16_t lapCount, QChar mode, int16_t& x, const QString& kind);
// Lap-distance heads at (x0 + column, y): a 10 x 3 mm box in RGB(0,235,255)
// and the distance, for at most 8 columns. Relay events first turn the lap
// count into laps per swimmer. Sets c.lap.gintLapCount.
void SubDrawLapHeads(ResultPaint& c, prn::Surface& s, double x0, double y, bool relay, int16_t interval);

// Lap times of one row: kind 1 cumulative, kind 2 per relay leg.
void SubDrawLap(const ResultPaint& c, const dao::Recordset& row, prn::Surface& s, int16_t xBase, int16_t yBase,
                int16_t kind);

// Laps per leg of a relay from the event's lap count, as its page header
// turns it (a count below 1 stays).
int16_t funLapsPerLeg(int16_t lapCount);
// Whether a relay row prints its final time on a line of its own under the
// last leg, its finish not being in the lap string: the row's height holds
// that line, so it does not sit against the next row.
bool funTeamFinishLine(const ResultPaint& c, const dao::Recordset& row, int16_t lapsPerLeg, int16_t interval);

// ---- result rows ----

// Right-hand part of an individual row; extra 5 mm lines of record marks.
int16_t funDrawSensyuRow(ResultPaint& c, const dao::Recordset& ev, const dao::Recordset& row, prn::Surface& s,
                         int16_t x, int16_t y);
// Right-hand part of a relay row with its legs; extra 5 mm mark lines.
int16_t funDrawTeamRow(ResultPaint& c, const dao::Recordset& row, prn::Surface& s, int16_t x, int16_t y,
                       int16_t openFlag);
// Extra 5 mm lines the row's record marks need (0-2), every mark counted.
int16_t funRecordMarkCount(const dao::Recordset& row);

// Prints text at (x, y) with the font in force; a blank text prints nothing.
void printAt(prn::Surface& s, double x, double y, const QString& text);
// The same, cut to the column's bytes (a double-byte character that does not
// fit goes), so a long text never runs into the next column.
void printCut(prn::Surface& s, double x, double y, const QString& text, int bytes);
// The same, cut to the bytes that fit between x and the next printed column
// at nextX at the font size in force (the report faces are fixed-pitch: a
// byte is half the size wide), so a text takes the room its column has in
// the layout printed.
void printUpTo(prn::Surface& s, double x, double y, const QString& text, double nextX);

} // namespace reports::common
