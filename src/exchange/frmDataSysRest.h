#pragma once
// The restore window of the diskette transfer: takes a whole meet from the
// older results system's diskette set into the open meet, replacing it.
// Opened modally from the ﾃﾞｰﾀ menu.
#include "core/app/childform.h"
#include "exchange/transfer/diskreader.h"
#include "exchange/transfer/progress.h"
#include "exchange/transfer/restorerun.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

class frmDataSysRest : public QWidget, public IChildForm, private transfer::Progress {
public:
    explicit frmDataSysRest(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtFolder = nullptr;   // the folder of the first diskette
    QPushButton* cmdFolder = nullptr; // chooses it
    QListWidget* File1 = nullptr;     // lists the chosen folder
    QLabel* Label3 = nullptr;         // which diskette, which step
    QLabel* Label4 = nullptr;         // which record or table
    QProgressBar* ProgressBar1 = nullptr;
    QCheckBox* Check1 = nullptr;      // ＫＺ版取り込み
    QPushButton* Command5 = nullptr;  // 実行(F5); 中止 while a run works
    QPushButton* Command10 = nullptr; // 終了(F10)

    // Sets the folder of the first diskette as a choice in the window does:
    // the next diskette check asks nothing once.
    void setSourceFolder(const QString& folder);
    // The run; its end as the final message said.
    transfer::RestoreEnd Command5_Click();
    void Command10_Click();
    bool running() const { return m_running; }
    // Asks a working run to stop (the 中止 button).
    void requestStop() { m_stop = true; }

    // Shows a text in a status line padded or cut to 25 bytes.
    static QString statusText(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void subShowGuide();
    void status(const QString& text) override;
    void count(const QString& text) override;
    void bar(int value, int maximum) override;
    bool stopRequested() override;

    transfer::DiskSource m_source;
    bool m_running = false;
    bool m_stop = false;
};
