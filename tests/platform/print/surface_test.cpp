/*
 * Tests the print surfaces: how Japanese face names map to the IPA fonts, how fixed faces keep a
 * half/full-width grid, how Print, PrintStay and LineStep move the current position, and how
 * scale, paging and orientation behave. The recording surface exposes its drawn pages, texts and
 * lines, so those tests inspect them directly. The picture surface is checked by sampling pixel
 * darkness at millimetre positions converted at 96 dpi. The PDF and printer back ends are checked
 * through the pdftotext and pdfinfo tools, so those checks depend on both tools being installed
 * and on the path.
 */
#include "platform/print/backends.h"
#include "platform/text/cp932.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace prn;

namespace {

// Runs pdftotext with -layout, which keeps the page's columns, and "-" sends the text to standard
// output. If the tool cannot start or gives no output within 30 seconds, the result is an empty
// string.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Scans pdfinfo's output for the "Pages:" line and parses what follows its six characters, so
// "Pages:          2" gives 2. Returns -1 when no such line appears, for example when pdfinfo is
// missing.
int pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

// Width and height of each page in points, as pdfinfo reads them.
std::vector<std::pair<int, int>> pdfPageSizes(const QString& path)
{
    QProcess p;
    // The -f 1 -l 99 range makes pdfinfo print a "Page N size" line for each page from 1 to 99,
    // not just the document's overall page size.
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), path});
    p.waitForFinished(30000);
    std::vector<std::pair<int, int>> sizes;
    // A line such as "Page    1 size: 841.89 x 595.28 pts (A4)" captures 841.89 and 595.28, and
    // qRound turns them into the pair (842, 595) compared below.
    const QRegularExpression re(QStringLiteral("^Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts"));
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (const auto m = re.match(line); m.hasMatch())
            sizes.emplace_back(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
    return sizes;
}

} // namespace

TEST(PrintSurface, FacesMapToIpaAndFixedFacesKeepHalfWidthExact)
{
    struct Case { const char* face; const char* family; bool fixed; };
    // The empty face name falls back to the fixed Gothic face.
    const Case cases[] = {
        {"ＭＳ 明朝", "IPAMincho", true},
        {"ＭＳ ゴシック", "IPAGothic", true},
        {"ＭＳ Ｐゴシック", "IPAPGothic", false},
        {"ＭＳ Ｐ明朝", "IPAPMincho", false},
        {"", "IPAGothic", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(mapFaceName(QString::fromUtf8(c.face)), QString::fromUtf8(c.family));
        EXPECT_EQ(isFixedFace(QString::fromUtf8(c.face)), c.fixed);
    }
    // Columns laid out by byte count line up: two half-width characters,
    // half-width kana included, are as wide as one full-width one.
    for (const char* face : {"ＭＳ 明朝", "ＭＳ ゴシック"}) {
        const QString f = QString::fromUtf8(face);
        // A full-width character at 10 points must be over 3 mm wide; it is the unit the
        // half-width checks below are measured against.
        const double full = textWidthMm(QStringLiteral("あ"), f, 10, false);
        EXPECT_GT(full, 3.0);
        EXPECT_DOUBLE_EQ(textWidthMm(QStringLiteral("1A"), f, 10, false), full);
        EXPECT_DOUBLE_EQ(textWidthMm(QStringLiteral("ｱｲ"), f, 10, false), full);
        // Both strings are 13 CP932 bytes: 山田 is 4 bytes, a space 1, 太郎 4, two spaces 2 and "12"
        // 2. They must therefore be the same width in bold.
        EXPECT_DOUBLE_EQ(textWidthMm(QStringLiteral("山田 太郎  12"), f, 10, true),
                         textWidthMm(QStringLiteral("1234567890123"), f, 10, true));
        // The face that draws really has these widths.
        for (bool bold : {false, true}) {
            QFont font = makeFont(f, 10, bold);
            // A 1000-pixel font makes each advance a fraction of the em with three digits of
            // precision. Dividing by 1000, multiplying by 10 points and then by 25.4/72 mm per
            // point gives millimetres, so a full em is about 3.53 mm.
            font.setPixelSize(1000);
            const QFontMetricsF fm(font);
            for (const QString& t : {QStringLiteral("ｽﾀｰﾄﾘｽﾄ 50m"), QStringLiteral("第１組　自由形"), QStringLiteral("1:02.34 大会新")}) {
                const double drawnMm = fm.horizontalAdvance(t) / 1000.0 * 10 * 25.4 / 72;
                EXPECT_NEAR(drawnMm, textWidthMm(t, f, 10, bold), 1e-6) << t.toStdString();
            }
        }
    }
    // Every character of the code page draws at the width its place on the
    // grid gives (the NEC sign ∑ has no glyph in the IPA faces).
    for (const char* face : {"ＭＳ 明朝", "ＭＳ ゴシック"}) {
        const QString f = QString::fromUtf8(face);
        QFont font = makeFont(f, 10, false);
        font.setPixelSize(1000);
        const QFontMetricsF fm(font);
        QStringList off;
        int checked = 0;
        // Walks the Basic Multilingual Plane and keeps only characters CP932 can encode. It skips
        // DEL, U+2211 and U+2212 (handled separately) and the surrogate range, which holds no
        // characters of its own.
        for (int u = 0x20; u < 0xFFFF; ++u) {
            // U+2212 is drawn as the code page's minus (below).
            if (u == 0x7F || u == 0x2211 || u == 0x2212 || (u >= 0xD800 && u < 0xE000) || cp932::code(char16_t(u)) < 0)
                continue;
            const QString t = QString(QChar(ushort(u)));
            const double drawnMm = fm.horizontalAdvance(t) / 1000.0 * 10 * 25.4 / 72;
            ++checked;
            if (std::abs(drawnMm - textWidthMm(t, f, 10, false)) > 1e-6)
                off << QStringLiteral("U+%1").arg(u, 4, 16, QLatin1Char('0'));
        }
        // More than 9000 characters checked shows the code page's table was really walked, not
        // skipped by an empty lookup.
        EXPECT_GT(checked, 9000);
        EXPECT_TRUE(off.isEmpty()) << face << ": " << off.join(QLatin1Char(' ')).toStdString();
    }

    // The minus sign U+2212 draws as the full-width minus: its column stays.
    auto picture = [](const QString& text) {
        PictureSurface pic(96);
        pic.setFontName(QStringLiteral("ＭＳ ゴシック"));
        pic.setFontSize(20);
        pic.setCurrent(20, 20);
        pic.Print(text);
        return pic.image();
    };
    // Comparing the whole rendered images shows the mathematical minus is drawn exactly as the
    // full-width minus. The check after it shows this is not the ASCII hyphen.
    EXPECT_EQ(picture(QStringLiteral("1\u22122X")), picture(QStringLiteral("1\uFF0D2X")));
    EXPECT_NE(picture(QStringLiteral("1\uFF0D2X")), picture(QStringLiteral("1-2X")));

    // A proportional face is not cut to the grid.
    const QString pg = QStringLiteral("ＭＳ Ｐゴシック");
    EXPECT_NE(textWidthMm(QStringLiteral("i"), pg, 10, false), textWidthMm(QStringLiteral("W"), pg, 10, false));
}

TEST(PrintSurface, PrintMovesThePositionLikeThePrinter)
{
    RecordingSurface s;
    s.setFontName(QStringLiteral("ＭＳ ゴシック"));
    s.setFontSize(10);
    s.setCurrent(20, 30);
    // PrintStay keeps the line and moves x right by the text's width, so the next text starts
    // exactly where this one ends.
    s.PrintStay(QStringLiteral("競技"));
    const double afterFirst = s.currentX();
    EXPECT_NEAR(afterFirst, 20 + s.textWidth(QStringLiteral("競技")), 1e-9);
    EXPECT_DOUBLE_EQ(s.currentY(), 30);
    // Print ends the line: x returns to 0 and y moves down by one text height.
    s.Print(QStringLiteral("No.1"));
    EXPECT_DOUBLE_EQ(s.currentX(), 0);
    EXPECT_NEAR(s.currentY(), 30 + s.textHeight(), 1e-9);

    ASSERT_EQ(s.pages().size(), 1u);
    const auto& t = s.pages()[0].texts;
    ASSERT_EQ(t.size(), 2u);
    EXPECT_DOUBLE_EQ(t[0].x, 20);
    EXPECT_DOUBLE_EQ(t[1].x, afterFirst);   // side by side, no gap
    EXPECT_EQ(t[1].fontName, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_DOUBLE_EQ(t[1].fontSize, 10);

    // A line leaves the position at its end.
    s.setDrawWidth(4);
    // LineStep takes its second point as an offset from the first, so 10+194 gives an end x of 204
    // and 50+0 keeps y at 50. The position is left at that end.
    s.LineStep(10, 50, 194, 0);
    EXPECT_DOUBLE_EQ(s.currentX(), 204);
    EXPECT_DOUBLE_EQ(s.currentY(), 50);
    const auto& l = s.pages()[0].lines.at(0);
    EXPECT_DOUBLE_EQ(l.x2, 204);
    EXPECT_EQ(l.width, 4);

    // Positive numbers get a leading space where a negative number has its sign.
    EXPECT_EQ(Surface::numberText(12), QStringLiteral(" 12"));
    EXPECT_EQ(Surface::numberText(-3), QStringLiteral("-3"));
}

TEST(PrintSurface, ScaleMapsUnitsOntoTheSamePage)
{
    RecordingSurface s;
    s.setScaleWidth(105);      // half the units across: one unit is 2 mm
    s.setScaleHeight(297);
    // With 105 units across the 210 mm page, each unit is 2 mm, so x1 is 4×2=8 and x2 is
    // (4+204)×2=416. The height of 297 units on a 297 mm page leaves y at 2.
    s.LineStep(4, 2, 204, 0);
    const auto& l = s.pages()[0].lines.at(0);
    EXPECT_DOUBLE_EQ(l.x1, 8);
    EXPECT_DOUBLE_EQ(l.x2, 416);
    EXPECT_DOUBLE_EQ(l.y1, 2);
}

TEST(PrintSurface, NewPageBeforeTheEndAddsNoSheet)
{
    RecordingSurface s;
    s.setCurrent(10, 10);
    s.Print(QStringLiteral("1"));
    s.NewPage();
    s.setCurrent(10, 10);
    s.Print(QStringLiteral("2"));
    s.NewPage();          // nothing drawn after it
    s.EndDoc();
    EXPECT_EQ(s.pages().size(), 2u);
    EXPECT_EQ(s.endDocCalls(), 1);
    // Printing after EndDoc starts a new document, so earlier pages are gone and numbering
    // restarts.
    EXPECT_TRUE(s.ended());
    // A fresh document after the end starts again at page 1.
    s.Print(QStringLiteral("x"));
    EXPECT_EQ(s.pageNumber(), 1);
    EXPECT_EQ(s.pages().size(), 1u);
}

TEST(PrintSurface, PdfHoldsJapaneseTextAndKillDocLeavesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.pdf"));
    {
        PdfSurface pdf(path);
        EXPECT_TRUE(pdf.isPrinter());
        pdf.setFontName(QStringLiteral("ＭＳ 明朝"));
        pdf.setFontSize(12);
        pdf.setCurrent(20, 20);
        pdf.Print(QStringLiteral("第１回　市民水泳競技大会"));
        pdf.NewPage();
        pdf.setFontName(QStringLiteral("ＭＳ ゴシック"));
        pdf.setCurrent(20, 20);
        pdf.Print(QStringLiteral("ｽﾀｰﾄﾘｽﾄ 50m 自由形"));
        pdf.EndDoc();
        EXPECT_FALSE(pdf.hasError());
        // Two sheets are counted for the two drawn pages; NewPage by itself produces none.
        EXPECT_EQ(pdf.sheets(), 2);
    }
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(pdfPages(path), 2);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("市民水泳競技大会"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("自由形"))) << text.toStdString();

    const QString killed = dir.filePath(QStringLiteral("k.pdf"));
    {
        PdfSurface pdf(killed);
        pdf.setCurrent(10, 10);
        pdf.Print(QStringLiteral("途中"));
        // KillDoc abandons the document, and the check after the block shows no file is left
        // behind.
        pdf.KillDoc();
        EXPECT_TRUE(pdf.killed());
    }
    EXPECT_FALSE(QFile::exists(killed));
}

TEST(PrintSurface, UnwritablePdfReportsAnError)
{
    // The folder does not exist, so the error shows up by the first Print.
    PdfSurface pdf(QStringLiteral("/nonexistent-folder/x/y.pdf"));
    pdf.Print(QStringLiteral("a"));
    EXPECT_TRUE(pdf.hasError());
}

TEST(PrintSurface, PictureDrawsInkWhereTheTextIs)
{
    PictureSurface pic(96);
    EXPECT_FALSE(pic.isPrinter());
    EXPECT_EQ(pic.typeName(), QStringLiteral("PictureBox"));
    // An A4 portrait width of 210 mm at 96 dpi is 210/25.4×96 ≈ 793.7, rounded to 794 pixels.
    EXPECT_EQ(pic.image().width(), 794);
    pic.setFontSize(20);
    pic.setCurrent(100, 100);
    pic.Print(QStringLiteral("■"));
    QImage img = pic.image();
    auto inkAround = [&](double xmm, double ymm) {
        int dark = 0;
        // Counts dark pixels (grey below 128) in the 20×20-pixel square whose top-left corner is
        // the given millimetre point. For example, 100 mm becomes pixel 377.
        const int cx = int(xmm / 25.4 * 96), cy = int(ymm / 25.4 * 96);
        for (int y = cy; y < cy + 20; ++y)
            for (int x = cx; x < cx + 20; ++x)
                if (qGray(img.pixel(x, y)) < 128) ++dark;
        return dark;
    };
    EXPECT_GT(inkAround(100, 100), 50);
    EXPECT_EQ(inkAround(20, 20), 0);
    // The thinnest rule still shows as a full dot on the screen picture.
    const double rowMm = 100.5 * 25.4 / 96;   // centred on pixel row 100
    pic.setDrawWidth(1);
    pic.Line(20, rowMm, 60, rowMm);
    img = pic.image();
    // The line's midpoint, 40 mm, is pixel column 151; a one-unit line must still darken row 100
    // there.
    EXPECT_LT(qGray(img.pixel(int(40 / 25.4 * 96), 100)), 64);

    pic.Cls();
    img = pic.image();
    EXPECT_EQ(inkAround(100, 100), 0);
}

TEST(PrintSurface, ALandscapePageReachesEveryBackEnd)
{
    // Units are the page's millimetres either way round; a point near the
    // far corner of the landscape page lands there, not stretched.
    RecordingSurface rec;
    EXPECT_EQ(rec.orientation(), Orientation::Portrait);
    rec.setScaleWidth(105);
    // Switching to landscape resets the scale to the page's millimetres, 297 by 210, dropping the
    // earlier 105-unit width.
    rec.setOrientation(Orientation::Landscape);
    EXPECT_DOUBLE_EQ(rec.scaleWidth(), 297);
    EXPECT_DOUBLE_EQ(rec.scaleHeight(), 210);
    rec.Line(10, 200, 287, 200);
    rec.setCurrent(250, 190);
    EXPECT_NEAR(rec.textWidth(QStringLiteral("あ")), textWidthMm(QStringLiteral("あ"), rec.fontName(), rec.fontSize(), false), 1e-9);
    rec.Print(QStringLiteral("あ"));
    // A document begun in landscape stays landscape to its end.
    rec.setOrientation(Orientation::Portrait);
    rec.NewPage();
    rec.Print(QStringLiteral("2"));
    EXPECT_EQ(rec.orientation(), Orientation::Landscape);
    rec.EndDoc();
    ASSERT_EQ(rec.pages().size(), 2u);
    for (const DrawnPage& page : rec.pages()) {
        EXPECT_DOUBLE_EQ(page.widthMm, 297);
        EXPECT_DOUBLE_EQ(page.heightMm, 210);
    }
    const DrawnLine& l = rec.pages()[0].lines.at(0);
    EXPECT_DOUBLE_EQ(l.x2, 287);
    EXPECT_DOUBLE_EQ(l.y2, 200);
    EXPECT_DOUBLE_EQ(rec.pages()[0].texts.at(0).x, 250);
    // The next document may be portrait again.
    rec.setOrientation(Orientation::Portrait);
    rec.Print(QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(rec.pages().at(0).widthMm, 210);
    EXPECT_DOUBLE_EQ(rec.pages().at(0).heightMm, 297);

    // The picture takes the page's shape and draws in its far corner.
    PictureSurface pic(96);
    pic.setOrientation(Orientation::Landscape);
    // Landscape A4 is 297 mm by 210 mm, which is 1123 by 794 pixels at 96 dpi.
    EXPECT_EQ(pic.image().size(), QSize(1123, 794));
    pic.setDrawWidth(3);
    pic.Line(280, 200, 290, 200);
    const QImage img = pic.image();
    EXPECT_LT(qGray(img.pixel(int(285 / 25.4 * 96), int(200 / 25.4 * 96))), 128);
    pic.setOrientation(Orientation::Portrait);
    EXPECT_EQ(pic.image().size(), QSize(794, 1123));

    // PDF files and the printer (a PDF here when none is installed).
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto drawTwoPages = [](Surface& s, Orientation o) {
        s.setOrientation(o);
        s.setCurrent(20, 20);
        s.Print(QStringLiteral("一"));
        s.NewPage();
        s.setCurrent(20, 20);
        s.Print(QStringLiteral("二"));
        s.EndDoc();
        EXPECT_FALSE(s.hasError()) << s.errorText().toStdString();
    };
    // A4 in points as pdfinfo rounds them: 842 by 595, swapped for portrait.
    const std::pair<int, int> landscape{842, 595}, portrait{595, 842};
    for (const auto& [o, size] : {std::pair{Orientation::Landscape, landscape}, std::pair{Orientation::Portrait, portrait}}) {
        const QString path = dir.filePath(o == Orientation::Landscape ? QStringLiteral("l.pdf") : QStringLiteral("p.pdf"));
        PdfSurface pdf(path);
        drawTwoPages(pdf, o);
        EXPECT_EQ(pdfPageSizes(path), (std::vector<std::pair<int, int>>{size, size}));
    }
    // With no printer installed, the printer surface writes a PDF into the fallback folder. Its
    // pages must keep the landscape size set before drawing began.
    if (!printerInstalled()) {
        setFallbackPdfFolder(dir.filePath(QStringLiteral("out")));
        PrinterSurface printer;
        drawTwoPages(printer, Orientation::Landscape);
        ASSERT_TRUE(printer.toPdf());
        EXPECT_EQ(pdfPageSizes(printer.pdfPath()), (std::vector<std::pair<int, int>>{landscape, landscape}));
        setFallbackPdfFolder(QString());
    }
}
