/*
 * Helpers shared by the listing renderers: cutting a remark into print lines, finding the grid a
 * list prints from, choosing the rows that print, and reading a choice cell.
 */
#include "reports/listing/paging.h"

#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "platform/ui/grid.h"

#include <QWidget>

namespace reports::listing {

// Trailing spaces are dropped, and a closing "\n" makes the last line end like the others. Example
// with width 5: "abcdefg\n\nxy" gives "abcde", "fg", "xy"; the blank line is skipped.
QStringList remarkLines(const QString& remark, int width, int maxLines)
{
    QStringList out;
    QString rest = remark;
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    rest.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (!rest.isEmpty() && rest.back() == QLatin1Char(' ')) rest.chop(1);
    if (rest.isEmpty()) return out;
    rest += QLatin1Char('\n');
    while (out.size() < maxLines) {
        int lead = 0;
        while (lead < rest.size() && rest[lead] == QLatin1Char('\n')) ++lead;
        rest.remove(0, lead);
        if (rest.isEmpty()) break;
        const int brk = rest.indexOf(QLatin1Char('\n'));
        if (brk >= width) {
            out << rest.left(width);
            rest.remove(0, width);
        } else {
            out << rest.left(brk);
            rest.remove(0, brk + 1);
        }
    }
    return out;
}

ui::Grid* editorGrid(const QString& reportId)
{
    return qobject_cast<ui::Grid*>(formtraits::listGridFor(reportId));
}

std::vector<int> printableRows(ui::Grid* grid)
{
    std::vector<int> rows;
    if (!grid) return rows;
    const int n = grid->DataRowCnt();
    bool selection = false;
    // The first pass only decides whether any visible row is selected; the second then keeps
    // visible rows, and only the selected ones when there are any.
    for (int r = 1; r <= n && !selection; ++r)
        selection = !grid->RowHidden(r) && grid->IsRowSelected(r);
    for (int r = 1; r <= n; ++r)
        if (!grid->RowHidden(r) && (!selection || grid->IsRowSelected(r))) rows.push_back(r);
    return rows;
}

QString choiceText(const QString& cell)
{
    const int colon = cell.indexOf(QLatin1Char(':'));
    return colon < 0 ? cell : cell.mid(colon + 1);
}

} // namespace reports::listing
