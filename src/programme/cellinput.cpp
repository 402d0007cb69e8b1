/*
 * Helpers for the programme windows. meetDate reads a stored date value or date text as a QDate.
 * typedTime accepts or rejects the time typed into a grid cell. clearSelection empties the
 * unlocked, visible cells of the selection and returns the rows it changed.
 */
#include "programme/cellinput.h"

#include "core/text/bytetext.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QWidget>

namespace programme {

QDate meetDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate();
    // Null reads as empty text. The three formats are tried in order and the first valid parse
    // wins; any other text gives an invalid QDate.
    const QString t = Nz(v, QString()).toString().trimmed();
    for (const char* f : {"yyyy/MM/dd", "yyyy/M/d", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return QDate();
}

std::optional<QString> typedTime(ui::Grid* grid, int col, int row)
{
    QString text = grid->Text(col, row);
    // Only a result of 0 from funTimeCheck accepts the text, which is then cut by LeftByte to 5.
    if (funTimeCheck(text) == 0)
        return LeftByte(text, 5);
    // The rejected text is cleared before the message so it does not stay in the cell.
    grid->SetText(col, row, QString());
    ui::MsgBox(QStringLiteral("入力範囲外です。"), ui::vbInformation, QStringLiteral("タイム入力チェック"));
    return std::nullopt;
}

QList<int> clearSelection(ui::Grid* grid)
{
    int c1 = grid->SelBlockCol(), c2 = grid->SelBlockCol2();
    int r1 = grid->SelBlockRow(), r2 = grid->SelBlockRow2();
    // A bound of -1 means the full extent on that side. With nothing selected this covers rows
    // 1..MaxRows and columns 1..MaxCols; the std::max below keeps header row and column 0 out.
    if (c1 == -1) c1 = 1;
    if (c2 == -1) c2 = grid->MaxCols();
    if (r1 == -1) r1 = 1;
    if (r2 == -1) r2 = grid->MaxRows();
    QList<int> rows;
    for (int r = std::max(r1, 1); r <= r2; ++r) {
        if (grid->RowHidden(r))
            continue;
        bool emptied = false;
        for (int c = std::max(c1, 1); c <= c2; ++c)
            if (!grid->Lock(c, r) && !grid->Text(c, r).isEmpty()) {
                grid->SetText(c, r, QString());
                emptied = true;
            }
        if (emptied)
            rows << r;
    }
    return rows;
}

} // namespace programme
