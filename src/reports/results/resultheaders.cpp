/*
 * Draws the page headers of the results sheets: SetHeader_Shu for results by event and
 * funRpt030502HDR for results by heat. Both draw the title band, the event line, the class and
 * record lines, a heavy rule, column heads chosen by the event kind and the meet's 団体 and 学年
 * options, lap heads when enabled, and a thin closing rule. Column heads go through heads(), which
 * takes offsets from the left edge, texts and font sizes and skips a null text, so an optional
 * column is written as a conditional that yields nullptr. An exception while drawing is shown in
 * an error box, and the rest of the header is not drawn.
 */
#include "reports/results/resultheaders.h"

#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "platform/text/vbfunc.h"
#include "reports/common/resultheads.h"
#include "reports/mdlreport.h"

namespace reports::results {

using namespace reports::common;

namespace {

// One column head: x is the offset from the header's left edge, text is a UTF-8 literal or nullptr
// to leave the column out, and size is the font size it is printed at.
struct Head {
    double x;
    const char* text;
    double size;
};

void heads(prn::Surface& s, double x0, double y, std::initializer_list<Head> list)
{
    for (const Head& h : list) {
        // A null text is how callers drop a column that a meet option turns off; the font size is
        // not changed for it.
        if (!h.text) continue;
        s.setFontSize(h.size);
        printAt(s, x0 + h.x, y, QString::fromUtf8(h.text));
    }
}

const char* dantaiHead(const ResultPaint& c)
{
    // optDantai 1 heads the column 加盟 and 2 heads it 団体; any other value gives nullptr, so heads()
    // leaves the column out.
    return c.optDantai() == 1 ? "加盟" : c.optDantai() == 2 ? "団体" : nullptr;
}

void recordLines(prn::Surface& s, const ResultPaint& c, const dao::Recordset& ev, double x, double y, int16_t classFilter)
{
    s.setFontSize(9);
    // The upper and lower record kinds come from the meet's options, and the two lines are printed
    // 5 units apart at 9 point. classFilter is passed through unchanged, and the heat sheet passes
    // 0.
    printAt(s, x, y, funRecordLine(ev, c.game, c.game.iOpt[records::optNewRecUpper], classFilter, LongRecordName::Whole));
    printAt(s, x, y + 5, funRecordLine(ev, c.game, c.game.iOpt[records::optNewRecLower], classFilter, LongRecordName::Whole));
}

void rule(prn::Surface& s, double x, double y, int width)
{
    s.setDrawWidth(width);
    s.setDrawStyle(0);
    // The rule is 194 units long, the full width of the columns. The pen width is 4 under the
    // title block and 1 under the heads.
    s.Line(x, y, x + 194, y);
}

} // namespace

void SetHeader_Shu(ResultPaint& c, const dao::Recordset& ev, prn::Surface& s, int16_t x0, int16_t y0,
                   const ShuHeader& h)
{
    try {
        SubDrawTitleBand(s, c.game, h.fontName, x0, y0, h.page, QStringLiteral("種目別競技結果"));
        s.setFontSize(11);
        printAt(s, x0 + 14, y0 + 24, funEventNoText(ev, c.game));
        SubDrawEventWords(s, ev, x0, y0 + 24);
        // lYosenUID points to the earlier round of this event, and 0 means there is none. That
        // round's event number is printed only when the meet's start-list option is 1.
        const int32_t earlier = longOf(ev.Value(QStringLiteral("lYosenUID")));
        if (c.game.iStartListPrint == 1 && earlier != 0)
            printAt(s, x0 + 14, y0 + 29,
                    QStringLiteral("予選№：") + funRight(QString::number(mdlReport::funRefKyogiNo(earlier)), 4));
        if (h.classMode)
            printAt(s, x0 + 56, y0 + 29,
                    !vb::Trim(h.className).isEmpty() ? h.className : textOf(ev.Value(QStringLiteral("クラス名称"))));
        recordLines(s, c, ev, x0 + 157, y0 + 24, h.classFilter);

        s.setFontBold(false);
        rule(s, x0, y0 + 35, 4);
        // An event whose iTable reads 2 after trimming is a relay; relays get team heads instead
        // of swimmer heads.
        const bool relay = vb::Trim(textOf(ev.Value(QStringLiteral("iTable")))) == QLatin1String("2");
        const double y = y0 + 36;
        const int16_t gakko = c.optGakko();
        heads(s, x0, y, {{1, "順位", 11}, {13, "組/水", 10}, {26, dantaiHead(c), 11}});
        if (!relay) {
            heads(s, x0, y,
                  {{40, "氏名", 11}, {65, "所属名", 11},
                   {92, h.birthMode == 0 ? "生年月日" : nullptr, 11}, {93, h.birthMode == 1 ? "生年" : nullptr, 11},
                   {110, gakko == 1 || gakko == 2 ? "学年" : gakko == 3 ? "年齢" : nullptr, 11},
                   {120, vb::Trim(textOf(ev.Value(QStringLiteral("距離")))) == QLatin1String("1500m") ? "  800m   " : nullptr, 11},
                   {146, "記録", 11}});
        } else if (!h.relayReadingHeads) {
            heads(s, x0, y,
                  {{40, "チーム名", 11}, {69, "(第１泳者        )", 11}, {108, gakko == 3 ? " 年齢 " : nullptr, 11},
                   {110, gakko == 1 || gakko == 2 ? "学種" : nullptr, 11}, {122, "(第１泳者)", 11}, {148, "記録", 11}});
        } else {
            // The lap sheet's relay heads are set at 10 point and shifted left, so the ヨミガナ head
            // fits in the same width.
            heads(s, x0, y,
                  {{40, "チーム名", 11}, {70, "(ヨミガナ      )", 10}, {99, gakko == 3 ? " 年齢 " : nullptr, 10},
                   {103, gakko == 1 || gakko == 2 ? "学種" : nullptr, 10}, {113, "(第１泳者)", 10}, {143, "記録", 10}});
        }

        bool lapHeads = false;
        // Lap heads need lap mode 1 and an optLap other than 3. interval and distance are local
        // copies of the loaded lap settings. They are passed to SubLapLayout only when optLap is 1
        // or 2 or a lap count is set, and the heads then use that interval.
        if (c.gintLapMode == 1 && c.optLap() != 3) {
            lapHeads = true;
            int16_t interval = c.lap.gintLapInterval, distance = c.lap.gintLapDistance;
            if (c.optLap() == 1 || c.optLap() == 2 || c.lap.gintLapCount != 0)
                SubLapLayout(ev, c, interval, c.lap.gintLapCount, distance);
            SubDrawLapHeads(c, s, x0, y0 + 42, relay, interval);
        }
        // The closing rule moves down from 40 to 47 when the lap-head line was drawn at 42.
        rule(s, x0, y0 + (lapHeads ? 47 : 40), 1);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("SetHeader_Shu"), e);
    }
}

void funRpt030502HDR(ResultPaint& c, const dao::Recordset& ev, prn::Surface& s, int16_t x, int16_t& y, int32_t page,
                     int16_t kind, int32_t heat, const QString& fontName)
{
    try {
        SubDrawTitleBand(s, c.game, fontName, x, y, page, QStringLiteral("組別競技結果"));
        s.setFontSize(11);
        printAt(s, x + 14, y + 24, funEventNoText(ev, c.game));
        printAt(s, x + 21, y + 29, QStringLiteral("組 : ") + funRight(QString::number(heat), 4));
        SubDrawEventWords(s, ev, x, y + 24);
        if (c.game.クラス分け) {
            // With classes on, the class name is looked up by the event's クラス番号. A number with no
            // matching row prints no name.
            dao::Recordset cls = gdbMeet.OpenRecordset(QStringLiteral("SELECT クラス名称 FROM クラス WHERE 番号 = ?"),
                                                       dao::dbOpenForwardOnly,
                                                       dao::Params{longOf(ev.Value(QStringLiteral("クラス番号")))});
            if (!cls.IsEOF()) printAt(s, x + 56, y + 29, textOf(cls.Value(0)));
        }
        recordLines(s, c, ev, x + 157, y + 24, 0);

        // Bold is turned on only around each rule and turned off again before any text is drawn.
        s.setFontBold(true);
        rule(s, x, y + 35, 4);
        s.setFontBold(false);
        const double hy = y + 36;
        const int16_t gakko = c.optGakko();
        heads(s, x, hy, {{1, "コース", 9}, {13, "順位", 11}, {24, dantaiHead(c), 10}});
        // Kind 2 gets the team heads; any other kind gets the swimmer heads.
        if (kind != 2) {
            heads(s, x, hy,
                  {{38, "氏名", 11}, {66, "所属名", 11},
                   {95, gakko == 1 || gakko == 2 ? "学年" : gakko == 3 ? "年齢" : nullptr, 11},
                   {118, vb::Trim(textOf(ev.Value(QStringLiteral("距離")))) == QLatin1String("1500m") ? "   800m  " : nullptr, 11},
                   {164, "記録", 11}});
        } else {
            heads(s, x, hy,
                  {{38, "チーム名", 10}, {96, gakko == 3 ? " 年齢 " : nullptr, 10},
                   {112, gakko != 3 && gakko != 4 ? "学種" : nullptr, 10}, {130, "第１泳者", 10}, {168, "記録", 10}});
        }
        s.setFontSize(9);
        // Here the lap heads depend on optLap 1 or 2 alone, whatever the lap mode. The closing
        // rule stays at y + 47 even when no lap heads were drawn.
        if (c.optLap() == 1 || c.optLap() == 2) {
            SubLapLayout(ev, c);
            SubDrawLapHeads(c, s, x, y + 42, kind == 2, c.lap.gintLapInterval);
        }
        s.setFontBold(true);
        rule(s, x, y + 47, 1);
        s.setFontBold(false);
        s.setFontSize(9);
        y = int16_t(y + 51);
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("funRpt030502HDR"), e);
    }
}

} // namespace reports::results
