#pragma once
// One transfer restore: the meet is held exclusively, the diskette set is
// read into a fresh staging file, and then, in one transaction, the meet's
// tables are emptied, given their default rows and filled from the set. A
// stop, a refused diskette or any failure leaves the meet exactly as it was;
// the meet is open shared again after every ending.
#include "exchange/transfer/diskreader.h"
#include "exchange/transfer/progress.h"

#include <QString>

namespace transfer {

enum class RestoreEnd {
    Done,      // the meet holds the set now ("処理を完了しました。")
    Stopped,   // cancelled, refused or stopped ("処理を中止しました。"); meet unchanged
    Failed,    // an error (shown); meet unchanged
};

inline constexpr const char* kRestoreCaption = "システム間転送 <復元>";

// The tables the restore empties, in order.
const QStringList& restoredTables();

class RestoreRun {
public:
    RestoreRun(DiskSource& source, Progress& progress);
    RestoreEnd run();
    // The data of the table step the expansion failed in (for tests).
    QString failedData() const { return m_failedData; }

private:
    RestoreEnd readAndExpand();
    void clearMeetTables(bool classMode, const QString& meetName);

    DiskSource& m_source;
    Progress& m_progress;
    QString m_failedData;
};

} // namespace transfer
