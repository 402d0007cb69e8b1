#pragma once
// The event programme editor: one grid row per row of プログラム (one event
// and round). Rows are checked before every save and written under the
// programme, record and settings locks in one transaction; new events take
// their UIDs from the programme UID counter mt1000.D0150.
#include "core/app/childform.h"
#include "core/db/guardedsave.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>
#include <cstdint>

class QGroupBox;
class QPushButton;
class QRadioButton;
namespace ui { class Grid; }
namespace dao { class Recordset; }

class frmMasProgram : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmMasProgram(QWidget* parent = nullptr);
    ~frmMasProgram() override;

    // Grid columns.
    enum Col : int {
        ColNo = 1, ColPrintNo, ColSex, ColStroke, ColDistance, ColRound, ColClass, ColHeats, ColPoint,
        ColDate, ColTime, ColSide, ColHalfDay, ColCut, ColCount = ColCut
    };

    ui::Grid* vasData = nullptr;
    QPushButton* CmdExit = nullptr;   // 実行 (F4)
    QPushButton* CmdSave = nullptr;   // 保存 (F5)
    QPushButton* CmdEnd = nullptr;    // 終了 (F10)
    QPushButton* cmdYMD = nullptr;    // 日付変更(F3)
    QGroupBox* fraPrint = nullptr;    // 印刷設定
    QRadioButton* optPrint[2] = {};   // 印刷, プレビュー

    void Form_Load();
    void Form_Activate() override;

    bool GetUPD() const { return m_upd != 0; }
    void LetUPD(bool value) { m_upd = value ? -1 : 0; }
    // -1: every event into an emptied grid with one empty row after them;
    // above 0: that row again from the database (a row never stored is
    // removed); other values: every event from row 1, row count kept.
    bool GetListUp(int32_t& lRow);
    bool GetListUp(int32_t&& lRow) { return GetListUp(lRow); }
    QWidget* activeControl() const override;

    // Every shown row meets the rules; on the first failure one message, the
    // offending cell made active, false.
    bool GetCheck();
    // One row against the rules, with the meet's first and last day.
    bool funCheck(int lRow, const QString& first, const QString& last);

    // Checks, takes the locks and stores the programme in one transaction.
    bool SaveData();
    // Writes the rows inside the caller's transaction; true when every row was written.
    bool GetUpdate();

    void CmdExit_Click();
    void CmdSave_Click();
    void CmdEnd_Click();
    void cmdYMD_Click();

    // Start times stored meanwhile by the timetable (UID to time): the rows of
    // those events show them, so that a later save of a row keeps them.
    void showStoredTimes(const QHash<int32_t, QString>& times);

    // Whether the row will be written by the next save: a new row holding
    // data, or a stored row changed since the last successful save.
    bool rowPending(int lRow) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void subComboSet();
    void subLayout();
    void vasData_Change(int col, int row);
    void vasData_EditMode(int col, int row, int mode, bool changeMade);
    void vasData_KeyDown(int* key, Qt::KeyboardModifiers shift);
    void subDistanceCheck(int row);
    void markRow(int row);
    bool funUpdate(int lRow, int64_t& counter, QList<int>& given);
    bool columnChecked(int col) const;
    void subTakeBackUIDs();
    // The UIDs of the stored events the next save writes or deletes.
    QStringList keysToWrite() const;
    // Every stored event into the grid again; the edits are gone.
    void showStored();

    int16_t m_upd = 0;
    // UIDs of stored rows the operator changed since the last save. The row's
    // UID travels with its cells through the Edit menu's moves.
    QSet<int32_t> m_changed;
    // Rows given a UID by the save under way.
    QList<int> m_given;
    bool m_placed = false;
    // The stored events as loaded, to find another terminal's changes.
    guarded::LoadedValues m_loaded;
};

namespace programme {

// The code before the first ":" of a list item ("3:混合" gives 3; 0 for a
// blank cell or a typed text that is no item) and the name after it.
int32_t comboCode(const QString& item);
QString comboName(const QString& item);

} // namespace programme
