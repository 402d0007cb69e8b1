#pragma once
// A save shared by several terminals: it takes its lock rows, writes in one
// transaction, commits or rolls back and releases the locks before any of
// its messages is shown; and it does not silently overwrite what another
// terminal stored after the window loaded it.
#include "core/db/dblock.h"
#include "platform/db/dao.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace guarded {

// Stored values by key ("大会名２", "SWPNT:3", a UID ...), each as one text.
using StoredValues = QMap<QString, QString>;
using Reader = std::function<StoredValues()>;

// The stored values a window loaded, to compare with what is stored when it
// saves.
class LoadedValues {
public:
    LoadedValues() = default;
    explicit LoadedValues(Reader reader) : m_reader(std::move(reader)) {}
    void setReader(Reader reader) { m_reader = std::move(reader); }

    // Reads the values now: after the window loads and after each save; with
    // keys, only those keys are read again (a part of the window reloaded).
    void take();
    void take(const QStringList& keys);
    // Whether any key, or any of the keys given, is stored otherwise now
    // than when taken; a key gone or come counts.
    bool changed() const;
    bool changed(const QStringList& keys) const;
    // Those of the keys given that are stored otherwise now.
    QStringList differing(const QStringList& keys) const;
    // Values read together with what the window shows, so that nothing can
    // be stored between showing and taking: a key set, or gone.
    void put(const QString& key, const QString& value) { m_loaded.insert(key, value); }
    void clear() { m_loaded.clear(); }

private:
    Reader m_reader;
    StoredValues m_loaded;
};

// Readers. The columns of the first row of a query, by column name
// (prefixed); no row gives no keys.
StoredValues readRow(const QString& sql, const QStringList& columns, const QString& prefix = QString(),
                     const dao::Params& params = {});
// One key per row: the key column's value (prefixed), the row's columns
// joined into the value.
StoredValues readRows(const QString& sql, const QString& keyColumn, const QStringList& columns,
                      const QString& prefix = QString(), const dao::Params& params = {});

// One row's columns as one stored value (what readRows keeps per key).
QString rowText(const dao::Recordset& rs, const QStringList& columns);

// The question asked when another terminal stored over what the window shows;
// with a detail ("4ｺｰｽ、6ｺｰｽ"), a second line names what the other terminal changed.
QString overwriteQuestion();
QString overwriteQuestion(const QString& detail);
// Lanes and, when reserves, the reserves as the question's detail.
QString laneDetail(const QList<int>& lanes, bool reserves = false);

enum class Result {
    Saved,      // written and committed
    NotSaved,   // refused, failed or stopped: nothing written (the reason shown)
    Reloaded,   // another terminal's values kept; the window loaded them again
};

// A lock row of one event's heat (DBWrite_Check with lUID and 組).
using RowLock = DBLockRow;

struct Save {
    // Lock rows taken together, in one transaction committed before
    // anything is written; released with the writes' commit, or after the
    // rollback. A refused lock is shown with its own text (the programme
    // editor's wording when `programmeEditor`).
    QList<int> locks;
    // Then these lock rows of single heats, the same way.
    QList<RowLock> rowLocks;
    bool programmeEditor = false;
    // Shown in place of the lock's own refusal text when not empty.
    QString refusal;
    // Under the locks, in the transaction, before writing: whether another
    // terminal stored other values over those the window is about to
    // overwrite. The operator is then asked, after rollback and release:
    // Yes calls `accept` (the window takes the stored values as loaded) and
    // saves again; No calls `reload`.
    std::function<bool()> stale;
    std::function<void()> accept;
    std::function<void()> reload;
    // The question's text when not empty (read after `stale` said yes).
    std::function<QString()> question;
    // The writes, inside the transaction; false rolls back. Its messages are
    // held until the transaction and the locks are gone.
    std::function<bool()> write;
    // After the writes, still in the transaction and under the locks: the
    // window takes what is stored now as its new baseline. Read any later,
    // another terminal's store could slip in and pass for this one.
    std::function<void()> baseline;
    // Run after commit, before the held messages (the window takes the
    // stored values as loaded, shows them ...).
    std::function<void()> saved;
    // Title of the error box when the writes throw.
    QString proc = QStringLiteral("SaveData");
};

Result run(const Save& save);

// Run by every save between its commit (locks released) and its `saved`
// step; empty in the program. Tests pause a save there to let another
// terminal store in the gap.
std::function<void()>& afterCommitHook();

} // namespace guarded
