// The deck-seeding sheet: for every selected event of the rounds 予選 and
// タイム決勝 its entrants in entry-time order down the left of the page and,
// beside them, one empty heat box for every run of as many entrants as the
// round uses lanes, filled in by hand at the pool deck.
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/text/bytetext.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "reports/common/pages.h"
#include "reports/common/resultrows.h"
#include "reports/entry_lists/entryparts.h"
#include "reports/entry_lists/entrylists.h"

#include <algorithm>

namespace reports::entry_lists {

using common::printAt;
using common::num;
using common::rAlign;
using common::str;
using mdlReport::RenderArgs;

namespace {

// The texts of one seeding line, each already cut or aligned for its column; an empty affiliation
// or school prints nothing.
struct Entrant {
    QString number, name, affiliation, school;
};

// One selected event with the lane count of its round and the heat boxes one page holds; its
// entrants are split over pages perPage at a time.
struct DeckEvent {
    Event event;
    int lanes = 1;          // L: lanes the round uses
    int heatsPerPage = 1;   // H
    std::vector<Entrant> entrants;
    // For example, 8 lanes give 60 / 10 = 6 heats a page and so 48 entrants a page.
    int perPage() const { return lanes * heatsPerPage; }
};

// Shifts each character by the distance from '0' to the full-width zero U+FF10, so 3 becomes "３"
// and 12 becomes "１２".
QString fullWidthDigits(int32_t n)
{
    QString t = QString::number(n);
    for (QChar& c : t) c = QChar(c.unicode() - u'0' + 0xFF10);
    return t;
}

// Reads the event's entrants (swimmers, or teams of a relay) in entry-time order, with the
// registration number breaking ties; when several classes print in class order (gintRptOrder 2),
// the class number sorts first.
std::vector<Entrant> entrants(const records::typGameSetting& game, const QDate& reference, const RenderArgs& a,
                              const Event& e)
{
    const bool relay = e.iTable == 2;
    const bool severalClasses = a.req.gintRptFlag == -1;
    const bool byClass = game.クラス分け && severalClasses && a.req.gintRptOrder == 2;
    // With classes, the list takes request slots 1 up to gintClassCount (slot 0 is skipped),
    // stopping early if the list is shorter; a single-class run takes the event's own class.
    std::vector<int32_t> classes;
    if (game.クラス分け) {
        if (severalClasses)
            for (int k = 1; k <= a.req.gintClassCount && k < int(a.req.gintClassList.size()); ++k)
                classes.push_back(a.req.gintClassList[size_t(k)]);
        else classes.push_back(num(e.classNo));
    }
    dao::Params p;
    const QString table = relay ? QStringLiteral("チームマスター") : QStringLiteral("エントリー");
    // The class list is passed only when the meet splits by class; the condition's values go into
    // p, which the query below binds.
    const QString cond = entrantCondition(table + QLatin1Char('.'), e.sex, e.stroke, e.distance,
                                          game.クラス分け ? &classes : nullptr, p);
    QString sql;
    if (relay) {
        sql = QStringLiteral("SELECT チームマスター.チーム番号 As 登録番号, チームマスター.チーム名, チームマスター.学校,"
                             " チームマスター.第１泳者, チームマスター.第２泳者, チームマスター.第３泳者,"
                             " チームマスター.第４泳者 FROM チームマスター")
              + cond + QStringLiteral(" ORDER BY ") + (byClass ? QStringLiteral("チームマスター.クラス番号, ") : QString())
              + QStringLiteral("チームマスター.エントリータイム, チームマスター.チーム番号");
    } else {
        // Both joins are LEFT JOINs, so an entry with no swimmer row or no matching school row is
        // still listed, with Null fields.
        sql = QStringLiteral("SELECT エントリー.選手番号 As 登録番号, 選手マスター.氏名, 選手マスター.主所属,"
                             " 選手マスター.所属名称１, 選手マスター.所属名称２, 選手マスター.所属名称３, mt1300.sGakuR,"
                             " 選手マスター.学校, 選手マスター.学年, 選手マスター.生年月日"
                             " FROM (エントリー LEFT JOIN 選手マスター ON エントリー.選手番号 = 選手マスター.選手番号)"
                             " LEFT JOIN mt1300 ON RTrim(選手マスター.学校) = RTrim(mt1300.sGaku)")
              + cond + QStringLiteral(" ORDER BY ") + (byClass ? QStringLiteral("エントリー.クラス番号, ") : QString())
              + QStringLiteral("エントリー.エントリータイム, エントリー.選手番号");
    }
    // The 学校 option picks the school column: 1 short school name and grade, 2 grade and "年", 3
    // age, 4 nothing.
    const int16_t gakko = game.iOpt[records::optGakko];
    std::vector<Entrant> out;
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly, p);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Entrant en;
        en.number = rAlign(rs.Value(QStringLiteral("登録番号")), 4);
        if (relay) {
            en.name = fixedBytes(rs.Value(QStringLiteral("チーム名")), 20);
            const QVariant school = rs.Value(QStringLiteral("学校"));
            if (!school.isNull()) {
                // A team's age comes from its four leg swimmers' numbers at the reference date and
                // prints after one space; nothing prints when teamAge gives no value.
                if (gakko == 3) {
                    int32_t legs[4];
                    static const char* names[] = {"第１泳者", "第２泳者", "第３泳者", "第４泳者"};
                    for (int i = 0; i < 4; ++i) legs[i] = num(rs.Value(QString::fromUtf8(names[i])));
                    if (const auto age = teamAge(legs, reference)) en.school = QLatin1Char(' ') + QString::number(*age);
                } else if (gakko != 4 && vb::Trim(str(school)) != QStringLiteral("一般")) {
                    en.school = fixedBytes(school, 10);
                }
            }
        } else {
            en.name = fixedBytes(rs.Value(QStringLiteral("氏名")), 16);
            // affiliationSlot gives 1 to 3 for one of the three affiliation names, or 0 or less
            // for none.
            const int slot = affiliationSlot(rs.Value(QStringLiteral("主所属")), game.iOpt[records::optShozoku]);
            static const char* aff[] = {"所属名称１", "所属名称２", "所属名称３"};
            if (slot > 0) en.affiliation = fixedBytes(rs.Value(QString::fromUtf8(aff[slot - 1])), 16);
            const int32_t grade = num(rs.Value(QStringLiteral("学年")));
            const QVariant gakuR = rs.Value(QStringLiteral("sGakuR"));
            // The grade is added in full-width digits only when it is not 0, so grade 2 gives the
            // short name followed by "２".
            if (gakko == 1 && !gakuR.isNull()) en.school = str(gakuR) + (grade != 0 ? fullWidthDigits(grade) : QString());
            else if (gakko == 2 && grade != 0) en.school = QString::number(grade) + QStringLiteral("年");
            else if (gakko == 3) {
                // A negative age, taken here as no age, leaves the column blank.
                const int age = ageAt(rs.Value(QStringLiteral("生年月日")), reference);
                if (age >= 0) en.school = rAlign(QString::number(age), 3);
            }
        }
        out.push_back(en);
    }
    return out;
}

// Draws a page's frame, its page number, the event line and the column heads that match the
// entrant columns.
void drawFurniture(prn::Surface& s, const RenderArgs& a, const records::typGameSetting& game, const DeckEvent& d,
                   int32_t page)
{
    const QString head = a.req.gstrFontName1, name = a.req.gstrFontName2;
    const Event& e = d.event;
    const bool relay = e.iTable == 2;
    const int16_t gakko = game.iOpt[records::optGakko];
    auto put = [&](double x, double y, const QString& font, const QString& t) {
        if (t.isEmpty()) return;
        s.setFontName(font);
        printAt(s, x, y, t);
    };
    s.setFontName(head);
    s.setFontSize(9);
    s.setDrawWidth(1);
    s.setDrawStyle(0);
    s.Line(5, 5, 205, 5);
    put(180, 9, name, QStringLiteral("Page") + rAlign(QString::number(page), 5));
    s.Line(10, 13, 200, 13);
    QString no;
    // With print-number option 1 the event's print number shows and a print number of 0 leaves it
    // blank; otherwise the competition number shows.
    if (game.iOpt[records::optPrintNo] == 1) {
        if (num(e.printNo) != 0) no = rAlign(e.printNo, 4);
    } else {
        no = rAlign(e.kyogiNo, 4);
    }
    put(14, 17, name, QStringLiteral("競技№：") + no);
    put(43, 17, name, records::funMojiOut(QStringLiteral("性別"), e.sex));
    put(55, 17, name, str(e.distance));
    put(71, 17, head, str(e.stroke));
    put(105, 17, head, str(e.round));
    if (game.クラス分け) put(131, 17, head, str(e.className));
    s.Line(10, 21, 200, 21);
    put(18, 25, name, QStringLiteral("登録№"));
    put(35, 25, head, relay ? QStringLiteral("チーム名") : QStringLiteral("氏名"));
    // Relay heads follow the team school column: an age head at 73 or a school-type head at 77.
    if (relay) {
        if (gakko == 3) put(73, 25, head, QStringLiteral(" 年齢 "));
        else if (gakko != 4) put(77, 25, head, QStringLiteral("学種"));
    } else {
        put(68, 25, head, QStringLiteral("所属名"));
        if (gakko == 1 || gakko == 2) put(102, 25, head, QStringLiteral("学年"));
        else if (gakko == 3) put(102, 25, head, QStringLiteral("年齢"));
    }
    s.Line(5, 29, 205, 29);
    s.Line(5, 290, 205, 290);
    s.Line(5, 5, 5, 290);
    s.Line(205, 5, 205, 290);
}

// Draws heat box number heat, with a label row and one line per lane, for each lane a place and
// time to fill in by hand; boxes stack down the page, each L + 2 rows of 4 units.
void drawHeatBox(prn::Surface& s, const RenderArgs& a, const DeckEvent& d, int32_t heat)
{
    const QString head = a.req.gstrFontName1, name = a.req.gstrFontName2;
    const bool relay = d.event.iTable == 2;
    const int L = d.lanes;
    // The box's place on its page follows from heat - 1 modulo heatsPerPage; with 8 lanes and 6
    // heats a page, heat 2 starts at 30 + 40 = 70 and heat 7 starts again at 30.
    const double T = 30 + 4.0 * (L + 2) * ((heat - 1) % d.heatsPerPage);
    s.setFontName(name);
    printAt(s, relay ? 98 : 125, T + 4, QString::number(heat) + QStringLiteral("組"));
    s.setFontName(head);
    printAt(s, relay ? 155 : 166, T + 4, relay ? QStringLiteral("第一泳者　着順　時間") : QStringLiteral("着順　　時間"));
    const QString form = relay ? QStringLiteral("(　　・　　・　　・　　)   :  .          :  .")
                               : QStringLiteral("(        )          :  .");
    s.setDrawWidth(1);
    s.setDrawStyle(0);
    for (int r = 1; r <= L; ++r) {
        const double y = T + 4 + 4.0 * r;
        s.setFontName(name);
        printAt(s, relay ? 88 : 116, y, rAlign(QString::number(r), 2) + QLatin1Char('.'));
        s.setFontName(head);
        printAt(s, relay ? 112 : 147, y, form);
        s.Line(relay ? 87 : 115, T + 7 + 4.0 * r, relay ? 197 : 198, T + 7 + 4.0 * r);
    }
}

} // namespace

// Reads the settings (0 if they are missing), lists the page of every run of perPage entrants of
// each selected event, then draws them.
int32_t funRpt030400(RenderArgs& a)
{
    return common::guarded(QStringLiteral("funRpt030400"), [&]() -> int32_t {
        records::typGameSetting game;
        if (!records::funGetGameSetting(game)) return 0;
        const QDate reference = referenceDate(game);
        std::vector<Event> events;
        selectedEvents(events);
        std::vector<DeckEvent> deck;
        // A page: the index of its event in deck and the 0-based index of its first entrant.
        struct PageRef {
            size_t event;
            int32_t from;
        };
        std::vector<PageRef> pages;
        for (const Event& e : events) {
            DeckEvent d;
            d.event = e;
            const QString round = vb::RTrim(str(e.round));
            // Lanes come from settings option 1 for 予選 and option 2 for タイム決勝; any other round
            // uses 10.
            const int lanes = round == QStringLiteral("予選") ? game.iOpt[1]
                              : round == QStringLiteral("タイム決勝") ? game.iOpt[2]
                                                                    : 10;
            // A round set to no lanes still seeds one a heat rather than none.
            d.lanes = std::clamp(lanes, 1, 10);
            // For example, 10 lanes give 60 / 12 = 5 heats a page, and 1 lane gives 20.
            d.heatsPerPage = 60 / (d.lanes + 2);
            d.entrants = entrants(game, reference, a, e);
            // An event with no entrants gets no page; page numbers run on across events.
            for (int32_t from = 0; from < int32_t(d.entrants.size()); from += d.perPage())
                pages.push_back({deck.size(), from});
            deck.push_back(std::move(d));
        }
        return common::drawPages(a, int32_t(pages.size()), QStringLiteral("funRpt030400"), [&](int32_t page) {
            prn::Surface& s = a.target;
            // Pages are numbered from 1.
            const PageRef& ref = pages[size_t(page - 1)];
            const DeckEvent& d = deck[ref.event];
            drawFurniture(s, a, game, d, page);
            const bool relay = d.event.iTable == 2;
            // n counts the event's entrants from 1, so the row number on the sheet runs on across
            // the pages of one event.
            for (int32_t n = ref.from + 1; n <= int32_t(d.entrants.size()) && n <= ref.from + d.perPage(); ++n) {
                const Entrant& en = d.entrants[size_t(n - 1)];
                const double y = 38 + 4.0 * ((n - 1) % d.perPage());
                s.setFontName(a.req.gstrFontName2);
                printAt(s, 8, y, rAlign(QString::number(n), 4));
                printAt(s, 18, y, en.number);
                s.setFontName(a.req.gstrFontName1);
                printAt(s, 35, y, en.name);
                if (!relay && !en.affiliation.isEmpty()) printAt(s, 68, y, en.affiliation);
                if (!en.school.isEmpty()) printAt(s, relay ? 77 : 102, y, en.school);
                // A heat box starts at the first entrant of every run of lanes; with 8 lanes,
                // entrant 17 opens heat 3.
                if ((n - 1) % d.lanes == 0) drawHeatBox(s, a, d, (n - 1) / d.lanes + 1);
            }
        });
    });
}

} // namespace reports::entry_lists
