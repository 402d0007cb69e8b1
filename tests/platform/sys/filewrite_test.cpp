/*
 * Tests writing files so an earlier copy survives any failure. FileWriter writes into a hidden
 * work file named like ".name.tag.part" and puts it in place only on commit; writeWholeFile does
 * this for one buffer. FileSet and commitLabelledSet commit several files so that either all
 * replace their earlier copies or none does, and sweepDeadWorkFiles removes work files left by
 * processes that have ended. Failures come either from injectWriteFailure, set by file name and
 * errno and cleared with 0, or from a small mounted file system that is filled up.
 */
#include "platform/sys/filewrite.h"

#include "support/smallfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Returns "<missing>" for a file that cannot be opened, so a missing file never equals expected
// content, even empty content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Keeps only the permission and special bits (mask 07777); a failed stat gives 0, which matches no
// expected mode.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// QDir::Hidden is needed because work file names start with a dot; only the given folder is
// listed, not its subfolders.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
}

// Forks a child that exits at once and reaps it, so the returned pid belongs to a process that has
// already ended.
qint64 deadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace

TEST(SysFileWrite, WritesWholeFilesWithTheModesOfOrdinaryFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // With umask 022 a new file gets 0666 & ~022 = 0644; the earlier mask is put back after the
    // writes and before the checks.
    const mode_t oldMask = ::umask(022);
    const QString fresh = dir.filePath(QStringLiteral("new.csv"));
    const QString kept = dir.filePath(QStringLiteral("kept.csv"));
    put(kept, "old");
    ::chmod(QFile::encodeName(kept).constData(), 0640);

    // a large file crosses the writer's buffer several times
    QByteArray big;
    // Numbers 0 to 29999 take 138890 digits plus 60000 bytes of CRLF, 198890 bytes in all, written
    // below in 1000-byte slices.
    for (int i = 0; i < 30000; ++i)
        big += QByteArray::number(i) + "\r\n";
    sys::FileWriter w(fresh);
    ASSERT_TRUE(w.open());
    // Before the commit only the work file exists.
    EXPECT_TRUE(QFile::exists(w.workPath()));
    EXPECT_FALSE(QFile::exists(fresh)) << "the target appears only when complete";
    for (qsizetype at = 0; at < big.size(); at += 1000)
        ASSERT_TRUE(w.write(big.mid(at, 1000)));
    ASSERT_TRUE(w.commit());
    QString msg;
    ASSERT_TRUE(sys::writeWholeFile(kept, "new", &msg)) << msg.toStdString();
    ::umask(oldMask);

    EXPECT_EQ(readAll(fresh), big);
    EXPECT_EQ(readAll(kept), "new");
    EXPECT_EQ(modeOf(fresh), mode_t(0644)) << "0666 less the umask, as any new file";
    EXPECT_EQ(modeOf(kept), mode_t(0640)) << "a replaced file keeps its mode";
    // Both the explicit writer and writeWholeFile must leave no work file behind.
    EXPECT_TRUE(leftovers(dir.path()).isEmpty()) << leftovers(dir.path()).join(u' ').toStdString();
}

TEST(SysFileWrite, AFailedWriteKeepsTheEarlierFileAndNamesItInTheMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("NewRecord01.csv"));
    put(path, "earlier export\r\n");

    // the device refuses the bytes only at the last flush of a small file
    sys::injectWriteFailure(QStringLiteral("NewRecord01.csv"), ENOSPC);
    // The injected ENOSPC is set before open, so the open and the buffered write still succeed and
    // only the commit fails.
    sys::FileWriter w(path);
    ASSERT_TRUE(w.open());
    EXPECT_TRUE(w.write("new export\r\n"));
    EXPECT_FALSE(w.commit());
    EXPECT_EQ(readAll(path), "earlier export\r\n");
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
    // The message must carry the file name, the Japanese wording and the system's text for ENOSPC.
    const QString m = w.errorMessage();
    EXPECT_TRUE(m.contains(QStringLiteral("NewRecord01.csv"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("空き容量が不足"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("No space left on device"))) << m.toStdString();

    // the failure was taken once: the next write goes through
    EXPECT_TRUE(sys::writeWholeFile(path, "again"));
    EXPECT_EQ(readAll(path), "again");

    // a folder that does not exist is told as such, and nothing is made
    QString msg;
    // A path under missing folders fails and the message still names the file.
    EXPECT_FALSE(sys::writeWholeFile(dir.filePath(QStringLiteral("no/such/x.dat")), "x", &msg));
    EXPECT_TRUE(msg.contains(QStringLiteral("x.dat"))) << msg.toStdString();
}

TEST(SysFileWrite, AFullDeviceLeavesTheEarlierFileWhole)
{
    // The argument sizes the mounted file system; without the right to mount, the test is skipped
    // rather than failed.
    testsupport::SmallFs fs(64);
    if (!fs.ok())
        GTEST_SKIP() << "no right to mount a small file system here";
    const QString small = QDir(fs.path()).filePath(QStringLiteral("SHIKIF.DAT"));
    const QString large = QDir(fs.path()).filePath(QStringLiteral("MR179D.DAT"));
    put(small, "label");
    put(large, QByteArray(8000, 'a'));
    // After fill() the device has no room left for either rewrite.
    fs.fill();

    // small (the last flush fails) and large (a flush on the way fails)
    for (const auto& [path, size] : {std::pair{small, 5000}, std::pair{large, 200000}}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = readAll(path);
        QString msg;
        EXPECT_FALSE(sys::writeWholeFile(path, QByteArray(size, 'n'), &msg));
        // Each file is compared with its own bytes from before, "label" or 8000 'a' characters.
        EXPECT_EQ(readAll(path), before);
        EXPECT_TRUE(msg.contains(QFileInfo(path).fileName())) << msg.toStdString();
        EXPECT_TRUE(msg.contains(QStringLiteral("No space left on device"))) << msg.toStdString();
        EXPECT_TRUE(leftovers(fs.path()).isEmpty());
    }
}

// The files of a diskette: two folders, more files than are synced one by one.
QStringList diskette(const QString& root)
{
    // Builds eight paths: MR001D.DAT to MR006D.DAT (arg pads the number to three digits), then
    // VADO/MTEAMD.DAT and SHIKIF.DAT, so index 3 is MR004D.DAT and index 7 is SHIKIF.DAT; only
    // VADO is created, not the files.
    QDir(root).mkpath(QStringLiteral("VADO"));
    QStringList paths;
    for (int i = 1; i <= 6; ++i)
        paths << QDir(root).filePath(QStringLiteral("MR%1D.DAT").arg(i, 3, 10, QLatin1Char('0')));
    paths << QDir(root).filePath(QStringLiteral("VADO/MTEAMD.DAT")) << QDir(root).filePath(QStringLiteral("SHIKIF.DAT"));
    return paths;
}

// Both folders are listed because leftovers does not descend into VADO.
QStringList allLeftovers(const QString& root)
{
    return leftovers(root) + leftovers(QDir(root).filePath(QStringLiteral("VADO")));
}

TEST(SysFileWrite, ASetReplacesItsEarlierFilesOnlyWhenEveryFileWasWritten)
{
    // -1: the set goes through; -2: dropped without a commit; k: file k fails at the device
    for (const int failing : {-1, -2, 0, 3, 7}) {
        // For failing = 3, MR001D to MR003D are written, MR004D.DAT fails, the loop breaks, and
        // the set is dropped without a commit, so all eight files keep their earlier bytes.
        SCOPED_TRACE(failing);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QStringList paths = diskette(dir.path());
        for (const QString& p : paths)
            put(p, "earlier " + QFile::encodeName(QFileInfo(p).fileName()));
        bool ok = true;
        QString msg;
        {
            sys::FileSet set;
            // Failure is injected by file name, so it hits that file whether in the root or in
            // VADO.
            if (failing >= 0)
                sys::injectWriteFailure(QFileInfo(paths[failing]).fileName(), ENOSPC);
            for (const QString& p : paths) {
                ok = set.write(p, "new " + QFile::encodeName(QFileInfo(p).fileName()), &msg);
                if (!ok)
                    break;
                // nothing is in place before the commit
                EXPECT_EQ(readAll(p), "earlier " + QFile::encodeName(QFileInfo(p).fileName()));
            }
            // Only the -1 case commits; for -2 ok stays true from the writes, but the set is
            // destroyed at the closing brace without a commit.
            if (ok && failing == -1) {
                // a file written again in the set goes in with its last bytes
                EXPECT_TRUE(set.write(paths[2], "again"));
                EXPECT_EQ(set.size(), paths.size());
                ok = set.commit(&msg);
            }
        }
        // Clears the injection; std::max sends -1 and -2 to paths[0], which had none.
        sys::injectWriteFailure(QFileInfo(paths[std::max(failing, 0)]).fileName(), 0);
        EXPECT_EQ(ok, failing != 0 && failing != 3 && failing != 7) << msg.toStdString();
        for (int i = 0; i < paths.size(); ++i) {
            const QByteArray name = QFile::encodeName(QFileInfo(paths[i]).fileName());
            // Every case but -1 must leave the earlier bytes everywhere; on -1 index 2 holds
            // "again" and the others "new " with their name.
            const QByteArray expected = failing != -1 ? "earlier " + name : i == 2 ? "again" : "new " + name;
            EXPECT_EQ(readAll(paths[i]), expected) << i;
        }
        EXPECT_TRUE(allLeftovers(dir.path()).isEmpty()) << allLeftovers(dir.path()).join(u' ').toStdString();
        if (failing >= 0) {
            EXPECT_TRUE(msg.contains(QFileInfo(paths[failing]).fileName())) << msg.toStdString();
            EXPECT_TRUE(msg.contains(QStringLiteral("No space left on device"))) << msg.toStdString();
        }
    }
}

// The earlier label goes only once every byte of the new set is lasting, and
// before the first file is renamed in; the new label goes in last.
TEST(SysFileWrite, ALabelledSetLosesItsEarlierLabelOnlyWhenEveryFileIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("LABEL")};
    for (const QString& n : names)
        put(dir.filePath(n), "earlier");
    QStringList steps;   // the renames, and whether the earlier label was still there at each
    const QString label = dir.filePath(QStringLiteral("LABEL"));
    // Records each rename target, with " labelled" added while the earlier LABEL file still exists
    // at that moment.
    sys::setRenameHook([&](const QString&, const QString& to) {
        steps << QFileInfo(to).fileName() + (QFile::exists(label) ? QStringLiteral(" labelled") : QString());
    });
    // With full set, b.txt fails during the commit and nothing is renamed; without it, the steps
    // must equal the names in order with no " labelled" suffix, so LABEL was gone before a.txt
    // came in and was itself renamed last.
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full);
        steps.clear();
        std::vector<std::unique_ptr<sys::FileWriter>> files;
        std::vector<sys::FileWriter*> set;
        for (const QString& n : names) {
            files.push_back(std::make_unique<sys::FileWriter>(dir.filePath(n)));
            ASSERT_TRUE(files.back()->open());
            ASSERT_TRUE(files.back()->write("new"));   // still in the writer's buffer
            set.push_back(files.back().get());
        }
        // the device fills as the commit writes out the second file
        if (full)
            sys::injectWriteFailure(QStringLiteral("b.txt"), ENOSPC);
        QString msg;
        EXPECT_EQ(sys::commitLabelledSet(set, &msg), !full) << msg.toStdString();
        sys::injectWriteFailure(QStringLiteral("b.txt"), 0);
        for (const QString& n : names)
            EXPECT_EQ(readAll(dir.filePath(n)), full ? "earlier" : "new") << n.toStdString();
        EXPECT_EQ(steps, full ? QStringList() : names);
        EXPECT_TRUE(leftovers(dir.path()).isEmpty());
    }
    // The hook is cleared so it captures nothing from later tests.
    sys::setRenameHook({});
}

TEST(SysFileWrite, ASetThatFillsTheDeviceLeavesEveryEarlierFileWhole)
{
    testsupport::SmallFs fs(256);
    if (!fs.ok())
        GTEST_SKIP() << "no right to mount a small file system here";
    const QStringList paths = diskette(fs.path());
    for (const QString& p : paths)
        put(p, QByteArray(1000, 'e'));
    // Eight files of 12 KB each, 96 KB in all, are written below; the checks only need at least
    // one to fit and at least one not to.
    fs.fill(40 * 1024);
    sys::FileSet set;
    QString msg;
    int written = 0;
    for (const QString& p : paths) {
        if (!set.write(p, QByteArray(12 * 1024, 'n'), &msg))
            break;
        ++written;
    }
    ASSERT_LT(written, paths.size()) << "the device took every file";
    EXPECT_GE(written, 1);
    // After a failed write the set has dropped its files, and committing it must still report
    // failure.
    EXPECT_FALSE(set.commit(&msg)) << "an emptied set after a failure is no success";
    // paths[written] is the first file that failed, so the message must name it.
    EXPECT_TRUE(msg.contains(QFileInfo(paths[written]).fileName())) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("No space left on device"))) << msg.toStdString();
    for (const QString& p : paths)
        EXPECT_EQ(readAll(p), QByteArray(1000, 'e')) << p.toStdString();
    EXPECT_TRUE(allLeftovers(fs.path()).isEmpty()) << allLeftovers(fs.path()).join(u' ').toStdString();
}

TEST(SysFileWrite, SweepRemovesOnlyTheWorkFilesOfDeadProgramsOfThisComputer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The host part is everything before the last '-', so a work file of this computer ends in
    // host-pid.
    const QString tag = sys::workFileTag();
    const QString host = tag.left(tag.lastIndexOf(u'-'));
    const QString dead = QString::number(deadPid());
    const QString h = host + u'-';
    const QStringList gone{QStringLiteral(".R5Prog.csv.") + h + dead + QStringLiteral(".part"),
                           QStringLiteral("RevUvor-") + h + dead + QStringLiteral("-ab12.MDB")};
    // Kept: this program's own tag, another host's file, pid 1 which is alive, and names outside
    // the given pattern and the .part form.
    const QStringList stay{
        QStringLiteral(".R5Prog.csv.") + tag + QStringLiteral(".part"),                  // this program, at work
        QStringLiteral(".R5Prog.csv.otherpc-") + dead + QStringLiteral(".part"),         // another terminal's
        QStringLiteral(".R5Prog.csv.") + h + QStringLiteral("1.part"),                   // a live process
        QStringLiteral("RevUvor.MDB"), QStringLiteral("RevUvor-") + h + dead + QStringLiteral(".INI")};  // not asked for
    for (const QString& n : gone + stay)
        put(dir.filePath(n), "x");
    // Returns how many files were removed, here the two in gone.
    EXPECT_EQ(sys::sweepDeadWorkFiles(dir.path(), {QStringLiteral("RevUvor-*.MDB")}), int(gone.size()));
    for (const QString& n : gone)
        EXPECT_FALSE(QFile::exists(dir.filePath(n))) << n.toStdString();
    for (const QString& n : stay)
        EXPECT_TRUE(QFile::exists(dir.filePath(n))) << n.toStdString();
}
