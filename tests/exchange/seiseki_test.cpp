// The results summary: the dialog's event list, the ranking by sex into
// blocks and pages, and its printed pages.
#include "support/meetfixture.h"
#include "support/samplemeet.h"
#include "support/selectedevents.h"
#include "support/stubmain.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "exchange/exchangeforms.h"
#include "exchange/summary/frmPrintSei.h"
#include "exchange/summary/frmSeisekiLst.h"
#include "exchange/summary/seiseki.h"
#include "platform/print/backends.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"
#include "reports/results/results.h"
#include "reports/startlist/startlist.h"

#include <QComboBox>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using seiseki::Choice;
using seiseki::Sheet;

namespace {

// Converts to std::string so gtest prints the Japanese text readably when an expectation fails.
std::string S(const QString& s)
{
    return s.toStdString();
}

// What is wrong with a printed summary page: a sheet that is not A4
// landscape; an item outside the margins or, above the footer line, running
// under it; a text crossing a line or running into the next text.
QStringList landscapeFaults(const prn::DrawnPage& p)
{
    // An empty list means the page passes, which is why every caller compares the result with an
    // empty QStringList.
    QStringList faults;
    // A4 landscape is 297 mm wide and 210 mm high; any other sheet is reported, but the remaining
    // checks still run.
    if (p.widthMm != 297 || p.heightMm != 210)
        faults << QStringLiteral("sheet %1 x %2").arg(p.widthMm).arg(p.heightMm);
    // The footer is found by the footer date text that SetUp fixes with mdlReport::setFooterDate;
    // that text's y is taken as the top of the footer.
    const auto date = std::find_if(p.texts.begin(), p.texts.end(),
                                   [](const prn::DrawnText& t) { return t.text == QStringLiteral("2026/07/25"); });
    // Without the footer there is no line to measure the body against, so no further check is
    // made.
    if (date == p.texts.end()) {
        faults << QStringLiteral("no footer");
        return faults;
    }
    const double footerTop = date->y;
    // A tolerance of a hundredth of a millimetre absorbs rounding in computed positions, so a text
    // that only touches a margin or a neighbour passes.
    constexpr double eps = 0.01;
    auto height = [](const prn::DrawnText& t) { return prn::textHeightMm(t.fontName, t.fontSize, t.bold); };
    auto width = [](const prn::DrawnText& t) { return prn::textWidthMm(t.text, t.fontName, t.fontSize, t.bold); };
    for (const prn::DrawnText& t : p.texts) {
        // Texts at or below the footer top belong to the footer and may reach 205 mm (a 5 mm
        // bottom margin); every other text must end above the footer top.
        const bool inFooter = t.y >= footerTop - eps;
        // The side margins are 10 mm, so texts must lie between 10 and 287 mm. For example, a text
        // at x 280 that is 8 mm wide ends at 288, beyond 287.01, and is reported.
        if (t.x < 10 - eps || t.x + width(t) > 287 + eps || t.y < 5 || t.y + height(t) > (inFooter ? 205 : footerTop) + eps)
            faults << QStringLiteral("%1 outside at (%2, %3)").arg(t.text).arg(t.x).arg(t.y);
        // Two texts clash only when they share a baseline, the other starts to the right, and this
        // one's right edge passes that start by more than the tolerance.
        for (const prn::DrawnText& u : p.texts)
            if (&u != &t && std::abs(u.y - t.y) < eps && u.x > t.x && t.x + width(t) > u.x + eps)
                faults << QStringLiteral("%1 runs into %2").arg(t.text, u.text);
        for (const prn::DrawnLine& l : p.lines) {
            // Filled rectangles are shading that texts sit on by design, so only outlines and
            // rules are tested against texts.
            if (l.filled)
                continue;
            // A vertical line cuts a text when it spans the text's vertical middle and lies
            // strictly inside its width; a line at the text's very edge does not count.
            auto crossesV = [&](double x, double y1, double y2) {
                return std::min(y1, y2) < t.y + height(t) / 2 && std::max(y1, y2) > t.y + height(t) / 2
                    && x > t.x + eps && x < t.x + width(t) - eps;
            };
            // A horizontal line cuts a text when it overlaps the text's width and lies strictly
            // between its top and bottom.
            auto crossesH = [&](double y, double x1, double x2) {
                return std::min(x1, x2) < t.x + width(t) && std::max(x1, x2) > t.x && y > t.y + eps
                    && y < t.y + height(t) - eps;
            };
            // A box is tested on all four sides. Any other line is vertical when its x ends are
            // equal; otherwise it is tested as horizontal at y1.
            const bool cut = l.box ? crossesV(l.x1, l.y1, l.y2) || crossesV(l.x2, l.y1, l.y2) || crossesH(l.y1, l.x1, l.x2)
                                         || crossesH(l.y2, l.x1, l.x2)
                                   : (l.x1 == l.x2 ? crossesV(l.x1, l.y1, l.y2) : crossesH(l.y1, l.x1, l.x2));
            if (cut)
                faults << QStringLiteral("a line crosses %1").arg(t.text);
        }
    }
    // Lines are bounded like texts: inside the 10–287 mm width, above the footer unless they start
    // in it, and never below 205 mm.
    for (const prn::DrawnLine& l : p.lines) {
        const bool underFooter = std::min(l.y1, l.y2) >= footerTop - eps;
        if (std::min(l.x1, l.x2) < 10 - eps || std::max(l.x1, l.x2) > 287 + eps
            || (!underFooter && std::max(l.y1, l.y2) > footerTop - eps) || std::max(l.y1, l.y2) > 205)
            faults << QStringLiteral("line (%1, %2)-(%3, %4) outside").arg(l.x1).arg(l.y1).arg(l.x2).arg(l.y2);
    }
    return faults;
}

// Gives each test a meet holding four events, nine swimmers, one relay team and the results that
// the ranking reads.
class Summary : public MeetFixture {
protected:
    void SetUp() override
    {
        MeetFixture::SetUp();
        // glngMainForm is global, so the stub replaces it here and TearDown puts the saved one
        // back for later suites.
        saved = glngMainForm;
        glngMainForm = &main;
        // The global report request is reset so that options left by an earlier test do not reach
        // the printed pages.
        mdlReport::gRpt() = mdlReport::ReportRequest{};
        // A fixed footer date gives landscapeFaults a known text to locate the footer by.
        mdlReport::setFooterDate(QDate(2026, 7, 25));
        seiseki::registerSummary();
        // クラス分け 0 keeps class mode off, so the dialog hides its class combo; 学校 = 1 prints school
        // and year, which a later test turns off with 4.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名１ = '春季大会', 始期間 = '2026/07/25', 終期間 = '2026/07/26',"
                                  " 開催地 = '市民プール', クラス分け = 0, 学校 = 1, 選手使用所属 = 1"));
        // The third argument is the sex the ranking filters on: event 1 is 男子, event 2 女子, and
        // event 3 mixed, which neither tab shows.
        meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral(" 100m"), QStringLiteral("予選"), 0, 2);
        meet->addEvent(2, 2, 2, QStringLiteral("自由形"), QStringLiteral(" 100m"), QStringLiteral("予選"), 0, 1);
        meet->addEvent(3, 3, 3, QStringLiteral("自由形"), QStringLiteral(" 100m"), QStringLiteral("予選"), 0, 1);
        // a distance stored as typed, without the blank that right-aligns it
        meet->addEvent(4, 4, 1, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("タイム決勝"), 0, 1);
        // Names carry blanks on both sides, which the sheet trims. The year is n % 3 + 1, so
        // swimmer 6 is in year 1 and shows as 中1, and swimmer 1 is in year 2.
        for (int n = 1; n <= 9; ++n)
            meet->insert(QStringLiteral("選手マスター"), {{"選手番号", n}, {"氏名", QStringLiteral(" 選手%1 ").arg(n)},
                                                      {"学校", "中学"}, {"学年", n % 3 + 1}, {"主所属", 1},
                                                      {"所属名称１", QStringLiteral("所属%1").arg(n)}});
        // The relay team's school 高校 appears on the sheet cut to 高.
        meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 50}, {"チーム名", "東京ＳＣ"}, {"学校", "高校"}});
        // Inserts one result row; a nonzero status or an empty goal keeps the row out of the
        // ranking.
        auto row = [this](int uid, int heat, int lane, int who, const QString& goal, int status = 0, const QString& mark = {}) {
            meet->insert(QStringLiteral("記録マスター"), {{"UID", uid}, {"組", heat}, {"水路", lane}, {"選手番号", who},
                                                      {"ゴール", goal}, {"事由入力ステータス", status},
                                                      {"新記録印刷マーク", mark}});
        };
        // 男子: the fastest in heat 2; two equal times over both heats; the
        // statuses and a row without a time are never ranked
        row(1, 1, 1, 1, QStringLiteral("   59.00"));
        // Equals swimmer 1's time in the same heat, so the two share a place and the earlier lane
        // is listed first.
        row(1, 1, 2, 2, QStringLiteral("   59.00"));
        // Faster than every ranked time, but statuses 2 and 4 keep these two swimmers off the
        // sheet.
        row(1, 1, 3, 3, QStringLiteral("   58.00"), 2);
        row(1, 1, 4, 4, QStringLiteral("   57.00"), 4);
        // A row with no time is not ranked.
        row(1, 1, 5, 5, QString());
        // The "#" in the time prints as "0", so this is 58.50, the fastest ranked time, even
        // though it comes from heat 2.
        row(1, 2, 1, 6, QStringLiteral("   58.5#"), 0, QStringLiteral("大会新記録"));
        // Ranked after the 59.00 pair because minutes are compared by value, not by the stored
        // text.
        row(1, 2, 2, 7, QStringLiteral(" 1:00.00"));
        // 女子 and mixed
        row(2, 1, 1, 8, QStringLiteral(" 1:05.00"));
        row(3, 1, 1, 9, QStringLiteral(" 1:01.00"));
        // a relay: its second leg is Null, its fourth leg unknown
        meet->insert(QStringLiteral("記録マスター"), {{"UID", 4}, {"組", 1}, {"水路", 1}, {"選手番号", 50}, {"ゴール", " 4:00.00"},
                                                  {"事由入力ステータス", 0}, {"第１泳者", 1}, {"第３泳者", 3}, {"第４泳者", 99}});
        // The meet settings loaded here are passed to rank and to PrintData by every test.
        ASSERT_TRUE(records::funGetGameSetting(g));
    }
    void TearDown() override
    {
        // Both summary forms are closed so that no window from one test survives into the next.
        forms::closeForms(QString::fromUtf8(exchange::kFrmSeisekiLst));
        forms::closeForms(QString::fromUtf8(exchange::kFrmPrintSei));
        glngMainForm = saved;
        // An empty factory puts printing back to the default surface after tests that redirect it
        // to PDF.
        prn::setPrinterFactory({});
        mdlReport::setFooterDate(QDate());
        MeetFixture::TearDown();
    }
    // Each item string is split on blanks into stroke, distance and round and numbered from 1. The
    // distance is given without the right-aligning blank of the stored " 100m", and the tests
    // expect it to match anyway.
    Choice choose(std::initializer_list<const char*> items, int depth = 10)
    {
        Choice c;
        int n = 1;
        for (const char* i : items) {
            const QStringList w = QString::fromUtf8(i).split(u' ');
            c.items << seiseki::eventItem(n++, w[0], w[1], w[2]);
        }
        // depth is the number of places ranked; 10 lists every place column.
        c.depth = depth;
        return c;
    }
    // Eleven distances as stored, right-aligned in five bytes.
    static QString distance(int k) { return QStringLiteral("%1m").arg(50 + k).rightJustified(5, u' '); }
    // The texts of rows r..r+n-1 of a column.
    static QStringList column(const Sheet& s, int col, int r, int n)
    {
        // Reads n consecutive rows of one column, which is how a place's name, affiliation, time
        // and mark are stacked.
        QStringList t;
        for (int i = 0; i < n; ++i)
            t << s.text(r + i, col);
        return t;
    }

    StubMainForm main;
    IMainForm* saved = nullptr;
    records::typGameSetting g;
    // Records every message box shown and supplies scripted answers, so tests can assert on
    // prompts.
    ui::MsgBoxScript boxes;
};

TEST_F(Summary, PlacesRunOverAllHeatsWithTiesMarksAndNoStatusRows)
{
    // Ranks sex 1 (男子) over the chosen events into a sheet of blocks, with rows and columns both
    // counted from 1.
    const Sheet men = seiseki::rank(1, choose({"自由形 100m 予選"}), g);
    // complete is true only when every chosen event was found.
    ASSERT_TRUE(men.complete);
    // Column 1 stacks the event's stroke, its trimmed distance and round, then a blank row.
    EXPECT_EQ(column(men, 1, 1, 4), (QStringList{"自由形", "100m", "予選", ""}));
    EXPECT_TRUE(men.right.count({2, 1}) && men.right.count({3, 1}));
    // "#" shows as "0"; the record mark in brackets, cut to three characters
    EXPECT_EQ(column(men, 2, 1, 4), (QStringList{"選手6", "所属6", "58.50", "(大会新)"}));
    // Place 1 takes columns 2 and 3; each later place moves two columns right, so column 4 holds
    // place 2.
    EXPECT_EQ(column(men, 4, 1, 4), (QStringList{"選手1", "所属1", "59.00", ""}));
    // The second of two equal times shows the shared place in its mark row rather than a place of
    // its own.
    EXPECT_EQ(column(men, 6, 1, 4), (QStringList{"選手2", "所属2", "59.00", "(同2位)"}));
    EXPECT_EQ(column(men, 8, 1, 4), (QStringList{"選手7", "所属7", "1:00.00", ""}));
    // Column 3 is place 1's school and year: 中学 cut to 中, followed by year 1.
    EXPECT_EQ(men.text(1, 3), QStringLiteral("中1"));   // school and year
    // With only four ranked swimmers, column 10, where place 5 would start, is empty.
    EXPECT_TRUE(men.text(1, 10).isEmpty());                 // four ranked rows only
    // The sheet's only block is four rows long, so there is one page boundary at 0 and the end at
    // 4.
    EXPECT_EQ(men.breaks, (QVector<int>{0, 4}));
    // 女子 has its own event; the mixed event is on neither tab
    const Sheet women = seiseki::rank(2, choose({"自由形 100m 予選"}), g);
    // A one-place sheet with no mark shown; the mixed event adds nothing to the 女子 tab.
    EXPECT_EQ(column(women, 2, 1, 3), (QStringList{"選手8", "所属8", "1:05.00"}));
    EXPECT_TRUE(women.text(1, 4).isEmpty());
    // a depth of 2 stops at place 2
    EXPECT_TRUE(seiseki::rank(1, choose({"自由形 100m 予選"}, 2), g).text(1, 6).isEmpty());
}

// The places follow the times' values, never their stored texts: a time
// stored without the blanks that right-align it is still the fastest.
TEST_F(Summary, PlacesFollowTheTimesValueNotItsStoredText)
{
    // The time is stored without the blanks that right-align the other times; as text it would
    // sort after them.
    meet->exec(QStringLiteral("UPDATE 記録マスター SET ゴール = '58.10' WHERE 選手番号 = 7"));
    const Sheet men = seiseki::rank(1, choose({"自由形 100m 予選"}), g);
    EXPECT_EQ(column(men, 2, 1, 4), (QStringList{"選手7", "所属7", "58.10", ""}));
    EXPECT_EQ(column(men, 4, 1, 4), (QStringList{"選手6", "所属6", "58.50", "(大会新)"}));
    EXPECT_EQ(column(men, 6, 1, 4), (QStringList{"選手1", "所属1", "59.00", ""}));
    // The tied pair now shares place 3 because the new time moves everyone down one place.
    EXPECT_EQ(column(men, 8, 1, 4), (QStringList{"選手2", "所属2", "59.00", "(同3位)"}));
}

TEST_F(Summary, SchoolTextsPrintWholeAndTimesTieOnHundredths)
{
    // 一般 takes all four bytes of its column; 59.0 given to tenths ties 59.00
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 学校 = '一般', 学年 = 0 WHERE 選手番号 = 1"));
    // 59.0 has the same value in hundredths as 59.00, so it ties; the time prints exactly as
    // stored.
    meet->exec(QStringLiteral("UPDATE 記録マスター SET ゴール = '   59.0 ' WHERE 選手番号 = 2"));
    const Sheet men = seiseki::rank(1, choose({"自由形 100m 予選"}), g);
    // the two share place 2, the earlier lane first, whatever their texts
    EXPECT_EQ(column(men, 4, 1, 4), (QStringList{"選手1", "所属1", "59.00", ""}));
    EXPECT_EQ(column(men, 6, 1, 4), (QStringList{"選手2", "所属2", "59.0", "(同2位)"}));
    // Column 5 is place 2's school column.
    EXPECT_EQ(men.text(1, 5), QStringLiteral("一般"));
    prn::RecordingSurface surface;
    surface.setOrientation(prn::Orientation::Landscape);
    seiseki::PrintData d{&men, 1, QString(), g};
    // drawPages draws the given page range and returns how many pages it drew; here it draws page
    // 1 of 1.
    ASSERT_EQ(seiseki::drawPages(surface, d, 1, 1, false), 1);
    const prn::DrawnPage& page = surface.pages().at(0);
    EXPECT_NE(page.find(QStringLiteral("一般")), nullptr);
    EXPECT_EQ(landscapeFaults(page), QStringList());
}

// A relay block stacks the team, four legs, the time and the mark row, which makes seven rows
// against four for an individual event.
TEST_F(Summary, ARelayBlockTakesSevenRowsAndANullLegIsNoSwimmer)
{
    const Sheet s = seiseki::rank(1, choose({"リレー 400m タイム決勝", "自由形 100m 予選"}), g);
    ASSERT_TRUE(s.complete);
    // The Null second leg and the unknown fourth leg both give blank rows, so the legs keep their
    // positions.
    EXPECT_EQ(column(s, 2, 1, 7), (QStringList{"東京ＳＣ", "選手1", "", "選手3", "", "4:00.00", ""}));
    // The school column follows the rows: the team's 高, swimmer 1's 中2, a blank, swimmer 3's 中1,
    // and a blank.
    EXPECT_EQ(column(s, 3, 1, 5), (QStringList{"高", "中2", "", "中1", ""}));
    EXPECT_EQ(column(s, 1, 1, 3), (QStringList{"リレー", "400m", ""}));
    EXPECT_EQ(s.text(8, 1), QStringLiteral("自由形"));   // the next block starts after seven rows
    // blockEnds holds each block's last row: the relay ends at row 7 and the freestyle's four rows
    // end at row 11.
    EXPECT_EQ(s.blockEnds, (QVector<int>{7, 11}));
}

TEST_F(Summary, ElevenEventsFillTenBlocksOnTheFirstPage)
{
    // Eleven backstroke finals, each with one swimmer, so each block takes four rows.
    for (int k = 0; k < 11; ++k) {
        meet->addEvent(100 + k, 100 + k, 1, QStringLiteral("背泳ぎ"), distance(k), QStringLiteral("決勝"), 0, 1);
        meet->addHeatRow(100 + k, 1, 1, 1, QStringLiteral("   40.00"));
    }
    Choice c;
    for (int k = 0; k < 11; ++k)
        c.items << seiseki::eventItem(k + 1, QStringLiteral("背泳ぎ"), distance(k), QStringLiteral("決勝"));
    const Sheet s = seiseki::rank(1, c, g);
    // A page holds at most 43 rows. Ten blocks of 4 rows take 40; an eleventh would make 44, so it
    // starts page 2, and the boundaries are 0, 40 and 44.
    EXPECT_EQ(s.breaks, (QVector<int>{0, 40, 44}));
    EXPECT_EQ(s.pageCount, 2);
    // nothing ranked: one page of the fifty empty rows
    const Sheet none = seiseki::rank(2, c, g);
    EXPECT_EQ(none.breaks, (QVector<int>{0, 50}));
}

TEST_F(Summary, AStrokeMissingFromTheStrokeListStopsTheTabAndPrintsNothing)
{
    // Removing relays from the stroke table makes the second chosen item an event the ranking
    // cannot find.
    meet->exec(QStringLiteral("DELETE FROM mt1100 WHERE sKind = 'リレー'"));
    const Sheet s = seiseki::rank(1, choose({"自由形 100m 予選", "リレー 400m タイム決勝"}), g);
    EXPECT_FALSE(s.complete);
    // The ranking stops at the missing event, and the freestyle block ranked before it stays on
    // the sheet.
    EXPECT_EQ(s.text(1, 2), QStringLiteral("選手6"));   // the blocks before it stay
    ASSERT_EQ(boxes.prompts().size(), 1);
    EXPECT_TRUE(boxes.prompts()[0].contains(QStringLiteral("存在しない種目が選択されています。"))) << S(boxes.prompts()[0]);
    prn::RecordingSurface surface;
    seiseki::PrintData d{&s, 1, QString(), g};
    // An incomplete sheet draws nothing, even when the range asks for up to 99 pages.
    EXPECT_EQ(seiseki::drawPages(surface, d, 1, 99, false), 0);
    EXPECT_TRUE(surface.pages().empty());
}

TEST_F(Summary, TheLongestAndWidestPagesFitTheLandscapeSheetWithTheirOwnNumbers)
{
    // Page 1: nine individual events and a relay, 43 rows, the most a page
    // can hold; page 2: two more events. Ten places each, long names.
    for (int k = 0; k < 11; ++k) {
        // Ten results per event, with times from 40.00 to 49.00, fill all ten place columns.
        meet->addEvent(100 + k, 100 + k, 1, QStringLiteral("背泳ぎ"), distance(k), QStringLiteral("決勝"), 0, 1);
        for (int p = 1; p <= 10; ++p)
            meet->addHeatRow(100 + k, 1, p, 100 + p, QStringLiteral("   4%1.00").arg(p - 1));
    }
    // Long names and affiliations must be cut to fit their cells.
    for (int p = 1; p <= 10; ++p)
        meet->insert(QStringLiteral("選手マスター"),
                     {{"選手番号", 100 + p}, {"氏名", QStringLiteral("長谷川　健太郎左衛門%1").arg(p)}, {"学校", "中学"},
                      {"学年", 3}, {"主所属", 1}, {"所属名称１", QStringLiteral("とても長い名前の水泳クラブ%1").arg(p)}});
    Choice c;
    c.depth = 10;
    // The relay goes in as the tenth item. Nine 4-row blocks and the 7-row relay make 43 rows, a
    // full page; the last two events make 8 rows on page 2, giving boundaries 0, 43 and 51.
    for (int k = 0; k < 11; ++k) {
        if (k == 9)
            c.items << seiseki::eventItem(50, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("タイム決勝"));
        c.items << seiseki::eventItem(k + 1, QStringLiteral("背泳ぎ"), distance(k), QStringLiteral("決勝"));
    }
    const Sheet s = seiseki::rank(1, c, g);
    ASSERT_EQ(s.breaks, (QVector<int>{0, 43, 51}));
    prn::RecordingSurface surface;
    surface.setOrientation(prn::Orientation::Landscape);
    seiseki::PrintData d{&s, 1, QStringLiteral(""), g};
    // The 1–99 range is limited to the sheet's two pages.
    ASSERT_EQ(seiseki::drawPages(surface, d, 1, 99, false), 2);
    ASSERT_EQ(surface.pages().size(), 2u);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const prn::DrawnPage& page = surface.pages()[size_t(p)];
        EXPECT_EQ(landscapeFaults(page), QStringList());
        const QString n = QString::number(p + 1) + QStringLiteral("ページ");
        // Each page number is printed twice, once in the header and once in the footer.
        EXPECT_EQ(page.allTexts().count(n), 2);   // header and footer
        ASSERT_NE(page.find(QStringLiteral("男子成績一覧表")), nullptr);
        EXPECT_NE(page.find(QStringLiteral("2026/07/25 ～ 2026/07/26")), nullptr);
        EXPECT_NE(page.find(QStringLiteral("学校・学年印字")), nullptr);
        EXPECT_NE(page.find(QStringLiteral("10位")), nullptr);
        // the headings' row is shaded, not black
        const auto shaded = std::count_if(page.lines.begin(), page.lines.end(), [](const prn::DrawnLine& l) {
            // A gray strictly between 160 and 255 is a light shade: darker than white but nothing
            // near black.
            return l.filled && qGray(l.fillColor) > 160 && qGray(l.fillColor) < 255;
        });
        EXPECT_EQ(shaded, 1);
        // 43 (or 8) rows, each ruled
        const int rows = p == 0 ? 43 : 8;
        // Only lines with equal y ends that are not boxes are counted, so the outer border and the
        // shading are left out.
        EXPECT_EQ(std::count_if(page.lines.begin(), page.lines.end(),
                                [](const prn::DrawnLine& l) { return !l.box && l.y1 == l.y2; }),
                  rows + 1);   // the headings' rule, every row's but the last, the footer's underline
    }
    const prn::DrawnPage& first = surface.pages()[0];
    // the relay's legs and the long texts cut to their cells
    EXPECT_NE(first.find(QStringLiteral("東京ＳＣ")), nullptr);
    const prn::DrawnText* name = first.find(QStringLiteral("長谷川"));
    ASSERT_NE(name, nullptr);
    // The printed text is a leading part of the full name, cut short enough to fit its cell.
    EXPECT_TRUE(QStringLiteral("長谷川　健太郎左衛門1").startsWith(name->text)) << S(name->text);
    EXPECT_LT(name->text.size(), 11);
    // page 2 holds the last two events only
    EXPECT_NE(surface.pages()[1].find(QStringLiteral("60m")), nullptr);
    EXPECT_EQ(surface.pages()[1].find(QStringLiteral("50m")), nullptr);

    // nothing ranked: the one page of fifty empty rows fits as well
    const Sheet none = seiseki::rank(2, c, g);
    ASSERT_EQ(none.breaks, (QVector<int>{0, 50}));
    prn::RecordingSurface empty;
    empty.setOrientation(prn::Orientation::Landscape);
    seiseki::PrintData e{&none, 2, QString(), g};
    ASSERT_EQ(seiseki::drawPages(empty, e, 1, 1, false), 1);
    EXPECT_EQ(landscapeFaults(empty.pages().at(0)), QStringList());
    EXPECT_EQ(std::count_if(empty.pages()[0].lines.begin(), empty.pages()[0].lines.end(),
                            [](const prn::DrawnLine& l) { return !l.box && l.y1 == l.y2; }),
              51);
}

TEST_F(Summary, APlaceWithoutSchoolTextsEndsThePrintedColumnsAtItsNames)
{
    // 学校 = 4 turns school texts off, so the settings are reloaded before ranking.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 学校 = 4"));
    ASSERT_TRUE(records::funGetGameSetting(g));
    const Sheet s = seiseki::rank(1, choose({"自由形 100m 予選"}, 3), g);
    // With depth 3 the last column holding data is place 3's name column, 6.
    EXPECT_EQ(s.lastDataCol(), 6);
    prn::RecordingSurface surface;
    surface.setOrientation(prn::Orientation::Landscape);
    seiseki::PrintData d{&s, 1, QString(), g};
    ASSERT_EQ(seiseki::drawPages(surface, d, 1, 1, false), 1);
    const prn::DrawnPage& page = surface.pages().at(0);
    EXPECT_EQ(landscapeFaults(page), QStringList());
    EXPECT_NE(page.find(QStringLiteral("3位")), nullptr);
    // Depth 3 prints no fourth place heading.
    EXPECT_EQ(page.find(QStringLiteral("4位")), nullptr);
    EXPECT_EQ(page.find(QStringLiteral("印字")), nullptr);   // no school print text either
    // the table spans the printable width, column 6 its last
    const auto border = std::find_if(page.lines.begin(), page.lines.end(),
                                     [](const prn::DrawnLine& l) { return l.box && !l.filled; });
    ASSERT_NE(border, page.lines.end());
    EXPECT_NEAR(border->x1, 10, 0.01);
    EXPECT_NEAR(border->x2, 287, 0.01);
}

TEST_F(Summary, TheDialogListsEachEventOnceAndTheWindowPrintsTheTabInFrontToPdf)
{
    auto* dialog = dynamic_cast<frmPrintSei*>(forms::showForm(QString::fromUtf8(exchange::kFrmPrintSei)));
    ASSERT_NE(dialog, nullptr);
    // 自由形 100m 予選 of three sexes is one item
    ASSERT_EQ(dialog->List1->count(), 2);
    // the distance, stored right-aligned, stands left in its 5 bytes
    EXPECT_EQ(S(dialog->List1->item(0)->text()), S(QStringLiteral("1    自由形") + QString(10, u' ') + QStringLiteral("100m   予選") + QString(6, u' ')));
    // Index 2 of the places combo is a depth of 3; index 9 gives all ten places.
    EXPECT_EQ(dialog->CmbJuni->currentIndex(), 2);
    // With class mode off, the class combo stays hidden.
    EXPECT_FALSE(dialog->cmbClass->isVisibleTo(dialog));
    // Pressed with nothing chosen, the button only shows a prompt, and no results window opens.
    dialog->CmdExit_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("表示対象競技がありません。")});
    EXPECT_EQ(forms::findForm(QString::fromUtf8(exchange::kFrmSeisekiLst)), nullptr);

    dialog->Command3_Click();   // every event chosen
    ASSERT_EQ(dialog->List2->count(), 2);
    dialog->CmdExit_Click();
    auto* w = dynamic_cast<frmSeisekiLst*>(forms::findForm(QString::fromUtf8(exchange::kFrmSeisekiLst)));
    ASSERT_NE(w, nullptr);
    // VSS holds one grid per tab, 男子 first. Text takes the column and then the row, and row 0
    // holds the place headings.
    EXPECT_EQ(w->VSS[0]->Text(2, 1), QStringLiteral("選手6"));
    EXPECT_EQ(w->VSS[1]->Text(2, 1), QStringLiteral("選手8"));
    EXPECT_EQ(w->VSS[0]->Text(2, 0), QStringLiteral("1位"));
    // Column 8 is place 4's name column, which a depth of 3 leaves empty.
    EXPECT_TRUE(w->VSS[0]->Text(8, 1).isEmpty());   // the depth of 3

    // 女子 in front: only 女子 prints
    w->SSTab1->setCurrentIndex(1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sei.pdf"));
    // Each print now creates a PDF surface at this path, which the external tools read back.
    prn::setPrinterFactory([pdf] { return std::make_unique<prn::PdfSurface>(pdf); });
    w->CmdPrint_Click();
    QProcess p;
    // pdftotext writes a form feed after each page, which the page count below relies on.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("女子成績一覧表"))) << S(text);
    EXPECT_TRUE(text.contains(QStringLiteral("選手8")));
    EXPECT_FALSE(text.contains(QStringLiteral("男子")));
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1);   // one page
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    const auto size = QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts"))
                          .match(QString::fromUtf8(info.readAllStandardOutput()));
    ASSERT_TRUE(size.hasMatch());
    // 842 by 595 points is A4 with the long side across.
    EXPECT_EQ(qRound(size.captured(1).toDouble()), 842);   // A4 landscape
    EXPECT_EQ(qRound(size.captured(2).toDouble()), 595);
}

} // namespace

namespace {

TEST_F(Summary, AMeetWithClassesOnAndNoClassRowsStillListsItsEvents)
{
    // クラス分け -1 turns class mode on although the meet has no class rows.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    auto* dialog = dynamic_cast<frmPrintSei*>(forms::showForm(QString::fromUtf8(exchange::kFrmPrintSei)));
    ASSERT_NE(dialog, nullptr);
    // Class mode without classes must not stop the dialog with a message.
    EXPECT_TRUE(boxes.prompts().isEmpty()) << S(boxes.prompts().join(u'\n'));
    EXPECT_EQ(dialog->List1->count(), 2);
    EXPECT_TRUE(dialog->cmbClass->isVisibleTo(dialog));
    EXPECT_EQ(dialog->cmbClass->count(), 0);
    // With the class combo empty, the chosen class number is 0.
    EXPECT_EQ(dialog->choice().classNo, 0);
}

} // namespace

namespace {

// What a printed document looked like when the print driver let go of it.
std::vector<std::vector<prn::DrawnPage>>& printouts()
{
    // Kept across surfaces so a test can read what each print job drew after the print driver has
    // deleted its surface.
    static std::vector<std::vector<prn::DrawnPage>> p;
    return p;
}

class KeptRecording : public prn::RecordingSurface {
public:
    // Saves the recorded pages when the surface is destroyed, which is the only point at which a
    // print job's output is complete.
    ~KeptRecording() override { printouts().push_back(pages()); }
};

// Runs the summary against a generated sample meet, whose results fill every place column, and
// then prints other reports after it.
class SampleSummary : public ::testing::Test {
protected:
    void SetUp() override
    {
        testProgramDir();
        QString error;
        // Creates the sample meet in the temporary folder; any error text is shown if creation
        // fails.
        ASSERT_TRUE(samplemeet::makeSampleMeet(dir.path(), 1, {}, nullptr, &error)) << S(error);
        saved = glngMainForm;
        glngMainForm = &main;
        mdlReport::gRpt() = mdlReport::ReportRequest{};
        mdlReport::setFooterDate(QDate(2026, 7, 25));
        printouts().clear();
        // Every print in this suite is recorded and kept in printouts().
        prn::setPrinterFactory([] { return std::make_unique<KeptRecording>(); });
        seiseki::registerSummary();
        // The start list and results renderers are needed for the portrait reports printed after
        // the summary.
        reports::startlist::registerRenderers();
        reports::results::registerRenderers();
        // Collects every programme UID for the event list shown as frmKSetGame and for the start
        // list's UID list.
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT UID FROM プログラム"), dao::dbOpenForwardOnly);
        for (; !rs.IsEOF(); rs.MoveNext())
            uids << rs.Value(0).toString();
        list = new SelectedEvents(uids);
        forms::showWidget(list, QStringLiteral("frmKSetGame"), false);
    }
    void TearDown() override
    {
        forms::closeForms(QString::fromUtf8(exchange::kFrmSeisekiLst));
        forms::closeForms(QString::fromUtf8(exchange::kFrmPrintSei));
        delete list;
        prn::setPrinterFactory({});
        mdlReport::setFooterDate(QDate());
        mdlReport::gRpt() = mdlReport::ReportRequest{};
        glngMainForm = saved;
        gdbMeet.Close();
    }
    QTemporaryDir dir;
    StubMainForm main;
    IMainForm* saved = nullptr;
    QStringList uids;
    SelectedEvents* list = nullptr;
    ui::MsgBoxScript boxes;
};

TEST_F(SampleSummary, TheSummaryPrintsLandscapeAndTheReportsAfterItStayPortrait)
{
    auto* dialog = dynamic_cast<frmPrintSei*>(forms::showForm(QString::fromUtf8(exchange::kFrmPrintSei)));
    ASSERT_NE(dialog, nullptr);
    dialog->Command3_Click();
    // Index 9 is ten places, so every place column of the sheet is filled.
    dialog->CmbJuni->setCurrentIndex(9);   // ten places: every column
    dialog->CmdExit_Click();
    auto* w = dynamic_cast<frmSeisekiLst*>(forms::findForm(QString::fromUtf8(exchange::kFrmSeisekiLst)));
    ASSERT_NE(w, nullptr);
    // Column 20 is place 10's name column (each place takes two columns, starting at 2).
    ASSERT_FALSE(w->VSS[0]->Text(20, 1).isEmpty()) << "the sample meet ranks ten places";

    w->CmdPrint_Click();
    // Exactly one print job: the summary with all its pages.
    ASSERT_EQ(printouts().size(), 1u);
    const auto& summary = printouts()[0];
    ASSERT_FALSE(summary.empty());
    for (size_t p = 0; p < summary.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(landscapeFaults(summary[p]), QStringList());
        // Each page must carry its own number in both header and footer.
        EXPECT_EQ(summary[p].allTexts().count(QString::number(p + 1) + QStringLiteral("ページ")), 2);
    }

    // Reports printed after it keep their A4 portrait sheets.
    struct Report {
        const char* id;
        std::function<void(mdlReport::ReportRequest&)> set;
    };
    // Each entry names a report and fills the options it needs in the global request before
    // SubPrint prints it.
    const Report reports[] = {
        {"Rpt030200", [this](mdlReport::ReportRequest& r) {   // the start list
             // The start list is given every event UID at once.
             r.gstrUIDList = uids.join(QLatin1Char(','));
             r.glngRptOpt[1] = 1;
             r.glngRptOpt[2] = 999;
         }},
        {"Rpt030501", [](mdlReport::ReportRequest& r) { r.gstrRptHeat = QStringLiteral("0"); }},   // results by heat
    };
    for (const Report& r : reports) {
        SCOPED_TRACE(r.id);
        // Output and request are reset so each report is judged only on its own pages and options.
        printouts().clear();
        mdlReport::gRpt() = mdlReport::ReportRequest{};
        mdlReport::gRpt().gstrRptID = QString::fromUtf8(r.id);
        r.set(mdlReport::gRpt());
        mdlReport::SubPrint();
        ASSERT_EQ(printouts().size(), 1u);
        ASSERT_FALSE(printouts()[0].empty());
        for (const prn::DrawnPage& page : printouts()[0]) {
            // A4 portrait, so the summary's landscape setting has not carried over to the next
            // job.
            EXPECT_EQ(page.widthMm, 210);
            EXPECT_EQ(page.heightMm, 297);
        }
    }
    // No message box may appear during any of the prints.
    EXPECT_TRUE(boxes.prompts().isEmpty()) << S(boxes.prompts().join(u'\n'));
}

} // namespace
