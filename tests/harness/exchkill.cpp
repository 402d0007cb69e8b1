// exchkill: runs one exchange-file operation on a prepared folder, or checks
// what a killed run left there. scripts/killtest kills runs at random
// moments and checks after each kill that no labelled set mixes two runs,
// and that a whole run afterwards goes through and leaves no work file.
//
//   exchkill prepare <dir>       sample meet Swim01; the earlier sets written
//                                (achievers into vek/, the transfer copy into
//                                fd/d1, fd/d2 ...), then the meet changed so
//                                that a new run writes other bytes; the sets
//                                of both runs kept in ref/earlier and ref/new
//   exchkill run <op> <dir>      op: copy | achievers
//   exchkill check <op> <dir>    the start-up sweep; each labelled set is the
//                                earlier or the new one, whole; then a whole
//                                run, after which the sets are the new ones
//                                and no work file is left. Exit 0 when so.
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "exchange/achievers/vekfiles.h"
#include "exchange/achievers/worktable.h"
#include "exchange/transfer/copyset.h"
#include "platform/db/dao.h"
#include "platform/sys/drive.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pickers.h"
#include "shell/meetfiles.h"
#include "support/samplemeet.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <cstdio>

namespace {

constexpr int kDisks = 12;   // folders offered to the copy's diskette prompts

ui::MsgBoxScript* g_boxes = nullptr;

int fail(const QString& why)
{
    std::fprintf(stderr, "exchkill: %s\n", qPrintable(why));
    if (g_boxes && !g_boxes->prompts().isEmpty())
        std::fprintf(stderr, "exchkill: the boxes said: %s\n", qPrintable(g_boxes->prompts().join(u'|')));
    return 1;
}

QString meetPath(const QString& dir) { return QDir(dir).filePath(QStringLiteral("Swim01.mdb")); }

bool openMeet(const QString& dir)
{
    gstrDBFolder = dir;
    gstrMDBPath = meetPath(dir);
    return funMDBOpen(gstrMDBPath, false);
}

// The achievers of the run: every swimmer in one event, every relay team in one.
int runAchievers(const QString& folder)
{
    achievers::WorkTable work;
    {
        achievers::WorkTable::Batch batch(work);
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 選手番号, 性別 FROM 選手マスター"),
                                                  dao::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext())
            work.add({achievers::swimmerKey(rs.Value(0).toInt()), QStringLiteral("1"), QStringLiteral("3"),
                      QStringLiteral(" 1"), QStringLiteral("   59.00"), rs.Value(1).toString(), false});
        rs.Close();
        rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT チーム番号 FROM チームマスター WHERE チーム番号 >= 1"),
                                   dao::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext())
            work.add({achievers::teamKey(rs.Value(0).toInt()), QStringLiteral("6"), QStringLiteral("5"),
                      QStringLiteral(" 1"), QStringLiteral(" 4:10.00"), QStringLiteral("1"), false});
        rs.Close();
        batch.commit();
    }
    QDir().mkpath(folder);
    achievers::VekTarget target;
    target.folder = folder;
    return achievers::subWriteVekFiles(work.database(), target) == achievers::kVekDone ? 0
                                                                                      : fail(QStringLiteral("achievers"));
}

QString disk(const QString& root, int n) { return QDir(root).filePath(QStringLiteral("d%1").arg(n)); }

int runCopy(const QString& root)
{
    ui::PickerScript picks;
    for (int n = 1; n <= kDisks; ++n) {
        QDir().mkpath(disk(root, n));
        picks.answer(disk(root, n));
    }
    transfer::DiskTarget target;
    target.folder = disk(root, 1);
    target.freeBytes = [](const QString&) { return transfer::kFormat144; };
    transfer::Progress progress;
    return transfer::copyMeet(target, progress, false) == transfer::CopyEnd::Done ? 0 : fail(QStringLiteral("copy"));
}

int run(const QString& op, const QString& dir, const QString& out)
{
    if (!openMeet(dir))
        return fail(QStringLiteral("open Swim01"));
    const int r = op == QStringLiteral("copy") ? runCopy(out) : runAchievers(out);
    subMDBClose();
    return r;
}

QString outOf(const QString& op, const QString& dir)
{
    return QDir(dir).filePath(op == QStringLiteral("copy") ? QStringLiteral("fd") : QStringLiteral("vek"));
}

// The files of a folder and its subfolders by relative path. Hidden ones (a
// writer's work files, a probe of whether the folder takes files) are no
// part of a set: they are listed apart.
QMap<QString, QByteArray> filesUnder(const QString& root, QStringList* work = nullptr)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().startsWith(u'.')) {
            if (work)
                *work << QDir(root).relativeFilePath(path);
            continue;
        }
        QFile f(path);
        files[QDir(root).relativeFilePath(path)] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

// The sets of a run, one per diskette folder (the achievers: one set).
QMap<QString, QMap<QString, QByteArray>> setsOf(const QString& op, const QString& root)
{
    QMap<QString, QMap<QString, QByteArray>> sets;
    if (op != QStringLiteral("copy")) {
        sets[QString()] = filesUnder(root);
        return sets;
    }
    for (int n = 1; n <= kDisks; ++n)
        sets[QStringLiteral("d%1").arg(n)] = filesUnder(disk(root, n));
    return sets;
}

bool labelled(const QMap<QString, QByteArray>& set)
{
    return set.contains(QStringLiteral("SHIKIF.DAT")) || set.contains(QStringLiteral("VADO/SHIKIF.DAT"));
}

int prepare(const QString& dir)
{
    samplemeet::Options o;
    o.swimmers = 800;
    QString err;
    if (!samplemeet::makeSampleMeet(dir, 1, o, nullptr, &err))
        return fail(err);
    subMDBClose();
    const QString ref = QDir(dir).filePath(QStringLiteral("ref"));
    for (const QString& op : {QStringLiteral("copy"), QStringLiteral("achievers")}) {
        if (run(op, dir, outOf(op, dir)) != 0 || run(op, dir, QDir(ref).filePath(QStringLiteral("earlier/") + op)) != 0)
            return 1;
    }
    // What the new run writes differs from the earlier set in every file it can.
    if (!openMeet(dir))
        return fail(QStringLiteral("open Swim01"));
    gdbMeet.Execute(QStringLiteral("UPDATE 選手マスター SET 氏名 = '新' || 選手番号, カナ = 'ｼﾝ', 検索コード = 'NEW'"));
    gdbMeet.Execute(QStringLiteral("UPDATE チームマスター SET チーム名 = '新' || チーム番号, ヨミガナ = 'ｼﾝ'"));
    gdbMeet.Execute(QStringLiteral("UPDATE 記録マスター SET エントリータイム = ' 1:11.11'"));
    subMDBClose();
    for (const QString& op : {QStringLiteral("copy"), QStringLiteral("achievers")})
        if (run(op, dir, QDir(ref).filePath(QStringLiteral("new/") + op)) != 0)
            return 1;
    return 0;
}

int check(const QString& op, const QString& dir)
{
    // The start-up sweep of the meet folder and the temporary folder.
    meetfiles::subSweepWorkFiles(dir);
    meetfiles::subSweepWorkFiles(sys::GetTempFolder());
    const QString out = outOf(op, dir);
    const QString ref = QDir(dir).filePath(QStringLiteral("ref"));
    const auto earlier = setsOf(op, QDir(ref).filePath(QStringLiteral("earlier/") + op));
    const auto fresh = setsOf(op, QDir(ref).filePath(QStringLiteral("new/") + op));
    const auto now = setsOf(op, out);
    QStringList states;
    for (auto it = now.begin(); it != now.end(); ++it) {
        const QString name = it.key().isEmpty() ? op : it.key();
        if (it.value() == earlier.value(it.key()))
            states << name + QStringLiteral(" earlier");
        else if (it.value() == fresh.value(it.key()))
            states << name + QStringLiteral(" new");
        else if (!labelled(it.value()))
            states << name + QStringLiteral(" unlabelled");
        else
            return fail(QStringLiteral("%1 is labelled and mixes two runs: %2")
                            .arg(name, QStringList(it.value().keys()).join(u' ')));
    }
    std::printf("exchkill: %s\n", qPrintable(states.join(QStringLiteral(", "))));
    // A whole run goes through and leaves the new sets, and no work file anywhere.
    if (run(op, dir, out) != 0)
        return fail(QStringLiteral("the whole run after the kill failed"));
    if (setsOf(op, out) != fresh)
        return fail(QStringLiteral("the whole run after the kill left other sets than a run from scratch"));
    QStringList work;
    filesUnder(dir, &work);
    for (const QString& f : QDir(sys::GetTempFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (f.startsWith(QStringLiteral("MarluneStd-")))
            work << f;
    if (!work.isEmpty())
        return fail(QStringLiteral("work files outlive the whole run: ") + work.join(u' '));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The work table of the achievers lives in the temporary folder: the
    // one of the prepared folder, so that what a kill leaves there is seen.
    if (argc >= 3) {
        const QString dir = QString::fromLocal8Bit(argv[argc - 1]);
        QDir(dir).mkpath(QStringLiteral("tmp"));
        qputenv("TMPDIR", QFile::encodeName(QDir(dir).filePath(QStringLiteral("tmp"))));
    }
    QApplication app(argc, argv);
    ui::showBoxesInDialogs();
    const QStringList a = app.arguments();
    if (a.size() < 3)
        return fail(QStringLiteral("usage: exchkill prepare|run|check ..."));
    samplemeet::useBuildProgramDir();
    ui::MsgBoxScript boxes;   // every box answered with its default, none shown
    g_boxes = &boxes;
    const QString cmd = a[1];
    if (cmd == QStringLiteral("prepare"))
        return prepare(a[2]);
    if (a.size() < 4)
        return fail(QStringLiteral("operation and folder needed"));
    const QString op = a[2], dir = a[3];
    if (op != QStringLiteral("copy") && op != QStringLiteral("achievers"))
        return fail(QStringLiteral("unknown operation ") + op);
    if (cmd == QStringLiteral("run"))
        return run(op, dir, outOf(op, dir));
    if (cmd == QStringLiteral("check"))
        return check(op, dir);
    return fail(QStringLiteral("unknown command ") + cmd);
}
