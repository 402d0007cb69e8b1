#pragma once
// Course conditions: the pool, the touch pads, the lanes used per round and,
// per lane, its lane-box digit and whether seeding may use it. Writes six
// columns of 大会設定 and the existing rows of レーンボックス.
#include "core/app/childform.h"
#include "core/db/guardedsave.h"
#include "core/records/gamesetting.h"

#include <QWidget>
#include <array>
#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class frmSetCourse : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmSetCourse(QWidget* parent = nullptr);
    ~frmSetCourse() override;

    // Controls by their index (slot 0 unused: the stored values count from 1).
    std::array<QComboBox*, 5> cmbSuiro{};          // 1 予選, 2 準決勝, 3 決勝, 4 ﾀｲﾑ決勝
    std::array<QRadioButton*, 5> optPool{};        // 1..4
    std::array<QRadioButton*, 3> optTach{};        // 1 両側, 2 片側
    std::array<QCheckBox*, 11> chkCourse{};        // lanes 1..10
    // optLane[lane][digit]: the option of that digit in the lane's group.
    std::array<std::array<QRadioButton*, 10>, 11> optLane{};
    QRadioButton* Option1 = nullptr;               // 印刷
    QRadioButton* Option2 = nullptr;               // プレビュー
    QPushButton* CmdExit = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEnd = nullptr;

    void Form_Activate() override;
    // Writes both tables in one transaction under the locks 1021 and 1014.
    bool SaveData();
    // Whether the window differs from what is stored now; a missing 大会設定
    // row is reported unless quiet, and counts as unchanged.
    bool Form_ChkSave(bool quiet = false);
    bool GetUPD() const;

    // What a save would write.
    int16_t poolCode() const { return m_pool; }
    int16_t touchCode() const { return m_tach; }
    int16_t roundLanes(int list) const { return m_suiro[list]; }
    int16_t laneDigit(int lane) const { return m_digit[lane]; }
    // The digit whose option is selected in the lane's group, -1 when none.
    int selectedDigit(int lane) const;
    // Selects an option as a click would (nothing when already selected).
    void selectLaneDigit(int lane, int digit);

    void CmdSave_Click();
    void CmdEnd_Click();
    void CmdExit_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    void Form_Load();
    void subSuiro(int list, int value);
    void subOptSet(int digit, int lane);
    void optLane_Click(int lane, int digit);
    void optPool_Click(int index);
    void optTach_Click();
    void cmbSuiro_Click(int list);

    std::array<QButtonGroup*, 11> m_laneGroups{};
    std::array<int16_t, 11> m_digit{};
    std::array<int16_t, 5> m_suiro{};
    int16_t m_pool = 1;
    int16_t m_tach = 1;
    records::typGameSetting m_game;
    guarded::LoadedValues m_loaded;
    bool m_loading = false;
    bool m_placed = false;
};
