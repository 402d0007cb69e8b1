#pragma once
// レストア・コンバート: brings a meet in under a free number, restored from a
// backup set or taken from a 4.6 database file "sWim.mdb"; a 4.6 meet goes on
// to the upgrade window.
#include "core/app/childform.h"

#include <QWidget>

class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
namespace ui {
class DirList;
class DriveList;
}

class frmDataConv : public QWidget, public IChildForm {
public:
    explicit frmDataConv(QWidget* parent = nullptr);

    QListWidget* lstList;
    QRadioButton* OptFile1;   // バックアップファイル
    QRadioButton* OptFile2;   // ファイル変換
    ui::DriveList* Drive1;
    ui::DirList* Dir1;
    QPushButton* CmdExit;
    QPushButton* CmdEnd;
    QStatusBar* StatusBar1;

    void Form_Activate() override;
    bool funListUpAll();
    void CmdExit_Click();
    void CmdEnd_Click();
    // The version of the set in the source folder ("4.6" when none is named).
    QString funBupVersion() const;

private:
    bool funCheckFreeNo(const QString& path);
    bool funRestoreSet(const QString& nn);
};
