/*
 * Builds the copy window on TransferWindow: a target-folder frame, the package-format check box,
 * status lines and buttons, then the guide. The target folder lives in m_target. The guide sets it
 * to the open meet's folder, and the operator's pick sets it through folderPicked. Command5_Click
 * passes m_target and the check box's state to copyMeet inside lockedRun, then passes the folder
 * the run ended on to listFolder.
 */
#include "exchange/transfer/frmDataSysCopy.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>

frmDataSysCopy::frmDataSysCopy(QWidget* parent) : TransferWindow("frmDataSysCopy", transfer::kCopyCaption, 4905, parent)
{
    m_target.caption = windowTitle();
    buildFolderFrame(QStringLiteral("出力先"), QStringLiteral("出力先フォルダ"), QStringLiteral("出力先を指定してください。"),
                     195, 2775, 1215);
    Check1 = new QCheckBox(QStringLiteral("パッケージ版の形式で出力する"), Frame1);
    Check1->setFont(exchange::transferFont(9));
    ui::placeTwips(Check1, 240, 2280, 4815, 300);
    // The filter shows the check box's hint in the status bar whenever the box takes focus (see
    // eventFilter).
    Check1->installEventFilter(this);
    buildStatusLines(3120);
    buildButtons(3960);
    subShowGuide();
}

void frmDataSysCopy::setTargetFolder(const QString& folder)
{
    // Cleaned so that doubled separators and . or .. parts give the same folder text each time.
    m_target.folder = QDir::cleanPath(folder);
    listFolder(m_target.folder);
}

void frmDataSysCopy::subShowGuide()
{
    // Until the operator picks one, the target is the meet's own folder.
    const QString meetPath = gdbMeet.IsOpen() ? gdbMeet.Name() : gstrMDBPath;
    // With no meet open and no stored path, the target is left as it was.
    if (!meetPath.isEmpty())
        setTargetFolder(QFileInfo(meetPath).absolutePath());
    if (gobjStatusBar)
        gobjStatusBar->showMessage(
            QStringLiteral("出力先を選択してください。ファイルは　大会２　→　競技　→　大会１　の順に作成されます。"));
    Label3->setText(QString());
    Label4->setText(QString());
    Check1->setChecked(false);
}

bool frmDataSysCopy::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Check1 && event->type() == QEvent::FocusIn && gobjStatusBar)
        gobjStatusBar->showMessage(QStringLiteral("ﾊﾟｯｹｰｼﾞ以外のMarluneに出力する場合は未ﾁｪｯｸにする"));
    // The event is passed on, so the check box still takes focus as usual.
    return QWidget::eventFilter(watched, event);
}

transfer::CopyEnd frmDataSysCopy::Command5_Click()
{
    const transfer::CopyEnd end =
        lockedRun([this] { return transfer::copyMeet(m_target, *this, Check1->isChecked()); });
    // The folder of the last diskette is where the next run starts.
    listFolder(m_target.folder);
    return end;
}
