// The relay-team editor: loading, typing a team, the row checks, numbering
// and renumbering, the organisation column the meet does not show, the leg
// swimmers kept, and the closing question.
#include "../support/meetfixture.h"
#include "../support/stubmain.h"
#include "support/events.h"
#include "support/keys.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "people/frmMasTeam.h"
#include "people/peopleforms.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <gtest/gtest.h>

namespace {

using T = frmMasTeam;

class RelayTeams : public StubMainTest<StubMainForm> {
protected:
    void SetUp() override
    {
        StubMainTest::SetUp();
        people::registerForms();
        meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = 0, 団体名 = 1"));
        meet->insert(QStringLiteral("所属"), {{"所属番号", 12}, {"所属名", "青葉クラブ"}, {"ヨミガナ", "ｱｵﾊﾞｸﾗﾌﾞ"}});
        meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 13}, {"加盟団体名称", "東京"}});
    }
    T* open() { return dynamic_cast<T*>(forms::showForm(QString::fromUtf8(people::kFrmMasTeam))); }
    void team(int no, const char* name, int org = 13)
    {
        meet->insert(QStringLiteral("チームマスター"),
                     {{"チーム番号", no}, {"チーム名", QString::fromUtf8(name)}, {"学校", "一般"}, {"性別", 1},
                      {"種目", "リレー"}, {"距離", "200m"}, {"加盟団体番号", org}, {"エントリータイム", " 1:50.00"},
                      {"第１泳者", 7}});
    }
    QVariant stored(const char* column, int no)
    {
        return meet->scalar(QStringLiteral("SELECT ") + QString::fromUtf8(column) + QStringLiteral(" FROM チームマスター WHERE チーム番号 = ?"),
                            {no});
    }
    int teams() { return meet->scalar(QStringLiteral("SELECT COUNT(*) FROM チームマスター")).toInt(); }

};

TEST_F(RelayTeams, TypedTeamsAreCheckedNumberedAndStored)
{
    ui::MsgBoxScript boxes;
    T* w = open();
    ASSERT_NE(w, nullptr);
    ui::Grid& g = *w->vasData;
    EXPECT_EQ(g.MaxRows(), 1);
    EXPECT_EQ(g.Text(T::ColDantai, 0), "加盟");
    EXPECT_TRUE(g.ColHidden(T::ColClass));

    typeKeys(g, T::ColAff, 1, QStringLiteral("12"));
    EXPECT_EQ(g.Text(T::ColName, 1), "青葉クラブ");
    EXPECT_EQ(g.Text(T::ColKana, 1), "ｱｵﾊﾞｸﾗﾌﾞ");
    EXPECT_EQ(g.Text(T::ColGaku, 1), "5:一般");
    EXPECT_EQ(g.Text(0, 1), "*");
    EXPECT_EQ(g.MaxRows(), 2);
    typeKeys(g, T::ColName, 2, QStringLiteral("B"));
    typeKeys(g, T::ColTime, 2, QStringLiteral("150"));
    EXPECT_EQ(g.Text(T::ColTime, 2), " 1:50.00");

    // The row checks, each refusing on its cell.
    struct Case {
        int col;
        const char* text;
        const char* message;
    } cases[] = {
        {T::ColNo, "x", "№は数値を入力してください。"},
        {T::ColAff, "a", "所属№は数値を入力してください。"},
        {T::ColName, "", "ﾁｰﾑ名が入力されていません。入力してください。"},
        {T::ColTime, "99:99", "ｴﾝﾄﾘｰﾀｲﾑが正しく入力されていません。確認して下さい。"},
    };
    for (const Case& c : cases) {
        const QString before = g.Text(c.col, 2);
        g.SetText(c.col, 2, QString::fromUtf8(c.text));
        boxes.clear();
        EXPECT_FALSE(w->SaveData());
        EXPECT_EQ(boxes.prompts().value(0), QString::fromUtf8(c.message));
        EXPECT_EQ(g.ActiveCol(), c.col);
        EXPECT_EQ(g.ActiveRow(), 2);
        g.SetText(c.col, 2, before);
    }
    EXPECT_EQ(teams(), 0);

    boxes.clear();
    w->CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"入力内容を保存しました"});
    EXPECT_EQ(stored("チーム名", 1).toString(), "青葉クラブ");
    EXPECT_EQ(stored("チーム名", 2).toString(), "B");
    EXPECT_EQ(stored("エントリータイム", 1).toString(), "99:99.99");
    EXPECT_EQ(stored("学校", 1).toString(), "一般");
    EXPECT_EQ(stored("性別", 1).toInt(), 1);
    EXPECT_EQ(g.RowItemData(2), 2);
    EXPECT_FALSE(w->GetUPD());
}

TEST_F(RelayTeams, RenumberingMovesATeamAndNeverTakesOneOver)
{
    team(5, "五");
    team(9, "九");
    ui::MsgBoxScript boxes;
    T* w = open();
    ASSERT_NE(w, nullptr);
    ui::Grid& g = *w->vasData;
    EXPECT_EQ(g.Text(T::ColDantai, 1), "13:東京");
    EXPECT_EQ(g.Text(T::ColTime, 1), " 1:50.00");

    // A new row with a stored team's number (hidden from the grid) is refused.
    g.SetRowHidden(2, true);
    typeKeys(g, T::ColName, 3, QStringLiteral("新"));
    g.SetText(T::ColNo, 3, QStringLiteral("9"));
    g.SetRowHidden(2, false);
    g.SetText(T::ColNo, 2, QStringLiteral("90"));
    typeKeys(g, T::ColName, 2, QStringLiteral("九改"));
    g.SetRowHidden(2, true);   // deleted: its team goes, so 9 becomes free for the new row
    w->CmdSave_Click();
    EXPECT_EQ(boxes.prompts().value(0), "入力内容を保存しました") << boxes.prompts().join("|").toStdString();
    EXPECT_EQ(stored("チーム名", 9).toString(), "新");
    EXPECT_EQ(stored("第１泳者", 5).toInt(), 7);

    // A stored team renumbered moves with its legs; onto another team it is refused.
    const int row5 = 1;
    g.SetText(T::ColNo, row5, QStringLiteral("9"));
    typeKeys(g, T::ColName, row5, QStringLiteral("五改"));
    boxes.clear();
    EXPECT_FALSE(w->SaveData());
    EXPECT_EQ(boxes.prompts().value(0), "1行目で番号が重複しています。正しく設定してください。");   // found at row 2, naming row 1
    g.SetText(T::ColNo, row5, QStringLiteral("50"));
    boxes.clear();
    ASSERT_TRUE(w->SaveData()) << boxes.prompts().join("|").toStdString();
    EXPECT_TRUE(stored("チーム名", 5).isNull());
    EXPECT_EQ(stored("チーム名", 50).toString(), "五改");
    EXPECT_EQ(stored("第１泳者", 50).toInt(), 7);
    EXPECT_EQ(teams(), 2);
}

TEST_F(RelayTeams, AnOrganisationColumnNotShownIsLeftAsStored)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 団体名 = 3"));
    team(1, "一");
    ui::MsgBoxScript boxes;
    T* w = open();
    ASSERT_NE(w, nullptr);
    ui::Grid& g = *w->vasData;
    EXPECT_TRUE(g.ColHidden(T::ColDantai));
    typeKeys(g, T::ColName, 1, QStringLiteral("一改"));
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(stored("加盟団体番号", 1).toInt(), 13);

    // Closing with changes: Cancel keeps the window, No drops the changes.
    typeKeys(g, T::ColName, 1, QStringLiteral("また"));
    boxes.answer(ui::vbCancel);
    EXPECT_FALSE(w->close());
    boxes.answer(ui::vbNo);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(stored("チーム名", 1).toString(), "一改");
}

} // namespace

namespace {

TEST_F(RelayTeams, CellRulesAndEscape)
{
    team(1, "一");
    ui::MsgBoxScript boxes;
    T* w = open();
    ASSERT_NE(w, nullptr);
    ui::Grid& g = *w->vasData;
    // An entry time emptied by typing is refused on the spot.
    typeKeys(g, T::ColTime, 1, QStringLiteral(" "));
    EXPECT_EQ(boxes.prompts(), QStringList{"入力範囲外です。"});
    EXPECT_TRUE(g.Text(T::ColTime, 1).isEmpty());
    EXPECT_EQ(g.ActiveCol(), int(T::ColClass));
    // A reading with double-byte characters is warned about and kept.
    boxes.clear();
    typeKeys(g, T::ColKana, 1, QStringLiteral("いち"));
    EXPECT_EQ(boxes.prompts(), QStringList{"半角のみの入力です"});
    EXPECT_EQ(g.Text(T::ColKana, 1), "いち");
    // Escape brings the stored team back, keeping the mark.
    g.SetActiveCell(T::ColName, 1);
    pressKey(&g, Qt::Key_Escape);
    EXPECT_EQ(g.Text(T::ColTime, 1), " 1:50.00");
    EXPECT_EQ(g.Text(0, 1), "*");
    // 所属№ 0 is emptied by the check and stored as 0.
    g.SetText(T::ColAff, 1, QStringLiteral("0"));
    boxes.clear();
    ASSERT_TRUE(w->SaveData()) << boxes.prompts().join("|").toStdString();
    EXPECT_TRUE(g.Text(T::ColAff, 1).isEmpty());
    EXPECT_EQ(stored("所属番号", 1).toInt(), 0);
}

} // namespace
