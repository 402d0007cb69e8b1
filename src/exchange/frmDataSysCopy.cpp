/*
 * Lets the operator pick an output folder and runs transfer::copyMeet, passing the window itself
 * along with the target and the package-format choice. The folder defaults to the meet database's
 * folder, and its contents are listed under the path. Pressing 実行 runs the copy synchronously
 * inside Command5_Click, with the other controls disabled. During the run the same button reads 中止
 * and asks for a stop, which stopRequested makes visible by pumping events. m_running guards the
 * end button and window close, so the window cannot go away in the middle of a copy.
 */
#include "exchange/frmDataSysCopy.h"

#include "exchange/transferwindow.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/pickers.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>

using exchange::transferFont;
using exchange::transferStatusLabel;

frmDataSysCopy::frmDataSysCopy(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDataSysCopy"));
    setWindowTitle(QString::fromUtf8(transfer::kCopyCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(transferFont(9));
    // The client area of the 5790 x 4905 window less its borders.
    setFixedSize(ui::twipsToPixels(5790 - 90), ui::twipsToPixels(4905 - 90));
    // The caption is carried in m_target into copyMeet.
    m_target.caption = windowTitle();

    Frame1 = new QGroupBox(QStringLiteral("出力先"), this);
    Frame1->setFont(transferFont(9.75, true));
    ui::placeTwips(Frame1, 240, 195, 5295, 2775);
    Label5 = new QLabel(QStringLiteral("出力先フォルダ"), Frame1);
    Label5->setFont(transferFont(9));
    ui::placeTwips(Label5, 255, 300, 2055, 240);
    txtFolder = new QLineEdit(Frame1);
    txtFolder->setFont(transferFont(9));
    txtFolder->setReadOnly(true);
    ui::placeTwips(txtFolder, 240, 540, 3855, 330);
    cmdFolder = new QPushButton(QStringLiteral("参照..."), Frame1);
    cmdFolder->setFont(transferFont(9));
    ui::placeTwips(cmdFolder, 4170, 540, 885, 330);
    File1 = new QListWidget(Frame1);
    File1->setFont(transferFont(9));
    File1->setFocusPolicy(Qt::NoFocus);
    ui::placeTwips(File1, 240, 960, 4815, 1215);
    Check1 = new QCheckBox(QStringLiteral("パッケージ版の形式で出力する"), Frame1);
    Check1->setFont(transferFont(9));
    ui::placeTwips(Check1, 240, 2280, 4815, 300);
    // The event filter only shows a hint on the status bar when this check box takes focus.
    Check1->installEventFilter(this);

    Label3 = transferStatusLabel(this);
    ui::placeTwips(Label3, 240, 3120, 2535, 255);
    Label4 = transferStatusLabel(this);
    ui::placeTwips(Label4, 2880, 3120, 2655, 255);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    ui::placeTwips(ProgressBar1, 2880, 3480, 2655, 255);
    Command5 = new QPushButton(QStringLiteral("実行(F5)"), this);
    ui::placeTwips(Command5, 2655, 3960, 1365, 510);
    Command10 = new QPushButton(QStringLiteral("終了(F10)"), this);
    ui::placeTwips(Command10, 4185, 3960, 1365, 510);

    // An empty result from the picker, as when the dialog is cancelled, keeps the current folder.
    connect(cmdFolder, &QPushButton::clicked, this, [this] {
        const QString chosen = ui::PickFolder(QStringLiteral("出力先を指定してください。"), m_target.folder, this);
        if (!chosen.isEmpty())
            setTargetFolder(chosen);
    });
    // One button both starts a run and, while a run is active, asks it to stop. That second click
    // is only delivered through processEvents in stopRequested, because Command5_Click is still on
    // the stack.
    connect(Command5, &QPushButton::clicked, this, [this] {
        if (m_running)
            requestStop();
        else
            Command5_Click();
    });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    exchange::installTransferKeys(this, Command5, Command10);
    subShowGuide();
}

void frmDataSysCopy::setTargetFolder(const QString& folder)
{
    // cleanPath stores the folder in one normal form, with unified separators and no trailing
    // slash or "." parts.
    m_target.folder = QDir::cleanPath(folder);
    listFolder();
}

void frmDataSysCopy::listFolder()
{
    txtFolder->setText(QDir::toNativeSeparators(m_target.folder));
    File1->clear();
    // Lists files and subfolders sorted by name, without "." and "..". A folder that does not
    // exist gives an empty list.
    File1->addItems(QDir(m_target.folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
}

void frmDataSysCopy::subShowGuide()
{
    // Until the operator picks one, the target is the meet's own folder.
    const QString meetPath = gdbMeet.IsOpen() ? gdbMeet.Name() : gstrMDBPath;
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
    return QWidget::eventFilter(watched, event);
}

transfer::CopyEnd frmDataSysCopy::Command5_Click()
{
    // copyMeet runs to completion inside this call, so every step after it runs once the copy has
    // ended or stopped. The controls are disabled first, so clicks pumped during the run cannot
    // start a second copy or change the target.
    m_running = true;
    m_stop = false;
    Command5->setText(QStringLiteral("中止(F5)"));
    Command10->setEnabled(false);
    Check1->setEnabled(false);
    cmdFolder->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const transfer::CopyEnd end = transfer::copyMeet(m_target, *this, Check1->isChecked());
    QApplication::restoreOverrideCursor();
    // The folder of the last diskette is where the next run starts.
    listFolder();
    Label3->setText(exchange::transferStatusText(QString()));
    Label4->setText(exchange::transferStatusText(QString()));
    ProgressBar1->setValue(0);
    Command5->setText(QStringLiteral("実行(F5)"));
    Command10->setEnabled(true);
    Check1->setEnabled(true);
    cmdFolder->setEnabled(true);
    m_running = false;
    return end;
}

void frmDataSysCopy::Command10_Click()
{
    // Ignored while a copy runs; otherwise closing goes through closeEvent.
    if (m_running)
        return;
    if (gobjStatusBar)
        gobjStatusBar->showMessage(QString());
    close();
}

void frmDataSysCopy::closeEvent(QCloseEvent* event)
{
    // A run ends through its own stop, never by closing its window.
    if (m_running) {
        requestStop();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmDataSysCopy::status(const QString& text)
{
    Label3->setText(exchange::transferStatusText(text));
    Label3->repaint();
}

void frmDataSysCopy::count(const QString& text)
{
    Label4->setText(exchange::transferStatusText(text));
    Label4->repaint();
}

void frmDataSysCopy::bar(int value, int maximum)
{
    // A maximum of at least 1 keeps a zero total from turning the bar into Qt's busy indicator,
    // whose range is 0..0. The value is clamped into the same range.
    ProgressBar1->setMaximum(std::max(maximum, 1));
    ProgressBar1->setValue(std::clamp(value, 0, std::max(maximum, 1)));
}

bool frmDataSysCopy::stopRequested()
{
    // The 中止 button is heard between records.
    QCoreApplication::processEvents();
    // m_stop is cleared at the start of each run in Command5_Click, so a stop request from an
    // earlier run never carries over.
    return m_stop;
}
