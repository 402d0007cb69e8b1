#pragma once
// What the tests of the settings, programme and master-list reports share:
// a fresh meet, a stand-in main window that keeps opened windows, the
// family's renderers registered, a fixed footer date, and one call of a
// renderer on a recording surface.
#include "../support/meetfixture.h"
#include "../support/shell/standins.h"
#include "../support/stubmain.h"
#include "platform/print/backends.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace ui {
class Grid;
}
class QWidget;

class ListingTest : public WindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // One call of a renderer; the surface keeps what was drawn.
    struct Run {
        int32_t pages = 0;
        std::unique_ptr<prn::RecordingSurface> surface;
        const std::vector<prn::DrawnPage>& drawn() const { return surface->pages(); }
    };
    Run render(const mdlReport::Renderer& fn, int32_t first = 1, int32_t last = 9999, bool printer = true,
               bool countOnly = false);
    // The count pass and then the drawing pass of every page on the printer,
    // as the print driver runs them.
    Run print(const mdlReport::Renderer& fn);

    // A window of that name shown in the main window, holding a grid vasData
    // of the given columns, filled from rows (cells by column from 1).
    ui::Grid* openGridWindow(const QString& name, int cols, const QList<QStringList>& rows, int spareRows = 1);

    // Texts drawn on a page at y (within 0.01 mm), left to right.
    static QStringList textsAt(const prn::DrawnPage& page, double y);
    // The first text on a page equal to t, or null.
    static const prn::DrawnText* exact(const prn::DrawnPage& page, const QString& t);

    mdlReport::ReportRequest& req() { return mdlReport::gRpt(); }
    StubMainForm main;
    ui::MsgBoxScript boxes;
    // The stand-in editors print as the real ones declare it.
    StandInTraits declared;

private:
    IMainForm* m_savedMain = nullptr;
};
