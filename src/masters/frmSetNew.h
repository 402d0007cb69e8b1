#pragma once
// 新記録条件: the ten record-name slots of each record category (優先記録 and
// each class). One category is shown and saved at a time, all ten slots in
// one transaction under the record-names lock.
#include "core/app/childform.h"
#include "core/db/guardedsave.h"

#include <QWidget>
#include <cstdint>

class QCloseEvent;
class QLabel;
class QPushButton;
class QShowEvent;
namespace ui { class Grid; }

namespace masters {

class frmSetNew : public QWidget, public IChildForm {
    Q_OBJECT
public:
    enum Col : int { ColSlot = 1, ColName, ColKana, ColTarget, ColCut = 5 };
    explicit frmSetNew(QWidget* parent = nullptr);
    ~frmSetNew() override;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    ui::Grid* vasCls = nullptr;    // the categories
    ui::Grid* vasData = nullptr;   // the ten slots
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEnd = nullptr;

    void LetUPD(bool value) { m_upd = value ? -1 : 0; }
    bool changed() const { return m_upd != 0; }
    QWidget* activeControl() const override;

    // The ten slots of a category into the names grid.
    bool GetListUp(int32_t category);
    bool GetCheck();
    // Writes the ten slots of the category; 0 when written, else the slot
    // (1 to 10) at which it stopped, or -1 for a refusal before any slot.
    int GetUpdate(int32_t category);
    // Check, write, reload; true only when the category was written.
    bool SaveNew(int32_t category);
    // The category shown (the category list's active row).
    int32_t category() const;

    void CmdSave_Click();
    void CmdEnd_Click();
    // The Edit menu's Delete: the selected slots are emptied, never removed.
    void clearSlots();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    void subComboSet();
    void vasCls_LeaveCell(int col, int row, int newCol, int newRow, bool* cancel);
    void vasData_Change(int col, int row);
    // Chooses 一般 in the slot's level list.
    void selectGeneral(int row);
    void vasData_KeyDown(int* key, Qt::KeyboardModifiers shift);
    void vasData_LeaveCell(int col, int row, int newCol, int newRow, bool* cancel);
    bool write(int32_t category, int& failedSlot);

    int16_t m_upd = 0;
    int32_t m_shown = 0;          // the category the names grid holds
    guarded::LoadedValues m_loaded;
    bool m_placed = false;
};

} // namespace masters
