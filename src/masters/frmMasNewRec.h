#pragma once
// 新記録登録: one slice of the records table at a time (record or standard
// record, sex, class, record name) in one of two grids; a slice is stored in
// one transaction under the records lock, each row under its stroke and
// distance, a row whose stroke or distance changed moving its record.
#include "core/app/childform.h"
#include "core/app/recordcategories.h"
#include "core/db/guardedsave.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <utility>
#include <vector>

class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QShowEvent;
namespace ui { class Grid; }

namespace masters {

class frmMasNewRec : public QWidget, public IChildForm, public IRecordCategories {
    Q_OBJECT
public:
    enum Col : int { ColStroke = 1, ColDistance, ColTime, ColDate, ColHolder, ColClub, ColVenue };
    explicit frmMasNewRec(QWidget* parent = nullptr);
    ~frmMasNewRec() override;

    QGroupBox* grpRec = nullptr;
    QRadioButton* OptNew = nullptr;
    QRadioButton* OptStd = nullptr;
    QGroupBox* grpSex = nullptr;
    QRadioButton* OptM = nullptr;
    QRadioButton* OptF = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* CmbCls = nullptr;

    // The entries of the category box, for the record-list print dialog.
    QStringList recordCategories() const override;
    QLabel* Label2 = nullptr;
    QComboBox* CmbName = nullptr;
    ui::Grid* vasNew = nullptr;
    ui::Grid* vasStd = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QPushButton* CmdExit = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEnd = nullptr;

    void LetUPD(bool value) { m_upd = value ? -1 : 0; }
    bool changed() const { return m_upd != 0; }
    QWidget* activeControl() const override;
    // The grid of the current kind and its cut-marker column.
    ui::Grid* grid() const;
    int markerCol() const;

    bool GetListUp(ui::Grid* grid, int32_t cls, int32_t name, int16_t sex);
    bool SaveData(int32_t cls, int32_t name, int16_t kind, int16_t sex);
    bool GetCheck(ui::Grid* grid);
    bool DataUpdate(ui::Grid* grid, int32_t cls, int32_t name, int16_t sex);

    int32_t currentClass() const { return m_cls; }
    int32_t currentName() const { return m_name; }
    int16_t currentKind() const { return m_kind; }
    int16_t currentSex() const { return m_sex; }

    void CmbCls_Click();
    void CmbName_Click();
    void optNew_Click();
    void OptStd_Click();
    void OptM_Click();
    void OptF_Click();
    void CmdExit_Click();
    void CmdSave_Click();
    void CmdEnd_Click();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    void CmbClsSet();
    void CmbNameSet(int32_t cls);
    void subComboSet();
    bool funListUp(int32_t cls, int32_t name, int16_t kind, int16_t sex);
    // The save question of a selection change; false when the change is to
    // be undone (a failed save keeps the selection and the edits).
    bool leaveSelection();
    void showSelection();   // the controls show the current selection
    void vas_Change(ui::Grid* g, int col, int row);
    void vas_KeyDown(ui::Grid* g, int* key);
    void vasNew_EditEnd(int col, int row, int mode, bool changeMade);
    ui::Grid* makeGrid(const char* name, int cols);
    bool write(ui::Grid* g, int32_t category, int32_t name, int16_t sex);

    int16_t m_upd = 0;
    int32_t m_cls = 0, m_name = 1;
    int16_t m_kind = 1, m_sex = 1;
    // Stroke and distance each loaded row was stored under; a row's item
    // data is its index + 1 (0: a row typed in since the load).
    std::vector<std::pair<QString, QString>> m_origin;
    guarded::LoadedValues m_loaded;
    int32_t m_sliceCategory = 0, m_sliceName = 0;
    int16_t m_sliceSex = 0;
    bool m_placed = false;
    bool m_busy = false;   // the controls are being set by code
};

} // namespace masters
