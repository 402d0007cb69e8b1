#pragma once
// Whether a relay team's four legs are all numbers.
#include "platform/db/dao.h"

namespace reports::common {

// True when 第１泳者 to 第４泳者 of the current row are all numeric (0
// included); false at the first that is missing, empty or not a number.
bool funChkRelayOrder(const dao::Recordset& row);

} // namespace reports::common
