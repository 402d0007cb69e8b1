// The swimmer list: checking the rows, storing them with the entries of the
// swimmer whose entries are shown, in full or one row when it is left.
#include "people/frmMasSensyu.h"

#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "core/text/values.h"
#include "people/entrygrid.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

namespace {

using gridframe::rtrim;

const QString kRowError = QStringLiteral("この行でﾃﾞｰﾀﾍﾞｰｽ登録ｴﾗｰが発生しました。環境等、確認して下さい。");

// Shows text at the cell and returns what gridframe::refuse answers; the row check returns that
// answer directly.
bool warn(ui::Grid& g, int col, int row, const QString& text)
{
    return gridframe::refuse(&g, col, row, text);
}

} // namespace

int frmMasSensyu::lastDataRow() const
{
    return vasData->DataRowCnt();
}

// A "*" in column 0 marks a row as edited and not yet stored; SaveData clears it once the row is
// written.
bool frmMasSensyu::marked(int row) const
{
    return vasData->Text(0, row) == QLatin1String("*");
}

// Returns the stored row's signature, or an empty list when the number has no row, so a row
// deleted elsewhere differs from a signature taken while it existed.
QVariantList frmMasSensyu::storedSwimmer(int32_t no) const
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター WHERE 選手番号 = ?"), dao::dbOpenSnapshot,
                                              dao::Params{no});
    return rs.IsEOF() ? QVariantList() : signatureOf(rs, FieldMap(rs));
}

// Builds one string for a swimmer's entries, with six fields joined by 0x1f and rows joined by
// 0x1e. Sorting on all six columns makes the same set of rows give the same string, so a plain
// comparison detects a change. Number 0 gives an empty string without a query.
QString frmMasSensyu::storedEntries(int32_t no) const
{
    if (no == 0)
        return QString();
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 性別, 種目, 距離, クラス番号, エントリータイム, 不参加 FROM エントリー WHERE 選手番号 = ? "
                       "ORDER BY 種目, 距離, クラス番号, エントリータイム, 不参加, 性別"),
        dao::dbOpenSnapshot, dao::Params{no});
    QStringList rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList f;
        for (int i = 0; i < 6; ++i)
            f << rs.Value(i).toString();
        rows << f.join(QChar(0x1f));
    }
    return rows.join(QChar(0x1e));
}

// ---- the row check ---------------------------------------------------------------

bool frmMasSensyu::GetSensyuCheck(int32_t row)
{
    // Checks one row column by column from 1 to ColCount and stops at the first refusal. Only
    // after every column passes is a new row's number checked against the other rows.
    try {
        ui::Grid& g = *vasData;
        auto title = [&](int c) { return g.Text(c, 0); };
        for (int c = 1; c <= ColCount; ++c) {
            const QString t = g.Text(c, row).trimmed();
            // Sex, main affiliation and school must not be blank.
            if ((c == ColSex || c == ColMain || c == ColGaku) && t.isEmpty())
                return warn(g, c, row, title(c) + QStringLiteral("が入力されていません。入力してください。"));
            if (c == ColNo || c == ColAff1 || c == ColAff2 || c == ColAff3 || c == ColGrade) {
                if (!t.isEmpty() && !vb::IsNumeric(t))
                    return warn(g, c, row, title(c) + QStringLiteral("は数値を入力してください。"));
                // A numeric value that rounds to 0, such as "0" or "0.3", is blanked in the grid
                // and counts as no number; t keeps the old text for the rest of this column's
                // checks.
                if (!t.isEmpty() && std::llround(vb::Val(t)) == 0)
                    g.SetText(c, row, QString());
            }
            // A pasted number outside the register's numbers is refused like a typed one.
            if (c == ColNo && !t.isEmpty() && (vb::Val(t) > kMaxNo || vb::Val(t) < 1) && std::llround(vb::Val(t)) != 0)
                return warn(g, c, row, title(c) + QStringLiteral("は、1～%1の範囲で入力してください。").arg(kMaxNo));
            // A pasted search code too long for its column is cut as a typed one is,
            // with the same message, and the operator sees it before it is stored.
            if (c == ColSearch) {
                // funStrCheck takes the cell text by reference. When it answers true, the cut text
                // is written back, the cell is made active and the row is refused.
                QString code = g.Text(ColSearch, row);
                if (funStrCheck(code, 20)) {
                    g.SetText(ColSearch, row, code);
                    g.SetActiveCell(ColSearch, row);
                    return false;
                }
            }
            if (c == ColGrade) {
                // The grade range is looked up by the school column's ComboSplit2 value. Schools
                // without an mt1300 row accept any grade, and null bounds default to 0 and 9.
                const QString gaku = records::funMojiCov(QStringLiteral("ComboSplit2"), g.Text(ColGaku, row)).toString();
                dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM mt1300 WHERE sGaku = ?"),
                                                          dao::dbOpenForwardOnly, dao::Params{gaku});
                if (!rs.IsEOF()) {
                    const QString gt = g.Text(ColGrade, row).trimmed();
                    // A blank grade counts as 0, so it passes only when the range starts at 0.
                    const int grade = gt.isEmpty() ? 0 : int(std::llround(vb::Val(gt)));
                    const int lo = Nz(rs[QStringLiteral("iSt")], 0).toInt(), hi = Nz(rs[QStringLiteral("iEd")], 9).toInt();
                    if (grade < lo || grade > hi)
                        return warn(g, c, row,
                                    title(c) + QStringLiteral("は、%1～%2の範囲で入力してください。").arg(lo).arg(hi));
                }
            }
        }
        const QString no = g.Text(ColNo, row).trimmed();
        // Rows already loaded (nonzero RowItemData) and rows with no number skip the duplicate
        // test; GetSensyuUpdate checks taken numbers when writing.
        if (no.isEmpty() || g.RowItemData(row) != 0)
            return true;
        const int last = lastDataRow();
        // Numbers are compared by value, so "07" on another row clashes with "7" here; hidden rows
        // are deleted rows and do not count.
        for (int r = 1; r <= last; ++r) {
            if (r == row || g.RowHidden(r))
                continue;
            const QString other = g.Text(ColNo, r).trimmed();
            if (!other.isEmpty() && vb::Val(other) == vb::Val(no))
                return warn(g, ColNo, row,
                            QString::number(r) + QStringLiteral("行目で番号が重複しています。正しく設定してください。"));
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetSensyuCheck"), e);
        return false;
    }
}

bool frmMasSensyu::GetEntryCheck()
{
    bool ok = false;
    // ok stays false when entrygrid::check throws, as well as when it refuses.
    TrapErrors(QStringLiteral("GetEntryCheck"), [&] { ok = entrygrid::check(*vasData2); });
    return ok;
}

// ---- writing ------------------------------------------------------------------------

bool frmMasSensyu::GetSensyuUpdate(int32_t row)
{
    // Writes one row. Hidden rows delete their loaded swimmer and his entries, unmarked rows are
    // left alone, and marked rows are inserted or updated under the number in their cell.
    try {
        ui::Grid& g = *vasData;
        const int32_t key = g.RowItemData(row);
        if (g.RowHidden(row)) {
            // A hidden row that was never stored has nothing to delete.
            if (key != 0) {
                gdbMeet.Execute(QStringLiteral("DELETE FROM 選手マスター WHERE 選手番号 = ?"), dao::Params{key});
                gdbMeet.Execute(QStringLiteral("DELETE FROM エントリー WHERE 選手番号 = ?"), dao::Params{key});
            }
            return true;
        }
        if (!marked(row))
            return true;
        const QString typed = g.Text(ColNo, row).trimmed();
        int32_t no = 0;
        // A blank number takes one more than the largest stored number, or 1 when the table is
        // empty; with a largest of 57 the row gets 58.
        if (!typed.isEmpty()) {
            no = vb::CLng(typed);
        } else {
            dao::Recordset mx = gdbMeet.OpenRecordset(QStringLiteral("SELECT Max(選手番号) As lMax FROM 選手マスター"),
                                                      dao::dbOpenForwardOnly);
            const QVariant v = mx.Value(QStringLiteral("lMax"));
            no = v.isNull() ? 1 : v.toInt() + 1;
            if (no > kMaxNo) {
                ui::MsgBox(QString::number(row) + QStringLiteral("行目に付ける番号がありません。番号を入力してください。"),
                           ui::vbOKOnly, QStringLiteral("[Warning]"));
                return false;
            }
        }
        auto exists = [](int32_t n) {
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 選手番号 FROM 選手マスター WHERE 選手番号 = ?"),
                                                      dao::dbOpenSnapshot, dao::Params{n});
            return !rs.IsEOF();
        };
        // A row is written to the swimmer it was loaded as: a new number moves
        // him and his entries there, and never takes over another swimmer.
        if (no != key && exists(no)) {
            ui::MsgBox(QString::number(row) + QStringLiteral("行目の番号") + QString::number(no)
                           + QStringLiteral("はすでに登録されています。正しく設定してください。"),
                       ui::vbOKOnly, QStringLiteral("[Warning]"));
            return false;
        }
        if (key != 0 && no != key) {
            // Both tables are renumbered before the row is opened, so the SELECT below finds the
            // moved row and edits it.
            gdbMeet.Execute(QStringLiteral("UPDATE 選手マスター SET 選手番号 = ? WHERE 選手番号 = ?"), dao::Params{no, key});
            gdbMeet.Execute(QStringLiteral("UPDATE エントリー SET 選手番号 = ? WHERE 選手番号 = ?"), dao::Params{no, key});
        }
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター WHERE 選手番号 = ?"),
                                                  dao::dbOpenDynaset, dao::Params{no});
        // A number with no row is added; a number with a row is edited in place.
        if (rs.IsEOF())
            rs.AddNew();
        else
            rs.Edit();
        // split reads a combo cell as a number through ComboSplit; whole reads a cell as an
        // integer, with blank giving 0.
        auto split = [&](int c) { return records::funMojiCov(QStringLiteral("ComboSplit"), g.Text(c, row)).toInt(); };
        auto whole = [&](int c) {
            const QString t = g.Text(c, row).trimmed();
            return t.isEmpty() ? 0 : int(vb::CInt(t));
        };
        rs.SetValue(QStringLiteral("選手番号"), no);
        rs.SetValue(QStringLiteral("氏名"), rtrim(g.Text(ColName, row)));
        rs.SetValue(QStringLiteral("カナ"), rtrim(g.Text(ColKana, row)));
        // Sex goes through ComboSplit2 and then the 性別 conversion; an empty result is stored as 0.
        const QVariant sex = records::funMojiCov(QStringLiteral("性別"),
                                                 records::funMojiCov(QStringLiteral("ComboSplit2"), g.Text(ColSex, row)));
        rs.SetValue(QStringLiteral("性別"), sex.toString().isEmpty() ? 0 : sex.toInt());
        // 主所属 is the combo index plus one, so the first choice stores 1.
        rs.SetValue(QStringLiteral("主所属"), g.ComboIndex(ColMain, row) + 1);
        // The three affiliations are laid out three columns apart, so ColAff1 + 3 is the second
        // affiliation's number.
        for (int k = 0; k < 3; ++k) {
            rs.SetValue(QStringLiteral("所属%1").arg(k + 1), whole(ColAff1 + 3 * k));
            rs.SetValue(QStringLiteral("所属名称%1").arg(k + 1), rtrim(g.Text(ColAffName1 + 3 * k, row)));
            rs.SetValue(QStringLiteral("所属名称%1カナ").arg(k + 1), rtrim(g.Text(ColAffKana1 + 3 * k, row)));
        }
        rs.SetValue(QStringLiteral("学校"), records::funMojiCov(QStringLiteral("ComboSplit2"), g.Text(ColGaku, row)));
        rs.SetValue(QStringLiteral("学年"), whole(ColGrade));
        rs.SetValue(QStringLiteral("生年月日"), rtrim(g.Text(ColBirth, row)));
        rs.SetValue(QStringLiteral("団体番号"), split(ColDantai));
        rs.SetValue(QStringLiteral("加盟団体番号"), split(ColKamei));
        rs.SetValue(QStringLiteral("登録団体"), g.Text(ColToroku, row).trimmed());
        rs.SetValue(QStringLiteral("日水連コード"), rtrim(g.Text(ColNichi, row)));
        rs.SetValue(QStringLiteral("新日水連コード"), rtrim(g.Text(ColNewNichi, row)));
        rs.SetValue(QStringLiteral("検索コード"), rtrim(g.Text(ColSearch, row)));
        rs.Update();
        rs.Close();
        // The number is written back so that a row numbered automatically shows it.
        g.SetText(ColNo, row, QString::number(no));
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetSensyuUpdate"), e);
        return false;
    }
}

bool frmMasSensyu::GetEntryUpdate(int32_t row)
{
    // Returns false when the write throws.
    return TrapErrors(QStringLiteral("GetEntryUpdate"), [&] {
        ui::Grid& g = *vasData;
        // Entries of a row deleted, or of a row that never got a number,
        // have no swimmer to belong to.
        if (row < 1 || g.RowHidden(row) || g.Text(ColNo, row).trimmed().isEmpty())
            return;
        const int32_t no = vb::CLng(g.Text(ColNo, row).trimmed());
        // Entries are written under the row's number, with the sex from its sex column through
        // ComboSplit.
        const int sex = records::funMojiCov(QStringLiteral("ComboSplit"), g.Text(ColSex, row)).toInt();
        entrygrid::write(*vasData2, no, sex);
    });
}

// ---- saving ---------------------------------------------------------------------------

QList<int32_t> frmMasSensyu::keysToWrite(bool entries, int row) const
{
    // Lists the loaded numbers of the rows to be written: one row when row is above 0, otherwise
    // every data row. Only hidden or marked rows with a loaded number are listed, since new rows
    // have no stored state to compare.
    QList<int32_t> keys;
    const int first = row > 0 ? row : 1, last = row > 0 ? row : lastDataRow();
    for (int r = first; r <= last; ++r)
        if (const int32_t k = vasData->RowItemData(r); k != 0 && (vasData->RowHidden(r) || marked(r)))
            keys << k;
    Q_UNUSED(entries);
    return keys;
}

bool frmMasSensyu::staleFor(const QList<int32_t>& keys, bool entries, int32_t entryKey) const
{
    // A swimmer whose stored signature no longer matches the loaded one makes the save stale.
    for (int32_t k : keys)
        if (m_loadedSwimmers.value(k) != storedSwimmer(k))
            return true;
    // Entries are compared only when they are being saved and entryKey is the swimmer they were
    // loaded for; a new row's key 0 never takes part.
    return entries && entryKey != 0 && entryKey == m_entriesOf && storedEntries(entryKey) != m_loadedEntries;
}

// Takes the stored state as loaded, for the same keys and entries that staleFor compares.
void frmMasSensyu::acceptStored(const QList<int32_t>& keys, bool entries, int32_t entryKey)
{
    for (int32_t k : keys)
        m_loadedSwimmers[k] = storedSwimmer(k);
    if (entries && entryKey == m_entriesOf)
        m_loadedEntries = storedEntries(entryKey);
}

bool frmMasSensyu::runSave(const QList<int32_t>& keys, bool entries, int32_t entryKey, const std::function<bool()>& write,
                           const std::function<void()>& baseline, const std::function<void()>& saved)
{
    guarded::Save save;
    // Both the swimmer and entry locks are held, because a row write can also move or delete
    // entries.
    save.locks = {LOCK_SENSYU, LOCK_ENTRY};
    save.stale = [=, this] { return staleFor(keys, entries, entryKey); };
    save.accept = [=, this] { acceptStored(keys, entries, entryKey); };
    // A reload clears the edit flags only when both the list and the first row's entries load.
    save.reload = [this] {
        if (GetListUp(-1) && GetListUp2(vasData->RowItemData(1), 1))
            m_upd = m_entryUpd = false;
    };
    save.write = write;
    save.baseline = baseline;
    save.saved = saved;
    return guarded::run(save) == guarded::Result::Saved;
}

// Stores every row, plus the entry grid when it was edited, and returns true only on
// Result::Saved.
bool frmMasSensyu::SaveData()
{
    ui::Grid& g = *vasData;
    const int last = lastDataRow();
    // Every visible row is checked before anything is written, so one bad row stops the whole
    // save.
    for (int r = 1; r <= last; ++r)
        if (!g.RowHidden(r) && !GetSensyuCheck(r)) {
            g.setFocus();
            return false;
        }
    const bool entries = m_entryUpd;
    if (entries && !GetEntryCheck()) {
        vasData2->setFocus();
        return false;
    }
    // Before the first search no swimmer's entries were loaded: what the
    // entry grid holds belongs to the row being typed, as on leaving it.
    const int entryRow = m_entryRow >= 1 ? m_entryRow : g.ActiveRow();
    const int32_t entryKey = entryRow >= 1 ? g.RowItemData(entryRow) : 0;
    QHash<int32_t, QVariantList> fresh;
    QString freshEntries;
    const bool ok = runSave(
        keysToWrite(entries, 0), entries, entryKey,
        [&, last] {
            for (int r = 1; r <= last; ++r)
                if (!GetSensyuUpdate(r)) {
                    ui::MsgBox(kRowError, ui::vbOKOnly, QStringLiteral("[Warning]"));
                    g.SetActiveCell(ColNo, r);
                    g.setFocus();
                    return false;
                }
            if (entries && !GetEntryUpdate(entryRow)) {
                ui::MsgBox(kRowError, ui::vbOKOnly, QStringLiteral("[Warning]"));
                vasData2->setFocus();
                return false;
            }
            return true;
        },
        [&, last] {
            for (int r = 1; r <= last; ++r)
                if (!g.RowHidden(r) && marked(r)) {
                    const int32_t no = vb::CLng(g.Text(ColNo, r).trimmed());
                    fresh[no] = storedSwimmer(no);
                }
            if (entryRow >= 1 && !g.RowHidden(entryRow) && !g.Text(ColNo, entryRow).trimmed().isEmpty())
                freshEntries = storedEntries(vb::CLng(g.Text(ColNo, entryRow).trimmed()));
        },
        [&, last] {
            // The stored rows now stand for their swimmers: each carries the
            // number it was stored under, so a later Edit-menu delete or Esc
            // reaches the table; deleted swimmers are gone for good.
            for (int r = 1; r <= last; ++r) {
                if (g.RowHidden(r)) {
                    if (g.RowItemData(r) != 0)
                        m_loadedSwimmers.remove(g.RowItemData(r));
                    // A hidden row's key is cleared, so a later save finds key 0 and deletes
                    // nothing again.
                    g.SetRowItemData(r, 0);
                } else if (marked(r)) {
                    const int32_t no = vb::CLng(g.Text(ColNo, r).trimmed());
                    g.SetRowItemData(r, no);
                    g.SetText(0, r, QString());
                    m_loadedSwimmers[no] = fresh.value(no);
                }
            }
            if (entryRow >= 1 && !g.RowHidden(entryRow) && !g.Text(ColNo, entryRow).trimmed().isEmpty()) {
                // m_entriesOf follows the number the entry row now has, so later stale checks
                // compare entries under that number.
                m_entriesOf = vb::CLng(g.Text(ColNo, entryRow).trimmed());
                m_loadedEntries = freshEntries;
            }
            m_upd = m_entryUpd = false;
        });
    if (!ok)
        g.viewport()->update();
    return ok;
}

bool frmMasSensyu::SaveRowData(int32_t row)
{
    ui::Grid& g = *vasData;
    const int32_t key = g.RowItemData(row);
    QVariantList fresh;
    // Writes one row with its entries, checking that row's loaded swimmer and the entries loaded
    // for it.
    return runSave(
        keysToWrite(true, row), true, key, [this, row] { return GetSensyuUpdate(row) && GetEntryUpdate(row); },
        [this, row, &g, &fresh] {
            if (!g.Text(ColNo, row).trimmed().isEmpty())
                fresh = storedSwimmer(vb::CLng(g.Text(ColNo, row).trimmed()));
        },
        [this, row, &g, &fresh] {
            if (!g.Text(ColNo, row).trimmed().isEmpty())
                m_loadedSwimmers[vb::CLng(g.Text(ColNo, row).trimmed())] = fresh;
        });
}

void frmMasSensyu::vasData_LeaveCell(int, int row, int, int newRow, bool* cancel)
{
    // Nothing is done when the cursor stays on the row, moves to row 0 or below, or when a leave
    // is already being handled.
    if (newRow == row || newRow < 1 || m_inLeave)
        return;
    // The guard sets m_inLeave for the whole handler and clears it on every way out, thrown errors
    // included, so a leave raised while this one runs is ignored.
    struct Guard {
        bool& f;
        explicit Guard(bool& b) : f(b) { f = true; }
        ~Guard() { f = false; }
    } guard(m_inLeave);
    try {
        ui::Grid& g = *vasData;
        // The entries belong to the row they were loaded for, wherever the
        // cursor stands now.
        const int r = m_entryRow >= 1 ? m_entryRow : row;
        // Only edited entries lead to a question; master edits alone stay marked for a later save.
        if (m_entryUpd) {
            const int answer =
                ui::MsgBox(QStringLiteral("ｴﾝﾄﾘｰ情報が修正されています。選手情報とｴﾝﾄﾘｰを更新してもよろしいですか？"),
                           ui::vbYesNoCancel | ui::vbDefaultButton3, QStringLiteral("Information"));
            // Cancel keeps the cursor where it is, with focus on the entry grid.
            if (answer == ui::vbCancel) {
                *cancel = true;
                vasData2->setFocus();
                return;
            }
            if (answer == ui::vbYes) {
                if (!GetSensyuCheck(r)) {
                    *cancel = true;
                    g.setFocus();
                    return;
                }
                if (!GetEntryCheck() || !SaveRowData(r)) {
                    *cancel = true;
                    vasData2->setFocus();
                    return;
                }
                // The saved row now carries its number as key and loses its mark; m_upd stays set
                // only while another row is still marked.
                const QString no = g.Text(ColNo, r).trimmed();
                if (!no.isEmpty())
                    g.SetRowItemData(r, vb::CLng(no));
                g.SetText(0, r, QString());
                bool any = false;
                for (int k = 1; k <= lastDataRow(); ++k)
                    any = any || marked(k);
                m_upd = any;
            }
            // Yes and No both clear the entry edit flag; with No the edits are dropped when the
            // new row's entries load.
            m_entryUpd = false;
        }
        // The entries of the new row's swimmer are loaded, using key 0 for a row never stored.
        if (GetListUp2(g.RowItemData(newRow), newRow))
            m_entryUpd = false;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("vasData_LeaveCell"), e);
        *cancel = true;
    }
}
