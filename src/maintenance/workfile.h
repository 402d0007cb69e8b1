#pragma once
// A work file of a maintenance run: a fresh, unique name in the target
// folder (never one another run or terminal is using), removed again unless
// the run keeps it by renaming it into place.
#include "platform/db/dao.h"

#include <QString>

namespace maintenance {

// Whether an engine error is a write the disk could not take (full, or failing).
bool isWriteFailure(const dao::DaoError& e);
// The system's error number behind such a failed write to the file of `db`,
// read while its connection still knows it; ENOSPC for a full disk, else EIO,
// when the system said nothing.
int writeFailureNumber(const dao::Database& db, const dao::DaoError& e);

class WorkFile {
public:
    // Makes an empty file "<stem>-<host>-<pid>-XXXXXX<suffix>" in the folder; ok() tells.
    WorkFile(const QString& folder, const QString& stem, const QString& suffix);
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    bool ok() const { return !m_path.isEmpty(); }
    // The system's error number when the file could not be made.
    int error() const { return m_error; }
    const QString& path() const { return m_path; }
    // Which side of a copy failed, and the system's error number.
    struct CopyFault {
        bool reading = false;   // the source could not be read (else the work file not written)
        int number = 0;
    };
    // Copies a file's bytes into the work file and flushes them to the disk.
    bool copyFrom(const QString& source, QString* err = nullptr, CopyFault* fault = nullptr);
    // The run has renamed the file away: it is no longer removed.
    void release() { m_path.clear(); }

private:
    QString m_path;
    int m_error = 0;
};

} // namespace maintenance
