// The VEKSYS swimmer reader on any bytes: the input is the swimmer file,
// and after a first byte 0x00 the entry file.
#include "import_readers.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\0');
    const QByteArray comp = cut < 0 ? bytes : bytes.left(cut);
    const QByteArray ent = cut < 0 ? QByteArray() : bytes.mid(cut + 1);
    Veksys::ListSink sink;
    const Veksys::Plan plan = Veksys::parseSensyu(comp, ent, QStringLiteral("SWCOMP.TXT"), QStringLiteral("SWENT.TXT"),
                                                  QString(), Veksys::defaultSchools(), 2026, sink);
    fuzzimport::checkPlan(plan, 29999);
    Veksys::ListSink numbered;
    fuzzimport::checkPlan(Veksys::parseSensyu(comp, ent, QStringLiteral("SWCOMP.TXT"), QStringLiteral("SWENT.TXT"),
                                              QStringLiteral("29990"), Veksys::defaultSchools(), 2026, numbered),
                          29999);
    return 0;
}
