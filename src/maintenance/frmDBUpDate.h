#pragma once
// The upgrade window: brings the meet gstrMDBPath to the current layout as
// soon as it is shown, with the table being copied, the progress through its
// rows and one line per column the older layout lacked.
#include "core/app/childform.h"
#include "maintenance/upgrade.h"

#include <QElapsedTimer>
#include <QWidget>

class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;

class frmDBUpDate : public QWidget, public IChildForm, public maintenance::IUpgradeView {
public:
    explicit frmDBUpDate(QWidget* parent = nullptr);
    ~frmDBUpDate() override;

    QListWidget* List1;
    QProgressBar* ProgressBar1;
    QStatusBar* StatusBar1;
    QPushButton* Command1;

    void Form_Activate() override;
    // Runs the upgrade once, called when the shown window is on the screen.
    void Start();
    void Command1_Click();
    // The run (named after its error box): upgrade, reopen, second check.
    void Err_Exitsub();
    // What the last run gave.
    const maintenance::UpgradeOutcome& outcome() const { return m_outcome; }

    // IUpgradeView
    void status(const QString& text) override;
    void progressRange(int min, int max) override;
    void progressValue(int value) override;
    void addLine(const QString& line) override;
    void yield() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    maintenance::UpgradeOutcome m_outcome;
    bool m_running = false;
    bool m_started = false;
    int m_progress = 0;            // the row reached, shown at the next repaint
    QElapsedTimer m_sinceYield;    // since the window last served its events
};
