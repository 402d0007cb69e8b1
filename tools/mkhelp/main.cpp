// Draws the operator's guide into Help.pdf. The source is UTF-8 text, one
// paragraph a line: "# " the title, "## " a chapter, "- " a list item ("  - "
// an item within the one above it), a blank line a gap; everything else is
// body text.
#include "platform/print/backends.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr double kLeft = 20, kRight = 190, kTop = 20, kBottom = 272;
const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kMincho = QStringLiteral("ＭＳ 明朝");

// Characters that may not begin a line: they stay at the end of the one before.
bool hangs(QChar c)
{
    static const QString marks = QStringLiteral("、。，．）」』】・ー：；！？,.)]ｰﾞﾟ");
    return marks.contains(c);
}

bool opens(QChar c)
{
    static const QString marks = QStringLiteral("「『（【［(");
    return marks.contains(c);
}

// Latin words, numbers, file names, dates and times are not broken.
bool inWord(QChar c)
{
    return c.unicode() < 128 && (c.isLetterOrNumber() || QStringLiteral("._-/:+#").contains(c));
}

class Writer {
public:
    explicit Writer(prn::Surface& s) : m_s(s) {}

    void title(const QString& t)
    {
        font(kGothic, 18, true);
        const double w = m_s.textWidth(t);
        put((kLeft + kRight - w) / 2, t);
        m_y += 6;
    }

    void chapter(const QString& t)
    {
        font(kGothic, 13, true);
        if (m_y + 3 * m_s.textHeight() > kBottom)
            newPage();
        m_y += 4;
        put(kLeft, t);
        m_s.setDrawWidth(1);
        m_s.Line(kLeft, m_y + 0.8, kRight, m_y + 0.8);
        m_y += 2.5;
    }

    // level 0 body text, 1 a list item, 2 an item within an item.
    void paragraph(const QString& t, int level)
    {
        font(kMincho, 10.5, false);
        const double indent = 5.0 * level;
        if (level > 0)
            put(kLeft + indent - 5, QStringLiteral("・"), false);
        for (const QString& line : wrap(t, kRight - kLeft - indent))
            put(kLeft + indent, line);
        m_y += 1;
    }

    void gap() { m_y += 2; }

    void finish()
    {
        footer();
        m_s.EndDoc();
    }

private:
    void font(const QString& face, double size, bool bold)
    {
        m_s.setFontName(face);
        m_s.setFontSize(size);
        m_s.setFontBold(bold);
    }

    QStringList wrap(const QString& text, double width) const
    {
        QStringList lines;
        QString line;
        for (QChar c : text) {
            if (!line.isEmpty() && m_s.textWidth(line + c) > width && !hangs(c)) {
                // a word in progress and an opening bracket go down with what follows
                QString carry;
                if (inWord(c)) {
                    qsizetype k = line.size();
                    while (k > 0 && inWord(line.at(k - 1)))
                        --k;
                    if (k > 0) {
                        carry = line.mid(k);
                        line.truncate(k);
                    }
                }
                if (line.size() > 1 && opens(line.back())) {
                    carry.prepend(line.back());
                    line.chop(1);
                }
                lines << line;
                line = carry;
                if (c == QLatin1Char(' ') && line.isEmpty())
                    continue;
            }
            line += c;
        }
        if (!line.isEmpty() || lines.isEmpty())
            lines << line;
        return lines;
    }

    // One line of text at x; the line advances unless told not to.
    void put(double x, const QString& t, bool advance = true)
    {
        const double h = m_s.textHeight();
        if (m_y + h > kBottom)
            newPage();
        m_s.setCurrent(x, m_y);
        m_s.PrintStay(t);
        if (advance)
            m_y += h * 1.25;
    }

    void newPage()
    {
        footer();
        m_s.NewPage();
        ++m_page;
        m_y = kTop;
    }

    void footer()
    {
        const QString face = m_s.fontName();
        const double size = m_s.fontSize();
        const bool bold = m_s.fontBold();
        font(kMincho, 9, false);
        const QString t = QStringLiteral("- %1 -").arg(m_page);
        m_s.setCurrent((kLeft + kRight - m_s.textWidth(t)) / 2, 282);
        m_s.PrintStay(t);
        font(face, size, bold);
    }

    prn::Surface& m_s;
    double m_y = kTop;
    int m_page = 1;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkhelp <guide text> <Help.pdf>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "mkhelp: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    prn::PdfSurface surface(out, QStringLiteral("Marlune 操作ガイド"));
    Writer w(surface);
    QTextStream text(&in);
    text.setEncoding(QStringConverter::Utf8);
    while (!text.atEnd()) {
        const QString raw = text.readLine();
        const QString line = raw.trimmed();
        if (line.isEmpty())
            w.gap();
        else if (line.startsWith(QLatin1String("## ")))
            w.chapter(line.mid(3));
        else if (line.startsWith(QLatin1String("# ")))
            w.title(line.mid(2));
        else if (line.startsWith(QLatin1String("- ")))
            w.paragraph(line.mid(2), raw.startsWith(QLatin1String("  - ")) ? 2 : 1);
        else
            w.paragraph(line, 0);
    }
    w.finish();
    if (surface.hasError() || !QFile::exists(out)) {
        std::fprintf(stderr, "mkhelp: %s\n", qPrintable(surface.errorText()));
        return 1;
    }
    return 0;
}
