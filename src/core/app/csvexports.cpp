/*
 * Keeps the named CSV writers in a function-local static map; registering a name again replaces
 * its writer.
 */
#include "core/app/csvexports.h"

#include <QHash>

namespace csvexports {

namespace {
QHash<QString, Writer>& writers()
{
    static QHash<QString, Writer> w;
    return w;
}
} // namespace

void registerWriter(const QString& name, Writer w) { writers().insert(name, std::move(w)); }

bool hasWriter(const QString& name) { return writers().contains(name); }

bool run(const QString& name, const QString& folder, int32_t heat, int16_t classIndex, int16_t lapFlag)
{
    const Writer w = writers().value(name);
    // An empty writer, which value() returns for an unknown name, gives false without any call.
    return w && w(folder, heat, classIndex, lapFlag);
}

} // namespace csvexports
