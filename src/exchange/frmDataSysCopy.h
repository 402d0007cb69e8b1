#pragma once
// The copy window of the diskette transfer: writes the open meet as the older
// results system's diskette set, each diskette a folder the operator picks.
// Opened modally from the ﾃﾞｰﾀ menu.
#include "core/app/childform.h"
#include "exchange/transfer/copyset.h"
#include "exchange/transfer/progress.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

class frmDataSysCopy : public QWidget, public IChildForm, private transfer::Progress {
public:
    explicit frmDataSysCopy(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtFolder = nullptr;   // the target folder (the first diskette)
    QPushButton* cmdFolder = nullptr; // chooses it
    QListWidget* File1 = nullptr;     // lists the chosen folder
    QCheckBox* Check1 = nullptr;      // the compact format of the older package edition
    QLabel* Label3 = nullptr;         // which diskette
    QLabel* Label4 = nullptr;         // which swimmer or event
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Command5 = nullptr;  // 実行(F5); 中止 while a run works
    QPushButton* Command10 = nullptr; // 終了(F10)

    void setTargetFolder(const QString& folder);
    // The run; its end as the final message said.
    transfer::CopyEnd Command5_Click();
    void Command10_Click();
    bool running() const { return m_running; }
    void requestStop() { m_stop = true; }
    // For tests: the room the target folders offer.
    transfer::DiskTarget& target() { return m_target; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void subShowGuide();
    void listFolder();
    void status(const QString& text) override;
    void count(const QString& text) override;
    void bar(int value, int maximum) override;
    bool stopRequested() override;

    transfer::DiskTarget m_target;
    bool m_running = false;
    bool m_stop = false;
};
