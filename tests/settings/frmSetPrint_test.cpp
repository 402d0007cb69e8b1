/*
 * Drives the print-options window frmSetPrint against a fresh meet and checks what it loads,
 * shows, asks and writes. Each test seeds the 大会設定 row, the 新記録名称 names or the 加盟団体 table, then
 * builds a window and clicks option groups (optPrint[n]->button(k)) or picks combo entries. It
 * then calls Save_Data, chkSave or close while a ui::MsgBoxScript records every box and supplies
 * scripted answers. Results are read back from the database through the PrintOptions helpers, so
 * checks see stored columns rather than the window's own copy. Lock and federation-list cases rely
 * on the second terminal and the CP932 list files in SettingsTest's program folder.
 */
#include "frmSetTaikai_support.h"

#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"
#include "settings/frmSetPrint.h"
#include "settings/optiongroup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The close question, matched exactly so a test can tell it apart from the error boxes a save may
// raise.
const QString kChanged = QStringLiteral("内容が変更されています。保存しますか？");
// The notice a successful save shows; a test that expects exactly this one prompt proves no other
// box came up.
const QString kSaved = QStringLiteral("設定内容を保存しました。");

// Read-back helpers over SettingsTest's meet, so each check looks at the stored data and not at
// the window.
class PrintOptions : public SettingsTest {
protected:
    // Reads one column of the settings row; the name is pasted into the SQL, so only the tests'
    // literal column names are passed.
    QVariant column(const char* name)
    {
        return meet->scalar(QStringLiteral("SELECT ") + QString::fromUtf8(name) + QStringLiteral(" FROM 大会設定"));
    }
    // Joins every federation as "number=name" with '|', ordered by number, so a whole table
    // compares as one string. For example, list lines "01北海道" and "13  東京  " come back as
    // "1=北海道|13=東京".
    QString federations()
    {
        return meet->scalar(QStringLiteral("SELECT group_concat(加盟団体番号 || '=' || 加盟団体名称, '|') FROM "
                                           "(SELECT * FROM 加盟団体 ORDER BY 加盟団体番号)"))
            .toString();
    }
    // Lists each entry as "text/data", so the blank entry with data 0 reads "/0".
    static QStringList items(QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i) + QLatin1Char('/') + c->itemData(i).toString();
        return out;
    }
    // findText gives -1 for an unknown text, which clears the selection instead of failing the
    // test.
    static void choose(QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text)); }
};

} // namespace

TEST_F(PrintOptions, LoadShowsTheStoredCodesAndListsGeneralAndClassRecordLines)
{
    // Stored codes for the options, a NULL 団体名, and upper and lower record lines -2 and 2, which
    // the lists below should resolve to 日本 and the second class slot.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 学校 = 3, ラップ = 2, 団体名 = NULL, 新記録上段 = -2, 新記録下段 = 2"));
    // Keeps only general names 1 and 2, then adds two class-category names under different
    // categories and numbers.
    meet->exec(QStringLiteral("DELETE FROM 新記録名称 WHERE 記録名称番号 > 2"));
    meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 1}, {"記録名称番号", 3}, {"記録名称", "県"}});
    meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 2}, {"記録名称番号", 1}, {"記録名称", "市"}});
    // Created before the window so that any box raised during load is recorded.
    ui::MsgBoxScript boxes;
    frmSetPrint f;
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('/').toStdString();
    EXPECT_EQ(f.optPrint[6]->code(), 3);
    EXPECT_EQ(f.optPrint[7]->code(), 2);
    // Each option group shows its column's stored code; 団体名 is NULL here, and the group still
    // reads 1.
    EXPECT_EQ(f.optPrint[5]->code(), 1);   // Null reads as 1
    EXPECT_EQ(f.optPrint[4]->code(), 2);
    EXPECT_EQ(f.optPrint[8]->code(), 2);
    // Blank entry first with data 0, then general names carrying negative numbers (世界 -1, 日本 -2),
    // then class slots with positive numbers. A stored -2 therefore selects 日本 and a stored 2
    // selects ｸﾗｽ対象 2. Three class slots appear although only two class names exist, so the slots
    // are not one per stored name.
    const QStringList expected = {"/0", "世界/-1", "日本/-2", "ｸﾗｽ対象 1/1", "ｸﾗｽ対象 2/2", "ｸﾗｽ対象 3/3"};
    EXPECT_EQ(items(f.Combo1), expected);
    EXPECT_EQ(items(f.Combo2), expected);
    EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("日本"));
    // Text1 shows the reading of the chosen general name; a class slot has no reading, so Text2
    // stays empty.
    EXPECT_EQ(f.Text1->text(), QStringLiteral("NR"));
    EXPECT_EQ(f.Combo2->currentText(), QStringLiteral("ｸﾗｽ対象 2"));
    EXPECT_EQ(f.Text2->text(), QString());
    EXPECT_TRUE(f.Text1->isReadOnly());

    // without class categories only the blank entry and the general names
    meet->exec(QStringLiteral("DELETE FROM 新記録名称 WHERE 記録区分番号 > 0"));
    frmSetPrint g;
    EXPECT_EQ(items(g.Combo1), QStringList({"/0", "世界/-1", "日本/-2"}));
    // a stored class line no entry carries leaves the list without a choice
    EXPECT_EQ(g.Combo2->currentIndex(), -1);
    EXPECT_EQ(g.Text2->text(), QString());
    // such a list stops the save until an entry is chosen
    g.optPrint[7]->button(3)->click();
    boxes.clear();
    EXPECT_FALSE(g.Save_Data());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral("[Save_Data:")));
    EXPECT_EQ(column("ラップ").toInt(), 2);
    boxes.clear();
    // chkSave reports the pending option edit without a box, before it gets to check the lists.
    EXPECT_TRUE(g.chkSave());   // the option edit is found before the lists
    EXPECT_TRUE(boxes.shown().empty());
    // with no option edit the check reaches the list and ends in its error
    // box; closing then asks nothing
    g.optPrint[7]->button(2)->click();
    EXPECT_FALSE(g.chkSave());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral("[chkSave:")));
    EXPECT_EQ(boxes.shown()[0].buttons & 0x70, ui::vbCritical);
    g.show();
    boxes.clear();
    EXPECT_TRUE(g.close());
    EXPECT_FALSE(boxes.prompts().contains(kChanged));

    // a general record name without a reading
    meet->exec(QStringLiteral("UPDATE 新記録名称 SET カナ = NULL WHERE 記録区分番号 = 0 AND 記録名称番号 = 1"));
    boxes.clear();
    choose(g.Combo1, QStringLiteral("世界"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral("[funCombo:")));
    EXPECT_EQ(g.Text1->text(), QString());
}

TEST_F(PrintOptions, SaveWritesOnlyTheChangedColumnsAndReloadsItsCopy)
{
    frmSetPrint f;
    // 学校 goes to code 4, iStartListPrint to 2, and the upper line to 日本 with its reading NR.
    f.optPrint[6]->button(4)->click();
    f.optPrint[9]->button(2)->click();
    choose(f.Combo1, QStringLiteral("日本"));
    EXPECT_EQ(f.Text1->text(), QStringLiteral("NR"));
    // another terminal changes a column this window did not touch
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名印刷 = 2, 新記録下段 = -1"));
    {
        ui::MsgBoxScript boxes;
        f.Command1->click();
        EXPECT_EQ(boxes.prompts(), QStringList{kSaved});
    }
    EXPECT_EQ(column("学校").toInt(), 4);
    EXPECT_EQ(column("iStartListPrint").toInt(), 2);
    EXPECT_EQ(column("新記録上段").toInt(), -2);
    EXPECT_EQ(column("新記録上段カナ").toString(), QStringLiteral("NR"));
    EXPECT_EQ(column("大会名印刷").toInt(), 2);
    EXPECT_EQ(column("新記録下段").toInt(), -1);
    // The lock flag is back at 0, so the save released what it took.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT フラグ FROM ACCESS_TABLE WHERE 番号 = 1021")).toInt(), 0);

    // a class slot stores its number and an empty reading
    meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 1}, {"記録名称番号", 1}, {"記録名称", "県"}});
    // The new window picks up the outside writes too: optPrint[1] shows 大会名印刷 = 2, and Combo2
    // shows 世界 for the stored -1.
    frmSetPrint g;
    // the window opened again shows what was saved
    EXPECT_EQ(g.optPrint[6]->code(), 4);
    EXPECT_EQ(g.optPrint[9]->code(), 2);
    EXPECT_EQ(g.optPrint[1]->code(), 2);
    EXPECT_EQ(g.Combo1->currentText(), QStringLiteral("日本"));
    EXPECT_EQ(g.Combo2->currentText(), QStringLiteral("世界"));
    // Class slot 1 now has a class name, and choosing it leaves the reading empty; the save stores
    // 1 and an empty reading.
    choose(g.Combo2, QStringLiteral("ｸﾗｽ対象 1"));
    EXPECT_EQ(g.Text2->text(), QString());
    {
        ui::MsgBoxScript boxes;
        ASSERT_TRUE(g.Save_Data()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(column("新記録下段").toInt(), 1);
    EXPECT_EQ(column("新記録下段カナ").toString(), QString());
    // saved: nothing left to ask about, and a second save writes nothing
    EXPECT_FALSE(g.chkSave());
    // An outside write after the save; since no column differs from the window's copy, the second
    // save leaves 新記録下段 at 5.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 新記録下段 = 5, 学校 = 1"));
    {
        ui::MsgBoxScript boxes;
        ASSERT_TRUE(g.Save_Data()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(column("新記録下段").toInt(), 5);
}

TEST_F(PrintOptions, ANumberingSwitchReloadsTheFederationsInTheSameTransaction)
{
    // Each list line is a two-digit number followed by the name; surrounding spaces are trimmed,
    // so "13  東京  " stores 13=東京. One list is read for each numbering choice.
    writeCp932(programDir() + QStringLiteral("/OLDNO.txt"), QStringLiteral("01北海道\r\n13  東京  \r\n"));
    writeCp932(programDir() + QStringLiteral("/NEWNO.txt"), QStringLiteral("01北海道連盟\r\n02青森\r\n"));
    meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 40}, {"加盟団体名称", "福岡"}});
    // The meet starts on numbering 2, so only a switch of optPrint[8] reloads the table.
    ASSERT_EQ(column("iUseDantai").toInt(), 2);

    frmSetPrint f;
    ui::MsgBoxScript boxes;
    // saving without a switch leaves the table alone
    ASSERT_TRUE(f.Save_Data());
    EXPECT_EQ(federations(), QStringLiteral("40=福岡"));

    // Button 1 switches to the list that gives "1=北海道|13=東京" and replaces every federation, 40
    // included; button 2 switches back to the other list.
    f.optPrint[8]->button(1)->click();
    ASSERT_TRUE(f.Save_Data());
    EXPECT_EQ(federations(), QStringLiteral("1=北海道|13=東京"));
    EXPECT_EQ(column("iUseDantai").toInt(), 1);
    f.optPrint[8]->button(2)->click();
    ASSERT_TRUE(f.Save_Data());
    EXPECT_EQ(federations(), QStringLiteral("1=北海道連盟|2=青森"));
    EXPECT_EQ(column("iUseDantai").toInt(), 2);

    // a bad list rolls everything back, the other changed columns included
    writeCp932(programDir() + QStringLiteral("/OLDNO.txt"), QStringLiteral("01北海道\r\n3岩手\r\n"));
    f.optPrint[8]->button(1)->click();
    f.optPrint[1]->button(2)->click();
    boxes.clear();
    EXPECT_FALSE(f.Save_Data());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[Save_Data:"))) << boxes.shown()[0].prompt.toStdString();
    EXPECT_EQ(federations(), QStringLiteral("1=北海道連盟|2=青森"));
    EXPECT_EQ(column("iUseDantai").toInt(), 2);
    EXPECT_EQ(column("大会名印刷").toInt(), 1);
    // Because the window keeps the choice, a later save tries the switch again.
    EXPECT_EQ(f.optPrint[8]->code(), 1);   // the window still shows the new choice

    // a missing or empty list is named with what to do, and nothing is saved
    const QString oldList = QDir::toNativeSeparators(programDir() + QStringLiteral("/OLDNO.txt"));
    // First the list is missing, then present but holding only blank or whitespace lines. Each
    // case gets its own first line, the path on a line of its own, and a closing request to save
    // again.
    for (const bool missing : {true, false}) {
        QFile::remove(oldList);
        if (!missing)
            writeCp932(oldList, QStringLiteral("\r\n  \r\n"));
        boxes.clear();
        EXPECT_FALSE(f.Save_Data());
        ASSERT_EQ(boxes.shown().size(), 1u) << missing;
        const QString prompt = boxes.shown()[0].prompt;
        EXPECT_TRUE(prompt.startsWith(missing ? QStringLiteral("加盟団体の一覧ファイルがありません。\r\n")
                                              : QStringLiteral("加盟団体の一覧ファイルに団体が書かれていません。\r\n")))
            << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(oldList + QStringLiteral("\r\n"))) << prompt.toStdString();
        EXPECT_TRUE(prompt.endsWith(QStringLiteral("もう一度保存してください。"))) << prompt.toStdString();
        EXPECT_EQ(federations(), QStringLiteral("1=北海道連盟|2=青森"));
        EXPECT_EQ(column("iUseDantai").toInt(), 2);
        EXPECT_EQ(column("大会名印刷").toInt(), 1);
    }
}

TEST_F(PrintOptions, ALockHeldElsewhereRefusesTheSaveAndWritesNothing)
{
    frmSetPrint f;
    // 学校 is edited to code 2 before the other process takes the lock, so the save has something to
    // write.
    f.optPrint[6]->button(2)->click();
    ASSERT_EQ(otherTerminal(QStringLiteral("take:1021"), meet->path()), 0);
    ui::MsgBoxScript boxes;
    EXPECT_FALSE(f.Save_Data());
    // The refusal is the only box, with no error prefix; 学校 remaining 1 shows the lock was checked
    // before any write.
    EXPECT_EQ(boxes.prompts(),
              QStringList{QStringLiteral("他の処理で大会設定の登録中です。\r\nこの登録処理は中断します。ご確認ください。")});
    EXPECT_EQ(column("学校").toInt(), 1);

    // closing asks, Yes fails on the lock, and the window stays open
    f.show();
    boxes.clear();
    boxes.answer(ui::vbYes);
    // Yes runs the save, which fails on the lock with a second box, so close returns false and the
    // window stays.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(boxes.prompts().value(0), kChanged);
    EXPECT_EQ(boxes.shown().size(), 2u);
    // No drops the edit, so the window closes even though the lock is still held elsewhere.
    ui::MsgBoxScript quiet;
    quiet.answer(ui::vbNo);
    EXPECT_TRUE(f.close());
}

TEST_F(PrintOptions, ClosingAsksOnlyAboutUnsavedOptions)
{
    {   // untouched: no question
        // A window with no edits closes without any box.
        frmSetPrint f;
        f.show();
        ui::MsgBoxScript boxes;
        EXPECT_TRUE(f.close());
        EXPECT_TRUE(boxes.shown().empty());
    }
    {   // Cancel keeps the window, No drops the edit
        frmSetPrint f;
        f.show();
        // Changes ラップ; Cancel keeps the window open, and a second close answered No closes it
        // without storing the change.
        f.optPrint[7]->button(3)->click();
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbCancel);
        EXPECT_FALSE(f.close());
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Warning"));
        EXPECT_EQ(boxes.shown()[0].buttons & 7, ui::vbYesNoCancel);
        boxes.answer(ui::vbNo);
        EXPECT_TRUE(f.close());
        EXPECT_EQ(column("ラップ").toInt(), 1);
    }
    {   // F10 closes through the same question; Yes stores
        frmSetPrint f;
        f.show();
        // Picking 世界 on the lower list is the only edit; Yes saves it as -1 with its reading WR
        // before the window hides.
        choose(f.Combo2, QStringLiteral("世界"));
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbYes);
        f.CmdEnd->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(boxes.prompts(), QStringList{kChanged});
        EXPECT_EQ(column("新記録下段").toInt(), -1);
        EXPECT_EQ(column("新記録下段カナ").toString(), QStringLiteral("WR"));
    }
}

TEST_F(PrintOptions, TheParaSwitchIsWrittenAtOnceAndShownOnlyInParaMode)
{
    {
        frmSetPrint f;
        // Outside Paralympics mode the switch is hidden yet still shows code 2.
        EXPECT_TRUE(f.optPrint[10]->isHidden());
        EXPECT_EQ(f.optPrint[10]->code(), 2);
    }
    funINIWrite(QStringLiteral("Paralympics"), QStringLiteral("Mode"), QStringLiteral("yes"));
    frmSetPrint f;
    f.show();
    EXPECT_FALSE(f.optPrint[10]->isHidden());
    // The click writes Use to the INI file at once as the text "True", which also reads back as a
    // bool.
    f.optPrint[10]->button(1)->click();
    bool use = false;
    funINIRead(QStringLiteral("Paralympics"), QStringLiteral("Use"), use);
    EXPECT_TRUE(use);
    QString text;
    funINIRead(QStringLiteral("Paralympics"), QStringLiteral("Use"), text);
    EXPECT_EQ(text, QStringLiteral("True"));
    // not an edit the close question counts
    ui::MsgBoxScript boxes;
    // The switch is not an edit the close question counts, so closing asks nothing.
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(boxes.shown().empty());
    frmSetPrint again;
    // A new window reads the stored value back as code 1.
    EXPECT_EQ(again.optPrint[10]->code(), 1);
}

TEST_F(PrintOptions, AMeetWithoutASettingsRowIsReportedAndNothingIsAsked)
{
    meet->exec(QStringLiteral("DELETE FROM 大会設定"));
    ui::MsgBoxScript boxes;
    frmSetPrint f;
    // Load reports the missing row with a [Form_Load: prefix. The edit below then ends in the same
    // box on close, in place of the close question.
    const QString noRow = QStringLiteral("[Form_Load:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");
    ASSERT_FALSE(boxes.prompts().isEmpty());
    EXPECT_EQ(boxes.prompts().last(), noRow);
    f.show();
    f.optPrint[1]->button(2)->click();
    boxes.clear();
    EXPECT_TRUE(f.close());
    EXPECT_EQ(boxes.prompts(), QStringList{noRow});
}

TEST_F(PrintOptions, ExecutePreviewsTheMeetSettingsSheet)
{
    int drawn = 0;
    // A stub renderer counts draws, so the test sees the report run without producing real output.
    mdlReport::registerRenderer(QStringLiteral("Rpt010100"), [&drawn](mdlReport::RenderArgs&) {
        ++drawn;
        return 1;
    });
    {
        ui::MsgBoxScript msgs;
        frmSetPrint f;
        // Option2 is the choice that sends the report to a preview window; CmdExit then runs it.
        f.Option2->setChecked(true);
        f.CmdExit->click();
        EXPECT_TRUE(msgs.shown().empty()) << msgs.prompts().join('/').toStdString();
        EXPECT_EQ(mdlReport::gRpt().gstrRptID, QStringLiteral("Rpt010100"));
        EXPECT_GT(drawn, 0);
        // The preview is a top-level window that outlives the form, so it is deleted here before
        // the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("frmPreview"))
                w->deleteLater();
    }
    mdlReport::unregisterRenderer(QStringLiteral("Rpt010100"));
}
