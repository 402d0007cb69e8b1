#pragma once
// Race times as 8-character texts "mm:ss.hh" (right-aligned, minutes and
// colon left out under one minute, "99:99.99" no time), hundredths, clock
// values of the timetable, and the 540-character lap string (60 slots of 9
// characters, slot i the time at i x 25 m).
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <string>
#include <string_view>

// Converts a time text between its forms (modes 1-8, 10, 11; see the mark
// table: "#"/"&" in the database, "+"/"-" in the exchange files).
QString funTimeCnv(int16_t mode, const QString& text);
// Checks and normalises a typed time: 0 valid (text rewritten), 1 empty,
// 2 invalid (text as typed).
int16_t funTimeCheck(QString& text);
// The leading number of a time or distance text, 0 when there is none.
int16_t funTimeLead(const QString& text);
// "hh:mm:ss.ff" of a time text: 0 valid, -1 invalid; "" for an empty text.
int16_t funTimeNorm(const QString& text, QString& normalised);
// Hundredths of a time text; 3600000 for a blank one, -1 for an unreadable one.
int32_t funTextToHund(const QString& text);
// 11 characters for 0 .. 3599999 hundredths, 10 blanks outside.
QString funHundToText(int32_t hundredths);

// Clock values of the timetable. unit: 0-2 milliseconds, 3-5 hundredths,
// 6-8 tenths (style code mod 3: digits, picture, zeros blanked), 9 seconds
// digits, 10-11 seconds, 12 minutes digits, 13-14 minutes. An empty picture
// becomes "@@:@@:@@.@@@".
QString FormatTimeValue(int32_t value, int unit, QString& picture);
// The reverse for typed texts; units 2-9 append the zeros their layout
// lacks to the caller's text.
int32_t TimeTextToValue(QString& text, int unit);

// The splitters fill elements 1, 2, 3 ... of the list (element 0 is left as
// it is; the list grows as needed) and do nothing for a Null value.
void subSplitLap(const QVariant& lap, QStringList& out);
void subSplit3x10(const QVariant& text, QStringList& out);
void subSplitBlank(const QVariant& text, QStringList& out);

// Lap string to the 240-character packed form of the transfer set
// (direction 0) and back (1). Halving keeps every second lap, those at the
// multiples of twice the interval. Wrong length or direction: "".
QString funLapSysConv(int16_t direction, const QString& lap, bool halve, int interval);
// Lap string to the packed 540-character layout of older meet databases (0)
// and back (1).
QString funLapDBConv(int16_t direction, const QString& lap, int interval);

// funTimeCnv(4, text) and funLapDBConv(1, lap, interval) for texts of ASCII
// characters given as their bytes, the answer's bytes put into out, for
// callers that hold texts as bytes. False (out unspecified) for a text these
// do not take: one with other characters or with an unusual lead number,
// which the functions above convert.
bool TimeCnvStoredAscii(std::string_view text, std::string& out);
bool LapDBSpreadAscii(std::string_view lap, int interval, std::string& out);
