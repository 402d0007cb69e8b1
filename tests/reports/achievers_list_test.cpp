// 標準記録突破者一覧 on the recording surface: the page header, the group
// headers with their standard record, the swimmer and team rows, and the
// pages that 45 line units make.
#include "listing_support.h"

#include "exchange/achievers/worktable.h"
#include "reports/achievers/achievers.h"

#include <algorithm>

using achievers::WorkTable;
using achievers::swimmerKey;
using achievers::teamKey;

namespace {

class AchieversList : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        work = std::make_unique<WorkTable>();
        req().gdbStd = work->database();
        req().gstrStdJudge = QStringLiteral("判定対象    1/10秒まで");
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名１ = '夏季大会', 大会名２ = '第２日', 開催地 = '市民プール',"
                                  " 始期間 = '2026/07/25', 大会名印刷 = 1, 学校 = 1, 選手使用所属 = 3"));
    }
    void TearDown() override
    {
        req().gdbStd = dao::Database();
        work.reset();
        ListingTest::TearDown();
    }
    void add(const QString& entrant, const char* sex, const char* stroke, const char* dist, const char* time,
             bool special = false)
    {
        work->add({entrant, QString::fromUtf8(stroke), QString::fromUtf8(dist), QStringLiteral(" 1"),
                   QString::fromUtf8(time), QString::fromUtf8(sex), special});
    }
    // Every text of a page, and every text below the footer's rule but the footer's own.
    static int textsInFooter(const prn::DrawnPage& p)
    {
        return int(std::count_if(p.texts.begin(), p.texts.end(), [](const prn::DrawnText& t) {
            return t.y + 3.5 > 282 && !(std::abs(t.y - 284) < 0.01);
        }));
    }
    std::unique_ptr<WorkTable> work;
};

TEST_F(AchieversList, APageShowsItsHeaderGroupsAndRows)
{
    meet->insert(QStringLiteral("選手マスター"),
                 {{"選手番号", 12345}, {"性別", 1}, {"氏名", "山田　太郎"}, {"主所属", 4}, {"所属名称３", "東高"},
                  {"学校", "高校"}, {"学年", 2}});
    meet->insert(QStringLiteral("選手マスター"),
                 {{"選手番号", 7}, {"性別", 1}, {"氏名", "佐藤　一"}, {"主所属", 0}, {"学校", "中学"}, {"学年", 0}});
    meet->insert(QStringLiteral("チームマスター"),
                 {{"チーム番号", 12}, {"チーム名", "青葉中Ａ"}, {"学校", "中学"}, {"性別", 1}});
    meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 100}, {"記録名称番号", 1}, {"性別", 1}, {"種目", "自由形"},
                                           {"距離", "100m"}, {"記録", " 1:00.00"}});
    add(swimmerKey(12345), "1", "1", "3", "   59.50");
    add(swimmerKey(12345), "1", "1", "3", " 1:01.00", true);   // the same swimmer in the special slot
    add(swimmerKey(7), "1", "1", "3", "   58.00");
    add(teamKey(12), "1", "6", "5", " 3:59.00");
    add(swimmerKey(7), "1", "6", "5", " 3:59.00");              // a leg: no time under a relay

    const Run r = print(reports::achievers::funRpt040100);
    ASSERT_EQ(r.pages, 1);
    ASSERT_EQ(r.drawn().size(), 1u);
    const prn::DrawnPage& p = r.drawn()[0];
    EXPECT_EQ(textsAt(p, 5), (QStringList{"夏季大会", "Page    1"}));
    EXPECT_EQ(textsAt(p, 9), QStringList{"第２日"});
    EXPECT_EQ(textsAt(p, 13), QStringList{"市民プール  "});
    EXPECT_EQ(textsAt(p, 17), QStringList{"標準記録突破者一覧"});
    EXPECT_EQ(textsAt(p, 25), QStringList{"判定対象    1/10秒まで"});
    EXPECT_TRUE(textsAt(p, 29).isEmpty());   // no top-N number
    EXPECT_EQ(textsAt(p, 35), (QStringList{"登録No", "氏名（チーム名）", "所属名", "学校", "記録", "対象"}));
    // the first group: its header at 41 under its standard, its rows from 46
    EXPECT_EQ(textsAt(p, 41).mid(0, 3), (QStringList{"男子", "自由形　　　　", " 100m"}));
    EXPECT_EQ(textsAt(p, 41).last(), QStringLiteral(" 1:00.00"));
    // school option 1: the short school name and the grade, the name alone for grade 0
    EXPECT_EQ(textsAt(p, 46), (QStringList{"   7", "佐藤　一", "中", "   58.00"}));
    EXPECT_EQ(textsAt(p, 51), (QStringList{"12345", "山田　太郎", "東高          ", "高2", "   59.50"}));
    EXPECT_EQ(textsAt(p, 56), (QStringList{"12345", "山田　太郎", "東高          ", "高2", " 1:01.00", "特"}));
    // the relay group 11 mm on: the team with its time, the leg without
    EXPECT_EQ(textsAt(p, 67).mid(0, 3), (QStringList{"男子", "リレー　　　　", " 400m"}));
    EXPECT_EQ(textsAt(p, 72), (QStringList{"  12", "青葉中Ａ", "中学", " 3:59.00"}));
    EXPECT_EQ(textsAt(p, 77), (QStringList{"   7", "佐藤　一", "中"}));
    EXPECT_EQ(textsInFooter(p), 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(AchieversList, EachGroupIsHeadedByTheStandardOfItsOwnDistance)
{
    // Distance codes 5 to 8 are 400, 800, 1500 and 300 m; mt1200 sorts
    // 300 m before 400 m, so a code is no sort number there.
    const struct { const char* code; const char* dist; const char* standard; } cases[] = {
        {"5", "400m", " 4:30.00"}, {"6", "800m", " 9:20.00"}, {"7", "1500m", "17:40.00"}, {"8", "300m", " 3:20.00"}};
    meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 1}, {"性別", 1}, {"氏名", "甲"}});
    for (const auto& c : cases) {
        meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 100}, {"記録名称番号", 1}, {"性別", 1}, {"種目", "自由形"},
                                               {"距離", c.dist}, {"記録", c.standard}});
        add(swimmerKey(1), "1", "1", c.code, " 9:00.00");
    }
    // a relay of 400 m takes the relay's standard
    meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 100}, {"記録名称番号", 1}, {"性別", 1}, {"種目", "リレー"},
                                           {"距離", "400m"}, {"記録", " 3:50.00"}});
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 3}, {"チーム名", "丙"}});
    add(teamKey(3), "1", "6", "5", " 3:45.00");

    const Run r = print(reports::achievers::funRpt040100);
    ASSERT_EQ(r.drawn().size(), 1u);
    const prn::DrawnPage& p = r.drawn()[0];
    // groups in code order, 16 mm apart: header, then the one row
    const QStringList expected{" 4:30.00", " 9:20.00", "17:40.00", " 3:20.00", " 3:50.00"};
    for (int i = 0; i < expected.size(); ++i) {
        const QStringList header = textsAt(p, 41 + 16 * i);
        ASSERT_FALSE(header.isEmpty()) << i;
        EXPECT_EQ(header.last(), expected[i]) << header.join(u'|').toStdString();
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(AchieversList, FortyThreeEntriesFillAPageAndTheGroupHeaderRepeats)
{
    for (int n = 1; n <= 44; ++n) {
        meet->insert(QStringLiteral("選手マスター"), {{"選手番号", n}, {"性別", 2}, {"氏名", QStringLiteral("選手%1").arg(n)}});
        add(swimmerKey(n), "2", "3", "2", QStringLiteral("   %1.00").arg(30 + n).toUtf8().constData());
    }
    // an entry of the next event without a time: a separator above it
    meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 99}, {"性別", 2}, {"氏名", "最後"}});
    add(swimmerKey(99), "2", "3", "2", "");

    EXPECT_EQ(render(reports::achievers::funRpt040100, 1, 1, true, true).pages, 2);
    const Run r = print(reports::achievers::funRpt040100);
    ASSERT_EQ(r.pages, 2);
    ASSERT_EQ(r.drawn().size(), 2u);
    // the blank time sorts first; it opens the group, so no separator
    EXPECT_EQ(textsAt(r.drawn()[0], 46), (QStringList{"  99", "最後"}));
    EXPECT_EQ(textsAt(r.drawn()[0], 46 + 42 * 5), (QStringList{"  42", "選手42", "   72.00"}));
    EXPECT_EQ(textsAt(r.drawn()[1], 17), QStringList{"標準記録突破者一覧"});
    EXPECT_EQ(textsAt(r.drawn()[1], 41).mid(0, 2), (QStringList{"女子", "平泳ぎ　　　　"}));
    EXPECT_EQ(textsAt(r.drawn()[1], 46), (QStringList{"  43", "選手43", "   73.00"}));
    EXPECT_EQ(r.surface->newPageCalls(), 1);
    for (const auto& page : r.drawn())
        EXPECT_EQ(textsInFooter(page), 0);

    // one page at a time, as the preview draws it
    const Run second = render(reports::achievers::funRpt040100, 2, 2, false);
    EXPECT_EQ(second.pages, 2);
    ASSERT_EQ(second.drawn().size(), 1u);
    EXPECT_EQ(textsAt(second.drawn()[0], 5).last(), QStringLiteral("Page    2"));
}

TEST_F(AchieversList, AnEntryWithoutAnEventPrintsUnderARuleBeforeTheGroups)
{
    meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 1}, {"性別", 1}, {"氏名", "甲"}});
    meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 2}, {"性別", 1}, {"氏名", "乙"}});
    add(swimmerKey(1), "1", "4", "2", "   27.00");
    add(swimmerKey(2), "1", "4", "2", "   27.50");
    // a picked swimmer without entries: no group of its own
    work->add({swimmerKey(2), {}, {}, {}, {}, {}, true});
    req().gintStdCount = 8;
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名印刷 = 2"));
    const Run r = print(reports::achievers::funRpt040100);
    ASSERT_EQ(r.drawn().size(), 1u);
    const prn::DrawnPage& p = r.drawn()[0];
    EXPECT_TRUE(textsAt(p, 5).filter(QStringLiteral("夏季")).isEmpty());
    EXPECT_EQ(textsAt(p, 29), QStringList{"上位8名"});
    // the entry without an event has no group; its missing time puts a rule above it
    EXPECT_EQ(textsAt(p, 46), (QStringList{"   2", "乙", "特"}));
    EXPECT_EQ(std::count_if(p.lines.begin(), p.lines.end(),
                            [](const prn::DrawnLine& l) { return l.y1 == 40 && l.y2 == 40 && l.x1 == 10 && l.x2 == 204; }),
              1);
    EXPECT_EQ(textsAt(p, 57).mid(0, 2), (QStringList{"男子", "バタフライ　　"}));
    EXPECT_EQ(textsAt(p, 62), (QStringList{"   1", "甲", "   27.00"}));
    EXPECT_EQ(textsAt(p, 67), (QStringList{"   2", "乙", "   27.50"}));
}

TEST_F(AchieversList, WithAgesATeamShowsItsLegsAgeSumWhenAllFourAreNumbers)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 学校 = 3, 基準日 = '2026/07/25'"));
    const char* const births[] = {"2010/07/25", "2010/07/26", "2011/01/01", "2012/12/31"};   // 16, 15, 15, 13
    for (int n = 1; n <= 4; ++n)
        meet->insert(QStringLiteral("選手マスター"),
                     {{"選手番号", n}, {"性別", 1}, {"氏名", QStringLiteral("泳者%1").arg(n)}, {"生年月日", births[n - 1]}});
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 1}, {"チーム名", "甲"}, {"第１泳者", 1}, {"第２泳者", 2},
                                                   {"第３泳者", 3}, {"第４泳者", 4}});
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 2}, {"チーム名", "乙"}, {"第１泳者", 1}, {"第２泳者", 2},
                                                   {"第４泳者", 4}});   // no third leg
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 3}, {"チーム名", "丙"}, {"第１泳者", 1}, {"第２泳者", 0},
                                                   {"第３泳者", 3}, {"第４泳者", 4}});   // a leg 0 is a number
    add(teamKey(1), "1", "6", "5", " 4:00.00");
    add(teamKey(2), "1", "6", "5", " 4:01.00");
    add(teamKey(3), "1", "6", "5", " 4:02.00");
    add(swimmerKey(1), "1", "6", "5", " 4:00.00");
    const Run r = print(reports::achievers::funRpt040100);
    ASSERT_EQ(r.drawn().size(), 1u);
    const prn::DrawnPage& p = r.drawn()[0];
    // the team and its leg at the same time: the team's "T" sorts first
    EXPECT_EQ(textsAt(p, 46), (QStringList{"   1", "甲", " 59", " 4:00.00"}));
    EXPECT_EQ(textsAt(p, 51), (QStringList{"   1", "泳者1", " 16"}));   // the leg, its own age
    EXPECT_EQ(textsAt(p, 56), (QStringList{"   2", "乙", " 4:01.00"}));
    EXPECT_EQ(textsAt(p, 61), (QStringList{"   3", "丙", " 44", " 4:02.00"}));
}

// The list is laid out once for a print's count and drawing passes; a new
// selection into the same work table (rows added, a time replaced, the
// table emptied) is what the next print shows.
TEST_F(AchieversList, APrintAfterTheWorkTableChangedShowsTheNewRows)
{
    for (int n = 1; n <= 3; ++n)
        meet->insert(QStringLiteral("選手マスター"), {{"選手番号", n}, {"性別", 1}, {"氏名", QStringLiteral("選手%1").arg(n)}});
    const auto rows = [&] {
        const Run r = print(reports::achievers::funRpt040100);
        QStringList out;
        if (!r.drawn().empty())
            for (int i = 0; i < 4; ++i)
                out << textsAt(r.drawn()[0], 46 + 5 * i).join(u'|');
        return out;
    };
    add(swimmerKey(1), "1", "1", "2", "   30.00");
    EXPECT_EQ(rows(), (QStringList{"   1|選手1|   30.00", "", "", ""}));
    add(swimmerKey(2), "1", "1", "2", "   29.00");
    EXPECT_EQ(rows(), (QStringList{"   2|選手2|   29.00", "   1|選手1|   30.00", "", ""}));
    ASSERT_EQ(work->find(QStringLiteral("1"), QStringLiteral("   28.00"), false, {QStringLiteral("1"), QStringLiteral("2"),
                                                                                 QStringLiteral("1"), QStringLiteral(" 1"), {}}),
              achievers::kImproves);
    work->replaceTime(QStringLiteral("   28.00"));
    EXPECT_EQ(rows(), (QStringList{"   1|選手1|   28.00", "   2|選手2|   29.00", "", ""}));
    // emptied and refilled with as many rows as before
    work->clear();
    add(swimmerKey(3), "1", "1", "2", "   31.00");
    add(swimmerKey(2), "1", "1", "2", "   32.00");
    EXPECT_EQ(rows(), (QStringList{"   3|選手3|   31.00", "   2|選手2|   32.00", "", ""}));
    work->clear();
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(AchieversList, AnEmptyTableCountsOnePageAndDrawsNothing)
{
    EXPECT_EQ(render(reports::achievers::funRpt040100, 1, 1, true, true).pages, 1);
    const Run r = render(reports::achievers::funRpt040100, 1, 1);
    EXPECT_EQ(r.pages, 1);
    EXPECT_TRUE(r.drawn().empty());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(AchieversList, AStrokeCodeWithoutANameStopsTheList)
{
    meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 1}, {"性別", 1}, {"氏名", "甲"}});
    add(swimmerKey(1), "1", "9", "2", "   27.00");
    const Run r = print(reports::achievers::funRpt040100);
    EXPECT_LE(r.pages, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funRpt040100:")));
}

} // namespace

// Within a group: the best time of each entrant and slot, equal times with
// the higher number first, and the special slot's entry after the other.
TEST_F(AchieversList, EntriesOfOneTimeGoHigherNumberFirstTheSpecialSlotLast)
{
    for (int n : {3, 4, 5, 6, 8})
        meet->insert(QStringLiteral("選手マスター"), {{"選手番号", n}, {"性別", 1}, {"氏名", QStringLiteral("選手%1").arg(n)}});
    add(swimmerKey(3), "1", "1", "2", "   30.00");
    add(swimmerKey(4), "1", "1", "2", "   30.00");
    add(swimmerKey(8), "1", "1", "2", "   30.00");
    add(swimmerKey(4), "1", "1", "2", "   30.00", true);
    add(swimmerKey(6), "1", "1", "2", "   31.00");
    add(swimmerKey(5), "1", "1", "2", "   30.00");
    add(swimmerKey(6), "1", "1", "2", "   29.50");

    const Run r = print(reports::achievers::funRpt040100);
    ASSERT_EQ(r.drawn().size(), 1u);
    QStringList rows;
    for (int i = 0; i < 7; ++i)
        rows << textsAt(r.drawn()[0], 46 + 5 * i).join(u'|');
    EXPECT_EQ(rows, (QStringList{"   6|選手6|   29.50", "   8|選手8|   30.00", "   5|選手5|   30.00",
                                 "   4|選手4|   30.00", "   4|選手4|   30.00|特", "   3|選手3|   30.00", ""}));
    EXPECT_TRUE(boxes.shown().empty());
}
