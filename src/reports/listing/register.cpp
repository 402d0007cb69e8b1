#include "reports/listing/listing.h"

namespace reports::listing {

void registerRenderers()
{
    using mdlReport::registerRenderer;
    registerRenderer(QStringLiteral("Rpt010100"), funRpt010100);
    registerRenderer(QStringLiteral("Rpt010200"), funRpt010200);
    registerRenderer(QStringLiteral("Rpt010301"), funRpt010301);
    registerRenderer(QStringLiteral("Rpt010302"), funRpt010302);
    registerRenderer(QStringLiteral("Rpt010400"), funRpt010400);
}

} // namespace reports::listing
