#pragma once
// JPNSYS報告書作成: the meet header the federation's records system takes
// (Games.Dat), prepared from the meet's settings, kept as NNGames.Dat in the
// meet-database folder and read back; once saved, it opens the results output.
#include "core/app/childform.h"
#include "exchange/jpnsys/gamesdat.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class Grid; }

class frmDataJPNSYS : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmDataJPNSYS(QWidget* parent = nullptr);

    QLineEdit* Text1 = nullptr;   // 大会ｺｰﾄﾞ
    QComboBox* Combo1 = nullptr;  // 加盟団体
    QLineEdit* Text2 = nullptr;   // 年度
    QComboBox* Combo2 = nullptr;  // 大会区分
    QLineEdit* Text3 = nullptr;   // 連番
    QPushButton* Command7 = nullptr;
    QLineEdit* Text5 = nullptr;   // 開催年月日
    QLineEdit* Text4 = nullptr;   // 開催年度
    QLineEdit* Text6 = nullptr;   // 大会日数
    QComboBox* Combo3 = nullptr;  // 使用水路
    QComboBox* Combo4 = nullptr;  // 会場施設
    QComboBox* Combo5 = nullptr;  // 計時ｻｲﾄﾞ
    QComboBox* Combo6 = nullptr;  // 計時ｼｽﾃﾑ
    QLineEdit* Text7 = nullptr;   // 大会名１
    QLineEdit* Text8 = nullptr;   // 大会名２
    QLineEdit* Text9 = nullptr;   // 会場名
    QGroupBox* Frame1 = nullptr;
    ui::Grid* vaSpread2 = nullptr;   // クラス名称
    ui::Grid* vaSpread1 = nullptr;   // プールコンディション
    QLabel* Label2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command10 = nullptr;

    void Command1_Click();
    void Command2_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command10_Click();
    void Text1_LostFocus();

    bool saved() const { return m_saved; }
    // The header as the window holds it, and the reverse.
    jpnsys::GamesHeader header() const;
    void showHeader(const jpnsys::GamesHeader& h);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    void subListSet();
    void subClearItems(bool keepCode);
    void subSystemDataRead();
    QString headerPath() const;

    bool m_saved = false;
    bool m_placed = false;
};
