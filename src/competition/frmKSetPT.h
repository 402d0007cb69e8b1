#pragma once
// 保存ＰＴデータ表示: the goal and lap records of today's timing log
// (program folder/Log/YYYYMMDD.Log), read once when the window opens.
#include "core/app/childform.h"

#include <QDate>
#include <QString>
#include <QWidget>

class QPushButton;
class QTreeWidget;

class frmKSetPT : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmKSetPT(QWidget* parent = nullptr);
    ~frmKSetPT() override;

    QTreeWidget* lstPT = nullptr;
    QPushButton* cmdPT[11] = {};   // 1 ﾃﾞｰﾀｺﾋﾟｰ, 2 and 3 move, 10 終了

    // The log of that day (today when invalid).
    static QString logPath(const QDate& day = QDate());
    // Empties the list and lists the goal ("G") and lap ("L") records of the log.
    void subReadPTLog(const QString& path);

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_placed = false;
};
