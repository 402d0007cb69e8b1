#pragma once
// JPNSYS記録データ出力: the events to report are moved to the lower list, a
// folder or a diskette drive is chosen, and the run writes Games.Dat and
// RESULTS.DAT there (jpnsys/resultsdat.h).
#include "core/app/childform.h"
#include "core/records/gamesetting.h"

#include <QWidget>

#include <cstdint>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
namespace ui { class DirList; class DriveList; }

class frmDataJPNSysGame : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmDataJPNSysGame(QWidget* parent = nullptr);

    QLabel* Label7 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* CommandA = nullptr;   // ▼
    QPushButton* CommandB = nullptr;   // ▲
    QPushButton* CommandC = nullptr;   // ▼▼
    QPushButton* CommandD = nullptr;   // ▲▲
    QLabel* Label5 = nullptr;
    QListWidget* List2 = nullptr;
    QLabel* Label2 = nullptr;
    ui::DriveList* Drive1 = nullptr;
    ui::DirList* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command10 = nullptr;

    void CommandA_Click();
    void CommandB_Click();
    void CommandC_Click();
    void CommandD_Click();
    void Command5_Click();
    void Command10_Click();

    // The diskette check: -1 in cancel when the diskette is refused or the
    // operator stops.
    void subPrepareOutputDisk(const QString& label, int diskNo, int16_t& cancel);
    void subShowStatus(const QString& text);
    void subShowCurrent(const QString& text);

    // The event line of the current programme row and the lists' head.
    bool printNumbers() const { return m_printNo; }
    bool running() const { return m_running; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    bool subProgListLoad();
    bool funGetPrintNoSetting();
    void fillList(QListWidget* target);
    void refreshFiles();
    void closeLater();

    records::typGameSetting m_setting;
    bool m_printNo = false;
    bool m_classes = false;
    int m_formatMark = 0;
    bool m_running = false;
    bool m_stop = false;
    bool m_placed = false;
};
