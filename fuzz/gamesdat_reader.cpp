// The JPNSYS meet header reader: any bytes are either refused with the field
// named or give a header whose file, written again and read back, gives the
// same header (the reader keeps nothing it cannot write).
#include "exchange/jpnsys/gamesdat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    jpnsys::GamesHeader h;
    QString error;
    if (!jpnsys::decodeGamesDat(bytes, h, error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    const QByteArray again = jpnsys::encodeGamesDat(h);
    jpnsys::GamesHeader back;
    if (!jpnsys::decodeGamesDat(again, back, error))
        std::abort();
    if (jpnsys::encodeGamesDat(back) != again)
        std::abort();
    return 0;
}
