#include "reports/startlist/startlist.h"

namespace reports::startlist {

void registerRenderers()
{
    mdlReport::registerRenderer(QStringLiteral("Rpt030200"), funRpt030200);
    mdlReport::registerParaRenderer(QStringLiteral("Rpt030200"), funRptParaStart);
    mdlReport::registerParaRenderer(QStringLiteral("Rpt030502"), funRptParaResult);
}

} // namespace reports::startlist
