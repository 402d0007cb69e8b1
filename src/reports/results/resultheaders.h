#pragma once
// Page headers of the results by event (with or without laps) and of the
// results by heat.
#include "reports/common/resultrows.h"

#include <QString>
#include <cstdint>

namespace reports::results {

// Results by event: meet lines, page, title, event line, earlier round's
// number, class, record lines, column heads of an individual or relay event,
// lap heads when the sheet prints laps, closing rule. relayReadingHeads:
// the relay heads of the lap sheet ("(ヨミガナ)"). A failure shows its box
// and leaves the rest of the header out.
struct ShuHeader {
    int32_t page = 1;
    bool classMode = false;        // the meet uses classes
    QString className;             // the chosen class's name, or empty
    int16_t classFilter = 0;       // the chosen class's number, 0 none
    int16_t birthMode = 0;         // 0 full date, 1 year, 2 none
    QString fontName;
    bool relayReadingHeads = false;
};
void SetHeader_Shu(common::ResultPaint& c, const dao::Recordset& ev, prn::Surface& s, int16_t x0, int16_t y0,
                   const ShuHeader& h);

// Results by heat: as above with the heat, the lap heads by the ラップ
// option; y grows by 51 (the top of the first row).
void funRpt030502HDR(common::ResultPaint& c, const dao::Recordset& ev, prn::Surface& s, int16_t x, int16_t& y,
                     int32_t page, int16_t kind, int32_t heat, const QString& fontName);

} // namespace reports::results
