/*
 * Builds the restore window on TransferWindow: a source-folder frame, status lines, the ＫＺ check
 * box and buttons. The source folder lives in m_source. Command5_Click copies the check box into
 * m_source and runs a RestoreRun on it inside lockedRun, with this window as its Progress.
 */
#include "exchange/transfer/frmDataSysRest.h"

#include "core/app/appstate.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QStatusBar>

frmDataSysRest::frmDataSysRest(QWidget* parent)
    : TransferWindow("frmDataSysRest", transfer::kRestoreCaption, 4350, parent)
{
    m_source.caption = windowTitle();
    buildFolderFrame(QStringLiteral("入力元"), QStringLiteral("入力元フォルダ"), QStringLiteral("入力元を指定してください。"),
                     120, 2535, 1395);
    buildStatusLines(2880);
    Check1 = new QCheckBox(QStringLiteral("ＫＺ版取り込み"), this);
    ui::placeTwips(Check1, 480, 3360, 2055, 375);
    buildButtons(3615);
    subShowGuide();
}

void frmDataSysRest::setSourceFolder(const QString& folder)
{
    m_source.folder = QDir::cleanPath(folder);
    m_source.skipPrompt = true;
    listFolder(m_source.folder);
}

void frmDataSysRest::subShowGuide()
{
    if (gobjStatusBar)
        gobjStatusBar->showMessage(
            QStringLiteral("入力元を指定してください。大会１　→　大会２　→　競技　の順に取り込みます。"));
    Label3->setText(QString());
    Label4->setText(QString());
}

transfer::RestoreEnd frmDataSysRest::Command5_Click()
{
    // Read at the start of each run, so a change of the box between runs counts for the next one.
    m_source.kz = Check1->isChecked();
    const transfer::RestoreEnd end = lockedRun([this] {
        transfer::RestoreRun run(m_source, *this);
        return run.run();
    });
    // The folder the last diskette came from is where the next run starts;
    // the list shows what it holds.
    listFolder(m_source.folder);
    return end;
}
