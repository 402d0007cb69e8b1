#include "platform/db/filehold.h"

#include "platform/db/daocore.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dao {

struct FileHold::Impl {
    detail::FileGuard guard;
    QString path;
};

FileHold::FileHold(const QString& path) : d(std::make_unique<Impl>())
{
    d->path = path;
    d->guard.acquire(path, true, false);
}

FileHold::~FileHold()
{
    d->guard.release();
}

void FileHold::Replace(const QString& replacement)
{
    const bool ok = ::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(d->path).constData()) == 0;
    const int e = errno;
    d->guard.release();
    if (!ok)
        throw DaoError(errDiskOrNetwork, ErrorText(errDiskOrNetwork), QStringLiteral("DAO.Database"),
                       QString::fromLocal8Bit(strerror(e)));
}

QString ColumnCollation(const Database& db, const QString& table, const QString& column)
{
    Database h = db;
    const QString stored = h.TableName(table);
    if (stored.isEmpty())
        return QString();
    QString col;
    const TableDef def = h.TableDefs(stored);
    for (const FieldInfo& f : def.Fields())
        if (FoldName(f.name) == FoldName(column))
            col = f.name;
    if (col.isEmpty())
        return QString();
    const char* coll = nullptr;
    const QByteArray tn = stored.toUtf8(), cn = col.toUtf8();
    if (sqlite3_table_column_metadata(db.Handle(), nullptr, tn.constData(), cn.constData(), nullptr, &coll, nullptr,
                                      nullptr, nullptr) != SQLITE_OK || !coll)
        return QString();
    return QString::fromUtf8(coll);
}

} // namespace dao
