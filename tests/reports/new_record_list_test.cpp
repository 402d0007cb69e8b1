// The new-record list on the recording surface.
#include "results_fixture.h"

#include "reports/results/results.h"

using reports::results::funRpt030503;

namespace {

class NewRecordList : public ResultsMeet {
protected:
    // n one-mark rows of an event, lanes 1-8 of successive heats.
    void markedRows(int32_t uid, int n, int firstSwimmer = 1)
    {
        for (int i = 0; i < n; ++i)
            addResult(uid, i / 8 + 1, i % 8 + 1, firstSwimmer + i, QStringLiteral("   30.%1").arg(10 + i % 80), 0,
                      {{"新記録印刷マーク", QStringLiteral("大会新")}});
    }
};

TEST_F(NewRecordList, ListsMarkedResultsByTheirKind)
{
    meet->addEvent(10, 4, 1, QStringLiteral("自由形"), QStringLiteral("1500m"), QStringLiteral("決勝"), 0, 1);
    addResult(10, 1, 4, 1, QStringLiteral("15:01.##"), 0,
              {{"新記録印刷マーク", QStringLiteral("日本新    大会新    県新      ")}, {"中間記録", QStringLiteral(" 8:01.00")},
               {"中間新記録マーク", QStringLiteral("大会新    ")}});
    addResult(10, 1, 5, 2, QStringLiteral("15:02.00"), 2, {{"新記録印刷マーク", QStringLiteral("大会新")}});
    addResult(10, 1, 51, 3, QStringLiteral("15:00.00"), 0, {{"新記録印刷マーク", QStringLiteral("大会新")}});
    meet->insert(QStringLiteral("記録マスター"), {{"UID", 10}, {"組", 1}, {"水路", 6}, {"選手番号", 4}, {"ゴール", QStringLiteral("15:03.00")},
                                              {"新記録印刷マーク", QStringLiteral("大会新")}});   // status Null
    meet->addEvent(11, 5, 1, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("予選"), 0, 1);
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 500}, {"チーム名", QStringLiteral("青葉Ａ")}, {"学校", QStringLiteral("中学")}});
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 501}, {"チーム名", QStringLiteral("青葉Ｂ")}});
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 502}, {"チーム名", QStringLiteral("青葉Ｃ")}});
    addResult(11, 2, 3, 500, QStringLiteral(" 4:00.00"), 2,
              {{"失格泳者", 2}, {"第１泳者", 5}, {"中間記録", QStringLiteral(" 1:00.00")}, {"中間新記録マーク", QStringLiteral("県新")}});
    addResult(11, 2, 4, 501, QStringLiteral(" 4:01.00"), 2,
              {{"失格泳者", 1}, {"第１泳者", 6}, {"中間新記録マーク", QStringLiteral("県新")}});
    addResult(11, 2, 5, 502, QStringLiteral(" 4:02.00"), 0, {{"新記録印刷マーク", QStringLiteral("県新")}});   // no first leg
    const auto out = render(funRpt030503, {11, 10});
    ASSERT_EQ(out.pages, 1);
    const auto& p = out.drawn()[0];
    EXPECT_TRUE(p.find(QStringLiteral("新記録一覧")));
    // rows in the order of status (Null first), disqualified leg and time; the event line's sex word stands at 35 too
    EXPECT_EQ(textsAt(p, 35, 47), (QStringList{"男子", "選手004", "選手001", "男子", "青葉Ｃ", "青葉Ａ"}));
    EXPECT_EQ(textsAt(p, 18, 47), (QStringList{"6", "4", "2/ 5", "2/ 3"}));   // a final shows the lane alone
    EXPECT_EQ(textsAt(p, 170, 47), (QStringList{"15:01.00", "4:02.00"}));
    EXPECT_EQ(textsAt(p, 185, 47), (QStringList{"日本新", "大会新", "県新", "県新"}));
    EXPECT_EQ(textsAt(p, 145, 47), (QStringList{"大会新", "県新"}));
    EXPECT_EQ(textsAt(p, 70, 47), (QStringList{"(選手005"}));
    EXPECT_EQ(textsAt(p, 11, 47), (QStringList{"競技№   4", "競技№   5"}));
    // the three goal marks take three lines: the next event line 12 + 3 mm further down
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("競技№   5"))->y - p.find(QStringLiteral("選手001"))->y, 15);
}

TEST_F(NewRecordList, EventsKeepTogetherByAllTheyPrintAndLongOnesRunOn)
{
    setGame("印刷用競技番号", 1);
    meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 8);
    meet->addEvent(11, 2, 1, QStringLiteral("平泳ぎ"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 1);
    meet->addEvent(12, 3, 1, QStringLiteral("背泳ぎ"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 9);
    meet->exec(QStringLiteral("UPDATE プログラム SET 印刷用番号 = 0 WHERE UID = 11"));
    markedRows(10, 48);          // 2 + 48 = 50 lines
    // event 11: 4 rows of 1 line and one of 2 marks: with its line 8, past 57
    markedRows(11, 4, 60);
    addResult(11, 1, 8, 70, QStringLiteral("   31.00"), 0, {{"中間新記録マーク", QStringLiteral("県新      大会新    ")}});
    markedRows(12, 70, 1);       // longer than a page: starts after event 2, runs on
    const auto out = render(funRpt030503, {10, 11, 12});
    ASSERT_EQ(out.pages, 3);
    ASSERT_EQ(out.drawn().size(), 3u);
    EXPECT_EQ(textsAt(out.drawn()[0], 11, 47), QStringList{"競技№   1"});
    // no print number of its own: the event number
    EXPECT_EQ(textsAt(out.drawn()[1], 11, 47), (QStringList{"競技№   2", "競技№   3"}));
    EXPECT_EQ(textsAt(out.drawn()[2], 11, 47), QStringList{"競技№   3"});
    int rows = 0;
    for (const auto& page : out.drawn()) {
        for (const auto& t : page.texts) {
            if (t.y < 290) EXPECT_LE(t.y + 4, 290) << t.text.toStdString();
            rows += t.text.startsWith(QStringLiteral("選手")) ? 1 : 0;
        }
    }
    EXPECT_EQ(rows, 48 + 5 + 70);

    const auto count = render(funRpt030503, {10, 11, 12}, 1, 3, true);
    EXPECT_EQ(count.pages, 3);
    EXPECT_TRUE(count.drawn().empty());
    const auto third = render(funRpt030503, {10, 11, 12}, 3, 3, false, false);
    ASSERT_EQ(third.drawn().size(), 1u);
    EXPECT_EQ(third.drawn()[0].allTexts(), out.drawn()[2].allTexts());
}

TEST_F(NewRecordList, NothingMarkedShowsTheNotice)
{
    meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
    addResult(10, 1, 4, 1, QStringLiteral("   30.00"));
    addResult(10, 1, 55, 2, QStringLiteral("   29.00"), 0, {{"新記録印刷マーク", QStringLiteral("大会新")}});
    // A heat stored from the capture window keeps blank-padded marks: no record.
    addResult(10, 1, 5, 3, QStringLiteral("   30.10"), 0,
              {{"新記録印刷マーク", QString(30, u' ')}, {"中間新記録マーク", QString(30, u' ')}});
    meet->insert(QStringLiteral("記録マスター"), {{"UID", 10}, {"組", 1}, {"水路", 6}, {"ゴール", QString()},
                                              {"中間新記録マーク", QString(30, u' ')}});   // an empty lane
    const auto out = render(funRpt030503, {10});
    EXPECT_EQ(out.pages, 0);
    EXPECT_EQ(boxes.prompts(), QStringList{"該当ﾃﾞｰﾀがありません。 funRpt030503"});

    // Beside them a real mark is listed alone.
    addResult(10, 1, 3, 4, QStringLiteral("   29.50"), 0,
              {{"新記録印刷マーク", QStringLiteral("大会新") + QString(24, u' ')}, {"中間新記録マーク", QString(30, u' ')}});
    const auto one = render(funRpt030503, {10});
    ASSERT_EQ(one.pages, 1);
    EXPECT_EQ(textsAt(one.drawn()[0], 35, 47), (QStringList{"男子", "選手004"}));
}

} // namespace
