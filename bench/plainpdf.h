#pragma once
// The yardstick of the report benchmarks: the items a report drew, kept in a
// file, then read into memory and drawn with QPainter alone into a PDF. The
// reading is done before the clock starts, so that the figure compares
// drawing with drawing.
//
// Items file, one item a line: P (page), T x y family size bold text,
// L/B x1 y1 x2 y2 pen-mm (line, box); positions in millimetres.
#include "platform/print/backends.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>
#include <cstdio>
#include <ctime>
#include <vector>

namespace plainpdf {

// The process's CPU time in milliseconds: on a loaded machine the wall clock
// tells more of the neighbours than of the program.
inline double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Text {
    double x, y;
    int font;   // index in Doc::fonts
    QString text;
};
struct Line {
    double x1, y1, x2, y2, pen;
    bool box;
};
struct Page {
    std::vector<Text> texts;
    std::vector<Line> lines;
};
struct Font {
    QString family;
    double size;
    bool bold;
    bool operator==(const Font& o) const { return family == o.family && size == o.size && bold == o.bold; }
};
struct Doc {
    std::vector<Font> fonts;
    std::vector<Page> pages;
    long items = 0;
};

// Writes what a recording surface drew (families as drawn, pens in mm).
inline bool write(const std::vector<prn::DrawnPage>& pages, const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&f);
    for (const prn::DrawnPage& p : pages) {
        out << "P\n";
        for (const prn::DrawnText& t : p.texts)
            out << "T\t" << t.x << '\t' << t.y << '\t' << prn::mapFaceName(t.fontName) << '\t' << t.fontSize << '\t'
                << int(t.bold) << '\t' << t.text << '\n';
        for (const prn::DrawnLine& l : p.lines)
            out << (l.box ? "B\t" : "L\t") << l.x1 << '\t' << l.y1 << '\t' << l.x2 << '\t' << l.y2 << '\t'
                << prn::penWidthMm(l.width) << '\n';
    }
    return out.status() == QTextStream::Ok;
}

inline bool read(const QString& file, Doc& doc)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList p = in.readLine().split(QLatin1Char('\t'));
        if (p[0] == QLatin1String("P")) {
            doc.pages.emplace_back();
            continue;
        }
        if (doc.pages.empty() || p.size() < 6)
            return false;
        ++doc.items;
        if (p[0] == QLatin1String("T")) {
            const Font font{p[3], p[4].toDouble(), p[5] == QLatin1String("1")};
            auto it = std::find(doc.fonts.begin(), doc.fonts.end(), font);
            if (it == doc.fonts.end())
                it = doc.fonts.insert(doc.fonts.end(), font);
            doc.pages.back().texts.push_back(
                {p[1].toDouble(), p[2].toDouble(), int(it - doc.fonts.begin()), p.mid(6).join(QLatin1Char('\t'))});
        } else {
            doc.pages.back().lines.push_back({p[1].toDouble(), p[2].toDouble(), p[3].toDouble(), p[4].toDouble(),
                                              p[5].toDouble(), p[0] == QLatin1String("B")});
        }
    }
    return true;
}

// Draws the document into an A4 PDF with nothing between the items and
// QPainter: a font is set when it changes from the previous text.
inline bool draw(const Doc& doc, const QString& pdf)
{
    QPdfWriter w(pdf);
    constexpr double dpi = 1200;
    w.setResolution(int(dpi));
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p;
    const double k = dpi / 25.4;
    int current = -1;
    double ascent = 0;   // device pixels
    for (size_t n = 0; n < doc.pages.size(); ++n) {
        if (n == 0)
            p.begin(&w);
        else
            w.newPage();
        for (const Text& t : doc.pages[n].texts) {
            if (t.font != current) {
                current = t.font;
                const Font& f = doc.fonts[size_t(t.font)];
                QFont font(f.family);
                font.setPointSizeF(f.size);
                font.setBold(f.bold);
                p.setFont(font);
                ascent = QFontMetricsF(font, &w).ascent();
            }
            p.drawText(QPointF(t.x * k, t.y * k + ascent), t.text);
        }
        for (const Line& l : doc.pages[n].lines) {
            p.setPen(QPen(Qt::black, l.pen * k));
            const QPointF a(l.x1 * k, l.y1 * k), b(l.x2 * k, l.y2 * k);
            if (l.box)
                p.drawRect(QRectF(a, b));
            else
                p.drawLine(a, b);
        }
    }
    return !p.isActive() || p.end();
}

// The plain mode of a report benchmark: reads the items, then draws them
// under the clock and prints "plain: N ms, C ms CPU (P pages, I items)".
inline int timedPlain(const QString& items, const QString& pdf)
{
    Doc doc;
    if (!read(items, doc)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(items));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    const double cpu = cpuMs();
    const bool ok = draw(doc, pdf);
    std::printf("plain: %.1f ms, %.1f ms CPU (%d pages, %ld items)\n", double(t.nsecsElapsed()) / 1e6, cpuMs() - cpu,
                int(doc.pages.size()), doc.items);
    return ok ? 0 : 1;
}

} // namespace plainpdf
