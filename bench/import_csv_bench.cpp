// Importing 20,000 entry rows from the swimmer CSV file (2,000 swimmers with
// ten entries each) into an empty meet, against sqlite3's .import of the
// same entry rows into the same table. The two are timed as whole processes
// in alternating pairs, after one preparation:
//
//   build/bench/import_csv_bench prepare /tmp/imp [times]
//   build/bench/import_csv_bench import /tmp/imp     the program's import
//   sh -c 'cp /tmp/imp/empty.mdb /tmp/imp/b.mdb &&
//       sqlite3 /tmp/imp/b.mdb ".import --csv /tmp/imp/entries.csv エントリー"'
//                                                    the yardstick
//
// `times` makes the file that many times as long (numbers past 29999
// start again and replace the first ones).
//
// Both start from a fresh copy of the empty meet (with the lock table the
// program makes at its first open); the import's figure includes reading,
// checking and converting the file. The import also tells its peak memory
// above what the process held when the meet was open, beside the file's
// size.
#include "core/db/meetdb.h"
#include "core/db/meettemplate.h"
#include "exchange/import/importers.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kEvents[10][3] = {
    {"10025", "自由形", "25m"},   {"10050", "自由形", "50m"},   {"10100", "自由形", "100m"}, {"10200", "自由形", "200m"},
    {"10400", "自由形", "400m"},  {"10800", "自由形", "800m"},  {"11500", "自由形", "1500m"}, {"20050", "背泳ぎ", "50m"},
    {"40100", "バタフライ", "100m"}, {"50200", "個人メドレー", "200m"}};

// Swimmer numbers stop at 29999: the lines of a larger file number round
// again and replace the swimmers of the first round.
constexpr int kMaxNo = 29999;

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int prepare(const QDir& dir, int times)
{
    QDir().mkpath(dir.path());
    QFile::remove(dir.filePath("empty.mdb"));
    QString error;
    if (!schema::makeTemplate(dir.filePath("empty.mdb"), &error)) {
        std::fprintf(stderr, "template: %s\n", qPrintable(error));
        return 1;
    }
    // The meet as the program leaves it once opened: with its lock table.
    if (!funMDBOpen(dir.filePath("empty.mdb")) || !subMakeAccessTable())
        return 1;
    subMDBClose();
    QString csv = QStringLiteral("番号,コード,性別\r\n");
    QString entries;
    for (int line = 1; line <= 2000 * times; ++line) {
        const int k = (line - 1) % kMaxNo + 1;
        QStringList c{QString::number(k), "27ABC0903112", QString::number(k % 2 + 1), QStringLiteral("泳者%1").arg(k),
                      QStringLiteral("ｴｲｼｬ%1").arg(k), "20090311", "2", "3", "4", "123", QStringLiteral("東クラブ"),
                      QStringLiteral("ﾋｶﾞｼｸﾗﾌﾞ"), "", "", "", "", ""};
        for (int e = 0; e < 10; ++e) {
            c << QString::fromLatin1(kEvents[e][0]) << QStringLiteral("102.%1").arg(10 + e);
            entries += QStringLiteral("%1,%2,%3,%4,4, 1:02.%5,0\n")
                           .arg(k)
                           .arg(k % 2 + 1)
                           .arg(QString::fromUtf8(kEvents[e][1]), QString::fromUtf8(kEvents[e][2]))
                           .arg(10 + e);
        }
        c << "7";
        csv += c.join(u',') + QStringLiteral("\r\n");
    }
    const QByteArray sjis = cp932::encode(csv);
    if (!writeBytes(dir.filePath("sensyu.csv"), sjis) || !writeBytes(dir.filePath("entries.csv"), entries.toUtf8()))
        return 1;
    QFile::remove(dir.filePath("expected"));
    if (!writeBytes(dir.filePath("expected"), QByteArray::number(std::min(2000 * times, kMaxNo) * 10)))
        return 1;
    std::fprintf(stderr, "prepared %s\n", qPrintable(dir.path()));
    return 0;
}

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when unknown.
long statusKiB(const char* name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

int import(const QDir& dir)
{
    const QString meet = dir.filePath("run.mdb");
    QFile::remove(meet);
    // A plain copy, as cp makes it: the import's own syncs are what count.
    QFile empty(dir.filePath("empty.mdb"));
    if (!empty.open(QIODevice::ReadOnly) || !writeBytes(meet, empty.readAll()))
        return 1;
    empty.close();
    if (!funMDBOpen(meet) || !subMakeAccessTable())
        return 1;
    ui::MsgBoxScript boxes;
    Veksys::ListSink sink;
    const long startKiB = statusKiB("VmRSS");
    QElapsedTimer t;
    t.start();
    const auto r = Veksys::SubImportCsvSensyu(QString(), dir.filePath("sensyu.csv"), sink);
    const qint64 ms = t.elapsed();
    const int rows = gdbMeet.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM エントリー"), dao::dbOpenSnapshot)
                         .Value(0)
                         .toInt();
    subMDBClose();
    std::fprintf(stderr, "import: %lld ms, %d entry rows, %d error lines; peak %ld KiB above the open meet, file %lld KiB\n",
                 ms, rows, int(sink.lines.size()), statusKiB("VmHWM") - startKiB,
                 QFileInfo(dir.filePath("sensyu.csv")).size() / 1024);
    QFile expected(dir.filePath("expected"));
    const int want = expected.open(QIODevice::ReadOnly) ? expected.readAll().toInt() : 20000;
    return r == Veksys::RunResult::Done && rows == want ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The import needs no window; a box it might show would be answered.
    QCoreApplication app(argc, argv);
    if ((argc == 3 || argc == 4) && QByteArray(argv[1]) == "prepare")
        return prepare(QDir(QString::fromLocal8Bit(argv[2])), argc == 4 ? std::max(1, std::atoi(argv[3])) : 1);
    if (argc == 3 && QByteArray(argv[1]) == "import")
        return import(QDir(QString::fromLocal8Bit(argv[2])));
    std::fprintf(stderr, "usage: import_csv_bench prepare|import <folder>\n");
    return 1;
}
