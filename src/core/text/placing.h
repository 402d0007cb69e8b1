#pragma once
// Places of timed swims, one rule for every sheet and file that ranks them:
// times compare on their hundredths, so that a mark in the last character
// and a time given to tenths count as the time they stand for ("30.1 " and
// "30.10" share a place).
#include <QString>
#include <QVariant>

#include <cstdint>

// The cleaned time the ranking reads: "#" as "0", trimmed.
QString funCleanTime(const QVariant& time);
// Hundredths of a cleaned time as the placings compare them; -1 when it
// does not read.
int32_t funRankHundredths(const QString& cleanedTime);

// Where a result stands in the order every results sheet lists and ranks its
// rows in: by status; the disqualified rows by the leg that was disqualified;
// the rows with a time that reads before those without; by the time's
// hundredths; then by heat and lane. Never by the stored text: "57.20" and
// "57.2 " are one time, and the earlier heat and lane stand first.
struct ResultOrder {
    int32_t status = 0;
    int32_t dqLeg = 0;         // orders the disqualified rows (status 2) among themselves
    int32_t hundredths = -1;   // -1: no time that reads
    int32_t heat = 0;
    int32_t lane = 0;
};
bool funResultBefore(const ResultOrder& a, const ResultOrder& b);
// The order of a stored result row; a Null status stands before every status.
ResultOrder funResultOrder(const QVariant& status, const QVariant& dqLeg, const QVariant& goal, const QVariant& heat,
                           const QVariant& lane);

// Places of a run of rows in time order: equal times share a place and the
// next time takes the place after all of them (1, 2, 2, 4).
class Placing {
public:
    // The place of a ranked row with that cleaned time.
    int32_t rank(const QString& cleanedTime);
    // A row that is not ranked breaks a run of equal times.
    void skip() { m_prev.clear(); m_prevSet = false; }
    void reset() { *this = Placing(); }

private:
    QString m_prev;
    bool m_prevSet = false;
    int32_t m_place = 0, m_ties = 0;
};
