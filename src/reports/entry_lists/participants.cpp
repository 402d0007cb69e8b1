// The participants list by event "種目別参加一覧": the relay teams and the
// swimmers entered for the selected events, or for every entered event, 50
// rows a page, every block on pages of its own under a header that names
// the event and its entry count.
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/records/lookups.h"
#include "core/text/bytetext.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "reports/common/pages.h"
#include "reports/common/resultrows.h"
#include "reports/common/resultheads.h"
#include "reports/entry_lists/entryparts.h"
#include "reports/entry_lists/entrylists.h"

#include <optional>

namespace reports::entry_lists {

using common::printAt;
using common::num;
using common::rAlign;
using common::str;
using mdlReport::RenderArgs;

namespace {

constexpr int kRowsPerPage = 50;
// kX is the left edge of every x offset; kTop is the top of the header; kDepth puts the thin rule
// under the column titles at 60, where the rows begin.
constexpr double kX = 15, kTop = 15, kDepth = 45;

// What the page header of a block prints.
struct BlockHead {
    // Kept as QVariant so a Null sex, stroke, distance or class passes into the queries and the
    // record lines unchanged.
    QVariant sex, stroke, distance, classNo;
    QString eventNo;        // 競技番号 in four characters, "" when there is none
    QString round;
    QString className;
    // teamLayout picks the team or the swimmer column titles; allEvents picks the header name and
    // makes the first draw of the block look up its event.
    bool teamLayout = false;
    bool relaySwimmers = false;   // the swimmers of a relay event: no entry time
    bool allEvents = false;
};

struct Row {
    // The columns differ by layout. Team rows: 0 team number, 1 organisation, 2 team name, 3 age,
    // 4 school, 5 entry time. Swimmer rows: 0 swimmer number, 1 organisation, 2 name, 3
    // affiliation, 4 birth date, 5 school, grade or age, 6 entry time.
    QString cols[7];
};

// A block's rows are read only when one of its pages is drawn: the count
// pass and a preview of one page read the counts and that block alone.
struct Block {
    BlockHead head;
    // teams chooses teamRows or swimmerRows; teamAges is passed to teamRows as withAge.
    bool teams = false;
    bool teamAges = false;
    // The count from the counting pass fixes the block's pages; the rows read later do not change
    // it.
    int32_t count = 0;
    std::optional<std::vector<Row>> rows;
};

struct Options {
    records::typGameSetting game;
    QDate reference;
    // Defaults only; loadOptions overwrites both from the meet's settings.
    int16_t dantai = 3, gakko = 4;
};

// The organisation column's join, by the meet's 団体名 option.
QString dantaiJoin(int16_t option, const QString& table, const QString& key1, const QString& key2)
{
    // Option 1 joins 加盟団体 on key1, option 2 joins 団体 on key2, and any other option joins nothing.
    // dantaiColumn must be given the same option, so a selected 団体名称 always has its table joined.
    if (option == 1)
        return QStringLiteral(" LEFT JOIN 加盟団体 ON %1.%2 = 加盟団体.加盟団体番号").arg(table, key1);
    if (option == 2) return QStringLiteral(" LEFT JOIN 団体 ON %1.%2 = 団体.団体番号").arg(table, key2);
    return QString();
}

QString dantaiColumn(int16_t option)
{
    if (option == 1) return QStringLiteral(",加盟団体.加盟団体名称 As 団体名称");
    if (option == 2) return QStringLiteral(",団体.団体名 As 団体名称");
    return QStringLiteral(",'' As 団体名称");
}

std::vector<Row> teamRows(const Options& o, const BlockHead& h, bool withAge)
{
    dao::Params p;
    // No class list is passed here; the class goes in below as a single equality, after the
    // condition's values, so the placeholder order holds.
    const QString cond = entrantCondition(QStringLiteral("チームマスター."), h.sex, h.stroke, h.distance,
                                          nullptr, p);
    QString sql = QStringLiteral("SELECT チームマスター.チーム番号, チームマスター.チーム名, チームマスター.学校,"
                                 " チームマスター.エントリータイム, チームマスター.第１泳者, チームマスター.第２泳者,"
                                 " チームマスター.第３泳者, チームマスター.第４泳者")
                  + dantaiColumn(o.dantai) + QStringLiteral(" FROM チームマスター")
                  + dantaiJoin(o.dantai, QStringLiteral("チームマスター"), QStringLiteral("加盟団体番号"),
                               QStringLiteral("加盟団体番号"))
                  + cond;
    if (o.game.クラス分け) {
        sql += QStringLiteral(" AND チームマスター.クラス番号 = ?");
        p.add(num(h.classNo));
    }
    // Rows are ordered by the entry time as stored, and team number breaks ties.
    sql += QStringLiteral(" ORDER BY チームマスター.エントリータイム, チームマスター.チーム番号");
    std::vector<Row> rows;
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly, p);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Row r;
        r.cols[0] = rAlign(rs.Value(QStringLiteral("チーム番号")), 4);
        r.cols[1] = str(rs.Value(QStringLiteral("団体名称")));
        r.cols[2] = str(rs.Value(QStringLiteral("チーム名")));
        const QVariant school = rs.Value(QStringLiteral("学校"));
        // Under option 3 the fourth column is the team's age and no school is shown; otherwise the
        // school is shown unless it is 一般, and a Null reads as 一般 through Nz, so it is hidden too.
        if (o.gakko == 3) {
            if (withAge) {
                // The team's age is the sum of its entered legs' ages.
                int32_t legs[4];
                static const char* names[] = {"第１泳者", "第２泳者", "第３泳者", "第４泳者"};
                for (int i = 0; i < 4; ++i) legs[i] = num(rs.Value(QString::fromUtf8(names[i])));
                // When teamAge gives nothing (no legs, or an undated leg), the age cell stays
                // empty and drawRow skips it.
                if (const auto age = teamAge(legs, o.reference)) r.cols[3] = rAlign(QString::number(*age), 2);
            }
        } else if (str(Nz(school, QStringLiteral("一般"))) != QStringLiteral("一般")) {
            r.cols[4] = str(school);
        }
        r.cols[5] = entryTime(rs.Value(QStringLiteral("エントリータイム")));
        rows.push_back(r);
    }
    return rows;
}

QString schoolColumn(const Options& o, const dao::Recordset& rs)
{
    const QVariant school = rs.Value(QStringLiteral("学校"));
    const int32_t grade = num(rs.Value(QStringLiteral("学年")));
    switch (o.gakko) {
    // Option 1: the school with its grade, so school S with grade 2 prints "S(2年)" and grade 0
    // prints S alone. Option 2: the grade only. Option 3: the age, right-aligned to 3 characters.
    // Any other option: empty.
    case 1: {
        const QString s = str(Nz(school, QStringLiteral("一般")));
        if (s == QStringLiteral("一般")) return QString();
        return grade == 0 ? s : s + QStringLiteral("(") + QString::number(grade) + QStringLiteral("年)");
    }
    case 2: return grade == 0 ? QString() : QString::number(grade) + QStringLiteral("年");
    case 3: {
        const int age = ageAt(rs.Value(QStringLiteral("生年月日")), o.reference);
        return age < 0 ? QString() : rAlign(QString::number(age), 3);
    }
    default: return QString();
    }
}

std::vector<Row> swimmerRows(const Options& o, const BlockHead& h)
{
    dao::Params p;
    // Rows come from エントリー LEFT JOIN 選手マスター, so an entry whose swimmer is not registered still
    // gets a row, with empty name and affiliation columns.
    const QString cond = entrantCondition(QStringLiteral("エントリー."), h.sex, h.stroke, h.distance, nullptr, p);
    QString sql = QStringLiteral("SELECT エントリー.選手番号, エントリー.エントリータイム, 選手マスター.氏名,"
                                 " 選手マスター.主所属, 選手マスター.所属名称１, 選手マスター.所属名称２,"
                                 " 選手マスター.所属名称３, 選手マスター.学校, 選手マスター.学年, 選手マスター.生年月日")
                  + dantaiColumn(o.dantai)
                  + QStringLiteral(" FROM エントリー LEFT JOIN 選手マスター ON エントリー.選手番号 = 選手マスター.選手番号")
                  + dantaiJoin(o.dantai, QStringLiteral("選手マスター"), QStringLiteral("加盟団体番号"),
                               QStringLiteral("団体番号"))
                  + cond;
    // Added after the condition's values, matching the placeholder order.
    if (o.game.クラス分け) {
        sql += QStringLiteral(" AND エントリー.クラス番号 = ?");
        p.add(num(h.classNo));
    }
    sql += QStringLiteral(" ORDER BY エントリー.エントリータイム, エントリー.選手番号");
    std::vector<Row> rows;
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly, p);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Row r;
        // Numbers are right-aligned to 5 characters; names and affiliations are cut or filled to
        // exactly 20 bytes, so the columns line up.
        r.cols[0] = rAlign(rs.Value(QStringLiteral("選手番号")), 5);
        r.cols[1] = str(rs.Value(QStringLiteral("団体名称")));
        r.cols[2] = fixedBytes(rs.Value(QStringLiteral("氏名")), 20);
        // The slot picks one of the three affiliation names; slot 0 leaves the column empty.
        const int slot = affiliationSlot(rs.Value(QStringLiteral("主所属")), o.game.iOpt[records::optShozoku]);
        static const char* aff[] = {"所属名称１", "所属名称２", "所属名称３"};
        if (slot > 0) r.cols[3] = fixedBytes(rs.Value(QString::fromUtf8(aff[slot - 1])), 20);
        r.cols[4] = str(rs.Value(QStringLiteral("生年月日"))).trimmed();
        r.cols[5] = schoolColumn(o, rs);
        // The swimmers of a relay event have no entry time of their own, so both the value and its
        // heading are left out.
        if (!h.relaySwimmers) r.cols[6] = entryTime(rs.Value(QStringLiteral("エントリータイム")));
        rows.push_back(r);
    }
    return rows;
}

// The every-event header finds the event of a group in the programme.
void lookUpEvent(const Options& o, BlockHead& h)
{
    // Values in placeholder order: sex, the trimmed stroke, the distance as stored, then the class
    // when the meet divides by class.
    dao::Params p{num(h.sex), vb::Trim(str(h.stroke)), str(h.distance)};
    QString sql = QStringLiteral("SELECT 競技番号, 予決 FROM プログラム WHERE 性別 = ? AND Trim(種目) = ? AND 距離 = ?"
                                 " AND Trim(予決) In ('予選','タイム決勝')");
    if (o.game.クラス分け) {
        sql += QStringLiteral(" AND クラス番号 = ?");
        p.add(num(h.classNo));
    }
    // Several rounds may match: the first event of the programme names the group.
    sql += QStringLiteral(" ORDER BY 競技番号, UID");
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly, p);
    // When no programme event matches, eventNo and round stay empty and the header prints only the
    // label.
    if (rs.IsEOF()) return;
    h.eventNo = rAlign(rs.Value(QStringLiteral("競技番号")), 4);
    h.round = str(rs.Value(QStringLiteral("予決")));
}

bool loadOptions(Options& o)
{
    // Without the game settings, callers return 0 pages and nothing is printed.
    if (!records::funGetGameSetting(o.game)) return false;
    o.reference = referenceDate(o.game);
    o.dantai = o.game.iOpt[records::optDantai];
    o.gakko = o.game.iOpt[records::optGakko];
    return true;
}

void drawHeader(prn::Surface& s, const RenderArgs& a, const Options& o, const BlockHead& h, int32_t page,
                int32_t rowCount)
{
    const QString proc = h.allEvents ? QStringLiteral("funRpt030300ALLHDR") : QStringLiteral("funRpt030300HDR");
    common::header(proc, [&] {
        const QString font = a.req.gstrFontName1;
        s.setFontName(font);
        s.setFontSize(9);
        common::SubDrawMeetLines(s, o.game, kX + 6, kTop);
        s.setFontSize(20);
        printAt(s, kX + 71, kTop + 15, QStringLiteral("種目別参加一覧"));
        s.setFontSize(9);
        // The page number is right-aligned to 4 characters after "Page".
        printAt(s, kX + 170, kTop + 4, QStringLiteral("Page") + rAlign(QString::number(page), 4));
        const double y = kTop + 25;
        printAt(s, kX + 6, y, QStringLiteral("競技№：") + h.eventNo);
        printAt(s, kX + 41, y, records::funMojiOut(QStringLiteral("性別"), h.sex));
        printAt(s, kX + 55, y, str(h.distance));
        printAt(s, kX + 69, y, str(h.stroke));
        printAt(s, kX + 103, y, h.round);
        if (o.game.クラス分け) printAt(s, kX + 55, kTop + 30, h.className);
        // The count printed is the one from the counting pass, so it matches the block's page
        // count even if entries changed since.
        printAt(s, kX + 6, kTop + 33, QStringLiteral("ｴﾝﾄﾘｰ数: ") + QString::number(rowCount));
        // One record line for each of the upper and lower options; an empty result prints nothing
        // in that slot.
        const QString upper = common::funRecordLine(h.classNo, h.sex, h.stroke, h.distance, o.game,
                                                    o.game.iOpt[records::optNewRecUpper]);
        if (!upper.isEmpty()) printAt(s, kX + 157, kTop + 24, upper);
        const QString lower = common::funRecordLine(h.classNo, h.sex, h.stroke, h.distance, o.game,
                                                    o.game.iOpt[records::optNewRecLower]);
        if (!lower.isEmpty()) printAt(s, kX + 157, kTop + 29, lower);
        s.setDrawStyle(0);
        s.setDrawWidth(4);
        // A thick rule closes the event header; the thin rule at kTop + kDepth sits under the
        // column titles.
        s.Line(kX, kTop + 39, kX + 190, kTop + 39);
        s.setDrawWidth(1);
        s.Line(kX, kTop + kDepth, kX + 190, kTop + kDepth);

        const double hy = kTop + 41;
        // With neither organisation option there is no organisation heading, matching the empty
        // 団体名称 column.
        const QString dantai = o.dantai == 1 ? QStringLiteral("加　盟") : o.dantai == 2 ? QStringLiteral("団　体") : QString();
        if (h.teamLayout) {
            printAt(s, kX + 30, hy, QStringLiteral("登録№"));
            if (!dantai.isEmpty()) printAt(s, kX + 45, hy, dantai);
            printAt(s, kX + 60, hy, QStringLiteral("チーム名"));
            if (o.gakko == 3) printAt(s, kX + 133, hy, h.allEvents ? QStringLiteral(" ") : QStringLiteral(" 年齢 "));
            else printAt(s, kX + 142, hy, QStringLiteral("学年"));
            printAt(s, kX + 154, hy, QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑ"));
        } else {
            printAt(s, kX + 11, hy, QStringLiteral("登録№"));
            if (!dantai.isEmpty()) printAt(s, kX + 26, hy, dantai);
            printAt(s, kX + 42, hy, QStringLiteral("氏　名"));
            printAt(s, kX + 85, hy, QStringLiteral("所属名"));
            printAt(s, kX + 126, hy, QStringLiteral("生年月日"));
            if (o.gakko == 1 || o.gakko == 2) printAt(s, kX + 147, hy, QStringLiteral("学年"));
            else if (o.gakko == 3) printAt(s, kX + 147, hy, QStringLiteral("年齢"));
            if (!h.relaySwimmers) printAt(s, kX + 172, hy, QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑ"));
        }
        // The footer goes at kTop + kDepth + 208 = 268, below row 50 at 260.
        mdlReport::SubDrawFOT(s, int32_t(kX), int32_t(kTop + kDepth + 208), 190, int32_t(kX + 119));
        return 0.0;
    });
}

void drawRow(prn::Surface& s, const RenderArgs& a, bool teams, int32_t r, const Row& row, double y)
{
    // The first font is used for the organisation, name and affiliation texts, the second for
    // numbers, dates, school and times.
    const QString head = a.req.gstrFontName1, name = a.req.gstrFontName2;
    s.setFontSize(9);
    // Empty cells are skipped entirely, so no font is switched for them.
    auto put = [&](double x, const QString& font, const QString& t) {
        if (t.isEmpty()) return;
        s.setFontName(font);
        printAt(s, x, y, t);
    };
    if (teams) {
        // r numbers rows across the whole block, so the second page of a block starts at 51.
        put(33, name, rAlign(QString::number(r), 4));
        put(47, name, row.cols[0]);
        // The organisation and the team name are cut to what their columns
        // hold, so that neither runs into the next.
        put(60, head, vb::RTrim(LeftByte(row.cols[1], common::bytesIn(75 - 60, 9))));
        put(75, head, vb::RTrim(LeftByte(row.cols[2], common::bytesIn(153 - 75, 9))));
        put(153, name, row.cols[3]);
        // The team layout leaves 5 bytes for the school; the swimmer layout leaves 10.
        put(157, name, LeftByte(row.cols[4], 5));
        put(170, name, row.cols[5]);
    } else {
        put(17, name, rAlign(QString::number(r), 3));
        put(27, name, row.cols[0]);
        put(41, head, vb::RTrim(LeftByte(row.cols[1], common::bytesIn(57 - 41, 9))));
        put(57, head, row.cols[2]);
        put(100, head, row.cols[3]);
        put(140, name, row.cols[4]);
        put(162, name, LeftByte(row.cols[5], 10));
        put(187, name, row.cols[6]);
    }
}

// The page loop of the participants lists: every block starts a page, 50
// rows a page, rows numbered across the block's pages.
int32_t drawBlocks(RenderArgs& a, const Options& o, std::vector<Block>& blocks)
{
    // One page: the index of its block and the block row it starts at.
    struct PageRef {
        size_t block;
        int32_t from;
    };
    std::vector<PageRef> pages;
    for (size_t b = 0; b < blocks.size(); ++b)
        for (int32_t from = 0; from < blocks[b].count; from += kRowsPerPage) pages.push_back({b, from});
    // drawPages calls back with 1-based page numbers, hence page - 1 into the plan.
    return common::drawPages(a, int32_t(pages.size()), QStringLiteral("funRpt030300"), [&](int32_t page) {
        const PageRef& ref = pages[size_t(page - 1)];
        Block& b = blocks[ref.block];
        // Rows are read once per block and kept, so later pages of the same block reuse them.
        if (!b.rows) {
            b.rows = b.teams ? teamRows(o, b.head, b.teamAges) : swimmerRows(o, b.head);
            // A group of every entered event finds its event and class name
            // only when one of its pages is drawn.
            if (b.head.allEvents) {
                lookUpEvent(o, b.head);
                if (o.game.クラス分け) b.head.className = records::funGetClassNameByNo(int16_t(num(b.head.classNo)));
            }
        }
        drawHeader(a.target, a, o, b.head, page, b.count);
        // Another terminal may have changed the entries since they were
        // counted: what is read now is drawn, within the counted pages.
        const int32_t rows = int32_t(b.rows->size());
        // Example: a block counted at 60 has two pages; if only 45 rows are read now, its second
        // page shows the header and no rows.
        for (int32_t i = ref.from; i < rows && i < ref.from + kRowsPerPage; ++i) {
            // line runs from 1 to 50 on each page and sets y; i + 1 is the number within the
            // block.
            const int32_t line = i - ref.from + 1;
            drawRow(a.target, a, b.teams, i + 1, (*b.rows)[size_t(i)], kTop + kDepth + 4.0 * line);
        }
    });
}

// A block of the list when it has entrants (counted here unless known).
void addBlock(std::vector<Block>& blocks, const Options& o, const BlockHead& h, bool teams, bool teamAges,
              int32_t count = -1)
{
    // A count of -1 (the default) asks the database now; the every-event list passes the count it
    // already has.
    const int32_t n = count >= 0 ? count : groupCount(Group{h.sex, h.stroke, h.distance, h.classNo}, o.game.クラス分け, teams);
    // Groups with nobody taking part get no block, so no page ever shows an empty event.
    if (n > 0) blocks.push_back(Block{h, teams, teamAges, n, std::nullopt});
}

int32_t selectedList(RenderArgs& a)
{
    return common::guarded(QStringLiteral("funRpt030300"), [&]() -> int32_t {
        Options o;
        if (!loadOptions(o)) return 0;
        std::vector<Event> events;
        if (!selectedEvents(events)) {
            mdlReport::SubNotFound(QStringLiteral("funRpt030300"));
            return 0;
        }
        // glngRptOpt(1): 0 teams only, 1 swimmers only, 2 both.
        const int32_t scope = a.req.glngRptOpt[1];
        std::vector<Block> blocks;
        for (const Event& e : events) {
            BlockHead h;
            h.sex = e.sex;
            h.stroke = e.stroke;
            h.distance = e.distance;
            h.classNo = e.classNo;
            h.eventNo = rAlign(e.kyogiNo, 4);
            h.round = str(e.round);
            h.className = str(e.className);
            // A relay event gets a team block, with the teams' ages, unless only swimmers were
            // asked for.
            if (e.iTable == 2 && scope != 1) {
                BlockHead t = h;
                t.teamLayout = true;
                addBlock(blocks, o, t, true, true);
            }
            // Individual events always get a swimmer block; relay events get one unless only teams
            // were asked for. An event of iTable 0 gets a swimmer block under scope 1 or 2, and
            // nothing under scope 0.
            if (e.iTable == 1 || scope != 0) {
                BlockHead sw = h;
                sw.relaySwimmers = e.iTable == 2;
                addBlock(blocks, o, sw, false, false);
            }
        }
        return drawBlocks(a, o, blocks);
    });
}

} // namespace

int32_t funRpt030300ALL(RenderArgs& a)
{
    return common::guarded(QStringLiteral("funRpt030300ALL"), [&]() -> int32_t {
        Options o;
        if (!loadOptions(o)) return 0;
        std::vector<Block> blocks;
        // All swimmer groups are added before all team groups, so the individual blocks print
        // first.
        for (bool teams : {false, true}) {
            for (const Group& g : enteredGroups(o.game.クラス分け, teams)) {
                BlockHead h;
                h.sex = g.sex;
                h.stroke = g.stroke;
                h.distance = g.distance;
                h.classNo = g.classNo;
                h.allEvents = true;
                // The headings follow what the block lists: swimmers entered
                // for a relay stroke are listed under the swimmer headings.
                h.teamLayout = teams;
                // teamAges is false, so team rows in this list carry no age; g.count spares a
                // second count query.
                addBlock(blocks, o, h, teams, false, g.count);
            }
        }
        return drawBlocks(a, o, blocks);
    });
}

int32_t funRpt030300(RenderArgs& a)
{
    // glngRptOpt(0) 1 chooses the every-event forms, and glngRptOpt(2) chooses between the list
    // and the counts.
    if (a.req.glngRptOpt[0] == 1)
        return a.req.glngRptOpt[2] == 0 ? funRpt030300ALL(a) : funRpt030300ALLCount(a);
    return selectedList(a);
}

} // namespace reports::entry_lists
