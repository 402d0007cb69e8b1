// The competition hub on a small meet: the programme list's states and
// selection checks, the entry list's withdrawals between terminals, the
// print dialog's options and the timing-log viewer.
#include "../support/meetfixture.h"
#include "../support/stubmain.h"
#include "support/keys.h"
#include "support/layoutcheck.h"
#include "support/events.h"

#include "competition/competitionforms.h"
#include "competition/frmKSetEntryList.h"
#include "competition/frmKSetGame.h"
#include "competition/frmKSetPT.h"
#include "competition/frmPrintKyogi.h"
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/config/inifile.h"
#include "platform/text/cp932.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/print/backends.h"
#include "reports/mdlreport.h"
#include "reports/progformat/progformat.h"
#include "support/keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QHeaderView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A stand-in main window with the tool bar's two boxes.
class HubMain : public StubMainForm {
public:
    // The two tool-bar boxes and the event combo are plain members, so tests can read them after a
    // double click.
    QLineEdit* txtEvNo() override { return &ev; }
    QLineEdit* txtKumi() override { return &heat; }
    QComboBox* cmbProgLst() override { return &list; }
    int16_t getProgListindex(const QString& no) override
    {
        // Matches on the first three characters, trimmed; for example " 17 男子" matches "17" at
        // index 1, and no match gives -1.
        for (int i = 0; i < list.count(); ++i)
            if (list.itemText(i).left(3).trimmed() == no.trimmed())
                return int16_t(i);
        return -1;
    }
    QLineEdit ev, heat;
    QComboBox list;
};

class Hub : public StubMainTest<HubMain> {
protected:
    void SetUp() override
    {
        // Class divisions are switched off, so each test starts with the class column hidden
        // unless it turns them on.
        StubMainTest::SetUp();
        competition::registerForms();
        meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = 0"));
    }

    frmKSetGame* openList()
    {
        // Returns null when the shown form is not the programme list, which the tests assert
        // against.
        return dynamic_cast<frmKSetGame*>(forms::showForm(QString::fromUtf8(competition::kFrmKSetGame)));
    }
    static QStringList row(frmKSetGame* g, int r)
    {
        QStringList out;
        QTreeWidgetItem* it = g->lstView->topLevelItem(r);
        // One string per column, in column order, so whole rows can be compared with a
        // QStringList.
        for (int c = 0; c < frmKSetGame::ColCount; ++c)
            out << it->text(c);
        return out;
    }
    void select(frmKSetGame* g, std::initializer_list<int> rows)
    {
        g->lstView->clearSelection();
        for (int r : rows) {
            // NoUpdate moves the current item without clearing the selection built so far;
            // setSelected then adds the row. An empty list leaves nothing selected.
            g->lstView->setCurrentItem(g->lstView->topLevelItem(r), 0, QItemSelectionModel::NoUpdate);
            g->lstView->topLevelItem(r)->setSelected(true);
        }
    }

};

// ---- programme list ------------------------------------------------------

TEST_F(Hub, ProgrammeListShowsHeatResultPointAndPrintStates)
{
    // UID 5 shares number 4 with UID 40, to test the order of equal numbers.
    meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 2);
    meet->addEvent(20, 2, 2, QStringLiteral("平泳ぎ"), QStringLiteral("50m"), QStringLiteral("決勝"), 0, 1);
    meet->addEvent(30, 3, 3, QStringLiteral("メドレーリレー"), QStringLiteral("400m"), QStringLiteral("タイム決勝"), 0, 1);
    meet->addEvent(40, 4, 1, QStringLiteral("背泳ぎ"), QStringLiteral("200m"), QStringLiteral("予選"), 0, 1);
    meet->addEvent(5, 4, 1, QStringLiteral("背泳ぎ"), QStringLiteral("200m"), QStringLiteral("予選"), 0, 1);
    meet->addHeatRow(20, 1, 4, 7);                              // heat rows, no goal yet
    meet->addHeatRow(30, 1, 4, 7);
    meet->addHeatRow(30, 2, 3, 8, QStringLiteral("   58.12"));  // one goal in any heat
    meet->addHeatRow(40, 1, 50, 9);                             // only a reserve row
    // 計算 = -1 with a point value shows 済 in the point column, 計算 = 0 shows 未, and a Null point
    // shows blank.
    meet->exec(QStringLiteral("UPDATE プログラム SET Point = 1, 計算 = -1 WHERE UID = 20"));
    meet->exec(QStringLiteral("UPDATE プログラム SET Point = 2, 計算 = 0 WHERE UID = 30"));
    meet->exec(QStringLiteral("UPDATE プログラム SET Point = Null, 計算 = -1, 印刷用番号 = Null WHERE UID = 10"));

    frmKSetGame* g = openList();
    ASSERT_NE(g, nullptr);
    // Event 10 has no heat rows, so 班組 is 未 and 記録 is blank. Event 20 has rows without a goal,
    // giving 記録 未, and event 30 has one goal, giving 済. Event 10's cleared 印刷用番号 leaves the print
    // column blank.
    ASSERT_EQ(g->rowCount(), 5);
    // UID, №, 性別, 種目, 距離, 予決, ｸﾗｽ, 組, 班組, 記録, ﾎﾟｲﾝﾄ, 印刷
    EXPECT_EQ(row(g, 0), QStringList({"10", "1", "男子", "自由形", "100m", "予選", "", "2", "未", "", "", ""}));
    EXPECT_EQ(row(g, 1), QStringList({"20", "2", "女子", "平泳ぎ", "50m", "決勝", "", "1", "済", "未", "済", "2"}));
    EXPECT_EQ(row(g, 2), QStringList({"30", "3", "混合", "メドレーリレー", "400m", "タイム決勝", "", "1", "済", "済", "未", "3"}));
    // Two events with one number come in UID order.
    EXPECT_EQ(row(g, 3).mid(0, 2), QStringList({"5", "4"}));
    EXPECT_EQ(row(g, 4).mid(0, 2), QStringList({"40", "4"}));
    // A reserve-only row still counts as seeded.
    EXPECT_EQ(row(g, 4)[frmKSetGame::ColHan], "済");
    EXPECT_TRUE(g->lstView->isColumnHidden(frmKSetGame::ColClass));
}

TEST_F(Hub, TheProgrammeListShowsItsLastColumnWhole)
{
    // Tries both class settings, since the class column changes how many columns share the width.
    for (const int classes : {0, -1}) {
        meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = ?"), {classes});
        frmKSetGame* g = openList();
        ASSERT_NE(g, nullptr);
        // Activation and an event pass let the list lay out its columns before the edge is
        // measured.
        g->Form_Activate();
        QApplication::processEvents();
        const QHeaderView* h = g->lstView->header();
        // The right edge of the last column, its viewport position plus its width, must lie inside
        // the viewport.
        EXPECT_LE(h->sectionViewportPosition(frmKSetGame::ColCount - 1) + h->sectionSize(frmKSetGame::ColCount - 1),
                  g->lstView->viewport()->width())
            << classes;
        // Closed so the next round opens a fresh list with the other setting.
        g->close();
    }
}

TEST_F(Hub, AnEventWithEmptyFieldsDoesNotHideTheEventsAfterIt)
{
    meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"));
    meet->addEvent(20, 2, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
    // Nulls in kind, heat and round must neither raise a message box nor stop the rows that follow
    // from loading.
    meet->exec(QStringLiteral("UPDATE プログラム SET 種目 = Null, 組 = Null, 予決 = Null WHERE UID = 10"));
    ui::MsgBoxScript boxes;
    frmKSetGame* g = openList();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(row(g, 0)[frmKSetGame::ColKind], "");
    EXPECT_EQ(row(g, 1)[frmKSetGame::ColUID], "20");
}

TEST_F(Hub, ClassDivisionsWidenTheListAndNameTheClass)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "一般"}});
    meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 1, 1);
    meet->addEvent(20, 2, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"), 7, 1);
    frmKSetGame* g = openList();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->lstView->isColumnHidden(frmKSetGame::ColClass));
    // The class cell joins the number and the name with a colon.
    EXPECT_EQ(row(g, 0)[frmKSetGame::ColClass], "1:一般");
    EXPECT_EQ(row(g, 1)[frmKSetGame::ColClass], "");   // a class without a row
    // As wide as the class layout asks, wider when the columns need it.
    EXPECT_GE(g->width(), ui::twipsToPixels(11500));
}

TEST_F(Hub, SeedingCommandsCheckTheSelectionFirst)
{
    meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 1);
    meet->addEvent(20, 2, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("決勝"), 0, 1);
    meet->addEvent(30, 3, 1, QStringLiteral("平泳ぎ"), QStringLiteral("50m"), QStringLiteral("タイム決勝"), 0, 1);
    frmKSetGame* g = openList();
    ASSERT_NE(g, nullptr);
    struct Case {
        std::initializer_list<int> rows;
        bool finals;
        const char* message;   // "" when the command goes on
    };
    // Each case selects rows, runs preliminary or finals seeding, and expects the full message
    // text, with "" meaning the command went on. Preliminary seeding takes only 予選 and タイム決勝 rows.
    // Finals seeding takes exactly one row, which must not be タイム決勝.
    const Case cases[] = {
        {{}, false, "班組するﾌﾟﾛｸﾞﾗﾑを選択してください。"},
        {{0, 1}, false, "「予選」と「タイム決勝」のみ選択することが出来ます。"},
        {{0, 2}, false, ""},
        {{0, 1}, true, "決勝班組するﾌﾟﾛｸﾞﾗﾑを１つ選択してください。"},
        {{2}, true, "選択された予決は決勝班組することは出来ません。"},
        {{0}, true, ""},
        {{1}, true, ""},
    };
    for (const Case& c : cases) {
        ui::MsgBoxScript boxes;
        select(g, c.rows);
        if (c.finals)
            g->CmdKSetHan_Click();
        else
            g->CmdSetYHan_Click();
        // Messages are joined with '|' so a second, unexpected box also fails the case.
        EXPECT_EQ(boxes.prompts().join('|'), QString::fromUtf8(c.message)) << c.message;
    }
    // The last case left row 1, UID 20, selected.
    EXPECT_EQ(g->selectedUids(), QList<int32_t>({20}));
}

TEST_F(Hub, EmptyProgrammeRefusesTheLineUpAndADoubleClickFillsTheToolBar)
{
    frmKSetGame* g = openList();
    ASSERT_NE(g, nullptr);
    {
        ui::MsgBoxScript boxes;
        // With no events the line-up command only prompts, and a double click fills nothing.
        g->CmdKSetOrder_Click();
        EXPECT_EQ(boxes.prompts(), QStringList({"プログラム登録を行ってください。"}));
        g->lstView_DblClick();
        EXPECT_TRUE(main.ev.text().isEmpty());
    }
    meet->addEvent(10, 17, 1, QStringLiteral("自由形"), QStringLiteral("100m"));
    // The list holds "  3 男子" and " 17 男子", so the double click must move it to index 1 through
    // getProgListindex.
    main.list.addItems({QStringLiteral("  3 男子"), QStringLiteral(" 17 男子")});
    main.list.setCurrentIndex(0);
    // GetListUp reloads the rows so the event added after opening is shown.
    ASSERT_TRUE(g->GetListUp());
    g->lstView_DblClick();
    EXPECT_EQ(main.ev.text(), "17");
    EXPECT_EQ(main.heat.text(), "1");
    EXPECT_EQ(main.list.currentIndex(), 1);   // the event list follows the boxes
}

TEST_F(Hub, ClosingTheListClosesTheWindowsItOpened)
{
    meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"));
    frmKSetGame* g = openList();
    ASSERT_NE(g, nullptr);
    g->CmdEntryList_Click();
    // Two clicks give two entry-list windows, which the count of 2 below checks.
    g->CmdEntryList_Click();
    g->CmdPrintkyogi_Click();
    EXPECT_EQ(forms::openForms(QString::fromUtf8(competition::kFrmKSetEntryList)).size(), 2);
    ASSERT_NE(forms::findForm(QString::fromUtf8(competition::kFrmPrintKyogi)), nullptr);
    QPointer<QWidget> list = g;
    // F10 closes the list, and settle() lets the deferred closes and deletions run.
    sendKey(g->lstView, Qt::Key_F10);
    settle();
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(forms::openForms(QString::fromUtf8(competition::kFrmKSetEntryList)).isEmpty());
    EXPECT_EQ(forms::findForm(QString::fromUtf8(competition::kFrmPrintKyogi)), nullptr);
}

// ---- entry list ----------------------------------------------------------

class EntryList : public Hub {
protected:
    void SetUp() override
    {
        Hub::SetUp();
        meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"));
        meet->addEvent(20, 2, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("決勝"));
        meet->addSwimmer(12, QStringLiteral("山田太郎"));
        meet->addSwimmer(3, QStringLiteral("鈴木一郎"));
        meet->addSwimmer(40, QStringLiteral("佐藤花子"));
        meet->addSwimmer(41, QStringLiteral("田中"));
        // Swimmers 12 and 41 share a time; 3's 99:99.99 and 40's odd time show how unusual stored
        // times are listed.
        meet->addEntry(12, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral(" 1:01.00"));
        meet->addEntry(3, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("99:99.99"));
        meet->addEntry(40, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("   5#.50"));
        meet->addEntry(41, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral(" 1:01.00"));
        // 41's 平泳ぎ entry is outside this event and must stay untouched by saves.
        meet->addEntry(41, QStringLiteral("平泳ぎ"), QStringLiteral("100m"), QStringLiteral(" 1:20.00"));
        game = openList();
        ASSERT_NE(game, nullptr);
    }
    frmKSetEntryList* open(int row)
    {
        select(game, {row});
        return dynamic_cast<frmKSetEntryList*>(
            forms::showForm(QString::fromUtf8(competition::kFrmKSetEntryList), forms::Show::New));
    }
    QVariant flag(int swimmer, const char* stroke = "自由形")
    {
        // Reads one swimmer's 不参加 flag for one stroke, 自由形 by default.
        return meet->scalar(QStringLiteral("SELECT 不参加 FROM エントリー WHERE 選手番号 = ? AND 種目 = ?"),
                            {swimmer, QString::fromUtf8(stroke)});
    }
    static QStringList line(frmKSetEntryList* w, int i)
    {
        QTreeWidgetItem* it = w->lstView->topLevelItem(i);
        // Number, name and time columns, plus "x" when the withdrawal box is ticked.
        return {it->text(0), it->text(1), it->text(2), it->checkState(0) == Qt::Checked ? "x" : ""};
    }
    frmKSetGame* game = nullptr;
};

TEST_F(EntryList, ListsTheEventsEntriesInTimeOrderWithTheirTitle)
{
    frmKSetEntryList* w = open(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "ｴﾝﾄﾘｰ一覧( 1 男子 自由形 100m 予選 )");
    ASSERT_EQ(w->lstView->topLevelItemCount(), 4);
    // 40's stored "   5#.50" is shown as "   50.50" and comes first. Swimmer 3's 99:99.99 is shown
    // blank and sorted last.
    EXPECT_EQ(line(w, 0), QStringList({"   40", "佐藤花子", "   50.50", ""}));
    EXPECT_EQ(line(w, 1), QStringList({"   12", "山田太郎", " 1:01.00", ""}));
    EXPECT_EQ(line(w, 2), QStringList({"   41", "田中", " 1:01.00", ""}));
    EXPECT_EQ(line(w, 3), QStringList({"    3", "鈴木一郎", "", ""}));   // no time: last, blank
    // Label1 shows the count of listed entries, here 4.
    EXPECT_EQ(w->Label1->text(), "4");
    EXPECT_EQ(w->lstView->headerItem()->text(2), "ｴﾝﾄﾘｰﾀｲﾑ");

    // A final has no entries of its own: empty, nothing asked, nothing saved.
    frmKSetEntryList* f = open(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lstView->topLevelItemCount(), 0);
    EXPECT_EQ(f->Label1->text(), "0");
}

TEST_F(EntryList, SavesTheTickedBoxesByKeyAndAsksBeforeClosingWithChanges)
{
    frmKSetEntryList* w = open(0);
    ASSERT_NE(w, nullptr);
    // Row 2 is swimmer 41 in time order.
    w->lstView->topLevelItem(2)->setCheckState(0, Qt::Checked);   // 41
    {
        ui::MsgBoxScript boxes;
        w->CmdSave_Click();
        EXPECT_EQ(boxes.prompts(), QStringList({"設定内容を保存しました"}));
    }
    EXPECT_EQ(flag(41).toInt(), -1);
    // The save is keyed by swimmer and stroke, so 41's 平泳ぎ row keeps 0.
    EXPECT_EQ(flag(41, "平泳ぎ").toInt(), 0);   // the other event's entry is not touched
    EXPECT_EQ(flag(12).toInt(), 0);
    // Saving clears the changed mark, so the close that follows would not ask.
    EXPECT_FALSE(w->GetUPD());

    w->lstView->topLevelItem(0)->setCheckState(0, Qt::Checked);
    ui::MsgBoxScript boxes;
    // Cancel keeps the window: close() returns false and the tick stays pending.
    boxes.answer(ui::vbCancel);
    QPointer<QWidget> p = w;
    EXPECT_FALSE(w->close());
    // No closes without saving, which the later check that 40 is still 0 confirms.
    boxes.answer(ui::vbNo);
    EXPECT_TRUE(w->close());
    settle();
    EXPECT_EQ(boxes.prompts(), QStringList({"内容が変更されています。保存しますか？", "内容が変更されています。保存しますか？"}));
    EXPECT_EQ(flag(40).toInt(), 0);
}

TEST_F(EntryList, AnEventWhoseEntriesHadAllWithdrawnStillAsksAboutChanges)
{
    meet->exec(QStringLiteral("UPDATE エントリー SET 不参加 = -1"));
    frmKSetEntryList* w = open(0);
    ASSERT_NE(w, nullptr);
    // With every entry withdrawn the rows are still listed, but Label1 reads 0.
    EXPECT_EQ(w->Label1->text(), "0");
    // Unticking row 0, swimmer 40, is a change even though every box started ticked.
    w->lstView->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    ui::MsgBoxScript boxes;
    // Yes saves before closing, so 40 returns to 0.
    boxes.answer(ui::vbYes);
    EXPECT_TRUE(w->close());
    settle();
    EXPECT_EQ(boxes.prompts(), QStringList({"内容が変更されています。保存しますか？"}));
    EXPECT_EQ(flag(40).toInt(), 0);
}

TEST_F(EntryList, AnotherTerminalsChangeIsKeptOrAskedAbout)
{
    frmKSetEntryList* w = open(0);
    ASSERT_NE(w, nullptr);
    // Another terminal withdraws 12 after this window loaded.
    meet->exec(QStringLiteral("UPDATE エントリー SET 不参加 = -1 WHERE 選手番号 = 12"));
    w->lstView->topLevelItem(0)->setCheckState(0, Qt::Checked);   // 40, here
    {
        ui::MsgBoxScript boxes;
        w->CmdSave_Click();
        EXPECT_EQ(boxes.prompts(), QStringList({"設定内容を保存しました"}));
    }
    // A row changed only elsewhere is kept as stored and not written back, and the save reloads it
    // into view.
    EXPECT_EQ(flag(40).toInt(), -1);
    EXPECT_EQ(flag(12).toInt(), -1);   // not written back to 0
    EXPECT_EQ(line(w, 1)[3], "x");     // and now shown

    // Both terminals change 41: asked; No reloads what is stored.
    meet->exec(QStringLiteral("UPDATE エントリー SET 不参加 = -1 WHERE 選手番号 = 41 AND 種目 = '自由形'"));
    w->lstView->topLevelItem(2)->setCheckState(0, Qt::Checked);   // 41, here too
    w->lstView->topLevelItem(3)->setCheckState(0, Qt::Checked);   // 3, here only
    ui::MsgBoxScript boxes;
    // No writes nothing, so 3's local tick is lost and the list reloads what is stored, 41 ticked
    // from the other terminal.
    boxes.answer(ui::vbNo);
    w->CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList({"他の端末で内容が変更されています。上書きしますか？"}));
    EXPECT_EQ(flag(3).toInt(), 0);
    EXPECT_EQ(line(w, 3)[3], "");
    EXPECT_EQ(line(w, 2)[3], "x");
    EXPECT_FALSE(w->GetUPD());
}

TEST_F(EntryList, RelayEventsListTeams)
{
    meet->addEvent(30, 3, 1, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("タイム決勝"));
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 5}, {"チーム名", "Ａクラブ  "}, {"性別", 1},
                                                   {"種目", "リレー"}, {"距離", "400m"}, {"クラス番号", 0},
                                                   {"エントリータイム", " 4:01.00"}, {"不参加", 0}});
    // Reloads the programme list so the relay event added after opening becomes row 2.
    ASSERT_TRUE(game->GetListUp());
    ui::MsgBoxScript boxes;
    frmKSetEntryList* w = open(2);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->relay());
    ASSERT_EQ(w->lstView->topLevelItemCount(), 1);
    // Team number right-aligned to five places and the team name without its trailing blanks.
    EXPECT_EQ(line(w, 0), QStringList({"    5", "Ａクラブ", " 4:01.00", ""}));
    w->lstView->topLevelItem(0)->setCheckState(0, Qt::Checked);
    w->CmdSave_Click();
    EXPECT_EQ(boxes.prompts(), QStringList({"設定内容を保存しました"}));
    // A relay save writes the team's own 不参加 flag in チームマスター.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 不参加 FROM チームマスター WHERE チーム番号 = 5")).toInt(), -1);
}

// ---- print dialog ------------------------------------------------------

class PrintDialog : public Hub {
protected:
    void SetUp() override
    {
        Hub::SetUp();
        // Event 10 has three heats with a row in heat 3; event 20 has one heat.
        meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 3);
        meet->addEvent(20, 2, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 1);
        meet->addHeatRow(10, 3, 4, 1);
        meet->addHeatRow(20, 1, 4, 1);
        game = openList();
        ASSERT_NE(game, nullptr);
        dlg = dynamic_cast<frmPrintKyogi*>(forms::showForm(QString::fromUtf8(competition::kFrmPrintKyogi)));
        ASSERT_NE(dlg, nullptr);
    }
    frmKSetGame* game = nullptr;
    frmPrintKyogi* dlg = nullptr;
};

TEST_F(PrintDialog, StartListHeatRange)
{
    dlg->setActiveTab(frmPrintKyogi::TabStart);
    struct Case {
        const char* first;
        const char* last;
        bool all;
        const char* message;
        int32_t from, to;
    };
    // Blank boxes give heats 1 to 999 and "x" is read as 1. Start > end and heat 0 are refused,
    // full-width ２ and ５ are read as 2 and 5, and the all-heats box overrides both boxes.
    const Case cases[] = {
        {"", "", false, "", 1, 999},   {"x", "2", false, "", 1, 2},
        {"3", "2", false, "組は開始組≦終了組になるように入力してください。", 3, 2},
        {"0", "2", false, "正しく組を指定してください。", 0, 2},
        {"２", "５", false, "", 2, 5}, {"3", "2", true, "", 1, 999},
    };
    for (const Case& c : cases) {
        dlg->txtStartClass->setText(QString::fromUtf8(c.first));
        dlg->txtEndClass->setText(QString::fromUtf8(c.last));
        dlg->chkAll->setChecked(c.all);
        ui::MsgBoxScript boxes;
        // The call succeeds exactly when no message is expected, yet the report id and range are
        // set even when it is refused.
        EXPECT_EQ(dlg->funSetRptOption(), *c.message == 0) << c.first << "-" << c.last;
        EXPECT_EQ(boxes.prompts().join('|'), QString::fromUtf8(c.message));
        EXPECT_EQ(mdlReport::gRpt().gstrRptID, "Rpt030200");
        EXPECT_EQ(mdlReport::gRpt().glngRptOpt[1], c.from);
        EXPECT_EQ(mdlReport::gRpt().glngRptOpt[2], c.to);
    }
    // The last case leaves 全組印刷 checked.
    EXPECT_FALSE(dlg->fraKumi->isVisibleTo(dlg));   // hidden while 全組印刷 is checked
}

TEST_F(PrintDialog, HeatOfTheHeatResultsMustExistAmongTheSelectedEvents)
{
    dlg->setActiveTab(frmPrintKyogi::TabHeat);
    select(game, {0, 1});
    struct Case {
        const char* typed;
        const char* message;
        const char* heat;    // gstrRptHeat when accepted
        const char* box;     // the box afterwards
    };
    // "３" is accepted as 3 because event 10 has a row in heat 3. Heat 2 exists in neither selected
    // event and is refused with the box kept. Non-digits, including "1;", reset the box to 1.
    const Case cases[] = {
        {"３", "", "3", "3"},
        {"2", "組2は印刷出来ませんでした", nullptr, "2"},
        {"ab", "組数には数字を入力して下さい。", nullptr, "1"},
        {"1;", "組数には数字を入力して下さい。", nullptr, "1"},
    };
    for (const Case& c : cases) {
        dlg->txtKumi->setText(QString::fromUtf8(c.typed));
        ui::MsgBoxScript boxes;
        EXPECT_EQ(dlg->funSetRptOption(), c.heat != nullptr) << c.typed;
        EXPECT_EQ(boxes.prompts().join('|'), QString::fromUtf8(c.message));
        if (c.heat) {
            EXPECT_EQ(mdlReport::gRpt().gstrRptHeat, QString::fromUtf8(c.heat));
        }
        EXPECT_EQ(dlg->txtKumi->text(), QString::fromUtf8(c.box));
    }
    // With nothing selected no heat can be printed.
    select(game, {});
    dlg->txtKumi->setText(QStringLiteral("1"));
    ui::MsgBoxScript boxes;
    EXPECT_FALSE(dlg->funSetRptOption());
    EXPECT_EQ(boxes.prompts(), QStringList({"組1は印刷出来ませんでした"}));
}

TEST_F(PrintDialog, ProgrammeFormatTabsPrintTheSelectedEvents)
{
    // Registers the renderers so dispatch can lay out programme pages.
    reports::progformat::registerRenderers();
    select(game, {0, 1});
    struct Case {
        frmPrintKyogi::Tab tab;
        int option;          // optPrint: 0 1競技毎, 1 連続, 2 連続(新記録付), 3 1競技毎（団体付）
        const char* id;
        int pages;           // event 1 (3 heats) and event 2 (1 heat)
    } cases[] = {
        {frmPrintKyogi::TabProgStart, 0, "Rpt030101", 2}, {frmPrintKyogi::TabProgStart, 2, "Rpt030102", 1},
        {frmPrintKyogi::TabProgResult, 3, "Rpt030601", 2}, {frmPrintKyogi::TabProgResult, 1, "Rpt030602", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        dlg->setActiveTab(c.tab);
        // Start-list options live in prog[0], results options in prog[1].
        dlg->prog[c.tab == frmPrintKyogi::TabProgStart ? 0 : 1].optPrint[c.option]->setChecked(true);
        ui::MsgBoxScript boxes;
        ASSERT_TRUE(dlg->funSetRptOption());
        EXPECT_EQ(mdlReport::gRpt().gstrRptID, QString::fromUtf8(c.id));
        prn::NullSurface counter;
        // A NullSurface only counts the pages, so nothing reaches a printer.
        const mdlReport::DispatchResult r = mdlReport::dispatch(counter, 1, 1, true, mdlReport::gRpt(), 1);
        EXPECT_TRUE(r.selected);
        EXPECT_EQ(r.pages, c.pages);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
    }
    // Nothing selected in the programme list: the notice, and no page.
    select(game, {});
    ui::MsgBoxScript boxes;
    prn::NullSurface counter;
    EXPECT_EQ(mdlReport::dispatch(counter, 1, 1, true, mdlReport::gRpt(), 1).pages, 0);
    // The notice names the report id left by the last case, Rpt030602.
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("該当ﾃﾞｰﾀがありません。 funRpt030602")});
}

TEST_F(PrintDialog, TabsTurnIntoTheirReportsAndOptions)
{
    mdlReport::ReportRequest& r = mdlReport::gRpt();
    dlg->setActiveTab(frmPrintKyogi::TabProgStart);
    dlg->prog[0].OptKumi[2]->setChecked(true);
    dlg->prog[0].optPrint[2]->setChecked(true);
    // Choosing optPrint[2] is expected to leave the start-heat box visible.
    EXPECT_TRUE(dlg->prog[0].ChkKaishi->isVisibleTo(dlg));
    dlg->prog[0].ChkKaishi->setChecked(true);
    dlg->prog[0].txtKaishi->setText(QStringLiteral("4"));
    dlg->prog[0].OptName[2]->setChecked(true);
    ASSERT_TRUE(dlg->funSetRptOption());
    EXPECT_EQ(r.gstrRptID, "Rpt030102");
    EXPECT_EQ(r.glngRptOpt[0], 12);
    EXPECT_EQ(r.gintRptFlag, -1);
    EXPECT_EQ(r.gintStartHeat, 4);
    EXPECT_EQ(r.gintNameKind, 2);

    dlg->setActiveTab(frmPrintKyogi::TabEvent);
    dlg->ChkLank->setChecked(true);
    dlg->optYear[1]->setChecked(true);
    ASSERT_TRUE(dlg->funSetRptOption());
    EXPECT_EQ(r.gstrRptID, "Rpt030504");
    EXPECT_EQ(r.gintLapMode, 1);
    EXPECT_EQ(r.gintBirthMode, 1);

    dlg->setActiveTab(frmPrintKyogi::TabEntries);
    dlg->Option1[1]->setChecked(true);
    // Option1[1] disables the relay choice but does not clear it.
    EXPECT_FALSE(dlg->optRelay[0]->isEnabled());
    EXPECT_TRUE(dlg->optAllEntry[0]->isEnabled());
    ASSERT_TRUE(dlg->funSetRptOption());
    EXPECT_EQ(r.gstrRptID, "Rpt030300");
    EXPECT_EQ(r.glngRptOpt[0], 1);
    EXPECT_EQ(r.glngRptOpt[1], 0);   // the disabled relay choice still travels

    // Deck seeding with several classes asked for but none chosen.
    meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "一般"}});
    meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "学童"}});
    dlg->setActiveTab(frmPrintKyogi::TabDeck);
    // Several classes asked for with none ticked must be refused before any report id is kept.
    dlg->chkPlurality->setChecked(true);
    ASSERT_EQ(dlg->lstList->count(), 2);
    {
        ui::MsgBoxScript boxes;
        EXPECT_FALSE(dlg->funSetRptOption());
        EXPECT_EQ(boxes.prompts(), QStringList({"複数ｸﾗｽ指定を行う場合は、ｸﾗｽを１つ以上は指定してください。"}));
    }
    dlg->lstList->item(1)->setCheckState(Qt::Checked);
    ASSERT_TRUE(dlg->funSetRptOption());
    EXPECT_EQ(r.gintClassCount, 1);
    // Ticking the second item, class 2 学童, puts number 2 at index 1 of the class list with a count
    // of 1.
    EXPECT_EQ(r.gintClassList.at(1), 2);
}

// Results by event filter on the chosen class's number, which need not be
// its place in the list.
TEST_F(PrintDialog, TheClassFilterCarriesTheClassNumber)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 9}, {"クラス名称", "マスターズ"}});
    meet->insert(QStringLiteral("クラス"), {{"番号", 5}, {"クラス名称", "一般"}});
    // Reopened so the combo is built after class divisions are on and both classes exist.
    dlg->close();
    settle();
    dlg = dynamic_cast<frmPrintKyogi*>(forms::showForm(QString::fromUtf8(competition::kFrmPrintKyogi)));
    ASSERT_NE(dlg, nullptr);
    dlg->setActiveTab(frmPrintKyogi::TabEvent);
    ASSERT_EQ(dlg->cmbClass->count(), 3);
    const struct {
        int entry;
        int16_t number;
        const char* name;
    } cases[] = {{0, 0, "全クラス対象"}, {1, 5, "一般"}, {2, 9, "マスターズ"}};
    for (const auto& c : cases) {
        dlg->cmbClass->setCurrentIndex(c.entry);
        ASSERT_TRUE(dlg->funSetRptOption());
        EXPECT_EQ(mdlReport::gRpt().gintClassIndex, c.number) << c.entry;
        EXPECT_EQ(mdlReport::gRpt().gstrClassName, QString::fromUtf8(c.name));
    }
}

// Tab captions keep their leading blanks; a heat box taking the focus drops
// its trailing blanks and selects what it holds.
TEST_F(PrintDialog, TabCaptionsKeepTheirBlanksAndHeatBoxesSelectOnFocus)
{
    // Full-width leading blanks are part of the expected captions.
    EXPECT_EQ(dlg->TabPrint->button(frmPrintKyogi::TabProgStart)->text(), "　ﾌﾟﾛｸﾞﾗﾑ形式 　　ｽﾀｰﾄﾘｽﾄ");
    EXPECT_EQ(dlg->TabPrint->button(frmPrintKyogi::TabProgResult)->text(), "　ﾌﾟﾛｸﾞﾗﾑ形式    結果印刷");
    EXPECT_EQ(dlg->TabPrint->button(frmPrintKyogi::TabDeck)->text(), " ﾃﾞｯｷｼｰﾃﾞｨﾝｸﾞ");
    for (QLineEdit* box : {dlg->txtKumi, dlg->txtStartClass, dlg->txtEndClass, dlg->prog[0].txtKaishi}) {
        box->setText(QStringLiteral("4 "));
        box->deselect();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        // A synthetic focus-in with the tab reason runs the box's focus handling; the event pass
        // lets any queued selection take effect.
        QApplication::sendEvent(box, &in);
        QCoreApplication::processEvents();
        EXPECT_EQ(box->text(), "4") << box->objectName().toStdString();
        EXPECT_EQ(box->selectedText(), "4") << box->objectName().toStdString();
    }
}

TEST_F(PrintDialog, KeepsItsTabAndRefusesTheProgramFolderForFiles)
{
    dlg->setActiveTab(frmPrintKyogi::TabNewRec);
    QPointer<QWidget> p = dlg;
    dlg->close();
    settle();
    ASSERT_TRUE(p.isNull());
    int16_t stored = -1;
    // Closing stores the open tab under Print/Select, which the reopened dialog reads back.
    ASSERT_TRUE(funINIRead(QStringLiteral("Print"), QStringLiteral("Select"), stored));
    EXPECT_EQ(stored, frmPrintKyogi::TabNewRec);
    dlg = dynamic_cast<frmPrintKyogi*>(forms::showForm(QString::fromUtf8(competition::kFrmPrintKyogi)));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->activeTab(), frmPrintKyogi::TabNewRec);

    // The program folder reached through another spelling is still refused.
    ASSERT_TRUE(dlg->csv[0].Dir1->setPath(gstrAppPath + QStringLiteral("/.")));
    ui::MsgBoxScript boxes;
    dlg->CmdSave_Click(0);
    EXPECT_EQ(boxes.prompts(), QStringList({"バックアップ先を確認してください。Marlune内にはバックアップできません。"}));
}

// ---- timing log --------------------------------------------------------

TEST_F(Hub, TimingLogListsGoalAndLapRecordsInFileOrder)
{
    // The log path must lie under the program folder, so its Log folder is created first.
    QDir(programDir()).mkpath(QStringLiteral("Log"));
    const QString path = frmKSetPT::logPath();
    ASSERT_TRUE(path.startsWith(gstrAppPath));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Five lines: a G record, an X record, an L record, a line without a record and a record
    // without a kind letter.
    f.write(cp932::encode(QStringLiteral("\"01041 1:02.34 G\",#2026-12-12 10:11:12#\r\n"
                                         "\"01052   31.20 X\",#2026-12-12 10:11:13#\r\n"
                                         "\"01032   30.99 L\",#2026-12-12 10:11:14#\r\n"
                                         "no record here\r\n"
                                         "\"01061   29.9\",#2026-12-12 10:11:15#\r\n")));
    f.close();
    frmKSetPT w;
    // The X line and the line without a quoted record are dropped, leaving three rows in file
    // order.
    ASSERT_EQ(w.lstPT->topLevelItemCount(), 3);
    auto line = [&](int i) {
        QStringList out;
        for (int c = 0; c < 5; ++c)
            out << w.lstPT->topLevelItem(i)->text(c);
        return out;
    };
    // The time-of-day part of the date becomes column 0. The fifth and fourth characters of the
    // five-digit code become columns 1 and 2, and the time text keeps its blanks.
    EXPECT_EQ(line(0), QStringList({"10:11:12", "1", "4", " 1:02.34", "G"}));
    EXPECT_EQ(line(1), QStringList({"10:11:14", "2", "3", "   30.99", "L"}));
    // A record without a kind letter is kept with a blank kind.
    EXPECT_EQ(line(2), QStringList({"10:11:15", "1", "6", "   29.9", ""}));
}

TEST_F(Hub, TimingLogNamesItsMoveButtons)
{
    frmKSetPT w;
    const QLabel* label = w.findChild<QLabel*>(QStringLiteral("lblMove"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "表示データ移動");
    // The two move buttons stand under it.
    for (int i : {2, 3})
        EXPECT_GE(w.cmdPT[i]->y(), label->geometry().bottom()) << i;
}

} // namespace

namespace {

// What the operator sees: nothing cut, nothing covering another control.
TEST_F(Hub, WindowsShowEveryControlWhole)
{
    // Class divisions on make the programme list widest, its most crowded layout.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    meet->addEvent(10, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"));
    frmKSetGame* g = openList();
    ASSERT_NE(g, nullptr);
    // layoutFaults returns one text per cut or overlapping control, so an empty join means none.
    EXPECT_EQ(layoutFaults(g).join('\n').toStdString(), "");
    g->CmdEntryList_Click();
    QWidget* entries = forms::findForm(QString::fromUtf8(competition::kFrmKSetEntryList));
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(layoutFaults(entries).join('\n').toStdString(), "");
    auto* dlg = dynamic_cast<frmPrintKyogi*>(forms::showForm(QString::fromUtf8(competition::kFrmPrintKyogi)));
    ASSERT_NE(dlg, nullptr);
    // Each tab of the print dialog shows different controls, so every tab is checked.
    for (int t = 0; t < frmPrintKyogi::TabCount; ++t) {
        dlg->setActiveTab(t);
        EXPECT_EQ(layoutFaults(dlg).join('\n').toStdString(), "") << "tab " << t;
    }
    frmKSetPT pt;
    EXPECT_EQ(layoutFaults(&pt).join('\n').toStdString(), "");
}

} // namespace
