/*
 * A scripted renderer for report tests. Each call is first logged with its target type, page
 * range, mode, heat, flag and request ID. It then does one of three things: reports the no-data
 * case when pages is not positive, returns a count in the count pass, or draws every page from
 * 1..pages that falls inside first..last. throwOnPage throws on one page, and trapOnPage shows an
 * error box on one page and returns trapResult. A non-zero result replaces the page count that is
 * returned.
 */
#include "test_renderer.h"
#include "core/text/errbox.h"

#include "core/app/appstate.h"

#include <stdexcept>

int32_t TestRenderer::operator()(mdlReport::RenderArgs& a)
{
    calls.push_back({a.target.typeName(), a.first, a.last, a.countOnly, a.targetKind, a.heat, a.flag, a.req.gstrRptID});
    if (pages <= 0) {
        mdlReport::SubNotFound(QStringLiteral("funRptTest"));
        return 0;
    }
    if (a.countOnly) return result ? result : pages;
    bool firstDrawn = true;
    for (int p = 1; p <= pages; ++p) {
        if (p < a.first || p > a.last) continue;
        // Only a printer target gets later pages. With first=1 and last=3 on a non-printer target,
        // page 1 is drawn and the loop breaks at page 2 before NewPage is called.
        if (!firstDrawn) {
            if (!a.target.isPrinter()) break;
            a.target.NewPage();
        }
        firstDrawn = false;
        if (p == throwOnPage) throw std::runtime_error("描画エラー");
        if (p == trapOnPage) {
            ShowErrBox(QStringLiteral("funRptTest"), 3021, QStringLiteral("カレント レコードがありません。"));
            return trapResult;
        }
        mdlReport::SubDrawFrame(a.target);
        a.target.setFontName(a.req.gstrFontName1);
        a.target.setFontSize(14);
        a.target.setFontBold(true);
        a.target.setCurrent(20, 10);
        a.target.Print(pageTitle(p));
        a.target.setFontBold(false);
        a.target.setFontSize(10);
        for (int row = 0; row < 5; ++row) {
            a.target.setCurrent(20, 30 + row * 5.0);
            a.target.PrintStay(QStringLiteral("%1 ").arg(row + 1, 2));
            a.target.PrintStay(QStringLiteral("山田　太郎%1").arg(row));
            a.target.setCurrentX(80);
            a.target.Print(QStringLiteral("1:02.34"));
        }
        mdlReport::SubDrawFOT(a.target, 10, 290, 194, 129);
    }
    return result ? result : pages;
}
