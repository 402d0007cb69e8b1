#pragma once
// The standard-record achievers list (標準記録突破者一覧, Rpt040100): the work
// table of the standard-record window, grouped by event under its standard.
#include "reports/mdlreport.h"

namespace reports::achievers {

int32_t funRpt040100(mdlReport::RenderArgs& a);

void registerRenderers();

} // namespace reports::achievers
