/*
 * Edits the line-up of one heat of one event: the lane grid holds swimmer or team, class, entry
 * time, result, 事由, 失格泳者, 25 m laps and hidden relay-leg numbers; the leg grid shows the four legs
 * of the current lane for relays; the reserve grid lists reserves for some finals. At load, the
 * event UID and heat count come from the programme list's current row, the lane count comes from
 * the meet settings for the round, and the heat's rows come through heatRowsSql, with each row's
 * stored text kept in m_stored under a lane or reserves key. Edits to lanes and legs set m_upd and
 * edits to reserves set m_hoketuUpd; moving to another heat or closing asks to save while either
 * is set. gobjOrderForm points at the last activated window and is cleared when that window closes
 * or is destroyed.
 */
#include "competition/frmKSetOrder.h"

#include "competition/competitionforms.h"
#include "competition/frmKSetGame.h"
#include "competition/orderrows.h"
#include "core/editor/timecell.h"
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/db/meetdb.h"
#include "core/records/lookups.h"
#include "core/text/errbox.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/print/surface.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/grid.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <algorithm>
#include <QApplication>
#include <QHeaderView>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

namespace competition {
// Set by each activation; cleared by closeEvent and the destructor, but only when it still points
// at the window being closed.
QPointer<frmKSetOrder> gobjOrderForm;
// When -1 at a lane change, the cursor moves on to the next lane's number cell; vasData_Change
// resets it to 0 after every change.
int16_t gblnSearchPicked = 0;

// A single hook shared by every line-up window; when set, it runs once per lane load after the
// rows are read and before the grid redraws.
std::function<void()>& afterLanesReadHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace competition

using namespace competition::order;

namespace {

// Cyan marks the cursor row of the grid with the focus, pink the cursor row of a grid without it,
// white unmarks, and grey fills display-only columns.
const QColor kCyan(128, 255, 255);
const QColor kPink(255, 128, 255);
const QColor kWhite(255, 255, 255);
const QColor kGrey(192, 192, 192);

// A row's combo index is its stored 事由入力ステータス; indexes 1–3 make vasData_Change clear the typed
// time.
const QStringList kJiyuItems = {QStringLiteral("0:"), QStringLiteral("1:棄権"), QStringLiteral("2:失格"),
                                QStringLiteral("3:途中棄権"), QStringLiteral("4:OPEN")};
// The combo index is the stored 失格泳者 value; blank at index 0.
const QStringList kShikkakuItems = {QStringLiteral("   "), QStringLiteral("1人目"), QStringLiteral("2人目"),
                                    QStringLiteral("3人目"), QStringLiteral("4人目")};

const QString kNoProgramme = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑﾃｰﾌﾞﾙに対象のﾃﾞｰﾀがありません。このDBは使用できません。");
const QString kNoSetting = QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");
const QString kChangedQuestion = QStringLiteral("内容が変更されています。保存しますか？");

// Row 0 of each grid holds the column titles, so titling writes row 0.
void titled(ui::Grid* g, int col, const QString& title, double width)
{
    g->SetText(col, 0, title);
    g->SetColWidth(col, width);
}

// Display columns: grey static text the operator cannot type into.
void display(ui::Grid* g, int col)
{
    g->SetCellType(col, -1, ui::CellType::staticText());
    g->SetBackColor(col, -1, kGrey);
}

} // namespace

// Builds the controls, then loads the current event's first heat before the window is shown, so
// showEvent can tell from m_loaded whether the search pop-up should open.
frmKSetOrder::frmKSetOrder(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(competition::kFrmKSetOrder));
    setWindowTitle(QStringLiteral("ｴﾝﾄﾘｰｵｰﾀﾞｰ登録"));
    // An accepted close deletes the window, and the destructor then clears gobjOrderForm.
    setAttribute(Qt::WA_DeleteOnClose);

    const QFont gothic12 = prn::makeFont(QStringLiteral("ＭＳ ゴシック"), 12, false);
    HScroll = new QScrollBar(Qt::Horizontal, this);
    HScroll->setObjectName(QStringLiteral("HScroll"));
    // One heat until Form_Load sets the range from the programme list's heat count.
    HScroll->setRange(1, 1);
    ui::placeTwips(HScroll, 0, 0, 2175, 375);
    txtKumi = new QLineEdit(this);
    txtKumi->setObjectName(QStringLiteral("txtKumi"));
    txtKumi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Two characters, so at most heat 99 can be typed.
    txtKumi->setMaxLength(2);
    txtKumi->setFont(gothic12);
    ui::placeTwips(txtKumi, 2280, 0, 495, 375);
    lblTitle = new QLabel(QStringLiteral("/"), this);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setFont(gothic12);
    // Between the heat box and the count, touching neither.
    ui::placeTwips(lblTitle, 2775, 0, 345, 375);
    txtMax = new QLineEdit(this);
    txtMax->setObjectName(QStringLiteral("txtMax"));
    txtMax->setReadOnly(true);
    txtMax->setFocusPolicy(Qt::NoFocus);
    txtMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtMax->setFont(gothic12);
    txtMax->setStyleSheet(QStringLiteral("background: palette(button);"));
    ui::placeTwips(txtMax, 3120, 0, 495, 375);
    CmdSave = new QPushButton(QStringLiteral("保存 (F5)"), this);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    CmdEnd = new QPushButton(QStringLiteral("終了 (F10)"), this);
    CmdEnd->setObjectName(QStringLiteral("CmdEnd"));
    ui::placeTwips(CmdSave, 6840, 0, 1365, 375);
    ui::placeTwips(CmdEnd, 9000, 0, 1365, 375);
    connect(CmdSave, &QPushButton::clicked, this, &frmKSetOrder::CmdSave_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmKSetOrder::CmdEnd_Click);
    connect(HScroll, &QScrollBar::valueChanged, this, &frmKSetOrder::HScroll_Change);
    // The filter selects the heat text when the box takes the focus (see eventFilter).
    txtKumi->installEventFilter(this);
    // editingFinished comes on Return as well as on focus loss, so a typed heat is applied in both
    // cases, and Return then moves the focus to the lanes.
    connect(txtKumi, &QLineEdit::editingFinished, this, &frmKSetOrder::txtKumi_LostFocus);
    connect(txtKumi, &QLineEdit::returnPressed, this, [this] { vasData->setFocus(); });

    // The grids exist before the key preview and the load, which both use them.
    buildGrids();
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_F5) {
            CmdSave_Click();
            return true;
        }
        if (e->key() == Qt::Key_F10) {
            CmdEnd_Click();
            return true;
        }
        return false;
    });
    setStoredReader();
    Form_Load();
}

// Another window may have become the active one; only a pointer to this window is cleared.
frmKSetOrder::~frmKSetOrder()
{
    if (competition::gobjOrderForm == this)
        competition::gobjOrderForm = nullptr;
}

void frmKSetOrder::buildGrids()
{
    vasData = new ui::Grid(this);
    vasData->setObjectName(QStringLiteral("vasData"));
    // Zero rows until GetListUp knows the lane count.
    vasData->SetMaxCols(LaneCols);
    vasData->SetMaxRows(0);
    vasData->SetColWidth(0, 4.62);
    titled(vasData, ColNo, QStringLiteral("登録№"), 5.25);
    titled(vasData, ColName, QStringLiteral("氏名"), 12);
    titled(vasData, ColShozoku, QStringLiteral("所属"), 11.62);
    titled(vasData, ColDantai, QStringLiteral("加盟"), 5.75);
    titled(vasData, ColGaku, QStringLiteral("学年"), 4.75);
    titled(vasData, ColClass, QStringLiteral("ｸﾗｽ"), 12);
    titled(vasData, ColEntry, QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑ"), 7.75);
    titled(vasData, ColTime, QStringLiteral("ﾀｲﾑ"), 7.87);
    titled(vasData, ColDoTime, QStringLiteral("同ﾀｲﾑ"), 5.37);
    titled(vasData, ColNewRec, QStringLiteral("新記録"), 7.37);
    titled(vasData, ColJiyu, QStringLiteral("事由"), 9.5);
    titled(vasData, ColShikkaku, QStringLiteral("失格泳者"), 6.75);
    // Lap columns 13–72 are titled 25m to 1500m (column 12 + i for i × 25 m); GetListUp retitles
    // and hides them per event.
    for (int i = 1; i <= 60; ++i)
        titled(vasData, 12 + i, QString::number(i * 25) + QLatin1Char('m'), i == 1 ? 6.75 : 7.12);
    // Hidden columns holding the four relay leg numbers of each lane; the leg grid shows them and
    // vasData2_Change writes them back at column 72 + leg.
    for (int k = 0; k < 4; ++k) {
        titled(vasData, ColLeg1 + k, QStringLiteral("選手") + QString::number(k + 1), 0);
        vasData->SetColHidden(ColLeg1 + k, true);
    }
    vasData->SetText(0, 0, QStringLiteral("ｺｰｽ"));
    connect(vasData, &ui::Grid::Change, this, &frmKSetOrder::vasData_Change);
    connect(vasData, &ui::Grid::KeyDown, this, [this](int* key, Qt::KeyboardModifiers) {
        // A key that vasData_KeyDown handles is set to 0 so the grid does not act on it too.
        if (vasData_KeyDown(*key))
            *key = 0;
    });
    // Every move of the cursor to another lane, by the operator or by the
    // window, moves the marker and shows that lane's legs.
    connect(vasData, &QTableWidget::currentCellChanged, this, [this](int row, int, int prevRow, int) {
        // Qt rows count from 0 while grid rows count from 1 below the title row, hence the + 1: Qt
        // row 2 is lane 3; a previous row of -1 maps to row 0, which markRow ignores.
        if (row < 0 || row == prevRow)
            return;
        markRow(vasData, prevRow + 1, kWhite);
        markRow(vasData, row + 1, vasData->hasFocus() ? kCyan : kPink);
        // Only for relays, whose leg grid then follows the lane cursor.
        if (m_table == 2)
            showLegs(row + 1);
    });
    // Double-clicking a relay lane with a 所属 text searches for that 所属.
    connect(vasData, &ui::Grid::DblClick, this, [this](int, int row) {
        if (m_table != 2 || vasData->Text(ColShozoku, row).trimmed().isEmpty())
            return;
        competition::searchFor(vasData->Text(ColShozoku, row).trimmed());
    });

    vasData2 = new ui::Grid(this);
    vasData2->setObjectName(QStringLiteral("vasData2"));
    vasData2->SetMaxCols(3);
    vasData2->SetMaxRows(4);
    vasData2->SetColWidth(0, 4.62);
    titled(vasData2, 1, QStringLiteral("登録№"), 5.25);
    titled(vasData2, 2, QStringLiteral("氏名"), 12);
    titled(vasData2, 3, QStringLiteral("学年"), 6);
    // Leg numbers are typed in column 1; the name and 学年 columns are filled by lookup.
    vasData2->SetCellType(1, -1, ui::CellType::integer(1, 99999999));
    display(vasData2, 2);
    display(vasData2, 3);
    vasData2->setEditMenuEnabled(false);
    connect(vasData2, &ui::Grid::Change, this, &frmKSetOrder::vasData2_Change);
    // A leg left with a cursor key stays where that key goes; Enter (and a
    // click elsewhere) moves on to the next leg.
    connect(vasData2, &ui::Grid::KeyDown, this, [this](int* key, Qt::KeyboardModifiers) {
        static const int cursorKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab,
                                         Qt::Key_Backtab, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
        // The flag tells vasData2_Change not to advance to the next leg after a cursor key.
        if (vasData2->ActiveCol() == 1 && std::find(std::begin(cursorKeys), std::end(cursorKeys), *key) != std::end(cursorKeys))
            m_legKeyFlag = 1;
    });

    vasData3 = new ui::Grid(this);
    vasData3->setObjectName(QStringLiteral("vasData3"));
    vasData3->SetMaxCols(9);
    vasData3->SetMaxRows(1);
    vasData3->SetColWidth(0, 4.62);
    titled(vasData3, ColNo, QStringLiteral("登録№"), 5.25);
    titled(vasData3, ColName, QStringLiteral("氏名"), 12);
    titled(vasData3, ColShozoku, QStringLiteral("所属"), 11.62);
    titled(vasData3, ColDantai, QStringLiteral("加盟"), 5.75);
    titled(vasData3, ColGaku, QStringLiteral("学年"), 4.75);
    titled(vasData3, ColClass, QStringLiteral("ｸﾗｽ"), 12);
    titled(vasData3, ColEntry, QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑ"), 7.75);
    titled(vasData3, HoketuDoTime, QStringLiteral("同ﾀｲﾑ"), 5.5);
    // The marker column is given no width and is hidden.
    vasData3->SetColWidth(HoketuMarker, 0);
    vasData3->SetColHidden(HoketuMarker, true);
    connect(vasData3, &ui::Grid::Change, this, &frmKSetOrder::vasData3_Change);
    // Delete clears the selected reserves as it clears lanes.
    connect(vasData3, &ui::Grid::KeyDown, this, [this](int* key, Qt::KeyboardModifiers) {
        // Only outside cell editing, so Delete inside an editor still edits that text.
        if (*key == Qt::Key_Delete && !vasData3->IsEditing()) {
            vasDel(vasData3);
            *key = 0;
        }
    });

    // The row marker of the leg and reserve grids follows their cursor.
    for (ui::Grid* g : {vasData2, vasData3})
        connect(g, &QTableWidget::currentCellChanged, this, [this, g](int row, int, int prevRow, int) {
            if (row < 0 || row == prevRow)
                return;
            markRow(g, prevRow + 1, kWhite);
            markRow(g, row + 1, g->hasFocus() ? kCyan : kPink);
        });

    for (ui::Grid* g : {vasData, vasData2, vasData3}) {
        connect(g, &ui::Grid::EditMode, this, [](int, int, int, bool) {});
        // The filter colours the cursor row on focus changes and sets the Edit menu for each grid.
        g->installEventFilter(this);
    }
}

// Cell formats are set per row after the row count changes, so that the new
// rows get them too.
static void laneFormats(ui::Grid* g, const QStringList& classes)
{
    // Only the number, class, time, reason, DQ-leg, lap and leg columns can be typed into; the
    // others are display columns filled by lookup.
    g->SetCellType(frmKSetOrder::ColNo, -1, ui::CellType::integer(1, 99999999));
    for (int c : {frmKSetOrder::ColName, frmKSetOrder::ColShozoku, frmKSetOrder::ColDantai, frmKSetOrder::ColGaku,
                  frmKSetOrder::ColDoTime, frmKSetOrder::ColNewRec})
        display(g, c);
    ui::CellType cls = ui::CellType::combo(classes);
    cls.keepOther = true;
    g->SetCellType(frmKSetOrder::ColClass, -1, cls);
    g->SetCellType(frmKSetOrder::ColEntry, -1, ui::CellType::edit(8));
    g->SetCellType(frmKSetOrder::ColTime, -1, ui::CellType::edit(8));
    g->SetCellType(frmKSetOrder::ColJiyu, -1, ui::CellType::combo(kJiyuItems));
    g->SetCellType(frmKSetOrder::ColShikkaku, -1, ui::CellType::combo(kShikkakuItems));
    for (int c = frmKSetOrder::ColLap1; c <= frmKSetOrder::ColLap60; ++c)
        g->SetCellType(c, -1, ui::CellType::edit(9));
    for (int c = frmKSetOrder::ColLeg1; c <= frmKSetOrder::ColLeg4; ++c)
        g->SetCellType(c, -1, ui::CellType::integer(0, 99999999));
    // Time checking applies only to the entry time, result time and lap columns.
    g->setInputCheck(timecell::check([](int col, int) {
        return col == frmKSetOrder::ColEntry || col == frmKSetOrder::ColTime
               || (col >= frmKSetOrder::ColLap1 && col <= frmKSetOrder::ColLap60);
    }));
}

// On reserve rows only the number can be typed; every other column up to 同ﾀｲﾑ is display-only.
static void reserveFormats(ui::Grid* g)
{
    g->SetCellType(frmKSetOrder::ColNo, -1, ui::CellType::integer(1, 99999999));
    for (int c = frmKSetOrder::ColName; c <= frmKSetOrder::HoketuDoTime; ++c)
        display(g, c);
}

// Loads the event of the programme list's current row at heat 1; on any early return the grids
// stay empty and m_loaded stays false.
void frmKSetOrder::Form_Load()
{
    TrapErrors(QStringLiteral("Form_Load"), [this] {
        // Activation fills m_setting, which the reference date, the 学年 option and the class flag
        // below all read.
        Form_Activate();
        // The reference date for ages is 基準日 read as yyyy/MM/dd, then as ISO, and today's date
        // when neither format parses.
        m_refDate = QDate::fromString(m_setting.基準日.trimmed(), QStringLiteral("yyyy/MM/dd"));
        if (!m_refDate.isValid())
            m_refDate = QDate::fromString(m_setting.基準日.trimmed(), Qt::ISODate);
        if (!m_refDate.isValid())
            m_refDate = QDate::currentDate();
        // With option 3 the 学年 columns show ages, so their titles change on all three grids.
        if (m_setting.iOpt[records::optGakko] == 3) {
            vasData->SetText(ColGaku, 0, QStringLiteral("年齢"));
            vasData2->SetText(3, 0, QStringLiteral("年齢"));
            vasData3->SetText(ColGaku, 0, QStringLiteral("年齢"));
        }
        // The class list is read before the lanes so laneFormats gets the class combo items.
        subComboSet();

        auto* game = dynamic_cast<frmKSetGame*>(forms::findForm(QString::fromUtf8(competition::kFrmKSetGame)));
        QTreeWidgetItem* row = game ? game->currentRow() : nullptr;
        if (!game || game->rowCount() == 0 || !row) {
            ui::MsgBox(QStringLiteral("プログラム登録を行ってください。"), ui::vbInformation);
            return;
        }
        m_uid = row->text(frmKSetGame::ColUID).trimmed().toInt();
        // The heat count is the 組 text of the programme row; a blank or non-numeric value gives 0.
        m_heats = int16_t(row->text(frmKSetGame::ColHeats).trimmed().toInt());
        {
            // Blocked so that setting the range and value does not run HScroll_Change; the range
            // is at least 1 even for 0 heats.
            QSignalBlocker block(HScroll);
            HScroll->setRange(1, std::max<int>(1, m_heats));
            HScroll->setValue(1);
        }
        m_kumi = 1;
        txtKumi->setText(QStringLiteral("1"));
        txtMax->setText(QString::number(m_heats));
        m_classes = m_setting.クラス分け;
        QString caption = QStringLiteral("ｴﾝﾄﾘｰｵｰﾀﾞｰ登録(");
        // The caption lists the row's 競技番号 through 予決, or through ｸﾗｽ when class divisions are on,
        // each preceded by a blank.
        for (int c = frmKSetGame::ColNo; c <= (m_classes ? frmKSetGame::ColClass : frmKSetGame::ColRound); ++c)
            caption += QLatin1Char(' ') + row->text(c);
        setWindowTitle(caption + QStringLiteral(" )"));

        if (!GetListUp(m_uid, m_kumi))
            return;
        if (m_table == 2)
            showLegs(1);
        subHoketu();
        vasData->SetText(0, 0, QStringLiteral("ｺｰｽ"));
        // A window that was only read and closed asks no save question.
        m_upd = m_hoketuUpd = false;
    });
}

// Sizes and places the window on its first show only.
void frmKSetOrder::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_placed)
        return;
    m_placed = true;
    // At the left edge under the programme list, as wide as the main
    // window's inner width.
    if (QWidget* frame = parentWidget(); frame && glngMainForm) {
        // The frame, not this widget, is moved and resized; its height adds the frame's own border
        // to the content height.
        frame->move(0, ui::twipsToPixels(4695));
        // Tall enough for ten lanes whole above the reserve and leg grids.
        const int grids = std::max(ui::twipsToPixels(4500), laneGridNeed(10) + ui::twipsToPixels(1700));
        const int h = HScroll->geometry().bottom() + 1 + grids;
        frame->resize(glngMainForm->innerWidth(), h + (frame->height() - height()));
    }
    // The pop-up finds this window among the open ones only once it is shown.
    if (m_loaded)
        forms::showForm(QString::fromUtf8(competition::kFrmKSetSearch), forms::Show::Shown);
}

// Makes this the window gobjOrderForm points at, reloads the meet settings and sets the class and
// 加盟/団体 columns from them.
void frmKSetOrder::Form_Activate()
{
    TrapErrors(QStringLiteral("Form_Activate"), [this] {
        competition::gobjOrderForm = this;
        if (isMinimized() || isMaximized())
            showNormal();
        if (glngMainForm && !glngMainForm->funMenuAttribute(this))
            return;
        // A failed settings read leaves the columns as they were.
        if (!records::funGetGameSetting(m_setting))
            return;
        vasData->SetColHidden(ColClass, !m_setting.クラス分け);
        // Mode 1 titles the column 加盟, mode 2 団体, and any other mode hides it, on the lane and
        // reserve grids.
        const int16_t mode = m_setting.iOpt[records::optDantai];
        for (ui::Grid* g : {vasData, vasData3}) {
            g->SetColHidden(ColDantai, false);
            if (mode == 1)
                g->SetText(ColDantai, 0, QStringLiteral("加盟"));
            else if (mode == 2)
                g->SetText(ColDantai, 0, QStringLiteral("団体"));
            else
                g->SetColHidden(ColDantai, true);
        }
        m_dantai = mode;
    });
}

// Checks the leg and reserve grids before the lane grid; with none focused, the base class
// decides.
QWidget* frmKSetOrder::activeControl() const
{
    for (ui::Grid* g : {vasData2, vasData3, vasData})
        if (g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()))
            return g;
    return IChildForm::activeControl();
}

// Each class becomes "番号:name" with trailing blanks removed, e.g. number 2 and "一般  " give "2:一般";
// a null number gives 0.
void frmKSetOrder::subComboSet()
{
    TrapErrors(QStringLiteral("subComboSet"), [this] {
        QStringList items;
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 番号,クラス名称 FROM クラス ORDER BY 番号"),
                                                  dao::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext())
            items << Nz(rs.Value(0), 0).toString() + QLatin1Char(':') + rtrim(Nz(rs.Value(1)).toString());
        rs.Close();
        // The list is replaced only after the whole read succeeds, so an error keeps the previous
        // items.
        m_classItems = items;
    });
}

// Pixel height for the given number of lane rows: frame, header and scroll bar, plus each row's
// own height when it exists and is shown, else the default row height.
int frmKSetOrder::laneGridNeed(int rows) const
{
    int h = 2 * vasData->frameWidth() + vasData->horizontalHeader()->height() +
            vasData->horizontalScrollBar()->sizeHint().height();
    const int rowH = vasData->verticalHeader()->defaultSectionSize();
    for (int r = 0; r < rows; ++r)
        h += r < vasData->rowCount() && !vasData->isRowHidden(r) ? vasData->rowHeight(r) : rowH;
    return h;
}

void frmKSetOrder::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeGrids();
}

// Lanes on top and the leg and reserve grids below, side by side (one third and two thirds of the
// width), all under the heat controls.
void frmKSetOrder::placeGrids()
{
    TrapErrors(QStringLiteral("Form_Resize"), [this] {
        const int w = ui::pixelsToTwips(width());
        const int t = ui::pixelsToTwips(HScroll->geometry().bottom() + 1);
        // The room below the heat controls, in twips.
        const int b = std::abs(ui::pixelsToTwips(height()) - t);
        // The lane grid shows its last lane whole above its scroll bar when the
        // window has the room; the reserve and leg grids take what is left.
        const int gap = b / 45;
        const int need = ui::pixelsToTwips(laneGridNeed(vasData->rowCount()));
        const int laneH = std::max(b * 28 / 45, std::min(need, b - gap - 1000));
        ui::placeTwips(vasData, 0, t, w, laneH);
        const int lowTop = t + laneH + gap;
        const int lowH = t + b - lowTop;
        ui::placeTwips(vasData2, 0, lowTop, w / 3, std::max(0, lowH));
        ui::placeTwips(vasData3, w / 3, lowTop, w - w / 3, std::max(0, lowH));
        if (w > 0) {
            // The buttons follow the right edge but stop at 3720 and 5160 twips, e.g. w = 12000
            // puts them at 6495 and 8655.
            CmdSave->move(ui::twipsToPixels(std::max(3720, w - 5505)), CmdSave->y());
            CmdEnd->move(ui::twipsToPixels(std::max(5160, w - 3345)), CmdEnd->y());
        }
    });
}

// ---- loading ------------------------------------------------------------

bool frmKSetOrder::GetListUp(int32_t lUID, int16_t iKumi)
{
    // Reads the event, its table kind, the lane count for its round and the rows of heat iKumi; an
    // error or a missing row leaves the window without that heat loaded.
    return TrapErrors(QStringLiteral("GetListUp"), [&]() -> bool {
        dao::Recordset pg = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM プログラム WHERE UID = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{lUID});
        if (pg.IsEOF()) {
            ShowErrText(QStringLiteral("GetListUp"), kNoProgramme);
            return false;
        }
        m_yoketu = Nz(pg[QStringLiteral("予決")]).toString().trimmed();
        m_sex = int16_t(pg[QStringLiteral("性別")].toInt());
        m_kind = rtrim(Nz(pg[QStringLiteral("種目")]).toString());
        m_dis = Nz(pg[QStringLiteral("距離")]).toString();
        m_class = int16_t(Nz(pg[QStringLiteral("クラス番号")], 0).toInt());
        pg.Close();
        bool ok = false;
        // "100m" gives 100; a distance that is not a number raises a type-mismatch error, which
        // TrapErrors reports.
        m_distance = int16_t(QString(m_dis).remove(QLatin1Char('m')).trimmed().toInt(&ok));
        if (!ok)
            throw vb::Error(13, QStringLiteral("型が一致しません。"));

        // The 種目's iTable selects the field set: 2 reads relay fields and shows the leg grid; a
        // null iTable counts as 1.
        dao::Recordset st = gdbMeet.OpenRecordset(QStringLiteral("SELECT iTable FROM mt1100 WHERE RTrim(sKind) = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{m_kind});
        if (st.IsEOF()) {
            ShowErrText(QStringLiteral("GetListUp"), QStringLiteral("存在しない種目が選択されています。このDBは使用できません。"));
            return false;
        }
        m_table = int16_t(Nz(st.Value(0), 1).toString().trimmed().toInt());
        st.Close();
        vasData2->setVisible(m_table == 2);

        dao::Recordset ts = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenSnapshot);
        if (ts.IsEOF()) {
            ShowErrText(QStringLiteral("GetListUp"), kNoSetting);
            return false;
        }
        m_classes = Nz(ts[QStringLiteral("クラス分け")], 0).toInt() != 0;
        // Default 3 when null, which hides the 加盟/団体 text in fillLoadedRow.
        m_dantai = int16_t(Nz(ts[QStringLiteral("団体名")], 3).toInt());
        m_shozoku = int16_t(Nz(ts[QStringLiteral("選手使用所属")], 1).toInt());
        // The lane count depends on the round: 準決勝 falls back to 8 when null, an unknown round
        // takes 10, and a null count for any other round raises error 94.
        QVariant lanes;
        if (m_yoketu == QStringLiteral("予選"))
            lanes = ts[QStringLiteral("使用水路予選")];
        else if (m_yoketu == QStringLiteral("準決勝"))
            lanes = Nz(ts[QStringLiteral("使用水路準決勝")], 8);
        else if (m_yoketu == QStringLiteral("決勝") || m_yoketu == QStringLiteral("Ａ決勝") ||
                 m_yoketu == QStringLiteral("Ｂ決勝"))
            lanes = ts[QStringLiteral("使用水路決勝")];
        else if (m_yoketu == QStringLiteral("タイム決勝"))
            lanes = ts[QStringLiteral("使用水路タイム決勝")];
        else
            lanes = 10;
        ts.Close();
        if (lanes.isNull())
            throw vb::Error(94, QStringLiteral("Null の使い方が不正です。"));
        // At most 10 lanes; a negative count gives none.
        const int laneCount = std::clamp(lanes.toInt(), 0, 10);
        m_lapStep = 25;
        // distance / 25 + 1, e.g. 100 m gives 5 and 50 m gives 3.
        m_lapCount = int16_t(std::lround(double(m_distance) / m_lapStep + 1));

        for (int i = 1; i <= 60; ++i) {
            vasData->SetText(12 + i, 0, i <= m_lapCount ? QString::number(i * 25) + QLatin1Char('m') : QString());
            // Columns for i below m_lapCount stay visible, so 100 m shows 25m–100m; column i = 5
            // gets the title 125m but is hidden.
            vasData->SetColHidden(12 + i, i >= m_lapCount);
        }
        vasData->SetReDraw(false);
        // Clearing to zero first drops the previous heat's text before the new count of lanes is
        // set.
        vasData->SetMaxRows(0);
        vasData->SetMaxRows(laneCount);
        // The lane grid's height depends on its row count, so the layout is redone before filling.
        placeGrids();
        laneFormats(vasData, m_classItems);
        for (int r = 1; r <= laneCount; ++r)
            vasData->SetText(0, r, QString::number(r));
        m_kumi = iKumi;
        // The rows shown are the rows a later save compares with: read once.
        m_stored.clear();
        dao::Recordset rs = gdbMeet.OpenRecordset(heatRowsSql(m_shozoku), dao::dbOpenSnapshot,
                                                  dao::Params{lUID, iKumi, 1, laneCount});
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int n = rs[QStringLiteral("水路")].toInt();
            if (n < 1 || n > laneCount)
                continue;
            fillLoadedRow(vasData, n, rs, false);
            m_stored.put(laneKey(iKumi, n), storedText(rs));
        }
        rs.Close();
        if (competition::afterLanesReadHook())
            competition::afterLanesReadHook()();
        vasData->SetReDraw(true);
        takeShownLanes();
        m_loaded = true;
        return true;
    });
}

// The columns the lane and reserve loaders share, from a row of heatRowsSql.
void frmKSetOrder::fillLoadedRow(ui::Grid* g, int n, const dao::Recordset& rs, bool reserve)
{
    // Relays read the fields ending in 2, individual events those ending in 1, e.g. 名称2 or 名称1.
    const char t = m_table == 2 ? '2' : '1';
    const auto field = [&](const char* name) { return rs[QString::fromUtf8(name) + QLatin1Char(t)]; };
    // A 選手番号 of 0 or null shows an empty number cell, which marks an empty lane.
    const int32_t number = Nz(rs[QStringLiteral("選手番号")], 0).toInt();
    g->SetText(ColNo, n, number != 0 ? QString::number(number) : QString());
    g->SetText(ColName, n, Nz(field("名称")).toString());
    g->SetText(ColShozoku, n, Nz(field("所属名")).toString());
    g->SetText(ColDantai, n, m_dantai == 1 ? Nz(field("加盟")).toString()
                             : m_dantai == 2 ? Nz(field("団体")).toString() : QString());
    if (m_table == 2) {
        // With the age option, a relay shows the value funCalcYear_Team gives for its four legs,
        // right-justified to three places; a reserve with 0 shows blank.
        if (m_setting.iOpt[records::optGakko] == 3) {
            const int16_t sum = records::funCalcYear_Team(
                m_refDate, Nz(rs[QStringLiteral("第１泳者")], 0).toInt(), Nz(rs[QStringLiteral("第２泳者")], 0).toInt(),
                Nz(rs[QStringLiteral("第３泳者")], 0).toInt(), Nz(rs[QStringLiteral("第４泳者")], 0).toInt());
            g->SetText(ColGaku, n, reserve && sum == 0 ? QString() : QString::number(sum).rightJustified(3));
        } else {
            const QString school = Nz(rs[QStringLiteral("学校2")]).toString();
            g->SetText(ColGaku, n, rtrim(school).isEmpty() ? QString() : school);
        }
    } else {
        // Individual events show 学年 according to the school option (see gakuText).
        g->SetText(ColGaku, n, gakuText(Nz(rs[QStringLiteral("学校1")]).toString(), rs[QStringLiteral("学年1")],
                                        rs[QStringLiteral("生年月日")]));
    }
    // An empty lane is stored with class 0; it shows no class.
    if (m_classes && number != 0)
        g->SetText(ColClass, n, Nz(rs[QStringLiteral("クラス番号")], 0).toString() + QLatin1Char(':') +
                                    rtrim(Nz(rs[QStringLiteral("クラス名称")]).toString()));
    // An empty entry time falls back to 予選タイム.
    QString seed = Nz(rs[QStringLiteral("エントリータイム")]).toString();
    if (seed.trimmed().isEmpty())
        seed = Nz(rs[QStringLiteral("予選タイム")]).toString();
    g->SetText(ColEntry, n, timeShown(seed));
    // Reserve rows have no result columns; only 同ﾀｲﾑ is filled.
    if (reserve) {
        g->SetText(HoketuDoTime, n, Nz(rs[QStringLiteral("引継タイム１")]).toString());
        return;
    }
    g->SetText(ColTime, n, timeShown(Nz(rs[QStringLiteral("ゴール")]).toString()));
    g->SetText(ColDoTime, n, Nz(rs[QStringLiteral("引継タイム１")]).toString());
    g->SetText(ColNewRec, n, Nz(rs[QStringLiteral("新記録印刷マーク")]).toString());
    const int jiyu = Nz(rs[QStringLiteral("事由入力ステータス")], 0).toInt();
    // Values 1 to 4 select a 事由 item; 0 or out-of-range values leave no item selected.
    g->SetComboIndex(ColJiyu, n, jiyu > 0 && jiyu < kJiyuItems.size() ? jiyu : -1);
    const int dq = Nz(rs[QStringLiteral("失格泳者")], 0).toInt();
    g->SetComboIndex(ColShikkaku, n, dq > 0 && dq < kShikkakuItems.size() ? dq : -1);
    // Laps are stored in three fields of 20 slots of 9 characters each: lap 21 is field 2 at
    // offset 0, lap 25 field 2 at offset 36.
    const QString laps[3] = {Nz(rs[QStringLiteral("ラップ１")]).toString(), Nz(rs[QStringLiteral("ラップ２")]).toString(),
                             Nz(rs[QStringLiteral("ラップ３")]).toString()};
    for (int i = 1; i < m_lapCount && i <= 60; ++i) {
        const QString slot = laps[(i - 1) / 20].mid(((i - 1) % 20) * 9, 9);
        // A slot of 99:99.99 shows blank, and # characters show as 0.
        g->SetText(12 + i, n, slot.trimmed() == QStringLiteral("99:99.99") ? QString()
                                                                           : QString(slot).replace(u'#', u'0'));
    }
    // The lap at the full distance is shown too (its column is the last visible).
    for (int k = 0; k < 4; ++k) {
        // Every lane's four leg cells are written, with 0 for a missing leg.
        const int32_t leg = Nz(rs[legField(k)], 0).toInt();
        g->SetText(ColLeg1 + k, n, QString::number(leg));
    }
}

// School option 1: the mt1300 short name plus the grade (grade 0 omitted), blank when no name is
// found; option 2: grade plus 年; option 3: age at the reference date, right-justified to three
// places; any other option: blank.
QString frmKSetOrder::gakuText(const QString& school, const QVariant& grade, const QVariant& birth) const
{
    const int16_t g = int16_t(Nz(grade, 0).toInt());
    switch (m_setting.iOpt[records::optGakko]) {
    case 1: {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT sGakuR FROM mt1300 WHERE sGaku = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{school.trimmed()});
        QString out;
        if (!rs.IsEOF() && !rs.Value(0).isNull())
            out = rs.Value(0).toString() + (g != 0 ? QString::number(g) : QString());
        rs.Close();
        return out;
    }
    case 2: return g != 0 ? QString::number(g) + QStringLiteral("年") : QString();
    case 3: {
        const QDate d = dateOf(birth);
        return d.isValid() ? QString::number(records::funAge(d, m_refDate)).rightJustified(3) : QString();
    }
    default: return QString();
    }
}

// The leg row is cleared first, so a lane with no number for that leg shows an empty row; a number
// not in 選手マスター shows with no name.
void frmKSetOrder::subSensyu(int laneCol, int laneRow, int leg)
{
    TrapErrors(QStringLiteral("subSensyu"), [&] {
        vasData2->ClearRange(1, leg, 3, leg);
        const QString text = vasData->Text(laneCol, laneRow).trimmed();
        const int32_t number = text.toInt();
        if (text.isEmpty() || number == 0)
            return;
        vasData2->SetText(1, leg, QString::number(number));
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 氏名, 学校, 生年月日, 学年 FROM 選手マスター WHERE 選手番号 = ?"), dao::dbOpenSnapshot,
            dao::Params{number});
        if (!rs.IsEOF()) {
            vasData2->SetText(2, leg, Nz(rs.Value(0)).toString());
            vasData2->SetText(3, leg, gakuText(Nz(rs.Value(1)).toString(), rs.Value(3), rs.Value(2)));
        }
        rs.Close();
    });
}

// m_legLane records the lane, and vasData2_Change writes edits back to that lane's hidden leg
// columns.
void frmKSetOrder::showLegs(int laneRow)
{
    m_legLane = laneRow;
    for (int k = 1; k <= 4; ++k)
        subSensyu(ColLeg1 + k - 1, laneRow, k);
}

bool frmKSetOrder::reserveRowsShown() const
{
    return !vasData3->isHidden();
}

// Reserves are hidden for 予選, タイム決勝, スイムオフ and semifinal heats other than 1, and for 決勝 and Ａ決勝
// when the same sex, 種目, distance (and class) also has a Ｂ決勝.
void frmKSetOrder::subHoketu()
{
    TrapErrors(QStringLiteral("subHoketu"), [this] {
        // Cleared first so a hidden grid keeps no rows from the previous heat.
        vasData3->SetMaxRows(0);
        const QString& y = m_yoketu;
        if (y == QStringLiteral("予選") || y == QStringLiteral("タイム決勝") || y == QStringLiteral("スイムオフ") ||
            (y == QStringLiteral("準決勝") && m_kumi != 1)) {
            vasData3->setVisible(false);
            return;
        }
        if (y == QStringLiteral("決勝") || y == QStringLiteral("Ａ決勝")) {
            QString sql = QStringLiteral("SELECT UID FROM プログラム WHERE 性別 = ? AND Trim(予決) = 'Ｂ決勝' "
                                         "AND RTrim(種目) = ? AND RTrim(距離) = ?");
            dao::Params p{m_sex, m_kind, rtrim(m_dis)};
            if (m_classes) {
                sql += QStringLiteral(" AND クラス番号 = ?");
                p.add(m_class);
            }
            dao::Recordset b = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, p);
            const bool hasB = !b.IsEOF();
            b.Close();
            if (hasB) {
                vasData3->setVisible(false);
                return;
            }
        }
        vasData3->setVisible(true);
        dao::Recordset rs = gdbMeet.OpenRecordset(heatRowsSql(m_shozoku), dao::dbOpenSnapshot,
                                                  dao::Params{m_uid, 1, 50, 32767});
        int n = 0;
        QStringList stored;
        vasData3->SetMaxRows(1);
        reserveFormats(vasData3);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            ++n;
            // The grid grows by one row per reserve, and formats are re-applied so the new row
            // gets them; after n reserves there are n + 1 rows, the last left blank for typing.
            vasData3->SetMaxRows(n + 1);
            reserveFormats(vasData3);
            vasData3->SetText(0, n, QString::number(n));
            fillLoadedRow(vasData3, n, rs, true);
            stored << rs[QStringLiteral("水路")].toString() + QLatin1Char(':') + storedText(rs);
        }
        rs.Close();
        // The reserves are stored as one text: each row's 水路 and stored text, joined with the 0x1e
        // separator.
        m_stored.put(reservesKey(), stored.join(QChar(0x1e)));
    });
}

// ---- keys, changes ----------------------------------------------------------

void frmKSetOrder::markRow(ui::Grid* g, int row, const QColor& c)
{
    // Only the number cell is coloured; row numbers outside 1..MaxRows, such as 0 for no previous
    // row, are ignored.
    if (row >= 1 && row <= g->MaxRows())
        g->SetBackColor(ColNo, row, c);
}

bool frmKSetOrder::eventFilter(QObject* o, QEvent* e)
{
    // The heat box taking the focus selects its heat, so a typed heat replaces it.
    if (o == txtKumi && e->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(txtKumi, [this] { subTextSelect(txtKumi); }, Qt::QueuedConnection);
    auto* g = qobject_cast<ui::Grid*>(o);
    if (g && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        markRow(g, g->ActiveRow(), e->type() == QEvent::FocusIn ? kCyan : kPink);
    // Each grid sets the Edit menu for itself: the lane grid copies, pastes
    // and deletes, the reserve grid takes every command, the leg grid none.
    if (g && e->type() == QEvent::FocusIn && glngMainForm) {
        if (g == vasData)
            glngMainForm->setEditMenu(true, true, true, false, true, false, false);
        else if (g == vasData2)
            glngMainForm->setEditMenu(false, false, false, false, false, false, false);
        else
            glngMainForm->setEditMenu(true, true, true, true, true, true, true);
    }
    // Focus and edit-menu handling never consume the event.
    return QWidget::eventFilter(o, e);
}

// Returns true when the key was handled here and the grid must not act on it.
bool frmKSetOrder::vasData_KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter moves to the legs only for relays, with the leg grid shown and the cursor left of
        // the class column.
        if (m_table == 2 && vasData2->isVisible() && vasData->ActiveCol() < ColClass) {
            // The legs are typed from the first one on, whichever leg the
            // grid was left at for another team.
            const auto toLegs = [this] {
                vasData2->SetActiveCell(1, 1);
                vasData2->setFocus();
                markRow(vasData, vasData->ActiveRow(), kPink);
            };
            // A number being typed is taken by the grid's own Enter first.
            if (vasData->IsEditing()) {
                // Returning false lets the grid finish the edit with this Enter; the move to the
                // legs then runs from the event loop.
                QTimer::singleShot(0, this, toLegs);
                return false;
            }
            toLegs();
            return true;
        }
        return false;
    }
    // Delete outside cell editing clears the selection instead of a single character.
    if (key == Qt::Key_Delete && !vasData->IsEditing()) {
        vasDel();
        return true;
    }
    return false;
}

// Clears the selected block of the given grid (the lane grid by default), skipping locked and
// display-only cells, and marks the matching change flag.
void frmKSetOrder::vasDel(ui::Grid* g)
{
    if (!g)
        g = vasData;
    bool& changed = g == vasData3 ? m_hoketuUpd : m_upd;
    int c1 = g->SelBlockCol(), c2 = g->SelBlockCol2(), r1 = g->SelBlockRow(), r2 = g->SelBlockRow2();
    // With no block selected, all columns are cleared, and likewise all rows.
    if (c1 < 1 || c2 == -1) {
        c1 = 1;
        c2 = g->MaxCols();
    }
    if (r1 < 1 || r2 == -1) {
        r1 = 1;
        r2 = g->MaxRows();
    }
    for (int c = c1; c <= c2; ++c)
        for (int r = r1; r <= r2; ++r) {
            if (g->Lock(c, r) || g->GetCellType(c, r).kind == ui::CellKind::Static)
                continue;
            g->SetText(c, r, QString());
            changed = true;
        }
    // Any row whose number is now blank is cleared whole, display columns included, so no name
    // stays without a number.
    for (int r = 1; r <= g->MaxRows(); ++r)
        if (g->Text(ColNo, r).trimmed().isEmpty()) {
            g->ClearRange(1, r, g->MaxCols(), r);
            // A reserve taken out goes as the Edit menu's delete takes it: its
            // row is hidden and not stored; the last row stays to type into.
            if (g == vasData3 && r < g->MaxRows())
                g->SetRowHidden(r, true);
        }
}

// Every change marks the lanes as changed, then checks duplicates, looks up a typed number, keeps
// the time and the finish lap in step, and recomputes the new-record mark.
void frmKSetOrder::vasData_Change(int col, int row)
{
    TrapErrors(QStringLiteral("vasData_Change"), [&] {
        m_upd = true;
        ui::Grid* g = vasData;
        const QString number = g->Text(ColNo, row).trimmed();
        // A number already used by another lane of this heat is refused, and the whole row is
        // cleared; other heats and reserves are not checked.
        if (col == ColNo && !number.isEmpty()) {
            for (int r = 1; r <= g->MaxRows(); ++r) {
                if (r != row && g->Text(ColNo, r).trimmed() == number) {
                    ui::MsgBox(QStringLiteral("その選手はすでにエントリーされています"), ui::vbInformation);
                    g->ClearRange(1, row, g->MaxCols(), row);
                    g->setFocus();
                    g->SetActiveCell(ColNo, row);
                    competition::gblnSearchPicked = 0;
                    return;
                }
            }
        }
        // The finish lap's column: 100 m gives 12 + 5 − 1 = 16, the 100m column.
        const int finishCol = 12 + m_lapCount - 1;
        if (col == ColNo) {
            // A new swimmer clears 同ﾀｲﾑ; when GetSensyuListUp returns false the rest of the
            // handling is skipped.
            g->SetText(ColDoTime, row, QString());
            if (!GetSensyuListUp(row, g))
                return;
        } else if (col == ColEntry || col == ColTime || (col >= ColLap1 && col <= ColLap60)) {
            QString text = g->Text(col, row);
            // With 事由 1–3 selected, a typed result time is cleared.
            if (col == ColTime && g->ComboIndex(ColJiyu, row) >= 1 && g->ComboIndex(ColJiyu, row) <= 3) {
                g->SetText(ColTime, row, QString());
            } else if (funTimeCheck(text) != 0) {
                if (col == ColTime && !g->Text(finishCol, row).trimmed().isEmpty())
                    g->SetText(ColTime, row, g->Text(finishCol, row));
                else
                    g->SetText(col, row, QString());
                ui::MsgBox(QStringLiteral("入力範囲外です。"), ui::vbInformation, QStringLiteral("タイム入力チェック"));
                g->SetActiveCell(col - 1, row);
                g->setFocus();
            } else {
                g->SetText(col, row, text);
                // The result time and the finish-distance lap are kept equal in both directions.
                if (col == ColTime && finishCol >= ColLap1)
                    g->SetText(finishCol, row, text);
                if (col == finishCol)
                    g->SetText(ColTime, row, text);
            }
        }
        // The new-record mark is cleared and worked out again on each change, and only for a row
        // with both a number and a time.
        g->SetText(ColNewRec, row, QString());
        const int32_t no = g->Text(ColNo, row).trimmed().toInt();
        const QString time = rtrim(g->Text(ColTime, row));
        if (no != 0 && !time.trimmed().isEmpty()) {
            // The class is the number before ':' in the class cell, e.g. "3:一般" gives 3, or the
            // event's class without class divisions.
            const int16_t cls = m_classes ? int16_t(g->Text(ColClass, row).section(QLatin1Char(':'), 0, 0).toInt())
                                          : m_class;
            QString print, board;
            // The time is right-justified to 8 characters for funNewMoji; only its print text is
            // shown.
            if (funNewMoji(no, time.rightJustified(8), cls, print, board))
                g->SetText(ColNewRec, row, print);
        }
        // After a number picked from the search pop-up, the cursor moves to the next lane's number
        // cell, unless this is the last lane.
        if (competition::gblnSearchPicked == -1 && row < g->MaxRows())
            g->SetActiveCell(ColNo, row + 1);
        competition::gblnSearchPicked = 0;
        // For relays, a lane with a 所属 text passes it to the search pop-up.
        if (m_table == 2 && !g->Text(ColShozoku, row).trimmed().isEmpty())
            competition::searchFor(g->Text(ColShozoku, row).trimmed());
    });
}

void frmKSetOrder::vasData2_Change(int col, int row)
{
    TrapErrors(QStringLiteral("vasData2_Change"), [&] {
        // Leg edits count as lane changes, as the leg numbers live in the lane grid's hidden
        // columns.
        m_upd = true;
        if (col != 1)
            return;
        // The lane whose legs the grid shows.
        const int lane = m_legLane;
        const QString typed = vasData2->Text(1, row).trimmed();
        bool isNumber = false;
        // An empty entry, or one that reads as 0, clears the leg; anything that does not parse as
        // a number is refused.
        const int32_t n = typed.isEmpty() ? 0 : typed.toInt(&isNumber);
        // Puts back the number held in the lane's leg column, so a refused entry shows the
        // previous leg.
        const auto restore = [&] {
            vasData2->setFocus();
            const int32_t before = vasData->Text(72 + row, lane).trimmed().toInt();
            vasData2->SetText(1, row, before != 0 ? QString::number(before) : QString());
        };
        if (n == 0 && (typed.isEmpty() || isNumber)) {
            vasData2->ClearRange(1, row, 3, row);
            if (lane >= 1)
                vasData->SetText(72 + row, lane, QString());
            return;
        }
        if (!isNumber) {
            ui::MsgBox(QStringLiteral("入力された登録番号は存在しません。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
            restore();
            return;
        }
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 氏名, 学校, 学年, 性別, 生年月日 FROM 選手マスター WHERE 選手番号 = ?"),
            dao::dbOpenSnapshot, dao::Params{n});
        if (rs.IsEOF()) {
            rs.Close();
            ui::MsgBox(QStringLiteral("入力された登録番号は存在しません。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
            restore();
            return;
        }
        // The swimmer's 性別 must equal the event's, except for an event whose 性別 is 3.
        if (m_sex != 3 && Nz(rs.Value(3), 0).toInt() != m_sex) {
            rs.Close();
            ui::MsgBox(QStringLiteral("性別が一致しません。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
            restore();
            return;
        }
        // The accepted number goes into the lane's hidden leg column, which is what the lane grid
        // keeps.
        if (lane >= 1)
            vasData->SetText(72 + row, lane, QString::number(n));
        vasData2->SetText(2, row, Nz(rs.Value(0)).toString());
        vasData2->SetText(3, row, gakuText(Nz(rs.Value(1)).toString(), rs.Value(2), rs.Value(4)));
        rs.Close();
        // After a cursor key the cursor stays where the key took it.
        if (m_legKeyFlag) {
            m_legKeyFlag = 0;
            return;
        }
        // Otherwise the cursor advances to the next leg, stopping at leg 4.
        if (row < 4) {
            markRow(vasData2, row, kWhite);
            vasData2->SetActiveCell(1, row + 1);
            markRow(vasData2, row + 1, kCyan);
        }
        m_legKeyFlag = 0;
    });
}

void frmKSetOrder::vasData3_Change(int col, int row)
{
    TrapErrors(QStringLiteral("vasData3_Change"), [&] {
        m_hoketuUpd = true;
        // Typing into the last row adds a new blank row below it, so there is always an empty row
        // to type the next reserve into.
        if (row == vasData3->MaxRows() && !vasData3->Text(col, row).trimmed().isEmpty()) {
            vasData3->SetMaxRows(row + 1);
            reserveFormats(vasData3);
            vasData3->SetText(0, row + 1, QString::number(row + 1));
        }
        // A new number clears 同ﾀｲﾑ and looks the swimmer up.
        if (col == ColNo) {
            vasData3->SetText(HoketuDoTime, row, QString());
            GetSensyuListUp(row, vasData3);
        }
    });
}

// ---- heats, saving, closing ---------------------------------------------

void frmKSetOrder::HScroll_Change(int value)
{
    // The guard stops the re-entry that setting the value back would cause, and moving to the heat
    // already shown does nothing.
    if (m_inHeatChange || value == m_kumi)
        return;
    m_inHeatChange = true;
    // Puts the scroll bar and the heat box back to the current heat without running this handler
    // again.
    const auto back = [this] {
        QSignalBlocker block(HScroll);
        HScroll->setValue(m_kumi);
        txtKumi->setText(QString::number(m_kumi));
    };
    TrapErrors(QStringLiteral("HScroll_Change"), [&] {
        // With unsaved lanes or reserves, Cancel or a failed save keeps the current heat, Yes
        // saves first, and No discards the changes.
        if (m_upd || m_hoketuUpd) {
            const int answer = ui::MsgBox(kChangedQuestion, ui::vbYesNoCancel, QStringLiteral("Warning"));
            if (answer == ui::vbCancel) {
                back();
                return;
            }
            if (answer == ui::vbYes) {
                if (!SaveData()) {
                    back();
                    return;
                }
            } else {
                m_upd = m_hoketuUpd = false;
            }
            vasData->setFocus();
        }
        m_kumi = int16_t(value);
        txtKumi->setText(QString::number(m_kumi));
        if (!GetListUp(m_uid, m_kumi))
            return;
        if (m_table == 2)
            showLegs(1);
        // Reserves are reloaded too, since their visibility for a semifinal depends on the heat.
        subHoketu();
    });
    // Reset after TrapErrors returns, so an error does not leave heat changes blocked.
    m_inHeatChange = false;
}

void frmKSetOrder::txtKumi_LostFocus()
{
    bool ok = false;
    // A typed "2.7" gives heat 2; text that does not parse, or a heat outside 1..m_heats, puts the
    // current heat back.
    const double v = txtKumi->text().trimmed().toDouble(&ok);
    const int heat = ok ? int(std::floor(v)) : 0;
    if (ok && heat >= HScroll->minimum() && heat <= m_heats && heat <= HScroll->maximum()) {
        if (heat != m_kumi)
            HScroll->setValue(heat);
        else
            txtKumi->setText(QString::number(m_kumi));
    } else {
        txtKumi->setText(QString::number(m_kumi));
    }
}

void frmKSetOrder::CmdSave_Click()
{
    // The confirmation appears only when SaveData succeeds.
    if (SaveData())
        ui::MsgBox(QStringLiteral("入力内容を保存しました"), ui::vbInformation);
}

void frmKSetOrder::CmdEnd_Click()
{
    close();
}

void frmKSetOrder::closeEvent(QCloseEvent* e)
{
    // Cancel, or Yes with a failed save, keeps the window open with its changes; No clears both
    // flags so they report nothing unsaved afterwards.
    if (m_upd || m_hoketuUpd) {
        const int answer = ui::MsgBox(kChangedQuestion, ui::vbYesNoCancel, QStringLiteral("Warning"));
        if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveData())) {
            e->ignore();
            return;
        }
        if (answer == ui::vbNo)
            m_upd = m_hoketuUpd = false;
    }
    e->accept();
    if (competition::gobjOrderForm == this)
        competition::gobjOrderForm = nullptr;
    // The search pop-up belongs to this window and closes with it.
    forms::closeForms(QString::fromUtf8(competition::kFrmKSetSearch));
}
