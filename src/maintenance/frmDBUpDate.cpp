#include "maintenance/frmDBUpDate.h"

#include "maintenance/maintenanceforms.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

using maintenance::gintDBUpdating;
using maintenance::gstrUpdMeetNo;

frmDBUpDate::frmDBUpDate(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(maintenance::kFrmDBUpDate));
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPointSize(9);
    setFont(f);
    setFixedSize(ui::twipsToPixels(5745), ui::twipsToPixels(4050));

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    ui::placeTwips(List1, 120, 120, 5505, 2535);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ui::placeTwips(ProgressBar1, 120, 2760, 5505, 255);
    Command1 = new QPushButton(QStringLiteral("終了 (F10)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    ui::placeTwips(Command1, 4140, 3105, 1485, 435);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    ui::placeTwips(StatusBar1, 0, 3675, 5745, 375);
    connect(Command1, &QPushButton::clicked, this, &frmDBUpDate::Command1_Click);
    ui::installFunctionKeys(this);
}

frmDBUpDate::~frmDBUpDate()
{
    // However the window goes, the next one runs its upgrade.
    gintDBUpdating = 0;
}

void frmDBUpDate::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Form_Activate();
}

void frmDBUpDate::closeEvent(QCloseEvent* e)
{
    // Closing is the window's 終了: a run in progress cancels at its next
    // column and closes the window itself once it has ended.
    gintDBUpdating = 0;
    if (m_running) {
        e->ignore();
        return;
    }
    e->accept();
}

void frmDBUpDate::Form_Activate()
{
    // The window is activated while it is still being shown, before it is
    // on the screen: the run waits for Start, so that the operator watches
    // it and can press 終了.
    forms::placeTopLeft(this);
}

void frmDBUpDate::Start()
{
    // One run per window: a later start repeats nothing.
    if (m_started)
        return;
    m_started = true;
    Err_Exitsub();
}

void frmDBUpDate::Err_Exitsub()
{
    ui::Hourglass hg;
    m_running = true;
    gintDBUpdating = -1;
    const QString no = QStringLiteral("ファイルNo.") + gstrUpdMeetNo;
    try {
        setWindowTitle(no + QStringLiteral("にアップデート中…"));
        if (QWidget* conv = forms::findForm(QString::fromUtf8(maintenance::kFrmDataConv)))
            forms::closeForm(conv);
        int16_t mode = 1;
        m_outcome = maintenance::subDBUpdate(mode, funPathJoin(gstrAppPath, QStringLiteral("DiziRer5.xxx")), this);
        StatusBar1->clearMessage();
        const bool opened = m_outcome.result == maintenance::UpgradeResult::Done && funMDBOpen(gstrMDBPath, false);
        hg.restore();
        const int16_t check = opened ? funDBCheck() : kDBOlder;
        m_running = false;
        const bool kept = m_outcome.result == maintenance::UpgradeResult::Current;
        if ((m_outcome.result != maintenance::UpgradeResult::Done && !kept) || check != kDBCurrent) {
            hide();
            if (!m_outcome.error.isEmpty())
                ui::MsgBox(m_outcome.error, ui::vbExclamation);
            ui::MsgBox(QStringLiteral("アップロードに失敗しました"), ui::vbCritical);
            setWindowTitle(no + QStringLiteral("にアップデート出来ませんでした"));
            Command1_Click();
            return;
        }
        if (kept)
            List1->addItem(QStringLiteral("最新の形式のデータです。変換はしませんでした"));
        if (m_outcome.droppedRows > 0)
            List1->addItem(QStringLiteral("空の行 %1件は移しませんでした").arg(m_outcome.droppedRows));
        if (m_outcome.refusedRows > 0)
            List1->addItem(QStringLiteral("キーの重なる行 %1件は移せませんでした").arg(m_outcome.refusedRows));
        if (m_outcome.renumbered > 0)
            List1->addItem(QStringLiteral("UID・lUID %1件を振り直しました").arg(m_outcome.renumbered));
        if (gintDBUpdating == -1)
            ui::MsgBox(QStringLiteral("レストア・コンバートが終了しました"), ui::vbInformation);
        setWindowTitle(no + QStringLiteral("にアップデートしました"));
        ProgressBar1->hide();
    } catch (const std::exception& e) {
        m_running = false;
        ShowErrBox(QStringLiteral("Err_Exitsub"), e);
    }
}

void frmDBUpDate::Command1_Click()
{
    gintDBUpdating = 0;
    if (m_running)
        return;   // the run cancels at its next column and then closes the window
    forms::closeForm(this);
}

void frmDBUpDate::status(const QString& text)
{
    StatusBar1->showMessage(text);
}

void frmDBUpDate::progressRange(int min, int max)
{
    ProgressBar1->setRange(min, std::max(min, max));
    m_progress = min;
}

void frmDBUpDate::progressValue(int value)
{
    m_progress = value;
}

void frmDBUpDate::addLine(const QString& line)
{
    List1->addItem(line);
}

void frmDBUpDate::yield()
{
    // Served after every row, the bar and the 終了 button would cost the run
    // several times its copy: some fifty times a second is as smooth.
    if (m_sinceYield.isValid() && m_sinceYield.elapsed() < 20)
        return;
    ProgressBar1->setValue(m_progress);
    QApplication::processEvents();
    m_sinceYield.start();
}
