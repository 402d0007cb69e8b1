#pragma once
// The editors' grid: a QTableWidget that behaves like the spreadsheet grid
// the program was written for.
//
// Addressing: rows and columns count from 1. Row 0 is the title row (the
// column headings), column 0 the row-heading column; Text(c, 0) is a column
// title, Text(0, r) a row heading. Every cell address is (col, row), in that
// order, as the windows' code passes them; so are the events' arguments.
// -1 as a row or column of a setter means "every row" / "every column".
//
// Events are raised only by the operator (typing, picking, clicking,
// pasting, the Edit menu's paste); code that sets cells raises nothing.
#include <QColor>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

class QKeyEvent;

namespace ui {

enum class CellKind {
    Edit,      // text; maxBytes limits it in CP932 bytes (a double-byte character counts 2)
    Integer,   // whole number between min and max
    Float,     // number between min and max, shown with `decimals` places
    Time,      // time of day "hh:mm" (24-hour clock)
    Date,      // "yyyy/mm/dd"
    ComboList, // drop-down list; its value is the index of the chosen entry (-1: none)
    Check,     // check box: Value -1 (on) or 0 (off); Text "1" or "0"
    Button,    // push button showing `buttonText`; pressing raises ButtonClicked
    Static,    // text the operator can never edit
};

struct CellType {
    CellKind kind = CellKind::Edit;
    int maxBytes = 0;            // Edit: byte maximum, 0 for none
    int maxChars = 0;            // Edit: character maximum as well, 0 for none (a column of n characters
                                 // whose cell takes n full-width characters: 2n bytes, n characters)
    bool pasteWhole = false;     // Edit: a pasted text over the maximum is kept whole (for the
                                 // window's check to refuse), never cut to a different value
    double min = 0, max = 0;     // Integer, Float: range (both 0: no range)
    int decimals = 0;            // Float
    bool typing = false;         // ComboList: the operator may also type a text of his own
    bool keepOther = false;      // ComboList: a text the program sets that is no entry is kept
                                 // (a stored code whose entry is gone); the operator still only picks
    QStringList items;           // ComboList entries
    QVector<qint32> itemData;    // ComboList: item data of each entry (0 where missing)
    QString buttonText;          // Button caption
    Qt::Alignment align = {};    // 0: the kind's own (numbers right, check boxes centred, text left)

    static CellType edit(int maxBytes = 0, int maxChars = 0) { CellType t; t.maxBytes = maxBytes; t.maxChars = maxChars; return t; }
    static CellType integer(double min, double max) { CellType t; t.kind = CellKind::Integer; t.min = min; t.max = max; return t; }
    static CellType number(double min, double max, int decimals) { CellType t; t.kind = CellKind::Float; t.min = min; t.max = max; t.decimals = decimals; return t; }
    static CellType time() { CellType t; t.kind = CellKind::Time; return t; }
    static CellType date() { CellType t; t.kind = CellKind::Date; return t; }
    static CellType combo(const QStringList& items, const QVector<qint32>& data = {}) { CellType t; t.kind = CellKind::ComboList; t.items = items; t.itemData = data; return t; }
    static CellType check() { CellType t; t.kind = CellKind::Check; return t; }
    static CellType button(const QString& text) { CellType t; t.kind = CellKind::Button; t.buttonText = text; return t; }
    static CellType staticText() { CellType t; t.kind = CellKind::Static; return t; }

    bool operator==(const CellType&) const = default;
};

class GridDelegate;

// Why a typed value was refused: the message tells the operator the form expected.
struct Refusal {
    QString message;
    QString title;
};

// A window's check of a value the operator typed, run before it is stored
// (on Enter, on leaving the cell and before any command). It may reshape
// `text`; false refuses it with `why`, and the cell keeps its earlier value.
using InputCheck = std::function<bool(int col, int row, QString& text, Refusal& why)>;

class Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // ---- size -------------------------------------------------------------
    int MaxRows() const { return rowCount(); }
    void SetMaxRows(int rows);           // 0 drops every row with its item data, hidden state and formats
    int MaxCols() const { return columnCount(); }
    void SetMaxCols(int cols);
    int DataRowCnt() const;              // last row holding any text (hidden rows included), 0 when none
    int DataColCnt() const;              // last column holding any text, 0 when none

    // ---- cells --------------------------------------------------------------
    QString Text(int col, int row) const;                  // "" outside the grid
    void SetText(int col, int row, const QString& text);   // check: any non-zero number or "True" checks it;
                                                           // combo: picks the entry of that text (none: -1)
    // Integer/Float: the number (null when empty or not a number); Check: -1/0;
    // ComboList: the entry index (-1 when none); other kinds: the text.
    QVariant Value(int col, int row) const;
    void SetValue(int col, int row, const QVariant& value);
    void ClearRange(int col, int row, int col2, int row2); // empties texts; types, locks, colours stay

    // Combo cells
    int ComboIndex(int col, int row) const { return Value(col, row).toInt(); }
    void SetComboIndex(int col, int row, int index);
    qint32 ComboItemData(int col, int row) const;          // item data of the chosen entry, 0 when none

    // ---- formats (col or row -1: the whole column / row / grid) -----------
    void SetCellType(int col, int row, const CellType& type);
    CellType GetCellType(int col, int row) const;
    void SetLock(int col, int row, bool locked);
    bool Lock(int col, int row) const;
    void SetProtect(bool on) { m_protect = on; }            // off: locks are not enforced
    bool Protect() const { return m_protect; }
    void SetBackColor(int col, int row, const QColor& color);  // invalid colour: back to the default
    QColor BackColor(int col, int row) const;
    void SetForeColor(int col, int row, const QColor& color);
    QColor ForeColor(int col, int row) const;

    // ---- rows and columns -------------------------------------------------
    void SetRowHidden(int row, bool hidden);               // row 0: the title row
    bool RowHidden(int row) const;
    void SetColHidden(int col, bool hidden);               // column 0: the row-heading column
    bool ColHidden(int col) const;
    // In characters of the grid's font; 0: zero width. A shown column is never
    // narrower than its heading (a heading set later widens it too): widths in
    // characters were measured in a narrower font than ours.
    void SetColWidth(int col, double chars);
    double ColWidth(int col) const;
    // Widths in characters were measured in a narrower font than ours: the
    // shown columns shrink together until all of them fit beside the row
    // headings and the vertical scroll bar. Nothing changes when they fit.
    void FitColumns();
    void SetRowHeight(int row, int pixels);
    qint32 RowItemData(int row) const;                     // 0 outside the grid
    void SetRowItemData(int row, qint32 value);
    qint32 ColItemData(int col) const;
    void SetColItemData(int col, qint32 value);

    // Row work; the row count does not change: inserting pushes the last rows
    // out, deleting brings blank rows in at the end. Item data, hidden state
    // and cell formats travel with their rows; new rows are blank with item data 0.
    void InsertRows(int row, int count);
    void DeleteRows(int row, int count);
    // Moves the cells of the block to the destination (texts and cell formats,
    // not the rows' item data); the source cells are left empty.
    void MoveRange(int col, int row, int col2, int row2, int destCol, int destRow);
    void CopyRange(int col, int row, int col2, int row2, int destCol, int destRow);
    // Sorts rows row..row2 by the text of keyCol (numbers by value, numbers
    // before texts); whole rows move, with their item data. Stable.
    void SortRows(int row, int row2, int keyCol, bool ascending = true);

    // ---- the active cell, the view --------------------------------------------
    int ActiveRow() const;                                 // 0 when the grid has no rows
    int ActiveCol() const;
    void SetActiveCell(int col, int row);                  // raises no LeaveCell
    int TopRow() const;
    void SetTopRow(int row);
    int LeftCol() const;
    void SetReDraw(bool on);                               // off: no repainting while code fills the grid
    bool ReDraw() const { return m_redraw; }
    bool IsEditing() const;                                // a cell editor is open
    // What Enter does after it has stored a typed value (and on a cell not
    // being edited): stay on the cell, or go down to the next shown row.
    enum class EnterAction { Stay, Down };
    void SetEditEnterAction(EnterAction action) { m_enterAction = action; }
    // Stores what the open editor holds through the same checks as Enter and
    // closes it. False when a check refused the value: the cell keeps its
    // earlier value and the operator has been told the expected form.
    bool commitEdit();
    void setInputCheck(InputCheck check) { m_check = std::move(check); }
    // Closes the open editor and keeps the cell as it was (the grid is reloaded).
    void discardEdit();
    // Every open cell editor inside `scope` (every grid when null) committed
    // as above; false when any refused its value. Commands call this first:
    // what the screen shows is what they store and print.
    static bool commitOpenEditors(QWidget* scope = nullptr);
    // For a window's own key handling: before a command key (F1, F3 to F12,
    // Alt with a key) the open editors of `scope` are committed; false when the
    // key must go no further because a value was refused.
    static bool keyMayCommand(QKeyEvent* e, QWidget* scope);

    // ---- the selected block ---------------------------------------------------
    // First and last row and column of the selected block. Whole rows report
    // both columns as -1, whole columns both rows as -1, the whole grid all four
    // as -1. Without a marked block the active cell is the block.
    int SelBlockCol() const;
    int SelBlockRow() const;
    int SelBlockCol2() const;
    int SelBlockRow2() const;
    bool IsWholeRows() const { return SelBlockCol2() == -1; }  // whole rows or whole grid
    bool IsWholeGrid() const { return SelBlockRow2() == -1 && SelBlockCol2() == -1; }
    bool IsRowSelected(int row) const;                     // the row is selected as a whole row
    void SetSelection(int col, int row, int col2, int row2);   // -1 as in the SelBlock readers
    void SelectRows(int row, int row2);
    void SelectWholeGrid();
    void ClearBlock();

    // ---- clipboard ------------------------------------------------------------
    // Tab between cells, CR LF after every row. Hidden rows are left out.
    QString ClipText(int col, int row, int col2, int row2) const;
    // Writes tab-separated text from (col, row) on, skipping hidden rows, locked
    // and static cells, stopping at the grid's edge; texts are cut to a cell's
    // byte maximum, numbers out of range are not taken. Returns the changed cells
    // as (col, row) pairs. Raises nothing.
    QVector<QPoint> SetClipText(int col, int row, const QString& text);
    void ClipboardCopy();                                  // the selected block
    // Pastes at the selected block's top left (the active cell when no block is
    // marked), whatever Row/Col address; raises Change per changed cell. Code
    // that pastes into a given cell moves the active cell there first.
    void ClipboardPaste();

    // ---- text files ---------------------------------------------------------------
    // Writes every data cell (rows 1 to MaxRows, columns 1 to MaxCols) to a CP932
    // file: cells separated by colDelim, each wrapped in cellDelim when that is
    // given, rows ended by rowDelim (CR LF when empty). False when the file
    // cannot be written.
    bool ExportToTextFile(const QString& path, const QString& cellDelim, const QString& colDelim,
                          const QString& rowDelim, int flags = 0, const QString& logFile = QString());
    // Reads such a file back into the cells from row 1, column 1 on, growing the
    // grid to the file's rows and columns. False when the file cannot be read;
    // the grid is then left as it was.
    bool LoadTextFile(const QString& path, const QString& cellDelim, const QString& colDelim,
                      const QString& rowDelim, int flags = 0, const QString& logFile = QString());

    // ---- the Edit menu's primitives ---------------------------------------
    // Each does nothing when the selection does not suit it, and then returns false.
    bool EditCopy();                         // clipboard := selected block
    bool EditPaste();                        // clipboard pasted at the active cell / block
    bool EditInsert();                       // whole rows: as many blank rows in front of them; row count grows
    bool EditDelete();                       // whole rows: hide them (whole grid: rows 1 to DataRowCnt)
    bool EditCut(int markerCol);             // whole rows: clipboard := their text, "Cut" in markerCol, hidden
    bool EditInsertCut(int markerCol);       // whole rows (not the whole grid): rows marked "Cut" move above the first selected row
    QVector<int> EditRows() const;           // the rows the primitives act on: [] when not whole rows

    // ---- addressing by a current Row/Col, as the windows' code does --------
    void SetRow(int row) { m_row = row; }
    void SetCol(int col) { m_col = col; }
    void SetRow2(int row) { m_row2 = row; }
    void SetCol2(int col) { m_col2 = col; }
    void SetBlockMode(bool on) { m_blockMode = on; }
    void SetDestRow(int row) { m_destRow = row; }
    void SetDestCol(int col) { m_destCol = col; }
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    int Row2() const { return m_row2; }
    int Col2() const { return m_col2; }
    bool BlockMode() const { return m_blockMode; }
    QString AddressedText() const { return Text(m_col, m_row); }
    void SetAddressedText(const QString& text);            // the block in block mode
    QString Clip() const;                                  // text of the addressed block (block mode) or cell
    enum : int {
        ActionActiveCell = 0, ActionSelectBlock = 2, ActionClear = 3, ActionDeleteRow = 5,
        ActionInsertRow = 7, ActionMoveRange = 20, ActionCopyRange = 21,
        ActionClipboardCopy = 22, ActionClipboardPaste = 24,
    };
    // Runs one of the actions above on the addressed cell or block; others are ignored.
    void Action(int action);

    // ---- right click -----------------------------------------------------------
    // The main window installs one handler for every grid; it pops its Edit
    // menu up at the given screen position. A grid may opt out.
    using EditMenuHandler = std::function<void(Grid*, const QPoint& globalPos)>;
    static void setEditMenuHandler(EditMenuHandler handler);
    void setEditMenuEnabled(bool on) { m_editMenu = on; }
    // The grid that holds `w` (the grid itself, its editor, its viewport), or null.
    static Grid* owning(QWidget* w);

    // Pixel width of one column character unit.
    int charWidth() const;
    // Widens column col (1-based) to its heading where the heading is wider.
    void fitTitle(int col);

Q_SIGNALS:
    void Change(int col, int row);                               // the operator changed a cell
    void EditMode(int col, int row, int mode, bool changeMade);  // mode 1: editing starts; 0: it ends
    void LeaveCell(int col, int row, int newCol, int newRow, bool* cancel);  // before the operator moves; *cancel = true stays
    void Click(int col, int row);                                // row 0: a column heading; column 0: a row heading
    void DblClick(int col, int row);
    void ButtonClicked(int col, int row, int buttonDown);        // button cells and check boxes
    void ComboSelChange(int col, int row);
    void KeyDown(int* key, Qt::KeyboardModifiers modifiers);     // before the grid or its cell editor acts; *key = 0 swallows it
    void MouseDown(int button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void EditMenuRequested(QPoint globalPos);                    // the installed handler pops the menu; this is for extra work
    void EditorCreated(QWidget* editor, int col, int row);       // for input-method hooks on the cell editor

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget* editor) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyboardSearch(const QString&) override {}  // typing never jumps to another cell

private:
    friend class GridDelegate;
    enum class SelKind { Cells, Rows, Cols, All };

    bool inside(int col, int row) const { return row >= 1 && row <= rowCount() && col >= 1 && col <= columnCount(); }
    QTableWidgetItem* itemAt1(int col, int row) const { return item(row - 1, col - 1); }
    QTableWidgetItem* ensureItem(int col, int row);
    int typeIndexOf(int col, int row) const;
    int internType(const CellType& t);
    const CellType& typeAt(int col, int row) const { return m_types[typeIndexOf(col, row)]; }
    void storeText(int col, int row, const QString& text);  // no events
    bool editable(int col, int row) const;
    // An operator's value for a cell, normalised for its kind; false when refused.
    bool acceptInput(int col, int row, const QString& in, QString* out) const;
    bool operatorSet(int col, int row, const QString& text);  // stores, raises Change when changed
    // Typed text: the kind's and the window's checks, then stored; true when it changed the cell.
    bool operatorInput(int col, int row, const QString& text);
    Refusal kindRefusal(int col, int row) const;
    void toggleCheck(int col, int row);
    void pressButton(int col, int row);
    bool operatorMove(int col, int row);  // LeaveCell, then move; false when cancelled
    void moveDown();                      // to the next shown row of the column, as Enter does
    // The open editor of this view: created here and not yet closed or let
    // go by the view (a removed row releases its editor without closing it).
    bool owns(const QWidget* editor) const;
    void commitOpenEditor();
    void setBlock(SelKind kind, int r1, int c1, int r2, int c2);
    void onRowsInserted(const QModelIndex&, int first, int last);
    void onRowsRemoved(const QModelIndex&, int first, int last);
    void onColsInserted(const QModelIndex&, int first, int last);
    void onColsRemoved(const QModelIndex&, int first, int last);
    template <typename F> void forCells(int col, int row, F f);
    // A value of its own on cells, or on whole columns (row -1): a column's value
    // clears the cells' own so that it shows. Serves the lock and the colours.
    template <typename T>
    void setCellOrColumns(int col, int row, int role, std::vector<T>& columns, const T& value, const QVariant& cellValue);
    QVariant ownValue(int col, int row, int role) const;  // invalid when the cell has none
    void setColour(int col, int row, const QColor& color, int role, std::vector<QColor>& columns);
    QColor colour(int col, int row, int role, const std::vector<QColor>& columns, const QColor& fallback) const;

    GridDelegate* m_delegate = nullptr;
    QPointer<QWidget> m_editor;         // the open cell editor
    QPersistentModelIndex m_editIndex;  // its cell, wherever rows move
    mutable bool m_editorTaken = false; // the view has taken the editor in
    bool m_enterPressed = false;        // Enter ended the edit: the close that follows is its
    EnterAction m_enterAction = EnterAction::Stay;
    std::vector<CellType> m_types;      // interned cell types; 0 is plain text
    std::vector<int> m_colType;         // per column (0-based), index into m_types
    std::vector<char> m_colLock;
    std::vector<QColor> m_colBack, m_colFore;
    std::vector<qint32> m_rowData, m_colData;
    QString m_corner;
    bool m_protect = true;
    bool m_redraw = true;
    bool m_editMenu = true;
    SelKind m_selKind = SelKind::Cells;
    int m_row = 0, m_col = 0, m_row2 = 0, m_col2 = 0, m_destRow = 0, m_destCol = 0;
    bool m_blockMode = false;
    // the cell being edited and whether the operator changed it
    int m_editCol = 0, m_editRow = 0;
    bool m_editChanged = false;
    bool m_pressRefused = false;
    InputCheck m_check;
    bool m_refusing = false;            // the editor's value was refused; told when it closes
    Refusal m_refusal;
    bool m_lastRefused = false;
    quint64 m_cursorSets = 0;           // SetActiveCell calls: a handler that placed the cursor         // the last closed editor's value was refused
    const QKeyEvent* m_announced = nullptr;   // the editor's key already raised as KeyDown
    quint64 m_announcedTime = 0;
    const QKeyEvent* m_inKeyPress = nullptr;  // the key the grid itself is handling        // a press whose move LeaveCell cancelled: its release does nothing
};

} // namespace ui
