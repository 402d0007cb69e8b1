#pragma once
// データバックアップ: backs one meet up into a backup set in a folder or across
// diskettes, compacted first and, when asked, converted to the 4.6 layout.
#include "core/app/childform.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
namespace ui {
class DirList;
class DriveList;
}

class frmDataBP : public QWidget, public IChildForm {
public:
    explicit frmDataBP(QWidget* parent = nullptr);

    QListWidget* lstList;
    ui::DriveList* Drive1;
    ui::DirList* Dir1;
    QCheckBox* chkOldFile;
    QPushButton* cmdStart;
    QPushButton* cmdEnd;
    QProgressBar* ProgressBar1;
    QStatusBar* StatusBar1;

    bool funListUp();
    void CmdStart_Click();
    void CmdEnd_Click();
    // What the last run gave: 0, 1 or -1 as BackupDatabase; 2 when it stopped before.
    int lastResult() const { return m_result; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_busy = false;
    int m_result = 2;
};
