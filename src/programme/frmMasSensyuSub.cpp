/*
 * Lists, for the sex of the editor it serves, the distinct stroke, distance and class combinations
 * of the programme table, and copies a double-clicked one into that editor. The constructor builds
 * a three-column grid and calls Form_Load at once. Form_Load reads the class setting into
 * m_classes, then funListUp picks the target editor into m_target and fills the rows. The
 * double-click handler later reads both fields: it writes through m_target and blanks the class
 * cell when m_classes is off.
 */
#include "programme/frmMasSensyuSub.h"

#include "core/app/appstate.h"
#include "core/app/entrytarget.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/db/meetdb.h"
#include "core/records/gamesetting.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/grid.h"
#include "platform/ui/twips.h"

#include <QResizeEvent>
#include <QShowEvent>

// The grid starts with zero rows, and Form_Load runs inside the constructor, so the list is filled
// before the window is first shown.
frmMasSensyuSub::frmMasSensyuSub(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMasSensyuSub"));
    setWindowTitle(QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ選択"));
    vasData = new ui::Grid(this);
    vasData->setObjectName(QStringLiteral("vasData"));
    vasData->SetMaxCols(3);
    vasData->SetMaxRows(0);
    vasData->SetText(1, 0, QStringLiteral("種目"));
    vasData->SetText(2, 0, QStringLiteral("距離"));
    vasData->SetText(3, 0, QStringLiteral("ｸﾗｽ"));
    vasData->SetColWidth(1, 14);
    vasData->SetColWidth(2, 9);
    vasData->SetColWidth(3, 16);
    vasData->SetCellType(-1, -1, ui::CellType::staticText());
    connect(vasData, &ui::Grid::DblClick, this, &frmMasSensyuSub::vasData_DblClick);
    Form_Load();
}

frmMasSensyuSub::~frmMasSensyuSub() = default;

void frmMasSensyuSub::Form_Load()
{
    TrapErrors(QStringLiteral("Form_Load"), [&] {
        resize(ui::twipsToPixels(6000), ui::twipsToPixels(5000));
        bool classes = false;
        // Without the setting, funListUp never runs: the list stays empty and m_target stays null,
        // so no double click can copy anything.
        if (!records::funTaikaiGetValue(QStringLiteral("クラス分け"), classes)) {
            ShowErrText(QStringLiteral("Form_Load"), QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
            return;
        }
        m_classes = classes;
        // The class column shows only when the meet divides swimmers by class.
        vasData->SetColHidden(3, !m_classes);
        funListUp();
    });
}

void frmMasSensyuSub::Form_Activate()
{
    TrapErrors(QStringLiteral("Form_Activate"), [&] {
        // A minimized or maximized picker is restored to normal size, and the main form then
        // adjusts its menus for this window.
        if (isMinimized() || isMaximized())
            showNormal();
        if (glngMainForm)
            glngMainForm->funMenuAttribute(this);
    });
}

void frmMasSensyuSub::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    vasData->setGeometry(0, 0, width(), height());
}

// The active child is preferred only when it offers an entry target; otherwise any open window
// that offers one is used. GROUP BY reduces events to distinct combinations. The LEFT JOINs keep
// events whose stroke or distance has no mt1100 or mt1200 row, but those rows show a blank cell.
bool frmMasSensyuSub::funListUp()
{
    try {
        QWidget* target = nullptr;
        if (glngMainForm && dynamic_cast<IEntryTarget*>(glngMainForm->activeChild()))
            target = glngMainForm->activeChild();
        if (!target)
            target = dynamic_cast<QWidget*>(forms::findOffer<IEntryTarget>());
        m_target = target;
        if (!target)
            return false;
        m_sex = dynamic_cast<IEntryTarget*>(target)->entrySex();

        const QString sql = QStringLiteral(
            "SELECT プログラム.種目, プログラム.距離, プログラム.クラス番号, クラス.クラス名称, "
            "mt1100.iSort AS iKindSort, mt1200.iSort AS iDisSort "
            "FROM ((プログラム LEFT JOIN クラス ON プログラム.クラス番号 = クラス.番号) "
            "LEFT JOIN mt1100 ON RTrim(プログラム.種目) = RTrim(mt1100.sKind)) "
            "LEFT JOIN mt1200 ON RTrim(プログラム.距離) = RTrim(mt1200.sDis) "
            "WHERE プログラム.性別 = ? "
            "GROUP BY プログラム.種目, プログラム.距離, プログラム.クラス番号, クラス.クラス名称, mt1100.iSort, mt1200.iSort "
            "ORDER BY mt1100.iSort, mt1200.iSort, プログラム.クラス番号");
        dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, dao::Params{m_sex});
        vasData->SetMaxRows(0);
        // Rows are counted first so the grid can be sized once; the loop then stops at that count.
        const int rows = rs.IsEOF() ? 0 : funRecCount(rs);
        vasData->SetMaxRows(rows);
        int r = 0;
        auto text = [&rs](const char* col) { return Nz(rs.Value(QString::fromUtf8(col)), QString()).toString(); };
        for (rs.MoveFirst(); rows > 0 && !rs.IsEOF() && r < rows; rs.MoveNext()) {
            ++r;
            const QVariant kind = rs.Value(QStringLiteral("iKindSort"));
            const QVariant dis = rs.Value(QStringLiteral("iDisSort"));
            // Each cell is written as its sort number, a colon, then the name, for example "3:"
            // followed by the stroke name. The class cell shows its number and name only when
            // classes are on and the name is not blank.
            vasData->SetText(1, r, kind.isNull() ? QString() : kind.toString() + u':' + text("種目"));
            vasData->SetText(2, r, dis.isNull() ? QString() : dis.toString() + u':' + text("距離"));
            const QString name = text("クラス名称");
            vasData->SetText(3, r, !m_classes || name.trimmed().isEmpty()
                                       ? QString()
                                       : text("クラス番号") + u':' + name);
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("funListUp"), e);
        return false;
    }
}

// If the editor has no active row, it gets at least one row and row 1 is used. Writing into its
// last row adds an empty row below it. The picker closes even when the target editor is gone,
// because m_target is then null.
void frmMasSensyuSub::vasData_DblClick(int col, int row)
{
    Q_UNUSED(col);
    // A title row or an empty list copies nothing.
    if (row < 1 || row > vasData->MaxRows())
        return;
    TrapErrors(QStringLiteral("vasData_DblClick"), [&] {
        auto* target = dynamic_cast<IEntryTarget*>(m_target.data());
        if (ui::Grid* entries = target ? target->entryGrid() : nullptr) {
            int active = entries->ActiveRow();
            if (active < 1) {
                entries->SetMaxRows(std::max(entries->MaxRows(), 1));
                active = 1;
            }
            for (int c = 1; c <= 3; ++c)
                entries->SetText(c, active, c == 3 && !m_classes ? QString() : vasData->Text(c, row));
            if (entries->MaxRows() == active)
                entries->SetMaxRows(active + 1);
            target->entryPicked();
        }
        forms::closeForm(this);
    });
}

void frmMasSensyuSub::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show places the window at the top left, so later shows keep any position the
    // user chose.
    if (!m_placed) {
        m_placed = true;
        forms::placeTopLeft(this);
    }
}
