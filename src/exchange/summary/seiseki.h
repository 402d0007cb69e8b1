#pragma once
// The results summary (成績一覧表): the best stored results of the chosen
// events over all their heats, one sheet per sex, in blocks of 4 rows
// (individual) or 7 rows (relay) and pages of at most 40 or 42 rows; and its
// printed pages.
#include "core/records/gamesetting.h"
#include "reports/mdlreport.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <set>
#include <utility>

namespace prn { class Surface; }

namespace seiseki {

inline constexpr int kCols = 21;           // column 1 the event, 2k and 2k + 1 place k
inline constexpr int kDesignRows = 50;

// What the dialog hands over.
struct Choice {
    QStringList items;        // the chosen event items, in the order shown
    int depth = 3;            // places shown, 1 to 10
    int classNo = 0;          // the chosen class's number (0: none)
    QString className;        // its name as listed
    bool perResultClass = false;   // クラス混在時個別指定をする
};

// One sex's sheet as the grid shows it and the pages print it.
struct Sheet {
    QVector<QStringList> cells;               // [row][col], rows 0 (headings) to rowCount, cols 0 to 21
    std::set<std::pair<int, int>> right;      // (row, col) of the right-aligned cells
    QVector<int> blockEnds;                   // last row of each block
    QVector<int> breaks{0};                   // 0, then the last row of each page
    int pageCount = 1;
    bool complete = false;                    // ranked to the end: its page list is closed

    int rowCount() const { return int(cells.size()) - 1; }
    QString text(int row, int col) const;
    // The last column holding a text below the headings (at least 1).
    int lastDataCol() const;
};

// The event item of a programme row: number, stroke, distance and round in
// their byte widths.
QString eventItem(int number, const QVariant& stroke, const QVariant& distance, const QVariant& round);
// The identity of an item: its text from the fourth character on, trimmed.
QString itemIdentity(const QString& item);

// Ranks the chosen events for sex 1 (男子) or 2 (女子). A stroke missing from
// mt1100 or an error shows its message and leaves the sheet incomplete.
Sheet rank(int sex, const Choice& choice, const records::typGameSetting& g);

// The header's school text by the meet's 学校 option.
QString schoolPrintText(const records::typGameSetting& g);

// What the printed pages need besides the sheet.
struct PrintData {
    const Sheet* sheet = nullptr;
    int sex = 1;
    QString className;
    records::typGameSetting g;
};

// Draws pages first..last of the sheet on A4 landscape (the surface's page
// is set by the report's registration): the header lines, the table spread
// over the width with its rows fitted above the footer, the footer with the
// page's own number. The page count, 0 when the sheet was not ranked to its
// end.
int32_t drawPages(prn::Surface& s, const PrintData& d, int32_t first, int32_t last, bool countOnly);

} // namespace seiseki
