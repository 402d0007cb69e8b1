#include "platform/print/surface.h"

#include <QFontMetricsF>
#include <QHash>

namespace prn {

namespace {

constexpr double kRefPixels = 1000.0;   // metrics are taken at this pixel size
constexpr double kMmPerPoint = 25.4 / 72.0;

bool isMincho(const QString& f) { return f.contains(QStringLiteral("明朝")) || f.contains(QLatin1String("Mincho"), Qt::CaseInsensitive); }

bool isProportionalName(const QString& f)
{
    // "ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝", "MS PGothic", "IPAPGothic" ...
    static const QString fullP = QStringLiteral("Ｐ");
    if (f.contains(fullP)) return true;
    const QString s = f.simplified();
    return s.contains(QLatin1String("MS P"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("IPAP"), Qt::CaseInsensitive)
        || s.contains(QLatin1String("UI Gothic"), Qt::CaseInsensitive);
}

// Renderers ask for a handful of faces, one text after another in the same
// face: the answer for the last face asked is kept.
bool isProportional(const QString& f)
{
    static QString lastFace;
    static bool known = false, last = false;
    if (!known || f != lastFace) {
        last = isProportionalName(f);
        lastFace = f;
        known = true;
    }
    return last;
}

struct Metrics {
    QFontMetricsF fm;
    // Asked at every change of font: kept, not looked up in the font each time.
    double ascent, descent;
    explicit Metrics(const QFont& f) : fm(f), ascent(fm.ascent()), descent(fm.descent()) {}
};

const Metrics& refMetrics(const QString& face, bool bold)
{
    // Renderers measure many texts in one face in a row.
    static QString lastFace;
    static bool lastBold = false;
    static const Metrics* last = nullptr;
    if (last && lastBold == bold && lastFace == face) return *last;

    static QHash<QString, std::shared_ptr<Metrics>> cache;
    const QString family = mapFaceName(face);
    const QString key = family + (bold ? QStringLiteral("|b") : QStringLiteral("|n"));
    auto it = cache.find(key);
    if (it == cache.end()) {
        QFont f(family);
        f.setPixelSize(int(kRefPixels));
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(false);
        it = cache.insert(key, std::make_shared<Metrics>(f));
    }
    lastFace = face;
    lastBold = bold;
    last = it.value().get();
    return *last;
}

} // namespace

QString mapFaceName(const QString& face)
{
    const bool p = isProportional(face);
    if (isMincho(face)) return p ? QStringLiteral("IPAPMincho") : QStringLiteral("IPAMincho");
    return p ? QStringLiteral("IPAPGothic") : QStringLiteral("IPAGothic");
}

bool isFixedFace(const QString& face) { return !isProportional(face); }

QFont makeFont(const QString& face, double pointSize, bool bold)
{
    QFont f(mapFaceName(face));
    f.setPointSizeF(pointSize > 0 ? pointSize : 1);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double textWidthMm(const QString& text, const QString& face, double pointSize, bool bold)
{
    if (text.isEmpty()) return 0;
    if (isFixedFace(face)) {
        // The fixed faces are on a grid of half an em: a character that is
        // one byte in the code page is half an em, every other one a full em.
        int halves = 0;
        for (const QChar c : text) {
            const ushort u = c.unicode();
            if (c.isLowSurrogate()) continue;
            halves += (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F)) ? 1 : 2;
        }
        return halves * 0.5 * pointSize * kMmPerPoint;
    }
    return refMetrics(face, bold).fm.horizontalAdvance(text) / kRefPixels * pointSize * kMmPerPoint;
}

double textHeightMm(const QString& face, double pointSize, bool bold)
{
    const Metrics& m = refMetrics(face, bold);
    return (m.ascent + m.descent) / kRefPixels * pointSize * kMmPerPoint;
}

double ascentMm(const QString& face, double pointSize, bool bold)
{
    return refMetrics(face, bold).ascent / kRefPixels * pointSize * kMmPerPoint;
}

double penWidthMm(int drawWidth)
{
    // Width 1 is a hairline that still shows on paper; 3 and 4 are the
    // rules under headers and above footers.
    return 0.1 * (drawWidth < 1 ? 1 : drawWidth);
}

double pageWidthMm(Orientation o) { return o == Orientation::Landscape ? 297.0 : 210.0; }
double pageHeightMm(Orientation o) { return o == Orientation::Landscape ? 210.0 : 297.0; }

Surface::Surface() : m_face(QStringLiteral("ＭＳ ゴシック")) {}
Surface::~Surface() = default;

void Surface::setOrientation(Orientation o)
{
    // Half a document on one page and half on another is no printout.
    if (m_page != 0 && isPrinter()) return;
    const bool changed = o != m_orientation;
    m_orientation = o;
    m_scaleW = pageWidthMm();
    m_scaleH = pageHeightMm();
    if (changed) pageChanged();
}

void Surface::setScaleWidth(double w)
{
    if (w != 0) m_scaleW = w;
}

void Surface::setScaleHeight(double h)
{
    if (h != 0) m_scaleH = h;
}

void Surface::ensureDocument()
{
    if (m_page == 0) {
        m_ended = m_killed = false;
        m_pendingNewPage = false;
        m_page = 1;
        beginDocument();
    } else if (m_pendingNewPage) {
        m_pendingNewPage = false;
        ++m_page;
        nextPage();
    }
}

QString Surface::numberText(long long v)
{
    return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v);
}

double Surface::textWidth(const QString& text) const
{
    return unitsFromMmX(textWidthMm(text, m_face, m_size, m_bold));
}

double Surface::textHeight() const
{
    return unitsFromMmY(textHeightMm(m_face, m_size, m_bold));
}

void Surface::printAt(const QString& text, bool stay)
{
    if (!text.isEmpty()) {
        ensureDocument();
        drawText(TextRun{mmX(m_x), mmY(m_y), text, m_face, m_size, m_bold});
    }
    if (stay) {
        m_x += textWidth(text);
    } else {
        m_x = 0;
        m_y += textHeight();
    }
}

void Surface::Print(const QString& text) { printAt(text, false); }
void Surface::PrintStay(const QString& text) { printAt(text, true); }

void Surface::Line(double x1, double y1, double x2, double y2)
{
    ensureDocument();
    drawLine(LineRun{mmX(x1), mmY(y1), mmX(x2), mmY(y2), m_drawWidth, m_drawStyle});
    m_x = x2;
    m_y = y2;
}

void Surface::Box(double x1, double y1, double x2, double y2, bool filled)
{
    ensureDocument();
    drawBox(LineRun{mmX(x1), mmY(y1), mmX(x2), mmY(y2), m_drawWidth, m_drawStyle, m_fillColor}, filled);
    m_x = x2;
    m_y = y2;
}

void Surface::NewPage()
{
    // The sheet begins with its first drawing, so a new page asked for just
    // before the end of the document adds no empty sheet.
    if (m_page == 0) ensureDocument();
    if (m_pendingNewPage) {
        ++m_page;
        nextPage();
    }
    m_pendingNewPage = true;
    m_x = 0;
    m_y = 0;
}

void Surface::EndDoc()
{
    if (m_page != 0 && !m_killed) endDocument();
    m_ended = m_page != 0;
    m_page = 0;
    m_pendingNewPage = false;
    m_x = m_y = 0;
}

void Surface::KillDoc()
{
    if (m_page != 0) killDocument();
    m_killed = m_page != 0;
    m_page = 0;
    m_pendingNewPage = false;
    m_x = m_y = 0;
}

} // namespace prn
