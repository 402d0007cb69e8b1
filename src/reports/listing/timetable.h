#pragma once
// The programme reports' shared parts: one event row as the reports read
// it, the day pagination of the cover sheets, the class-name look-up and
// the event-line painters.
#include "reports/mdlreport.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace dao {
class Recordset;
}

namespace reports::listing {

// One プログラム row, Null read as 0 or "".
struct ProgRow {
    int32_t uid = 0;
    int32_t printNo = 0;       // 印刷用番号
    int32_t eventNo = 0;       // 競技番号
    int16_t sex = 0;
    int16_t classNo = 0;
    QString distance, stroke, round;
    int16_t heats = 0;
    QString day;               // 日付, trailing blanks dropped
    QString time;              // 時間, "" when Null
    int16_t side = 0;          // 競技面
};
ProgRow readProgRow(const dao::Recordset& rs);

// Pages of the programme cover sheets: consecutive rows of one day, at most
// 40 a page. Each page lists the row indexes it holds. The count pass and
// the drawing pass both page through here.
std::vector<std::vector<size_t>> paginateDays(const std::vector<QString>& days);

// クラス名称 of the class with that number as stored; "" when there is no
// such class or its name is Null.
QString funGetClassName(int16_t classNo);

// The four forms of the programme event line.
enum class ProgLineForm {
    DayClass,    // programme by day, with classes (start x 20)
    Day,         // programme by day, without classes (start x 25)
    SideClass,   // by pool side, with classes (start x 17 / 109)
    Side,        // by pool side, without classes (start x 19 / 111)
};

// Draws one event line from x at y in the surface's font size: the number
// in the font in effect, the other columns in the heading or name font of
// the request. x ends at the time column; the name font is left in effect.
void SubDrawProgLine(prn::Surface& s, double& x, double y, ProgLineForm form, int16_t printNoSetting,
                     const ProgRow& row, const QString& className, const mdlReport::ReportRequest& req);

} // namespace reports::listing
