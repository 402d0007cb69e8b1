#pragma once
// The entry grid both swimmer editors show under the swimmer: stroke,
// distance and class as "code:name" list items, the entry time, 不参加, the
// programme button and the Edit menu's hidden cut-marker column. A swimmer's
// entries are saved by deleting all of his エントリー rows and adding the
// grid's visible rows, inside the caller's transaction.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace ui { class Grid; }
namespace dao { class Recordset; }

namespace entrygrid {

enum Col : int { ColKind = 1, ColDistance, ColClass, ColTime, ColAbsent, ColPick, ColCut, ColCount = ColCut };

// The lists of the three coded columns, as the tables stand now.
struct Lists {
    QStringList kinds, distances, classes;
};
Lists readLists();
// "code:name" items of a query, the name right-trimmed.
QStringList codeItems(const QString& sql, int codeCol, int nameCol);

// Titles, cell kinds and widths (characters, columns 1 to 7); one blank row.
void setUp(ui::Grid& g, const Lists& lists, const double (&widths)[ColCount + 1], bool classShown);

// The loading query, one ? for the swimmer number; rows in stored order.
extern const QString kEntrySql;
struct EntryTexts {
    QString kind, distance, klass, time;
    bool absent = false;
    // Stroke and distance have code-table rows; an entry without one shows an
    // empty cell that no comparison can take for the stored text.
    bool coded = true;
};
// One stored entry as the grid shows it.
EntryTexts shown(const dao::Recordset& rs);

// Replaces the rows by the swimmer's entries and one blank row (throws).
void load(ui::Grid& g, int32_t no);

// The visible rows from 1 to the last row holding data: stroke, distance
// and (when shown) class given, a readable time (rewritten in its 8-character
// form), no two rows alike. A refusal shows its "[Warning]", makes the cell
// active and answers false.
bool check(ui::Grid& g);

// The swimmer's entries as the grid holds them (throws).
void write(const ui::Grid& g, int32_t no, int sex);

// The number before the first ":" of a list text, or of the whole text when
// it has none (a typed number); 0 for a blank text or no number.
int32_t codeOf(const QString& text);

// Empties the unlocked cells of the selected block but the buttons; true
// when a cell was emptied.
bool clearBlock(ui::Grid& g);

} // namespace entrygrid
