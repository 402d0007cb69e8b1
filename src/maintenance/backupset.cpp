#include "maintenance/backupset.h"

#include "maintenance/oldsource.h"
#include "maintenance/workfile.h"

#include "core/app/appstate.h"
#include "core/config/inifile.h"
#include "core/db/layoutcheck.h"
#include "core/text/numconv.h"
#include "platform/archive/lzh.h"
#include "platform/db/dao.h"
#include "platform/db/jetsource.h"
#include "platform/sys/drive.h"
#include "platform/ui/msgbox.h"
#include "platform/sys/filewrite.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace maintenance {

int16_t gblnRemovable = 0;
std::function<qint64(const QString&)> gDiskFreeHook;

namespace {

constexpr qint64 kBlock = 1 << 20;
// No meet database comes near this; a set claiming more is not a backup of ours.
constexpr qint64 kMaxSetBytes = qint64(4) << 30;
// A meet database never grows past what a Jet database could hold, nor past
// what a set's 32-bit FileSize can tell: an archive claiming more is refused
// before anything is unpacked.
constexpr qint64 kMaxMeetBytes = (qint64(1) << 31) - 1;
const QString kSection = QStringLiteral("Backup");

QString withSeparator(const QString& folder)
{
    if (folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QLatin1Char('/');
}

void beep()
{
    QApplication::beep();
}

void say(const RunView& v, const QString& text)
{
    if (v.status)
        v.status(text);
    if (v.yield)
        v.yield();
}

// Copies `count` bytes of `in` from its current position in blocks, each
// handed to `put`, which gives the reason of a failed write.
template <class Put>
bool copyBlocks(QFile& in, qint64 count, QString* err, Put put)
{
    QByteArray buf;
    while (count > 0) {
        buf = in.read(std::min(count, kBlock));
        if (buf.isEmpty()) {
            *err = in.error() != QFileDevice::NoError ? in.errorString() : QStringLiteral("ファイルが短すぎます");
            return false;
        }
        if (const QString why = put(buf); !why.isEmpty()) {
            *err = why;
            return false;
        }
        count -= buf.size();
        QApplication::processEvents();
    }
    return true;
}

// One piece of the archive, written into `out` (a work name beside the
// piece) and left there uncommitted: the caller puts it in place. 0, 1 (the
// operator gave up opening it) or -1.
int16_t CopyFileBlock(const QString& source, qint64 first, qint64 count, sys::FileWriter& out)
{
    while (!out.open()) {
        beep();
        if (ui::MsgBox(out.errorMessage() + QStringLiteral("(Err= 75)\r続行しますか？"), ui::vbOKCancel | ui::vbExclamation)
            != ui::vbOK)
            return 1;
    }
    QFile in(source);
    QString err;
    if (!in.open(QIODevice::ReadOnly) || !in.seek(first)) {
        err = in.errorString();
    } else if (copyBlocks(in, count, &err,
                          [&out](const QByteArray& b) { return out.write(b) ? QString() : out.errorMessage(); })
               && out.finish()) {
        return 0;
    } else if (err.isEmpty()) {
        err = out.errorMessage();
    }
    out.discard();
    ui::MsgBox(QStringLiteral("バックアップファイル生成中にファイルＩ／Ｏエラーが発生しました。\r") + err, ui::vbOKOnly);
    return -1;
}

// The file's bytes reach the disk before it is renamed into place.
bool fsyncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool isSetFile(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^(RevUvor\\.INI|RevUvor\\.\\d{3,}|BupVer5\\.\\d{3,})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

// A backup over a set in a folder replaces the earlier set at one instant:
// when its information file takes the name RevUvor.INI. Up to then the new
// files lie beside the earlier set under the run's own names, the
// information file as ".RevUvor-<host>-<pid>-xxxxxx.INI" and a piece as the
// same stem followed by the piece's name (".RevUvor-<host>-<pid>-xxxxxx.BupVer5.001");
// from then on the pieces of that stem are the set's, and are put in
// place after it, by the run or, when it stopped, by whoever looks at the
// folder next.
const QString kRunStem = QStringLiteral(".RevUvor");

const QRegularExpression& waitingPiece()
{
    static const QRegularExpression re(
        QStringLiteral("^(\\.RevUvor-.+-\\d+-[a-z0-9]{6})\\.((?:RevUvor|BupVer5)\\.\\d{3,})$"));
    return re;
}

// Puts in place the pieces whose information file already is (those of
// `stem` only, when given). A run of this computer still at work puts its
// own in place. Returns how many it renamed; *ok false when a piece could
// not be renamed.
int placeWaitingPieces(const QString& folder, const QString& stem = QString(), bool* ok = nullptr)
{
    QDir dir(folder);
    int moved = 0;
    if (ok)
        *ok = true;
    for (const QString& name : dir.entryList({kRunStem + QStringLiteral("-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = waitingPiece().match(name);
        if (!m.hasMatch() || (!stem.isEmpty() && m.captured(1) != stem))
            continue;
        if (QFileInfo::exists(dir.filePath(m.captured(1) + QStringLiteral(".INI"))))
            continue;   // the earlier set still stands: the sweep removes these once their run is gone
        if (stem.isEmpty() && sys::workFileOwner(name) == sys::WorkFileOwner::Running)
            continue;
        if (sys::renameIntoPlace(dir.filePath(name), dir.filePath(m.captured(2))) == 0)
            ++moved;
        else if (ok)
            *ok = false;
    }
    if (moved)
        sys::syncFolder(folder);
    return moved;
}

} // namespace

QString funBupIniName(const QString& folder)
{
    return withSeparator(folder) + QStringLiteral("RevUvor.INI");
}

QString funBupName(const QString& folder, int16_t packed)
{
    return withSeparator(folder) + (packed != 0 ? QStringLiteral("RevUvor.LZH") : QStringLiteral("RevUvor.MDB"));
}

QString funBupPartName(const QString& folder, int n, int16_t family)
{
    return withSeparator(folder) + (family == 1 ? QStringLiteral("RevUvor.") : QStringLiteral("BupVer5."))
        + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString GetTempFolder()
{
    return withSeparator(sys::GetTempFolder());
}

qint64 GetDiskFree(const QString& path)
{
    const qint64 free = gDiskFreeHook ? gDiskFreeHook(path) : sys::GetFreeSpace(path);
    if (free < 0) {
        ui::MsgBox(QStringLiteral("Error"), ui::vbOKOnly);
        return 0;
    }
    return free;
}

int16_t AskDiskette(int n, const QString& testPath, int16_t promptFirst)
{
    const bool pattern = testPath.size() >= 3 && testPath.endsWith(QStringLiteral("*.*"));
    const QString folder = pattern ? testPath.chopped(3) : QFileInfo(testPath).absolutePath();
    const QString prompt = MakeMessage(QStringLiteral("No.%のディスケットを挿入してください。"), {QStringLiteral(" ") + QString::number(n)});
    for (;;) {
        if (promptFirst != 0) {
            const int r = ui::MsgBox(prompt, ui::vbOKCancel | ui::vbInformation, QStringLiteral("ディスク交換"));
            if (r == ui::vbCancel)
                return 1;
            if (r != ui::vbOK)
                continue;
        } else {
            promptFirst = 1;
        }
        if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isReadable()) {
            beep();
            ui::MsgBox(QStringLiteral("ドライブの準備ができていません。"), ui::vbOKOnly);
            continue;
        }
        if (pattern || QFileInfo(testPath).isFile())
            return 0;
        beep();
    }
}

int ClearFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (!isSetFile(name))
            continue;
        if (!dir.remove(name)) {
            ui::MsgBox(QStringLiteral("ディスクへの書き込みができません。"), ui::vbOKOnly | ui::vbExclamation);
            return 75;
        }
    }
    return 0;
}

int16_t funFileAppend(const QString& target, const QString& source)
{
    QFile out(target), in(source);
    QString err;
    if (!in.open(QIODevice::ReadOnly))
        err = source + QStringLiteral(": ") + in.errorString();
    else if (!out.open(QIODevice::ReadWrite | QIODevice::Append))
        err = target + QStringLiteral(": ") + out.errorString();
    else if (copyBlocks(in, in.size(), &err,
                        [&out, &target](const QByteArray& b) {
                            return out.write(b) == b.size() ? QString() : target + QStringLiteral(": ") + out.errorString();
                        })
             && out.flush())
        return 0;
    ui::MsgBox(QStringLiteral("バックアップファイル展開中にファイルＩ／Ｏエラーが発生しました。\r") + err, ui::vbOKOnly);
    return -1;
}

int subTidyBackupFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    // The pieces of a set already in place are taken out of the run's names
    // before the sweep could take them for leftovers.
    const int moved = placeWaitingPieces(folder);
    return moved + sys::sweepDeadWorkFiles(folder, {kRunStem + QStringLiteral("-*")});
}

int subSweepStoppedBackups(const QString& folder)
{
    QDir dir(folder);
    int n = 0;
    for (const QString& name : dir.entryList({QStringLiteral("RevUvor-*.DIR")}, QDir::Files)) {
        if (sys::workFileOwner(name) != sys::WorkFileOwner::Gone)
            continue;
        QFile marker(dir.filePath(name));
        if (marker.open(QIODevice::ReadOnly)) {
            const QString target = QString::fromUtf8(marker.readAll());
            marker.close();
            n += subTidyBackupFolder(target);
        }
        if (QFile::remove(dir.filePath(name)))
            ++n;
    }
    // the archives of stopped backups and the work files of stopped restores
    n += subTidyBackupFolder(folder);
    return n + sys::sweepDeadWorkFiles(folder, {QStringLiteral("RevUvor-*")});
}

int16_t BackupDatabase(const BackupRequest& req, const RunView& view)
{
    const int16_t family = req.oldLayout ? 1 : 2;
    const QString version = req.oldLayout ? QStringLiteral("4.6") : QStringLiteral("5");
    say(view, QStringLiteral("バックアップデータの圧縮をしています。"));

    // What an earlier run that stopped midway left goes first.
    subSweepStoppedBackups(GetTempFolder());
    // The target folder is noted in the work folder for the run's whole
    // length: should it stop midway, the next start tidies that folder too.
    WorkFile marker(GetTempFolder(), QStringLiteral("RevUvor"), QStringLiteral(".DIR"));
    if (marker.ok()) {
        QFile note(marker.path());
        if (note.open(QIODevice::WriteOnly)) {
            note.write(QDir(req.target).absolutePath().toUtf8());
            note.flush();
            ::fsync(note.handle());
        }
    }

    WorkFile archive(GetTempFolder(), QStringLiteral("RevUvor"), QStringLiteral(".LZH"));
    QString err;
    const bool packed = archive.ok() && lzh::PackFile(req.source, QStringLiteral("RevUvor.MDB"), archive.path(), &err);
    if (!packed) {
        ui::MsgBox(QStringLiteral("バックアップデータの圧縮ができませんでした。\r") + err, ui::vbOKOnly | ui::vbExclamation);
        return 1;
    }
    say(view, QStringLiteral("バックアップデータの待避をしています。"));

    const QString ini = funBupIniName(req.target);
    const QString pattern = withSeparator(req.target) + QStringLiteral("*.*");
    const bool removable = gblnRemovable == -1;
    if (removable) {
        do {
            if (AskDiskette(1, pattern, 0) == 1)
                return 1;
            subTidyBackupFolder(req.target);
        } while (ClearFolder(req.target) != 0);
    } else {
        subTidyBackupFolder(req.target);
    }

    // The information file is made under the run's name first (on a
    // diskette its room is then taken before the first piece is measured),
    // and so is the first piece; the information file's rename replaces the
    // earlier set by the new one.
    const qint64 total = QFileInfo(archive.path()).size();
    WorkFile iniWork(req.target, kRunStem, QStringLiteral(".INI"));
    {
        bool ok = iniWork.ok() && (!QFileInfo::exists(ini) || iniWork.copyFrom(ini));
        const QDateTime now = QDateTime::currentDateTime();
        const std::pair<const char*, QString> keys[] = {
            {"Title", req.title},
            {"Date", now.toString(QStringLiteral("MM-dd-yyyy"))},
            {"Time", now.toString(QStringLiteral("HH:mm:ss"))},
            {"Compress", QStringLiteral("1")},
            {"FileSize", QString::number(total)},
            {"DataBase", QString::number(req.meetNo)},
            {"Version", version},
        };
        for (const auto& [k, v] : keys)
            ok = ok && WriteProfileEx(iniWork.path(), kSection, QString::fromLatin1(k), v);
        if (!ok) {
            ui::MsgBox(QStringLiteral("情報ファイルに書き込みエラーが発生しました。"), ui::vbOKOnly);
            return -1;
        }
    }

    const QString stem = QFileInfo(iniWork.path()).fileName().chopped(4);   // less ".INI"
    qint64 pos = 0, rest = total;
    for (int n = 1;; ++n) {
        const qint64 free = GetDiskFree(req.target);
        const qint64 size = (removable && free < rest) ? std::max<qint64>(free, 0) : rest;
        const QString name = funBupPartName(req.target, n, family);
        const QString waiting = QDir(req.target).filePath(stem + u'.' + QFileInfo(name).fileName());
        sys::FileWriter piece(n == 1 ? waiting : name);
        if (CopyFileBlock(archive.path(), pos, size, piece) != 0 || !piece.commit()) {
            say(view, QStringLiteral("バックアップデータ退避中にＩ／Ｏエラーが発生しました。"));
            return -1;
        }
        if (n == 1) {
            if (!fsyncFile(iniWork.path()) || sys::renameIntoPlace(iniWork.path(), ini) != 0) {
                // the piece goes before the information file that keeps it from being taken as in place
                QFile::remove(waiting);
                ui::MsgBox(QStringLiteral("情報ファイルに書き込みエラーが発生しました。"), ui::vbOKOnly);
                return -1;
            }
            iniWork.release();
            bool placed = false;
            placeWaitingPieces(req.target, stem, &placed);
            if (!placed) {
                say(view, QStringLiteral("バックアップデータ退避中にＩ／Ｏエラーが発生しました。"));
                return -1;
            }
        }
        pos += size;
        rest -= size;
        if (rest == 0) {
            say(view, QStringLiteral("バックアップは正常に終了しました。"));
            return 0;
        }
        if (removable) {
            do {
                if (AskDiskette(n + 1, pattern, 1) == 1) {
                    say(view, QStringLiteral("バックアップを中断しました。"));
                    return 1;
                }
            } while (ClearFolder(req.target) != 0);
        }
    }
}

namespace {

// What is wrong with the database a set holds, told of the set (its first
// piece): the work file it was unpacked to is no name the operator knows.
QString setFault(const QString& set, const QString& unpacked, QString fault)
{
    QFile f(unpacked);
    const QByteArray head = f.open(QIODevice::ReadOnly) ? f.read(16) : QByteArray();
    QString text = QStringLiteral("「") + set + QStringLiteral("」");
    if (head != QByteArrayLiteral("SQLite format 3\0") && !dao::IsJetFile(unpacked))
        return text + QStringLiteral("の中のファイルは大会データではありません。");
    fault.replace(unpacked, set);
    fault.replace(QFileInfo(unpacked).fileName(), QFileInfo(set).fileName());
    return text + QStringLiteral("の中の大会データは使えません。\r") + fault;
}

bool wholeNumber(const QString& text, qint64* out)
{
    static const QRegularExpression re(QStringLiteral("^\\s*-?\\d{1,12}\\s*$"));
    if (!re.match(text).hasMatch())
        return false;
    *out = text.trimmed().toLongLong();
    return true;
}

} // namespace

int16_t funBackupRestore(const QString& setFolder, const QString& meetFolder, const RunView& view)
{
    // A set whose backup stopped just after it replaced the earlier one is
    // finished first: its information file already tells the new pieces.
    placeWaitingPieces(setFolder);
    const QString ini = funBupIniName(setFolder);
    qint64 compress = 0, size = 0;
    const QString compressText = GetProfileEx(ini, kSection, QStringLiteral("Compress"));
    const QString sizeText = GetProfileEx(ini, kSection, QStringLiteral("FileSize"));
    if (!wholeNumber(compressText, &compress) || !wholeNumber(sizeText, &size) || size < 0 || size > kMaxSetBytes) {
        beep();
        ui::MsgBox(ini + QStringLiteral("\r") + (wholeNumber(compressText, &compress) ? QStringLiteral("FileSize=") + sizeText
                                                                                       : QStringLiteral("Compress=") + compressText)
                       + QStringLiteral("\rバックアップ情報ファイルの内容が正しくありません。"),
                   ui::vbOKOnly | ui::vbExclamation);
        return -1;
    }
    const int16_t family = GetProfileEx(ini, kSection, QStringLiteral("Version")) == QStringLiteral("5") ? 2 : 1;

    WorkFile joined(GetTempFolder(), QStringLiteral("RevUvor"), compress != 0 ? QStringLiteral(".LZH") : QStringLiteral(".MDB"));
    if (!joined.ok()) {
        ui::MsgBox(QStringLiteral("作業ファイルを作成できません。") + GetTempFolder(), ui::vbOKOnly | ui::vbExclamation);
        return -1;
    }
    for (int i = 1;; ++i) {
        const QString piece = funBupPartName(setFolder, i, family);
        if (gblnRemovable == -1) {
            if (AskDiskette(i, piece, i == 1 ? 0 : 1) == 1)
                return 1;
        } else if (!QFileInfo(piece).isFile()) {
            beep();
            ui::MsgBox(piece + QStringLiteral("\rバックアップファイルが見つかりません。復元を中断しました。"),
                       ui::vbOKOnly | ui::vbExclamation);
            return -1;
        }
        if (funFileAppend(joined.path(), piece) != 0)
            return -1;
        const qint64 len = QFileInfo(joined.path()).size();
        if (len == size)
            break;
        if (len > size) {
            beep();
            ui::MsgBox(MakeMessage(QStringLiteral("結合ファイルサイズが一致しません。$ファイル情報=%$ファイルサイズ=%"),
                                   {QStringLiteral(" ") + QString::number(size), QStringLiteral(" ") + QString::number(len)}),
                       ui::vbOKOnly | ui::vbExclamation);
            return -1;
        }
    }

    WorkFile candidate(meetFolder, QStringLiteral("RevUvor"), QStringLiteral(".MDB"));
    if (!candidate.ok()) {
        ui::MsgBox(QStringLiteral("作業ファイルを作成できません。") + meetFolder, ui::vbOKOnly | ui::vbExclamation);
        return -1;
    }
    if (compress != 0) {
        say(view, QStringLiteral("データベース復元中‥‥"));
        QString detail;
        const lzh::Status st =
            lzh::ExtractSingle(joined.path(), QStringLiteral("RevUvor.mdb"), candidate.path(), kMaxMeetBytes, &detail);
        if (st != lzh::Status::Ok) {
            static const char* const why[] = {"", "LZH形式ではありません", "壊れています", "RevUvor.MDB だけを含むものではありません",
                                              "大きすぎます", "CRCが一致しません", "書き込めません"};
            beep();
            ui::MsgBox(funBupName(setFolder, 1) + QStringLiteral("\rバックアップファイルを展開できません（")
                           + QString::fromUtf8(why[int(st)]) + QStringLiteral("）。復元を中断しました。"),
                       ui::vbOKOnly | ui::vbExclamation);
            return -1;
        }
    } else if (!candidate.copyFrom(joined.path())) {
        ui::MsgBox(QStringLiteral("バックアップファイル展開中にファイルＩ／Ｏエラーが発生しました。"), ui::vbOKOnly);
        return -1;
    }

    // A set the earlier Windows program wrote holds a Jet file: it is taken
    // in as such and upgraded once it has its number, as a 4.6 file is.
    const QString fault = funIncomingMeetFault(candidate.path());
    if (!fault.isEmpty()) {
        beep();
        ui::MsgBox(MakeMessage(QStringLiteral("復元データベースのオープンに失敗しました。$復元を中断しました。$%"),
                               {setFault(funBupPartName(setFolder, 1, family), candidate.path(), fault)}),
                   ui::vbOKOnly | ui::vbExclamation);
        return -1;
    }
    // The meet number is taken only while it is free: a file another
    // terminal made meanwhile is never replaced.
    const QByteArray from = QFile::encodeName(candidate.path()), to = QFile::encodeName(gstrMDBPath);
    if (::link(from.constData(), to.constData()) != 0) {
        const int e = errno;
        if (e == EEXIST) {
            ui::MsgBox(QStringLiteral("空いてる番号を選択して下さい"), ui::vbInformation);
            return -1;
        }
        // A file system without links: the name is looked at just before the rename.
        if (QFileInfo::exists(gstrMDBPath) || ::rename(from.constData(), to.constData()) != 0) {
            ui::MsgBox(gstrMDBPath + QStringLiteral("\r復元データベースを置けません。"), ui::vbOKOnly | ui::vbExclamation);
            return -1;
        }
        candidate.release();
        return 0;
    }
    return 0;   // the work name goes with the candidate's removal
}

} // namespace maintenance
