#pragma once
// The folders of a maintenance test: the meet folder, a folder a backup set
// is written to or a meet is taken in from, and the work folder (TMPDIR);
// the program folder is a scratch copy, and nothing of a run outlives it.
#include "maintenance/backupset.h"

#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "support/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class MaintenanceFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        subUseScratchProgramFolder();
        ASSERT_TRUE(meets.isValid() && target.isValid() && work.isValid());
        qputenv("TMPDIR", work.path().toLocal8Bit());
        subMDBClose();
        maintenance::gblnRemovable = 0;
    }
    void TearDown() override
    {
        subMDBClose();
        maintenance::gblnRemovable = 0;
        maintenance::gDiskFreeHook = nullptr;
        qunsetenv("TMPDIR");
    }

    // A set in `target` whose archive jlha packed from `file` (as RevUvor.MDB),
    // of the version named ("" writes no version: the 4.6 pieces).
    void jlhaSet(const QString& file, const QString& version)
    {
        QTemporaryDir pack;
        ASSERT_TRUE(QFile::copy(file, QDir(pack.path()).filePath(QStringLiteral("RevUvor.MDB"))));
        QProcess p;
        p.setWorkingDirectory(pack.path());
        p.start(QStringLiteral("jlha"), {QStringLiteral("a"), QStringLiteral("set.lzh"), QStringLiteral("RevUvor.MDB")});
        ASSERT_TRUE(p.waitForFinished(300000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QString arc = QDir(pack.path()).filePath(QStringLiteral("set.lzh"));
        const int16_t family = version == QStringLiteral("5") ? 2 : 1;
        ASSERT_TRUE(QFile::copy(arc, maintenance::funBupPartName(target.path(), 1, family)));
        const QString ini = maintenance::funBupIniName(target.path());
        const QString section = QStringLiteral("Backup");
        WriteProfileEx(ini, section, QStringLiteral("Compress"), QStringLiteral("1"));
        WriteProfileEx(ini, section, QStringLiteral("FileSize"), QString::number(QFileInfo(arc).size()));
        if (!version.isEmpty())
            WriteProfileEx(ini, section, QStringLiteral("Version"), version);
    }

    QTemporaryDir meets, target, work;
};
