/*
 * Lists the programme events of one meet day, optionally narrowed to a half-day and a side, and
 * computes each event's duration and start time from the grids of frmSetProgTime. It then writes
 * those start times into the プログラム table. The combo handlers store the filters, CmdLoad_Click
 * builds the query with funTableSql, fills sprTable in funTableLoad, then subCalc sets durations
 * and chains start times down from row 1. Edits to a duration or a start rechain the following
 * rows, and a typed start pins its row. CmdSave_Click reruns the stored query, matches rows to
 * UIDs by event number, writes under LOCK_PROGRAM, reads the values back and hands them to an open
 * frmMasProgram.
 */
#include "programme/frmSetProgTimeTable.h"

#include "core/app/forms.h"
#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "core/records/gamesetting.h"
#include "core/text/bytetext.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/ui/grid.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "programme/cellinput.h"
#include "programme/frmMasProgram.h"
#include "programme/frmSetProgTime.h"
#include "programme/progtimecalc.h"

#include <QCheckBox>
#include <QShowEvent>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/fkeys.h"

namespace {

// This is the background of the locked columns. Editable columns get a default QColor.
const QColor kGrey(192, 192, 192);
const QString kNoRows = QStringLiteral("プログラムが登録されていないため項目が表示できません。");
const QString kNoRowsTitle = QStringLiteral("プログラム登録データ未検出");

// Codes 1, 2 and 3 map to a name. Any other code, including null (read as 0), gives four blanks.
QString sexName(const QVariant& v)
{
    switch (Nz(v, 0).toInt()) {
    case 1: return QStringLiteral("男子");
    case 2: return QStringLiteral("女子");
    case 3: return QStringLiteral("混合");
    default: return QStringLiteral("    ");
    }
}

} // namespace

// m_settings is the settings form that supplies the per-heat and start grids. It is tested for
// null before each use.
frmSetProgTimeTable::frmSetProgTimeTable(frmSetProgTime* settings, QWidget* parent)
    : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("frmSetProgTimeTable"));
    setWindowTitle(QStringLiteral("ﾌﾟﾛｸﾞﾗﾑﾀｲﾑ設定一覧"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    auto label = [this](const QString& text, int l, int t, int w, int h) {
        auto* lb = new QLabel(text, this);
        ui::placeTwips(lb, l, t, w, h);
        return lb;
    };
    // Each filter has its caption at top 120 and the combo box at top 400 in the same column l.
    auto combo = [this, &label](const char* name, const char* caption, int l) {
        label(QString::fromUtf8(caption), l, 120, 1500, 255);
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromUtf8(name));
        c->setEditable(false);
        ui::placeTwips(c, l, 400, 1500, 330);
        return c;
    };
    auto button = [this](const char* name, const char* caption, int l, int t) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        ui::placeTwips(b, l, t, 1600, 450);
        return b;
    };
    CbxDate = combo("CbxDate", "日　程", 120);
    CbxAmPm = combo("CbxAmPm", "午前/午後", 1740);
    CbxSide = combo("CbxSide", "競技面", 3360);
    CmdLoad = button("CmdLoad", "計算開始 (F5)", 5000, 300);
    label(QStringLiteral("「所持」の秒が30秒以上ある場合、１分に切り上げて「計算時間」に加算されます。"), 120, 850, 9300,
          255);

    sprTable = new ui::Grid(this);
    sprTable->setObjectName(QStringLiteral("sprTable"));
    sprTable->setEditMenuEnabled(false);
    ui::placeTwips(sprTable, 120, 1150, 9300, 5700);

    // The mode stands between the brackets in a box of its own, wide enough
    // for either mode in the bold face.
    LblHeader = label(QStringLiteral("　計算方式　［"), 120, 7050, 0, 360);
    // The widths start at 0 and are set by the loop below.
    LblCalcMode = label(QString(), 0, 7050, 0, 360);
    auto* closing = label(QStringLiteral("］"), 0, 7050, 0, 360);
    LblHeader->setObjectName(QStringLiteral("LblHeader"));
    LblCalcMode->setObjectName(QStringLiteral("LblCalcMode"));
    LblCalcMode->setAlignment(Qt::AlignCenter);
    // The three labels are laid out left to right from LblHeader's x, each as wide as its text
    // plus 2 pixels. LblCalcMode takes the wider of its two texts, so the closing bracket stays
    // put whichever mode is shown.
    int x = LblHeader->x();
    for (QLabel* l : {LblHeader, LblCalcMode, closing}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(12);
        l->setFont(f);
        const QFontMetrics fm(f);
        const int w = l == LblCalcMode ? std::max(fm.horizontalAdvance(QStringLiteral("エントリー取込")),
                                                  fm.horizontalAdvance(QStringLiteral("　手 動 設 定　")))
                                       : fm.horizontalAdvance(l->text());
        l->setGeometry(x, l->y(), w + 2, l->height());
        x += w + 2;
    }
    CmdSave = button("CmdSave", "保存 (F10)", 6100, 7000);
    CmdCancel = button("CmdCancel", "終了 (F9)", 7800, 7000);

    connect(CmdLoad, &QPushButton::clicked, this, &frmSetProgTimeTable::CmdLoad_Click);
    connect(CmdSave, &QPushButton::clicked, this, &frmSetProgTimeTable::CmdSave_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmSetProgTimeTable::CmdCancel_Click);
    connect(CbxDate, &QComboBox::currentIndexChanged, this, &frmSetProgTimeTable::CbxDate_Click);
    connect(CbxAmPm, &QComboBox::currentIndexChanged, this, &frmSetProgTimeTable::CbxAmPm_Click);
    connect(CbxSide, &QComboBox::currentIndexChanged, this, &frmSetProgTimeTable::CbxSide_Click);
    connect(sprTable, &ui::Grid::Change, this, &frmSetProgTimeTable::sprTable_Change);
    connect(sprTable, &ui::Grid::KeyDown, this, &frmSetProgTimeTable::sprTable_KeyDown);
    ui::installKeyPreview(this, [this](QKeyEvent* e) { return formKeyDown(e->key()); });

    Form_Load();
}

frmSetProgTimeTable::~frmSetProgTimeTable() = default;

void frmSetProgTimeTable::Form_Load()
{
    try {
        // The combos are filled before the grid is shaped, and subComboSet already needs
        // m_settings.
        subFormSize();
        subComboSet();
        subTableGridInit(1);
        // The mode is read from chkCalcType only here. Toggling the box later changes nothing
        // until a new window is opened, and a null m_settings means manual mode.
        m_entryMode = m_settings && m_settings->chkCalcType->isChecked();
        LblCalcMode->setText(m_entryMode ? QStringLiteral("エントリー取込") : QStringLiteral("　手 動 設 定　"));
        m_upd = false;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("Form_Load"), e);
    }
}

void frmSetProgTimeTable::subFormSize()
{
    setFixedSize(ui::twipsToPixels(9700), ui::twipsToPixels(8000));
}

bool frmSetProgTimeTable::formKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F5: CmdLoad_Click(); return true;
    case Qt::Key_F10: CmdSave_Click(); return true;
    case Qt::Key_F9: CmdCancel_Click(); return true;
    default: return false;
    }
}

bool frmSetProgTimeTable::classesOn()
{
    // A fresh copy each time: the meet conditions may have changed meanwhile.
    records::typGameSetting setting;
    // The setting is read again on every call. If reading fails, classes count as off.
    return records::funGetGameSetting(setting) && setting.クラス分け;
}

void frmSetProgTimeTable::subComboSet()
{
    // The change signals are blocked while filling. The three handlers are called once explicitly
    // at the end.
    const QSignalBlocker b1(CbxDate), b2(CbxAmPm), b3(CbxSide);
    CbxDate->clear();
    CbxAmPm->clear();
    CbxSide->clear();
    // One day per two rows of the settings start grid, so a 3-day meet gives 6 rows and 3 items.
    const int days = m_settings ? m_settings->sprStart->MaxRows() / 2 : 0;
    for (int n = 1; n <= days; ++n)
        CbxDate->addItem(QStringLiteral("   ") + QString::number(n) + QStringLiteral(" 日 目"));

    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 日付 FROM プログラム ORDER BY 競技番号"),
                                              dao::dbOpenSnapshot);
    // With no programme rows the day filter is empty, so funTableSql reports an invalid query and
    // a later calculation shows the no-rows message.
    if (rs.IsEOF()) {
        ui::MsgBox(QStringLiteral("プログラムが設定されていません。"), ui::vbInformation,
                   QStringLiteral("プログラム未検出"));
        CbxDate->setCurrentIndex(-1);
        m_dayIndex = -1;
        m_dayFilter.clear();
        return;
    }
    // Days count from the meet's first day, as the start table's rows do;
    // a meet without a period falls back on the first event's date.
    dao::Recordset meet = gdbMeet.OpenRecordset(QStringLiteral("SELECT 始期間 FROM 大会設定"), dao::dbOpenSnapshot);
    m_baseDate = meet.IsEOF() ? QDate() : programme::meetDate(meet.Value(0));
    if (!m_baseDate.isValid())
        m_baseDate = programme::meetDate(rs.Value(0));

    CbxAmPm->addItems({QStringLiteral("   な　し"), QStringLiteral("   午　前"), QStringLiteral("   午　後")});
    CbxSide->addItems({QStringLiteral("   な　し"), QStringLiteral("   Ａ　面"), QStringLiteral("   Ｂ　面")});
    CbxDate->setCurrentIndex(CbxDate->count() > 0 ? 0 : -1);
    CbxAmPm->setCurrentIndex(0);
    CbxSide->setCurrentIndex(0);
    CbxDate_Click();
    CbxAmPm_Click();
    CbxSide_Click();
}

void frmSetProgTimeTable::CbxDate_Click()
{
    m_dayIndex = CbxDate->currentIndex();
    // Day index i is the base date plus i days, so index 0 is the first day and index 2 the third.
    // Without a day or base date the filter is empty.
    m_dayFilter = m_dayIndex >= 0 && m_baseDate.isValid()
                      ? m_baseDate.addDays(m_dayIndex).toString(QStringLiteral("yyyy/MM/dd"))
                      : QString();
}

// No selection (-1) counts as 0, meaning no half-day filter. The same applies to the side below.
void frmSetProgTimeTable::CbxAmPm_Click() { m_amPm = std::max(CbxAmPm->currentIndex(), 0); }

void frmSetProgTimeTable::CbxSide_Click() { m_side = std::max(CbxSide->currentIndex(), 0); }

frmSetProgTimeTable::ListQuery frmSetProgTimeTable::funTableSql()
{
    ListQuery q;
    q.sql = QStringLiteral("SELECT プログラム.日付, プログラム.午前午後, プログラム.競技面, プログラム.競技番号, "
                           "プログラム.性別, プログラム.種目, プログラム.距離, プログラム.予決, プログラム.組, "
                           "プログラム.時間, プログラム.UID");
    // The INNER JOIN lists only events whose クラス番号 matches a class. The placeholders and params
    // are added in the same order.
    if (classesOn())
        q.sql += QStringLiteral(", クラス.クラス名称 FROM プログラム INNER JOIN クラス ON プログラム.クラス番号 = クラス.番号");
    else
        q.sql += QStringLiteral(" FROM プログラム");
    q.sql += QStringLiteral(" WHERE プログラム.日付 = ?");
    q.params.add(m_dayFilter);
    // For example, m_amPm 2 with m_side 0 gives WHERE 日付 = ? AND 午前午後 = ? with params (day, 2).
    if (m_amPm > 0) {
        q.sql += QStringLiteral(" AND プログラム.午前午後 = ?");
        q.params.add(m_amPm);
    }
    if (m_side > 0) {
        q.sql += QStringLiteral(" AND プログラム.競技面 = ?");
        q.params.add(m_side);
    }
    q.sql += QStringLiteral(" ORDER BY 競技番号;");
    // Only an empty day filter makes the query invalid. CmdSave_Click also refuses while the
    // stored query is invalid.
    q.valid = !m_dayFilter.isEmpty();
    return q;
}

QString frmSetProgTimeTable::funTableHeader(int col)
{
    static const char* const headers[] = {"Ｎｏ．", "性別", "種　目", "距　離", "予　決", "クラス",
                                          "組数", "所　時", "計算時間", "ﾌﾟﾛｸﾞﾗﾑ", "所時変換用", "時間変換用"};
    // Columns 1 to 12 have titles, and any other column gets "".
    return col >= 1 && col <= ColCount ? QString::fromUtf8(headers[col - 1]) : QString();
}

void frmSetProgTimeTable::subTableGridInit(int rows)
{
    static const double withClass[] = {4, 4, 12, 5, 9, 12, 4, 7, 7, 7, 7, 7};
    static const double noClass[] = {5, 5, 12, 7, 10, 12, 5, 9, 9, 9, 7, 7};
    const bool classes = classesOn();
    // Rows go to 0 before the new count is set.
    sprTable->SetMaxRows(0);
    sprTable->SetMaxCols(ColCount);
    sprTable->SetMaxRows(rows);
    for (int c = 1; c <= ColCount; ++c) {
        sprTable->SetText(c, 0, funTableHeader(c));
        // Widths come from one of two tables, picked by whether classes are on. For example,
        // column 3 is 12 in both.
        sprTable->SetColWidth(c, classes ? withClass[c - 1] : noClass[c - 1]);
        const bool number = c == ColNo || c == ColHeats;
        ui::CellType t = ui::CellType::edit(c == ColDuration || c == ColStart ? 8 : 0);
        if (number)
            t.align = Qt::AlignRight | Qt::AlignVCenter;
        sprTable->SetCellType(c, -1, t);
        // Every column up to ColHeats, and ColStored, is locked and grey. The remaining columns
        // stay editable.
        const bool locked = c <= ColHeats || c == ColStored;
        sprTable->SetLock(c, -1, locked);
        sprTable->SetBackColor(c, -1, locked ? kGrey : QColor());
    }
    sprTable->SetColHidden(ColClass, !classes);
    sprTable->SetColHidden(ColDurationClock, true);
    sprTable->SetColHidden(ColStartClock, true);
    sprTable->FitColumns();
    // m_uids and m_typedStart are indexed by row - 1 and resized to match the grid.
    m_uids = QVector<int32_t>(rows, 0);
    m_typedStart = QVector<bool>(rows, false);
}

bool frmSetProgTimeTable::funTableLoad()
{
    // The query is kept in m_lastQuery so CmdSave_Click can rerun the same selection.
    m_lastQuery = funTableSql();
    if (!m_lastQuery.valid) {
        ui::MsgBox(kNoRows, ui::vbExclamation, kNoRowsTitle);
        // Both failure paths leave a single blank row and return false.
        subTableGridInit(1);
        return false;
    }
    dao::Recordset rs = gdbMeet.OpenRecordset(m_lastQuery.sql, dao::dbOpenSnapshot, m_lastQuery.params);
    if (rs.IsEOF()) {
        ui::MsgBox(kNoRows, ui::vbExclamation, kNoRowsTitle);
        subTableGridInit(1);
        return false;
    }
    const int rows = funRecCount(rs);
    subTableGridInit(rows);
    // Whether classes are shown is judged from the result's fields. This keeps ColClass in step
    // with the query actually run, even if the setting changed between the calls.
    const bool classes = rs.HasField(QStringLiteral("クラス名称"));
    int r = 0;
    for (rs.MoveFirst(); !rs.IsEOF() && r < rows; rs.MoveNext()) {
        ++r;
        auto text = [&rs](const char* col) { return Nz(rs.Value(QString::fromUtf8(col)), QString()).toString(); };
        // The UID of row r is kept for the entry-time calculation. A null UID becomes 0.
        m_uids[r - 1] = Nz(rs.Value(QStringLiteral("UID")), 0).toInt();
        sprTable->SetText(ColNo, r, text("競技番号"));
        sprTable->SetText(ColSex, r, sexName(rs.Value(QStringLiteral("性別"))));
        sprTable->SetText(ColStroke, r, text("種目"));
        sprTable->SetText(ColDistance, r, text("距離"));
        sprTable->SetText(ColRound, r, text("予決"));
        sprTable->SetText(ColClass, r, classes ? text("クラス名称") : QString());
        sprTable->SetText(ColHeats, r, text("組"));
        sprTable->SetText(ColStored, r, text("時間"));
    }
    return true;
}

void frmSetProgTimeTable::CmdLoad_Click()
{
    if (m_upd
        && ui::MsgBox(QStringLiteral("保存していない変更データは消去されますがよろしいですか？"),
                      ui::vbOKCancel | ui::vbExclamation, QStringLiteral("読み込み確認"))
               == ui::vbCancel)
        return;
    ui::Hourglass wait;
    TrapErrors(QStringLiteral("CmdLoad_Click"), [&] {
        // The table is emptied before anything else, so a failed load leaves no old figures.
        sprTable->ClearRange(1, 1, sprTable->MaxCols(), sprTable->MaxRows());
        // Without its inputs nothing is listed, so nothing uncomputed can be saved.
        if (!m_settings) {
            wait.restore();
            ui::MsgBox(QStringLiteral("ﾌﾟﾛｸﾞﾗﾑﾀｲﾑ設定画面が閉じられているため計算できません。"), ui::vbExclamation);
            return;
        }
        // A calculation runs only when rows were listed. m_upd is reset afterwards either way.
        if (funTableLoad()) {
            if (m_entryMode)
                subCalcEntry();
            else
                subCalcManual();
        }
    });
    m_upd = false;
}

void frmSetProgTimeTable::subCalcManual() { subCalc(false); }

void frmSetProgTimeTable::subCalcEntry() { subCalc(true); }

void frmSetProgTimeTable::subCalc(bool entry)
{
    if (!m_settings) {
        ui::MsgBox(QStringLiteral("ﾌﾟﾛｸﾞﾗﾑﾀｲﾑ設定画面が閉じられているため計算できません。"), ui::vbExclamation);
        return;
    }
    // An empty first event number means there is nothing to compute.
    if (sprTable->MaxRows() < 1 || sprTable->Text(ColNo, 1).isEmpty()) {
        ui::MsgBox(kNoRows, ui::vbExclamation, kNoRowsTitle);
        return;
    }
    const QStringList strokes = progtime::strokeNames();
    ui::Grid* perHeat = m_settings->sprEvent;
    for (int r = 1; r <= sprTable->MaxRows(); ++r) {
        const int strokeRow = progtime::strokeRow(strokes, sprTable->Text(ColStroke, r));
        const int distCol = progtime::distanceCode(sprTable->Text(ColDistance, r));
        int32_t heatTime = 0;
        // The per-heat time is read from the settings grid at (distance column, stroke row) only
        // when both are found and inside that grid. Otherwise it is 0.
        if (strokeRow > 0 && distCol > 0 && strokeRow <= perHeat->MaxRows() && distCol <= perHeat->MaxCols())
            heatTime = progtime::perHeatHund(perHeat->Text(distCol, strokeRow));
        const int heats = ToInteger(sprTable->Text(ColHeats, r));
        // Entry mode works from the row's UID in the database. Manual mode uses only the heat
        // count and the per-heat time.
        const int32_t seconds = entry ? progtime::entryDurationFromDb(m_uids.value(r - 1), heats, heatTime)
                                      : progtime::manualDurationSeconds(heats, heatTime);
        setDuration(r, seconds);
    }
    // Only the first row takes the half-day's start; the rest follow it.
    const int startRow = 2 * std::max(m_dayIndex, 0) + (m_amPm == 2 ? 2 : 1);
    setStart(1, progtime::startCellMinutes(m_settings->sprStart->Text(1, startRow)));
    // A recalculation drops every typed start, so the chain covers all rows.
    std::fill(m_typedStart.begin(), m_typedStart.end(), false);
    subChainFrom(1);
}

void frmSetProgTimeTable::setDuration(int row, int32_t seconds)
{
    // The hidden clock column feeds the chaining, and the visible column shows the duration.
    sprTable->SetText(ColDurationClock, row, progtime::durationClock(seconds));
    sprTable->SetText(ColDuration, row, progtime::durationShown(seconds));
}

void frmSetProgTimeTable::setStart(int row, std::optional<int32_t> minutes)
{
    sprTable->SetText(ColStartClock, row, minutes ? progtime::startClock(*minutes) : QString());
    sprTable->SetText(ColStart, row, minutes ? progtime::startShown(*minutes) : QString());
}

void frmSetProgTimeTable::subChainFrom(int row)
{
    // Each unpinned row from row+1 on (at least row 2) starts at nextStart of the row above's
    // start and duration, with a missing value counted as 0. A pinned row is skipped, but the row
    // after it builds on its start.
    for (int r = std::max(row + 1, 2); r <= sprTable->MaxRows(); ++r) {
        if (m_typedStart.value(r - 1))
            continue;
        const int32_t above = progtime::clockMinutes(sprTable->Text(ColStartClock, r - 1)).value_or(0);
        const int32_t dur = progtime::clockSeconds(sprTable->Text(ColDurationClock, r - 1)).value_or(0);
        setStart(r, progtime::nextStart(above, dur));
    }
}

void frmSetProgTimeTable::sprTable_Change(int col, int row)
{
    m_upd = true;
    // Every change sets m_upd, and only duration and start cells trigger a recalculation.
    if (col != ColDuration && col != ColStart)
        return;
    TrapErrors(QStringLiteral("sprTable_Change"), [&] {
        // Refused text returns focus to the grid and is handled as empty text.
        const auto time = programme::typedTime(sprTable, col, row);
        if (!time)
            sprTable->setFocus();
        const QString cut = time.value_or(QString());
        if (col == ColDuration) {
            // The duration's seconds go into the hidden clock column. The typed text stays visible
            // as accepted.
            const int32_t seconds = progtime::typedDurationSeconds(cut);
            sprTable->SetText(ColDurationClock, row, progtime::durationClock(seconds));
            sprTable->SetText(ColDuration, row, cut);
        } else {
            const auto minutes = progtime::typedStartMinutes(cut);
            // A refused start gives the row back to the chain.
            m_typedStart[row - 1] = minutes.has_value() && row > 1;
            if (minutes) {
                sprTable->SetText(ColStartClock, row, progtime::startClock(*minutes));
                sprTable->SetText(ColStart, row, cut);
            } else if (row == 1) {
                setStart(1, std::nullopt);
            } else {
                subChainFrom(row - 1);
            }
        }
        // The rows below are rechained from this row's new values.
        subChainFrom(row);
    });
}

void frmSetProgTimeTable::sprTable_KeyDown(int* key, Qt::KeyboardModifiers)
{
    // Any key press in the table marks it as changed.
    m_upd = true;
    if (*key != Qt::Key_Delete || sprTable->IsEditing())
        return;
    TrapErrors(QStringLiteral("sprTable_KeyDown"), [&] {
        programme::clearSelection(sprTable);
        *key = 0;
    });
}

void frmSetProgTimeTable::CmdSave_Click()
{
    if (ui::MsgBox(QStringLiteral("プログラム登録に保存してよろしいですか？"), ui::vbOKCancel | ui::vbInformation,
                   QStringLiteral("保存確認"))
        == ui::vbCancel)
        return;
    ui::Hourglass wait;
    // A saved list needs a prior calculation, meaning a listed first row and a valid stored query.
    if (sprTable->MaxRows() < 1 || sprTable->Text(ColNo, 1).isEmpty() || !m_lastQuery.valid) {
        wait.restore();
        ui::MsgBox(QStringLiteral("計算が行われていません"), ui::vbInformation);
        return;
    }
    try {
        // Event number -> UID of the list as it stands now (first match wins).
        QHash<int32_t, int32_t> uidOf;
        {
            dao::Recordset rs = gdbMeet.OpenRecordset(m_lastQuery.sql, dao::dbOpenSnapshot, m_lastQuery.params);
            if (rs.IsEOF()) {
                wait.restore();
                ui::MsgBox(QStringLiteral("プログラムが登録されていないため保存できません。"), ui::vbExclamation,
                           kNoRowsTitle);
                return;
            }
            // If an event number appears more than once, the first record's UID is kept.
            for (; !rs.IsEOF(); rs.MoveNext()) {
                const int32_t no = Nz(rs.Value(QStringLiteral("競技番号")), 0).toInt();
                if (!uidOf.contains(no))
                    uidOf.insert(no, Nz(rs.Value(QStringLiteral("UID")), 0).toInt());
            }
        }
        // Every row is matched before anything is written.
        QVector<QPair<int32_t, QString>> writes;
        for (int r = 1; r <= sprTable->MaxRows(); ++r) {
            const QString noText = sprTable->Text(ColNo, r).trimmed();
            // A blank number becomes -1, which matches only if the query returned an event
            // numbered -1.
            const int32_t no = noText.isEmpty() ? -1 : ToLong(noText);
            // For example, if row 5 shows event 12 but the rerun query no longer returns 12,
            // nothing at all is written.
            if (!uidOf.contains(no)) {
                wait.restore();
                ui::MsgBox(QStringLiteral("保存先が一致しません。処理を中断します。"), ui::vbCritical,
                           QStringLiteral("変更先フィールドの未検出"));
                return;
            }
            // Writes stay in row order, so writes[r-1] belongs to row r. The read-back loop below
            // relies on that.
            writes.push_back({uidOf.value(no), sprTable->Text(ColStartClock, r).trimmed()});
        }
        guarded::Save save;
        // Only the Saved result counts. Any other outcome returns with the cursor restored and
        // m_upd unchanged.
        save.locks = {LOCK_PROGRAM};
        save.proc = QStringLiteral("CmdSave_Click");
        save.write = [&writes] {
            for (const auto& w : writes)
                gdbMeet.Execute(QStringLiteral("UPDATE プログラム SET 時間 = ? WHERE UID = ?"),
                                dao::Params{w.second, w.first});
            return true;
        };
        const bool stored = guarded::run(save) == guarded::Result::Saved;
        wait.restore();
        if (!stored)
            return;
        QHash<int32_t, QString> times;
        // Each row's stored 時間 is read back by UID into ColStored and collected for the programme
        // editor.
        for (int r = 1; r <= sprTable->MaxRows(); ++r) {
            const QVariant v = gdbMeet.OpenRecordset(QStringLiteral("SELECT 時間 FROM プログラム WHERE UID = ?"),
                                                     dao::dbOpenSnapshot, dao::Params{writes[r - 1].first})
                                   .Value(0);
            sprTable->SetText(ColStored, r, Nz(v, QString()).toString());
            times.insert(writes[r - 1].first, Nz(v, QString()).toString());
        }
        // An open programme editor would otherwise store its older times back.
        if (auto* editor = dynamic_cast<frmMasProgram*>(forms::findForm(QStringLiteral("frmMasProgram"))))
            editor->showStoredTimes(times);
        wait.restore();
        ui::MsgBox(QStringLiteral("設定内容を保存しました。"), ui::vbInformation, QStringLiteral("時間更新完了"));
        // m_upd is reset only after a successful save.
        m_upd = false;
    } catch (const std::exception& e) {
        wait.restore();
        ShowErrBox(QStringLiteral("CmdSave_Click"), e);
    }
}

void frmSetProgTimeTable::CmdCancel_Click()
{
    // The exit is confirmed only when there are unsaved edits.
    if (m_upd
        && ui::MsgBox(QStringLiteral("設定は保存されていません。終了してよろしいですか？"),
                      ui::vbOKCancel | ui::vbExclamation, QStringLiteral("終了確認"))
               == ui::vbCancel)
        return;
    forms::closeForm(this);
}

void frmSetProgTimeTable::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The window is placed at the top left only on its first show.
    if (!m_placed) {
        m_placed = true;
        forms::placeTopLeft(this);
    }
}
