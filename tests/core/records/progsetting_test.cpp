/*
 * Tests funGetProgSetting, which reads one program row by UID or by event number into a
 * typProgSetting and turns its stroke, distance, round and class into sort numbers, table numbers
 * and padded texts. It also tests the code-text cache behind funGet_CtoS and funGet_StoC. Each
 * test starts from a fresh MeetFixture with the cache cleared, so no text learnt from another meet
 * can answer. ui::MsgBoxScript collects every message box shown while it lives, so tests check
 * both the return value and the exact error prompt.
 */
#include "core/records/progsetting.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"

#include <gtest/gtest.h>

using namespace records;

namespace {

class ProgSetting : public MeetFixture {
protected:
    void SetUp() override
    {
        MeetFixture::SetUp();
        // The cache lives across tests, so it is cleared here and each test's lookups start
        // against this meet's tables.
        clearCodeTextCache();
    }
    // クラス分け = -1 switches classes on, and class 2 gets a name and reading. Without this the class
    // fields come back as 20 blanks.
    void classesOn()
    {
        meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
        meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "中学"}, {"カナ", "ﾁｭｳｶﾞｸ"}});
    }
};

const QString kNotRegistered = QStringLiteral("[funGetProgSetting:この番号は登録されていません。ご確認ください。");

} // namespace

TEST_F(ProgSetting, ByUidAndByEventNumber)
{
    classesOn();
    // 70000 wraps to 4464 in 16 bits: that row must never answer for it.
    meet->addEvent(70000, 12, 2, QStringLiteral("メドレーリレー"), QStringLiteral("400m"), QStringLiteral("Ａ決勝"), 2, 3);
    // 70000 − 65536 = 4464, so a lookup that kept only 16 bits of the UID would land on this row.
    meet->addEvent(4464, 7, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
    meet->exec(QStringLiteral("UPDATE プログラム SET 印刷用番号 = 41, 競技面 = 2, 午前午後 = 1 WHERE UID = 70000"));

    ui::MsgBoxScript boxes;
    typProgSetting byUid;
    // Both lookups run inside the same MsgBoxScript, and neither may show a box.
    ASSERT_TRUE(funGetProgSetting(byUid, 70000, progByUID));
    typProgSetting byNo;
    ASSERT_TRUE(funGetProgSetting(byNo, 12, progByEventNo));
    EXPECT_TRUE(boxes.shown().empty());

    // Both ways of finding the row must fill every field the same way.
    for (const typProgSetting* p : {&byUid, &byNo}) {
        EXPECT_EQ(p->UID, 70000);
        EXPECT_EQ(p->競技番号, 12);
        EXPECT_EQ(p->印刷用番号, 41);
        EXPECT_EQ(p->性別, 2);
        EXPECT_EQ(p->sSex, QStringLiteral("女子"));
        EXPECT_EQ(p->種目, QStringLiteral("メドレーリレー"));
        EXPECT_EQ(p->距離, QStringLiteral("400m"));
        EXPECT_EQ(p->lDistance, 400);
        EXPECT_EQ(p->予決, QStringLiteral("Ａ決勝"));
        EXPECT_EQ(p->iRound, roundAFinal);
        EXPECT_EQ(p->iKindSort, 7);
        EXPECT_EQ(p->iKindTable, 2);
        EXPECT_EQ(p->iDisSort, 6);
        EXPECT_EQ(p->iDisTable, 2);
        EXPECT_EQ(p->クラス番号, 2);
        // The class texts are padded to 20 bytes: 中学 is 4 bytes plus 16 blanks, and the six
        // half-width kana are 6 bytes plus 14 blanks.
        EXPECT_EQ(p->sClassName, QStringLiteral("中学") + QString(16, u' '));
        EXPECT_EQ(p->sClassKana, QStringLiteral("ﾁｭｳｶﾞｸ") + QString(14, u' '));
        EXPECT_EQ(p->組, 3);
        EXPECT_EQ(p->競技面, 2);
        EXPECT_EQ(p->午前午後, 1);
    }
}

TEST_F(ProgSetting, ZeroAndMissingNumbers)
{
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
    typProgSetting p;
    ASSERT_TRUE(funGetProgSetting(p, 1, progByUID));
    ui::MsgBoxScript boxes;
    // Number 0: nothing read, nothing shown, the record kept.
    EXPECT_FALSE(funGetProgSetting(p, 0, progByUID));
    EXPECT_FALSE(funGetProgSetting(p, 0, progByEventNo));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(p.UID, 1);

    // No row: the message and an emptied record.
    EXPECT_FALSE(funGetProgSetting(p, 2, progByEventNo));
    EXPECT_EQ(boxes.prompts(), QStringList{kNotRegistered});
    // The mask 0x70 picks the icon bits out of the button flags.
    EXPECT_EQ(boxes.shown()[0].buttons & 0x70, int(ui::vbCritical));   // the icon bits
    EXPECT_EQ(p.UID, 0);
    EXPECT_EQ(p.競技番号, 0);
    EXPECT_EQ(p.iKindSort, 0);
    EXPECT_EQ(p.lDistance, 0);
    EXPECT_TRUE(p.種目.isEmpty());
    EXPECT_TRUE(p.sClassName.isEmpty());
}

TEST_F(ProgSetting, RoundsStrokesAndDistances)
{
    // These rows add the round 順位決定戦 and the distances "abcm" and "50m ", sorts 9 and 10, used by
    // the last two cases.
    meet->insert(QStringLiteral("mt1400"), {{"sYoketu", "順位決定戦"}, {"iSort", 8}});
    meet->insert(QStringLiteral("mt1200"), {{"sDis", "abcm"}, {"iSort", 9}, {"iTable", 1}});
    meet->insert(QStringLiteral("mt1200"), {{"sDis", "50m "}, {"iSort", 10}, {"iTable", 1}});
    const struct {
        const char16_t* stroke; const char16_t* dis; const char16_t* round;
        int16_t kindSort, disSort, round_, distance;
    } ok[] = {
        {u"自由形", u"50m", u"予選", 1, 2, 1, 50},
        {u"背泳ぎ  ", u"1500m", u"タイム決勝", 2, 8, 2, 1500},   // a stroke stored with blanks finds its row
        {u"平泳ぎ", u"100m", u"決勝", 3, 3, 3, 100},
        {u"バタフライ", u"200m", u"Ｂ決勝", 4, 4, 4, 200},
        {u"個人メドレー", u"400m", u"スイムオフ", 5, 6, 5, 400},
        {u"リレー", u"800m", u" 準決勝 ", 6, 7, 6, 800},
        {u"自由形", u"abcm", u"順位決定戦", 1, 9, 1, 0},            // a round outside the seven counts as 予選
        {u"自由形", u"50m ", u"予選", 1, 10, 1, 0},                 // 距離 is never trimmed
    };
    // Each case gets a new row whose UID and event number are the same counter.
    int32_t uid = 0;
    for (const auto& c : ok) {
        ++uid;
        meet->addEvent(uid, uid, 1, QString::fromUtf16(c.stroke), QString::fromUtf16(c.dis), QString::fromUtf16(c.round));
        typProgSetting p;
        ui::MsgBoxScript boxes;
        ASSERT_TRUE(funGetProgSetting(p, uid, progByUID)) << uid;
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(p.iKindSort, c.kindSort) << uid;
        EXPECT_EQ(p.iDisSort, c.disSort) << uid;
        EXPECT_EQ(p.iRound, c.round_) << uid;
        // lDistance is read from the 距離 text: "abcm" has no number and "50m " is not read, so both
        // give 0, while their sort numbers still come from their own rows.
        EXPECT_EQ(p.lDistance, c.distance) << uid;
        // Without classes the class fields are blanks.
        EXPECT_EQ(p.sClassName, QString(20, u' '));
        EXPECT_EQ(p.sClassKana, QString(20, u' '));
    }

    // Each failing lookup names, in its prompt, the column whose text has no row.
    const struct { const char16_t* stroke; const char16_t* dis; const char16_t* round; const char16_t* message; } bad[] = {
        {u"犬かき", u"50m", u"予選", u"[funGetProgSetting(種目):存在しない種目が選択されています。このDBは使用できません。"},
        {u"自由形", u"60m", u"予選", u"[funGetProgSetting(距離):存在しない距離が選択されています。このDBは使用できません。"},
        {u"自由形", u"50m", u"敗者復活", u"[funGetProgSetting(予決):存在しない予決が選択されています。このDBは使用できません。"},
        // A quote in a stored text stays data.
        {u"自由形' OR '1'='1", u"50m", u"予選", u"[funGetProgSetting(種目):存在しない種目が選択されています。このDBは使用できません。"},
    };
    for (const auto& c : bad) {
        ++uid;
        meet->addEvent(uid, uid, 1, QString::fromUtf16(c.stroke), QString::fromUtf16(c.dis), QString::fromUtf16(c.round));
        typProgSetting p;
        ui::MsgBoxScript boxes;
        EXPECT_FALSE(funGetProgSetting(p, uid, progByUID)) << uid;
        EXPECT_EQ(boxes.prompts(), QStringList{QString::fromUtf16(c.message)}) << uid;
        // UID was read before the failing column, so it stays.
        EXPECT_EQ(p.UID, uid);   // what was read before the failure stays
    }

    // No pool side or part of the day reads as なし; a Null in a column every event
    // must have is an error of the row.
    ++uid;
    meet->addEvent(uid, uid, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
    // Null in 午前午後 and 競技面 should read as 0.
    meet->exec(QStringLiteral("UPDATE プログラム SET 午前午後 = NULL, 競技面 = NULL WHERE UID = ?"), {uid});
    typProgSetting p;
    // Nonzero values go in first, so the test shows the Nulls overwrite them with 0 rather than
    // leave them.
    p.競技面 = 2;
    p.午前午後 = 1;
    {
        ui::MsgBoxScript boxes;
        EXPECT_TRUE(funGetProgSetting(p, uid, progByUID));
        EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(u'|').toStdString();
        EXPECT_EQ(p.競技面, 0);
        EXPECT_EQ(p.午前午後, 0);
    }
    // 組 is required, so a Null there fails the whole read with one box.
    meet->exec(QStringLiteral("UPDATE プログラム SET 組 = NULL WHERE UID = ?"), {uid});
    ui::MsgBoxScript boxes;
    EXPECT_FALSE(funGetProgSetting(p, uid, progByUID));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funGetProgSetting:94]")));
}

TEST_F(ProgSetting, CodeTextsBothWays)
{
    ui::MsgBoxScript boxes;
    // Sorts 9 and 0, kind 5 and kind 0 all give empty text, and none of them shows a box.
    const struct { int16_t kind, sort; const char16_t* text; } ctos[] = {
        {codeKind, 3, u"平泳ぎ"}, {codeDis, 8, u"1500m"}, {codeGaku, 2, u"中学"}, {codeYoketu, 7, u"Ａ決勝"},
        {codeKind, 9, u""}, {codeKind, 0, u""}, {5, 1, u""}, {0, 0, u""},
    };
    for (const auto& c : ctos)
        EXPECT_EQ(funGet_CtoS(c.kind, c.sort), QString::fromUtf16(c.text)) << c.kind << "/" << c.sort;

    // StoC trims the text (" 背泳ぎ " finds 2). Blank or unknown text gives 99, kind 5 gives -1, and
    // a quote is matched as plain text.
    const struct { int16_t kind; const char16_t* text; int16_t sort; } stoc[] = {
        {codeKind, u"背泳ぎ", 2}, {codeKind, u" 背泳ぎ ", 2}, {codeDis, u"400m", 6}, {codeYoketu, u"スイムオフ", 5},
        {codeGaku, u"学童", 1}, {codeGaku, u"", 99}, {codeGaku, u"   ", 99}, {codeKind, u"犬かき", 99},
        {5, u"自由形", -1}, {codeKind, u"自由形' OR '1'='1", 99},
    };
    for (const auto& c : stoc)
        EXPECT_EQ(funGet_StoC(c.kind, QString::fromUtf16(c.text)), c.sort) << c.kind << "/" << QString::fromUtf16(c.text).toStdString();
    EXPECT_TRUE(boxes.shown().empty());

    // Kind or sort number outside the cache: the error box and the failure result.
    EXPECT_EQ(funGet_CtoS(11, 1), QString());
    // A sort of -1 fails like kind 11 did. Each of these three calls adds one box whose prompt
    // carries error 9.
    EXPECT_EQ(funGet_CtoS(1, -1), QString());
    EXPECT_EQ(funGet_StoC(11, QStringLiteral("自由形")), 99);
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funGet_CtoS:9]")));
    EXPECT_TRUE(boxes.shown()[2].prompt.startsWith(QStringLiteral("[funGet_StoC:9]")));

    // A sort number beyond the cache cannot be kept.
    boxes.clear();
    // The new row has sort 12, so 専門 cannot be cached: StoC returns 99 and shows one box.
    meet->insert(QStringLiteral("mt1300"), {{"sGaku", "専門"}, {"iSort", 12}});
    EXPECT_EQ(funGet_StoC(codeGaku, QStringLiteral("専門")), 99);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(ProgSetting, CacheAnswersRepeatsAndForgetsAnotherMeet)
{
    // codeTextQueries counts the database queries behind the cache.
    const int before = codeTextQueries();
    EXPECT_EQ(funGet_CtoS(codeKind, 3), QStringLiteral("平泳ぎ"));
    EXPECT_EQ(funGet_CtoS(codeKind, 3), QStringLiteral("平泳ぎ"));
    EXPECT_EQ(funGet_StoC(codeKind, QStringLiteral("平泳ぎ")), 3);
    // Three lookups of the same stroke cost one query, so one query is expected to load every text
    // of a kind.
    EXPECT_EQ(codeTextQueries(), before + 1);
    // A text learnt by StoC answers CtoS.
    EXPECT_EQ(funGet_StoC(codeDis, QStringLiteral("800m")), 7);
    EXPECT_EQ(funGet_CtoS(codeDis, 7), QStringLiteral("800m"));
    // Likewise one StoC query for the distances lets the later CtoS answer from the cache.
    EXPECT_EQ(codeTextQueries(), before + 2);

    // Another meet numbers its strokes its own way.
    TempMeet other(2);
    ASSERT_TRUE(other.ok());
    other.exec(QStringLiteral("UPDATE mt1100 SET sKind = 'ＢＲ' WHERE iSort = 3"));
    EXPECT_EQ(funGet_CtoS(codeKind, 3), QStringLiteral("ＢＲ"));
    EXPECT_EQ(funGet_StoC(codeKind, QStringLiteral("平泳ぎ")), 99);
}
