/*
 * Cuts a layout field from a decoded record by byte position.
 */
#include "exchange/import/layouts.h"

#include "core/text/bytetext.h"

namespace layouts {

QString fieldOf(const QString& record, const Field& f) { return MidByte(record, f.pos, f.width); }

} // namespace layouts
