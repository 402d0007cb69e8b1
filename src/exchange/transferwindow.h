#pragma once
// What the two windows of the diskette transfer share: their fonts, their
// white status lines and their keys (F5 runs or stops a run, F10 closes,
// Escape does nothing).
#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace exchange {

QFont transferFont(double points, bool bold = false);
QLabel* transferStatusLabel(QWidget* parent);
void installTransferKeys(QWidget* window, QPushButton* run, QPushButton* close);
// A text shown in a status line, padded or cut to 25 bytes.
QString transferStatusText(const QString& text);

} // namespace exchange
