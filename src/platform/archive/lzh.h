#pragma once
// LZH archives of one member, as the backup set carries its database copy:
// written with our own -lh5- encoder, read back through liblhasa. Archives
// from outside are untrusted: the reader checks the member's name, kind,
// sizes and CRC and caps what it will unpack.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace lzh {

// CRC-16 of the LZH headers and members (polynomial 0xA001, reflected, start 0).
uint16_t Crc16(const char* data, size_t len, uint16_t crc = 0);

// An -lh5- stream (no header) coded as the bytes come: it holds one window
// and one block of symbols, whatever the length, and hands the packed bytes
// to `sink` block by block.
class Lh5Encoder {
public:
    using Sink = std::function<void(const char*, size_t)>;
    explicit Lh5Encoder(Sink sink);
    ~Lh5Encoder();
    Lh5Encoder(const Lh5Encoder&) = delete;
    Lh5Encoder& operator=(const Lh5Encoder&) = delete;
    void add(const char* data, size_t len);
    // Codes what is left; the packed length in all.
    qint64 finish();

private:
    struct State;
    std::unique_ptr<State> m;
};

// Compresses bytes into an -lh5- stream (no header).
QByteArray EncodeLh5(const QByteArray& data);

// A whole archive (level 0 header, the member, the end mark) holding `data`
// under `memberName` (no folder part).
QByteArray MakeArchive(const QString& memberName, const QByteArray& data);

// Writes an archive of the file `source` to `archivePath` (through a
// temporary name in the archive's folder, renamed when complete).
// False with a reason in `err` when a file cannot be read or written.
bool PackFile(const QString& source, const QString& memberName, const QString& archivePath, QString* err);

struct Member {
    QString name;        // the stored file name without any folder
    QString method;      // "-lh5-" ...
    qint64 length = 0;   // unpacked bytes
    uint16_t crc = 0;
};

enum class Status {
    Ok,
    NotArchive,     // no LZH header could be read
    Malformed,      // a header or member that cannot be unpacked
    WrongMembers,   // not exactly one regular member named as asked
    TooLarge,       // the member is longer than the cap
    CrcMismatch,    // the unpacked bytes do not match the stored CRC or length
    WriteFailed,    // the output file could not be written
};

// Unpacks the single member `memberName` (compared without letter case; any
// stored folder is ignored) of the archive file into `outPath`. The archive
// must hold exactly that one regular member, no longer than `maxLength`
// bytes, whose unpacked bytes match its stored length and CRC. The output is
// written to a fresh temporary name in its folder and renamed only when
// everything checked; on any failure nothing is left at `outPath`.
Status ExtractSingle(const QString& archivePath, const QString& memberName, const QString& outPath,
                     qint64 maxLength, QString* detail = nullptr);

// The same check over bytes in memory, giving the unpacked member.
Status ReadSingle(const QByteArray& archive, const QString& memberName, qint64 maxLength, QByteArray* out,
                  QString* detail = nullptr);

} // namespace lzh
