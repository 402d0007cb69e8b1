#pragma once
// 成績一覧表印刷: the events of the results summary, the places shown and the
// class; its run opens the summary window, which reads these controls.
#include "core/app/childform.h"
#include "exchange/summary/seiseki.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class frmPrintSei : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmPrintSei(QWidget* parent = nullptr);

    QListWidget* List1 = nullptr;   // events not chosen
    QPushButton* Command1 = nullptr;   // ▼
    QPushButton* Command2 = nullptr;   // ▲
    QPushButton* Command3 = nullptr;   // ▼▼
    QPushButton* Command4 = nullptr;   // ▲▲
    QListWidget* List2 = nullptr;   // events chosen, in the order shown
    QLabel* Label1 = nullptr;
    QComboBox* CmbJuni = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cmbClass = nullptr;
    QCheckBox* chkClass = nullptr;
    QPushButton* CmdExit = nullptr;   // 実行(F5)
    QPushButton* CmdEnd = nullptr;    // 終了(F10)

    void Form_Activate() override;
    // Fills the list with every event of the programme; both lists are emptied first.
    void Lst_Load(QListWidget* target);
    static bool funEventExists(QListWidget* list, const QString& item);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void CmdExit_Click();
    void CmdEnd_Click();

    // What the summary window reads of the dialog.
    seiseki::Choice choice() const;

private:
    void pressedIn(QListWidget* list);
};
