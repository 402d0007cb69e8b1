#pragma once
// The start list family: the start list "Rpt030200" and, in para mode, the
// para start list in its place and the para results by heat in place of
// "Rpt030502".
#include "reports/mdlreport.h"

#include <cstdint>

namespace reports::startlist {

// Start list of the request's events (its UID list, else the programme
// list's selection) for the heats glngRptOpt(1) to (2). targetKind 1 draws
// every page, 2 only the pages first to last. Returns the page total, 0 for
// nothing to print, -1 after an error that came once the pages were counted.
int32_t funRpt030200(mdlReport::RenderArgs& args);

// The para layout of the start list: one page per heat, class groups, empty
// place and time boxes. Same arguments and result as funRpt030200.
int32_t funRptParaStart(mdlReport::RenderArgs& args);

// The para layout of the results by heat: one page per heat, ranked within
// classes. args.heat 0 is every heat; args.selection, when given, is the
// event query (a selection text of the programme, without order) in place
// of the programme list's selection.
int32_t funRptParaResult(mdlReport::RenderArgs& args);

// Registers the three renderers with the report dispatch.
void registerRenderers();

} // namespace reports::startlist
