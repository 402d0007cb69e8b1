/*
 * Tests the LZH archive code in both directions: archives built in memory by MakeArchive are read
 * back by ReadSingle, extracted by outside LZH tools, and compared with those PackFile streams to
 * disk, while an archive from jlha is read back by ExtractSingle. Most tests loop over the shared
 * samples(), which are rebuilt on each call from a fixed seed, so every call yields the same
 * bytes. The tool tests need lha, 7zz, bsdtar and jlha on the PATH. The malformed-archive test
 * also checks that a refused extraction leaves no output or temporary file behind.
 */
#include "platform/archive/lzh.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing extraction fails the comparison
    // instead of the helper.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& b)
{
    QFile f(path);
    // A failed assertion here returns from this helper only; the calling test carries on and fails
    // on its later checks.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(b), b.size());
}

// Inputs that reach the encoder's corners: nothing, one byte, runs longer
// than a match, text, noise, matches at the window's far end, pages like a
// database file's, and more symbols than one block holds.
std::vector<std::pair<const char*, QByteArray>> samples()
{
    std::vector<std::pair<const char*, QByteArray>> s;
    s.emplace_back("empty", QByteArray());
    s.emplace_back("one byte", QByteArray("A"));
    s.emplace_back("long run", QByteArray(100000, 'z'));
    QByteArray text;
    for (int i = 0; i < 3000; ++i)
        text += "選手マスター,競技番号=" + QByteArray::number(i % 97) + ",ラップ１ 1:02.34  \r\n";
    s.emplace_back("text", text);
    // The fixed seed keeps "noise" and "many symbols" the same on every run; both draw from this
    // one generator, so their order matters.
    QRandomGenerator rng(29);
    QByteArray noise(70000, 0);
    for (auto& c : noise)
        c = char(rng.bounded(256));
    s.emplace_back("noise", noise);
    // The second copy of the first 8192 bytes sits exactly 8192 bytes behind the first, and the
    // 300-byte tail sits 16384 behind its source.
    QByteArray far = noise.left(8192) + noise.left(8192) + noise.left(300);
    s.emplace_back("window edge", far);
    QByteArray pages;
    for (int p = 0; p < 64; ++p) {
        // Each 4096-byte page gets 40 numbers, right-justified in 12 bytes every 60 bytes; for
        // example page 2, field 3 writes "2003" at offset 180. Beyond 2400 bytes the page stays
        // zero.
        QByteArray page(4096, 0);
        for (int k = 0; k < 40; ++k)
            page.replace(k * 60, 12, QByteArray::number(p * 1000 + k).rightJustified(12, ' '));
        pages += page;
    }
    s.emplace_back("pages", pages);
    QByteArray many;
    // 200000 letters drawn from a to d.
    for (int i = 0; i < 200000; ++i)
        many += char(rng.bounded(4) + 'a');
    s.emplace_back("many symbols", many);
    return s;
}

bool haveTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

} // namespace

TEST(Lzh, Crc16IsTheArchiveChecksum)
{
    // CRC-16/ARC check value.
    EXPECT_EQ(lzh::Crc16("123456789", 9), 0xBB3D);
    // An empty input gives 0, the CRC's starting value.
    EXPECT_EQ(lzh::Crc16("", 0), 0);
}

TEST(Lzh, ArchivesReadBackThroughTheLibrary)
{
    for (const auto& [name, data] : samples()) {
        SCOPED_TRACE(name);
        const QByteArray arc = lzh::MakeArchive(QStringLiteral("RevUvor.MDB"), data);
        QByteArray out;
        QString detail;
        // The member is stored as .MDB and asked for as .mdb, so the lookup is expected to ignore
        // case.
        ASSERT_EQ(lzh::ReadSingle(arc, QStringLiteral("RevUvor.mdb"), -1, &out, &detail), lzh::Status::Ok)
            << detail.toStdString();
        EXPECT_EQ(out, data);
    }
}

TEST(Lzh, CompressesWhatRepeats)
{
    const QByteArray data(200000, 'x');
    const QByteArray arc = lzh::MakeArchive(QStringLiteral("a.bin"), data);
    // 200000 repeated bytes must pack below 1% of their size.
    EXPECT_LT(arc.size(), 2000);
    // Bytes 2 to 6 of an LZH header hold the method id.
    EXPECT_EQ(arc.mid(2, 5), QByteArray("-lh5-"));
}

// What we write must extract with the standard LZH tools.
TEST(Lzh, StandardToolsExtractOurArchives)
{
    struct Tool {
        const char* program;
        QStringList args;   // the archive is appended
    };
    const std::vector<Tool> tools = {
        {"lha", {QStringLiteral("xq")}},
        {"7zz", {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-bd")}},
        {"bsdtar", {QStringLiteral("-xf")}},
    };
    for (const Tool& t : tools) {
        ASSERT_TRUE(haveTool(t.program)) << t.program << " (scripts/setup installs it)";
        for (const auto& [name, data] : samples()) {
            SCOPED_TRACE(std::string(t.program) + " " + name);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString arc = dir.filePath(QStringLiteral("RevUvor.LZH"));
            writeAll(arc, lzh::MakeArchive(QStringLiteral("RevUvor.MDB"), data));
            QDir(dir.path()).mkdir(QStringLiteral("out"));
            QProcess p;
            p.setWorkingDirectory(dir.filePath(QStringLiteral("out")));
            // The archive path is appended to a copy of the tool's arguments.
            p.start(QString::fromLatin1(t.program), QStringList(t.args) << arc);
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            // Each tool extracts into out/ under the member name written into the archive.
            EXPECT_EQ(readAll(dir.filePath(QStringLiteral("out/RevUvor.MDB"))), data);
        }
    }
}

// An archive another LZH tool made restores through our reader.
TEST(Lzh, ReadsWhatJlhaWrites)
{
    ASSERT_TRUE(haveTool("jlha")) << "scripts/setup installs jlha-utils";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Index 6 is "pages" and index 3 is "text", by the order in samples().
    const QByteArray data = samples()[6].second + samples()[3].second;
    writeAll(dir.filePath(QStringLiteral("RevUvor.MDB")), data);
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral("jlha"), {QStringLiteral("a"), QStringLiteral("set.lzh"), QStringLiteral("RevUvor.MDB")});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString out = dir.filePath(QStringLiteral("restored.mdb"));
    ASSERT_EQ(lzh::ExtractSingle(dir.filePath(QStringLiteral("set.lzh")), QStringLiteral("RevUvor.mdb"), out, -1),
              lzh::Status::Ok);
    EXPECT_EQ(readAll(out), data);
}

TEST(Lzh, MalformedArchivesAreRefusedAndLeaveNoOutput)
{
    QByteArray data;
    for (int i = 0; i < 5000; ++i)
        data += QByteArray::number(i * 7919 % 10007) + ' ';
    const QByteArray good = lzh::MakeArchive(QStringLiteral("RevUvor.MDB"), data);
    // The header is 2 + 22 + 11 bytes; the packed bytes follow.
    const int body = 35;
    QByteArray flipped = good;
    // Flips a byte about halfway through the archive, at good.size()/2 + 18, well inside the
    // packed data.
    flipped[body + good.size() / 2 - body / 2] = char(flipped[body + good.size() / 2 - body / 2] ^ 0x55);
    QByteArray badLength = good;
    // Byte 11 is the low byte of the original-size field, so the header now claims one byte more
    // than the data holds.
    badLength[11] = char(badLength[11] + 1);   // original size one more, header checksum mended
    {
        // The header checksum is the byte sum, modulo 256, of the header-length-many bytes from
        // offset 2; it is recomputed so that only the size is wrong.
        uint8_t sum = 0;
        for (int i = 2; i < 2 + uint8_t(badLength[0]); ++i)
            sum = uint8_t(sum + uint8_t(badLength[i]));
        badLength[1] = char(sum);
    }
    // Dropping good's final byte and appending a whole copy puts two members in one archive.
    const QByteArray two = good.left(good.size() - 1) + good;
    struct Case {
        const char* what;
        QByteArray bytes;
        QString member;
        qint64 cap;
        lzh::Status expected;
    };
    const QString m = QStringLiteral("RevUvor.mdb");
    const std::vector<Case> cases = {
        {"not an archive", QByteArray("hello world, no archive here"), m, -1, lzh::Status::NotArchive},
        {"empty", QByteArray(), m, -1, lzh::Status::NotArchive},
        {"truncated", good.left(good.size() / 2), m, -1, lzh::Status::CrcMismatch},
        {"corrupted byte", flipped, m, -1, lzh::Status::CrcMismatch},
        {"stored length wrong", badLength, m, -1, lzh::Status::CrcMismatch},
        {"other member", good, QStringLiteral("Other.mdb"), -1, lzh::Status::WrongMembers},
        {"two members", two, m, -1, lzh::Status::WrongMembers},
        {"over the cap", good, m, data.size() - 1, lzh::Status::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString arc = dir.filePath(QStringLiteral("x.lzh"));
        writeAll(arc, c.bytes);
        const QString out = dir.filePath(QStringLiteral("RevUvor.MDB"));
        EXPECT_EQ(lzh::ExtractSingle(arc, c.member, out, c.cap), c.expected);
        EXPECT_FALSE(QFile::exists(out));
        // Only the archive itself may remain in the directory.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);   // no temporary left
    }
    // A stored folder part is ignored, not followed.
    const QByteArray withPath = lzh::MakeArchive(QStringLiteral("..\\..\\RevUvor.MDB"), data);
    QByteArray out;
    EXPECT_EQ(lzh::ReadSingle(withPath, m, -1, &out), lzh::Status::Ok);
    EXPECT_EQ(out, data);
}

// A file is packed as it is read: the header written first is filled in at
// the end, and what packing does not shrink is stored, with nothing of the
// packed attempt left behind it.
TEST(Lzh, PackedFilesMatchTheArchiveInMemoryAndReadBack)
{
    for (const auto& [name, data] : samples()) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("meet.mdb"));
        writeAll(source, data);
        const QString arc = dir.filePath(QStringLiteral("set.lzh"));
        QString err;
        ASSERT_TRUE(lzh::PackFile(source, QStringLiteral("RevUvor.MDB"), arc, &err)) << err.toStdString();
        const QByteArray packed = readAll(arc);
        const QByteArray inMemory = lzh::MakeArchive(QStringLiteral("RevUvor.MDB"), data);
        // Alike but for the time stamp (bytes 15-18) and the header's checksum.
        ASSERT_EQ(packed.size(), inMemory.size());
        EXPECT_EQ(packed.mid(2, 13), inMemory.mid(2, 13));
        EXPECT_EQ(packed.mid(19), inMemory.mid(19));
        const QString out = dir.filePath(QStringLiteral("back.mdb"));
        ASSERT_EQ(lzh::ExtractSingle(arc, QStringLiteral("RevUvor.mdb"), out, -1), lzh::Status::Ok);
        EXPECT_EQ(readAll(out), data);
    }
    // The name check guards the index against a reordering of samples().
    const auto noise = samples()[4];
    ASSERT_EQ(std::string(noise.first), "noise");
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("noise.bin"));
    writeAll(source, noise.second);
    ASSERT_TRUE(lzh::PackFile(source, QStringLiteral("RevUvor.MDB"), dir.filePath(QStringLiteral("n.lzh")), nullptr));
    const QByteArray stored = readAll(dir.filePath(QStringLiteral("n.lzh")));
    // Noise does not shrink, so it is stored with method -lh0-.
    EXPECT_EQ(stored.mid(2, 5), QByteArray("-lh0-"));
    // Header prefix, header, raw data and one trailing byte: with the 33-byte header this is 2 +
    // 33 + 70000 + 1 = 70036.
    EXPECT_EQ(stored.size(), 2 + uint8_t(stored[0]) + noise.second.size() + 1);
}
