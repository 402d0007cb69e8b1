#pragma once
// The page loop every list renderer shares (one pagination serves the count
// pass and the drawing pass), its error traps, and the small text forms of
// printed fields.
#include "reports/mdlreport.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>

namespace reports::common {

// Thrown after a failure whose box has already been shown: the renderer
// ends and the document is thrown away.
struct Shown {};

// Runs a renderer's body: an error escaping it shows the error box under
// proc; either way the renderer answers -1, which cancels the document.
int32_t guarded(const QString& proc, const std::function<int32_t()>& body);

// Runs a page header: an error shows the box under the header's name and
// ends the renderer (a page without its header is no printout).
double header(const QString& proc, const std::function<double()>& body);

// The page loop of every renderer, given the page count its pagination
// found: no page shows the no-data warning under name and gives 0; the
// count pass gives the count; otherwise pages first to last that exist are
// drawn (on a picture only the page first), a new page started on the
// printer before each but the first. Returns the page count.
int32_t drawPages(mdlReport::RenderArgs& a, int32_t count, const QString& name,
                  const std::function<void(int32_t page)>& drawPage);

// Pages of n items at perPage items a page.
int32_t pagesOf(int32_t n, int32_t perPage);

// Text at (x, y), left where it ends.
void at(prn::Surface& s, double x, double y, const QString& text);

// The "@@@@@" masks: right-aligned in n characters, a longer text whole.
QString rAlign(const QString& text, int n);
QString rAlign(const QVariant& v, int n);
// A number as a printed number reads: one blank for its sign when positive;
// a value that is not a number as its text.
QString numText(const QVariant& v);
// How many half-width characters of the fixed-pitch report font fit in a
// width in millimetres at a size in points (one short of touching the next
// column).
int bytesIn(double widthMm, double pointSize);
// The text of a field, "" for Null.
QString str(const QVariant& v);
// A 16- or 32-bit field, 0 for Null or a text that is not a number.
int32_t num(const QVariant& v);
// Boolean field: true for any non-zero number.
bool flag(const QVariant& v);
// The words of a code: words[0] for 1, words[1] for 2 ...; "" for any other.
QString word(const QVariant& code, const QStringList& words);

} // namespace reports::common
