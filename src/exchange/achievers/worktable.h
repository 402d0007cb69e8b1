#pragma once
// The achievers' work table ＶＥＫＳＹＳ出: one row per selected achievement
// of one entrant in one event, kept in a work database of its own that lives
// as long as the standard-record window. The list and the exchange files
// read it after a selection.
#include "platform/db/dao.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace achievers {

inline constexpr const char* kWorkTable = "ＶＥＫＳＹＳ出";

// The current standard: the event key's parts and the standard time.
struct Standard {
    QString sex;        // "1" 男子, "2" 女子, "3" 混合
    QString distance;   // exchange code, one character
    QString stroke;     // exchange code, one character
    QString classCode;  // class number right-aligned in two characters, " 1" without classes
    QString time;       // 8-character time text, blank when the standard has none
    // Sex, distance, stroke and class joined: the event key.
    QString key() const { return sex + distance + stroke + classCode; }
};

// One row of the work table.
struct WorkRow {
    QString entrant;    // swimmerKey() or teamKey()
    QString stroke;
    QString distance;
    QString classCode;
    QString time;
    QString sex;
    bool special = false;
};

// "  123" for swimmer 123; "T  12" for relay team 12 (a longer team number
// keeps its last four digits).
QString swimmerKey(int32_t number);
QString swimmerKey(const QString& number);
QString teamKey(int32_t number);
QString teamKey(const QString& number);

// What a lookup found for an entrant in the current standard's event.
enum Found : int16_t {
    kImproves = 1,   // a row whose stored time is slower than the given one
    kStays = 2,      // a row whose stored time is as fast or faster, or the given time is blank
    kNone = 3,       // no row of the entrant in this event
};

class WorkTable {
public:
    // A fresh work database under a unique name in the system's temporary
    // folder, with the table built empty. Throws dao::DaoError.
    WorkTable();
    // Closes the database and removes its file.
    ~WorkTable();
    WorkTable(const WorkTable&) = delete;
    WorkTable& operator=(const WorkTable&) = delete;

    dao::Database database() const { return m_db; }
    QString path() const { return m_path; }

    // Empties the table before a selection.
    void clear();
    // Appends a row.
    void add(const WorkRow& row);
    // funFindVekWork: the entrant's row of the standard's event, found by
    // its key; on kImproves replaceTime() changes that row.
    Found find(const QString& number, const QVariant& time, bool team, const Standard& standard);
    void replaceTime(const QString& time);
    // Rows in the table.
    int count();

    // The writes of a selection in one transaction of the work file, which
    // only this window reads. commit() ends it; a failed commit takes the
    // writes back (the table then holds what it held before the batch) and
    // throws its error. A batch left without commit() (an error thrown
    // through it) commits what it holds when it ends.
    class Batch {
    public:
        explicit Batch(WorkTable& work);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void commit();

    private:
        WorkTable& m_work;
        bool m_open = true;
    };

private:
    // The first row of each entrant and event, as find() looks it up.
    struct First {
        qint64 rowid;
        QString time;
    };
    void index(qint64 rowid, const WorkRow& row);
    void reindex();

    QString m_path;
    dao::Database m_db;
    // A selection asks for the entrant's row of the event before nearly
    // every row it writes: the lookup is answered from this index of the
    // rows written, not by a search through the table each time. It is read
    // again from the table when a failed batch took rows back.
    QHash<QString, First> m_first;
    bool m_indexed = true;
    qint64 m_lastRowid = 0;
    QString m_foundKey;    // the index entry of the row the last lookup stopped on
    qint64 m_found = -1;   // rowid of that row
};

} // namespace achievers
