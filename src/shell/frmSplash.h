#pragma once
// The splash window of the start-up.
#include <QDialog>
#include <QPixmap>

class QLabel;

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Shows the window and returns once it is on the screen and painted, so
    // that it does not stay an unpainted rectangle while start-up waits.
    void showPainted();

    QLabel* lblProductName = nullptr;
    QLabel* lblPlatform = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* imgLogo = nullptr;
};

// The program's picture (the splash window's logo and the version box's icon).
QPixmap marluneLogo(int size);
// Makes the picture the icon of every window's title bar (the main window, its
// child windows and the message boxes) in the sizes window managers ask for.
void applyProgramIcon();
