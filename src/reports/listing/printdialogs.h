#pragma once
// The two report option dialogs of the family: the swimmer-data print menu
// (registered swimmers, entries, swimmers in search order) of the swimmer
// list editor, and the record-list dialog of the records editor.
#include "core/app/childform.h"

#include <QWidget>

class QListWidget;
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
