/*
 * Edits the table クラス as the rows of one grid, one class per row. Each row holds a number, a name,
 * a kana reading and optional bands of birth date, school-and-grade and age. Loading joins クラス
 * with mt1300, so school cells show the same "iSort:name" text as the combo lists built from
 * mt1300. A row loaded from the table carries its 番号 as row item data and has a locked number
 * cell; a typed row carries 0. Edits set the shared flag gintClassUPD; saving checks every filled
 * row with GetCheck, then deletes and rewrites the whole table inside a guarded save. Closing asks
 * about edits only when funGridDiffers finds that the visible rows differ from the table.
 */
#include "settings/frmSetClass.h"

#include "core/app/appstate.h"
#include "core/app/mainform.h"
#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "core/kana/imecomp.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "settings/settingswindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <algorithm>

// Any grid edit sets this to -1. A full reload sets it to 0, and so does Escape when it leaves the
// grid equal to the table again.
int16_t gintClassUPD = 0;

namespace {

// Only trailing whitespace is dropped, so leading spaces of a name stay, in line with the RTrim
// used in the joins on mt1300.
QString rtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// Grade and age cells: 0 means not given.
QString zeroBlank(const QVariant& v)
{
    if (v.isNull())
        return QString();
    // A null, blank or "0" value gives an empty cell, so a stored 0 and an empty cell compare
    // equal; " 5 " gives "5".
    const QString t = v.toString().trimmed();
    return t.isEmpty() || t == QLatin1String("0") ? QString() : t;
}

// The name after the ":" of a list item ("3:高校" gives "高校").
QString comboName(const QString& item)
{
    // Text without a colon gives an empty name, so a school cell that is not a list item is saved
    // and compared as no school; "3: 高校 " gives "高校".
    const qsizetype p = item.indexOf(QLatin1Char(':'));
    return p < 0 ? QString() : item.mid(p + 1).trimmed();
}

// These are the titles of the eleven grid columns, indexed by column number minus one; the school
// columns carry the same titles as the grade columns beside them.
const char* const kHeaders[] = {"No", "名称", "ｶﾅ", "生年月日開始", "生年月日終了", "学年開始",
                                "学年開始", "学年終了", "学年終了", "年齢開始", "年齢終了"};
// Titles wrap onto two lines, so that the narrow grade columns show theirs whole.
const double kWidths[] = {4, 16, 13, 10, 10, 6, 4, 6, 4, 7, 7};

// Every column of クラス, compared with what another terminal stored.
const QStringList kClassColumns = {QStringLiteral("番号"), QStringLiteral("クラス名称"), QStringLiteral("カナ"),
                                   QStringLiteral("始生年月日"), QStringLiteral("終生年月日"), QStringLiteral("始学校"),
                                   QStringLiteral("始学年"), QStringLiteral("終学校"), QStringLiteral("終学年"),
                                   QStringLiteral("始年齢"), QStringLiteral("終年齢")};

// This is appended to a column title when a required cell is empty; kOrder is shown for a band
// whose start lies after its end.
const QString kMissing = QStringLiteral("が入力されていません。入力してください。");
const QString kOrder = QStringLiteral("開始≦終了になるよう入力してください。");

} // namespace

frmSetClass::frmSetClass(QWidget* parent) : QWidget(parent)
{
    settings::setUpWindow(this, QStringLiteral("frmSetClass"), QStringLiteral("ｸﾗｽ設定"), 11610, 3135);

    vasData = new ui::Grid(this);
    vasData->setObjectName(QStringLiteral("vasData"));
    // Columns are numbered from 1. Row 0 holds the titles, which GetCheck reads back to build its
    // messages.
    vasData->SetMaxCols(ColCount);
    for (int c = 1; c <= ColCount; ++c) {
        vasData->SetText(c, 0, QString::fromUtf8(kHeaders[c - 1]));
        vasData->SetColWidth(c, kWidths[c - 1]);
    }
    QHeaderView* titles = vasData->horizontalHeader();
    titles->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    // The height fits two text lines plus a small margin, so the wrapped titles fit.
    titles->setMinimumHeight(2 * titles->fontMetrics().lineSpacing() + 6);
    vasData->SetCellType(ColNo, -1, ui::CellType::integer(1, 99999999));
    vasData->SetCellType(ColName, -1, ui::CellType::edit(40, 20));   // the column holds 20 characters
    vasData->SetCellType(ColKana, -1, ui::CellType::edit(20));
    vasData->SetCellType(ColBirthFrom, -1, ui::CellType::date());
    vasData->SetCellType(ColBirthTo, -1, ui::CellType::date());
    // Grades take 0 to 9. A grade of 0 means none: it is blanked on display and stored for an
    // empty cell.
    vasData->SetCellType(ColGradeFrom, -1, ui::CellType::integer(0, 9));
    vasData->SetCellType(ColGradeTo, -1, ui::CellType::integer(0, 9));
    vasData->SetCellType(ColAgeFrom, -1, ui::CellType::integer(0, 150));
    vasData->SetCellType(ColAgeTo, -1, ui::CellType::integer(0, 150));

    connect(vasData, &ui::Grid::Change, this, &frmSetClass::vasData_Change);
    connect(vasData, &ui::Grid::EditMode, this, &frmSetClass::vasData_EditMode);
    connect(vasData, &ui::Grid::KeyDown, this, &frmSetClass::vasData_KeyDown);
    connect(vasData, &ui::Grid::MouseDown, this,
            [this](int button, Qt::KeyboardModifiers, QPoint) { vasData_MouseDown(button); });

    // Typing a name fills its reading, in half-width kana, into column 3.
    kana::KanaTarget target;
    // These read and write the kana of whichever row is active; the hook acts only while the name
    // column is active.
    target.get = [this] { return vasData->Text(ColKana, vasData->ActiveRow()); };
    target.set = [this](const QString& text) {
        const int row = vasData->ActiveRow();
        // A blank reading empties the cell; any other reading is cut by LeftByte to 20, the limit
        // of the kana column's editor.
        vasData->SetText(ColKana, row, text.trimmed().isEmpty() ? QString() : LeftByte(text, 20));
    };
    target.active = [this] { return vasData->ActiveCol() == ColName; };
    kana::ImeHook(vasData, target);

    // m_loaded keeps what this reader returns; storedChanged and takeStored work on it to spot
    // classes stored elsewhere since loading.
    m_loaded.setReader([] {
        return guarded::readRows(QStringLiteral("SELECT * FROM クラス"), QStringLiteral("番号"), kClassColumns);
    });
    Form_Load();
}

frmSetClass::~frmSetClass() = default;

void frmSetClass::Form_Load()
{
    try {
        // The school lists are built first, so that the loaded school cells carry the same
        // "iSort:name" text as the list items that ComboIndex in GetCheck looks up.
        subComboSet();
        reload();
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Load"), e);
    }
}

void frmSetClass::reload()
{
    // The baseline is taken before the grid fills. The flag is cleared only when the full reload
    // succeeded; otherwise it keeps its value.
    m_loaded.take();
    if (GetListUp(-1))
        gintClassUPD = 0;
}

void frmSetClass::Form_Activate()
{
    settings::activate(this);
}

void frmSetClass::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The grid covers the whole window, and its columns are refitted to the new width.
    vasData->setGeometry(0, 0, width(), height());
    vasData->FitColumns();
}

void frmSetClass::subComboSet()
{
    try {
        // The list is rebuilt from scratch in iSort order; iSort 3 with sGaku "高校  " gives the
        // item "3:高校".
        m_schools.clear();
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT sGaku,iSort FROM mt1300 ORDER BY iSort"),
                                                  dao::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext())
            m_schools << rs.Value(QStringLiteral("iSort")).toString() + QLatin1Char(':')
                             + rtrim(Nz(rs.Value(QStringLiteral("sGaku")), QString()).toString());
        rs.Close();
        vasData->SetCellType(ColSchoolFrom, -1, ui::CellType::combo(m_schools));
        vasData->SetCellType(ColSchoolTo, -1, ui::CellType::combo(m_schools));
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("subComboSet"), e);
    }
}

bool frmSetClass::GetListUp(int32_t& lRow)
{
    try {
        // Item data 0 marks a typed row that was never stored. A single-row reload of it only
        // empties its cells, with no query.
        if (lRow > 0 && vasData->RowItemData(lRow) == 0) {
            vasData->ClearRange(1, lRow, ColCount, lRow);
            return true;
        }
        // The LEFT JOINs keep classes whose school is not in mt1300; their iGakuSort columns are
        // then null, and the school cell is left empty.
        QString sql = QStringLiteral(
            "SELECT クラス.*, A.iSort AS iGakuSort1, B.iSort AS iGakuSort2 "
            "FROM (クラス LEFT JOIN mt1300 AS A ON RTrim(クラス.始学校) = RTrim(A.sGaku)) "
            "LEFT JOIN mt1300 AS B ON RTrim(クラス.終学校) = RTrim(B.sGaku)");
        dao::Params params;
        // A single row is re-read by the number stored with the row, not by the text now in its
        // number cell.
        if (lRow > 0) {
            sql += QStringLiteral(" WHERE クラス.番号 = ?");
            params.add(vasData->RowItemData(lRow));
        }
        sql += QStringLiteral(" ORDER BY クラス.番号");
        dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, params);

        // Only a full load resizes the grid: one row per class plus one spare row for a new class,
        // or a single row when the table is empty. For example, 5 classes give 6 rows.
        if (lRow == -1) {
            const int count = rs.RecordCount();
            vasData->SetMaxRows(0);
            vasData->SetMaxRows(count == 0 ? 1 : count + 1);
        }
        // A single-row reload writes only lRow. Otherwise rows count up from 1, and classes beyond
        // MaxRows are skipped, so a call with 0 never grows the grid.
        int row = lRow > 0 ? lRow : 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            if (lRow <= 0)
                ++row;
            if (row > vasData->MaxRows())
                break;
            auto text = [&rs](const char* col) { return Nz(rs.Value(QString::fromUtf8(col)), QString()).toString(); };
            // The item data marks the row as stored. It is the key for a later single-row reload
            // and exempts the row from the duplicate-number check.
            vasData->SetRowItemData(row, rs.Value(QStringLiteral("番号")).toInt());
            vasData->SetText(ColNo, row, text("番号"));
            vasData->SetText(ColName, row, text("クラス名称"));
            vasData->SetText(ColKana, row, text("カナ"));
            vasData->SetText(ColBirthFrom, row, text("始生年月日"));
            vasData->SetText(ColBirthTo, row, text("終生年月日"));
            const QVariant sort1 = rs.Value(QStringLiteral("iGakuSort1"));
            // The school text is rebuilt as "iSort:name" only when the school matched a row of
            // mt1300.
            vasData->SetText(ColSchoolFrom, row,
                             sort1.isNull() ? QString() : sort1.toString() + QLatin1Char(':') + rtrim(text("始学校")));
            vasData->SetText(ColGradeFrom, row, zeroBlank(rs.Value(QStringLiteral("始学年"))));
            const QVariant sort2 = rs.Value(QStringLiteral("iGakuSort2"));
            vasData->SetText(ColSchoolTo, row,
                             sort2.isNull() ? QString() : sort2.toString() + QLatin1Char(':') + rtrim(text("終学校")));
            vasData->SetText(ColGradeTo, row, zeroBlank(rs.Value(QStringLiteral("終学年"))));
            vasData->SetText(ColAgeFrom, row, zeroBlank(rs.Value(QStringLiteral("始年齢"))));
            vasData->SetText(ColAgeTo, row, zeroBlank(rs.Value(QStringLiteral("終年齢"))));
            // A loaded number is locked, so the key of a stored row cannot be typed over; Delete
            // also skips locked cells.
            vasData->SetLock(ColNo, row, true);
        }
        rs.Close();
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetListUp"), e);
        return false;
    }
}

void frmSetClass::vasData_Change(int col, int row)
{
    // Any change marks the grid as edited, even one that puts back the old text.
    gintClassUPD = -1;
    // Typing text into the bottom row adds a fresh empty row, so there is always a spare row for
    // the next class.
    if (row == vasData->MaxRows() && !vasData->Text(col, row).trimmed().isEmpty())
        vasData->SetMaxRows(vasData->MaxRows() + 1);
}

void frmSetClass::vasData_EditMode(int col, int row, int mode, bool changeMade)
{
    // This acts only when editing ends (mode 0) and the cell was changed.
    if (mode != 0 || !changeMade)
        return;
    if (col == ColNo) {
        QString text = vasData->Text(col, row);
        // funNumCheck may rewrite the text, which is written back in either case. A true result
        // means the value was refused, and the active cell moves one column to the left.
        const bool refused = funNumCheck(text, 999);
        vasData->SetText(col, row, text);
        if (refused) {
            vasData->SetActiveCell(col - 1, row);
            vasData->setFocus();
        }
    } else if (col == ColKana) {
        // A reading with any character that is not half-width is refused with a notice, and focus
        // returns to the name cell of the same row.
        if (!funIsHankaku(vasData->Text(col, row))) {
            ui::MsgBox(QStringLiteral("半角のみの入力です"), ui::vbInformation);
            vasData->SetActiveCell(ColName, row);
            vasData->setFocus();
        }
    }
}

void frmSetClass::vasData_KeyDown(int* key, Qt::KeyboardModifiers)
{
    try {
        // Escape outside cell editing reloads only the active row from the table; the key is then
        // swallowed.
        if (*key == Qt::Key_Escape && !vasData->IsEditing()) {
            int32_t row = vasData->ActiveRow();
            if (!GetListUp(row))
                return;
            // Other rows may still hold edits: the flag only clears when the
            // grid matches the table again.
            gintClassUPD = funGridDiffers() ? -1 : 0;
            *key = 0;
            return;
        }
        if (*key == Qt::Key_Delete && !vasData->IsEditing()) {
            // A bound of -1 widens the block to the first or last column or row. For example, a
            // block of column 3 with rows -1 covers rows 1 to MaxRows of that column.
            int c1 = vasData->SelBlockCol(), c2 = vasData->SelBlockCol2();
            int r1 = vasData->SelBlockRow(), r2 = vasData->SelBlockRow2();
            if (c1 == -1) c1 = 1;
            if (c2 == -1) c2 = vasData->MaxCols();
            if (r1 == -1) r1 = 1;
            if (r2 == -1) r2 = vasData->MaxRows();
            // Locked cells and cells already empty are skipped. The flag is set only when some
            // cell really changed, but the key is swallowed in any case.
            bool emptied = false;
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c)
                    if (!vasData->Lock(c, r) && !vasData->Text(c, r).isEmpty()) {
                        vasData->SetText(c, r, QString());
                        emptied = true;
                    }
            if (emptied)
                gintClassUPD = -1;
            *key = 0;
        }
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("vasData_KeyDown"), e);
    }
}

void frmSetClass::vasData_MouseDown(int button)
{
    // The grid itself pops the main window's Edit menu up on the right click
    // (through the handler the main window installs); nothing more here.
    Q_UNUSED(button);
}

QWidget* frmSetClass::activeControl() const { return vasData; }

bool frmSetClass::GetCheck(int lRow)
{
    auto header = [this](int col) { return vasData->Text(col, 0); };
    // Each failure shows a warning, makes the offending cell active and returns false, so checking
    // stops at the first broken rule.
    auto fail = [&](int col, const QString& text) {
        ui::MsgBox(text, ui::vbOKOnly, QStringLiteral("[Warning]"));
        vasData->SetActiveCell(col, lRow);
        return false;
    };
    auto cell = [&](int col) { return vasData->Text(col, lRow).trimmed(); };
    // A grade or age: absent when empty or 0 (the cell is then emptied).
    auto optionalNumber = [&](int col, int& value) {
        const QString t = cell(col);
        // Non-numeric text converts to 0 and so counts as absent, like 0 itself; "3" sets the
        // value to 3 and returns true.
        value = t.isEmpty() ? 0 : t.toInt();
        if (value == 0) {
            if (!vasData->Text(col, lRow).isEmpty())
                vasData->SetText(col, lRow, QString());
            return false;
        }
        return true;
    };
    try {
        // 1. number
        QString no = cell(ColNo);
        // An empty number passes here; writeRows refuses it later unless the row is empty or the
        // last one.
        if (!no.isEmpty()) {
            if (!vb::IsNumeric(no))
                return fail(ColNo, header(ColNo) + QStringLiteral("は数値を入力してください。"));
            // A number worth zero, such as "0" or "0.0", is emptied and treated as not given.
            if (no.toDouble() == 0) {
                vasData->SetText(ColNo, lRow, QString());
                no.clear();
            }
        }
        // 2. name
        if (cell(ColName).isEmpty())
            return fail(ColName, header(ColName) + kMissing);
        // 3. birth-date band
        const QString b1 = cell(ColBirthFrom), b2 = cell(ColBirthTo);
        // Birth dates are all or nothing: either both are given and valid, or both are empty.
        if (!b1.isEmpty() || !b2.isEmpty()) {
            if (b1.isEmpty())
                return fail(ColBirthFrom, header(ColBirthFrom) + kMissing);
            if (b2.isEmpty())
                return fail(ColBirthTo, header(ColBirthTo) + kMissing);
            if (!vb::IsDate(b1))
                return fail(ColBirthFrom, header(ColBirthFrom) + QStringLiteral("に正しい日付を入力してください。"));
            if (!vb::IsDate(b2))
                return fail(ColBirthTo, header(ColBirthTo) + QStringLiteral("に正しい日付を入力してください。"));
            if (b1 > b2)
                return fail(ColBirthTo, kOrder);
        }
        // 4. school-and-grade band
        int g1 = 0, g2 = 0;
        const bool hasG1 = optionalNumber(ColGradeFrom, g1);
        const bool hasG2 = optionalNumber(ColGradeTo, g2);
        // A ComboIndex below 0 means that no list item is chosen in that school cell.
        const int s1 = vasData->ComboIndex(ColSchoolFrom, lRow);
        const int s2 = vasData->ComboIndex(ColSchoolTo, lRow);
        // A grade needs its school, and one school needs the other; schools given without grades
        // are accepted.
        if (hasG1 && s1 < 0)
            return fail(ColSchoolFrom, header(ColSchoolFrom) + kMissing);
        if (hasG2 && s2 < 0)
            return fail(ColSchoolTo, header(ColSchoolTo) + kMissing);
        if ((s1 < 0) != (s2 < 0))
            return s1 < 0 ? fail(ColSchoolFrom, header(ColSchoolFrom) + kMissing)
                          : fail(ColSchoolTo, header(ColSchoolTo) + kMissing);
        if (s1 >= 0 && s2 >= 0) {
            // An absent grade counts as lower than any given grade.
            const int e1 = hasG1 ? g1 : -1, e2 = hasG2 ? g2 : -1;
            if (s2 < s1 || (s2 == s1 && e2 < e1))
                return fail(ColSchoolFrom, kOrder);
            // Each given grade is checked against the iSt to iEd range of its school in mt1300,
            // with missing bounds taken as 0 and 9. A school not found in mt1300 accepts any
            // grade; with iSt 1 and iEd 6, grade 7 fails with the message "1～6".
            auto range = [&](int schoolCol, int gradeCol, int grade) {
                const QString name = comboName(vasData->Text(schoolCol, lRow));
                dao::Recordset rs = gdbMeet.OpenRecordset(
                    QStringLiteral("SELECT iSt, iEd FROM mt1300 WHERE RTrim(sGaku) = ?"), dao::dbOpenSnapshot,
                    dao::Params{name});
                if (rs.IsEOF())
                    return true;
                const int st = Nz(rs.Value(QStringLiteral("iSt")), 0).toInt();
                const int ed = Nz(rs.Value(QStringLiteral("iEd")), 9).toInt();
                rs.Close();
                if (grade < st || grade > ed)
                    return fail(gradeCol, header(gradeCol) + QStringLiteral("は、") + QString::number(st)
                                              + QStringLiteral("～") + QString::number(ed)
                                              + QStringLiteral("の範囲で入力してください。"));
                return true;
            };
            if (hasG1 && !range(ColSchoolFrom, ColGradeFrom, g1))
                return false;
            if (hasG2 && !range(ColSchoolTo, ColGradeTo, g2))
                return false;
        }
        // 5. age band
        int a1 = 0, a2 = 0;
        const bool hasA1 = optionalNumber(ColAgeFrom, a1);
        const bool hasA2 = optionalNumber(ColAgeTo, a2);
        // Ages are both given or both absent. For example, 10 to 8 fails with kOrder on the start
        // age.
        if (hasA1 || hasA2) {
            if (!hasA1)
                return fail(ColAgeFrom, header(ColAgeFrom) + kMissing);
            if (!hasA2)
                return fail(ColAgeTo, header(ColAgeTo) + kMissing);
            if (a1 > a2)
                return fail(ColAgeFrom, kOrder);
        }
        // 6. a typed number must not repeat another row's
        if (!no.isEmpty() && vasData->RowItemData(lRow) == 0) {
            const int last = vasData->DataRowCnt();
            for (int r = 1; r <= last; ++r) {
                if (r == lRow || vasData->RowHidden(r))
                    continue;
                const QString other = vasData->Text(ColNo, r).trimmed();
                if (!other.isEmpty() && other.toDouble() == no.toDouble())
                    return fail(ColNo, QString::number(r) + QStringLiteral("行目で番号が重複しています。正しく設定してください。"));
            }
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetCheck"), e);
        return false;
    }
}

bool frmSetClass::funCheckAll()
{
    // Rows whose cells are all blank, such as the spare bottom row, are not checked.
    for (int r = 1; r <= vasData->MaxRows(); ++r) {
        if (vasData->RowHidden(r))
            continue;
        bool any = false;
        for (int c = 1; c <= ColCount && !any; ++c)
            any = !vasData->Text(c, r).trimmed().isEmpty();
        if (any && !GetCheck(r))
            return false;
    }
    return true;
}

bool frmSetClass::GetUpdate()
{
    // Every row is checked before anything is written.
    if (!funCheckAll())
        return false;
    // LOCK_CLASS guards the rewrite. stale reports classes stored elsewhere since loading, accept
    // makes them the new baseline, reload shows the table again, and write does the rewrite.
    guarded::Save save;
    save.locks = {LOCK_CLASS};
    save.stale = [this] { return storedChanged(); };
    save.accept = [this] { takeStored(); };
    save.reload = [this] { reload(); };
    save.write = [this] { return writeRows(); };
    save.baseline = [this] { takeStored(); };
    save.proc = QStringLiteral("GetUpdate");
    // Only a completed save counts as success; every other outcome of guarded::run gives false.
    return guarded::run(save) == guarded::Result::Saved;
}

bool frmSetClass::writeRows()
{
    // Every class is deleted first and the visible rows are added back, so the table ends as the
    // grid shows it.
    const int last = vasData->MaxRows();
    gdbMeet.Execute(QStringLiteral("DELETE FROM クラス"));
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM クラス "), dao::dbOpenDynaset);
    for (int r = 1; r <= last; ++r) {
        if (vasData->RowHidden(r))
            continue;
        const QStringList t = rowTexts(r);
        if (t[0].isEmpty()) {
            // The last row, and a row left empty (a new row taken back
            // with Escape), hold no class.
            if (r == last || std::all_of(t.begin(), t.end(), [](const QString& s) { return s.isEmpty(); }))
                continue;
            // Any other row without a number stops the whole save with a message, and false goes
            // back to the caller.
            rs.Close();
            ui::MsgBox(QString::number(r) + QStringLiteral("行目のクラスNoを設定してください"), ui::vbCritical,
                       QStringLiteral("クラス設定"));
            return false;
        }
        // An empty numeric text stores 0; any other text goes through vb::Val and is truncated to
        // int, so "12" gives 12.
        auto num = [](const QString& s) { return s.isEmpty() ? 0 : int(vb::Val(s)); };
        rs.AddNew();
        rs.SetValue(QStringLiteral("番号"), num(t[0]));
        rs.SetValue(QStringLiteral("クラス名称"), t[1]);
        rs.SetValue(QStringLiteral("カナ"), t[2]);
        rs.SetValue(QStringLiteral("始生年月日"), t[3]);
        rs.SetValue(QStringLiteral("終生年月日"), t[4]);
        // School columns receive only the name, because rowTexts has already stripped the "iSort:"
        // prefix.
        rs.SetValue(QStringLiteral("始学校"), t[5]);
        rs.SetValue(QStringLiteral("始学年"), num(t[6]));
        rs.SetValue(QStringLiteral("終学校"), t[7]);
        rs.SetValue(QStringLiteral("終学年"), num(t[8]));
        rs.SetValue(QStringLiteral("始年齢"), num(t[9]));
        rs.SetValue(QStringLiteral("終年齢"), num(t[10]));
        rs.Update();
    }
    rs.Close();
    return true;
}

QStringList frmSetClass::rowTexts(int row) const
{
    QStringList t;
    for (int c = 1; c <= ColCount; ++c) {
        // Texts are trimmed, schools are reduced to their names, and zero grades and ages are
        // emptied. This gives the same shape that storedRows builds from the table.
        QString s = vasData->Text(c, row).trimmed();
        if (c == ColSchoolFrom || c == ColSchoolTo)
            s = comboName(s);
        else if (c == ColGradeFrom || c == ColGradeTo || c == ColAgeFrom || c == ColAgeTo)
            s = zeroBlank(s);
        t << s;
    }
    return t;
}

QVector<QStringList> frmSetClass::storedRows()
{
    QVector<QStringList> out;
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT クラス.*, A.iSort AS iGakuSort1, B.iSort AS iGakuSort2 "
                       "FROM (クラス LEFT JOIN mt1300 AS A ON RTrim(クラス.始学校) = RTrim(A.sGaku)) "
                       "LEFT JOIN mt1300 AS B ON RTrim(クラス.終学校) = RTrim(B.sGaku)"),
        dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        auto text = [&rs](const char* col) { return Nz(rs.Value(QString::fromUtf8(col)), QString()).toString().trimmed(); };
        // A school mt1300 does not hold loads as an empty cell.
        auto school = [&](const char* col, const char* sort) {
            return rs.Value(QString::fromUtf8(sort)).isNull() ? QString() : text(col);
        };
        // The eleven texts follow rowTexts column by column, so a grid row and a stored row
        // compare field by field.
        out.push_back({text("番号"), text("クラス名称"), text("カナ"), text("始生年月日"), text("終生年月日"),
                       school("始学校", "iGakuSort1"), zeroBlank(rs.Value(QStringLiteral("始学年"))),
                       school("終学校", "iGakuSort2"), zeroBlank(rs.Value(QStringLiteral("終学年"))),
                       zeroBlank(rs.Value(QStringLiteral("始年齢"))), zeroBlank(rs.Value(QStringLiteral("終年齢")))});
    }
    rs.Close();
    return out;
}

bool frmSetClass::funGridDiffers()
{
    try {
        QVector<QStringList> shown;
        // Hidden rows and rows with only blank texts are left out of the comparison.
        for (int r = 1; r <= vasData->MaxRows(); ++r) {
            if (vasData->RowHidden(r))
                continue;
            const QStringList t = rowTexts(r);
            if (std::any_of(t.begin(), t.end(), [](const QString& s) { return !s.isEmpty(); }))
                shown.push_back(t);
        }
        QVector<QStringList> stored = storedRows();
        // Both sides are sorted on their texts joined with a control character, so the order of
        // rows in the grid does not matter; two rows shown in swapped order still compare equal.
        auto key = [](const QStringList& a, const QStringList& b) { return a.join(QChar(1)) < b.join(QChar(1)); };
        std::sort(shown.begin(), shown.end(), key);
        std::sort(stored.begin(), stored.end(), key);
        return shown != stored;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetUPD"), e);
        // When the table cannot be read, the grid's own flag decides.
        return gintClassUPD != 0;
    }
}

void frmSetClass::placeBelow(QWidget* above)
{
    if (!above)
        return;
    // Inside an MDI area, the QMdiSubWindow around the widget is what moves, and the bottom edge
    // is taken from the frame around above.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    QWidget* aboveFrame = qobject_cast<QMdiSubWindow*>(above->parentWidget()) ? above->parentWidget() : above;
    frame->move(0, aboveFrame->frameGeometry().bottom() + 1);
}

void frmSetClass::closeQuietly()
{
    // m_quiet is true only during this close() call, so closeEvent skips the comparison and the
    // question just this once.
    m_quiet = true;
    close();
    m_quiet = false;
}

void frmSetClass::closeEvent(QCloseEvent* e)
{
    // With m_quiet set, funGridDiffers is not called. GetUpdate is handed over as the save to run
    // from the question.
    settings::askBeforeClose(e, !m_quiet && funGridDiffers(), [this] { return GetUpdate(); });
    // closed is emitted only when the close went through, not when it was cancelled.
    if (e->isAccepted())
        Q_EMIT closed();
}
