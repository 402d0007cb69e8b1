/*
 * Registers the thirteen listing renderers with mdlReport by calling registerRenderer once for
 * each report ID. Each ID is paired with the function that has the same suffix, so Rpt010100 goes
 * to funRpt010100. A renderer left out of this list is not paired with its ID here. Of the
 * renderers shown, only funRpt010100 also checks the request's ID itself.
 */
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
    registerRenderer(QStringLiteral("Rpt020100"), funRpt020100);
    registerRenderer(QStringLiteral("Rpt020200"), funRpt020200);
    registerRenderer(QStringLiteral("Rpt020300"), funRpt020300);
    registerRenderer(QStringLiteral("Rpt020400"), funRpt020400);
    registerRenderer(QStringLiteral("Rpt020500"), funRpt020500);
    registerRenderer(QStringLiteral("Rpt020600"), funRpt020600);
    registerRenderer(QStringLiteral("Rpt020700"), funRpt020700);
    registerRenderer(QStringLiteral("Rpt020800"), funRpt020800);
}

} // namespace reports::listing
