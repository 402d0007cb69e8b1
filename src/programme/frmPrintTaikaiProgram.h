#pragma once
// The programme print dialog: the event order list by event number or by
// date, or the programme by meet day over a range of days, optionally split
// by pool side. It fills the report request and prints or previews.
#include "core/app/childform.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmPrintTaikaiProgram : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmPrintTaikaiProgram(QWidget* parent = nullptr);
    ~frmPrintTaikaiProgram() override;

    QRadioButton* optList[3] = {};   // 競技番号順, 開催日順, 表紙
    QCheckBox* chkSidePrint = nullptr;
    QLineEdit* txtStart = nullptr;
    QLineEdit* txtEnd = nullptr;
    QPushButton* cmdOK = nullptr;     // 実行 (F5)
    QPushButton* CmdCancel = nullptr; // ｷｬﾝｾﾙ (F9)

    void cmdOk_Click();
    void CmdCancel_Click();
    void optList_Click(int index);
    // Whether the day-range group is showing.
    bool dayRangeShown() const;

private:
    void InputON();
    void InputOFF();
    void setDayRange(bool on);

    QList<QWidget*> m_dayRange;   // the five labels and both boxes
};
