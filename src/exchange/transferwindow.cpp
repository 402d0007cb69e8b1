/*
 * Free helpers giving the transfer windows their common font, white boxed status labels, F5 and
 * F10 keys and fixed-width status text.
 */
#include "exchange/transferwindow.h"

#include "core/text/bytetext.h"
#include "platform/ui/fkeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace exchange {

QFont transferFont(double points, bool bold)
{
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel* transferStatusLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFont(transferFont(9.75));
    // Without filling its own background the label would not show the white Window colour.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    l->setFrameShape(QFrame::Box);
    return l;
}

void installTransferKeys(QWidget* window, QPushButton* run, QPushButton* close)
{
    ui::installKeyPreview(window, [run, close](QKeyEvent* e) {
        if (e->key() == Qt::Key_F5) {
            run->click();
            return true;
        }
        if (e->key() == Qt::Key_F10) {
            close->click();
            return true;
        }
        // Escape is swallowed with no action, so it cannot close the window.
        return e->key() == Qt::Key_Escape;
    });
}

QString transferStatusText(const QString& text)
{
    // The added spaces pad a short text; an empty text gives a blank line.
    return funMidB(text + QString(25, QLatin1Char(' ')), 1, 25);
}

} // namespace exchange
