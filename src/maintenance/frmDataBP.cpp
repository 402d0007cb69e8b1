/*
 * The data backup window lists the meets, takes a target drive and folder, and on 実行 compacts the
 * chosen meet. It can convert the meet to the 4.6 layout with subDBConvOld, then writes the backup
 * set with BackupDatabase. m_busy keeps a second start or a close out while a run is in progress,
 * since progress reporting lets the event loop run. m_result keeps the last run's answer. For the
 * run, gstrMDBPath and gstrDBFolder point at the chosen meet, which the conversion reads.
 */
#include "maintenance/frmDataBP.h"

#include "maintenance/backupset.h"
#include "maintenance/convold.h"
#include "maintenance/maintenanceforms.h"
#include "maintenance/meetslots.h"
#include "maintenance/upgrade.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "platform/db/dao.h"
#include "platform/sys/drive.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace {

// Routes the conversion's status and progress into this window's status bar and progress bar.
// Lines are dropped, and each yield runs the event loop once, which is why the window guards
// itself with m_busy.
struct BarView : maintenance::IUpgradeView {
    frmDataBP* w;
    void status(const QString& t) override { w->StatusBar1->showMessage(t); }
    void progressRange(int a, int b) override { w->ProgressBar1->setRange(a, std::max(a, b)); }
    void progressValue(int v) override { w->ProgressBar1->setValue(v); }
    void addLine(const QString&) override {}
    void yield() override { QApplication::processEvents(); }
};

} // namespace

frmDataBP::frmDataBP(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(maintenance::kFrmDataBP));
    setWindowTitle(QStringLiteral("データバックアップ"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedSize(ui::twipsToPixels(10110), ui::twipsToPixels(6525));

    auto* lblFileName = new QLabel(QStringLiteral("バックアップ元データベース"), this);
    ui::placeTwips(lblFileName, 120, 120, 4800, 255);
    lstList = new QListWidget(this);
    lstList->setObjectName(QStringLiteral("lstList"));
    QFont mono(QStringLiteral("ＭＳ ゴシック"));
    mono.setPointSize(9);
    lstList->setFont(mono);
    ui::placeTwips(lstList, 120, 420, 4800, 5160);
    auto* lblDriveName = new QLabel(QStringLiteral("バックアップ先ドライブ"), this);
    ui::placeTwips(lblDriveName, 5160, 120, 4800, 255);
    Drive1 = new ui::DriveList(this);
    ui::placeTwips(Drive1, 5160, 420, 4800, 315);
    auto* lblFoldname = new QLabel(QStringLiteral("バックアップ先フォルダ"), this);
    ui::placeTwips(lblFoldname, 5160, 840, 4800, 255);
    Dir1 = new ui::DirList(this);
    ui::placeTwips(Dir1, 5160, 1140, 4800, 3000);
    chkOldFile = new QCheckBox(QStringLiteral("Ver4.6ファイル形式に変換する"), this);
    chkOldFile->setObjectName(QStringLiteral("chkOldFile"));
    ui::placeTwips(chkOldFile, 5160, 4260, 4800, 315);
    cmdStart = new QPushButton(QStringLiteral("実行（F5）"), this);
    cmdEnd = new QPushButton(QStringLiteral("終了（F10）"), this);
    ui::placeTwips(cmdStart, 6300, 5040, 1500, 510);
    ui::placeTwips(cmdEnd, 8160, 5040, 1500, 510);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    ui::placeTwips(ProgressBar1, 5160, 4620, 4800, 255);
    ProgressBar1->hide();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    ui::placeTwips(StatusBar1, 0, 6150, 10110, 375);

    connect(cmdStart, &QPushButton::clicked, this, &frmDataBP::CmdStart_Click);
    connect(cmdEnd, &QPushButton::clicked, this, &frmDataBP::CmdEnd_Click);
    // Dir1 follows the drive chosen in Drive1.
    maintenance::followDrive(Drive1, Dir1);
    connect(lstList, &QListWidget::itemSelectionChanged, this,
            [this] { StatusBar1->showMessage(QStringLiteral("バックアップを行うデータを選択してください。")); });
    // F5 runs also while 実行 is disabled.
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_F5) {
            CmdStart_Click();
            return true;
        }
        if (e->key() == Qt::Key_F10) {
            CmdEnd_Click();
            return true;
        }
        return false;
    });

    // When the list cannot be filled, 実行 stays disabled; F5 still reaches CmdStart_Click, which
    // checks the selection itself.
    if (!funListUp())
        cmdStart->setEnabled(false);
    forms::placeTopLeft(this);
    // gstrDBFolder is read from the Path/Database setting here and set again by each run.
    funINIRead(QStringLiteral("Path"), QStringLiteral("Database"), gstrDBFolder);
    StatusBar1->showMessage(QStringLiteral("バックアップ元データベースを選択してください。"));
    if (glngMainForm)
        glngMainForm->setCaption(gstrWindowTitle);
}

// Lists only slots of kind Meet, each as the two-character number, a space and the title;
// CmdStart_Click splits the text at those positions. Answers what eachMeetSlot answers.
bool frmDataBP::funListUp()
{
    lstList->clear();
    QString folder;
    return maintenance::eachMeetSlot(QStringLiteral("funListUp"), false, folder, [this](const maintenance::MeetSlot& m) {
        if (m.kind == maintenance::MeetSlot::Kind::Meet)
            lstList->addItem(m.nn + QLatin1Char(' ') + m.title);
    });
}

void frmDataBP::CmdStart_Click()
{
    if (m_busy)
        return;
    m_busy = true;
    // Stays 2 until a run answers: 0, 1 or -1 from BackupDatabase, or 1 when the conversion
    // failed.
    m_result = 2;
    // Clears m_busy on every return, the early ones included, and also when an exception leaves
    // the method.
    struct Idle {
        bool& b;
        ~Idle() { b = false; }
    } idle{m_busy};
    QListWidgetItem* it = lstList->currentItem();
    if (!it || !it->isSelected()) {
        QApplication::beep();
        ui::MsgBox(QStringLiteral("バックアップデータベースを選択してください。"), ui::vbExclamation);
        return;
    }
    // The list text is cut at fixed places: "03 県大会" gives nn "03" and title "県大会".
    const QString nn = it->text().left(2);
    const QString title = it->text().mid(3);
    const QString target = Dir1->path();
    // The application's own folder is refused as a target; both paths pass through cleanPath
    // first, so a trailing separator makes no difference.
    if (QDir::cleanPath(target) == QDir::cleanPath(gstrAppPath)) {
        QApplication::beep();
        ui::MsgBox(QStringLiteral("バックアップ先を確認してください。Marlune内にはバックアップできません。"), ui::vbCritical);
        return;
    }
    // gblnRemovable tells BackupDatabase whether to prompt for diskettes; a fixed drive needs the
    // operator's consent.
    if (sys::GetDriveType(target) == sys::DRIVE_REMOVABLE) {
        maintenance::gblnRemovable = -1;
    } else {
        maintenance::gblnRemovable = 0;
        QApplication::beep();
        if (ui::MsgBox(QStringLiteral("バックアップ先がフロッピードライブではありません。\r\nよろしいですか？"),
                       ui::vbOKCancel | ui::vbExclamation)
            != ui::vbOK)
            return;
    }
    // The operator is told that the target folder's backup files will be deleted, before anything
    // runs.
    const QString ask = MakeMessage(QStringLiteral("%$% のフォルダ内のバックアップファイルは削除されます。$$よろしいですか？"),
                                    {MakeMessage(QStringLiteral("%  % を$% にバックアップします。"), {nn, title, target}), target});
    if (ui::MsgBox(ask, ui::vbOKCancel | ui::vbQuestion, windowTitle()) != ui::vbOK)
        return;

    ui::Hourglass hg;
    try {
        QString folder;
        funINIRead(QStringLiteral("Path"), QStringLiteral("Database"), folder);
        // The transfer's work database, when there is one, is compacted as well.
        const QString temp = funPathJoin(gstrAppPath, QStringLiteral("TEMP.MDB"));
        if (QFile::exists(temp))
            dao::CompactInPlace(temp);
        // The meet file is Swim + number + .mdb in the Database folder; gstrMDBPath and
        // gstrDBFolder point at it for the conversion, which reads them.
        gstrMDBPath = funPathJoin(folder, QStringLiteral("Swim") + nn + QStringLiteral(".mdb"));
        gstrDBFolder = folder;
        // The compacted copy is written beside the meet and swapped in: the
        // meet file is never deleted first.
        subMDBClose();
        dao::CompactInPlace(gstrMDBPath);

        maintenance::BackupRequest req;
        req.meetFolder = folder;
        req.meetNo = nn.toInt();
        req.title = title;
        req.target = target;
        req.source = gstrMDBPath;
        QString converted;
        if (chkOldFile->isChecked()) {
            ProgressBar1->show();
            BarView view;
            view.w = this;
            QString err;
            // The 4.6 template OldDiziRer5.xxx sits in the application folder; the converted work
            // file then becomes the backup's source.
            converted = maintenance::subDBConvOld(funPathJoin(gstrAppPath, QStringLiteral("OldDiziRer5.xxx")), &view, &err);
            ProgressBar1->hide();
            if (converted.isEmpty()) {
                hg.restore();
                StatusBar1->showMessage(QStringLiteral("4.6形式への変換ができませんでした。"));
                ui::MsgBox(QStringLiteral("4.6形式への変換ができませんでした。バックアップを中断しました。\r") + err,
                           ui::vbExclamation, windowTitle());
                m_result = 1;
                return;
            }
            req.oldLayout = true;
            req.source = converted;
        }
        m_result = maintenance::BackupDatabase(req, maintenance::statusBarView(StatusBar1));
        // The converted copy is removed once the set is written, whatever BackupDatabase answered.
        if (!converted.isEmpty())
            QFile::remove(converted);
        hg.restore();
        if (m_result == -1) {
            StatusBar1->showMessage(QStringLiteral("バックアップ中にファイルのＩ／Ｏエラーが発生しました。"));
        } else if (m_result == 1) {
            StatusBar1->showMessage(QStringLiteral("バックアップを中断しました。"));
        } else {
            StatusBar1->showMessage(QStringLiteral("バックアップは正常に終了しました。"));
            QApplication::processEvents();
            ui::MsgBox(QStringLiteral("バックアップは正常に終了しました。"), ui::vbOKOnly, windowTitle());
        }
    } catch (const dao::DaoError& e) {
        hg.restore();
        // The meet in use elsewhere: the compaction before the backup needs it alone.
        if (e.number == 3356 || e.number == 3045 || e.number == 3006 || e.number == 3008) {
            StatusBar1->showMessage(QStringLiteral("バックアップを中断しました。"));
            ui::MsgBox(QStringLiteral("他の端末でこの大会を使用中のため、実行できません。"), ui::vbExclamation, windowTitle());
        } else {
            ShowErrBox(QStringLiteral("cmdStart"), e.number, e.description, e.source);
        }
    }
}

void frmDataBP::CmdEnd_Click()
{
    if (m_busy)
        return;
    forms::closeForm(this);
}

// While a run holds m_busy, closing by the title bar is refused, just as 終了 is.
void frmDataBP::closeEvent(QCloseEvent* e)
{
    if (m_busy)
        e->ignore();
    else
        e->accept();
}
