#pragma once
// A small meet for the start list tests, and the two passes of a print on a
// recording surface.
#include "platform/print/backends.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"
#include "support/meetfixture.h"

#include <QString>
#include <functional>
#include <vector>

class StartListFixture : public MeetFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // 大会設定 columns, bound.
    void setting(const QString& column, const QVariant& value);
    void event(int32_t uid, int no, const QString& stroke, const QString& round, int heats, int classNo = 0,
               int sex = 1, const QString& distance = QStringLiteral("100m"));
    // A swimmer of affiliation "青葉中" (slot 1), school 中学 grade 3, federation 東京.
    void swimmer(int no, const QString& name, const QString& kana = QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ"));
    // A relay team of 青葉中 with four legs (0 for none).
    void team(int no, const QString& name, int leg1, int leg2, int leg3, int leg4);
    // A heat row; extra columns override the defaults (status 0, seed times).
    void heatRow(int32_t uid, int heat, int lane, int entrant, const schema::Row& extra = {});

    struct Printout {
        int32_t count = 0;            // the count pass's result
        int32_t result = 0;           // the drawing pass's result
        std::vector<prn::DrawnPage> pages;
    };
    using Fn = std::function<int32_t(mdlReport::RenderArgs&)>;
    // Count on a surface that draws nothing, then draw pages 1 to the count
    // on a recording printer, as the print driver does.
    Printout print(const Fn& fn, int32_t heat = 0);
    // One call with the given target kind and page range.
    int32_t call(const Fn& fn, prn::Surface& target, int32_t first, int32_t last, int16_t kind, bool countOnly = false,
                 int32_t heat = 0);

    // The event query of the programme list's selection for these UIDs.
    static QString selectionOf(const QString& uids);

    mdlReport::ReportRequest req;
    std::optional<QString> selection;     // handed to the renderer as its event query
    ui::MsgBoxScript boxes;
};

// The drawn texts of a page whose text equals t.
std::vector<const prn::DrawnText*> texts(const prn::DrawnPage& page, const QString& t);
// The only drawn text equal to t (a test failure when there is not exactly one).
const prn::DrawnText* one(const prn::DrawnPage& page, const QString& t);
// Texts drawn on the row whose top is y, left to right.
QStringList rowAt(const prn::DrawnPage& page, double y);
