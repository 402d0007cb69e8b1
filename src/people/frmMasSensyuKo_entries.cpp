// The swimmer register's entry grid: loading, comparing with what is stored,
// checking and writing back.
#include "people/frmMasSensyuKo.h"
#include "people/entrygrid.h"

#include "core/app/forms.h"
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/text/errbox.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QRadioButton>

namespace {

using entrygrid::EntryTexts;
using entrygrid::kEntrySql;
using entrygrid::shown;

} // namespace

// Builds the grid's columns and drop-down lists from the three lists. widths is indexed by column,
// from column 0 through ColCut at 7, and the class column's setup also takes the meet's クラス分け
// setting.
void frmMasSensyuKo::setUpEntryGrid(const QStringList& kinds, const QStringList& dists, const QStringList& classes)
{
    static const double widths[] = {0, 15.37, 10.12, 18.5, 10.12, 6, 12.37, 0};
    entrygrid::setUp(*vasData2, {kinds, dists, classes}, widths, mtypGame.クラス分け);
    vasData2->FitColumns();
    ui::Grid& g = *vasData2;
    // UniqueConnection keeps a repeated setup from wiring a handler twice, which would run each
    // change, click and key handler once per connection.
    connect(&g, &ui::Grid::Change, this, &frmMasSensyuKo::vasData2_Change, Qt::UniqueConnection);
    connect(&g, &ui::Grid::ButtonClicked, this, &frmMasSensyuKo::vasData2_ButtonClicked, Qt::UniqueConnection);
    connect(&g, &ui::Grid::KeyDown, this, &frmMasSensyuKo::vasData2_KeyDown, Qt::UniqueConnection);
}

bool frmMasSensyuKo::GetListUp2(int32_t no)
{
    // Fills the grid with the entries stored under no. It returns false when TrapErrors caught an
    // error during the load.
    return TrapErrors(QStringLiteral("GetListUp2"), [&] { entrygrid::load(*vasData2, no); });
}

void frmMasSensyuKo::Entry_Clear()
{
    // Dropping to zero rows and back to one leaves the grid with a single row for input to start
    // in.
    vasData2->SetMaxRows(0);
    vasData2->SetMaxRows(1);
}

// Returns 1 when the grid differs from the entries stored under no, and 0 when they match. Stored
// rows are paired with visible rows in order. With three stored rows and two visible, the third
// stored row finds no row and gives 1. With two stored and three visible, k stops at 2 and the
// final test gives 1.
int16_t frmMasSensyuKo::Entry_check(int32_t no)
{
    int16_t result = 0;
    // A comparison that fails counts as a change: the operator is asked
    // rather than losing edits silently.
    const bool ok = TrapErrors(QStringLiteral("Entry_check"), [&] {
        const ui::Grid& g = *vasData2;
        // Rows hidden through the Edit menu are deletions the save carries
        // out, so only the visible rows stand for the entries.
        QVector<int> visible;
        for (int r = 1; r <= g.DataRowCnt(); ++r)
            if (!g.RowHidden(r))
                visible << r;
        dao::Recordset rs = gdbMeet.OpenRecordset(kEntrySql, dao::dbOpenSnapshot, dao::Params{no});
        int k = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++k) {
            if (k >= visible.size()) {
                result = 1;
                return;
            }
            const int r = visible[k];
            const EntryTexts e = shown(rs);
            // The class is compared only while its column shows, so a hidden class column never
            // counts as a difference.
            const bool classShown = !g.ColHidden(ColClass);
            // An entry whose code can't be shown counts as a change. Times compare with trailing
            // spaces dropped. Absence compares as yes or no, so any non-zero cell value matches a
            // stored absence.
            if (!e.coded || g.Text(ColKind, r) != e.kind || g.Text(ColDistance, r) != e.distance ||
                (classShown && g.Text(ColClass, r) != e.klass) ||
                vb::RTrim(g.Text(ColTime, r)) != vb::RTrim(e.time) ||
                (g.Value(ColAbsent, r).toInt() != 0) != e.absent) {
                result = 1;
                return;
            }
        }
        result = visible.size() > k ? 1 : 0;
    });
    return ok ? result : 1;
}

int16_t frmMasSensyuKo::Entry_W_check()
{
    // Starts at 1 so that an error inside the check reads as a failure; only a passing
    // entrygrid::check gives 0.
    int16_t result = 1;
    TrapErrors(QStringLiteral("Entry_W_check"), [&] {
        if (entrygrid::check(*vasData2))
            result = 0;
    });
    return result;
}

// Writes the grid's entries for the number, inside the caller's transaction.
void frmMasSensyuKo::writeEntries(int32_t no)
{
    // The sex code passed is 1 while 男子 is chosen and 2 otherwise, the same coding as
    // typSensyu::性別.
    entrygrid::write(*vasData2, no, Option1[0]->isChecked() ? 1 : 2);
}

void frmMasSensyuKo::vasData2_Change(int col, int row)
{
    TrapErrors(QStringLiteral("vasData2_Change"), [&] {
        ui::Grid& g = *vasData2;
        // Text typed into the last row adds a row, which keeps an empty row after the last filled
        // one.
        if (row == g.MaxRows() && !g.Text(col, row).trimmed().isEmpty())
            g.SetMaxRows(g.MaxRows() + 1);
        if (col != ColTime)
            return;
        QString t = g.Text(col, row);
        // funTimeCheck returns 0 for an accepted time. The text it leaves in t is written back, so
        // the cell shows the checked form.
        if (funTimeCheck(t) == 0) {
            g.SetText(col, row, t);
            return;
        }
        // A rejected time is blanked, and the cursor is put on the class cell of the same row.
        g.SetText(col, row, QString());
        ui::MsgBox(QStringLiteral("入力範囲外です。"), ui::vbInformation, QStringLiteral("タイム入力チェック"));
        g.SetActiveCell(ColClass, row);
        g.setFocus();
    });
}

void frmMasSensyuKo::openPicker(bool fresh)
{
    // Fresh is used for a click on the pick button, and Front for Enter on that column.
    forms::showForm(QStringLiteral("frmMasSensyuSub"), fresh ? forms::Show::Fresh : forms::Show::Front);
    // Lets the picker's pending show and paint events run before control returns to the grid.
    QApplication::processEvents();
}

void frmMasSensyuKo::vasData2_ButtonClicked(int col, int row, int)
{
    if (col == ColPick)
        TrapErrors(QStringLiteral("vasData2_ButtonClicked"), [&] {
            // The clicked row's kind cell becomes active before the picker opens, so the picker,
            // which writes into entryGrid(), finds the clicked row active.
            vasData2->SetActiveCell(ColKind, row);
            openPicker(true);
        });
}

void frmMasSensyuKo::vasData2_KeyDown(int* key, Qt::KeyboardModifiers)
{
    ui::Grid& g = *vasData2;
    if (*key == Qt::Key_Return || *key == Qt::Key_Enter) {
        // Enter on the pick column raises the picker instead of moving the cursor. Setting *key to
        // 0 keeps the grid from acting on the key.
        if (g.ActiveCol() == ColPick) {
            openPicker(false);
            *key = 0;
        }
        return;
    }
    // Delete outside cell editing clears the selected block; while a cell is being edited it stays
    // an ordinary character delete.
    if (*key == Qt::Key_Delete && !g.IsEditing()) {
        entrygrid::clearBlock(g);
        *key = 0;
    }
}
