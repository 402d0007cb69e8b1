/*
 * Edits the relay-team master table in a grid that GridMaster builds from the column setup below,
 * with this class supplying the table-specific steps. loadSql and fillRow turn stored rows into
 * grid text, funCheck validates a row, writeFields copies a row back into a record, and
 * afterChange reacts to single edits. Combo cells hold "code:name" text, built from the sort or
 * number columns joined in loadSql, and writeFields splits that text again before storing. The
 * meet settings read by readSettings decide which organisation and class columns show and which
 * organisation list is loaded, so they must be read before subComboSet and Form_Load run, as the
 * constructor does.
 */
#include "people/frmMasTeam.h"

#include "core/editor/timecell.h"
#include "core/app/appstate.h"
#include "core/app/mainform.h"
#include "core/db/meetdb.h"
#include "core/kana/imecomp.h"
#include "core/records/codewords.h"
#include "core/records/gamesetting.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "people/entrygrid.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "reports/mdlreport.h"

#include <QGroupBox>
#include <QPushButton>
#include <cmath>

namespace {

using gridframe::rtrim;
// A null field becomes an empty string, so missing values show as blank cells rather than as text.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Each column entry gives its caption, width, cell type and table field, in the order of the Col
// enum starting at ColNo. The combo lists start empty here; subComboSet fills them once the meet
// settings are known.
GridMaster::Setup teamSetup()
{
    GridMaster::Setup s;
    s.name = QStringLiteral("frmMasTeam");
    s.caption = QStringLiteral("ﾘﾚｰﾁｰﾑ登録");
    s.width = 15000;
    s.height = 8000;
    s.band = 1400;
    s.table = QStringLiteral("チームマスター");
    s.key = QStringLiteral("チーム番号");
    // No lock row: several terminals may keep the teams at once; a save
    // still asks before it overwrites a team stored after it was loaded.
    s.lock = 0;
    s.printFrame = true;
    s.printer = [](QWidget* form, bool print) {
        if (print)
            mdlReport::funPrint(form);
        else
            mdlReport::funPreview(form);
    };
    const ui::CellType list = ui::CellType::combo({});
    // The affiliation combo also accepts typed text, so a number can be entered directly;
    // afterChange then reduces it to the code.
    ui::CellType aff = list;
    aff.typing = true;
    s.columns = {
        {QStringLiteral("№"), 4, ui::CellType::edit(8), QStringLiteral("チーム番号")},
        {QStringLiteral("所属№"), 5.5, aff, QStringLiteral("所属番号")},
        {QStringLiteral("ﾁｰﾑ名"), 14, ui::CellType::edit(28), QStringLiteral("チーム名")},
        {QStringLiteral("カナ"), 12.25, ui::CellType::edit(14), QStringLiteral("ヨミガナ")},
        {QStringLiteral("(加盟or団体)"), 9.12, list, QStringLiteral("加盟団体番号")},
        {QStringLiteral("学種"), 6.37, list, QStringLiteral("学校")},
        {QStringLiteral("性別"), 7.62,
         ui::CellType::combo({QStringLiteral("1:男子"), QStringLiteral("2:女子"), QStringLiteral("3:混合")}),
         QStringLiteral("性別")},
        {QStringLiteral("種目"), 12.5, list, QStringLiteral("種目")},
        {QStringLiteral("距離"), 7.25, list, QStringLiteral("距離")},
        {QStringLiteral("ｸﾗｽ"), 12, list, QStringLiteral("クラス番号")},
        {QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑ"), 7.87, ui::CellType::edit(8), QStringLiteral("エントリータイム")},
        {QStringLiteral("登録団体"), 8, ui::CellType::edit(5), QStringLiteral("登録団体")},
    };
    return s;
}

} // namespace

frmMasTeam::frmMasTeam(QWidget* parent) : GridMaster(teamSetup(), parent)
{
    // The window is resized only when the main form reports a positive client area; otherwise the
    // frame's own size stays.
    if (glngMainForm && glngMainForm->innerWidth() > 0 && glngMainForm->innerHeight() > 0)
        resize(glngMainForm->innerWidth(), glngMainForm->innerHeight());
    connect(vasData, &ui::Grid::EditMode, this, &frmMasTeam::vasData_EditMode);

    // A team name typed through the input method fills its reading.
    kana::KanaTarget target;
    // The reading is written only while the active column is the team name. A blank composition
    // clears the reading, and longer text is cut to 14 bytes, the width of the reading cell.
    target.get = [this] { return vasData->Text(ColKana, vasData->ActiveRow()); };
    target.set = [this](const QString& t) {
        vasData->SetText(ColKana, vasData->ActiveRow(), t.trimmed().isEmpty() ? QString() : LeftByte(t, 14));
    };
    target.active = [this] { return vasData->ActiveCol() == ColName; };
    kana::ImeHook(vasData, target);

    // If the meet settings can't be read, the combos are never filled and Form_Load never runs, so
    // the grid stays without data. The classes flag only feeds readSettings here.
    bool classes = false;
    if (readSettings(&classes)) {
        subComboSet();
        Form_Load();
    }
}

// Both settings must be readable; otherwise the error is shown and false is returned with nothing
// changed. The class column shows only when classes are on, and the organisation column hides only
// for mode 3. Row 0's header reads 加盟 for mode 1, 団体 for mode 2, and (加盟or団体) for any other mode.
bool frmMasTeam::readSettings(bool* classes)
{
    int16_t dantai = 0;
    if (!records::funTaikaiGetValue(QStringLiteral("クラス分け"), *classes) ||
        !records::funTaikaiGetValue(QStringLiteral("団体名"), dantai)) {
        ShowErrText(QStringLiteral("Form_Load"), QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
        return false;
    }
    m_dantai = dantai;
    vasData->SetColHidden(ColClass, !*classes);
    vasData->SetColHidden(ColDantai, dantai == 3);
    vasData->SetText(ColDantai, 0,
                     dantai == 1   ? QStringLiteral("加盟")
                     : dantai == 2 ? QStringLiteral("団体")
                                   : QStringLiteral("(加盟or団体)"));
    return true;
}

void frmMasTeam::Form_Activate()
{
    // Re-reading on each activation keeps column visibility and the organisation header in step
    // with meet settings changed while another window was in front.
    GridMaster::Form_Activate();
    bool classes = false;
    readSettings(&classes);
}

void frmMasTeam::subComboSet()
{
    // Each list comes from a query, and the organisation list follows m_dantai: 加盟団体 for mode 1,
    // 団体 for any other mode. Number-and-name tables pass the indices 0,1, while the sort-ordered
    // masters pass 1,0 because their sort number is the second column.
    TrapErrors(QStringLiteral("subComboSet"), [this] {
        auto list = [this](int col, const QStringList& items, bool typing = false) {
            ui::CellType t = ui::CellType::combo(items);
            t.typing = typing;
            t.keepOther = true;
            vasData->SetCellType(col, -1, t);
        };
        list(ColAff, entrygrid::codeItems(QStringLiteral("SELECT 所属番号, 所属名 FROM 所属 ORDER BY 所属番号"), 0, 1), true);
        list(ColDantai,
             entrygrid::codeItems(m_dantai == 1 ? QStringLiteral("SELECT 加盟団体番号 As No, 加盟団体名称 As Label FROM 加盟団体 ORDER BY 加盟団体番号")
                                                : QStringLiteral("SELECT 団体番号 As No, 団体名 As Label FROM 団体 ORDER BY 団体番号"),
                                  0, 1));
        list(ColGaku, entrygrid::codeItems(QStringLiteral("SELECT sGaku,iSort FROM mt1300 ORDER BY iSort"), 1, 0));
        list(ColKind, entrygrid::codeItems(QStringLiteral("SELECT sKind,iSort FROM mt1100 WHERE iTable = 2 ORDER BY iSort"), 1, 0));
        list(ColDistance, entrygrid::codeItems(QStringLiteral("SELECT sDis,iSort FROM mt1200 WHERE iTable = 2 ORDER BY iSort"), 1, 0));
        list(ColClass, entrygrid::codeItems(QStringLiteral("SELECT 番号,クラス名称 FROM クラス ORDER BY 番号"), 0, 1));
        // Only the entry-time column gets the time input check.
        vasData->setInputCheck(timecell::check([](int col, int) { return col == ColTime; }));
    });
}

void frmMasTeam::placeControls(int W, int H)
{
    // Controls move only while the inner height exceeds the band. They stay anchored to the right
    // and bottom edges, with a floor on x so a narrow window keeps them apart; for example, W =
    // 8000 gives CmdSave x = max(3000, 1775) = 3000 and CmdEnd x = max(4500, 3575) = 4500.
    if (H > m_setup.band) {
        ui::placeTwips(print.Frame1, std::max(0, W - 10305), H - 1300, 2895, 1200);
        ui::placeTwips(CmdSave, std::max(3000, W - 6225), H - 900, 1365, 510);
        ui::placeTwips(CmdEnd, std::max(4500, W - 4425), H - 900, 1365, 510);
    }
}

QString frmMasTeam::loadSql(bool oneRow) const
{
    // Left joins keep every team even when its organisation, class, kind, distance or school has
    // no match. The unmatched sort columns then come back null, and fillRow shows those cells
    // blank, or 一般 for the school. Both 加盟団体 and 団体 are joined on the same 加盟団体番号, and fillRow
    // picks the name by m_dantai. With oneRow, the key becomes a query parameter.
    return QStringLiteral(
               "SELECT チームマスター.*,加盟団体.加盟団体名称,団体.団体名,クラス.クラス名称,mt1100.iSort As iKindSort,"
               "mt1200.iSort As iDisSort,mt1300.iSort As iGakuSort"
               " FROM (((((チームマスター LEFT JOIN 加盟団体 ON チームマスター.加盟団体番号 = 加盟団体.加盟団体番号)"
               " LEFT JOIN 団体 ON チームマスター.加盟団体番号 = 団体.団体番号)"
               " LEFT JOIN クラス ON チームマスター.クラス番号 = クラス.番号)"
               " LEFT JOIN mt1100 ON RTrim(チームマスター.種目) = RTrim(mt1100.sKind))"
               " LEFT JOIN mt1200 ON Trim(チームマスター.距離) = RTrim(mt1200.sDis))"
               " LEFT JOIN mt1300 ON RTrim(チームマスター.学校) = RTrim(mt1300.sGaku)")
        + (oneRow ? QStringLiteral(" WHERE チーム番号 = ?") : QString()) + QStringLiteral(" ORDER BY チーム番号");
}

void frmMasTeam::fillRow(int row, const dao::Recordset& rs)
{
    ui::Grid& g = *vasData;
    const int32_t no = rs.Value(QStringLiteral("チーム番号")).toInt();
    // The stored key is kept as row data, so typedKey and funCheck can still find the team after
    // its number cell is edited.
    g.SetRowItemData(row, no);
    g.SetText(ColNo, row, QString::number(no));
    const int aff = Nz(rs[QStringLiteral("所属番号")], 0).toInt();
    g.SetText(ColAff, row, aff == 0 ? QString() : QString::number(aff));
    g.SetText(ColName, row, text(rs[QStringLiteral("チーム名")]));
    g.SetText(ColKana, row, text(rs[QStringLiteral("ヨミガナ")]));
    const int org = Nz(rs[QStringLiteral("加盟団体番号")], 0).toInt();
    QString orgText;
    // The organisation reads "number:name" only in modes 1 and 2; a zero number, or any other
    // mode, leaves it blank.
    if (org != 0 && m_dantai == 1)
        orgText = QString::number(org) + QLatin1Char(':') + rtrim(text(rs[QStringLiteral("加盟団体名称")]));
    else if (org != 0 && m_dantai == 2)
        orgText = QString::number(org) + QLatin1Char(':') + rtrim(text(rs[QStringLiteral("団体名")]));
    g.SetText(ColDantai, row, orgText);
    const QVariant gs = rs[QStringLiteral("iGakuSort")];
    // A school with no matching sort entry shows "5:一般". Otherwise the sort number prefixes the
    // name; for example, sort 3 with 学校 "中学" gives "3:中学".
    g.SetText(ColGaku, row, gs.isNull() ? QStringLiteral("5:一般") : gs.toString() + QLatin1Char(':') + text(rs[QStringLiteral("学校")]));
    const int sex = Nz(rs[QStringLiteral("性別")], 0).toInt();
    g.SetText(ColSex, row,
              sex == 0 ? QString() : QString::number(sex) + QLatin1Char(':') + records::funMojiOut(QStringLiteral("性別"), sex));
    const QVariant ks = rs[QStringLiteral("iKindSort")];
    g.SetText(ColKind, row, ks.isNull() ? QString() : ks.toString() + QLatin1Char(':') + rtrim(text(rs[QStringLiteral("種目")])));
    const QVariant ds = rs[QStringLiteral("iDisSort")];
    g.SetText(ColDistance, row, ds.isNull() ? QString() : ds.toString() + QLatin1Char(':') + text(rs[QStringLiteral("距離")]).trimmed());
    const int cls = Nz(rs[QStringLiteral("クラス番号")], 0).toInt();
    g.SetText(ColClass, row,
              cls == 0 ? QString() : QString::number(cls) + QLatin1Char(':') + rtrim(text(rs[QStringLiteral("クラス名称")])));
    // A null entry time is taken as 99:99.99 before it is converted for display.
    g.SetText(ColTime, row, funTimeCnv(1, Nz(rs[QStringLiteral("エントリータイム")], QStringLiteral("99:99.99")).toString()));
    g.SetText(ColToroku, row, text(rs[QStringLiteral("登録団体")]));
    g.SetText(ColCut, row, QString());
}

int32_t frmMasTeam::typedKey(int row) const
{
    const QString t = vasData->Text(ColNo, row).trimmed();
    // A typed number wins; a blank number cell falls back to the stored key.
    return t.isEmpty() ? vasData->RowItemData(row) : vb::CLng(t);
}

bool frmMasTeam::funCheck(int row)
{
    // Checks every shown column in turn and stops at the first failure, which gridframe::refuse
    // reports at that cell. Any exception is shown and counts as a failed check.
    try {
        ui::Grid& g = *vasData;
        auto title = [&](int c) { return g.Text(c, 0); };
        for (int c = 1; c <= columnCount(); ++c) {
            if (g.ColHidden(c))
                continue;
            const QString t = g.Text(c, row).trimmed();
            if (c == ColNo || c == ColAff) {
                if (t.isEmpty())
                    continue;
                if (!vb::IsNumeric(t))
                    return gridframe::refuse(&g, c, row, title(c) + QStringLiteral("は数値を入力してください。"));
                // A typed 0 is cleared, so the check further down treats the row as having no
                // number and accepts it.
                if (std::llround(vb::Val(t)) == 0)
                    g.SetText(c, row, QString());
                // Numbers past the table's 32-bit key never reach it.
                if (c == ColNo && vb::Val(t) > 99999999)
                    return gridframe::refuse(&g, c, row, title(c) + QStringLiteral("は、1～99999999の範囲で入力してください。"));
            } else if ((c == ColName || c == ColGaku) && t.isEmpty()) {
                return gridframe::refuse(&g, c, row, title(c) + QStringLiteral("が入力されていません。入力してください。"));
            } else if (c == ColTime) {
                // funTimeCheck may rewrite the text. A result of 2 refuses the row; any other
                // result keeps the rewritten time.
                QString time = g.Text(c, row);
                if (funTimeCheck(time) == 2)
                    return gridframe::refuse(&g, c, row, title(c) + QStringLiteral("が正しく入力されていません。確認して下さい。"));
                g.SetText(c, row, time);
            }
        }
        if (g.Text(ColNo, row).trimmed().isEmpty())
            return true;
        // The row's stored key takes precedence over its typed number and is compared with the
        // typed numbers of every other shown row. For example, a new row typed 12 while row 4
        // shows 12 is refused with a message naming row 4.
        const int32_t mine = g.RowItemData(row) != 0 ? g.RowItemData(row) : vb::CLng(g.Text(ColNo, row).trimmed());
        const int last = lastDataRow();
        for (int r = 1; r <= last; ++r) {
            if (r == row || g.RowHidden(r))
                continue;
            const QString other = g.Text(ColNo, r).trimmed();
            if (!other.isEmpty() && vb::Val(other) == mine)
                return gridframe::refuse(&g, ColNo, row,
                                         QString::number(r) + QStringLiteral("行目で番号が重複しています。正しく設定してください。"));
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("funCheck"), e);
        return false;
    }
}

void frmMasTeam::writeFields(dao::Recordset& rs, int row)
{
    const ui::Grid& g = *vasData;
    // code runs the combo text through ComboSplit and takes it as a number; word runs it through
    // ComboSplit2 and takes it as text. The record stores these parts, not the "code:name"
    // display.
    auto code = [&](int c) { return records::funMojiCov(QStringLiteral("ComboSplit"), g.Text(c, row)).toInt(); };
    auto word = [&](int c) { return records::funMojiCov(QStringLiteral("ComboSplit2"), g.Text(c, row)).toString(); };
    const QString aff = g.Text(ColAff, row).trimmed();
    // A blank affiliation is stored as 0, which fillRow shows as blank again.
    rs.SetValue(QStringLiteral("所属番号"), aff.isEmpty() ? 0 : vb::CLng(aff));
    rs.SetValue(QStringLiteral("チーム名"), rtrim(g.Text(ColName, row)));
    rs.SetValue(QStringLiteral("ヨミガナ"), rtrim(g.Text(ColKana, row)));
    // A column the meet does not show keeps what is stored.
    if (m_dantai == 1 || m_dantai == 2)
        rs.SetValue(QStringLiteral("加盟団体番号"), code(ColDantai));
    rs.SetValue(QStringLiteral("学校"), word(ColGaku));
    const QVariant sex = records::funMojiCov(QStringLiteral("性別"), word(ColSex));
    // A sex that converts to nothing is stored as 1.
    rs.SetValue(QStringLiteral("性別"), sex.toString().isEmpty() ? 1 : sex.toInt());
    rs.SetValue(QStringLiteral("種目"), word(ColKind));
    rs.SetValue(QStringLiteral("距離"), word(ColDistance));
    // With classes off, the stored class number stays as it was.
    if (!g.ColHidden(ColClass))
        rs.SetValue(QStringLiteral("クラス番号"), code(ColClass));
    rs.SetValue(QStringLiteral("登録団体"), g.Text(ColToroku, row));
    rs.SetValue(QStringLiteral("エントリータイム"), funTimeCnv(2, g.Text(ColTime, row)));
}

void frmMasTeam::afterChange(int col, int row)
{
    ui::Grid& g = *vasData;
    // Any edit outside 学種, on a row with no 学種 chosen, selects an item containing 一般. The loop
    // doesn't stop at the first match, so the last such item wins.
    if (col != ColGaku && g.ComboIndex(ColGaku, row) < 0) {
        const QStringList items = g.GetCellType(ColGaku, row).items;
        for (int i = 0; i < items.size(); ++i)
            if (items[i].contains(QStringLiteral("一般")))
                g.SetComboIndex(ColGaku, row, i);
    }
    if (col == ColAff) {
        if (g.Text(col, row).trimmed().isEmpty())
            return;
        // The typed or chosen affiliation is reduced to its code. The team name and reading are
        // then overwritten from the 所属 row, cut to the cell widths of 28 and 14 bytes; an unknown
        // number leaves the typed name as it is.
        const int32_t no = entrygrid::codeOf(g.Text(col, row));
        g.SetText(col, row, QString::number(no));
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 所属 WHERE 所属番号 = ?"), dao::dbOpenForwardOnly,
                                                  dao::Params{no});
        if (!rs.IsEOF()) {
            g.SetText(ColName, row, LeftByte(rtrim(text(rs[QStringLiteral("所属名")])), 28));
            g.SetText(ColKana, row, LeftByte(rtrim(text(rs[QStringLiteral("ヨミガナ")])), 14));
        }
    } else if (col == ColTime) {
        QString t = g.Text(col, row);
        // A valid time is kept in its rewritten form. Any non-zero check result clears the cell,
        // tells the user and moves the cursor to the class column.
        if (funTimeCheck(t) == 0) {
            g.SetText(col, row, t);
        } else {
            g.SetText(col, row, QString());
            ui::MsgBox(QStringLiteral("入力範囲外です。"), ui::vbInformation, QStringLiteral("タイム入力チェック"));
            g.SetActiveCell(ColClass, row);
            g.setFocus();
        }
    }
}

void frmMasTeam::vasData_EditMode(int col, int row, int mode, bool changeMade)
{
    // Acts only on the reading column, when mode is 0 and a change was made. A reading that is not
    // all half-width stays in the cell, but the cursor goes back to the team name.
    if (col != ColKana || mode != 0 || !changeMade)
        return;
    if (funIsHankaku(vasData->Text(col, row)))
        return;
    ui::MsgBox(QStringLiteral("半角のみの入力です"), ui::vbInformation);
    vasData->SetActiveCell(ColName, row);
    vasData->setFocus();
}

QSize frmMasTeam::sizeHint() const
{
    // The frame adds its title bar and borders around this.
    if (glngMainForm && glngMainForm->innerWidth() > 100 && glngMainForm->innerHeight() > 100)
        return {glngMainForm->innerWidth() - 10, glngMainForm->innerHeight() - 40};
    // Falls back to the current size while the main form's client area is 100 or less in either
    // direction.
    return size();
}
