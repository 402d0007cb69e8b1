#pragma once
// What the page headers of the results sheets share: the meet lines, the
// page number, the event line and the record lines of an event.
#include "core/records/gamesetting.h"
#include "platform/db/dao.h"
#include "platform/print/surface.h"

#include <QString>
#include <cstdint>

namespace reports::common {

// The three meet lines at (x, y), (x, y + 4), (x, y + 8) when 大会名印刷 is 1.
void SubDrawMeetLines(prn::Surface& s, const records::typGameSetting& game, double x, double y);
// The top of a results page: the meet lines at x + 6, the page number at
// x + 175 and the title at (x + 75, y + 16) in 20 points.
void SubDrawTitleBand(prn::Surface& s, const records::typGameSetting& game, const QString& fontName, double x, double y,
                      int32_t page, const QString& title);
// "Page" and the page number right-aligned in five characters.
QString funPageText(int32_t page);
// "競技№：" and the event number in four characters: 印刷用番号 under the
// print-number option (nothing when it is 0), else 競技番号.
QString funEventNoText(const dao::Recordset& ev, const records::typGameSetting& game);
// The sex, distance, stroke and round of the event line at y, from x0 + 44.
void SubDrawEventWords(prn::Surface& s, const dao::Recordset& ev, double x0, double y);

// What a record name longer than its 4 bytes prints as: four blanks on
// the start lists, where the time follows in a fixed place; the whole name
// on the results sheets.
enum class LongRecordName { Blanks, Whole };

// The record line of one record slot (新記録上段 / 新記録下段 value): nothing
// for 0; a negative slot names a general record (category 0), a positive one
// a record of the event's class category (classes in use and the event has
// a class; classOverride, when not 0, stands for the event's class). The
// text: the record name padded to 4 bytes + "記録", after five blanks or
// "(ｸﾗｽ)", then the stored record time. "" when the slot has no name.
QString funRecordLine(const dao::Recordset& ev, const records::typGameSetting& game, int16_t slot,
                      int16_t classOverride = 0, LongRecordName longName = LongRecordName::Blanks);
// The same from the event's クラス番号, 性別, 種目 and 距離.
QString funRecordLine(const QVariant& classNo, const QVariant& sex, const QVariant& stroke, const QVariant& distance,
                      const records::typGameSetting& game, int16_t slot, int16_t classOverride = 0,
                      LongRecordName longName = LongRecordName::Blanks);

} // namespace reports::common
