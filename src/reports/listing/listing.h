#pragma once
// The settings, programme and master-list reports: the meet settings in
// words, the event order, the programme cover sheets (by day, and by day and
// pool side), the point tables, and the master lists printed from the
// editors' grids.
#include "reports/mdlreport.h"

#include <QString>
#include <cstdint>

namespace reports::listing {

// Registers every renderer of the family with the report framework.
void registerRenderers();

int32_t funRpt010100(mdlReport::RenderArgs& a);   // 大会設定
int32_t funRpt010200(mdlReport::RenderArgs& a);   // 競技順序
int32_t funRpt010301(mdlReport::RenderArgs& a);   // programme by day
int32_t funRpt010302(mdlReport::RenderArgs& a);   // programme by day and pool side
int32_t funRpt010400(mdlReport::RenderArgs& a);   // ポイント・システム設定
int32_t funRpt020100(mdlReport::RenderArgs& a);   // 地域団体名一覧
int32_t funRpt020200(mdlReport::RenderArgs& a);   // 加盟団体名一覧
int32_t funRpt020300(mdlReport::RenderArgs& a);   // 所属名一覧
int32_t funRpt020400(mdlReport::RenderArgs& a);   // 登録選手一覧
int32_t funRpt020500(mdlReport::RenderArgs& a);   // エントリー一覧
int32_t funRpt020600(mdlReport::RenderArgs& a);   // 選手一覧 (search order)
int32_t funRpt020700(mdlReport::RenderArgs& a);   // 記録一覧
int32_t funRpt020800(mdlReport::RenderArgs& a);   // チーム一覧

} // namespace reports::listing
