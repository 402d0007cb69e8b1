#pragma once
// The timing link's settings: whether the Lyx link is used, its serial
// port, and the scoreboard line when the scoreboard output is in use; kept
// in DiziRer5.ini (ONLINE and Denko).
#include <QWidget>

#include <array>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmSetOnline : public QWidget {
    Q_OBJECT
public:
    explicit frmSetOnline(QWidget* parent = nullptr);

    void Form_Load();
    void optOnline_Click(int index);
    void Command1_Click();

    std::array<QRadioButton*, 2> optOnline{};
    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* cmbPort = nullptr;
    QLineEdit* txtSettings = nullptr;
    QLineEdit* txtInterval = nullptr;
    QGroupBox* fraDenko = nullptr;
    QComboBox* cmbDenko = nullptr;
    QPushButton* Command1 = nullptr;
};
