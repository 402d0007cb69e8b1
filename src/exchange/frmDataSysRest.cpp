/*
 * Builds the restore window and drives one restore run through it. A folder chosen with the
 * picker, or given to setSourceFolder, goes into m_source. Command5_Click hands m_source and the
 * window itself, as the Progress sink, to a RestoreRun and waits for it to end. While the run
 * works it reports through status, count and bar, and it polls stopRequested, which handles
 * pending events so that the 中止 button or a close can set m_stop. m_running keeps the buttons and
 * closing in step with the run, and while it is set the F5 button stops the run instead of
 * starting one.
 */
#include "exchange/frmDataSysRest.h"

#include "exchange/transferwindow.h"

#include "core/app/appstate.h"
#include "core/text/bytetext.h"
#include "core/text/numconv.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/pickers.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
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

frmDataSysRest::frmDataSysRest(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDataSysRest"));
    setWindowTitle(QString::fromUtf8(transfer::kRestoreCaption));
    // A dialog with only a title and a close button, so the frame offers no way to resize or
    // minimize it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(transferFont(9));
    // The client area of the 5790 x 4350 window less its borders.
    setFixedSize(ui::twipsToPixels(5790 - 90), ui::twipsToPixels(4350 - 90));
    // The caption is taken from the title set just above, so this line must stay after
    // setWindowTitle.
    m_source.caption = windowTitle();

    Frame1 = new QGroupBox(QStringLiteral("入力元"), this);
    Frame1->setFont(transferFont(9.75, true));
    ui::placeTwips(Frame1, 240, 120, 5295, 2535);
    Label5 = new QLabel(QStringLiteral("入力元フォルダ"), Frame1);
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
    ui::placeTwips(File1, 240, 960, 4815, 1395);

    Label3 = transferStatusLabel(this);
    ui::placeTwips(Label3, 240, 2880, 2535, 255);
    Label4 = transferStatusLabel(this);
    ui::placeTwips(Label4, 2880, 2880, 2655, 255);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    ui::placeTwips(ProgressBar1, 2880, 3240, 2655, 255);
    Check1 = new QCheckBox(QStringLiteral("ＫＺ版取り込み"), this);
    ui::placeTwips(Check1, 480, 3360, 2055, 375);
    Command5 = new QPushButton(QStringLiteral("実行(F5)"), this);
    ui::placeTwips(Command5, 2655, 3615, 1365, 510);
    Command10 = new QPushButton(QStringLiteral("終了(F10)"), this);
    ui::placeTwips(Command10, 4185, 3615, 1365, 510);

    connect(cmdFolder, &QPushButton::clicked, this, [this] {
        const QString chosen = ui::PickFolder(QStringLiteral("入力元を指定してください。"), txtFolder->text(), this);
        // The picker gives an empty string when nothing is chosen, so the folder shown stays as it
        // was.
        if (!chosen.isEmpty())
            setSourceFolder(chosen);
    });
    // Command5_Click does not return until the run ends. A click during the run reaches this
    // handler through the processEvents call in stopRequested, and then it only sets m_stop.
    connect(Command5, &QPushButton::clicked, this, [this] {
        if (m_running)
            requestStop();
        else
            Command5_Click();
    });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    // F5 runs (or stops a run), F10 closes; Escape does nothing.
    exchange::installTransferKeys(this, Command5, Command10);
    subShowGuide();
}

QString frmDataSysRest::statusText(const QString& text)
{
    return exchange::transferStatusText(text);
}

void frmDataSysRest::setSourceFolder(const QString& folder)
{
    // cleanPath drops doubled or trailing separators and "." parts. skipPrompt makes the next
    // diskette check go ahead without asking once.
    m_source.folder = QDir::cleanPath(folder);
    m_source.skipPrompt = true;
    txtFolder->setText(QDir::toNativeSeparators(m_source.folder));
    File1->clear();
    // Files and subfolders are listed by name, without "." and "..". A folder that does not exist
    // gives an empty list.
    File1->addItems(QDir(m_source.folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
}

void frmDataSysRest::subShowGuide()
{
    // The status bar may not exist, for example when the window is used on its own.
    if (gobjStatusBar)
        gobjStatusBar->showMessage(
            QStringLiteral("入力元を指定してください。大会１　→　大会２　→　競技　の順に取り込みます。"));
    Label3->setText(QString());
    Label4->setText(QString());
}

transfer::RestoreEnd frmDataSysRest::Command5_Click()
{
    m_running = true;
    // Cleared on each start, so a stop asked for in an earlier run cannot end this one.
    m_stop = false;
    m_source.kz = Check1->isChecked();
    Command5->setText(QStringLiteral("中止(F5)"));
    Command10->setEnabled(false);
    Check1->setEnabled(false);
    cmdFolder->setEnabled(false);
    // Must be paired with the restoreOverrideCursor call below, because override cursors stack.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    transfer::RestoreRun run(m_source, *this);
    // The run may move m_source.folder on to later diskettes, which is why the folder box is
    // written again afterwards.
    const transfer::RestoreEnd end = run.run();
    QApplication::restoreOverrideCursor();
    // The folder the last diskette came from is where the next run starts.
    txtFolder->setText(QDir::toNativeSeparators(m_source.folder));
    // The padded blank text keeps the status lines the same width as while the run worked.
    Label3->setText(exchange::transferStatusText(QString()));
    Label4->setText(exchange::transferStatusText(QString()));
    ProgressBar1->setValue(0);
    Command5->setText(QStringLiteral("実行(F5)"));
    Command10->setEnabled(true);
    Check1->setEnabled(true);
    cmdFolder->setEnabled(true);
    // Cleared last, so a close or a Command10 call stays refused until every control is back.
    m_running = false;
    return end;
}

void frmDataSysRest::Command10_Click()
{
    // Guards calls that come while a run works, such as a handler reached through stopRequested's
    // event processing.
    if (m_running)
        return;
    if (gobjStatusBar)
        gobjStatusBar->showMessage(QString());
    close();
}

void frmDataSysRest::closeEvent(QCloseEvent* event)
{
    // A run ends through its own stop, never by closing its window.
    if (m_running) {
        // The close is refused, but it still counts as a stop: stopRequested returns true at the
        // run's next poll.
        requestStop();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmDataSysRest::status(const QString& text)
{
    Label3->setText(exchange::transferStatusText(text));
    // repaint draws the label at once, because the run only hands control to the event loop when
    // it polls for a stop.
    Label3->repaint();
}

void frmDataSysRest::count(const QString& text)
{
    Label4->setText(exchange::transferStatusText(text));
    Label4->repaint();
}

void frmDataSysRest::bar(int value, int maximum)
{
    // The maximum is kept at 1 or more, since a 0..0 range makes Qt show a busy bar. For example,
    // bar(5, 0) sets the maximum to 1 and the value to 1.
    ProgressBar1->setMaximum(std::max(maximum, 1));
    ProgressBar1->setValue(std::clamp(value, 0, std::max(maximum, 1)));
}

bool frmDataSysRest::stopRequested()
{
    // The 中止 button is heard between records.
    QCoreApplication::processEvents();
    return m_stop;
}
