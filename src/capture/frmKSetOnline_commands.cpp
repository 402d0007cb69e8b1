// The capture window: function keys, ranking and order, storing, printing,
// moving between heats and the timing console's frames.
#include "capture/frmKSetOnline.h"

#include "capture/lyxframe.h"
#include "core/app/programmelist.h"
#include "core/app/appstate.h"
#include "core/app/mainform.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "core/text/values.h"
#include "platform/ui/grid.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using namespace capture;

namespace {

// Background for the cells that edit mode opens for typing; applyEditMode clears it again when
// edit mode is switched off.
const QColor kEditColour(0x80, 0xFF, 0xFF);     // &HFFFF80
// Text colour for a heat row and its lap line whose status index lies from 1 to lastFixed()-1,
// painted by SubRowColor.
const QColor kOutColour(0x90, 0x90, 0x90);      // &H909090
// Background for a heat row and its lap line whose entrant column holds no number.
const QColor kNoEntrant(0xE0, 0xE0, 0xE0);      // &HE0E0E0
// Text colour, with bold, for the rows whose place reads 1 after a lap or goal frame.
const QColor kLeader(0xFF, 0x00, 0x00);

} // namespace

// ---- function keys ------------------------------------------------------------------

void frmKSetOnline::cmdOnline_Click(int index)
{
    // Whatever the key, the whole heat (lane 0) is stored first, and a failed store stops the
    // key's own command. The store also puts the heat grid back in lane order.
    if (!PutKirokuData(0))
        return;
    switch (index) {
    // Key 5 switches edit mode, key 6 prints this heat and key 7 prints the whole event.
    case 5: SubEditMode(); break;
    case 6: SubPrintResult(1); break;
    case 7: SubPrintResult(2); break;
    // Key 8 steps back one heat. From heat 1 it goes to the last heat of the nearest earlier
    // event: event 12 heat 1 asks GetMoveProg(2, 11), and if that finds event 11 with 3 heats, it
    // lands on event 11 heat 3.
    case 8: {
        int32_t ev = m_eventNo;
        int16_t heat = m_heat;
        if (heat - 1 >= 1) {
            --heat;
        } else {
            // A result of 0 means no earlier event exists, so ev and heat keep the current values
            // and the same heat is reloaded.
            const int32_t p = GetMoveProg(2, m_eventNo - 1);
            if (p == 0) {
                ui::MsgBox(QStringLiteral("最初の競技番号です。"), ui::vbOKOnly | ui::vbInformation);
            } else {
                records::typProgSetting prog;
                // If the setting cannot be read, ev and heat stay unchanged, just as when no event
                // is found.
                if (records::funGetProgSetting(prog, p, records::progByEventNo)) {
                    ev = p;
                    heat = prog.組;
                }
            }
        }
        // The main window's fields are set before Form_Load, even when nothing moved, so the
        // reload reads the heat now chosen.
        handToMain(ev, heat);
        Form_Load();
        break;
    }
    // Key 9 moves to the next heat. If there is none, nextHeat leaves ev and heat alone, so the
    // current heat is reloaded.
    case 9: {
        int32_t ev = m_eventNo;
        int16_t heat = m_heat;
        nextHeat(ev, heat);
        handToMain(ev, heat);
        Form_Load();
        break;
    }
    // Key 10 moves the main window on in the same way as key 9, then closes this window instead of
    // loading the next heat.
    case 10: {
        int32_t ev = m_eventNo;
        int16_t heat = m_heat;
        nextHeat(ev, heat);
        handToMain(ev, heat);
        closeWindow();
        break;
    }
    default: break;
    }
}

bool frmKSetOnline::nextHeat(int32_t& eventNo, int16_t& heat)
{
    // The limit is m_prog.組, the heat count of the event now loaded. For example, at heat 3 of an
    // event with 3 heats, the lowest event numbered at least eventNo+1 is looked up and its heat 1
    // is taken.
    if (heat + 1 > m_prog.組) {
        const int32_t n = GetMoveProg(1, eventNo + 1);
        if (n == 0) {
            ui::MsgBox(QStringLiteral("最後の競技番号です。"), ui::vbOKOnly | ui::vbInformation);
            return false;
        }
        eventNo = n;
        heat = 1;
    } else {
        ++heat;
    }
    return true;
}

void frmKSetOnline::handToMain(int32_t eventNo, int16_t heat)
{
    // The window keeps the new event and heat even when the main window or its event field is
    // absent.
    m_eventNo = eventNo;
    m_heat = heat;
    if (!glngMainForm || !glngMainForm->txtEvNo())
        return;
    glngMainForm->txtEvNo()->setText(QString::number(eventNo));
    // A negative index means the number is not in the programme list, and the list's selection is
    // then left as it is.
    const int16_t idx = glngMainForm->getProgListindex(QString::number(eventNo));
    if (idx >= 0 && glngMainForm->cmbProgLst())
        glngMainForm->cmbProgLst()->setCurrentIndex(idx);
    glngMainForm->txtKumi()->setText(QString::number(heat));
}

void frmKSetOnline::closeWindow()
{
    // The flag is raised only for this close. If close() is refused, the flag drops so it does not
    // carry over to a later close.
    m_closing = true;
    if (!close())
        m_closing = false;
}

int32_t frmKSetOnline::GetMoveProg(int16_t direction, int32_t number)
{
    // The result starts as the number asked for, so if the lambda ends before its assignment, that
    // number comes back unchanged.
    int32_t result = number;
    TrapErrors(QStringLiteral("GetMoveProg"), [&] {
        // Direction 1 finds the lowest event number at or above number; any other direction finds
        // the highest at or below it. Only the first row is read.
        const QString sql = direction == 1
                                ? QStringLiteral("SELECT 競技番号 FROM プログラム WHERE 競技番号 >= ? ORDER BY 競技番号")
                                : QStringLiteral("SELECT 競技番号 FROM プログラム WHERE 競技番号 <= ? ORDER BY 競技番号 DESC");
        dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, dao::Params{number});
        // An empty result gives 0, which the callers take as "no such event".
        result = rs.IsEOF() ? 0 : rs.Value(0).toInt();
    });
    return result;
}

void frmKSetOnline::cmdSpecial_Click(int index)
{
    // Special button 0 resets the lap counters; button 1 toggles between lane order and place
    // order.
    if (index == 0)
        SubLapReset();
    else if (index == 1)
        SubSortToggle();
}

// Edit mode has no flag of its own: applyEditMode hides key 5 exactly while edit mode is on.
bool frmKSetOnline::editMode() const { return cmdOnline[5]->isHidden(); }

bool frmKSetOnline::eventFilter(QObject* o, QEvent* e)
{
    // The edit label is shown only in edit mode, so a click on it switches edit mode off. The
    // event is consumed.
    if (o == lblEdit && e->type() == QEvent::MouseButtonRelease) {
        lblEdit_Click();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void frmKSetOnline::SubEditMode()
{
    // After the switch, the cursor goes to row 1 of the first visible column from lcFirstLap up to
    // lcLane2.
    applyEditMode(!editMode());
    for (int c = lcFirstLap; c <= lcLane2; ++c)
        if (!vasOnlineLap->ColHidden(c)) {
            vasOnlineLap->SetActiveCell(c, 1);
            break;
        }
    vasOnlineLap->setFocus();
}

void frmKSetOnline::applyEditMode(bool on)
{
    cmdOnline[5]->setVisible(!on);
    lblEdit->setVisible(on);
    if (on)
        lblEdit->raise();
    const QColor colour = on ? kEditColour : QColor();
    // Redraw is suspended only if it was on, and restored at the end, so a caller that already
    // holds it off keeps it off.
    const bool redraw = vasOnline->ReDraw();
    if (redraw) {
        vasOnline->SetReDraw(false);
        vasOnlineLap->SetReDraw(false);
    }
    // All backgrounds are cleared first so that a previous edit colour does not linger when edit
    // mode is switched off.
    vasOnlineLap->SetBackColor(-1, -1, QColor());
    // The lap columns and the reaction and takeover columns open when edit mode is on and lock
    // when it is off.
    for (int c = lcFirstLap; c <= lcLastLap; ++c) {
        vasOnlineLap->SetLock(c, -1, !on);
        vasOnlineLap->SetBackColor(c, -1, colour);
    }
    for (int c = lcReaction; c <= lcTakeover1 + 2; ++c) {
        vasOnlineLap->SetLock(c, -1, !on);
        vasOnlineLap->SetBackColor(c, -1, colour);
    }
    vasOnline->SetBackColor(-1, -1, QColor());
    // In the heat grid only the status column takes the edit colour.
    vasOnline->SetBackColor(hcStatus, -1, colour);
    // A lane without an entrant has no result to type: it keeps its grey
    // and its cells stay shut while the others open.
    for (int lane = 1; lane <= 10; ++lane) {
        const int16_t row = funLaneToRow(int16_t(lane));
        // Lap-grid rows are lane numbers. The loop skips lanes that have an entrant or no heat
        // row, and skips everything when switching off, because all cells are already locked then.
        if (!on || row <= 0 || ToInteger(vasOnline->Text(hcEntrant, row)) != 0)
            continue;
        for (int c = lcFirstLap; c <= lcTakeover1 + 2; ++c)
            if (c <= lcLastLap || c >= lcReaction)
                vasOnlineLap->SetLock(c, lane, true);
    }
    // The no-entrant grey and the status colours are painted again here because the clears above
    // removed them.
    for (int r = 1; r <= 10; ++r)
        SubRowColor(hcStatus, r);
    if (redraw) {
        vasOnline->SetReDraw(true);
        vasOnlineLap->SetReDraw(true);
    }
}

void frmKSetOnline::SubPrintResult(int16_t kind)
{
    // Only kind 1 (this heat) and kind 2 (the whole event) print.
    if (kind != 1 && kind != 2)
        return;
    ui::Hourglass wait;
    // The selection passed to the renderer is the programme row whose UID is m_ev.uid, joined with
    // its class name and the mt1100 table.
    const QString query = QStringLiteral("SELECT プログラム.*,クラス.クラス名称,mt1100.iTable  FROM (プログラム LEFT JOIN mt1100 ON "
                                         "RTrim(プログラム.種目) = RTrim(mt1100.sKind))                 LEFT JOIN クラス ON "
                                         "プログラム.クラス番号 = クラス.番号 WHERE プログラム.UID In (Null,") +
                          QString::number(m_ev.uid) + QStringLiteral(")");
    mdlReport::ReportRequest req = mdlReport::gRpt();
    req.gstrFontName1 = QStringLiteral("ＭＳ ゴシック");
    req.glngRptOpt[0] = 1;
    req.glngRptOpt[1] = 1;
    req.glngRptOpt[2] = 999;
    req.gintLapMode = 2;
    req.gintClassIndex = 0;
    // Kind 1 uses report Rpt030502 and consults funParaMode when choosing the renderer; kind 2
    // uses Rpt030501 without it.
    const QString id = kind == 1 ? QStringLiteral("Rpt030502") : QStringLiteral("Rpt030501");
    const mdlReport::Renderer renderer = mdlReport::findRenderer(id, kind == 1 && mdlReport::funParaMode());
    if (!renderer) {
        // The wait cursor is restored before the message box so that it does not stay during the
        // prompt.
        wait.restore();
        ui::MsgBox(QStringLiteral("この帳票は印刷できません。(") + id + QStringLiteral(")"), ui::vbExclamation);
        return;
    }
    // Heat 0 is passed for the whole-event report.
    const int32_t heat = kind == 1 ? m_heat : 0;
    // The results go straight to the printer: the heat is already stored.
    mdlReport::printPasses(
        [&](prn::Surface& target, int32_t first, int32_t last, bool countOnly) {
            // The lambda captures req, query, heat and renderer by reference, and all of them
            // outlive printPasses.
            mdlReport::RenderArgs args{target, first, last, countOnly, req};
            args.heat = heat;
            args.selection = query;
            return renderer(args);
        },
        QStringLiteral("SubPrintResult"));
}

void frmKSetOnline::SubLapReset()
{
    if (ui::MsgBox(QStringLiteral("この処理を行うとラップタイムも含め記録部分が上書きされます。\r\nよろしいですか？"),
                   ui::vbOKCancel | ui::vbExclamation) != ui::vbOK)
        return;
    // Each counter goes back to 1, so the next lap frame for a lane lands in its first lap column
    // again. Only the reaction and takeover cells are emptied.
    for (int lane = 1; lane <= 10; ++lane) {
        m_lapCounter[size_t(lane)] = 1;
        vasOnlineLap->SetText(lcCounter, lane, QStringLiteral("1"));
        for (int c = lcReaction; c <= lcTakeover1 + 2; ++c)
            vasOnlineLap->SetText(c, lane, QString());
    }
    // The reset only marks the heat changed; it reaches the database when a key stores.
    markChanged();
}

// PutKirokuData writes nothing while m_upd is false, so every edit path has to call this.
void frmKSetOnline::markChanged() { m_upd = true; }

void frmKSetOnline::vasOnline_Change(int col, int row)
{
    if (col == hcTime) {
        QString t = vasOnline->Text(col, row);
        // A positive funTimeCheck result means the text is not an accepted time, and the cell is
        // emptied.
        vasOnline->SetText(col, row, funTimeCheck(t) > 0 ? QString() : t);
        markChanged();
    } else if (col == hcStatus) {
        const int16_t lane = int16_t(ToInteger(vasOnline->Text(hcLane, row)));
        if (lane >= 1 && lane <= 10)
            m_keepStatus[size_t(lane)] = false;   // the operator chose a status
        SubRowColor(hcStatus, row);
        markChanged();
    }
}

void frmKSetOnline::vasOnlineLap_Change(int col, int row)
{
    // Lap-grid rows are lanes, while heat-grid rows may be sorted by place, so the heat row is
    // looked up by lane.
    if (col >= lcFirstLap && col <= lcLastLap) {
        QString t = vasOnlineLap->Text(col, row);
        // k counts the visible lap columns up to this one. If columns 4, 6, 8 and 10 are visible,
        // column 10 gives k=4, which is the goal lap when finishCount() is 4.
        const int16_t k = funLapOrdinal(col);
        const int16_t heatRow = funLaneToRow(int16_t(row));
        markChanged();
        if (funTimeCheck(t) > 0) {
            vasOnlineLap->SetText(col, row, QString());
            // Emptying the goal lap empties the goal time with it.
            if (k == m_ev.finishCount() && heatRow > 0 && col == m_ev.goalColumn())
                vasOnline->SetText(hcTime, heatRow, QString());
            return;
        }
        vasOnlineLap->SetText(col, row, t);
        if (heatRow <= 0)
            return;
        if (k == m_ev.finishCount()) {
            vasOnline->SetText(hcTime, heatRow, t);
            // A new goal time recomputes the goal marks and the status list for that row.
            SubNewRecMark(heatRow, t, QString());
        }
        // The split column feeds only the split marks.
        if (m_ev.hasSplit() && col == m_ev.splitColumn())
            SubNewRecMark(heatRow, QString(), t);
    } else if (col == lcCounter) {
        int32_t v = 1;
        try {
            // Text that is not a number becomes 1 through the catch.
            v = ToLong(vasOnlineLap->Text(col, row));
        } catch (const std::exception&) {
            v = 1;
        }
        const int16_t finish = m_ev.finishCount();
        // The counter is kept within 1 to finishCount(). With finishCount() 4, a typed 9 becomes 4
        // and a typed 0 becomes 1.
        v = std::clamp<int32_t>(v, 1, finish);
        vasOnlineLap->SetText(col, row, QString::number(v));
        if (row >= 1 && row <= 10)
            m_lapCounter[size_t(row)] = int16_t(v);
        markChanged();
    } else if (col >= lcReaction && col <= lcTakeover1 + 2) {
        markChanged();
    }
}

// ---- grid routines ---------------------------------------------------------------------

void frmKSetOnline::SubSetJuni()
{
    // Only rows whose lane lies from 1 to laneCount are ranked. Blank and out-of-range lane rows
    // are skipped.
    std::vector<RankInput> rows;
    for (int r = 1; r <= vasOnline->MaxRows(); ++r) {
        const int16_t lane = int16_t(ToInteger(vasOnline->Text(hcLane, r)));
        if (lane >= 1 && lane <= m_ev.laneCount)
            rows.push_back({lane, vasOnline->Text(hcStatus, r), vasOnline->Text(hcTime, r)});
    }
    // Places come back by lane and are written through funLaneToRow, so the grid's current order
    // does not matter. A place of 0 or less leaves both place cells blank.
    for (const auto& [lane, place] : funRankHeat(rows)) {
        const int16_t r = funLaneToRow(lane);
        const QString text = place > 0 ? QString::number(place) : QString();
        vasOnline->SetText(hcPlace, r, text);
        vasOnline->SetText(hcPlace2, r, text);
    }
}

void frmKSetOnline::SubSortToggle()
{
    const bool redraw = vasOnline->ReDraw();
    if (redraw) {
        vasOnline->SetReDraw(false);
        vasOnlineLap->SetReDraw(false);
    }
    // Only rows 1 to laneCount are sorted; the floor of 1 keeps the range valid when laneCount is
    // 0.
    const int last = std::max<int>(m_ev.laneCount, 1);
    // Any tag other than 1 selects lane order. PutKirokuData uses this by setting the tag to "2"
    // before toggling.
    if (ToInteger(m_sortTag) != 1) {
        vasOnline->SortRows(1, last, hcLane);
        m_sortTag = QStringLiteral("1");
        cmdSpecial[1]->setText(QStringLiteral("順位順に並び替え"));
    } else {
        SubSetJuni();
        // Stable sorts from the last key to the first: place, then status, then lane.
        vasOnline->SortRows(1, last, hcLane);
        vasOnline->SortRows(1, last, hcStatus);
        vasOnline->SortRows(1, last, hcPlace);
        m_sortTag = QStringLiteral("2");
        cmdSpecial[1]->setText(QStringLiteral("水路順に並び替え"));
    }
    // The button's Tag property mirrors m_sortTag.
    cmdSpecial[1]->setProperty("Tag", m_sortTag);
    // The rows have moved, so each row's colours are worked out again from its own lane, entrant
    // and status.
    for (int r = 1; r <= 10; ++r)
        SubRowColor(hcStatus, r);
    if (redraw) {
        vasOnline->SetReDraw(true);
        vasOnlineLap->SetReDraw(true);
    }
}

void frmKSetOnline::setRowBold(ui::Grid* grid, int row, bool bold)
{
    // Grid columns and rows count from 1, while QTableWidget items count from 0.
    for (int c = 1; c <= grid->MaxCols(); ++c) {
        QTableWidgetItem* it = grid->item(row - 1, c - 1);
        if (!it) {
            // An empty cell has no item. Unbolding it needs nothing, but bolding first writes the
            // cell's own text back to create an item.
            if (!bold)
                continue;
            grid->SetText(c, row, grid->Text(c, row));
            it = grid->item(row - 1, c - 1);
            if (!it)
                continue;
        }
        QFont f = it->font();
        f.setBold(bold);
        it->setFont(f);
    }
}

void frmKSetOnline::SubRowColor(int col, int row)
{
    // Rows outside the heat grid are ignored.
    if (row < 1 || row > vasOnline->MaxRows())
        return;
    const int lane = ToInteger(vasOnline->Text(hcLane, row));
    // Only the cell named by col loses its bold here; whole rows are unbolded further down when
    // the status is not out.
    if (QTableWidgetItem* it = vasOnline->item(row - 1, col - 1)) {
        QFont f = it->font();
        f.setBold(false);
        it->setFont(f);
    }
    const int c = vasOnline->ComboIndex(hcStatus, row);
    // With lastFixed() 4, status indices 1, 2 and 3 grey the row in both grids, while index 0 and
    // 4 or above do not.
    const bool out = c >= 1 && c <= m_ev.lastFixed() - 1;
    vasOnline->SetForeColor(-1, row, out ? kOutColour : QColor());
    // The lap grid is painted through the lane number, since its rows are lanes.
    if (lane >= 1 && lane <= 10)
        vasOnlineLap->SetForeColor(-1, lane, out ? kOutColour : QColor());
    if (!out)
        setRowBold(vasOnline, row, false);
    const bool entrant = ToInteger(vasOnline->Text(hcEntrant, row)) != 0;
    vasOnline->SetBackColor(-1, row, entrant ? QColor() : kNoEntrant);
    if (lane >= 1 && lane <= 10)
        vasOnlineLap->SetBackColor(-1, lane, entrant ? QColor() : kNoEntrant);
}

int16_t frmKSetOnline::funLaneToRow(int16_t lane) const
{
    // The last row holding the lane wins, and 0 means no row holds it.
    int16_t row = 0;
    for (int r = 1; r <= vasOnline->MaxRows(); ++r)
        if (ToInteger(vasOnline->Text(hcLane, r)) == lane)
            row = int16_t(r);
    return row;
}

int16_t frmKSetOnline::funLapOrdinal(int col) const
{
    int16_t n = 0;
    // A column past lcLastLap counts every visible lap column.
    for (int c = lcFirstLap; c <= std::min(col, int(lcLastLap)); ++c)
        if (!vasOnlineLap->ColHidden(c))
            ++n;
    return n;
}

// ---- record marks ------------------------------------------------------------------------

void frmKSetOnline::SubNewRecMark(int row, const QString& goal, const QString& split)
{
    if (row < 1 || row > vasOnline->MaxRows())
        return;
    // The class number takes part only when classes are on; otherwise 0 is passed.
    const int16_t school = int16_t(ToInteger(vasOnline->Text(hcSchoolSort, row)));
    const int16_t leg1 = int16_t(ToInteger(vasOnline->Text(hcLeg1School, row)));
    const int16_t cls = m_ev.classesOn ? int16_t(ToInteger(vasOnline->Text(hcClassNo, row))) : 0;
    if (!goal.isEmpty()) {
        // The goal is marked with kind 0, and the status list is rebuilt from the print mark. The
        // third goal mark is cleared.
        const Marks m = funMarkTime(m_records, 0, goal, school, cls, m_ev.classesOn);
        const StatusChoice s = funStatusAfterMarks(vasOnline->ComboIndex(hcStatus, row), m_ev.lastFixed(), m.print);
        setStatusList(row, s.markEntries, s.selected);
        vasOnline->SetText(hcGoalPrint, row, m.print);
        vasOnline->SetText(hcGoalBoard, row, m.board);
        vasOnline->SetText(hcGoalMark3, row, QString());
    }
    if (!split.isEmpty() && m_ev.hasSplit()) {
        // Kind 1 marks the split. For a relay it is checked against the school in hcLeg1School
        // instead of hcSchoolSort.
        const Marks m = funMarkTime(m_records, 1, split, m_ev.relay ? leg1 : school, cls, m_ev.classesOn);
        vasOnline->SetText(hcSplitPrint, row, m.print);
        vasOnline->SetText(hcSplitBoard, row, m.board);
        vasOnline->SetText(hcSplitMark3, row, QString());
    }
}

// ---- storing -------------------------------------------------------------------------------

LaneStore frmKSetOnline::laneOnScreen(int16_t n) const
{
    // The heat-grid cells are read at row n, so this relies on the heat grid being in lane order,
    // which PutKirokuData sets up before calling it.
    LaneStore s;
    s.lane = n;
    for (int k = 0; k < kLaps; ++k)
        s.laps[size_t(k)] = vasOnlineLap->Text(lcFirstLap + k, n);
    s.goalShown = vasOnline->Text(hcTime, n);
    s.reaction = vasOnlineLap->Text(lcReaction, n);
    for (int t = 0; t < 3; ++t)
        s.takeover[size_t(t)] = vasOnlineLap->Text(lcTakeover1 + t, n);
    s.statusIndex = vasOnline->ComboIndex(hcStatus, n);
    s.keepStatus = m_keepStatus[size_t(n)];
    s.goalPrint = vasOnline->Text(hcGoalPrint, n);
    s.goalBoard = vasOnline->Text(hcGoalBoard, n);
    s.splitPrint = vasOnline->Text(hcSplitPrint, n);
    s.lapCounter = m_lapCounter[size_t(n)];
    return s;
}

bool frmKSetOnline::PutKirokuData(int16_t lane)
{
    // Forcing the tag to "2" makes the toggle below sort by lane, so row n holds lane n for
    // laneOnScreen. This happens even when nothing gets stored.
    m_sortTag = QStringLiteral("2");
    SubSortToggle();
    // Nothing was loaded (no such event, or the load failed): there is no
    // heat whose rows these grids could be stored into.
    if (!m_loaded)
        return true;
    // Nothing typed or received: showing a heat is no reason to write its
    // lanes, which another terminal may have stored since they were read.
    if (!m_upd)
        return true;
    std::vector<LaneStore> lanes;
    for (int16_t n = 1; n <= m_ev.laneCount; ++n) {
        // Lane 0 stores every lane; a goal frame passes its own lane to store it alone.
        if (lane != 0 && n != lane)
            continue;
        LaneStore s = laneOnScreen(n);
        // A lane not changed here stays as stored; a lane without a row gets one.
        if (funLaneWritten(m_ev, s) == m_laneShown[size_t(n)] && m_baseline.lanes.count(n))
            continue;
        lanes.push_back(s);
    }
    if (lanes.empty()) {
        // m_upd is cleared only by a full store, because a single-lane store did not look at the
        // other lanes.
        if (lane == 0)
            m_upd = false;
        return true;
    }
    QList<int> changed;
    // The first attempt does not overwrite. Changed means other lanes were altered since the
    // baseline, and their numbers come back in changed.
    StoreResult r = funPutHeat(m_ev, lanes, m_baseline, false, &changed);
    if (r == StoreResult::Changed) {
        // Asked with no lock and no transaction held.
        if (ui::MsgBox(guarded::overwriteQuestion(guarded::laneDetail(changed)),
                       ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2) != ui::vbYes) {
            // The other terminal's results stay: the window shows them and
            // takes them as loaded, and the key's own command goes on.
            GetKirokuData();
            return true;
        }
        // The second attempt, after the operator answers Yes, overwrites.
        r = funPutHeat(m_ev, lanes, m_baseline, true);
    }
    // Any other result fails the store, which stops the command in cmdOnline_Click.
    if (r != StoreResult::Stored)
        return false;
    // The written form becomes the new shown state, so these lanes are skipped until they are
    // edited again.
    for (const LaneStore& l : lanes)
        m_laneShown[size_t(l.lane)] = funLaneWritten(m_ev, l);
    if (lane == 0)
        m_upd = false;
    // This is reached only after a successful store, or after no lanes needed writing.
    programmeStatesChanged();
    return true;
}

// ---- timing frames ---------------------------------------------------------------------------

bool frmKSetOnline::setLyxData(const QString& frame)
{
    const LyxFrame f = funParseLyxFrame(frame);
    // A frame of the wrong length or with bad framing is reported and rejected before anything
    // else.
    if (f.fault == LyxFrame::Fault::Length) {
        notice(5, QString());
        return false;
    }
    if (f.fault == LyxFrame::Fault::Framing) {
        notice(9, QString());
        return false;
    }
    if (f.kind == LyxFrame::Kind::Reset) {
        // A reset only raises the flag. The next results frame, if results already came in, asks
        // whether to keep taking data.
        m_resetReceived = true;
        notice(6, QString());
        return true;
    }
    if (m_resetReceived && m_resultsReceived) {
        // Refusing leaves both flags set, so the following results frame asks again.
        if (ui::MsgBox(QStringLiteral("データの取り込みを継続しますか？"), ui::vbYesNo | ui::vbInformation) != ui::vbYes) {
            notice(6, QString());
            return false;
        }
    }
    m_resultsReceived = true;
    m_resetReceived = false;
    // A bad kind letter returns false. A well-formed frame of an unknown kind is reported but
    // returns true.
    if (f.fault == LyxFrame::Fault::KindLetter || (f.ok() && f.kind == LyxFrame::Kind::Other)) {
        notice(8, f.letter);
        return f.ok();
    }
    if (!f.ok()) {
        notice(9, QString());
        return false;
    }
    // The frame's digit picks a lane through m_laneMap, and a mapped 0 means lane 10.
    int16_t lane = m_laneMap[size_t(f.digit)];
    if (lane == 0)
        lane = 10;
    // A frame for a lane the heat does not use, or while no heat is loaded,
    // cannot be placed.
    if (!m_loaded || lane > m_ev.laneCount) {
        notice(9, QString());
        return false;
    }
    bool ok = false;
    TrapErrors(QStringLiteral("setLyxData"), [&] {
        const int16_t finish = m_ev.finishCount();
        int16_t& counter = m_lapCounter[size_t(lane)];
        LyxFrame::Kind kind = f.kind;
        // A lap that arrives once the counter has reached the finish count is taken as the goal.
        // With finishCount() 4 and counter 4, the lap becomes a goal.
        if (kind == LyxFrame::Kind::Lap && counter >= finish)
            kind = LyxFrame::Kind::Goal;
        const int16_t heatRow = funLaneToRow(lane);
        if (kind == LyxFrame::Kind::Lap) {
            // With lapStep 50, counter 2 gives column 2*50/25+2 = 6. The result is never below 3.
            // Past lcLastLap the time is dropped, but the counter still advances.
            const int col = std::max(int(int32_t(counter) * m_ev.lapStep / 25 + 2), 3);
            if (col <= lcLastLap)
                vasOnlineLap->SetText(col, lane, f.time);
            ++counter;
            vasOnlineLap->SetText(lcCounter, lane, QString::number(counter));
            // The heat row shows this lap only if the lap column has a header in row 0, which
            // becomes the distance text.
            const QString header = col <= lcLastLap ? vasOnlineLap->Text(col, 0) : QString();
            if (!header.isEmpty() && heatRow > 0) {
                vasOnline->SetText(hcDist, heatRow, header);
                vasOnline->SetText(hcTime, heatRow, f.time);
                vasOnline->SetText(hcPlace, heatRow, f.place);
                vasOnline->SetText(hcPlace2, heatRow, f.place);
            }
        } else if (kind == LyxFrame::Kind::Goal) {
            counter = finish;
            vasOnlineLap->SetText(lcCounter, lane, QString::number(counter));
            // The goal column comes from the distance: 100 gives 100/25+2 = 6.
            const int goalCol = std::max(int(m_ev.distance / 25 + 2), 3);
            if (goalCol <= lcLastLap)
                vasOnlineLap->SetText(goalCol, lane, f.time);
            if (heatRow > 0) {
                vasOnline->SetText(hcDist, heatRow, QStringLiteral("Fin."));
                vasOnline->SetText(hcTime, heatRow, f.time);
                vasOnline->SetText(hcPlace, heatRow, f.place);
                vasOnline->SetText(hcPlace2, heatRow, f.place);
            }
        } else if (kind == LyxFrame::Kind::Reaction) {
            vasOnlineLap->SetText(lcReaction, lane, f.value);
        } else if (kind == LyxFrame::Kind::Takeover) {
            // Only the first empty takeover cell is a candidate. With finish 8, leg 1 takes the
            // value only when counter-1 equals 2. Otherwise the value is dropped, because the loop
            // breaks either way.
            for (int n = 1; n <= 3; ++n) {
                if (!vasOnlineLap->Text(lcReaction + n, lane).isEmpty())
                    continue;
                // Only right after the lap that ends leg n.
                if (counter - 1 == (finish / 4) * n)
                    vasOnlineLap->SetText(lcReaction + n, lane, f.value);
                break;
            }
        }
        // Any frame placed in the grid counts as a change to store.
        m_upd = true;
        // A goal stores its lane at once with the split already in its lap line. The result of
        // that store is not checked here.
        if (kind == LyxFrame::Kind::Goal && heatRow > 0) {
            const int splitCol = m_ev.splitColumn();
            const QString split = splitCol ? vasOnlineLap->Text(splitCol, lane) : QString();
            SubNewRecMark(funLaneToRow(lane), f.time, split);
            PutKirokuData(lane);
        }
        if (kind == LyxFrame::Kind::Lap || kind == LyxFrame::Kind::Goal) {
            const bool redraw = vasOnline->ReDraw();
            vasOnline->SetReDraw(false);
            for (int16_t l = 1; l <= 10; ++l) {
                const int16_t r = funLaneToRow(l);
                if (r <= 0)
                    continue;
                const int goalCol = std::max(int(m_ev.distance / 25 + 2), 3);
                // After a goal, places are cleared for lanes with an empty goal cell. After a lap
                // reported as place 1, places are cleared for other lanes whose counter is below
                // this lane's new counter.
                const bool stale = kind == LyxFrame::Kind::Goal
                                       ? (goalCol > lcLastLap || vasOnlineLap->Text(goalCol, l).isEmpty())
                                       : (f.place.trimmed() == QStringLiteral("1") && l != lane &&
                                          m_lapCounter[size_t(l)] < counter);
                if (stale) {
                    vasOnline->SetText(hcPlace, r, QString());
                    vasOnline->SetText(hcPlace2, r, QString());
                }
            }
            // Row 1 to 10 with place 1 turns red and bold; every other row returns to normal.
            for (int r = 1; r <= 10; ++r) {
                const bool leader = ToInteger(vasOnline->Text(hcPlace, r)) == 1;
                vasOnline->SetForeColor(-1, r, leader ? kLeader : QColor());
                setRowBold(vasOnline, r, leader);
            }
            // Redraw returns to its earlier state rather than being forced on.
            vasOnline->SetReDraw(redraw);
        }
        // ok is set only if the lambda reaches its end.
        ok = true;
    });
    return ok;
}
