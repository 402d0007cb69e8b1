/*
 * Maps the report keys Rpt030300 and Rpt030400 to their renderers for the report dispatch.
 */
#include "reports/entry_lists/entrylists.h"

namespace reports::entry_lists {

void registerRenderers()
{
    mdlReport::registerRenderer(QStringLiteral("Rpt030300"), funRpt030300);
    mdlReport::registerRenderer(QStringLiteral("Rpt030400"), funRpt030400);
}

} // namespace reports::entry_lists
