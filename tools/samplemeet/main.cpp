// samplemeet <folder> [NN]: makes SwimNN.mdb (default 01) in the folder from
// the template of the program folder and fills it with the sample meet.
#include "support/samplemeet.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::showBoxesInDialogs();
    // A tool has no one to answer a box: boxes are recorded and printed instead.
    ui::MsgBoxScript boxes;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: samplemeet <folder> [meet number 1-99]\n");
        return 2;
    }
    const int no = argc == 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 1;
    if (gstrAppPath.isEmpty()) {
        const QString env = qEnvironmentVariable("MARLUNE_PROGRAM_DIR");
        // The tool sits in build/tools/samplemeet; the program folder is build/bin.
        gstrAppPath = !env.isEmpty() ? env : QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("../../bin"));
    }
    samplemeet::Summary s;
    QString error;
    if (!samplemeet::makeSampleMeet(QString::fromLocal8Bit(argv[1]), no, {}, &s, &error)) {
        for (const QString& p : boxes.prompts())
            std::fprintf(stderr, "samplemeet: %s\n", qPrintable(p));
        std::fprintf(stderr, "samplemeet: %s\n", qPrintable(error));
        return 1;
    }
    subMDBClose();
    std::printf("events %d, swimmers %d, affiliations %d, entries %d, teams %d, heat rows %d (%d with a time)\n",
                s.events, s.swimmers, s.affiliations, s.entries, s.teams, s.heatRows, s.resultRows);
    return 0;
}
