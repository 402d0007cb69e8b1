#pragma once
// Preliminary seeding: the seeding method and its options (stored in
// 大会設定), the classes seeded together (複数クラス指定, written tick by
// tick), and the seeding of the heats and timed finals selected in the
// programme list, with their start lists printed straight away.
#include "core/app/childform.h"
#include "core/db/guardedsave.h"
#include "core/records/gamesetting.h"
#include "seeding/seedwindows.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

class frmSetHan : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmSetHan(QWidget* parent = nullptr);

    // Controls by their index (slot 0 unused: the stored values count from 1).
    std::array<QRadioButton*, 6> optHan{};
    QGroupBox* frmFree = nullptr;
    std::array<QRadioButton*, 3> optHan1{};
    std::array<QRadioButton*, 3> optHan2{};
    std::array<QRadioButton*, 3> optHan3{};
    QComboBox* cmbNinsu = nullptr;
    std::array<QRadioButton*, 2> optAve{};
    std::array<QRadioButton*, 2> optStList{};
    QGroupBox* frmMultiClass = nullptr;
    std::array<QRadioButton*, 2> optClass{};
    QGroupBox* frmMultiClass2 = nullptr;
    std::array<QRadioButton*, 3> optClass2{};
    QListWidget* lstList = nullptr;
    QRadioButton* Option1 = nullptr;   // 印刷
    QRadioButton* Option2 = nullptr;   // プレビュー
    QPushButton* CmdExit = nullptr;
    QPushButton* CmdHan = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEnd = nullptr;

    // The events to seed, in list order. Without them the window seeds the
    // rows selected in the programme list.
    void setSelectedEvents(std::vector<seeding::ProgrammeItem> events) { m_events = std::move(events); }

    void Form_Activate() override;
    bool GetUPD() const { return const_cast<frmSetHan*>(this)->chkSave(true); }

    // Whether a working value differs from the stored row (quiet: no message
    // for a missing row).
    bool chkSave(bool quiet = false);
    // Writes the nine working values under lock 1021; true when saved.
    bool SaveData();

    void optHan_Click(int index);
    void optClass_Click(int index);
    void CmdHan_Click();
    void CmdSave_Click();
    void CmdExit_Click();
    void CmdEnd_Click();

    // Working values, as a save would write them.
    struct Working {
        int16_t iHan = 0, iHan1 = 0, iHan2 = 0, iHan3 = 0, iMultiClass2 = 0, minimum = 0;
        bool bAve = false, bMultiClass = false, bStartList = false;
    };
    const Working& working() const { return m_work; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    void Form_Load();
    void lstList_Click(QListWidgetItem* item);
    std::vector<seeding::ProgrammeItem> events() const;

    Working m_work;
    records::typGameSetting m_game;
    guarded::LoadedValues m_loaded;
    std::vector<seeding::ProgrammeItem> m_events;
    bool m_filling = false;
    bool m_placed = false;
};
