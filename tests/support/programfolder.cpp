/*
 * Makes a private copy of the built program folder for the process and points gstrAppPath at it.
 * Because the QTemporaryDir is static, later calls reuse the same folder and copy only files not
 * already there.
 */
#include "programfolder.h"

#include "core/app/appstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

QString subUseScratchProgramFolder()
{
    const QString built = qEnvironmentVariable("MARLUNE_PROGRAM_DIR");
    if (built.isEmpty())
        return QString();
    static QTemporaryDir scratch;
    if (!scratch.isValid())
        return QString();
    const QDir from(built);
    for (const QFileInfo& f : from.entryInfoList(QDir::Files)) {
        if (f.isExecutable() || f.fileName().compare(QStringLiteral("DiziRer5.ini"), Qt::CaseInsensitive) == 0)
            continue;
        const QString to = QDir(scratch.path()).filePath(f.fileName());
        if (!QFile::exists(to))
            QFile::copy(f.filePath(), to);
    }
    gstrAppPath = scratch.path();
    return gstrAppPath;
}
