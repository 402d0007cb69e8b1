#include "listing_support.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "platform/ui/grid.h"
#include "reports/listing/listing.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cmath>

void ListingTest::SetUp()
{
    WindowFixture::SetUp();
    // The saved pointer lets TearDown restore whatever main form the outer fixture installed.
    m_savedMain = glngMainForm;
    glngMainForm = &main;
    mdlReport::gRpt() = mdlReport::ReportRequest{};
    mdlReport::setFooterDate(QDate(2026, 7, 25));
    reports::listing::registerRenderers();
}

void ListingTest::TearDown()
{
    // Null entries are skipped because those windows are already gone.
    for (const auto& w : main.children)
        if (w) delete w.data();
    main.children.clear();
    glngMainForm = m_savedMain;
    mdlReport::setFooterDate(QDate());
    mdlReport::gRpt() = mdlReport::ReportRequest{};
    WindowFixture::TearDown();
}

ListingTest::Run ListingTest::render(const mdlReport::Renderer& fn, int32_t first, int32_t last, bool printer, bool countOnly)
{
    Run r;
    r.surface = std::make_unique<prn::RecordingSurface>(printer);
    mdlReport::RenderArgs a{*r.surface, first, last, countOnly, mdlReport::gRpt(), 1, 0, 0, std::nullopt};
    r.pages = fn(a);
    return r;
}

ListingTest::Run ListingTest::print(const mdlReport::Renderer& fn)
{
    Run count = render(fn, 1, 1, true, true);
    // A count of zero or less returns the counting run without drawing.
    if (count.pages <= 0) return count;
    return render(fn, 1, count.pages, true, false);
}

ui::Grid* ListingTest::openGridWindow(const QString& name, int cols, const QList<QStringList>& rows, int spareRows)
{
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* g = new ui::Grid(w);
    g->setObjectName(QStringLiteral("vasData"));
    g->SetMaxCols(cols);
    g->SetMaxRows(int(rows.size()) + spareRows);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) g->SetText(c + 1, r + 1, rows[r][c]);
    forms::showWidget(w, name, false);
    return g;
}

QStringList ListingTest::textsAt(const prn::DrawnPage& page, double y)
{
    std::vector<const prn::DrawnText*> on;
    for (const auto& t : page.texts)
        if (std::abs(t.y - y) < 0.01) on.push_back(&t);
    // A stable sort keeps texts with equal x in their drawing order.
    std::stable_sort(on.begin(), on.end(), [](auto* a, auto* b) { return a->x < b->x; });
    QStringList out;
    for (auto* t : on) out << t->text;
    return out;
}

const prn::DrawnText* ListingTest::exact(const prn::DrawnPage& page, const QString& t)
{
    for (const auto& d : page.texts)
        if (d.text == t) return &d;
    return nullptr;
}
