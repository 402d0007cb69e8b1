#include "exchange/achievers/worktable.h"

#include "platform/sys/drive.h"
#include "platform/text/vbfunc.h"
#include "platform/sys/filewrite.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace achievers {

namespace {

QString table() { return QString::fromUtf8(kWorkTable); }

QString rightOf(const QString& text, int n) { return (QString(5, u' ') + text).right(n); }

// A field the row leaves out stays Null.
QVariant orNull(const QString& text) { return text.isNull() ? QVariant() : QVariant(text); }

} // namespace

QString swimmerKey(int32_t number) { return swimmerKey(QString::number(number)); }
QString swimmerKey(const QString& number) { return rightOf(vb::Trim(number), 5); }
QString teamKey(int32_t number) { return teamKey(QString::number(number)); }
QString teamKey(const QString& number) { return QStringLiteral("T") + rightOf(vb::Trim(number), 4); }

WorkTable::WorkTable()
{
    // One file per window: two windows, two terminals sharing a program
    // folder or the transfer's own work file never meet in it.
    m_path = QDir(sys::GetTempFolder())
                 .filePath(QStringLiteral("MarluneStd-") + sys::workFileTag() + u'-'
                           + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mdb"));
    m_db = dao::CreateDatabase(m_path);
    try {
        // A scratch file that no other process opens: no journal file is made
        // and removed for every row the selection writes.
        m_db.Execute(QStringLiteral("PRAGMA synchronous = OFF"));
        m_db.Execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        m_db.Execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        dao::TableDef t(table());
        const std::pair<const char*, int> texts[] = {{"選手番号", 5}, {"種目", 1}, {"距離", 1},
                                                     {"クラス", 2},   {"タイム", 8}, {"性別", 1}};
        QStringList all;
        for (const auto& [name, size] : texts) {
            t.CreateField(QString::fromUtf8(name), dao::dbText, size);
            all << QString::fromUtf8(name);
        }
        t.CreateField(QStringLiteral("特殊"), dao::dbBoolean);
        all << QStringLiteral("特殊");
        t.CreateIndex(QStringLiteral("メインキー"), all);
        m_db.AppendTableDef(t);
    } catch (...) {
        m_db.Close();
        QFile::remove(m_path);
        QFile::remove(m_path + QStringLiteral("-lock"));
        throw;
    }
}

WorkTable::~WorkTable()
{
    // A preview still open on the list keeps its own handle and reads the
    // file it already has open; everyone else lets go here.
    m_db = dao::Database();
    QFile::remove(m_path);
    QFile::remove(m_path + QStringLiteral("-journal"));
    QFile::remove(m_path + QStringLiteral("-lock"));
}

void WorkTable::clear()
{
    m_db.Execute(QStringLiteral("DELETE FROM ") + table());
    m_found = -1;
}

void WorkTable::add(const WorkRow& r)
{
    m_db.Execute(QStringLiteral("INSERT INTO ") + table()
                     + QStringLiteral(" (選手番号, 種目, 距離, クラス, タイム, 性別, 特殊) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 dao::Params{r.entrant, orNull(r.stroke), orNull(r.distance), orNull(r.classCode), orNull(r.time),
                             orNull(r.sex), r.special ? -1 : 0});
}

Found WorkTable::find(const QString& number, const QVariant& time, bool team, const Standard& s)
{
    m_found = -1;
    const QString key = team ? teamKey(number) : swimmerKey(number);
    // Found by the entrant's key and the event, wherever the row stands.
    dao::Recordset rs = m_db.OpenRecordset(
        QStringLiteral("SELECT rowid, タイム FROM ") + table()
            + QStringLiteral(" WHERE 選手番号 = ? AND trim(性別) = ? AND trim(距離) = ? AND trim(種目) = ?"
                             " AND trim(クラス) = ? ORDER BY rowid LIMIT 1"),
        dao::dbOpenSnapshot,
        dao::Params{key, vb::Trim(s.sex), vb::Trim(s.distance), vb::Trim(s.stroke), vb::Trim(s.classCode)});
    if (rs.IsEOF())
        return kNone;
    m_found = rs.Value(0).toLongLong();
    const QString given = time.isNull() ? QString() : time.toString();
    if (vb::Trim(given).isEmpty())
        return kStays;
    return rs.Value(1).toString() <= given ? kStays : kImproves;
}

void WorkTable::replaceTime(const QString& time)
{
    if (m_found < 0)
        return;
    m_db.Execute(QStringLiteral("UPDATE ") + table() + QStringLiteral(" SET タイム = ? WHERE rowid = ?"),
                 dao::Params{time, m_found});
}

WorkTable::Batch::Batch(WorkTable& work) : m_db(work.m_db) { m_db.Execute(QStringLiteral("BEGIN")); }

WorkTable::Batch::~Batch()
{
    try {
        m_db.Execute(QStringLiteral("COMMIT"));
    } catch (const std::exception&) {
        // A failed commit takes the rows back rather than leave the work
        // file in an open transaction: the list then finds no rows.
        try {
            m_db.Execute(QStringLiteral("ROLLBACK"));
        } catch (const std::exception&) {
        }
    }
}

int WorkTable::count()
{
    dao::Recordset rs =
        m_db.OpenRecordset(QStringLiteral("SELECT count(*) FROM ") + table(), dao::dbOpenSnapshot);
    return rs.Value(0).toInt();
}

} // namespace achievers
