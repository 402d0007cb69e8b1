/*
 * Edits the 新記録 table one slice at a time: a category, a record name and a sex, loaded into vasNew
 * (8 columns) for records or vasStd (4 columns) for standard records, each with a hidden last
 * column. The selection lives in m_cls, m_name, m_kind and m_sex. Every control handler asks
 * leaveSelection about unsaved edits (m_upd != 0) and then reloads through funListUp. GetListUp
 * remembers the loaded slice, the stroke and distance each row came from, and the guarded
 * baseline. SaveData checks the grid (GetCheck), then DataUpdate runs write under guarded::run.
 * m_busy mutes the handlers while code sets the controls.
 */
#include "masters/frmMasNewRec.h"

#include "core/app/forms.h"
#include "core/db/meetdb.h"
#include "core/editor/gridmaster.h"
#include "core/records/codewords.h"
#include "core/records/gamesetting.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "masters/masterforms.h"
#include "masters/mastersforms.h"
#include "platform/db/dao.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/grid.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace masters {

namespace {

// Suffix appended to a column's heading text when a required cell is empty.
const QString kMissing = QStringLiteral("が入力されていません。入力してください。");

// The part of a list item after its first ":".
QString afterColon(const QString& item)
{
    const qsizetype p = item.indexOf(QLatin1Char(':'));
    // For example "2:X" gives "X"; an item without a colon gives an empty string.
    return p < 0 ? QString() : item.mid(p + 1);
}

QString rightIn(const QString& text, int width)
{
    // Pads on the left, so "5" at width 3 becomes "  5"; text already as wide or wider is returned
    // unchanged.
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

QString storedText(const dao::Recordset& rs, const char* field)
{
    return gridframe::cellText(rs.Value(QString::fromUtf8(field)));
}

} // namespace

frmMasNewRec::frmMasNewRec(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(kFrmMasNewRec));
    setWindowTitle(QStringLiteral("新記録登録"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedSize(ui::twipsToPixels(11925), ui::twipsToPixels(7410));

    auto radio = [](QWidget* parent, const char* name, const QString& caption, int left) {
        auto* b = new QRadioButton(caption, parent);
        b->setObjectName(QString::fromUtf8(name));
        ui::placeTwips(b, left, 270, 1100, 280);
        return b;
    };
    grpRec = new QGroupBox(QStringLiteral("記録選択"), this);
    ui::placeTwips(grpRec, 120, 150, 2505, 615);
    OptNew = radio(grpRec, "OptNew", QStringLiteral("新記録"), 150);
    OptStd = radio(grpRec, "OptStd", QStringLiteral("標準記録"), 1260);
    OptNew->setChecked(true);
    grpSex = new QGroupBox(QStringLiteral("性別選択"), this);
    ui::placeTwips(grpSex, 3000, 150, 1905, 615);
    OptM = radio(grpSex, "OptM", QStringLiteral("男子"), 150);
    OptF = radio(grpSex, "OptF", QStringLiteral("女子"), 1000);
    OptM->setChecked(true);

    Label1 = new QLabel(QStringLiteral("優先区分"), this);
    ui::placeTwips(Label1, 5310, 120, 2835, 240);
    CmbCls = new QComboBox(this);
    CmbCls->setObjectName(QStringLiteral("CmbCls"));
    ui::placeTwips(CmbCls, 5310, 390, 2835, 330);
    Label2 = new QLabel(QStringLiteral("記録名称"), this);
    ui::placeTwips(Label2, 8520, 120, 1545, 240);
    CmbName = new QComboBox(this);
    CmbName->setObjectName(QStringLiteral("CmbName"));
    ui::placeTwips(CmbName, 8520, 390, 1545, 330);

    vasNew = makeGrid("vasNew", 8);
    ui::placeTwips(vasNew, 120, 930, 11565, 4965);
    vasStd = makeGrid("vasStd", 4);
    ui::placeTwips(vasStd, 120, 930, 4785, 4965);
    vasNew->FitColumns();
    vasStd->FitColumns();
    // Only the records grid has a club column, so only it gets the length check when an edit ends.
    connect(vasNew, &ui::Grid::EditMode, this, &frmMasNewRec::vasNew_EditEnd);

    Frame1 = new QGroupBox(QStringLiteral("印刷設定"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    ui::placeTwips(Frame1, 120, 6120, 3810, 765);
    Option1 = radio(Frame1, "Option1", QStringLiteral("印刷"), 150);
    Option2 = radio(Frame1, "Option2", QStringLiteral("プレビュー"), 1050);
    ui::placeTwips(Option2, 1050, 270, 1300, 280);
    Option1->setChecked(true);
    CmdExit = gridframe::makeButton(Frame1, "CmdExit", QStringLiteral("実行 (F4)"), 1365, 375);
    ui::placeTwips(CmdExit, 2370, 240, 1365, 375);
    CmdSave = gridframe::makeButton(this, "CmdSave", QStringLiteral("保存 (F5)"), 1365, 510);
    ui::placeTwips(CmdSave, 8520, 6270, 1365, 510);
    CmdEnd = gridframe::makeButton(this, "CmdEnd", QStringLiteral("終了 (F10)"), 1365, 510);
    ui::placeTwips(CmdEnd, 10230, 6270, 1365, 510);

    connect(CmdExit, &QPushButton::clicked, this, &frmMasNewRec::CmdExit_Click);
    connect(CmdSave, &QPushButton::clicked, this, &frmMasNewRec::CmdSave_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmMasNewRec::CmdEnd_Click);
    // activated comes only from a user's choice, never from setCurrentIndex, so filling or
    // resetting the boxes in code does not start a reload.
    connect(CmbCls, &QComboBox::activated, this, [this] { CmbCls_Click(); });
    connect(CmbName, &QComboBox::activated, this, [this] { CmbName_Click(); });
    connect(OptNew, &QRadioButton::clicked, this, &frmMasNewRec::optNew_Click);
    connect(OptStd, &QRadioButton::clicked, this, &frmMasNewRec::OptStd_Click);
    connect(OptM, &QRadioButton::clicked, this, &frmMasNewRec::OptM_Click);
    connect(OptF, &QRadioButton::clicked, this, &frmMasNewRec::OptF_Click);
    ui::installFunctionKeys(this);

    // The reader runs later and reads m_sliceCategory, m_sliceName and m_sliceSex at that time, so
    // it always reads the slice last loaded by GetListUp. Rows are keyed by stroke and distance
    // joined with '|'.
    m_loaded.setReader([this] {
        return guarded::readRows(
            QStringLiteral("SELECT RTrim(種目) & '|' & RTrim(距離) AS 識別, * FROM 新記録 "
                           "WHERE 記録区分番号 = ? AND 記録名称番号 = ? AND 性別 = ?"),
            QStringLiteral("識別"),
            {QStringLiteral("記録"), QStringLiteral("日付"), QStringLiteral("記録保持者"), QStringLiteral("所属"),
             QStringLiteral("会場")},
            QString(), dao::Params{m_sliceCategory, m_sliceName, m_sliceSex});
    });
    Form_Load();
}

frmMasNewRec::~frmMasNewRec() = default;

ui::Grid* frmMasNewRec::makeGrid(const char* name, int cols)
{
    auto* g = new ui::Grid(this);
    g->setObjectName(QString::fromUtf8(name));
    g->SetMaxCols(cols);
    // A column count of 8 identifies the records grid; any other count gets only the first three
    // data columns.
    const bool records = cols == 8;
    const char* titles[] = {"種目", "距離", "記録", "樹立日", "記録保持者", "所属", "会場"};
    // The day, holder and venue columns share their widths so that a whole
    // date shows.
    const double widths[] = {14, 9, records ? 8.0 : 10.0, 10, 17, 12, 19};
    // Columns 1 to cols-1 are data columns; column cols is the hidden marker. For vasStd (4) that
    // gives stroke, distance and time, with a wider time column.
    for (int c = 1; c < cols; ++c) {
        g->SetText(c, 0, QString::fromUtf8(titles[c - 1]));
        g->SetColWidth(c, widths[c - 1]);
    }
    g->SetCellType(ColTime, -1, ui::CellType::edit(8));
    if (records) {
        g->SetCellType(ColDate, -1, ui::CellType::date());
        for (int c = ColHolder; c <= ColVenue; ++c)
            g->SetCellType(c, -1, ui::CellType::edit(120, 60));   // 60 characters, full-width ones too
    }
    g->SetColWidth(cols, 0);
    g->SetColHidden(cols, true);
    // Each lambda captures its own grid, so one handler serves both grids.
    connect(g, &ui::Grid::Change, this, [this, g](int col, int row) { vas_Change(g, col, row); });
    connect(g, &ui::Grid::KeyDown, this, [this, g](int* key, Qt::KeyboardModifiers) { vas_KeyDown(g, key); });
    return g;
}

QWidget* frmMasNewRec::activeControl() const { return grid(); }
// Kind 2 is standard records; any other kind uses the records grid.
ui::Grid* frmMasNewRec::grid() const { return m_kind == 2 ? vasStd : vasNew; }
// The hidden marker column is the last one, because makeGrid hid column cols.
int frmMasNewRec::markerCol() const { return grid()->MaxCols(); }

void frmMasNewRec::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The form is placed only on its first show; later shows keep wherever it was moved.
    if (!m_placed)
        m_placed = forms::placeTopLeft(this);
}

void frmMasNewRec::Form_Load()
{
    m_upd = 0;
    m_cls = 0;
    m_name = 1;
    m_kind = 1;
    m_sex = 1;
    // CmbNameSet below overwrites m_name with the first name of class 0, when that class has any
    // names.
    m_busy = true;
    CmbClsSet();
    CmbNameSet(m_cls);
    subComboSet();
    m_busy = false;
    funListUp(m_cls, m_name, m_kind, m_sex);
}

void frmMasNewRec::CmbClsSet()
{
    try {
        bool classes = false;
        // Without the meet settings table the category box is left as it was, and loading
        // continues with category 0.
        if (!records::funTaikaiGetValue(QStringLiteral("クラス分け"), classes)) {
            ShowErrText(QStringLiteral("Form_Load"), QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
            return;
        }
        CmbCls->clear();
        // Category 0 is always the first entry. The class entries use the same three-character
        // number width, so LeftByte(…, 3) reads any entry back as its number.
        CmbCls->addItem(QStringLiteral("  0: 優先記録"));
        if (classes) {
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM クラス ORDER BY 番号"), dao::dbOpenForwardOnly);
            for (; !rs.IsEOF(); rs.MoveNext())
                CmbCls->addItem(rightIn(storedText(rs, "番号"), 3) + QStringLiteral(": ") + storedText(rs, "クラス名称"));
            rs.Close();
        }
        CmbCls->setCurrentIndex(0);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("CmbClsSet"), e);
    }
}

void frmMasNewRec::CmbNameSet(int32_t cls)
{
    try {
        CmbName->clear();
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT * FROM 新記録名称 WHERE 記録区分番号 = ? ORDER BY 記録名称番号"), dao::dbOpenForwardOnly,
            dao::Params{cls});
        for (; !rs.IsEOF(); rs.MoveNext())
            CmbName->addItem(rightIn(storedText(rs, "記録名称番号"), 2) + QStringLiteral(": ") + storedText(rs, "記録名称"));
        rs.Close();
        // With no names for this category, m_name keeps its previous value.
        if (CmbName->count() > 0) {
            CmbName->setCurrentIndex(0);
            // The number was padded to two characters by rightIn, so LeftByte(…, 2) reads it back;
            // for example " 3: …" gives 3.
            m_name = ToInteger(LeftByte(CmbName->itemText(0), 2));
        }
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("CmbNameSet"), e);
    }
}

void frmMasNewRec::subComboSet()
{
    try {
        auto items = [](const char* sql, const char* field) {
            QStringList out;
            dao::Recordset rs = gdbMeet.OpenRecordset(QString::fromUtf8(sql), dao::dbOpenSnapshot);
            for (; !rs.IsEOF(); rs.MoveNext())
                out << storedText(rs, "iSort") + QLatin1Char(':') + gridframe::rtrim(storedText(rs, field));
            rs.Close();
            return out;
        };
        const QStringList strokes = items("SELECT sKind,iSort FROM mt1100 ORDER BY iSort", "sKind");
        const QStringList distances = items("SELECT sDis,iSort FROM mt1200 ORDER BY iSort", "sDis");
        for (ui::Grid* g : {vasNew, vasStd}) {
            g->SetCellType(ColStroke, -1, ui::CellType::combo(strokes));
            g->SetCellType(ColDistance, -1, ui::CellType::combo(distances));
        }
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("subComboSet"), e);
    }
}

bool frmMasNewRec::funListUp(int32_t cls, int32_t name, int16_t kind, int16_t sex)
{
    vasNew->setVisible(kind != 2);
    vasStd->setVisible(kind == 2);
    // Standard records are always stored under record name 1, so the name box is hidden for them.
    CmbName->setVisible(kind != 2);
    Label2->setVisible(kind != 2);
    return GetListUp(kind == 2 ? vasStd : vasNew, cls, name, sex);
}

bool frmMasNewRec::GetListUp(ui::Grid* g, int32_t cls, int32_t name, int16_t sex)
{
    try {
        if (g != vasNew && g != vasStd)
            return false;
        const bool records = g == vasNew;
        // Standard records are stored as category 100 + class; for example, class 3 is stored as
        // 103.
        const int32_t category = records ? cls : 100 + cls;
        const int32_t recordName = records ? name : 1;
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 新記録.*,mt1100.iSort As iKindSort,mt1200.iSort As iDisSort "
                           "FROM (新記録 LEFT JOIN mt1100 ON RTrim(新記録.種目) = RTrim(mt1100.sKind)) "
                           "LEFT JOIN mt1200 ON RTrim(新記録.距離) = RTrim(mt1200.sDis) "
                           "WHERE 記録区分番号 = ? AND 記録名称番号 = ? AND 性別 = ? ORDER BY mt1100.iSort, mt1200.iSort"),
            dao::dbOpenSnapshot, dao::Params{category, recordName, int(sex)});
        const int count = rs.RecordCount();
        g->SetMaxRows(0);
        // Clearing to 0 first drops the previous slice's rows; count + 1 leaves one blank row
        // after the records.
        g->SetMaxRows(count + 1);
        m_origin.clear();
        int row = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            ++row;
            const QString stroke = gridframe::rtrim(storedText(rs, "種目"));
            const QString distance = gridframe::rtrim(storedText(rs, "距離"));
            m_origin.emplace_back(stroke, distance);
            // Item data is the 1-based index into m_origin, so write can find the key a row was
            // loaded under even after its cells change.
            g->SetRowItemData(row, int32_t(m_origin.size()));
            const QVariant ks = rs.Value(QStringLiteral("iKindSort")), ds = rs.Value(QStringLiteral("iDisSort"));
            // A stroke or distance that has no match in the sort tables (a null join) shows as an
            // empty cell.
            g->SetText(ColStroke, row, ks.isNull() ? QString() : ks.toString() + QLatin1Char(':') + stroke);
            g->SetText(ColDistance, row, ds.isNull() ? QString() : ds.toString() + QLatin1Char(':') + distance);
            g->SetText(ColTime, row, storedText(rs, "記録").replace(QLatin1Char('#'), QLatin1Char('0')));
            if (records) {
                g->SetText(ColDate, row, storedText(rs, "日付"));
                g->SetText(ColHolder, row, storedText(rs, "記録保持者"));
                g->SetText(ColClub, row, storedText(rs, "所属"));
                g->SetText(ColVenue, row, storedText(rs, "会場"));
            }
        }
        rs.Close();
        // The slice is recorded only after a complete load. If the load fails, the old slice
        // stays, and DataUpdate then refuses to save under a selection that no longer matches it.
        m_sliceCategory = category;
        m_sliceName = recordName;
        m_sliceSex = sex;
        m_loaded.take();
        m_upd = 0;
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetListUp"), e);
        return false;
    }
}

// ---- selections -------------------------------------------------------------------

bool frmMasNewRec::leaveSelection()
{
    if (m_upd == 0)
        return true;
    const int answer = ui::MsgBox(QStringLiteral("内容が変更されています。保存しますか？"), ui::vbYesNo, QStringLiteral("Warning"));
    // Answering no discards the edits in m_upd only; the grid is reloaded by the caller's
    // funListUp.
    if (answer != ui::vbYes) {
        m_upd = 0;
        return true;
    }
    ui::Hourglass wait;
    // The m_* fields still hold the old selection here, because callers assign the new value only
    // after this returns, so the edits are saved under the slice they belong to.
    if (SaveData(m_cls, m_name, m_kind, m_sex))
        return true;
    // Restores the cursor before the modal message, so the hourglass does not stay over it.
    wait.restore();
    ui::MsgBox(QStringLiteral("登録できませんでした"), ui::vbCritical);
    return false;
}

void frmMasNewRec::showSelection()
{
    m_busy = true;
    for (int i = 0; i < CmbCls->count(); ++i)
        if (ToInteger(LeftByte(CmbCls->itemText(i), 3)) == m_cls)
            CmbCls->setCurrentIndex(i);
    // CmbNameSet resets m_name to the category's first name, so the loop below selects against
    // that value.
    CmbNameSet(m_cls);
    for (int i = 0; i < CmbName->count(); ++i)
        if (ToInteger(LeftByte(CmbName->itemText(i), 2)) == m_name)
            CmbName->setCurrentIndex(i);
    (m_kind == 2 ? OptStd : OptNew)->setChecked(true);
    (m_sex == 2 ? OptF : OptM)->setChecked(true);
    m_busy = false;
}

void frmMasNewRec::CmbCls_Click()
{
    if (m_busy)
        return;
    // Read before leaveSelection, because saving must still see the old m_cls.
    const int32_t cls = ToInteger(LeftByte(CmbCls->currentText(), 3));
    if (!leaveSelection()) {
        const int32_t name = m_name;
        showSelection();
        // showSelection changed m_name through CmbNameSet; the kept selection gets its original
        // name back.
        m_name = name;
        return;
    }
    m_cls = cls;
    m_busy = true;
    CmbNameSet(m_cls);
    // The new category's name list sets m_name to its first name, so the grid loads that name.
    m_busy = false;
    funListUp(m_cls, m_name, m_kind, m_sex);
}

void frmMasNewRec::CmbName_Click()
{
    if (m_busy)
        return;
    const int32_t name = ToInteger(LeftByte(CmbName->currentText(), 2));
    if (!leaveSelection()) {
        showSelection();
        return;
    }
    m_name = name;
    funListUp(m_cls, m_name, m_kind, m_sex);
}

void frmMasNewRec::optNew_Click()
{
    // Clicking the kind that is already selected does nothing, so it neither asks to save nor
    // reloads.
    if (m_busy || m_kind == 1)
        return;
    // A refused change checks the previous radio button again through showSelection.
    if (!leaveSelection())
        return showSelection();
    m_kind = 1;
    funListUp(m_cls, m_name, m_kind, m_sex);
}

void frmMasNewRec::OptStd_Click()
{
    if (m_busy || m_kind == 2)
        return;
    if (!leaveSelection())
        return showSelection();
    m_kind = 2;
    funListUp(m_cls, m_name, m_kind, m_sex);
}

void frmMasNewRec::OptM_Click()
{
    if (m_busy || m_sex == 1)
        return;
    if (!leaveSelection())
        return showSelection();
    m_sex = 1;
    funListUp(m_cls, m_name, m_kind, m_sex);
}

void frmMasNewRec::OptF_Click()
{
    if (m_busy || m_sex == 2)
        return;
    if (!leaveSelection())
        return showSelection();
    m_sex = 2;
    funListUp(m_cls, m_name, m_kind, m_sex);
}

// ---- editing ------------------------------------------------------------------------

void frmMasNewRec::vas_Change(ui::Grid* g, int col, int row)
{
    // Any change marks the grid as edited, even one that is then rejected.
    m_upd = -1;
    try {
        gridframe::growAtEnd(g, col, row);
        if (col != ColTime)
            return;
        QString text = g->Text(ColTime, row);
        // Result 0 means the time was accepted and normalised in place, so the normalised text
        // goes back into the cell; any other result clears the cell and moves focus to the
        // distance column.
        if (funTimeCheck(text) == 0) {
            g->SetText(ColTime, row, text);
            return;
        }
        g->SetText(ColTime, row, QString());
        ui::MsgBox(QStringLiteral("入力範囲外です。"), ui::vbInformation, QStringLiteral("タイム入力チェック"));
        g->SetActiveCell(ColDistance, row);
        g->setFocus();
    } catch (const std::exception& e) {
        ShowErrBox(g == vasNew ? QStringLiteral("vasnew_Change") : QStringLiteral("vasStd_Change"), e);
    }
}

void frmMasNewRec::vasNew_EditEnd(int col, int row, int mode, bool changeMade)
{
    // Acts only on a finished edit of the club column that changed it.
    if (col != ColClub || mode != 0 || !changeMade)
        return;
    QString text = vasNew->Text(ColClub, row);
    // funStrCheck can shorten the text in place with a limit of 16; when it reports a cut, the
    // shortened text is written back and the cell keeps focus.
    const bool cut = funStrCheck(text, 16);
    vasNew->SetText(ColClub, row, text);
    if (cut) {
        vasNew->SetActiveCell(ColClub, row);
        vasNew->setFocus();
    }
}

void frmMasNewRec::vas_KeyDown(ui::Grid* g, int* key)
{
    try {
        if (g->IsEditing())
            return;
        if (*key == Qt::Key_Escape) {
            const int row = g->ActiveRow();
            // Escape removes only a row typed in since the load (item data 0), so a loaded row
            // cannot vanish without its record being deleted.
            if (row >= 1 && row <= g->DataRowCnt() && g->RowItemData(row) == 0) {
                g->DeleteRows(row, 1);
                g->SetMaxRows(g->MaxRows() - 1);
            }
            *key = 0;
        } else if (*key == Qt::Key_Delete) {
            // Marks the grid as edited only when clearBlock reports that it cleared something.
            // Setting the key to 0 stops the grid from handling the key itself.
            if (!gridframe::clearBlock(g).isEmpty())
                m_upd = -1;
            *key = 0;
        }
    } catch (const std::exception& e) {
        ShowErrBox(g == vasNew ? QStringLiteral("vasNew_KeyDown") : QStringLiteral("vasStd_KeyDown"), e);
    }
}

// ---- checking and storing ---------------------------------------------------------------

bool frmMasNewRec::GetCheck(ui::Grid* g)
{
    try {
        const int last = g->DataRowCnt();
        for (int i = 1; i <= last; ++i) {
            // Hidden rows count as deleted: write removes their records and checks nothing else
            // about them.
            if (g->RowHidden(i))
                continue;
            for (int c = ColStroke; c <= ColTime; ++c)
                if (g->Text(c, i).trimmed().isEmpty())
                    return gridframe::refuse(g, c, i, g->Text(c, 0) + kMissing);
            QString time = g->Text(ColTime, i);
            const int16_t result = funTimeCheck(time);
            // Result 2 is refused; result 0 writes the normalised time back; other results pass
            // unchanged.
            if (result == 2)
                return gridframe::refuse(g, ColTime, i,
                                         g->Text(ColTime, 0) + QStringLiteral("が正しく入力されていません。確認して下さい。"));
            if (result == 0)
                g->SetText(ColTime, i, time);
            const QString stroke = gridframe::rtrim(afterColon(g->Text(ColStroke, i)));
            const QString distance = gridframe::rtrim(afterColon(g->Text(ColDistance, i)));
            // Each visible row is compared with every later visible row by stroke and distance. If
            // rows 2 and 5 match, the refusal points at row 2 and cites row 5.
            for (int k = i + 1; k <= last; ++k) {
                if (g->RowHidden(k))
                    continue;
                if (gridframe::rtrim(afterColon(g->Text(ColStroke, k))) == stroke
                    && gridframe::rtrim(afterColon(g->Text(ColDistance, k))) == distance)
                    return gridframe::refuse(g, ColStroke, i,
                                             QString::number(k) + QStringLiteral("行目でエントリーが重複しています。正しく設定してください。"));
            }
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetCheck"), e);
        return false;
    }
}

bool frmMasNewRec::write(ui::Grid* g, int32_t category, int32_t name, int16_t sex)
{
    const bool records = g == vasNew;
    const int last = g->DataRowCnt();
    const dao::Params slice{category, name, int(sex)};
    const QString where = QStringLiteral(" WHERE 記録区分番号 = ? AND 記録名称番号 = ? AND 性別 = ?");
    auto pairOf = [g](int row) {
        return std::make_pair(gridframe::rtrim(afterColon(g->Text(ColStroke, row))),
                              gridframe::rtrim(afterColon(g->Text(ColDistance, row))));
    };
    // Records of deleted rows, and the records rows were loaded from when
    // their stroke or distance changed, go first: a pair one row gives up
    // may be taken by another row of the same save.
    for (int r = 1; r <= last; ++r) {
        const int32_t origin = g->RowItemData(r);
        // Rows typed in since the load (0), or with an index outside m_origin, have no stored
        // record to remove.
        if (origin < 1 || origin > int32_t(m_origin.size()))
            continue;
        const auto& [stroke, distance] = m_origin[size_t(origin - 1)];
        // A visible row that still has its loaded pair keeps its record, which the second loop
        // updates in place.
        if (!g->RowHidden(r) && pairOf(r) == m_origin[size_t(origin - 1)])
            continue;
        dao::Params p = slice;
        p.add(stroke).add(distance);
        gdbMeet.Execute(QStringLiteral("DELETE FROM 新記録") + where + QStringLiteral(" AND RTrim(種目) = ? AND RTrim(距離) = ?"), p);
    }
    for (int r = 1; r <= last; ++r) {
        if (g->RowHidden(r))
            continue;
        const auto [stroke, distance] = pairOf(r);
        QString time = g->Text(ColTime, r);
        // The result is not checked here; GetCheck has already refused bad times, and this call
        // only normalises the text.
        funTimeCheck(time);
        QStringList texts;
        if (records)
            for (int c = ColDate; c <= ColVenue; ++c)
                texts << g->Text(c, r);
        dao::Params p = slice;
        p.add(stroke).add(distance);
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT * FROM 新記録") + where + QStringLiteral(" AND RTrim(種目) = ? AND RTrim(距離) = ?"),
            dao::dbOpenDynaset, p);
        const char* const fields[] = {"日付", "記録保持者", "所属", "会場"};
        // No record for this pair yet, so a new one is added with all five key fields.
        if (rs.IsEOF()) {
            rs.AddNew();
            rs.SetValue(QStringLiteral("記録区分番号"), category);
            rs.SetValue(QStringLiteral("記録名称番号"), name);
            rs.SetValue(QStringLiteral("性別"), int(sex));
            rs.SetValue(QStringLiteral("種目"), stroke);
            rs.SetValue(QStringLiteral("距離"), distance);
        } else {
            bool differs = storedText(rs, "記録") != time;
            for (int i = 0; records && i < 4; ++i)
                differs = differs || rs.Value(QString::fromUtf8(fields[i])).isNull() || storedText(rs, fields[i]) != texts[i];
            // An unchanged record is left as it is rather than rewritten.
            if (!differs) {
                rs.Close();
                continue;
            }
            rs.Edit();
        }
        rs.SetValue(QStringLiteral("記録"), time);
        for (int i = 0; records && i < 4; ++i)
            rs.SetValue(QString::fromUtf8(fields[i]), texts[i]);
        rs.Update();
        rs.Close();
    }
    // Always returns true; a database failure arrives as an exception.
    return true;
}

bool frmMasNewRec::DataUpdate(ui::Grid* g, int32_t cls, int32_t name, int16_t sex)
{
    // Uses the same mapping as GetListUp: 100 + class and record name 1 for standard records.
    const int32_t category = g == vasStd ? 100 + cls : cls;
    const int32_t recordName = g == vasStd ? 1 : name;
    // The grid is stored only under the slice it was loaded from.
    if (category != m_sliceCategory || recordName != m_sliceName || sex != m_sliceSex)
        return false;
    guarded::Save save;
    save.locks = {1018};
    save.refusal = QStringLiteral("他の処理で新記録データの登録中です。\r\nこの登録処理は中断します。ご確認ください。");
    save.stale = [this] { return m_loaded.changed(); };
    save.accept = [this] { m_loaded.take(); };
    save.reload = [this, g, cls, name, sex] { GetListUp(g, cls, name, sex); };
    save.write = [this, g, category, recordName, sex] { return write(g, category, recordName, sex); };
    save.baseline = [this] { m_loaded.take(); };
    save.proc = QStringLiteral("DataUpdate");
    // Only the Saved result counts as success.
    return guarded::run(save) == guarded::Result::Saved;
}

bool frmMasNewRec::SaveData(int32_t cls, int32_t name, int16_t kind, int16_t sex)
{
    ui::Hourglass wait;
    try {
        // A kind other than 1 or 2 has no grid, and nothing is saved.
        ui::Grid* g = kind == 1 ? vasNew : kind == 2 ? vasStd : nullptr;
        if (!g || !GetCheck(g))
            return false;
        if (!DataUpdate(g, cls, name, sex))
            return false;
        // Cleared before the reload, which also clears it, so a reload that fails still leaves no
        // unsaved mark.
        m_upd = 0;
        // The grid shows what is stored now; the baseline stays the one the
        // save read under its locks.
        const guarded::LoadedValues base = m_loaded;
        const bool listed = funListUp(cls, name, kind, sex);
        m_loaded = base;
        return listed;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("SaveData"), e);
        return false;
    }
}

void frmMasNewRec::CmdSave_Click()
{
    // With no edits, nothing is saved and no message is shown.
    if (m_upd == 0)
        return;
    if (SaveData(m_cls, m_name, m_kind, m_sex))
        ui::MsgBox(QStringLiteral("入力内容を保存しました"), ui::vbInformation);
}

void frmMasNewRec::CmdExit_Click()
{
    try {
        // A checked Option1 means print; otherwise the list is shown as a preview.
        printList(this, Option1->isChecked());
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("CmdExit_Click"), e);
    }
}

void frmMasNewRec::CmdEnd_Click()
{
    forms::closeForm(this);
}

void frmMasNewRec::closeEvent(QCloseEvent* e)
{
    // The save closure reads the selection when it is called, so the edits are saved under the
    // slice that is showing.
    if (gridframe::askSave(m_upd != 0, [this] { return SaveData(m_cls, m_name, m_kind, m_sex); }, true))
        e->accept();
    else
        e->ignore();
}

QStringList frmMasNewRec::recordCategories() const
{
    QStringList entries;
    for (int i = 0; i < CmbCls->count(); ++i)
        entries << CmbCls->itemText(i);
    // Entries keep their display form, for example "  0: " followed by the category name.
    return entries;
}

} // namespace masters
