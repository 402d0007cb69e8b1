/*
 * Registers the four results renderers with the report framework by name; only Rpt030502, results
 * by heat, is registered with the heat option set.
 */
#include "reports/results/results.h"

namespace reports::results {

void registerRenderers()
{
    mdlReport::registerRenderer(QStringLiteral("Rpt030501"), funRpt030501);
    mdlReport::registerRenderer(QStringLiteral("Rpt030502"), funRpt030502, {.heat = true});
    mdlReport::registerRenderer(QStringLiteral("Rpt030503"), funRpt030503);
    mdlReport::registerRenderer(QStringLiteral("Rpt030504"), funRpt030504);
}

} // namespace reports::results
