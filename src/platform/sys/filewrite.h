#pragma once
// Every file the program writes goes through FileWriter: the bytes go to a
// work file beside the target, are flushed with each write checked, synced to
// the device, and only then renamed over the target. On any failure the work
// file is removed and the earlier file stays as it was; the failure is told
// in Japanese with the file's name and the system's reason.
//
// The work file is named ".<name>.<host>-<pid>.part", so that a later writer
// of the same file (or a start-up sweep of a folder) can tell the leftovers of
// a dead program on this computer from those of a program still at work,
// here or on another terminal sharing the folder.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace sys {

class FileWriter {
public:
    explicit FileWriter(const QString& path);
    ~FileWriter();   // a file not committed is discarded
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Writes in place when no work file can be made in the folder (a folder
    // the user may not create files in, yet the file itself is writable).
    void setDirectWriteFallback(bool on) { m_directFallback = on; }

    // Creates the work file: mode 0666 less the umask, or the earlier file's
    // mode when one is replaced. False on failure (see errorMessage()).
    bool open();
    bool write(const QByteArray& bytes);
    bool write(const char* data, qint64 size);
    // Writes again over bytes written before, at `offset` (a header filled in
    // once what follows it is known); later writes go on at the end.
    bool writeAt(qint64 offset, const char* data, qint64 size);
    // Cuts what was written back to `size` bytes; later writes go on from there.
    bool truncate(qint64 size);
    // Flushes and syncs the work file, not yet in place. Files that go
    // together are all finished before any is committed, so that a full disk
    // stops the set before an earlier file of it is replaced.
    bool finish();
    // Finishes (when not done yet) and renames into place. False, with the
    // work file gone and the earlier file kept, when any step fails.
    bool commit();
    // Removes the work file; the earlier file is untouched.
    void discard();

    bool isOpen() const { return m_fd >= 0; }
    bool failed() const { return m_errno != 0; }
    const QString& path() const { return m_path; }
    QString workPath() const { return m_work; }
    // The system's reason of the first failure ("No space left on device").
    QString reason() const;
    // 「NAME」を書き込めませんでした。<Japanese reason>（<system reason>）
    QString errorMessage() const;

private:
    friend class FileSet;
    friend bool commitTogether(const std::vector<FileWriter*>& files, QString* message);
    friend bool commitLabelledSet(const std::vector<FileWriter*>& files, QString* message);
    // Both commits of a set; with `labelled`, the last file is the set's label.
    static bool commitSet(const std::vector<FileWriter*>& files, QString* message, bool labelled);
    bool fail(int err);
    bool flushBuffer();
    // Closes the work file once its bytes are lasting (or a failure is
    // recorded, which discards it).
    bool closeSynced();
    // Renames the finished work file into place, without syncing its folder.
    bool place();
    // At the end, or over earlier bytes from `at` when it is not negative.
    bool writeOut(const char* data, qint64 size, qint64 at = -1);

    QString m_path;
    QString m_work;
    QByteArray m_buffer;
    int m_fd = -1;
    int m_errno = 0;
    bool m_direct = false;
    bool m_directFallback = false;
    bool m_done = false;
    bool m_finished = false;
    bool m_sweep = true;   // open() clears the folder of dead programs' work files
};

// Finishes every file, then commits them in their order: a set of files that
// go together replaces no earlier file unless all of them were written. On a
// failure the files not yet in place are discarded and `message` (when given)
// names the file. The files are made lasting in one pass (one sync of each
// file system they are on instead of one of each file), renamed, and each
// folder is synced once, so that a set of many small files costs the device
// a few flushes instead of two a file.
bool commitTogether(std::initializer_list<FileWriter*> files, QString* message = nullptr);
bool commitTogether(const std::vector<FileWriter*>& files, QString* message = nullptr);

// commitTogether() for a set whose last file is its label, the file that
// tells a reader the set is whole. Once every file is written, the earlier
// label is removed (and its removal made lasting) before any file of the set
// is put in place, and the new label goes in last: a run stopped between two
// renames leaves a set without a label, never a label over files of two runs.
bool commitLabelledSet(const std::vector<FileWriter*>& files, QString* message = nullptr);

// Files written one after another that go together (the files of one
// diskette): each file's bytes go to its work file as it is written, and
// commit() puts them all in place as commitTogether() does, in the order they
// were added. A set not committed, or whose commit failed, leaves no work file
// and replaces no earlier file. Each file of the set holds its descriptor
// until the commit.
class FileSet {
public:
    FileSet() = default;
    ~FileSet();   // a set not committed is discarded
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // Writes the whole file into the set. False, with the message naming the
    // file, when it cannot be written: the set's work files are then removed,
    // and later writes and the commit fail with the same message.
    bool write(const QString& path, const QByteArray& bytes, QString* message = nullptr);
    bool commit(QString* message = nullptr);
    // Removes every work file of the set; it starts again empty.
    void discard();
    int size() const { return int(m_files.size()); }

private:
    std::vector<std::unique_ptr<FileWriter>> m_files;
    QStringList m_swept;
    QString m_failure;
};

// Writes the whole file through a FileWriter. On failure `message` (when given)
// receives the writer's errorMessage().
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* message = nullptr);

// The message of a failed write of `path` for the error number `err`.
QString writeFailureMessage(const QString& path, int err);

// The work-file name FileWriter uses for `path` in this process.
QString workFileName(const QString& path);

// Removes from `folder` the work files (FileWriter's ".*.part", and the names
// matching `patterns`, each holding "<host>-<pid>" or "-<pid>" as written by
// workFileTag()) left by programs of this computer that no longer run. Files of
// a running program, or of another computer, are kept. Returns how many went;
// `removed` (when given) receives their names.
int sweepDeadWorkFiles(const QString& folder, const QStringList& patterns = {}, QStringList* removed = nullptr);

// FileWriter's work files in `folder` that are not this process's. After
// sweepDeadWorkFiles() they are those of programs still at work on this
// computer, and those of other computers, which may be at work too.
QStringList workFilesOfOthers(const QString& folder);

// Makes an empty work file "<stem>-<host>-<pid>-XXXXXX<suffix>" in the folder,
// a fresh name no other run uses, with the mode an ordinary new file gets.
// Empty when it cannot be made (`err` then holds the error number).
QString createWorkFile(const QString& folder, const QString& stem, const QString& suffix, int* err = nullptr);

// Gives a file made by other means (a library writing a work file) the mode
// of `like` when that file exists, else what the umask leaves of 0666, so that
// terminals of other users can open it as they open a new meet.
bool giveOrdinaryMode(const QString& path, const QString& like = QString());

// Renames a finished file over `path` (0, or the system's error number).
// Every rename the writer makes goes through here, and so do those of runs
// that put several files in place in an order of their own.
int renameIntoPlace(const QString& from, const QString& path);

// Makes the names of the folder's files lasting (after renames into it).
void syncFolder(const QString& folder);

// Whose work file a name is, by its "<host>-<pid>" tag: no tag of this
// computer (someone else's file, or another terminal's), this process's,
// another program of this computer that still runs, or one that no longer does.
enum class WorkFileOwner { Foreign, Own, Running, Gone };
WorkFileOwner workFileOwner(const QString& name);

// "<host>-<pid>": the tag that names a work file as this process's.
QString workFileTag();

// True when the process of that id runs on this computer.
bool processAlive(qint64 pid);

// Tests: the next write of a file named `fileName` (any folder; a name with
// "*" is a wildcard pattern) fails at the device with error number `err`
// (e.g. ENOSPC); 0 clears it.
void injectWriteFailure(const QString& fileName, int err);

// Tests: called with both names before each renameIntoPlace, so that a test
// can stop a run at any of them; an empty function clears it.
void setRenameHook(std::function<void(const QString& from, const QString& to)> hook);

} // namespace sys
