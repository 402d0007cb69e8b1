#include "startlist_support.h"

#include "reports/startlist/startlist.h"

#include <gtest/gtest.h>

using reports::startlist::funRptParaResult;
using reports::startlist::funRptParaStart;

namespace {

class ParaStart : public StartListFixture {};

const QString kDashes(88, QLatin1Char('-'));

} // namespace

TEST_F(ParaStart, OnePagePerHeatWithClassGroupsAndEmptyBoxes)
{
    event(1, 5, QStringLiteral("自由形"), QStringLiteral("予選"), 2);
    event(2, 6, QStringLiteral("自由形"), QStringLiteral("予選"), 1);
    for (int n = 101; n <= 105; ++n) swimmer(n, QStringLiteral("選手%1").arg(n));
    // Classes A A B in heat 1, B C in heat 2.
    heatRow(1, 1, 1, 101, {{"クラス番号", 11}});
    heatRow(1, 1, 2, 102, {{"クラス番号", 11}, {"事由入力ステータス", QVariant()}, {"棄権印刷マーク", QStringLiteral("棄権")}});
    heatRow(1, 1, 3, 103, {{"クラス番号", 12}});
    heatRow(1, 1, 3, 104, {{"クラス番号", 12}});                 // a repeated lane
    heatRow(1, 1, 5, 105, {{"クラス番号", 12}});
    heatRow(1, 2, 1, 104, {{"クラス番号", 12}});
    heatRow(1, 2, 2, 105, {{"クラス番号", 13}});
    heatRow(1, 2, 50, 101);                                       // reserves are never printed
    req.gstrUIDList = QStringLiteral("1,2");

    const auto out = print(funRptParaStart);
    ASSERT_EQ(out.count, 3);
    ASSERT_EQ(out.pages.size(), 3u);
    const prn::DrawnPage& h1 = out.pages[0];
    EXPECT_TRUE(one(h1, QStringLiteral("スタートリスト")));
    EXPECT_DOUBLE_EQ(one(h1, QStringLiteral("Page    1"))->x, 185);
    EXPECT_DOUBLE_EQ(one(h1, QStringLiteral("競技№：   5"))->y, 29);
    EXPECT_TRUE(one(h1, QStringLiteral("ｺｰｽ")));
    EXPECT_TRUE(one(h1, QStringLiteral("加盟")));

    // Lane 1 opens group 1; lane 3 opens group 2 under a dashed line.
    EXPECT_EQ(rowAt(h1, 58), QStringList({" 1組", " 1", "東京", "  101", "選手101         ", "青葉中          ",
                                          "（    ）", "　　：　　．　　"}));
    EXPECT_TRUE(rowAt(h1, 63).contains(QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ        ")));
    EXPECT_TRUE(rowAt(h1, 63).contains(QStringLiteral("ｱｵﾊﾞﾁｭｳ         ")));
    // An empty status prints the status form, not the time mask.
    EXPECT_EQ(rowAt(h1, 78).last(), QStringLiteral("　　　棄権"));
    EXPECT_EQ(rowAt(h1, 98).mid(0, 2), QStringList({" 2組", " 3"}));
    const auto dashes = texts(h1, kDashes);
    ASSERT_EQ(dashes.size(), 1u);
    EXPECT_DOUBLE_EQ(dashes[0]->x, 13);
    EXPECT_DOUBLE_EQ(dashes[0]->y, 91);
    EXPECT_EQ(texts(h1, QStringLiteral("  104")).size(), 0u);    // the repeated lane is passed over...
    EXPECT_EQ(rowAt(h1, 138).mid(0, 2), QStringList({" 5", "東京"}));   // ...and holds back no later lane
    EXPECT_EQ(rowAt(h1, 118), QStringList({" 4"}));
    EXPECT_FALSE(h1.find(QStringLiteral(" 9")));

    // Heat 2 continues class B without a label, then C opens group 3.
    const prn::DrawnPage& h2 = out.pages[1];
    EXPECT_EQ(rowAt(h2, 58).mid(0, 2), QStringList({" 1", "東京"}));
    EXPECT_EQ(rowAt(h2, 78).mid(0, 2), QStringList({" 3組", " 2"}));
    EXPECT_EQ(texts(h2, kDashes).size(), 1u);
    // The next event starts its groups again.
    EXPECT_TRUE(one(out.pages[2], QStringLiteral("Page    3")));
    EXPECT_FALSE(out.pages[2].find(QStringLiteral(" 1組")));

    // The preview of page 2 shows the labels the printout has.
    prn::RecordingSurface picture(false);
    EXPECT_EQ(call(funRptParaStart, picture, 2, 2, 2), 3);
    ASSERT_EQ(picture.pages().size(), 1u);
    EXPECT_EQ(picture.pages()[0].allTexts(), h2.allTexts());
}

TEST_F(ParaStart, RelayRowsShowTheTeamAndItsLegs)
{
    event(1, 8, QStringLiteral("リレー"), QStringLiteral("タイム決勝"), 1, 0, 1, QStringLiteral("400m"));
    swimmer(1, QStringLiteral("山田　太郎"));
    swimmer(2, QStringLiteral("佐藤　次郎"));
    team(501, QStringLiteral("青葉中Ａ"), 1, 2, 0, 2);
    heatRow(1, 1, 2, 501, {{"第１泳者", 1}, {"第２泳者", 2}, {"第３泳者", 0}, {"第４泳者", 2}});
    req.gstrUIDList = QStringLiteral("1");

    auto out = print(funRptParaStart);
    ASSERT_EQ(out.pages.size(), 1u);
    const prn::DrawnPage& p = out.pages[0];
    const double y = 58 + 22;
    EXPECT_EQ(rowAt(p, y), QStringList({" 1組", " 2", "東京", "青葉中Ａ        ", "    1", "山田　太郎      ",
                                        "ﾔﾏﾀﾞ ﾀﾛｳ        ", "（    ）", " 　：   ． "}));
    EXPECT_EQ(rowAt(p, y + 5), QStringList({"ｱｵﾊﾞﾁｭｳ         ", "    2", "佐藤　次郎      ", "ﾔﾏﾀﾞ ﾀﾛｳ        "}));
    EXPECT_EQ(rowAt(p, y + 10), QStringList({"(No.  501)"}));
    EXPECT_EQ(rowAt(p, y + 15), QStringList({"    2"}));
    EXPECT_TRUE(one(p, QStringLiteral("ﾖﾐｶﾞﾅ")));

    req.gintFromSeeding = -1;
    out = print(funRptParaStart);
    EXPECT_FALSE(out.pages[0].find(QStringLiteral("山田")));
    EXPECT_EQ(texts(out.pages[0], QStringLiteral("    2")).size(), 2u);
}

TEST_F(ParaStart, ResultsRankWithinClassesBestFirst)
{
    event(1, 9, QStringLiteral("自由形"), QStringLiteral("予選"), 2, 0, 1, QStringLiteral("100m"));
    event(2, 10, QStringLiteral("自由形"), QStringLiteral("予選"), 3, 0, 1, QStringLiteral("100m"));
    for (int n = 101; n <= 108; ++n) swimmer(n, QStringLiteral("選手%1").arg(n));
    auto row = [&](int lane, int no, int cls, const char* goal, QVariant status = 0, const char* mark = "") {
        heatRow(1, 1, lane, no, {{"クラス番号", cls}, {"ゴール", QString::fromUtf8(goal)}, {"事由入力ステータス", status},
                                 {"棄権印刷マーク", QString::fromUtf8(mark)}, {"新記録印刷マーク", QStringLiteral("大会新")}});
    };
    row(1, 101, 1, " 1:00.03");
    row(2, 102, 99, "   59.00");               // class 99 is a class like any other
    row(3, 103, 1, "   59.12");
    row(4, 104, 1, "   59.12");
    row(5, 105, 1, "");                        // not swum: no rank, after the timed rows
    row(6, 106, 1, "   58.00", 4);             // open swim: last of its class
    row(7, 107, 1, "", 2, "失格");
    row(8, 108, 1, "   57.00", QVariant(), "棄権");   // no status: ranks as 0, prints as a status
    selection = selectionOf(QStringLiteral("1,2"));

    // Heat 3 alone: only the event that has it, one page numbered 1.
    auto only3 = print(funRptParaResult, 3);
    EXPECT_EQ(only3.count, 1);
    ASSERT_EQ(only3.pages.size(), 1u);
    EXPECT_TRUE(one(only3.pages[0], QStringLiteral("競技№：  10")));
    EXPECT_TRUE(one(only3.pages[0], QStringLiteral("Page    1")));

    const auto out = print(funRptParaResult, 1);
    ASSERT_EQ(out.count, 2);
    const prn::DrawnPage& p = out.pages[0];
    EXPECT_TRUE(one(p, QStringLiteral("競技結果")));
    EXPECT_FALSE(p.find(QStringLiteral("スタートリスト")));
    // Bands from 58 mm, 20 mm apart, in ranked order; class 99 keeps lane 2's place.
    struct Want { int lane; const char* rank; const char* time; };
    // Interleaved classes restart the ranks at every change; equal times share one.
    const Want want[] = {{8, "（    ）", ""}, {2, "（  1 ）", "   59.00"}, {3, "（  1 ）", "   59.12"},
                         {4, "（  1 ）", "   59.12"}, {1, "（  3 ）", " 1:00.03"}, {5, "（    ）", ""},
                         {7, "（    ）", ""}, {6, "（ OP ）", "   58.00"}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const QStringList r = rowAt(p, 58 + 20 * i);
        ASSERT_GE(r.size(), 2);
        EXPECT_TRUE(r.contains(QStringLiteral("%1").arg(want[i].lane, 2))) << r.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(r.contains(QString::fromUtf8(want[i].rank))) << r.join(QLatin1Char('|')).toStdString();
        if (*want[i].time) {
            EXPECT_EQ(r.last(), QString::fromUtf8(want[i].time));
        }
    }
    // Lane 8 has no status: it ranks first but prints the status form.
    EXPECT_TRUE(rowAt(p, 58).contains(QStringLiteral("　　　棄権")));
    EXPECT_TRUE(rowAt(p, 178).contains(QStringLiteral("　　　失格")));
    // Record mark under the time of a ranked row only.
    EXPECT_DOUBLE_EQ(texts(p, QStringLiteral("大会新")).front()->x, 186);
    EXPECT_EQ(texts(p, QStringLiteral("大会新")).size(), 4u);
    // Every class change opens a group under a dashed line.
    EXPECT_EQ(texts(p, kDashes).size(), 2u);
    EXPECT_TRUE(rowAt(p, 58).contains(QStringLiteral(" 1組")));
    EXPECT_TRUE(rowAt(p, 78).contains(QStringLiteral(" 2組")));
    EXPECT_TRUE(rowAt(p, 98).contains(QStringLiteral(" 3組")));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ParaStart, ParaReportsWarnWhenNothingIsSelected)
{
    event(1, 9, QStringLiteral("自由形"), QStringLiteral("予選"), 2);
    prn::RecordingSurface s;
    EXPECT_EQ(call(funRptParaResult, s, 1, 1, 1, true, 0), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("funRpt030502")));

    // A heat above every event's heats gives no page.
    boxes.clear();
    req.gstrUIDList = QStringLiteral("1");
    mdlReport::RenderArgs args{s, 1, 1, true, req, 1, 5, 0, selectionOf(QStringLiteral("1"))};
    EXPECT_EQ(funRptParaResult(args), 0);
    EXPECT_EQ(boxes.shown().size(), 1u);
    args.heat = 2;
    args.countOnly = true;
    EXPECT_EQ(funRptParaResult(args), 1);

    boxes.clear();
    req.gstrUIDList.clear();
    EXPECT_EQ(call(funRptParaStart, s, 1, 1, 1, true), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("funRpt030200")));

    // An error once the pages are counted cancels the document.
    heatRow(1, 1, 1, 0);
    req.gstrUIDList = QStringLiteral("1");
    selection = selectionOf(QStringLiteral("1"));
    meet->exec(QStringLiteral("DROP TABLE mt1300"));
    for (auto* fn : {&funRptParaStart, &funRptParaResult}) {
        boxes.clear();
        const auto out = print(fn);
        EXPECT_EQ(out.count, 2);
        EXPECT_EQ(out.result, -1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(fn == &funRptParaStart ? QStringLiteral("[funRptParaStart:")
                                                                              : QStringLiteral("[funRptParaResult:")));
    }
}
