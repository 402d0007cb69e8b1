// The basic-data CSV reader: the first byte picks one of the eight layouts,
// the rest is the file. Reading and loading it into a meet either succeeds or
// throws the runtime error naming the line; the load is rolled back each time.
#include "fuzzmeet.h"

#include "exchange/basicdata/basicfiles.h"
#include "platform/text/vbfunc.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    openFuzzMeet();
    const auto& layouts = basicdata::layouts();
    const basicdata::Layout& layout = layouts[data[0] % layouts.size()];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    std::vector<QStringList> rows;
    QString error;
    if (!basicdata::splitFile(layout, bytes, rows, error))
        return 0;
    gwsMeet->BeginTrans();
    try {
        basicdata::importRows(layout, rows, QStringLiteral("2026/07/25"));
    } catch (const vb::Error& e) {
        if (!e.description().contains(layout.file))
            std::abort();
    }
    gwsMeet->Rollback();
    return 0;
}
