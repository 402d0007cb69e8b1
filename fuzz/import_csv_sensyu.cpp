// The swimmer CSV reader on any bytes.
#include "import_readers.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Each input is read twice: with no start number, and with a start of 29990, so that numbering
    // runs into the 29999 ceiling that checkPlan enforces.
    for (const char* start : {"", "29990"}) {
        Veksys::ListSink sink;
        fuzzimport::checkPlan(Veksys::parseCsvSensyu(bytes, QStringLiteral("s.csv"), QString::fromLatin1(start), sink),
                              29999);
    }
    return 0;
}
