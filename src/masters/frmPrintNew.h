#pragma once
// 新記録一覧印刷ﾒﾆｭｰ: the records editor's print dialog, which starts the
// record list or the standard-record list of one sex, category and record
// name on the printer or in a preview.
#include "core/app/childform.h"

#include <QWidget>

class QListWidget;
class QPushButton;
class QRadioButton;

class frmPrintNew : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmPrintNew(QWidget* parent = nullptr);

    QRadioButton* optNew = nullptr;       // 新記録一覧
    QRadioButton* optStandard = nullptr;  // 標準記録一覧
    QRadioButton* optMan = nullptr;
    QRadioButton* optWoman = nullptr;
    QListWidget* lstClass = nullptr;      // 優先とｸﾗｽ区分; item data: the category number
    QListWidget* lstKiroku = nullptr;     // 記録区分; item data: 記録名称番号
    QPushButton* cmdOk = nullptr;         // 実行 (F5)
    QPushButton* CmdEnd = nullptr;        // 終了 (F10)

    void Form_Load();
    void optNew_Click();
    void optStandard_Click();
    void lstClass_Click();
    void cmdOk_Click();
    void CmdEnd_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillRecordNames();
    bool m_centred = false;
};
