#pragma once
// ｴﾝﾄﾘｰｵｰﾀﾞｰ登録: the line-up of one heat of one event. One row per lane
// (entrant, seed and result time, marks, status, laps), the four legs of the
// relay team in the lane that has the cursor, and the event's reserves
// (heat 1, lanes 50 and up). A new window opens for the programme list's
// current row on every request; several may be open, also for one event.
#include "core/app/childform.h"
#include "core/db/guardedsave.h"
#include "core/records/gamesetting.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
namespace ui { class Grid; }
namespace dao { class Recordset; }

class frmKSetOrder : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmKSetOrder(QWidget* parent = nullptr);
    ~frmKSetOrder() override;

    // Lane grid columns.
    enum LaneCol : int {
        ColNo = 1, ColName, ColShozoku, ColDantai, ColGaku, ColClass, ColEntry, ColTime, ColDoTime,
        ColNewRec, ColJiyu, ColShikkaku, ColLap1 = 13, ColLap60 = 72, ColLeg1 = 73, ColLeg4 = 76, LaneCols = 76
    };
    // Reserve grid: columns 1 to 7 as the lane grid, then these.
    enum ReserveCol : int { HoketuDoTime = 8, HoketuMarker = 9 };

    QScrollBar* HScroll = nullptr;
    QLineEdit* txtKumi = nullptr;
    QLabel* lblTitle = nullptr;
    QLineEdit* txtMax = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdEnd = nullptr;
    ui::Grid* vasData = nullptr;    // lanes
    ui::Grid* vasData2 = nullptr;   // relay legs of the lane with the cursor
    ui::Grid* vasData3 = nullptr;   // reserves

    // Loads heat iKumi of event lUID into the lane grid; false after a
    // message. The changed flags are left alone.
    bool GetListUp(int32_t lUID, int16_t iKumi);
    // Fills row Row of the lane or reserve grid from the number in its
    // column 1; false only after a trapped error.
    bool GetSensyuListUp(int Row, ui::Grid* vas);
    // Validates the grids of the heat on screen; false after a refusal shown.
    bool GetCheck();
    // Writes the heat's lanes and the event's reserves (inside the caller's
    // transaction); false after a failure shown.
    bool GetUpdate();
    // Checks, takes the heat's lock and stores the heat in one transaction.
    bool SaveData();
    // Edit > 削除 and the Delete key on the lane grid; the Delete key on the
    // reserve grid (g), which sets the reserves' changed flag instead.
    void vasDel(ui::Grid* g = nullptr);

    bool GetUPD() const { return m_upd; }
    void LetUPD(bool flg) { m_upd = flg; }
    bool GetHoketuUPD() const { return m_hoketuUpd; }
    void LetHoketuUPD(bool flg) { m_hoketuUpd = flg; }
    int32_t GetUID() const { return m_uid; }
    int16_t GetKumi() const { return m_kumi; }
    int16_t GetDantai() const { return m_dantai; }
    int16_t GetTable() const { return m_table; }
    int16_t GetShozoku() const { return m_shozoku; }
    int16_t GetSex() const { return m_sex; }
    QString GetKind() const { return m_kind; }
    QString GetDis() const { return m_dis; }
    QString GetYoketu() const { return m_yoketu; }
    int16_t GetClass() const { return m_class; }

    // Record print and board marks of an entrant's time; false when the
    // entrant is not registered (marks untouched) or after an error.
    bool funNewMoji(int32_t lNo, const QString& sTime, int16_t iLnCls, QString& sRet1, QString& sRet2);
    // False when the round has an earlier round and none is in the programme.
    bool funYosenUmu();
    // The event's class into column 6 of that row of that grid.
    void subClassSet(ui::Grid* vas, int row);
    void subSensyu(int laneCol, int laneRow, int leg);
    void subHoketu();
    // Shows the legs of that lane in the leg grid.
    void showLegs(int laneRow);

    void HScroll_Change(int value);
    void txtKumi_LostFocus();
    void vasData_Change(int col, int row);
    void vasData2_Change(int col, int row);
    void vasData3_Change(int col, int row);
    void CmdSave_Click();
    void CmdEnd_Click();

    void Form_Activate() override;
    QWidget* activeControl() const override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    void buildGrids();
    // Pixels the lane grid needs to show rows lanes whole with its title row and
    // its horizontal scroll bar.
    int laneGridNeed(int rows) const;
    void placeGrids();
    void subComboSet();
    bool vasData_KeyDown(int key);
    void markRow(ui::Grid* g, int row, const QColor& c);
    QString gakuText(const QString& school, const QVariant& grade, const QVariant& birth) const;
    QString classTextOf(int16_t number) const;
    void fillLoadedRow(ui::Grid* g, int n, const dao::Recordset& rs, bool reserve);
    int16_t rowClass(ui::Grid* g, int row) const;
    bool classMode() const { return m_classes; }
    bool reserveRowsShown() const;
    // The stored rows compared at a save: the lanes of the heat on screen
    // and, while shown, the event's reserves; taken from the very rows the
    // window shows when it loads them.
    void setStoredReader();
    // A lane as the save would write it from the grid, and the lanes whose
    // values differ from what was loaded or last saved: only those are
    // written, so a lane another terminal stored meanwhile stays as stored.
    QString laneSignature(int row) const;
    QList<int> changedLanes() const;
    void takeShownLanes();
    QStringList keysToWrite() const;
    QStringList keysWritten() const;
    void reloadHeat();
    bool lanesLoaded() const { return m_loaded; }

    int32_t m_uid = 0;
    int16_t m_kumi = 1;
    int16_t m_heats = 0;
    int16_t m_dantai = 3;
    int16_t m_table = 1;
    int16_t m_shozoku = 1;
    int16_t m_sex = 1;
    QString m_kind;
    QString m_dis;
    int16_t m_distance = 0;
    int16_t m_lapStep = 25;
    int16_t m_lapCount = 0;
    QString m_yoketu;
    int16_t m_class = 0;
    bool m_classes = false;
    bool m_upd = false;
    bool m_hoketuUpd = false;
    bool m_loaded = false;
    bool m_placed = false;
    bool m_inHeatChange = false;
    int m_legKeyFlag = 0;
    int m_legLane = 1;
    QDate m_refDate;
    QStringList m_classItems;
    records::typGameSetting m_setting;
    // What the heat and the reserves held when loaded or last saved.
    guarded::LoadedValues m_stored;
    QStringList m_laneShown;          // laneSignature of each lane (index lane - 1)
    QList<int> m_writtenLanes;
    bool m_reservesWritten = false;
    QStringList m_staleKeys;
};

namespace competition {

// The line-up window activated last: the search pop-up pastes into it.
extern QPointer<frmKSetOrder> gobjOrderForm;
// -1 from a pop-up paste until the lane grid has taken the number.
extern int16_t gblnSearchPicked;

// Run when a heat's lanes have been read and shown, before the reserves
// are; empty in the program. Tests let another terminal store there.
std::function<void()>& afterLanesReadHook();

// Sets the relay team's school category from its four legs; false after an
// error shown.
bool funTeamAssign(int32_t team, const std::array<int32_t, 4>& legs);

// Puts the text into the search pop-up's From box and searches, when the
// pop-up is open (a relay lane's affiliation lists the team's swimmers).
void searchFor(const QString& text);

} // namespace competition
