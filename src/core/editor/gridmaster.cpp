/*
 * Provides a grid editor for one keyed table, described by a Setup, together with shared gridframe
 * helpers. The constructor builds the columns, wires editing handlers only for writable tables,
 * and gives m_loaded a reader that snapshots the stored rows. GetListUp fills the whole grid or
 * reloads a single row. Edits put '*' in column 0 and set m_upd. SaveData runs GetCheck and then
 * guarded::run, whose callbacks compare snapshots, write through GetUpdate and restore keys handed
 * out by a failed attempt. afterChange, beforeCheck, funCheck, extraKey and deleteWhileEditing are
 * called at fixed points along this path.
 */
#include "core/editor/gridmaster.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "platform/db/dao.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>
#include <utility>

namespace gridframe {

// A bound of -1 widens to the grid's full range on that axis. For example, with no column bounds
// and rows 3 to 4 selected, every column of rows 3 and 4 is cleared. Locked, static and
// already-empty cells are skipped. Only rows where something was actually emptied are returned, so
// the caller marks just those rows.
QList<int> clearBlock(ui::Grid* g)
{
    int c1 = g->SelBlockCol(), c2 = g->SelBlockCol2();
    int r1 = g->SelBlockRow(), r2 = g->SelBlockRow2();
    if (c1 == -1) c1 = 1;
    if (c2 == -1) c2 = g->MaxCols();
    if (r1 == -1) r1 = 1;
    if (r2 == -1) r2 = g->MaxRows();
    QList<int> rows;
    for (int r = r1; r <= r2; ++r) {
        bool emptied = false;
        for (int c = c1; c <= c2; ++c) {
            if (g->Lock(c, r) || g->GetCellType(c, r).kind == ui::CellKind::Static || g->Text(c, r).isEmpty())
                continue;
            g->SetText(c, r, QString());
            emptied = true;
        }
        if (emptied)
            rows << r;
    }
    return rows;
}

void growAtEnd(ui::Grid* g, int col, int row)
{
    // Adds one blank row when real text lands in the last row, so typing at the end always leaves
    // a spare row. Text made only of spaces does not count.
    if (row == g->MaxRows() && !g->Text(col, row).trimmed().isEmpty())
        g->SetMaxRows(g->MaxRows() + 1);
}

// Returns true when the caller may go on: nothing changed, the answer was No, or save() succeeded.
// It returns false on Cancel or when save() fails. With cancel false, only Yes and No are offered.
bool askSave(bool changed, const std::function<bool()>& save, bool cancel)
{
    if (!changed)
        return true;
    const int answer = ui::MsgBox(QStringLiteral("内容が変更されています。保存しますか？"),
                                  cancel ? ui::vbYesNoCancel : ui::vbYesNo, QStringLiteral("Warning"));
    if (answer == ui::vbCancel)
        return false;
    if (answer == ui::vbYes)
        return save();
    return true;
}

// Always returns false, so a check can warn, move the cursor to the cell and fail in one
// statement.
bool refuse(ui::Grid* grid, int col, int row, const QString& text)
{
    ui::MsgBox(text, ui::vbOKOnly, QStringLiteral("[Warning]"));
    grid->SetActiveCell(col, row);
    return false;
}

// The frame is parented to parent and its controls to the frame, so Qt deletes them with it. run
// receives whether Option1 is checked at the moment of the click.
PrintFrame makePrintFrame(QWidget* parent, int twipsWidth, int twipsHeight, std::function<void(bool)> run)
{
    PrintFrame f;
    f.Frame1 = new QGroupBox(QStringLiteral("印刷設定"), parent);
    f.Frame1->setObjectName(QStringLiteral("Frame1"));
    f.Frame1->resize(ui::twipsToPixels(twipsWidth), ui::twipsToPixels(twipsHeight));
    f.Option1 = new QRadioButton(QStringLiteral("印刷"), f.Frame1);
    f.Option1->setObjectName(QStringLiteral("Option1"));
    f.Option2 = new QRadioButton(QStringLiteral("プレビュー"), f.Frame1);
    f.Option2->setObjectName(QStringLiteral("Option2"));
    f.Option1->setChecked(true);
    f.CmdExit = makeButton(f.Frame1, "CmdExit", QStringLiteral("実行 (F4)"), 1365, 375);
    // The two choices side by side at the top, 実行 under them at the right.
    ui::placeTwips(f.Option1, 120, 270, 900, 300);
    ui::placeTwips(f.Option2, 1080, 270, 1500, 300);
    // The button sits 120 twips from the right edge and 150 from the bottom. It never goes left of
    // 120 or above 600, so it stays below the radio buttons, which end at 570.
    ui::placeTwips(f.CmdExit, std::max(120, twipsWidth - 1365 - 120), std::max(600, twipsHeight - 375 - 150), 1365, 375);
    QObject::connect(f.CmdExit, &QPushButton::clicked, parent, [o = f.Option1, run] { run(o->isChecked()); });
    return f;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int twipsWidth, int twipsHeight)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    b->resize(ui::twipsToPixels(twipsWidth), ui::twipsToPixels(twipsHeight));
    // Keeps the button from becoming the default button when it takes focus.
    b->setAutoDefault(false);
    return b;
}

QString rtrim(const QString& text)
{
    // Removes trailing whitespace only, so "ab  " becomes "ab" while leading spaces are kept as
    // typed.
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace())
        --n;
    return text.left(n);
}

QString cellText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace gridframe

// ---- the editor ------------------------------------------------------------------

GridMaster::GridMaster(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup))
{
    setObjectName(m_setup.name);
    setWindowTitle(m_setup.caption);
    resize(ui::twipsToPixels(m_setup.width), ui::twipsToPixels(m_setup.height));

    vasData = new ui::Grid(this);
    vasData->setObjectName(QStringLiteral("vasData"));
    // markerCol() is the last grid column; it is made zero-width and hidden below. Row 0 holds the
    // titles, and column 0 holds the '*' change mark.
    vasData->SetMaxCols(markerCol());
    for (int c = 1; c <= columnCount(); ++c) {
        const GridColumn& col = m_setup.columns[c - 1];
        vasData->SetText(c, 0, col.title);
        vasData->SetColWidth(c, col.width);
        vasData->SetCellType(c, -1, col.type);
    }
    vasData->SetColWidth(markerCol(), 0);
    vasData->SetColHidden(markerCol(), true);
    // m_sort is indexed directly by grid column number. A value of 1 means the next header click
    // sorts ascending, and 2 means descending.
    m_sort.assign(std::size_t(markerCol() + 1), 1);

    // Read-only grids get no save button and no change, click or key handlers, so rows cannot be
    // marked and headers do not sort.
    if (!m_setup.readOnly) {
        CmdSave = gridframe::makeButton(this, "CmdSave", QStringLiteral("保存 (F5)"), 1365, 510);
        connect(CmdSave, &QPushButton::clicked, this, &GridMaster::CmdSave_Click);
        connect(vasData, &ui::Grid::Change, this, &GridMaster::vasData_Change);
        connect(vasData, &ui::Grid::Click, this, &GridMaster::vasData_Click);
        connect(vasData, &ui::Grid::KeyDown, this, &GridMaster::vasData_KeyDown);
    }
    CmdEnd = gridframe::makeButton(this, "CmdEnd", QStringLiteral("終了 (F10)"), 1365, 510);
    connect(CmdEnd, &QPushButton::clicked, this, &GridMaster::CmdEnd_Click);
    if (m_setup.printFrame)
        print = gridframe::makePrintFrame(this, m_setup.printWidth, m_setup.printHeight, [this](bool) { CmdExit_Click(); });

    // F3 to F10 reach the buttons carrying them.
    ui::installFunctionKeys(this);

    const QString table = m_setup.table, key = m_setup.key;
    // The reader keeps the key and every mapped field once each. m_loaded uses it to snapshot
    // rows, so a save can compare the database against what was loaded.
    QStringList fields{key};
    for (const GridColumn& c : m_setup.columns)
        if (!c.field.isEmpty() && c.field != key)
            fields << c.field;
    m_loaded.setReader([table, key, fields] {
        return guarded::readRows(QStringLiteral("SELECT * FROM ") + table, key, fields);
    });
}

GridMaster::~GridMaster() = default;

int GridMaster::sortDirection(int col) const
{
    // A column outside m_sort reports 1, meaning ascending next.
    return col >= 0 && col < int(m_sort.size()) ? m_sort[std::size_t(col)] : 1;
}

int GridMaster::lastDataRow() const
{
    return vasData->DataRowCnt();
}

void GridMaster::Form_Load()
{
    try {
        // Sort directions and m_upd are reset only when the list loaded; on failure GetListUp has
        // already shown the error.
        if (!GetListUp(-1))
            return;
        std::fill(m_sort.begin(), m_sort.end(), 1);
        m_upd = 0;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Load"), e);
    }
}

void GridMaster::Form_Activate()
{
    try {
        if (isMinimized() || isMaximized())
            showNormal();
        if (glngMainForm)
            glngMainForm->funMenuAttribute(this);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Activate"), e);
    }
}

void GridMaster::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // m_placed stays false until placeTopLeft succeeds, so placement is retried on later shows
    // until then.
    if (!m_placed)
        m_placed = forms::placeTopLeft(this);
}

void GridMaster::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    try {
        // The grid fills the form except for a bottom band of Setup.band twips. When the form is
        // no taller than the band, the grid keeps its old geometry but placeControls still runs.
        const int band = ui::twipsToPixels(m_setup.band);
        if (height() > band) {
            vasData->setGeometry(0, 0, width(), height() - band);
            vasData->FitColumns();
        }
        placeControls(ui::pixelsToTwips(width()), ui::pixelsToTwips(height()));
    } catch (const std::exception& ex) {
        ShowErrBox(QStringLiteral("Form_Resize"), ex);
    }
}

// ---- loading -----------------------------------------------------------------------

QString GridMaster::loadSql(bool oneRow) const
{
    // With oneRow the query takes one key parameter. For example, table T with key K gives SELECT
    // * FROM T WHERE K = ? ORDER BY K.
    return QStringLiteral("SELECT * FROM ") + m_setup.table
        + (oneRow ? QStringLiteral(" WHERE ") + m_setup.key + QStringLiteral(" = ?") : QString())
        + QStringLiteral(" ORDER BY ") + m_setup.key;
}

void GridMaster::fillRow(int row, const dao::Recordset& rs)
{
    // The row's item data holds the stored key, which funUpdate and keysToWrite read back. Columns
    // without a field keep their text.
    vasData->SetRowItemData(row, rs.Value(m_setup.key).toInt());
    for (int c = 1; c <= columnCount(); ++c) {
        const QString& field = m_setup.columns[c - 1].field;
        if (!field.isEmpty())
            vasData->SetText(c, row, gridframe::cellText(rs.Value(field)));
    }
}

bool GridMaster::GetListUp(int32_t lRow)
{
    try {
        int32_t key = 0;
        // lRow -1 reloads the whole grid, and a positive lRow reloads just that row. A row whose
        // key is 0 was never stored, so it is cleared on a read-only grid or deleted on an
        // editable one.
        if (lRow > 0) {
            key = vasData->RowItemData(lRow);
            if (key == 0) {
                if (m_setup.readOnly) {
                    vasData->ClearRange(1, lRow, vasData->MaxCols(), lRow);
                } else {
                    vasData->DeleteRows(lRow, 1);
                    vasData->SetMaxRows(vasData->MaxRows() - 1);
                }
                return true;
            }
        }
        dao::Params params;
        if (lRow > 0)
            params.add(key);
        dao::Recordset rs = gdbMeet.OpenRecordset(loadSql(lRow > 0), dao::dbOpenSnapshot, params);
        if (lRow == -1) {
            const int count = rs.RecordCount();
            // Setting MaxRows to 0 first drops every old row. An editable grid then gets one spare
            // row past the records.
            vasData->SetMaxRows(0);
            vasData->SetMaxRows(m_setup.readOnly ? count : count + 1);
        }
        // A full load counts rows from 1, one per record. A single-row reload writes into lRow and
        // stops after the first record.
        int row = lRow > 0 ? lRow : 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            if (lRow <= 0)
                ++row;
            if (row > vasData->MaxRows())
                vasData->SetMaxRows(row + (m_setup.readOnly ? 0 : 1));
            fillRow(row, rs);
            if (m_setup.readOnly)
                vasData->SetLock(-1, row, true);
            if (lRow > 0)
                break;
        }
        rs.Close();
        // Refreshes m_loaded for that key alone, or for all rows after a full load, so the next
        // save compares against what is shown.
        if (lRow > 0)
            m_loaded.take({QString::number(key)});
        else
            m_loaded.take();
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetListUp"), e);
        return false;
    }
}

// ---- the operator's changes --------------------------------------------------------

void GridMaster::vasData_Change(int col, int row)
{
    // m_upd -1 records unsaved changes, and the '*' in column 0 marks this row as edited.
    m_upd = -1;
    try {
        vasData->SetText(0, row, QStringLiteral("*"));
        afterChange(col, row);
        gridframe::growAtEnd(vasData, col, row);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("vasData_Change"), e);
    }
}

void GridMaster::vasData_Click(int col, int row)
{
    try {
        if (row != 0 || col < 1 || col > columnCount())
            return;
        // Each header click flips that column's direction, so the first click sorts ascending and
        // the next descending. Only rows 1 to lastDataRow() are sorted.
        const bool ascending = m_sort[std::size_t(col)] == 1;
        vasData->SortRows(1, lastDataRow(), col, ascending);
        m_sort[std::size_t(col)] = ascending ? 2 : 1;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("vasData_Click"), e);
    }
}

void GridMaster::vasData_KeyDown(int* key, Qt::KeyboardModifiers shift)
{
    try {
        const bool editing = vasData->IsEditing();
        // Escape outside cell editing reloads the active row from the database, dropping its
        // edits. The key is swallowed even when the row is out of range.
        if (*key == Qt::Key_Escape && !editing) {
            const int row = vasData->ActiveRow();
            if (row >= 1 && row <= lastDataRow())
                GetListUp(row);
            *key = 0;
            return;
        }
        // Delete clears the selection, and every row actually emptied gets the change mark.
        if (*key == Qt::Key_Delete && (!editing || deleteWhileEditing())) {
            for (int row : gridframe::clearBlock(vasData)) {
                m_upd = -1;
                vasData->SetText(0, row, QStringLiteral("*"));
            }
            *key = 0;
            return;
        }
        extraKey(key, shift);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("vasData_KeyDown"), e);
    }
}

// ---- checking and writing --------------------------------------------------------

bool GridMaster::GetCheck()
{
    try {
        if (!beforeCheck())
            return false;
        const int last = lastDataRow();
        // Hidden rows are not checked, and the first row failing funCheck stops the whole check.
        for (int r = 1; r <= last; ++r) {
            if (vasData->RowHidden(r))
                continue;
            if (!funCheck(r))
                return false;
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetCheck"), e);
        return false;
    }
}

int32_t GridMaster::typedKey(int row) const
{
    // The key the row is to be stored under, which here is the key kept in the row's item data.
    return vasData->RowItemData(row);
}

void GridMaster::writeFields(dao::Recordset& rs, int row)
{
    for (int c = 1; c <= columnCount(); ++c) {
        const QString& field = m_setup.columns[c - 1].field;
        // The key is written separately by funUpdate, so it is skipped here. Cell text is
        // right-trimmed before it is stored.
        if (!field.isEmpty() && field != m_setup.key)
            rs.SetValue(field, gridframe::rtrim(vasData->Text(c, row)));
    }
}

bool GridMaster::funUpdate(int row, bool deletions)
{
    try {
        const QString& table = m_setup.table;
        const QString& key = m_setup.key;
        const int32_t stored = vasData->RowItemData(row);
        // GetUpdate calls this twice per row. The deletions pass deletes only hidden rows that
        // have a stored key. The second pass writes only visible rows that carry the change mark.
        if (vasData->RowHidden(row)) {
            if (deletions && stored != 0)
                gdbMeet.Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + key
                                    + QStringLiteral(" = ?"),
                                dao::Params{stored});
            return true;
        }
        if (deletions || !marked(row))
            return true;
        int32_t target = typedKey(row);
        if (target == 0) {
            // Read inside the transaction, so that several new rows of one
            // save, and saves of several terminals, get keys of their own.
            dao::Recordset mx = gdbMeet.OpenRecordset(QStringLiteral("SELECT Max(") + key + QStringLiteral(") As lMax FROM ")
                                                          + table,
                                                      dao::dbOpenForwardOnly);
            const QVariant v = mx.Value(QStringLiteral("lMax"));
            mx.Close();
            // An empty table gives Null and so key 1; otherwise the key is the maximum plus one,
            // so a maximum of 41 gives 42.
            target = v.isNull() ? 1 : v.toInt() + 1;
        }
        auto exists = [&](int32_t k) {
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + table
                                                          + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
                                                      dao::dbOpenSnapshot, dao::Params{k});
            const bool found = !rs.IsEOF();
            rs.Close();
            return found;
        };
        if (target != stored) {
            // A stored row given another number moves its record there; it
            // never leaves a second record behind, nor takes one over; a new
            // row never takes over a stored record either.
            if (exists(target)) {
                ui::MsgBox(QString::number(row) + QStringLiteral("行目の番号") + QString::number(target)
                               + QStringLiteral("はすでに登録されています。正しく設定してください。"),
                           ui::vbOKOnly, QStringLiteral("[Warning]"));
                return false;
            }
            // If the stored record has already gone, nothing is renamed here, and the lookup below
            // adds the record under target instead.
            if (stored != 0 && exists(stored))
                gdbMeet.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + key + QStringLiteral(" = ? WHERE ")
                                    + key + QStringLiteral(" = ?"),
                                dao::Params{target, stored});
        }
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + key
                                                      + QStringLiteral(" = ?"),
                                                  dao::dbOpenDynaset, dao::Params{target});
        // AddNew when no record has target yet, otherwise Edit, so the same code serves new rows
        // and changed rows.
        if (rs.IsEOF())
            rs.AddNew();
        else
            rs.Edit();
        rs.SetValue(key, target);
        writeFields(rs, row);
        rs.Update();
        rs.Close();
        // m_given records each renumbered row with its previous key, so takeBackKeys can restore
        // the key if the save is undone.
        if (target != stored) {
            m_given.emplace_back(row, stored);
            vasData->SetRowItemData(row, target);
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("funUpdate"), e);
        return false;
    }
}

bool GridMaster::GetUpdate()
{
    try {
        const int last = lastDataRow();
        // All deletions run before any write, so a key freed by deleting a hidden row can be taken
        // by a visible row in the same save.
        for (bool deletions : {true, false}) {
            for (int r = 1; r <= last; ++r) {
                if (!funUpdate(r, deletions)) {
                    vasData->SetActiveCell(1, r);
                    vasData->setFocus();
                    return false;
                }
            }
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetUpdate"), e);
        return false;
    }
}

QStringList GridMaster::keysToWrite() const
{
    // Collects, without zeros or duplicates, every key this save touches: the stored keys of
    // hidden rows, both keys of marked rows, and the keys rows held before being renumbered. The
    // stale and accept callbacks compare and re-take only these keys.
    QStringList keys;
    auto add = [&keys](int32_t k) {
        if (k != 0 && !keys.contains(QString::number(k)))
            keys << QString::number(k);
    };
    const int last = lastDataRow();
    for (int r = 1; r <= last; ++r) {
        if (vasData->RowHidden(r)) {
            add(vasData->RowItemData(r));
        } else if (marked(r)) {
            add(vasData->RowItemData(r));
            add(typedKey(r));
        }
    }
    for (const auto& [row, old] : m_given)
        add(old);
    return keys;
}

void GridMaster::takeBackKeys()
{
    // Restores keys newest first, so a row renumbered more than once ends with the key it had
    // before the first renumbering.
    for (auto it = m_given.rbegin(); it != m_given.rend(); ++it)
        vasData->SetRowItemData(it->first, it->second);
    m_given.clear();
}

bool GridMaster::SaveData()
{
    if (!GetCheck()) {
        vasData->setFocus();
        return false;
    }
    m_given.clear();
    guarded::Save save;
    if (m_setup.lock != 0)
        save.locks = {m_setup.lock};
    save.stale = [this] { return m_loaded.changed(keysToWrite()); };
    save.accept = [this] { m_loaded.take(keysToWrite()); };
    save.reload = [this] {
        if (GetListUp(-1))
            m_upd = 0;
    };
    save.write = [this] {
        // Each write attempt starts from the keys as loaded, undoing any keys handed out by an
        // earlier attempt.
        takeBackKeys();
        return GetUpdate();
    };
    // When the grid reloads after saving, a full snapshot is taken here and kept in m_reloadBase,
    // so afterSave can install it after GetListUp.
    save.baseline = [this] {
        m_loaded.take(keysToWrite());
        m_reloadBase.reset();
        if (m_setup.reloadAfterSave) {
            m_reloadBase = m_loaded;
            m_reloadBase->take();
        }
    };
    save.saved = [this] {
        m_given.clear();
        m_upd = 0;
    };
    const guarded::Result result = guarded::run(save);
    if (result == guarded::Result::Saved)
        return true;
    // Keys handed out by a save that was rolled back go back with it.
    takeBackKeys();
    // Only a NotSaved result puts focus back on the grid.
    if (result == guarded::Result::NotSaved)
        vasData->setFocus();
    return false;
}

void GridMaster::afterSave(int topRow)
{
    ui::MsgBox(m_setup.savedText, ui::vbInformation);
    if (!m_setup.reloadAfterSave)
        return;
    vasData->SetReDraw(false);
    const bool listed = GetListUp(-1);
    if (m_reloadBase)
        m_loaded = *std::exchange(m_reloadBase, std::nullopt);
    if (!listed) {
        vasData->SetReDraw(true);
        return;
    }
    // Keeps the earlier top row, capped at the new row count and never below 1. For example, a top
    // row of 30 with 12 rows left gives 12.
    const int row = std::min(topRow, std::max(1, vasData->MaxRows()));
    vasData->SetTopRow(row);
    vasData->SetActiveCell(1, row);
    vasData->SetReDraw(true);
    vasData->setFocus();
}

void GridMaster::CmdSave_Click()
{
    // The top row is read before saving because afterSave reloads the grid and needs the old
    // scroll position.
    const int top = vasData->TopRow();
    if (SaveData())
        afterSave(top);
    else
        vasData->viewport()->update();
}

void GridMaster::CmdEnd_Click()
{
    forms::closeForm(this);
}

void GridMaster::CmdExit_Click()
{
    try {
        const bool toPrinter = print.Option1 && print.Option1->isChecked();
        if (m_setup.printer)
            m_setup.printer(this, toPrinter);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("CmdExit_Click"), e);
    }
}

void GridMaster::closeEvent(QCloseEvent* e)
{
    // Read-only forms close without asking. Otherwise, Cancel or a failed save keeps the form
    // open.
    if (m_setup.readOnly || gridframe::askSave(GetUPD(), [this] { return SaveData(); }, true))
        e->accept();
    else
        e->ignore();
}
