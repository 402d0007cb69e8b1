// The upgrade and the restore open a Jet database from outside (an older
// meet, a restore set's copy): whatever its bytes, opening it, listing its
// tables and reading every row of each, whole or one at a time, either
// yields values or refuses with the reader's own error; it never reads or
// writes out of bounds and never hangs.
#include "platform/db/jetsource.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader opens files by name only; one folder serves every input.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Swim01.mdb"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    if (!dao::IsJetFile(path))
        return 0;
    try {
        const dao::JetFile jet(path);
        const int version = jet.JetVersion();
        if (version != 3 && version != 4)
            std::abort();
        for (const QString& name : jet.TableNames()) {
            try {
                const dao::JetTable whole = jet.ReadTable(name);
                for (const QVariantList& row : whole.rows)
                    if (row.size() != qsizetype(whole.columns.size()))
                        std::abort();
                const std::unique_ptr<dao::JetRows> rows = jet.OpenRows(name);
                (void)rows->Count();
                qint64 read = 0;
                while (rows->Next()) {
                    if (rows->Row().size() != qsizetype(rows->Columns().size()))
                        std::abort();
                    ++read;
                }
                // Both ways read the same rows.
                if (read != qint64(whole.rows.size()))
                    std::abort();
            } catch (const dao::DaoError&) {
            }
        }
    } catch (const dao::DaoError&) {
    }
    return 0;
}
