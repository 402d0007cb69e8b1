/*
 * Mounts a size-limited tmpfs on the object's temporary folder and fills it on request, leaving a
 * chosen number of bytes free. Mounting is tried only when the folder was created, and unmounting
 * only when the mount succeeded. fill writes blocks into one file inside the mount.
 */
#include "support/smallfs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <sys/mount.h>

namespace testsupport {

SmallFs::SmallFs(int kib)
{
    if (!m_dir.isValid())
        return;
    const QByteArray opts = "size=" + QByteArray::number(kib) + "k,mode=0777";
    m_mounted = ::mount("marlune-smallfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, opts.constData()) == 0;
}

SmallFs::~SmallFs()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void SmallFs::fill(qint64 leaveBytes)
{
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("filler.bin")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QByteArray block(4096, 'x');
    for (;;) {
        QStorageInfo info(m_dir.path());
        info.refresh();
        const qint64 room = info.bytesAvailable() - leaveBytes;
        if (room <= 0)
            break;
        // Free space is read again before each write, and the last write is cut down to fit: with
        // 1000 bytes of room the final part is 1000 bytes.
        const QByteArray part = room >= block.size() ? block : block.left(room);
        if (f.write(part) != part.size() || !f.flush())
            break;
    }
    f.close();
}

} // namespace testsupport
