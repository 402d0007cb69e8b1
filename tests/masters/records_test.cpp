// Record names (ten fixed slots per category) and records (one slice of
// 新記録 per selection, stored in one transaction).
#include "masters_support.h"

#include "core/app/formtraits.h"
#include "core/db/meetdb.h"
#include "masters/frmMasNewRec.h"
#include "masters/frmSetNew.h"
#include "masters/registermasters.h"
#include "platform/db/dao.h"

#include <QComboBox>
#include <QRadioButton>

using masters::frmMasNewRec;
using masters::frmSetNew;

namespace {

class RecordNames : public MastersTest {
protected:
    // Each slot of one category comes back as "name/kana/target" in slot order. A slot with all
    // three fields empty reads "//".
    QStringList slotsOf(int category)
    {
        QStringList out;
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT * FROM 新記録名称 WHERE 記録区分番号 = ? ORDER BY 記録名称番号"), dao::dbOpenSnapshot,
            dao::Params{category});
        for (; !rs.IsEOF(); rs.MoveNext())
            out << rs.Value(QStringLiteral("記録名称")).toString() + "/" + rs.Value(QStringLiteral("カナ")).toString() + "/"
                       + rs.Value(QStringLiteral("対象")).toString();
        return out;
    }
    void classes()
    {
        // Setting クラス分け to -1 turns on class division. The category list then shows 優先記録 followed
        // by one row per class, three rows with the two classes added here.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
        meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "Ｓ１"}});
        meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "Ｓ２"}});
    }
    // Levels the school-level list knows for the template's names.
    void levels()
    {
        // A named slot with a blank target gets 一般, and a 学童 target becomes 小学.
        meet->exec(QStringLiteral("UPDATE 新記録名称 SET 対象 = '一般' WHERE 対象 = '' AND 記録名称 <> ''"));
        meet->exec(QStringLiteral("UPDATE 新記録名称 SET 対象 = '小学' WHERE 対象 = '学童'"));
    }
};

TEST_F(RecordNames, CategoriesAndTheTenSlotsOfTheFirstLoad)
{
    classes();
    // Blanking slot 3's name in category 0 checks how an unnamed slot is shown.
    meet->exec(QStringLiteral("UPDATE 新記録名称 SET 記録名称 = '' WHERE 記録区分番号 = 0 AND 記録名称番号 = 3"));
    frmSetNew w;
    // Row 3 of the category list is class Ｓ２, and its RowItemData is the class number 2.
    ASSERT_EQ(w.vasCls->MaxRows(), 3);
    EXPECT_EQ(w.vasCls->Text(1, 1), "優先記録");
    EXPECT_EQ(w.vasCls->Text(1, 3), "Ｓ２");
    EXPECT_EQ(w.vasCls->RowItemData(3), 2);
    ui::Grid& g = *w.vasData;
    // The grid always shows ten slots, whether or not the category has stored rows.
    ASSERT_EQ(g.MaxRows(), 10);
    EXPECT_EQ(rowTexts(g, 1, 4), (QStringList{"1", "世界", "WR", "5:一般"})) << "a named slot without a level is for everyone";
    EXPECT_EQ(rowTexts(g, 3, 4), (QStringList{"3", "", "", ""})) << "a slot without a name shows its number only";
    EXPECT_EQ(rowTexts(g, 4, 4), (QStringList{"4", "中学", "JR", "2:中学"}));
    EXPECT_EQ(rowTexts(g, 10, 4), (QStringList{"10", "", "", ""}));
    // Loading does not count as a change.
    EXPECT_FALSE(w.changed());
}

TEST_F(RecordNames, ANewCategoryIsStoredAsTenSlotsAndANameTakesTheGeneralLevel)
{
    classes();
    frmSetNew w;
    ui::Grid& g = *w.vasData;
    // Ｓ１ has no stored slots, and nothing was edited. The null cancel pointer works because the
    // leave asks no question.
    w.vasCls->SetActiveCell(1, 2);   // Ｓ１, nothing changed: no question
    Q_EMIT w.vasCls->LeaveCell(1, 1, 1, 2, nullptr);
    EXPECT_EQ(g.Text(2, 1), "");
    // Typing a name into an empty slot also fills its level with "5:一般".
    typeInto(g, 2, 1, QStringLiteral("県"));
    EXPECT_EQ(g.Text(4, 1), "5:一般");
    EXPECT_TRUE(w.changed());
    ui::MsgBoxScript boxes;
    w.CmdSave_Click();
    // The missing kana is reported, and the cursor moves to column 3, the kana column.
    EXPECT_EQ(boxes.prompts(), QStringList{"ｶﾅが入力されていません。入力してください。"});
    EXPECT_EQ(g.ActiveCol(), 3);
    typeInto(g, 3, 1, QStringLiteral("PR"));
    boxes.clear();
    w.CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"入力内容を保存しました"});
    // The save writes all ten slots for category 1. The nine unnamed ones are stored empty, hence
    // s[9] is "//".
    const QStringList s = slotsOf(1);
    ASSERT_EQ(s.size(), 10);
    EXPECT_EQ(s[0], "県/PR/一般");
    EXPECT_EQ(s[9], "//");
    EXPECT_FALSE(w.changed());
}

// The rows a new meet is made with are saved as they come: a slot added to
// them is stored without a refusal of the shipped rows.
TEST_F(RecordNames, TheShippedRowsSaveAsTheyAre)
{
    frmSetNew w;
    ui::Grid& g = *w.vasData;
    // Slot 7 of category 0 gets a name and kana. The shipped slots, including the 学童 target, pass
    // the checks unchanged on the same save.
    typeInto(g, 2, 7, QStringLiteral("県"));
    typeInto(g, 3, 7, QStringLiteral("PR"));
    ui::MsgBoxScript boxes;
    w.CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"入力内容を保存しました"});
    const QStringList s = slotsOf(0);
    ASSERT_EQ(s.size(), 10);
    EXPECT_EQ(s[0], "世界/WR/一般");
    EXPECT_EQ(s[2], "高校/HR/高校");
    EXPECT_EQ(s[4], "学童/ER/学童") << "the primary level keeps the name the record marks compare";
    EXPECT_EQ(s[6], "県/PR/一般");
}

TEST_F(RecordNames, LeavingACategoryAsksAndAFailedSaveKeepsTheCategoryAndTheEdits)
{
    classes();
    levels();
    frmSetNew w;
    ui::Grid& g = *w.vasData;
    // No kana is typed, so the save that Yes starts is bound to fail.
    typeInto(g, 2, 7, QStringLiteral("市"));   // no kana
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    bool cancel = false;
    // Yes starts a save, and the save fails on the missing kana. The leave is then cancelled, so
    // the category and the typed name stay.
    Q_EMIT w.vasCls->LeaveCell(1, 1, 1, 2, &cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(boxes.prompts(), (QStringList{"内容が変更されています。保存しますか？", "ｶﾅが入力されていません。入力してください。",
                                            "登録できませんでした"}));
    EXPECT_EQ(g.Text(2, 7), "市");
    boxes.clear();
    boxes.answer(ui::vbNo);
    cancel = false;
    // Answering No drops the edits. The slots reload from the table, so slot 7 is empty again and
    // nothing was stored.
    Q_EMIT w.vasCls->LeaveCell(1, 1, 1, 3, &cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(g.Text(2, 7), "");
    EXPECT_FALSE(w.changed());
    EXPECT_EQ(slotsOf(0).value(6), "//");
}

TEST_F(RecordNames, EmptyingANameClearsItsSlotAndTheEditMenuNeitherInsertsNorCuts)
{
    // The forms must be registered before formtraits::find can return frmSetNew's traits.
    masters::registerForms();
    frmSetNew w;
    ui::Grid& g = *w.vasData;
    // Emptying slot 2's name and leaving the cell clears its kana and level as well.
    typeInto(g, 2, 2, QString());
    Q_EMIT g.LeaveCell(2, 2, 2, 3, nullptr);
    EXPECT_EQ(rowTexts(g, 2, 4), (QStringList{"2", "", "", ""}));

    const formtraits::Traits* t = formtraits::find(QStringLiteral("frmSetNew"));
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->edit.insert);
    EXPECT_FALSE(t->edit.cut);
    EXPECT_FALSE(t->edit.insertCut);
    // Delete through the edit menu clears the selected slot instead of hiding it, so the ten slots
    // stay. The window also counts as changed.
    g.SelectRows(1, 1);
    const formtraits::EditTarget del = t->editTarget(&w, formtraits::EditCmd::Delete);
    ASSERT_TRUE(bool(del.own));
    del.own();
    EXPECT_FALSE(g.RowHidden(1));
    EXPECT_EQ(rowTexts(g, 1, 4), (QStringList{"1", "", "", ""}));
    EXPECT_TRUE(w.changed());
}

TEST_F(RecordNames, LockedElsewhereOrChangedElsewhere)
{
    levels();
    frmSetNew w;
    ui::Grid& g = *w.vasData;
    typeInto(g, 3, 1, QStringLiteral("WX"));
    // Another process takes lock 1019. The save then refuses with one message and keeps the typed
    // WX, so the window stays changed.
    ASSERT_EQ(otherTerminal(QStringLiteral("take:1019"), meet->path()), 0);
    {
        ui::MsgBoxScript boxes;
        w.CmdSave_Click();
        EXPECT_EQ(boxes.prompts(), QStringList{"他の処理で新記録名称設定の登録中です。\r\nこの登録処理は中断します。ご確認ください。"});
        EXPECT_TRUE(w.changed());
    }
    ASSERT_EQ(otherTerminal(QStringLiteral("release:1019"), meet->path()), 0);
    // After the release, another terminal changes slot 2's kana to ZZ. The next save sees the
    // stored rows differ from what it loaded.
    ASSERT_EQ(otherTerminalExec(1019, QStringLiteral("UPDATE 新記録名称 SET カナ = 'ZZ' WHERE 記録区分番号 = 0 AND 記録名称番号 = 2")), 0);
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbNo);
        w.CmdSave_Click();
        EXPECT_EQ(boxes.prompts(), QStringList{"他の端末で内容が変更されています。上書きしますか？"});
        // Answering No reloads the category. ZZ appears, and the typed WX falls back to the stored
        // WR.
        EXPECT_EQ(g.Text(3, 2), "ZZ");
        EXPECT_EQ(g.Text(3, 1), "WR");
    }
}

// ---- records ------------------------------------------------------------------------

class Records : public MastersTest {
protected:
    // Date, affiliation and venue are fixed. Only the slice keys, stroke, distance, time and
    // holder vary per row.
    void rec(int category, int name, int sex, const QString& stroke, const QString& distance, const QString& time,
             const QString& holder = QStringLiteral("選手"))
    {
        meet->insert(QStringLiteral("新記録"), {{"記録区分番号", category}, {"記録名称番号", name}, {"性別", sex}, {"種目", stroke},
                                                 {"距離", distance}, {"記録", time}, {"日付", "2020/01/01"},
                                                 {"記録保持者", holder}, {"所属", "所属"}, {"会場", "会場"}});
    }
    // Each record of one category, name and sex becomes "stroke+distance=time" with the time
    // trimmed. The query's ORDER BY sorts stroke and distance by their text.
    QStringList slice(int category, int name, int sex)
    {
        QStringList out;
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT * FROM 新記録 WHERE 記録区分番号 = ? AND 記録名称番号 = ? AND 性別 = ? ORDER BY 種目, 距離"),
            dao::dbOpenSnapshot, dao::Params{category, name, sex});
        for (; !rs.IsEOF(); rs.MoveNext())
            out << rs.Value(QStringLiteral("種目")).toString() + rs.Value(QStringLiteral("距離")).toString() + "="
                       + rs.Value(QStringLiteral("記録")).toString().trimmed();
        return out;
    }
};

TEST_F(Records, LoadsTheSliceInStrokeAndDistanceOrderAndStoresTypedRows)
{
    // The stored time "   52.#0" is shown as "   52.00" on load, as the row 2 check below expects.
    rec(0, 1, 1, QStringLiteral("背泳ぎ"), QStringLiteral("100m"), QStringLiteral("   52.#0"));
    rec(0, 1, 1, QStringLiteral("自由形"), QStringLiteral("200m"), QStringLiteral(" 1:42.00"));
    rec(0, 1, 2, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("   23.00"));
    frmMasNewRec w;
    ui::Grid& g = *w.vasNew;
    EXPECT_TRUE(g.isVisibleTo(&w));
    EXPECT_FALSE(w.vasStd->isVisibleTo(&w));
    // Only the men's slice of category 0, name 1 loads: two records plus a blank row. Rows go by
    // stroke code, so 1:自由形 comes before 2:背泳ぎ.
    ASSERT_EQ(g.MaxRows(), 3);
    EXPECT_EQ(rowTexts(g, 1, 3), (QStringList{"1:自由形", "4:200m", " 1:42.00"}));
    EXPECT_EQ(rowTexts(g, 2, 3), (QStringList{"2:背泳ぎ", "3:100m", "   52.00"}));
    // Category numbers are padded to three places and name numbers to two, each followed by ": ".
    EXPECT_EQ(w.CmbCls->itemText(0), "  0: 優先記録");
    EXPECT_EQ(w.CmbName->itemText(0), " 1: 世界");
    pickIn(g, 1, 3, QStringLiteral("3:平泳ぎ"));
    pickIn(g, 2, 3, QStringLiteral("2:50m"));
    // "27.5" is normalised to "   27.50". Filling row 3 appends row 4.
    typeInto(g, 3, 3, QStringLiteral("27.5"));
    EXPECT_EQ(g.Text(3, 3), "   27.50");
    EXPECT_EQ(g.MaxRows(), 4);
    ui::MsgBoxScript boxes;
    w.CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"入力内容を保存しました"});
    EXPECT_EQ(slice(0, 1, 1).size(), 3);
    EXPECT_TRUE(slice(0, 1, 1).contains("平泳ぎ50m=27.50"));
    // 女子 shows its own slice.
    w.OptF->click();
    EXPECT_EQ(w.currentSex(), 2);
    EXPECT_EQ(g.MaxRows(), 2);
}

// The holder and the venue take 60 characters, full-width or not, and the
// records table stores every one of them.
TEST_F(Records, HolderAndVenueTakeSixtyCharactersOfEitherWidth)
{
    frmMasNewRec w;
    ui::Grid& g = *w.vasNew;
    // Column 5 is the holder and column 7 the venue.
    pickIn(g, 1, 1, QStringLiteral("1:自由形"));
    pickIn(g, 2, 1, QStringLiteral("3:100m"));
    typeInto(g, 3, 1, QStringLiteral("58.00"));
    typeInto(g, 5, 1, QString(60, QChar(u'山')));
    // Seventy half-width characters are cut to 60. Sixty full-width ones are taken whole.
    typeInto(g, 7, 1, QString(70, QChar(u'a')));
    EXPECT_EQ(g.Text(5, 1), QString(60, QChar(u'山')));
    EXPECT_EQ(g.Text(7, 1), QString(60, QChar(u'a')));
    ui::MsgBoxScript boxes;
    w.CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"入力内容を保存しました"});
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 記録保持者 FROM 新記録")).toString(), QString(60, QChar(u'山')));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 会場 FROM 新記録")).toString(), QString(60, QChar(u'a')));
}

TEST_F(Records, AChangedStrokeMovesTheRecordAndADeletedRowGivesItsPairToAVisibleOne)
{
    rec(0, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("   48.00"));
    rec(0, 1, 1, QStringLiteral("背泳ぎ"), QStringLiteral("100m"), QStringLiteral("   52.00"));
    frmMasNewRec w;
    ui::Grid& g = *w.vasNew;
    // Changing row 1's stroke moves its record to バタフライ instead of adding a second one.
    pickIn(g, 1, 1, QStringLiteral("4:バタフライ"));   // 自由形 becomes バタフライ
    // The 背泳ぎ 100m row is hidden, and row 3 then types the same pair again. The one save must both
    // delete the old pair and store the new one: afterwards 背泳ぎ holds 53.00.
    g.SetRowHidden(2, true);                          // 背泳ぎ deleted ...
    pickIn(g, 1, 3, QStringLiteral("2:背泳ぎ"));       // ... and typed again below it
    pickIn(g, 2, 3, QStringLiteral("3:100m"));
    typeInto(g, 3, 3, QStringLiteral("53.00"));
    ui::MsgBoxScript boxes;
    ASSERT_TRUE(w.SaveData(0, 1, 1, 1));
    EXPECT_EQ(slice(0, 1, 1), (QStringList{"バタフライ100m=48.00", "背泳ぎ100m=53.00"}));
}

TEST_F(Records, ChecksNameTheFirstFaultAndTheEarlierOfTwoEqualRows)
{
    rec(0, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("99:99.99"));
    frmMasNewRec w;
    ui::Grid& g = *w.vasNew;
    {
        ui::MsgBoxScript boxes;
        // The loaded time "99:99.99" is refused as a malformed record. This is the first fault
        // found.
        EXPECT_FALSE(w.GetCheck(&g));
        EXPECT_EQ(boxes.prompts(), QStringList{"記録が正しく入力されていません。確認して下さい。"});
    }
    g.SetText(3, 1, QStringLiteral("48.00"));
    g.SetMaxRows(4);
    g.SetText(1, 2, QStringLiteral("1:自由形"));
    g.SetText(2, 2, QStringLiteral("3:100m"));
    g.SetText(3, 2, QStringLiteral("47.00"));
    // Row 2 repeats row 1, but it is hidden, so it is never compared. The first fault is then row
    // 3's missing time, and the cursor goes to row 3.
    g.SetRowHidden(2, true);
    g.SetText(1, 3, QStringLiteral("2:背泳ぎ"));
    g.SetText(2, 3, QStringLiteral("3:100m"));
    {
        ui::MsgBoxScript boxes;
        EXPECT_FALSE(w.GetCheck(&g));
        EXPECT_EQ(boxes.prompts(), QStringList{"記録が入力されていません。入力してください。"});
        EXPECT_EQ(g.ActiveRow(), 3);
    }
    g.SetText(3, 3, QStringLiteral("46.00"));
    // Row 3 now equals row 1. The message names row 3, but the cursor goes to row 1, column 1, the
    // earlier of the pair.
    g.SetText(1, 3, QStringLiteral("1:自由形"));
    {
        ui::MsgBoxScript boxes;
        EXPECT_FALSE(w.GetCheck(&g));
        EXPECT_EQ(boxes.prompts(), QStringList{"3行目でエントリーが重複しています。正しく設定してください。"});
        EXPECT_EQ(g.ActiveRow(), 1);
        EXPECT_EQ(g.ActiveCol(), 1);
    }
}

TEST_F(Records, AFailedSaveOnASelectionChangeKeepsTheSelectionAndTheEdits)
{
    rec(0, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("   48.00"));
    frmMasNewRec w;
    ui::Grid& g = *w.vasNew;
    typeInto(g, 3, 1, QStringLiteral("47.00"));
    // Lock 1018 is held elsewhere. heldElsewhere and watch(boxes) let the fixture record whether
    // it was held while a box was shown.
    ASSERT_EQ(otherTerminal(QStringLiteral("take:1018"), meet->path()), 0);
    heldElsewhere = 1018;
    ui::MsgBoxScript boxes;
    watch(boxes);
    boxes.answer(ui::vbYes);
    // Clicking 女子 with changes asks to save, and Yes starts a save that fails on the lock. The
    // men's button stays checked, the typed 47.00 stays, and the stored slice is unchanged.
    w.OptF->click();
    EXPECT_EQ(boxes.prompts(), (QStringList{"内容が変更されています。保存しますか？",
                                            "他の処理で新記録データの登録中です。\r\nこの登録処理は中断します。ご確認ください。",
                                            "登録できませんでした"}));
    EXPECT_TRUE(heldWhileShown.isEmpty());
    EXPECT_TRUE(w.OptM->isChecked());
    EXPECT_EQ(w.currentSex(), 1);
    EXPECT_EQ(g.Text(3, 1), "   47.00");
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(slice(0, 1, 1), QStringList{"自由形100m=48.00"});
}

TEST_F(Records, OneTransactionPerSliceAndAskedBeforeOverwritingAnotherTerminal)
{
    rec(0, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("   48.00"));
    rec(0, 1, 1, QStringLiteral("背泳ぎ"), QStringLiteral("100m"), QStringLiteral("   52.00"));
    frmMasNewRec w;
    ui::Grid& g = *w.vasNew;
    typeInto(g, 3, 1, QStringLiteral("47.00"));
    // Row 2's holder gets 61 characters, one more than the field takes, so the second row's write
    // fails.
    g.SetText(5, 2, QString(61, QChar(u'長')));   // longer than the field holds
    w.LetUPD(true);
    {
        ui::MsgBoxScript boxes;
        // The failure shows one box, whose text begins "[DataUpdate:". Row 1's 47.00 was written
        // in the same transaction, so it is rolled back with it.
        EXPECT_FALSE(w.SaveData(0, 1, 1, 1));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.prompts()[0].startsWith("[DataUpdate:")) << boxes.prompts()[0].toStdString();
    }
    EXPECT_EQ(slice(0, 1, 1), (QStringList{"自由形100m=48.00", "背泳ぎ100m=52.00"})) << "the first row was rolled back";
    g.SetText(5, 2, QStringLiteral("選手"));
    // Another terminal changes 背泳ぎ to 51.00, so the next save finds the slice changed since
    // loading.
    ASSERT_EQ(otherTerminalExec(1018, QStringLiteral("UPDATE 新記録 SET 記録 = '   51.00' WHERE 種目 = '背泳ぎ'")), 0);
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbNo);
        EXPECT_FALSE(w.SaveData(0, 1, 1, 1));
        EXPECT_EQ(boxes.prompts(), QStringList{"他の端末で内容が変更されています。上書きしますか？"});
    }
    // Answering No reloads the slice: 51.00 from the other terminal appears, and row 1's typed
    // 47.00 returns to 48.00.
    EXPECT_EQ(g.Text(3, 2), "   51.00");
    EXPECT_EQ(g.Text(3, 1), "   48.00");
}

TEST_F(Records, StandardRecordsUseTheClassCategoryAndRecordNameOne)
{
    rec(100, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("   30.00"));
    frmMasNewRec w;
    // The standard-records option switches to vasStd and hides the name combo. Records are read
    // and written under category 100 and name number 1.
    w.OptStd->click();
    EXPECT_EQ(w.currentKind(), 2);
    EXPECT_TRUE(w.vasStd->isVisibleTo(&w));
    EXPECT_FALSE(w.CmbName->isVisibleTo(&w));
    ui::Grid& g = *w.vasStd;
    // One stored standard record plus the blank row.
    ASSERT_EQ(g.MaxRows(), 2);
    typeInto(g, 3, 1, QStringLiteral("29.00"));
    ui::MsgBoxScript boxes;
    w.CmdSave_Click();
    EXPECT_EQ(slice(100, 1, 1), QStringList{"自由形50m=29.00"});
    // The save leaves the holder as stored, "選手".
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 記録保持者 FROM 新記録 WHERE 記録区分番号 = 100")).toString(), "選手");
}

} // namespace
