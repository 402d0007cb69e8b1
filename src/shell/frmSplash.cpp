#include "shell/frmSplash.h"

#include "core/app/appstate.h"
#include "platform/ui/msgbox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

constexpr int tw(int twips) { return twips / 15; }

QFont pgothic(double pt)
{
    QFont f(QStringLiteral("IPAPGothic"));
    f.setPointSizeF(pt);
    f.setBold(true);
    return f;
}

// A swimmer's lane: three waves and a lane rope.
QPixmap logo(int size)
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
        const double y = size * (0.38 + 0.14 * i);
        path.moveTo(size * 0.18, y);
        for (double x = size * 0.18; x < size * 0.8; x += size * 0.16)
            path.quadTo(x + size * 0.04, y - size * 0.06, x + size * 0.08, y),
                path.quadTo(x + size * 0.12, y + size * 0.06, x + size * 0.16, y);
        p.drawPath(path);
    }
    return pm;
}

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(tw(7455), tw(4650));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    imgLogo = new QLabel(this);
    imgLogo->setPixmap(logo(110));
    imgLogo->setGeometry(24, 40, 110, 110);

    lblProductName = new QLabel(ui::appTitle(), this);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    lblProductName->setFont(pgothic(24));
    lblProductName->setGeometry(160, 40, width() - 180, 50);

    lblPlatform = new QLabel(QStringLiteral("for Linux"), this);
    lblPlatform->setObjectName(QStringLiteral("lblPlatform"));
    lblPlatform->setFont(pgothic(15.75));
    lblPlatform->setGeometry(160, 95, width() - 180, 34);

    lblVersion = new QLabel(QStringLiteral("Version ") + QString::fromLatin1(kBuildVersion), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(pgothic(12));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVersion->setGeometry(160, 140, width() - 184, 26);

    QFont small(QStringLiteral("IPAPGothic"));
    small.setPointSize(9);
    lblCompany = new QLabel(QStringLiteral("競泳大会 記録処理システム"), this);
    lblCompany->setObjectName(QStringLiteral("lblCompany"));
    lblCompany->setFont(small);
    lblCompany->setGeometry(24, height() - 70, width() - 48, 20);
    lblCopyright = new QLabel(QStringLiteral("Marlune project"), this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright->setFont(small);
    lblCopyright->setGeometry(24, height() - 45, width() - 48, 20);

    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.left() + (a.width() - width()) / 2, a.top() + (a.height() - height()) / 2);
    }
}
