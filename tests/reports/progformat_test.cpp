// The programme-format sheets on the recording surface: the block layout of
// the one-event sheets, the slot layout of the continuous ones, page breaks
// across events, lane lines against heat rows, and places with ties.
#include "sheetcheck.h"
#include "startlist_support.h"

#include "core/db/meetdb.h"
#include "reports/progformat/progformat.h"
#include "reports/progformat/sheet.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace reports::progformat;

namespace {

class ProgSheet : public StartListFixture {
protected:
    void SetUp() override
    {
        StartListFixture::SetUp();
        for (const char* c : {"使用水路予選", "使用水路タイム決勝", "使用水路準決勝", "使用水路決勝"})
            setting(QString::fromUtf8(c), 8);
        setting(QStringLiteral("学校"), 1);
        setting(QStringLiteral("団体名"), 1);
        req.glngRptOpt = {8, 1, 1, 0};
        req.gintNameKind = 1;
        req.gintProgFormat = 2;
    }
    void choose(const QString& uids) { selection = selectionOf(uids); }
    // Runs a continuous sheet with its record flag, as the dispatch does.
    Printout printFlag(const Fn& fn, int16_t flag)
    {
        return print([fn, flag](mdlReport::RenderArgs& a) {
            a.flag = flag;
            return fn(a);
        });
    }
    void swimmers(int from, int n)
    {
        for (int i = 0; i < n; ++i) swimmer(from + i, QStringLiteral("選手%1").arg(from + i));
    }
};

// The heat titles of a page ("１組" ...) with their positions.
struct Title {
    QString text;
    double x, y;
};
std::vector<Title> titles(const prn::DrawnPage& p)
{
    std::vector<Title> out;
    for (const auto& t : p.texts)
        if (t.text.endsWith(QStringLiteral("組")) && t.text.size() <= 3) out.push_back({t.text, t.x, t.y});
    return out;
}

void expectInsideAndApart(const prn::DrawnPage& p)
{
    const QStringList faults = sheetFaults(p);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

const prn::DrawnText* textAt(const prn::DrawnPage& p, double x, double y)
{
    for (const auto& t : p.texts)
        if (std::abs(t.x - x) < 0.01 && std::abs(t.y - y) < 0.01) return &t;
    return nullptr;
}
QString textAtOr(const prn::DrawnPage& p, double x, double y)
{
    const auto* t = textAt(p, x, y);
    return t ? t->text : QStringLiteral("<none>");
}

} // namespace

TEST_F(ProgSheet, OneEventPagesFollowHeatsAPageAndTheHeightLeft)
{
    struct Case {
        const char* round;
        const char* stroke;
        int heats, perPage, lanes;
        int pages;
    } cases[] = {
        {"予選", "自由形", 9, 8, 8, 2},
        {"予選", "リレー", 9, 8, 8, 3},          // four relay heats a page
        {"予選", "自由形", 0, 8, 8, 0},          // no heat, no page
        {"予選", "自由形", 12, 12, 10, 1},        // twelve heats of ten lanes fit in two columns
        {"決勝", "自由形", 8, 8, 10, 2},          // one column holds four heats of ten lanes
        {"決勝", "自由形", 8, 10, 8, 2},          // five of eight at the 10-heat pitch
        {"準決勝", "自由形", 6, 12, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.round) + " " + c.stroke + " " + std::to_string(c.heats));
        meet->exec(QStringLiteral("DELETE FROM プログラム"));
        for (const char* col : {"使用水路予選", "使用水路準決勝", "使用水路決勝"}) setting(QString::fromUtf8(col), c.lanes);
        event(1, 1, QString::fromUtf8(c.stroke), QString::fromUtf8(c.round), c.heats);
        choose(QStringLiteral("1"));
        req.glngRptOpt[0] = c.perPage;
        boxes.clear();
        for (const auto& fn : {Fn(funRpt030101), Fn(funRpt030601)}) {
            const Printout out = print(fn);
            EXPECT_EQ(out.count, c.pages);
            ASSERT_EQ(int(out.pages.size()), c.pages);
            int heats = 0;
            for (const auto& p : out.pages) {
                heats += int(texts(p, QStringLiteral(" 1.")).size());
                expectInsideAndApart(p);
            }
            EXPECT_EQ(heats, c.heats);
        }
        if (c.pages == 0) {
            EXPECT_TRUE(boxes.prompts().join(QString()).contains(QStringLiteral("該当ﾃﾞｰﾀがありません。 funRpt030101")));
        }
    }
}

TEST_F(ProgSheet, PreliminaryHeatsFillTwoColumnsUnderTheBlockHeader)
{
    event(1, 12, QStringLiteral("自由形"), QStringLiteral("予選"), 10);
    event(2, 14, QStringLiteral("平泳ぎ"), QStringLiteral("決勝"), 1);
    choose(QStringLiteral("2,1"));
    const Printout out = print(funRpt030101);
    ASSERT_EQ(out.count, 3);   // event 12 on two pages, then the final
    ASSERT_EQ(out.pages.size(), 3u);

    // Page 1: heats 1-4 down the left column, 5-8 down the right, both from
    // the heat area at 19 mm plus the 8 mm gap; the page repeats nothing of
    // the final.
    const auto t1 = titles(out.pages[0]);
    ASSERT_EQ(t1.size(), 8u);
    const double block = 8 + 5 + 8 * 5.0;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t1[size_t(i)].text, heatTitle(i + 1));
        EXPECT_DOUBLE_EQ(t1[size_t(i)].x, i < 4 ? 5 : 107);
        EXPECT_DOUBLE_EQ(t1[size_t(i)].y, 27 + (i % 4) * block);
    }
    EXPECT_EQ(textAtOr(out.pages[0], 12, 5), QStringLiteral("№ 12"));
    // Page 2: heats 9 and 10, one a column, under the same event's header.
    const auto t2 = titles(out.pages[1]);
    ASSERT_EQ(t2.size(), 2u);
    EXPECT_EQ(t2[0].text, QStringLiteral("９組"));
    EXPECT_DOUBLE_EQ(t2[1].x, 107);
    EXPECT_DOUBLE_EQ(t2[1].y, 27);
    EXPECT_EQ(textAtOr(out.pages[1], 12, 5), QStringLiteral("№ 12"));
    // Page 3: the final, one full-width heat without a number, its own captions.
    EXPECT_TRUE(titles(out.pages[2]).empty());
    EXPECT_EQ(textAtOr(out.pages[2], 12, 5), QStringLiteral("№ 14"));
    EXPECT_NE(out.pages[2].find(QStringLiteral("着　順")), nullptr);
    EXPECT_EQ(texts(out.pages[2], QStringLiteral(" 8.")).size(), 1u);
    EXPECT_TRUE(texts(out.pages[2], QStringLiteral(" 9.")).empty());

    // A range draws its pages only; on the printer a last page of 0 is every page.
    prn::RecordingSurface range, every;
    EXPECT_EQ(call(funRpt030101, range, 2, 3, 1), 3);
    ASSERT_EQ(range.pages().size(), 2u);
    EXPECT_EQ(range.pages()[0].allTexts(), out.pages[1].allTexts());
    EXPECT_EQ(call(funRpt030101, every, 1, 0, 1), 3);
    EXPECT_EQ(every.pages().size(), 3u);

    // The preview of page 2 is page 2 of the printout.
    prn::RecordingSurface picture(false);
    EXPECT_EQ(call(funRpt030101, picture, 2, 2, 2), 3);
    ASSERT_EQ(picture.pages().size(), 1u);
    EXPECT_EQ(picture.pages()[0].allTexts(), out.pages[1].allTexts());
}

TEST_F(ProgSheet, StartListLaneLinesMatchTheirRows)
{
    event(1, 3, QStringLiteral("自由形"), QStringLiteral("予選"), 1);
    swimmer(101, QStringLiteral("山田　太郎"), QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ"));
    swimmer(102, QStringLiteral("佐藤　次郎"));
    swimmer(103, QStringLiteral("鈴木　三郎"));
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 主所属 = 4, 所属名称２ = '緑ヶ丘' WHERE 選手番号 = 103"));
    setting(QStringLiteral("選手使用所属"), 2);
    heatRow(1, 1, 1, 101);
    heatRow(1, 1, 2, 102, {{"事由入力ステータス", 2}, {"棄権印刷マーク", QStringLiteral("失格")}});
    heatRow(1, 1, 4, 103, {{"事由入力ステータス", 4}});
    heatRow(1, 1, 5, 102, {{"事由入力ステータス", 1}});   // withdrawn, no word stored
    choose(QStringLiteral("1"));
    const Printout out = print(funRpt030101);
    ASSERT_EQ(out.pages.size(), 1u);
    const auto& p = out.pages[0];
    const double y0 = 27 + 5;   // lane 1
    auto line = [&](int lane) { return rowAt(p, y0 + (lane - 1) * 5.0); };
    EXPECT_EQ(line(1), (QStringList{" 1.", "山田　太郎", "(", "青葉中", ")", "中3", ":", "."}));
    EXPECT_EQ(line(2), (QStringList{" 2.", "佐藤　次郎", "(", "青葉中", ")", "中3", "失格"}));
    // no row for lane 3 while a later one follows: the half-width line is bare
    EXPECT_EQ(line(3), (QStringList{" 3.", "(", ")"}));
    EXPECT_EQ(line(4), (QStringList{" 4.", "鈴木　三郎", "(", "緑ヶ丘", ")", "中3", "OP", ":", "."}));
    EXPECT_EQ(line(5), (QStringList{" 5.", "佐藤　次郎", "(", "青葉中", ")", "中3", "棄権"}));
    // after the last row: the time template
    EXPECT_EQ(line(8), (QStringList{" 8.", "(", ")", ":", "."}));
    EXPECT_EQ(textAtOr(p, 5 + 76, y0 + 5), QStringLiteral("失格"));

    // Names in kana, the organisation beside them at 9 points.
    req.gintNameKind = 2;
    req.gintProgFormat = 1;
    const Printout kana = print(funRpt030101);
    EXPECT_EQ(rowAt(kana.pages[0], y0).mid(0, 5), (QStringList{" 1.", "ﾔﾏﾀﾞ ﾀﾛｳ", "(", "東京", "･"}));
    EXPECT_DOUBLE_EQ(kana.pages[0].find(QStringLiteral("ﾔﾏﾀﾞ"))->fontSize, 9);
}

TEST_F(ProgSheet, ResultsPlaceTimedSwimsOnHundredthsWithTies)
{
    struct Row {
        int lane;
        const char* goal;
        int status;          // -1 for a Null status
        const char* place;   // as printed, "" for none
        const char* time;    // as printed at the time column, "" for none
    };
    const std::vector<Row> heat = {
        {1, "   59.10", 0, " 1", "   59.10大会新"},
        {2, "   59.1#", 0, " 1", "   59.10"},   // the same time with a mark
        {3, " 1:00.03", 0, " 4", " 1:00.03"},
        {4, "    59.1", 0, " 1", "    59.1"},   // given to tenths
        {5, "99:99.99", 0, "", ""},             // no time: no place, blank time
        {6, "   59.90", -1, "", ""},   // no status stored: neither ranked nor timed
        {7, "   58.00", 4, "OP", "   58.00"},   // an open swim is not ranked
        {8, "   59.50", 2, "", ""},             // disqualified: the word only
    };
    event(1, 5, QStringLiteral("自由形"), QStringLiteral("タイム決勝"), 1);
    swimmers(101, 8);
    for (const Row& r : heat)
        heatRow(1, 1, r.lane, 100 + r.lane,
                {{"ゴール", QString::fromUtf8(r.goal)}, {"事由入力ステータス", r.status < 0 ? QVariant() : QVariant(r.status)},
                 {"棄権印刷マーク", r.status == 2 ? QStringLiteral("失格") : QString()},
                 {"新記録印刷マーク", r.lane == 1 ? QStringLiteral("大会新    ") : QString()}});
    choose(QStringLiteral("1"));

    const Printout one = print(funRpt030601);
    ASSERT_EQ(one.pages.size(), 1u);
    const Printout cont = printFlag(funRpt030602, 0);
    ASSERT_EQ(cont.pages.size(), 1u);
    auto orNone = [](const char* t) { return *t ? QString::fromUtf8(t) : QStringLiteral("<none>"); };
    for (const Row& r : heat) {
        SCOPED_TRACE(r.lane);
        // one-event sheet: place at 67, time and mark at 72
        const double y = 27 + 5 + (r.lane - 1) * 5.0;
        EXPECT_EQ(textAtOr(one.pages[0], 5 + 67, y), orNone(r.place));
        EXPECT_EQ(textAtOr(one.pages[0], 5 + 72, y), orNone(r.time));
        // continuous sheet: place at 65, time and mark at 71
        const double yc = 8 + 10 + 1 + r.lane * 4.5;
        EXPECT_EQ(textAtOr(cont.pages[0], 5 + 65, yc), orNone(r.place));
        EXPECT_EQ(textAtOr(cont.pages[0], 5 + 71, yc), orNone(r.time));
    }
    EXPECT_EQ(textAtOr(one.pages[0], 5 + 76, 27 + 5 + 7 * 5.0), QStringLiteral("失格"));
    EXPECT_EQ(textAtOr(cont.pages[0], 5 + 76, 8 + 10 + 1 + 8 * 4.5), QStringLiteral("失格"));
}

TEST_F(ProgSheet, ResultRelayLinesShowLegsSplitAndStatus)
{
    event(1, 20, QStringLiteral("リレー"), QStringLiteral("決勝"), 1, 0, 1, QStringLiteral("400m"));
    swimmers(201, 4);
    team(301, QStringLiteral("青葉中Ａ"), 201, 202, 203, 204);
    team(302, QStringLiteral("青葉中Ｂ"), 201, 202, 203, 204);
    team(303, QStringLiteral("青葉中Ｃ"), 201, 202, 203, 204);
    const schema::Row legs = {{"第１泳者", 201}, {"第２泳者", QVariant()}, {"第３泳者", 203}, {"第４泳者", 204}};
    auto with = [&](schema::Row extra) {
        schema::Row r = legs;
        r.insert(r.end(), extra.begin(), extra.end());
        return r;
    };
    heatRow(1, 1, 1, 301, with({{"ゴール", QStringLiteral(" 4:01.00")}, {"中間記録", QStringLiteral("   59.00")}}));
    heatRow(1, 1, 2, 302, with({{"ゴール", QStringLiteral(" 4:02.00")}, {"中間記録", QStringLiteral(" 1:00.00")},
                                {"事由入力ステータス", 2}, {"棄権印刷マーク", QStringLiteral("失格")}, {"失格泳者", 3}}));
    heatRow(1, 1, 3, 303, with({{"ゴール", QStringLiteral(" 4:03.00")}, {"中間記録", QStringLiteral(" 1:01.00")},
                                {"事由入力ステータス", 2}, {"棄権印刷マーク", QStringLiteral("失格")}, {"失格泳者", 1}}));
    choose(QStringLiteral("1"));

    // one-event sheet: legs at 42 + 20 (n - 1), the Null second leg leaves its place empty
    const Printout one = print(funRpt030601);
    ASSERT_EQ(one.pages.size(), 1u);
    const double y = 27 + 5;
    EXPECT_EQ(rowAt(one.pages[0], y),
              (QStringList{" 1.", "青葉中Ａ", "(", "選手201", "･", "･", "選手203", "･", "選手204", ")", "中学", "   59.00",
                           " 1", " 4:01.00"}));
    EXPECT_EQ(textAtOr(one.pages[0], 5 + 132, y + 5), QStringLiteral(" 1:00.00"));   // out on the third leg: split stays
    EXPECT_EQ(textAtOr(one.pages[0], 5 + 173, y + 5), QStringLiteral("失格"));
    EXPECT_EQ(textAtOr(one.pages[0], 5 + 132, y + 10), QStringLiteral("<none>"));    // out on the first: no split

    // continuous sheet: the legs move up past the Null one
    const Printout cont = printFlag(funRpt030602, 0);
    ASSERT_EQ(cont.pages.size(), 1u);
    const double yc = 8 + 10 + 1 + 4.5;
    EXPECT_EQ(rowAt(cont.pages[0], yc).mid(0, 8),
              (QStringList{" 1.", "青葉中Ａ", "(", "選手201", "･", "選手203", "･", "選手204"}));
    EXPECT_EQ(textAtOr(cont.pages[0], 5 + 162, yc), QStringLiteral(" 1"));
    for (const auto& p : cont.pages) expectInsideAndApart(p);
    for (const auto& p : one.pages) expectInsideAndApart(p);
}

TEST_F(ProgSheet, ContinuousSheetPlacesHeatsInSlotsAcrossEvents)
{
    // Each case: events as (heats, relay); the blocks expected as
    // "event/heat@column,row" per page, header bands marked with "*".
    struct Case {
        int perPage;
        std::vector<std::pair<int, bool>> events;
        int startHeat;
        std::vector<QStringList> pages;
    } cases[] = {
        {8, {{9, false}}, 0,
         {{"1/1@0,0*", "1/2@0,1", "1/3@0,2", "1/4@0,3", "1/5@1,0", "1/6@1,1", "1/7@1,2", "1/8@1,3"}, {"1/9@0,0*"}}},
        {8, {{3, false}, {2, true}}, 0, {{"1/1@0,0*", "1/2@0,1", "1/3@1,0", "2/1@0,2*", "2/2@0,3"}}},
        {8, {{7, false}, {1, true}}, 0,
         {{"1/1@0,0*", "1/2@0,1", "1/3@0,2", "1/4@0,3", "1/5@1,0", "1/6@1,1", "1/7@1,2"}, {"2/1@0,0*"}}},
        {10, {{3, false}, {2, false}}, 0, {{"1/1@0,0*", "1/2@0,1", "1/3@0,2", "2/1@1,0*", "2/2@1,1"}}},
        {8, {{5, false}, {2, false}}, 3, {{"1/3@0,0*", "1/4@0,1", "1/5@0,2", "2/1@1,0*", "2/2@1,1"}}},
        {8, {{2, false}, {2, false}}, 4, {{"2/1@0,0*", "2/2@1,0"}}},   // start heat beyond the first event
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perPage * 100 + int(c.events.size()) * 10 + c.startHeat);
        meet->exec(QStringLiteral("DELETE FROM プログラム"));
        QStringList uids;
        for (size_t i = 0; i < c.events.size(); ++i) {
            const auto [heats, relay] = c.events[i];
            event(int(i + 1), int(i + 1), relay ? QStringLiteral("リレー") : QStringLiteral("自由形"), QStringLiteral("予選"), heats);
            uids << QString::number(i + 1);
        }
        choose(uids.join(QLatin1Char(',')));
        req.glngRptOpt[0] = c.perPage;
        req.gintStartHeat = int16_t(c.startHeat);
        const double top = c.perPage == 8 ? 8 : 3;
        const double block = c.perPage == 8 ? 39 + 24 : 28 + 24;
        for (const auto& fn : {Fn(funRpt030102), Fn(funRpt030602)}) {
            const Printout out = printFlag(fn, 0);
            ASSERT_EQ(out.count, int(c.pages.size()));
            ASSERT_EQ(out.pages.size(), c.pages.size());
            for (size_t n = 0; n < out.pages.size(); ++n) {
                QStringList blocks;
                const auto& p = out.pages[n];
                // a block is found by its lane 1 line; the event by the band's number
                for (const auto& t : p.texts) {
                    if (t.text != QStringLiteral(" 1.")) continue;
                    const int column = t.x > 100 ? 1 : 0;
                    const int row = int(std::lround((t.y - top - 10 - 1 - 4.5) / block));
                    const double x0 = 5 + 102 * column, yb = top + row * block;
                    const auto* title = textAt(p, x0, yb + 11);
                    const auto* no = textAt(p, x0 + 4, yb + 2);
                    // relay and individual heats of 予選 both carry a heat title
                    QString heat = title ? title->text.chopped(1) : QStringLiteral("?");
                    for (QChar& ch : heat)
                        if (ch >= u'０' && ch <= u'９') ch = QChar(ch.unicode() - u'０' + u'0');
                    QString id = QStringLiteral("%1/%2@%3,%4").arg(no ? no->text.mid(2) : QStringLiteral("-"), heat)
                                     .arg(column).arg(row);
                    if (no) id += QLatin1Char('*');
                    blocks << id;
                }
                // blocks without a header band name their event by the heat order
                QStringList expected = c.pages[n];
                for (QString& e : expected)
                    if (!e.endsWith(QLatin1Char('*'))) e.replace(0, e.indexOf(QLatin1Char('/')), QStringLiteral("-"));
                std::sort(blocks.begin(), blocks.end());
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(blocks.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString())
                    << "page " << n + 1;
                expectInsideAndApart(p);
            }
        }
    }
    req.gintStartHeat = 0;
}

TEST_F(ProgSheet, ContinuousSheetRefusesTwelveHeatsAboveEightLanes)
{
    event(1, 1, QStringLiteral("自由形"), QStringLiteral("予選"), 3);
    choose(QStringLiteral("1"));
    setting(QStringLiteral("使用水路決勝"), 9);
    req.glngRptOpt[0] = 12;
    for (const auto& fn : {Fn(funRpt030102), Fn(funRpt030602)}) {
        boxes.clear();
        EXPECT_EQ(print(fn).count, 0);
        EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("９コース以上では１２組版は出力できません。確認してください。")});
    }
    // the one-event sheet prints its twelve heats, ten lanes each
    boxes.clear();
    setting(QStringLiteral("使用水路予選"), 10);
    const Printout one = print(funRpt030101);
    ASSERT_EQ(one.count, 1);
    EXPECT_EQ(texts(one.pages[0], QStringLiteral("10.")).size(), 3u);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ProgSheet, HeadersCarryTheRecordLinesOfTheEvent)
{
    event(1, 7, QStringLiteral("自由形"), QStringLiteral("予選"), 1, 0, 2);
    meet->exec(QStringLiteral("DELETE FROM 新記録名称"));
    meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 0}, {"記録名称番号", 1}, {"記録名称", QStringLiteral("日本")}, {"カナ", QStringLiteral("ﾆ")}});
    meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 0}, {"記録名称番号", 2}, {"記録名称", QStringLiteral("大会")}, {"カナ", QStringLiteral("ﾀ")}});
    meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 0}, {"記録名称番号", 1}, {"性別", 2}, {"種目", QStringLiteral("自由形")},
                                         {"距離", QStringLiteral("100m")}, {"記録", QStringLiteral("   53.1#")},
                                         {"記録保持者", QStringLiteral("池江　璃花子")}, {"所属", QStringLiteral("横浜")}, {"会場", QStringLiteral("東京")}});
    setting(QStringLiteral("新記録上段"), -1);
    setting(QStringLiteral("新記録下段"), -2);
    choose(QStringLiteral("1"));

    const Printout one = print(funRpt030101);
    const auto& p = one.pages[0];
    EXPECT_EQ(textAtOr(p, 15, 17), QStringLiteral("日本記録     53.10"));
    EXPECT_EQ(textAtOr(p, 55, 17), QStringLiteral("池江　璃花子"));
    EXPECT_EQ(textAtOr(p, 135, 17), QStringLiteral("東京"));
    EXPECT_EQ(textAtOr(p, 15, 21), QStringLiteral("大会記録  "));   // no record stored: the label alone
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("日本記録"))->fontSize, 9);
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral(" 1."))->fontSize, 10);   // the caller's size is back

    const Printout cont = printFlag(funRpt030102, -1);
    EXPECT_EQ(textAtOr(cont.pages[0], 5 + 25, 8 + 9), QStringLiteral("日本記録   53.10"));
    EXPECT_EQ(textAtOr(cont.pages[0], 5 + 60, 8 + 9), QStringLiteral("大会記録"));
    // the band is 13 mm with record lines: lane 1 at 8 + 13 + 1 + 4.5
    EXPECT_NE(textAt(cont.pages[0], 5, 8 + 13 + 1 + 4.5), nullptr);
    const Printout plain = printFlag(funRpt030102, 0);
    EXPECT_EQ(plain.pages[0].find(QStringLiteral("記録")), nullptr);

    // a stroke whose text holds a quote reaches the record query bound
    meet->exec(QStringLiteral("UPDATE プログラム SET 種目 = 'O''Brien'"));
    const Printout quoted = print(funRpt030101);
    ASSERT_EQ(quoted.count, 1);
    EXPECT_EQ(textAtOr(quoted.pages[0], 15, 17), QStringLiteral("日本記録  "));
}

TEST_F(ProgSheet, AStrokeOutsideTheStrokeTableStandsInOneColumnNamedAsATeam)
{
    event(1, 1, QStringLiteral("自由形"), QStringLiteral("予選"), 1);
    event(2, 2, QStringLiteral("水中ﾘﾚｰ"), QStringLiteral("予選"), 1);
    swimmer(101, QStringLiteral("山田　太郎"));
    team(101, QStringLiteral("青葉中Ａ"), 0, 0, 0, 0);
    heatRow(2, 1, 3, 101);
    choose(QStringLiteral("1,2"));
    for (const auto& fn : {Fn(funRpt030102), Fn(funRpt030602)}) {
        const Printout out = printFlag(fn, 0);
        ASSERT_EQ(out.pages.size(), 1u);
        const auto& p = out.pages[0];
        // the second event's heat stands at the top of the right column,
        // its lane line individual, its name the team's
        const double y = 8 + 10 + 1 + 3 * 4.5;
        EXPECT_EQ(textAtOr(p, 107 + 6, y), QStringLiteral("青葉中Ａ"));
        EXPECT_EQ(textAtOr(p, 107 + 55, y), QStringLiteral(")"));
        for (const auto& l : p.lines) EXPECT_LE(std::max(l.x1, l.x2), 208.0);
        expectInsideAndApart(p);
    }
}

TEST_F(ProgSheet, NothingToPrintIsSaidOnceAndCountsNoPage)
{
    event(1, 1, QStringLiteral("自由形"), QStringLiteral("予選"), 0);
    const std::pair<Fn, const char*> sheets[] = {{funRpt030101, "funRpt030101"}, {funRpt030102, "funRpt030102"},
                                                 {funRpt030601, "funRpt030601"}, {funRpt030602, "funRpt030602"}};
    for (const auto& [fn, name] : sheets) {
        SCOPED_TRACE(name);
        // an event without heats, and a selection that names no event
        for (const QString& uids : {QStringLiteral("1"), QStringLiteral("99")}) {
            choose(uids);
            boxes.clear();
            EXPECT_EQ(print(fn).count, 0);
            EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("該当ﾃﾞｰﾀがありません。 ") + QString::fromUtf8(name)});
        }
    }
    // Without the settings row the loader says so; the results sheet adds its own line.
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    choose(QStringLiteral("1"));
    for (const auto& [fn, name] : sheets) {
        boxes.clear();
        EXPECT_EQ(print(fn).count, 0);
        QStringList expected{QStringLiteral("[funGetGameSetting:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。")};
        if (QString::fromUtf8(name) == QStringLiteral("funRpt030601"))
            expected << QStringLiteral("[funRpt030601:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");
        EXPECT_EQ(boxes.prompts(), expected) << name;
    }
}

TEST_F(ProgSheet, ASwimOffShowsTenLanesOnTheOneEventSheetsAndTheFinalsOnTheContinuous)
{
    event(1, 1, QStringLiteral("自由形"), QStringLiteral("スイムオフ"), 1);
    event(2, 2, QStringLiteral("自由形"), QStringLiteral("ﾌﾘｰ"), 1);   // an unknown round word: ten lanes
    setting(QStringLiteral("使用水路決勝"), 6);
    choose(QStringLiteral("1,2"));
    const Printout one = print(funRpt030101);
    ASSERT_EQ(one.pages.size(), 2u);
    const Printout cont = printFlag(funRpt030102, 0);
    ASSERT_EQ(cont.pages.size(), 1u);
    for (const prn::DrawnPage& page : one.pages) {
        EXPECT_EQ(texts(page, QStringLiteral("10.")).size(), 1u);
        EXPECT_TRUE(titles(page).empty());   // no heat number outside 予選, タイム決勝, 準決勝
    }
    // continuous: the swim-off has the final's six lanes, the unknown round ten
    EXPECT_EQ(texts(cont.pages[0], QStringLiteral(" 6.")).size(), 2u);
    EXPECT_EQ(texts(cont.pages[0], QStringLiteral(" 7.")).size(), 1u);
    EXPECT_EQ(texts(cont.pages[0], QStringLiteral("10.")).size(), 1u);
}
