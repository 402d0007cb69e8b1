/*
 * Tests funGetGameSetting, which loads the one 大会設定 row and the レーンボックス rows into a
 * typGameSetting. It also tests the single-column readers funTaikaiGetValue and funClassUmu. The
 * GameSetting fixture works on MeetFixture's database through meet, and bareRow replaces the
 * template's settings row with an almost empty one. On failure the readers return false and show a
 * critical box whose prompt starts with the function name in brackets.
 */
#include "core/records/gamesetting.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"

#include <gtest/gtest.h>

using namespace records;

namespace {

class GameSetting : public MeetFixture {
protected:
    // A settings row holding nothing but two Booleans; the other Booleans
    // are Null and read as false.
    void bareRow()
    {
        // All rows are deleted first because the readers expect exactly one settings row. The
        // value -1 stores true.
        meet->exec(QStringLiteral("DELETE FROM 大会設定"));
        meet->exec(QStringLiteral("INSERT INTO 大会設定 (クラス分け, bStartList) VALUES (-1, -1)"));
    }
};

} // namespace

TEST_F(GameSetting, BareRowTakesTheDefaults)
{
    bareRow();
    typGameSetting g;
    // Slots 0, 8 and 10 are seeded so that the test can show the loader leaves them alone.
    g.iOpt[0] = 70;
    g.iOpt[8] = 78;
    g.iOpt[10] = 80;
    ui::MsgBoxScript boxes;
    ASSERT_TRUE(funGetGameSetting(g));
    EXPECT_TRUE(boxes.shown().empty());

    // Null texts become blanks of each field's fixed width: 50, 200 or 10 characters.
    EXPECT_EQ(g.大会名１, QString(50, u' '));
    EXPECT_EQ(g.開催地, QString(50, u' '));
    EXPECT_EQ(g.備考, QString(200, u' '));
    EXPECT_EQ(g.始期間, QString(10, u' '));
    EXPECT_EQ(g.基準日, QString(10, u' '));
    EXPECT_EQ(g.sKaijo, QString(50, u' '));
    EXPECT_TRUE(g.クラス分け);
    EXPECT_TRUE(g.bStartList);
    EXPECT_FALSE(g.bMultiClass);
    EXPECT_FALSE(g.bAve);
    EXPECT_FALSE(g.bNew);
    EXPECT_FALSE(g.P4Relay);
    // Null pool and touch-pad values become 1, and lap step 50 goes with touch value 1.
    EXPECT_EQ(g.プール, 1);
    EXPECT_EQ(g.タッチ板, 1);
    EXPECT_EQ(g.iLapStep, 50);
    for (int slot = 1; slot <= 7; ++slot) EXPECT_EQ(g.iOpt[slot], 1) << slot;
    EXPECT_EQ(g.iOpt[optKumiMin], 3);
    EXPECT_EQ(g.iOpt[optNewRecUpper], 0);
    EXPECT_EQ(g.iOpt[optNewRecLower], 0);
    for (int slot : {12, 13, 14, 15, 16, 19, 20, 21, 22}) EXPECT_EQ(g.iOpt[slot], 1) << slot;
    // The loader never writes these slots.
    EXPECT_EQ(g.iOpt[0], 70);
    EXPECT_EQ(g.iOpt[8], 78);
    EXPECT_EQ(g.iOpt[9], 0);
    EXPECT_EQ(g.iOpt[10], 80);
    for (int16_t v : {g.iUseDantai, g.FLDB, g.FLDC, g.FLDD, g.FLDE, g.FLDF, g.iLMode1, g.iStartListPrint,
                      g.iMultiClass2, g.iHan, g.iHan1, g.iHan2, g.iHan3})
        EXPECT_EQ(v, 1);
    // sFLDBD joins the FLDB and FLDD digits. Both default to 1 here, and the next test's 2 and 3
    // give "23".
    EXPECT_EQ(g.sFLDBD, QStringLiteral("11"));
    // The template's lane boxes: lane i shows i, every lane seeded.
    EXPECT_EQ(g.sLaneBox, QStringLiteral("1234567890"));
    EXPECT_EQ(g.sHanLane, QStringLiteral("1111111111"));
}

TEST_F(GameSetting, DerivedFields)
{
    // "a" and 25 double-byte characters are 51 bytes: the last one is cut in half.
    const QString longName = QStringLiteral("a") + QString(25, u'あ');
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名１ = ?, 始期間 = '2026/07/25', 基準日 = '  ', 使用水路予選 = 10,"
                              " 使用水路決勝 = NULL, 使用水路準決勝 = 6, 使用水路タイム決勝 = 9, FLDB = 2, FLDD = 3,"
                              " 組内最少人数 = NULL, 新記録上段 = NULL, 選手使用所属 = 4"),
               {longName});
    typGameSetting g;
    ASSERT_TRUE(funGetGameSetting(g));
    EXPECT_EQ(g.大会名１, QStringLiteral("a") + QString(24, u'あ') + QStringLiteral(" "));
    // A blank 基準日 takes the value of 始期間.
    EXPECT_EQ(g.基準日, QStringLiteral("2026/07/25"));
    EXPECT_EQ(g.sFLDBD, QStringLiteral("23"));
    // Slot 1 takes 使用水路予選 (10), slot 2 takes 使用水路タイム決勝 (9) and slot 6 takes 使用水路準決勝 (6). Every
    // other slot, including the one for the Null 使用水路決勝, holds 1.
    const int16_t lanes[] = {0, 10, 9, 1, 1, 1, 6, 1};
    for (int slot = 1; slot <= 7; ++slot) EXPECT_EQ(g.iOpt[slot], lanes[slot]) << slot;
    // Null 組内最少人数 and 新記録上段 fall back to 3 and 0.
    EXPECT_EQ(g.iOpt[optKumiMin], 3);
    EXPECT_EQ(g.iOpt[optNewRecUpper], 0);
    EXPECT_EQ(g.iOpt[optShozoku], 4);

    // Touch values map to lap steps: Null, 1 and 4 give 50, 2 gives 100, and 3 and 0 give 25. g is
    // reused, so each load must overwrite iLapStep.
    const struct { QVariant touch; int16_t step; } steps[] = {
        {QVariant(), 50}, {1, 50}, {2, 100}, {3, 25}, {4, 50}, {0, 25}};
    for (const auto& s : steps) {
        meet->exec(QStringLiteral("UPDATE 大会設定 SET タッチ板 = ?"), {s.touch});
        ASSERT_TRUE(funGetGameSetting(g));
        EXPECT_EQ(g.iLapStep, s.step) << s.touch.toString().toStdString();
    }
}

TEST_F(GameSetting, LaneBoxesFromTheirRows)
{
    meet->exec(QStringLiteral("DELETE FROM レーンボックス WHERE 番号 >= 9"));
    meet->exec(QStringLiteral("UPDATE レーンボックス SET レーンボックス = 12 WHERE 番号 = 3"));
    meet->exec(QStringLiteral("UPDATE レーンボックス SET 班組使用水路 = 0 WHERE 番号 = 5"));
    meet->exec(QStringLiteral("UPDATE レーンボックス SET レーンボックス = NULL WHERE 番号 = 6"));
    meet->exec(QStringLiteral("UPDATE レーンボックス SET 班組使用水路 = NULL WHERE 番号 = 7"));
    typGameSetting g;
    ASSERT_TRUE(funGetGameSetting(g));
    // Lanes 9 and 10 keep the template's 9 and 0. Lane 3's value 12 shows as its last digit 2. A
    // Null in either column shows as 0.
    EXPECT_EQ(g.sLaneBox, QStringLiteral("1224507890"));
    EXPECT_EQ(g.sHanLane, QStringLiteral("1111010111"));

    // With no lane rows at all, both strings take the template values.
    meet->exec(QStringLiteral("DELETE FROM レーンボックス"));
    ASSERT_TRUE(funGetGameSetting(g));
    EXPECT_EQ(g.sLaneBox, QStringLiteral("1234567890"));
    EXPECT_EQ(g.sHanLane, QStringLiteral("1111111111"));
}

TEST_F(GameSetting, MissingRowAndBadRowFail)
{
    typGameSetting g;
    g.大会名１ = QStringLiteral("old");
    ui::MsgBoxScript boxes;

    // A settings table of an older layout lacks the later columns.
    meet->exec(QStringLiteral("ALTER TABLE 大会設定 DROP COLUMN P4Relay"));
    EXPECT_FALSE(funGetGameSetting(g));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funGetGameSetting:3265]")));
    EXPECT_EQ(boxes.shown()[0].buttons & 0x70, int(ui::vbCritical));   // the icon bits

    boxes.clear();
    g.大会名１ = QStringLiteral("old");
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    // An empty settings table gives its own prompt, and g is left untouched.
    EXPECT_FALSE(funGetGameSetting(g));
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral("[funGetGameSetting:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。")});
    EXPECT_EQ(g.大会名１, QStringLiteral("old"));
}

TEST_F(GameSetting, OneValueIntoTheCallersType)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 始期間 = NULL, 選手使用所属 = 3, 組内最少人数 = NULL, クラス分け = -1,"
                              " 大会名２ = '第５回'"));
    ui::MsgBoxScript boxes;
    QString text = QStringLiteral("x");
    // A Null text column gives empty text and still succeeds.
    EXPECT_TRUE(funTaikaiGetValue(QStringLiteral("始期間"), text));
    EXPECT_EQ(text, QString());
    EXPECT_TRUE(funTaikaiGetValue(QStringLiteral("大会名2"), text));   // either width of the digit
    EXPECT_EQ(text, QStringLiteral("第５回"));
    int16_t slot = 0;
    // funTaikaiGetValue converts the column to the caller's type: short for the slot and bool for
    // the class switch.
    EXPECT_TRUE(funTaikaiGetValue(QStringLiteral("選手使用所属"), slot));
    EXPECT_EQ(slot, 3);
    bool classes = false;
    EXPECT_TRUE(funTaikaiGetValue(QStringLiteral("クラス分け"), classes));
    EXPECT_TRUE(classes);
    EXPECT_TRUE(boxes.shown().empty());

    // A Null number is an empty text: no number, and the target stays.
    int16_t least = 9;
    EXPECT_FALSE(funTaikaiGetValue(QStringLiteral("組内最少人数"), least));
    EXPECT_EQ(least, 9);
    EXPECT_FALSE(funTaikaiGetValue(QStringLiteral("存在しない列"), text));
    ASSERT_EQ(boxes.shown().size(), 2u);
    // The Null number fails with a box prefixed with 13, and the unknown column with 3265.
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funTaikaiGetValue:13]")));
    EXPECT_TRUE(boxes.shown()[1].prompt.startsWith(QStringLiteral("[funTaikaiGetValue:3265]")));

    boxes.clear();
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    EXPECT_FALSE(funTaikaiGetValue(QStringLiteral("始期間"), text));
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral("[funTaikaiGetValue:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。")});
}

TEST_F(GameSetting, ClassSwitch)
{
    ui::MsgBoxScript boxes;
    // The template row has the class switch off, and -1 turns it on.
    EXPECT_FALSE(funClassUmu());
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    EXPECT_TRUE(funClassUmu());
    EXPECT_TRUE(boxes.shown().empty());

    // An empty table: the engine's no-current-record message under the reader's title.
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    EXPECT_FALSE(funClassUmu());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, dao::ErrorText(dao::errNoCurrentRecord));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("クラス有無取得"));
    EXPECT_EQ(boxes.shown()[0].buttons & 0x70, int(ui::vbCritical));   // the icon bits
}
