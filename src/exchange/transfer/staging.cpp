#include "exchange/transfer/staging.h"

#include "core/text/bytetext.h"
#include "platform/sys/drive.h"
#include "platform/sys/filewrite.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace transfer {

namespace {

const QString kIn = QStringLiteral("システム間入");
const QString kOut = QStringLiteral("システム間出");

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// The データ of a key's row in a table; a null text when there is none.
QString dataOf(dao::Database db, const QString& table, const QString& key)
{
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT データ FROM %1 WHERE キー = ?").arg(table),
                                         dao::dbOpenSnapshot, dao::Params{key});
    const QString text = rs.IsEOF() ? QString() : rs.Value(0).toString();
    rs.Close();
    return text;
}

} // namespace

QString stagingKey(int fileCode, int record)
{
    return QStringLiteral("%1%2").arg(fileCode, 2).arg(record, 5);
}

QString stagingKey(int fileCode, const QString& fiveCharacters)
{
    return QStringLiteral("%1").arg(fileCode, 2) + funLeftB(fiveCharacters, 5);
}

Staging::Staging()
{
    // named by this process, so a start after a crash can tell it is nobody's
    const QString name = QStringLiteral("MarluneTransfer-") + sys::workFileTag() + u'-'
                         + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mdb");
    m_path = QDir(sys::GetTempFolder()).filePath(name);
    m_db = dao::CreateDatabase(m_path);
    try {
        // A scratch file: a crash loses nothing that the next run does not
        // read again from the diskettes.
        m_db.Execute(QStringLiteral("PRAGMA synchronous = OFF"));
        dao::TableDef in(kIn);
        in.CreateField(QStringLiteral("キー"), dao::dbText, 7);
        in.CreateField(QStringLiteral("データ"), dao::dbText, 255);
        in.CreateField(QStringLiteral("データ2"), dao::dbText, 255);
        in.CreateIndex(QStringLiteral("メインキー"), {QStringLiteral("キー")}, true, true);
        m_db.AppendTableDef(in);
        dao::TableDef out(kOut);
        out.CreateField(QStringLiteral("キー"), dao::dbText, 7);
        out.CreateField(QStringLiteral("データ"), dao::dbText, 255);
        out.CreateIndex(QStringLiteral("メインキー"), {QStringLiteral("キー")}, true, true);
        m_db.AppendTableDef(out);
    } catch (...) {
        m_db.Close();
        QFile::remove(m_path);
        QFile::remove(m_path + QStringLiteral("-lock"));
        throw;
    }
}

Staging::~Staging()
{
    try {
        m_db.Close();
    } catch (...) {
    }
    QFile::remove(m_path);
    QFile::remove(m_path + QStringLiteral("-journal"));
    QFile::remove(m_path + QStringLiteral("-lock"));
}

void Staging::clear()
{
    m_db.Execute(QStringLiteral("DELETE FROM システム間入"));
    m_db.Execute(QStringLiteral("DELETE FROM システム間出"));
}

void Staging::put(const QString& key, const QString& stagedText)
{
    const int bytes = LenByte(stagedText);
    const QString data = funLeftB(stagedText, 255);
    const QString data2 = bytes > 255 ? funLeftB(MidByte(stagedText, 256), 255) : blanks(255);
    m_db.Execute(QStringLiteral("INSERT OR REPLACE INTO システム間入 (キー, データ, データ2) VALUES (?, ?, ?)"),
                 dao::Params{key, data, data2});
}

QString Staging::get(const QString& key) const
{
    const QString text = dataOf(m_db, kIn, key);
    return text.isNull() ? blanks(256) : funLeftB(text, 255) + QLatin1Char(' ');
}

void Staging::scan(int fileCode, const std::function<void(const Row&)>& visit) const
{
    dao::Database db = m_db;
    // The keys of a code begin with it right-aligned in two characters; the
    // prefix is compared as it stands (no wildcard inside it).
    dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT キー, データ, データ2 FROM システム間入 WHERE substr(キー, 1, 2) = ? ORDER BY キー"),
        dao::dbOpenSnapshot, dao::Params{QStringLiteral("%1").arg(fileCode, 2)});
    for (; !rs.IsEOF(); rs.MoveNext())
        visit(Row{rs.Value(0).toString(), funLeftB(rs.Value(1).toString(), 255),
                  funLeftB(rs.Value(2).toString(), 255)});
    rs.Close();
}

int Staging::count() const
{
    dao::Database db = m_db;
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM システム間入"), dao::dbOpenSnapshot);
    const int n = rs.Value(0).toInt();
    rs.Close();
    return n;
}

void Staging::putOut(const QString& key, const QString& data)
{
    m_db.Execute(QStringLiteral("INSERT OR REPLACE INTO システム間出 (キー, データ) VALUES (?, ?)"),
                 dao::Params{key, data});
}

QString Staging::getOut(const QString& key) const
{
    return dataOf(m_db, kOut, key);
}

void Staging::scanOut(const QString& prefix, const std::function<void(const QString& data)>& visit) const
{
    dao::Database db = m_db;
    dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT データ FROM システム間出 WHERE substr(キー, 1, ?) = ? ORDER BY キー"),
        dao::dbOpenSnapshot, dao::Params{int(prefix.size()), prefix});
    for (; !rs.IsEOF(); rs.MoveNext())
        visit(rs.Value(0).toString());
    rs.Close();
}

} // namespace transfer
