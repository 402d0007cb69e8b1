/*
 * Builds the 4.6-layout copy of the open meet for a backup set. The 4.6 template is first copied
 * into a work file in the meet folder; the meet is then only read, and the copy is written inside
 * one immediate SQLite transaction. Which tables and columns move comes from DBCheck.ini, table by
 * table through convertTable, with the lap columns of 記録マスター repacked at the meet's lap step.
 * Afterwards the meet's point options go to SWPSYS and each event's point settings to SWPSET. The
 * caller gets the work file's path, or an empty string and the reason.
 */
#include "maintenance/convold.h"

#include "maintenance/oldsource.h"
#include "maintenance/rowcopy.h"
#include "maintenance/upgrade.h"
#include "maintenance/workfile.h"

#include "core/app/appstate.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "core/text/numconv.h"
#include "core/text/timetext.h"
#include "platform/db/dao.h"
#include "platform/sys/filewrite.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace maintenance {

namespace {

// Upper bound on the columns read per table, whatever Oldcount says: an Oldcount of 60 gives 50
// columns.
constexpr int kMaxOldColumns = 50;

// A row the 4.6 file refused: the copy would lack it, so the run stops.
struct RowRefused {
    QString message;
};

// Compares both names after dao::FoldName, so the fixed table and column names below match the
// stored ones in folded form.
bool same(const QString& a, const char* b)
{
    return dao::FoldName(a) == dao::FoldName(QString::fromUtf8(b));
}

// Reads a key of section DBCHK in DBCheck.ini in the application folder; the table list and every
// table's column names come from there.
QString checkKey(const QString& key)
{
    return GetProfileEx(funPathJoin(gstrAppPath, QStringLiteral("DBCheck.ini")), QStringLiteral("DBCHK"), key);
}

// Lap step from the タッチ板 value of the first settings row: 1 or 4 gives 50, 2 gives 100, and any
// other value, a null or no row at all gives 25.
int lapInterval(const OldTable& settings)
{
    const QVariant v = settings.value(0, QStringLiteral("タッチ板"));
    if (settings.rows.empty() || v.isNull())
        return 25;
    const int pads = v.toInt();
    return (pads == 1 || pads == 4) ? 50 : pads == 2 ? 100 : 25;
}

// Picks the SWPSET column that takes each event's 計算 flag from FLDB (1 to 4) and FLDD (1 to 3):
// the letter is C plus (FLDB−1)×3 + (FLDD−1), so 2 and 3 give C+5, FLDH, and 1 and 1 give FLDC. A
// value out of range, a null or no row gives an empty name, and the flag is then not written.
QString pointFlagColumn(const OldTable& settings)
{
    const QVariant b = settings.value(0, QStringLiteral("FLDB")), d = settings.value(0, QStringLiteral("FLDD"));
    if (settings.rows.empty() || b.isNull() || d.isNull())
        return QString();
    const int fb = b.toInt(), fd = d.toInt();
    if (fb < 1 || fb > 4 || fd < 1 || fd > 3)
        return QString();
    return QStringLiteral("FLD") + QChar(u'C' + (fb - 1) * 3 + (fd - 1));
}

// Copies table number n of DBCheck.ini into the copy; the template's rows go first, so a table the
// meet lacks or leaves empty ends up empty rather than holding template rows.
void convertTable(dao::Database& meet, dao::Database& out, int n, int lapStep, IUpgradeView* view)
{
    const QString key = QStringLiteral("Table") + QString::number(n);
    const QString name = checkKey(key + QStringLiteral("Name"));
    if (name.trimmed().isEmpty())
        return;
    const int count = std::min(ToInteger(checkKey(key + QStringLiteral("Oldcount"))), int16_t(kMaxOldColumns));
    // A name the template does not have skips the table untouched.
    const QString stored = out.TableName(name);
    if (stored.isEmpty())
        return;
    out.Execute(QStringLiteral("DELETE FROM [") + stored + QStringLiteral("]"));
    const OldTable src = readTable(meet, name);
    if (!src.exists || src.rows.empty())
        return;
    if (view)
        view->status(name + QStringLiteral("を変換中‥‥‥"));
    QStringList columns;
    for (int m = 1; m <= count; ++m)
        columns << checkKey(key + QStringLiteral("FieldName") + QString::number(m));
    const bool results = same(name, "記録マスター");
    const bool settings = same(name, "大会設定");
    if (view)
        view->progressRange(1, int(src.rows.size()));
    RowBuilder row(out, stored);
    for (size_t r = 0; r < src.rows.size(); ++r) {
        // The first row is always stored; a later row only when at least one column gave a
        // non-null value without error, so wholly null rows are dropped.
        bool store = r == 0;
        row.clear();
        QString laps;
        if (view)
            view->progressValue(int(r + 1));
        for (const QString& c : columns) {
            const QVariant v = src.value(r, c);
            bool failed = false;
            try {
                // A column listed in DBCheck.ini but absent from the meet raises errItemNotFound,
                // caught below: it is left out of the row and does not count towards storing it.
                if (src.col(c) < 0)
                    throw dao::DaoError(dao::errItemNotFound, dao::ErrorText(dao::errItemNotFound, c));
                if (!results && (same(c, "UID") || same(c, "lUID")))
                    continue;   // the 4.6 file numbers its own rows; not counted
                // In 記録マスター the UID slot carries the row's 競技番号 instead.
                if (results && same(c, "UID")) {
                    row.put(QStringLiteral("競技番号"), src.value(r, QStringLiteral("競技番号")));
                } else if (results && (same(c, "ラップ１") || same(c, "ラップ２"))) {
                    laps += v.toString();
                } else if (results && same(c, "ラップ３")) {
                    laps += v.toString();
                    // The 540 added spaces make the text at least 540 characters long, so each of
                    // the three 180-character slices below is full even when funLapDBConv answers
                    // short.
                    const QString packed = funLapDBConv(0, laps, lapStep) + QString(540, u' ');
                    laps.clear();
                    row.put(QStringLiteral("ラップ１"), packed.mid(0, 180));
                    row.put(QStringLiteral("ラップ２"), packed.mid(180, 180));
                    row.put(QStringLiteral("ラップ３"), packed.mid(360, 180));
                } else if (settings && v.isNull()) {
                    row.put(c, QStringLiteral(""));
                } else {
                    row.put(c, v);
                }
            } catch (const dao::DaoError&) {
                failed = true;
            }
            if (!failed && !v.isNull())
                store = true;
        }
        // A refused row ends the whole run rather than leaving a gap in the copy.
        if (store && !row.store())
            throw RowRefused{MakeMessage(QStringLiteral("%の%行目を4.6形式のファイルに書き込めません。"),
                                         {name, QString::number(r + 1)})};
        if (view)
            view->yield();
    }
}

} // namespace

QString subDBConvOld(const QString& templatePath, IUpgradeView* view, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    // The copy in the 4.6 layout is the run's own work file: a write the meet
    // folder cannot take is told as the meet's copy, with the reason in words.
    const auto writeFault = [&](int err) {
        return fail(sys::writeFailureMessage(QFileInfo(gstrMDBPath).fileName() + QStringLiteral("の4.6形式の写し"), err));
    };
    WorkFile work(gstrDBFolder, QStringLiteral("NewReSwim"), QStringLiteral(".mdb"));
    if (!work.ok())
        return writeFault(work.error());
    QString err;
    WorkFile::CopyFault copyFault;
    if (!work.copyFrom(templatePath, &err, &copyFault))
        return copyFault.reading ? fail(QStringLiteral("4.6形式のテンプレートをコピーできません。") + err)
                                 : writeFault(copyFault.number);
    dao::Database out;
    try {
        dao::Workspace ws;
        dao::Database meet = ws.OpenDatabase(gstrMDBPath, false, true);
        out = ws.OpenDatabase(work.path(), true, false);
        // BEGIN IMMEDIATE takes the copy's write lock at once; everything up to the COMMIT below
        // is one transaction, and a failed begin or commit is raised as a disk or network error so
        // that it reaches the write-fault path.
        if (sqlite3_exec(out.Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw dao::DaoError(dao::errDiskOrNetwork, dao::ErrorText(dao::errDiskOrNetwork));
        const OldTable settings = readTable(meet, QStringLiteral("大会設定"));
        const int lapStep = lapInterval(settings);
        // A count of zero, below zero or unreadable means DBCheck.ini could not be used.
        const int tables = ToInteger(checkKey(QStringLiteral("OldTableCount")));
        if (tables <= 0)
            return fail(QStringLiteral("DBCheck.iniが読めません。このシステムのインストールを確認してください。"));
        for (int n = 1; n <= tables; ++n) {
            try {
                convertTable(meet, out, n, lapStep, view);
            } catch (const dao::DaoError& e) {
                // A table that cannot be read is left empty in the copy; a
                // write the copy could not take stops the backup instead of
                // leaving that table's rows out of the set.
                if (isWriteFailure(e))
                    throw;
            }
        }
        // The meet's point options and the events' point settings go back to SWPSYS and SWPSET.
        if (!settings.rows.empty()) {
            // SWPSYS holds one row: added when the table is empty, otherwise the first row is
            // edited.
            dao::Recordset sys = out.OpenRecordset(QStringLiteral("SELECT * FROM SWPSYS"), dao::dbOpenDynaset);
            if (sys.IsEOF())
                sys.AddNew();
            else
                sys.Edit();
            for (const char* f : {"FLDB", "FLDC", "FLDD", "FLDE", "FLDF"})
                sys.SetValue(QString::fromLatin1(f), settings.value(0, QString::fromLatin1(f)));
            sys.Update();
        }
        const QString flag = pointFlagColumn(settings);
        const OldTable prog = readTable(meet, QStringLiteral("プログラム"));
        // One SWPSET row per event of プログラム, found by FLDA = 競技番号 or added with that number; FLDB
        // always gets the event's Point.
        for (size_t r = 0; r < prog.rows.size(); ++r) {
            const QVariant no = prog.value(r, QStringLiteral("競技番号"));
            dao::Params p;
            p.add(no);
            dao::Recordset set =
                out.OpenRecordset(QStringLiteral("SELECT * FROM SWPSET WHERE FLDA = ?"), dao::dbOpenDynaset, p);
            if (set.IsEOF()) {
                set.AddNew();
                set.SetValue(QStringLiteral("FLDA"), no);
            } else {
                set.Edit();
            }
            if (!flag.isEmpty())
                set.SetValue(flag, prog.value(r, QStringLiteral("計算")));
            set.SetValue(QStringLiteral("FLDB"), prog.value(r, QStringLiteral("Point")));
            set.Update();
        }
        if (sqlite3_exec(out.Handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw dao::DaoError(dao::errDiskOrNetwork, dao::ErrorText(dao::errDiskOrNetwork));
        meet.Close();
        out.Close();
    } catch (const RowRefused& e) {
        return fail(e.message);
    } catch (const dao::DaoError& e) {
        if (isWriteFailure(e))
            return writeFault(writeFailureNumber(out, e));
        return fail(e.description + QStringLiteral("(") + QString::number(e.number) + QStringLiteral(")"));
    }
    const QString path = work.path();
    // Only a complete, closed copy is released from `work`; the caller then owns the file at that
    // path.
    work.release();
    return path;
}

} // namespace maintenance
