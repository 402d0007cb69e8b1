#pragma once
// The timetable's arithmetic: stroke and distance codes of a programme row,
// the per-heat times of the time settings, event durations (fixed per heat,
// or from the slowest entry times of each heat), the chain of start times
// and the texts the timetable shows and stores.
//
// Units: per-heat and race times in hundredths, durations in whole seconds,
// start times in minutes since 0:00.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace progtime {

// Stroke names of mt1100 in iSort order (the rows of the per-heat table).
QStringList strokeNames();

// The stroke's row in the per-heat table: the position (from 1) of the
// stroke whose name matches the text (trimmed, compared in full width) in
// the given list; 0 for an empty text or a stroke the list does not hold.
int strokeRow(const QStringList& strokes, const QString& text);

// The distance's column in the per-heat table: 25 m 1, 50 m 2, 100 m 3,
// 200 m 4, 400 m 5, 800 m 6, 1500 m 7; 0 for an empty text or any other
// distance.
int distanceCode(const QString& text);

// kind 1: the stroke's row (from mt1100); kind 2: the distance's column;
// any other kind 0.
int16_t funEventCode(int16_t kind, const QString& text);

// A per-heat cell (" 2:30", "   45"; minutes and seconds) in hundredths;
// parts that are not numbers count 0, an empty cell 0.
int32_t perHeatHund(const QString& cell);

// A half-day start cell (" 9:30", "13:00") in minutes since 0:00; empty
// when the cell is blank.
std::optional<int32_t> startCellMinutes(const QString& cell);

// The slowest usable time of a list of stored entry times, in hundredths:
// the mark is taken off, "99:99.99", unreadable texts and times whose
// leading number is below 1 are dropped; 0 when none is left. Tenths-only
// and whole-second texts read by their value.
int32_t slowestHund(const QStringList& entryTimes);

// Entry-time mode: `heats` x the per-heat gap plus each heat's slowest
// entry time (the event's slowest, W, for a heat without one), rounded to
// the second with a half rounding up. 0 when W is 0. heatSlowest[k] is
// heat k+1's slowest time in hundredths (0: none).
int32_t entryDurationSeconds(int heats, int32_t perHeat, int32_t eventSlowest,
                             const QList<int32_t>& heatSlowest);

// Manual mode: heats x the per-heat time, hundredths dropped.
int32_t manualDurationSeconds(int heats, int32_t perHeat);

// Reads 記録マスター for one event (by UID) and gives its entry-time
// duration in seconds.
int32_t entryDurationFromDb(int32_t uid, int heats, int32_t perHeat);

// The start of the next event: start + duration + 30 s, seconds dropped.
int32_t nextStart(int32_t startMinutes, int32_t durationSeconds);

// "hh:mm:ss" of a duration (the hidden clock column).
QString durationClock(int32_t seconds);
// "hh:mm" of a start (the hidden clock column; what プログラム.時間 stores).
QString startClock(int32_t minutes);
// Seconds of "hh:mm:ss" / minutes of "hh:mm"; empty for an empty text.
std::optional<int32_t> clockSeconds(const QString& text);
std::optional<int32_t> clockMinutes(const QString& text);

// Shown forms: the leading zero digits and their separators blanked, then
// trimmed (5:30, 1:05:30, 45, 0 / 9:05, 30, "").
QString durationShown(int32_t seconds);
QString startShown(int32_t minutes);

// A typed duration as the checked, 5-byte cut text gives it ("6:00", "45"):
// seconds, or 0 for an empty text.
int32_t typedDurationSeconds(const QString& cut);
// A typed start as the checked, 5-byte cut text gives it ("9:30", "13:05",
// "45" = 0:45); empty for an empty text.
std::optional<int32_t> typedStartMinutes(const QString& cut);

} // namespace progtime
