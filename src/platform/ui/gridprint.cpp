/*
 * Turns a grid cell range into printed sheets with header and footer texts written in a slash code
 * language. parseHeaderCodes reads the code text once and splits it into lines of runs, each run
 * carrying its alignment and the font in force. drawLines measures each line's runs and places the
 * left, centre and right groups. PrintGridRange picks the visible columns and rows and scales the
 * column widths to the page. Then, sheet by sheet, it parses header and footer again because /p
 * changes, draws them with the title row and as many rows as fit, and repeats until every row is
 * used.
 */
#include "platform/ui/gridprint.h"

#include "platform/print/surface.h"
#include "platform/ui/grid.h"

#include <QHash>
#include <algorithm>

namespace ui {

namespace {

// Reads a quoted argument ("...") or up to maxDigits digits starting at i.
// Font numbers and switches take one digit, so that "/f1" followed by a date
// reads as font 1 and the date.
QString argumentAt(const QString& s, qsizetype& i, int maxDigits = 1)
{
    // A quoted argument is read whole, whatever its length, so a font name may hold spaces or
    // digits.
    if (i < s.size() && s.at(i) == QLatin1Char('"')) {
        const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
        // An unclosed quote takes the rest of the text as the argument.
        if (end < 0) {
            const QString a = s.mid(i + 1);
            i = s.size();
            return a;
        }
        const QString a = s.mid(i + 1, end - i - 1);
        i = end + 1;
        return a;
    }
    // With no digit at i this returns an empty string, which reads as 0 for numbers and as "not 1"
    // for switches, so "/fb" alone turns bold off.
    const qsizetype from = i;
    while (i < s.size() && i - from < maxDigits && s.at(i).isDigit()) ++i;
    return s.mid(from, i - from);
}

} // namespace

// Each run keeps the font in force when it was cut, and each line keeps the font at its end. A /p
// inserts the number into the current run, so it takes the current font.
std::vector<CodeLine> parseHeaderCodes(const QString& s, int sheet, const CodeFont& start)
{
    std::vector<CodeLine> lines(1);
    CodeFont font = start;
    int align = 0;
    QHash<int, CodeFont> stored;
    QString text;
    auto flush = [&] {
        if (!text.isEmpty()) lines.back().runs.push_back({align, text, font});
        text.clear();
    };
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar ch = s.at(i);
        // A character other than a slash, or a slash that ends the text, is plain text.
        if (ch != QLatin1Char('/') || i + 1 >= s.size()) {
            text += ch;
            ++i;
            continue;
        }
        const QChar c1 = s.at(i + 1);
        if (c1 == QLatin1Char('l') || c1 == QLatin1Char('c') || c1 == QLatin1Char('r')) {
            flush();
            // Maps l, c, r to 0, 1, 2; drawLines indexes its widths and positions by this value.
            align = c1 == QLatin1Char('l') ? 0 : (c1 == QLatin1Char('c') ? 1 : 2);
            i += 2;
        } else if (c1 == QLatin1Char('n')) {
            flush();
            // The font in force when /n is met becomes the finished line's height font, so an
            // empty line still has a height.
            lines.back().font = font;
            lines.emplace_back();
            // Each new line starts left-aligned again.
            align = 0;
            i += 2;
        } else if (c1 == QLatin1Char('p')) {
            text += QString::number(sheet);
            i += 2;
        } else if (c1 == QLatin1Char('f') && i + 2 < s.size()) {
            const QChar c2 = s.at(i + 2);
            qsizetype j = i + 3;
            CodeFont next = font;
            bool known = true;
            // The z code reads up to three digits, so "/fz120" is 120 points, while a one-digit
            // switch such as "/fb1" followed by a date stops after the 1.
            if (c2 == QLatin1Char('n')) next.face = argumentAt(s, j);
            else if (c2 == QLatin1Char('z')) next.size = argumentAt(s, j, 3).toDouble();
            else if (c2 == QLatin1Char('b')) next.bold = argumentAt(s, j) == QLatin1String("1");
            else if (c2 == QLatin1Char('i')) next.italic = argumentAt(s, j) == QLatin1String("1");
            else if (c2 == QLatin1Char('u')) next.underline = argumentAt(s, j) == QLatin1String("1");
            else if (c2 == QLatin1Char('k')) next.strike = argumentAt(s, j) == QLatin1String("1");
            else if (c2 == QLatin1Char('s')) stored[argumentAt(s, j).toInt()] = font;
            else if (c2.isDigit()) {
                // For "/fN" the digit itself is the argument, so reading restarts at i + 2 rather
                // than i + 3.
                j = i + 2;
                const int n = argumentAt(s, j).toInt();
                if (stored.contains(n)) next = stored.value(n);
            } else {
                known = false;
            }
            // An unknown "/fX" keeps only the slash as text; the loop then reads "f" and X as
            // ordinary characters.
            if (!known) {
                text += ch;
                ++i;
                continue;
            }
            // A run is cut only when the font really changes, so repeating the current settings
            // keeps the text in one run.
            if (!(next == font)) {
                flush();
                font = next;
            }
            i = j;
        } else {
            text += ch;
            ++i;
        }
    }
    flush();
    lines.back().font = font;
    // A text ending with /n has no line after it.
    if (lines.size() > 1 && lines.back().runs.empty() && s.endsWith(QLatin1String("/n"))) lines.pop_back();
    return lines;
}

namespace {

// The tallest of the line's end font and its runs' fonts, in millimetres.
double lineHeight(const CodeLine& l)
{
    double h = prn::textHeightMm(l.font.face, l.font.size, l.font.bold);
    for (const CodeRun& r : l.runs) h = std::max(h, prn::textHeightMm(r.font.face, r.font.size, r.font.bold));
    return h;
}

double linesHeight(const std::vector<CodeLine>& lines)
{
    double h = 0;
    for (const CodeLine& l : lines) h += lineHeight(l);
    return h;
}

void drawLines(prn::Surface& s, const std::vector<CodeLine>& lines, double top, const GridPrint& p)
{
    double y = top;
    for (const CodeLine& l : lines) {
        const double h = lineHeight(l);
        double width[3] = {0, 0, 0};
        for (const CodeRun& r : l.runs) width[r.align] += prn::textWidthMm(r.text, r.font.face, r.font.size, r.font.bold);
        // Left runs start at the margin, centre runs are centred on the page, and right runs end
        // at the right margin. Example: page 210, centre width 50 gives x = 80.
        double x[3] = {p.margin, (p.pageWidth - width[1]) / 2, p.pageWidth - p.margin - width[2]};
        for (const CodeRun& r : l.runs) {
            const double w = prn::textWidthMm(r.text, r.font.face, r.font.size, r.font.bold);
            // Runs sit on the line's foot: a smaller font starts lower, so mixed sizes share a
            // bottom edge.
            const double ry = y + h - prn::textHeightMm(r.font.face, r.font.size, r.font.bold);
            s.setFontName(r.font.face);
            s.setFontSize(r.font.size);
            s.setFontBold(r.font.bold);
            s.setCurrent(x[r.align], ry);
            s.PrintStay(r.text);
            s.setDrawWidth(1);
            s.setDrawStyle(0);
            // The underline runs along the bottom of the whole line, not of the run.
            if (r.font.underline) s.Line(x[r.align], y + h, x[r.align] + w, y + h);
            if (r.font.strike) {
                const double mid = ry + prn::textHeightMm(r.font.face, r.font.size, r.font.bold) / 2;
                s.Line(x[r.align], mid, x[r.align] + w, mid);
            }
            // Runs of one alignment follow one another from where the group started.
            x[r.align] += w;
        }
        y += h;
    }
}

// The longest start of the text that fits the width.
QString fitted(const QString& text, double width, const GridPrint& p)
{
    // Characters are cut from the end one at a time, so a column too narrow for any character
    // prints nothing.
    QString t = text;
    while (!t.isEmpty() && prn::textWidthMm(t, p.face, p.fontSize, false) > width) t.chop(1);
    return t;
}

} // namespace

int PrintGridRange(const Grid& g, prn::Surface& s, const GridPrint& p)
{
    // Row 0 holds the titles, so the data range starts at 1 at the least.
    const int c1 = std::max(1, p.col), r1 = std::max(1, p.row);
    const int c2 = std::min(g.MaxCols(), p.col2 == -1 ? g.DataColCnt() : p.col2);
    const int r2 = std::min(g.MaxRows(), p.row2 == -1 ? g.DataRowCnt() : p.row2);

    // Columns shown, with their widths in millimetres.
    std::vector<int> cols;
    std::vector<double> widths;
    // Grid column widths count characters, measured here as the width of a "0" in the print font.
    const double unit = prn::textWidthMm(QStringLiteral("0"), p.face, p.fontSize, false);
    for (int c = c1; c <= c2; ++c) {
        const double chars = g.ColWidth(c);
        if (g.ColHidden(c) || chars <= 0) continue;
        cols.push_back(c);
        // The extra 1 mm leaves room for the 0.5 mm padding on each side of the text.
        widths.push_back(chars * unit + 1.0);
    }
    double total = 0;
    for (double w : widths) total += w;
    const double room = p.pageWidth - 2 * p.margin;
    // Example: 250 mm of columns on a 190 mm text width scales each width by 0.76, so the total
    // becomes 190.
    if (total > room && total > 0)
        for (double& w : widths) w *= room / total;
    total = std::min(total, room);

    std::vector<int> rows;
    for (int r = r1; r <= r2; ++r)
        if (!g.RowHidden(r)) rows.push_back(r);

    // One millimetre taller than the text, for the 0.5 mm the text is set below the row's top.
    const double rowH = prn::textHeightMm(p.face, p.fontSize, false) + 1.0;
    const double pad = 0.5;
    int sheet = 0;
    std::size_t next = 0;
    do {
        if (sheet > 0) s.NewPage();
        const int number = p.firstSheet + sheet;
        ++sheet;
        // Parsed for each sheet because /p prints that sheet's number.
        const auto header = parseHeaderCodes(p.header, number);
        const auto footer = parseHeaderCodes(p.footer, number);
        double y = p.margin;
        if (!p.header.isEmpty()) {
            drawLines(s, header, y, p);
            y += linesHeight(header);
        }
        // The footer's room is reserved only when a footer text is given.
        const double bottom = p.pageHeight - p.margin - (p.footer.isEmpty() ? 0 : linesHeight(footer));
        const double top = y;
        s.setFontName(p.face);
        s.setFontSize(p.fontSize);
        s.setFontBold(false);
        s.setDrawWidth(1);
        s.setDrawStyle(0);
        auto cellText = [&](double x, double w, double yy, const QString& text, Qt::Alignment align) {
            // The text is cut to the width between the paddings before it is aligned.
            const QString t = fitted(text, w - 2 * pad, p);
            const double tw = prn::textWidthMm(t, p.face, p.fontSize, false);
            double tx = x + pad;
            if (align & Qt::AlignRight) tx = x + w - pad - tw;
            else if (align & Qt::AlignHCenter) tx = x + (w - tw) / 2;
            s.setCurrent(tx, yy + 0.5);
            s.PrintStay(t);
        };
        if (p.colHeaders) {
            double x = p.margin;
            for (std::size_t i = 0; i < cols.size();) {
                // Equal neighbouring titles print as one cell.
                const QString title = g.Text(cols[i], 0);
                std::size_t j = i;
                double w = 0;
                while (j < cols.size() && g.Text(cols[j], 0) == title) w += widths[j++];
                cellText(x, w, y, title, Qt::AlignHCenter);
                // A separator follows each merged group, except the last.
                if (p.gridLines && j < cols.size()) s.Line(x + w, y, x + w, y + rowH);
                x += w;
                i = j;
            }
            y += rowH;
            if (p.gridLines) s.Line(p.margin, y, p.margin + total, y);
        }
        // The small tolerance lets a row that ends exactly on the bottom limit still fit despite
        // rounding.
        while (next < rows.size() && y + rowH <= bottom + 1e-9) {
            const int r = rows[next++];
            double x = p.margin;
            for (std::size_t i = 0; i < cols.size(); ++i) {
                const CellType t = g.GetCellType(cols[i], r);
                Qt::Alignment a = t.align;
                if (!(a & Qt::AlignHorizontal_Mask))
                    a = (t.kind == CellKind::Integer || t.kind == CellKind::Float) ? Qt::AlignRight : Qt::AlignLeft;
                cellText(x, widths[i], y, g.Text(cols[i], r), a);
                x += widths[i];
            }
            y += rowH;
            // No rule follows the range's last row. A sheet that breaks earlier still gets a rule
            // under its last row.
            if (p.gridLines && next < rows.size()) s.Line(p.margin, y, p.margin + total, y);
        }
        if (p.gridLines) {
            double x = p.margin;
            for (std::size_t i = 0; i + 1 < cols.size(); ++i) {
                x += widths[i];
                // The title row's own separators were drawn per merged group, so column lines
                // start below it.
                s.Line(x, p.colHeaders ? top + rowH : top, x, y);
            }
        }
        if (p.border) s.Box(p.margin, top, p.margin + total, y);
        // The footer is placed so that its last line ends on the bottom margin.
        if (!p.footer.isEmpty()) drawLines(s, footer, p.pageHeight - p.margin - linesHeight(footer), p);
        // Reached when header, titles and footer leave no room for a row. The sheet has been drawn
        // once; looping again would draw empty sheets forever.
        if (rowH > bottom - top) break;  // not even one row fits: stop rather than loop
    } while (next < rows.size());
    // At least 1, since the loop always draws one sheet, even with no rows.
    return sheet;
}

} // namespace ui
