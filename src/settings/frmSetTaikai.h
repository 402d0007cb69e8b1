#pragma once
// Meet conditions: names, venue, period, reference date, remarks, class mode,
// entry check and affiliation slot of the one 大会設定 row. While the meet
// uses classes the class divisions editor stays open below this window and
// is stored together with it.
#include "core/app/childform.h"
#include "core/db/guardedsave.h"
#include "core/records/gamesetting.h"
#include "settings/frmSetClass.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ui { class MaskedBox; }

class frmSetTaikai : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmSetTaikai(QWidget* parent = nullptr);
    ~frmSetTaikai() override;

    // txtText(0) 大会名１, (1) 大会名２, (2) 会場 (never shown), (3) 開催地.
    std::array<QLineEdit*, 4> txtText{};
    QPlainTextEdit* txtText4 = nullptr;            // 備考
    ui::MaskedBox* txtFrom = nullptr;
    ui::MaskedBox* txtTo = nullptr;
    ui::MaskedBox* txtKijun = nullptr;
    QLineEdit* txtDay = nullptr;
    std::array<QRadioButton*, 2> optClass{};       // 0 あり, 1 なし
    QGroupBox* fraEntry = nullptr;
    std::array<QRadioButton*, 5> optEntry{};       // 1..4
    QComboBox* cmbShozoku = nullptr;
    std::array<QRadioButton*, 2> optNew{};         // 0 する, 1 しない
    QRadioButton* Option1 = nullptr;               // 印刷
    QRadioButton* Option2 = nullptr;               // プレビュー
    QPushButton* CmdExit = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEnd = nullptr;

    void Form_Activate() override;
    bool GetUPD() const;

    // The class divisions editor shown below, while the meet uses classes.
    frmSetClass* classEditor() const { return m_class; }

    bool funKikanCheck();
    bool funKikanChange();
    bool SaveData();
    // Whether the window (and the class editor below it) differs from what
    // is stored now.
    bool funDiffers();

    void CmdSave_Click();
    void CmdEnd_Click();
    void CmdExit_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    void Form_Load();
    void optClass_Click(int index);
    void showClassEditor();
    bool closeClassEditor(bool ask);
    // The name boxes keep at most 50 bytes, without trailing blanks.
    void cutNameBox(int index);
    int entryIndex() const;

    records::typGameSetting m_game;
    guarded::LoadedValues m_loaded;
    QPointer<frmSetClass> m_class;
    QButtonGroup* m_classGroup = nullptr;
    QButtonGroup* m_entryGroup = nullptr;
    bool m_loading = false;
    bool m_closing = false;
    bool m_placed = false;
};
