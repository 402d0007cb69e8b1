// The capture window: controls, grid layout, loading and life cycle.
#include "capture/frmKSetOnline.h"

#include "core/editor/timecell.h"
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/text/errbox.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

using namespace capture;

namespace {

// Sizes in twips for ui::placeTwips. The heat grid, lap grid and record grid stack top to bottom
// in these heights, and the record grid is right-aligned.
constexpr int kHeatHeight = 3465;
constexpr int kLapHeight = 3240;
constexpr int kRecHeight = 1470;
constexpr int kRecWidth = 4800;
constexpr int kButtonW = 1365;
constexpr int kButtonH = 600;

const QColor kWhite(0xFF, 0xFF, 0xFF);

// One grid column: its 1-based number, its width in characters and its row-0 caption.
struct HeatColumn {
    int col;
    double width;   // characters; 0 hidden
    const char* header;
};
// Columns 17 to 23 stay hidden and carry codes beside the shown text. Columns 24 up to kHeatCols
// are hidden separately in SubGridLayout.
const HeatColumn kHeatColumns[] = {
    {1, 4.25, "ｺｰｽ"}, {2, 4.25, "順位"}, {3, 12.75, "氏名"}, {4, 12.25, "ﾖﾐｶﾞﾅ"}, {5, 12.75, "所属名"},
    {6, 8.75, "ﾖﾐｶﾞﾅ"}, {7, 6.25, ""}, {8, 6.25, ""}, {9, 7.0, ""}, {10, 5.0, ""}, {11, 8.0, "ｸﾗｽ"},
    {12, 5.87, "ｍ"}, {13, 10.0, "Time"}, {14, 9.0, "事由"}, {15, 4.25, "順位"}, {16, 4.25, "ｺｰｽ"},
    {17, 0, "選手Code"}, {18, 0, "学年Code"}, {19, 0, "ｸﾗｽ"}, {20, 0, "１泳Code"}, {21, 0, "２泳Code"},
    {22, 0, "３泳Code"}, {23, 0, "４泳Code"},
};
// Columns 7 to 10 stay hidden and hold the raw numbers SubNewRecLoad writes beside the shown text.
const HeatColumn kRecColumns[] = {
    {1, 4.75, "優先"}, {2, 11.38, "クラス名"}, {3, 4.75, "区分"}, {4, 3.12, "ｶﾅ"}, {5, 8.25, "タイム"},
    {6, 4.75, "対象"}, {7, 0, "優先Code"}, {8, 0, "区分Code"}, {9, 0, "対象Code"}, {10, 0, "中間ﾌﾗｸﾞ"},
};

// A relay's four leg columns are designed narrow enough to cut a name
// ("鈴木 ..."): where the grid has room beside its columns, the legs take it,
// each up to the width of the name column.
void widenRelayLegs(ui::Grid* g)
{
    // Qt's column calls are 0-based, so grid column c is Qt column c - 1.
    int used = 0;
    for (int c = 0; c < g->columnCount(); ++c)
        if (!g->isColumnHidden(c))
            used += g->columnWidth(c);
    const QHeaderView* rowTitles = g->verticalHeader();
    // The room is the grid's width less its frame on both sides, less the row titles when they
    // show (the larger of their width and size hint), less a scroll bar's width.
    const int room = g->width() - 2 * g->frameWidth()
                   - (rowTitles->isHidden() ? 0 : std::max(rowTitles->width(), rowTitles->sizeHint().width()))
                   - g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
    int spare = room - used;
    const int full = g->columnWidth(hcName - 1);
    for (int c = hcAff; c <= hcLeg4 && spare > 0; ++c) {
        // Each leg gets an even share of the spare width, capped so it grows no wider than the
        // name column; a capped leg's unused share passes on to the later legs. Example: spare 40
        // over four legs gives 40/4 = 10, then 30/3 = 10, and so on, unless a cap stops one.
        const int add = std::min(spare / (hcLeg4 - c + 1), full - g->columnWidth(c - 1));
        // A leg already as wide as the name column is left as it is.
        if (add <= 0)
            continue;
        g->setColumnWidth(c - 1, g->columnWidth(c - 1) + add);
        spare -= add;
    }
}

QFont gothic(bool bold = false)
{
    // Every caption uses IPAGothic at 9 pt; only the special frame's title is bold.
    QFont f(QStringLiteral("IPAGothic"));
    f.setPointSize(9);
    f.setBold(bold);
    return f;
}

} // namespace

frmKSetOnline::frmKSetOnline(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmKSetOnline"));
    setWindowTitle(QStringLiteral("ONLINE"));
    // No close box, no minimise or maximise buttons: the window closes through F10.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildControls();
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        const int key = e->key();
        // A function key is its command whatever Ctrl or Shift is held with
        // it: Ctrl+F4 stores the heat as F4 does (the window has no close box
        // and closes through F10). Alt with a function key is the desktop's.
        if (key >= Qt::Key_F1 && key <= Qt::Key_F10 && !(e->modifiers() & Qt::AltModifier)) {
            // F1 to F10 become command numbers 1 to 10, the same numbers the buttons send.
            cmdOnline_Click(key - Qt::Key_F1 + 1);
            // F5 to F10 may reload the grids and close the cell the key was
            // typed in: nothing else sees them. F1 to F4 go on (F2 edits a cell).
            return key >= Qt::Key_F5;
        }
        return false;
    });
    // Loading runs in the constructor, so a new window shows the event and heat currently in the
    // main window.
    Form_Load();
}

frmKSetOnline::~frmKSetOnline() = default;

void frmKSetOnline::buildControls()
{
    vasOnline = new ui::Grid(this);
    vasOnline->setObjectName(QStringLiteral("vasOnline"));
    vasOnlineLap = new ui::Grid(this);
    vasOnlineLap->setObjectName(QStringLiteral("vasOnlineLap"));
    vasNewRec = new ui::Grid(this);
    vasNewRec->setObjectName(QStringLiteral("vasNewRec"));
    for (ui::Grid* g : {vasOnline, vasOnlineLap, vasNewRec})
        g->setEditMenuEnabled(false);
    vasOnline->SetMaxCols(kHeatCols);
    vasOnline->SetMaxRows(10);
    vasOnlineLap->SetMaxCols(kLapCols);
    vasOnlineLap->SetMaxRows(10);
    vasNewRec->SetMaxCols(10);
    // The record grid starts with no rows; SubNewRecLoad sizes it to the records found.
    vasNewRec->SetMaxRows(0);
    // Only the heat grid's time column, and only the lap grid's lap columns, are checked as times.
    vasOnline->setInputCheck(timecell::check([](int col, int) { return col == hcTime; }));
    vasOnlineLap->setInputCheck(timecell::check([](int col, int) { return col >= lcFirstLap && col <= lcLastLap; }));
    // Times are typed lane after lane down a lap column.
    vasOnlineLap->SetEditEnterAction(ui::Grid::EnterAction::Down);
    // A typed change and a new combo choice both reach vasOnline_Change.
    connect(vasOnline, &ui::Grid::Change, this, &frmKSetOnline::vasOnline_Change);
    connect(vasOnline, &ui::Grid::ComboSelChange, this, &frmKSetOnline::vasOnline_Change);
    connect(vasOnlineLap, &ui::Grid::Change, this, &frmKSetOnline::vasOnlineLap_Change);

    // Index 0 is empty, so a button's index, its name (cmdOnline1 to cmdOnline10) and its function
    // key agree. Entries 1 to 4 have no caption, and SubButtonLayout hides those buttons.
    static const char* const captions[] = {"", "", "", "", "", "タイム修正(&F5)", "組別印刷(&F6)", "種目別印刷(&F7)",
                                           "前競技(&F8)", "次競技(&F9)", "終了(&F10)"};
    for (int i = 1; i <= 10; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
        b->setObjectName(QStringLiteral("cmdOnline%1").arg(i));
        b->setFont(gothic());
        b->setFocusPolicy(Qt::TabFocus);
        ui::placeTwips(b, 0, 0, kButtonW, kButtonH);
        // i is captured by value, so each button sends its own number.
        connect(b, &QPushButton::clicked, this, [this, i] { cmdOnline_Click(i); });
        cmdOnline[size_t(i)] = b;
    }
    // The caption "              タイム修正中(&F5)" wraps its words onto a second
    // line; ours are wider, so the key goes on a line of its own.
    lblEdit = new QLabel(QStringLiteral("タイム修正中<br>(<u>F</u>5)"), this);
    lblEdit->setObjectName(QStringLiteral("lblEdit"));
    lblEdit->setFont(gothic());
    lblEdit->setFrameShape(QFrame::Box);
    lblEdit->setAlignment(Qt::AlignCenter);
    lblEdit->setAutoFillBackground(true);
    QPalette pal = lblEdit->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0xFF, 0xFF));
    lblEdit->setPalette(pal);
    lblEdit->setTextFormat(Qt::RichText);
    // Sized like a button here; Form_Resize moves it onto button 5's place each time.
    ui::placeTwips(lblEdit, 0, 0, kButtonW, kButtonH);
    lblEdit->installEventFilter(this);
    // Lowered to the bottom of its siblings, so the buttons, button 5 included, are drawn in front
    // of it.
    lblEdit->lower();

    fraSpecial = new QGroupBox(QStringLiteral("特殊処理"), this);
    fraSpecial->setObjectName(QStringLiteral("fraSpecial"));
    fraSpecial->setFont(gothic(true));
    // The frame is tall enough for three buttons stacked 465 twips apart; SubButtonLayout later
    // shrinks it for two.
    ui::placeTwips(fraSpecial, 0, 0, 2415, 1635);
    static const char* const specials[] = {"ﾌﾗｲﾝｸﾞ処理", "順位順に並び替え", "水路順競技結果"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(specials[i]), fraSpecial);
        b->setObjectName(QStringLiteral("cmdSpecial%1").arg(i));
        b->setFont(gothic());
        ui::placeTwips(b, 120, 240 + i * 465, 2175, 375);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdSpecial_Click(i); });
        cmdSpecial[size_t(i)] = b;
    }
}

void frmKSetOnline::Form_Load()
{
    m_resetReceived = false;
    m_resultsReceived = false;
    // Until this load succeeds the grids hold no heat a store may write.
    m_loaded = false;
    // Without the game settings, nothing is laid out or loaded.
    if (!records::funGetGameSetting(m_game))
        return;
    TrapErrors(QStringLiteral("Form_Load"), [&] {
        for (ui::Grid* g : {vasOnline, vasOnlineLap, vasNewRec})
            g->SetReDraw(false);
        m_recWidth = kRecWidth;
        vasNewRec->SetMaxCols(10);
        if (!m_game.クラス分け)
            m_recWidth -= ui::pixelsToTwips(int(11.38 * vasNewRec->charWidth()));
        // A cell left open belongs to the heat shown before: it never floats
        // over the next one.
        for (ui::Grid* g : {vasOnline, vasOnlineLap, vasNewRec})
            g->discardEdit();
        // Order matters: GetProgData sets m_prog and m_ev, SubGridLayout shapes the grids from
        // them, then GetKirokuData fills the grids and SubNewRecLoad lists the records.
        placeInMain();
        GetProgData();
        SubGridLayout();
        GetKirokuData();
        SubNewRecLoad();
        // The lane of each lane-box digit; a later lane with the same digit wins.
        for (int i = 1; i <= 10 && i <= m_game.sLaneBox.size(); ++i) {
            // Example: with sLaneBox "3012", digit 3 maps to lane 1, 0 to lane 2, 1 to lane 3 and
            // 2 to lane 4. Characters that are not digits are skipped.
            const int d = m_game.sLaneBox.at(i - 1).digitValue();
            if (d >= 0 && d <= 9)
                m_laneMap[size_t(d)] = int16_t(i);
        }
        for (ui::Grid* g : {vasOnline, vasOnlineLap, vasNewRec})
            g->SetReDraw(true);
        // The grids and buttons are placed once the column layout is known.
        Form_Resize();
    });
    // Redraw is switched on again outside TrapErrors, so a failure part way through never leaves a
    // grid that does not repaint.
    for (ui::Grid* g : {vasOnline, vasOnlineLap, vasNewRec})
        g->SetReDraw(true);
}

bool frmKSetOnline::GetProgData()
{
    return TrapErrors(QStringLiteral("GetProgData"), [&] {
        if (glngMainForm && glngMainForm->txtEvNo()) {
            // The event and heat come from the main window's boxes, with 0 as the fallback value.
            m_eventNo = funNullCnv(glngMainForm->txtEvNo()->text(), ncInteger, 0).toInt();
            m_heat = int16_t(funNullCnv(glngMainForm->txtKumi()->text(), ncInteger, 0).toInt());
        }
        // An event that is not there shows nothing: the window never keeps
        // the event it showed before under another heat.
        records::typProgSetting prog;
        const bool found = records::funGetProgSetting(prog, m_eventNo, records::progByEventNo);
        m_prog = found ? prog : records::typProgSetting();
        // m_ev is derived even when the event is missing, from an empty setting.
        m_ev = funHeatEvent(m_prog, m_game, m_heat);
        if (!found)
            return false;
        // A heat the event does not have loads nothing and so stores
        // nothing: a store would write the lanes of a heat that is not run.
        if (m_heat < 1 || m_heat > m_prog.組) {
            m_ev.uid = 0;
            ui::MsgBox(QStringLiteral("競技No.%1 に %2組 はありません。（1～%3組）")
                           .arg(m_prog.競技番号)
                           .arg(m_heat)
                           .arg(m_prog.組),
                       ui::vbExclamation);
            return false;
        }
        // The title lists the event, its print number only when optPrintNo is 1, then sex, class,
        // distance, stroke, round and "heat / heats", as in "2組  ／ 4組".
        QString c = QStringLiteral("競技No.") + QString::number(m_prog.競技番号) + QStringLiteral("  ");
        if (m_game.iOpt[records::optPrintNo] == 1)
            c += QStringLiteral("(印刷No.") + QString::number(m_prog.印刷用番号) + QStringLiteral(")  ");
        c += m_prog.sSex + QStringLiteral("  ") + m_prog.sClassName.trimmed() + QStringLiteral("  ") + m_prog.距離 +
             QStringLiteral("  ") + m_prog.種目 + QStringLiteral("  ") + m_prog.予決 + QStringLiteral("  ") +
             QString::number(m_heat) + QStringLiteral("組  ／ ") + QString::number(m_prog.組) + QStringLiteral("組");
        setWindowTitle(c);
        return true;
    });
}

void frmKSetOnline::SubGridLayout()
{
    const bool relay = m_ev.relay;
    const int lanes = m_ev.laneCount;
    ui::Grid* g = vasOnline;
    g->SetReDraw(false);
    // All heat cells are locked and only the status column is opened, so the status combo is the
    // only place to type in this grid.
    g->SetLock(-1, -1, true);
    g->SetForeColor(-1, -1, QColor());
    g->SetLock(hcStatus, -1, false);
    g->SetMaxRows(10);
    for (const HeatColumn& h : kHeatColumns) {
        g->SetText(h.col, 0, QString::fromUtf8(h.header));
        // Captions and hidden columns come from the table first; the event's own changes below
        // override them.
        g->SetColHidden(h.col, h.width == 0);
    }
    setGridWidths();
    // Columns past the table's 23 are never shown.
    for (int c = 24; c <= kHeatCols; ++c)
        g->SetColHidden(c, true);
    // A relay renames the name column to the team and turns the four affiliation columns into legs
    // 1 to 4. Legs 3 and 4 show only for relays.
    if (relay) {
        g->SetText(hcName, 0, QStringLiteral("チーム名"));
        g->SetText(hcAff, 0, QStringLiteral("１"));
        g->SetText(hcAffKana, 0, QStringLiteral("２"));
        g->SetText(hcLeg3, 0, QStringLiteral("３"));
        g->SetText(hcLeg4, 0, QStringLiteral("４"));
    }
    g->SetColHidden(hcLeg3, !relay);
    g->SetColHidden(hcLeg4, !relay);
    const int16_t dantai = m_game.iOpt[records::optDantai];
    // optDantai 1 or 2 picks the organisation caption and any other value hides the column.
    // optGakko works the same way for 1 to 3.
    g->SetText(hcOrg, 0, dantai == 1 ? QStringLiteral("加盟") : dantai == 2 ? QStringLiteral("団体") : QString());
    g->SetColHidden(hcOrg, dantai != 1 && dantai != 2);
    const int16_t gakko = m_game.iOpt[records::optGakko];
    g->SetText(hcSchool, 0, gakko == 1 ? QStringLiteral("学校") : gakko == 2 ? QStringLiteral("学年") : gakko == 3 ? QStringLiteral("年齢") : QString());
    g->SetColHidden(hcSchool, gakko < 1 || gakko > 3);
    g->SetColHidden(hcClass, !m_game.クラス分け);
    for (int r = 1; r <= 10; ++r) {
        g->SetText(hcLane, r, QString::number(r));
        g->SetText(hcLane2, r, QString::number(r));
        // Each row gets a fresh status list for this event's kind, and rows past the lane count
        // are hidden.
        g->SetCellType(hcStatus, r, ui::CellType::combo(funStatusEntries(relay)));
        g->SetRowHidden(r, r > lanes);
        g->SetBackColor(-1, r, kWhite);
        setRowBold(g, r, false);
    }
    g->SetReDraw(true);

    ui::Grid* l = vasOnlineLap;
    l->SetReDraw(false);
    l->SetLock(-1, -1, true);
    // In the lap grid only the counter column is opened here; the edit mode opens the lap cells.
    l->SetLock(lcCounter, -1, false);
    l->SetMaxRows(10);
    l->SetText(lcLane, 0, QStringLiteral("ｺｰｽ"));
    l->SetColWidth(lcLane, 4.25);
    l->SetText(lcCounter, 0, QStringLiteral("ｶｳﾝﾀ"));
    l->SetColWidth(lcCounter, 5.12);
    for (int k = 1; k <= kLaps; ++k) {
        // Lap column k (grid column k + 2) stands for k × 25 m.
        l->SetText(k + 2, 0, QString::number(k * 25) + QStringLiteral("m"));
        l->SetColWidth(k + 2, 8.0);
    }
    l->SetText(lcLane2, 0, QStringLiteral("ｺｰｽ"));
    l->SetColWidth(lcLane2, 4.25);
    l->SetText(lcReaction, 0, QStringLiteral("ﾘｱｸｼｮﾝ"));
    l->SetColWidth(lcReaction, 8.0);
    // Reaction cells take 5 characters and takeover cells 6.
    l->SetCellType(lcReaction, -1, ui::CellType::edit(5));
    for (int n = 0; n < 3; ++n) {
        l->SetText(lcTakeover1 + n, 0, QStringLiteral("引継") + QChar(u'１' + n));
        l->SetColWidth(lcTakeover1 + n, 8.0);
        l->SetColHidden(lcTakeover1 + n, !relay);
        l->SetCellType(lcTakeover1 + n, -1, ui::CellType::edit(6));
    }
    l->SetText(lcLane3, 0, QStringLiteral("ｺｰｽ"));
    l->SetColWidth(lcLane3, 4.25);
    for (int r = 1; r <= 10; ++r) {
        l->SetText(lcLane, r, QString::number(r));
        l->SetText(lcLane2, r, QString::number(r));
        l->SetText(lcLane3, r, QString::number(r));
        l->SetRowHidden(r, r > lanes);
    }
    // The lap columns of the race: every lap step up to the distance, or the
    // goal alone when the step does not divide the distance.
    const int16_t finish = m_ev.finishCount();
    const bool regular = m_ev.lapStep > 0 && m_ev.distance > 0 && m_ev.distance % m_ev.lapStep == 0;
    int j = 1;
    for (int k = 1; k <= kLaps; ++k) {
        bool shown = false;
        if (regular) {
            // Example: with distance 200, lapStep 50 and a finishCount() of 4, columns 50, 100,
            // 150 and 200 m show (k = 2, 4, 6, 8). With distance 75 and step 50 the laps are not
            // regular, so only 75 m shows.
            if (j <= finish && k * 25 == j * m_ev.lapStep) {
                shown = true;
                ++j;
            }
        } else {
            shown = k * 25 == m_ev.distance;
        }
        l->SetColHidden(k + 2, !shown);
    }
    l->SetReDraw(true);

    ui::Grid* n = vasNewRec;
    n->SetLock(-1, -1, true);
    for (const HeatColumn& h : kRecColumns) {
        n->SetText(h.col, 0, QString::fromUtf8(h.header));
        n->SetColHidden(h.col, h.width == 0);
    }
    // The record grid's class column shows only when the game uses classes.
    n->SetColHidden(2, !m_game.クラス分け);
    // Widths are set again now that captions and hidden columns are final.
    setGridWidths();
    SubButtonLayout();
}

void frmKSetOnline::setGridWidths()
{
    // Table widths come first, relay overrides after, then FitColumns scales them. widenRelayLegs
    // must come last because it measures the fitted widths.
    for (const HeatColumn& h : kHeatColumns)
        vasOnline->SetColWidth(h.col, h.width);
    if (m_ev.relay) {
        vasOnline->SetColWidth(hcKana, 9.25);
        for (int c = hcAff; c <= hcLeg4; ++c)
            vasOnline->SetColWidth(c, 6.25);
    }
    for (const HeatColumn& h : kRecColumns)
        vasNewRec->SetColWidth(h.col, h.width);
    // Our fonts are wider than the ones the widths were measured in.
    vasOnline->FitColumns();
    vasNewRec->FitColumns();
    if (m_ev.relay)
        widenRelayLegs(vasOnline);
}

void frmKSetOnline::SubButtonLayout()
{
    // Buttons 1 to 4 have no caption and stay hidden, as does the third special button; the frame
    // shrinks to fit two buttons.
    for (int i = 1; i <= 4; ++i)
        cmdOnline[size_t(i)]->hide();
    cmdSpecial[2]->hide();
    ui::placeTwips(fraSpecial, 0, 0, 2415, 1170);
}

void frmKSetOnline::Form_Resize()
{
    TrapErrors(QStringLiteral("Form_Resize"), [&] {
        // The window's size in twips drives every placement below.
        const int innerW = ui::pixelsToTwips(width());
        const int innerH = ui::pixelsToTwips(height());
        ui::placeTwips(vasOnline, 0, 0, innerW, kHeatHeight);
        ui::placeTwips(vasOnlineLap, 0, kHeatHeight, innerW, kLapHeight);
        // The record grid sits at the right, m_recWidth wide, under the lap grid.
        ui::placeTwips(vasNewRec, innerW - m_recWidth, kHeatHeight + kLapHeight, m_recWidth, kRecHeight);
        setGridWidths();
        int x = innerW;
        int y = innerH - kButtonH - 100;
        // Buttons run from 10 down to 1, right to left along the bottom, 100 twips apart. When a
        // row runs out they wrap to the row above, starting left of the record grid. Example:
        // innerW 15000 puts button 10 at x 13535 and button 9 at 12070.
        for (int n = 10; n >= 1; --n) {
            x -= kButtonW + 100;
            if (x < 0) {
                x = innerW - m_recWidth - kButtonW;
                y -= kButtonH + 100;
            }
            ui::placeTwips(cmdOnline[size_t(n)], x, y, kButtonW, kButtonH);
        }
        // The edit label takes button 5's exact place, behind it.
        lblEdit->setGeometry(cmdOnline[5]->geometry());
        // The special frame sits at the left under the lap grid, level with the record grid.
        fraSpecial->move(0, ui::twipsToPixels(kHeatHeight + kLapHeight));
    });
}

void frmKSetOnline::placeInMain()
{
    // A maximised or minimised window, or one with no main window, keeps its geometry.
    if (isMaximized() || isMinimized() || !glngMainForm)
        return;
    // At the main window's top left, over its whole inner area; the frame
    // has no close box and no minimise or maximise buttons.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Flags change only while the close button is still set, so this runs once. Changing a
        // widget's flags hides it, hence show().
        if (frame->windowFlags() & Qt::WindowCloseButtonHint) {
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            frame->show();
        }
        forms::placeTopLeft(this);
        frame->resize(glngMainForm->innerWidth(), glngMainForm->innerHeight());
    } else {
        resize(glngMainForm->innerWidth(), glngMainForm->innerHeight());
    }
}

void frmKSetOnline::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Placement runs only on the first show.
    if (!m_placed) {
        m_placed = true;
        placeInMain();
    }
}

void frmKSetOnline::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Every resize places the grids and buttons again.
    Form_Resize();
}

void frmKSetOnline::Form_Activate()
{
    TrapErrors(QStringLiteral("Form_Activate"), [&] {
        if (glngMainForm)
            glngMainForm->funMenuAttribute(this);
    });
}

// ---- loading -------------------------------------------------------------------

void frmKSetOnline::setStatusList(int row, const QStringList& marks, int selected)
{
    // The list is the event's standard entries followed by this lane's marks; an index of -1
    // selects nothing.
    vasOnline->SetCellType(hcStatus, row, ui::CellType::combo(funStatusEntries(m_ev.relay) + marks));
    vasOnline->SetComboIndex(hcStatus, row, selected);
}

void frmKSetOnline::GetKirokuData()
{
    std::vector<LaneLoad> lanes;
    vasOnline->SetReDraw(false);
    vasOnlineLap->SetReDraw(false);
    // A heat loads into fresh rows: nothing of the heat shown before stays
    // behind to be stored with this one.
    for (int r = 1; r <= 10; ++r) {
        // hcLane2 keeps its lane numbers, and the status column is reset through its list, so
        // neither is blanked here.
        for (int c = hcPlace; c <= kHeatCols; ++c)
            if (c != hcLane2 && c != hcStatus)
                vasOnline->SetText(c, r, QString());
        setStatusList(r, {}, -1);
        for (int c = lcCounter; c <= lcTakeover1 + 2; ++c)
            if (c != lcLane2)
                vasOnlineLap->SetText(c, r, QString());
        // Each lane's lap counter restarts at 1, and its status is not kept unless the load says
        // so.
        m_lapCounter[size_t(r)] = 1;
        m_keepStatus[size_t(r)] = false;
    }
    // With no event uid nothing is loaded. A failed load also resets m_baseline, so the previous
    // heat's baseline is not kept.
    m_loaded = m_ev.uid != 0 && funLoadHeat(m_ev, lanes, m_baseline);
    if (!m_loaded)
        m_baseline = HeatBaseline();
    for (const LaneLoad& l : lanes) {
        // Each loaded lane fills the row of its lane number.
        const int r = l.lane;
        for (int c = hcPlace; c <= kHeatCols; ++c)
            if (c != hcLane2 && c != hcStatus)
                vasOnline->SetText(c, r, l.heat[size_t(c)]);
        setStatusList(r, l.markEntries, l.statusIndex);
        for (int c = lcCounter; c <= lcTakeover1 + 2; ++c)
            if (c != lcLane2)
                vasOnlineLap->SetText(c, r, l.lap[size_t(c)]);
        m_lapCounter[size_t(r)] = l.lapCounter;
        m_keepStatus[size_t(r)] = l.keepStatus;
    }
    // A fresh load counts as unchanged, so closing straight away asks nothing.
    m_upd = false;
    m_sortTag = QStringLiteral("2");
    SubSortToggle();
    for (int16_t n = 1; n <= 10; ++n)
        m_laneShown[size_t(n)] = n <= m_ev.laneCount ? funLaneWritten(m_ev, laneOnScreen(n)) : QString();
    // The layout locks the lap cells; 修正中 stays on from heat to heat and
    // the cells of the lanes this heat has entrants in follow it.
    if (editMode())
        applyEditMode(true);
    vasOnline->SetReDraw(true);
    vasOnlineLap->SetReDraw(true);
}

void frmKSetOnline::SubNewRecLoad()
{
    // Rows are cleared first, so an event without a uid shows an empty record grid.
    vasNewRec->SetMaxRows(0);
    if (m_ev.uid == 0)
        return;
    funLoadNewRec(m_ev, m_records);
    vasNewRec->SetMaxRows(int(m_records.size()));
    for (int i = 0; i < int(m_records.size()); ++i) {
        const RecordRow& r = m_records[size_t(i)];
        const int row = i + 1;
        // Category 0 shows as 優先; the hidden columns keep the raw numbers.
        vasNewRec->SetText(1, row, r.category == 0 ? QStringLiteral("優先") : QString::number(r.category));
        vasNewRec->SetText(2, row, r.className);
        vasNewRec->SetText(3, row, r.name);
        vasNewRec->SetText(4, row, r.kana);
        vasNewRec->SetText(5, row, funTimeCnv(7, r.time));
        vasNewRec->SetText(6, row, r.target);
        vasNewRec->SetText(7, row, QString::number(r.category));
        vasNewRec->SetText(8, row, QString::number(r.nameNo));
        vasNewRec->SetText(9, row, QString::number(r.targetSort));
        vasNewRec->SetText(10, row, QString::number(r.kind));
    }
}

// ---- closing ----------------------------------------------------------------------

void frmKSetOnline::closeEvent(QCloseEvent* e)
{
    // Results typed or received and not stored yet are not dropped unasked.
    if (m_upd && !m_closing) {
        const int answer = ui::MsgBox(QStringLiteral("内容が変更されています。保存しますか？"), ui::vbYesNoCancel,
                                      QStringLiteral("Warning"));
        // Cancel, or Yes with a store that fails, keeps the window open; No closes it and drops
        // the changes.
        if (answer == ui::vbCancel || (answer == ui::vbYes && !PutKirokuData(0))) {
            e->ignore();
            return;
        }
    }
    formUnload();
    e->accept();
}

void frmKSetOnline::formUnload()
{
    if (!glngMainForm)
        return;
    // Closing enables the main window's event and heat boxes and its programme list again.
    for (QWidget* w : {static_cast<QWidget*>(glngMainForm->txtEvNo()), static_cast<QWidget*>(glngMainForm->txtKumi()),
                       static_cast<QWidget*>(glngMainForm->cmbProgLst())})
        if (w)
            w->setEnabled(true);
    if (QLineEdit* kumi = glngMainForm->txtKumi())
        QTimer::singleShot(0, kumi, [kumi] { kumi->setFocus(); });
}

void frmKSetOnline::notice(int code, const QString& text)
{
    // The main window shows the link's notices in its status bar.
    static const char* const words[] = {"", "", "", "", "", "受信データの長さが正しくありません。",
                                        "計時装置がリセットされました。", "", "受信データの種別が正しくありません。: ",
                                        "受信データが正しくありません。"};
    // Codes 0 to 9 index the words; a code with an empty entry shows only the text, and codes out
    // of range are ignored. Code 8 appends the text after its message.
    if (!glngMainForm || !glngMainForm->sbStatusBar() || code < 0 || code > 9)
        return;
    glngMainForm->sbStatusBar()->showMessage(QString::fromUtf8(words[code]) + text);
}
