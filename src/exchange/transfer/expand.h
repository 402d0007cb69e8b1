#pragma once
// The expansion of a staged transfer set into the open meet: table by table,
// inside the caller's transaction on gwsMeet (the caller has emptied the
// tables and written their default rows). Every failure throws: a database
// error (dao::DaoError), a value of the set that no table can take
// (FileDamage), or the operator's stop (Stopped); the caller rolls back.
#include "core/records/gamesetting.h"
#include "core/records/marks.h"
#include "exchange/transfer/progress.h"
#include "exchange/transfer/staging.h"

#include <QString>
#include <QStringList>

namespace transfer {

// The record times of one event, by column (0 the event's own, 1 those its
// intermediate time is compared with) and slot (1 to 10 category 0, 11 to 20
// the event's class), from 新記録 of the open meet. Column 1 is filled for
// 1500 m freestyle (800 m freestyle) and relays (the first leg: freestyle or
// backstroke at the distance code two below); otherwise it keeps its content.
void subLoadEventRecords(int sex, int strokeCode, int distanceCode, int classNo, records::RecTimes& table);

class Expander {
public:
    // setting: the window's meet-settings record, loaded from the meet being
    // replaced; the expansion overwrites what it writes to 大会設定.
    Expander(const Staging& staging, records::typGameSetting& setting, bool kz, bool ver2, Progress& progress);

    void run();

    // The table step in work (1 to 12) and the name of its data, for the
    // failure message ("大会プログラム" ...).
    int step() const { return m_step; }
    static QString dataName(int step);

    // What came in changed or not at all, one line each: swimmers stored
    // without a birth date their code does not give, results skipped because
    // their event is not in the programme.
    const QStringList& warnings() const { return m_warnings; }

private:
    void begin(int step, const QString& countText);
    void settings();
    void recordNames();
    void classes();
    void laneBoxes();
    void programme();
    void affiliations();
    void teams();
    void newRecords();
    void swimmers();
    void poolConditions();
    void results();

    const Staging& m_staging;
    records::typGameSetting& m_gs;
    bool m_kz;
    bool m_ver2;
    Progress& m_progress;
    int m_step = 0;
    QString m_label, m_meet, m_meet2;
    bool m_classMode = false;
    QString m_startYear;
    QStringList m_warnings;
    records::RecTimes m_recTimes{};
};

} // namespace transfer
