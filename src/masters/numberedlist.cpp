/*
 * Builds the three-column grid that both numbered lists share, and checks its rows. withColumns
 * fixes the number, name and reading columns before the GridMaster base is built, with the number
 * column's field as the key. The constructor connects the end-of-edit handler and hooks the IME
 * capture that copies a typed name's reading into the kana column. typedKey reads the key the
 * operator typed in a row. funCheck validates one row for the base editor: a numeric or blank
 * number, a name and a reading present, and no other visible row holding the same number.
 */
#include "masters/numberedlist.h"

#include "core/kana/imecomp.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/msgbox.h"

namespace masters {

// Static and taking Setup by value so it can run in the base-class initializer before this object
// exists; the caller's setup stays untouched and the filled copy goes to GridMaster.
GridMaster::Setup NumberedList::withColumns(Setup setup, const QString& key, const QString& nameField, int nameBytes,
                                            double nameWidth, const QString& kanaField, int kanaBytes)
{
    setup.key = key;
    setup.columns = {
        {QStringLiteral("No"), 5, ui::CellType::integer(0, 99999), key},
        {QStringLiteral("名称"), nameWidth, ui::CellType::edit(nameBytes), nameField},
        {QStringLiteral("ｶﾅ"), 16, ui::CellType::edit(kanaBytes), kanaField},
    };
    return setup;
}

NumberedList::NumberedList(const Setup& setup, const QString& key, const QString& nameField, int nameBytes,
                           double nameWidth, const QString& kanaField, int kanaBytes)
    : GridMaster(withColumns(setup, key, nameField, nameBytes, nameWidth, kanaField, kanaBytes))
{
    connect(vasData, &ui::Grid::EditMode, this, &NumberedList::vasData_EditEnd);

    // Typing a name fills its reading into column 3 of the same row; the
    // reading's own typing marks the row, the capture does not.
    kana::KanaTarget target;
    // get reads the reading cell of whichever row is active at capture time; set writes back into
    // that same row.
    target.get = [this] { return vasData->Text(ColKana, vasData->ActiveRow()); };
    target.set = [this, kanaBytes](const QString& text) {
        const int row = vasData->ActiveRow();
        // A blank capture leaves the cell empty; a longer one is cut by LeftByte to kanaBytes, a
        // byte limit rather than a character count.
        vasData->SetText(ColKana, row, text.trimmed().isEmpty() ? QString() : LeftByte(text, kanaBytes));
    };
    // The capture acts only while the name column is active, so typing in the reading column
    // itself is never overwritten by it.
    target.active = [this] { return vasData->ActiveCol() == ColName; };
    kana::ImeHook(vasData, target);
}

int32_t NumberedList::typedKey(int row) const
{
    const QString t = vasData->Text(ColNo, row).trimmed();
    // A blank number gives key 0, the same value a number of zero ends with once funCheck has
    // cleared it.
    return t.isEmpty() ? 0 : int32_t(vb::Val(t));
}

bool NumberedList::funCheck(int row)
{
    try {
        // Row 0 holds the column titles, so refusal messages name the column as the grid shows it.
        auto title = [this](int col) { return vasData->Text(col, 0); };
        const QString no = vasData->Text(ColNo, row).trimmed();
        if (!no.isEmpty()) {
            if (!vb::IsNumeric(no))
                return gridframe::refuse(vasData, ColNo, row, title(ColNo) + QStringLiteral("は数値を入力してください。"));
            // A number whose value is 0 is emptied, so it counts as no number typed rather than as
            // key 0.
            if (vb::Val(no) == 0)
                vasData->SetText(ColNo, row, QString());
        }
        for (int col : {int(ColName), int(ColKana)})
            if (vasData->Text(col, row).trimmed().isEmpty())
                return gridframe::refuse(vasData, col, row,
                                         title(col) + QStringLiteral("が入力されていません。入力してください。"));
        // Read again because the step above may have just cleared it.
        const QString mine = vasData->Text(ColNo, row).trimmed();
        if (mine.isEmpty())
            return true;
        const int last = lastDataRow();
        // The number is compared by value against every other visible data row, so "007" and "7"
        // collide; hidden rows take no part, and the message names the other row r.
        for (int r = 1; r <= last; ++r) {
            if (r == row || vasData->RowHidden(r))
                continue;
            const QString other = vasData->Text(ColNo, r).trimmed();
            if (!other.isEmpty() && vb::Val(other) == vb::Val(mine))
                return gridframe::refuse(vasData, ColNo, row,
                                         QString::number(r) + QStringLiteral("行目で番号が重複しています。正しく設定してください。"));
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("funCheck"), e);
        return false;
    }
}

void NumberedList::vasData_EditEnd(int col, int row, int mode, bool changeMade)
{
    // Acts only when editing ends (mode 0) and the cell was changed.
    if (mode != 0 || !changeMade)
        return;
    if (col == ColNo) {
        // A number cleared on purpose gets the next free number at the save.
        QString text = vasData->Text(col, row);
        if (text.trimmed().isEmpty())
            return;
        // funNumCheck may rewrite the text, which is always stored back. A true result sends focus
        // back to the number cell; 29999 is the limit it checks against.
        const bool refused = funNumCheck(text, 29999);
        vasData->SetText(col, row, text);
        if (refused) {
            vasData->SetActiveCell(ColNo, row);
            vasData->setFocus();
        }
    } else if (col == ColKana && !funIsHankaku(vasData->Text(col, row))) {
        ui::MsgBox(QStringLiteral("半角のみの入力です"), ui::vbInformation);
        vasData->SetActiveCell(ColKana, row);
        vasData->setFocus();
    }
}

} // namespace masters
