#include "exchange/achievers/worktable.h"

#include "platform/sys/drive.h"
#include "platform/text/vbfunc.h"
#include "platform/sys/filewrite.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>

namespace achievers {

namespace {

QString table() { return QString::fromUtf8(kWorkTable); }

QString rightOf(const QString& text, int n) { return (QString(5, u' ') + text).right(n); }

// A field the row leaves out stays Null.
QVariant orNull(const QString& text) { return text.isNull() ? QVariant() : QVariant(text); }

// The key of an entrant's rows in one event, compared as the table's text
// columns compare: the entrant key whole, the event's parts without their
// blanks.
QString lookupKey(const QString& entrant, const QString& sex, const QString& distance, const QString& stroke,
                  const QString& classCode)
{
    const QChar sep(0x1F);
    return dao::FoldName(entrant + sep + vb::Trim(sex) + sep + vb::Trim(distance) + sep + vb::Trim(stroke) + sep
                         + vb::Trim(classCode));
}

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
    m_first.clear();
    m_indexed = true;
    m_lastRowid = 0;
    m_found = -1;
}

void WorkTable::index(qint64 rowid, const WorkRow& r)
{
    // A row without its event is never found (its Null fields match nothing).
    if (r.sex.isNull() || r.distance.isNull() || r.stroke.isNull() || r.classCode.isNull())
        return;
    // Only the first row of a key is looked up.
    const QString key = lookupKey(r.entrant, r.sex, r.distance, r.stroke, r.classCode);
    if (!m_first.contains(key))
        m_first.insert(key, First{rowid, r.time});
}

void WorkTable::reindex()
{
    m_first.clear();
    m_lastRowid = 0;
    dao::Recordset rs = m_db.OpenRecordset(QStringLiteral("SELECT rowid, 選手番号, 性別, 距離, 種目, クラス, タイム FROM ")
                                               + table() + QStringLiteral(" ORDER BY rowid"),
                                           dao::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        WorkRow r;
        const auto text = [&](int i) { return rs.Value(i).isNull() ? QString() : rs.Value(i).toString(); };
        r.entrant = text(1);
        r.sex = text(2);
        r.distance = text(3);
        r.stroke = text(4);
        r.classCode = text(5);
        r.time = text(6);
        const qint64 rowid = rs.Value(0).toLongLong();
        m_lastRowid = std::max(m_lastRowid, rowid);
        index(rowid, r);
    }
    m_indexed = true;
}

void WorkTable::add(const WorkRow& r)
{
    if (!m_indexed)
        reindex();
    const qint64 rowid = m_lastRowid + 1;
    m_db.Execute(QStringLiteral("INSERT INTO ") + table()
                     + QStringLiteral(" (rowid, 選手番号, 種目, 距離, クラス, タイム, 性別, 特殊) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 dao::Params{rowid, r.entrant, orNull(r.stroke), orNull(r.distance), orNull(r.classCode), orNull(r.time),
                             orNull(r.sex), r.special ? -1 : 0});
    m_lastRowid = rowid;
    index(rowid, r);
}

Found WorkTable::find(const QString& number, const QVariant& time, bool team, const Standard& s)
{
    m_found = -1;
    if (!m_indexed)
        reindex();
    // Found by the entrant's key and the event, wherever the row stands.
    const QString key =
        lookupKey(team ? teamKey(number) : swimmerKey(number), s.sex, s.distance, s.stroke, s.classCode);
    const auto it = m_first.constFind(key);
    if (it == m_first.constEnd())
        return kNone;
    m_found = it->rowid;
    m_foundKey = key;
    const QString given = time.isNull() ? QString() : time.toString();
    if (vb::Trim(given).isEmpty())
        return kStays;
    return it->time <= given ? kStays : kImproves;
}

void WorkTable::replaceTime(const QString& time)
{
    if (m_found < 0)
        return;
    m_db.Execute(QStringLiteral("UPDATE ") + table() + QStringLiteral(" SET タイム = ? WHERE rowid = ?"),
                 dao::Params{time, m_found});
    if (const auto it = m_first.find(m_foundKey); it != m_first.end() && it->rowid == m_found)
        it->time = time;
}

WorkTable::Batch::Batch(WorkTable& work) : m_work(work) { m_work.m_db.Execute(QStringLiteral("BEGIN")); }

WorkTable::Batch::~Batch()
{
    if (!m_open)
        return;
    try {
        commit();
    } catch (const std::exception&) {
        // Nothing to tell from here: the table holds what it held before.
    }
}

void WorkTable::Batch::commit()
{
    m_open = false;
    try {
        m_work.m_db.Execute(QStringLiteral("COMMIT"));
    } catch (const std::exception&) {
        // Taken back rather than left in an open transaction of the work file.
        try {
            m_work.m_db.Execute(QStringLiteral("ROLLBACK"));
        } catch (const std::exception&) {
        }
        m_work.m_indexed = false;
        throw;
    }
}

int WorkTable::count()
{
    dao::Recordset rs =
        m_db.OpenRecordset(QStringLiteral("SELECT count(*) FROM ") + table(), dao::dbOpenSnapshot);
    return rs.Value(0).toInt();
}

} // namespace achievers
