// The transfer diskette set of a meet of 4,000 swimmers (the sample meet
// enlarged: 16,000 entries, its relay teams, heats and results): the copy of
// the meet to a set against the sqlite3 shell dumping the same meet as SQL,
// and the restore of that set into an empty meet against the shell loading
// the meet's rows from such a dump into an empty meet. Each pair is timed as
// whole processes, in alternation, after one preparation:
//
//   build/bench/transfer_bench prepare /tmp/tb [swimmers]
//   build/bench/transfer_bench copy /tmp/tb          the copy (diskette folders under /tmp/tb/set)
//   sqlite3 /tmp/tb/Swim01.mdb .dump                 its yardstick
//   build/bench/transfer_bench restore /tmp/tb       the restore into a fresh copy of the empty meet
//   sh -c 'cp /tmp/tb/empty.mdb /tmp/tb/y.mdb &&
//       sqlite3 -cmd ".load build/bench/jetstub" /tmp/tb/y.mdb < /tmp/tb/data.sql'
//                                                    its yardstick
//
// data.sql replaces every table's rows in one transaction, as the restore
// does; the preparation tells how to write it:
//   { echo 'BEGIN;'; sqlite3 /tmp/tb/empty.mdb "SELECT 'DELETE FROM \"' || name || '\";'
//         FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'";
//     sqlite3 -cmd '.load build/bench/jetstub' /tmp/tb/Swim01.mdb '.dump --data-only';
//     echo 'COMMIT;'; } > /tmp/tb/data.sql
//
// copy and restore take a last argument, the folder of the set or the meet to
// write instead (to compare what two builds write: `cmp` the set's files,
// `sqlite3 MEET .dump` the restored meets).
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "core/db/meettemplate.h"
#include "exchange/transfer/copyset.h"
#include "exchange/transfer/diskreader.h"
#include "exchange/transfer/restorerun.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pickers.h"
#include "support/samplemeet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// The diskettes a copy writes, in the order it asks for them (大会２, 大会３
// beyond 4,000 swimmers, 競技 ..., 大会１), as folders d01, d02 ...
QStringList diskFolders(const QString& set, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QDir(set).filePath(QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0')));
    return out;
}

int copySet(const QString& meet, const QString& set)
{
    QDir(set).removeRecursively();
    const QStringList disks = diskFolders(set, 20);
    ui::PickerScript picks;
    for (const QString& d : disks) {
        QDir().mkpath(d);
        picks.answer(d);
    }
    ui::MsgBoxScript boxes;
    // The meet the program has open (the copy holds it exclusively, then opens it again).
    gstrMDBPath = meet;
    transfer::DiskTarget target;
    target.folder = disks.first();
    target.acknowledged144 = true;
    target.freeBytes = [](const QString&) { return transfer::kFormat144; };
    transfer::Progress progress;
    const transfer::CopyEnd end = transfer::copyMeet(target, progress, false);
    subMDBClose();
    // The folders no diskette was written to go.
    for (const QString& d : disks)
        QDir().rmdir(d);
    if (end != transfer::CopyEnd::Done) {
        std::fprintf(stderr, "copy: %s\n", qPrintable(boxes.prompts().join(u'\n')));
        return 1;
    }
    return 0;
}

int restoreSet(const QString& dir, const QString& set, const QString& meet)
{
    QFile::remove(meet);
    if (!QFile::copy(QDir(dir).filePath(QStringLiteral("empty.mdb")), meet) || !funMDBOpen(meet, false))
        return 1;
    gstrMDBPath = meet;
    QStringList disks = QDir(set).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (disks.size() < 3)
        return 1;
    for (QString& d : disks)
        d = QDir(set).filePath(d);
    // The restore reads 大会１ (the copy's last diskette) first, then the others in the copy's order.
    transfer::DiskSource source;
    source.folder = disks.takeLast();
    source.skipPrompt = true;
    ui::PickerScript picks;
    for (const QString& d : disks)
        picks.answer(d);
    ui::MsgBoxScript boxes;
    transfer::Progress progress;
    transfer::RestoreRun run(source, progress);
    const transfer::RestoreEnd end = run.run();
    subMDBClose();
    if (end != transfer::RestoreEnd::Done) {
        std::fprintf(stderr, "restore: %s\n", qPrintable(boxes.prompts().join(u'\n')));
        return 1;
    }
    return 0;
}

int prepare(const QString& dir, int swimmers)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    QString error;
    if (!schema::makeTemplate(QDir(dir).filePath(QStringLiteral("empty.mdb")), &error)) {
        std::fprintf(stderr, "template: %s\n", qPrintable(error));
        return 1;
    }
    samplemeet::Options options;
    options.swimmers = swimmers;
    const samplemeet::Summary s = samplemeet::makeSampleMeetOrAbort(dir, 1, options);
    subMDBClose();
    std::fprintf(stderr, "meet: %d swimmers, %d entries, %d teams, %d events, %d heat rows\n", s.swimmers,
                 s.entries, s.teams, s.events, s.heatRows);
    // The set the restore reads.
    if (copySet(QDir(dir).filePath(QStringLiteral("Swim01.mdb")), QDir(dir).filePath(QStringLiteral("set"))) != 0)
        return 1;
    std::fprintf(stderr, "prepared %s; the restore's yardstick needs data.sql (see the head of transfer_bench.cpp)\n",
                 qPrintable(dir));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The runs show no window; the boxes they would show are answered.
    QCoreApplication app(argc, argv);
    samplemeet::useBuildProgramDir();
    const QByteArray mode = argc >= 3 ? QByteArray(argv[1]) : QByteArray();
    const QString dir = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString out = argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (mode == "prepare")
        return prepare(dir, out.isEmpty() ? 4000 : out.toInt());
    if (mode == "copy")
        return copySet(QDir(dir).filePath(QStringLiteral("Swim01.mdb")),
                       out.isEmpty() ? QDir(dir).filePath(QStringLiteral("out")) : out);
    if (mode == "restore")
        return restoreSet(dir, QDir(dir).filePath(QStringLiteral("set")),
                          out.isEmpty() ? QDir(dir).filePath(QStringLiteral("restored.mdb")) : out);
    std::fprintf(stderr, "usage: transfer_bench prepare <folder> [swimmers] | copy <folder> [set] | restore <folder> [meet]\n");
    return 1;
}
