/*
 * Defines four grid master forms, each configured by a GridMaster::Setup that sets the table,
 * lock, size, columns and print options. Each form's placeControls positions its controls from the
 * given width and height. 団体 and 所属 are numbered name lists with a kana column, built on
 * NumberedList; 所属 adds a reassignment button that runs funShozokuAssign after the pending edits
 * are saved or dropped. 加盟団体 is read-only with explicit columns. プールコンディション, keyed by lUID,
 * supplies its own load SQL, row filling, date defaulting, checks and field writing. printList
 * sends a print frame's request to print or to preview.
 */
#include "masters/masterforms.h"

#include "core/records/gamesetting.h"
#include "core/text/errbox.h"
#include "masters/shozokuassign.h"
#include "masters/mastersforms.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "reports/mdlreport.h"

#include <QGroupBox>
#include <QPushButton>

namespace masters {

namespace {

// A null widget is skipped, so a form without a given control can still call it.
void placeAt(QWidget* w, int left, int top)
{
    if (w)
        w->move(ui::twipsToPixels(left), ui::twipsToPixels(top));
}

} // namespace

// Used as each Setup's printer: true prints and false previews.
void printList(QWidget* form, bool print)
{
    if (print)
        mdlReport::funPrint(form);
    else
        mdlReport::funPreview(form);
}

// ---- 団体 ------------------------------------------------------------------------

namespace {
GridMaster::Setup dantaiSetup()
{
    GridMaster::Setup s;
    s.name = QString::fromUtf8(kFrmMasDantai);
    s.caption = QStringLiteral("地域団体名登録");
    s.width = 5500;
    s.height = 7500;
    s.band = 1500;
    s.table = QStringLiteral("団体");
    s.lock = 1022;
    s.printFrame = true;
    s.printer = printList;
    return s;
}
} // namespace

frmMasDantai::frmMasDantai(QWidget* parent)
    : NumberedList(dantaiSetup(), QStringLiteral("団体番号"), QStringLiteral("団体名"), 6, 14, QStringLiteral("カナ"), 12)
{
    // NumberedList is built without a parent, so the parent is set afterwards, before Form_Load.
    setParent(parent);
    Form_Load();
}

void frmMasDantai::placeControls(int, int h)
{
    // Offsets are measured up from the form's bottom edge h.
    placeAt(print.Frame1, 0, h - 1400);
    placeAt(CmdSave, 3390, h - 1300);
    placeAt(CmdEnd, 3390, h - 700);
}

// ---- 所属 ------------------------------------------------------------------------

namespace {
GridMaster::Setup shozokuSetup()
{
    GridMaster::Setup s;
    s.name = QString::fromUtf8(kFrmMasShozoku);
    s.caption = QStringLiteral("所属名登録");
    s.width = 6000;
    s.height = 7000;
    s.band = 1500;
    s.table = QStringLiteral("所属");
    s.lock = 1017;
    s.printFrame = true;
    s.printWidth = 2535;
    s.printer = printList;
    return s;
}
} // namespace

frmMasShozoku::frmMasShozoku(QWidget* parent)
    : NumberedList(shozokuSetup(), QStringLiteral("所属番号"), QStringLiteral("所属名"), 16, 20, QStringLiteral("ヨミガナ"), 16)
{
    setParent(parent);
    // The button is made before Form_Load, so the layout can place it from the start.
    CmdReLoad = gridframe::makeButton(this, "CmdReLoad", QStringLiteral("所属再割当 (F3)"), 2850, 375);
    connect(CmdReLoad, &QPushButton::clicked, this, &frmMasShozoku::CmdReLoad_Click);
    Form_Load();
}

void frmMasShozoku::placeControls(int, int h)
{
    placeAt(print.Frame1, 0, h - 1400);
    placeAt(CmdReLoad, 2670, h - 1200);
    placeAt(CmdSave, 2670, h - 700);
    placeAt(CmdEnd, 4155, h - 700);
}

void frmMasShozoku::CmdReLoad_Click()
{
    try {
        const QString question = QStringLiteral(
            "この処理は、所属情報を削除し、選手登録を元に所属情報を再登録します。\r\n"
            "所属番号の変更は選手へ反映されます。また、番号再割当後、\r\n"
            "チーム登録へ該当チーム名のみ番号が反映されます。\r\n"
            "このため、現在登録してあります所属№が変更になります。\r\n"
            "なお、選手使用所属の設定をしている所属名が対象になります。\r\n"
            "\r\n"
            "処理を続けますか？\r\n");
        // The default button is Cancel; the reassignment continues only on OK.
        if (ui::MsgBox(question, ui::vbOKCancel | ui::vbDefaultButton2, QStringLiteral("Information")) != ui::vbOK)
            return;
        // The reload below drops the grid's edits: they are saved or
        // dropped first, as the operator chooses.
        if (!gridframe::askSave(GetUPD(), [this] { return SaveData(); }, true))
            return;
        // The block ends the wait before any message box opens.
        bool done = false;
        {
            ui::Hourglass wait;
            done = funShozokuAssign();
        }
        // A failed reassignment leaves the grid as it is.
        if (!done)
            return;
        ui::MsgBox(QStringLiteral("所属再割当が終了しました"), ui::vbOKOnly);
        // The dirty flag is cleared only when the reload succeeds.
        if (GetListUp(-1))
            LetUPD(false);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("CmdReLoad_Click"), e);
    }
}

// ---- 加盟団体 ----------------------------------------------------------------------

namespace {
GridMaster::Setup federationSetup()
{
    GridMaster::Setup s;
    s.name = QString::fromUtf8(kFrmMasDantai2);
    s.caption = QStringLiteral("加盟団体名登録");
    s.width = 5500;
    s.height = 6500;
    s.band = 1400;
    s.table = QStringLiteral("加盟団体");
    s.key = QStringLiteral("加盟団体番号");
    s.columns = {{QStringLiteral("No"), 5, ui::CellType::integer(1, 99999), QStringLiteral("加盟団体番号")},
                 {QStringLiteral("名称"), 18.75, ui::CellType::edit(24), QStringLiteral("加盟団体名称")}};
    s.readOnly = true;
    s.printFrame = true;
    // Tall enough for 実行 under the two choices.
    s.printWidth = 3030;
    s.printer = printList;
    return s;
}
} // namespace

frmMasDantai2::frmMasDantai2(QWidget* parent) : GridMaster(federationSetup(), parent)
{
    Form_Load();
}

void frmMasDantai2::placeControls(int w, int h)
{
    // std::max(0, ...) keeps the controls on the form when it is narrower than the offsets.
    placeAt(print.Frame1, std::max(0, w - 5000), h - 1300);
    placeAt(CmdEnd, std::max(0, w - 1500), h - 950);
}

// ---- プールコンディション -------------------------------------------------------------

namespace {
GridMaster::Setup poolSetup()
{
    GridMaster::Setup s;
    s.name = QString::fromUtf8(kFrmSetPoolCon);
    s.caption = QStringLiteral("ﾌﾟｰﾙｺﾝﾃﾞｨｼｮﾝ");
    s.width = 6000;
    s.height = 6000;
    s.band = 1000;
    s.table = QStringLiteral("プールコンディション");
    s.key = QStringLiteral("lUID");
    ui::CellType day = ui::CellType::date();
    // The date bounds are integers in yyyymmdd form.
    day.min = 19900101;
    day.max = 21001231;
    // One value range is shared by the three measurement columns.
    const ui::CellType degrees = ui::CellType::number(0, 99.9, 1);
    s.columns = {
        {QStringLiteral("日付"), 10, day, QStringLiteral("日付")},
        {QStringLiteral("時刻"), 5, ui::CellType::time(), QStringLiteral("時刻")},
        {QStringLiteral("天気"), 9.62,
         ui::CellType::combo({QStringLiteral("快晴"), QStringLiteral("晴れ"), QStringLiteral("曇り"), QStringLiteral("小雨"),
                              QStringLiteral("雨"), QStringLiteral("雪")}),
         QStringLiteral("天気")},
        {QStringLiteral("室温(℃)"), 6, degrees, QStringLiteral("室温")},
        {QStringLiteral("水温(℃)"), 6, degrees, QStringLiteral("水温")},
        {QStringLiteral("湿度(%)"), 6, degrees, QStringLiteral("湿度")},
    };
    s.lock = 1012;
    s.reloadAfterSave = false;
    s.savedText = QStringLiteral("設定内容を保存しました");
    return s;
}
} // namespace

frmSetPoolCon::frmSetPoolCon(QWidget* parent) : GridMaster(poolSetup(), parent)
{
    Form_Load();
}

void frmSetPoolCon::placeControls(int w, int h)
{
    placeAt(CmdSave, w - 1365 - 3000, h - 600);
    placeAt(CmdEnd, w - 1365 - 1000, h - 600);
}

QString frmSetPoolCon::loadSql(bool oneRow) const
{
    // oneRow adds the lUID filter. For example, false gives "SELECT * FROM プールコンディション ORDER BY 日付,
    // 時刻".
    return QStringLiteral("SELECT * FROM プールコンディション")
        + (oneRow ? QStringLiteral(" WHERE lUID = ?") : QString()) + QStringLiteral(" ORDER BY 日付, 時刻");
}

void frmSetPoolCon::fillRow(int row, const dao::Recordset& rs)
{
    // lUID goes into the row item data, so the save can find the stored row.
    vasData->SetRowItemData(row, rs.Value(QStringLiteral("lUID")).toInt());
    auto text = [&rs](const char* field) { return gridframe::cellText(rs.Value(QString::fromUtf8(field))); };
    vasData->SetText(ColDay, row, text("日付"));
    vasData->SetText(ColTime, row, text("時刻"));
    // A stored blank weather leaves what the row shows.
    if (!text("天気").trimmed().isEmpty())
        vasData->SetText(ColWeather, row, text("天気"));
    vasData->SetText(ColAir, row, text("室温"));
    vasData->SetText(ColWater, row, text("水温"));
    vasData->SetText(ColHumidity, row, text("湿度"));
}

void frmSetPoolCon::afterChange(int col, int row)
{
    // Runs only when a column other than the date changes on a row whose date is still blank; the
    // date is then filled with the meet's 始期間.
    if (col == ColDay || !vasData->Text(ColDay, row).trimmed().isEmpty())
        return;
    QString first;
    if (records::funTaikaiGetValue(QStringLiteral("始期間"), first))
        vasData->SetText(ColDay, row, first);
}

bool frmSetPoolCon::beforeCheck()
{
    // Reads both meet bounds into members before the row checks compare against them; if 始期間
    // fails, 終期間 is not read.
    return records::funTaikaiGetValue(QStringLiteral("始期間"), m_first)
        && records::funTaikaiGetValue(QStringLiteral("終期間"), m_last);
}

bool frmSetPoolCon::funCheck(int row)
{
    try {
        auto title = [this](int col) { return vasData->Text(col, 0); };
        auto cell = [this, row](int col) { return vasData->Text(col, row).trimmed(); };
        for (int col = ColDay; col <= ColHumidity; ++col) {
            // Columns up to ColWeather (date, time and weather) are required.
            if (col <= ColWeather && cell(col).isEmpty())
                return gridframe::refuse(vasData, col, row, title(col) + QStringLiteral("が入力されていません。入力してください。"));
            // The comparison is on text, so it holds only when the cell and both bounds use the
            // same date format.
            if (col == ColDay && (cell(col) < m_first || cell(col) > m_last))
                return gridframe::refuse(vasData, col, row,
                                         title(col) + QStringLiteral("は") + m_first + QStringLiteral("～") + m_last
                                             + QStringLiteral("の範囲で入力してください。"));
            // A blank measurement is saved as "0"; text that is not numeric is refused.
            if (col >= ColAir) {
                if (cell(col).isEmpty())
                    vasData->SetText(col, row, QStringLiteral("0"));
                else if (!vb::IsNumeric(cell(col)))
                    return gridframe::refuse(vasData, col, row, title(col) + QStringLiteral("は数値を入力してください。"));
            }
        }
        // Rows the operator deleted are not compared: the save removes them.
        const int last = lastDataRow();
        // Each row is compared only with the rows after it, so across the per-row calls every pair
        // is checked once, and the message names the later row r.
        for (int r = row + 1; r <= last; ++r) {
            if (vasData->RowHidden(r))
                continue;
            if (vasData->Text(ColDay, r) == vasData->Text(ColDay, row) && vasData->Text(ColTime, r) == vasData->Text(ColTime, row))
                return gridframe::refuse(vasData, ColDay, row,
                                         QString::number(r) + QStringLiteral("行目で日付・時刻が重複しています。正しく設定してください。"));
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("funCheck"), e);
        return false;
    }
}

void frmSetPoolCon::writeFields(dao::Recordset& rs, int row)
{
    rs.SetValue(QStringLiteral("日付"), vasData->Text(ColDay, row));
    rs.SetValue(QStringLiteral("時刻"), vasData->Text(ColTime, row));
    rs.SetValue(QStringLiteral("天気"), vasData->Text(ColWeather, row));
    // Val turns the checked cell text into a number before it is stored.
    rs.SetValue(QStringLiteral("室温"), vb::Val(vasData->Text(ColAir, row)));
    rs.SetValue(QStringLiteral("水温"), vb::Val(vasData->Text(ColWater, row)));
    rs.SetValue(QStringLiteral("湿度"), vb::Val(vasData->Text(ColHumidity, row)));
}

} // namespace masters
