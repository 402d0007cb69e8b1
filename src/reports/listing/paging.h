#pragma once
// What the renderers of the family share besides the common page loop: the
// grid rows an editor window offers for printing and a few text helpers.
#include "reports/common/pages.h"
#include "reports/mdlreport.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

namespace ui {
class Grid;
}

namespace reports::listing {

// The page loop and the text forms of fields are the report families' own.
using common::Shown;
using common::guarded;
using common::header;
using common::drawPages;
using common::pagesOf;
using common::at;
using common::rAlign;
using common::numText;
using common::bytesIn;
using common::str;
using common::num;
using common::flag;
using common::word;

// A remark cut into at most maxLines lines of at most width characters;
// line breaks end a line, empty lines are skipped.
QStringList remarkLines(const QString& remark, int width, int maxLines);

// The grid the list reportId is printed from (the editor that declares it,
// core/app/formtraits.h), or null when no such editor is open.
ui::Grid* editorGrid(const QString& reportId);
// The rows of an editor's grid that print: rows 1 to its last data row,
// only the ones selected as whole rows when any is, never a hidden one
// (a row deleted and not yet saved).
std::vector<int> printableRows(ui::Grid* grid);
// A grid cell that offers a choice ("1:男子") by the text after its first ":".
QString choiceText(const QString& cell);

} // namespace reports::listing
