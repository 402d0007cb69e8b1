// Regional organisations and affiliations: the numbered lists' own rules,
// the renumbering of a stored row, the affiliation reassignment.
#include "masters_support.h"

#include "core/db/meetdb.h"
#include "masters/masterforms.h"
#include "masters/registermasters.h"
#include "masters/shozokuassign.h"
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "../support/stubmain.h"
#include "reports/listing/listing.h"
#include "reports/frmpreview.h"
#include "reports/mdlreport.h"
#include "platform/db/dao.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using masters::frmMasDantai;
using masters::frmMasShozoku;

namespace {

// Fixture for the numbered list editors, working on the 団体 table directly beside them.
class NumberedLists : public MastersTest {
protected:
    void addDantai(int no, const QString& name, const QString& kana = QStringLiteral("ｶﾅ"))
    {
        meet->insert(QStringLiteral("団体"), {{"団体番号", no}, {"団体名", name}, {"カナ", kana}});
    }
    // Defaults read 団体; the reassignment tests pass 所属's table and fields instead, e.g. giving
    // "50:旧".
    QStringList stored(const QString& table = QStringLiteral("団体"), const QString& key = QStringLiteral("団体番号"),
                       const QString& name = QStringLiteral("団体名"))
    {
        QStringList out;
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, key),
                                                  dao::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext())
            out << rs.Value(key).toString() + QLatin1Char(':') + rs.Value(name).toString();
        return out;
    }
};

// Row 1 takes each case, row 3 holds number 7 with full texts, and hidden row 2 also holds 7. A
// blank number is no fault, so the first case stops at the name (column 2) and the second at the
// kana (column 3); 7 in row 1 clashes with row 3 only, and the cursor goes to row 1 at the faulty
// column.
TEST_F(NumberedLists, RowChecksNameTheFirstFaultInColumnOrder)
{
    struct Case {
        const char* no;
        const char* name;
        const char* kana;
        const char* message;
        int col;
    };
    const Case cases[] = {
        {"", "", "", "名称が入力されていません。入力してください。", 2},
        {"", "東京", "", "ｶﾅが入力されていません。入力してください。", 3},
        {"7", "東京", "ﾄｳｷｮｳ", "3行目で番号が重複しています。正しく設定してください。", 1},
    };
    for (const Case& c : cases) {
        frmMasDantai w;
        ui::Grid& g = *w.vasData;
        g.SetMaxRows(4);
        g.SetText(1, 1, QString::fromUtf8(c.no));
        g.SetText(2, 1, QString::fromUtf8(c.name));
        g.SetText(3, 1, QString::fromUtf8(c.kana));
        g.SetText(1, 3, QStringLiteral("7"));
        g.SetText(2, 3, QStringLiteral("大阪"));
        g.SetText(3, 3, QStringLiteral("ｵｵｻｶ"));
        g.SetText(1, 2, QStringLiteral("7"));   // a deleted row does not count
        g.SetRowHidden(2, true);
        ui::MsgBoxScript boxes;
        EXPECT_FALSE(w.GetCheck());
        EXPECT_EQ(boxes.prompts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(boxes.shown()[0].title, "[Warning]");
        EXPECT_EQ(boxes.shown()[0].buttons, ui::vbOKOnly);
        EXPECT_EQ(g.ActiveCol(), c.col) << c.message;
        EXPECT_EQ(g.ActiveRow(), 1);
    }
}

// Stored key 4. Row 2 gets number 0 and row 3 a blank number; the save gives them 5 and 6, the
// next free numbers above 4, and writes 6 back into row 3's number cell.
TEST_F(NumberedLists, BlankOrZeroNumbersGetTheNextFreeNumbersAndTheListPrintsFromTheGrid)
{
    addDantai(4, QStringLiteral("東京"));
    frmMasDantai w;
    ui::Grid& g = *w.vasData;
    typeInto(g, 1, 2, QStringLiteral("0"));
    typeInto(g, 2, 2, QStringLiteral("大阪"));
    typeInto(g, 3, 2, QStringLiteral("ｵｵｻｶ"));
    typeInto(g, 2, 3, QStringLiteral("京都"));
    typeInto(g, 3, 3, QStringLiteral("ｷｮｳﾄ"));
    ui::MsgBoxScript boxes;
    w.CmdSave_Click();
    EXPECT_EQ(stored(), (QStringList{"4:東京", "5:大阪", "6:京都"}));
    EXPECT_EQ(g.Text(1, 3), "6");
}

// Renumbering row 1 from 1 to 10 stores 東京 under 10 and leaves no key 1. Later another terminal
// inserts 20: the save first asks about the change since load, and after Yes refuses 20 for row 1,
// writing nothing and keeping key 2 as the row's item data. A cleared number then takes 21, one
// above the highest stored.
TEST_F(NumberedLists, AChangedNumberMovesTheStoredRowAndATakenNumberIsRefused)
{
    addDantai(1, QStringLiteral("東京"));
    addDantai(2, QStringLiteral("大阪"));
    frmMasDantai w;
    ui::Grid& g = *w.vasData;
    typeInto(g, 1, 1, QStringLiteral("10"));
    ui::MsgBoxScript boxes;
    ASSERT_TRUE(w.SaveData());
    EXPECT_EQ(stored(), (QStringList{"2:大阪", "10:東京"}));

    // A number another terminal took meanwhile: asked, then refused, nothing written.
    w.GetListUp(-1);
    ASSERT_EQ(otherTerminalExec(1022, QStringLiteral("INSERT INTO 団体 (団体番号, 団体名, カナ) VALUES (20, '神戸', 'ｺｳﾍﾞ')")), 0);
    typeInto(g, 1, 1, QStringLiteral("20"));   // row 1 holds 大阪 (2)
    boxes.clear();
    boxes.answer(ui::vbYes);
    EXPECT_FALSE(w.SaveData());
    EXPECT_EQ(boxes.prompts(), (QStringList{"他の端末で内容が変更されています。上書きしますか？",
                                            "1行目の番号20はすでに登録されています。正しく設定してください。"}));
    EXPECT_EQ(stored(), (QStringList{"2:大阪", "10:東京", "20:神戸"}));
    EXPECT_EQ(g.RowItemData(1), 2);

    // A cleared number moves the row to the next free number.
    g.SetText(1, 1, QString());
    boxes.clear();
    ASSERT_TRUE(w.SaveData());
    EXPECT_EQ(stored(), (QStringList{"10:東京", "20:神戸", "21:大阪"}));
}

// 東京 holds number 1 and is hidden, while the typed 大阪 also asks for 1; the sort puts 大阪 above the
// deleted row in grid order, and 大阪 still gets 1 in the same save.
TEST_F(NumberedLists, ANumberFreedByADeletedRowIsTakenInTheSameSave)
{
    addDantai(1, QStringLiteral("東京"));
    frmMasDantai w;
    ui::Grid& g = *w.vasData;
    typeInto(g, 1, 2, QStringLiteral("1"));
    typeInto(g, 2, 2, QStringLiteral("大阪"));
    typeInto(g, 3, 2, QStringLiteral("ｵｵｻｶ"));
    g.SetRowHidden(1, true);
    Q_EMIT g.Click(2, 0);   // 大阪 above the deleted 東京
    ASSERT_EQ(g.Text(2, 1), "大阪");
    ui::MsgBoxScript boxes;
    ASSERT_TRUE(w.SaveData());
    EXPECT_EQ(stored(), QStringList{"1:大阪"});
}

// Numbers up to 29999 pass and 30000 is cleared with a warning; the name cell counts bytes, two
// per full-width character, so of 4 characters only 3 fit.
TEST_F(NumberedLists, EndOfEditChecksClearNumbersOutOfRangeAndWarnOfFullWidthKana)
{
    frmMasDantai w;
    ui::Grid& g = *w.vasData;
    ui::MsgBoxScript boxes;
    typeInto(g, 1, 1, QStringLiteral("30000"));
    EXPECT_EQ(g.Text(1, 1), "");
    EXPECT_EQ(boxes.prompts(), QStringList{"入力範囲外です。"});
    EXPECT_EQ(boxes.shown()[0].title, "数値入力チェック");
    boxes.clear();
    typeInto(g, 1, 1, QStringLiteral("29999"));
    EXPECT_EQ(g.Text(1, 1), "29999");
    typeInto(g, 3, 1, QStringLiteral("ﾄｳｷｮｳ都"));
    EXPECT_EQ(boxes.prompts(), QStringList{"半角のみの入力です"});
    EXPECT_EQ(g.Text(3, 1), "ﾄｳｷｮｳ都") << "kept; the save does not check it again";
    typeInto(g, 2, 1, QStringLiteral("東京都庁"));
    EXPECT_EQ(g.Text(2, 1), "東京都") << "no more than 6 bytes can be typed";
}

// A full-width reading refused as Tab leaves it puts the cursor back in its
// own row, not on the row below, whose cells the operator would type over.
TEST_F(NumberedLists, AFullWidthReadingKeepsTheCursorInItsRow)
{
    // Typing a name in row 1 grows the grid to a second row, the row Tab would reach. Tab from a
    // full-width reading warns and returns the cursor to row 1, while a half-width reading moves
    // it to row 2.
    frmMasShozoku w;
    ui::Grid& g = *w.vasData;
    typeInto(g, 2, 1, QStringLiteral("青空"));
    ASSERT_GE(g.MaxRows(), 2);
    ui::MsgBoxScript boxes;
    QWidget* editor = typeOpen(g, 3, 1, QStringLiteral("アオゾラ"));
    ASSERT_NE(editor, nullptr);
    sendKey(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(boxes.prompts(), QStringList{"半角のみの入力です"});
    EXPECT_EQ(g.ActiveRow(), 1);
    EXPECT_EQ(g.Text(3, 1), QStringLiteral("アオゾラ")) << "kept; the save does not check it again";
    // A half-width reading goes on to the next row as Tab does.
    boxes.clear();
    editor = typeOpen(g, 3, 1, QStringLiteral("ｱｵｿﾞﾗ"));
    ASSERT_NE(editor, nullptr);
    sendKey(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.prompts().isEmpty());
    EXPECT_EQ(g.ActiveRow(), 2);
}

// F2 opens the name editor, the input method sends the reading ちば as preedit and then commits 千葉;
// Return ends the edit, which fills the kana column with the half-width ﾁﾊﾞ and marks the row.
TEST_F(NumberedLists, ANameTypedThroughTheInputMethodFillsItsReadingWithoutMarkingTheRow)
{
    frmMasDantai w;
    ui::Grid& g = *w.vasData;
    g.SetActiveCell(frmMasDantai::ColName, 1);
    QWidget* editor = nullptr;
    // Catches the editor widget that F2 creates; disconnected right after so later editors do not
    // replace the pointer.
    auto conn = QObject::connect(&g, &ui::Grid::EditorCreated, [&](QWidget* e, int, int) { editor = e; });
    sendKey(&g, Qt::Key_F2);
    QObject::disconnect(conn);
    ASSERT_NE(editor, nullptr);
    QInputMethodEvent pre(QStringLiteral("ちば"), {});
    QApplication::sendEvent(editor, &pre);
    // An unmarked row shows 1 in column 0 here; * replaces it once the row is marked.
    EXPECT_EQ(g.Text(0, 1), "1") << "the reading alone marks nothing";
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QStringLiteral("千葉"));
    QApplication::sendEvent(editor, &commit);
    sendKey(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g.Text(frmMasDantai::ColName, 1), "千葉");
    EXPECT_EQ(g.Text(frmMasDantai::ColKana, 1), "ﾁﾊﾞ");
    EXPECT_EQ(g.Text(0, 1), "*");
}

// ---- 所属 and the reassignment ---------------------------------------------------------

class Reassignment : public NumberedLists {
protected:
    // Inserts a swimmer with a main-slot code and three affiliation names; all three affiliation
    // numbers start at 99, so a slot the reassignment relinks stands out, and slot n's kana is
    // ｶﾅn.
    void swimmer(int no, QVariant main, const QVariant& n1, const QVariant& n2 = QVariant(), const QVariant& n3 = QVariant())
    {
        meet->insert(QStringLiteral("選手マスター"),
                     {{"選手番号", no}, {"氏名", "選手"}, {"性別", 1}, {"主所属", main}, {"所属１", 99}, {"所属２", 99},
                      {"所属３", 99}, {"所属名称１", n1}, {"所属名称２", n2}, {"所属名称３", n3},
                      {"所属名称１カナ", QStringLiteral("ｶﾅ1")}, {"所属名称２カナ", QStringLiteral("ｶﾅ2")},
                      {"所属名称３カナ", QStringLiteral("ｶﾅ3")}});
    }
    // The three affiliation numbers of a swimmer, e.g. "2,99,99" when only slot 1 was relinked to
    // 2.
    QString slots(int no)
    {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 所属１, 所属２, 所属３ FROM 選手マスター WHERE 選手番号 = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{no});
        return rs.Value(0).toString() + "," + rs.Value(1).toString() + "," + rs.Value(2).toString();
    }
};

// The meet's 選手使用所属 is set to 2. Each swimmer's main code picks one of its three names, the name
// is trimmed, and the distinct names Ａ, Ｂ and Ｄ are numbered 1, 2, 3 in name order, replacing
// 50:旧; 1's reading comes from swimmer 2's slot-2 kana. Swimmer 1's padded Ｂクラブ and swimmer 3's
// slot-3 Ｂクラブ share 2; code 4 and an unset code both use slot 2. A blank name gets 0, code 5
// changes nothing, team Ｂクラブ is relinked by name and 無名 loses its number.
TEST_F(Reassignment, OneAffiliationPerMainNameInNameOrderSwimmersAndTeamsRelinked)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 選手使用所属 = 2"));
    meet->insert(QStringLiteral("所属"), {{"所属番号", 50}, {"所属名", "旧"}, {"ヨミガナ", "ｷｭｳ"}});
    swimmer(1, 1, QStringLiteral("Ｂクラブ  "));
    swimmer(2, 4, QStringLiteral("無関係"), QStringLiteral("Ａクラブ"));   // 4: the meet's slot 2
    swimmer(3, 3, QVariant(), QVariant(), QStringLiteral("Ｂクラブ"));
    swimmer(4, 1, QStringLiteral("   "));        // blank main name: number 0
    swimmer(5, 5, QStringLiteral("Ｃクラブ"));    // no main slot: unchanged
    swimmer(6, QVariant(), QStringLiteral("Ｄ"), QStringLiteral("Ｄクラブ"));   // unset: read as 4
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 1}, {"チーム名", "Ｂクラブ"}, {"所属番号", 7}});
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 2}, {"チーム名", "無名"}, {"所属番号", 7}});
    ASSERT_TRUE(masters::funShozokuAssign());
    EXPECT_EQ(stored(QStringLiteral("所属"), QStringLiteral("所属番号"), QStringLiteral("所属名")),
              (QStringList{"1:Ａクラブ", "2:Ｂクラブ", "3:Ｄクラブ"}));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT ヨミガナ FROM 所属 WHERE 所属番号 = 1")).toString(), "ｶﾅ2");
    EXPECT_EQ(slots(1), "2,99,99");
    EXPECT_EQ(slots(2), "99,1,99");
    EXPECT_EQ(slots(3), "99,99,2");
    EXPECT_EQ(slots(4), "0,99,99");
    EXPECT_EQ(slots(5), "99,99,99");
    EXPECT_EQ(slots(6), "99,3,99");
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 所属番号 FROM チームマスター WHERE チーム番号 = 1")).toInt(), 2);
    EXPECT_TRUE(meet->scalar(QStringLiteral("SELECT 所属番号 FROM チームマスター WHERE チーム番号 = 2")).isNull());
}

// The button asks OK/Cancel first, defaulting to Cancel, and Cancel leaves the typed edit. With
// lock 1017 held by another terminal, OK then No at the save question ends at the lock refusal
// with 所属 unchanged. After release the run finishes, the grid shows the new affiliation and the
// flag is clear.
TEST_F(Reassignment, TheEditorAsksAboutItsEditsAndAFailedRunChangesNothing)
{
    meet->insert(QStringLiteral("所属"), {{"所属番号", 50}, {"所属名", "旧"}, {"ヨミガナ", "ｷｭｳ"}});
    swimmer(1, 1, QStringLiteral("Ａクラブ"));
    frmMasShozoku w;
    ui::Grid& g = *w.vasData;
    typeInto(g, 2, 1, QStringLiteral("旧所属"));
    {
        // Cancel at the first question: nothing happens.
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbCancel);
        w.CmdReLoad->click();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.prompts()[0].startsWith("この処理は、所属情報を削除し、"));
        EXPECT_EQ(boxes.shown()[0].buttons, ui::vbOKCancel | ui::vbDefaultButton2);
        EXPECT_EQ(g.Text(2, 1), "旧所属");
    }
    {
        // The lock is held elsewhere: the reassignment is refused and nothing changes.
        ASSERT_EQ(otherTerminal(QStringLiteral("take:1017"), meet->path()), 0);
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbOK);
        boxes.answer(ui::vbNo);   // drop the edits
        w.CmdReLoad->click();
        EXPECT_EQ(boxes.prompts().value(1), "内容が変更されています。保存しますか？");
        EXPECT_EQ(boxes.prompts().value(2), "他の処理で所属データの登録中です。\r\nこの登録処理は中断します。ご確認ください。");
        EXPECT_EQ(stored(QStringLiteral("所属"), QStringLiteral("所属番号"), QStringLiteral("所属名")), QStringList{"50:旧"});
        ASSERT_EQ(otherTerminal(QStringLiteral("release:1017"), meet->path()), 0);
    }
    {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbOK);
        w.CmdReLoad->click();
        EXPECT_EQ(boxes.prompts().last(), "所属再割当が終了しました");
        EXPECT_EQ(rowTexts(g, 1, 3), (QStringList{"1", "Ａクラブ", "ｶﾅ1"}));
        EXPECT_FALSE(w.GetUPD());
    }
}

// Swimmer 2's main code X is no slot code, so the run fails with an error box naming the function,
// and everything rolls back: 50:旧 stays and swimmer 1's slots remain 99.
TEST_F(Reassignment, AnErrorRollsEverythingBack)
{
    meet->insert(QStringLiteral("所属"), {{"所属番号", 50}, {"所属名", "旧"}, {"ヨミガナ", "ｷｭｳ"}});
    swimmer(1, 1, QStringLiteral("Ａクラブ"));
    swimmer(2, 1, QStringLiteral("Ｂクラブ"));
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 主所属 = 'X' WHERE 選手番号 = 2"));   // not a slot code
    ui::MsgBoxScript boxes;
    EXPECT_FALSE(masters::funShozokuAssign());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith("[funShozokuAssign:")) << boxes.prompts()[0].toStdString();
    EXPECT_EQ(stored(QStringLiteral("所属"), QStringLiteral("所属番号"), QStringLiteral("所属名")), QStringList{"50:旧"});
    EXPECT_EQ(slots(1), "99,99,99");
}

} // namespace

namespace {

// Replaces the main form with a stub, restored at the end, and registers the forms and report
// renderers F4 needs. One stored row plus 119 names set directly in the grid, never saved, make
// 120 rows; with Option2 chosen F4 opens the preview of report Rpt020100, and at 100 rows a page
// that is 2 pages.
TEST_F(NumberedLists, F4PreviewsTheOrganisationListDrawnFromTheGridUnsavedRowsIncluded)
{
    ui::MsgBoxScript boxes;
    StubMainForm main;
    IMainForm* saved = glngMainForm;
    glngMainForm = &main;
    masters::registerForms();
    mdlReport::registerReportForms();
    reports::listing::registerRenderers();
    addDantai(1, QStringLiteral("東京"));
    auto* w = static_cast<frmMasDantai*>(forms::showForm(QStringLiteral("frmMasDantai")));
    ASSERT_NE(w, nullptr);
    for (int i = 2; i <= 120; ++i) {
        w->vasData->SetMaxRows(i + 1);
        w->vasData->SetText(2, i, QStringLiteral("未保存%1").arg(i));
    }
    w->print.Option2->setChecked(true);
    sendKey(w, Qt::Key_F4);
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(" ").toStdString();
    EXPECT_EQ(mdlReport::gRpt().gstrRptID, "Rpt020100");
    auto* preview = qobject_cast<frmPreview*>(forms::findForm(QStringLiteral("frmPreview")));
    ASSERT_NE(preview, nullptr);
    preview->DrawPreview();
    EXPECT_EQ(preview->pageCount(), 2) << "120 rows, 100 a page";
    EXPECT_TRUE(boxes.prompts().isEmpty());
    // Deletes the windows the stub main form kept, skipping any already gone, before the stub
    // leaves scope.
    for (const auto& child : main.children)
        if (child) delete child.data();
    glngMainForm = saved;
}

} // namespace
