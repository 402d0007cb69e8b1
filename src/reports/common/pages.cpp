/*
 * Helpers every list renderer shares. guarded runs a renderer body and turns a failure into one
 * error box and a -1 result. header shows its own box and then throws Shown, so the enclosing
 * guarded returns -1 without showing a second box. drawPages uses the page count that pagination
 * found, both to answer the count pass and to bound the drawing pass. The remaining functions turn
 * QVariant fields into printed text.
 */
#include "reports/common/pages.h"

#include "core/text/errbox.h"

#include <algorithm>
#include <exception>

namespace reports::common {

int32_t guarded(const QString& proc, const std::function<int32_t()>& body)
{
    // Shown is caught first because its box is already up. Any other std::exception gets its box
    // here, and both cases cancel the document with -1.
    try {
        return body();
    } catch (const Shown&) {
        return -1;
    } catch (const std::exception& e) {
        ShowErrBox(proc, e);
        return -1;
    }
}

double header(const QString& proc, const std::function<double()>& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        ShowErrBox(proc, e);
        // Rethrows as Shown, so guarded ends the renderer silently instead of letting the page go
        // out without its header.
        throw Shown{};
    }
}

int32_t drawPages(mdlReport::RenderArgs& a, int32_t count, const QString& name,
                  const std::function<void(int32_t page)>& drawPage)
{
    if (count <= 0) {
        mdlReport::SubNotFound(name);
        return 0;
    }
    if (a.countOnly) return count;
    // Clamps the requested range to pages that exist. For example, count 5 with first 0 and last 9
    // draws pages 1 to 5 on the printer.
    const int32_t first = std::max<int32_t>(1, a.first);
    int32_t last = std::min(count, a.last);
    // A picture shows one page a call.
    if (!a.target.isPrinter()) last = std::min(last, first);
    for (int32_t p = first; p <= last; ++p) {
        if (p > first) a.target.NewPage();
        drawPage(p);
    }
    return count;
}

int32_t pagesOf(int32_t n, int32_t perPage)
{
    // Rounds up: 25 items at 10 a page gives (25 + 9) / 10 = 3 pages. Zero or fewer items gives 0
    // pages.
    return n <= 0 ? 0 : (n + perPage - 1) / perPage;
}

void at(prn::Surface& s, double x, double y, const QString& text)
{
    s.setCurrent(x, y);
    s.PrintStay(text);
}

QString rAlign(const QString& text, int n)
{
    return text.size() >= n ? text : QString(n - text.size(), QLatin1Char(' ')) + text;
}

QString rAlign(const QVariant& v, int n)
{
    return rAlign(str(v), n);
}

int bytesIn(double widthMm, double pointSize)
{
    // A half-width character is half the point size in millimetres. At 10 pt it is 1.764 mm, so 20
    // mm holds int(11.34) = 11 characters, less 1, giving 10.
    const double halfWidth = pointSize * 25.4 / 72.0 / 2.0;
    return std::max(0, int(widthMm / halfWidth) - 1);
}

QString str(const QVariant& v)
{
    if (v.isNull()) return QString();
    // A double is printed with 15 significant digits rather than QVariant's default conversion.
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QString numText(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (v.isNull() || !ok) return str(v);
    const QString t = QString::number(d, 'g', 15);
    // Gives -3.5 as "-3.5" and 3.5 as " 3.5". Null or non-numeric values fall back to str.
    return d < 0 ? t : QLatin1Char(' ') + t;
}

int32_t num(const QVariant& v)
{
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok) return int32_t(n);
    // A text such as "12.7" fails the integer conversion and is truncated from the double to 12.
    const double d = v.toDouble(&ok);
    return ok ? int32_t(d) : 0;
}

bool flag(const QVariant& v)
{
    return num(v) != 0;
}

QString word(const QVariant& code, const QStringList& words)
{
    if (code.isNull()) return QString();
    const int32_t c = num(code);
    // Codes 0, negative or past the list's size give "".
    return c >= 1 && c <= words.size() ? words[c - 1] : QString();
}

} // namespace reports::common
