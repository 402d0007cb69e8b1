#pragma once
// Back ends of the drawing surface: a recording of every drawn item (tests),
// a surface that draws nothing (page counting), the preview page picture, a
// PDF file, and the printer (a PDF file when no printer is installed).
#include "platform/print/surface.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include <QPagedPaintDevice>
class QPrinter;

namespace prn {

// What a recording surface keeps of one drawn text or line (millimetres on
// the page, font as the renderer named it).
struct DrawnText {
    double x, y;
    QString text;
    QString fontName;
    double fontSize;
    bool bold;
};
struct DrawnLine {
    double x1, y1, x2, y2;
    int width, style;
    bool box = false, filled = false;
    QRgb fillColor = qRgb(0, 0, 0);
};
struct DrawnPage {
    double widthMm = 210, heightMm = 297;   // the sheet
    std::vector<DrawnText> texts;
    std::vector<DrawnLine> lines;
    // The first drawn text that contains the given text, or nullptr.
    const DrawnText* find(const QString& part) const;
    QStringList allTexts() const;
};

class RecordingSurface : public Surface {
public:
    explicit RecordingSurface(bool printer = true) : m_printer(printer) {}
    QString typeName() const override { return m_printer ? QStringLiteral("Printer") : QStringLiteral("PictureBox"); }

    // Pages of the current document, or of the last ended one.
    const std::vector<DrawnPage>& pages() const { return m_pages; }
    int newPageCalls() const { return m_newPages; }
    int endDocCalls() const { return m_endDocs; }
    int killDocCalls() const { return m_killDocs; }
    void clear() { m_pages.clear(); }

protected:
    void drawText(const TextRun& t) override;
    void drawLine(const LineRun& l) override;
    void drawBox(const LineRun& l, bool filled) override;
    void beginDocument() override { m_pages.clear(); addPage(); }
    void nextPage() override { addPage(); ++m_newPages; }
    void endDocument() override { ++m_endDocs; }
    void killDocument() override { ++m_killDocs; }

private:
    void addPage();
    bool m_printer;
    std::vector<DrawnPage> m_pages;
    int m_newPages = 0, m_endDocs = 0, m_killDocs = 0;
};

// Draws nothing; the count pass runs on it so that nothing reaches a real
// document twice.
class NullSurface : public Surface {
public:
    QString typeName() const override { return QStringLiteral("Printer"); }
protected:
    void drawText(const TextRun&) override {}
    void drawLine(const LineRun&) override {}
    void drawBox(const LineRun&, bool) override {}
};

// Common drawing on a QPainter whose device has the given resolution.
class PainterSurface : public Surface {
protected:
    // A new painter starts without the remembered font.
    void painterStarted() { m_fontSet = false; }
    void paintText(QPainter& p, double dpi, const TextRun& t);
    void paintLine(QPainter& p, double dpi, const LineRun& l);
    void paintBox(QPainter& p, double dpi, const LineRun& l, bool filled);

private:
    bool m_fontSet = false;
    QString m_face;
    double m_size = 0;
    bool m_bold = false;
    double m_ascent = 0;
};

// The preview picture: one page image of A4 (portrait or landscape, as the
// surface's page) at the given resolution. New pages are ignored (renderers
// draw one page on it).
class PictureSurface : public PainterSurface {
public:
    explicit PictureSurface(double dpi = 96);
    ~PictureSurface() override;
    QString typeName() const override { return QStringLiteral("PictureBox"); }
    // Clears the picture to the page colour.
    void Cls();
    // The picture as drawn so far.
    const QImage& image();
    double dpi() const { return m_dpi; }

protected:
    void drawText(const TextRun& t) override;
    void drawLine(const LineRun& l) override;
    void drawBox(const LineRun& l, bool filled) override;
    void endDocument() override { finish(); }
    void killDocument() override { finish(); }
    void pageChanged() override;

private:
    QPainter& painter();
    void finish();
    void makeImage();
    double m_dpi;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};

// A document on a paged device (PDF file or printer); the device is made
// when the document begins, with its first drawing.
class PagedSurface : public PainterSurface {
public:
    ~PagedSurface() override;
    QString typeName() const override { return QStringLiteral("Printer"); }
    // Sheets of the document so far.
    int sheets() const { return m_sheets; }

protected:
    // The device of a new document: one made for it (owned set) or one that
    // lives on (the process-wide printer).
    virtual QPagedPaintDevice* createDevice(std::unique_ptr<QPagedPaintDevice>& owned) = 0;
    virtual void discardOutput() {}
    void drawText(const TextRun& t) override;
    void drawLine(const LineRun& l) override;
    void drawBox(const LineRun& l, bool filled) override;
    void beginDocument() override;
    void nextPage() override;
    void endDocument() override;
    void killDocument() override;
    QPagedPaintDevice* device() const { return m_device; }

private:
    QPagedPaintDevice* m_device = nullptr;
    std::unique_ptr<QPagedPaintDevice> m_owned;
    std::unique_ptr<QPainter> m_painter;
    double m_dpi = 1200;
    int m_sheets = 0;
};

// A PDF file of A4 pages, portrait or landscape as the surface's page. KillDoc leaves no file behind.
class PdfSurface : public PagedSurface {
public:
    explicit PdfSurface(const QString& path, const QString& title = QString());
    QString path() const { return m_path; }

protected:
    QPagedPaintDevice* createDevice(std::unique_ptr<QPagedPaintDevice>& owned) override;
    void discardOutput() override;

private:
    QString m_path, m_title;
};

// The printer, monochrome, in the surface's orientation: the given one (the process-wide printer)
// or the system's default; a PDF file in the fallback folder when no printer
// is installed (pdfPath() then names it).
class PrinterSurface : public PagedSurface {
public:
    explicit PrinterSurface(QPrinter* printer = nullptr) : m_printer(printer) {}
    bool toPdf() const { return m_toPdf; }
    QString pdfPath() const { return m_pdfPath; }

protected:
    QPagedPaintDevice* createDevice(std::unique_ptr<QPagedPaintDevice>& owned) override;
    void discardOutput() override;

private:
    QPrinter* m_printer;
    bool m_toPdf = false;
    QString m_pdfPath;
};

// Where a printout goes when no printer is installed (default: the user's
// documents folder).
void setFallbackPdfFolder(const QString& folder);
QString fallbackPdfFolder();
bool printerInstalled();

// The printer as the print driver and the preview's print button get it.
// Tests replace it by a recording or PDF surface.
using PrinterFactory = std::function<std::unique_ptr<Surface>()>;
void setPrinterFactory(PrinterFactory f);   // empty: the given printer
std::unique_ptr<Surface> makePrinter(QPrinter* current = nullptr);

} // namespace prn
