#pragma once
// The grid master editor: a child window showing one master table in one
// grid, one grid row per table row. Row 0 holds the column titles (the row
// checks quote them), column 0 the mark "*" of a row changed since the last
// full load, and the last column is the Edit menu's hidden cut-marker column.
// Each row carries the key of the record it was loaded from (0 for a row
// typed in); a hidden row is one the operator deleted, and the next save
// deletes its record. The save checks every visible row, then writes the
// marked and hidden rows under the editor's lock in one transaction, after
// asking before it overwrites what another terminal stored since the load.
//
// An editor gives its table, columns, lock and layout in a Setup and its row
// check, and overrides the hooks where it departs from the common steps.
// The free functions below are the parts that editors of other shapes reuse.
#include "core/app/childform.h"
#include "core/db/guardedsave.h"
#include "platform/ui/grid.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QCloseEvent;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QResizeEvent;
class QShowEvent;
namespace dao { class Recordset; }

namespace gridframe {

// Empties every unlocked cell of the selected block (all columns for whole
// rows, all rows for whole columns); the rows a text went from, in order.
QList<int> clearBlock(ui::Grid* grid);

// A text typed into the grid's last row gives the grid one more empty row.
void growAtEnd(ui::Grid* grid, int col, int row);

// The changed window's question before it closes or drops its edits:
// "内容が変更されています。保存しますか？". Yes runs save; true when the window
// may go on (saved, or No). With `cancel` the question also offers Cancel,
// which answers false.
bool askSave(bool changed, const std::function<bool()>& save, bool cancel = true);

// A row check's refusal: the text with OK only, no icon, titled "[Warning]";
// the cell becomes the active cell. Always false.
bool refuse(ui::Grid* grid, int col, int row, const QString& text);

// The "印刷設定" frame: 印刷 (chosen at start), プレビュー and 実行 (F4), which
// runs `run` with true to print and false to preview.
struct PrintFrame {
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QPushButton* CmdExit = nullptr;
};
PrintFrame makePrintFrame(QWidget* parent, int twipsWidth, int twipsHeight, std::function<void(bool print)> run);

// A button carrying its function key in the caption, sized in twips.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int twipsWidth, int twipsHeight);

// Text without trailing blanks.
QString rtrim(const QString& text);

// A field value as a cell shows it: a Null as an empty cell.
QString cellText(const QVariant& value);

} // namespace gridframe

struct GridColumn {
    QString title;
    double width = 0;          // characters
    ui::CellType type;
    QString field;             // the table's field; empty for a column no field shows
};

class GridMaster : public QWidget, public IChildForm {
    Q_OBJECT
public:
    struct Setup {
        QString name;              // the window's name
        QString caption;
        int width = 0, height = 0; // twips
        int band = 1500;           // twips kept under the grid for the buttons
        QString table, key;        // the table and its key field
        QList<GridColumn> columns; // columns 1 to n; the marker column follows
        int lock = 0;              // the save's write lock; 0: none
        bool readOnly = false;     // a list: no editing, saving or question; rows locked
        bool printFrame = false;
        int printWidth = 2895, printHeight = 1200;   // the print frame, twips
        bool reloadAfterSave = true;
        QString savedText = QStringLiteral("入力内容を保存しました");
        // 実行 (F4): prints (true) or previews (false) the window's list.
        std::function<void(QWidget* form, bool print)> printer;
    };

    ~GridMaster() override;

    ui::Grid* vasData = nullptr;
    QPushButton* CmdSave = nullptr;   // 保存 (F5); none in a list
    QPushButton* CmdEnd = nullptr;    // 終了 (F10)
    gridframe::PrintFrame print;      // empty without the print frame

    // Changed flag.
    bool GetUPD() const { return m_upd != 0; }
    void LetUPD(bool value) { m_upd = value ? -1 : 0; }

    // -1: every record into an emptied grid (plus one empty row for typing);
    // 0: every record from row 1 on, the grid kept; above 0: that row again
    // (a row never stored is removed; one whose record is gone stays).
    bool GetListUp(int32_t lRow);
    // Every visible data row passes its check; stops at the first refusal.
    bool GetCheck();
    // Writes the hidden and marked rows inside the running transaction:
    // deletions first, so that a number freed by a deleted row can be taken
    // by another row of the same save.
    bool GetUpdate();
    // Check, lock, transaction, write, commit or roll back, release; asks
    // before overwriting another terminal's rows. True when stored.
    bool SaveData();

    void CmdSave_Click();
    void CmdEnd_Click();
    void CmdExit_Click();
    void Form_Activate() override;
    QWidget* activeControl() const override { return vasData; }

    int markerCol() const { return int(m_setup.columns.size()) + 1; }
    int columnCount() const { return int(m_setup.columns.size()); }
    // Rows 1 to the last row holding any data.
    int lastDataRow() const;
    bool marked(int row) const { return vasData->Text(0, row) == QLatin1String("*"); }
    int sortDirection(int col) const;
    const Setup& setup() const { return m_setup; }

protected:
    explicit GridMaster(Setup setup, QWidget* parent = nullptr);
    // Loads the grid and clears the flag; run by the editor's constructor
    // once its own parts stand.
    void Form_Load();

    // ---- hooks ------------------------------------------------------------
    // The statement of a full load, or of one row (one ? for the key).
    virtual QString loadSql(bool oneRow) const;
    // One record into a row: the row key and every column's field.
    virtual void fillRow(int row, const dao::Recordset& rs);
    // The key a marked row is stored under: 0 asks for the table's largest + 1.
    // Default: the row key (a hidden key).
    virtual int32_t typedKey(int row) const;
    // Before the rows are checked (false stops the save).
    virtual bool beforeCheck() { return true; }
    // One visible row; shows its refusal through gridframe::refuse.
    virtual bool funCheck(int row) { return true; }
    // The row's fields into the record being added or edited (the key is set).
    virtual void writeFields(dao::Recordset& rs, int row);
    // After the frame's marking of a changed cell, before the grid grows.
    virtual void afterChange(int col, int row) {}
    // Keys the grid receives after the frame's own (Escape, Delete).
    virtual void extraKey(int* key, Qt::KeyboardModifiers shift) {}
    // Delete empties the block also while a cell is being edited.
    virtual bool deleteWhileEditing() const { return false; }
    // After CmdSave's successful save (default: the message, the reload).
    virtual void afterSave(int topRow);

    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Places the buttons and the print frame for the inner height.
    virtual void placeControls(int innerWidth, int innerHeight) = 0;

    Setup m_setup;

private:
    void vasData_Change(int col, int row);
    void vasData_Click(int col, int row);
    void vasData_KeyDown(int* key, Qt::KeyboardModifiers shift);
    bool funUpdate(int row, bool deletions);
    QStringList keysToWrite() const;
    void takeBackKeys();

    int16_t m_upd = 0;
    std::vector<int> m_sort;              // per column: 1 ascending next, 2 descending
    guarded::LoadedValues m_loaded;
    // Every row as the last save left it, read under its locks: the baseline
    // of the grid the save then reloads.
    std::optional<guarded::LoadedValues> m_reloadBase;
    std::vector<std::pair<int, int32_t>> m_given;   // rows given a key in the running save, with their old key
    bool m_placed = false;
};
