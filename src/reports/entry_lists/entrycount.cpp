// The entry-count list "エントリー人数一覧": one line per group of entered
// events (individual groups first, then relay groups), the entries or teams
// taking part, 50 lines a page.
#include "core/records/codewords.h"
#include "core/records/lookups.h"
#include "core/text/bytetext.h"
#include "core/text/values.h"
#include "reports/common/pages.h"
#include "reports/common/resultrows.h"
#include "reports/common/resultheads.h"
#include "reports/entry_lists/entryparts.h"
#include "reports/entry_lists/entrylists.h"

namespace reports::entry_lists {

using common::printAt;
using common::rAlign;
using common::str;
using mdlReport::RenderArgs;

namespace {

// Lines a page, and the page's left edge, top and header depth that every position below is offset
// from.
constexpr int kLinesPerPage = 50;
constexpr double kX = 15, kTop = 15, kDepth = 45;

// A line's columns stand at tab stops every 8 bytes, so the heading and the
// lines line up in the fixed-pitch font whatever a column holds.
QString expandTabs(const QString& line)
{
    // Walks the line keeping the byte column; a tab pads with spaces to the next multiple of 8, so
    // at byte 5 it adds 3 spaces and at byte 8 a full 8.
    QString out;
    int bytes = 0;
    for (const QChar c : line) {
        if (c == u'\t') {
            const int to = (bytes / 8 + 1) * 8;
            out += QString(to - bytes, u' ');
            bytes = to;
        } else {
            out += c;
            // Each other character advances the column by its byte length, which matches its
            // printed width in the fixed-pitch faces.
            bytes += LenByte(QString(c));
        }
    }
    return out;
}

// One printed line: an entered group, whether it counts relay teams, and its count.
struct Line {
    Group group;
    bool teams = false;
    int32_t count = 0;
};

// Sex word, stroke cut to 14 bytes, distance padded to 5 bytes, the class name when the meet
// splits by class, then the count right-aligned in 4 with "名" or "ﾁｰﾑ", joined by tabs for
// expandTabs.
QString lineText(const Line& l, bool classes)
{
    QString t = QStringLiteral("   ") + records::funMojiOut(QStringLiteral("性別"), l.group.sex) + QLatin1Char('\t')
                + fixedBytes(l.group.stroke, 14) + QLatin1Char('\t') + padBytes(str(l.group.distance), 5) + QLatin1Char('\t');
    if (classes) t += records::funClassName(int16_t(common::num(l.group.classNo))) + QLatin1Char('\t');
    t += rAlign(QString::number(l.count), 4) + (l.teams ? QStringLiteral(" ﾁｰﾑ") : QStringLiteral(" 名"));
    return expandTabs(t);
}

// Meet lines, title and page number, a thick rule at 39 and a thin one at 45 under the tab-aligned
// heading, and the footer below the 50 lines.
void drawHeader(prn::Surface& s, const RenderArgs& a, const records::typGameSetting& game, int32_t page)
{
    common::header(QStringLiteral("funRpt030300ALLCountHDR"), [&] {
        s.setFontName(a.req.gstrFontName1);
        s.setFontSize(10);
        common::SubDrawMeetLines(s, game, kX + 6, kTop);
        s.setFontSize(20);
        printAt(s, kX + 64, kTop + 15, QStringLiteral("エントリー人数一覧"));
        s.setFontSize(9);
        printAt(s, kX + 170, kTop + 4, QStringLiteral("Page") + rAlign(QString::number(page), 4));
        s.setDrawStyle(0);
        s.setDrawWidth(4);
        s.Line(kX, kTop + 39, kX + 190, kTop + 39);
        s.setDrawWidth(1);
        s.Line(kX, kTop + kDepth, kX + 190, kTop + kDepth);
        s.setFontSize(10);
        QString h = QStringLiteral("   性別\t") + padBytes(QStringLiteral("種目"), 14) + QLatin1Char('\t')
                    + padBytes(QStringLiteral("距離"), 5) + QLatin1Char('\t');
        if (game.クラス分け) h += padBytes(QStringLiteral("クラス"), 20) + QLatin1Char('\t');
        printAt(s, kX + 15, kTop + 41, expandTabs(h + QStringLiteral("エントリー数")));
        mdlReport::SubDrawFOT(s, int32_t(kX), int32_t(kTop + kDepth + 208), 190, int32_t(kX + 119));
        return 0.0;
    });
}

} // namespace

// Gathers every individual group and then every relay group with its count, and prints them 50 to
// a page; returns 0 when the settings cannot be read.
int32_t funRpt030300ALLCount(RenderArgs& a)
{
    return common::guarded(QStringLiteral("funRpt030300ALLCount"), [&]() -> int32_t {
        records::typGameSetting game;
        if (!records::funGetGameSetting(game)) return 0;
        const bool classes = game.クラス分け;
        std::vector<Line> lines;
        for (bool teams : {false, true})
            for (const Group& g : enteredGroups(classes, teams)) lines.push_back({g, teams, g.count});
        return common::drawPages(a, common::pagesOf(int32_t(lines.size()), kLinesPerPage), QStringLiteral("funRpt030300"),
                                 [&](int32_t page) {
            prn::Surface& s = a.target;
            drawHeader(s, a, game, page);
            s.setFontName(a.req.gstrFontName2);
            s.setDrawStyle(0);
            s.setDrawWidth(1);
            const int32_t from = (page - 1) * kLinesPerPage;
            for (int32_t j = from; j < int32_t(lines.size()) && j < from + kLinesPerPage; ++j) {
                // The first line of a page sits at kTop + kDepth + 4 = 64, and the 50th at 260,
                // above the footer drawn at 268.
                const double y = kTop + kDepth + 4.0 * (j - from + 1);
                s.setFontSize(10);
                printAt(s, kX + 15, y, lineText(lines[size_t(j)], classes));
                // A rule under every tenth line guides the eye across.
                if ((j + 1) % 10 == 0) s.Line(kX, y + 3.6, kX + 190, y + 3.6);
            }
        });
    });
}

} // namespace reports::entry_lists
