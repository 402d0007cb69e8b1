#pragma once
// 競技印刷: turns the chosen tab into the report request and hands it to the
// preview or the print driver; three tabs also write the result CSV files
// into a chosen folder. The events are always the rows selected in the
// programme list.
#include "core/app/childform.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
namespace ui { class DirList; class DriveList; }

class frmPrintKyogi : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmPrintKyogi(QWidget* parent = nullptr);
    ~frmPrintKyogi() override;

    enum Tab : int { TabProgStart = 0, TabStart, TabHeat, TabEvent, TabProgResult, TabNewRec, TabEntries, TabDeck, TabCount };

    // The options of a programme-format tab (0 and 4).
    struct ProgFormat {
        QRadioButton* OptKumi[3] = {};
        QRadioButton* optPrint[4] = {};
        QCheckBox* ChkKaishi = nullptr;
        QLineEdit* txtKaishi = nullptr;
        QRadioButton* optSyumoku[2] = {};
        QRadioButton* optSensyu[2] = {};
        QRadioButton* OptName[3] = {};   // 1 漢字, 2 カタカナ
        QCheckBox* chkOuter = nullptr;
    };
    // One file-output frame (tabs 1, 2 and 3).
    struct CsvFrame {
        QGroupBox* frame = nullptr;
        ui::DriveList* Drive1 = nullptr;
        ui::DirList* Dir1 = nullptr;
        QPushButton* CmdSave = nullptr;
        QLabel* status = nullptr;
    };

    // The tab control: two rows of four tab buttons over the pages.
    QButtonGroup* TabPrint = nullptr;
    QStackedWidget* pages = nullptr;
    int activeTab() const;
    void setActiveTab(int tab);

    ProgFormat prog[2];   // [0] tab 0, [1] tab 4
    QGroupBox* fraKumi = nullptr;
    QLineEdit* txtStartClass = nullptr;
    QLineEdit* txtEndClass = nullptr;
    QCheckBox* chkAll = nullptr;
    QLineEdit* txtKumi = nullptr;
    QCheckBox* ChkKumi = nullptr;
    QRadioButton* optYear[3] = {};
    QComboBox* cmbClass = nullptr;
    QCheckBox* ChkLank = nullptr;
    QRadioButton* Option1[2] = {};
    QGroupBox* fraRelay = nullptr;
    QRadioButton* optRelay[3] = {};
    QGroupBox* fraAllEntry = nullptr;
    QRadioButton* optAllEntry[2] = {};
    QCheckBox* chkPlurality = nullptr;
    QGroupBox* fraPlurality = nullptr;
    QRadioButton* optPlurality[2] = {};
    QListWidget* lstList = nullptr;
    CsvFrame csv[3];

    QPushButton* cmdPreview = nullptr;
    QPushButton* CmdPrint = nullptr;
    QPushButton* CmdEnd = nullptr;

    void cmdPreview_Click();
    void CmdPrint_Click();
    void CmdEnd_Click();
    void CmdSave_Click(int index);
    void chkAll_Click();
    void chkPlurality_Click();
    void Option1_Click();
    void optPrint_Click(int tab);
    void Form_Activate() override;

    // Turns the active tab into the report request; false refuses the report.
    bool funSetRptOption();
    bool funChkKumiRange();
    bool funChkKumi();
    bool funSetShuOption();
    // True when the heat has rows among the selected events.
    static bool funKumiExists(int32_t heat, const QList<int32_t>& uids);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    QWidget* makePage(int tab, const QString& heading);
    void buildProgFormat(QWidget* page, ProgFormat& p, const QString& suffix);
    void buildCsvFrame(QWidget* page, int index, const QString& statusName);
    bool startHeatMissing(const ProgFormat& p) const;
    void setProgOptions(const ProgFormat& p, const char* perEvent, const char* continuous);
    QList<int32_t> selectedUids() const;
    bool formKeyDown(int key);
    bool m_placed = false;
};
