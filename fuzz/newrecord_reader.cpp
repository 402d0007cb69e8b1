// The record CSV reader: any file either merges into the meet's records or
// throws the runtime error naming the file and the line; rolled back each time.
#include "fuzzmeet.h"

#include "exchange/basicdata/newrecords.h"
#include "platform/text/vbfunc.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    openFuzzMeet();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    gwsMeet->BeginTrans();
    try {
        newrecords::importRecords(bytes, QStringLiteral("NewRecord01.csv"), 0, 6);
    } catch (const vb::Error& e) {
        if (!e.description().startsWith(QStringLiteral("NewRecord01.csv の ")))
            std::abort();
    }
    gwsMeet->Rollback();
    return 0;
}
