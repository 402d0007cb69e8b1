/*
 * Turns programme-row texts into per-heat table codes, reads per-heat and entry times, and
 * computes event durations and the chain of start times, plus the texts the timetable shows and
 * stores. Every function is free and keeps no state; only strokeNames and entryDurationFromDb read
 * the meet database. strokeNames feeds strokeRow. entryDurationFromDb collects stored entry times
 * for the whole event and for each heat, reduces each list with slowestHund and passes them to
 * entryDurationSeconds. nextStart chains one row's start into the next, and the clock formatters
 * write texts that clockSeconds and clockMinutes read back.
 */
#include "programme/progtimecalc.h"

#include "core/db/meetdb.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/text/widthconv.h"

#include <algorithm>

namespace progtime {

namespace {

// A number of one or two characters of a fixed-width text; 0 when not a number.
int32_t partOf(const QString& text, int pos, int len)
{
    // Negative or non-numeric parts give 0, so a blank or broken field counts as nothing.
    const QString p = text.mid(pos, len).trimmed();
    bool ok = false;
    const int v = p.toInt(&ok);
    return ok && v >= 0 ? v : 0;
}

// The width only pads, it never cuts, so callers take the value modulo 100 first.
QString two(int32_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Minutes and seconds of "m:ss" / "mm:ss" / "ss" texts; false when not numbers.
bool minutesSeconds(const QString& text, int32_t& first, int32_t& second)
{
    const QString t = text.trimmed();
    const qsizetype colon = t.indexOf(u':');
    bool ok1 = true, ok2 = true;
    // Without a colon the whole text is the second part: "45" gives 0 and 45.
    if (colon < 0) {
        first = 0;
        second = t.toInt(&ok2);
    } else {
        const QString a = t.left(colon).trimmed();
        // ":30" reads as 0 and 30, because an empty first part counts 0.
        first = a.isEmpty() ? 0 : a.toInt(&ok1);
        second = t.mid(colon + 1).trimmed().toInt(&ok2);
    }
    // A negative part such as "-5" parses but is refused here.
    return ok1 && ok2 && first >= 0 && second >= 0;
}

} // namespace

QStringList strokeNames()
{
    QStringList out;
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT sKind FROM mt1100 ORDER BY iSort"),
                                              dao::dbOpenSnapshot);
    // The list keeps iSort order, so index i + 1 is the per-heat table row that strokeRow returns.
    for (; !rs.IsEOF(); rs.MoveNext())
        out << Nz(rs.Value(0), QString()).toString();
    return out;
}

int strokeRow(const QStringList& strokes, const QString& text)
{
    // Both sides are widened, so half-width and full-width spellings of a name match.
    const QString wanted = widthconv::toWide(text.trimmed());
    if (wanted.isEmpty())
        return 0;
    for (int i = 0; i < strokes.size(); ++i)
        if (widthconv::toWide(strokes.at(i).trimmed()) == wanted)
            return i + 1;
    return 0;
}

int distanceCode(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // "100m" and "100" give the same code.
    if (t.endsWith(u'm'))
        t.chop(1);
    switch (funTimeLead(t)) {
    case 25: return 1;
    case 50: return 2;
    case 100: return 3;
    case 200: return 4;
    case 400: return 5;
    case 800: return 6;
    case 1500: return 7;
    default: return 0;
    }
}

int16_t funEventCode(int16_t kind, const QString& text)
{
    // An empty text gives 0 without reading mt1100.
    if (kind == 1)
        return int16_t(text.trimmed().isEmpty() ? 0 : strokeRow(strokeNames(), text));
    if (kind == 2)
        return int16_t(distanceCode(text));
    return 0;
}

int32_t perHeatHund(const QString& cell)
{
    if (cell.trimmed().isEmpty())
        return 0;
    // "mm:ss" with the minutes left out under one minute ("   45").
    const QString t = cell.leftJustified(5, u' ');
    return partOf(t, 0, 2) * 6000 + partOf(t, 3, 2) * 100;
}

std::optional<int32_t> startCellMinutes(const QString& cell)
{
    // "9:30" and "09:30" alike; a text without a colon is minutes ("   45" is 0:45).
    return clockMinutes(cell);
}

int32_t slowestHund(const QStringList& entryTimes)
{
    int32_t slowest = 0;
    for (const QString& stored : entryTimes) {
        const QString t = funTimeCnv(1, stored);
        if (t.trimmed().isEmpty())
            continue;
        const int32_t h = funTextToHund(t);
        // Only times above 0 and under one hour (3600000 hundredths) count.
        if (h > 0 && h < 3600000)
            slowest = std::max(slowest, h);
    }
    return slowest;
}

int32_t entryDurationSeconds(int heats, int32_t perHeat, int32_t eventSlowest, const QList<int32_t>& heatSlowest)
{
    if (eventSlowest <= 0 || heats <= 0)
        return 0;
    // Summed in 64 bits so that many heats cannot overflow.
    int64_t total = int64_t(heats) * perHeat;
    for (int k = 0; k < heats; ++k) {
        const int32_t h = k < heatSlowest.size() ? heatSlowest.at(k) : 0;
        total += h > 0 ? h : eventSlowest;
    }
    // Adding 50 rounds half up. With 2 heats, a gap of 1500, heat slowest {6000, 0} and event
    // slowest 7000, the total is 3000 + 6000 + 7000 = 16000, which gives 160 s.
    return int32_t((total + 50) / 100);
}

int32_t manualDurationSeconds(int heats, int32_t perHeat)
{
    // Truncates: 3 heats of 1550 give 4650 hundredths, which is 46 s.
    return heats <= 0 ? 0 : int32_t(int64_t(heats) * perHeat / 100);
}

int32_t entryDurationFromDb(int32_t uid, int heats, int32_t perHeat)
{
    // With no heat the query covers the whole event; otherwise it covers that one 組.
    auto times = [uid](std::optional<int> heat) {
        QString sql = QStringLiteral("SELECT エントリータイム FROM 記録マスター WHERE UID = ? "
                                     "AND エントリータイム IS NOT NULL AND エントリータイム <> ''");
        dao::Params p{uid};
        if (heat) {
            sql += QStringLiteral(" AND 組 = ?");
            p.add(*heat);
        }
        QStringList out;
        dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, p);
        for (; !rs.IsEOF(); rs.MoveNext())
            out << Nz(rs.Value(0), QString()).toString();
        return out;
    };
    const int32_t slowest = slowestHund(times(std::nullopt));
    // Without any usable time, the per-heat queries are skipped.
    if (slowest <= 0)
        return 0;
    QList<int32_t> perHeatSlowest;
    // Heats are numbered from 1, so heat k lands at list index k - 1.
    for (int k = 1; k <= heats; ++k)
        perHeatSlowest << slowestHund(times(k));
    return entryDurationSeconds(heats, perHeat, slowest, perHeatSlowest);
}

int32_t nextStart(int32_t startMinutes, int32_t durationSeconds)
{
    // Rounds to the nearest minute: a start of 570 (9:30) with 125 s gives (34200 + 125 + 30) / 60
    // = 572, which is 9:32.
    return int32_t((int64_t(startMinutes) * 60 + durationSeconds + 30) / 60);
}

QString durationClock(int32_t seconds)
{
    seconds = std::max(seconds, 0);
    return two(seconds / 3600 % 100) + u':' + two(seconds / 60 % 60) + u':' + two(seconds % 60);
}

QString startClock(int32_t minutes)
{
    minutes = std::max(minutes, 0);
    return two(minutes / 60 % 100) + u':' + two(minutes % 60);
}

std::optional<int32_t> clockSeconds(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QStringList p = t.split(u':');
    int32_t s = 0;
    // Each part shifts the sum by 60: "1:05:30" gives 3930. Parts that are not numbers count 0.
    for (const QString& part : p)
        s = s * 60 + part.trimmed().toInt();
    return s;
}

std::optional<int32_t> clockMinutes(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int32_t h = 0, m = 0;
    if (!minutesSeconds(t, h, m))
        return std::nullopt;
    return h * 60 + m;
}

QString durationShown(int32_t seconds)
{
    QString picture;
    return FormatTimeValue(std::max(seconds, 0), 11, picture).trimmed();
}

QString startShown(int32_t minutes)
{
    QString picture;
    return FormatTimeValue(std::max(minutes, 0), 14, picture).trimmed();
}

int32_t typedDurationSeconds(const QString& cut)
{
    int32_t m = 0, s = 0;
    // An unreadable text gives 0, the same as an empty one.
    if (cut.trimmed().isEmpty() || !minutesSeconds(cut, m, s))
        return 0;
    return m * 60 + s;
}

std::optional<int32_t> typedStartMinutes(const QString& cut)
{
    return clockMinutes(cut);
}

} // namespace progtime
