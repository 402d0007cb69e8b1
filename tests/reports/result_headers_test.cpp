// Page headers of the results sheets: meet lines, event numbers, the earlier
// round, classes, record lines and column heads.
#include "reports/results/resultheaders.h"

#include "core/db/meetdb.h"
#include "platform/print/backends.h"
#include "support/meetfixture.h"

#include <gtest/gtest.h>

using namespace reports::common;
using namespace reports::results;

namespace {

// SetUp fixes the meet settings, one record name per category, a 1500 m general record, and two
// events: event 7 (1500 m, class 3) and relay event 8 (number 13, class 0).
class ResultHeaders : public MeetFixture {
protected:
    void SetUp() override
    {
        MeetFixture::SetUp();
        // 大会名印刷 1 prints the meet name. ResultsByHeatHeader later sets it to 2, and the name
        // disappears.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名１ = '市民大会', 大会名印刷 = 1, 印刷用競技番号 = 1, クラス分け = -1,"
                                  " 新記録上段 = -3, 新記録下段 = 1, ラップ = 2, タッチ板 = 1"));
        // Old record names are removed so the page shows only the two inserted below.
        meet->exec(QStringLiteral("DELETE FROM 新記録名称"));
        meet->insert(QStringLiteral("クラス"), {{"番号", 3}, {"クラス名称", QStringLiteral("高校")}});
        meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 0}, {"記録名称番号", 3}, {"記録名称", QStringLiteral("県")}});
        meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 3}, {"記録名称番号", 1}, {"記録名称", QStringLiteral("大会")}});
        meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 0}, {"記録名称番号", 3}, {"性別", 1}, {"種目", QStringLiteral("自由形")},
                                            {"距離", QStringLiteral("1500m")}, {"記録", QStringLiteral("15:0#.12")}});
        meet->addEvent(7, 12, 1, QStringLiteral("自由形"), QStringLiteral("1500m"), QStringLiteral("決勝"), 3, 1);
        meet->addEvent(8, 13, 1, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("決勝"), 0, 1);
        // With 印刷用番号 0, event 7 prints no number of its own. lYosenUID 8 makes its header show
        // event 8's number 13 as the earlier round.
        meet->exec(QStringLiteral("UPDATE プログラム SET 印刷用番号 = 0, lYosenUID = 8 WHERE UID = 7"));
    }

    // The stroke is joined right-trimmed to mt1100 for iTable, and the class name comes through a
    // left join. Both are columns the header painters read from this row.
    dao::Recordset event(int uid)
    {
        return gdbMeet.OpenRecordset(QStringLiteral("SELECT プログラム.*, クラス.クラス名称, mt1100.iTable FROM (プログラム"
                                                    " LEFT JOIN mt1100 ON RTrim(プログラム.種目) = RTrim(mt1100.sKind))"
                                                    " LEFT JOIN クラス ON プログラム.クラス番号 = クラス.番号 WHERE UID = ?"),
                                     dao::dbOpenSnapshot, dao::Params{uid});
    }

    // The setting is written before loadResultPaint so the loaded values include it. The header is
    // drawn at x 10, y 5, and the first recorded page is returned.
    prn::DrawnPage shu(int uid, int lapMode, int startListPrint = 0)
    {
        meet->exec(QStringLiteral("UPDATE 大会設定 SET iStartListPrint = ?"), {startListPrint});
        EXPECT_TRUE(loadResultPaint(c, int16_t(lapMode)));
        prn::RecordingSurface s(false);
        ShuHeader h;
        h.classMode = true;
        h.fontName = QStringLiteral("ＭＳ ゴシック");
        // Relay reading heads are asked for only on lap mode 1.
        h.relayReadingHeads = lapMode == 1;
        SetHeader_Shu(c, event(uid), s, 10, 5, h);
        return s.pages().at(0);
    }

    ResultPaint c;
};

TEST_F(ResultHeaders, ResultsByEventHeaderLines)
{
    // Lap mode 2 means no lap sheet, and start-list print is set to 1.
    const prn::DrawnPage p = shu(7, 2, 1);
    EXPECT_TRUE(p.find(QStringLiteral("市民大会")));
    EXPECT_FALSE(p.find(QStringLiteral("競技№")));                 // print number 0: no number at all
    ASSERT_TRUE(p.find(QStringLiteral("予選№：  13")));             // the earlier round's event number
    // The earlier-round number and the class record line share the line at 34 mm.
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("予選№"))->y, 34);
    EXPECT_TRUE(p.find(QStringLiteral("高校")));                    // the event's class
    ASSERT_TRUE(p.find(QStringLiteral("     県  記録15:00.12")));   // general record, name padded to 4 bytes
    // The general record line starts at 167 mm.
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("県  記録"))->x, 167);
    ASSERT_TRUE(p.find(QStringLiteral("     大会記録")));           // the class's record name, no record time
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral("大会記録"))->y, 34);
    EXPECT_TRUE(p.find(QStringLiteral("  800m   ")));
    EXPECT_TRUE(p.find(QStringLiteral("生年月日")));
    // no lap heads without the lap sheet: the closing rule at 45 mm
    bool rule45 = false;
    for (const auto& l : p.lines) rule45 |= l.width == 1 && l.y1 == 45;
    EXPECT_TRUE(rule45);
    // With no lap heads, no " 100" head text appears.
    EXPECT_FALSE(p.find(QStringLiteral(" 100")));
}

TEST_F(ResultHeaders, ARecordNameLongerThanFourBytesPrintsWhole)
{
    // '日本学生' has four full-width characters, so it is longer than the four bytes that '県' was
    // padded to.
    meet->exec(QStringLiteral("UPDATE 新記録名称 SET 記録名称 = '日本学生' WHERE 記録区分番号 = 0"));
    const QString line = QStringLiteral("     日本学生記録15:00.12");
    const prn::DrawnPage p = shu(7, 2, 1);
    ASSERT_TRUE(p.find(line));
    // The longer name keeps the same starting x; it is not shifted left.
    EXPECT_DOUBLE_EQ(p.find(line)->x, 167);

    ASSERT_TRUE(loadResultPaint(c, 2));
    prn::RecordingSurface s(false);
    int16_t y = 5;
    // The heat header prints the same record line.
    funRpt030502HDR(c, event(7), s, 10, y, 1, 1, 2, QStringLiteral("ＭＳ ゴシック"));
    const prn::DrawnPage& heat = s.pages().at(0);
    EXPECT_TRUE(heat.find(line));
    // No record line with a blank name is drawn.
    EXPECT_FALSE(heat.find(QStringLiteral("         記録")));
}

TEST_F(ResultHeaders, LapSheetRelayHeadsAndLapsPerLeg)
{
    // Lap mode 1 with the relay event turns on the relay reading heads.
    const prn::DrawnPage p = shu(8, 1);
    EXPECT_TRUE(p.find(QStringLiteral("競技№：  13")));
    EXPECT_TRUE(p.find(QStringLiteral("(ヨミガナ      )")));
    EXPECT_FALSE(p.find(QStringLiteral("高校")));                   // class 0: nothing
    EXPECT_FALSE(p.find(QStringLiteral("大会記録")));               // a class record line needs a class
    // Seven laps across four legs: the header rewrites the count to 2 laps per leg.
    EXPECT_EQ(c.lap.gintLapCount, 2);                               // 7 laps: 2 a leg
    ASSERT_TRUE(p.find(QStringLiteral(" 100")));
    // The first lap head sits 144 mm right of the left edge x of 10.
    EXPECT_DOUBLE_EQ(p.find(QStringLiteral(" 100"))->x, 10 + 144);
    bool rule52 = false;
    // Only the plain rule at 52 mm counts, not boxes.
    for (const auto& l : p.lines) rule52 |= l.width == 1 && !l.box && l.y1 == 52;
    EXPECT_TRUE(rule52);
}

TEST_F(ResultHeaders, ResultsByHeatHeader)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名印刷 = 2, 印刷用競技番号 = 2"));
    ASSERT_TRUE(loadResultPaint(c, 2));
    prn::RecordingSurface s(false);
    int16_t y = 5;
    funRpt030502HDR(c, event(7), s, 10, y, 3, 1, 2, QStringLiteral("ＭＳ ゴシック"));
    // The heat header moves y from 5 to 56, where the caller starts the rows.
    EXPECT_EQ(y, 56);
    const prn::DrawnPage& p = s.pages().at(0);
    EXPECT_FALSE(p.find(QStringLiteral("市民大会")));
    EXPECT_TRUE(p.find(QStringLiteral("Page    3")));
    // 印刷用競技番号 2 prints the event's own number, 12.
    EXPECT_TRUE(p.find(QStringLiteral("競技№：  12")));
    EXPECT_TRUE(p.find(QStringLiteral("組 :    2")));
    EXPECT_TRUE(p.find(QStringLiteral("(ｸﾗｽ)")) == nullptr);        // no class record stored
    EXPECT_TRUE(p.find(QStringLiteral("   800m  ")));
    // 1500 m at 50 m outside the lap sheet: 29 laps, at most 8 heads
    EXPECT_EQ(c.lap.gintLapInterval, 50);
    // 1500 / 50 gives 30 points; dropping the finish leaves 29 laps.
    EXPECT_EQ(c.lap.gintLapCount, 29);
    int boxes = 0;
    for (const auto& l : p.lines) boxes += l.box ? 1 : 0;
    EXPECT_EQ(boxes, 8);
}

} // namespace
