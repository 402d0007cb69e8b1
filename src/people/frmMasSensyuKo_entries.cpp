// The swimmer register's entry grid: loading, comparing with what is stored,
// checking and writing back.
#include "people/frmMasSensyuKo.h"

#include "core/app/forms.h"
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/text/errbox.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QRadioButton>

namespace {

QString trimRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// One query for loading and for comparing, so both see the rows in one order.
const QString kEntrySql = QStringLiteral(
    "SELECT エントリー.*,クラス.クラス名称,mt1100.iSort AS iKindSort,mt1200.iSort AS iDisSort "
    "FROM ((エントリー LEFT JOIN クラス ON エントリー.クラス番号 = クラス.番号) "
    "LEFT JOIN mt1100 ON RTrim(エントリー.種目) = RTrim(mt1100.sKind)) "
    "LEFT JOIN mt1200 ON RTrim(エントリー.距離) = RTrim(mt1200.sDis) WHERE 選手番号 = ?");

struct EntryTexts {
    QString kind, distance, klass, time;
    bool absent = false;
};

EntryTexts shown(const dao::Recordset& rs)
{
    EntryTexts e;
    const QVariant ks = rs[QStringLiteral("iKindSort")];
    e.kind = ks.isNull() ? QString() : ks.toString() + QLatin1Char(':') + trimRight(text(rs[QStringLiteral("種目")]));
    const QVariant ds = rs[QStringLiteral("iDisSort")];
    e.distance = ds.isNull() ? QString() : ds.toString() + QLatin1Char(':') + trimRight(text(rs[QStringLiteral("距離")]));
    const int cls = Nz(rs[QStringLiteral("クラス番号")], 0).toInt();
    if (cls != 0)
        e.klass = QString::number(cls) + QLatin1Char(':') + trimRight(text(rs[QStringLiteral("クラス名称")]));
    const QString t = text(rs[QStringLiteral("エントリータイム")]);
    if (!t.trimmed().isEmpty() && t.trimmed() != QStringLiteral("99:99.99"))
        e.time = ReplaceAll(t, QStringLiteral("#"), QStringLiteral("0"));
    e.absent = Nz(rs[QStringLiteral("不参加")], 0).toInt() != 0;
    return e;
}

} // namespace

void frmMasSensyuKo::setUpEntryGrid(const QStringList& kinds, const QStringList& dists, const QStringList& classes)
{
    ui::Grid& g = *vasData2;
    g.SetMaxCols(ColCount);
    g.SetMaxRows(1);
    const char* titles[] = {"", "種目", "距離", "ｸﾗｽ", "ｴﾝﾄﾘｰﾀｲﾑ", "不参加", "ﾌﾟﾛｸﾞﾗﾑ選択", ""};
    for (int c = 1; c <= ColCount; ++c)
        g.setHorizontalHeaderItem(c - 1, new QTableWidgetItem(QString::fromUtf8(titles[c])));
    g.SetCellType(ColKind, -1, ui::CellType::combo(kinds));
    g.SetCellType(ColDistance, -1, ui::CellType::combo(dists));
    ui::CellType cls = ui::CellType::combo(classes);
    cls.keepOther = true;   // a class whose row is gone shows its number
    g.SetCellType(ColClass, -1, cls);
    g.SetCellType(ColTime, -1, ui::CellType::edit(8));
    g.SetCellType(ColAbsent, -1, ui::CellType::check());
    g.SetCellType(ColPick, -1, ui::CellType::button(QStringLiteral("選択...")));
    const double widths[] = {0, 15.37, 10.12, 18.5, 10.12, 6, 12.37, 0};
    for (int c = 1; c <= ColCount; ++c)
        g.SetColWidth(c, widths[c]);
    g.SetColHidden(ColCut, true);
    g.SetColHidden(ColClass, !mtypGame.クラス分け);
    g.FitColumns();
    connect(&g, &ui::Grid::Change, this, &frmMasSensyuKo::vasData2_Change, Qt::UniqueConnection);
    connect(&g, &ui::Grid::ButtonClicked, this, &frmMasSensyuKo::vasData2_ButtonClicked, Qt::UniqueConnection);
    connect(&g, &ui::Grid::KeyDown, this, &frmMasSensyuKo::vasData2_KeyDown, Qt::UniqueConnection);
}

bool frmMasSensyuKo::GetListUp2(int32_t no)
{
    return TrapErrors(QStringLiteral("GetListUp2"), [&] {
        dao::Recordset rs = gdbMeet.OpenRecordset(kEntrySql, dao::dbOpenSnapshot, dao::Params{no});
        std::vector<EntryTexts> rows;
        for (; !rs.IsEOF(); rs.MoveNext())
            rows.push_back(shown(rs));
        ui::Grid& g = *vasData2;
        g.SetMaxRows(0);
        g.SetMaxRows(int(rows.size()) + 1);
        for (int r = 1; r <= int(rows.size()); ++r) {
            const EntryTexts& e = rows[r - 1];
            g.SetText(ColKind, r, e.kind);
            g.SetText(ColDistance, r, e.distance);
            g.SetText(ColClass, r, e.klass);
            g.SetText(ColTime, r, e.time);
            g.SetValue(ColAbsent, r, e.absent ? -1 : 0);
        }
        return true;
    });
}

void frmMasSensyuKo::Entry_Clear()
{
    vasData2->SetMaxRows(0);
    vasData2->SetMaxRows(1);
}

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
            const bool classShown = !g.ColHidden(ColClass);
            if (g.Text(ColKind, r) != e.kind || g.Text(ColDistance, r) != e.distance ||
                (classShown && g.Text(ColClass, r) != e.klass) ||
                trimRight(g.Text(ColTime, r)) != trimRight(e.time) ||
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
    int16_t result = 1;
    TrapErrors(QStringLiteral("Entry_W_check"), [&] {
        ui::Grid& g = *vasData2;
        auto refuse = [&](const QString& message, int col, int row) {
            ui::MsgBox(message, ui::vbOKOnly, QStringLiteral("[Warning]"));
            g.SetActiveCell(col, row);
        };
        auto title = [&](int c) { return g.horizontalHeaderItem(c - 1)->text(); };
        const int last = g.DataRowCnt();
        for (int j = 1; j <= last; ++j) {
            if (g.RowHidden(j))
                continue;
            for (int c = ColKind; c <= ColTime; ++c) {
                if (g.ColHidden(c))
                    continue;
                if (c < ColTime) {
                    if (g.Text(c, j).trimmed().isEmpty()) {
                        refuse(title(c) + QStringLiteral("が入力されていません。入力してください。"), c, j);
                        return;
                    }
                } else {
                    QString t = g.Text(c, j);
                    if (funTimeCheck(t) == 2) {
                        refuse(title(c) + QStringLiteral("が正しく入力されていません。確認して下さい。"), c, j);
                        return;
                    }
                    g.SetText(c, j, t);
                }
            }
            for (int k = j + 1; k <= last; ++k) {
                if (g.RowHidden(k))
                    continue;
                bool same = true;
                for (int c = ColKind; c <= ColClass; ++c)
                    same = same && trimRight(g.Text(c, k)) == trimRight(g.Text(c, j));
                if (same) {
                    refuse(QString::number(k) + QStringLiteral("行目でエントリーが重複しています。正しく設定してください。"),
                           ColKind, j);
                    return;
                }
            }
        }
        result = 0;
    });
    return result;
}

// Writes the grid's entries for the number, inside the caller's transaction.
void frmMasSensyuKo::writeEntries(int32_t no)
{
    const ui::Grid& g = *vasData2;
    const int sex = Option1[0]->isChecked() ? 1 : 2;
    gdbMeet.Execute(QStringLiteral("DELETE FROM エントリー WHERE 選手番号 = ?"), dao::Params{no});
    for (int r = 1; r <= g.DataRowCnt(); ++r) {
        if (g.RowHidden(r))
            continue;
        QString t = g.Text(ColTime, r);
        const QString time = funTimeCheck(t) == 0 ? t : QStringLiteral("99:99.99");
        const int cls = g.ComboIndex(ColClass, r) < 0 ? 0 : records::funMojiCov(QStringLiteral("ComboSplit"), g.Text(ColClass, r)).toInt();
        gdbMeet.Execute(QStringLiteral("INSERT INTO エントリー (選手番号, 性別, 種目, 距離, クラス番号, エントリータイム, 不参加) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        dao::Params{QVariant(no), QVariant(sex),
                                    records::funMojiCov(QStringLiteral("ComboSplit2"), g.Text(ColKind, r)),
                                    records::funMojiCov(QStringLiteral("ComboSplit2"), g.Text(ColDistance, r)),
                                    QVariant(cls), QVariant(time), QVariant(g.Value(ColAbsent, r).toInt() != 0 ? -1 : 0)});
    }
}

void frmMasSensyuKo::vasData2_Change(int col, int row)
{
    TrapErrors(QStringLiteral("vasData2_Change"), [&] {
        ui::Grid& g = *vasData2;
        if (row == g.MaxRows() && !g.Text(col, row).trimmed().isEmpty())
            g.SetMaxRows(g.MaxRows() + 1);
        if (col != ColTime)
            return;
        QString t = g.Text(col, row);
        if (funTimeCheck(t) == 0) {
            g.SetText(col, row, t);
            return;
        }
        g.SetText(col, row, QString());
        ui::MsgBox(QStringLiteral("入力範囲外です。"), ui::vbInformation, QStringLiteral("タイム入力チェック"));
        g.SetActiveCell(ColClass, row);
        g.setFocus();
    });
}

void frmMasSensyuKo::openPicker(bool fresh)
{
    forms::showForm(QStringLiteral("frmMasSensyuSub"), fresh ? forms::Show::Fresh : forms::Show::Front);
    QApplication::processEvents();
}

void frmMasSensyuKo::vasData2_ButtonClicked(int col, int row, int)
{
    if (col == ColPick)
        TrapErrors(QStringLiteral("vasData2_ButtonClicked"), [&] {
            vasData2->SetActiveCell(ColKind, row);
            openPicker(true);
        });
}

void frmMasSensyuKo::vasData2_KeyDown(int* key, Qt::KeyboardModifiers)
{
    ui::Grid& g = *vasData2;
    if (*key == Qt::Key_Return || *key == Qt::Key_Enter) {
        if (g.ActiveCol() == ColPick) {
            openPicker(false);
            *key = 0;
        }
        return;
    }
    if (*key == Qt::Key_Delete && !g.IsEditing()) {
        const int c1 = g.SelBlockCol() < 1 ? 1 : g.SelBlockCol();
        const int c2 = g.SelBlockCol2() < 1 ? g.MaxCols() : g.SelBlockCol2();
        const int r1 = g.SelBlockRow() < 1 ? 1 : g.SelBlockRow();
        const int r2 = g.SelBlockRow2() < 1 ? g.MaxRows() : g.SelBlockRow2();
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                if (!g.Lock(c, r) && c != ColPick)
                    g.SetText(c, r, QString());
        *key = 0;
    }
}
