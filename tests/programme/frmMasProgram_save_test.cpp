// Storing the programme: UIDs from the counter, deleted events, the event
// number copy in the heat-and-lane rows, rollback, locks and a second
// terminal.
#include "frmMasProgram_support.h"

#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "programme/frmMasProgram.h"

#include <QApplication>
#include <tuple>

using ui::Grid;
using P = frmMasProgram;

namespace {

// Each test drives a frmMasProgram editor's grid the way an operator would, calls SaveData, and
// then checks the stored rows with SQL, the prompts recorded in boxes, and the grid as it is
// reloaded afterwards. The fixture adds a few helpers: enterEvent appends a valid event, while
// counter, uidOf and lockFlag read back the UID counter, the UID given to an event number, and one
// row of the lock table. Some tests call otherTerminal to run a second process against the same
// meet file between edits. That is how they check UID assignment, locks and stale rows across
// terminals.
class ProgrammeSave : public ProgrammeEditorTest {
protected:
    // Enters a valid new event in the grid's empty last row, as typed.
    void enterEvent(P& f, int no)
    {
        // The grid keeps one empty row at its end for typing, so MaxRows is that row: 30 typed
        // events give MaxRows 31.
        Grid& g = *f.vasData;
        const int row = g.MaxRows();
        typeEvent(g, row, no, QStringLiteral("1:男子"), QStringLiteral("1:自由形"), QStringLiteral("3:100m"),
                  QStringLiteral("1:予選"), QStringLiteral("2"), QStringLiteral("2026/07/25"));
    }
    // D0150 is read as a QVariant, so these tests can set it to NULL or leave it absent; after a
    // save it holds the last UID handed out.
    QVariant counter() { return meet->scalar(QStringLiteral("SELECT D0150 FROM mt1000")); }
    // Events are looked up by their 競技番号, since their UIDs are what the tests are checking.
    int uidOf(int no) { return number(QStringLiteral("SELECT UID FROM プログラム WHERE 競技番号 = ?"), {no}); }
    int lockFlag(int lock)
    {
        // Only the lock's own row, with lUID and 組 both 0, is read; these tests expect 0 when the
        // lock is free and -1 while another terminal holds it.
        return number(QStringLiteral("SELECT フラグ FROM ACCESS_TABLE WHERE 番号 = ? AND lUID = 0 AND 組 = 0"), {lock});
    }
};

} // namespace

// A new event's UID is one above the larger of the counter and the highest stored UID; with
// counter 4 and stored {3, 9} the first is 10, and with counter 20 it is 21.
TEST_F(ProgrammeSave, NewEventsTakeUidsAboveTheCounterAndEveryStoredUid)
{
    struct Case {
        const char* name;
        bool counterRow;      // mt1000 has its row
        QVariant d0150;       // the counter's value
        QList<int> stored;    // UIDs of events already stored (numbers 101...)
        int first;            // UID of the first new event
    };
    const Case cases[] = {
        {"empty counter, empty programme", true, QVariant(), {}, 1},
        {"no counter row, empty programme", false, QVariant(), {}, 1},
        {"empty counter, events stored", true, QVariant(), {3, 9}, 10},
        {"counter behind the events", true, 4, {3, 9}, 10},
        {"counter ahead of the events", true, 20, {3, 9}, 21},
        {"counter equal", true, 9, {3, 9}, 10},
        {"beyond 16 bits", true, 40000, {39999}, 40001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty programme and counter table, so no UID from an earlier
        // case can raise the next case's start.
        meet->exec(QStringLiteral("DELETE FROM プログラム"));
        meet->exec(QStringLiteral("DELETE FROM mt1000"));
        if (c.counterRow)
            meet->exec(QStringLiteral("INSERT INTO mt1000 (D0150) VALUES (?)"), {c.d0150});
        // Stored events take numbers 101 and up, so they never clash with the new events 1 and 2.
        int no = 100;
        for (int uid : c.stored)
            meet->addEvent(uid, ++no, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 1);

        P f;
        enterEvent(f, 1);
        enterEvent(f, 2);
        // On failure the recorded prompts are joined with '|' into the message, showing which box
        // stopped the save.
        ASSERT_TRUE(f.SaveData()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(uidOf(1), c.first);
        EXPECT_EQ(uidOf(2), c.first + 1);
        EXPECT_EQ(counter().toInt(), c.first + 1);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM mt1000")), 1);
        // The grid shows what is stored: the new events by number first.
        EXPECT_EQ(f.vasData->Text(P::ColNo, 1), QStringLiteral("1"));
        // The reloaded grid keeps each event's UID as its row item data.
        EXPECT_EQ(f.vasData->RowItemData(1), c.first);
        EXPECT_FALSE(f.GetUPD());
    }
}

TEST_F(ProgrammeSave, StoresTheTypedCellsAsTheirCodesAndNames)
{
    // This point row gives the point list the item "2:標準" that pickIn chooses below.
    meet->insert(QStringLiteral("SWPNT"), {{"FLDA", 2}, {"FLDV", "標準"}});
    P f;
    Grid& g = *f.vasData;
    typeEvent(g, 1, 12, QStringLiteral("3:混合"), QStringLiteral("7:メドレーリレー"), QStringLiteral("6:400m"),
              QStringLiteral("6:準決勝"), QStringLiteral("7"), QStringLiteral("2026/07/26"));
    typeInto(g, P::ColPrintNo, 1, QStringLiteral("0"));
    pickIn(g, P::ColPoint, 1, QStringLiteral("2:標準"));
    typeInto(g, P::ColTime, 1, QStringLiteral("13:05"));
    pickIn(g, P::ColSide, 1, QStringLiteral("2:B面"));
    pickIn(g, P::ColHalfDay, 1, QStringLiteral("2:午後"));
    // a text typed into the side cell that is no item stores no code
    enterEvent(f, 13);
    g.SetText(P::ColSide, 2, QStringLiteral("A面"));
    boxes.clear();
    ASSERT_TRUE(f.SaveData()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT 競技面 FROM プログラム WHERE 競技番号 = 13")), 0);
    // With event 13 removed a single row is left, so the col lambda's queries without WHERE read
    // event 12.
    meet->exec(QStringLiteral("DELETE FROM プログラム WHERE 競技番号 = 13"));

    const QVariant uid = meet->scalar(QStringLiteral("SELECT UID FROM プログラム"));
    auto col = [&](const char* name) {
        return meet->scalar(QStringLiteral("SELECT ") + QString::fromUtf8(name) + QStringLiteral(" FROM プログラム"));
    };
    EXPECT_EQ(uid.toInt(), 1);
    EXPECT_EQ(col("競技番号").toInt(), 12);
    EXPECT_EQ(col("印刷用番号").toInt(), 0);
    EXPECT_EQ(col("性別").toInt(), 3);
    EXPECT_EQ(col("種目").toString(), QStringLiteral("メドレーリレー"));
    EXPECT_EQ(col("距離").toString(), QStringLiteral("400m"));
    EXPECT_EQ(col("予決").toString(), QStringLiteral("準決勝"));
    EXPECT_EQ(col("組").toInt(), 2);   // the semi-final's heat count
    EXPECT_EQ(col("クラス番号").toInt(), 0);
    EXPECT_EQ(col("Point").toInt(), 2);
    EXPECT_EQ(col("日付").toString(), QStringLiteral("2026/07/26"));
    EXPECT_EQ(col("時間").toString(), QStringLiteral("13:05"));
    EXPECT_EQ(col("競技面").toInt(), 2);
    EXPECT_EQ(col("午前午後").toInt(), 2);
    // numbers are stored as numbers, not as texts
    EXPECT_EQ(col("typeof(組)").toString(), QStringLiteral("integer"));
    EXPECT_EQ(col("typeof(競技番号)").toString(), QStringLiteral("integer"));
}

// Only rows marked as changed are written, so values that other processes stored into untouched
// rows survive the save.
TEST_F(ProgrammeSave, OnlyChangedRowsAreWrittenSoLaterChangesElsewhereStay)
{
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 2);
    meet->addEvent(2, 2, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 2);
    meet->addEvent(3, 3, 2, QStringLiteral("背泳ぎ"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 2);
    // a stored semi-final whose heat count the rules put right
    meet->addEvent(4, 4, 2, QStringLiteral("背泳ぎ"), QStringLiteral("50m"), QStringLiteral("準決勝"), 0, 5);
    // The counter is set to the highest stored UID, so no new UID is involved.
    meet->exec(QStringLiteral("UPDATE mt1000 SET D0150 = 4"));
    P f;
    Grid& g = *f.vasData;

    // seeding and the timetable store while the editor is open
    meet->exec(QStringLiteral("UPDATE プログラム SET 組 = 5 WHERE UID = 1"));
    meet->exec(QStringLiteral("UPDATE プログラム SET 時間 = '10:40' WHERE UID = 3"));
    typeInto(g, P::ColDate, 2, QStringLiteral("2026/07/26"));
    ASSERT_TRUE(f.SaveData());
    EXPECT_EQ(number(QStringLiteral("SELECT 組 FROM プログラム WHERE UID = 1")), 5);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 時間 FROM プログラム WHERE UID = 3")).toString(), QStringLiteral("10:40"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 日付 FROM プログラム WHERE UID = 2")).toString(),
              QStringLiteral("2026/07/26"));
    // Row 4 is written although nothing was typed into it: its stored heat count 5 becomes 2, and
    // the reloaded grid shows 2.
    EXPECT_EQ(number(QStringLiteral("SELECT 組 FROM プログラム WHERE UID = 4")), 2);
    EXPECT_EQ(g.Text(P::ColHeats, 4), QStringLiteral("2"));

    // a row written by the last save is not written again by the next one
    meet->exec(QStringLiteral("UPDATE プログラム SET 組 = 4 WHERE UID = 2"));
    typeInto(g, P::ColHeats, 3, QStringLiteral("3"));
    ASSERT_TRUE(f.SaveData());
    EXPECT_EQ(number(QStringLiteral("SELECT 組 FROM プログラム WHERE UID = 2")), 4);
    EXPECT_EQ(number(QStringLiteral("SELECT 組 FROM プログラム WHERE UID = 3")), 3);
    // the grid is loaded again: no row is marked as changed
    EXPECT_NE(g.Text(0, 2), QStringLiteral("*"));
    EXPECT_EQ(g.Text(P::ColHeats, 2), QStringLiteral("4"));
}

TEST_F(ProgrammeSave, DeletedEventsTakeTheirHeatRowsAndNumberChangesReachThem)
{
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 2);
    meet->addEvent(2, 2, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 2);
    meet->addHeatRow(1, 1, 4, 11);
    meet->addHeatRow(1, 2, 5, 12);
    meet->addHeatRow(2, 1, 3, 13);
    meet->addHeatRow(2, 1, 4, 14);
    P f;
    Grid& g = *f.vasData;
    g.SelectRows(1, 1);
    // The grid's EditDelete is called directly rather than through the menu, so the form's changed
    // flag is set by hand next.
    ASSERT_TRUE(g.EditDelete());
    f.LetUPD(true);
    typeInto(g, P::ColNo, 2, QStringLiteral("20"));
    // one lane row already holds the new number: it is left alone
    meet->exec(QStringLiteral("UPDATE 記録マスター SET 競技番号 = 20 WHERE 選手番号 = 14"));
    ASSERT_TRUE(f.SaveData());

    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM プログラム WHERE UID = 1")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM 記録マスター WHERE UID = 1")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM 記録マスター WHERE UID = 2 AND 競技番号 = 20")), 2);
    EXPECT_EQ(uidOf(20), 2);

    // a later save finds the deleted event gone and changes nothing more
    ASSERT_TRUE(f.SaveData());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM プログラム")), 1);
}

TEST_F(ProgrammeSave, AFailedRowRollsEverythingBackAndTheNextSaveGivesFreshUids)
{
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 2);
    meet->addHeatRow(1, 1, 4, 11);
    meet->exec(QStringLiteral("UPDATE mt1000 SET D0150 = 1"));
    // the engine refuses event 33
    meet->exec(QStringLiteral("CREATE TRIGGER refuse33 BEFORE INSERT ON プログラム WHEN NEW.競技番号 = 33 "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    P f;
    Grid& g = *f.vasData;
    g.SelectRows(1, 1);
    ASSERT_TRUE(g.EditDelete());
    enterEvent(f, 31);
    enterEvent(f, 32);
    enterEvent(f, 33);
    boxes.clear();
    // Rows: 1 is the deleted event and 2, 3, 4 hold 31, 32, 33, so the failure puts the cursor on
    // row 4 in the number column.
    EXPECT_FALSE(f.SaveData());
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The prompt starts with the name of the failing step rather than a rule message.
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral("[funUpdate:"))) << boxes.prompts()[0].toStdString();
    EXPECT_EQ(g.ActiveRow(), 4);
    EXPECT_EQ(g.ActiveCol(), P::ColNo);
    // the database is as before the save
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM プログラム")), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM 記録マスター")), 1);
    // The UIDs taken during the failed save are given back: the counter stays 1, and rows 2 and 3
    // have item data 0 again.
    EXPECT_EQ(counter().toInt(), 1);
    // The changed flag stays set, so the operator can save again.
    EXPECT_TRUE(f.GetUPD());
    EXPECT_EQ(g.RowItemData(2), 0);
    EXPECT_EQ(g.RowItemData(3), 0);
    // and the locks are free again
    EXPECT_EQ(lockFlag(LOCK_PROGRAM), 0);

    // meanwhile another terminal stores an event under the next UIDs
    meet->addEvent(2, 50, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
    meet->addEvent(3, 51, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
    meet->exec(QStringLiteral("UPDATE mt1000 SET D0150 = 3"));
    meet->exec(QStringLiteral("DROP TRIGGER refuse33"));
    ASSERT_TRUE(f.SaveData());
    EXPECT_EQ(uidOf(31), 4);
    EXPECT_EQ(uidOf(32), 5);
    EXPECT_EQ(uidOf(33), 6);
    EXPECT_EQ(uidOf(50), 2);   // untouched
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM プログラム")), 5);
    EXPECT_EQ(counter().toInt(), 6);
}

// Empty heats are caught by the save's own checks before any write, and no lock is left set
// behind.
TEST_F(ProgrammeSave, ABlankRequiredCellIsARuleMessageNotAnEngineError)
{
    P f;
    Grid& g = *f.vasData;
    enterEvent(f, 1);
    typeInto(g, P::ColHeats, 1, QString());   // the number check empties it
    boxes.clear();
    EXPECT_FALSE(f.SaveData());
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("組が入力されていません。入力してください。")});
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM プログラム")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ <> 0")), 0);
}

// Each case has another process take one of the three locks; the save stops with that lock's
// message in a critical box.
TEST_F(ProgrammeSave, ALockHeldByAnotherTerminalRefusesAndReleasesTheOthers)
{
    struct Case { int lock; const char* first; };
    const Case cases[] = {
        {LOCK_PROGRAM, "他の処理でプログラムの登録中です。"},
        {LOCK_KIROKU, "他の処理で記録データの登録中です。"},
        {LOCK_SETTEI, "他の処理で設定用データの登録中です。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock);
        meet->exec(QStringLiteral("DELETE FROM ACCESS_TABLE"));
        // otherTerminal runs the given command in another process against this meet file, and the
        // test requires it to return 0.
        ASSERT_EQ(otherTerminal(QStringLiteral("take:%1").arg(c.lock), meet->path()), 0);
        P f;
        enterEvent(f, 1);
        boxes.clear();
        EXPECT_FALSE(f.SaveData());
        ASSERT_EQ(boxes.prompts(), QStringList{QString::fromUtf8(c.first)
                                               + QStringLiteral("\r\nこの登録処理は行えません。ご確認ください。")});
        EXPECT_EQ(boxes.shown()[0].buttons & 0x70, ui::vbCritical);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM プログラム")), 0);
        EXPECT_TRUE(f.GetUPD());
        // The other terminal's lock stays at -1, while every lock this save took is released, so
        // exactly one row is non-zero.
        EXPECT_EQ(lockFlag(c.lock), -1);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ <> 0")), 1);
        // The changed flag is cleared before f goes out of scope at the end of the pass.
        f.LetUPD(false);
    }
}

// UIDs are taken when the save runs, not while typing: the other terminal saves first and gets 8,
// so this terminal's events get 9 and 10.
TEST_F(ProgrammeSave, ASaveFromAnotherProcessIsSeenByTheNextUid)
{
    meet->addEvent(7, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 2);
    meet->exec(QStringLiteral("UPDATE mt1000 SET D0150 = 7"));
    P f;
    enterEvent(f, 2);
    // the other terminal saves its own new event while this one is being typed
    ASSERT_EQ(otherTerminal(QStringLiteral("programmeSave:60"), meet->path()), 0);
    EXPECT_EQ(uidOf(60), 8);
    enterEvent(f, 3);
    ASSERT_TRUE(f.SaveData()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(uidOf(2), 9);
    EXPECT_EQ(uidOf(3), 10);
    EXPECT_EQ(uidOf(60), 8);
    EXPECT_EQ(counter().toInt(), 10);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(DISTINCT UID) FROM プログラム")), 4);

    // and the other way round
    ASSERT_EQ(otherTerminal(QStringLiteral("programmeSave:61"), meet->path()), 0);
    EXPECT_EQ(uidOf(61), 11);
}

TEST_F(ProgrammeSave, ThirtyTypedEventsSaveAndLoadAgain)
{
    const QStringList strokes = {"1:自由形", "2:背泳ぎ", "3:平泳ぎ", "4:バタフライ", "5:個人メドレー"};
    const QStringList distances = {"2:50m", "3:100m", "4:200m"};
    const QStringList rounds = {"1:予選", "2:タイム決勝", "3:決勝"};
    // Finals get one heat, while other rounds cycle from 1 to 4 by index.
    auto heatsOf = [&](int i) { return rounds[i % 3] == QStringLiteral("3:決勝") ? QStringLiteral("1") : QString::number(i % 4 + 1); };
    {
        P f;
        Grid& g = *f.vasData;
        for (int i = 0; i < 30; ++i) {
            typeEvent(g, i + 1, i + 1, i % 2 ? QStringLiteral("2:女子") : QStringLiteral("1:男子"), strokes[i % 5],
                      distances[i % 3], rounds[i % 3], heatsOf(i),
                      QStringLiteral("2026/07/2%1").arg(5 + i / 10));
            // The time hour is 9 + i / 4 and the minutes are (i % 4) * 15; for i = 29 that is 9 +
            // 7 and 15, the "16:15" checked on row 30.
            typeInto(g, P::ColTime, i + 1, QStringLiteral("%1:%2").arg(9 + i / 4, 2, 10, QLatin1Char('0')).arg((i % 4) * 15, 2, 10, QLatin1Char('0')));
        }
        EXPECT_EQ(g.MaxRows(), 31);
        boxes.clear();
        ASSERT_TRUE(f.SaveData()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(boxes.shown().empty());
    }
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM プログラム")), 30);
    // The programme started empty, so the 30 events take UIDs 1 to 30 in row order and the counter
    // ends at 30.
    EXPECT_EQ(counter().toInt(), 30);

    P again;
    Grid& g = *again.vasData;
    ASSERT_EQ(g.MaxRows(), 31);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const int r = i + 1;
        EXPECT_EQ(g.RowItemData(r), r);
        EXPECT_EQ(g.Text(P::ColNo, r), QString::number(r));
        EXPECT_EQ(g.Text(P::ColSex, r), i % 2 ? QStringLiteral("2:女子") : QStringLiteral("1:男子"));
        EXPECT_EQ(g.Text(P::ColStroke, r), strokes[i % 5]);
        EXPECT_EQ(g.Text(P::ColDistance, r), distances[i % 3]);
        EXPECT_EQ(g.Text(P::ColRound, r), rounds[i % 3]);
        EXPECT_EQ(g.Text(P::ColHeats, r), heatsOf(i));
        EXPECT_EQ(g.Text(P::ColDate, r), QStringLiteral("2026/07/2%1").arg(5 + i / 10));
        EXPECT_NE(g.Text(0, r), QStringLiteral("*"));
    }
    EXPECT_EQ(g.Text(P::ColTime, 30), QStringLiteral("16:15"));
    EXPECT_FALSE(again.GetUPD());
}

TEST_F(ProgrammeSave, RowsMovedByTheEditMenuKeepTheirEventAndTheirEdits)
{
    for (int uid = 1; uid <= 3; ++uid)
        meet->addEvent(uid, uid, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 2);
    P f;
    Grid& g = *f.vasData;
    typeInto(g, P::ColHeats, 1, QStringLiteral("4"));
    // cut event 1 and insert it above event 3
    g.SelectRows(1, 1);
    // The cut event 1 is inserted above event 3, so it lands on row 2 and its UID moves with it.
    ASSERT_TRUE(g.EditCut(P::ColCut));
    g.SelectRows(3, 3);
    ASSERT_TRUE(g.EditInsertCut(P::ColCut));
    f.LetUPD(true);
    ASSERT_EQ(g.RowItemData(2), 1);
    ASSERT_TRUE(f.SaveData()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM プログラム")), 3);
    // The heat count of 4 typed before the move is stored under UID 1, not under the event now on
    // row 1.
    EXPECT_EQ(number(QStringLiteral("SELECT 組 FROM プログラム WHERE UID = 1")), 4);

    // blank rows inserted between events are refused, not stored
    g.SelectRows(2, 2);
    // A blank row inserted between events is refused with one message that points at that row, and
    // nothing is stored.
    ASSERT_TRUE(g.EditInsert());
    boxes.clear();
    EXPECT_FALSE(f.SaveData());
    ASSERT_EQ(boxes.prompts().size(), 1);
    EXPECT_EQ(g.ActiveRow(), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM プログラム")), 3);
}

TEST_F(ProgrammeSave, ClassAndPointCellsArePickedAndATextThatIsNoItemIsRefused)
{
    // The meet setting is switched and two classes are added, so the class list has entries to
    // choose from.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "一般"}});
    meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "高校"}});
    meet->insert(QStringLiteral("SWPNT"), {{"FLDA", 1}, {"FLDV", "標準"}});
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 1, 2);
    P f;
    Grid& g = *f.vasData;
    ASSERT_EQ(g.Text(P::ColClass, 1), QStringLiteral("1:一般"));

    // Typing a digit in the list chooses the entry it starts, as in 性別.
    for (const auto& [col, key, expected] :
         {std::tuple{P::ColClass, "2", "2:高校"}, std::tuple{P::ColPoint, "1", "1:標準"}}) {
        g.SetActiveCell(col, 1);
        QWidget* editor = nullptr;
        // The connection catches the list editor that F2 creates and is dropped straight after, so
        // later editors do not overwrite the local pointer.
        auto conn = QObject::connect(&g, &Grid::EditorCreated, [&](QWidget* e, int, int) { editor = e; });
        sendKey(&g, Qt::Key_F2);
        QObject::disconnect(conn);
        ASSERT_NE(editor, nullptr);
        sendKey(editor, Qt::Key_0 + QString::fromLatin1(key).toInt(), QString::fromLatin1(key));
        sendKey(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(g.Text(col, 1), QString::fromUtf8(expected));
    }
    ASSERT_TRUE(f.SaveData()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT クラス番号 FROM プログラム WHERE UID = 1")), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT Point FROM プログラム WHERE UID = 1")), 1);

    // A text no entry carries (a class deleted since, a pasted word) is refused, never stored as 0.
    struct Case { int col; const char* text; const char* message; };
    // "9:" names no class, "1:一般2" differs from every entry, and "x:標準" has no number before its
    // colon; each is refused.
    const Case cases[] = {
        {P::ColClass, "9:", "ｸﾗｽはリストから選択してください。"},
        {P::ColClass, "1:一般2", "ｸﾗｽはリストから選択してください。"},
        {P::ColPoint, "x:標準", "使用ﾎﾟｲﾝﾄはリストから選択してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g.SetText(c.col, 1, QString::fromUtf8(c.text));
        // SetText does not mark the row, so the changed mark is set by hand to make the save check
        // this row.
        g.SetText(0, 1, QStringLiteral("*"));
        f.LetUPD(true);
        boxes.clear();
        EXPECT_FALSE(f.SaveData());
        EXPECT_EQ(boxes.prompts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(g.ActiveCol(), c.col);
        EXPECT_EQ(number(QStringLiteral("SELECT クラス番号 FROM プログラム WHERE UID = 1")), 2);
        EXPECT_EQ(number(QStringLiteral("SELECT Point FROM プログラム WHERE UID = 1")), 1);
        // The valid entry is put back so that the next case has only its own cell wrong.
        g.SetText(c.col, 1, c.col == P::ColClass ? QStringLiteral("2:高校") : QStringLiteral("1:標準"));
    }
    f.LetUPD(false);
}

TEST_F(ProgrammeSave, AStaleSaveAsksAndTheGridShowsWhatIsStoredAfterwards)
{
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("100m"), QStringLiteral("予選"), 0, 2);
    meet->addEvent(2, 2, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 2);
    meet->addEvent(3, 3, 2, QStringLiteral("背泳ぎ"), QStringLiteral("50m"), QStringLiteral("予選"), 0, 2);
    P f;
    Grid& g = *f.vasData;
    // Another terminal changes event 1's heats and deletes event 2.
    ASSERT_EQ(otherTerminal(QStringLiteral("eventSet:1:組:5"), meet->path()), 0);
    ASSERT_EQ(otherTerminal(QStringLiteral("eventDelete:2"), meet->path()), 0);

    // Event 3 alone is edited: nothing to ask, and event 2 leaves the grid.
    typeInto(g, P::ColHeats, 3, QStringLiteral("3"));
    boxes.clear();
    ASSERT_TRUE(f.SaveData()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.prompts().isEmpty());
    // Editing only event 3 raises no question, and the reload drops event 2 and shows event 1's 5
    // heats.
    EXPECT_EQ(g.DataRowCnt(), 2);
    EXPECT_EQ(g.Text(P::ColNo, 2), QStringLiteral("3"));
    EXPECT_EQ(g.Text(P::ColHeats, 1), QStringLiteral("5"));
    EXPECT_EQ(g.Text(P::ColHeats, 2), QStringLiteral("3"));

    // Event 1 edited here after another terminal changed it again: No keeps theirs and shows it.
    ASSERT_EQ(otherTerminal(QStringLiteral("eventSet:1:日付:2026/07/27"), meet->path()), 0);
    typeInto(g, P::ColHeats, 1, QStringLiteral("4"));
    boxes.clear();
    boxes.answer(ui::vbNo);
    // When the stored row changed since loading, the save asks; No writes nothing, reloads their
    // values into the grid, clears the flag and returns false.
    EXPECT_FALSE(f.SaveData());
    EXPECT_EQ(boxes.prompts(), QStringList{guarded::overwriteQuestion()});
    EXPECT_EQ(number(QStringLiteral("SELECT 組 FROM プログラム WHERE UID = 1")), 5);
    EXPECT_EQ(g.Text(P::ColHeats, 1), QStringLiteral("5"));
    EXPECT_EQ(g.Text(P::ColDate, 1), QStringLiteral("2026/07/27"));
    EXPECT_FALSE(f.GetUPD());

    // Yes writes this terminal's row over theirs.
    ASSERT_EQ(otherTerminal(QStringLiteral("eventSet:1:日付:2026/07/26"), meet->path()), 0);
    typeInto(g, P::ColHeats, 1, QStringLiteral("4"));
    boxes.clear();
    boxes.answer(ui::vbYes);
    // Yes writes this terminal's whole row: heats 4, and the date 2026/07/27 that the grid showed,
    // over their 2026/07/26.
    EXPECT_TRUE(f.SaveData());
    EXPECT_EQ(boxes.prompts(), QStringList{guarded::overwriteQuestion()});
    EXPECT_EQ(number(QStringLiteral("SELECT 組 FROM プログラム WHERE UID = 1")), 4);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 日付 FROM プログラム WHERE UID = 1")).toString(),
              QStringLiteral("2026/07/27"));
}
