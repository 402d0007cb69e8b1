#pragma once
// 初期ﾒﾆｭｰ: lists, opens, creates and deletes the meet databases.
#include "core/app/childform.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;

class frmInit : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmInit(QWidget* parent = nullptr);

    void Form_Load();
    bool funListUp();
    void cmdSel_Click();
    void cmdNew_Click();
    void cmdDel_Click();
    void cmdPath_Click();
    void cmdClose_Click();

    QLineEdit* txtPath = nullptr;
    QListWidget* lstList = nullptr;
    QPushButton* cmdSel = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdPath = nullptr;
    QPushButton* cmdClose = nullptr;

    // A list line: "NN name(70 bytes)yyyy/mm/dd～yyyy/mm/dd".
    static QString funListLine(int nn, const QString& name, const QString& start, const QString& end);
    // The line that marks a file which could not be read as a meet.
    static QString funBadLine(int nn);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void subButtons(bool listed);
    bool funOpenMeet(const QString& path, const QString& nn, const QString& caption);
};
