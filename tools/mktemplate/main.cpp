// mktemplate <program folder>: writes DiziRer5.xxx and DBCheck.ini there.
#include "core/db/meettemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mktemplate <program folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "mktemplate: cannot make %s\n", argv[1]);
        return 1;
    }
    // Built beside the final names and moved into place, so an interrupted
    // run never leaves a half-made template where the program looks for it.
    const QString tpl = dir.filePath(QStringLiteral("DiziRer5.xxx"));
    const QString ini = dir.filePath(QStringLiteral("DBCheck.ini"));
    const QString oldTpl = dir.filePath(QStringLiteral("OldDiziRer5.xxx"));
    const QString oldTmp = oldTpl + QStringLiteral(".tmp");
    QFile::remove(oldTmp);
    QString oldError;
    if (!schema::makeOldTemplate(oldTmp, &oldError)) {
        std::fprintf(stderr, "mktemplate: %s\n", qPrintable(oldError));
        return 1;
    }
    QFile::remove(oldTpl);
    if (!QFile::rename(oldTmp, oldTpl)) {
        std::fprintf(stderr, "mktemplate: cannot move the 4.6 template into %s\n", argv[1]);
        return 1;
    }
    const QString tplTmp = tpl + QStringLiteral(".tmp");
    const QString iniTmp = ini + QStringLiteral(".tmp");
    QFile::remove(tplTmp);
    QFile::remove(iniTmp);
    QString error;
    if (!schema::makeTemplate(tplTmp, &error) || !schema::writeDBCheck(iniTmp, &error)) {
        std::fprintf(stderr, "mktemplate: %s\n", qPrintable(error));
        QFile::remove(tplTmp);
        QFile::remove(iniTmp);
        return 1;
    }
    QFile::remove(tpl);
    QFile::remove(ini);
    if (!QFile::rename(tplTmp, tpl) || !QFile::rename(iniTmp, ini)) {
        std::fprintf(stderr, "mktemplate: cannot move the files into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
