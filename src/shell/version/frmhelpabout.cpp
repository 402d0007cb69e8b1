/*
 * Builds and shows the version box. It is a fixed-size window with the program picture, the title,
 * the build version and up to three description lines from the INI file's APP section. OK, Return,
 * Enter and Escape all close it. One box lives at a time: theBox makes a new one only when the
 * guarded pointer is empty, and WA_DeleteOnClose empties it. mnuHelpAbout_Click shows the box
 * through forms, and registerForms lets other windows open it, or the help PDF, by name.
 */
#include "shell/version/frmhelpabout.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/config/inifile.h"
#include "core/process/clsexecute.h"
#include "core/text/errbox.h"
#include "platform/ui/msgbox.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

namespace {

// A fixed scale, not the screen's. Division truncates, so the frame 2340, 1935, 5730, 3555 becomes
// 156, 129, 382, 237 pixels.
constexpr int kTwipsPerPixel = 15;

QRect twips(int left, int top, int width, int height)
{
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel};
}

// Becomes null by itself when the box is deleted on close, so the next request builds a new box.
QPointer<frmHelpAbout> g_open;

} // namespace

frmHelpAbout::frmHelpAbout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmHelpAbout"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QRect frame = twips(2340, 1935, 5730, 3555);
    move(frame.topLeft());
    setFixedSize(frame.size());

    picIcon = new QLabel(this);
    picIcon->setGeometry(twips(240, 240, 540, 540));
    // The program's own picture where no window icon was given.
    const QIcon icon = QApplication::windowIcon();
    // Drawn at the label's own size: 540 twips gives 36 pixels.
    picIcon->setPixmap(icon.isNull() ? marluneLogo(picIcon->width()) : icon.pixmap(picIcon->size()));

    lblTitle = new QLabel(this);
    lblTitle->setGeometry(twips(1050, 240, 4245, 480));
    QFont big = lblTitle->font();
    // Half as large again as the label's default font.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblTitle->setFont(big);

    lblVersion = new QLabel(this);
    lblVersion->setGeometry(twips(1050, 780, 4245, 225));

    lblDescription = new QLabel(this);
    lblDescription->setGeometry(twips(1050, 1125, 4245, 1170));
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setWordWrap(true);

    // etched separator above the buttons
    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    Line1->setGeometry(twips(112, 2400, 5426, 30));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(twips(4245, 2625, 1260, 345));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmHelpAbout::cmdOK_Click);

    lblDisclaimer = new QLabel(this);
    lblDisclaimer->setGeometry(twips(255, 2625, 3870, 825));
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->hide();

    Form_Load();
}

void frmHelpAbout::Form_Load()
{
    setWindowTitle(gstrTitle + QStringLiteral("のﾊﾞｰｼﾞｮﾝ情報"));
    lblVersion->setText(QStringLiteral("ﾊﾞｰｼﾞｮﾝ ") + QString::fromLatin1(kBuildVersion));
    lblTitle->setText(gstrTitle);
    QString description = QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの説明\n");
    for (const char* key : {"Report1", "Report2", "Report3"}) {
        QString line;
        // A line is added only for a key that the reader reports as read, so missing keys leave no
        // blank lines.
        if (funINIRead(QStringLiteral("APP"), QString::fromLatin1(key), line))
            description += line + QLatin1Char('\n');
    }
    lblDescription->setText(description);
    lblDisclaimer->setText(QStringLiteral("警告: ..."));
}

void frmHelpAbout::cmdOK_Click()
{
    close();
}

void frmHelpAbout::keyPressEvent(QKeyEvent* event)
{
    // OK is both the default and the cancel button
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Goes through the button so that every way of closing runs cmdOK_Click.
        cmdOK->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void frmHelpAbout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Inside the main window the frame around the box takes its place.
    if (!m_placed) {
        m_placed = true;
        // Inside the main window the MDI frame is moved to the same 156, 129 point. Elsewhere the
        // parent is no QMdiSubWindow and the constructor's move stands.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->move(twips(2340, 1935, 0, 0).topLeft());
    }
}

namespace version {

namespace {

frmHelpAbout* theBox()
{
    if (!g_open)
        g_open = new frmHelpAbout;
    return g_open;
}

} // namespace

frmHelpAbout* mnuHelpAbout_Click()
{
    frmHelpAbout* shown = nullptr;
    // If showing throws, the error is reported, and the box may already have been made and
    // returned.
    TrapErrors(QStringLiteral("mnuHelpAbout_Click"), [&] {
        shown = theBox();
        forms::showWidget(shown, QStringLiteral("frmHelpAbout"), true);
    });
    return shown;
}

void mnuHelpContents_Click()
{
    clsExecute launcher;
    // When the PDF cannot be opened, the user is told that no program for showing PDFs is
    // installed.
    if (!launcher.ShellX(funPathJoin(gstrAppPath, QStringLiteral("Help.pdf")), 1, 0, false))
        ui::MsgBox(QStringLiteral("このヘルプファイルの閲覧にはPDFを表示できるソフトウェアが必要となります。\r\n"
                                  "お客様のＰＣ環境内に起動が行えるソフトウェアがインストールされておりません。\r\n"
                                  "詳しくは管理者にお問い合わせください。"),
                   ui::vbInformation);
}

void registerForms()
{
    forms::registerForm(QStringLiteral("frmHelpAbout"), [] { return static_cast<QWidget*>(theBox()); });
    // This name opens the help PDF and returns no window.
    forms::registerForm(QStringLiteral("HelpContents"), []() -> QWidget* {
        mnuHelpContents_Click();
        return nullptr;
    });
}

} // namespace version
