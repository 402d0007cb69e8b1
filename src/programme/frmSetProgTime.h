#pragma once
// ﾌﾟﾛｸﾞﾗﾑﾀｲﾑ設定: the time per heat of each stroke and distance and the
// start of each half-day of the meet, from which the timetable window
// computes the events' start times. What is typed here is kept in one of
// 20 numbered slots of three text files in the program folder, never in
// the meet database.
#include "core/app/childform.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class Grid; }

class frmSetProgTimeTable;

class frmSetProgTime : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmSetProgTime(QWidget* parent = nullptr);
    ~frmSetProgTime() override;

    static constexpr int kSlots = 20;
    static constexpr int kDistanceCols = 7;

    ui::Grid* sprEvent = nullptr;
    ui::Grid* sprStart = nullptr;
    QPushButton* CmdDelEvent = nullptr;
    QPushButton* CmdDelStart = nullptr;
    QCheckBox* chkCalcType = nullptr;
    QComboBox* cbxFileList = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdCalc = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* CmdClear = nullptr;
    QPushButton* cmdEnd = nullptr;
    QLabel* LblSSName = nullptr;
    QLabel* LblInfo = nullptr;

    void Form_Load();
    void Form_Activate() override;
    bool GetUPD() const { return m_upd; }

    void CmdLoad_Click();
    void cmdCalc_Click();
    void CmdSave_Click();
    void cmdClear_Click();
    void CmdDelEvent_Click();
    void CmdDelStart_Click();
    void CmdEnd_Click();
    void chkCalcType_Click();
    void cbxFileList_Click();
    void txtFileName_LostFocus();

    // Column titles of the event grid: 1 "２５ｍ" ... 7 "１５００ｍ", "" otherwise.
    static QString funDistanceTitle(int col);
    // Row titles of the start grid.
    static QString morningTitle(int day);
    static QString afternoonTitle();

    // The three files of a slot (1 to 20) in the program folder.
    static QString slotFile(int slot, const QString& suffix);
    // The identifier of a slot, or nothing when its identifier file is missing.
    static std::optional<QString> readSlotName(int slot);
    static bool writeSlotName(int slot, const QString& name);

    // Grid file of a slot: written anew / read into the grid's cells. False
    // (after the message) when the file could not be written or read.
    bool funGridSave(ui::Grid* grid, const QString& fileName);
    bool funGridLoad(ui::Grid* grid, const QString& fileName);

    // The open timetable window, if any.
    frmSetProgTimeTable* timetable() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    void subEventGridSet();
    void subStartGridSet();
    void subSlotListLoad(int slot);
    void gridChange(ui::Grid* grid, int col, int row);
    void gridKeyDown(ui::Grid* grid, const QString& proc, int* key);
    bool formKeyDown(int key);
    static void clearData(ui::Grid* grid);
    int chosenSlot() const;

    bool m_upd = false;
    bool m_placed = false;
    QPointer<frmSetProgTimeTable> m_table;
};
