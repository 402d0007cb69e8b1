/*
 * Defines the process-wide globals with their start-up values, plus three helpers: the caption
 * text, a three-way file-existence test and a path join.
 */
#include "core/app/appstate.h"

#include "platform/ui/msgbox.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

QString gstrTitle = QStringLiteral("Marlune");
float gsngVersion = 5.0f;
QString gstrAppPath;
IMainForm* glngMainForm = nullptr;
QString gstrWindowTitle;
QStatusBar* gobjStatusBar = nullptr;
bool gblnDenkoUse = false;
QString gstrDBFolder;
QString gstrMeetNo;
QString gstrMDBPath;

QString funWindowTitle()
{
    return gstrTitle + QStringLiteral("(Ver") + QString::number(double(gsngVersion), 'f', 1) + QStringLiteral(")");
}

int16_t funFileExist(const QString& path)
{
    // An embedded NUL would cut short the native path given to stat, so it counts as a failure.
    if (path.isEmpty() || path.contains(QChar(0)))
        return -1;
    const QByteArray native = QFile::encodeName(QDir::toNativeSeparators(path));
    struct stat st;
    if (::stat(native.constData(), &st) == 0)
        return 1;
    // Permission and other stat errors count as failures, not as "not found".
    if (errno != ENOENT)
        return -1;
    // ENOENT also comes for a missing folder on the way: only a missing last
    // component in an existing folder counts as "not found".
    QString parent = QFileInfo(path).path();
    struct stat pst;
    const QByteArray pnative = QFile::encodeName(QDir::toNativeSeparators(parent));
    if (::stat(pnative.constData(), &pst) == 0 && S_ISDIR(pst.st_mode))
        return 0;
    return -1;
}

QString funPathJoin(const QString& folder, const QString& name)
{
    QString f = folder;
    // Trailing separators are stripped, but a lone "/" is kept (size > 1). For example, "C:/db/"
    // and "a.mdb" give "C:\db\a.mdb" on Windows.
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QDir::separator())))
        f.chop(1);
    return QDir::toNativeSeparators(f + QLatin1Char('/') + name);
}
