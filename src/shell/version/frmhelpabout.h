#pragma once
// The ﾍﾙﾌﾟ menu: the version box frmHelpAbout and the help file Help.pdf in
// the program folder.
#include <QWidget>

class QLabel;
class QPushButton;
class QFrame;

class frmHelpAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmHelpAbout(QWidget* parent = nullptr);

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QFrame* Line1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QLabel* lblDisclaimer = nullptr;

    void Form_Load();
    void cmdOK_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_placed = false;
};

namespace version {

// ﾊﾞｰｼﾞｮﾝ情報(&A): shows the version box inside the main window; one that
// is open already comes to the front, so there is never more than one.
frmHelpAbout* mnuHelpAbout_Click();

// ヘルプ表示(&H): opens Help.pdf of the program folder with the desktop's
// viewer and returns at once; tells the operator when nothing can show it.
void mnuHelpContents_Click();

// Registers both with the window-opening service, as "frmHelpAbout" and
// "HelpContents", so that the ﾍﾙﾌﾟ menu opens them by name.
void registerForms();

} // namespace version
