/*
 * Builds the start-up splash window and the program's picture. marluneLogo paints a navy square
 * with a blue disc and three white wavy lines at any pixel size. applyProgramIcon sets that
 * picture in five sizes as the application-wide window icon, and the splash shows it at 110
 * pixels. The constructor places its labels in twips through the ui helpers and centres the window
 * on the primary screen. showPainted then waits until the window is exposed before painting it, so
 * start-up work after it does not leave a blank rectangle.
 */
#include "shell/frmSplash.h"

#include "core/app/appstate.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

// A bold font at a fractional point size, used for the product name, platform and version labels.
QFont pgothic(double pt)
{
    QFont f(QStringLiteral("IPAPGothic"));
    f.setPointSizeF(pt);
    f.setBold(true);
    return f;
}

} // namespace

// A swimmer's lane: three waves and a lane rope.
QPixmap marluneLogo(int size)
{
    QPixmap pm(size, size);
    pm.fill(QColor(0, 0, 128));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 110, 200));
    p.drawEllipse(QRectF(4, 4, size - 8, size - 8));
    p.setPen(QPen(Qt::white, 3));
    for (int i = 0; i < 3; ++i) {
        QPainterPath path;
        // The lines sit at 38, 52 and 66 percent of the height; at size 110 that is y = 41.8, 57.2
        // and 72.6.
        const double y = size * (0.38 + 0.14 * i);
        path.moveTo(size * 0.18, y);
        // The comma joins the two quadTo calls into one loop body. Each step is 0.16 of the size
        // wide: a crest 0.06 above the line, then a trough 0.06 below it. At size 110, x runs
        // 19.8, 37.4, 55.0, 72.6 and stops at 90.2, so each line has four waves.
        for (double x = size * 0.18; x < size * 0.8; x += size * 0.16)
            path.quadTo(x + size * 0.04, y - size * 0.06, x + size * 0.08, y),
                path.quadTo(x + size * 0.12, y + size * 0.06, x + size * 0.16, y);
        p.drawPath(path);
    }
    return pm;
}

void applyProgramIcon()
{
    QIcon icon;
    // One pixmap per size, so the window manager takes a drawn image rather than a scaled one for
    // each size it asks for.
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(marluneLogo(size));
    QApplication::setWindowIcon(icon);
}

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Places in twips of the W by H window.
    const int W = 7455, H = 4650;
    setFixedSize(ui::twipsToPixels(W), ui::twipsToPixels(H));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    imgLogo = new QLabel(this);
    imgLogo->setPixmap(marluneLogo(110));
    ui::placeTwips(imgLogo, 360, 600, 1650, 1650);

    lblProductName = new QLabel(ui::appTitle(), this);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    lblProductName->setFont(pgothic(24));
    // Starting 2400 twips in, with a width of W - 2700, the label leaves 300 twips of margin on
    // the right. The version label below is 60 twips narrower and right-aligned.
    ui::placeTwips(lblProductName, 2400, 600, W - 2700, 750);

    lblPlatform = new QLabel(QStringLiteral("for Linux"), this);
    lblPlatform->setObjectName(QStringLiteral("lblPlatform"));
    lblPlatform->setFont(pgothic(15.75));
    ui::placeTwips(lblPlatform, 2400, 1425, W - 2700, 510);

    lblVersion = new QLabel(QStringLiteral("Version ") + QString::fromLatin1(kBuildVersion), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(pgothic(12));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::placeTwips(lblVersion, 2400, 2100, W - 2760, 390);

    QFont small(QStringLiteral("IPAPGothic"));
    small.setPointSize(9);
    lblCompany = new QLabel(QStringLiteral("競泳大会 記録処理システム"), this);
    lblCompany->setObjectName(QStringLiteral("lblCompany"));
    lblCompany->setFont(small);
    // The two bottom lines are 375 twips apart, and 375 twips stay below the last one.
    ui::placeTwips(lblCompany, 360, H - 1050, W - 720, 300);
    lblCopyright = new QLabel(QStringLiteral("Marlune project"), this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright->setFont(small);
    ui::placeTwips(lblCopyright, 360, H - 675, W - 720, 300);

    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        // Centred inside the available area, which excludes panels; with no primary screen the
        // window keeps its default place.
        move(a.left() + (a.width() - width()) / 2, a.top() + (a.height() - height()) / 2);
    }
}

void frmSplash::showPainted()
{
    show();
    // Under a window manager the window is mapped some time after show();
    // a paint before that reaches nothing.
    QElapsedTimer waited;
    waited.start();
    // Waits at most 2 seconds, handling events for up to 20 ms per pass. User input is left
    // unhandled during start-up, and the wait ends even if the window never becomes exposed.
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    // repaint paints at once instead of queueing an update, and the following processEvents lets
    // that paint reach the screen.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
