#pragma once
// The capture window: the results of one heat of one event (chosen in the
// main window's online tool bar) are typed or taken from the timing console,
// ranked, marked against the records, stored under the heat's lock and
// printed; the function keys store first and then print or move on.
#include "capture/heatlogic.h"
#include "core/app/childform.h"
#include "core/records/gamesetting.h"
#include "core/records/progsetting.h"

#include <QWidget>

#include <array>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace ui {
class Grid;
}

class frmKSetOnline : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmKSetOnline(QWidget* parent = nullptr);
    ~frmKSetOnline() override;

    // ---- life cycle ----
    void Form_Load();
    bool GetProgData();
    void SubGridLayout();
    void SubButtonLayout();
    void Form_Resize();
    void Form_Activate() override;
    bool GetUPD() const { return m_upd; }
    void LetUPD(bool value) { m_upd = value; }

    // ---- loading, ranking, marks, storing ----
    void GetKirokuData();
    void SubSetJuni();
    void SubNewRecLoad();
    void SubNewRecMark(int row, const QString& goal, const QString& split);
    bool PutKirokuData(int16_t lane);

    // ---- commands ----
    void cmdOnline_Click(int index);
    void cmdSpecial_Click(int index);
    void lblEdit_Click() { SubEditMode(); }
    int32_t GetMoveProg(int16_t direction, int32_t number);
    void SubEditMode();
    void applyEditMode(bool on);   // 修正中: the button, the label and the cells' locks and colours agree
    void SubPrintResult(int16_t kind);
    void SubLapReset();
    void vasOnline_Change(int col, int row);
    void vasOnlineLap_Change(int col, int row);
    bool editMode() const;

    // ---- grid routines ----
    void SubSortToggle();
    void SubRowColor(int col, int row);
    int16_t funLaneToRow(int16_t lane) const;
    int16_t funLapOrdinal(int col) const;

    // ---- timing frames ----
    bool setLyxData(const QString& frame);

    // Controls and state, for the tests and the main window.
    ui::Grid* vasOnline = nullptr;
    ui::Grid* vasOnlineLap = nullptr;
    ui::Grid* vasNewRec = nullptr;
    std::array<QPushButton*, 11> cmdOnline{};   // items 1 to 10
    std::array<QPushButton*, 3> cmdSpecial{};
    QLabel* lblEdit = nullptr;
    QGroupBox* fraSpecial = nullptr;

    const capture::HeatEvent& heatEvent() const { return m_ev; }
    bool loaded() const { return m_loaded; }
    int16_t lapCounter(int lane) const { return m_lapCounter[size_t(lane)]; }
    QString sortTag() const { return m_sortTag; }
    int16_t laneOfDigit(int digit) const { return m_laneMap[size_t(digit)]; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildControls();
    void placeInMain();
    void setGridWidths();
    void setStatusList(int row, const QStringList& marks, int selected);
    void setRowBold(ui::Grid* grid, int row, bool bold);
    void markChanged();
    void notice(int code, const QString& text);
    void handToMain(int32_t eventNo, int16_t heat);
    bool nextHeat(int32_t& eventNo, int16_t& heat);
    void closeWindow();
    void formUnload();

    records::typGameSetting m_game;
    records::typProgSetting m_prog;
    capture::HeatEvent m_ev;
    capture::HeatBaseline m_baseline;
    std::vector<capture::RecordRow> m_records;
    int32_t m_eventNo = 0;
    int16_t m_heat = 0;
    bool m_loaded = false;
    bool m_upd = false;
    bool m_closing = false;     // F10: the store is done, close without asking
    bool m_resetReceived = false;
    bool m_resultsReceived = false;
    QString m_sortTag = QStringLiteral("1");
    std::array<int16_t, 11> m_lapCounter{};
    std::array<bool, 11> m_keepStatus{};
    // What each lane would store as shown when loaded or last stored: only
    // lanes changed since are written, so another terminal's lanes stay.
    std::array<QString, 11> m_laneShown{};
    capture::LaneStore laneOnScreen(int16_t lane) const;
    std::array<int16_t, 10> m_laneMap{};
    int m_recWidth = 4800;      // twips
    bool m_placed = false;
};
