/*
 * Exercises the point-settings window frmSetPoint. Its option groups and Check1 mirror columns of
 * 大会設定, cmbPoint lists point tables 01 to 99 by their SWPNT names, and the 20 boxes in FLD plus
 * the name box FLDV show the chosen table. Each box is checked and formatted when focus leaves it.
 * SaveData writes the options and the shown table together under locks 1006 and 1021, and chkSave
 * reports unsaved edits before a close or a change of table. The fixture stores tables 5, 7 and
 * 120 before each test.
 */
#include "frmSetTaikai_support.h"

#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"
#include "settings/frmSetPoint.h"
#include "settings/optiongroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kChanged = QStringLiteral("内容が変更されています。保存しますか？");

// The operator leaves a box after typing into it.
void leave(QLineEdit* box, const QString& text)
{
    box->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

class PointTables : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        meet->insert(QStringLiteral("SWPNT"), {{"FLDA", 5}, {"FLDB", 10}, {"FLDC", 8.5}, {"FLDV", "関東"}});
        meet->insert(QStringLiteral("SWPNT"), {{"FLDA", 7}, {"FLDB", 3}, {"FLDV", ""}});
        meet->insert(QStringLiteral("SWPNT"), {{"FLDA", 120}, {"FLDB", 1}, {"FLDV", "範囲外"}});
    }
    QVariant column(const char* name)
    {
        return meet->scalar(QStringLiteral("SELECT ") + QString::fromUtf8(name) + QStringLiteral(" FROM 大会設定"));
    }
    QString table(int n)
    {
        // Joins FLDB, FLDC, FLDU and FLDV of one table; a Null FLDU shows as "-".
        return meet->scalar(QStringLiteral("SELECT FLDB || '/' || FLDC || '/' || coalesce(FLDU, '-') || '/' || FLDV FROM SWPNT WHERE FLDA = ?"),
                            {n})
            .toString();
    }
    static QStringList boxes(const frmSetPoint& f)
    {
        QStringList out;
        for (QLineEdit* b : f.FLD)
            out << b->text();
        return out;
    }
};

} // namespace

TEST_F(PointTables, LoadListsTables1To99AndShowsTable01)
{
    // Sets the stored options: FLDC 3 for optSex, FLDE 2 for optJuni, a Null iLMode1 for optClass,
    // and P4Relay -1, which checks Check1.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET FLDC = 3, FLDE = 2, iLMode1 = NULL, P4Relay = -1"));
    ui::MsgBoxScript msgs;
    frmSetPoint f;
    EXPECT_TRUE(msgs.shown().empty());
    EXPECT_EQ(f.optCode->code(), 1);
    EXPECT_EQ(f.optSex->code(), 3);
    EXPECT_EQ(f.optJuni->code(), 2);
    EXPECT_EQ(f.optClass->code(), 1);   // Null reads as 1
    EXPECT_TRUE(f.Check1->isChecked());
    // The list always holds 99 entries. A number whose table holds a name shows that name after a
    // space, and the others show only their two digits.
    ASSERT_EQ(f.cmbPoint->count(), 99);
    EXPECT_EQ(f.cmbPoint->itemText(0), QStringLiteral("01"));
    EXPECT_EQ(f.cmbPoint->itemText(4), QStringLiteral("05 関東"));
    EXPECT_EQ(f.cmbPoint->itemText(6), QStringLiteral("07 "));   // an empty name keeps its blank
    EXPECT_EQ(f.cmbPoint->itemText(98), QStringLiteral("99"));
    EXPECT_EQ(f.cmbPoint->currentIndex(), 0);
    // Table 1 has no row, so each box shows 0.0 and the name is empty.
    EXPECT_EQ(boxes(f), QStringList(20, QStringLiteral("0.0")));
    EXPECT_EQ(f.FLDV->text(), QString());

    // Choosing table 5 loads its stored FLDB and FLDC into the first two boxes.
    f.cmbPoint->setCurrentIndex(4);
    QStringList expected(20, QStringLiteral("0.0"));
    expected[0] = QStringLiteral("10.0");
    expected[1] = QStringLiteral("8.5");
    EXPECT_EQ(boxes(f), expected);
    EXPECT_EQ(f.FLDV->text(), QStringLiteral("関東"));
    f.cmbPoint->setCurrentIndex(6);
    EXPECT_EQ(f.FLDV->text(), QString());
    EXPECT_TRUE(msgs.shown().empty());
}

TEST_F(PointTables, LeavingABoxChecksAndFormatsItsValue)
{
    frmSetPoint f;
    // Accepted values are shown with one decimal, so 12.25 becomes 12.3. Empty, negative, 1000 or
    // non-numeric input brings up the out-of-range box and resets the box to 0.0.
    const struct { const char* typed; const char* shown; bool refused; } cases[] = {
        {"7", "7.0", false}, {"999.9", "999.9", false}, {"0", "0.0", false}, {"12.25", "12.3", false},
        {"", "0.0", true},   {"-1", "0.0", true},       {"1000", "0.0", true}, {"abc", "0.0", true},
    };
    for (const auto& c : cases) {
        ui::MsgBoxScript msgs;
        leave(f.FLD[3], QString::fromUtf8(c.typed));
        EXPECT_EQ(f.FLD[3]->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(msgs.prompts(), c.refused ? QStringList{QStringLiteral("入力範囲外です。")} : QStringList()) << c.typed;
    }

    ui::MsgBoxScript msgs;
    // 25 full-width characters fill the name box. A 26th character is refused and cut off.
    leave(f.FLDV, QStringLiteral("あ").repeated(25) + QStringLiteral("A"));
    EXPECT_EQ(msgs.prompts(), QStringList{QStringLiteral("入力範囲外です。")});
    EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("文字入力チェック"));
    EXPECT_EQ(f.FLDV->text(), QStringLiteral("あ").repeated(25));
    msgs.clear();
    leave(f.FLDV, QStringLiteral("A") + QStringLiteral("あ").repeated(25));   // a double-byte character cut in half
    // With a single-width character in front, only 24 full-width characters fit, and a space pads
    // the half that would have been split.
    EXPECT_EQ(f.FLDV->text(), QStringLiteral("A") + QStringLiteral("あ").repeated(24) + QLatin1Char(' '));
}

TEST_F(PointTables, SaveWritesTheOptionsAndTheShownTableTogether)
{
    frmSetPoint f;
    f.optKyogi->button(3)->click();
    f.optKeta->button(2)->click();
    f.Check1->click();
    // Index 11 is table 12, which has no row yet.
    f.cmbPoint->setCurrentIndex(11);   // table 12 does not exist yet
    leave(f.FLD[0], QStringLiteral("20"));
    leave(f.FLD[19], QStringLiteral("0.5"));
    leave(f.FLDV, QStringLiteral("九州  "));
    {
        ui::MsgBoxScript msgs;
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        // The F5 press goes to a point box, but the save still runs.
        QApplication::sendEvent(f.FLD[4], &f5);   // the window sees the key before the box
        EXPECT_EQ(msgs.prompts(), QStringList{QStringLiteral("設定内容を保存しました。")});
    }
    EXPECT_EQ(column("FLDD").toInt(), 3);
    EXPECT_EQ(column("FLDF").toInt(), 2);
    EXPECT_EQ(column("P4Relay").toInt(), -1);
    // The first box is stored in FLDB, the second in FLDC and the twentieth in FLDU. The trailing
    // spaces of the name are dropped.
    EXPECT_EQ(table(12), QStringLiteral("20.0/0.0/0.5/九州"));
    EXPECT_EQ(f.cmbPoint->itemText(11), QStringLiteral("12 九州"));   // the list shows the new name
    // Both locks are back to 0 after the save.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT SUM(フラグ) FROM ACCESS_TABLE WHERE 番号 IN (1006, 1021)")).toInt(), 0);
    {   // opened again: the saved options and table
        frmSetPoint g;
        EXPECT_EQ(g.optKyogi->code(), 3);
        EXPECT_EQ(g.optKeta->code(), 2);
        EXPECT_TRUE(g.Check1->isChecked());
        g.cmbPoint->setCurrentIndex(11);
        EXPECT_EQ(g.FLDV->text(), QStringLiteral("九州"));
        EXPECT_EQ(g.FLD[0]->text(), QStringLiteral("20.0"));
        EXPECT_EQ(g.FLD[19]->text(), QStringLiteral("0.5"));
    }

    // a table without any entry is still added by saving it
    f.cmbPoint->setCurrentIndex(2);
    {
        ui::MsgBoxScript msgs;
        ASSERT_TRUE(f.SaveData());
    }
    EXPECT_EQ(table(3), QStringLiteral("0.0/0.0/0.0/"));
    // an existing table is edited in place, numbers outside 1 to 99 are never offered
    f.cmbPoint->setCurrentIndex(4);
    leave(f.FLD[1], QStringLiteral("9"));
    {
        ui::MsgBoxScript msgs;
        ASSERT_TRUE(f.SaveData());
    }
    EXPECT_EQ(table(5), QStringLiteral("10.0/9.0/0.0/関東"));
    // Three seeded tables plus tables 12 and 3 make five; table 5 was updated in place.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM SWPNT")).toInt(), 5);
}

TEST_F(PointTables, EitherLockHeldElsewhereRefusesTheWholeSave)
{
    frmSetPoint f;
    f.optSex->button(2)->click();
    f.cmbPoint->setCurrentIndex(4);
    leave(f.FLD[0], QStringLiteral("50"));
    const struct { const char* lock; const char* message; } cases[] = {
        {"take:1006", "他の処理でポイント設定の登録中です。\r\nこの登録処理は中断します。ご確認ください。"},
        {"take:1021", "他の処理で大会設定の登録中です。\r\nこの登録処理は中断します。ご確認ください。"},
    };
    for (const auto& c : cases) {
        // Another process takes one lock, and the save is refused with the message for that lock.
        ASSERT_EQ(otherTerminal(QString::fromLatin1(c.lock), meet->path()), 0);
        ui::MsgBoxScript msgs;
        EXPECT_FALSE(f.SaveData());
        EXPECT_EQ(msgs.prompts(), QStringList{QString::fromUtf8(c.message)});
        // neither the options nor the table were written
        EXPECT_EQ(column("FLDC").toInt(), 1);
        EXPECT_EQ(table(5), QStringLiteral("10.0/8.5/-/関東"));
        // Frees every lock so the next case sees only its own held lock.
        meet->exec(QStringLiteral("UPDATE ACCESS_TABLE SET フラグ = 0"));
    }
}

TEST_F(PointTables, UnsavedOptionsPointsOrNamesAreNeverDroppedWithoutAQuestion)
{
    {   // untouched, and a Null relay flag counts as unchanged
        // A Null relay flag loads unchecked and is not counted as an edit.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET P4Relay = NULL"));
        frmSetPoint f;
        f.show();
        EXPECT_FALSE(f.Check1->isChecked());
        ui::MsgBoxScript msgs;
        EXPECT_TRUE(f.close());
        EXPECT_TRUE(msgs.shown().empty());
    }
    {   // only a point box edited: asked; No drops it
        frmSetPoint f;
        f.show();
        leave(f.FLD[2], QStringLiteral("4"));
        ui::MsgBoxScript msgs;
        msgs.answer(ui::vbCancel);
        // An edited point box alone is enough to raise the question, and Cancel keeps the window
        // open.
        EXPECT_FALSE(f.close());
        ASSERT_EQ(msgs.prompts(), QStringList{kChanged});
        EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("Warning"));
        msgs.answer(ui::vbNo);
        // No closes without writing, so table 1 still has no row.
        EXPECT_TRUE(f.close());
        EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM SWPNT WHERE FLDA = 1")).toInt(), 0);
    }
    {   // options changed after a save: still asked, and Yes (F10) stores them
        frmSetPoint f;
        f.show();
        ui::MsgBoxScript msgs;
        ASSERT_TRUE(f.SaveData());
        // Right after a save nothing counts as unsaved.
        EXPECT_FALSE(f.chkSave());
        f.optClass->button(2)->click();
        leave(f.FLDV, QStringLiteral("名前"));
        msgs.clear();
        msgs.answer(ui::vbYes);
        // The end button raises the question, and Yes stores both the option and the table's name
        // before the window closes.
        f.CmdEnd->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(msgs.prompts().value(0), kChanged);
        EXPECT_EQ(column("iLMode1").toInt(), 2);
        EXPECT_EQ(table(1), QStringLiteral("0.0/0.0/0.0/名前"));
    }
    {   // choosing another table with edits asks first; Cancel stays on the edited one
        frmSetPoint f;
        f.cmbPoint->setCurrentIndex(4);
        leave(f.FLD[0], QStringLiteral("11"));
        ui::MsgBoxScript msgs;
        msgs.answer(ui::vbCancel);
        // Choosing another table with an unsaved edit asks first. Cancel restores the edited table
        // and keeps its boxes.
        f.cmbPoint->setCurrentIndex(6);
        EXPECT_EQ(msgs.prompts(), QStringList{kChanged});
        EXPECT_EQ(f.cmbPoint->currentIndex(), 4);
        EXPECT_EQ(f.FLD[0]->text(), QStringLiteral("11.0"));
        msgs.answer(ui::vbYes);
        // Yes saves table 5 and then shows table 7, whose first box is its stored 3.
        f.cmbPoint->setCurrentIndex(6);
        EXPECT_EQ(f.cmbPoint->currentIndex(), 6);
        EXPECT_EQ(table(5), QStringLiteral("11.0/8.5/0.0/関東"));
        EXPECT_EQ(f.FLD[0]->text(), QStringLiteral("3.0"));
    }
}

TEST_F(PointTables, ClearingComputedPointsAsksAndEmptiesThemOnYes)
{
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
    meet->addEvent(2, 2, 2, QStringLiteral("自由形"), QStringLiteral("50m"));
    // Marks both events as computed and gives each points table one row, so a clear has something
    // to empty.
    meet->exec(QStringLiteral("UPDATE プログラム SET 計算 = -1"));
    meet->insert(QStringLiteral("SWPTOT"), {{"FLDA", 1}, {"FLDB", 1}, {"FLDC", "A"}, {"FLDD", 10}});
    meet->insert(QStringLiteral("SWRSTN"), {{"FLDA", 1}, {"FLDB", 1}, {"FLDC", 1}, {"FLDD", 10}});
    // Reports the row counts of the two tables and the number of events still marked as computed,
    // joined with slashes.
    auto state = [this] {
        return meet->scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM SWPTOT) || '/' || (SELECT COUNT(*) FROM SWRSTN) "
                                           "|| '/' || (SELECT COUNT(*) FROM プログラム WHERE 計算 = -1)"))
            .toString();
    };
    frmSetPoint f;
    {
        ui::MsgBoxScript msgs;
        msgs.answer(ui::vbNo);
        // The clear asks first, and No leaves the points and the marks as they are.
        f.cmdClear->click();
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("ポイントクリア"));
        EXPECT_TRUE(msgs.shown()[0].prompt.endsWith(QStringLiteral("\r\n\r\nクリア処理を行います。よろしいですか？")));
    }
    EXPECT_EQ(state(), QStringLiteral("1/1/2"));
    {
        ui::MsgBoxScript msgs;
        msgs.answer(ui::vbYes);
        f.cmdClear->click();
        // The second box confirms the clear.
        EXPECT_EQ(msgs.prompts().value(1), QStringLiteral("ポイントをクリアしました。"));
    }
    EXPECT_EQ(state(), QStringLiteral("0/0/0"));
}

TEST_F(PointTables, ABrokenSettingsRowStopsTheLoadAndNoSaveWritesAnything)
{
    {   // a code its group has no button for: the load stops before the list
        // FLDD 0 has no button in its group, so the load stops with a Form_Load message before the
        // table list is filled.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET FLDD = 0"));
        ui::MsgBoxScript msgs;
        frmSetPoint f;
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_TRUE(msgs.prompts()[0].startsWith(QStringLiteral("[Form_Load:")));
        EXPECT_EQ(f.cmbPoint->count(), 0);
        f.optCode->button(2)->click();
        msgs.clear();
        // A save after that failed load is refused with its own message and leaves FLDB as stored.
        EXPECT_FALSE(f.SaveData());
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_TRUE(msgs.prompts()[0].startsWith(QStringLiteral("[funPointUpdate:"))) << msgs.prompts()[0].toStdString();
        EXPECT_EQ(column("FLDB").toInt(), 1);
    }
    {   // no settings row: two boxes on loading, every save refused, closing asks nothing
        // Without a settings row, the second box on loading reports it. Every later save repeats
        // that message, and closing reports it from chkSave and still closes.
        meet->exec(QStringLiteral("DELETE FROM 大会設定"));
        ui::MsgBoxScript msgs;
        frmSetPoint f;
        EXPECT_EQ(msgs.prompts().value(1), QStringLiteral("[Form_Load:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
        f.show();
        msgs.clear();
        EXPECT_FALSE(f.SaveData());
        EXPECT_EQ(msgs.prompts(), QStringList{QStringLiteral("[Form_Load:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。")});
        msgs.clear();
        EXPECT_TRUE(f.close());
        EXPECT_EQ(msgs.prompts(), QStringList{QStringLiteral("[chkSave:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。")});
        EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM SWPNT")).toInt(), 3);
    }
}
