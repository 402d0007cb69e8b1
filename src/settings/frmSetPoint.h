#pragma once
// The point system: six scoring options and the relay option in the row of
// 大会設定, and the point tables 1 to 99 of SWPNT (points of places 1 to 20
// and a name).
#include "core/app/childform.h"
#include "core/db/guardedsave.h"
#include "core/records/gamesetting.h"

#include <QWidget>
#include <array>
#include <cstdint>

class OptionGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmSetPoint : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmSetPoint(QWidget* parent = nullptr);
    ~frmSetPoint() override;

    OptionGroup* optCode = nullptr;    // FLDB
    OptionGroup* optSex = nullptr;     // FLDC
    OptionGroup* optKyogi = nullptr;   // FLDD
    OptionGroup* optJuni = nullptr;    // FLDE
    OptionGroup* optKeta = nullptr;    // FLDF
    OptionGroup* optClass = nullptr;   // iLMode1
    QCheckBox* Check1 = nullptr;       // P4Relay
    QComboBox* cmbPoint = nullptr;     // tables 01 to 99, item data the number
    QLineEdit* FLDV = nullptr;         // the table's name
    std::array<QLineEdit*, 20> FLD{};  // FLD[i]: points of place i + 1
    QRadioButton* Option1 = nullptr;   // 印刷
    QRadioButton* Option2 = nullptr;   // プレビュー
    QPushButton* CmdExit = nullptr;    // 実行 (F4)
    QPushButton* cmdClear = nullptr;   // 集計ポイントクリア (F7)
    QPushButton* CmdSave = nullptr;    // 保存 (F5)
    QPushButton* CmdEnd = nullptr;     // 終了 (F10)

    void Form_Activate() override;
    // Writes the options and the table shown, in one transaction.
    bool SaveData();
    // True when an option, a point box or the name differs from what is stored.
    bool chkSave();
    void cmdClear_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Opt { oCode, oSex, oKyogi, oJuni, oKeta, oClass, oCount };

    void Form_Load();
    void cmbPoint_Click(int index);
    // Shows table n in the boxes and the name box.
    void showTable(int32_t n, const QString& entryText);
    void FLD_LostFocus(QLineEdit* box);
    void FLDV_LostFocus();
    void CmdSave_Click();
    void CmdExit_Click();
    // Writes the table shown inside the caller's transaction.
    void funPointUpdate();
    // The stored texts of table n: 20 points formatted "0.0" and the name.
    QStringList storedTable(int32_t n);
    QStringList shownTable() const;
    std::array<OptionGroup*, oCount> groups() const;
    // The stored values a save overwrites.
    QStringList watchedKeys() const;
    // Shows the stored settings again (the table shown stays chosen).
    void reload();

    records::typGameSetting m_game{};
    guarded::LoadedValues m_loaded;
    std::array<int16_t, oCount> m_code{};
    bool m_relay = false;
    int32_t m_shown = 0;       // the number of the table in the boxes
    int m_shownIndex = -1;     // its entry in cmbPoint
    bool m_switching = false;
    bool m_placed = false;
};
