#pragma once
// The settings, programme and master-list reports: the meet settings in
// words, the event order, the programme cover sheets (by day, and by day and
// pool side), the point tables, the master lists printed from the editors'
// grids, and the two print dialogs of the swimmer and record lists.
#include "reports/mdlreport.h"

#include <QString>
#include <cstdint>

namespace reports::listing {

// Registers every renderer of the family with the report framework and the
// two print dialogs (frmPrintSensyu, frmPrintNew) with the window service.
void registerRenderers();

int32_t funRpt010100(mdlReport::RenderArgs& a);   // 大会設定
int32_t funRpt010200(mdlReport::RenderArgs& a);   // 競技順序
int32_t funRpt010301(mdlReport::RenderArgs& a);   // programme by day
int32_t funRpt010302(mdlReport::RenderArgs& a);   // programme by day and pool side
int32_t funRpt010400(mdlReport::RenderArgs& a);   // ポイント・システム設定

} // namespace reports::listing
