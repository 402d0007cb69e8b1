// The restore of a backup set reads an information file and the pieces from
// outside. The input is split at the first "\n--\n": the information file,
// then the bytes cut into pieces of at most 64 KiB. Whatever they hold, the
// restore either brings in a whole meet database or refuses with nothing
// left at the meet's name and no work file behind.
#include "core/app/appstate.h"
#include "maintenance/backupset.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf("\n--\n");
    const QByteArray ini = cut < 0 ? bytes : bytes.left(cut);
    const QByteArray body = cut < 0 ? QByteArray() : bytes.mid(cut + 4);
    QTemporaryDir set, meets, work;
    qputenv("TMPDIR", work.path().toLocal8Bit());
    {
        QFile f(maintenance::funBupIniName(set.path()));
        f.open(QIODevice::WriteOnly);
        f.write(ini);
    }
    for (qsizetype at = 0, n = 1; at < body.size() && n < 20; at += 65536, ++n) {
        QFile f(maintenance::funBupPartName(set.path(), int(n), 2));
        f.open(QIODevice::WriteOnly);
        f.write(body.mid(at, 65536));
    }
    maintenance::gblnRemovable = 0;
    gstrMDBPath = QDir(meets.path()).filePath(QStringLiteral("Swim01.mdb"));
    ui::MsgBoxScript quiet;
    const int16_t r = maintenance::funBackupRestore(set.path(), meets.path(), {});
    const QStringList left = QDir(meets.path()).entryList(QDir::Files);
    if (r != 0 && !left.isEmpty())
        std::abort();
    if (r == 0 && left != QStringList{QStringLiteral("Swim01.mdb")})
        std::abort();
    if (!QDir(work.path()).entryList(QDir::Files).isEmpty())
        std::abort();
    return 0;
}
