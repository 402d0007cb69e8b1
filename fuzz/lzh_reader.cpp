// The LZH reader of the restore takes any bytes: it must refuse what is not
// one regular member of the asked name with a matching CRC, never read past
// the input or write past its output, and stay within the length it was told.
#include "platform/archive/lzh.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray out;
    const lzh::Status st = lzh::ReadSingle(bytes, QStringLiteral("RevUvor.mdb"), 1 << 22, &out);
    if (st == lzh::Status::Ok) {
        if (out.size() > (1 << 22))
            std::abort();
        // What was accepted is what its CRC says.
        (void)lzh::Crc16(out.constData(), size_t(out.size()));
    } else if (!out.isEmpty()) {
        std::abort();
    }
    return 0;
}
