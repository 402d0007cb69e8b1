#pragma once
// The grid's own printing of a cell range, with header and footer texts in
// the grid control's code language:
//   /l /c /r      the following text goes to the left, centre or right of the line
//   /n            a new line
//   /p            the sheet number
//   /fn"name"  /fz"n"   font name, size in points
//   /fb1 /fb0  /fi1 /fi0  /fu1 /fu0  /fk1 /fk0   bold, italic, underline, strike-through
//   /fsN          store the current font as font N;  /fN  switch to stored font N
//                 (a font not yet stored leaves the current one in force)
#include <QString>
#include <vector>

namespace prn {
class Surface;
}

namespace ui {

class Grid;

struct CodeFont {
    QString face = QStringLiteral("ＭＳ ゴシック");
    double size = 10;
    bool bold = false, italic = false, underline = false, strike = false;
    bool operator==(const CodeFont&) const = default;
};

struct CodeRun {
    int align = 0;  // 0 left, 1 centre, 2 right
    QString text;
    CodeFont font;
};

struct CodeLine {
    std::vector<CodeRun> runs;  // empty for an empty line
    CodeFont font;              // the font in force at the line's end (its height)
};

// The lines a header or footer text prints as on sheet `sheet`.
std::vector<CodeLine> parseHeaderCodes(const QString& codes, int sheet, const CodeFont& start = CodeFont());

struct GridPrint {
    int col = 1, row = 1;        // the range; col2/row2 -1: the last column / row holding data
    int col2 = -1, row2 = -1;
    bool colHeaders = true;      // the title row on every sheet
    bool border = true;          // a frame around the printed cells
    bool gridLines = true;
    QString header, footer;      // code language
    QString face = QStringLiteral("ＭＳ ゴシック");
    double fontSize = 8;
    double pageWidth = 210, pageHeight = 297, margin = 10;  // millimetres (the surface's units)
    int firstSheet = 1;          // the number /p prints on the first sheet
};

// Draws the range on the surface, sheet after sheet: the header at the top,
// the title row (equal neighbouring titles as one cell), the rows (hidden rows
// and hidden or zero-width columns left out), the footer at the bottom. Column
// widths follow the grid's, scaled down when the range is wider than the page.
// Returns the number of sheets drawn; the document is left open for the caller.
int PrintGridRange(const Grid& grid, prn::Surface& surface, const GridPrint& print);

} // namespace ui
