/*
 * Runs a save guarded against other terminals. The save's lock rows are taken all at once, then a
 * transaction is begun on gwsMeet. The save's stale check decides whether stored data changed
 * since loading; if not, it writes, gives the locks back inside the same transaction and commits.
 * A stale save asks the operator whether to overwrite and either reloads or loops to try again.
 * LoadedValues keeps a snapshot from its reader, built with readRow or readRows, and compares it
 * with a fresh read.
 */
#include "core/db/guardedsave.h"

#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "platform/ui/msgbox.h"

#include <exception>
#include <optional>

namespace guarded {

namespace {

// A value as compared: a Null apart from every text, numbers and texts as
// they read.
QString valueText(const QVariant& v)
{
    // The \x01 prefix keeps a Null from ever equalling a stored text, even an empty one.
    return v.isNull() ? QStringLiteral("\x01null") : v.toString();
}

} // namespace

QString rowText(const dao::Recordset& rs, const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << valueText(rs.Value(c));
    // The 0x1f separator joins the columns into one comparable text per row.
    return parts.join(QChar(0x1f));
}

std::function<void()>& afterCommitHook()
{
    // A single function-local hook is shared by every save; it runs only after a commit succeeded
    // and the locks were released.
    static std::function<void()> hook;
    return hook;
}

void LoadedValues::take()
{
    // Without a reader the snapshot becomes empty.
    m_loaded = m_reader ? m_reader() : StoredValues();
}

void LoadedValues::take(const QStringList& keys)
{
    if (!m_reader)
        return;
    const StoredValues now = m_reader();
    for (const QString& k : keys) {
        // A key missing now is removed, so a later comparison sees it absent on both sides.
        if (now.contains(k))
            m_loaded.insert(k, now.value(k));
        else
            m_loaded.remove(k);
    }
}

bool LoadedValues::changed() const
{
    // Without a reader nothing ever counts as changed.
    return m_reader && m_reader() != m_loaded;
}

bool LoadedValues::changed(const QStringList& keys) const
{
    if (!m_reader || keys.isEmpty())
        return false;
    const StoredValues now = m_reader();
    for (const QString& k : keys) {
        // The presence check tells an absent key from one holding an empty value.
        if (now.contains(k) != m_loaded.contains(k) || now.value(k) != m_loaded.value(k))
            return true;
    }
    return false;
}

QStringList LoadedValues::differing(const QStringList& keys) const
{
    QStringList out;
    if (!m_reader)
        return out;
    const StoredValues now = m_reader();
    for (const QString& k : keys)
        if (now.contains(k) != m_loaded.contains(k) || now.value(k) != m_loaded.value(k))
            out << k;
    return out;
}

StoredValues readRow(const QString& sql, const QStringList& columns, const QString& prefix, const dao::Params& params)
{
    StoredValues out;
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, params);
    // No matching row gives an empty map, which differs from any stored row's map.
    if (!rs.IsEOF())
        for (const QString& c : columns)
            out.insert(prefix + c, valueText(rs.Value(c)));
    rs.Close();
    return out;
}

StoredValues readRows(const QString& sql, const QString& keyColumn, const QStringList& columns, const QString& prefix,
                      const dao::Params& params)
{
    StoredValues out;
    dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, params);
    for (; !rs.IsEOF(); rs.MoveNext())
        out.insert(prefix + valueText(rs.Value(keyColumn)), rowText(rs, columns));
    rs.Close();
    return out;
}

QString overwriteQuestion()
{
    return QStringLiteral("他の端末で内容が変更されています。上書きしますか？");
}

QString overwriteQuestion(const QString& detail)
{
    if (detail.isEmpty())
        return overwriteQuestion();
    return overwriteQuestion() + QStringLiteral("\n（他の端末で変更：") + detail + QStringLiteral("）");
}

QString laneDetail(const QList<int>& lanes, bool reserves)
{
    QStringList parts;
    for (int lane : lanes)
        parts << QString::number(lane) + QStringLiteral("ｺｰｽ");
    // For example, lanes {3, 5} with reserves gives "3ｺｰｽ、5ｺｰｽ、補欠".
    if (reserves)
        parts << QStringLiteral("補欠");
    return parts.join(QStringLiteral("、"));
}

Result run(const Save& save)
{
    for (;;) {
        // The hold is released before each box below is shown.
        ui::MsgBoxHold hold;
        QList<RowLock> taken;
        auto releaseLocks = [&taken] {
            DBWrite_CheckRows(taken, false);
            taken.clear();
        };
        QList<RowLock> wanted;
        // Each lock id becomes a whole-area row (uid 0, kumi 0), followed by the save's own row
        // locks.
        for (int tb : save.locks)
            wanted << RowLock{tb, 0, 0};
        wanted << save.rowLocks;
        // All of them or none.
        const int refused = DBWrite_CheckRows(wanted, true);
        if (refused == 0)
            taken = wanted;
        // On a refusal nothing was taken; the save's own text replaces funLockRefusal when given.
        if (refused != 0) {
            hold.release();
            if (save.refusal.isEmpty())
                subLockRefused(refused, save.programmeEditor);
            else
                ui::MsgBox(save.refusal, ui::vbCritical);
            return Result::NotSaved;
        }

        bool ok = false;
        bool stale = false;
        std::optional<vb::Error> failure;
        try {
            gwsMeet->BeginTrans();
            // The stale check runs with the locks held and inside the transaction, so it and the
            // write see the same stored state.
            stale = save.stale && save.stale();
            if (!stale)
                ok = save.write && save.write();
            // The baseline is taken only after a successful write, inside the transaction.
            if (ok && save.baseline)
                save.baseline();
            if (ok) {
                // The locks are given back by the writes' own commit: the
                // other terminals see the rows stored and the locks free at
                // once. A rollback keeps them, for the release below.
                const bool releasedWithWrites = DBWrite_CheckRows(taken, false) == 0;
                gwsMeet->CommitTrans();
                // The list is cleared only when the release succeeded; otherwise, or after a
                // rollback, releaseLocks below gives the locks back in a write of its own.
                if (releasedWithWrites)
                    taken.clear();
            } else {
                RollbackMeet();
            }
        } catch (const std::exception& e) {
            failure = ErrOf(e);
            RollbackMeet();
            ok = false;
        }
        // With an empty list DBWrite_CheckRows returns at once.
        releaseLocks();
        if (ok && afterCommitHook())
            afterCommitHook()();
        if (ok && save.saved) {
            try {
                save.saved();
            } catch (const std::exception& e) {
                failure = ErrOf(e);
            }
        }
        hold.release();
        if (failure) {
            ShowErrBox(save.proc, *failure);
            // A failure in saved comes after the commit, so the result still reports Saved.
            return ok ? Result::Saved : Result::NotSaved;
        }
        if (!stale)
            return ok ? Result::Saved : Result::NotSaved;

        // The default button is No, so a careless Enter reloads rather than overwrites.
        const int answer = ui::MsgBox(save.question ? save.question() : overwriteQuestion(), ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
        try {
            if (answer != ui::vbYes) {
                if (save.reload)
                    save.reload();
                return Result::Reloaded;
            }
            // After accept, the loop starts over: it takes the locks again and asks the stale
            // check again.
            if (save.accept)
                save.accept();
        } catch (const std::exception& e) {
            ShowErrBox(save.proc, e);
            return Result::NotSaved;
        }
    }
}

} // namespace guarded
