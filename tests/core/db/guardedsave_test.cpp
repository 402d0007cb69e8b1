// A save shared by several terminals: messages wait until the transaction
// and the locks are gone, and stored values changed by another terminal are
// not overwritten without the question.
#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"

#include <QFile>

#include <sqlite3.h>
#include <stdexcept>

namespace {

// Fixture helpers for guarded saves: they count taken lock rows, read the stored name, and collect
// the prompts of boxes shown while a transaction or a taken lock existed.
class GuardedSave : public WindowFixture {
protected:
    // Counts lock rows whose flag is not 0, that is, the rows currently taken.
    int heldLocks()
    {
        return meet->scalar(QStringLiteral("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ <> 0")).toInt();
    }
    QString name() { return meet->scalar(QStringLiteral("SELECT 大会名２ FROM 大会設定")).toString(); }
    // Every box records whether a transaction or a lock row was held while it waited.
    void watch(ui::MsgBoxScript& boxes)
    {
        // Runs at each box; a prompt lands in heldWhileShown if its box appears inside a
        // transaction or while a lock row is taken.
        boxes.onShow = [this](const ui::MsgRecord& r) {
            if (gwsMeet->TransactionLevel() != 0 || heldLocks() != 0)
                heldWhileShown << r.prompt;
        };
    }
    // Builds a save that takes LOCK_TAIKAI, then LOCK_CLASS, and writes the given name; the value
    // is captured by copy, so the save outlives the argument.
    guarded::Save nameSave(const QString& value)
    {
        guarded::Save s;
        s.locks = {LOCK_TAIKAI, LOCK_CLASS};
        s.write = [value] {
            gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET 大会名２ = ?"), dao::Params{value});
            return true;
        };
        return s;
    }
    QStringList heldWhileShown;
};

} // namespace

TEST_F(GuardedSave, MessagesOfTheWritesWaitUntilTheTransactionAndTheLocksAreGone)
{
    ui::MsgBoxScript boxes;
    watch(boxes);
    struct Case {
        const char* what;
        bool throws;
        bool result;
        guarded::Result expected;
        QStringList prompts;
    };
    // A failure adds a second box, built from proc and the exception text, after the note.
    const Case cases[] = {
        {"written, with a note", false, true, guarded::Result::Saved, {QStringLiteral("note")}},
        {"stopped by the writes", false, false, guarded::Result::NotSaved, {QStringLiteral("note")}},
        {"a failure", true, true, guarded::Result::NotSaved,
         {QStringLiteral("note"), QStringLiteral("[W:5]broken")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the name so each case starts from old.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名２ = 'old'"));
        boxes.clear();
        guarded::Save s = nameSave(QStringLiteral("new"));
        s.proc = QStringLiteral("W");
        bool savedRan = false;
        s.write = [&] {
            gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET 大会名２ = 'new'"));
            ui::MsgBox(QStringLiteral("note"), ui::vbInformation);
            // The note is shown before the throw, so it must still be delivered, followed by the
            // failure box.
            if (c.throws)
                throw std::runtime_error("broken");
            return c.result;
        };
        s.saved = [&] { savedRan = true; };
        EXPECT_EQ(guarded::run(s), c.expected);
        EXPECT_EQ(boxes.prompts(), c.prompts);
        // Only a save that ends as Saved keeps its write; the others roll it back.
        EXPECT_EQ(name(), c.expected == guarded::Result::Saved ? QStringLiteral("new") : QStringLiteral("old"));
        EXPECT_EQ(savedRan, c.expected == guarded::Result::Saved);
        EXPECT_EQ(heldLocks(), 0);
        EXPECT_EQ(gwsMeet->TransactionLevel(), 0);
    }
    EXPECT_TRUE(heldWhileShown.isEmpty()) << heldWhileShown.join(QLatin1Char('|')).toStdString();
}

TEST_F(GuardedSave, ARefusedLockReleasesTheLocksTakenBeforeItIsShown)
{
    // Holding LOCK_CLASS beforehand makes the save's second lock refused after LOCK_TAIKAI was
    // already taken.
    ASSERT_TRUE(DBWrite_Check(LOCK_CLASS, true, 0, 0));
    ui::MsgBoxScript boxes;
    // By the time the refusal box shows, the 1021 row taken earlier in this run is free again.
    boxes.onShow = [this](const ui::MsgRecord&) {
        EXPECT_EQ(meet->scalar(QStringLiteral("SELECT フラグ FROM ACCESS_TABLE WHERE 番号 = 1021")).toInt(), 0);
    };
    guarded::Save s = nameSave(QStringLiteral("new"));
    bool wrote = false;
    // Stays false, because a refused lock stops the save before the writes run.
    s.write = [&] { return wrote = true; };
    EXPECT_EQ(guarded::run(s), guarded::Result::NotSaved);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(boxes.prompts(), QStringList{funLockRefusal(LOCK_CLASS)});
    ASSERT_EQ(boxes.shown().size(), 1u);
}

TEST_F(GuardedSave, ValuesStoredMeanwhileAreNotOverwrittenWithoutTheQuestion)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名２ = 'loaded', 開催地 = 'here'"));
    // The reader returns the current values; take stores them as the snapshot, and changed
    // compares a fresh read against it.
    guarded::LoadedValues loaded([] {
        return guarded::readRow(QStringLiteral("SELECT * FROM 大会設定"), {QStringLiteral("大会名２"), QStringLiteral("開催地")});
    });
    loaded.take();
    EXPECT_FALSE(loaded.changed());
    // Another terminal stores a new name.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名２ = 'theirs'"));
    EXPECT_TRUE(loaded.changed());
    // Limiting changed to some keys looks only at those keys, so the unchanged 開催地 reports no
    // change.
    EXPECT_TRUE(loaded.changed({QStringLiteral("大会名２")}));
    EXPECT_FALSE(loaded.changed({QStringLiteral("開催地")}));

    // reload only counts and does not retake the snapshot, so the values stay stale and the
    // question is asked again in the Yes round.
    for (int answer : {ui::vbNo, ui::vbYes}) {
        SCOPED_TRACE(answer);
        ui::MsgBoxScript boxes;
        watch(boxes);
        boxes.answer(answer);
        int reloads = 0, accepts = 0;
        guarded::Save s = nameSave(QStringLiteral("mine"));
        s.stale = [&] { return loaded.changed(); };
        s.reload = [&] { ++reloads; };
        s.accept = [&] { ++accepts; loaded.take(); };
        const guarded::Result r = guarded::run(s);
        // The question is the only box, and watch checks that no lock or transaction was held
        // while it showed.
        EXPECT_EQ(boxes.prompts(), QStringList{guarded::overwriteQuestion()});
        if (answer == ui::vbNo) {
            EXPECT_EQ(r, guarded::Result::Reloaded);
            EXPECT_EQ(name(), QStringLiteral("theirs"));
            EXPECT_EQ(reloads, 1);
        } else {
            // Yes writes over the other terminal's name, and accept takes the new snapshot.
            EXPECT_EQ(r, guarded::Result::Saved);
            EXPECT_EQ(name(), QStringLiteral("mine"));
            EXPECT_EQ(accepts, 1);
        }
        EXPECT_EQ(heldLocks(), 0);
    }
    EXPECT_TRUE(heldWhileShown.isEmpty()) << heldWhileShown.join(QLatin1Char('|')).toStdString();
}

TEST_F(GuardedSave, KeysReadAgainFollowThePartOfTheWindowReloaded)
{
    meet->insert(QStringLiteral("SWPNT"), {{"FLDA", 1}, {"FLDV", "A"}});
    meet->insert(QStringLiteral("SWPNT"), {{"FLDA", 2}, {"FLDV", "B"}});
    guarded::LoadedValues loaded([] {
        // Rows are keyed by FLDA with the prefix, giving the keys SWPNT:1 and SWPNT:2.
        return guarded::readRows(QStringLiteral("SELECT * FROM SWPNT"), QStringLiteral("FLDA"), {QStringLiteral("FLDV")},
                                 QStringLiteral("SWPNT:"));
    });
    loaded.take();
    meet->exec(QStringLiteral("UPDATE SWPNT SET FLDV = 'C'"));
    meet->exec(QStringLiteral("DELETE FROM SWPNT WHERE FLDA = 2"));
    // Retaking only SWPNT:1 refreshes that key; SWPNT:2 keeps its snapshot value B, so its
    // deletion still counts as a change.
    loaded.take({QStringLiteral("SWPNT:1")});
    EXPECT_FALSE(loaded.changed({QStringLiteral("SWPNT:1")}));
    EXPECT_TRUE(loaded.changed({QStringLiteral("SWPNT:2")}));   // gone meanwhile
    EXPECT_TRUE(loaded.changed());
}

TEST_F(GuardedSave, NoKeysToOverwriteIsNeverStale)
{
    guarded::LoadedValues loaded([] {
        return guarded::readRow(QStringLiteral("SELECT * FROM 大会設定"), {QStringLiteral("大会名２")});
    });
    loaded.take();
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名２ = 'theirs'"));
    // An empty key list compares nothing, while calling without an argument compares every key.
    EXPECT_FALSE(loaded.changed(QStringList()));
    EXPECT_TRUE(loaded.changed());
}

TEST_F(GuardedSave, LocksAreCommittedTogetherBeforeTheWritesAndFreedByTheirCommit)
{
    // What another terminal sees: its own connection to the file.
    sqlite3* other = nullptr;
    // A separate read-only connection sees only what the program has committed.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(meet->path()).constData(), &other, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const auto seen = [other](const char* sql) {
        sqlite3_stmt* st = nullptr;
        // -99 marks a query that failed or returned no row.
        int value = -99;
        if (sqlite3_prepare_v2(other, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return value;
    };
    int commits = 0;
    // Counts commits on the program's own handle; returning 0 lets each commit go through.
    sqlite3_commit_hook(gdbMeet.Handle(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);

    guarded::Save s = nameSave(QStringLiteral("new"));
    int heldWhileWriting = -1;
    // Keeps the plain write so the wrapper can call it after looking at the lock rows.
    const auto write = s.write;
    s.write = [&] {
        // Counted from the other connection while the writes run, so only lock rows already
        // committed are seen.
        heldWhileWriting = seen("SELECT COUNT(*) FROM ACCESS_TABLE WHERE 番号 IN (1010, 1021) AND フラグ <> 0");
        return write();
    };
    EXPECT_EQ(guarded::run(s), guarded::Result::Saved);
    EXPECT_EQ(heldWhileWriting, 2);
    // One commit takes both locks, the writes' own gives them back.
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(seen("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ <> 0"), 0);

    // Writes that stop roll back alone; the locks are freed after them.
    commits = 0;
    // These writes update the name and then return false, so the update has to be rolled back.
    s.write = [] {
        gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET 大会名２ = 'lost'"));
        return false;
    };
    EXPECT_EQ(guarded::run(s), guarded::Result::NotSaved);
    // The same two commits as a successful save, although the writes themselves were undone.
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(seen("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ <> 0"), 0);
    // The name from the first run survives.
    EXPECT_EQ(name(), QStringLiteral("new"));
    // Removes the hook before commits goes out of scope.
    sqlite3_commit_hook(gdbMeet.Handle(), nullptr, nullptr);
    sqlite3_close_v2(other);
}
