/*
 * Supplies what the programme-format sheets share: meet settings, event selection, heat rows with
 * places, column texts and headers. open loads the settings into paint, and selectEvents fills
 * events in event-number order. readHeat, on the first heat asked for of another event, loads all
 * of that event's rows with one query into m_heats keyed by heat, places each heat, and points
 * m_rows at the heat asked for. laneRows then lays the rows that m_rows points at against their
 * lanes. The column-text helpers read a HeatRow and the iOpt settings, and put, rule, blockHeader
 * and bandHeader draw on s, with federation and organisation names cached in m_kamei and m_dantai
 * for the Sheet's life.
 */
#include "reports/progformat/sheet.h"

#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/records/gamesetting.h"
#include "core/records/lookups.h"
#include "core/text/bytetext.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "reports/rptquery.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace reports::progformat {

namespace {

using common::longOf;
using common::textOf;

// The rows of an event, every heat, read once: the sheets draw an event's
// heats one after another, and one query an event costs less than one a heat.
const QString kEventRows = QStringLiteral(
    "SELECT 記録マスター.組, 記録マスター.水路, 記録マスター.選手番号, 記録マスター.事由入力ステータス, 記録マスター.ゴール,"
    " 記録マスター.中間記録, 記録マスター.新記録印刷マーク, 記録マスター.中間新記録マーク, 記録マスター.棄権印刷マーク,"
    " 記録マスター.失格泳者, 記録マスター.第１泳者, 記録マスター.第２泳者, 記録マスター.第３泳者, 記録マスター.第４泳者,"
    " 選手マスター.氏名, 選手マスター.カナ, 選手マスター.主所属, 選手マスター.所属名称１, 選手マスター.所属名称２,"
    " 選手マスター.所属名称３, 選手マスター.学年, 選手マスター.生年月日, 選手マスター.学校,"
    " 選手マスター.加盟団体番号, 選手マスター.団体番号,"
    " チームマスター.チーム名, チームマスター.ヨミガナ, チームマスター.学校, チームマスター.加盟団体番号"
    " FROM (記録マスター LEFT JOIN 選手マスター ON 記録マスター.選手番号 = 選手マスター.選手番号)"
    " LEFT JOIN チームマスター ON 記録マスター.選手番号 = チームマスター.チーム番号"
    " WHERE 記録マスター.UID = ? AND 記録マスター.水路 < 50"
    " ORDER BY 記録マスター.組, 記録マスター.水路");

bool blank(const QVariant& v)
{
    // Null and text of blanks only both count as absent.
    return v.isNull() || vb::Trim(textOf(v)).isEmpty();
}

} // namespace

int fitBytes(double widthMm, double pointSize)
{
    // A half-width character is half the point size wide, and a point is 25.4/72 mm: at 9 pt that
    // is 1.5875 mm.
    const double halfWidth = pointSize * 25.4 / 72.0 / 2.0;
    // The 0.05 mm margin makes a width of exactly N characters give N - 1: 15.875 mm at 9 pt gives
    // floor(9.97) = 9. A negative width gives 0.
    return std::max(0, int(std::floor((widthMm - 0.05) / halfWidth)));
}

QString heatTitle(int32_t heat)
{
    QString digits = QString::number(heat);
    // Each digit is moved by the offset from '0' to '０', so 12 gives "１２組".
    for (QChar& c : digits) c = QChar(c.unicode() - u'0' + u'０');
    return digits + QStringLiteral("組");
}

bool isHeatRound(const QString& round)
{
    // The semi-final also has numbered heats, though not two columns.
    return isTwoColumnRound(round) || round == QStringLiteral("準決勝");
}

bool isTwoColumnRound(const QString& round)
{
    return round == QStringLiteral("予選") || round == QStringLiteral("タイム決勝");
}

QString printTime(const QVariant& time)
{
    if (blank(time)) return {};
    // The converted text is cut to 8 characters, and a result of blanks also becomes "", so
    // callers can test isEmpty alone.
    const QString t = funTimeCnv(3, textOf(time)).left(8);
    return vb::Trim(t).isEmpty() ? QString() : t;
}

QString firstMark(const QVariant& marks)
{
    // funLeftB counts bytes, so the cut is 6 bytes, not 6 characters.
    return blank(marks) ? QString() : vb::Trim(funLeftB(textOf(marks), 6));
}

QString Sheet::faceOf(int32_t code)
{
    // Code 1 is the gothic face; every other code gives the Mincho face.
    return code == 1 ? QStringLiteral("ＭＳ ゴシック") : QStringLiteral("ＭＳ 明朝");
}

int32_t Sheet::heatsAPage() const
{
    const int32_t h = args.req.glngRptOpt[0];
    // Any value but 10 or 12, including 0, gives 8.
    return h == 10 || h == 12 ? h : 8;
}

bool Sheet::open()
{
    return common::loadResultPaint(paint, 2);
}

bool Sheet::selectEvents()
{
    // Cleared first so that a second call does not append to the last one's events.
    events.clear();
    mdlReport::RptQuery q;
    // A non-blank selection given with the call wins; otherwise the programme list's query is
    // built, and a 0 from it means nothing is selected.
    if (args.selection && !args.selection->trimmed().isEmpty())
        q.sql = *args.selection;
    else if (mdlReport::funSelProgSql(q) == 0)
        return false;
    // The ORDER BY is appended to either query, so the selection text must end where an ORDER BY
    // can follow.
    dao::Recordset rs =
        gdbMeet.OpenRecordset(q.sql + QStringLiteral(" ORDER BY 競技番号"), dao::dbOpenForwardOnly, q.params());
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Event e;
        e.uid = longOf(rs.Value(QStringLiteral("UID")));
        e.kyogiNo = rs.Value(QStringLiteral("競技番号"));
        e.printNo = rs.Value(QStringLiteral("印刷用番号"));
        e.sex = rs.Value(QStringLiteral("性別"));
        e.distance = rs.Value(QStringLiteral("距離"));
        e.stroke = rs.Value(QStringLiteral("種目"));
        e.classNo = rs.Value(QStringLiteral("クラス番号"));
        e.className = rs.Value(QStringLiteral("クラス名称"));
        e.iTable = rs.Value(QStringLiteral("iTable"));
        e.roundText = textOf(rs.Value(QStringLiteral("予決")));
        // roundText is kept as stored for printing; round, trimmed, is what the comparisons use.
        e.round = vb::Trim(e.roundText);
        e.relay = longOf(e.iTable) == 2;
        // A negative heat count is read as 0, so the event draws no heats.
        e.heats = std::max<int32_t>(0, longOf(rs.Value(QStringLiteral("組"))));
        events.push_back(e);
    }
    return true;
}

int Sheet::lanesOf(const Event& e, bool continuous) const
{
    const auto& o = paint.game.iOpt;
    // A round not named below keeps 10 lanes; on the one-event sheets that includes the swim-off.
    int n = 10;
    if (e.round == QStringLiteral("予選")) n = o[1];
    else if (e.round == QStringLiteral("タイム決勝")) n = o[2];
    else if (e.round == QStringLiteral("準決勝")) n = o[6];
    else if (e.round == QStringLiteral("決勝") || e.round == QStringLiteral("Ａ決勝") || e.round == QStringLiteral("Ｂ決勝")
             || (continuous && e.round == QStringLiteral("スイムオフ")))
        n = o[3];
    // The lane lines stand for lanes 1 to 10; a setting outside is none or all.
    return std::clamp(n, 0, 10);
}

QString Sheet::nameOfNumber(QHash<int32_t, QString>& names, const QString& sql, const QVariant& number)
{
    if (names.isEmpty()) {
        // The key marks the table as read, so an empty table is not queried again on every lookup.
        names.insert(std::numeric_limits<int32_t>::min(), QString());   // loaded
        for (dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly); !rs.IsEOF(); rs.MoveNext())
            names.insert(longOf(rs.Value(0)), textOf(rs.Value(1)));
    }
    // An unknown number gives "" through value's default.
    return blank(number) ? QString() : names.value(longOf(number));
}

void Sheet::loadEvent(const Event& e, int lanes)
{
    // Set before reading so readHeat knows which event m_heats holds.
    m_event = e.uid;
    m_heats.clear();
    // One query for the leg swimmers of all of a relay event's teams.
    if (e.relay) paint.preloadLegs(e.uid);
    // The event's UID binds the only parameter; rows come by heat, then lane, lanes below 50 only.
    dao::Recordset rs = gdbMeet.OpenRecordset(kEventRows, dao::dbOpenForwardOnly, dao::Params{e.uid});
    const QString kamei = QStringLiteral("SELECT 加盟団体番号, 加盟団体名称 FROM 加盟団体");
    const QString dantai = QStringLiteral("SELECT 団体番号, 団体名 FROM 団体");
    for (; !rs.IsEOF(); rs.MoveNext()) {
        HeatRow r;
        const int32_t heat = longOf(rs.Value(0));
        r.lane = int(longOf(rs.Value(1)));
        r.entrant = longOf(rs.Value(2));
        // A Null status is kNoStatus on the results sheets, so the row takes no place, and 0 on
        // the start lists.
        r.status = rs.Value(3).isNull() ? (results ? kNoStatus : 0) : int(longOf(rs.Value(3)));
        r.goal = rs.Value(4);
        r.split = rs.Value(5);
        r.mark = rs.Value(6);
        r.splitMark = rs.Value(7);
        r.statusMark = rs.Value(8);
        r.dqLeg = rs.Value(9);
        // Columns 10 to 13 are the first to fourth leg swimmers.
        for (int i = 0; i < 4; ++i) r.legs[size_t(i)] = rs.Value(10 + i);
        r.氏名 = rs.Value(14);
        r.カナ = rs.Value(15);
        r.主所属 = rs.Value(16);
        r.所属名称１ = rs.Value(17);
        r.所属名称２ = rs.Value(18);
        r.所属名称３ = rs.Value(19);
        r.学年 = rs.Value(20);
        r.生年月日 = rs.Value(21);
        if (!blank(rs.Value(22))) r.sGakuR = paint.schoolShort(rs.Value(22));
        r.swimmerKamei = nameOfNumber(m_kamei, kamei, rs.Value(23));
        r.swimmerDantai = nameOfNumber(m_dantai, dantai, rs.Value(24));
        r.チーム名 = rs.Value(25);
        r.ヨミガナ = rs.Value(26);
        r.学校２ = rs.Value(27);
        r.teamKamei = nameOfNumber(m_kamei, kamei, rs.Value(28));
        r.teamDantai = nameOfNumber(m_dantai, dantai, rs.Value(28));
        // operator[] creates a heat's vector at its first row; std::map keeps heats ascending.
        m_heats[heat].push_back(std::move(r));
    }
    // Places are counted once, at load, with the lanes of the first readHeat call of the event;
    // later calls for its other heats reuse them.
    for (auto& [heat, rows] : m_heats) place(rows, lanes);
}

const std::vector<HeatRow>& Sheet::readHeat(const Event& e, int32_t heat, int lanes)
{
    if (m_event != e.uid) loadEvent(e, lanes);
    static const std::vector<HeatRow> none;
    auto it = m_heats.find(heat);
    // A heat with no rows points at the shared empty vector. m_rows points into m_heats, so it
    // holds only until the next loadEvent clears it.
    m_rows = it == m_heats.end() ? &none : &it->second;
    return *m_rows;
}

void Sheet::place(std::vector<HeatRow>& rows, int lanes)
{
    // Places: the timed swims of the heat's lanes in use, ranked on the
    // hundredths of their cleaned times, so that a mark in the last
    // character or a time given to tenths ties with the time it stands
    // for. No time, "99:99.99" and unreadable texts take no place, and so
    // do open swims, withdrawals, disqualifications and empty lanes.
    struct Timed {
        int32_t hundredths;
        HeatRow* row;
    };
    std::vector<Timed> timed;
    for (HeatRow& r : rows) {
        // Any status but 0, kNoStatus included, no entrant, or a lane outside 1 .. lanes takes no
        // place.
        if (r.status != 0 || r.entrant == 0 || r.lane < 1 || r.lane > lanes) continue;
        if (printTime(r.goal).isEmpty()) continue;
        const int32_t h = common::funRankHundredths(common::funCleanTime(r.goal));
        // Only a non-negative hundredths count is ranked.
        if (h >= 0) timed.push_back({h, &r});
    }
    // stable_sort keeps equal times in lane order.
    std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) { return a.hundredths < b.hundredths; });
    common::Placing placing;
    // Rows left out keep the empty place they were created with.
    for (const Timed& t : timed) t.row->place = QString::number(placing.rank(common::funCleanTime(t.row->goal)));
}

LaneRows Sheet::laneRows(int lanes) const
{
    LaneRows out{};
    for (const HeatRow& r : *m_rows)
        if (r.lane >= 1 && r.lane <= lanes && !out[size_t(r.lane)]) out[size_t(r.lane)] = &r;
    return out;
}

QString Sheet::nameOf(const HeatRow& r, bool relayName) const
{
    if (relayName) return textOf(kanji() ? r.チーム名 : r.ヨミガナ);
    return textOf(kanji() ? r.氏名 : r.カナ);
}

QString Sheet::affiliation(const HeatRow& r) const
{
    if (blank(r.主所属)) return {};
    int32_t slot = longOf(r.主所属);
    // Slot 4 defers to the meet's affiliation setting: 主所属 4 with optShozoku 2 prints 所属名称２.
    if (slot == 4) slot = opt(records::optShozoku);
    switch (slot) {
    case 1: return textOf(r.所属名称１);
    case 2: return textOf(r.所属名称２);
    case 3: return textOf(r.所属名称３);
    default: return {};
    }
}

QString Sheet::organisation(const HeatRow& r, bool relay) const
{
    switch (opt(records::optDantai)) {
    // A relay takes its team's names, a swimmer their own; settings other than 1 and 2 print
    // nothing.
    case 1: return relay ? r.teamKamei : r.swimmerKamei;
    case 2: return relay ? r.teamDantai : r.swimmerDantai;
    default: return {};
    }
}

QString Sheet::school(const HeatRow& r)
{
    // A blank grade is 0, and grade 0 prints no number.
    const int32_t grade = blank(r.学年) ? 0 : longOf(r.学年);
    switch (opt(records::optGakko)) {
    case 1: {
        if (r.sGakuR.isEmpty() || vb::Trim(r.sGakuR) == QStringLiteral("一般")) return {};
        // A school word "中" with grade 2 gives "中2"; with grade 0 only "中".
        return grade != 0 ? r.sGakuR + QString::number(grade) : r.sGakuR;
    }
    case 2: return grade != 0 ? QString::number(grade) + QStringLiteral("年") : QString();
    case 3:
        if (auto d = common::funDateOf(r.生年月日))
            return common::funRight(QString::number(records::funAge(*d, paint.refDate)), 3);
        return {};
    default: return {};
    }
}

std::array<QString, 4> Sheet::legNames(const HeatRow& r)
{
    std::array<QString, 4> out;
    for (size_t i = 0; i < 4; ++i)
        if (auto sw = paint.legSwimmer(r.legs[i])) out[i] = kanji() ? sw->氏名 : sw->カナ;
    return out;
}

QString Sheet::ageSum(const HeatRow& r)
{
    std::array<int32_t, 4> no{};
    for (size_t i = 0; i < 4; ++i) {
        // One blank leg ends the sum with "" before any age is counted.
        if (blank(r.legs[i])) return {};
        no[i] = longOf(r.legs[i]);
    }
    return prn::Surface::numberText(records::funCalcYear_Team(paint.refDate, no[0], no[1], no[2], no[3]));
}

QString Sheet::statusWord(const HeatRow& r)
{
    const QString stored = vb::Trim(textOf(r.statusMark));
    // A stored word wins; statuses other than 1 to 3, such as 0, 4 and kNoStatus, give "".
    if (!stored.isEmpty()) return stored;
    static const QString words[] = {QString(), QStringLiteral("棄権"), QStringLiteral("失格"), QStringLiteral("途中棄権")};
    return r.status >= 1 && r.status <= 3 ? words[r.status] : QString();
}

QString Sheet::eventNo(const Event& e) const
{
    // Setting 1 prints the printing number; any other value, the event number.
    return textOf(opt(records::optPrintNo) == 1 ? e.printNo : e.kyogiNo);
}

void Sheet::put(double x, double y, const QString& text, int bytes, double xEnd)
{
    // The byte limit is also capped by the room before xEnd at the current size: 47 to 62 mm at 9
    // pt fits floor(14.95 / 1.5875) = 9 bytes. Without an xEnd the cap is 512.
    const int fit = std::min(bytes, xEnd < 1e8 ? fitBytes(xEnd - x, s.fontSize()) : 512);
    // No character is wider than two bytes: most texts need no count.
    if (text.size() * 2 <= fit || funByteCount(text) <= fit) common::printAt(s, x, y, text);
    else common::printCut(s, x, y, text, fit);
}

void Sheet::rule(double x, double y, double length)
{
    s.setDrawWidth(1);
    s.setDrawStyle(0);
    // A horizontal rule, drawn as a step of length from (x, y).
    s.LineStep(x, y, length, 0);
}

std::optional<Sheet::Record> Sheet::record(const Event& e, int16_t slot) const
{
    // Slot 0 means no record line.
    if (slot == 0) return std::nullopt;
    int32_t category = -1;
    if (slot < 0) category = 0;
    else if (paint.game.クラス分け && longOf(e.classNo) != 0) category = longOf(e.classNo);
    if (category < 0) return std::nullopt;
    // -3 and 3 both name record number 3, in different categories.
    const int32_t n = std::abs(slot);
    dao::Recordset names = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 記録名称 FROM 新記録名称 WHERE 記録区分番号 = ? AND 記録名称番号 = ?"), dao::dbOpenForwardOnly,
        dao::Params{category, n});
    // No record name means no line at all.
    if (names.IsEOF()) return std::nullopt;
    Record r;
    r.name = vb::Trim(textOf(names.Value(0)));
    dao::Recordset rec = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 記録, 記録保持者, 所属, 会場 FROM 新記録 WHERE 記録区分番号 = ? AND 記録名称番号 = ?"
                       " AND 性別 = ? AND RTrim(種目) = ? AND RTrim(距離) = ?"),
        dao::dbOpenForwardOnly,
        dao::Params{category, n, longOf(e.sex), vb::RTrim(textOf(e.stroke)), vb::RTrim(textOf(e.distance))});
    // No stored record leaves row empty, so only the name prints; "#" in the time is printed as
    // "0".
    if (!rec.IsEOF())
        r.row = QStringList{ReplaceAll(textOf(rec.Value(0)), QStringLiteral("#"), QStringLiteral("0")),
                            vb::Trim(textOf(rec.Value(1))), vb::Trim(textOf(rec.Value(2))), vb::Trim(textOf(rec.Value(3)))};
    return r;
}

double Sheet::blockHeader(const Event& e)
{
    s.setFontName(eventFont());
    const double size = s.fontSize();
    // Drawn at 9 pt; the caller's size is restored at the end.
    s.setFontSize(9);
    rule(10, 3, 194);
    put(12, 5, QStringLiteral("№ ") + eventNo(e));
    put(32, 5, records::funMojiOut(QStringLiteral("性別"), e.sex));
    put(47, 5, textOf(e.distance), 512, 62);
    put(62, 5, textOf(e.stroke), 512, 92);
    put(92, 5, e.roundText, 512, 204);
    if (paint.game.クラス分け) put(32, 9, textOf(e.className), 512, 204);
    rule(10, 14, 194);
    const int16_t slots[] = {opt(records::optNewRecUpper), opt(records::optNewRecLower)};
    double y = 17;
    for (int16_t slot : slots) {
        if (auto r = record(e, slot)) {
            // The label keeps room for the time behind it.
            const QString time = r->row ? r->row->at(0) : QString();
            // At 9 pt, 40 mm holds 25 bytes; a 7-byte time and the 6 bytes of "記録  " leave 12 for
            // the name.
            const int labelBytes = fitBytes(55 - 15, 9) - funByteCount(time) - 6;
            const QString label = vb::RTrim(funLeftB(r->name, std::max(0, std::min<int>(labelBytes, funByteCount(r->name)))))
                                  + QStringLiteral("記録  ");
            put(15, y, label + time);
            if (r->row) {
                put(55, y, r->row->at(1), 512, 104);
                put(105, y, r->row->at(2), 512, 134);
                put(135, y, r->row->at(3), 512, 207);
            }
        }
        // Y advances even for a slot that prints nothing, so the lower record keeps its own line
        // at 21.
        y += 4;
    }
    s.setFontSize(size);
    // The heat area starts at 23 mm with 12 heats a page, otherwise at 19 mm.
    return heatsAPage() == 12 ? 23 : 19;
}

void Sheet::bandHeader(const Event& e, double x0, double yb, double band, bool records)
{
    s.setFontName(eventFont());
    // The rules span the block: an event whose stroke is not in the stroke
    // table stands in one column, and a full-width rule would cross the
    // other column or leave the sheet.
    const double length = e.relay ? 199 : 97;
    rule(x0, yb + 1.5, length);
    rule(x0, yb + band, length);
    const double right = x0 + length;
    // Each field is cut before the X of the next one.
    put(x0 + 4, yb + 2, QStringLiteral("№ ") + eventNo(e), 512, x0 + 18);
    put(x0 + 18, yb + 2, records::funMojiOut(QStringLiteral("性別"), e.sex), 512, x0 + 29);
    put(x0 + 29, yb + 2, textOf(e.distance), 512, x0 + 42);
    put(x0 + 42, yb + 2, textOf(e.stroke), 512, x0 + 71);
    put(x0 + 71, yb + 2, e.roundText, 512, right);
    if (paint.game.クラス分け) put(x0 + 18, yb + 5.5, textOf(e.className), 512, right);
    // Without record lines the header ends after its title lines.
    if (!records) return;
    // The two record lines stand side by side on one line at yb + 9.
    const double xs[] = {x0 + 25, x0 + 60};
    const int16_t slots[] = {opt(records::optNewRecUpper), opt(records::optNewRecLower)};
    for (int i = 0; i < 2; ++i) {
        if (auto r = record(e, slots[i])) {
            // A name longer than its four bytes leaves four blanks.
            const QString label = funNullCnv(r->name, ncRightText, 4).toString() + QStringLiteral("記録");
            put(xs[i], yb + 9, label + (r->row ? r->row->at(0) : QString()));
        }
    }
}

} // namespace reports::progformat
