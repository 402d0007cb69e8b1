#pragma once
// A meet for the fuzz targets whose readers write into a meet: the template
// of the program folder copied into a temporary folder and opened once.
#include "core/app/appstate.h"
#include "core/db/meetdb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

inline void openFuzzMeet()
{
    static QTemporaryDir* dir = nullptr;
    if (dir)
        return;
    dir = new QTemporaryDir;
    const QString program = qEnvironmentVariable("MARLUNE_PROGRAM_DIR");
    const QString path = QDir(dir->path()).filePath(QStringLiteral("Swim01.mdb"));
    if (!QFile::copy(QDir(program).filePath(QStringLiteral("DiziRer5.xxx")), path))
        std::abort();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (!funMDBOpen(path))
        std::abort();
}
