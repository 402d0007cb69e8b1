#pragma once
// The programme-format sheets: start lists and results in the compact
// layout of a printed meet programme, 8, 10 or 12 heats a page, for the
// events selected in the programme list.
//   Rpt030101  start list, one event a block
//   Rpt030102  start list, continuous (record lines when the flag is -1)
//   Rpt030601  results, one event a block
//   Rpt030602  results, continuous
// Each returns the page count of the whole selection (0: nothing to print,
// -1: an error ended the drawing, the document is thrown away).
#include "reports/mdlreport.h"

#include <cstdint>

namespace reports::progformat {

int32_t funRpt030101(mdlReport::RenderArgs& args);
int32_t funRpt030102(mdlReport::RenderArgs& args);
int32_t funRpt030601(mdlReport::RenderArgs& args);
int32_t funRpt030602(mdlReport::RenderArgs& args);

void registerRenderers();

} // namespace reports::progformat
