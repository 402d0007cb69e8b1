// The rules a programme row must meet before a save, and the advice given
// while a stroke or a distance is picked.
#include "programme/frmMasProgram.h"

#include "core/db/meetdb.h"
#include "core/records/gamesetting.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <cmath>

namespace {

// Title of every message box that funCheck and subDistanceCheck show.
const QString kWarning = QStringLiteral("[Warning]");

} // namespace

// A column is checked only when it is neither hidden nor zero width, so funCheck never reports a
// required column the form has hidden as empty.
bool frmMasProgram::columnChecked(int col) const
{
    return !vasData->ColHidden(col) && vasData->ColWidth(col) > 0;
}

bool frmMasProgram::GetCheck()
{
    // If either meet-period setting cannot be read, the whole check fails here without showing a
    // message.
    try {
        QString first, last;
        if (!records::funTaikaiGetValue(QStringLiteral("始期間"), first)
            || !records::funTaikaiGetValue(QStringLiteral("終期間"), last))
            return false;

        // Hidden rows are deleted events, so only the shown rows take part in the uniqueness and
        // row checks.
        const int lastRow = vasData->DataRowCnt();
        QList<int> shown;
        for (int r = 1; r <= lastRow; ++r)
            if (!vasData->RowHidden(r))
                shown << r;

        // Event numbers are unique among the events that stay.
        // Read as 32-bit: stored numbers above 32767 must not all read as 0.
        QList<int32_t> numbers;
        for (int r : shown) {
            const QString t = vasData->Text(ColNo, r).trimmed();
            // A blank or non-numeric event number counts as 0, so two such rows meet in the
            // duplicate test before funCheck reports the bad cell.
            int32_t n = 0;
            try {
                n = t.isEmpty() ? 0 : vb::CLng(t);
            } catch (const vb::Error&) {   // not a number: the row check reports it
            }
            numbers << n;
        }
        // Every pair is compared and the first match wins, with the cursor put on the later row.
        // For example, numbers 5, 7, 5 in shown rows 1, 3, 4 report number 5 and select row 4.
        for (int b = 0; b < shown.size(); ++b)
            for (int i = b + 1; i < shown.size(); ++i)
                if (numbers[b] == numbers[i]) {
                    ui::MsgBox(QStringLiteral("競技No") + QString::number(numbers[b])
                                   + QStringLiteral(" 同じ競技Noが設定されています。")
                                   + QStringLiteral("競技Noの重複は設定できません。"),
                               ui::vbExclamation, windowTitle());
                    vasData->SetActiveCell(ColNo, shown[i]);
                    return false;
                }

        // Rows are checked in grid order, and the first row that fails stops the check with its
        // cell selected.
        for (int r : shown)
            if (!funCheck(r, first, last))
                return false;
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetCheck"), e);
        return false;
    }
}

// Walks the columns left to right and refuses at the first failing cell. The message starts with
// the column's title text from row 0, and the cursor is put on the cell. Before refusing, it may
// already have rewritten the print number and heat cells and marked the row.
bool frmMasProgram::funCheck(int lRow, const QString& first, const QString& last)
{
    try {
        auto refuse = [&](int col, const QString& message) {
            ui::MsgBox(vasData->Text(col, 0) + message, ui::vbOKOnly, kWarning);
            vasData->SetActiveCell(col, lRow);
            return false;
        };
        for (int col = 1; col <= ColCount; ++col) {
            if (!columnChecked(col))
                continue;
            const QString typed = vasData->Text(col, lRow);
            const QString cell = typed.trimmed();
            if ((col == ColPrintNo || col == ColHeats) && !cell.isEmpty()) {
                if (!vb::IsNumeric(cell))
                    return refuse(col, QStringLiteral("は数値を入力してください。"));
                // The value is rounded, so "0" or "0.4" clears the cell to blank rather than
                // keeping a zero.
                if (std::nearbyint(vb::CDbl(cell)) == 0)
                    vasData->SetText(col, lRow, QString());
            }
            // The round overrides whatever was typed: 準決勝 forces 2 heats and the finals and
            // swim-off force 1, while other rounds keep the typed count. This runs before the
            // required test, so a final with a blank heat count passes.
            if (col == ColHeats) {
                const QString round = programme::comboName(vasData->Text(ColRound, lRow)).trimmed();
                if (round == QStringLiteral("準決勝"))
                    vasData->SetText(col, lRow, QStringLiteral("2"));
                else if (round == QStringLiteral("決勝") || round == QStringLiteral("Ａ決勝")
                         || round == QStringLiteral("Ｂ決勝") || round == QStringLiteral("スイムオフ"))
                    vasData->SetText(col, lRow, QStringLiteral("1"));
            }
            // A stored row the rules have just put right is written like an edited one.
            if ((col == ColPrintNo || col == ColHeats) && vasData->Text(col, lRow) != typed)
                markRow(lRow);
            switch (col) {
            case ColNo: case ColSex: case ColStroke: case ColDistance: case ColRound: case ColClass:
            case ColHeats: case ColDate:
                if (vasData->Text(col, lRow).trimmed().isEmpty())
                    return refuse(col, QStringLiteral("が入力されていません。入力してください。"));
                break;
            default:
                break;
            }
            // A text that is no entry of the list has no code to store.
            if ((col == ColClass || col == ColPoint) && !vasData->Text(col, lRow).trimmed().isEmpty()
                && vasData->ComboIndex(col, lRow) < 0)
                return refuse(col, QStringLiteral("はリストから選択してください。"));
            // The range test compares text, so it orders dates correctly only when the cell and
            // the meet dates share one zero-padded, year-first format.
            if (col == ColDate) {
                const QString date = vasData->Text(col, lRow).trimmed();
                if (date < first || date > last)
                    return refuse(col, QStringLiteral("は") + first + QStringLiteral("～") + last
                                           + QStringLiteral("の範囲で入力してください。"));
            }
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("funCheck"), e);
        return false;
    }
}

// Gives advice only and never blocks the edit. It stays silent unless both stroke and distance are
// list entries. Metres come from the distance name without its last character, so "100m" gives
// Val("100") = 100.
void frmMasProgram::subDistanceCheck(int row)
{
    try {
        if (vasData->ComboIndex(ColStroke, row) < 0 || vasData->ComboIndex(ColDistance, row) < 0)
            return;
        const QString stroke = vb::RTrim(programme::comboName(vasData->Text(ColStroke, row)));
        const QString distanceName = vb::RTrim(programme::comboName(vasData->Text(ColDistance, row)));
        const int metres = int(vb::Val(distanceName.left(distanceName.size() - 1)));

        QString padsText;
        if (!records::funTaikaiGetValue(QStringLiteral("タッチ板"), padsText))
            return;
        // A pad count outside 1 to 4, or text that is not a number, ends the advice. A count of 1
        // or 2 means a 50 m pool and 3 or 4 means 25 m, and the even counts mark pads on one side
        // only.
        const int pads = vb::IsNumeric(padsText) ? int(vb::CLng(padsText)) : 0;
        if (pads < 1 || pads > 4)
            return;
        const int pool = pads <= 2 ? 50 : 25;
        const bool oneSide = pads == 2 || pads == 4;
        auto warn = [this](const QString& message) {
            ui::MsgBox(message, ui::vbOKOnly, kWarning);
            vasData->setFocus();
        };
        // For example, 25 m in a 50 m pool is too short for one length.
        if (metres < pool)
            return warn(QStringLiteral("水路の") + QString::number(pool) + QStringLiteral("mに距離が足りません。確認して下さい。"));
        // With pads on one side, an odd number of lengths ends at the wrong side. Integer division
        // means 150 m or 75 m in a 50 m pool warns, while 100 m does not.
        if (oneSide && (metres / pool) % 2 == 1)
            return warn(QStringLiteral("ﾀｯﾁ版の位置と距離が合いません。確認して下さい。"));

        // Only a stroke whose mt1100 row has iTable 2 goes on to the relay tests; an unknown
        // stroke ends the advice.
        dao::Recordset kind = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM mt1100 WHERE RTrim(sKind) = ?"),
                                                    dao::dbOpenSnapshot, dao::Params{stroke});
        if (kind.IsEOF() || Nz(kind.Value(QStringLiteral("iTable")), 0).toInt() != 2)
            return;
        kind.Close();
        // With one-sided pads a relay needs at least eight lengths, for example 200 m in a 25 m
        // pool.
        if (oneSide && metres < pool * 8)
            return warn(QStringLiteral("ﾀｯﾁ板が片面しかないので、ﾘﾚｰを行うには距離が足りません。確認して下さい。"));
        dao::Recordset dis = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM mt1200 WHERE RTrim(sDis) = ?"),
                                                   dao::dbOpenSnapshot, dao::Params{distanceName});
        // A distance missing from mt1200 raises no warning; only a known one whose iTable is not 2
        // does.
        if (!dis.IsEOF() && Nz(dis.Value(QStringLiteral("iTable")), 0).toInt() != 2)
            warn(QStringLiteral("この距離はリレー関連の種目には使用できません。確認して下さい。"));
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("vasData_Change"), e);
    }
}
