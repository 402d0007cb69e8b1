#pragma once
// 選手ﾃﾞｰﾀ印刷ﾒﾆｭｰ: the swimmer list editor's print menu, which starts one
// of the three swimmer lists (registered swimmers, entries, swimmers in
// search order) on the printer or in a preview.
#include "core/app/childform.h"

#include <QWidget>

class QPushButton;
class QRadioButton;

class frmPrintSensyu : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmPrintSensyu(QWidget* parent = nullptr);

    QRadioButton* optPrint[3] = {};   // 選手ﾏｽﾀ, ｴﾝﾄﾘｰ一覧, 検索順指定参加選手一覧
    QPushButton* cmdOk = nullptr;     // OK (F5)

    void cmdOk_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_placed = false;
};
