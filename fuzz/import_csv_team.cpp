// The team CSV reader on any bytes.
#include "import_readers.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Each input is read twice: with no start number, and with a start of 9990, which pushes
    // numbering against the 9999 ceiling that checkPlan checks.
    for (const char* start : {"", "9990"}) {
        Veksys::ListSink sink;
        fuzzimport::checkPlan(Veksys::parseCsvTeam(bytes, QStringLiteral("t.csv"), QString::fromLatin1(start), sink),
                              9999);
    }
    return 0;
}
