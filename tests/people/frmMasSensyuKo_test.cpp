// The swimmer register on a small meet: opening and walking the register,
// typing fields and entries, the checks, saving, the leave question, another
// terminal's store, deleting, and the old federation code.
#include "../support/meetfixture.h"
#include "../support/stubmain.h"
#include "support/events.h"
#include "support/keys.h"
#include "support/layoutcheck.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "people/frmMasSensyuKo.h"
#include "people/peopleforms.h"
#include "platform/text/cp932.h"
#include "platform/ui/grid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/msgbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// mintLoadNo is a static shared across window instances, so it is reset to 0 before each test.
// people::registerForms lets showForm build the window. Class division is off, and affiliation 12
// and federation 13 are available for the lookups.
class Register : public StubMainTest<StubMainForm> {
protected:
    void SetUp() override
    {
        StubMainTest::SetUp();
        frmMasSensyuKo::mintLoadNo() = 0;
        people::registerForms();
        meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = 0"));
        meet->insert(QStringLiteral("所属"), {{"所属番号", 12}, {"所属名", "青葉クラブ"}, {"ヨミガナ", "ｱｵﾊﾞｸﾗﾌﾞ"}});
        meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 13}, {"加盟団体名称", "東京"}});
    }
    // Builds the register through the form registry. The result is null if the registry returns no
    // frmMasSensyuKo.
    frmMasSensyuKo* open()
    {
        return dynamic_cast<frmMasSensyuKo*>(forms::showForm(QString::fromUtf8(people::kFrmMasSensyuKo)));
    }
    // The swimmer is male (性別 1), has main affiliation 4, and defaults to 中学 grade 2.
    void swimmer(int no, const char* name, const char* school = "中学", int grade = 2)
    {
        meet->insert(QStringLiteral("選手マスター"), {{"選手番号", no}, {"性別", 1}, {"氏名", QString::fromUtf8(name)},
                                                     {"学校", QString::fromUtf8(school)}, {"学年", grade}, {"主所属", 4}});
    }
    // Fields of a valid new swimmer: name, school 中学 grade 1.
    static void fill(frmMasSensyuKo* w, const char* name)
    {
        w->ImText1->setText(QString::fromUtf8(name));
        w->Combo2->setCurrentIndex(w->Combo2->findText(QStringLiteral("2:中学")));
        w->Text16->setText(QStringLiteral("1"));
    }
    // The grid is grown to row+1 when needed, so a blank row always follows the last filled entry.
    static void entry(frmMasSensyuKo* w, int row, const char* kind, const char* dist, const char* time)
    {
        ui::Grid& g = *w->vasData2;
        if (g.MaxRows() < row + 1)
            g.SetMaxRows(row + 1);
        g.SetText(frmMasSensyuKo::ColKind, row, QString::fromUtf8(kind));
        g.SetText(frmMasSensyuKo::ColDistance, row, QString::fromUtf8(dist));
        g.SetText(frmMasSensyuKo::ColTime, row, QString::fromUtf8(time));
    }
    // Returns one column of one swimmer, or a null value when no such swimmer is stored.
    QVariant stored(const char* column, int no)
    {
        return meet->scalar(QStringLiteral("SELECT ") + QString::fromUtf8(column) +
                                QStringLiteral(" FROM 選手マスター WHERE 選手番号 = ?"),
                            {no});
    }
    int entries(int no)
    {
        return meet->scalar(QStringLiteral("SELECT COUNT(*) FROM エントリー WHERE 選手番号 = ?"), {no}).toInt();
    }

};

TEST_F(Register, OpensOnTheLastSwimmerAndWalksTheRegister)
{
    swimmer(3, "三番");
    swimmer(8, "八番");
    swimmer(120, "百二十番");
    // A '#' in the stored time shows as 0 on load: " 1:0#.50" appears as " 1:00.50".
    meet->addEntry(120, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral(" 1:0#.50"));
    ui::MsgBoxScript boxes;
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    // The window opens on the highest stored number, 120. Its one entry is followed by a blank
    // row, so MaxRows is 2.
    EXPECT_EQ(w->currentNo(), 120);
    EXPECT_EQ(w->ImText1->text(), "百二十番");
    EXPECT_EQ(w->Combo2->currentText(), "2:中学");
    EXPECT_EQ(w->vasData2->Text(frmMasSensyuKo::ColKind, 1), "1:自由形");
    EXPECT_EQ(w->vasData2->Text(frmMasSensyuKo::ColTime, 1), " 1:00.50");
    EXPECT_EQ(w->vasData2->MaxRows(), 2);

    // From the last swimmer, Next goes to number 121 as a blank new registration. A second Next
    // stays on 121.
    w->SSCommandC_Click();   // past the last: a new registration
    EXPECT_EQ(w->currentNo(), 121);
    EXPECT_TRUE(w->ImText1->text().isEmpty());
    EXPECT_EQ(w->vasData2->MaxRows(), 1);
    w->SSCommandC_Click();   // nothing further
    EXPECT_EQ(w->currentNo(), 121);
    w->SSCommandB_Click();
    EXPECT_EQ(w->currentNo(), 120);
    w->SSCommandA_Click();
    EXPECT_EQ(w->currentNo(), 3);
    // Previous on the first swimmer, 3, stays put and shows "先頭のレコードです。" once. That is the only
    // prompt in the whole walk.
    w->SSCommandB_Click();
    EXPECT_EQ(w->currentNo(), 3);
    w->SSCommandC_Click();
    EXPECT_EQ(w->currentNo(), 8);
    EXPECT_EQ(boxes.prompts(), QStringList({"先頭のレコードです。"}));
    EXPECT_TRUE(boxes.shown().back().title == QStringLiteral("選手個人登録"));
}

// Numbers an import can store beyond the window's range: the window walks
// past them, so it never stands on a swimmer whose save it would refuse.
TEST_F(Register, SwimmersBeyondTheRangeAreNotWalkedTo)
{
    // Numbers 30000 and 32767 are stored beyond the window's range. Opening, Last and Next all
    // treat 120 as the last swimmer, so Next from 120 opens 121.
    swimmer(3, "三番");
    swimmer(120, "百二十番");
    swimmer(30000, "三万番");
    swimmer(32767, "最大番");
    ui::MsgBoxScript boxes;
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->currentNo(), 120);
    EXPECT_EQ(w->ImText1->text(), "百二十番");
    w->SSCommandA_Click();
    EXPECT_EQ(w->currentNo(), 3);
    w->SSCommandD_Click();
    EXPECT_EQ(w->currentNo(), 120);
    w->SSCommandC_Click();   // past the last the window can save: a new registration
    EXPECT_EQ(w->currentNo(), 121);
    EXPECT_TRUE(w->ImText1->text().isEmpty());
    w->SSCommandB_Click();
    EXPECT_EQ(w->currentNo(), 120);

    // What the window stands on it saves.
    w->Command5_Click();
    EXPECT_EQ(boxes.prompts(), QStringList({"入力内容を保存しました"}));
    EXPECT_EQ(w->currentNo(), 121);
    EXPECT_EQ(stored("氏名", 32767).toString(), "最大番");
}

TEST_F(Register, ARegisterOnlyBeyondTheRangeOpensAsEmpty)
{
    // The only stored swimmer is out of range. The window opens on a blank number 1, and Last
    // reports that no records exist.
    swimmer(32767, "最大番");
    ui::MsgBoxScript boxes;
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text3->text(), "1");
    EXPECT_TRUE(w->ImText1->text().isEmpty());
    w->SSCommandD_Click();
    EXPECT_EQ(boxes.prompts(), QStringList({"レコードは登録されていません。"}));
    EXPECT_EQ(w->currentNo(), 1);
}

TEST_F(Register, EmptyRegisterStartsAtOne)
{
    ui::MsgBoxScript boxes;
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    // An empty register opens on number 1 with the first sex button and the fifth Option3 button
    // checked.
    EXPECT_EQ(w->Text3->text(), "1");
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_TRUE(w->Option3[4]->isChecked());
    // First and Last each report that no records exist, one box per click.
    w->SSCommandA_Click();
    w->SSCommandD_Click();
    EXPECT_EQ(boxes.prompts(), QStringList({"レコードは登録されていません。", "レコードは登録されていません。"}));
}

TEST_F(Register, SavesTheSwimmerAndHisEntriesThenMovesOn)
{
    ui::MsgBoxScript boxes;
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    fill(w, "山田太郎");
    // The second sex button is stored as 性別 2. Each entry takes the swimmer's sex too.
    w->Option1[1]->setChecked(true);
    w->AffNo[0]->setText(QStringLiteral("12"));
    // Leaving the affiliation number looks up its name and pads the number to four places: "12"
    // becomes "  12".
    w->AffNo_LostFocus(0);
    EXPECT_EQ(w->AffName[0]->text(), "青葉クラブ");
    EXPECT_EQ(w->AffNo[0]->text(), "  12");
    w->Text6->SetText(QStringLiteral("2012/04/01"));
    entry(w, 1, "1:自由形", "3:100m", " 1:02.34");
    // An entry with a blank time is stored with 99:99.99.
    entry(w, 2, "3:平泳ぎ", "2:50m", "");
    w->Command5_Click();
    EXPECT_EQ(boxes.prompts(), QStringList({"入力内容を保存しました"}));
    EXPECT_EQ(stored("氏名", 1).toString(), "山田太郎");
    EXPECT_EQ(stored("性別", 1).toInt(), 2);
    EXPECT_EQ(stored("所属１", 1).toInt(), 12);
    EXPECT_EQ(stored("所属名称１", 1).toString(), "青葉クラブ");
    EXPECT_EQ(stored("学校", 1).toString(), "中学");
    EXPECT_EQ(stored("学年", 1).toInt(), 1);
    EXPECT_EQ(stored("生年月日", 1).toString(), "2012/04/01");
    EXPECT_EQ(entries(1), 2);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT エントリータイム FROM エントリー WHERE 種目 = '平泳ぎ'")).toString(),
              "99:99.99");
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 性別 FROM エントリー WHERE 種目 = '自由形'")).toInt(), 2);
    // After the save the window moves on to the next number, 2, ready for a new registration.
    EXPECT_EQ(w->currentNo(), 2);   // ready for the next registration
    EXPECT_TRUE(w->ImText1->text().isEmpty());

    // Back on 1 nothing differs from what is stored.
    w->SSCommandB_Click();
    EXPECT_EQ(w->currentNo(), 1);
    // Sensyu_check returns 0 when the shown swimmer matches what is stored.
    EXPECT_EQ(w->Sensyu_check(1), 0);
}

TEST_F(Register, AClickIntoTheGradeBoxTakesTheTypedDigit)
{
    ui::MsgBoxScript boxes;
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    w->ImText1->setText(QStringLiteral("山田太郎"));
    w->Combo2->setCurrentIndex(w->Combo2->findText(QStringLiteral("2:中学")));
    QApplication::setActiveWindow(w->window());
    // Passing through the box and leaving it empty leaves its blank behind.
    w->Text16->setFocus();
    QApplication::processEvents();
    w->ImText1->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w->Text16->text(), QStringLiteral(" "));
    // A click: the box takes the focus, then the press places the cursor.
    const QPoint at = w->Text16->rect().center();
    // The click sequence is rebuilt by hand: focus first, then press and release at the box's
    // centre. The digit typed afterwards must replace the blank, so the box reads "2" and grade 2
    // is stored.
    w->Text16->setFocus(Qt::MouseFocusReason);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(t, at, w->Text16->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w->Text16, &click);
        QApplication::processEvents();
    }
    ASSERT_EQ(QApplication::focusWidget(), w->Text16);
    sendKey(w->Text16, Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(w->Text16->text(), QStringLiteral("2"));
    w->Command5_Click();
    EXPECT_EQ(boxes.prompts(), QStringList({"入力内容を保存しました"}));
    EXPECT_EQ(stored("学年", 1).toInt(), 2);
}

TEST_F(Register, SaveChecksRefuseBeforeAnythingIsWritten)
{
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* school;
        const char* grade;
        QStringList messages;
    };
    // Each case reports its own messages, and every failed save ends with the general "登録できませんでした"
    // message. With no school, only that general message appears. With 中学, a blank grade or a
    // grade of 4 is out of the 1 to 3 range.
    const Case cases[] = {
        {"", "", {"登録できませんでした、各項目を確認して下さい。"}},
        {"2:中学", "", {"学年は、1～3の範囲で入力してください。", "登録できませんでした、各項目を確認して下さい。"}},
        {"2:中学", "4", {"学年は、1～3の範囲で入力してください。", "登録できませんでした、各項目を確認して下さい。"}},
    };
    for (const Case& c : cases) {
        w->ImText1->setText(QStringLiteral("名前"));
        // Index 0 is used for the case with no school chosen.
        w->Combo2->setCurrentIndex(*c.school ? w->Combo2->findText(QString::fromUtf8(c.school)) : 0);
        w->Text16->setText(QString::fromUtf8(c.grade));
        ui::MsgBoxScript boxes;
        w->Command5_Click();
        EXPECT_EQ(boxes.prompts(), c.messages) << c.school << "/" << c.grade;
    }
    // Entries: a duplicate and a missing stroke, each named.
    fill(w, "名前");
    entry(w, 1, "1:自由形", "3:100m", "");
    entry(w, 2, "1:自由形", "3:100m", "");
    {
        ui::MsgBoxScript boxes;
        w->Command5_Click();
        // Two rows with the same stroke and distance are refused, and the message names the later
        // row, 2.
        EXPECT_EQ(boxes.prompts(), QStringList({"2行目でエントリーが重複しています。正しく設定してください。"}));
    }
    entry(w, 2, "", "2:50m", "");
    {
        ui::MsgBoxScript boxes;
        w->Command5_Click();
        EXPECT_EQ(boxes.prompts(), QStringList({"種目が入力されていません。入力してください。"}));
        // A missing stroke moves the cursor to the faulting row, 2.
        EXPECT_EQ(w->vasData2->ActiveRow(), 2);
    }
    // None of the refused saves wrote a swimmer.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 選手マスター")).toInt(), 0);
}

TEST_F(Register, TypedEntryTimesAreNormalisedOrRefused)
{
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    ui::Grid& g = *w->vasData2;
    struct Case {
        const char* typed;
        const char* shown;
        bool refused;
    };
    // Each typed time is normalised. "102.34" becomes " 1:02.34" and "59.1" becomes "   59.10". A
    // colon form like "1:2.3" is padded to " 1:02.30". "60" and "abc" raise one box each and leave
    // the cell empty.
    const Case cases[] = {{"102.34", " 1:02.34", false}, {"59.1", "   59.10", false}, {"1:2.3", " 1:02.30", false},
                          {"60", "", true},               {"abc", "", true}};
    for (const Case& c : cases) {
        ui::MsgBoxScript boxes;
        g.SetText(frmMasSensyuKo::ColTime, 1, QString::fromUtf8(c.typed));
        // Change is emitted by hand after SetText. The normalising runs in the Change handler, and
        // the checks below rely on that.
        Q_EMIT g.Change(frmMasSensyuKo::ColTime, 1);
        EXPECT_EQ(g.Text(frmMasSensyuKo::ColTime, 1), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(boxes.prompts().size(), c.refused ? 1 : 0) << c.typed;
    }
}

TEST_F(Register, LeavingAChangedSwimmerAsksWithThreeAnswers)
{
    swimmer(5, "五番", "中学", 2);
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->currentNo(), 5);
    w->ImText1->setText(QStringLiteral("五番改"));
    {
        ui::MsgBoxScript boxes;
        // Cancel keeps the window on swimmer 5 with the edit.
        boxes.answer(ui::vbCancel);
        w->SSCommandC_Click();
        EXPECT_EQ(boxes.prompts(), QStringList({"登録されていません、登録しますか？"}));
        EXPECT_EQ(w->currentNo(), 5);
    }
    {
        ui::MsgBoxScript boxes;
        // No moves to 6 and leaves 5 as stored.
        boxes.answer(ui::vbNo);
        w->SSCommandC_Click();
        EXPECT_EQ(w->currentNo(), 6);
        EXPECT_EQ(stored("氏名", 5).toString(), "五番");
    }
    w->SSCommandB_Click();
    w->ImText1->setText(QStringLiteral("五番改"));
    {
        ui::MsgBoxScript boxes;
        // Yes saves the edit and then moves to 6.
        boxes.answer(ui::vbYes);
        w->SSCommandC_Click();
        EXPECT_EQ(w->currentNo(), 6);
        EXPECT_EQ(stored("氏名", 5).toString(), "五番改");
    }
}

TEST_F(Register, TheCloseBoxAsksTooAndCancelKeepsTheEdits)
{
    swimmer(5, "五番");
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    w->ImText1->setText(QStringLiteral("変更"));
    QPointer<QWidget> p = w;
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbCancel);
    // Cancel refuses the close, and the typed name stays.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(w->ImText1->text(), "変更");
    boxes.answer(ui::vbNo);
    // No lets the window close without saving. settle lets the deletion run, so the QPointer
    // becomes null. Each close asked once, two prompts in all.
    EXPECT_TRUE(w->close());
    settle();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(boxes.prompts().size(), 2);
    EXPECT_EQ(stored("氏名", 5).toString(), "五番");
}

TEST_F(Register, EntriesHiddenThroughTheEditMenuAreAChangeAndAreDeletedOnSave)
{
    swimmer(5, "五番");
    meet->addEntry(5, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral(" 1:05.00"));
    meet->addEntry(5, QStringLiteral("背泳ぎ"), QStringLiteral("50m"), QStringLiteral("   35.00"));
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Sensyu_check(5), 0);
    // Hiding an entry row counts as a change for Sensyu_check. The save then deletes that entry,
    // leaving one of two.
    w->vasData2->SetRowHidden(1, true);
    EXPECT_EQ(w->Sensyu_check(5), 1);
    ui::MsgBoxScript boxes;
    w->Command5_Click();
    EXPECT_EQ(entries(5), 1);
}

TEST_F(Register, AnotherTerminalsStoreIsAskedAboutBeforeItIsOverwritten)
{
    swimmer(5, "五番");
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    // The direct UPDATE plays the part of another terminal changing swimmer 5 after the window
    // loaded it.
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 氏名 = '他端末' WHERE 選手番号 = 5"));
    w->Text4->setText(QStringLiteral("ABC"));
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbNo);
        w->Command5_Click();
        EXPECT_EQ(boxes.prompts(), QStringList({"他の端末で内容が変更されています。上書きしますか？"}));
    }
    EXPECT_EQ(stored("氏名", 5).toString(), "他端末");
    // Answering No keeps the other terminal's name and reloads it into the window, which drops the
    // ABC typed in Text4.
    EXPECT_EQ(w->ImText1->text(), "他端末");   // what is stored is shown again
    w->Text4->setText(QStringLiteral("ABC"));
    ui::MsgBoxScript boxes;
    // The window now matches the table, so the same edit saves without the overwrite question.
    w->Command5_Click();
    EXPECT_EQ(boxes.prompts(), QStringList({"入力内容を保存しました"}));
    EXPECT_EQ(stored("登録団体", 5).toString(), "ABC");
}

TEST_F(Register, ANumberTypedButNotTakenInIsNotSavedUnderTwoNumbers)
{
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    fill(w, "名前");
    // 77 is typed but never taken in through Enter or leaving the box. The save raises one box and
    // stores no swimmer, under either number.
    w->Text3->setText(QStringLiteral("77"));
    ui::MsgBoxScript boxes;
    w->Command5_Click();
    ASSERT_EQ(boxes.prompts().size(), 1);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 選手マスター")).toInt(), 0);
}

TEST_F(Register, DeletesTheSwimmerAndHisEntriesButNotHisResults)
{
    swimmer(3, "三番");
    swimmer(5, "五番");
    meet->addEntry(5, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral(" 1:05.00"));
    // Swimmer 5 has an entry and a heat row, which is counted in 記録マスター.
    meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"));
    meet->addHeatRow(10, 1, 4, 5);
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    w->Command8_Click();
    // The question names the registration number and comes before the confirmation.
    EXPECT_EQ(boxes.prompts(), QStringList({"登録Ｎｏ．5 の選手のデータを削除します、よろしいですか？", "データは削除されました。"}));
    EXPECT_TRUE(stored("氏名", 5).isNull());
    EXPECT_EQ(entries(5), 0);
    // The swimmer and his entries are deleted, but the heat row still counts 1. The window moves
    // to the previous swimmer, 3.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 記録マスター")).toInt(), 1);
    EXPECT_EQ(w->currentNo(), 3);
}

TEST_F(Register, OldFederationCodeFillsDateSexFederationAndBody)
{
    struct Case {
        int yy, thisYear, year;
    };
    // A two-digit year up to this year's last two digits goes to the 2000s, and a larger one to
    // the 1900s. With 2026, 26 gives 2026 and 27 gives 1927.
    const Case centuries[] = {{90, 2026, 1990}, {5, 2026, 2005}, {26, 2026, 2026}, {27, 2026, 1927}};
    for (const Case& c : centuries)
        EXPECT_EQ(frmMasSensyuKo::centuryYear(c.yy, c.thisYear), c.year) << c.yy;

    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    w->Text7->setText(QStringLiteral("132459005126"));
    // Decoding the 12-character code fills the birth date, the second sex button, federation 13
    // with its name 東京, and "13245" in Text4.
    w->Text7_Decode();
    EXPECT_EQ(w->Text6->Text(), "1990/05/12");
    EXPECT_TRUE(w->Option1[1]->isChecked());
    EXPECT_EQ(w->Text15->text(), "13");
    EXPECT_EQ(w->Combo5->currentText(), "東京");
    EXPECT_EQ(w->Text4->text(), "13245");
    // A date already there stays; a code of 11 characters does nothing.
    w->Text7->setText(QStringLiteral("01234000101"));
    w->Text7_Decode();
    EXPECT_EQ(w->Text6->Text(), "1990/05/12");
}

TEST_F(Register, RegistrationNumberBoxMovesOrRefuses)
{
    swimmer(5, "五番");
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    for (const char* bad : {"30000", "0", "-3"}) {
        ui::MsgBoxScript boxes;
        w->Text3->setText(QString::fromUtf8(bad));
        // Each number outside the allowed range, including 30000, 0 and a negative, is refused
        // with one message on Enter.
        w->Text3_Enter();
        EXPECT_EQ(boxes.prompts(), QStringList({"登録Ｎｏ．が入力範囲外です。"})) << bad;
    }
    w->Text3->setText(QStringLiteral("9"));
    // A free number opens a blank registration and is padded to five places: "9" becomes "    9".
    w->Text3_LostFocus();
    EXPECT_EQ(w->currentNo(), 9);
    EXPECT_TRUE(w->ImText1->text().isEmpty());
    EXPECT_EQ(w->Text3->text(), "    9");
    w->Text3->setText(QStringLiteral("5"));
    // An existing number loads that swimmer.
    w->Text3_Enter();
    EXPECT_EQ(w->ImText1->text(), "五番");
}

// The grade goes by the school level's own row of mt1300, wherever it
// stands in the list: 小学 1-6, 中学 and 高校 1-3; a level without grades
// (一般) keeps none.
TEST_F(Register, GradesFollowTheSchoolLevelAndAPrimarySwimmerIsRegistered)
{
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    const struct {
        const char* school;
        const char* typed;
        const char* kept;
    } cases[] = {{"1:小学", "6", "6"}, {"1:小学", "1", "1"}, {"2:中学", "3", "3"}, {"2:中学", "4", " "},
                 {"3:高校", "5", " "}, {"6:高専", "5", "5"}, {"5:一般", "2", " "}};
    for (const auto& c : cases) {
        w->Combo2->setCurrentIndex(w->Combo2->findText(QString::fromUtf8(c.school)));
        // findText must find each level past index 0, the empty choice.
        ASSERT_GT(w->Combo2->currentIndex(), 0) << c.school;
        w->Text16->setText(QString::fromUtf8(c.typed));
        w->Text16_GotFocus();
        w->Text16_LostFocus();
        EXPECT_EQ(w->Text16->text(), QString::fromUtf8(c.kept)) << c.school << " " << c.typed;
    }
    ui::MsgBoxScript boxes;
    w->ImText1->setText(QStringLiteral("小学生"));
    w->Combo2->setCurrentIndex(w->Combo2->findText(QStringLiteral("1:小学")));
    w->Text16->setText(QStringLiteral("4"));
    w->Text16_GotFocus();
    w->Text16_LostFocus();
    // A 小学 swimmer in grade 4, outside the 1 to 3 range 中学 uses, saves.
    w->Command5_Click();
    EXPECT_EQ(boxes.prompts(), QStringList({"入力内容を保存しました"}));
    EXPECT_EQ(stored("学校", 1).toString(), "小学");
    EXPECT_EQ(stored("学年", 1).toInt(), 4);
}

// Box widths are CP932 bytes while the operator types: full-width text
// takes half as many characters.
TEST_F(Register, TextBoxesTakeTheirWidthInBytes)
{
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    const struct {
        QLineEdit* box;
        int bytes;
    } boxes[] = {{w->Text5, 30}, {w->AffKana[0], 16}, {w->AffKana[1], 16}, {w->AffKana[2], 16},
                 {w->Text4, 5},  {w->Text10, 7},      {w->Text7, 12},      {w->Text17, 20}};
    for (const auto& b : boxes) {
        b.box->clear();
        for (int i = 0; i < b.bytes; ++i)
            sendKey(b.box, Qt::Key_A, QStringLiteral("ア"));
        // A full-width character needs two bytes, so an odd width leaves one byte unused. A 5-byte
        // box holds two characters (4 bytes), and a 7-byte box holds 6 bytes.
        EXPECT_EQ(cp932::byteLength(b.box->text()), b.bytes / 2 * 2) << b.box->objectName().toStdString();
        b.box->clear();
        // Three keys beyond the width check that the extra half-width characters are dropped.
        for (int i = 0; i < b.bytes + 3; ++i)
            sendKey(b.box, Qt::Key_A, QStringLiteral("a"));
        EXPECT_EQ(b.box->text().size(), b.bytes) << b.box->objectName().toStdString();
    }
}

// The 地域団体 list dropped down (by mouse or keyboard) hands its choice to
// the number box even though the list takes the focus while it is open, so
// F5 with the focus on the list stores the choice.
TEST_F(Register, AChoiceFromTheDroppedOrganisationListIsStored)
{
    meet->insert(QStringLiteral("団体"), {{"団体番号", 7}, {"団体名", "港区水連"}});
    meet->insert(QStringLiteral("団体"), {{"団体番号", 9}, {"団体名", "品川水連"}});
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    w->show();
    for (bool byMouse : {true, false}) {
        // Each save moves on to the next number, so the mouse pass stores swimmer 1 and the
        // keyboard pass stores swimmer 2.
        const int no = byMouse ? 1 : 2;
        ASSERT_EQ(w->currentNo(), no);
        fill(w, "名前");
        const int choice = w->Combo4->findData(byMouse ? 7 : 9);
        ASSERT_GT(choice, 0);
        if (byMouse) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->Combo4->mapToGlobal(QPointF(5, 5)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w->Combo4, &press);
        } else {
            w->Combo4->showPopup();
        }
        // The focus-out imitates the dropped list taking the focus while it is open.
        QFocusEvent toList(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(w->Combo4, &toList);
        w->Combo4->setCurrentIndex(choice);
        // activated carries the choice to Text14, where the number is padded to three places: 7
        // becomes "  7".
        Q_EMIT w->Combo4->activated(choice);
        w->Combo4->hidePopup();
        EXPECT_EQ(w->Text14->text(), byMouse ? "  7" : "  9");
        ui::MsgBoxScript boxes;
        w->Command5_Click();
        EXPECT_EQ(stored("団体番号", no).toInt(), byMouse ? 7 : 9) << byMouse;
    }
}

// The dropped 地域団体 list chosen with the keyboard (Down, Enter in the list
// itself) hands its choice to the number box before any command: F5 with
// the focus still on the list stores it.
TEST_F(Register, AKeyboardChoiceInTheDroppedOrganisationListIsStored)
{
    meet->insert(QStringLiteral("団体"), {{"団体番号", 7}, {"団体名", "港区水連"}});
    meet->insert(QStringLiteral("団体"), {{"団体番号", 9}, {"団体名", "品川水連"}});
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    w->show();
    fill(w, "名前");
    w->Combo4->setFocus();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->Combo4->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->Combo4, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), w->Combo4->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->Combo4, &release);
    settle();
    // The release and settle must leave the list open before keys are sent to it.
    ASSERT_TRUE(w->Combo4->view()->isVisible());
    // Under a window manager the dropped list is a window of its own: the
    // combo loses the focus as a window does.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w->Combo4, &away);
    // Two Downs and Return in the list itself choose the organisation whose data is 9. F5 with no
    // other step stores 9 for swimmer 1.
    sendKey(w->Combo4->view(), Qt::Key_Down);
    sendKey(w->Combo4->view(), Qt::Key_Down);
    sendKey(w->Combo4->view(), Qt::Key_Return);
    settle();
    EXPECT_EQ(w->Combo4->currentData().toInt(), 9);
    EXPECT_EQ(w->Text14->text(), "  9");
    ui::MsgBoxScript boxes;
    pressKey(w, Qt::Key_F5);
    EXPECT_EQ(stored("団体番号", 1).toInt(), 9) << boxes.prompts().join(u'|').toStdString();
}

// A free number typed over the selected one and taken with Enter moves the
// window to it without a word, and a second Enter goes on to the next field.
TEST_F(Register, AFreeNumberTypedOverTheSelectedOneIsTakenWithEnter)
{
    swimmer(3, "三番");
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    w->show();
    // The window must be active for setFocus and hasFocus to reflect real focus.
    QApplication::setActiveWindow(w);
    ui::MsgBoxScript boxes;
    for (const char* typed : {"35", "134"}) {
        w->Text3->setFocus();
        settle();
        ASSERT_TRUE(w->Text3->hasFocus());
        w->Text3->selectAll();
        // Qt::Key_0 plus the digit value gives each typed character its key code.
        for (QChar c : QString::fromLatin1(typed))
            sendKey(w->Text3, Qt::Key_0 + c.digitValue(), QString(c));
        // Enter takes the typed free number silently and moves the focus off the box. The trimmed
        // text stays the typed number.
        pressKey(w->Text3, Qt::Key_Return);
        settle();
        EXPECT_TRUE(boxes.prompts().isEmpty()) << typed << ": " << boxes.prompts().join(u'|').toStdString();
        EXPECT_EQ(w->currentNo(), QString::fromLatin1(typed).toInt());
        EXPECT_EQ(w->Text3->text().trimmed(), QString::fromLatin1(typed));
        EXPECT_FALSE(w->Text3->hasFocus());
        // A second Enter from whichever field took the focus raises no prompt and does not bring
        // the focus back.
        pressKey(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_TRUE(boxes.prompts().isEmpty()) << typed << ": " << boxes.prompts().join(u'|').toStdString();
        EXPECT_FALSE(w->Text3->hasFocus());
        boxes.clear();
    }
}

TEST_F(Register, DeletingMovesToThePreviousSwimmer)
{
    swimmer(3, "三番");
    swimmer(8, "八番");
    swimmer(120, "百二十番");
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    w->Text3->setText(QStringLiteral("8"));
    // Enter on the number box moves the window to swimmer 8.
    w->Text3_Enter();
    ASSERT_EQ(w->currentNo(), 8);
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    w->Command8_Click();
    EXPECT_TRUE(stored("氏名", 8).isNull());
    // Deleting 8 moves to the previous stored swimmer, 3, and loads his name.
    EXPECT_EQ(w->currentNo(), 3);
    EXPECT_EQ(w->ImText1->text(), "三番");
    // Deleting the first swimmer leaves nothing before him.
    boxes.answer(ui::vbYes);
    // With 3 deleted no swimmer precedes it, so the last prompt is "先頭のレコードです。".
    w->Command8_Click();
    EXPECT_EQ(boxes.prompts().back(), "先頭のレコードです。");
}

// A stored entry whose stroke or distance has no code-table row shows an
// empty cell, and the window always counts it as changed.
TEST_F(Register, AnEntryWithAnUnknownStrokeOrDistanceIsAChange)
{
    swimmer(4, "四番");
    meet->addEntry(4, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral(" 1:05.00"));
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    // Entry_check returns 0 while the loaded entries match the table.
    EXPECT_EQ(w->Entry_check(4), 0);
    for (const char* sql : {"UPDATE エントリー SET 種目 = '水中歩行'", "UPDATE エントリー SET 種目 = '自由形', 距離 = '75m'"}) {
        meet->exec(QString::fromUtf8(sql));
        // GetListUp2 reloads swimmer 4's entries after each UPDATE. An unknown stroke or distance
        // leaves that cell empty, and Entry_check returns 1.
        w->GetListUp2(4);
        EXPECT_TRUE(w->vasData2->Text(frmMasSensyuKo::ColKind, 1).isEmpty() ||
                    w->vasData2->Text(frmMasSensyuKo::ColDistance, 1).isEmpty())
            << sql;
        EXPECT_EQ(w->Entry_check(4), 1) << sql;
    }
}

// The number box reads its text as the engine reads a number: full-width
// digits are a number.
TEST_F(Register, FullWidthDigitsInTheNumberBoxAreANumber)
{
    swimmer(12, "十二番");
    swimmer(5, "五番");
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    ui::MsgBoxScript boxes;
    // Full-width digits read as numbers: "５" moves to 5 and "１２" to 12. No box is shown.
    w->Text3->setText(QStringLiteral("５"));
    w->Text3_LostFocus();
    EXPECT_EQ(w->currentNo(), 5);
    w->Text3->setText(QStringLiteral("１２"));   // the box takes 5 bytes: two full-width digits
    w->Text3_LostFocus();
    EXPECT_EQ(w->currentNo(), 12);
    EXPECT_EQ(w->ImText1->text(), "十二番");
    w->Text3->setText(QStringLiteral("５"));
    w->Text3_Enter();
    EXPECT_EQ(w->currentNo(), 5);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Register, ShowsEveryControlWhole)
{
    // Class division is on, so the class controls are shown and checked for layout too.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(layoutFaults(w).join('\n').toStdString(), "");
    EXPECT_EQ(gridTitleFaults(*w->vasData2).join('\n').toStdString(), "");
}

// Every box shows the longest text it takes: an organisation's name of 20
// characters, and each text box filled to its width.
TEST_F(Register, ShowsLongNamesAndFullBoxesWhole)
{
    // The organisation and federation names are 20 characters long. Each text box is then filled
    // to its width.
    meet->insert(QStringLiteral("団体"), {{"団体番号", 1}, {"団体名", "第1地区水泳協会"}});
    meet->insert(QStringLiteral("団体"), {{"団体番号", 2}, {"団体名", "第２地区水泳協会連合会東西南北中央会館前"}});
    meet->insert(QStringLiteral("団体"), {{"団体番号", 999}, {"団体名", "全日本学生水泳連盟関東支部選手権委員会長"}});
    meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 99}, {"加盟団体名称", "日本水泳連盟学生委員会関東地区学連支部長"}});
    frmMasSensyuKo* w = open();
    ASSERT_NE(w, nullptr);
    const struct { QLineEdit* box; const char* text; } full[] = {
        {w->Text3, "29999"},        {w->ImText1, "氏名氏名氏名氏名氏名氏名氏名氏"},
        {w->Text5, "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎ"},
        {w->AffNo[0], "9999"},      {w->AffName[0], "所属名称所属名称"},
        {w->AffKana[0], "ｼｮｿﾞｸﾒｲｼｮｳｼｮｿﾞｸ"},
        {w->Text16, "9"},           {w->Text15, "99"},
        {w->Text4, "99999"},        {w->Text10, "9999999"},
        {w->Text7, "999999999999"}, {w->Text14, "999"},
        {w->Text17, "WWWWWWWWWWWWWWWWWWWW"},
    };
    for (const auto& f : full)
        f.box->setText(QString::fromUtf8(f.text));
    // The date box gets a full date, checked together with the filled text boxes.
    w->Text6->SetText(QStringLiteral("2000/12/31"));
    // textFaults and layoutFaults must both come back empty, so every control shows its text
    // whole.
    EXPECT_EQ(textFaults(w).join('\n').toStdString(), "");
    EXPECT_EQ(layoutFaults(w).join('\n').toStdString(), "");
}

} // namespace
