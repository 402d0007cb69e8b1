/*
 * The event programme editor. It shows one grid row per row of プログラム, with list cells filled from
 * the master tables, and loads rows through GetListUp. Edits go through markRow, which sets the
 * row's "*" and adds its UID to m_changed, and set m_upd to -1; reloading a row removes its UID
 * from m_changed again. m_loaded gets its reader in the constructor and calls take() on every full
 * load and every single-row reload. The buttons print or preview, save, change dates or close, and
 * closing asks to save while m_upd is non-zero.
 */
#include "programme/frmMasProgram.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/records/gamesetting.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/grid.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/inputbox.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "programme/cellinput.h"
#include "reports/mdlreport.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

#include <limits>

namespace {

// The column's value as text, with Null read as an empty string.
QString text(const dao::Recordset& rs, const char* col)
{
    return Nz(rs.Value(QString::fromUtf8(col)), QString()).toString();
}

// A stored number: blank when Null or 0.
bool zeroOrNull(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() || v.toDouble() == 0;
}

// One header per column from ColNo to ColCut, indexed by column - 1; ColCut has an empty header
// and zero width.
const char* const kHeaders[] = {"№", "印刷№", "性別", "種目", "距離", "予決", "ｸﾗｽ", "組", "使用ﾎﾟｲﾝﾄ",
                                "開催年月日", "開始時刻", "競技面", "午前午後", ""};
// Wide enough for the longest stroke and round names ("7:メドレーリレー", "2:タイム決勝").
const double kWidths[] = {4, 5, 6, 16, 7, 12, 12, 4, 12, 10, 7, 7, 8, 0};

const QString kCaption = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ登録");

// The columns of プログラム a save writes, compared with what another terminal stored.
const QStringList kWrittenColumns = {
    QStringLiteral("競技番号"), QStringLiteral("印刷用番号"), QStringLiteral("性別"), QStringLiteral("種目"),
    QStringLiteral("距離"), QStringLiteral("予決"), QStringLiteral("クラス番号"), QStringLiteral("組"),
    QStringLiteral("Point"), QStringLiteral("日付"), QStringLiteral("時間"), QStringLiteral("競技面"),
    QStringLiteral("午前午後")};

// A list whose cells also keep a stored text that is none of its items
// ("0:なし"): what is stored is the code before the ":".
ui::CellType codeList(const QStringList& items)
{
    // The items are built as "code:name" lists, and typing = true lets a cell keep other text.
    ui::CellType t = ui::CellType::combo(items);
    t.typing = true;
    return t;
}

// A list the operator only picks from, as 性別 and 種目; a stored code whose
// entry is gone ("9:" for a class deleted since) is still shown, and the
// row check refuses it.
ui::CellType pickList(const QStringList& items)
{
    ui::CellType t = ui::CellType::combo(items);
    t.keepOther = true;
    return t;
}

} // namespace

namespace programme {

// The prefix check rejects a blank cell, a text without ":" and a non-numeric prefix before
// funMojiCov is asked. For example "abc:x" gives 0.
int32_t comboCode(const QString& item)
{
    // A text typed into a list cell that is no list item has no code.
    const qsizetype p = item.indexOf(QLatin1Char(':'));
    if (p < 0 || !vb::IsNumeric(item.left(p)))
        return 0;
    return records::funMojiCov(QStringLiteral("ComboSplit"), item).toInt();
}

QString comboName(const QString& item)
{
    // There is no prefix check here: any text is handed to funMojiCov with "ComboSplit2".
    return records::funMojiCov(QStringLiteral("ComboSplit2"), item).toString();
}

} // namespace programme

frmMasProgram::frmMasProgram(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMasProgram"));
    setWindowTitle(kCaption);
    // The window starts at the main window's inner size, or at 1000 by 600 without a main window.
    resize(glngMainForm ? glngMainForm->innerWidth() : 1000, glngMainForm ? glngMainForm->innerHeight() : 600);

    vasData = new ui::Grid(this);
    vasData->setObjectName(QStringLiteral("vasData"));
    // ColCount equals ColCut, so the grid has 14 columns and the header loop fills all of them.
    vasData->SetMaxCols(ColCount);
    for (int c = 1; c <= ColCount; ++c) {
        vasData->SetText(c, 0, QString::fromUtf8(kHeaders[c - 1]));
        vasData->SetColWidth(c, kWidths[c - 1]);
    }
    vasData->SetColHidden(ColCut, true);
    // No range on the number cells: funNumCheck tells the operator instead.
    vasData->SetCellType(ColNo, -1, ui::CellType::integer(0, 0));
    vasData->SetCellType(ColPrintNo, -1, ui::CellType::integer(0, 0));
    vasData->SetCellType(ColSex, -1, ui::CellType::combo({QStringLiteral("1:男子"), QStringLiteral("2:女子"),
                                                          QStringLiteral("3:混合")}));
    vasData->SetCellType(ColHeats, -1, ui::CellType::integer(0, 0));
    vasData->SetCellType(ColDate, -1, ui::CellType::date());
    vasData->SetCellType(ColTime, -1, ui::CellType::time());
    // The "0:  " item shows a stored 0 as a blank choice.
    vasData->SetCellType(ColSide, -1, codeList({QStringLiteral("0:  "), QStringLiteral("1:A面"), QStringLiteral("2:B面")}));
    vasData->SetCellType(ColHalfDay, -1,
                         codeList({QStringLiteral("0:  "), QStringLiteral("1:午前"), QStringLiteral("2:午後")}));

    connect(vasData, &ui::Grid::Change, this, &frmMasProgram::vasData_Change);
    connect(vasData, &ui::Grid::EditMode, this, &frmMasProgram::vasData_EditMode);
    connect(vasData, &ui::Grid::KeyDown, this, &frmMasProgram::vasData_KeyDown);

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        // 1815 by 495 twips gives buttons of 121 by 33 pixels.
        b->resize(ui::twipsToPixels(1815), ui::twipsToPixels(495));
        return b;
    };
    CmdExit = button("CmdExit", "実行 (F4)");
    CmdSave = button("CmdSave", "保存 (F5)");
    CmdEnd = button("CmdEnd", "終了 (F10)");
    cmdYMD = button("cmdYMD", "日付変更(F3)");
    connect(CmdExit, &QPushButton::clicked, this, &frmMasProgram::CmdExit_Click);
    connect(CmdSave, &QPushButton::clicked, this, &frmMasProgram::CmdSave_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmMasProgram::CmdEnd_Click);
    connect(cmdYMD, &QPushButton::clicked, this, &frmMasProgram::cmdYMD_Click);

    fraPrint = new QGroupBox(QStringLiteral("印刷設定"), this);
    fraPrint->setObjectName(QStringLiteral("fraPrint"));
    // Narrow enough to end before 実行 (F4), which starts 9085 twips from the right.
    fraPrint->resize(ui::twipsToPixels(2700), ui::twipsToPixels(700));
    optPrint[0] = new QRadioButton(QStringLiteral("印刷"), fraPrint);
    optPrint[1] = new QRadioButton(QStringLiteral("プレビュー"), fraPrint);
    optPrint[0]->setObjectName(QStringLiteral("optPrint0"));
    optPrint[1]->setObjectName(QStringLiteral("optPrint1"));
    // The option buttons are placed in twips relative to the frame, side by side at the same
    // height.
    ui::placeTwips(optPrint[0], 120, 280, 1000, 300);
    ui::placeTwips(optPrint[1], 1150, 280, 1450, 300);
    optPrint[0]->setChecked(true);

    // F4, F5 and F10 reach the buttons carrying them; F3 starts the date
    // change its button names.
    ui::installFunctionKeys(this);

    // Laying out now positions the grid and buttons before the first resize event arrives.
    subLayout();
    // The reader is set before Form_Load, so it is in place when the full load there calls
    // m_loaded.take().
    m_loaded.setReader([] {
        return guarded::readRows(QStringLiteral("SELECT * FROM プログラム"), QStringLiteral("UID"), kWrittenColumns);
    });
    Form_Load();
}

frmMasProgram::~frmMasProgram() = default;

void frmMasProgram::Form_Load()
{
    try {
        // Form_Activate runs first so the class column is shown or hidden before the lists and
        // rows are filled.
        Form_Activate();
        subComboSet();
        // The changed flag is cleared only when the full load succeeded.
        if (GetListUp(-1))
            m_upd = 0;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Load"), e);
    }
}

void frmMasProgram::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The window is placed only on its first show and only under a main window, so moves the
    // operator makes later are kept.
    if (m_placed || !glngMainForm)
        return;
    m_placed = true;
    // At the main window's top left, over its whole inner area.
    forms::placeTopLeft(this);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->resize(glngMainForm->innerWidth(), glngMainForm->innerHeight());
}

void frmMasProgram::Form_Activate()
{
    try {
        if (isMinimized())
            showNormal();
        // When funMenuAttribute refuses, the settings are not read and the class column keeps its
        // state.
        if (glngMainForm && !glngMainForm->funMenuAttribute(this))
            return;
        QString classes;
        if (!records::funTaikaiGetValue(QStringLiteral("クラス分け"), classes)) {
            ShowErrText(QStringLiteral("Form_Load"),
                        QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
            return;
        }
        // An empty setting is read as "0", so the class column is hidden; otherwise vb::CBool of
        // the setting decides.
        vasData->SetColHidden(ColClass, !vb::CBool(classes.isEmpty() ? QStringLiteral("0") : classes));
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Activate"), e);
    }
}

void frmMasProgram::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    subLayout();
}

void frmMasProgram::subLayout()
{
    const int w = width(), h = height();
    // 900 twips (60 pixels) is kept below the grid. In a window no taller than that, the grid
    // takes everything and the buttons are not moved.
    const int bottomRoom = ui::twipsToPixels(900);
    if (h <= bottomRoom) {
        vasData->setGeometry(0, 0, w, h);
        return;
    }
    vasData->setGeometry(0, 0, w, h - bottomRoom);
    // The buttons sit 40 pixels above the bottom and are anchored to the right edge, 2000 twips
    // apart. 終了 starts 206 pixels from the right and 保存 339 pixels from the right.
    const int buttonTop = h - ui::twipsToPixels(600);
    CmdEnd->move(w - ui::twipsToPixels(3085), buttonTop);
    CmdSave->move(w - ui::twipsToPixels(5085), buttonTop);
    cmdYMD->move(w - ui::twipsToPixels(7085), buttonTop);
    CmdExit->move(w - ui::twipsToPixels(9085), buttonTop);
    // The frame is 2700 twips wide and starts 11865 twips from the right, so it ends 9165 twips
    // from the right, 80 twips before 実行 (F4). The std::max keeps it from going left of the
    // window.
    fraPrint->move(std::max(0, w - ui::twipsToPixels(11865)), h - ui::twipsToPixels(800));
}

void frmMasProgram::subComboSet()
{
    try {
        // Each item is "code:name", with the name right-trimmed. For the master tables the code is
        // iSort, not the stored text, which is why GetListUp joins on the names to get the sort
        // values back.
        auto list = [](const QString& sql, const char* codeCol, const char* nameCol) {
            QStringList items;
            dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot);
            for (; !rs.IsEOF(); rs.MoveNext())
                items << text(rs, codeCol) + QLatin1Char(':') + vb::RTrim(text(rs, nameCol));
            rs.Close();
            return items;
        };
        vasData->SetCellType(ColStroke, -1, ui::CellType::combo(list(
            QStringLiteral("SELECT sKind,iSort FROM mt1100 ORDER BY iSort"), "iSort", "sKind")));
        vasData->SetCellType(ColDistance, -1, ui::CellType::combo(list(
            QStringLiteral("SELECT sDis,iSort FROM mt1200 ORDER BY iSort"), "iSort", "sDis")));
        vasData->SetCellType(ColRound, -1, ui::CellType::combo(list(
            QStringLiteral("SELECT * FROM mt1400 ORDER BY iSort"), "iSort", "sYoketu")));
        vasData->SetCellType(ColClass, -1, pickList(list(
            QStringLiteral("SELECT 番号,クラス名称 FROM クラス ORDER BY 番号"), "番号", "クラス名称")));
        // The leading "0: " item lets a row have no point.
        QStringList points{QStringLiteral("0: ")};
        points << list(QStringLiteral("SELECT FLDA,FLDV FROM SWPNT ORDER BY FLDA"), "FLDA", "FLDV");
        // pickList keeps a stored class or point that is no longer in its list visible, instead of
        // dropping it.
        vasData->SetCellType(ColPoint, -1, pickList(points));
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("subComboSet"), e);
    }
}

bool frmMasProgram::GetListUp(int32_t& lRow)
{
    try {
        // A row with item data 0 has no UID in the database. It is deleted, and the row count
        // shrinks by one.
        if (lRow > 0 && vasData->RowItemData(lRow) == 0) {
            // Never stored: the row goes.
            vasData->DeleteRows(lRow, 1);
            vasData->SetMaxRows(vasData->MaxRows() - 1);
            return true;
        }
        // The LEFT JOINs keep events whose class, point or master entry is missing; the joined
        // names and sort values then come back Null.
        QString sql = QStringLiteral(
            "SELECT プログラム.*, クラス.クラス名称, SWPNT.FLDV, mt1100.iSort AS iKindSort, "
            "mt1200.iSort AS iDisSort, mt1400.iSort AS iYoketuSort "
            "FROM ((((プログラム LEFT JOIN クラス ON プログラム.クラス番号 = クラス.番号) "
            "LEFT JOIN SWPNT ON プログラム.Point = SWPNT.FLDA) "
            "LEFT JOIN mt1100 ON RTrim(プログラム.種目) = RTrim(mt1100.sKind)) "
            "LEFT JOIN mt1200 ON RTrim(プログラム.距離) = RTrim(mt1200.sDis)) "
            "LEFT JOIN mt1400 ON RTrim(プログラム.予決) = RTrim(mt1400.sYoketu)");
        dao::Params params;
        if (lRow > 0) {
            // A single-row reload reads only the event with that row's UID.
            sql += QStringLiteral(" WHERE プログラム.UID = ?");
            params.add(vasData->RowItemData(lRow));
        }
        // UID breaks ties between equal event numbers, so the row order is the same on every load.
        sql += QStringLiteral(" ORDER BY プログラム.競技番号, プログラム.UID");
        dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, params);

        // A full load empties the grid and sizes it to the record count plus one empty entry row.
        // It also forgets every pending change.
        if (lRow == -1) {
            const int count = rs.RecordCount();
            vasData->SetMaxRows(0);
            vasData->SetMaxRows(count + 1);
            m_changed.clear();
            m_loaded.take();
        }
        // When reloading one row, row stays at lRow. Otherwise it counts up from 1, and with
        // values other than -1 the loop stops once it passes the current row count.
        int row = lRow > 0 ? lRow : 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            if (lRow <= 0)
                ++row;
            if (row > vasData->MaxRows())
                break;
            const int32_t uid = rs.Value(QStringLiteral("UID")).toInt();
            // The UID kept as row item data is the key that markRow, rowPending and
            // showStoredTimes use.
            vasData->SetRowItemData(row, uid);
            vasData->SetText(ColNo, row, text(rs, "競技番号"));
            const QVariant printNo = rs.Value(QStringLiteral("印刷用番号"));
            // A printing number of 0 or Null shows blank.
            vasData->SetText(ColPrintNo, row, zeroOrNull(printNo) ? QString() : printNo.toString());
            const QVariant sex = rs.Value(QStringLiteral("性別"));
            vasData->SetText(ColSex, row, zeroOrNull(sex) ? QString()
                                              : sex.toString() + QLatin1Char(':') + records::funMojiOut(QStringLiteral("性別"), sex));
            auto sorted = [&](int col, const char* sortCol, const char* nameCol) {
                const QVariant sort = rs.Value(QString::fromUtf8(sortCol));
                // When no master row matched, the sort value is Null and the cell shows blank,
                // even if the event holds a stroke, distance or round text.
                vasData->SetText(col, row, sort.isNull() ? QString()
                                                         : sort.toString() + QLatin1Char(':') + vb::RTrim(text(rs, nameCol)));
            };
            sorted(ColStroke, "iKindSort", "種目");
            sorted(ColDistance, "iDisSort", "距離");
            sorted(ColRound, "iYoketuSort", "予決");
            const QVariant cls = rs.Value(QStringLiteral("クラス番号"));
            vasData->SetText(ColClass, row, zeroOrNull(cls) ? QString()
                                                : cls.toString() + QLatin1Char(':') + vb::RTrim(text(rs, "クラス名称")));
            vasData->SetText(ColHeats, row, text(rs, "組"));
            const QVariant point = rs.Value(QStringLiteral("Point"));
            vasData->SetText(ColPoint, row, zeroOrNull(point) ? QString()
                                                : point.toString() + QLatin1Char(':') + text(rs, "FLDV"));
            vasData->SetText(ColDate, row, text(rs, "日付"));
            vasData->SetText(ColTime, row, text(rs, "時間"));
            auto word = [&](int col, const char* kind) {
                const QVariant v = rs.Value(QString::fromUtf8(kind));
                // Unlike zeroOrNull, only Null or blank text shows blank here; a stored 0 shows as
                // "0:" with its word.
                vasData->SetText(col, row, v.isNull() || v.toString().trimmed().isEmpty()
                                               ? QString()
                                               : v.toString() + QLatin1Char(':')
                                                     + records::funMojiOut(QString::fromUtf8(kind), v));
            };
            word(ColSide, "競技面");
            word(ColHalfDay, "午前午後");
            vasData->SetText(ColCut, row, QString());
            if (lRow > 0) {
                m_changed.remove(uid);   // it matches the stored event again
                // Only this UID's loaded values are taken again.
                m_loaded.take({QString::number(uid)});
            }
        }
        rs.Close();
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetListUp"), e);
        return false;
    }
}

void frmMasProgram::showStoredTimes(const QHash<int32_t, QString>& times)
{
    // Rows without a UID are skipped. A row with pending edits gets the time, but its loaded
    // values are not taken again.
    for (int r = 1; r <= vasData->MaxRows(); ++r) {
        const int32_t uid = vasData->RowItemData(r);
        if (uid != 0 && times.contains(uid)) {
            vasData->SetText(ColTime, r, times.value(uid));
            // Stored through this terminal: no other terminal's change.
            if (!m_changed.contains(uid))
                m_loaded.take({QString::number(uid)});
        }
    }
}

void frmMasProgram::markRow(int row)
{
    // Column 0 shows "*" as the change mark. New rows have no UID and are not added to m_changed;
    // rowPending counts them as pending anyway.
    vasData->SetText(0, row, QStringLiteral("*"));
    if (const int32_t uid = vasData->RowItemData(row))
        m_changed.insert(uid);
}

bool frmMasProgram::rowPending(int lRow) const
{
    const int32_t uid = vasData->RowItemData(lRow);
    // This is true for every row without a UID, including the empty entry row.
    return uid == 0 || m_changed.contains(uid);
}

void frmMasProgram::vasData_Change(int col, int row)
{
    try {
        m_upd = -1;
        markRow(row);
        // Entering text into the last row adds a row, so there is always an empty row at the end
        // for the next event.
        if (row == vasData->MaxRows() && !vasData->Text(col, row).trimmed().isEmpty())
            vasData->SetMaxRows(vasData->MaxRows() + 1);
        // Only stroke and distance changes trigger subDistanceCheck.
        if (col == ColStroke || col == ColDistance)
            subDistanceCheck(row);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("vasData_Change"), e);
    }
}

void frmMasProgram::vasData_EditMode(int col, int row, int mode, bool changeMade)
{
    // Only leaving edit mode with a change is checked.
    if (mode != 0 || !changeMade)
        return;
    float maximum = 0;
    // Event and printing numbers may go up to 999 and heats up to 99; other columns are not
    // checked here.
    if (col == ColNo || col == ColPrintNo)
        maximum = 999;
    else if (col == ColHeats)
        maximum = 99;
    else
        return;
    QString t = vasData->Text(col, row);
    // funNumCheck may rewrite the text, so the text is written back whether or not it was refused.
    const bool refused = funNumCheck(t, maximum);
    vasData->SetText(col, row, t);
    if (refused) {
        vasData->SetActiveCell(col - 1, row);
        vasData->setFocus();
    }
}

void frmMasProgram::vasData_KeyDown(int* key, Qt::KeyboardModifiers)
{
    try {
        // While a cell is being edited, Escape and Delete are left to the editor.
        if (vasData->IsEditing())
            return;
        if (*key == Qt::Key_Escape) {
            int32_t row = vasData->ActiveRow();
            // Escape reloads the active stored row and drops its edits; an unstored row is
            // removed, as GetListUp does for such rows. The entry row past DataRowCnt is left
            // alone, and if the reload fails the key is not consumed.
            if (row >= 1 && row <= vasData->DataRowCnt()) {
                if (!GetListUp(row))
                    return;
            }
            *key = 0;
        } else if (*key == Qt::Key_Delete) {
            // m_upd is set only when at least one row was actually emptied.
            for (int r : programme::clearSelection(vasData)) {
                markRow(r);
                m_upd = -1;
            }
            *key = 0;
        }
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("vasData_KeyDown"), e);
    }
}

QWidget* frmMasProgram::activeControl() const { return vasData; }

void frmMasProgram::CmdExit_Click()
{
    try {
        // The option chosen in 印刷設定 decides between printing and previewing.
        if (optPrint[0]->isChecked())
            mdlReport::funPrint(this);
        else
            mdlReport::funPreview(this);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("CmdExit_Click"), e);
    }
}

void frmMasProgram::CmdSave_Click()
{
    ui::Hourglass wait;
    if (SaveData()) {
        // The normal cursor comes back before the confirmation so it is not shown under the
        // hourglass; no message is shown when the save fails.
        wait.restore();
        ui::MsgBox(QStringLiteral("入力内容を保存しました"), ui::vbInformation);
    }
}

void frmMasProgram::CmdEnd_Click()
{
    close();
}

void frmMasProgram::cmdYMD_Click()
{
    if (ui::MsgBox(QStringLiteral("選択されたプログラムの日付を大会日付に変更します。\r\nよろしいですか？"),
                   ui::vbInformation | ui::vbYesNo, windowTitle())
        != ui::vbYes)
        return;
    const QString answer = ui::InputBox(QStringLiteral("大会何日目を入力します。"), windowTitle(), QString());
    if (answer.isEmpty())
        return;
    // An empty, non-numeric or zero answer ends the change without a message.
    int64_t day = 0;
    if (vb::IsNumeric(answer)) {
        try {
            day = vb::CLng(answer);
        } catch (const vb::Error&) {
            // Too large for a day number either way: beyond any meet, said so below.
            day = std::numeric_limits<int64_t>::max();
        }
    }
    if (day == 0)
        return;
    records::typGameSetting game;
    const bool loaded = records::funGetGameSetting(game);
    const QDate d1 = programme::meetDate(game.始期間);
    const QDate d2 = programme::meetDate(game.終期間);
    // Without a meet period there are no meet days to count.
    if (!loaded || !d1.isValid() || !d2.isValid()) {
        ui::MsgBox(QStringLiteral("大会設定を行ってください。"), ui::vbExclamation);
        return;
    }
    // The count includes both ends: a meet whose last day is 3 days after its first has 4 days,
    // and day 2 gives the first day plus 1.
    const qint64 days = d1.daysTo(d2) + 1;
    if (day > days) {
        ui::MsgBox(QStringLiteral("設定日が違います。　") + QString::number(days) + QStringLiteral("日以内で指定してください。"),
                   ui::vbInformation);
        return;
    }
    // The date is written as "yyyy/MM/dd", the first form meetDate reads.
    const QString date = d1.addDays(day - 1).toString(QStringLiteral("yyyy/MM/dd"));
    // The empty row for entry stays empty, also when the whole grid is selected.
    const int lastRow = vasData->DataRowCnt();
    for (const QTableWidgetSelectionRange& range : vasData->selectedRanges()) {
        // Selection ranges count rows from 0, so 1 is added to get grid rows. Rows are capped at
        // DataRowCnt, and hidden rows are skipped.
        for (int r = range.topRow() + 1; r <= std::min(range.bottomRow() + 1, lastRow); ++r) {
            if (vasData->RowHidden(r))
                continue;
            vasData->SetText(ColDate, r, date);
            markRow(r);
        }
        // The changed flag is set for each selected range, even one with no row left to change.
        m_upd = -1;
    }
}

void frmMasProgram::closeEvent(QCloseEvent* e)
{
    // Yes saves, and a failed save keeps the window open. No discards the edits by clearing the
    // flag. Any other answer closes frmPrintTaikaiProgram and keeps this window.
    if (m_upd != 0) {
        const int answer = ui::MsgBox(QStringLiteral("内容が変更されています。保存しますか？"), ui::vbYesNoCancel,
                                      QStringLiteral("Warning"));
        if (answer == ui::vbYes) {
            bool saved = false;
            {
                // The hourglass is scoped so the normal cursor comes back before the close goes
                // on.
                ui::Hourglass wait;
                saved = SaveData();
            }
            if (!saved) {
                e->ignore();
                return;
            }
        } else if (answer == ui::vbNo) {
            m_upd = 0;
        } else {
            forms::closeForms(QStringLiteral("frmPrintTaikaiProgram"));
            e->ignore();
            return;
        }
    }
    // frmPrintTaikaiProgram is closed on every path except a failed save.
    forms::closeForms(QStringLiteral("frmPrintTaikaiProgram"));
    e->accept();
}
