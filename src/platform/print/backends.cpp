/*
 * Implements the drawing back ends: a recording surface that stores each text and line per page,
 * painter surfaces that convert millimetres to device dots, a one-page preview image, and paged
 * PDF or printer documents. PainterSurface remembers the font last set on its painter so that runs
 * with the same face, size and weight skip setFont, and painterStarted must follow every new
 * QPainter to forget it. PagedSurface makes its device in beginDocument and counts sheets in
 * nextPage. It either ends the painter normally or aborts and discards the output in killDocument.
 * makePrinter hands out a test factory's surface when one is set.
 */
#include "platform/print/backends.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>

namespace prn {

// ---- recording ------------------------------------------------------------

const DrawnText* DrawnPage::find(const QString& part) const
{
    // Substring match in drawing order; the first match wins.
    for (const auto& t : texts)
        if (t.text.contains(part)) return &t;
    return nullptr;
}

QStringList DrawnPage::allTexts() const
{
    QStringList out;
    for (const auto& t : texts) out << t.text;
    return out;
}

// Each page records the surface's page size when it is added, so a change of orientation between
// pages shows in the recording.
void RecordingSurface::addPage()
{
    DrawnPage page;
    page.widthMm = pageWidthMm();
    page.heightMm = pageHeightMm();
    m_pages.push_back(std::move(page));
}

void RecordingSurface::drawText(const TextRun& t)
{
    // Drawing goes to the last page, so beginDocument must have added one first.
    m_pages.back().texts.push_back(DrawnText{t.xMm, t.yMm, t.text, t.face, t.size, t.bold});
}

void RecordingSurface::drawLine(const LineRun& l)
{
    m_pages.back().lines.push_back(DrawnLine{l.x1, l.y1, l.x2, l.y2, l.width, l.style});
}

void RecordingSurface::drawBox(const LineRun& l, bool filled)
{
    // Boxes share the line list, marked by box = true, and keep the fill colour even when
    // unfilled.
    m_pages.back().lines.push_back(DrawnLine{l.x1, l.y1, l.x2, l.y2, l.width, l.style, true, filled, l.fill});
}

// ---- painting ---------------------------------------------------------------

namespace {

// 25.4 mm to the inch: 10 mm at 96 dpi is about 37.8 dots.
double px(double mm, double dpi) { return mm / 25.4 * dpi; }

// Style codes 1 to 5 choose dash, dot, dash-dot, dash-dot-dot and no pen; any other value draws
// solid.
QPen penFor(int width, int style, double dpi)
{
    QPen pen(Qt::black);
    // Never thinner than one dot: a thin rule on the screen picture would
    // otherwise come out as a faint grey.
    pen.setWidthF(std::max(1.0, px(penWidthMm(width), dpi)));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (style) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    case 5: pen.setStyle(Qt::NoPen); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

} // namespace

void PainterSurface::paintText(QPainter& p, double dpi, const TextRun& t)
{
    // setFont and the ascent lookup run only when face, size or bold differ from the last run on
    // this painter.
    if (!m_fontSet || t.size != m_size || t.bold != m_bold || t.face != m_face) {
        p.setFont(makeFont(t.face, t.size, t.bold));
        m_fontSet = true;
        m_face = t.face;
        m_size = t.size;
        m_bold = t.bold;
        m_ascent = ascentMm(t.face, t.size, t.bold);
    }
    p.setPen(Qt::black);
    // The fixed faces draw U+2212 half wide; the code page knows that sign
    // only as the full-width minus, which keeps the column grid.
    constexpr QChar kMinusSign(0x2212);
    if (t.text.contains(kMinusSign) && isFixedFace(t.face)) {
        QString text = t.text;
        text.replace(kMinusSign, QChar(0xFF0D));
        // The run's y is the top of the text; the ascent is added because drawText places the
        // baseline at the given point.
        p.drawText(QPointF(px(t.xMm, dpi), px(t.yMm + m_ascent, dpi)), text);
        return;
    }
    p.drawText(QPointF(px(t.xMm, dpi), px(t.yMm + m_ascent, dpi)), t.text);
}

void PainterSurface::paintLine(QPainter& p, double dpi, const LineRun& l)
{
    p.setPen(penFor(l.width, l.style, dpi));
    p.drawLine(QPointF(px(l.x1, dpi), px(l.y1, dpi)), QPointF(px(l.x2, dpi), px(l.y2, dpi)));
}

void PainterSurface::paintBox(QPainter& p, double dpi, const LineRun& l, bool filled)
{
    p.setPen(penFor(l.width, l.style, dpi));
    p.setBrush(filled ? QBrush(QColor(l.fill)) : QBrush(Qt::NoBrush));
    // normalized() accepts the two corners in either order.
    p.drawRect(QRectF(QPointF(px(l.x1, dpi), px(l.y1, dpi)), QPointF(px(l.x2, dpi), px(l.y2, dpi))).normalized());
    // The brush is reset so later drawing on the same painter is not filled.
    p.setBrush(Qt::NoBrush);
}

// ---- picture ----------------------------------------------------------------

PictureSurface::PictureSurface(double dpi) : m_dpi(dpi) { makeImage(); }

void PictureSurface::makeImage()
{
    // Rounds the page size to whole dots: A4 portrait at 96 dpi gives 794 by 1123.
    m_image = QImage(int(px(pageWidthMm(), m_dpi) + 0.5), int(px(pageHeightMm(), m_dpi) + 0.5), QImage::Format_RGB32);
    // The image stores its resolution in dots per metre: 96 dpi gives 3780.
    const int dpm = int(m_dpi / 0.0254 + 0.5);
    m_image.setDotsPerMeterX(dpm);
    m_image.setDotsPerMeterY(dpm);
    m_image.fill(Qt::white);
}

void PictureSurface::pageChanged()
{
    // The painter is ended before the image it paints on is replaced.
    finish();
    makeImage();
}

PictureSurface::~PictureSurface() { finish(); }

QPainter& PictureSurface::painter()
{
    // Made at the first drawing and kept until finish, so image() and Cls end it before the image
    // is read or cleared.
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        painterStarted();
        m_painter->setRenderHint(QPainter::Antialiasing);
        m_painter->setRenderHint(QPainter::TextAntialiasing);
    }
    return *m_painter;
}

void PictureSurface::finish()
{
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

void PictureSurface::Cls()
{
    finish();
    m_image.fill(Qt::white);
    // Clearing also moves the current position back to the page origin.
    setCurrent(0, 0);
}

const QImage& PictureSurface::image()
{
    finish();
    return m_image;
}

void PictureSurface::drawText(const TextRun& t) { paintText(painter(), m_dpi, t); }
void PictureSurface::drawLine(const LineRun& l) { paintLine(painter(), m_dpi, l); }
void PictureSurface::drawBox(const LineRun& l, bool filled) { paintBox(painter(), m_dpi, l, filled); }

// ---- paged documents ----------------------------------------------------------

PagedSurface::~PagedSurface()
{
    // A document left open is not a finished printout: throw it away.
    if (m_painter) killDocument();
}

// The sheet count restarts at zero and stays zero when the device or painter cannot start, after
// fail reports it.
void PagedSurface::beginDocument()
{
    m_sheets = 0;
    m_owned.reset();
    m_device = createDevice(m_owned);
    if (!m_device) {
        fail(QStringLiteral("印刷先を開けませんでした。"));
        return;
    }
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_device)) {
        m_painter.reset();
        fail(QStringLiteral("印刷先を開けませんでした。"));
        return;
    }
    // The device's horizontal resolution serves both axes in every millimetre conversion.
    m_dpi = m_device->logicalDpiX();
    painterStarted();
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_sheets = 1;
}

void PagedSurface::nextPage()
{
    // Without an open document, nothing happens; a failed newPage leaves the count unchanged.
    if (!m_painter) return;
    if (!m_device->newPage()) {
        fail(QStringLiteral("改ページできませんでした。"));
        return;
    }
    ++m_sheets;
}

void PagedSurface::drawText(const TextRun& t)
{
    if (m_painter) paintText(*m_painter, m_dpi, t);
}

void PagedSurface::drawLine(const LineRun& l)
{
    if (m_painter) paintLine(*m_painter, m_dpi, l);
}

void PagedSurface::drawBox(const LineRun& l, bool filled)
{
    if (m_painter) paintBox(*m_painter, m_dpi, l, filled);
}

void PagedSurface::endDocument()
{
    if (m_painter) {
        // Ending the painter finishes the file or print job; a failure is reported, but the device
        // is released anyway.
        if (!m_painter->end()) fail(QStringLiteral("印刷を終了できませんでした。"));
        m_painter.reset();
    }
    m_device = nullptr;
    m_owned.reset();
}

void PagedSurface::killDocument()
{
    // Only a printer with an active painter is aborted; a PDF writer is just ended, and
    // discardOutput removes its file.
    if (auto* printer = dynamic_cast<QPrinter*>(m_device); printer && m_painter) printer->abort();
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
    m_device = nullptr;
    m_owned.reset();
    // Runs after the painter is ended and the owned device is released.
    discardOutput();
    m_sheets = 0;
}

namespace {

QPageLayout::Orientation layoutOrientation(Orientation o)
{
    return o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void setupA4(QPagedPaintDevice& dev, Orientation o)
{
    dev.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), layoutOrientation(o), QMarginsF(0, 0, 0, 0)));
}

} // namespace

PdfSurface::PdfSurface(const QString& path, const QString& title) : m_path(path), m_title(title) {}

QPagedPaintDevice* PdfSurface::createDevice(std::unique_ptr<QPagedPaintDevice>& owned)
{
    auto w = std::make_unique<QPdfWriter>(m_path);
    w->setResolution(1200);
    w->setCreator(QStringLiteral("Tovra Marlune"));
    if (!m_title.isEmpty()) w->setTitle(m_title);
    setupA4(*w, orientation());
    owned = std::move(w);
    return owned.get();
}

void PdfSurface::discardOutput() { QFile::remove(m_path); }

// ---- printer ------------------------------------------------------------------

namespace {

QString& fallbackFolderRef()
{
    // Function-local statics, made on first use.
    static QString folder;
    return folder;
}

PrinterFactory& factoryRef()
{
    static PrinterFactory f;
    return f;
}

} // namespace

void setFallbackPdfFolder(const QString& folder) { fallbackFolderRef() = folder; }

QString fallbackPdfFolder()
{
    // An empty setting means the documents folder, or the home folder when there is none.
    if (!fallbackFolderRef().isEmpty()) return fallbackFolderRef();
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty() || !QDir(docs).exists()) docs = QDir::homePath();
    return docs;
}

bool printerInstalled() { return !QPrinterInfo::availablePrinters().isEmpty(); }


QPagedPaintDevice* PrinterSurface::createDevice(std::unique_ptr<QPagedPaintDevice>& owned)
{
    // Checked at each document start, so a printer installed later is used for the next document.
    m_toPdf = !printerInstalled();
    // The given printer is reused only when it prints natively and a printer is installed. It
    // keeps its own paper size, since setupA4 is applied only to a new printer.
    if (m_printer && !m_toPdf && m_printer->outputFormat() == QPrinter::NativeFormat) {
        m_printer->setColorMode(QPrinter::GrayScale);
        m_printer->setPageOrientation(layoutOrientation(orientation()));
        m_printer->setFullPage(true);
        return m_printer;
    }
    // Otherwise a new high-resolution QPrinter is made; it writes PDF when no printer is
    // installed.
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (m_toPdf) {
        QDir().mkpath(fallbackPdfFolder());
        const QString base = QStringLiteral("Marlune_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        QString path = QDir(fallbackPdfFolder()).filePath(base + QStringLiteral(".pdf"));
        // Names carry the time to the second, and a clash within that second adds _1, _2 and so
        // on.
        for (int i = 1; QFile::exists(path); ++i)
            path = QDir(fallbackPdfFolder()).filePath(base + QStringLiteral("_%1.pdf").arg(i));
        m_pdfPath = path;
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(path);
    }
    p->setColorMode(QPrinter::GrayScale);
    p->setFullPage(true);
    setupA4(*p, orientation());
    owned = std::move(p);
    return owned.get();
}

void PrinterSurface::discardOutput()
{
    // Only a fallback PDF is removed; a real print job is stopped by the abort in killDocument
    // instead.
    if (m_toPdf && !m_pdfPath.isEmpty()) QFile::remove(m_pdfPath);
}

void setPrinterFactory(PrinterFactory f) { factoryRef() = std::move(f); }

std::unique_ptr<Surface> makePrinter(QPrinter* current)
{
    // A set factory takes over entirely, and current is then ignored.
    if (factoryRef()) return factoryRef()();
    return std::make_unique<PrinterSurface>(current);
}

} // namespace prn
