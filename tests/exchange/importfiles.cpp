/*
 * Builds in-memory images of the fixed-width and CSV exchange files that the import tests read. A
 * Record starts as a run of blanks, put() overwrites CP932-encoded values at 1-based byte
 * positions, and bytes() appends CR LF. Each record builder derives every value from the swimmer
 * or team number k, so each record differs from the next in a predictable way. swentRecords emits
 * one entry record for each kEvents row, and csvSwimmerLine lists the same ten events as code and
 * time pairs. csvFile joins an encoded heading and the lines, and writeFile puts the bytes on
 * disk, failing the running test through gtest assertions.
 */
#include "importfiles.h"

#include "platform/text/cp932.h"

#include <QFile>
#include <gtest/gtest.h>

namespace importfiles {

// Positions count from 1, so pos - 1 is the array index. The width overwritten is the encoded byte
// count, not the character count, so the record keeps its length while the value ends inside the
// body. For example, put(12, "選手0007") spans two bytes for each kanji plus four digits, 8 bytes,
// which fills bytes 12-19 of the 16-byte name field 12-27.
Record& Record::put(int pos, const QString& value)
{
    const QByteArray b = cp932::encode(value);
    m_bytes.replace(pos - 1, b.size(), b);
    return *this;
}

// Each entry holds stroke code, distance code, CSV event code, stroke name and distance name. The
// first digit of each CSV code equals the stroke code, as in 20050 for stroke 2. swentRecords and
// csvSwimmerLine both walk all ten entries in this order.
const Event kEvents[10] = {
    {1, 1, "10025", "自由形", "25m"},       {1, 2, "10050", "自由形", "50m"},
    {1, 3, "10100", "自由形", "100m"},       {1, 4, "10200", "自由形", "200m"},
    {1, 6, "10400", "自由形", "400m"},       {1, 7, "10800", "自由形", "800m"},
    {1, 8, "11500", "自由形", "1500m"},       {2, 2, "20050", "背泳ぎ", "50m"},
    {4, 3, "40100", "バタフライ", "100m"},       {5, 4, "50200", "個人メドレー", "200m"},
};

// SWCOMP.TXT: number 1-5, sex 11, name 12-27, kana 32-49, affiliation
// blocks at 62, 105, 148 (number 1-3, name 4-19, kana 24-38 within),
// main affiliation 191, school 192, grade 193, birth 194-199,
// organisation 206-207, federation code 208-219, new code 223-229.
QByteArray swcompRecord(int k)
{
    // A 256-byte body holds the last field, 223-229. With CR LF added, each record is 258 bytes.
    Record r(256);
    // For k = 7: the number is "    7", the sex is k % 2 + 1 = 2, and the affiliation is 7 % 50 +
    // 1 = 8, written "  8" at 62 with its name at 65 and kana at 85. That is the block start plus
    // 3 and plus 23, matching the in-block offsets. The second block is fixed at affiliation 7 and
    // the third stays blank. When k is a multiple of 3, school and grade become 5 and 0; otherwise
    // they are 3 and 2.
    r.put(1, QString::number(k).rightJustified(5))
        .put(11, QString::number(k % 2 + 1))
        .put(12, QStringLiteral("選手%1").arg(k, 4, 10, QLatin1Char('0')))
        .put(32, QStringLiteral("ｾﾝｼｭ%1").arg(k, 4, 10, QLatin1Char('0')))
        .put(62, QString::number(k % 50 + 1).rightJustified(3))
        .put(65, QStringLiteral("クラブ%1").arg(k % 50 + 1))
        .put(85, QStringLiteral("ｸﾗﾌﾞ%1").arg(k % 50 + 1))
        .put(105, QStringLiteral("  7"))
        .put(108, QStringLiteral("学校"))
        .put(128, QStringLiteral("ｶﾞｯｺｳ"))
        .put(191, QStringLiteral("1"))
        .put(192, k % 3 == 0 ? QStringLiteral("5") : QStringLiteral("3"))
        .put(193, k % 3 == 0 ? QStringLiteral("0") : QStringLiteral("2"))
        .put(194, QStringLiteral("080415"))
        .put(206, QStringLiteral("12"))
        .put(208, QStringLiteral("13ABC0704152"))
        .put(223, QStringLiteral("1234567"));
    return r.bytes();
}

// SWENT.TXT: number 1-5, entry number 11-12, sex 13, stroke 14,
// distance 15, class 16-17, time 18-25, non-participation 26.
QByteArray swentRecords(int k)
{
    QByteArray out;
    // Entry number n runs 1..10 and is paired with kEvents[n - 1], so every swimmer enters all ten
    // events.
    for (int n = 1; n <= 10; ++n) {
        const Event& e = kEvents[n - 1];
        Record r(32);
        // For n = 3, the time is "01:02.03", exactly the 8 bytes of field 18-25. Only entry 10
        // gets "*" in the non-participation column 26; the others get a blank.
        r.put(1, QString::number(k).rightJustified(5))
            .put(11, QString::number(n).rightJustified(2))
            .put(13, QString::number(k % 2 + 1))
            .put(14, QString::number(e.stroke))
            .put(15, QString::number(e.distCode))
            .put(16, QStringLiteral("05"))
            .put(18, QStringLiteral("01:02.%1").arg(n, 2, 10, QLatin1Char('0')))
            .put(26, n == 10 ? QStringLiteral("*") : QStringLiteral(" "));
        // Records are concatenated, each with its own CR LF, so one swimmer yields 10 × 34 = 340
        // bytes.
        out += r.bytes();
    }
    return out;
}

// SWTEAM.TXT: number 1-4, name 5-34, affiliation 35-38, federation
// 119-120, school 121-124, class 125-126, kana 127-141, stroke 142-157,
// distance 158-162, sex 163, entry time 164-173.
QByteArray swteamRecord(int k)
{
    // The entry time is put at 166 rather than 164: the 8-byte "03:45.67" then ends on the field's
    // last byte, 173.
    Record r(193);
    // The stroke alternates between 6 for odd k and 7 for even k. The sex cycles as k % 3 + 1, so
    // k = 1 gives 2 and k = 3 gives 1.
    r.put(1, QString::number(k).rightJustified(4))
        .put(5, QStringLiteral("チーム%1").arg(k))
        .put(35, QStringLiteral("  12"))
        .put(119, QStringLiteral("13"))
        .put(121, QStringLiteral("   3"))
        .put(125, QStringLiteral(" 2"))
        .put(127, QStringLiteral("ﾁｰﾑ%1").arg(k))
        .put(142, k % 2 ? QStringLiteral("6") : QStringLiteral("7"))
        .put(158, QStringLiteral("4"))
        .put(163, QString::number(k % 3 + 1))
        .put(166, QStringLiteral("03:45.67"));
    return r.bytes();
}

// Swimmer CSV: 1 number, 2 federation code, 3 sex, 4 name, 5 kana,
// 6 birth yyyymmdd, 7 school, 8 year, 9 class, 10 new code, 11-16 the
// affiliations' names and readings, 17 main affiliation, 18-37 ten pairs
// of event code and time, 38 regional organisation.
QString csvSwimmerLine(int k)
{
    // School and year (columns 7 and 8) are empty when k is a multiple of 4. After the affiliation
    // name and reading in 11-12, five empty fields fill 13-17, so the main affiliation is blank
    // and the events start at column 18.
    QStringList c;
    c << QString::number(k) << QStringLiteral("27ABC0903112") << QString::number(k % 2 + 1)
      << QStringLiteral("泳者%1").arg(k) << QStringLiteral("ｴｲｼｬ%1").arg(k) << QStringLiteral("20090311")
      << (k % 4 == 0 ? QString() : QStringLiteral("2")) << (k % 4 == 0 ? QString() : QStringLiteral("3"))
      << QStringLiteral("4") << QStringLiteral("123") << QStringLiteral("東クラブ") << QStringLiteral("ﾋｶﾞｼｸﾗﾌﾞ")
      << QString() << QString() << QString() << QString() << QString();
    // Every event gets the same time, "102.34", which fills columns 18-37.
    for (const Event& e : kEvents)
        c << QString::fromLatin1(e.csvCode) << QStringLiteral("102.34");
    c << QStringLiteral("7");
    // No line end is added here; csvFile appends it.
    return c.join(u',');
}

// Team CSV: 1 number, 2 name, 3 kana, 4 region, 5 registration body,
// 6 school, 7 class, 8 sex, 9 event code, 10 entry time.
QString csvTeamLine(int k)
{
    // The event code alternates between 60400 for odd k and 70200 for even k, so both relay kinds
    // appear in a set.
    return QStringList{QString::number(k), QStringLiteral("リレー%1").arg(k), QStringLiteral("ﾘﾚｰ%1").arg(k),
                       QStringLiteral("12"), QStringLiteral("27123"), QStringLiteral("3"), QStringLiteral("1"),
                       QString::number(k % 3 + 1), k % 2 ? QStringLiteral("60400") : QStringLiteral("70200"),
                       QStringLiteral("412.05")}
        .join(u',');
}

// Each line, the heading included, is followed by lineEnd, so the file ends with a line end. An
// empty list yields only the heading line.
QByteArray csvFile(const QString& heading, const QStringList& lines, const char* lineEnd)
{
    QByteArray out = cp932::encode(heading) + lineEnd;
    for (const QString& l : lines)
        out += cp932::encode(l) + lineEnd;
    return out;
}

// A failed ASSERT returns only from writeFile and records a fatal failure. A caller that must stop
// has to check HasFatalFailure itself.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    // A short write counts as a failure, so a truncated file never reaches the importer unnoticed.
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace importfiles
