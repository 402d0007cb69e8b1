// Results by heat on the recording surface.
#include "results_fixture.h"

#include "reports/results/results.h"
#include "support/samplemeet.h"
#include "support/selectedevents.h"
#include "support/stubmain.h"
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/programmelist.h"

#include <QWidget>

using reports::results::funRpt030502;

namespace {

// Fixture for the results-by-heat sheet; every test renders funRpt030502 over the small meet that
// ResultsMeet builds.
class ResultsByHeat : public ResultsMeet {};

TEST_F(ResultsByHeat, PlacesWithinTheHeatInLaneOrder)
{
    // The last argument sets the event's heat count; the fixture's meet settings give the heats
    // eight lanes.
    meet->addEvent(10, 3, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 1);
    addResult(10, 1, 1, 1, QStringLiteral("   59.80"));
    addResult(10, 1, 2, 2, QStringLiteral("   59.10"));
    addResult(10, 1, 3, 3, QStringLiteral("   59.1 "));   // tenths: ties with 59.10
    // A blank time row still gets a name row, but nothing prints in the place column at x 23.
    addResult(10, 1, 4, 4, QStringLiteral("        "));
    // A row with status 2 prints "Open" at x 23 in place of a place.
    addResult(10, 1, 5, 5, QStringLiteral("   58.00"), 2);
    addResult(10, 1, 6, 6, QStringLiteral("   58.50"), 4);
    // Swimmer 0 leaves lane 7 without a row, so only six names print.
    addResult(10, 1, 7, 0, QString());                  // empty lane
    const auto out = render(funRpt030502, {10}, 1, 0, false, true, 1);
    ASSERT_EQ(out.pages, 1);
    const auto& p = out.drawn()[0];
    // In lane order, lane 1 at 59.80 places 3 behind the two rows tied at 59.10, which both place
    // 1; lane 4 prints nothing; lane 5 prints Open.
    EXPECT_EQ(textsAt(p, 23, 56), (QStringList{"3", "1", "1", "Open"}));
    EXPECT_EQ(textsAt(p, 48, 56), (QStringList{"選手001", "選手002", "選手003", "選手004", "選手005", "選手006"}));
    // Only lane 6, with status 4, prints the mark at x 191.
    EXPECT_EQ(textsAt(p, 191, 56), (QStringList{"失格"}));
    EXPECT_TRUE(p.find(QStringLiteral("組別競技結果")));
    EXPECT_TRUE(p.find(QStringLiteral("組 :    1")));
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("選手001"))->y, 56);
}

TEST_F(ResultsByHeat, EachEventListsItsOwnLanes)
{
    // Finals get ten lanes while the heats keep the fixture's eight, so lane limits are taken per
    // event.
    setGame("使用水路決勝", 10);
    meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 1);
    meet->addEvent(11, 2, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("決勝"), 0, 1);
    addResult(10, 1, 8, 1, QStringLiteral("   30.00"));
    addResult(10, 1, 9, 2, QStringLiteral("   30.00"));   // beyond the 8 lanes of the heats
    addResult(11, 1, 9, 3, QStringLiteral("   29.00"));
    addResult(11, 1, 10, 4, QStringLiteral("   28.00"));
    const auto out = render(funRpt030502, {10, 11}, 1, 0, false, true, 1);
    // No message box may come up for the lane 9 and 10 rows.
    EXPECT_EQ(boxes.prompts(), QStringList());
    ASSERT_EQ(out.drawn().size(), 2u);
    EXPECT_EQ(textsAt(out.drawn()[0], 48, 56), (QStringList{"選手001"}));
    // Each event gets its own page: the heats page drops lane 9, and the finals page keeps lanes 9
    // and 10.
    EXPECT_EQ(textsAt(out.drawn()[1], 48, 56), (QStringList{"選手003", "選手004"}));
    // Places at x 23 follow the times: 29.00 places 2 and 28.00 places 1.
    EXPECT_EQ(textsAt(out.drawn()[1], 23, 56), (QStringList{"2", "1"}));
}

TEST_F(ResultsByHeat, HeatsAndPageNumbers)
{
    meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 3);
    meet->addEvent(11, 2, 2, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 1);
    addResult(10, 1, 4, 1, QStringLiteral("   30.00"));
    addResult(10, 3, 4, 3, QStringLiteral("   29.00"));   // heat 2 has no row
    addResult(11, 1, 4, 4, QStringLiteral("   31.00"));
    // Heat 0 asks for every heat of every selected event.
    const auto all = render(funRpt030502, {10, 11}, 1, 0, false, true, 0);
    // Three pages: event 10 heats 1 and 3, since heat 2 has no row, then event 11 heat 1.
    EXPECT_EQ(all.pages, 3);
    ASSERT_EQ(all.drawn().size(), 3u);
    EXPECT_TRUE(all.drawn()[1].find(QStringLiteral("組 :    3")));
    // Page numbers run across events, so event 11's page is numbered 3.
    EXPECT_TRUE(all.drawn()[2].find(QStringLiteral("Page    3")));
    EXPECT_TRUE(all.drawn()[2].find(QStringLiteral("選手004")));

    // heat 3 alone: the event with one heat is left out
    const auto third = render(funRpt030502, {10, 11}, 1, 0, false, true, 3);
    EXPECT_EQ(third.pages, 1);
    // heat 2 alone: the event's page stays blank but is counted
    const auto second = render(funRpt030502, {10, 11}, 1, 0, true, true, 2);
    // Counting only (countOnly true) draws nothing but still returns the page total.
    EXPECT_EQ(second.pages, 1);
    EXPECT_TRUE(second.drawn().empty());
    // Event 11 has a single heat, so asking for heat 2 finds no rows at all.
    const auto none = render(funRpt030502, {11}, 1, 0, false, true, 2);
    EXPECT_EQ(none.pages, 0);
    // With no rows the sheet shows a no-data message box that names the report and returns 0
    // pages.
    EXPECT_EQ(boxes.prompts(), QStringList{"該当ﾃﾞｰﾀがありません。 funRpt030502"});
}

TEST_F(ResultsByHeat, TheMeetsAffiliationSlotAndLongTextsCutToTheirColumns)
{
    // The meet setting picks affiliation slot 2 for every swimmer, whatever each swimmer's 主所属
    // says.
    setGame("選手使用所属", 2);
    meet->addEvent(10, 3, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 1);
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 主所属 = 4, 所属名称１ = '西原西高', 所属名称２ = '第二所属高'"
                              " WHERE 選手番号 = 1"));
    // The register's longest texts: an 8-character affiliation, a 10-character name,
    // a long reading and federation.
    meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 40}, {"加盟団体名称", QStringLiteral("福岡県水泳連盟")}});
    // Swimmer 2 gets the longest texts the register allows, to check that each is cut to its
    // column.
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 主所属 = 1, 所属名称１ = 'さくらスイミング', 氏名 = '長谷川　佐和子様様',"
                              " カナ = 'ﾊｾｶﾞﾜ ｻﾜｺｻﾏｻﾏﾃｽﾄﾃｽﾄ', 加盟団体番号 = 40 WHERE 選手番号 = 2"));
    addResult(10, 1, 1, 1, QStringLiteral(" 1:01.00"));
    addResult(10, 1, 2, 2, QStringLiteral(" 1:02.00"), 0, {{"ラップ１", QStringLiteral("   30.00 ")}});
    const auto out = render(funRpt030502, {10}, 1, 0, false, true, 1);
    ASSERT_EQ(out.pages, 1);
    const auto& p = out.drawn()[0];
    // Swimmer 1 shows slot 2 although its 主所属 is 4; the 8-character affiliation keeps its first 7
    // characters.
    EXPECT_EQ(textsAt(p, 75), (QStringList{"第二所属高", "さくらスイミン"}));
    // The school's short name from mt1300 plus the grade: 中 and 2 give 中2.
    EXPECT_EQ(textsAt(p, 105), (QStringList{"中2", "中2"}));
    // No text in the body runs into its right-hand neighbour or past the page edge.
    EXPECT_EQ(overruns(p), QStringList());
}

TEST_F(ResultsByHeat, TheFooterSitsWhereTheFirstEventOfTheRunPutsIt)
{
    meet->addEvent(20, 1, 1, QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral("予選"), 0, 1);
    meet->addEvent(21, 2, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 1);
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 500}, {"チーム名", QStringLiteral("チームA")}});
    addResult(20, 1, 4, 500, QStringLiteral(" 2:01.00"), 0, {{"第１泳者", 1}, {"第２泳者", 2}, {"第３泳者", 3}, {"第４泳者", 4}});
    addResult(21, 1, 4, 5, QStringLiteral("   30.00"));
    // The same freestyle event is rendered once after a relay and once alone.
    for (const bool relayFirst : {true, false}) {
        const auto out = relayFirst ? render(funRpt030502, {20, 21}, 1, 0, false, true, 1)
                                    : render(funRpt030502, {21}, 1, 0, false, true, 1);
        ASSERT_GE(out.pages, 1);
        for (const auto& page : out.drawn()) {
            double rule = 0;
            for (const auto& l : page.lines)
                if (l.width == 4) rule = std::max(rule, l.y1);   // the footer's rule is the lowest
            // The first event of the run sets the footer for every page: 290 when the relay comes
            // first, 287 when the freestyle event is alone.
            EXPECT_DOUBLE_EQ(rule, relayFirst ? 290 : 287);
        }
    }
}

TEST_F(ResultsByHeat, TallRowsBreakThePageTheSameWayInEveryPass)
{
    // The comment gives 25 m laps, so an 800 m relay has many lap slots per team.
    setGame("タッチ板", 3);   // 25 m laps
    meet->addEvent(20, 4, 1, QStringLiteral("リレー"), QStringLiteral("800m"), QStringLiteral("タイム決勝"), 0, 1);
    for (int i = 0; i < 8; ++i) {
        meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 500 + i}, {"チーム名", QStringLiteral("チーム%1").arg(i)}});
        QString lap(540, u' ');
        // Each slot is a 9-character cell, an 8-character time plus a space. 32 slots fill 288
        // characters, so ラップ２ takes characters 180 to 287 and ラップ３ stays blank.
        for (int slot = 1; slot <= 32; ++slot) lap.replace((slot - 1) * 9, 8, samplemeet::timeText(slot * 1400));
        addResult(20, 1, i + 1, 500 + i, QStringLiteral(" 4:%1.00").arg(10 + i), 0,
                  {{"第１泳者", 1}, {"第２泳者", 2}, {"第３泳者", 3}, {"第４泳者", 4}, {"ラップ１", lap.left(180)},
                   {"ラップ２", lap.mid(180, 180)}, {"ラップ３", lap.mid(360, 180)},
                   {"新記録印刷マーク", i == 0 ? QStringLiteral("大会新    県新      ") : QString()}});
    }
    // Eight teams with tall lap rows must spill onto at least two pages.
    const auto all = render(funRpt030502, {20}, 1, 0, false, true, 1);
    ASSERT_GE(all.pages, 2);
    ASSERT_EQ(int(all.drawn().size()), all.pages);
    for (const auto& page : all.drawn()) {
        for (const auto& t : page.texts) {
            if (t.y < 290) {
                // No body text may reach below 290; texts at 290 or lower belong to the footer and
                // are skipped.
                EXPECT_LE(t.y + 4, 290) << t.text.toStdString();
            }
        }
        EXPECT_TRUE(page.find(QStringLiteral("組別競技結果")));
    }
    // A count-only pass must break the pages at the same rows as the drawn pass.
    const auto count = render(funRpt030502, {20}, 1, 0, true, true, 1);
    EXPECT_EQ(count.pages, all.pages);
    for (int p = 1; p <= all.pages; ++p) {
        // Rendering page p alone (first = last = p) must reproduce the full run's page p text for
        // text.
        const auto one = render(funRpt030502, {20}, p, p, false, false, 1);
        ASSERT_EQ(one.drawn().size(), 1u);
        EXPECT_EQ(one.drawn()[0].allTexts(), all.drawn()[p - 1].allTexts()) << p;
    }
}

TEST_F(ResultsByHeat, ARelaysFinalTimeLineSitsWithItsOwnTeam)
{
    // 4 x 100 m at 50 m laps: two laps a leg. Teams 500 to 507 are timed to
    // 350 m only, so their final time prints on a line under the last leg;
    // team 508 has its finish in the lap string.
    meet->addEvent(20, 1, 1, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("予選"), 0, 1);
    for (int i = 0; i < 8; ++i) {
        // The first seven rows take teams 500 to 506; the last row takes 508, the one whose lap
        // string holds the finish.
        const int team = i < 7 ? 500 + i : 508;
        meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", team}, {"チーム名", QStringLiteral("チーム%1").arg(team)}});
        QString lap(540, u' ');
        for (int slot = 1; slot <= (team == 508 ? 16 : 14); ++slot)
            lap.replace((slot - 1) * 9, 8, samplemeet::timeText(slot * 1400 + i));
        addResult(20, 1, i + 1, team, QStringLiteral(" 4:%1.00").arg(10 + i), 0,
                  {{"第１泳者", 1}, {"第２泳者", 2}, {"第３泳者", 3}, {"第４泳者", 4}, {"ラップ１", lap.left(180)}});
    }
    const auto all = render(funRpt030502, {20}, 1, 0, false, true, 1);
    ASSERT_GE(all.pages, 1);
    int checked = 0;
    // The team names are at x 48; each final-time line must sit nearer its own last leg than the
    // next team's row.
    for (const auto& page : all.drawn()) EXPECT_EQ(relayFinalLineFaults(page, 48, checked), QStringList());
    // At least five final-time lines must have a following team on the same page, so the check is
    // not passed trivially.
    EXPECT_GE(checked, 5);
    // the pages break at the same rows when only counted
    EXPECT_EQ(render(funRpt030502, {20}, 1, 0, true, true, 1).pages, all.pages);
    for (int p = 1; p <= all.pages; ++p)
        EXPECT_EQ(render(funRpt030502, {20}, p, p, false, false, 1).drawn().at(0).allTexts(), all.drawn()[p - 1].allTexts());
}

} // namespace

// ---- through the framework's dispatch, over the programme list's selection ----

namespace {

TEST_F(ResultsByHeat, DispatchPassesTheHeatOfTheRequest)
{
    // Registers the four results renderers; the test removes them again at its end.
    reports::results::registerRenderers();
    StubMainForm main;
    IMainForm* saved = glngMainForm;
    // Swaps in a stub main form for the global, and puts the saved one back before returning.
    glngMainForm = &main;
    meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 2);
    addResult(10, 1, 4, 1, QStringLiteral("   30.00"));
    addResult(10, 2, 4, 2, QStringLiteral("   29.00"));
    auto* list = new SelectedEvents({QStringLiteral("10")});
    // The selection window hands event 10 to the dispatcher as the chosen events.
    forms::showWidget(list, QStringLiteral("frmKSetGame"), false);

    mdlReport::ReportRequest r;
    r.gstrRptID = QStringLiteral("Rpt030502");
    // The heat travels as text in the request and must reach the renderer as heat 2.
    r.gstrRptHeat = QStringLiteral("2");
    prn::RecordingSurface s(true);
    const auto d = mdlReport::dispatch(s, 1, 1, false, r, 1);
    EXPECT_TRUE(d.selected);
    EXPECT_EQ(d.pages, 1);
    ASSERT_EQ(s.pages().size(), 1u);
    EXPECT_TRUE(s.pages()[0].find(QStringLiteral("組 :    2")));
    // Only heat 2's row prints: its heading and swimmer 2.
    EXPECT_TRUE(s.pages()[0].find(QStringLiteral("選手002")));

    // The same request, heat 2 included, is sent to the lap sheet.
    r.gstrRptID = QStringLiteral("Rpt030504");
    prn::RecordingSurface laps(true);
    EXPECT_EQ(mdlReport::dispatch(laps, 1, 1, false, r, 1).pages, 1);
    // The lap sheet prints 1 then 2 at x 13.
    EXPECT_EQ(textsAt(laps.pages().at(0), 13, 50), (QStringList{"1", "2"}));

    delete list;
    glngMainForm = saved;
    // Unregisters all four ids so later tests start with no renderers.
    mdlReport::unregisterRenderer(QStringLiteral("Rpt030501"));
    mdlReport::unregisterRenderer(QStringLiteral("Rpt030502"));
    mdlReport::unregisterRenderer(QStringLiteral("Rpt030503"));
    mdlReport::unregisterRenderer(QStringLiteral("Rpt030504"));
}

} // namespace
