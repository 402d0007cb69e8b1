#pragma once
// The drawing surface of the reports: the printer or the preview picture as
// the renderers saw them. The page is A4, portrait unless a document asks for
// landscape; positions are in the surface's scale units, millimetres of the
// page unless set otherwise; fonts are chosen by the face names the
// renderers ask for and drawn with the IPA faces.
#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <vector>

namespace prn {

// The IPA family that stands in for a requested face name ("ＭＳ 明朝" ...).
QString mapFaceName(const QString& face);
// True for the fixed-pitch faces, where a half-width character is exactly
// half a full-width one.
bool isFixedFace(const QString& face);

// Font of the given requested face, size in points and weight, as drawn.
QFont makeFont(const QString& face, double pointSize, bool bold);

// Text metrics in millimetres, independent of any device.
double textWidthMm(const QString& text, const QString& face, double pointSize, bool bold);
double textHeightMm(const QString& face, double pointSize, bool bold);
double ascentMm(const QString& face, double pointSize, bool bold);

// A4 either way round: portrait 210 x 297 mm, landscape 297 x 210.
enum class Orientation { Portrait, Landscape };
double pageWidthMm(Orientation o);
double pageHeightMm(Orientation o);

class Surface {
public:
    virtual ~Surface();

    // "Printer" for the printer and every printed document, "PictureBox"
    // for the preview picture and the page images.
    virtual QString typeName() const = 0;
    bool isPrinter() const { return typeName() == QLatin1String("Printer"); }

    // The page of the document: portrait until set otherwise. Setting it
    // makes the scale the page's millimetres again. One document has one
    // page: on a printer, a document already begun keeps the page it began
    // with; a picture takes the new page at once (blank).
    void setOrientation(Orientation o);
    Orientation orientation() const { return m_orientation; }
    double pageWidthMm() const { return prn::pageWidthMm(m_orientation); }
    double pageHeightMm() const { return prn::pageHeightMm(m_orientation); }

    // Scale: how many units span the page across and down (the page's
    // millimetres unless set otherwise). The page keeps its size; only the
    // units change.
    void setScaleWidth(double w);
    void setScaleHeight(double h);
    double scaleWidth() const { return m_scaleW; }
    double scaleHeight() const { return m_scaleH; }

    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double x) { m_x = x; }
    void setCurrentY(double y) { m_y = y; }
    void setCurrent(double x, double y) { m_x = x; m_y = y; }

    void setFontName(const QString& face) { m_face = face; }
    void setFontSize(double pt) { m_size = pt; }
    void setFontBold(bool b) { m_bold = b; }
    QString fontName() const { return m_face; }
    double fontSize() const { return m_size; }
    bool fontBold() const { return m_bold; }

    // Line width 1 is the thinnest; style 0 solid, 1 dash, 2 dot,
    // 3 dash-dot, 4 dash-dot-dot, 5 invisible, 6 solid.
    void setDrawWidth(int w) { m_drawWidth = w < 1 ? 1 : w; }
    void setDrawStyle(int s) { m_drawStyle = s; }
    int drawWidth() const { return m_drawWidth; }
    int drawStyle() const { return m_drawStyle; }
    // The colour a filled box is filled with (black unless set; a light
    // grey shades a heading on the black-and-white page).
    void setFillColor(QRgb c) { m_fillColor = c; }
    QRgb fillColor() const { return m_fillColor; }

    // Print at the current position (its top-left corner). Print ends the
    // line: X goes back to 0 and Y moves down one text height. PrintStay
    // leaves the position right after the text on the same line, so that
    // several texts of one print stand side by side.
    void Print(const QString& text = QString());
    void PrintStay(const QString& text);
    // A number as it prints: one leading blank for its sign when positive.
    static QString numberText(long long v);

    double textWidth(const QString& text) const;
    double textHeight() const;

    // A line between two points; the current position moves to its end.
    void Line(double x1, double y1, double x2, double y2);
    // A line from (x, y) to a point given relative to it.
    void LineStep(double x, double y, double dx, double dy) { Line(x, y, x + dx, y + dy); }
    void Box(double x1, double y1, double x2, double y2, bool filled = false);

    // Starts the next sheet (meaningful on a printer; a picture ignores it).
    void NewPage();
    // Ends the document, which prints it; KillDoc throws it away.
    void EndDoc();
    void KillDoc();

    // Pages begun so far in the current document (1 after the first drawing).
    int pageNumber() const { return m_page; }
    bool hasError() const { return !m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    bool ended() const { return m_ended; }
    bool killed() const { return m_killed; }

protected:
    Surface();
    // Units to millimetres of the page.
    double mmX(double u) const { return u * pageWidthMm() / m_scaleW; }
    double mmY(double u) const { return u * pageHeightMm() / m_scaleH; }
    double unitsFromMmX(double mm) const { return mm * m_scaleW / pageWidthMm(); }
    double unitsFromMmY(double mm) const { return mm * m_scaleH / pageHeightMm(); }

    struct TextRun {
        double xMm, yMm;       // top-left corner on the page
        QString text;
        QString face;          // face name as requested
        double size;
        bool bold;
    };
    struct LineRun {
        double x1, y1, x2, y2; // millimetres
        int width, style;
        QRgb fill = qRgb(0, 0, 0);   // a filled box's inside
    };
    // Back-end hooks. A document begins with the first drawing.
    virtual void drawText(const TextRun& t) = 0;
    virtual void drawLine(const LineRun& l) = 0;
    virtual void drawBox(const LineRun& l, bool filled) = 0;
    virtual void beginDocument() {}
    virtual void nextPage() {}
    virtual void endDocument() {}
    virtual void killDocument() {}
    // The page changed while no document holds it (a picture: at once).
    virtual void pageChanged() {}
    void fail(const QString& why) { if (m_error.isEmpty()) m_error = why; }

private:
    void ensureDocument();
    void printAt(const QString& text, bool stay);

    Orientation m_orientation = Orientation::Portrait;
    double m_scaleW = 210, m_scaleH = 297;
    double m_x = 0, m_y = 0;
    QString m_face;
    double m_size = 9;
    bool m_bold = false;
    int m_drawWidth = 1;
    int m_drawStyle = 0;
    QRgb m_fillColor = qRgb(0, 0, 0);
    int m_page = 0;            // 0: no document open
    bool m_pendingNewPage = false;
    bool m_ended = false, m_killed = false;
    QString m_error;
};

// Pen width in millimetres for a line width.
double penWidthMm(int drawWidth);

} // namespace prn
