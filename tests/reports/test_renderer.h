#pragma once
// A small multi-page renderer that keeps the renderer contract: counts in the
// count pass, draws pages first..last, starts new pages on the printer only,
// and shows the no-data warning when it has no page.
#include "reports/mdlreport.h"

#include <QString>
#include <vector>

struct TestRenderer {
    int pages = 3;
    int throwOnPage = 0;          // draw error on this page, let through
    int trapOnPage = 0;           // draw error on this page, trapped: box and trapResult
    int32_t trapResult = -1;
    int32_t result = 0;           // 0: the page count; otherwise returned as is
    struct Call {
        QString targetType;
        int32_t first, last;
        bool countOnly;
        int16_t targetKind;
        int32_t heat;
        int16_t flag;
        QString id;
    };
    std::vector<Call> calls;

    int32_t operator()(mdlReport::RenderArgs& a);
    mdlReport::Renderer fn() { return [this](mdlReport::RenderArgs& a) { return (*this)(a); }; }
    static QString pageTitle(int p) { return QStringLiteral("第%1頁　市民水泳競技大会　スタートリスト").arg(p); }
};
