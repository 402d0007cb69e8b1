#pragma once
// データ初期化: empties the open meet wholly or by groups of tables and writes
// the default rows, then opens the meet conditions.
#include "core/app/childform.h"
#include "maintenance/datainit.h"

#include <QWidget>
#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;

class frmDataInit : public QWidget, public IChildForm {
public:
    explicit frmDataInit(QWidget* parent = nullptr);

    std::array<QRadioButton*, 3> Optmain{};    // 1, 2
    std::array<QRadioButton*, 3> OptClass{};   // 1 あり, 2 なし
    // OptSub[g][i]: group g (1 クラス名 ... 7 大会プログラム), option i from 1.
    std::array<std::vector<QRadioButton*>, 8> OptSub;
    std::array<QLabel*, 9> LblSub{};
    QPushButton* CmdStart;
    QPushButton* CmdCancel;

    void Optmain_Click(int index);
    void OptSub1_Click(int index);
    void CmdStart_Click();
    void CmdCancel_Click();
    // The choices the window shows now.
    maintenance::InitChoice choice() const;
};
