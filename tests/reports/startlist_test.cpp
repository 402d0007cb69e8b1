#include "startlist_support.h"

#include "core/db/meetdb.h"
#include "reports/startlist/startlist.h"

#include <gtest/gtest.h>

using reports::startlist::funRpt030200;

namespace {

class StartList : public StartListFixture {};

QStringList pageNumbers(const std::vector<prn::DrawnPage>& pages)
{
    QStringList out;
    for (const auto& p : pages)
        if (const auto* t = p.find(QStringLiteral("Page"))) out << t->text;
    return out;
}

int countOf(const prn::DrawnPage& page, const QString& t) { return int(texts(page, t).size()); }

} // namespace

TEST_F(StartList, HeatsOfAnIndividualEventStackOnPagesWithTheirRows)
{
    event(1, 7, QStringLiteral("自由形"), QStringLiteral("予選"), 14);
    swimmer(101, QStringLiteral("山田　太郎"));
    swimmer(102, QStringLiteral("佐藤　次郎"));
    swimmer(103, QStringLiteral("鈴木　三郎"));
    swimmer(104, QStringLiteral("田中　四郎"));
    heatRow(1, 1, 2, 101);
    heatRow(1, 1, 4, 102, {{"事由入力ステータス", 2}, {"棄権印刷マーク", QStringLiteral("失格")}});
    heatRow(1, 1, 5, 0);                                                // a row without a swimmer
    heatRow(1, 7, 3, 103, {{"エントリータイム", QStringLiteral("   5#.30")}, {"引継タイム１", QStringLiteral("*a")}});
    heatRow(1, 7, 3, 104);                                              // the same lane again
    heatRow(1, 7, 6, 104, {{"エントリータイム", QStringLiteral("99:99.99")}});
    req.gstrUIDList = QStringLiteral("1");

    const auto out = print(funRpt030200);
    ASSERT_EQ(out.count, 3);                 // 6 heats a page in 8 lanes: 14 heats on 3 pages
    EXPECT_EQ(out.result, 3);
    ASSERT_EQ(out.pages.size(), 3u);
    EXPECT_EQ(pageNumbers(out.pages), QStringList({"Page    1", "Page    2", "Page    3"}));

    const prn::DrawnPage& p1 = out.pages[0];
    for (int k = 0; k < 6; ++k) {
        const auto* label = one(p1, QStringLiteral("%1組").arg(k + 1, 2));
        ASSERT_TRUE(label);
        EXPECT_DOUBLE_EQ(label->x, 17);
        EXPECT_DOUBLE_EQ(label->y, 51 + 40 * k);
    }
    EXPECT_EQ(countOf(p1, QStringLiteral(" 8")), 6);       // every lane of every block gets its number
    EXPECT_TRUE(one(out.pages[1], QStringLiteral(" 7組")));
    EXPECT_DOUBLE_EQ(one(out.pages[1], QStringLiteral(" 7組"))->y, 51);
    EXPECT_TRUE(one(out.pages[2], QStringLiteral("14組")));

    // Lane 2 of heat 1: lane, federation, number, name, reading, affiliation, grade, time.
    const QString blank20(20, QLatin1Char(' '));
    EXPECT_EQ(rowAt(p1, 59), QStringList({" 2", "東京", "  101", "山田　太郎          ", "ﾔﾏﾀﾞ ﾀﾛｳ            ",
                                          "青葉中              ", "中3", " 1:02.50"}));
    EXPECT_DOUBLE_EQ(one(p1, QStringLiteral("  101"))->x, 57);
    EXPECT_DOUBLE_EQ(one(p1, QStringLiteral(" 1:02.50"))->x, 183);
    // A status replaces time and mark by the status word.
    const QStringList lane4 = rowAt(p1, 67);
    EXPECT_EQ(lane4.last(), QStringLiteral("失格"));
    EXPECT_DOUBLE_EQ(one(p1, QStringLiteral("失格"))->x, 188);
    EXPECT_EQ(rowAt(p1, 71), QStringList({" 5"}));

    // Heat 7: "#" prints as "0", the mark kept with the row follows; the
    // repeated lane 3 holds back no later lane; no time for "99:99.99".
    const prn::DrawnPage& p2 = out.pages[1];
    EXPECT_EQ(rowAt(p2, 63).last(), QStringLiteral("*a"));
    EXPECT_TRUE(one(p2, QStringLiteral("   50.30")));
    EXPECT_EQ(countOf(p2, QStringLiteral("  103")), 1);
    EXPECT_EQ(rowAt(p2, 75).mid(0, 3), QStringList({" 6", "東京", "  104"}));
    EXPECT_FALSE(p2.find(QStringLiteral("99:99")));

    // Header rules and footer.
    bool thick = false, thin = false, footer = false;
    for (const auto& l : p1.lines) {
        thick |= l.y1 == 40 && l.width == 4 && l.x1 == 10 && l.x2 == 204;
        thin |= l.y1 == 47 && l.width == 1;
        footer |= l.y1 == 287 && l.width == 4;
    }
    EXPECT_TRUE(thick && thin && footer);
    EXPECT_TRUE(one(p1, QStringLiteral("Tovra Marlune")));
    EXPECT_DOUBLE_EQ(one(p1, QStringLiteral("Tovra Marlune"))->x, 139);
    EXPECT_TRUE(one(p1, QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑ")));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StartList, EveryRoundCountsThePagesItDraws)
{
    struct Case { const char* stroke; const char* round; int heats; int reserves; int pages; bool label; };
    const Case cases[] = {
        {"自由形", "予選", 14, 0, 3, true},
        {"自由形", "決勝", 2, 0, 2, false},          // one heat a page
        {"自由形", "準決勝", 3, 0, 2, true},         // two heats a page
        {"自由形", "スイムオフ", 1, 3, 1, false},    // a swim-off has no reserves
        {"リレー", "タイム決勝", 3, 2, 4, true},      // a page per heat and one for the reserves
        {"リレー", "決勝", 0, 1, 1, false},           // reserves without a heat in range
    };
    int32_t uid = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromUtf8(c.stroke), QString::fromUtf8(c.round)).toStdString());
        ++uid;
        event(uid, int(uid), QString::fromUtf8(c.stroke), QString::fromUtf8(c.round), c.heats);
        for (int h = 1; h <= c.heats; ++h) heatRow(uid, h, 4, 0);
        for (int r = 0; r < c.reserves; ++r) heatRow(uid, 1, 50 + r, 0);
        req.gstrUIDList = QString::number(uid);
        const auto out = print(funRpt030200);
        EXPECT_EQ(out.count, c.pages);
        EXPECT_EQ(int(out.pages.size()), c.pages);
        EXPECT_EQ(pageNumbers(out.pages).size(), c.pages);
        if (c.pages > 1) {
            EXPECT_EQ(pageNumbers(out.pages).last(), QStringLiteral("Page%1").arg(c.pages, 5));
        }
        EXPECT_EQ(out.pages[0].find(QStringLiteral(" 1組")) != nullptr, c.label && c.heats > 0);
    }
    // Two events together number their pages through the whole report.
    req.gstrUIDList = QStringLiteral("2,3");
    const auto both = print(funRpt030200);
    EXPECT_EQ(both.count, 4);
    EXPECT_EQ(pageNumbers(both.pages), QStringList({"Page    1", "Page    2", "Page    3", "Page    4"}));
    // The second semi-final block stands one block lower on its page.
    EXPECT_DOUBLE_EQ(one(both.pages[2], QStringLiteral(" 2組"))->y, 91);
    EXPECT_TRUE(one(both.pages[3], QStringLiteral(" 3組")));
}

TEST_F(StartList, ReservesFollowTheLastHeatAndGoOnOnANewPage)
{
    event(1, 20, QStringLiteral("自由形"), QStringLiteral("決勝"), 1);
    event(2, 21, QStringLiteral("自由形"), QStringLiteral("予選"), 1);
    event(3, 22, QStringLiteral("自由形"), QStringLiteral("Ａ決勝"), 1);
    swimmer(101, QStringLiteral("山田　太郎"));
    heatRow(1, 1, 4, 101);
    for (int r = 0; r < 25; ++r)
        heatRow(1, 1, 50 + r, 101, {{"事由入力ステータス", 1}, {"予選タイム", QStringLiteral("   58.0#")},
                                    {"引継タイム１", QStringLiteral("*b")}});
    heatRow(2, 1, 50, 101);      // a preliminary never prints reserves

    req.gstrUIDList = QStringLiteral("1");
    const auto out = print(funRpt030200);
    ASSERT_EQ(out.count, 2);
    ASSERT_EQ(out.pages.size(), 2u);
    const prn::DrawnPage& p1 = out.pages[0];
    // Final rows are 8 mm apart; the rule lies 8 mm below the last lane's row.
    EXPECT_EQ(rowAt(p1, 79).mid(0, 3), QStringList({" 4", "東京", "  101"}));
    bool rule = false;
    for (const auto& l : p1.lines) rule |= l.y1 == 119 && l.x1 == 10 && l.x2 == 204 && l.width == 1;
    EXPECT_TRUE(rule);
    const auto first = texts(p1, QStringLiteral("補欠"));
    ASSERT_EQ(first.size(), 20u);               // 127 to 279 stay above the footer at 287
    EXPECT_DOUBLE_EQ(first.front()->y, 127);
    EXPECT_DOUBLE_EQ(first.back()->y, 279);
    EXPECT_DOUBLE_EQ(first.front()->x, 10);
    // A reserve shows its seed time whatever its status, and no status word.
    EXPECT_EQ(rowAt(p1, 127), QStringList({"補欠", "東京", "  101", "山田　太郎          ", "ﾔﾏﾀﾞ ﾀﾛｳ            ",
                                           "青葉中              ", "中3", "   58.00", "*b"}));
    const prn::DrawnPage& p2 = out.pages[1];
    EXPECT_TRUE(one(p2, QStringLiteral("スタートリスト")));
    EXPECT_TRUE(one(p2, QStringLiteral("Page    2")));
    const auto rest = texts(p2, QStringLiteral("補欠"));
    ASSERT_EQ(rest.size(), 5u);
    EXPECT_DOUBLE_EQ(rest.front()->y, 55);
    EXPECT_DOUBLE_EQ(rest.back()->y, 87);

    // Without reserves the rule still closes the final; a preliminary has none.
    req.gstrUIDList = QStringLiteral("2,3");
    const auto other = print(funRpt030200);
    ASSERT_EQ(other.pages.size(), 2u);
    EXPECT_FALSE(other.pages[0].find(QStringLiteral("補欠")));
    EXPECT_TRUE(std::none_of(other.pages[0].lines.begin(), other.pages[0].lines.end(), [](auto& l) { return l.y1 == 119; }));
    EXPECT_TRUE(std::any_of(other.pages[1].lines.begin(), other.pages[1].lines.end(), [](auto& l) { return l.y1 == 119; }));
}

TEST_F(StartList, RelayRowsShowTheTeamAndItsLegs)
{
    event(1, 30, QStringLiteral("リレー"), QStringLiteral("タイム決勝"), 1, 0, 1, QStringLiteral("400m"));
    swimmer(1, QStringLiteral("山田　太郎"));
    swimmer(2, QStringLiteral("佐藤　次郎"));
    team(501, QStringLiteral("青葉中Ａ"), 1, 2, 0, 2);
    heatRow(1, 1, 4, 501, {{"第１泳者", 1}, {"第２泳者", 2}, {"第３泳者", 0}, {"第４泳者", 2},
                           {"エントリータイム", QStringLiteral(" 4:1#.00")}, {"引継タイム１", QStringLiteral("*c")}});
    heatRow(1, 1, 5, 501, {{"第１泳者", 1}, {"事由入力ステータス", 2}, {"棄権印刷マーク", QStringLiteral("失格")},
                           {"引継タイム１", QStringLiteral(" 99.99")}});
    for (int r = 0; r < 11; ++r) heatRow(1, 1, 50 + r, 501, {{"第１泳者", 1}, {"引継タイム１", QStringLiteral("99.99")}});
    req.gstrUIDList = QStringLiteral("1");

    auto out = print(funRpt030200);
    ASSERT_EQ(out.count, 3);                 // the heat, then 10 reserves a page
    ASSERT_EQ(out.pages.size(), 3u);
    const prn::DrawnPage& p = out.pages[0];
    const double top = 58 + 22 * 3;          // lane 4
    EXPECT_EQ(rowAt(p, top), QStringList({" 4", "  501", "青葉中Ａ            ", "東京", "    1",
                                          "山田　太郎      ", "ﾔﾏﾀﾞ ﾀﾛｳ        ", "中3", " 4:10.00", "*c"}));
    EXPECT_EQ(rowAt(p, top + 4), QStringList({"ｱｵﾊﾞﾁｭｳ             ", "中学", "    2", "佐藤　次郎      ",
                                              "ﾔﾏﾀﾞ ﾀﾛｳ        ", "中3"}));
    EXPECT_EQ(rowAt(p, top + 8), QStringList());            // leg 3 is empty
    EXPECT_EQ(rowAt(p, top + 12), QStringList({"    2"}));  // a swimmer on two legs is named once
    // A status shows its word at 187 mm and neither time nor takeover mark.
    const double top5 = top + 22;
    EXPECT_EQ(rowAt(p, top5).mid(0, 5), QStringList({" 5", "  501", "青葉中Ａ            ", "東京", "    1"}));
    EXPECT_DOUBLE_EQ(one(p, QStringLiteral("失格"))->x, 187);
    EXPECT_TRUE(one(p, QStringLiteral(" 1組")));
    EXPECT_DOUBLE_EQ(one(p, QStringLiteral(" 1組"))->y, 54);

    const auto reserves = texts(out.pages[1], QStringLiteral("補欠"));
    ASSERT_EQ(reserves.size(), 10u);
    EXPECT_DOUBLE_EQ(reserves.front()->y, 58);
    EXPECT_DOUBLE_EQ(reserves.back()->y, 256);
    EXPECT_DOUBLE_EQ(reserves.front()->x, 17);
    EXPECT_FALSE(out.pages[1].find(QStringLiteral("99.99")));
    EXPECT_EQ(texts(out.pages[2], QStringLiteral("補欠")).size(), 1u);

    // Straight after seeding: leg numbers only, the team columns moved.
    req.gintFromSeeding = -1;
    out = print(funRpt030200);
    const prn::DrawnPage& s = out.pages[0];
    EXPECT_EQ(rowAt(s, top), QStringList({" 4", "  501", "青葉中Ａ            ", "東京", "    1", " 4:10.00", "*c"}));
    EXPECT_DOUBLE_EQ(one(s, QStringLiteral(" 4:10.00"))->x, 182);
    EXPECT_DOUBLE_EQ(texts(s, QStringLiteral("    1")).front()->x, 113);
    EXPECT_FALSE(s.find(QStringLiteral("山田")));
    EXPECT_FALSE(s.find(QStringLiteral("泳者")));
    EXPECT_DOUBLE_EQ(one(s, QStringLiteral("チーム名"))->x, 50);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StartList, AgeSumOfARelayReadsAMissingLegAsNone)
{
    setting(QStringLiteral("学校"), 3);
    setting(QStringLiteral("基準日"), QStringLiteral("2026/07/25"));
    event(1, 30, QStringLiteral("リレー"), QStringLiteral("タイム決勝"), 1, 0, 1, QStringLiteral("400m"));
    swimmer(1, QStringLiteral("山田　太郎"));    // born 2012/05/01: 14 on the reference date
    swimmer(2, QStringLiteral("佐藤　次郎"));
    team(501, QStringLiteral("青葉中Ａ"), 1, 2, 0, 0);
    heatRow(1, 1, 1, 501, {{"第１泳者", 1}, {"第２泳者", 2}, {"第３泳者", QVariant()}, {"第４泳者", 0}});
    req.gstrUIDList = QStringLiteral("1");
    const auto out = print(funRpt030200);
    ASSERT_EQ(out.result, 1);
    EXPECT_EQ(rowAt(out.pages[0], 62).mid(0, 2), QStringList({"ｱｵﾊﾞﾁｭｳ             ", " 28"}));
    EXPECT_TRUE(rowAt(out.pages[0], 58).contains(QStringLiteral(" 14")));   // the leg swimmer's age
    EXPECT_TRUE(one(out.pages[0], QStringLiteral(" 年齢 ")));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StartList, PageHeaderFollowsThePrintOptions)
{
    setting(QStringLiteral("クラス分け"), -1);
    setting(QStringLiteral("新記録上段"), -1);
    setting(QStringLiteral("新記録下段"), 1);
    meet->insert(QStringLiteral("クラス"), {{"番号", 3}, {"クラス名称", QStringLiteral("中学")}});
    meet->exec(QStringLiteral("UPDATE 新記録名称 SET 記録名称 = '大会' WHERE 記録区分番号 = 0 AND 記録名称番号 = 1"));
    meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 3}, {"記録名称番号", 1}, {"記録名称", QStringLiteral("県")}});
    meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 0}, {"記録名称番号", 1}, {"性別", 1}, {"種目", QStringLiteral("自由形")},
                                          {"距離", QStringLiteral("100m")}, {"記録", QStringLiteral("   5#.12")}});
    meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 3}, {"記録名称番号", 1}, {"性別", 1}, {"種目", QStringLiteral("自由形")},
                                          {"距離", QStringLiteral("100m")}, {"記録", QStringLiteral("   55.00")}});
    event(1, 12, QStringLiteral("自由形"), QStringLiteral("予選"), 1, 3);
    event(2, 13, QStringLiteral("自由形"), QStringLiteral("決勝"), 1, 3);
    meet->exec(QStringLiteral("UPDATE プログラム SET lYosenUID = 1 WHERE UID = 2"));
    req.gstrUIDList = QStringLiteral("2");

    auto out = print(funRpt030200);
    ASSERT_EQ(out.pages.size(), 1u);
    const prn::DrawnPage& p = out.pages[0];
    ASSERT_TRUE(p.find(QStringLiteral("第50回市民水泳大会")));
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("第50回市民水泳大会"))->x, 16);
    EXPECT_TRUE(one(p, QStringLiteral("競技№：  13")));
    EXPECT_TRUE(one(p, QStringLiteral("男子")));
    EXPECT_TRUE(one(p, QStringLiteral("予選№：  12")));
    EXPECT_DOUBLE_EQ(one(p, QStringLiteral("予選№：  12"))->y, 34);
    EXPECT_TRUE(one(p, QStringLiteral("中学")));
    const auto* upper = one(p, QStringLiteral("     大会記録   50.12"));
    ASSERT_TRUE(upper);
    EXPECT_DOUBLE_EQ(upper->x, 167);
    EXPECT_DOUBLE_EQ(upper->y, 29);
    EXPECT_TRUE(one(p, QStringLiteral("(ｸﾗｽ)県  記録   55.00")));
    EXPECT_TRUE(one(p, QStringLiteral("進出ﾀｲﾑ")));
    // the start list keeps four bytes for the name: a longer one prints as blanks
    meet->exec(QStringLiteral("UPDATE 新記録名称 SET 記録名称 = '日本学生' WHERE 記録区分番号 = 0 AND 記録名称番号 = 1"));
    EXPECT_TRUE(one(print(funRpt030200).pages.at(0), QStringLiteral("         記録   50.12")));
    meet->exec(QStringLiteral("UPDATE 新記録名称 SET 記録名称 = '大会' WHERE 記録区分番号 = 0 AND 記録名称番号 = 1"));
    EXPECT_TRUE(one(p, QStringLiteral("加盟")));
    EXPECT_TRUE(one(p, QStringLiteral("学年")));

    // The print number instead of the event number, and it is 0: no number;
    // no meet lines; classes off takes the class name and the class record.
    setting(QStringLiteral("印刷用競技番号"), 1);
    setting(QStringLiteral("大会名印刷"), 2);
    setting(QStringLiteral("クラス分け"), 0);
    setting(QStringLiteral("団体名"), 3);
    setting(QStringLiteral("学校"), 4);
    meet->exec(QStringLiteral("UPDATE プログラム SET 印刷用番号 = 0"));
    out = print(funRpt030200);
    const prn::DrawnPage& q = out.pages[0];
    EXPECT_FALSE(q.find(QStringLiteral("競技№")));
    EXPECT_FALSE(q.find(QStringLiteral("第50回")));
    EXPECT_FALSE(q.find(QStringLiteral("ｸﾗｽ")));
    EXPECT_FALSE(q.find(QStringLiteral("中学")));
    EXPECT_FALSE(q.find(QStringLiteral("加盟")));
    EXPECT_FALSE(q.find(QStringLiteral("学年")));
    EXPECT_TRUE(one(q, QStringLiteral("Page    1")));
    EXPECT_TRUE(one(q, QStringLiteral("     大会記録   50.12")));
}

TEST_F(StartList, PreviewDrawsOnlyItsPageAndCountingDrawsNothing)
{
    event(1, 1, QStringLiteral("自由形"), QStringLiteral("決勝"), 3);
    swimmer(101, QStringLiteral("山田　太郎"));
    for (int h = 1; h <= 3; ++h) heatRow(1, h, h, 101);
    req.gstrUIDList = QStringLiteral("1");

    prn::RecordingSurface picture(false);
    EXPECT_EQ(call(funRpt030200, picture, 2, 2, 2), 3);
    ASSERT_EQ(picture.pages().size(), 1u);
    EXPECT_TRUE(one(picture.pages()[0], QStringLiteral("Page    2")));
    EXPECT_EQ(rowAt(picture.pages()[0], 63).mid(0, 1), QStringList({" 2"}));   // heat 2's swimmer in lane 2
    EXPECT_TRUE(picture.pages()[0].find(QStringLiteral("山田")));

    // The print driver's kind draws every page whatever the range.
    prn::RecordingSurface printer;
    EXPECT_EQ(call(funRpt030200, printer, 1, 1, 1), 3);
    EXPECT_EQ(printer.pages().size(), 3u);
    EXPECT_EQ(printer.newPageCalls(), 2);

    prn::RecordingSurface counting;
    EXPECT_EQ(call(funRpt030200, counting, 1, 1, 1, true), 3);
    EXPECT_TRUE(counting.pages().empty());
}

TEST_F(StartList, NothingToPrintWarnsAndErrorsStopTheDocument)
{
    // No UID list and no programme list open: nothing selected.
    prn::RecordingSurface s;
    EXPECT_EQ(call(funRpt030200, s, 1, 1, 1, true), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("[Warning]"));
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("funRpt030200")));

    // Selected events without a heat in range: the same warning.
    event(1, 1, QStringLiteral("自由形"), QStringLiteral("予選"), 2);
    req.gstrUIDList = QStringLiteral("1");
    req.glngRptOpt[1] = 3;
    boxes.clear();
    EXPECT_EQ(call(funRpt030200, s, 1, 1, 1, true), 0);
    EXPECT_EQ(boxes.shown().size(), 1u);

    // A UID list item that is no number reaches no SQL: an error before the count gives 0.
    req.glngRptOpt[1] = 1;
    req.gstrUIDList = QStringLiteral("1) OR (1=1");
    boxes.clear();
    EXPECT_EQ(call(funRpt030200, s, 1, 1, 1, true), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funRpt030200:13]")));

    // An error once the pages are counted cancels the document.
    req.gstrUIDList = QStringLiteral("1");
    meet->exec(QStringLiteral("DROP TABLE mt1300"));
    boxes.clear();
    const auto out = print(funRpt030200);
    EXPECT_EQ(out.count, 1);
    EXPECT_EQ(out.result, -1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funRpt030200:")));
}
