// Every reader of outside files decodes CP932 first: any byte string must
// decode without reading past its end; the text it gives must encode to
// as many bytes as the width helpers count, and encoding then decoding must
// give the same text back. (The bytes themselves need not come back: CP932
// has duplicate codes, e.g. the NEC-selected IBM extensions.)
#include "platform/text/cp932.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = cp932::decode(bytes);
    const QByteArray again = cp932::encode(text);
    if (cp932::byteLength(text) != again.size()) std::abort();
    if (cp932::decode(again) != text) std::abort();
    return 0;
}
