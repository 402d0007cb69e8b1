#include "reports/startlist/startlist.h"

namespace reports::startlist {

void registerRenderers()
{
    // The start lists draw for the print driver or the preview; the para
    // results take the heat.
    mdlReport::registerRenderer(QStringLiteral("Rpt030200"), funRpt030200, {.targetKind = true});
    mdlReport::registerParaRenderer(QStringLiteral("Rpt030200"), funRptParaStart, {.targetKind = true});
    mdlReport::registerParaRenderer(QStringLiteral("Rpt030502"), funRptParaResult, {.heat = true});
}

} // namespace reports::startlist
