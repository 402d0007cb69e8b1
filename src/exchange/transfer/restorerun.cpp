/*
 * Drives one restore. run checks that a meet is open, holds it exclusively and calls
 * readAndExpand, reopening the meet shared on every way out. readAndExpand loads the meet settings
 * and reads the diskette set into a new Staging through DiskReader. Then, inside guarded::run, it
 * clears the restored tables, writes their default rows and lets Expander fill them. Each failure
 * in the write returns false, so the result is not Saved, and every ending maps to a RestoreEnd.
 */
#include "exchange/transfer/restorerun.h"

#include "core/app/appstate.h"
#include "core/db/dblock.h"
#include "core/db/defaultrows.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "core/records/gamesetting.h"
#include "core/text/errbox.h"
#include "exchange/transfer/disklayout.h"
#include "exchange/transfer/expand.h"
#include "exchange/transfer/meethold.h"
#include "exchange/transfer/staging.h"
#include "platform/ui/msgbox.h"

#include <memory>

namespace transfer {

namespace {

QString caption() { return QString::fromUtf8(kRestoreCaption); }

void stoppedMessage() { ui::MsgBox(QStringLiteral("処理を中止しました。"), ui::vbExclamation, caption()); }

// A failure of the clearing.
struct ClearFailed : std::exception {
    const char* what() const noexcept override { return "clear failed"; }
};

} // namespace

const QStringList& restoredTables()
{
    // A function-local static: built on the first call and shared by every later run.
    static const QStringList tables = {
        QStringLiteral("記録マスター"), QStringLiteral("大会設定"), QStringLiteral("プールコンディション"),
        QStringLiteral("レーンボックス"), QStringLiteral("エントリー"), QStringLiteral("チームマスター"),
        QStringLiteral("クラス"), QStringLiteral("プログラム"), QStringLiteral("所属"), QStringLiteral("新記録"),
        QStringLiteral("選手マスター"), QStringLiteral("団体"), QStringLiteral("新記録名称"), QStringLiteral("SWPSET"),
        QStringLiteral("SWPNT"), QStringLiteral("SWPTOT"), QStringLiteral("SWRSTN")};
    return tables;
}

RestoreRun::RestoreRun(DiskSource& source, Progress& progress) : m_source(source), m_progress(progress) {}

RestoreEnd RestoreRun::run()
{
    // The meet open now is the one replaced.
    const QString path = gdbMeet.IsOpen() ? gdbMeet.Name() : gstrMDBPath;
    // Cleared first, so a failed-data name left from an earlier run on this object is not reported
    // again.
    m_failedData.clear();
    if (path.isEmpty()) {
        ui::MsgBox(QStringLiteral("大会データが開かれていません。"), ui::vbExclamation, caption());
        return RestoreEnd::Failed;
    }
    // The whole set replaces the meet: no other terminal may work in it meanwhile.
    if (!holdMeetExclusively(path, caption()))
        return RestoreEnd::Failed;
    RestoreEnd end = RestoreEnd::Failed;
    try {
        end = readAndExpand();
    } catch (const std::exception& e) {
        // Nothing is open here: the transaction has ended inside.
        funMDBOpen(path, false);
        ShowErrBox(QStringLiteral("Command5_Click"), e);
        return RestoreEnd::Failed;
    }
    funMDBOpen(path, false);
    return end;
}

RestoreEnd RestoreRun::readAndExpand()
{
    records::typGameSetting gs;
    // A false from the settings load ends the run as stopped before any diskette is read.
    if (!records::funGetGameSetting(gs)) {
        stoppedMessage();
        return RestoreEnd::Stopped;
    }
    // A fresh staging file for each run: nothing of an earlier run is expanded.
    auto staging = std::make_unique<Staging>();
    DiskReader reader(*staging, m_source, m_progress);
    int read = -1;
    try {
        read = reader.read();
    } catch (const FileDamage& d) {
        ui::MsgBox(d.message(), ui::vbExclamation, caption());
        stoppedMessage();
        return RestoreEnd::Failed;
    } catch (const Stopped&) {
        stoppedMessage();
        return RestoreEnd::Stopped;
    }
    // Any nonzero return from read is treated as a stop, not as a failure.
    if (read != 0) {
        stoppedMessage();
        return RestoreEnd::Stopped;
    }

    bool stopped = false;
    QStringList warnings;
    guarded::Save save;
    save.proc = QStringLiteral("ExpandTransferData");
    save.write = [&]() -> bool {
        // Built outside the try, so its step can still be read in the catch blocks that name the
        // failed data.
        Expander expander(*staging, gs, m_source.kz, reader.ver2(), m_progress);
        try {
            clearMeetTables(gs.クラス分け, gs.大会名１);
            expander.run();
            warnings = expander.warnings();
            return true;
        } catch (const Stopped&) {
            // Only this branch makes the end Stopped; every other caught failure ends as Failed.
            stopped = true;
        } catch (const ClearFailed&) {
            ui::MsgBox(QStringLiteral("初期化できませんでした。"), ui::vbCritical);
        } catch (const FileDamage& d) {
            // m_failedData keeps the name of the step's data, which failedData() returns.
            m_failedData = Expander::dataName(expander.step());
            ui::MsgBox(d.message(), ui::vbExclamation, caption());
        } catch (const std::exception& e) {
            m_failedData = Expander::dataName(expander.step());
            ShowDBErrBox(e, caption(), m_failedData);
        }
        return false;
    };
    // Held messages of a failure are shown once the transaction is rolled back.
    const guarded::Result result = guarded::run(save);
    m_progress.status(QString());
    m_progress.count(QString());
    m_progress.bar(0, 1);
    if (result != guarded::Result::Saved) {
        stoppedMessage();
        return stopped ? RestoreEnd::Stopped : RestoreEnd::Failed;
    }
    // A box of every line of a large meet would run off the screen: the
    // first lines, and how many more there are.
    constexpr int kShownWarnings = 20;
    // With 27 warnings, more is 7: the first 20 lines are kept and a 21st line reports the 7
    // others.
    if (warnings.size() > kShownWarnings) {
        const qsizetype more = warnings.size() - kShownWarnings;
        warnings = warnings.mid(0, kShownWarnings);
        warnings << QStringLiteral("ほか%1件あります。").arg(more);
    }
    if (!warnings.isEmpty())
        ui::MsgBox(warnings.join(QStringLiteral("\r\n")), ui::vbExclamation, QStringLiteral("[Warning]"));
    ui::MsgBox(QStringLiteral("処理を完了しました。"), ui::vbInformation, caption());
    return RestoreEnd::Done;
}

void RestoreRun::clearMeetTables(bool classMode, const QString& meetName)
{
    // The bar has 19 steps. The 17 tables move it to 1 through 16, and min holds the 17th table at
    // 16. Then the three default-row writers take it to 17, 18 and 19.
    m_progress.bar(0, 19);
    m_progress.status(QStringLiteral("データを初期化中...   "));
    m_progress.count(QString());
    int step = 0;
    try {
        for (const QString& table : restoredTables()) {
            SubTableClear(table);
            m_progress.bar(std::min(++step, 16), 19);
        }
        subInitTaikai(classMode, meetName);
        m_progress.bar(17, 19);
        subInitLanebox();
        m_progress.bar(18, 19);
        subInitSinMei(classMode);
        m_progress.bar(19, 19);
    } catch (const dao::DaoError&) {
        // Only DAO errors become ClearFailed, which readAndExpand reports as 初期化できませんでした; other
        // exceptions pass through unchanged.
        throw ClearFailed();
    }
}

} // namespace transfer
