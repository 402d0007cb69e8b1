/*
 * Brings a meet in under a free number of the database folder, either by restoring a backup set
 * from the chosen folder or by taking the file sWim.mdb found there. funListUpAll fills the number
 * list and sets gstrDBFolder, which every target path is joined to. CmdExit_Click checks that the
 * number is free, names the target in gstrMDBPath while it works, and then takes one of the two
 * routes. The version from funBupVersion and the file's layout then decide between two endings:
 * the meet is kept as it is, or this window closes and frmDBUpDate starts on it.
 */
#include "maintenance/frmDataConv.h"
#include "maintenance/frmDBUpDate.h"

#include "maintenance/backupset.h"
#include "maintenance/maintenanceforms.h"
#include "maintenance/meetslots.h"
#include "maintenance/oldsource.h"
#include "maintenance/upgrade.h"
#include "maintenance/workfile.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "platform/db/dao.h"
#include "platform/sys/drive.h"
#include "platform/sys/filewrite.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Why the operator's file could not be read, in the operator's words.
QString readFailureReason(int err)
{
    // Two errno values share each of the first two texts, so EISDIR, for example, reads as not
    // found. The system's own text for the number follows in full-width brackets.
    QString why;
    switch (err) {
    case EACCES:
    case EPERM: why = QStringLiteral("読み取る権限がありません。"); break;
    case ENOENT:
    case EISDIR: why = QStringLiteral("ファイルが見つかりません。"); break;
    case EIO: why = QStringLiteral("ディスクの読み書きでエラーが発生しました。"); break;
    default: why = QStringLiteral("ファイルを読み込めませんでした。"); break;
    }
    return why + QStringLiteral("（") + QString::fromLocal8Bit(std::strerror(err)) + QStringLiteral("）");
}

} // namespace

frmDataConv::frmDataConv(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(maintenance::kFrmDataConv));
    setWindowTitle(QStringLiteral("レストア・コンバート"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPointSize(9);
    setFont(f);
    setFixedSize(ui::twipsToPixels(10155), ui::twipsToPixels(6660));

    auto* lblFileName = new QLabel(QStringLiteral("復元先大会番号"), this);
    ui::placeTwips(lblFileName, 180, 225, 2415, 255);
    lstList = new QListWidget(this);
    lstList->setObjectName(QStringLiteral("lstList"));
    ui::placeTwips(lstList, 135, 630, 5000, 5460);
    OptFile1 = new QRadioButton(QStringLiteral("バックアップファイル"), this);
    OptFile2 = new QRadioButton(QStringLiteral("ファイル変換"), this);
    ui::placeTwips(OptFile1, 5580, 285, 2565, 255);
    ui::placeTwips(OptFile2, 5580, 720, 2520, 255);
    // The backup-set route is the default. CmdExit_Click tests only OptFile1, so any other state
    // means file conversion.
    OptFile1->setChecked(true);
    Drive1 = new ui::DriveList(this);
    ui::placeTwips(Drive1, 5580, 1200, 4245, 300);
    Dir1 = new ui::DirList(this);
    ui::placeTwips(Dir1, 5580, 1620, 4320, 3660);
    CmdExit = new QPushButton(QStringLiteral("実行 (F5)"), this);
    CmdEnd = new QPushButton(QStringLiteral("終了 (F10)"), this);
    ui::placeTwips(CmdExit, 5715, 5400, 1365, 510);
    ui::placeTwips(CmdEnd, 7965, 5400, 1365, 510);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    ui::placeTwips(StatusBar1, 0, 6285, 10155, 375);

    connect(CmdExit, &QPushButton::clicked, this, &frmDataConv::CmdExit_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmDataConv::CmdEnd_Click);
    maintenance::followDrive(Drive1, Dir1);
    ui::installFunctionKeys(this);

    forms::placeTopLeft(this);
    // The list must be filled before any click, because funListUpAll is what sets gstrDBFolder,
    // the folder CmdExit_Click builds the target path in.
    funListUpAll();
    if (glngMainForm)
        glngMainForm->setCaption(gstrWindowTitle);
    Form_Activate();
}

void frmDataConv::Form_Activate()
{
    StatusBar1->showMessage(QStringLiteral("（未登録）の大会番号を選択してください。"));
}

// A Jet file is handed on unread and with no title, so its row shows the number and a space and
// never reads as (未登録).
bool frmDataConv::funListUpAll()
{
    lstList->clear();
    QString folder;
    const bool listed =
        maintenance::eachMeetSlot(QStringLiteral("funListUpAll"), true, folder, [this](const maintenance::MeetSlot& m) {
            if (m.kind == maintenance::MeetSlot::Kind::Free)
                lstList->addItem(m.nn + QStringLiteral(" (未登録)"));
            else
                lstList->addItem(m.nn + QLatin1Char(' ') + m.title);
        });
    // A restore goes to the folder the list shows, also when a meet in it could not be read.
    if (!folder.trimmed().isEmpty())
        gstrDBFolder = folder;
    return listed;
}

// funFileExist answering 1 means a file already holds the number, so the operator is told and the
// caller stops. Any other answer counts as free.
bool frmDataConv::funCheckFreeNo(const QString& path)
{
    if (funFileExist(path) == 1) {
        ui::MsgBox(QStringLiteral("空いてる番号を選択して下さい"), ui::vbInformation);
        return false;
    }
    return true;
}

QString frmDataConv::funBupVersion() const
{
    const QString v = GetProfileEx(maintenance::funBupIniName(Dir1->path()), QStringLiteral("Backup"), QStringLiteral("Version"));
    // An empty reading gives "4.6", for example when a folder with no backup information file
    // holds a bare sWim.mdb to convert.
    return v.isEmpty() ? QStringLiteral("4.6") : v;
}

bool frmDataConv::funRestoreSet(const QString& nn)
{
    const QString folder = Dir1->path();
    const QString ini = maintenance::funBupIniName(folder);
    if (!QFile::exists(ini)) {
        QApplication::beep();
        ui::MsgBox(QStringLiteral("バックアップ情報ファイルが見つかりません。"), ui::vbExclamation);
        return false;
    }
    auto key = [&](const char* k) { return GetProfileEx(ini, QStringLiteral("Backup"), QString::fromLatin1(k)); };
    // The number is shown without its leading zero: nn "05" gives " 5".
    const QString no = QStringLiteral(" ") + QString::number(nn.toInt());
    const QString info = MakeMessage(
        QStringLiteral("***バックアップ情報***$$大会名            [%]$日付               [%]$時刻               [%]"),
        {key("Title"), key("Date"), key("Time")});
    const QString second = MakeMessage(QStringLiteral("%$データベースNo [%]"), {info, no});
    const QString ask = MakeMessage(QStringLiteral("データベースNo% に % からバックアップデータを復元します。$よろしいですか？$$%"),
                                    {no, QDir(folder).path() + QLatin1Char('/'), second});
    // Cancelling returns false before anything is written, and CmdExit_Click then stops with
    // gstrMDBPath put back by its guard.
    if (ui::MsgBox(ask, ui::vbOKCancel | ui::vbQuestion, QStringLiteral("データベース復元")) != ui::vbOK)
        return false;
    StatusBar1->showMessage(QStringLiteral("データベース復元中‥‥"));
    QApplication::processEvents();
    // The restore's outcome is not read here; CmdExit_Click looks for the meet file at gstrMDBPath
    // afterwards.
    maintenance::funBackupRestore(folder, gstrDBFolder, maintenance::statusBarView(StatusBar1));
    StatusBar1->clearMessage();
    return true;
}

void frmDataConv::CmdExit_Click()
{
    // Each path that shows a message first calls hg.restore(), so the box does not appear under a
    // busy cursor.
    ui::Hourglass hg;
    try {
        QListWidgetItem* it = lstList->currentItem();
        if (!it || !it->isSelected()) {
            hg.restore();
            ui::MsgBox(QStringLiteral("空いてる番号を選択して下さい"), ui::vbInformation);
            return;
        }
        // The number is the first two characters of the row: "07 (未登録)" gives "07" and the target
        // gstrDBFolder/Swim07.mdb.
        const QString nn = it->text().left(2);
        const QString path = funPathJoin(gstrDBFolder, QStringLiteral("Swim") + nn + QStringLiteral(".mdb"));
        if (!funCheckFreeNo(path))
            return;
        // The run names its target as the meet while it works; a run that
        // takes no file there leaves the program naming the meet it had.
        const QString before = gstrMDBPath;
        // The guard runs on every way out, a thrown exception included. It puts the earlier meet
        // path back only when no file stands at the target.
        const auto keepUnlessTaken = qScopeGuard([&] {
            if (!QFileInfo::exists(path))
                gstrMDBPath = before;
        });
        gstrMDBPath = path;
        maintenance::gblnRemovable = sys::GetDriveType(Dir1->path()) == sys::DRIVE_REMOVABLE ? -1 : 0;
        // The version is read before the route is chosen, so a file conversion from a folder
        // without a backup information file counts as 4.6.
        const QString version = funBupVersion();
        if (OptFile1->isChecked()) {
            if (!funRestoreSet(nn))
                return;
        } else {
            // The 4.6 file is copied under a work name and takes the number only while it is free.
            const QString source = funPathJoin(Dir1->path(), QStringLiteral("sWim.mdb"));
            // Every refusal names the file the operator chose, never its work copy.
            auto refuse = [&](const QString& why) {
                hg.restore();
                QApplication::beep();
                ui::MsgBox(QStringLiteral("sWim.mdb は大会データとして読めないファイルです。変換を中止しました。\r") + why,
                           ui::vbExclamation);
            };
            if (!QFileInfo(source).isFile()) {
                refuse(QStringLiteral("ファイルが見つかりません。"));
                return;
            }
            // The work copy is made in the meet folder, so a failure to create it is reported as a
            // failure to write the target path.
            maintenance::WorkFile work(gstrDBFolder, QStringLiteral("sWim"), QStringLiteral(".mdb"));
            maintenance::WorkFile::CopyFault copyFault;
            if (!work.ok()) {
                hg.restore();
                ui::MsgBox(sys::writeFailureMessage(path, work.error()), ui::vbExclamation);
                return;
            }
            if (!work.copyFrom(source, nullptr, &copyFault)) {
                // copyFault.reading separates a failure reading sWim.mdb, shown as unreadable with
                // its reason, from a failure writing the copy.
                if (copyFault.reading) {
                    refuse(readFailureReason(copyFault.number));
                } else {
                    // The meet folder could not take the copy: the meet number's file is what failed.
                    hg.restore();
                    ui::MsgBox(sys::writeFailureMessage(path, copyFault.number), ui::vbExclamation);
                }
                return;
            }
            // A file that is no meet never takes the number.
            const QString fault = maintenance::funIncomingMeetFault(work.path());
            if (!fault.isEmpty()) {
                // The engine names the file it read: the work copy stands for the operator's file.
                refuse(QString(fault)
                           .replace(work.path(), source)
                           .replace(QFileInfo(work.path()).fileName(), QStringLiteral("sWim.mdb")));
                return;
            }
            // A hard link gives the checked copy the meet name without copying again. It fails
            // when the name already exists, so a number taken since funCheckFreeNo is refused here
            // rather than overwritten.
            if (::link(QFile::encodeName(work.path()).constData(), QFile::encodeName(path).constData()) != 0) {
                hg.restore();
                ui::MsgBox(QStringLiteral("空いてる番号を選択して下さい"), ui::vbInformation);
                return;
            }
        }
        // After a restore, this is where an absent meet file ends the run; the guard then puts
        // gstrMDBPath back.
        if (funFileExist(gstrMDBPath) != 1)
            return;
        // A Jet file taken in goes straight to the upgrade, which reads it.
        const bool jet = maintenance::funIsJetMeet(gstrMDBPath);
        // A file that is not Jet must open through funMDBOpen before its layout is checked, and a
        // failed open ends the run.
        if (!jet && !funMDBOpen(gstrMDBPath, false))
            return;
        // Only an older layout is converted: a file already in the current
        // one (a set without its version, a meet file of this program) is
        // taken as it is, and the upgrade would only spoil its laps and times.
        const bool older = version == QStringLiteral("4.6") && (jet || funDBCheck() != kDBCurrent);
        StatusBar1->clearMessage();
        QApplication::processEvents();
        maintenance::gstrUpdMeetNo = nn;
        hg.restore();
        if (!older && !jet) {
            ui::MsgBox(version == QStringLiteral("4.6")
                           ? QStringLiteral("最新の形式のデータですので、変換せずにそのまま取り込みました。\rレストア・コンバートが終了しました")
                           : QStringLiteral("レストア・コンバートが終了しました"),
                       ui::vbInformation);
            CmdEnd_Click();
            return;
        }
        // This window closes before the upgrade window is shown; only locals and globals are used
        // after this call.
        CmdEnd_Click();
        maintenance::gintDBUpdating = 0;
        QWidget* w = forms::showForm(QString::fromUtf8(maintenance::kFrmDBUpDate), forms::Show::Fresh);
        if (auto* f = dynamic_cast<frmDBUpDate*>(w))
            f->Start();
    } catch (const std::exception& e) {
        hg.restore();
        // Any std::exception from the steps above ends here under this method's name, and the
        // guard has already run during unwinding.
        ShowErrBox(QStringLiteral("CmdExit_Click"), e);
    }
}

void frmDataConv::CmdEnd_Click()
{
    // Work files of a restore carry names of their own and go with the run.
    forms::closeForm(this);
}
