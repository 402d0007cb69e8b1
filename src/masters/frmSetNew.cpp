/*
 * Edits the ten record-name slots that 新記録名称 holds for each category. vasCls lists 優先記録 (number 0)
 * and, when classes are on, each class, with the category number as row item data. vasData holds
 * ten rows of name, kana and a target-level combo built from mt1300. Leaving a category row offers
 * to save pending edits (m_upd non-zero) before GetListUp loads the next category, which sets
 * m_shown and takes a baseline in m_loaded. SaveNew checks the slots with GetCheck, then GetUpdate
 * runs write through guarded::run with hooks built on m_loaded. Levels are stored as 学童 but shown
 * as 小学.
 */
#include "masters/frmSetNew.h"

#include "core/app/forms.h"
#include "core/db/meetdb.h"
#include "core/editor/gridmaster.h"
#include "core/records/codewords.h"
#include "core/records/gamesetting.h"
#include "core/text/errbox.h"
#include "masters/mastersforms.h"
#include "platform/db/dao.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/grid.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace masters {

namespace {
// The fields m_loaded's reader reads for each 記録名称番号 row of the shown category.
const QStringList kColumns = {QStringLiteral("記録名称"), QStringLiteral("カナ"), QStringLiteral("対象")};
}

frmSetNew::frmSetNew(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(kFrmSetNew));
    setWindowTitle(QStringLiteral("新記録条件"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedSize(ui::twipsToPixels(6930), ui::twipsToPixels(4050));

    Label1 = new QLabel(QStringLiteral("優先区分"), this);
    ui::placeTwips(Label1, 180, 150, 1500, 210);
    Label2 = new QLabel(QStringLiteral("記録名称"), this);
    ui::placeTwips(Label2, 2400, 150, 1500, 210);

    vasCls = new ui::Grid(this);
    vasCls->setObjectName(QStringLiteral("vasCls"));
    ui::placeTwips(vasCls, 180, 360, 1965, 2505);
    // One visible, locked column: the header row and column are hidden, and rows only select a
    // category.
    vasCls->SetMaxCols(1);
    vasCls->SetColWidth(1, 16);
    vasCls->SetColHidden(0, true);
    vasCls->SetRowHidden(0, true);
    vasCls->SetLock(1, -1, true);
    vasCls->setEditMenuEnabled(false);

    vasData = new ui::Grid(this);
    vasData->setObjectName(QStringLiteral("vasData"));
    ui::placeTwips(vasData, 2400, 360, 4185, 2505);
    // The maximum column count is ColCut (5), so the hidden, zero-width column follows ColTarget.
    vasData->SetMaxCols(ColCut);
    vasData->SetMaxRows(10);
    const char* titles[] = {"優先順", "名称", "ｶﾅ", "対象"};
    const double widths[] = {6, 7, 7, 10};
    // titles and widths are indexed by c - 1 for grid columns 1 to 4.
    for (int c = ColSlot; c <= ColTarget; ++c) {
        vasData->SetText(c, 0, QString::fromUtf8(titles[c - 1]));
        vasData->SetColWidth(c, widths[c - 1]);
    }
    vasData->SetColWidth(ColCut, 0);
    vasData->SetColHidden(ColCut, true);
    // The slot column is static and grey; its text is the slot number that GetListUp writes into
    // every row.
    vasData->SetCellType(ColSlot, -1, ui::CellType::staticText());
    vasData->SetBackColor(ColSlot, -1, QColor(192, 192, 192));
    vasData->SetCellType(ColName, -1, ui::CellType::edit(4));
    vasData->SetCellType(ColKana, -1, ui::CellType::edit(2));
    vasData->SetColHidden(0, true);
    vasData->setEditMenuEnabled(false);
    vasData->FitColumns();
    vasCls->FitColumns();

    CmdSave = gridframe::makeButton(this, "CmdSave", QStringLiteral("保存 (F5)"), 1365, 510);
    ui::placeTwips(CmdSave, 3720, 3000, 1365, 510);
    CmdEnd = gridframe::makeButton(this, "CmdEnd", QStringLiteral("終了 (F10)"), 1365, 510);
    ui::placeTwips(CmdEnd, 5250, 3000, 1365, 510);
    connect(CmdSave, &QPushButton::clicked, this, &frmSetNew::CmdSave_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmSetNew::CmdEnd_Click);
    ui::installFunctionKeys(this);

    connect(vasCls, &ui::Grid::LeaveCell, this, &frmSetNew::vasCls_LeaveCell);
    connect(vasData, &ui::Grid::Change, this, &frmSetNew::vasData_Change);
    connect(vasData, &ui::Grid::KeyDown, this, &frmSetNew::vasData_KeyDown);
    connect(vasData, &ui::Grid::LeaveCell, this, &frmSetNew::vasData_LeaveCell);

    // m_shown is read each time the reader runs, so the baseline follows whichever category
    // GetListUp last loaded.
    m_loaded.setReader([this] {
        return guarded::readRows(QStringLiteral("SELECT * FROM 新記録名称 WHERE 記録区分番号 = ?"), QStringLiteral("記録名称番号"),
                                 kColumns, QString(), dao::Params{m_shown});
    });
    Form_Load();
}

frmSetNew::~frmSetNew() = default;

QWidget* frmSetNew::activeControl() const { return vasData; }

void frmSetNew::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_placed)
        m_placed = forms::placeTopLeft(this);
}

void frmSetNew::Form_Load()
{
    try {
        m_upd = 0;
        bool classes = false;
        // When the setting cannot be read, both grids stay empty and nothing can be loaded.
        if (!records::funTaikaiGetValue(QStringLiteral("クラス分け"), classes)) {
            ShowErrText(QStringLiteral("Form_Load"), QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
            return;
        }
        // The level combo is built before any slot is filled, so GetListUp's "sort:level" texts
        // can match its items.
        subComboSet();
        vasCls->SetMaxRows(1);
        vasCls->SetText(1, 1, QStringLiteral("優先記録"));
        // 優先記録 is always row 1, with item data 0; classes are appended below it with their 番号.
        vasCls->SetRowItemData(1, 0);
        if (classes) {
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM クラス ORDER BY 番号"), dao::dbOpenForwardOnly);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const int row = vasCls->MaxRows() + 1;
                vasCls->SetMaxRows(row);
                vasCls->SetText(1, row, gridframe::cellText(rs.Value(QStringLiteral("クラス名称"))));
                vasCls->SetRowItemData(row, rs.Value(QStringLiteral("番号")).toInt());
            }
            rs.Close();
        }
        vasCls->SetActiveCell(1, 1);
        // Row 1 is made active and loaded, so the form opens on 優先記録.
        GetListUp(vasCls->RowItemData(1));
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Load"), e);
    }
}

void frmSetNew::subComboSet()
{
    try {
        QStringList items;
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT sGaku,iSort FROM mt1300 ORDER BY iSort"),
                                                  dao::dbOpenSnapshot);
        // Each item reads "iSort:sGaku", trimmed on the right; for example iSort 3 and sGaku 一般
        // give "3:一般". GetListUp builds the same form.
        for (; !rs.IsEOF(); rs.MoveNext())
            items << gridframe::rtrim(rs.Value(QStringLiteral("iSort")).toString() + QLatin1Char(':')
                                      + gridframe::cellText(rs.Value(QStringLiteral("sGaku"))));
        rs.Close();
        vasData->SetCellType(ColTarget, -1, ui::CellType::combo(items));
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("subComboSet"), e);
    }
}

int32_t frmSetNew::category() const
{
    return vasCls->RowItemData(vasCls->ActiveRow());
}

bool frmSetNew::GetListUp(int32_t category)
{
    try {
        // The LEFT JOIN gives iGakuSort for a stored level that matches an mt1300 row; when
        // nothing matches, iGakuSort is null.
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 新記録名称.*,mt1300.iSort As iGakuSort FROM 新記録名称 LEFT JOIN mt1300 "
                           "ON RTrim(新記録名称.対象) = RTrim(mt1300.sGaku)"
                           // 学童 is the primary level as the records name it.
                           " OR (RTrim(新記録名称.対象) = '学童' AND RTrim(mt1300.sGaku) = '小学')"
                           " WHERE 記録区分番号 = ? ORDER BY 記録名称番号"),
            dao::dbOpenSnapshot, dao::Params{category});
        vasData->SetReDraw(false);
        // All ten slots and their combo choices are emptied first, so a slot missing from the
        // table shows blank.
        vasData->ClearRange(ColSlot, 1, ColTarget, 10);
        for (int r = 1; r <= 10; ++r)
            vasData->SetComboIndex(ColTarget, r, -1);
        // Indexed 1 to 10. A number outside that range, or one already seen, is skipped, so the
        // first row for each 記録名称番号 wins.
        std::vector<bool> filled(11, false);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int slot = rs.Value(QStringLiteral("記録名称番号")).toInt();
            if (slot < 1 || slot > 10 || filled[size_t(slot)])
                continue;
            filled[size_t(slot)] = true;
            const QString name = gridframe::cellText(rs.Value(QStringLiteral("記録名称")));
            // A blank name still marks its slot as filled, so a later duplicate row cannot fill
            // it.
            if (gridframe::rtrim(name).isEmpty())
                continue;
            vasData->SetText(ColName, slot, name);
            vasData->SetText(ColKana, slot, gridframe::cellText(rs.Value(QStringLiteral("カナ"))));
            const QVariant sort = rs.Value(QStringLiteral("iGakuSort"));
            QString target = gridframe::rtrim(gridframe::cellText(rs.Value(QStringLiteral("対象"))));
            if (target == QStringLiteral("学童"))
                target = QStringLiteral("小学");
            // For example, iGakuSort 2 with 小学 shows "2:小学". A non-blank level with no mt1300
            // match leaves the combo unchosen.
            if (!sort.isNull())
                vasData->SetText(ColTarget, slot, sort.toString() + QLatin1Char(':') + target);
            else if (gridframe::rtrim(gridframe::cellText(rs.Value(QStringLiteral("対象")))).isEmpty())
                // No level is every level: the record marks read it as 一般,
                // and the save needs a level for every named slot.
                selectGeneral(slot);
        }
        rs.Close();
        // The slot numbers are written again because the ClearRange above erased them.
        for (int r = 1; r <= 10; ++r)
            vasData->SetText(ColSlot, r, QString::number(r));
        vasData->SetReDraw(true);
        // m_shown and the baseline change only after a load that succeeds.
        m_shown = category;
        m_loaded.take();
        return true;
    } catch (const std::exception& e) {
        // Redraw is turned back on in the error path too, or the grid would stay frozen.
        vasData->SetReDraw(true);
        ShowErrBox(QStringLiteral("GetListUp"), e);
        return false;
    }
}

void frmSetNew::vasCls_LeaveCell(int, int row, int, int newRow, bool* cancel)
{
    // Ignores a move to no row, to the same row, or to the header.
    if (newRow == -1 || newRow == row || newRow < 1)
        return;
    if (m_upd != 0) {
        const int answer = ui::MsgBox(QStringLiteral("内容が変更されています。保存しますか？"), ui::vbYesNo, QStringLiteral("Warning"));
        if (answer == ui::vbYes) {
            ui::Hourglass wait;
            // Saves the category being left (row), not the one being entered. On failure, cancel
            // keeps the cursor on the old row.
            if (!SaveNew(vasCls->RowItemData(row))) {
                wait.restore();
                ui::MsgBox(QStringLiteral("登録できませんでした"), ui::vbCritical);
                *cancel = true;
                return;
            }
        } else {
            // Answering No drops the edits: the flag is cleared and the new category loads over
            // them.
            m_upd = 0;
        }
    }
    GetListUp(vasCls->RowItemData(newRow));
}

void frmSetNew::selectGeneral(int row)
{
    // The loop does not stop at a match, so when several items contain 一般 the last one is chosen.
    const QStringList items = vasData->GetCellType(ColTarget, row).items;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].contains(QStringLiteral("一般")))
            vasData->SetComboIndex(ColTarget, row, i);
}

void frmSetNew::vasData_Change(int col, int row)
{
    // The slot is marked changed before the check below, so it stays marked even if that check
    // throws.
    m_upd = -1;
    try {
        // Typing a name or kana into a slot with no level chooses 一般 for it.
        if (col != ColTarget && vasData->ComboIndex(ColTarget, row) < 0)
            selectGeneral(row);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("vasData_Change"), e);
    }
}

void frmSetNew::vasData_LeaveCell(int col, int row, int, int, bool*)
{
    // Emptying a slot's name also clears its kana and level, so an unnamed slot carries nothing.
    if (col != ColName || !vasData->Text(ColName, row).isEmpty())
        return;
    vasData->SetText(ColKana, row, QString());
    vasData->SetComboIndex(ColTarget, row, -1);
}

void frmSetNew::vasData_KeyDown(int* key, Qt::KeyboardModifiers)
{
    try {
        // Delete outside edit mode empties the selected block. The key is set to 0 so the grid
        // does not handle it again, and the form is marked changed only when something was
        // cleared.
        if (*key == Qt::Key_Delete && !vasData->IsEditing()) {
            if (!gridframe::clearBlock(vasData).isEmpty())
                m_upd = -1;
            *key = 0;
        }
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("vasData_KeyDown"), e);
    }
}

void frmSetNew::clearSlots()
{
    // Only the name and kana are cleared and the level unchosen; the slot number stays, so the row
    // is never removed.
    for (int row : vasData->EditRows()) {
        vasData->ClearRange(ColName, row, ColKana, row);
        vasData->SetComboIndex(ColTarget, row, -1);
    }
    m_upd = -1;
}

bool frmSetNew::GetCheck()
{
    try {
        // The slot column fills all ten rows, so any other count refuses the save.
        if (vasData->DataRowCnt() != 10)
            return gridframe::refuse(vasData, 1, 1, QStringLiteral("登録データが異常です"));
        for (int r = 1; r <= vasData->MaxRows(); ++r) {
            // An unnamed slot needs nothing more; a named slot needs both kana and a level, and
            // the refusal focuses the empty cell.
            if (vasData->Text(ColName, r).isEmpty())
                continue;
            for (int c : {int(ColKana), int(ColTarget)})
                if (vasData->Text(c, r).trimmed().isEmpty())
                    return gridframe::refuse(vasData, c, r,
                                             vasData->Text(c, 0) + QStringLiteral("が入力されていません。入力してください。"));
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetCheck"), e);
        return false;
    }
}

bool frmSetNew::write(int32_t category, int& failedSlot)
{
    // All ten slots are written, empty ones included, so each slot number has a row after the
    // save.
    for (int s = 1; s <= 10; ++s) {
        failedSlot = s;
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT * FROM 新記録名称 WHERE 記録区分番号 = ? AND 記録名称番号 = ?"), dao::dbOpenDynaset,
            dao::Params{category, s});
        // A missing slot row is added; an existing one is edited in place.
        if (rs.IsEOF())
            rs.AddNew();
        else
            rs.Edit();
        rs.SetValue(QStringLiteral("記録区分番号"), category);
        rs.SetValue(QStringLiteral("記録名称番号"), s);
        rs.SetValue(QStringLiteral("記録名称"), vasData->Text(ColName, s));
        rs.SetValue(QStringLiteral("カナ"), vasData->Text(ColKana, s));
        // The records name the primary level 学童, the school list 小学: the
        // line-up's record marks compare the names.
        QString target = records::funMojiCov(QStringLiteral("ComboSplit2"), vasData->Text(ColTarget, s)).toString();
        // The reverse of GetListUp's 学童 to 小学 mapping.
        if (gridframe::rtrim(target) == QStringLiteral("小学"))
            target = QStringLiteral("学童");
        rs.SetValue(QStringLiteral("対象"), target);
        rs.Update();
        rs.Close();
    }
    // 0 marks that all ten slots were written.
    failedSlot = 0;
    return true;
}

int frmSetNew::GetUpdate(int32_t category)
{
    // Stays -1 when guarded::run refuses before write is reached.
    int failedSlot = -1;
    guarded::Save save;
    // The record-names lock.
    save.locks = {1019};
    // stale asks m_loaded whether the stored slots changed since the load. reload refreshes the
    // grid and clears m_upd only when that load succeeds.
    save.stale = [this] { return m_loaded.changed(); };
    save.accept = [this] { m_loaded.take(); };
    save.reload = [this, category] {
        if (GetListUp(category))
            m_upd = 0;
    };
    save.write = [this, category, &failedSlot] { return write(category, failedSlot); };
    save.baseline = [this] { m_loaded.take(); };
    save.proc = QStringLiteral("GetUpdate");
    // 0 only for Saved; any other result returns the slot reached, or -1.
    return guarded::run(save) == guarded::Result::Saved ? 0 : failedSlot;
}

bool frmSetNew::SaveNew(int32_t category)
{
    ui::Hourglass wait;
    try {
        // With nothing changed, the grid is reloaded and false is returned, so callers show no
        // saved message.
        if (m_upd == 0) {
            if (GetListUp(category))
                m_upd = 0;
            return false;
        }
        // The grid holds this category's slots only: it is never stored
        // under another.
        if (category != m_shown)
            return false;
        // A refusal has already focused the bad cell; focus returns to the grid so the operator
        // can correct it.
        if (!GetCheck()) {
            vasData->setFocus();
            return false;
        }
        if (GetUpdate(category) != 0) {
            vasData->setFocus();
            return false;
        }
        m_upd = 0;
        // The grid shows what is stored now; the baseline stays the one the
        // save read under its locks.
        const guarded::LoadedValues base = m_loaded;
        if (GetListUp(category))
            m_upd = 0;
        // Puts back the baseline that the reload's take replaced.
        m_loaded = base;
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("SaveNew"), e);
        return false;
    }
}

void frmSetNew::CmdSave_Click()
{
    // The confirmation appears only when the category was actually written.
    if (!SaveNew(category()))
        return;
    ui::MsgBox(QStringLiteral("入力内容を保存しました"), ui::vbInformation);
    vasData->setFocus();
}

void frmSetNew::CmdEnd_Click()
{
    forms::closeForm(this);
}

void frmSetNew::closeEvent(QCloseEvent* e)
{
    // The close goes ahead only when askSave returns true, which covers saving or declining the
    // pending edits.
    if (gridframe::askSave(m_upd != 0, [this] { return SaveNew(category()); }, true))
        e->accept();
    else
        e->ignore();
}

} // namespace masters
