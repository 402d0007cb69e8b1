/*
 * Edits two grids used to plan a meet's timetable: a per-heat time for each stroke (rows from
 * mt1100 in iSort order) and distance (seven columns), and a start time for the morning and
 * afternoon of each meet day (rows from the 大会設定 period). The grids are saved to and loaded from
 * numbered slots, each made of the files NN_FileName.txt (a quoted identifier in CP932),
 * NN_Event.txt and NN_Start.txt in gstrAppPath. m_upd marks unsaved edits: grid changes set it,
 * and load, save and clear-all reset it, while load and exit ask before discarding. The
 * calculation button opens a single frmSetProgTimeTable and passes this form to it, and that
 * window reads the grids and the checkbox from here.
 */
#include "programme/frmSetProgTime.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/db/meetdb.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/cp932.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/grid.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "programme/cellinput.h"
#include "programme/frmSetProgTimeTable.h"
#include "platform/sys/filewrite.h"

#include <QCheckBox>
#include <QShowEvent>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Zero-pads to at least two digits: 3 gives "03" and 12 gives "12". Slot file names and list items
// are built from this.
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The first field of the identifier line: a quoted text (a doubled quote
// stands for one quote) or the text up to the first comma.
QString firstField(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'"'))
        return t.section(u',', 0, 0).trimmed();
    // Quoted form: `"a""b",x` gives a"b, and an unclosed quote takes the rest of the line.
    // Unquoted form: `abc , x` gives "abc".
    QString out;
    for (qsizetype i = 1; i < t.size(); ++i) {
        if (t.at(i) == u'"') {
            if (i + 1 < t.size() && t.at(i + 1) == u'"') {
                out += u'"';
                ++i;
                continue;
            }
            break;
        }
        out += t.at(i);
    }
    return out;
}

} // namespace

frmSetProgTime::frmSetProgTime(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSetProgTime"));
    setWindowTitle(QStringLiteral("ﾌﾟﾛｸﾞﾗﾑﾀｲﾑ設定"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The controls must exist before the key preview and Form_Load, because both of them use the
    // widgets.
    buildControls();
    // F1, F3, F5, F9 and F10 go to formKeyDown. A true return means the key was handled there.
    ui::installKeyPreview(this, [this](QKeyEvent* e) { return formKeyDown(e->key()); });
    Form_Load();
}

frmSetProgTime::~frmSetProgTime() = default;

void frmSetProgTime::buildControls()
{
    // The form has a fixed size of 9400 by 6700 twips, and every control below is placed in twips
    // inside it.
    setFixedSize(ui::twipsToPixels(9400), ui::twipsToPixels(6700));
    auto button = [this](const char* name, const char* caption, int l, int t, int w, int h) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        ui::placeTwips(b, l, t, w, h);
        return b;
    };
    auto label = [this](const QString& text, int l, int t, int w, int h) {
        auto* lb = new QLabel(text, this);
        ui::placeTwips(lb, l, t, w, h);
        return lb;
    };

    // Its caption depends on chkCalcType and is set in Form_Load and chkCalcType_Click.
    LblSSName = label(QString(), 120, 60, 6000, 255);
    LblSSName->setObjectName(QStringLiteral("LblSSName"));
    sprEvent = new ui::Grid(this);
    sprEvent->setObjectName(QStringLiteral("sprEvent"));
    ui::placeTwips(sprEvent, 120, 330, 7900, 2500);
    CmdDelEvent = button("CmdDelEvent", "クリア", 8150, 330, 1100, 375);

    // Two lines, broken after the blanks: on one line the caption runs under its クリア button.
    label(QStringLiteral("競技開始時間入力　　　（24時間形式で設定）"), 120, 2850, 2100, 500)->setWordWrap(true);
    CmdDelStart = button("CmdDelStart", "クリア", 3000, 3000, 950, 330);
    sprStart = new ui::Grid(this);
    sprStart->setObjectName(QStringLiteral("sprStart"));
    ui::placeTwips(sprStart, 120, 3360, 3830, 3200);

    label(QStringLiteral("ファイル一覧"), 4100, 3050, 2400, 255);
    cbxFileList = new QComboBox(this);
    cbxFileList->setObjectName(QStringLiteral("cbxFileList"));
    cbxFileList->setEditable(false);
    ui::placeTwips(cbxFileList, 4100, 3330, 2400, 330);
    label(QStringLiteral("識別名"), 4100, 3750, 2400, 255);
    txtFileName = new QLineEdit(this);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    ui::placeTwips(txtFileName, 4100, 4030, 2400, 330);
    cmdLoad = button("cmdLoad", "読み込み(F1)", 4100, 4500, 1250, 450);
    cmdSave = button("cmdSave", "保存 (F5)", 5400, 4500, 1100, 450);

    chkCalcType = new QCheckBox(QStringLiteral("エントリータイムから計算"), this);
    chkCalcType->setObjectName(QStringLiteral("chkCalcType"));
    ui::placeTwips(chkCalcType, 6700, 3330, 2550, 330);
    cmdCalc = button("cmdCalc", "計算画面へ (F3)", 6700, 3750, 2550, 450);
    CmdClear = button("CmdClear", "全クリア (F9)", 6700, 4300, 2550, 450);
    cmdEnd = button("cmdEnd", "終了 (F10)", 6700, 4850, 2550, 450);

    // The note on entry-time calculation, with ideographic spaces placed between its sentences. It
    // starts hidden, and chkCalcType_Click shows it only while the box is checked.
    LblInfo = label(QStringLiteral("【エントリータイム取込計算の注意点】") + QString(17, QChar(0x3000))
                        + QStringLiteral("エントリータイムが登録されていない種目や決勝種目の場合、") + QChar(0x3000)
                        + QStringLiteral("計算上の所要時間は\"0\"と表示されますので、必要に応じて")
                        + QString(3, QChar(0x3000)) + QStringLiteral("手動で直接入力して下さい。"),
                    4100, 5450, 5150, 1100);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblInfo->setWordWrap(true);
    LblInfo->setVisible(false);

    connect(cmdLoad, &QPushButton::clicked, this, &frmSetProgTime::CmdLoad_Click);
    connect(cmdCalc, &QPushButton::clicked, this, &frmSetProgTime::cmdCalc_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmSetProgTime::CmdSave_Click);
    connect(CmdClear, &QPushButton::clicked, this, &frmSetProgTime::cmdClear_Click);
    connect(cmdEnd, &QPushButton::clicked, this, &frmSetProgTime::CmdEnd_Click);
    connect(CmdDelEvent, &QPushButton::clicked, this, &frmSetProgTime::CmdDelEvent_Click);
    connect(CmdDelStart, &QPushButton::clicked, this, &frmSetProgTime::CmdDelStart_Click);
    // clicked fires only on user clicks, so a programmatic setChecked leaves the captions
    // unchanged.
    connect(chkCalcType, &QCheckBox::clicked, this, &frmSetProgTime::chkCalcType_Click);
    // currentIndexChanged also fires on clear and addItem. subSlotListLoad blocks it while
    // rebuilding the list.
    connect(cbxFileList, &QComboBox::currentIndexChanged, this, &frmSetProgTime::cbxFileList_Click);
    // editingFinished fires on Return or when the field loses focus, and both run the length
    // check.
    connect(txtFileName, &QLineEdit::editingFinished, this, &frmSetProgTime::txtFileName_LostFocus);
    // Both grids share the change and Delete-key handlers. proc is the name that TrapErrors
    // reports for the grid.
    for (ui::Grid* g : {sprEvent, sprStart}) {
        g->setEditMenuEnabled(false);
        connect(g, &ui::Grid::Change, this, [this, g](int col, int row) { gridChange(g, col, row); });
        const QString proc = g == sprEvent ? QStringLiteral("sprEvent_KeyDown") : QStringLiteral("sprStart_KeyDown");
        connect(g, &ui::Grid::KeyDown, this,
                [this, g, proc](int* key, Qt::KeyboardModifiers) { gridKeyDown(g, proc, key); });
    }
}

void frmSetProgTime::Form_Load()
{
    // The caption of the event grid follows the mode; the note stays as it is.
    LblSSName->setText(chkCalcType->isChecked()
                           ? QStringLiteral("組間時間入力        　 （分,秒で設定）")
                           : QStringLiteral("単時 + 組間時間入力  （分,秒で設定）"));
    // Selects slot 01 and copies its identifier into txtFileName. Both grids are shaped before
    // this call.
    subEventGridSet();
    subStartGridSet();
    subSlotListLoad(1);
    m_upd = false;
}

void frmSetProgTime::Form_Activate()
{
    if (isMinimized())
        showNormal();
}

bool frmSetProgTime::formKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F1: CmdLoad_Click(); return true;
    case Qt::Key_F3: cmdCalc_Click(); return true;
    case Qt::Key_F5: CmdSave_Click(); return true;
    case Qt::Key_F9: cmdClear_Click(); return true;
    case Qt::Key_F10: CmdEnd_Click(); return true;
    default: return false;
    }
}

QString frmSetProgTime::funDistanceTitle(int col)
{
    static const char* const titles[] = {"２５ｍ", "５０ｍ", "１００ｍ", "２００ｍ", "４００ｍ", "８００ｍ", "１５００ｍ"};
    // Any column outside 1 to 7 yields an empty title. For example, col 3 gives "１００ｍ".
    return col >= 1 && col <= kDistanceCols ? QString::fromUtf8(titles[col - 1]) : QString();
}

QString frmSetProgTime::morningTitle(int day)
{
    if (day <= 9)
        return QString(QChar(0xFF10 + day)) + QStringLiteral("日目　　午前");
    return QString::number(day) + QStringLiteral("日目　 午前");
}

QString frmSetProgTime::afternoonTitle()
{
    return QStringLiteral("  　　　　　午後");
}

void frmSetProgTime::subEventGridSet()
{
    try {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM mt1100 ORDER BY iSort"),
                                                  dao::dbOpenSnapshot);
        // With no strokes the message is shown and the grid keeps whatever shape and content it
        // had.
        if (rs.IsEOF()) {
            ui::MsgBox(QStringLiteral("競技種目データが設定されていないため項目が表示できません。"), ui::vbExclamation,
                       QStringLiteral("mt1100のデータ未検出"));
            return;
        }
        // The row count comes from the recordset. The loop also stops at rows, so extra records
        // cannot write past the last row.
        const int rows = funRecCount(rs);
        sprEvent->SetMaxCols(kDistanceCols);
        sprEvent->SetMaxRows(rows);
        for (int c = 1; c <= kDistanceCols; ++c) {
            sprEvent->SetText(c, 0, funDistanceTitle(c));
            sprEvent->SetColWidth(c, 7);
        }
        int r = 0;
        for (rs.MoveFirst(); !rs.IsEOF() && r < rows; rs.MoveNext())
            sprEvent->SetText(0, ++r, Nz(rs.Value(QStringLiteral("sKind")), QString()).toString().trimmed());
        sprEvent->SetText(0, 0, QStringLiteral("種目／距離"));
        sprEvent->SetCellType(-1, -1, ui::CellType::edit(8));
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("subEventGridSet"), e);
    }
}

void frmSetProgTime::subStartGridSet()
{
    try {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定 "), dao::dbOpenSnapshot);
        if (rs.IsEOF()) {
            ui::MsgBox(QStringLiteral("大会データが設定されていないため項目が表示できません。"), ui::vbExclamation,
                       QStringLiteral("大会設定のデータ未検出"));
            return;
        }
        const QDate from = programme::meetDate(rs.Value(QStringLiteral("始期間")));
        const QDate to = programme::meetDate(rs.Value(QStringLiteral("終期間")));
        // A missing or reversed meet period stops here and leaves the grid as it was.
        if (!from.isValid() || !to.isValid() || to < from) {
            ShowErrText(QStringLiteral("subStartGridSet"), QStringLiteral("大会期間が正しく設定されていません。"));
            return;
        }
        // The period counts both ends, so the 10th to the 12th gives 3 days and 6 rows. The cap of
        // 99 days keeps titles to two digits.
        const qint64 days = std::min<qint64>(from.daysTo(to) + 1, 99);
        sprStart->SetMaxCols(1);
        sprStart->SetMaxRows(int(days * 2));
        sprStart->SetText(1, 0, QStringLiteral("開 始 時 間"));
        sprStart->SetColWidth(1, 10);
        // Day d uses rows 2d-1 (morning) and 2d (afternoon), so day 2 uses rows 3 and 4.
        // frmSetProgTimeTable depends on this layout in subComboSet (MaxRows/2) and subCalc
        // (startRow).
        for (int d = 1; d <= days; ++d) {
            sprStart->SetText(0, 2 * d - 1, morningTitle(d));
            sprStart->SetText(0, 2 * d, afternoonTitle());
        }
        sprStart->SetText(0, 0, QStringLiteral("日　　程"));
        sprStart->SetCellType(-1, -1, ui::CellType::edit(8));
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("subStartGridSet"), e);
    }
}

void frmSetProgTime::gridChange(ui::Grid* grid, int col, int row)
{
    // typedTime returns the accepted text for the cell, which is written back into it. When it
    // refuses, focus returns to the grid, and in the event grid the active cell moves one column
    // left (column 1 stays put). m_upd is set in either case.
    if (const auto time = programme::typedTime(grid, col, row)) {
        grid->SetText(col, row, *time);
    } else {
        if (grid == sprEvent)
            grid->SetActiveCell(std::max(1, col - 1), row);
        grid->setFocus();
    }
    m_upd = true;
}

void frmSetProgTime::gridKeyDown(ui::Grid* grid, const QString& proc, int* key)
{
    // Only Delete pressed outside in-cell editing is handled. Other keys and editing pass through
    // untouched.
    if (*key != Qt::Key_Delete || grid->IsEditing())
        return;
    TrapErrors(proc, [&] {
        // m_upd is set only when clearSelection returns a non-empty result. Setting *key to 0
        // hands no key back to the grid.
        if (!programme::clearSelection(grid).isEmpty())
            m_upd = true;
        *key = 0;
    });
}

void frmSetProgTime::chkCalcType_Click()
{
    const bool on = chkCalcType->isChecked();
    // These are the same two captions as in Form_Load, so both places must change together.
    LblSSName->setText(on ? QStringLiteral("組間時間入力        　 （分,秒で設定）")
                          : QStringLiteral("単時 + 組間時間入力  （分,秒で設定）"));
    LblInfo->setVisible(on);
}

void frmSetProgTime::cbxFileList_Click()
{
    // List items are "NN：identifier", and the two digits plus the full-width colon take four bytes
    // in CP932. MidByte from position 5 keeps only the identifier.
    txtFileName->setText(MidByte(cbxFileList->currentText(), 5));
}

void frmSetProgTime::txtFileName_LostFocus()
{
    QString text = txtFileName->text();
    // funStrCheck may shorten text in place to the limit of 50. When it returns true, focus goes
    // back to the field so the shortened text is seen.
    const bool cut = funStrCheck(text, 50);
    txtFileName->setText(text);
    if (cut)
        txtFileName->setFocus();
}

int frmSetProgTime::chosenSlot() const
{
    // An empty list gives index -1, which maps to slot 1. Otherwise index 0 is slot 1.
    return std::max(cbxFileList->currentIndex(), 0) + 1;
}

QString frmSetProgTime::slotFile(int slot, const QString& suffix)
{
    // For example, slot 7 with "_Event.txt" gives 07_Event.txt in gstrAppPath.
    return funPathJoin(gstrAppPath, twoDigits(slot) + suffix);
}

std::optional<QString> frmSetProgTime::readSlotName(int slot)
{
    QFile f(slotFile(slot, QStringLiteral("_FileName.txt")));
    // A missing or unopenable file gives nullopt, and the list then shows only "NN：" for that
    // slot.
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first line is used. The CR of a CRLF ending is dropped before the first field is
    // taken.
    QString text = cp932::decode(f.readAll());
    text = text.section(u'\n', 0, 0);
    text.remove(u'\r');
    return firstField(text);
}

bool frmSetProgTime::writeSlotName(int slot, const QString& name)
{
    const QString path = slotFile(slot, QStringLiteral("_FileName.txt"));
    // A quote inside the identifier is doubled, so the line reads back whole.
    QString quoted = name;
    // For example, ab"c is written as "ab""c" followed by CRLF, and firstField reads that back as
    // ab"c.
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return sys::writeWholeFile(path, cp932::encode(QStringLiteral("\"") + quoted + QStringLiteral("\"\r\n")));
}

void frmSetProgTime::subSlotListLoad(int slot)
{
    // Without the blocker, clear, addItem and setCurrentIndex would each call cbxFileList_Click.
    // It is called once explicitly at the end instead.
    const QSignalBlocker block(cbxFileList);
    cbxFileList->clear();
    for (int n = 1; n <= kSlots; ++n)
        cbxFileList->addItem(twoDigits(n) + QStringLiteral("：") + readSlotName(n).value_or(QString()));
    // Out-of-range slots are clamped, so 0 selects 01 and 25 selects 20.
    cbxFileList->setCurrentIndex(std::clamp(slot, 1, kSlots) - 1);
    cbxFileList_Click();
}

bool frmSetProgTime::funGridSave(ui::Grid* grid, const QString& fileName)
{
    const QString path = funPathJoin(gstrAppPath, fileName);
    QFile::remove(path);
    if (grid->ExportToTextFile(path, QString(), QStringLiteral(","), QString(), 1, QString()))
        return true;
    // On failure the message names the file and false is returned. CmdSave_Click still goes on to
    // the other grid.
    ui::MsgBox(QStringLiteral("ファイルが正しく保存されませんでした。処理を中断します。"), ui::vbCritical,
               QStringLiteral("デフォルト設定保存(") + fileName + QStringLiteral(")"));
    return false;
}

bool frmSetProgTime::funGridLoad(ui::Grid* grid, const QString& fileName)
{
    const QString path = funPathJoin(gstrAppPath, fileName);
    if (!QFile::exists(path)) {
        ui::MsgBox(QStringLiteral("設定ファイルがありません｡デフォルト設定を行って下さい。"), ui::vbExclamation,
                   QStringLiteral("設定ファイルの未検出(") + fileName + QStringLiteral(")"));
        return false;
    }
    // Readability is checked before the grid is cleared, so an unreadable file leaves the current
    // cells in place.
    QFile probe(path);
    bool ok = probe.open(QIODevice::ReadOnly);
    probe.close();
    if (ok) {
        // Cells a shorter file does not reach are emptied, not kept from before.
        clearData(grid);
        ok = grid->LoadTextFile(path, QString(), QStringLiteral(","), QString(), 0, QString());
    }
    if (!ok)
        ui::MsgBox(QStringLiteral("ファイルの読み込みに失敗しました。処理を中断します。"), ui::vbCritical,
                   QStringLiteral("設定ファイル読込エラー(") + fileName + QStringLiteral(")"));
    return ok;
}

void frmSetProgTime::CmdSave_Click()
{
    // The slot comes from the list selection. The identifier comes from txtFileName, trimmed, so
    // an empty identifier is saved as "".
    const int slot = chosenSlot();
    const QString nn = twoDigits(slot);
    const QString name = txtFileName->text().trimmed();
    if (ui::MsgBox(QStringLiteral("ファイルＮｏ．") + nn + QStringLiteral("に現在の設定を保存してよろしいですか？"),
                   ui::vbOKCancel | ui::vbInformation, QStringLiteral("保存確認"))
        == ui::vbCancel)
        return;
    bool eventOk = false, startOk = false;
    {
        ui::Hourglass wait;
        // The identifier file is written first. If it fails, neither grid file is touched.
        if (!writeSlotName(slot, name)) {
            // The normal cursor is restored before each message box.
            wait.restore();
            ShowErrText(QStringLiteral("CmdSave_Click"),
                        QStringLiteral("識別名ファイルが保存できませんでした。(") + nn + QStringLiteral("_FileName.txt)"));
            return;
        }
        // Both grids are attempted even if the first fails. The success message needs both to
        // succeed.
        eventOk = funGridSave(sprEvent, nn + QStringLiteral("_Event.txt"));
        startOk = funGridSave(sprStart, nn + QStringLiteral("_Start.txt"));
    }
    if (eventOk && startOk)
        ui::MsgBox(QStringLiteral("デフォルトに設定しました。"), ui::vbInformation, QStringLiteral("設定完了"));
    // Rebuilding the list shows the new identifier and keeps the same slot selected. m_upd is
    // cleared even when a grid file failed.
    subSlotListLoad(slot);
    m_upd = false;
}

void frmSetProgTime::CmdLoad_Click()
{
    const int slot = chosenSlot();
    const QString nn = twoDigits(slot);
    if (m_upd
        && ui::MsgBox(QStringLiteral("表示中の設定は消去されますがよろしいですか？"), ui::vbOKCancel | ui::vbExclamation,
                      QStringLiteral("読み込み確認"))
               == ui::vbCancel)
        return;
    ui::Hourglass wait;
    // A slot counts as present by its identifier file alone. A missing grid file gets its own
    // message in funGridLoad, and loading continues with the other grid.
    if (!QFile::exists(slotFile(slot, QStringLiteral("_FileName.txt")))) {
        wait.restore();
        ui::MsgBox(QStringLiteral("設定ファイルがありません。ファイルＮｏ．を確認して下さい"), ui::vbCritical,
                   QStringLiteral("設定ファイルの未検出"));
        return;
    }
    // Redraw stays off while both files load and the grids are reshaped, so the intermediate
    // states are not painted.
    sprEvent->SetReDraw(false);
    sprStart->SetReDraw(false);
    funGridLoad(sprEvent, nn + QStringLiteral("_Event.txt"));
    funGridLoad(sprStart, nn + QStringLiteral("_Start.txt"));
    // The current strokes and meet period give the shape; loaded cells
    // outside it are dropped.
    subEventGridSet();
    subStartGridSet();
    sprEvent->SetReDraw(true);
    sprStart->SetReDraw(true);
    m_upd = false;
}

void frmSetProgTime::clearData(ui::Grid* grid)
{
    // A grid with no rows or columns is left alone. Row 0 and column 0 titles are outside the
    // range, so they survive.
    if (grid->MaxRows() > 0 && grid->MaxCols() > 0)
        grid->ClearRange(1, 1, grid->MaxCols(), grid->MaxRows());
}

void frmSetProgTime::cmdClear_Click()
{
    if (ui::MsgBox(QStringLiteral("全クリアしてよろしいですか？"), ui::vbOKCancel | ui::vbInformation,
                   QStringLiteral("全クリア確認"))
        == ui::vbCancel)
        return;
    clearData(sprEvent);
    clearData(sprStart);
    // After clearing everything, m_upd is reset, so the End button does not ask.
    m_upd = false;
}

void frmSetProgTime::CmdDelEvent_Click()
{
    // The single-grid clears leave m_upd unchanged.
    if (ui::MsgBox(QStringLiteral("競技別時間をクリアしますか？"), ui::vbOKCancel | ui::vbInformation,
                   QStringLiteral("消去確認"))
        == ui::vbOK)
        clearData(sprEvent);
}

void frmSetProgTime::CmdDelStart_Click()
{
    if (ui::MsgBox(QStringLiteral("競技開始時間をクリアしますか？"), ui::vbOKCancel | ui::vbInformation,
                   QStringLiteral("消去確認"))
        == ui::vbOK)
        clearData(sprStart);
}

void frmSetProgTime::CmdEnd_Click()
{
    // The exit is confirmed only when there are unsaved edits.
    if (m_upd
        && ui::MsgBox(QStringLiteral("設定が保存されていません。終了してよろしいですか？"),
                      ui::vbOKCancel | ui::vbExclamation, QStringLiteral("終了確認"))
               == ui::vbCancel)
        return;
    forms::closeForm(this);
}

// The QPointer becomes null once the timetable window has been deleted, so this then returns
// nullptr.
frmSetProgTimeTable* frmSetProgTime::timetable() const { return m_table.data(); }

void frmSetProgTime::cmdCalc_Click()
{
    ui::Hourglass wait;
    // Only one timetable exists at a time. It deletes itself on close, m_table resets to null, and
    // the next click creates a new one that rereads this form in its Form_Load.
    if (!m_table) {
        m_table = new frmSetProgTimeTable(this);
        m_table->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    forms::showWidget(m_table, QStringLiteral("frmSetProgTimeTable"), true);
}

void frmSetProgTime::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The form is placed at the top left only on its first show. Later shows keep wherever the
    // user moved it.
    if (!m_placed) {
        m_placed = true;
        forms::placeTopLeft(this);
    }
}
