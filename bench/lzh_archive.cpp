// The archiver alone, timed as a whole process against the common tools
// that do the same work (it links the platform layer only, so its start-up is small):
//   lzh_archive pack <file> <archive>     our -lh5- encoder      (vs gzip -6)
//   lzh_archive unpack <archive> <folder> extraction by liblhasa (vs lha x)
#include "platform/archive/lzh.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 4) {
        std::fprintf(stderr, "usage: lzh_archive pack|unpack <in> <out>\n");
        return 2;
    }
    if (a[1] == QStringLiteral("pack")) {
        QString err;
        return lzh::PackFile(a[2], QStringLiteral("RevUvor.MDB"), a[3], &err) ? 0 : 1;
    }
    return lzh::ExtractSingle(a[2], QStringLiteral("RevUvor.mdb"), QDir(a[3]).filePath(QStringLiteral("RevUvor.MDB")), -1)
            == lzh::Status::Ok
        ? 0
        : 1;
}
