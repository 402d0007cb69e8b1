#pragma once
// The entry lists and the deck-seeding sheet: the participants list by event
// "Rpt030300" (the selected events, every entered event, or the entry
// counts, as the competition print dialog asks) and the deck-seeding sheet
// "Rpt030400".
#include "reports/mdlreport.h"

#include <cstdint>

namespace reports::entry_lists {

// The participants report: glngRptOpt(0) 1 lists every entered event
// (glngRptOpt(2) 0) or their entry counts (1); otherwise the events selected
// in the programme list, 予選 and タイム決勝 only, with the relay scope of
// glngRptOpt(1) (0 teams, 1 swimmers, 2 both). Returns the page count, 0 for
// nothing to print, -1 after an error.
int32_t funRpt030300(mdlReport::RenderArgs& a);
int32_t funRpt030300ALL(mdlReport::RenderArgs& a);
int32_t funRpt030300ALLCount(mdlReport::RenderArgs& a);

// The deck-seeding sheet of the selected events (予選 and タイム決勝): the
// entrants in entry-time order beside one empty heat box per run of lanes.
int32_t funRpt030400(mdlReport::RenderArgs& a);

// Registers the two renderers with the report dispatch.
void registerRenderers();

} // namespace reports::entry_lists
