// The swimmer list on a small meet: the search modes, typing and pasting
// rows, the derivations of a row, the row checks, saving with renumbering and
// the entries of the shown swimmer, the locks of another terminal, and the
// question before a search drops unsaved rows, and the programme picker.
#include "../support/meetfixture.h"
#include "../support/stubmain.h"
#include "support/events.h"
#include "support/keys.h"
#include "support/terminal.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/db/dblock.h"
#include "people/entrygrid.h"
#include "people/frmMasSensyu.h"
#include "people/frmPrintSensyu.h"
#include "people/peopleforms.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"
#include "programme/frmMasSensyuSub.h"
#include "programme/registerprogramme.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using S = frmMasSensyu;

class SwimmerList : public StubMainTest<StubMainForm> {
protected:
    void SetUp() override
    {
        StubMainTest::SetUp();
        people::registerForms();
        meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = 0, 選手使用所属 = 2"));
        meet->insert(QStringLiteral("所属"), {{"所属番号", 12}, {"所属名", "青葉クラブ"}, {"ヨミガナ", "ｱｵﾊﾞｸﾗﾌﾞ"}});
        meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 13}, {"加盟団体名称", "東京"}});
        meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 27}, {"加盟団体名称", "大阪"}});
    }
    S* open() { return dynamic_cast<S*>(forms::showForm(QString::fromUtf8(people::kFrmMasSensyu))); }
    void swimmer(int no, const char* name, const char* kana, int sex = 1, int main = 4, const char* aff1 = "",
                 const char* aff2 = "")
    {
        meet->insert(QStringLiteral("選手マスター"),
                     {{"選手番号", no}, {"性別", sex}, {"氏名", QString::fromUtf8(name)}, {"カナ", QString::fromUtf8(kana)},
                      {"主所属", main}, {"所属名称1", QString::fromUtf8(aff1)}, {"所属名称2", QString::fromUtf8(aff2)},
                      {"学校", "中学"}, {"学年", 2}, {"生年月日", "2010/04/02"}});
    }
    static QStringList numbers(const S* w)
    {
        QStringList out;
        for (int r = 1; r <= w->lastDataRow(); ++r)
            out << w->vasData->Text(S::ColNo, r);
        return out;
    }
    static void search(S* w, int mode, const QString& from, const QString& to = QString(), int sex = 0)
    {
        w->cmbFind->setCurrentIndex(mode);
        w->cmbSex->setCurrentIndex(sex);
        w->cmbSt->setEditText(from);
        if (w->cmbEd->isEnabled())
            w->cmbEd->setEditText(to);
        w->cmdFind_Click();
    }
    QVariant stored(const char* column, int no)
    {
        return meet->scalar(QStringLiteral("SELECT ") + QString::fromUtf8(column) + QStringLiteral(" FROM 選手マスター WHERE 選手番号 = ?"),
                            {no});
    }
    static QString item(const ui::Grid& g, int col, const char* name)
    {
        for (const QString& i : g.GetCellType(col, 1).items)
            if (i.endsWith(QLatin1Char(':') + QString::fromUtf8(name)))
                return i;
        return QString();
    }
    // The operator picks a list item of the entry grid.
    static void pick(S& w, int col, int row, const QString& item)
    {
        w.vasData2->SetText(col, row, item);
        w.vasData2_Change(col, row);
    }
    int count(const char* sql) { return meet->scalar(QString::fromUtf8(sql)).toInt(); }

};

// At opening From shows 全て and To is empty, so the first search lists
// every swimmer and the printed header names no upper bound.
TEST_F(SwimmerList, OpensWithFromAllAndAnEmptyTo)
{
    swimmer(3, "三番", "ｻﾝﾊﾞﾝ");
    swimmer(9, "九番", "ｷｭｳﾊﾞﾝ");
    S* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cmbSt->currentText(), "全て");
    EXPECT_EQ(w->cmbEd->currentText(), "");
    EXPECT_TRUE(w->cmbEd->isEnabled());
    w->cmdFind_Click();
    EXPECT_EQ(numbers(w), QStringList({"3", "9"}));
}

TEST_F(SwimmerList, SearchModesFindTheirSwimmers)
{
    swimmer(100, "山田太郎", "ﾔﾏﾀﾞﾀﾛｳ", 1, 4, "", "青葉");
    swimmer(150, "山本花子", "ﾔﾏﾓﾄﾊﾅｺ", 2, 1, "青葉", "");
    swimmer(200, "川口次郎", "ｶﾜｸﾞﾁｼﾞﾛｳ", 1, 1, "緑", "");
    swimmer(250, "O'Neil", "ｵﾆｰﾙ", 1);
    ui::MsgBoxScript boxes;
    S* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->vasData->MaxRows(), 1);

    struct Case {
        int mode;
        const char* from;
        const char* to;
        int sex;
        QStringList want;
    } cases[] = {
        {S::ModeNo, "全て", "", 0, {"100", "150", "200", "250"}},
        {S::ModeNo, "100", "200", 0, {"100", "150", "200"}},
        {S::ModeNo, "100", "", 0, {"100"}},
        {S::ModeNo, "", "200", 0, {"200"}},
        {S::ModeNo, "全て", "150", 0, {"100", "150"}},
        {S::ModeNo, "150", "全て", 0, {"150", "200", "250"}},
        {S::ModeNo, "30000", "", 0, {}},
        {S::ModeNo, "全て", "全て", 2, {"150"}},
        {S::ModeName, "山", "", 0, {"100", "150"}},
        {S::ModeName, "O'", "", 0, {"250"}},          // a quote is plain text
        {S::ModeName, "山?花", "", 0, {"150"}},        // the engine's wildcards act
        {S::ModeKana, "ﾔﾏ", "", 1, {"100"}},
        {S::ModeAff, "青葉", "", 0, {"100", "150"}},   // 主所属 4 reads slot 2 of the meet
        {S::ModeBirth, "2010/04/02", "", 0, {"100", "150", "200", "250"}},
    };
    for (const Case& c : cases) {
        search(w, c.mode, QString::fromUtf8(c.from), QString::fromUtf8(c.to), c.sex);
        EXPECT_EQ(numbers(w), c.want) << c.mode << " " << c.from << " " << c.to;
        EXPECT_EQ(w->vasData->MaxRows(), c.want.size() + 1);
        EXPECT_EQ(w->GetSortKey2(), c.mode);
    }
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join("|").toStdString();

    // A birth date that is no date never reaches the query.
    search(w, S::ModeBirth, QStringLiteral("2010/13/40"));
    EXPECT_EQ(boxes.prompts().value(0), "生年月日が正しく入力されていません。確認して下さい。");
    boxes.clear();
    search(w, S::ModeName, QString());
    EXPECT_EQ(boxes.prompts(), QStringList{"条件が入力されていません。入力してください。"});

    // The row shows the stored swimmer's columns.
    search(w, S::ModeNo, QStringLiteral("150"));
    EXPECT_EQ(w->vasData->Text(S::ColSex, 1), "2:女子");
    EXPECT_EQ(w->vasData->Text(S::ColMain, 1), "1:所属１");
    EXPECT_EQ(w->vasData->Text(S::ColGaku, 1), "2:中学");
    EXPECT_FALSE(w->vasData->Text(S::ColAge, 1).isEmpty());
    // Two header clicks sort descending after ascending.
    search(w, S::ModeNo, QStringLiteral("全て"));
    w->vasData_Click(S::ColNo, 0);
    w->vasData_Click(S::ColNo, 0);
    EXPECT_EQ(numbers(w), QStringList({"250", "200", "150", "100"}));
}

TEST_F(SwimmerList, TypedRowsAreCheckedNumberedAndStoredWithTheirKeys)
{
    swimmer(120, "既存", "ｷｿﾞﾝ");
    ui::MsgBoxScript boxes;
    S* w = open();
    ASSERT_NE(w, nullptr);
    search(w, S::ModeNo, QStringLiteral("全て"));
    ui::Grid& g = *w->vasData;
    typeKeys(g, S::ColName, 2, QStringLiteral("新人一"));
    EXPECT_EQ(g.Text(S::ColSex, 2), "1:男子");
    EXPECT_EQ(g.Text(S::ColMain, 2), "4:設定値");
    EXPECT_EQ(g.Text(0, 2), "*");
    EXPECT_TRUE(w->GetUPD());
    EXPECT_EQ(g.MaxRows(), 3);
    typeKeys(g, S::ColName, 3, QStringLiteral("新人二"));

    // No school: refused on that cell, nothing stored.
    EXPECT_FALSE(w->SaveData());
    EXPECT_EQ(boxes.prompts().value(0), "学種が入力されていません。入力してください。");
    EXPECT_EQ(g.ActiveRow(), 2);
    EXPECT_EQ(g.ActiveCol(), int(S::ColGaku));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 選手マスター"), 1);
    boxes.clear();
    for (int r : {2, 3}) {
        g.SetText(S::ColGaku, r, QStringLiteral("2:中学"));
        g.SetText(S::ColGrade, r, QStringLiteral("1"));
    }

    // An affiliation number fills its names; the old federation code is
    // composed with the federation found by its number.
    typeKeys(g, S::ColAff1, 2, QStringLiteral("12"));
    EXPECT_EQ(g.Text(S::ColAffName1, 2), "青葉クラブ");
    EXPECT_EQ(g.Text(S::ColAffKana1, 2), "ｱｵﾊﾞｸﾗﾌﾞ");
    typeKeys(g, S::ColBirth, 2, QStringLiteral("2011/05/06"));
    typeKeys(g, S::ColToroku, 2, QStringLiteral("27001"));
    EXPECT_EQ(g.Text(S::ColKamei, 2), "27:大阪");
    EXPECT_EQ(g.Text(S::ColNichi, 2), "270011105060");
    // A body that does not begin with a federation's number chooses none.
    for (const char* body : {"AB001", "99001"}) {
        typeKeys(g, S::ColToroku, 2, QString::fromLatin1(body));
        EXPECT_EQ(g.Text(S::ColKamei, 2), "") << body;
    }
    typeKeys(g, S::ColToroku, 2, QStringLiteral("27001"));
    EXPECT_EQ(g.Text(S::ColKamei, 2), "27:大阪");
    typeKeys(g, S::ColNichi, 3, QStringLiteral("130029903155"));
    EXPECT_EQ(g.Text(S::ColKamei, 3), "13:東京");
    EXPECT_EQ(g.Text(S::ColToroku, 3), "13002");
    EXPECT_EQ(g.Text(S::ColBirth, 3), "1999/03/15");
    EXPECT_EQ(g.Text(S::ColSex, 3), "2:女子");

    ASSERT_TRUE(w->SaveData()) << boxes.prompts().join("|").toStdString();
    EXPECT_EQ(g.Text(S::ColNo, 2), "121");
    EXPECT_EQ(g.Text(S::ColNo, 3), "122");
    EXPECT_EQ(g.RowItemData(2), 121);   // the stored rows carry their keys
    EXPECT_EQ(g.Text(0, 2), "2");       // and show their row numbers again
    EXPECT_FALSE(w->GetUPD());
    EXPECT_EQ(stored("所属名称1", 121).toString(), "青葉クラブ");
    EXPECT_EQ(stored("性別", 122).toInt(), 2);
    EXPECT_EQ(stored("加盟団体番号", 121).toInt(), 27);

    // A number typed into a new row that a stored swimmer has is refused,
    // never merged into him; a stored row renumbered moves with its entries.
    typeKeys(g, S::ColName, 4, QStringLiteral("重複"));
    g.SetText(S::ColGaku, 4, QStringLiteral("2:中学"));
    g.SetText(S::ColGrade, 4, QStringLiteral("3"));
    g.SetText(S::ColNo, 4, QStringLiteral("120"));
    meet->addEntry(121, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("   30.00"));
    boxes.clear();
    EXPECT_FALSE(w->SaveData());
    EXPECT_EQ(boxes.prompts().value(0), "1行目で番号が重複しています。正しく設定してください。");
    g.SetText(S::ColNo, 4, QStringLiteral("30000"));
    boxes.clear();
    EXPECT_FALSE(w->SaveData());
    EXPECT_EQ(boxes.prompts().value(0), "№は、1～29999の範囲で入力してください。");
    g.SetText(S::ColNo, 4, QString());
    typeKeys(g, S::ColNo, 2, QStringLiteral("500"));
    boxes.clear();
    ASSERT_TRUE(w->SaveData()) << boxes.prompts().join("|").toStdString();
    EXPECT_TRUE(stored("氏名", 121).isNull());
    EXPECT_EQ(stored("氏名", 500).toString(), "新人一");
    EXPECT_EQ(count("SELECT COUNT(*) FROM エントリー WHERE 選手番号 = 500"), 1);
    EXPECT_EQ(stored("氏名", 501).toString(), "重複");   // the largest number + 1, after 500
    EXPECT_EQ(stored("氏名", 120).toString(), "既存");
}

TEST_F(SwimmerList, EntriesAreStoredForTheirSwimmerWhateverTheSortOrder)
{
    swimmer(1, "甲", "ｺｳ");
    swimmer(2, "乙", "ｵﾂ");
    meet->addEntry(1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("   30.00"));
    ui::MsgBoxScript boxes;
    S* w = open();
    ASSERT_NE(w, nullptr);
    search(w, S::ModeNo, QStringLiteral("全て"));
    ui::Grid& e = *w->vasData2;
    EXPECT_EQ(e.Text(entrygrid::ColKind, 1), "1:自由形");
    EXPECT_EQ(e.MaxRows(), 2);
    typeKeys(e, entrygrid::ColTime, 1, QStringLiteral("29.34"));
    EXPECT_EQ(e.Text(entrygrid::ColTime, 1), "   29.34");
    EXPECT_TRUE(w->GetEntryUPD());
    typeKeys(*w->vasData, S::ColName, 2, QStringLiteral("乙改"));
    w->vasData_Click(S::ColNo, 0);
    w->vasData_Click(S::ColNo, 0);   // descending: swimmer 1 moves to row 2
    EXPECT_EQ(w->entryRow(), 2);
    w->vasData->SetActiveCell(S::ColName, 1);
    ASSERT_TRUE(w->SaveData()) << boxes.prompts().join("|").toStdString();
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT エントリータイム FROM エントリー WHERE 選手番号 = 1")).toString(), "   29.34");
    EXPECT_EQ(count("SELECT COUNT(*) FROM エントリー WHERE 選手番号 = 2"), 0);
    EXPECT_EQ(stored("氏名", 2).toString(), "乙改");

    // Leaving the row with edited entries asks; No drops them.
    typeKeys(e, entrygrid::ColTime, 1, QStringLiteral("31"));
    boxes.answer(ui::vbNo);
    bool cancel = false;
    w->vasData_LeaveCell(1, 2, 1, 1, &cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(boxes.prompts().back(), "ｴﾝﾄﾘｰ情報が修正されています。選手情報とｴﾝﾄﾘｰを更新してもよろしいですか？");
    EXPECT_EQ(w->entryRow(), 1);
    EXPECT_EQ(e.MaxRows(), 1);   // swimmer 2 has no entries
    // Yes stores the row and the entries under both locks.
    pick(*w, entrygrid::ColKind, 1, item(e, entrygrid::ColKind, "背泳ぎ"));
    e.SetText(entrygrid::ColDistance, 1, item(e, entrygrid::ColDistance, "50m"));
    boxes.answer(ui::vbYes);
    w->vasData_LeaveCell(1, 1, 1, 2, &cancel);
    EXPECT_FALSE(cancel) << boxes.prompts().join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM エントリー WHERE 選手番号 = 2"), 1);
}

TEST_F(SwimmerList, ClassWarningComparesSchoolLevelsByTheirOrder)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1, 選手エントリーチェック = 3"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "小4-中3"}, {"始学校", "小学"}, {"始学年", 4},
                                          {"終学校", "中学"}, {"終学年", 3}});
    meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "高校"}, {"始学校", "高校"}, {"始学年", 1}});
    swimmer(1, "甲", "ｺｳ");   // 中学 2
    ui::MsgBoxScript boxes;
    S* w = open();
    ASSERT_NE(w, nullptr);
    search(w, S::ModeNo, QStringLiteral("全て"));
    w->vasData->SetActiveCell(S::ColName, 1);
    pick(*w, entrygrid::ColClass, 1, QStringLiteral("1:小4-中3"));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join("|").toStdString();
    pick(*w, entrygrid::ColClass, 1, QStringLiteral("2:高校"));
    EXPECT_EQ(boxes.prompts().value(0),
              "入力されたｴﾝﾄﾘｰはｸﾗｽで指定された学年の範囲と条件が違います。\r\nこのまま登録することは可能です。");
}

TEST_F(SwimmerList, PastedRowsAreMarkedAndStored)
{
    ui::MsgBoxScript boxes;
    S* w = open();
    ASSERT_NE(w, nullptr);
    search(w, S::ModeNo, QStringLiteral("全て"));
    ui::Grid& g = *w->vasData;
    QString block;
    for (int i = 1; i <= 50; ++i)
        block += QStringLiteral("%1\t選手%1\tｾﾝｼｭ\t1:男子\r\n").arg(i);
    QApplication::clipboard()->setText(block);
    g.SetMaxRows(51);
    g.SetActiveCell(S::ColNo, 1);
    g.ClipboardPaste();
    for (int r = 1; r <= 50; ++r)
        g.SetText(S::ColGaku, r, QStringLiteral("5:一般"));
    EXPECT_EQ(g.Text(0, 50), "*");
    ASSERT_TRUE(w->SaveData()) << boxes.prompts().join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM 選手マスター"), 50);
    search(w, S::ModeKana, QStringLiteral("ｾﾝ"));
    EXPECT_EQ(w->lastDataRow(), 50);
}

// A pasted number is never cut into another one: outside 1-29999 it is
// refused, inside it is stored as pasted. A pasted search code too long for
// its column is cut with the width message before anything is stored.
TEST_F(SwimmerList, PastedNumbersAndSearchCodesAreCheckedNotCut)
{
    const struct {
        const char* pasted;
        int stored;   // 0: refused
    } cases[] = {{"-1", 0}, {"-29999", 0}, {"30000", 0}, {"123456", 0}, {"+29997", 29997}, {"29999", 29999}};
    S* w = open();
    ASSERT_NE(w, nullptr);
    for (const auto& c : cases) {
        meet->exec(QStringLiteral("DELETE FROM 選手マスター"));
        ui::MsgBoxScript boxes;
        w->LetUPD(false);
        search(w, S::ModeNo, QStringLiteral("全て"));
        ui::Grid& g = *w->vasData;
        QApplication::clipboard()->setText(QStringLiteral("%1\t選手\tｾﾝｼｭ\t1:男子\r\n").arg(QString::fromLatin1(c.pasted)));
        g.SetMaxRows(2);
        g.SetActiveCell(S::ColNo, 1);
        g.ClipboardPaste();
        g.SetText(S::ColGaku, 1, QStringLiteral("5:一般"));
        EXPECT_EQ(g.Text(S::ColNo, 1), QString::fromLatin1(c.pasted)) << c.pasted;
        EXPECT_EQ(w->SaveData(), c.stored != 0) << c.pasted;
        EXPECT_EQ(count("SELECT COUNT(*) FROM 選手マスター"), c.stored != 0 ? 1 : 0) << c.pasted;
        if (c.stored != 0) {
            EXPECT_EQ(stored("氏名", c.stored).toString(), "選手") << c.pasted;
        } else {
            ASSERT_FALSE(boxes.prompts().isEmpty()) << c.pasted;
            EXPECT_EQ(boxes.prompts().back(), "№は、1～29999の範囲で入力してください。") << c.pasted;
        }
    }

    meet->exec(QStringLiteral("DELETE FROM 選手マスター"));
    ui::MsgBoxScript boxes;
    w->LetUPD(false);
    search(w, S::ModeNo, QStringLiteral("全て"));
    ui::Grid& g = *w->vasData;
    g.SetMaxRows(2);
    QApplication::clipboard()->setText(QStringLiteral("\t選手\tｾﾝｼｭ\t1:男子\r\n"));
    g.SetActiveCell(S::ColNo, 1);
    g.ClipboardPaste();
    g.SetText(S::ColGaku, 1, QStringLiteral("5:一般"));
    QApplication::clipboard()->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    g.SetActiveCell(S::ColSearch, 1);
    g.ClipboardPaste();
    EXPECT_FALSE(w->SaveData());
    EXPECT_EQ(boxes.prompts(), QStringList({"入力範囲外です。"}));
    EXPECT_EQ(g.Text(S::ColSearch, 1), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 選手マスター"), 0);
    EXPECT_TRUE(w->SaveData()) << boxes.prompts().join("|").toStdString();
    EXPECT_EQ(stored("検索コード", 1).toString(), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(SwimmerList, AnotherTerminalsLockOrStoreIsNeverOverwrittenSilently)
{
    swimmer(1, "甲", "ｺｳ");
    ui::MsgBoxScript boxes;
    S* w = open();
    ASSERT_NE(w, nullptr);
    search(w, S::ModeNo, QStringLiteral("全て"));
    typeKeys(*w->vasData, S::ColName, 1, QStringLiteral("甲改"));
    ASSERT_TRUE(DBWrite_Check(LOCK_ENTRY, true));
    EXPECT_FALSE(w->SaveData());
    EXPECT_EQ(boxes.prompts().value(0), "他の処理でエントリーデータの登録中です。\r\nこの登録処理は中断します。ご確認ください。");
    EXPECT_EQ(stored("氏名", 1).toString(), "甲");
    ASSERT_TRUE(DBWrite_Check(LOCK_ENTRY, false));
    // Another terminal renames him after this window loaded him: asked, No reloads.
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 氏名 = '他端末' WHERE 選手番号 = 1"));
    boxes.clear();
    boxes.answer(ui::vbNo);
    EXPECT_FALSE(w->SaveData());
    EXPECT_EQ(boxes.prompts().value(0), "他の端末で内容が変更されています。上書きしますか？");
    EXPECT_EQ(w->vasData->Text(S::ColName, 1), "他端末");
    EXPECT_EQ(stored("氏名", 1).toString(), "他端末");

    // A search with unsaved rows asks the closing question first.
    typeKeys(*w->vasData, S::ColName, 1, QStringLiteral("また改"));
    boxes.clear();
    boxes.answer(ui::vbCancel);
    search(w, S::ModeNo, QStringLiteral("全て"));
    EXPECT_EQ(boxes.prompts().value(0), "内容が変更されています。保存しますか？");
    EXPECT_EQ(w->vasData->Text(S::ColName, 1), "また改");
    EXPECT_TRUE(w->GetUPD());
}

} // namespace

namespace {

TEST_F(SwimmerList, EscapeRestoresOrDropsARowAndDeleteEmptiesAndMarks)
{
    swimmer(1, "甲", "ｺｳ");
    swimmer(2, "乙", "ｵﾂ");
    ui::MsgBoxScript boxes;
    S* w = open();
    ASSERT_NE(w, nullptr);
    // Nothing listed yet: the print buttons say so.
    w->CmdExit_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"該当ﾃﾞｰﾀがありません。"});
    search(w, S::ModeNo, QStringLiteral("全て"));
    ui::Grid& g = *w->vasData;
    typeKeys(g, S::ColName, 1, QStringLiteral("改名"));
    typeKeys(g, S::ColName, 3, QStringLiteral("新人"));
    EXPECT_EQ(g.MaxRows(), 4);
    g.SetActiveCell(S::ColName, 1);
    pressKey(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Text(S::ColName, 1), "甲");
    g.SetActiveCell(S::ColName, 3);
    pressKey(&g, Qt::Key_Escape);
    EXPECT_EQ(g.MaxRows(), 3);
    EXPECT_TRUE(g.Text(S::ColName, 3).isEmpty());
    // Delete over a whole row empties all but the age and marks the row.
    g.SelectRows(2, 2);
    pressKey(&g, Qt::Key_Delete);
    EXPECT_TRUE(g.Text(S::ColName, 2).isEmpty());
    EXPECT_FALSE(g.Text(S::ColAge, 2).isEmpty());
    EXPECT_EQ(g.Text(0, 2), "*");
    EXPECT_TRUE(w->GetUPD());
}

} // namespace

namespace {

TEST_F(SwimmerList, ThePickedEventFillsTheShownSwimmersEntryRow)
{
    programme::registerForms();
    meet->addEvent(1, 1, 2, QStringLiteral("背泳ぎ"), QStringLiteral("100m"));
    swimmer(1, "甲", "ｺｳ", 2);
    swimmer(2, "乙", "ｵﾂ", 1);
    ui::MsgBoxScript boxes;
    S* w = open();
    ASSERT_NE(w, nullptr);
    search(w, S::ModeNo, QStringLiteral("全て"));
    ui::Grid& g = *w->vasData;
    // A row without a sex gets no picker.
    g.SetActiveCell(S::ColName, 3);
    w->vasData2_ButtonClicked(entrygrid::ColPick, 1, 1);
    EXPECT_EQ(boxes.prompts(), QStringList{"性別が入力されていません。入力してください。"});
    EXPECT_EQ(g.ActiveCol(), int(S::ColSex));
    g.SetActiveCell(S::ColName, 1);
    w->vasData2_ButtonClicked(entrygrid::ColPick, 1, 1);
    auto* picker = dynamic_cast<frmMasSensyuSub*>(forms::findForm(QStringLiteral("frmMasSensyuSub")));
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->vasData->DataRowCnt(), 1);
    picker->vasData_DblClick(1, 1);
    settle();
    EXPECT_TRUE(w->vasData2->Text(entrygrid::ColKind, 1).endsWith(QStringLiteral(":背泳ぎ")));
    EXPECT_EQ(w->vasData2->MaxRows(), 2);
    EXPECT_TRUE(w->GetEntryUPD());
    ASSERT_TRUE(w->SaveData()) << boxes.prompts().join("|").toStdString();
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 性別 FROM エントリー WHERE 選手番号 = 1 AND 種目 = '背泳ぎ'")).toInt(), 2);
}

} // namespace

// Typed and not ended with Enter: F5 stores what the screen shows, F10 asks
// before closing, and a time that is no time keeps the earlier one.
TEST_F(SwimmerList, ValuesTypedWithoutEnterAreSavedByTheFunctionKeys)
{
    swimmer(1, "甲", "ｺｳ");
    meet->addEntry(1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("   27.50"));
    auto entryTime = [&] {
        return meet->scalar(QStringLiteral("SELECT エントリータイム FROM エントリー WHERE 選手番号 = 1")).toString();
    };
    ui::MsgBoxScript boxes;
    S* w = open();
    ASSERT_NE(w, nullptr);
    w->show();
    search(w, S::ModeNo, QStringLiteral("全て"));
    ui::Grid& e = *w->vasData2;
    ASSERT_EQ(e.Text(entrygrid::ColTime, 1), "   27.50");

    boxes.clear();
    sendKey(typeOpen(e, entrygrid::ColTime, 1, QStringLiteral("27.45")), Qt::Key_F5);
    settle();
    EXPECT_EQ(entryTime(), "   27.45");
    EXPECT_FALSE(w->GetEntryUPD());

    // "abc": refused with the form, the earlier time kept, nothing saved.
    boxes.clear();
    sendKey(typeOpen(e, entrygrid::ColTime, 1, QStringLiteral("abc")), Qt::Key_F5);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, "入力範囲外です。\r\nタイムは 1:02.30 の形で入力してください。");
    EXPECT_EQ(e.Text(entrygrid::ColTime, 1), "   27.45");
    EXPECT_EQ(entryTime(), "   27.45");

    // F10 with a name typed: the close question, then the name is stored.
    boxes.clear();
    boxes.answer(ui::vbYes);
    QPointer<S> alive = w;
    sendKey(typeOpen(*w->vasData, S::ColName, 1, QStringLiteral("甲改")), Qt::Key_F10);
    settle();
    EXPECT_EQ(boxes.prompts().value(0), "内容が変更されています。保存しますか？");
    EXPECT_EQ(stored("氏名", 1).toString(), "甲改");
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

TEST_F(SwimmerList, ThePrintMenuAlreadyOpenComesForwardUnchangedOnPreview)
{
    swimmer(100, "山田太郎", "ﾔﾏﾀﾞﾀﾛｳ");
    ui::MsgBoxScript boxes;
    S* w = open();
    ASSERT_NE(w, nullptr);
    search(w, S::ModeNo, QStringLiteral("全て"));
    ASSERT_GE(w->lastDataRow(), 1);
    ASSERT_TRUE(mdlReport::funPreview(w));
    auto* menu = qobject_cast<frmPrintSensyu*>(forms::findForm(QString::fromUtf8(people::kFrmPrintSensyu)));
    ASSERT_NE(menu, nullptr);
    menu->optPrint[1]->setChecked(true);   // ｴﾝﾄﾘｰ一覧
    ASSERT_TRUE(mdlReport::funPreview(w));
    EXPECT_EQ(forms::openForms(QString::fromUtf8(people::kFrmPrintSensyu)).size(), 1);
    EXPECT_EQ(forms::findForm(QString::fromUtf8(people::kFrmPrintSensyu)), menu);
    EXPECT_TRUE(menu->optPrint[1]->isChecked());
    menu->close();
}

namespace {

// A click on a cell as the mouse gives it (the grid asks to leave the cell first).
void clickCell(ui::Grid& g, int col, int row)
{
    const QPoint at = g.visualRect(g.model()->index(row - 1, col - 1)).center();
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, g.viewport()->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g.viewport(), &e);
    }
    settle();
}

} // namespace

// A new swimmer typed with his entries into the list as it opens (a new
// meet has no one to search for): the first save is refused for the missing
// school, the operator completes the row and saves again, and what the
// entry grid shows is what is stored for him.
TEST_F(SwimmerList, ANewSwimmersEntriesAreStoredAfterARefusedSave)
{
    programme::registerForms();
    meet->addEvent(1, 1, 1, QStringLiteral("背泳ぎ"), QStringLiteral("100m"));
    ui::MsgBoxScript boxes;
    S* w = open();
    ASSERT_NE(w, nullptr);
    w->show();
    ui::Grid& g = *w->vasData;
    ui::Grid& e = *w->vasData2;
    clickCell(g, S::ColName, 1);
    typeKeys(g, S::ColName, 1, QStringLiteral("新人"));
    clickCell(e, entrygrid::ColKind, 1);
    w->vasData2_ButtonClicked(entrygrid::ColPick, 1, 1);
    auto* picker = dynamic_cast<frmMasSensyuSub*>(forms::findForm(QStringLiteral("frmMasSensyuSub")));
    ASSERT_NE(picker, nullptr);
    picker->vasData_DblClick(1, 1);
    settle();
    typeKeys(e, entrygrid::ColTime, 1, QStringLiteral("1:10.00"));
    ASSERT_TRUE(e.Text(entrygrid::ColKind, 1).endsWith(QStringLiteral(":背泳ぎ")));

    sendKey(&e, Qt::Key_F5);
    settle();
    EXPECT_EQ(boxes.prompts().value(0), "学種が入力されていません。入力してください。");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 選手マスター"), 0);
    // The operator completes the row where the message put him, and saves.
    boxes.clear();
    g.SetText(S::ColGaku, 1, QStringLiteral("2:中学"));
    w->vasData_Change(S::ColGaku, 1);
    typeKeys(g, S::ColGrade, 1, QStringLiteral("1"));
    sendKey(&g, Qt::Key_F5);
    settle();
    EXPECT_EQ(boxes.prompts(), QStringList{"入力内容を保存しました"});
    EXPECT_EQ(stored("氏名", 1).toString(), "新人");
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT エントリータイム FROM エントリー WHERE 選手番号 = 1 AND 種目 = '背泳ぎ'")).toString(),
              " 1:10.00");
    EXPECT_FALSE(w->GetEntryUPD());
    // The next swimmer typed below gets his own entries, not the first one's.
    clickCell(g, S::ColName, 2);
    EXPECT_EQ(e.DataRowCnt(), 0);
}
