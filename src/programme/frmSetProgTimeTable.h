#pragma once
// ﾌﾟﾛｸﾞﾗﾑﾀｲﾑ設定一覧: the events of one meet day (optionally one half-day
// and one pool side) with their computed durations and start times, which
// the operator may adjust and then store into プログラム.時間. It reads its
// inputs from the time settings window that opened it.
#include "core/app/childform.h"
#include "platform/db/dao.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>
#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
namespace ui { class Grid; }

class frmSetProgTime;

class frmSetProgTimeTable : public QWidget, public IChildForm {
    Q_OBJECT
public:
    explicit frmSetProgTimeTable(frmSetProgTime* settings, QWidget* parent = nullptr);
    ~frmSetProgTimeTable() override;

    enum Col : int {
        ColNo = 1, ColSex, ColStroke, ColDistance, ColRound, ColClass, ColHeats,
        ColDuration,       // 所　時 (typed or computed, shown form)
        ColStart,          // 計算時間 (typed or computed, shown form)
        ColStored,         // プログラム.時間 as stored
        ColDurationClock,  // hidden: hh:mm:ss
        ColStartClock,     // hidden: hh:mm, what the save stores
        ColCount = ColStartClock
    };

    QComboBox* CbxDate = nullptr;
    QComboBox* CbxAmPm = nullptr;
    QComboBox* CbxSide = nullptr;
    QPushButton* CmdLoad = nullptr;    // 計算開始 (F5)
    QPushButton* CmdSave = nullptr;    // 保存 (F10)
    QPushButton* CmdCancel = nullptr;  // 終了 (F9)
    ui::Grid* sprTable = nullptr;
    QLabel* LblHeader = nullptr;
    QLabel* LblCalcMode = nullptr;

    void Form_Load();
    bool GetUPD() const { return m_upd; }

    void CmdLoad_Click();
    void CmdSave_Click();
    void CmdCancel_Click();
    void CbxDate_Click();
    void CbxAmPm_Click();
    void CbxSide_Click();

    // The mode taken at load: true when durations come from entry times.
    bool entryMode() const { return m_entryMode; }
    // The first meet day, from which the day list counts.
    QDate baseDate() const { return m_baseDate; }

    // Computes durations and starts of the loaded rows (manual / entry-time mode).
    void subCalcManual();
    void subCalcEntry();

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct ListQuery {
        QString sql;
        dao::Params params;
        bool valid = false;
    };

    void subFormSize();
    void subComboSet();
    bool funTableLoad();
    ListQuery funTableSql();
    void subTableGridInit(int rows);
    static QString funTableHeader(int col);
    void subCalc(bool entry);
    // Starts of the rows after `row` follow the row above (typed starts stay).
    void subChainFrom(int row);
    void setDuration(int row, int32_t seconds);
    void setStart(int row, std::optional<int32_t> minutes);
    void sprTable_Change(int col, int row);
    void sprTable_KeyDown(int* key, Qt::KeyboardModifiers shift);
    bool formKeyDown(int key);
    bool classesOn();

    QPointer<frmSetProgTime> m_settings;
    bool m_entryMode = false;
    QDate m_baseDate;
    QString m_dayFilter;           // yyyy/mm/dd of the chosen day, "" when none
    int m_dayIndex = -1;
    int m_amPm = 0;                // 0 なし, 1 午前, 2 午後
    int m_side = 0;                // 0 なし, 1 Ａ面, 2 Ｂ面
    ListQuery m_lastQuery;         // the list of the last computation (the save reopens it)
    QVector<int32_t> m_uids;       // UID of each grid row
    QVector<bool> m_typedStart;    // a start the operator typed stays where he put it
    bool m_upd = false;
    bool m_placed = false;
};
