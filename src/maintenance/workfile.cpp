#include "maintenance/workfile.h"

#include "platform/sys/filewrite.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace maintenance {

WorkFile::WorkFile(const QString& folder, const QString& stem, const QString& suffix)
{
    // named by this process, so a start after a crash can remove it; with the
    // mode of any new file, so a meet renamed from it opens for every terminal
    m_path = sys::createWorkFile(folder, stem, suffix);
}

WorkFile::~WorkFile()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

bool WorkFile::copyFrom(const QString& source, QString* err)
{
    QFile in(source), out(m_path);
    auto fail = [&](const QFile& f) {
        if (err)
            *err = f.fileName() + QStringLiteral(": ") + f.errorString();
        return false;
    };
    if (!in.open(QIODevice::ReadOnly))
        return fail(in);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(out);
    QByteArray buf;
    for (;;) {
        buf = in.read(1 << 20);
        if (buf.isEmpty())
            break;
        if (out.write(buf) != buf.size())
            return fail(out);
    }
    if (in.error() != QFileDevice::NoError)
        return fail(in);
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return fail(out);
    return true;
}

} // namespace maintenance
