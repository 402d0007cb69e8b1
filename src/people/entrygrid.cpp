/*
 * Holds the entry-grid logic that the swimmer editors share. readLists and codeItems turn the code
 * tables into "code:name" combo items, and setUp shapes the grid with them. load fills the grid
 * from kEntrySql through shown, check validates the visible rows, and write replaces the swimmer's
 * stored entries with those rows. Texts go out as "code:name" and come back through the ComboSplit
 * conversions, so the item format has to match on both sides. codeOf and clearBlock serve the
 * editors' own handlers.
 */
#include "people/entrygrid.h"

#include "core/editor/timecell.h"
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <vector>

namespace entrygrid {

namespace {

QString trimRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// Null gives an empty text, never whatever toString would make of a null.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

// Left joins keep entries whose stroke or distance has no code row; their sort numbers come back
// Null, which shown turns into an empty cell. The entry side of the distance join is fully
// trimmed, so a distance stored with leading spaces still matches.
const QString kEntrySql = QStringLiteral(
    "SELECT エントリー.*,クラス.クラス名称,mt1100.iSort AS iKindSort,mt1200.iSort AS iDisSort "
    "FROM ((エントリー LEFT JOIN クラス ON エントリー.クラス番号 = クラス.番号) "
    "LEFT JOIN mt1100 ON RTrim(エントリー.種目) = RTrim(mt1100.sKind)) "
    "LEFT JOIN mt1200 ON Trim(エントリー.距離) = RTrim(mt1200.sDis) WHERE 選手番号 = ?");

QStringList codeItems(const QString& sql, int codeCol, int nameCol)
{
    QStringList out;
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenForwardOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        out << text(rs.Value(codeCol)).trimmed() + QLatin1Char(':') + trimRight(text(rs.Value(nameCol)));
    return out;
}

Lists readLists()
{
    Lists l;
    // For strokes and distances the sort number (column 1) is the code part and the name (column
    // 0) follows, matching how shown builds the cell text from iKindSort and 種目.
    l.kinds = codeItems(QStringLiteral("SELECT sKind,iSort FROM mt1100 ORDER BY iSort"), 1, 0);
    l.distances = codeItems(QStringLiteral("SELECT sDis,iSort FROM mt1200 ORDER BY iSort"), 1, 0);
    l.classes = codeItems(QStringLiteral("SELECT 番号,クラス名称 FROM クラス ORDER BY 番号"), 0, 1);
    return l;
}

void setUp(ui::Grid& g, const Lists& lists, const double (&widths)[ColCount + 1], bool classShown)
{
    g.SetMaxCols(ColCount);
    g.SetMaxRows(1);
    // Indexed by column number: index 0 is unused and the last entry is the hidden cut column.
    const char* titles[] = {"", "種目", "距離", "ｸﾗｽ", "ｴﾝﾄﾘｰﾀｲﾑ", "不参加", "ﾌﾟﾛｸﾞﾗﾑ選択", ""};
    for (int c = 1; c <= ColCount; ++c)
        g.SetText(c, 0, QString::fromUtf8(titles[c]));
    g.SetCellType(ColKind, -1, ui::CellType::combo(lists.kinds));
    g.SetCellType(ColDistance, -1, ui::CellType::combo(lists.distances));
    ui::CellType cls = ui::CellType::combo(lists.classes);
    cls.keepOther = true;   // a class whose row is gone shows its number
    g.SetCellType(ColClass, -1, cls);
    g.SetCellType(ColTime, -1, ui::CellType::edit(8));
    // The time check applies only to the time column.
    g.setInputCheck(timecell::check([](int col, int) { return col == ColTime; }));
    g.SetCellType(ColAbsent, -1, ui::CellType::check());
    g.SetCellType(ColPick, -1, ui::CellType::button(QStringLiteral("選択...")));
    for (int c = 1; c <= ColCount; ++c)
        g.SetColWidth(c, widths[c]);
    g.SetColHidden(ColCut, true);
    // With the class column hidden, check skips it, so no class is then required.
    g.SetColHidden(ColClass, !classShown);
}

EntryTexts shown(const dao::Recordset& rs)
{
    EntryTexts e;
    const QVariant ks = rs[QStringLiteral("iKindSort")];
    // A Null sort number leaves the cell empty, and coded below records that the stored text has
    // no list item.
    e.kind = ks.isNull() ? QString() : ks.toString() + QLatin1Char(':') + trimRight(text(rs[QStringLiteral("種目")]));
    const QVariant ds = rs[QStringLiteral("iDisSort")];
    // Imports of earlier versions stored the distance right-aligned ("  50m").
    e.distance = ds.isNull() ? QString() : ds.toString() + QLatin1Char(':') + text(rs[QStringLiteral("距離")]).trimmed();
    e.coded = !ks.isNull() && !ds.isNull();
    // Class 0 or Null shows an empty cell.
    const int cls = Nz(rs[QStringLiteral("クラス番号")], 0).toInt();
    if (cls != 0)
        e.klass = QString::number(cls) + QLatin1Char(':') + trimRight(text(rs[QStringLiteral("クラス名称")]));
    const QString t = text(rs[QStringLiteral("エントリータイム")]);
    // "99:99.99" is the value write stores for a missing time, so it shows as blank again; '#'
    // characters are shown as '0'.
    if (!t.trimmed().isEmpty() && t.trimmed() != QStringLiteral("99:99.99"))
        e.time = ReplaceAll(t, QStringLiteral("#"), QStringLiteral("0"));
    e.absent = Nz(rs[QStringLiteral("不参加")], 0).toInt() != 0;
    return e;
}

void load(ui::Grid& g, int32_t no)
{
    dao::Recordset rs = gdbMeet.OpenRecordset(kEntrySql, dao::dbOpenSnapshot, dao::Params{no});
    std::vector<EntryTexts> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.push_back(shown(rs));
    rs.Close();
    g.SetMaxRows(0);
    // Emptying to 0 rows first drops every old row's contents; the extra row is the blank line for
    // a new entry.
    g.SetMaxRows(int(rows.size()) + 1);
    for (int r = 1; r <= int(rows.size()); ++r) {
        const EntryTexts& e = rows[std::size_t(r - 1)];
        g.SetText(ColKind, r, e.kind);
        g.SetText(ColDistance, r, e.distance);
        g.SetText(ColClass, r, e.klass);
        g.SetText(ColTime, r, e.time);
        // The check cell uses -1 for ticked and 0 otherwise, as write reads it back.
        g.SetValue(ColAbsent, r, e.absent ? -1 : 0);
    }
}

bool check(ui::Grid& g)
{
    auto refuse = [&](const QString& message, int col, int row) {
        ui::MsgBox(message, ui::vbOKOnly, QStringLiteral("[Warning]"));
        g.SetActiveCell(col, row);
        return false;
    };
    // DataRowCnt is the last row holding data, so the trailing blank row is not checked.
    const int last = g.DataRowCnt();
    for (int j = 1; j <= last; ++j) {
        if (g.RowHidden(j))
            continue;
        for (int c = ColKind; c <= ColTime; ++c) {
            if (g.ColHidden(c))
                continue;
            // Stroke, distance and class (when shown) must be non-blank. The time goes through
            // funTimeCheck: a result of 2 refuses, and any other result stores its rewritten text
            // back into the cell.
            if (c < ColTime) {
                if (g.Text(c, j).trimmed().isEmpty())
                    return refuse(g.Text(c, 0) + QStringLiteral("が入力されていません。入力してください。"), c, j);
            } else {
                QString t = g.Text(c, j);
                if (funTimeCheck(t) == 2)
                    return refuse(g.Text(c, 0) + QStringLiteral("が正しく入力されていません。確認して下さい。"), c, j);
                g.SetText(c, j, t);
            }
        }
        // Each visible row is compared with every later visible row on stroke, distance and class
        // after right-trimming; the refusal points at the earlier row j while the message names
        // the later row k. The class texts are compared even when that column is hidden.
        for (int k = j + 1; k <= last; ++k) {
            if (g.RowHidden(k))
                continue;
            bool same = true;
            for (int c = ColKind; c <= ColClass; ++c)
                same = same && trimRight(g.Text(c, k)) == trimRight(g.Text(c, j));
            if (same)
                return refuse(QString::number(k) + QStringLiteral("行目でエントリーが重複しています。正しく設定してください。"),
                              ColKind, j);
        }
    }
    return true;
}

void write(const ui::Grid& g, int32_t no, int sex)
{
    // All the swimmer's rows go first, so hidden (removed) grid rows disappear from the table; the
    // caller's transaction keeps the delete and inserts together.
    gdbMeet.Execute(QStringLiteral("DELETE FROM エントリー WHERE 選手番号 = ?"), dao::Params{no});
    for (int r = 1; r <= g.DataRowCnt(); ++r) {
        if (g.RowHidden(r))
            continue;
        QString t = g.Text(ColTime, r);
        // Any time funTimeCheck does not return 0 for, including a blank one, is stored as
        // "99:99.99", which shown turns back into an empty cell.
        const QString time = funTimeCheck(t) == 0 ? t : QStringLiteral("99:99.99");
        // A class cell with no list item chosen, such as an empty or hidden one, is stored as
        // class 0.
        const int cls = g.ComboIndex(ColClass, r) < 0
                            ? 0
                            : records::funMojiCov(QStringLiteral("ComboSplit"), g.Text(ColClass, r)).toInt();
        gdbMeet.Execute(QStringLiteral("INSERT INTO エントリー (選手番号, 性別, 種目, 距離, クラス番号, エントリータイム, 不参加) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        dao::Params{QVariant(no), QVariant(sex),
                                    records::funMojiCov(QStringLiteral("ComboSplit2"), g.Text(ColKind, r)),
                                    records::funMojiCov(QStringLiteral("ComboSplit2"), g.Text(ColDistance, r)),
                                    QVariant(cls), QVariant(time), QVariant(g.Value(ColAbsent, r).toInt() != 0 ? -1 : 0)});
    }
}

int32_t codeOf(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    bool ok = false;
    // Examples: " 12:abc" gives 12, "7" gives 7, and "abc" or "" give 0.
    const int32_t n = (colon < 0 ? t : t.left(colon)).trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool clearBlock(ui::Grid& g)
{
    // A selection bound below 1 widens to the grid's edge, so with no block selected every cell is
    // considered.
    const int c1 = g.SelBlockCol() < 1 ? 1 : g.SelBlockCol();
    const int c2 = g.SelBlockCol2() < 1 ? g.MaxCols() : g.SelBlockCol2();
    const int r1 = g.SelBlockRow() < 1 ? 1 : g.SelBlockRow();
    const int r2 = g.SelBlockRow2() < 1 ? g.MaxRows() : g.SelBlockRow2();
    bool emptied = false;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            if (!g.Lock(c, r) && c != ColPick && !g.Text(c, r).isEmpty()) {
                g.SetText(c, r, QString());
                emptied = true;
            }
    return emptied;
}

} // namespace entrygrid
