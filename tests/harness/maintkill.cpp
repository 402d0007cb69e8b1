// maintkill: runs one database-maintenance operation on a prepared folder,
// or checks what a killed run left there. scripts/killtest kills runs at
// random moments and checks after each kill that the meet is whole.
//
//   maintkill prepare <dir>        sample meet Swim01, a backup set in set/,
//                                  an older-layout copy Swim03
//   maintkill run <op> <dir>       op: upgrade | backup | restore | init
//   maintkill check <op> <dir>     exit 0 when the meets are whole; after a
//                                  backup: the program's start-up sweep, then
//                                  the set restores, a whole backup again
//                                  leaves no work file behind
#include "core/app/appstate.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "maintenance/backupset.h"
#include "maintenance/datainit.h"
#include "maintenance/upgrade.h"
#include "platform/db/dao.h"
#include "platform/sys/drive.h"
#include "platform/ui/msgbox.h"
#include "shell/meetfiles.h"
#include "support/samplemeet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

QString meet(const QString& dir, int n)
{
    return QDir(dir).filePath(QStringLiteral("Swim%1.mdb").arg(n, 2, 10, QLatin1Char('0')));
}

int fail(const QString& why)
{
    std::fprintf(stderr, "maintkill: %s\n", qPrintable(why));
    return 1;
}

// Opens the meet as the program does and counts its swimmers; -1 when it is
// not a whole, usable meet.
int swimmers(const QString& path, bool mustBeCurrent)
{
    if (!funMDBOpen(path, false))
        return -1;
    int n = -1;
    try {
        if (gdbMeet.QuickCheck().isEmpty() && (!mustBeCurrent || funDBCheck() == kDBCurrent)) {
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM 選手マスター"), dao::dbOpenSnapshot);
            n = rs.Value(0).toInt();
        }
    } catch (const dao::DaoError&) {
        n = -1;
    }
    subMDBClose();
    return n;
}

int backupInto(const QString& dir)
{
    maintenance::BackupRequest req;
    req.meetFolder = dir;
    req.meetNo = 1;
    req.target = QDir(dir).filePath(QStringLiteral("set"));
    req.source = meet(dir, 1);
    return maintenance::BackupDatabase(req, {});
}

// Work files of a maintenance run in a folder (the backup's, the restore's
// and the writer's), hidden ones included.
QStringList workFiles(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("RevUvor-*"), QStringLiteral(".RevUvor-*"), QStringLiteral(".*.part")},
                               QDir::Files | QDir::Hidden | QDir::System);
}

// The backup folder holds the set's own files and nothing else.
QString strayInSet(const QString& dir)
{
    const QStringList files = QDir(QDir(dir).filePath(QStringLiteral("set"))).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return files == QStringList{QStringLiteral("BupVer5.001"), QStringLiteral("RevUvor.INI")} ? QString() : files.join(u' ');
}

// The set in set/ restores the meet whole; an empty text when it does.
QString setFault(const QString& dir, int n)
{
    gstrMDBPath = meet(dir, 5);
    if (maintenance::funBackupRestore(QDir(dir).filePath(QStringLiteral("set")), dir, {}) != 0)
        return QStringLiteral("the set in set/ does not restore");
    const int five = swimmers(meet(dir, 5), true);
    QFile::remove(meet(dir, 5));
    return five == n ? QString() : QStringLiteral("the set restores %1 swimmers of %2").arg(five).arg(n);
}

int expected(const QString& dir)
{
    QFile f(QDir(dir).filePath(QStringLiteral("swimmers.txt")));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : -2;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::showBoxesInDialogs();
    const QStringList a = app.arguments();
    if (a.size() < 3)
        return fail(QStringLiteral("usage: maintkill prepare|run|check ..."));
    samplemeet::useBuildProgramDir();
    ui::MsgBoxScript boxes;   // every box answered with its default, none shown
    const QString cmd = a[1];

    if (cmd == QStringLiteral("prepare")) {
        const QString dir = a[2];
        samplemeet::Options o;
        o.swimmers = 1500;
        samplemeet::Summary s;
        QString err;
        if (!samplemeet::makeSampleMeet(dir, 1, o, &s, &err))
            return fail(err);
        subMDBClose();
        QFile out(QDir(dir).filePath(QStringLiteral("swimmers.txt")));
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray::number(s.swimmers));
        out.close();
        QFile::copy(meet(dir, 1), meet(dir, 3));
        if (!funMDBOpen(meet(dir, 3), false))
            return fail(QStringLiteral("open Swim03"));
        gdbMeet.Execute(QStringLiteral("DROP TABLE レーンボックス"));
        subMDBClose();
        QDir(dir).mkdir(QStringLiteral("set"));
        return backupInto(dir) == 0 ? 0 : fail(QStringLiteral("backup"));
    }

    if (a.size() < 4)
        return fail(QStringLiteral("operation and folder needed"));
    const QString op = a[2], dir = a[3];
    gstrDBFolder = dir;
    const int n = expected(dir);

    if (cmd == QStringLiteral("run")) {
        if (op == QStringLiteral("upgrade")) {
            gstrMDBPath = meet(dir, 3);
            maintenance::gintDBUpdating = -1;
            int16_t mode = 1;
            const auto out = maintenance::subDBUpdate(mode, funPathJoin(gstrAppPath, QStringLiteral("DiziRer5.xxx")), nullptr);
            return out.result == maintenance::UpgradeResult::Done ? 0 : fail(out.error);
        }
        if (op == QStringLiteral("backup")) {
            // Over the earlier set, which must stay whole until the new one is.
            dao::CompactInPlace(meet(dir, 1));
            return backupInto(dir) == 0 ? 0 : fail(QStringLiteral("backup"));
        }
        if (op == QStringLiteral("restore")) {
            gstrMDBPath = meet(dir, 4);
            return maintenance::funBackupRestore(QDir(dir).filePath(QStringLiteral("set")), dir, {}) == 0
                ? 0
                : fail(QStringLiteral("restore"));
        }
        if (op == QStringLiteral("init")) {
            gstrMDBPath = meet(dir, 1);
            gstrMeetNo = QStringLiteral("01");
            if (!funMDBOpen(gstrMDBPath, false))
                return fail(QStringLiteral("open"));
            return maintenance::funDataInit({}) == maintenance::InitResult::Done ? 0 : fail(QStringLiteral("init"));
        }
        return fail(QStringLiteral("unknown operation ") + op);
    }

    if (cmd == QStringLiteral("check")) {
        // The meet every run starts from is whole, in one state or the other.
        const int one = swimmers(meet(dir, 1), true);
        if (op == QStringLiteral("init")) {
            if (one != n && one != 0)
                return fail(QStringLiteral("Swim01 has %1 swimmers").arg(one));
        } else if (one != n) {
            return fail(QStringLiteral("Swim01 has %1 swimmers of %2").arg(one).arg(n));
        }
        if (op == QStringLiteral("upgrade")) {
            // Either still the older layout or the upgraded meet, always with every swimmer.
            const int three = swimmers(meet(dir, 3), false);
            if (three != n)
                return fail(QStringLiteral("Swim03 has %1 swimmers of %2").arg(three).arg(n));
        }
        if (op == QStringLiteral("backup")) {
            // The program starts again: its sweep leaves the set's own files
            // in the backup folder, and the set, the earlier or the new one,
            // restores whole.
            meetfiles::subSweepAtStart();
            if (const QString stray = strayInSet(dir); !stray.isEmpty())
                return fail(QStringLiteral("after the start-up sweep set/ holds ") + stray);
            if (const QString why = setFault(dir, n); !why.isEmpty())
                return fail(why);
            // A whole backup again leaves no work file anywhere it wrote.
            if (backupInto(dir) != 0)
                return fail(QStringLiteral("the next backup failed"));
            if (const QString stray = strayInSet(dir); !stray.isEmpty())
                return fail(QStringLiteral("after the next backup set/ holds ") + stray);
            const QStringList left = workFiles(sys::GetTempFolder()) + workFiles(dir);
            if (!left.isEmpty())
                return fail(QStringLiteral("after the next backup work files are left: ") + left.join(u' '));
            if (const QString why = setFault(dir, n); !why.isEmpty())
                return fail(QStringLiteral("after the next backup ") + why);
        }
        if (op == QStringLiteral("restore") && QFile::exists(meet(dir, 4))) {
            const int four = swimmers(meet(dir, 4), true);
            if (four != n)
                return fail(QStringLiteral("Swim04 has %1 swimmers of %2").arg(four).arg(n));
        }
        return 0;
    }
    return fail(QStringLiteral("unknown command ") + cmd);
}
