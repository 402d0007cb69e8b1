#pragma once
// 標準記録突破者出力: the swimmers and relay teams who reached a standard
// record, with those picked by hand (the special slot), printed as the
// achievers list or written to a folder or diskette as VEKSYS files.
#include "core/app/childform.h"
#include "core/records/gamesetting.h"
#include "exchange/achievers/selection.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
namespace ui { class DirList; class DriveList; }

class frmDataStd : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmDataStd(QWidget* parent = nullptr);
    ~frmDataStd() override;

    ui::DriveList* Drive1 = nullptr;
    ui::DirList* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QListWidget* List2 = nullptr;   // special-slot swimmers
    QListWidget* List1 = nullptr;   // special-slot relay teams
    QPushButton* CmdAll2 = nullptr;
    QPushButton* CmdSKjo = nullptr;
    QPushButton* CmdAll1 = nullptr;
    QPushButton* CmdTKjo = nullptr;
    QRadioButton* Option1[2] = {};  // 1/10秒, 1/100秒
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QLineEdit* Text1 = nullptr;     // top N
    QRadioButton* OptPrint[3] = {}; // (1) 印刷, (2) プレビュー
    QPushButton* CmdPrint = nullptr;
    QPushButton* CmdExit = nullptr;
    QPushButton* CmdEnd = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    void CmdPrint_Click();
    void CmdExit_Click();
    void CmdEnd_Click();
    void CmdAll1_Click();
    void CmdAll2_Click();
    void CmdSKjo_Click();
    void CmdTKjo_Click();
    void subSelectAllLists();

    // The destination's drive as the run measures it; tests stand in for a
    // diskette drive here.
    struct DriveProbe {
        std::function<bool(const QString& folder)> removable;
        std::function<qint64(const QString& folder)> total;
        std::function<qint64(const QString& folder)> free;
    };
    DriveProbe drive;

    // The work table of the last selection (null when it could not be made).
    achievers::WorkTable* work() const { return m_work.get(); }
    int32_t outCount() const { return m_outCount; }
    bool running() const { return m_running; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void subMakeVekWork();
    void fillLists();
    void subInitOptions();
    void refreshFiles();
    achievers::JudgeOptions judgeOptions() const;
    // The selection of a run or a print; false when it ended it (its
    // message shown). printing: a failed special-slot step ends at once.
    bool select(bool printing);
    bool stopAsked();

    records::typGameSetting mtypGame;
    std::unique_ptr<achievers::WorkTable> m_work;
    int32_t m_outCount = 0;
    bool m_running = false;
    bool m_stop = false;
    bool m_placed = false;
};
