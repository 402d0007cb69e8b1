#include "shell/meetfiles.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "maintenance/backupset.h"
#include "platform/db/jetsource.h"
#include "platform/sys/drive.h"
#include "platform/sys/filewrite.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace meetfiles {

int subSweepWorkFiles(const QString& folder)
{
    static const QStringList kWorkFiles{QStringLiteral("MarluneTransfer-*"), QStringLiteral("MarluneStd-*"),
                                        QStringLiteral("RevUvor-*"),         QStringLiteral(".RevUvor-*"),
                                        QStringLiteral("NewSwim-*"),        QStringLiteral("NewReSwim-*"),
                                        QStringLiteral("sWim-*")};
    // A stopped backup's set is finished, and its note followed to the
    // folder it wrote to, before its work files here are taken for leftovers.
    const int tidied = maintenance::subSweepStoppedBackups(folder);
    return tidied + sys::sweepDeadWorkFiles(folder, kWorkFiles);
}

void subSweepAtStart()
{
    subSweepWorkFiles(sys::GetTempFolder());
    subSweepWorkFiles(gstrAppPath);
}

namespace {

QString dayText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy/MM/dd"));
    const QString t = v.toString().trimmed();
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : t;
}

} // namespace

QString funMeetPath(const QString& folder, int nn)
{
    return funPathJoin(folder, QStringLiteral("Swim%1.mdb").arg(nn, 2, 10, QLatin1Char('0')));
}

int funReadHeader(const QString& path, QString* name, QString* start, QString* end, QString* err)
{
    try {
        // A meet of the earlier Windows program is listed to be upgraded when opened.
        if (dao::IsJetFile(path)) {
            const dao::JetTable t = dao::JetFile(path).ReadTable(QStringLiteral("大会設定"));
            if (t.rows.empty())
                return 0;
            auto value = [&](const char* col) {
                for (size_t i = 0; i < t.columns.size(); ++i)
                    if (dao::FoldName(t.columns[i].name) == dao::FoldName(QString::fromUtf8(col)))
                        return t.rows.front()[int(i)];
                return QVariant();
            };
            *name = value("大会名１").toString();
            *start = dayText(value("始期間"));
            *end = dayText(value("終期間"));
            return 1;
        }
        dao::Database db = dao::DefaultWorkspace().OpenDatabase(path, false, true);
        int result = 0;
        {
            dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenForwardOnly);
            if (!rs.IsEOF()) {
                const QVariant n = rs.Value(QStringLiteral("大会名１"));
                *name = n.isNull() ? QString() : n.toString();
                *start = dayText(rs.Value(QStringLiteral("始期間")));
                *end = dayText(rs.Value(QStringLiteral("終期間")));
                result = 1;
            }
            rs.Close();
        }
        // Closing a second handle on the open meet would close the meet too.
        if (!funIsOpen(path))
            db.Close();
        return result;
    } catch (const std::exception& ex) {
        if (err)
            *err = QString::fromUtf8(ex.what());
        return -1;
    }
}

int funCreateExclusive(const QString& templatePath, const QString& target, QString* err)
{
    QFile src(templatePath);
    if (!src.open(QIODevice::ReadOnly)) {
        *err = src.errorString();
        return -1;
    }
    QFile dst(target);
    // NewOnly: the name is taken atomically or not at all.
    if (!dst.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(target))
            return 0;
        *err = dst.errorString();
        return -1;
    }
    const QByteArray data = src.readAll();
    // On disk before it is offered: a power cut must not leave a half-copied meet.
    if (src.error() != QFileDevice::NoError || dst.write(data) != data.size() || !dst.flush()
        || ::fsync(dst.handle()) != 0) {
        *err = dst.error() != QFileDevice::NoError ? dst.errorString() : src.errorString();
        dst.close();
        dst.remove();
        return -1;
    }
    dst.close();
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);   // the new name too
        ::close(folder);
    }
    return 1;
}

bool funDeleteMeet(const QString& path, int* number, QString* err)
{
    // Unlinking a file works here even while other terminals use it, and
    // their work would then go nowhere: the file is held alone first, which
    // another terminal's open refuses, as the platform of old refused the delete.
    dao::Database alone;
    try {
        alone = dao::DefaultWorkspace().OpenDatabase(path, true, false);
    } catch (const dao::DaoError& e) {
        // A file that is no database is never open as a meet: it may go.
        if (e.number != dao::errNotADatabase) {
            *number = e.number;
            *err = e.description;
            return false;
        }
    }
    QFile f(path);
    const bool removed = f.remove();
    if (!removed) {
        *number = 75;   // path/file access error
        *err = f.errorString();
    }
    if (alone.IsOpen())
        alone.Close();
    return removed;
}

bool funOpen(const QString& path)
{
    // funMDBOpen closes the meet that was open before it opens this one.
    return funMDBOpen(path, false);
}

int funCheck()
{
    return funDBCheck();
}

void subClose()
{
    subMDBClose();
}

bool funIsOpen(const QString& path)
{
    if (!gdbMeet.IsOpen())
        return false;
    const QString open = QFileInfo(gdbMeet.Name()).canonicalFilePath();
    return !open.isEmpty() && open == QFileInfo(path).canonicalFilePath();
}

} // namespace meetfiles
