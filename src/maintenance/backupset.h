#pragma once
// Backup sets: one meet database packed into the LZH archive RevUvor.LZH
// (member RevUvor.MDB), cut into numbered pieces across a folder or one
// diskette after another, described by RevUvor.INI; and the way back, which
// joins the pieces, checks their length and the archive's CRC and brings the
// database in under a free meet number.
#include <QString>
#include <cstdint>
#include <functional>

class QStatusBar;

namespace maintenance {

// -1 when the drive a backup writes to or a restore reads from is removable
// (diskettes, one piece each, with prompts), otherwise 0.
extern int16_t gblnRemovable;

// folder + "RevUvor.INI" (a separator added when the folder has none).
QString funBupIniName(const QString& folder);
// folder + "RevUvor.LZH" (packed != 0) or "RevUvor.MDB".
QString funBupName(const QString& folder, int16_t packed);
// folder + "RevUvor." (family 1) or "BupVer5." + the piece number in at least three digits.
QString funBupPartName(const QString& folder, int n, int16_t family);
// The work folder, ending in a separator.
QString GetTempFolder();

// Bytes free on the drive of a folder (64-bit); tests put another answer in
// place through the hook.
qint64 GetDiskFree(const QString& path);
extern std::function<qint64(const QString&)> gDiskFreeHook;

// "No.% のディスケットを挿入してください。" until the drive shows the test
// path (a "*.*" pattern needs only a readable folder): 0 ready, 1 cancelled.
int16_t AskDiskette(int n, const QString& testPath, int16_t promptFirst);
// Deletes a backup set's own files (RevUvor.INI and the numbered pieces of
// both families) from the folder; anything else stays. 0, or the error number.
int ClearFolder(const QString& folder);

// Puts in place the pieces of a set whose backup stopped after its
// information file took its name, then removes what backups of this
// computer that no longer run left in the folder. Returns how many files
// moved or went.
int subTidyBackupFolder(const QString& folder);
// The sweep of a folder for backups and restores of this computer that
// stopped midway: each note a stopped backup left there names the folder it
// wrote to, which is tidied; the folder itself is tidied and cleared of
// their work files. Returns how many files moved or went.
int subSweepStoppedBackups(const QString& folder);

// Appends the whole source file to the target in blocks of 1 MiB; 0 done,
// -1 after the message.
int16_t funFileAppend(const QString& target, const QString& source);

// Status texts and the event loop of the window running a backup or restore.
struct RunView {
    std::function<void(const QString&)> status;
    std::function<void()> yield;
};

struct BackupRequest {
    QString meetFolder;
    int meetNo = 0;
    QString title;
    QString target;          // the target folder
    bool oldLayout = false;  // the set holds the 4.6-layout copy (`source` then names it)
    QString source;          // the database to pack
};

// Writes the backup set: 0 complete, 1 cancelled at a diskette prompt or
// nothing packed, -1 a file could not be written (after its message).
int16_t BackupDatabase(const BackupRequest& req, const RunView& view);

// Restores the set in `setFolder` to gstrMDBPath, which must not exist: 0
// restored, 1 cancelled at a diskette prompt, -1 refused or failed (after
// its message). Nothing is left at gstrMDBPath unless it returns 0.
int16_t funBackupRestore(const QString& setFolder, const QString& meetFolder, const RunView& view);

} // namespace maintenance
