// Work files that a program of this computer left when it stopped mid-run go
// at the next start; those of a program still at work, another computer's and
// the operator's own files stay.
#include "platform/sys/filewrite.h"
#include "shell/meetfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

TEST(WorkFiles, AStartRemovesOnlyTheLeftoversOfProgramsNoLongerRunning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const QString tag = sys::workFileTag();
    const QString host = tag.left(tag.lastIndexOf(u'-'));
    const QString dead = host + u'-' + QString::number(child);
    const QStringList gone{
        QStringLiteral("MarluneTransfer-%1-0b1c.mdb").arg(dead), QStringLiteral("MarluneTransfer-%1-0b1c.mdb-journal").arg(dead),
        QStringLiteral("MarluneStd-%1-77aa.mdb").arg(dead),        QStringLiteral("RevUvor-%1-q1w2e3.MDB").arg(dead),
        QStringLiteral(".RevUvor-%1-q1w2e3.INI").arg(dead),        QStringLiteral("NewSwim-%1-a1b2c3.mdb").arg(dead),
        QStringLiteral("NewReSwim-%1-zz9y8x.mdb").arg(dead),   QStringLiteral("sWim-%1-k3j4h5.mdb").arg(dead),
        QStringLiteral(".S001-1.csv.%1.part").arg(dead)};
    const QStringList stay{QStringLiteral("MarluneStd-%1-77aa.mdb").arg(tag),           // this program's, at work
                           QStringLiteral("RevUvor-otherpc-%1-q1w2e3.MDB").arg(child),  // another terminal's
                           QStringLiteral("Swim01.mdb"), QStringLiteral("RevUvor.INI"),
                           QStringLiteral("NewSwim-%1-a1b2c3.mdb.bak").arg(QStringLiteral("nobody"))};
    for (const QString& n : gone + stay) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
    }
    EXPECT_EQ(meetfiles::subSweepWorkFiles(dir.path()), int(gone.size()));
    for (const QString& n : gone)
        EXPECT_FALSE(QFile::exists(dir.filePath(n))) << n.toStdString();
    for (const QString& n : stay)
        EXPECT_TRUE(QFile::exists(dir.filePath(n))) << n.toStdString();
}
