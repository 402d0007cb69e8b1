/*
 * Checks the current row's four leg columns in order, stopping at the first one that is Null,
 * blank after trimming or not numeric.
 */
#include "reports/common/relayorder.h"

#include "platform/text/vbfunc.h"

namespace reports::common {

bool funChkRelayOrder(const dao::Recordset& row)
{
    for (const char* leg : {"第１泳者", "第２泳者", "第３泳者", "第４泳者"}) {
        const QVariant v = row.Value(QString::fromUtf8(leg));
        if (v.isNull() || vb::Trim(v.toString()).isEmpty() || !vb::IsNumeric(v))
            return false;
    }
    return true;
}

} // namespace reports::common
