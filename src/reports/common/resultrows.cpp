/*
 * Draws the rows of the results sheets. It turns fields into text, and ResultPaint caches school
 * short names and relay leg swimmers by key so repeated rows query gdbMeet once. loadResultPaint
 * must fill a ResultPaint first. SubLapLayout then sets the event's lap interval, count and
 * distance in c.lap, which SubDrawLapHeads, SubDrawLap and the row functions read. For a relay,
 * SubDrawLapHeads rewrites c.lap.gintLapCount to laps per leg, so it must run before the rows.
 * funDrawSensyuRow and funDrawTeamRow return how many extra mark lines they printed, so the caller
 * can move the next row down.
 */
#include "reports/common/resultrows.h"

#include "core/db/meetdb.h"
#include "core/records/lookups.h"
#include "core/text/bytetext.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"

#include <algorithm>
#include <cmath>

namespace reports::common {

namespace {

// The stored time that means no time; funPrintTime prints nothing for it.
const QString kNoTime = QStringLiteral("99:99.99");

int16_t intOf(const QVariant& v, int16_t dflt = 0)
{
    return int16_t(funNullCnv(v, ncInteger, dflt).toInt());
}

// Round half to even, as the runtime converts to a 16-bit integer.
int16_t roundEven(double v)
{
    // nearbyint under the default rounding mode gives 1.5 → 2, 2.5 → 2 and 3.5 → 4.
    return int16_t(std::nearbyint(v));
}

} // namespace

QString textOf(const QVariant& v)
{
    // Null gives "" instead of going through CStr.
    return v.isNull() ? QString() : vb::CStr(v);
}

int32_t longOf(const QVariant& v)
{
    // Null or blank gives 0; anything else goes through CLng.
    return v.isNull() || vb::Trim(textOf(v)).isEmpty() ? 0 : vb::CLng(v);
}

void printAt(prn::Surface& s, double x, double y, const QString& text)
{
    // Blanks leave nothing on the page; a page of laps holds many of them.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch == u' '; })) return;
    // Print, not PrintStay: every text is placed, so the width that would
    // move the position on is not measured.
    s.setCurrent(x, y);
    s.Print(text);
}

void printCut(prn::Surface& s, double x, double y, const QString& text, int bytes)
{
    // Cuts the text to the given bytes with funLeftB and trims the right end. A cut that leaves
    // only blanks prints nothing.
    printAt(s, x, y, vb::RTrim(funLeftB(text, bytes)));
}

void printUpTo(prn::Surface& s, double x, double y, const QString& text, double nextX)
{
    // Half the point size in millimetres, which is the width of one byte of the fixed-pitch font.
    const double byteMm = s.fontSize() * 25.4 / 72.0 / 2.0;
    // At 10 pt, x + 65 to x + 95 allows 30 / 1.764 = 17 bytes. The 1e-9 keeps an exact quotient
    // from truncating one short. A font size of zero gives 0 bytes, so nothing is printed.
    printCut(s, x, y, text, byteMm > 0 ? std::max(0, int((nextX - x) / byteMm + 1e-9)) : 0);
}

int16_t ResultPaint::optDantai() const { return game.iOpt[records::optDantai]; }
int16_t ResultPaint::optGakko() const { return game.iOpt[records::optGakko]; }
int16_t ResultPaint::optLap() const { return game.iOpt[records::optLap]; }

QString ResultPaint::schoolShort(const QVariant& school)
{
    // The trimmed name is the cache key. A name with no short form is cached as "" too, so it is
    // queried only once.
    const QString key = vb::Trim(textOf(school));
    auto it = m_school.constFind(key);
    if (it != m_school.constEnd()) return *it;
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT sGakuR FROM mt1300 WHERE sGaku = ?"),
                                              dao::dbOpenForwardOnly, dao::Params{key});
    const QString r = rs.IsEOF() ? QString() : textOf(rs.Value(0));
    rs.Close();
    m_school.insert(key, r);
    return r;
}

std::optional<LegSwimmer> ResultPaint::legSwimmer(const QVariant& number)
{
    // A Null or blank number gives nullopt without touching the cache.
    if (number.isNull() || vb::Trim(vb::CStr(number)).isEmpty()) return std::nullopt;
    const int32_t no = vb::CLng(number);
    auto it = m_legs.constFind(no);
    if (it != m_legs.constEnd()) return *it;
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 氏名, カナ, 学校, 学年, 生年月日 FROM 選手マスター WHERE 選手番号 = ?"),
        dao::dbOpenForwardOnly, dao::Params{no});
    std::optional<LegSwimmer> r;
    if (!rs.IsEOF())
        r = LegSwimmer{textOf(rs.Value(0)), textOf(rs.Value(1)), textOf(rs.Value(2)), intOf(rs.Value(3)), rs.Value(4)};
    rs.Close();
    // Misses are cached as nullopt, so an unknown swimmer number is not queried again.
    m_legs.insert(no, r);
    return r;
}

void ResultPaint::preloadLegs(int32_t uid)
{
    QString legs;
    // Builds a UNION of the four leg columns 第１泳者 to 第４泳者 of the record UID. Each ? of the four
    // SELECTs takes the same uid.
    for (int i = 1; i <= 4; ++i)
        legs += QStringLiteral("%1SELECT 第%2泳者 FROM 記録マスター WHERE UID = ?").arg(i > 1 ? QStringLiteral(" UNION ") : QString()).arg(QChar(u'０' + i));
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 選手番号, 氏名, カナ, 学校, 学年, 生年月日 FROM 選手マスター WHERE 選手番号 IN (") + legs + QLatin1Char(')'),
        dao::dbOpenForwardOnly, dao::Params{uid, uid, uid, uid});
    // Only swimmers found are inserted; numbers that match no swimmer stay uncached, so legSwimmer
    // queries them again.
    for (; !rs.IsEOF(); rs.MoveNext())
        m_legs.insert(vb::CLng(rs.Value(0)), LegSwimmer{textOf(rs.Value(1)), textOf(rs.Value(2)), textOf(rs.Value(3)),
                                                         intOf(rs.Value(4)), rs.Value(5)});
}

QString ResultPaint::schoolText(const QVariant& school, const QVariant& grade, const QVariant& birth)
{
    const int16_t g = intOf(grade);
    // optGakko selects the text. 1 gives the short school name with the grade appended when it is
    // not 0, or nothing without a short name. 2 gives the grade with "年", such as "2年". 3 gives
    // the age at refDate, right-aligned in 3. Any other value gives nothing.
    switch (optGakko()) {
    case 1: {
        const QString shortName = schoolShort(school);
        if (shortName.isEmpty()) return QString();
        return g != 0 ? shortName + QString::number(g) : shortName;
    }
    case 2:
        return g != 0 ? QString::number(g) + QStringLiteral("年") : QString();
    case 3:
        if (auto d = funDateOf(birth)) return funRight(QString::number(records::funAge(*d, refDate)), 3);
        return QString();
    default:
        return QString();
    }
}

bool loadResultPaint(ResultPaint& c, int16_t lapMode)
{
    // On false, c is left as it was apart from whatever funGetGameSetting wrote.
    if (!records::funGetGameSetting(c.game)) return false;
    c.gintLapMode = lapMode;
    // Indexed by 事由入力ステータス: 1 棄権, 2 失格, 3 途中棄権, 4 OPEN; 0 has no word.
    c.gvntStatusWord = {QString(), QStringLiteral("棄権"), QStringLiteral("失格"), QStringLiteral("途中棄権"),
                        QStringLiteral("OPEN")};
    // A 基準日 that is not a date falls back to today for the age column.
    c.refDate = funDateOf(c.game.基準日).value_or(QDate::currentDate());
    // Clears the lap layout, so SubLapLayout must run for each event before any lap is drawn.
    c.lap = {};
    return true;
}

QString funPrintTime(const QVariant& time)
{
    const QString t = textOf(time);
    // The no-time value is compared after trimming, so padded copies also print nothing.
    if (vb::Trim(t) == kNoTime) return QString();
    return ReplaceAll(t, QStringLiteral("#"), QStringLiteral("0"));
}

QStringList funMarkList(const QVariant& marks)
{
    QStringList parts;
    subSplit3x10(marks, parts);
    QStringList out;
    // Parts 1 to 3 are used and part 0 is skipped. The loop stops at the first empty part, and
    // each mark is its first 6 bytes, right-trimmed.
    for (int i = 1; i <= 3 && i < parts.size(); ++i) {
        if (parts[i].isEmpty()) break;
        out << vb::RTrim(funMidB(parts[i], 1, 6));
    }
    return out;
}

QString funRight(const QString& text, int n)
{
    // Text as long as n or longer is returned whole.
    return text.size() >= n ? text : QString(n - text.size(), u' ') + text;
}

std::optional<QDate> funDateOf(const QVariant& v)
{
    if (v.isNull() || !vb::IsDate(v)) return std::nullopt;
    const QDate d = vb::CDate(v).date();
    if (!d.isValid()) return std::nullopt;
    return d;
}

// ---- lap columns ----

void SubLapLayout(const dao::Recordset& ev, const ResultPaint& c, int16_t& interval, int16_t& count, int16_t& distance)
{
    const QString d = textOf(ev.Value(QStringLiteral("距離")));
    const int m = d.indexOf(u'm');
    // The distance is the number before the 'm': "1500m" gives 1500, and text without an 'm' goes
    // to Val whole.
    distance = int16_t(vb::Val(m >= 0 ? d.left(m) : d));
    // タッチ板 2 gives 100 m, 3 gives 25 m, and 1 or 4 gives 50 m. Any other setting leaves interval
    // as it came in.
    switch (c.game.タッチ板) {
    case 2: interval = 100; break;
    case 3: interval = 25; break;
    case 1:
    case 4: interval = 50; break;
    default: break;
    }
    // The distance has already been set even when the count is forced to 0.
    if (interval <= 0) {
        // No interval to lay laps out by: the row prints its time alone.
        count = 0;
        return;
    }
    // An 800 m event in lap mode 1 doubles the interval at most once: 25 becomes 50, while 50
    // becomes 100 because 800 / 50 = 16 is over 9.
    if (distance == 800 && c.gintLapMode == 1 && 800 / interval > 9 && interval != 100) interval *= 2;
    // 1500 m in lap mode 1, or any event when the lap option is 1, doubles until at most 9 laps or
    // 100 m: 25 → 50 → 100 for 1500 m.
    if ((distance == 1500 && c.gintLapMode == 1) || c.optLap() == 1)
        while (distance / interval > 9 && interval != 100) interval *= 2;
    // The finish is not a lap, so 400 m at 50 m gives 400 / 50 - 1 = 7, and 1500 m at 100 m gives
    // 14.
    count = roundEven(double(distance) / interval - 1);
}

void SubLapLayout(const dao::Recordset& ev, ResultPaint& c)
{
    SubLapLayout(ev, c, c.lap.gintLapInterval, c.lap.gintLapCount, c.lap.gintLapDistance);
}

void SubLapColumnX(int16_t& lastLine, int16_t line, int16_t lapCount, QChar mode, int16_t& x, const QString& kind)
{
    // A later lap on the same line is placed 16 mm right of the one before.
    if (line == lastLine) {
        x += 16;
        return;
    }
    static const int16_t sensyu[] = {155, 139, 123, 107, 91, 75, 59, 43};
    static const int16_t team[] = {140, 123, 106, 89, 89, 89, 89, 89};
    // A new line starts at the table's column for the lap count, clamped to 1 to 8. With 3 laps,
    // Sensyu in mode D starts at 123 - 2 = 121, then 137 and 153. Mode H shifts Team columns 5 mm
    // right. Any other kind leaves x unchanged but still records the line.
    const int i = std::clamp<int>(lapCount, 1, 8) - 1;
    if (kind == QLatin1String("Sensyu")) x = int16_t(sensyu[i] - (mode == u'D' ? 2 : 0));
    else if (kind == QLatin1String("Team")) x = int16_t(team[i] + (mode == u'H' ? 5 : 0));
    lastLine = line;
}

void SubDrawLapHeads(ResultPaint& c, prn::Surface& s, double x0, double y, bool relay, int16_t interval)
{
    int16_t& count = c.lap.gintLapCount;
    if (count < 1) return;
    // For a relay this rewrites the shared count to laps per leg, such as 7 → round(8 / 4) = 2, so
    // SubDrawLap and funDrawTeamRow see it from here on.
    if (relay) count = roundEven((count + 1) / 4.0);
    const QString kind = relay ? QStringLiteral("Team") : QStringLiteral("Sensyu");
    int16_t lastLine = 0, x = 0;
    s.setFontSize(9);
    for (int i = 1; i <= count && i < 9; ++i) {
        SubLapColumnX(lastLine, 1, count, u'H', x, kind);
        s.setDrawWidth(1);
        s.Box(x0 + x, y, x0 + x + 10, y + 3);
        printAt(s, x0 + x, y, prn::Surface::numberText(int64_t(interval) * i));
    }
}

namespace {

// The row's lap string: its three lap columns, 60 slots of 9 characters.
QString lapString(const dao::Recordset& row)
{
    QString joined;
    for (const char* col : {"ラップ１", "ラップ２", "ラップ３"})
        joined += textOf(row.Value(QString::fromUtf8(col))).leftJustified(180, u' ', true);
    return joined;
}

// Slot i of a lap string; a time given to tenths gets its hundredths 0.
QString lapSlot(const QString& joined, int i)
{
    // Slots outside 1 to 60 read as "".
    if (i < 1 || i > 60) return QString();
    QString t = joined.mid((i - 1) * 9, 9);
    // When the eighth character is blank in a non-blank slot, the first seven characters are kept
    // and the last two become "0 ".
    if (t.size() >= 8 && t.at(7) == u' ' && !vb::Trim(t).isEmpty()) t = t.left(7) + QStringLiteral("0 ");
    return t;
}

} // namespace

int16_t funLapsPerLeg(int16_t lapCount)
{
    // A count below 1 is returned unchanged. Otherwise 7 laps gives round(2) = 2 a leg and 15
    // gives 4.
    return lapCount < 1 ? lapCount : roundEven((lapCount + 1) / 4.0);
}

bool funTeamFinishLine(const ResultPaint& c, const dao::Recordset& row, int16_t lapsPerLeg, int16_t interval)
{
    if (c.optLap() == 3 || lapsPerLeg < 1) return false;
    // A Null status becomes -1, which is neither 0 nor 4 and so returns false.
    const int16_t status = intOf(row.Value(QStringLiteral("事由入力ステータス")), -1);
    if (status != 0 && status != 4) return false;
    // The last slot the fourth leg reads.
    return vb::Trim(lapSlot(lapString(row), interval * 4 * lapsPerLeg / 25)).isEmpty();
}

void SubDrawLap(const ResultPaint& c, const dao::Recordset& row, prn::Surface& s, int16_t xBase, int16_t yBase,
                int16_t kind)
{
    const QString joined = lapString(row);
    auto slotText = [&](int i) { return lapSlot(joined, i); };

    const int16_t count = c.lap.gintLapCount;
    const int16_t interval = c.lap.gintLapInterval;
    const int16_t status = intOf(row.Value(QStringLiteral("事由入力ステータス")), -1);
    const int16_t dqLeg = intOf(row.Value(QStringLiteral("失格泳者")));
    // A relay (kind 2) takes four passes, one per leg, while an individual row takes one.
    const int passes = kind == 2 ? 4 : 1;
    const QString legKind = kind == 2 ? QStringLiteral("Team") : QStringLiteral("Sensyu");
    // d counts laps across all passes, so later legs read further slots. k numbers lap lines for
    // SubLapColumnX, and j is the vertical offset of the current lap line, never reset after the
    // first pass.
    int d = 1, k = 0, j = 0;
    QString start, lastSlot;
    bool slotUsed = false;
    for (int i = 1; i <= passes; ++i) {
        int16_t lastLine = 0, x = 0;
        slotUsed = false;
        for (int l = 1; l <= count; ++l) {
            // A relay starts a new lap line every 4 laps and an individual row every 8; each line
            // after a pass's first moves down 4 mm.
            const bool newLine = kind == 2 ? (l - 1) % 4 == 0 : (l - 1) % 8 == 0;
            if (newLine) {
                ++k;
                if (l == 1 && i == 1) j = 0;
                else if (l != 1) j += 4;
            }
            SubLapColumnX(lastLine, int16_t(k), count, u'D', x, legKind);
            int slot;
            // The first pass maps lap l to slot l, 2l or 4l for 25, 50 or 100 m, which equals
            // interval × d / 25 while d equals l.
            if (i == 1) slot = interval == 25 ? l : interval == 50 ? 2 * l : 4 * l;
            else slot = (interval * d) / 25;
            lastSlot = slotText(slot);
            slotUsed = true;
            const QString trimmed = vb::Trim(lastSlot);
            QString text;
            // The first leg prints the cumulative time. Later legs print it minus the previous
            // leg's end time in hundredths, and stay blank when either time is blank.
            if (i == 1) text = trimmed;
            else if (!trimmed.isEmpty() && !vb::Trim(start).isEmpty())
                text = funHundToText(funTextToHund(trimmed) - funTextToHund(start));
            // A disqualified relay hides the laps of the disqualified swimmer's leg and every leg
            // after it.
            if (!(kind == 2 && status == 2 && dqLeg <= i))
                printAt(s, xBase + x - 5, yBase + j, funRight(vb::Trim(text), 11));
            ++d;
        }
        // With no laps in the pass, the leg end is eight blanks, which makes the next leg's splits
        // blank.
        const QString legEnd = slotUsed ? vb::Trim(lastSlot) : QString(8, u' ');
        if (kind == 2 && status != 2)
            printAt(s, xBase + 156, j == 0 ? yBase : yBase + j - 4, funRight(vb::Trim(legEnd), 11));
        start = legEnd;
        yBase = int16_t(yBase + 4);
    }
    // A relay whose finish is not in the lap string shows its final time
    // under the last leg; a disqualified team shows no time.
    if (kind == 2 && status != 2 && slotUsed && vb::Trim(lastSlot).isEmpty())
        printAt(s, xBase + 147, yBase + j, funRight(vb::Trim(textOf(row.Value(QStringLiteral("ゴール")))), 11));
}

// ---- result rows ----

namespace {

// Prints the marks of a field down from (x, y), 5 mm apart: every mark, or
// the first one alone while the sheet prints lap times. Returns how many.
int printMarks(const ResultPaint& c, prn::Surface& s, double x, double y, const QVariant& field)
{
    QStringList marks = funMarkList(field);
    if (c.gintLapMode == 1 && marks.size() > 1) marks = marks.mid(0, 1);
    for (int m = 0; m < marks.size(); ++m) printAt(s, x, y + 5 * m, marks[m]);
    return int(marks.size());
}

// Laps print unless the lap option is 3 or the layout found no laps.
bool lapsPrinted(const ResultPaint& c) { return c.optLap() != 3 && c.lap.gintLapCount != 0; }

} // namespace

int16_t funDrawSensyuRow(ResultPaint& c, const dao::Recordset& ev, const dao::Recordset& row, prn::Surface& s,
                         int16_t x, int16_t y)
{
    // The affiliation runs to the school column, or without it to the 1500 m
    // split or the final time; the reading to the affiliation's reading.
    const bool is1500 = vb::Trim(textOf(ev.Value(QStringLiteral("距離")))) == QLatin1String("1500m");
    const int16_t school = c.optGakko();
    // Past the affiliation's end column, the text is cut rather than overlapping the next field.
    printUpTo(s, x + 65, y, textOf(row.Value(QStringLiteral("所属名1"))),
              x + (school >= 1 && school <= 3 ? 95 : is1500 ? 118 : 160));
    s.setFontSize(8);
    printUpTo(s, x + 42, y + 5, textOf(row.Value(QStringLiteral("カナ1"))), x + 69);
    printAt(s, x + 69, y + 5, textOf(row.Value(QStringLiteral("所属名カナ1"))));
    s.setFontSize(10);
    printAt(s, x + 95, y,
            c.schoolText(row.Value(QStringLiteral("学校1")), row.Value(QStringLiteral("学年")),
                         row.Value(QStringLiteral("生年月日"))));

    // A Null status reads as -1 and the row prints no time.
    const int16_t status = intOf(row.Value(QStringLiteral("事由入力ステータス")), -1);
    if (status >= 1 && status <= 3) {
        s.setFontSize(11);
        s.setFontBold(true);
        printAt(s, x + 181, y, c.gvntStatusWord.value(status));
        s.setFontBold(false);
        return 0;
    }
    // Only status 0 (a normal finish) and 4 (OPEN) print times and marks.
    if (status != 0 && status != 4) return 0;

    s.setFontSize(11);
    s.setFontBold(true);
    int split = 0;
    if (is1500) {
        printAt(s, x + 118, y, funPrintTime(row.Value(QStringLiteral("中間記録"))));
        split = printMarks(c, s, x + 140, y, row.Value(QStringLiteral("中間新記録マーク")));
    }
    printAt(s, x + 160, y, funPrintTime(row.Value(QStringLiteral("ゴール"))));
    const int goal = printMarks(c, s, x + 180, y, row.Value(QStringLiteral("新記録印刷マーク")));
    // Extra lines are the larger mark count less one: 3 goal marks give 2, and the laps move down
    // to y + 15.
    const int16_t extra = int16_t(std::max(0, std::max(split, goal) - 1));
    s.setFontBold(false);
    s.setFontSize(9);
    if (lapsPrinted(c)) SubDrawLap(c, row, s, x, int16_t(extra == 0 ? y + 8 : y + 5 * extra + 5), 1);
    // The surface is left at 9 pt, not bold.
    return extra;
}

int16_t funDrawTeamRow(ResultPaint& c, const dao::Recordset& row, prn::Surface& s, int16_t x, int16_t y,
                       int16_t openFlag)
{
    s.setFontBold(true);
    s.setFontSize(11);
    const int16_t status = intOf(row.Value(QStringLiteral("事由入力ステータス")), -1);
    // A Null 失格泳者 counts as the first swimmer, which puts the team in the branch with no split or
    // laps.
    const int16_t dqLeg = intOf(row.Value(QStringLiteral("失格泳者")), 1);
    int16_t e = 0;
    auto laps = [&] {
        if (!lapsPrinted(c)) return;
        s.setFontSize(10);
        SubDrawLap(c, row, s, x, int16_t(y + 5 * e + 5), 2);
        s.setFontSize(9);
    };
    auto split = [&] {
        printAt(s, x + 125, y, funPrintTime(row.Value(QStringLiteral("中間記録"))));
        return printMarks(c, s, x + 146, y, row.Value(QStringLiteral("中間新記録マーク")));
    };
    // For status 0 or 4 the row prints the split, goal and marks, then the laps under them. The
    // OPEN word goes at the left only when openFlag is 1.
    if (status == 0 || status == 4) {
        const int sm = split();
        printAt(s, x + 158, y, funPrintTime(row.Value(QStringLiteral("ゴール"))));
        const int gm = printMarks(c, s, x + 182, y, row.Value(QStringLiteral("新記録印刷マーク")));
        e = int16_t(std::max(0, std::max(sm, gm) - 1));
        s.setFontBold(false);
        laps();
        if (openFlag == 1 && status == 4) printAt(s, x + 1, y, c.gvntStatusWord.value(4));
    } else if (status == 2 && dqLeg != 1) {
        e = int16_t(std::max(0, split() - 1));
        s.setFontBold(false);
        laps();
        printAt(s, x + 182, y, c.gvntStatusWord.value(2));
    } else if (status >= 1 && status <= 3) {
        s.setFontBold(false);
        printAt(s, x + 182, y, c.gvntStatusWord.value(status));
    }
    s.setFontBold(false);

    // The legs: each on the line of its laps (two lap lines a leg beyond
    // four laps a swimmer).
    for (int i = 1; i <= 4; ++i) {
        const QVariant no = row.Value(QStringLiteral("第%1泳者").arg(QChar(u'０' + i)));
        // Legs stop at the first blank number. A number that matches no swimmer is skipped,
        // leaving its line empty.
        if (no.isNull() || vb::Trim(vb::CStr(no)).isEmpty()) break;
        const auto leg = c.legSwimmer(no);
        if (!leg) continue;
        // Counts over 4 laps a leg take two lap lines, so with e = 0 leg 2 is at y + 8 + 0 + 4 + 1
        // = y + 13.
        const int g = c.lap.gintLapCount <= 4 ? 0 : i - 1;
        const double ly = y + 4 * i + 5 * e + 4 * g + 1;
        s.setFontSize(8);
        printAt(s, x + 23, ly, prn::Surface::numberText(i));
        s.setFontSize(9);
        // Names are cut at 14 bytes and readings at 17 so they end before the next column.
        printCut(s, x + 30, ly, leg->氏名, 14);
        s.setFontSize(8);
        printCut(s, x + 53, ly, leg->カナ, 17);
        s.setFontSize(9);
        printAt(s, x + 78, ly, c.schoolText(leg->学校, leg->学年, leg->生年月日));
    }
    return e;
}

int16_t funRecordMarkCount(const dao::Recordset& row)
{
    // Counts every mark of both fields, unlike printMarks, which keeps only the first in lap mode
    // 1. The result is the extra lines beyond the first, never below 0.
    const int split = int(funMarkList(row.Value(QStringLiteral("中間新記録マーク"))).size());
    const int goal = int(funMarkList(row.Value(QStringLiteral("新記録印刷マーク"))).size());
    return int16_t(std::max(0, std::max(split, goal) - 1));
}

} // namespace reports::common
