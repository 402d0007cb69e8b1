// The readers of a transfer diskette set: any bytes, cut into the set's
// files, must be read into the staging table or refused as a damaged file,
// and what was staged must expand into a meet or fail with an error the run
// reports; never a crash, a read out of bounds or an endless loop.
//
// Input: chunks of [file index][length, 2 bytes little-endian][bytes].
#include "core/app/appstate.h"
#include "core/db/defaultrows.h"
#include "core/db/meetdb.h"
#include "core/db/meettemplate.h"
#include "core/records/gamesetting.h"
#include "exchange/transfer/disklayout.h"
#include "exchange/transfer/diskreader.h"
#include "exchange/transfer/expand.h"
#include "exchange/transfer/staging.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pickers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

const char* const kFiles[] = {
    "taikai1/VADO/SHIKIF.DAT", "taikai1/VADO/MMEETD.DAT", "taikai1/VADO/MEVNTD.DAT", "taikai1/VADO/MCLASD.DAT",
    "taikai1/VADO/M10100.DAT", "taikai1/VADO/M60400.DAT", "taikai1/VADO/MTEAMD.DAT", "taikai1/VADO/SYOZOKU.DAT",
    "taikai1/VADO/MCOMPT.DAT", "taikai2/VADO/SHIKIF.DAT", "taikai2/VADO/MCOMPD.DAT", "kyougi1/SHIKIF.DAT",
    "kyougi1/MR001D.DAT",      "kyougi1/MR002D.DAT",      "kyougi1/MR011D.DAT"};
constexpr int kFileCount = int(sizeof kFiles / sizeof kFiles[0]);

struct World {
    QTemporaryDir dir;
    QString meet;
    World()
    {
        meet = dir.filePath(QStringLiteral("Swim01.mdb"));
        if (!schema::makeTemplate(meet) || !funMDBOpen(meet))
            std::abort();
        gstrMDBPath = meet;
        // Each input is rolled back; waiting for the disk would only slow the search.
        gdbMeet.Execute(QStringLiteral("PRAGMA synchronous = OFF"));
    }
};

World& world()
{
    static World w;
    return w;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& w = world();
    const QString root = w.dir.filePath(QStringLiteral("set"));
    QDir(root).removeRecursively();
    for (const char* f : {"taikai1/VADO", "taikai2/VADO", "kyougi1"})
        QDir().mkpath(root + u'/' + QString::fromLatin1(f));
    QByteArray contents[kFileCount];
    for (size_t i = 0; i + 3 <= size;) {
        const int file = data[i] % kFileCount;
        const size_t length = std::min<size_t>(size - i - 3, size_t(data[i + 1] | (data[i + 2] << 8)));
        contents[file] += QByteArray(reinterpret_cast<const char*>(data + i + 3), qsizetype(length));
        i += 3 + length;
    }
    for (int f = 0; f < kFileCount; ++f) {
        if (contents[f].isEmpty())
            continue;
        QFile out(root + u'/' + QString::fromLatin1(kFiles[f]));
        if (!out.open(QIODevice::WriteOnly))
            std::abort();
        out.write(contents[f]);
    }

    ui::MsgBoxScript boxes;
    ui::PickerScript picks;
    // 大会２, then 競技１ (also where 大会３ or 競技２ is asked for: refused,
    // and the default answer goes on without them).
    picks.answer(root + QStringLiteral("/taikai2"));
    picks.answer(root + QStringLiteral("/kyougi1"));
    picks.answer(root + QStringLiteral("/kyougi1"));
    transfer::DiskSource source{root + QStringLiteral("/taikai1"), true, (size & 1) != 0, QStringLiteral("fuzz")};
    transfer::Progress progress;
    // One work file for every input, emptied as a run starts.
    static transfer::Staging staging;
    staging.clear();
    transfer::DiskReader reader(staging, source, progress);
    int read = -1;
    try {
        read = reader.read();
    } catch (const transfer::FileDamage& d) {
        if (d.file.isEmpty() || d.record < 1)
            std::abort();   // a refusal names its file and record
        return 0;
    }
    if (read != 0)
        return 0;

    records::typGameSetting gs;
    if (!records::funGetGameSetting(gs))
        std::abort();
    gwsMeet->BeginTrans();
    try {
        for (const char* t : {"大会設定", "レーンボックス", "新記録名称", "プログラム", "選手マスター", "エントリー",
                              "チームマスター", "所属", "新記録", "クラス", "プールコンディション", "記録マスター"})
            SubTableClear(QString::fromUtf8(t));
        subInitTaikai(gs.クラス分け, gs.大会名１);
        subInitLanebox();
        subInitSinMei(gs.クラス分け);
        transfer::Expander(staging, gs, source.kz, reader.ver2(), progress).run();
    } catch (const std::exception&) {
        // Reported by the run, which rolls back.
    }
    gwsMeet->Rollback();
    return 0;
}
