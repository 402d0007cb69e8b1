#include "reports/progformat/progformat.h"

namespace reports::progformat {

void registerRenderers()
{
    // The continuous sheets take the record-line flag of the request.
    mdlReport::registerRenderer(QStringLiteral("Rpt030101"), funRpt030101);
    mdlReport::registerRenderer(QStringLiteral("Rpt030102"), funRpt030102, {.flag = true});
    mdlReport::registerRenderer(QStringLiteral("Rpt030601"), funRpt030601);
    mdlReport::registerRenderer(QStringLiteral("Rpt030602"), funRpt030602, {.flag = true});
}

} // namespace reports::progformat
