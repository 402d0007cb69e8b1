#pragma once
// The print options window: what the reports print, kept in the row of
// 大会設定, and the para layouts switch in DiziRer5.ini.
#include "core/app/childform.h"
#include "core/db/guardedsave.h"
#include "core/records/gamesetting.h"

#include <QWidget>
#include <array>
#include <cstdint>

class OptionGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmSetPrint : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmSetPrint(QWidget* parent = nullptr);
    ~frmSetPrint() override;

    // optPrint[1] to optPrint[10]; element 0 is unused.
    std::array<OptionGroup*, 11> optPrint{};
    QComboBox* Combo1 = nullptr;   // 上段
    QComboBox* Combo2 = nullptr;   // 下段
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QRadioButton* Option1 = nullptr;   // 印刷
    QRadioButton* Option2 = nullptr;   // プレビュー
    QPushButton* CmdExit = nullptr;    // 実行 (F4)
    QPushButton* Command1 = nullptr;   // 保存 (F5)
    QPushButton* CmdEnd = nullptr;     // 終了 (F10)

    void Form_Activate() override;
    // The save; true on success.
    bool Save_Data();
    // True when anything shown differs from the stored row.
    bool chkSave();
    // Reading of the record name chosen in a list.
    QString funCombo(QComboBox* list);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    void subComboSet();
    void Command1_Click();
    void CmdExit_Click();
    void optPrint10_Click(int n);
    // The code of a list's chosen entry; false when nothing is chosen.
    static bool comboCode(QComboBox* list, int16_t& code);
    // The columns of 大会設定 the next save writes: those changed here.
    QStringList columnsToWrite() const;

    records::typGameSetting m_game{};
    guarded::LoadedValues m_loaded;
    std::array<int16_t, 10> m_code{};   // current code of optPrint1 to optPrint9
    bool m_placed = false;
};
