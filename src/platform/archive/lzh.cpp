#include "platform/archive/lzh.h"

#include "platform/sys/filewrite.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstring>
#include <unistd.h>

extern "C" {
#include <lhasa.h>
}

namespace lzh {

uint16_t Crc16(const char* data, size_t len, uint16_t crc)
{
    static const auto table = [] {
        std::array<uint16_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            uint16_t c = uint16_t(i);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
            t[i] = c;
        }
        return t;
    }();
    for (size_t i = 0; i < len; ++i)
        crc = uint16_t((crc >> 8) ^ table[(crc ^ uint8_t(data[i])) & 0xFF]);
    return crc;
}

namespace {

void putLe(QByteArray& b, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

uint32_t dosTime(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    const int year = std::clamp(d.year(), 1980, 2107);
    const uint32_t date = uint32_t((year - 1980) << 9 | d.month() << 5 | d.day());
    const uint32_t time = uint32_t(tm.hour() << 11 | tm.minute() << 5 | tm.second() / 2);
    return date << 16 | time;
}

QByteArray headerOf(const QByteArray& method, uint32_t packed, uint32_t length, uint32_t stamp,
                    const QByteArray& name, uint16_t crc)
{
    QByteArray h;
    h.append(method);
    putLe(h, packed, 4);
    putLe(h, length, 4);
    putLe(h, stamp, 4);
    h.append(char(0x20));   // archive attribute
    h.append(char(0));      // header level 0
    h.append(char(name.size()));
    h.append(name);
    putLe(h, crc, 2);
    uint8_t sum = 0;
    for (char c : h)
        sum = uint8_t(sum + uint8_t(c));
    return char(h.size()) + (char(sum) + h);
}

constexpr qint64 kChunk = 1 << 16;

// Where an archive goes: bytes appended, bytes written again at an offset
// (the header, once what follows it is known), and a cut back to a length.
struct ArchiveOut {
    std::function<bool(const char*, qint64)> write;
    std::function<bool(qint64, const QByteArray&)> writeAt;
    std::function<bool(qint64)> truncate;
};

// Writes the archive of the member read from `in` (to its end) into `out`:
// the header goes first with its sizes open and is written again once the
// member is through, so neither side is ever held whole. The archive's
// length, or -1 with the reason in `why`.
qint64 writeArchive(QIODevice& in, const ArchiveOut& out, const QString& memberName, const QDateTime& stamp,
                    QString& why)
{
    const QByteArray name = QFileInfo(memberName).fileName().toLatin1();
    const uint32_t when = dosTime(stamp);
    const QByteArray blank = headerOf("-lh5-", 0, 0, when, name, 0);
    const qint64 start = blank.size();
    bool outFailed = !out.write(blank.constData(), blank.size());
    Lh5Encoder enc([&](const char* p, size_t n) {
        if (!outFailed && !out.write(p, qint64(n)))
            outFailed = true;
    });
    std::vector<char> buf(size_t(kChunk), 0);
    uint16_t crc = 0;
    qint64 length = 0;
    for (;;) {
        const qint64 n = in.read(buf.data(), kChunk);
        if (n < 0) {
            why = in.errorString();
            return -1;
        }
        if (n == 0)
            break;
        crc = Crc16(buf.data(), size_t(n), crc);
        length += n;
        // The level-0 header carries 32-bit sizes.
        if (length > 0xFFFFFFFFLL) {
            why = QStringLiteral("too large");
            return -1;
        }
        enc.add(buf.data(), size_t(n));
        if (outFailed)
            break;
    }
    qint64 packed = enc.finish();
    QByteArray method("-lh5-");
    // As every LHA does: what packing does not shrink is stored.
    if (!outFailed && packed >= length) {
        method = "-lh0-";
        if (!in.seek(0)) {
            why = in.errorString();
            return -1;
        }
        outFailed = !out.truncate(start);
        uint16_t again = 0;
        qint64 copied = 0;
        for (qint64 n; !outFailed && (n = in.read(buf.data(), kChunk)) > 0;) {
            again = Crc16(buf.data(), size_t(n), again);
            copied += n;
            outFailed = !out.write(buf.data(), n);
        }
        if (!outFailed && (copied != length || again != crc)) {
            why = QStringLiteral("changed while it was read");
            return -1;
        }
        packed = length;
    }
    const QByteArray header = headerOf(method, uint32_t(packed), uint32_t(length), when, name, crc);
    if (outFailed || !out.write("", 1)   // end of the archive
        || !out.writeAt(0, header)) {
        why = QStringLiteral("write");
        return -1;
    }
    return start + packed + 1;
}

struct MemStream {
    const QByteArray* data;
    qint64 pos = 0;
};

int memRead(void* handle, void* buf, size_t len)
{
    auto* s = static_cast<MemStream*>(handle);
    const qint64 left = s->data->size() - s->pos;
    const qint64 n = std::min<qint64>(left, qint64(len));
    if (n <= 0)
        return 0;
    std::memcpy(buf, s->data->constData() + s->pos, size_t(n));
    s->pos += n;
    return int(n);
}

int memSkip(void* handle, size_t bytes)
{
    auto* s = static_cast<MemStream*>(handle);
    if (qint64(bytes) > s->data->size() - s->pos)
        return 0;
    s->pos += qint64(bytes);
    return 1;
}

void memClose(void*) {}

const LHAInputStreamType kMemType = {memRead, memSkip, memClose};

bool isDirectoryMethod(const char* m)
{
    return std::strncmp(m, "-lhd-", 5) == 0;
}


// The one member of an archive, its reader and stream freed with it.
struct OpenMember {
    LHAInputStream* stream = nullptr;
    LHAReader* reader = nullptr;
    LHAFileHeader* header = nullptr;
    ~OpenMember()
    {
        if (reader)
            lha_reader_free(reader);
        if (stream)
            lha_input_stream_free(stream);
    }
};

// Takes the stream, reads the first header and checks it before anything
// of the member is read: a regular file under memberName of at most
// maxLength bytes (no cap when negative). why says what was refused.
Status openMember(OpenMember& m, LHAInputStream* stream, const QString& memberName, qint64 maxLength, QString& why)
{
    m.stream = stream;
    m.reader = lha_reader_new(stream);
    if (!m.reader) {
        why = QStringLiteral("reader");
        return Status::Malformed;
    }
    m.header = lha_reader_next_file(m.reader);
    if (!m.header) {
        why = QStringLiteral("no header");
        return Status::NotArchive;
    }
    const LHAFileHeader* h = m.header;
    const QString stored = QString::fromLocal8Bit(h->filename ? h->filename : "");
    if (isDirectoryMethod(h->compress_method) || h->symlink_target
        || stored.compare(memberName, Qt::CaseInsensitive) != 0) {
        why = stored;
        return Status::WrongMembers;
    }
    if (maxLength >= 0 && qint64(h->length) > maxLength) {
        why = QString::number(qulonglong(h->length));
        return Status::TooLarge;
    }
    return Status::Ok;
}

// Unpacks the member the reader stands on into `put` and checks it against
// its header: a member that runs past its stated length is refused at once,
// so a small archive never expands to more than the header owned up to.
Status unpackMember(LHAReader* reader, const LHAFileHeader* h, const std::function<bool(const char*, size_t)>& put,
                    QString& why)
{
    const qint64 expected = qint64(h->length);
    std::vector<char> buf(size_t(kChunk), 0);
    uint16_t crc = 0;
    qint64 got = 0;
    for (;;) {
        const size_t n = lha_reader_read(reader, buf.data(), buf.size());
        if (n == 0)
            break;
        if (got + qint64(n) > expected) {
            why = QStringLiteral("longer than stored");
            return Status::CrcMismatch;
        }
        crc = Crc16(buf.data(), n, crc);
        got += qint64(n);
        if (!put(buf.data(), n)) {
            why = QStringLiteral("write");
            return Status::WriteFailed;
        }
    }
    if (got != expected || crc != h->crc) {
        why = QStringLiteral("length %1 of %2, CRC %3 of %4")
                  .arg(got)
                  .arg(expected)
                  .arg(crc, 4, 16, QLatin1Char('0'))
                  .arg(h->crc, 4, 16, QLatin1Char('0'));
        return Status::CrcMismatch;
    }
    if (lha_reader_next_file(reader)) {
        why = QStringLiteral("more than one member");
        return Status::WrongMembers;
    }
    return Status::Ok;
}

} // namespace

QByteArray MakeArchive(const QString& memberName, const QByteArray& data)
{
    QByteArray source = data;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QByteArray arc;
    ArchiveOut sink;
    sink.write = [&arc](const char* p, qint64 n) {
        arc.append(p, qsizetype(n));
        return true;
    };
    sink.writeAt = [&arc](qint64 at, const QByteArray& b) {
        arc.replace(qsizetype(at), b.size(), b);
        return true;
    };
    sink.truncate = [&arc](qint64 size) {
        arc.truncate(qsizetype(size));
        return true;
    };
    QString why;
    if (writeArchive(in, sink, memberName, QDateTime::currentDateTime(), why) < 0)
        arc.clear();
    return arc;
}

bool PackFile(const QString& source, const QString& memberName, const QString& archivePath, QString* err)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (err)
            *err = source + QStringLiteral(": ") + in.errorString();
        return false;
    }
    QString why;
    sys::FileWriter out(archivePath);
    if (!out.open()) {
        if (err)
            *err = out.errorMessage();
        return false;
    }
    ArchiveOut sink;
    sink.write = [&out](const char* p, qint64 n) { return out.write(p, n); };
    sink.writeAt = [&out](qint64 at, const QByteArray& b) { return out.writeAt(at, b.constData(), b.size()); };
    sink.truncate = [&out](qint64 size) { return out.truncate(size); };
    const qint64 size = writeArchive(in, sink, memberName, QFileInfo(source).lastModified(), why);
    if (size < 0) {
        out.discard();
        if (err)
            *err = in.error() != QFileDevice::NoError ? source + QStringLiteral(": ") + in.errorString()
                : out.failed()                        ? out.errorMessage()
                                                      : archivePath + QStringLiteral(": ") + why;
        return false;
    }
    if (!out.commit()) {
        if (err)
            *err = out.errorMessage();
        return false;
    }
    return true;
}

Status ReadSingle(const QByteArray& archive, const QString& memberName, qint64 maxLength, QByteArray* out,
                  QString* detail)
{
    auto fail = [&](Status s, const QString& why) {
        if (detail)
            *detail = why;
        if (out)
            out->clear();
        return s;
    };
    MemStream ms{&archive, 0};
    LHAInputStream* stream = lha_input_stream_new(&kMemType, &ms);
    if (!stream)
        return fail(Status::Malformed, QStringLiteral("stream"));
    OpenMember m;
    QString why;
    if (const Status st = openMember(m, stream, memberName, maxLength, why); st != Status::Ok)
        return fail(st, why);
    QByteArray data;
    // What the header claims is not taken on trust before it is unpacked.
    data.reserve(qsizetype(std::min<qint64>(qint64(m.header->length), qint64(1) << 24)));
    const Status st = unpackMember(m.reader, m.header, [&data](const char* p, size_t n) {
        data.append(p, qsizetype(n));
        return true;
    }, why);
    if (st != Status::Ok)
        return fail(st, why);
    if (out)
        *out = std::move(data);
    return Status::Ok;
}

Status ExtractSingle(const QString& archivePath, const QString& memberName, const QString& outPath,
                     qint64 maxLength, QString* detail)
{
    auto fail = [&](Status st, const QString& why) {
        if (detail)
            *detail = why;
        return st;
    };
    const QByteArray arcName = QFile::encodeName(archivePath);
    LHAInputStream* stream = lha_input_stream_from(const_cast<char*>(arcName.constData()));
    if (!stream)
        return fail(Status::NotArchive, QStringLiteral("cannot open"));
    OpenMember m;
    QString why;
    if (const Status st = openMember(m, stream, memberName, maxLength, why); st != Status::Ok)
        return fail(st, why);
    // The member goes under a fresh name beside the target; only a whole
    // member that matches its header is renamed in.
    QTemporaryFile tmp(outPath + QStringLiteral(".XXXXXX"));
    if (!tmp.open())
        return fail(Status::WriteFailed, tmp.errorString());
    const Status st = unpackMember(m.reader, m.header, [&tmp](const char* p, size_t n) {
        return tmp.write(p, qint64(n)) == qint64(n);
    }, why);
    if (st != Status::Ok)
        return fail(st, st == Status::WriteFailed ? tmp.errorString() : why);
    if (!tmp.flush() || ::fsync(tmp.handle()) != 0)
        return fail(Status::WriteFailed, tmp.errorString());
    tmp.close();
    // the work file was made private; the member is a file like any other
    sys::giveOrdinaryMode(tmp.fileName(), outPath);
    QFile::remove(outPath);
    if (!QFile::rename(tmp.fileName(), outPath))
        return fail(Status::WriteFailed, QStringLiteral("rename"));
    tmp.setAutoRemove(false);
    return Status::Ok;
}

} // namespace lzh
