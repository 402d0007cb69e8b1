// Results by event, without and with laps, on the recording surface.
#include "results_fixture.h"
#include "support/samplemeet.h"

#include "reports/results/results.h"

#include <cmath>

using reports::results::funRpt030501;
using reports::results::funRpt030504;

namespace {

class ResultsByEvent : public ResultsMeet {};

TEST_F(ResultsByEvent, PlacesTiesStatusesAndOpenSwims)
{
    meet->addEvent(10, 5, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 2);
    addResult(10, 1, 4, 1, QStringLiteral(" 1:00.03"));
    addResult(10, 2, 3, 2, QStringLiteral("   59.12"), 0, {{"新記録印刷マーク", QStringLiteral("大会新    ")}});
    addResult(10, 2, 5, 3, QStringLiteral("   59.12"));
    addResult(10, 1, 2, 4, QStringLiteral("   59.1&"));   // tenths: 59.10
    addResult(10, 2, 6, 5, QStringLiteral("   59.10"));
    addResult(10, 1, 5, 6, QString(), 1);
    addResult(10, 1, 6, 7, QString(), 2);
    addResult(10, 2, 1, 8, QStringLiteral(" 1:05.00"), 4);
    addResult(10, 2, 2, 9, QString());                 // no result: not listed
    addResult(10, 2, 8, 10, QStringLiteral("        "));   // blanks: listed, no place
    addResult(10, 2, 9, 11, QStringLiteral("   50.00"));   // beyond the lanes of the heats
    const auto out = render(funRpt030501, {10});
    ASSERT_EQ(out.pages, 1);
    ASSERT_EQ(out.drawn().size(), 1u);
    const auto& p = out.drawn()[0];
    // A row whose time is blank follows the timed rows of its status.
    EXPECT_EQ(textsAt(p, 50), (QStringList{"選手004", "選手005", "選手002", "選手003", "選手001", "選手010", "選手006",
                                           "選手007", "選手008"}));
    EXPECT_EQ(textsAt(p, 13), (QStringList{"1", "1", "3", "3", "5"}));
    EXPECT_EQ(textsAt(p, 11), (QStringList{"OPEN"}));
    EXPECT_EQ(textsAt(p, 172), (QStringList{"大会新", "棄権", "失格"}));
    EXPECT_TRUE(p.find(QStringLiteral(" 2/ 3")));
    EXPECT_TRUE(p.find(QStringLiteral("種目別競技結果")));
    EXPECT_TRUE(p.find(QStringLiteral("Page    1")));
    EXPECT_TRUE(p.find(QStringLiteral("中2")));
    // the first row at 47 mm, a thin rule 4 mm below the fifth
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("選手004"))->y, 47);
    bool rule = false;
    for (const auto& l : p.lines) rule |= l.width == 1 && l.y1 == 67 && l.x1 == 10 && l.x2 == 204;
    EXPECT_TRUE(rule);
}

TEST_F(ResultsByEvent, FiftyRowsAPageAndPlacesRunOnAcrossPages)
{
    meet->addEvent(20, 7, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("タイム決勝"), 0, 8);
    meet->addEvent(21, 8, 2, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("タイム決勝"), 0, 1);
    for (int i = 0; i < 55; ++i) addResult(20, i / 8 + 1, i % 8 + 1, i + 1, QStringLiteral("   %1.00").arg(30 + i));
    addResult(21, 1, 4, 100, QStringLiteral("   29.00"));
    const auto count = render(funRpt030501, {21, 20}, 1, 0, true);
    EXPECT_EQ(count.pages, 3);
    EXPECT_TRUE(count.drawn().empty());

    const auto all = render(funRpt030501, {20, 21});
    ASSERT_EQ(all.drawn().size(), 3u);
    EXPECT_EQ(all.surface->newPageCalls(), 2);
    EXPECT_EQ(textsAt(all.drawn()[0], 13).size(), 50);
    EXPECT_EQ(textsAt(all.drawn()[1], 13), (QStringList{"51", "52", "53", "54", "55"}));
    EXPECT_TRUE(all.drawn()[1].find(QStringLiteral("Page    2")));
    EXPECT_DOUBLE_EQ(all.drawn()[0].find(QStringLiteral("選手050"))->y, 47 + 4 * 49 + 9);   // 252 mm

    // One page alone, as the preview draws it: the same content, no new sheet.
    const auto second = render(funRpt030501, {20, 21}, 2, 2, false, false);
    ASSERT_EQ(second.drawn().size(), 1u);
    EXPECT_EQ(second.pages, 3);
    EXPECT_EQ(textsAt(second.drawn()[0], 13), textsAt(all.drawn()[1], 13));
}

TEST_F(ResultsByEvent, NothingChosenShowsTheNotice)
{
    meet->addEvent(30, 9, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
    auto* none = new prn::RecordingSurface(true);
    std::unique_ptr<prn::RecordingSurface> keep(none);
    mdlReport::RenderArgs a{*none, 1, 0, false, req, 1, 0, 0, std::nullopt};
    EXPECT_EQ(funRpt030501(a), 0);   // no programme list selection
    const auto empty = render(funRpt030501, {999});
    EXPECT_EQ(empty.pages, 0);
    EXPECT_EQ(boxes.prompts(), (QStringList{"該当ﾃﾞｰﾀがありません。 funRpt030501", "該当ﾃﾞｰﾀがありません。 funRpt030501"}));
}

TEST_F(ResultsByEvent, BothSheetsTakeTheMeetsAffiliationSlotAndCutLongTexts)
{
    setGame("選手使用所属", 2);
    meet->addEvent(10, 3, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 1);
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 主所属 = 4, 所属名称１ = '西原西高', 所属名称２ = '第二所属高'"
                              " WHERE 選手番号 = 1"));
    meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 40}, {"加盟団体名称", QStringLiteral("福岡県水泳連盟")}});
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 主所属 = 1, 所属名称１ = 'さくらスイミングクラブ東京本部', 加盟団体番号 = 40,"
                              " 氏名 = '長谷川　佐和子様様' WHERE 選手番号 = 2"));
    addResult(10, 1, 1, 1, QStringLiteral(" 1:01.00"));
    addResult(10, 1, 2, 2, QStringLiteral(" 1:02.00"), 0, {{"ラップ１", QStringLiteral("   30.00 ")}});
    for (const auto& sheet : {funRpt030501, funRpt030504}) {
        const auto out = render(sheet, {10});
        ASSERT_EQ(out.pages, 1);
        const auto& p = out.drawn()[0];
        EXPECT_EQ(textsAt(p, 75), (QStringList{"第二所属高", "さくらスイミング"}));
        EXPECT_EQ(overruns(p), QStringList());
    }
}

TEST_F(ResultsByEvent, LapSheetRowHeightsAndPagesByEventKind)
{
    setGame("ラップ", 2);
    meet->addEvent(40, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("タイム決勝"), 0, 4);
    for (int i = 0; i < 27; ++i) {
        QString lap(540, u' ');
        lap.replace(9, 8, QStringLiteral("   28.%1").arg(10 + i));
        addResult(40, i / 8 + 1, i % 8 + 1, i + 1, QStringLiteral("   59.%1").arg(10 + i), 0, {{"ラップ１", lap.left(180)}});
    }
    addResult(40, 4, 4, 28, QStringLiteral(" 1:00.50"));
    const auto ind = render(funRpt030504, {40});
    ASSERT_EQ(ind.pages, 2);
    const auto& p1 = ind.drawn()[0];
    // Each row owns its lap line: 9 mm and 5 mm for the line, so the laps never
    // sit against the next swimmer's time.
    EXPECT_EQ(textsAt(p1, 13).size(), 15);
    EXPECT_DOUBLE_EQ(p1.find(QStringLiteral("選手001"))->y, 54);
    EXPECT_DOUBLE_EQ(p1.find(QStringLiteral("選手002"))->y, 68);
    EXPECT_DOUBLE_EQ(p1.find(QStringLiteral("選手006"))->y, 54 + 5 * 14 + 1);
    EXPECT_DOUBLE_EQ(p1.find(QStringLiteral("28.10"))->y, 59);   // the lap line under its row
    EXPECT_DOUBLE_EQ(p1.find(QStringLiteral("28.11"))->y, 68 + 5);
    // The last row's lap line ends above the footer.
    double lastRow = 0;
    for (const auto& t : p1.texts)
        if (std::abs(t.x - 13) < 0.01 && t.y > 46) lastRow = std::max(lastRow, t.y);
    EXPECT_LE(lastRow + 5 + 4, 287);
    EXPECT_TRUE(p1.find(QStringLiteral(" 50")));                 // lap head
    ASSERT_TRUE(p1.find(QStringLiteral("59.10")));
    EXPECT_DOUBLE_EQ(p1.find(QStringLiteral("59.10"))->x, 156);
    // The times keep their leading blanks, so seconds and minutes line up
    // in the fixed-pitch column as on the other result sheets.
    QStringList times;
    for (const auto& page : ind.drawn())
        for (const auto& t : page.texts)
            if (std::abs(t.x - 156) < 0.01 && t.y >= 46 && t.text.contains(u'.')) times << t.text;
    EXPECT_TRUE(times.contains(QStringLiteral("   59.10")));
    EXPECT_TRUE(times.contains(QStringLiteral(" 1:00.50")));
    for (const QString& t : times) EXPECT_EQ(t.size(), 8) << t.toStdString();

    // Relays without laps are budgeted by their real height: every row above the footer.
    setGame("ラップ", 3);
    meet->addEvent(41, 2, 1, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("タイム決勝"), 0, 2);
    for (int i = 0; i < 16; ++i) {
        meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 500 + i}, {"チーム名", QStringLiteral("チーム%1").arg(i)}});
        addResult(41, i / 8 + 1, i % 8 + 1, 500 + i, QStringLiteral(" 4:%1.00").arg(10 + i), 0,
                  {{"第１泳者", 1}, {"第２泳者", 2}, {"第３泳者", 3}, {"第４泳者", 4}});
    }
    const auto relay = render(funRpt030504, {41});
    ASSERT_EQ(relay.pages, 2);
    for (const auto& page : relay.drawn())
        for (const auto& t : page.texts)
            if (t.text.startsWith(QStringLiteral("チーム"))) EXPECT_LE(t.y + 22, 290) << t.text.toStdString();
    EXPECT_EQ(textsAt(relay.drawn()[0], 50).size(), 10);
    bool footer = false;
    for (const auto& l : relay.drawn()[0].lines) footer |= l.width == 4 && l.y1 == 290;
    EXPECT_TRUE(footer);
}

TEST_F(ResultsByEvent, LapSheetRelayFinalTimeLineSitsWithItsOwnTeam)
{
    // 4 x 100 m at 50 m laps, timed to 350 m only: the final time prints on a
    // line under the last leg, and the row makes room for it.
    meet->addEvent(42, 1, 1, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("タイム決勝"), 0, 2);
    for (int i = 0; i < 12; ++i) {
        meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 500 + i}, {"チーム名", QStringLiteral("チーム%1").arg(i)}});
        QString lap(540, u' ');
        for (int slot = 1; slot <= 14; ++slot) lap.replace((slot - 1) * 9, 8, samplemeet::timeText(slot * 1400 + i));
        addResult(42, i / 8 + 1, i % 8 + 1, 500 + i, QStringLiteral(" 4:%1.00").arg(10 + i), 0,
                  {{"第１泳者", 1}, {"第２泳者", 2}, {"第３泳者", 3}, {"第４泳者", 4}, {"ラップ１", lap.left(180)}});
    }
    const auto out = render(funRpt030504, {42});
    ASSERT_EQ(out.pages, 2);
    int checked = 0;
    for (const auto& page : out.drawn()) {
        EXPECT_EQ(relayFinalLineFaults(page, 50, checked), QStringList());
        for (const auto& t : page.texts)
            if (t.y > 46 && t.y < 290) EXPECT_LE(t.y + 4, 290) << t.text.toStdString();
    }
    EXPECT_GE(checked, 9);
    EXPECT_EQ(render(funRpt030504, {42}, 1, 0, true).pages, out.pages);
}

} // namespace

namespace {

TEST_F(ResultsByEvent, RelayRowsShowTheFirstSwimmerAndHisSplit)
{
    meet->addEvent(50, 3, 1, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("タイム決勝"), 0, 1);
    for (int i = 0; i < 3; ++i)
        meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 600 + i}, {"チーム名", QStringLiteral("青葉%1").arg(i)},
                                                     {"学校", QStringLiteral("中学")}});
    const schema::Row legs = {{"第１泳者", 7}, {"第２泳者", 8}, {"第３泳者", 9}, {"第４泳者", 10},
                              {"中間記録", QStringLiteral(" 1:01.00")}, {"中間新記録マーク", QStringLiteral("県新")}};
    addResult(50, 1, 4, 600, QStringLiteral(" 4:00.00"), 0, legs);
    schema::Row dq1 = legs, dq2 = legs;
    dq1.push_back({"失格泳者", 1});
    dq2.push_back({"失格泳者", 2});
    addResult(50, 1, 5, 601, QStringLiteral(" 4:01.00"), 2, dq1);
    addResult(50, 1, 3, 602, QStringLiteral(" 4:02.00"), 2, dq2);
    const auto out = render(funRpt030501, {50});
    ASSERT_EQ(out.pages, 1);
    const auto& p = out.drawn()[0];
    EXPECT_EQ(textsAt(p, 50), (QStringList{"青葉0", "青葉1", "青葉2"}));
    EXPECT_EQ(textsAt(p, 80), (QStringList{"選手007         (", "選手007         (", "選手007         ("}));
    EXPECT_EQ(textsAt(p, 109), (QStringList{"中2)", "中2)", "中2)"}));
    EXPECT_EQ(textsAt(p, 120), (QStringList{"中学", "中学", "中学"}));
    // a team disqualified at its first leg shows no first-leg split
    EXPECT_EQ(textsAt(p, 130), (QStringList{"1:01.00", "1:01.00"}));
    EXPECT_EQ(textsAt(p, 172), (QStringList{"失格", "失格"}));
    EXPECT_EQ(textsAt(p, 156), QStringList{"4:00.00"});
}

} // namespace

namespace {

using reports::results::funRpt030502;
using reports::results::funRpt030503;

// Times stored in two forms ("57.20", "57.2 ") beside times stored with their
// leading blanks: every results sheet orders its rows by the time's value,
// a tie by heat and lane, and never by the stored text.
TEST_F(ResultsByEvent, EverySheetOrdersByTheTimesValueThenHeatAndLane)
{
    meet->addEvent(10, 3, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 1);
    const schema::Row mark = {{"新記録印刷マーク", QStringLiteral("大会新")}};
    addResult(10, 1, 6, 6, QStringLiteral("   57.90"), 0, mark);
    addResult(10, 1, 5, 5, QStringLiteral("57.2 "), 0, mark);
    addResult(10, 1, 4, 4, QStringLiteral("57.20"), 0, mark);
    addResult(10, 1, 3, 3, QStringLiteral("   57.10"), 0, mark);
    const QStringList byValue = {"選手003", "選手004", "選手005", "選手006"};
    const QStringList places = {"1", "2", "2", "4"};
    struct Sheet {
        const char* name;
        mdlReport::Renderer renderer;
        double nameX, placeX, top;
        QStringList names;   // as listed from the top
    };
    const Sheet sheets[] = {
        {"by event", funRpt030501, 50, 13, 46, byValue},
        {"with laps", funRpt030504, 50, 13, 53, byValue},
        {"by heat", funRpt030502, 48, 23, 56, byValue},   // lane order, the places by value
        {"new records", funRpt030503, 35, 0, 47, QStringList{"男子"} + byValue},
    };
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        const auto out = render(sheet.renderer, {10}, 1, 0, false, true, 1);
        ASSERT_EQ(out.drawn().size(), 1u);
        const auto& p = out.drawn()[0];
        EXPECT_EQ(textsAt(p, sheet.nameX, sheet.top), sheet.names);
        if (sheet.placeX > 0) EXPECT_EQ(textsAt(p, sheet.placeX, sheet.top), places);
    }
}

// Each text is cut to the room its column has in the layout printed: the
// affiliation runs to the birth date, the year of birth, the school column
// or, without any of them, the time.
TEST_F(ResultsByEvent, TextsTakeTheRoomTheirColumnHasInTheLayoutPrinted)
{
    const QString centre = QStringLiteral("国際オリンピック記念青少年総合");   // 30 bytes
    meet->addEvent(10, 3, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 1);
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 主所属 = 1, 所属名称１ = ? WHERE 選手番号 = 1"), {centre});
    addResult(10, 1, 4, 1, QStringLiteral("   57.20"));
    struct Case {
        const char* sheet;
        mdlReport::Renderer renderer;
        int16_t birthMode, school;
        QString printed;
    };
    const Case cases[] = {
        {"by event", funRpt030501, 0, 1, QStringLiteral("国際オリンピック")},            // to the birth date at 103 mm
        {"by event", funRpt030501, 1, 1, QStringLiteral("国際オリンピック記")},          // to the year at 105 mm
        {"by event", funRpt030501, 2, 1, QStringLiteral("国際オリンピック記念青少年総")},  // to the school at 121 mm
        {"by event", funRpt030501, 2, 4, centre},                                       // to the time
        {"with laps", funRpt030504, 1, 1, QStringLiteral("国際オリンピック記")},
        {"with laps", funRpt030504, 2, 3, QStringLiteral("国際オリンピック記念青少年総")},
        {"with laps", funRpt030504, 2, 4, centre},
        {"by heat", funRpt030502, 0, 1, QStringLiteral("国際オリンピッ")},              // 11 points, to the school at 105 mm
        {"by heat", funRpt030502, 0, 4, centre},                                       // to the time
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.sheet << " birth " << k.birthMode << " school " << k.school);
        const double top = QByteArray(k.sheet) == "by heat" ? 56 : QByteArray(k.sheet) == "with laps" ? 53 : 46;
        setGame("学校", k.school);
        req.gintBirthMode = k.birthMode;
        const auto out = render(k.renderer, {10}, 1, 0, false, true, 1);
        ASSERT_EQ(out.drawn().size(), 1u);
        const auto& p = out.drawn()[0];
        EXPECT_EQ(textsAt(p, 75, top), QStringList{k.printed});
        EXPECT_EQ(overruns(p, top), QStringList());
    }
}

// A relay's names run to the next column printed: the reading of the lap
// sheet stops at its closing bracket, the team name of the heat sheet runs
// to the age sum or to the school.
TEST_F(ResultsByEvent, RelayNamesTakeTheRoomTheirColumnHas)
{
    meet->addEvent(10, 3, 1, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("タイム決勝"), 0, 1);
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 500}, {"チーム名", QString(20, QChar(u'あ'))},
                                                 {"ヨミガナ", QString(30, QChar(u'ｱ'))}, {"学校", QStringLiteral("中学")}});
    addResult(10, 1, 4, 500, QStringLiteral(" 4:00.00"), 0, {{"第１泳者", 1}, {"第２泳者", 2}, {"第３泳者", 3}, {"第４泳者", 4}});
    setGame("学校", 1);
    const auto laps = render(funRpt030504, {10});
    ASSERT_EQ(laps.drawn().size(), 1u);
    EXPECT_EQ(textsAt(laps.drawn()[0], 80, 53), QStringList{QStringLiteral("(") + QString(16, QChar(u'ｱ'))});
    EXPECT_EQ(overruns(laps.drawn()[0], 53), QStringList());
    for (int16_t school : {1, 3}) {
        SCOPED_TRACE(school);
        setGame("学校", school);
        const auto heat = render(funRpt030502, {10}, 1, 0, false, true, 1);
        ASSERT_EQ(heat.drawn().size(), 1u);
        // 11 points: 38 bytes to the school at 122 mm, 30 to the age sum at 108 mm
        EXPECT_EQ(textsAt(heat.drawn()[0], 48, 56), QStringList{QString(school == 3 ? 15 : 19, QChar(u'あ'))});
    }
}

} // namespace
