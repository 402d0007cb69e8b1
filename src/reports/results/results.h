#pragma once
// The results sheets: results by event (Rpt030501), by heat (Rpt030502),
// the new-record list (Rpt030503) and results by event with laps
// (Rpt030504). Each is a renderer of the report framework: it counts its
// pages, draws pages first to last and returns the page count (0 nothing to
// print, after the notice; -1 after a failure it has shown).
#include "reports/mdlreport.h"

namespace reports::results {

// Results by event. The event SQL of the call (RenderArgs::selection), when
// given, replaces the programme list's selection. last 0 means every page
// and comes back as the page count.
int32_t funRpt030501(mdlReport::RenderArgs& a);
// Results by heat of RenderArgs::heat (0 every heat).
int32_t funRpt030502(mdlReport::RenderArgs& a);
int32_t funRpt030503(mdlReport::RenderArgs& a);
int32_t funRpt030504(mdlReport::RenderArgs& a);

// Registers the four renderers with the report framework.
void registerRenderers();

} // namespace reports::results
