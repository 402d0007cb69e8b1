// mktemplate <program folder> [federation list]: writes DiziRer5.xxx and
// DBCheck.ini there; a new meet takes its 加盟団体 from the list (NEWNO.txt, the
// numbering the template's 大会設定 names).
#include "core/db/meettemplate.h"
#include "core/lists/kameilist.h"
#include "platform/text/vbfunc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: mktemplate <program folder> [federation list]\n");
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
    std::vector<std::pair<QString, schema::Row>> federations;
    if (argc == 3) {
        try {
            for (const KameiItem& k : funReadKameiList(QString::fromLocal8Bit(argv[2])))
                federations.push_back({QStringLiteral("加盟団体"),
                                       {{QStringLiteral("加盟団体番号"), k.no}, {QStringLiteral("加盟団体名称"), k.name}}});
        } catch (const vb::Error& e) {
            std::fprintf(stderr, "mktemplate: %s: error %d\n", argv[2], e.number());
            return 1;
        }
    }
    QString error;
    if (!schema::makeTemplate(tplTmp, &error, federations) || !schema::writeDBCheck(iniTmp, &error)) {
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
