/*
 * Shared fixture and helpers for the programme editor's tests, plus jobs that a second terminal
 * process runs against the same meet. SetUp builds on ProgrammeTest, sets a three-day meet period
 * and sets タッチ板 to 1, and number reads one scalar back for assertions. typeEvent fills a row
 * through typeInto and pickIn the way an operator would. The jobs in the anonymous namespace
 * register themselves during static initialisation through registerTerminalJob, so a test only has
 * to name a job for the other process to run it. Each job returns 0 on success and a non-zero code
 * when the save or the programme lock fails.
 */
#include "frmMasProgram_support.h"

#include "core/app/appstate.h"
#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "programme/frmMasProgram.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

void ProgrammeEditorTest::SetUp()
{
    ProgrammeTest::SetUp();
    // The period spans three days. The date range message and the day-number answers of the date
    // change depend on exactly these bounds.
    setPeriod(QStringLiteral("2026/07/25"), QStringLiteral("2026/07/27"));
    // Every editor test starts with タッチ板 = 1. The distance advice test overrides it for each case.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET タッチ板 = 1"));
}

int ProgrammeEditorTest::number(const QString& sql, const QVariantList& params)
{
    const QVariant v = meet->scalar(sql, params);
    // A Null result becomes -1, so it cannot be mistaken for a real count of 0.
    return v.isNull() ? -1 : v.toInt();
}

void typeEvent(ui::Grid& g, int row, int no, const QString& sex, const QString& stroke, const QString& distance,
               const QString& round, const QString& heats, const QString& date)
{
    // The number, heats and date are typed as text, while sex, stroke, distance and round are
    // picked from their lists. Each column therefore goes through the same edit path as an
    // operator's input.
    typeInto(g, frmMasProgram::ColNo, row, QString::number(no));
    pickIn(g, frmMasProgram::ColSex, row, sex);
    pickIn(g, frmMasProgram::ColStroke, row, stroke);
    pickIn(g, frmMasProgram::ColDistance, row, distance);
    pickIn(g, frmMasProgram::ColRound, row, round);
    typeInto(g, frmMasProgram::ColHeats, row, heats);
    typeInto(g, frmMasProgram::ColDate, row, date);
}

namespace {

// A programme save from another terminal: opens the editor, enters event N
// in its empty row and saves (0 saved, 3 refused).
int saveJob(const QStringList& args)
{
    frmMasProgram f;
    ui::Grid& g = *f.vasData;
    // MaxRows is the last row, which the editor keeps empty for entry. The new event goes there
    // and leaves the stored rows alone.
    const int row = g.MaxRows();
    // args[0] is N from "programmeSave:N". If it is missing, the number cell is left empty.
    g.SetText(frmMasProgram::ColNo, row, args.value(0));
    g.SetText(frmMasProgram::ColSex, row, QStringLiteral("1:男子"));
    g.SetText(frmMasProgram::ColStroke, row, QStringLiteral("1:自由形"));
    g.SetText(frmMasProgram::ColDistance, row, QStringLiteral("3:100m"));
    g.SetText(frmMasProgram::ColRound, row, QStringLiteral("2:タイム決勝"));
    g.SetText(frmMasProgram::ColHeats, row, QStringLiteral("1"));
    g.SetText(frmMasProgram::ColDate, row, QStringLiteral("2026/07/25"));
    const bool saved = f.SaveData();
    // The changed flag is dropped whether or not the save worked, so f has no pending change when
    // it is destroyed.
    f.LetUPD(false);
    return saved ? 0 : 3;
}

// The call runs during static initialisation. The bool exists only so that the call is made.
[[maybe_unused]] const bool kSaveJob = registerTerminalJob(QStringLiteral("programmeSave"), saveJob);

// Another terminal changes one stored event ("eventSet:UID:column:value") or
// deletes it ("eventDelete:UID"), as its own programme save would.
int eventJob(const QString& sql, const dao::Params& params)
{
    // The programme lock is taken first. If it is refused, nothing is written and the job reports
    // 3.
    if (!DBWrite_Check(LOCK_PROGRAM, true, 0, 0))
        return 3;
    // The write runs in a transaction between taking and releasing the lock.
    gwsMeet->BeginTrans();
    gdbMeet.Execute(sql, params);
    gwsMeet->CommitTrans();
    // The second DBWrite_Check, with false, releases the lock. A failed release reports 4 even
    // though the change is already committed.
    return DBWrite_Check(LOCK_PROGRAM, false, 0, 0) ? 0 : 4;
}

[[maybe_unused]] const bool kSetJob = registerTerminalJob(QStringLiteral("eventSet"), [](const QStringList& a) {
    // a[1] is put into the SQL text as the column name, a[2] is bound as the value and a[0] as the
    // UID. For example, "eventSet:7:組:4" sets 組 to "4" on UID 7.
    return eventJob(QStringLiteral("UPDATE プログラム SET %1 = ? WHERE UID = ?").arg(a.value(1)),
                    dao::Params{a.value(2), a.value(0).toInt()});
});
[[maybe_unused]] const bool kDeleteJob = registerTerminalJob(QStringLiteral("eventDelete"), [](const QStringList& a) {
    // A UID that does not parse becomes 0.
    return eventJob(QStringLiteral("DELETE FROM プログラム WHERE UID = ?"), dao::Params{a.value(0).toInt()});
});

} // namespace
