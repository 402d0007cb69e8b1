#pragma once
// 選手一覧登録: many swimmers at once in one grid filled by a search, with
// the entries of the swimmer in the current row in a second grid. Rows carry
// the number they were loaded with (0 for a row never stored), the mark "*"
// once edited, and a hidden state for a row deleted through the Edit menu,
// which the next save deletes with its entries.
#include "core/app/childform.h"
#include "core/app/entrytarget.h"
#include "core/app/swimmersearch.h"
#include "core/editor/gridmaster.h"

#include <QDate>
#include <QHash>
#include <QVariantList>
#include <QMap>
#include <QString>
#include <QWidget>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class Grid; }
namespace dao { class Recordset; }

class frmMasSensyu : public QWidget, public IChildForm, public IEntryTarget, public ISwimmerSearch {
    Q_OBJECT
public:
    explicit frmMasSensyu(QWidget* parent = nullptr);
    ~frmMasSensyu() override;

    static constexpr int kMaxNo = 29999;
    // Swimmer grid columns (the swimmer lists print columns 1 to 24 by number).
    enum Col : int {
        ColNo = 1, ColName, ColKana, ColSex, ColMain,
        ColAff1, ColAffName1, ColAffKana1, ColAff2, ColAffName2, ColAffKana2, ColAff3, ColAffName3, ColAffKana3,
        ColGaku, ColGrade, ColBirth, ColAge, ColDantai, ColKamei, ColToroku, ColNichi, ColNewNichi, ColSearch,
        ColCut, ColCount = ColCut
    };
    // Search modes, the order of 検索対象.
    enum Mode : int { ModeNo, ModeName, ModeKana, ModeBirth, ModeAff, ModeAffKana, ModeToroku, ModeDantai, ModeSearch, ModeNewNichi };

    // ---- controls ----------------------------------------------------------
    QComboBox* cmbFind = nullptr;
    QComboBox* cmbSex = nullptr;
    QComboBox* cmbSt = nullptr;
    QComboBox* cmbEd = nullptr;
    QPushButton* cmdFind = nullptr;
    ui::Grid* vasData = nullptr;
    ui::Grid* vasData2 = nullptr;
    gridframe::PrintFrame print;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEnd = nullptr;
    QLineEdit* txtWork = nullptr;

    // ---- flags and the last search ----------------------------------------
    bool GetUPD() const { return m_upd; }
    void LetUPD(bool flag) { m_upd = flag; }
    bool GetEntryUPD() const { return m_entryUpd; }
    void LetEntryUPD(bool flag) { m_entryUpd = flag; }
    int16_t GetSortKey1() const override { return m_key1; }
    int16_t GetSortKey2() const override { return m_key2; }
    QString GetSortKey3() const override { return m_key3; }
    QString GetSortKey4() const override { return m_key4; }

    // ---- loading -----------------------------------------------------------
    // -1: search and size the grid to the result; 0: search into the rows
    // from 1; a row: that row again (a row never stored is removed).
    bool GetListUp(int32_t lRow);
    // The entries of the swimmer numbered `key` (0: none) into the entry grid,
    // as those of swimmer-grid row `row`.
    bool GetListUp2(int32_t key, int row);
    // The row whose entries the entry grid holds (0: none yet).
    int entryRow() const { return m_entryRow; }

    // ---- checks and saving -----------------------------------------------
    bool GetSensyuCheck(int32_t row);
    bool GetSensyuUpdate(int32_t row);
    bool GetEntryCheck();
    bool GetEntryUpdate(int32_t row);
    bool SaveData();
    bool SaveRowData(int32_t row);
    int lastDataRow() const;
    bool marked(int row) const;

    // ---- commands ----------------------------------------------------------
    void cmbFind_Click();
    void cmdFind_Click();
    void CmdSave_Click();
    void CmdEnd_Click();
    void CmdExit_Click();

    // ---- grid events -------------------------------------------------------
    void vasData_Change(int col, int row);
    void vasData_EditMode(int col, int row, int mode, bool changeMade);
    void vasData_KeyDown(int* key, Qt::KeyboardModifiers shift);
    void vasData_LeaveCell(int col, int row, int newCol, int newRow, bool* cancel);
    void vasData_Click(int col, int row);
    void vasData2_Change(int col, int row);
    void vasData2_ButtonClicked(int col, int row, int down);
    void vasData2_KeyDown(int* key, Qt::KeyboardModifiers shift);
    // The Edit menu inserted rows into the swimmer grid.
    void afterSwimmerInsert();
    // Rows of the swimmer grid about to move (a sort, cut rows put back):
    // the row whose entries are shown is followed by a mark in its item data.
    void traceEntryRow();
    void findEntryRow();

    void Form_Activate() override;
    QWidget* activeControl() const override;

    // What the programme picker writes into.
    int entrySex() const override;
    ui::Grid* entryGrid() const override { return vasData2; }
    void entryPicked() override { LetEntryUPD(true); }

    QDate referenceDate() const { return m_refDate; }

    // Both editors open over the main window's client area.
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    void subComboSet();
    bool readSettings();
    QString searchSql(int16_t n, dao::Params& params, bool* ok);
    // Field positions of the recordset being read, by name in any width,
    // found once for the recordset rather than for every row.
    struct FieldMap {
        QHash<QString, int> index;
        std::vector<int> swimmer;   // of the columns a save compares; -1 when missing
        int no = -1, gaku = -1, dantaiName = -1, kameiName = -1;
        explicit FieldMap(const dao::Recordset& rs);
        int find(const QString& name) const;
        // The field at a position found, or by name (3265 when missing).
        static QVariant at(const dao::Recordset& rs, int i, const QString& name)
        {
            return i < 0 ? rs.Value(name) : rs.Value(i);
        }
    };
    void fillRow(int row, const dao::Recordset& rs, const FieldMap& f);
    void derive(int row);
    void affiliationLookup(int col, int row);
    void splitNichi(int row);
    void classWarning(int row);
    void markRow(int row);
    // Stored values of the swimmers and entries the save would overwrite,
    // compared with what this window loaded.
    QVariantList storedSwimmer(int32_t no) const;
    static QVariantList signatureOf(const dao::Recordset& rs, const FieldMap& f);
    QString storedEntries(int32_t no) const;
    QList<int32_t> keysToWrite(bool entries, int row) const;
    bool staleFor(const QList<int32_t>& keys, bool entries, int32_t entryKey) const;
    void acceptStored(const QList<int32_t>& keys, bool entries, int32_t entryKey);
    // `baseline` reads what the save stored while the save still holds its
    // transaction; `saved` then shows it.
    bool runSave(const QList<int32_t>& keys, bool entries, int32_t entryKey, const std::function<bool()>& write,
                 const std::function<void()>& baseline, const std::function<void()>& saved);

    bool m_upd = false;
    bool m_entryUpd = false;
    int16_t m_key1 = -1, m_key2 = -1;
    QString m_key3, m_key4;
    bool m_classMode = false;
    int16_t m_entryCheck = 1;
    QDate m_refDate;
    int m_entryRow = 0;
    int32_t m_tracedKey = 0;
    bool m_tracing = false;
    bool m_placed = false;
    bool m_inLeave = false;
    // Per stored number: the swimmer as loaded; the entry grid's swimmer's
    // entries as loaded.
    QHash<int32_t, QVariantList> m_loadedSwimmers;
    QString m_loadedEntries;
    int32_t m_entriesOf = 0;
    std::vector<int> m_sort;
};
