#pragma once
// A small meet for the results sheets: settings that print everything, a
// few swimmers, and helpers to add results and run a sheet on a recording
// surface over chosen events.
#include "core/db/meetdb.h"
#include "platform/print/backends.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"
#include "support/meetfixture.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class ResultsMeet : public MeetFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void setGame(const char* column, const QVariant& value);
    // A result row: status 0 unless given; extra columns appended.
    void addResult(int32_t uid, int heat, int lane, int swimmer, const QString& goal, int status = 0,
                   const schema::Row& extra = {});
    // Event SQL of the chosen events, as the capture window hands it over.
    static QString selectionOf(std::initializer_list<int32_t> uids);

    struct Output {
        int32_t pages = 0;
        std::unique_ptr<prn::RecordingSurface> surface;
        const std::vector<prn::DrawnPage>& drawn() const { return surface->pages(); }
    };
    Output render(const mdlReport::Renderer& r, std::initializer_list<int32_t> uids, int32_t first = 1,
                  int32_t last = 0, bool countOnly = false, bool printer = true, int32_t heat = 0);

    mdlReport::ReportRequest req;
    ui::MsgBoxScript boxes;
};

// Every text of a page at a given X below minY (the body, under the page
// header), top to bottom.
QStringList textsAt(const prn::DrawnPage& p, double x, double minY = 46);

// Texts of the body (below minY) that run into the next text of their line or
// past the page's right edge, as "text>next". The faces are fixed-pitch: a
// byte is half the font size wide.
QStringList overruns(const prn::DrawnPage& p, double minY = 46);

// Final-time lines of relay rows (X base 10: the time under the last leg at
// 157, leg numbers at 33) that sit no nearer their own last leg above than
// the next team's row below (team names at teamX), as "final y / next y".
// checked counts the final-time lines followed by a team on the page.
QStringList relayFinalLineFaults(const prn::DrawnPage& p, double teamX, int& checked);
