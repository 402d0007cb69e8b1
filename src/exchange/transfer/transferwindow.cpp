/*
 * Builds the shared body of the diskette transfer windows: subclasses call the build steps to lay
 * out the folder frame, status lines and buttons in twips, and supply where picking starts, what a
 * pick sets and how a run starts. A run goes through beginRun and endRun, which lock and unlock
 * the controls around it, while the Progress overrides feed its text and counts to the labels and
 * bar. m_running and m_stop carry the state between the run button, the close paths and a working
 * run, which polls stopRequested.
 */
#include "exchange/transfer/transferwindow.h"

#include "core/app/appstate.h"
#include "core/text/bytetext.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/pickers.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCheckBox>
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

namespace exchange {

namespace {

QLabel* statusLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFont(transferFont(9.75));
    // The white Window colour only shows because the label fills its own background.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    l->setFrameShape(QFrame::Box);
    return l;
}

} // namespace

QFont transferFont(double points, bool bold)
{
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString transferStatusText(const QString& text)
{
    // Adding 25 spaces before cutting is what pads a short text, so an empty text gives a blank
    // line, which endRun uses to clear both lines.
    return funMidB(text + QString(25, QLatin1Char(' ')), 1, 25);
}

TransferWindow::TransferWindow(const char* name, const char* caption, int heightTwips, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QString::fromUtf8(name));
    setWindowTitle(QString::fromUtf8(caption));
    // The custom hint keeps only the title and close button, so the dialog has no minimise or
    // maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(transferFont(9));
    // The client area of the window less its borders.
    setFixedSize(ui::twipsToPixels(5790 - 90), ui::twipsToPixels(heightTwips - 90));
}

void TransferWindow::buildFolderFrame(const QString& title, const QString& label, const QString& prompt, int top,
                                      int height, int listHeight)
{
    Frame1 = new QGroupBox(title, this);
    Frame1->setFont(transferFont(9.75, true));
    ui::placeTwips(Frame1, 240, top, 5295, height);
    Label5 = new QLabel(label, Frame1);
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
    ui::placeTwips(File1, 240, 960, 4815, listHeight);
    // `prompt` is captured by value because the lambda outlives this call.
    connect(cmdFolder, &QPushButton::clicked, this, [this, prompt] {
        const QString chosen = ui::PickFolder(prompt, pickStart(), this);
        // A cancelled picker returns an empty path, which leaves the folder as it was.
        if (!chosen.isEmpty())
            folderPicked(chosen);
    });
}

void TransferWindow::buildStatusLines(int top)
{
    Label3 = statusLabel(this);
    ui::placeTwips(Label3, 240, top, 2535, 255);
    Label4 = statusLabel(this);
    ui::placeTwips(Label4, 2880, top, 2655, 255);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    ui::placeTwips(ProgressBar1, 2880, top + 360, 2655, 255);
}

void TransferWindow::buildButtons(int top)
{
    Command5 = new QPushButton(QStringLiteral("実行(F5)"), this);
    ui::placeTwips(Command5, 2655, top, 1365, 510);
    Command10 = new QPushButton(QStringLiteral("終了(F10)"), this);
    ui::placeTwips(Command10, 4185, top, 1365, 510);
    // One button serves both ways: during a run a click only sets the stop flag, which the run
    // sees at its next stopRequested.
    connect(Command5, &QPushButton::clicked, this, [this] {
        if (m_running)
            requestStop();
        else
            startRun();
    });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_F5) {
            Command5->click();
            return true;
        }
        if (e->key() == Qt::Key_F10) {
            Command10->click();
            return true;
        }
        // Escape is consumed with no action, so it cannot close the dialog.
        return e->key() == Qt::Key_Escape;
    });
}

void TransferWindow::listFolder(const QString& folder)
{
    txtFolder->setText(QDir::toNativeSeparators(folder));
    File1->clear();
    // No folder named lists nothing (an empty path would read as the program's own folder).
    if (!folder.isEmpty())
        File1->addItems(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
}

void TransferWindow::beginRun()
{
    m_running = true;
    // Clearing m_stop here keeps a stop asked after an earlier run from ending the new one at
    // once.
    m_stop = false;
    // Command5 stays enabled so that it can stop the run.
    Command5->setText(QStringLiteral("中止(F5)"));
    Command10->setEnabled(false);
    Check1->setEnabled(false);
    cmdFolder->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TransferWindow::endRun()
{
    // Balances the override cursor pushed in beginRun, one push for each pop.
    QApplication::restoreOverrideCursor();
    Label3->setText(transferStatusText(QString()));
    Label4->setText(transferStatusText(QString()));
    ProgressBar1->setValue(0);
    Command5->setText(QStringLiteral("実行(F5)"));
    Command10->setEnabled(true);
    Check1->setEnabled(true);
    cmdFolder->setEnabled(true);
    // m_running is cleared last, so closing and 終了 stay refused until every control is restored.
    m_running = false;
}

void TransferWindow::Command10_Click()
{
    if (m_running)
        return;
    // The main status bar message is cleared only when the window really closes.
    if (gobjStatusBar)
        gobjStatusBar->showMessage(QString());
    close();
}

void TransferWindow::closeEvent(QCloseEvent* event)
{
    // A run ends through its own stop, never by closing its window.
    if (m_running) {
        requestStop();
        // Ignoring the event keeps the window open; the run ends later once it sees the stop.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TransferWindow::status(const QString& text)
{
    Label3->setText(transferStatusText(text));
    // repaint draws at once, as a working run does not return to the event loop between updates.
    Label3->repaint();
}

void TransferWindow::count(const QString& text)
{
    Label4->setText(transferStatusText(text));
    Label4->repaint();
}

void TransferWindow::bar(int value, int maximum)
{
    ProgressBar1->setMaximum(std::max(maximum, 1));
    // The range is at least 0..1 and the value is kept inside it: bar(5, 0) sets maximum 1 and
    // value 1, and bar(-3, 10) shows 0.
    ProgressBar1->setValue(std::clamp(value, 0, std::max(maximum, 1)));
}

bool TransferWindow::stopRequested()
{
    // The 中止 button is heard between records.
    QCoreApplication::processEvents();
    return m_stop;
}

} // namespace exchange
