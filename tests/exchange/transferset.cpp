/*
 * Builds byte-exact diskette files for the exchange tests. Rec starts as a 256-byte buffer, and
 * its chained setters overwrite bytes at 1-based positions, so a record can be written field by
 * field in any order. buildSampleSet fills TransferSet::files with whole records, joined where a
 * file holds several, keyed by paths relative to the temporary folder. write() must follow to put
 * the bytes on disk, and listing() reads back every path and size under that folder.
 */
#include "transferset.h"

#include "platform/text/cp932.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstring>

// Overwrites exactly as many bytes as the CP932 encoding has, so neighbouring fields stay intact;
// full-width characters take two bytes each. Text running past byte 256 is cut by the truncate,
// which keeps every record at 256 bytes.
Rec& Rec::text(int pos, const QString& t)
{
    const QByteArray e = cp932::encode(t);
    m_b.replace(pos - 1, e.size(), e);
    m_b.truncate(256);
    return *this;
}

// Low byte at pos, high byte at pos + 1, so i16(3, 2) writes 0x02 0x00 into bytes 3 and 4; bits
// above 16 are dropped.
Rec& Rec::i16(int pos, int value)
{
    m_b[pos - 1] = char(value & 0xFF);
    m_b[pos] = char((value >> 8) & 0xFF);
    return *this;
}

// Copies the float's four in-memory bytes, in the host's byte order, to pos through pos + 3.
Rec& Rec::f32(int pos, float value)
{
    char b[4];
    std::memcpy(b, &value, 4);
    for (int i = 0; i < 4; ++i)
        m_b[pos - 1 + i] = b[i];
    return *this;
}

Rec& Rec::byte(int pos, char b)
{
    m_b[pos - 1] = b;
    return *this;
}

TransferSet::TransferSet() = default;

QByteArray TransferSet::join(std::initializer_list<Rec> records)
{
    QByteArray out;
    for (const Rec& r : records)
        out += r.bytes();
    return out;
}

// An existing file is truncated, so its size afterwards is exactly that of its bytes; parent
// folders are made first.
void TransferSet::write() const
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = m_dir.filePath(it.key());
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(it.value());
    }
}

// Sorting makes two listings comparable whatever order the directory walk yields.
QStringList TransferSet::listing() const
{
    QStringList out;
    QDirIterator it(m_dir.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out << it.filePath() + QStringLiteral(":") + QString::number(it.fileInfo().size());
    }
    out.sort();
    return out;
}

namespace {

// One event slot of MEVNTD.DAT (25 bytes at 25 (m - 1) + 1): sex, stroke,
// distance in 4, round, heats in 2 (the 9 text bytes), month, day and the
// 競技 diskette (16-bit), the class digit and 9 more text bytes.
void eventSlot(Rec& r, int m, const QString& nine, int month, int day, int disk)
{
    // Slot 2 starts at 26: nine text bytes at 26-34, month at 35-36, day at 37-38, diskette at
    // 39-40; later bytes keep the blank fill.
    const int p = 25 * (m - 1) + 1;
    r.text(p, nine).i16(p + 9, month).i16(p + 11, day).i16(p + 13, disk);
}

// 8-character time text, right-aligned.
QString t8(const QString& t) { return t.rightJustified(8, u' '); }

} // namespace

void buildSampleSet(TransferSet& set)
{
    // 大会１ label: zero bytes where no field is written.
    Rec label('\0');
    // Fields chain end to end: ten digits at 8-17, then the 12 full-width characters as 24 bytes
    // at 18-41, so 42 follows; NTAIKAI1 at 249 ends exactly at byte 256.
    label.text(1, QStringLiteral("*")).i16(3, 2).i16(5, 1).text(7, QStringLiteral("1"))
        .text(8, QStringLiteral("1234567890"))
        .text(18, QStringLiteral("世界日本高校中学学童大会"))
        .text(42, QStringLiteral("003210"))
        .text(48, QStringLiteral("*1 4"))
        .text(52, QStringLiteral("WRNRHRJRERGR"))
        .text(80, QStringLiteral("0000000011"))
        .text(249, QStringLiteral("NTAIKAI1"));
    set.files[QStringLiteral("taikai1/VADO/SHIKIF.DAT")] = label.bytes();

    Rec meet;
    // Start and end dates as year, month and day, each 16-bit, at bytes 181 to 192, with the year
    // written as 26.
    meet.text(1, QStringLiteral("第１回転送大会")).text(61, QStringLiteral("兼テスト"))
        .text(121, QStringLiteral("東京"))
        .i16(181, 26).i16(183, 7).i16(185, 20).i16(187, 26).i16(189, 7).i16(191, 21)
        .text(193, QStringLiteral("10840608"));
    Rec cond;
    // ten groups of 5 text bytes and two singles (13 bytes), 126 text bytes after.
    for (int g = 0; g < 10; ++g)
        cond.f32(1 + 13 * g + 5, 0.0f).f32(1 + 13 * g + 9, 0.0f);
    // Group 0 is overwritten after the zeroing loop, which put 0.0 into all twenty floats at 13 g
    // + 6 and 13 g + 10 instead of blank-fill bytes.
    cond.text(1, QStringLiteral("09302")).f32(6, 26.25f).f32(10, 27.5f);
    set.files[QStringLiteral("taikai1/VADO/MMEETD.DAT")] = TransferSet::join({meet, cond});

    Rec events;
    eventSlot(events, 1, QStringLiteral("11 1002 1"), 7, 20, 1);
    eventSlot(events, 2, QStringLiteral("26 4005 1"), 7, 21, 1);
    eventSlot(events, 3, QStringLiteral("18 1002 1"), 7, 20, 1);
    eventSlot(events, 4, QStringLiteral("22  501 2"), 7, 20, 0);
    set.files[QStringLiteral("taikai1/VADO/MEVNTD.DAT")] = events.bytes();

    // 100 m freestyle records: men, slot 6 (大会) 58.00.
    Rec free100;
    // Slot 6 of eight-byte slots starts at 1 + 8 × 5 = 41; t8 pads 58.00 to three spaces plus the
    // time, filling 41 to 48.
    free100.text(1 + 8 * 5, t8(QStringLiteral("58.00")));
    set.files[QStringLiteral("taikai1/VADO/M10100.DAT")] = free100.bytes();

    Rec team;
    team.text(1, QStringLiteral("転送スイミングA")).text(21, QStringLiteral("3")).text(23, QStringLiteral("ﾃﾝｿｳｽｲﾐﾝｸﾞ"));
    set.files[QStringLiteral("taikai1/VADO/MTEAMD.DAT")] = team.bytes();

    QByteArray affiliations;
    // Only record 1 and record 101, 100 records apart, carry text; the other 198 stay blank.
    for (int i = 1; i <= 200; ++i) {
        Rec r;
        if (i == 1)
            r.text(1, QStringLiteral("転送クラブ"));
        if (i == 101)
            r.text(1, QStringLiteral("ﾃﾝｿｳｸﾗﾌﾞ"));
        affiliations += r.bytes();
    }
    set.files[QStringLiteral("taikai1/VADO/SYOZOKU.DAT")] = affiliations;

    // Swimmers 1 and 2 share record 1 of the supplement.
    Rec supplement;
    // Each swimmer takes a 128-byte half of the one record, swimmer 2 from byte 129, both with the
    // club text at offset 6.
    supplement.text(6, QStringLiteral("ﾃﾝｿｳｸﾗﾌﾞ")).text(73, QStringLiteral("1234567"));
    supplement.text(128 + 6, QStringLiteral("ﾃﾝｿｳｸﾗﾌﾞ"));
    set.files[QStringLiteral("taikai1/VADO/MCOMPT.DAT")] = supplement.bytes();

    Rec label2;
    label2.i16(1, 2).text(3 + 246, QStringLiteral("NTAIKAI2"));
    set.files[QStringLiteral("taikai2/VADO/SHIKIF.DAT")] = label2.bytes();
    Rec s1, s2;
    // Each entry is a 6-byte code plus an 8-character time, 14 bytes: 79 to 92 and 93 to 106, the
    // second with eight spaces for its time.
    s1.text(1, QStringLiteral("13001850312")).text(12, QStringLiteral("1"))
        .text(13, QStringLiteral("転送太郎")).text(29, QStringLiteral("転送クラブ"))
        .text(77, QStringLiteral("52"))
        .text(79, QStringLiteral("10100 ") + t8(QStringLiteral("59.87")))
        .text(93, QStringLiteral("20050 ") + QString(8, u' '))
        .text(220, QStringLiteral("1")).text(221, QStringLiteral("ﾃﾝｿｳﾀﾛｳ")).text(242, QStringLiteral("  1"));
    s2.text(1, QStringLiteral("13001      6")).text(13, QStringLiteral("転送花子"))
        .text(77, QStringLiteral("3")).text(220, QStringLiteral(" ")).text(221, QStringLiteral("ﾃﾝｿｳﾊﾅｺ"));
    set.files[QStringLiteral("taikai2/VADO/MCOMPD.DAT")] = TransferSet::join({s1, s2});

    Rec label3;
    label3.i16(1, 1).text(3 + 246, QStringLiteral("NKYOUGI1"));
    set.files[QStringLiteral("kyougi1/SHIKIF.DAT")] = label3.bytes();
    // Event 1, timed final: 8 lanes a heat; lane 4 swimmer 1, lane 5 swimmer 2 DNS.
    QByteArray ev1;
    // One record per lane, so lane n is record n and the file is 2048 bytes.
    for (int lane = 1; lane <= 8; ++lane) {
        Rec r;
        if (lane == 4)
            r.text(1, QStringLiteral("*   1 ")).text(7, t8(QStringLiteral("27.10")) + t8(QStringLiteral("57.50")))
                .text(247, t8(QStringLiteral("59.87")));
        if (lane == 5)
            r.text(1, QStringLiteral("*   21")).text(247, t8(QStringLiteral("59.90")));
        ev1 += r.bytes();
    }
    set.files[QStringLiteral("kyougi1/MR001D.DAT")] = ev1;
    // Event 2, final (8 lanes): lane 3 team 1, legs 2 1 2 1, laps every 50 m.
    QByteArray ev2;
    for (int lane = 1; lane <= 8; ++lane) {
        Rec r;
        if (lane == 3) {
            r.text(1, QStringLiteral("*  1  "));
            // Eight laps in 8-byte slots at 7 + 8 k, the last at 63 to 70.
            const char* laps[] = {"29.00", "59.90", "1:29.00", "2:00.00", "2:30.00", "3:00.00", "3:30.00", "4:01.00"};
            for (int k = 0; k < 8; ++k)
                r.text(7 + 8 * k, t8(QString::fromLatin1(laps[k])));
            r.text(155, QStringLiteral("   2   1   2   1")).text(247, t8(QStringLiteral("4:05.00")));
        }
        ev2 += r.bytes();
    }
    set.files[QStringLiteral("kyougi1/MR002D.DAT")] = ev2;
}
