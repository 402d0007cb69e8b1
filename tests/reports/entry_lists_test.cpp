// The participants lists, the entry counts and the deck-seeding sheet: the
// blocks, page breaks, headers and columns on the recording surface over
// small meets made for each case, the counts against the meet itself, and
// the sample meet end to end through the print driver into a PDF.
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/programmelist.h"
#include "core/db/meetdb.h"
#include "platform/print/backends.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"
#include "reports/entry_lists/entrylists.h"
#include "reports/mdlreport.h"
#include "support/meetfixture.h"
#include "support/selectedevents.h"
#include "support/samplemeet.h"
#include "support/stubmain.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <map>

using namespace mdlReport;

namespace {


QStringList textsAt(const prn::DrawnPage& page, double y)
{
    std::vector<const prn::DrawnText*> on;
    for (const auto& t : page.texts)
        if (std::abs(t.y - y) < 0.01) on.push_back(&t);
    std::stable_sort(on.begin(), on.end(), [](auto* a, auto* b) { return a->x < b->x; });
    QStringList out;
    for (auto* t : on) out << t->text;
    return out;
}

// A name as the lists print it: blank-filled to 20 Shift-JIS bytes.
QString bytes20(const QString& t)
{
    return t + QString(20 - int(cp932::byteLength(t)), QLatin1Char(' '));
}

const prn::DrawnText* find(const prn::DrawnPage& page, const QString& t)
{
    for (const auto& d : page.texts)
        if (d.text == t) return &d;
    return nullptr;
}

struct Rendered {
    int32_t pages = 0;
    std::unique_ptr<prn::RecordingSurface> surface;
    const std::vector<prn::DrawnPage>& drawn() const { return surface->pages(); }
};

Rendered render(const Renderer& fn, int32_t first = 1, int32_t last = 9999, bool printer = true)
{
    Rendered r;
    r.surface = std::make_unique<prn::RecordingSurface>(printer);
    RenderArgs a{*r.surface, first, last, false, gRpt(), 1, 0, 0, std::nullopt};
    r.pages = fn(a);
    return r;
}

class EntryLists : public MeetFixture {
protected:
    void SetUp() override
    {
        MeetFixture::SetUp();
        saved = glngMainForm;
        glngMainForm = &main;
        gRpt() = ReportRequest{};
        setFooterDate(QDate(2026, 7, 25));
        reports::entry_lists::registerRenderers();
        // 8 lanes in heats and timed finals; class division off; every
        // column of the rows printed.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 使用水路予選 = 8, 使用水路タイム決勝 = 8, クラス分け = 0,"
                                  " 団体名 = 3, 学校 = 1, 選手使用所属 = 2, 大会名印刷 = 1, 新記録上段 = 0, 新記録下段 = 0"));
    }
    void TearDown() override
    {
        delete list;
        glngMainForm = saved;
        setFooterDate(QDate());
        gRpt() = ReportRequest{};
        MeetFixture::TearDown();
    }
    void select(const QStringList& uids)
    {
        delete list;
        list = new SelectedEvents(uids);
        forms::showWidget(list, QStringLiteral("frmKSetGame"), false);
    }
    void addTeam(int no, const QString& name, const QString& stroke, const QString& distance, const QString& time,
                 int sex = 1, QVariant withdrawn = 0)
    {
        meet->insert(QStringLiteral("チームマスター"),
                     {{QStringLiteral("チーム番号"), no}, {QStringLiteral("チーム名"), name}, {QStringLiteral("性別"), sex},
                      {QStringLiteral("種目"), stroke}, {QStringLiteral("距離"), distance},
                      {QStringLiteral("エントリータイム"), time}, {QStringLiteral("クラス番号"), 0},
                      {QStringLiteral("不参加"), withdrawn}, {QStringLiteral("学校"), QStringLiteral("高校")}});
    }
    StubMainForm main;
    IMainForm* saved = nullptr;
    SelectedEvents* list = nullptr;
    ui::MsgBoxScript boxes;
};

} // namespace

TEST_F(EntryLists, SelectedEventsListTheirTeamsAndSwimmersInBlocksOfFiftyRows)
{
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"));
    meet->addEvent(2, 2, 1, QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral("タイム決勝"));
    meet->addEvent(3, 3, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("決勝"));
    // 53 entries of the heats, one withdrawn with -1 and one with 1; a Null
    // takes part: 51 rows. Entry times from 26.00 up, the first one marked
    // in its eighth character.
    for (int n = 1; n <= 53; ++n) {
        meet->addSwimmer(n, QStringLiteral("選手%1").arg(n));
        meet->addEntry(n, QStringLiteral("自由形"), QStringLiteral("50m"),
                       n == 1 ? QStringLiteral("   26.0#") : samplemeet::timeText(2600 + n));
    }
    meet->exec(QStringLiteral("UPDATE エントリー SET 不参加 = -1 WHERE 選手番号 = 10"));
    meet->exec(QStringLiteral("UPDATE エントリー SET 不参加 = 1 WHERE 選手番号 = 11"));
    meet->exec(QStringLiteral("UPDATE エントリー SET 不参加 = Null WHERE 選手番号 = 12"));
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 主所属 = 4, 所属名称２ = '第二所属高', 学校 = '中学', 学年 = 2"
                              " WHERE 選手番号 = 2"));
    addTeam(7, QStringLiteral("チームB"), QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral(" 2:00.00"));
    addTeam(5, QStringLiteral("チームA"), QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral(" 1:50.00"));
    meet->addEntry(3, QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral(" 1:59.00"));

    select({QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")});
    gRpt().glngRptOpt[1] = 2;   // teams and swimmers
    const Rendered r = render(reports::entry_lists::funRpt030300);
    // Event 1: 50 swimmers on page 1 and one on page 2; event 2: its teams,
    // then its one swimmer; the final is left out.
    ASSERT_EQ(r.pages, 4);
    ASSERT_EQ(r.drawn().size(), 4u);
    EXPECT_TRUE(find(r.drawn()[0], QStringLiteral("ｴﾝﾄﾘｰ数: 51")));
    EXPECT_TRUE(find(r.drawn()[1], QStringLiteral("ｴﾝﾄﾘｰ数: 51")));
    // Row 1: number, swimmer number, the name as 20 bytes, no affiliation
    // (the slot's name is not stored), the marked time with "#" as "0".
    EXPECT_EQ(textsAt(r.drawn()[0], 64), (QStringList{QStringLiteral("  1"), QStringLiteral("    1"),
                                                       bytes20(QStringLiteral("選手1")), QStringLiteral("   26.00")}));
    const QStringList second = textsAt(r.drawn()[0], 68);
    EXPECT_TRUE(second.contains(bytes20(QStringLiteral("第二所属高")))) << second.join('|').toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("中学(2年)")));
    // Row 51 is numbered 51 on line 1 of the block's second page, whose
    // header has its own entry count.
    EXPECT_EQ(textsAt(r.drawn()[1], 64).value(0), QStringLiteral(" 51"));
    // Withdrawn entries (-1 and 1) are left out; a Null takes part, once.
    std::map<QString, int> names;
    for (const auto& page : {r.drawn()[0], r.drawn()[1]})
        for (const auto& t : page.texts) ++names[t.text];
    EXPECT_EQ(names[bytes20(QStringLiteral("選手10"))], 0);
    EXPECT_EQ(names[bytes20(QStringLiteral("選手11"))], 0);
    EXPECT_EQ(names[bytes20(QStringLiteral("選手12"))], 1);
    // The relay's teams, fastest first, under the team headings; then its
    // swimmer, without an entry time.
    EXPECT_TRUE(find(r.drawn()[2], QStringLiteral("チーム名")));
    EXPECT_EQ(textsAt(r.drawn()[2], 64).value(2), QStringLiteral("チームA"));
    EXPECT_EQ(textsAt(r.drawn()[2], 68).value(2), QStringLiteral("チームB"));
    EXPECT_TRUE(find(r.drawn()[3], QStringLiteral("氏　名")));
    EXPECT_FALSE(find(r.drawn()[3], QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑ")));
    EXPECT_FALSE(textsAt(r.drawn()[3], 64).contains(QStringLiteral(" 1:59.00")));
    // Preview page 2 alone is printed page 2.
    const Rendered one = render(reports::entry_lists::funRpt030300, 2, 2, false);
    ASSERT_EQ(one.drawn().size(), 1u);
    EXPECT_EQ(one.drawn()[0].allTexts(), r.drawn()[1].allTexts());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(EntryLists, NamesAreCutToWhatTheirColumnsHold)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 団体名 = 2"));
    meet->insert(QStringLiteral("団体"), {{"団体番号", 1}, {"団体名", "第2地区水泳連盟"}});
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"));
    meet->addEvent(2, 2, 1, QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral("タイム決勝"));
    meet->addSwimmer(1, QStringLiteral("選手1"));
    meet->addEntry(1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("   30.00"));
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 団体番号 = 1"));
    addTeam(5, QStringLiteral("国際オリンピック記念青少年総合高"), QStringLiteral("リレー"), QStringLiteral("200m"),
            QStringLiteral(" 1:50.00"));
    meet->exec(QStringLiteral("UPDATE チームマスター SET 加盟団体番号 = 1"));
    select({QStringLiteral("1"), QStringLiteral("2")});
    gRpt().glngRptOpt[1] = 2;   // teams and swimmers
    const Rendered r = render(reports::entry_lists::funRpt030300);
    ASSERT_EQ(r.drawn().size(), 2u);
    // the swimmer's organisation: 16 mm before the name, nine bytes at 9 points
    const QStringList swimmer = textsAt(r.drawn()[0], 64);
    EXPECT_TRUE(swimmer.contains(QStringLiteral("第2地区水"))) << swimmer.join('|').toStdString();
    // the team's: 15 mm, eight bytes; the team name has 78 mm and prints whole
    const QStringList team = textsAt(r.drawn()[1], 64);
    EXPECT_TRUE(team.contains(QStringLiteral("第2地区"))) << team.join('|').toStdString();
    EXPECT_TRUE(team.contains(QStringLiteral("国際オリンピック記念青少年総合高"))) << team.join('|').toStdString();
}

TEST_F(EntryLists, RelayScopeAndRoundsChooseTheBlocks)
{
    meet->addEvent(2, 2, 1, QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral("タイム決勝"));
    meet->addEvent(3, 3, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("決勝"));
    meet->addSwimmer(1, QStringLiteral("泳者"));
    meet->addEntry(1, QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral(" 1:59.00"));
    meet->addEntry(1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("   30.00"));
    addTeam(5, QStringLiteral("チームA"), QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral(" 1:50.00"));
    select({QStringLiteral("2")});
    const struct {
        int scope;
        int pages;
        bool teamsFirst;
    } cases[] = {{0, 1, true}, {1, 1, false}, {2, 2, true}};
    for (const auto& c : cases) {
        gRpt().glngRptOpt[1] = c.scope;
        const Rendered r = render(reports::entry_lists::funRpt030300);
        EXPECT_EQ(r.pages, c.pages) << c.scope;
        ASSERT_FALSE(r.drawn().empty());
        EXPECT_EQ(bool(find(r.drawn()[0], QStringLiteral("チーム名"))), c.teamsFirst) << c.scope;
    }
    // Only a final selected: nothing to list.
    select({QStringLiteral("3")});
    boxes.answer(ui::vbOK);
    EXPECT_EQ(render(reports::entry_lists::funRpt030300).pages, 0);
    ASSERT_EQ(boxes.prompts().size(), 1);
    EXPECT_EQ(boxes.prompts()[0], QStringLiteral("該当ﾃﾞｰﾀがありません。 funRpt030300"));
}

TEST_F(EntryLists, EveryEnteredEventIsListedAndCountedWithoutTouchingTheMeet)
{
    const auto schemaObjects = [&] { return meet->scalar(QStringLiteral("SELECT Count(*) FROM sqlite_master")); };
    const QVariant before = schemaObjects();
    // Groups come from the entries themselves, no programme needed: men's
    // 50 free (stroke stored with and without a trailing blank, one group),
    // men's back, women's free; then the relay teams.
    for (int n = 1; n <= 4; ++n) meet->addSwimmer(n, QStringLiteral("選手%1").arg(n), n == 4 ? 2 : 1);
    meet->addEntry(1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("   30.00"));
    meet->addEntry(2, QStringLiteral("自由形 "), QStringLiteral("50m"), QStringLiteral("   31.00"));
    meet->addEntry(3, QStringLiteral("背泳ぎ"), QStringLiteral("50m"), QStringLiteral("   35.00"));
    meet->addEntry(4, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("   33.00"), 2);
    meet->exec(QStringLiteral("UPDATE エントリー SET 不参加 = -1 WHERE 選手番号 = 3"));
    // A swimmer entered for the relay stroke forms a swimmer group.
    meet->addEntry(1, QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral(" 1:59.00"));
    addTeam(5, QStringLiteral("チームA"), QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral(" 1:50.00"));
    addTeam(6, QStringLiteral("チームB"), QStringLiteral("リレー"), QStringLiteral("200m"), QStringLiteral(" 1:55.00"), 1, -1);
    // Two rounds of men's 50 free: the earlier event names the group.
    meet->addEvent(20, 7, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("タイム決勝"));
    meet->addEvent(21, 3, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"));

    gRpt().glngRptOpt[0] = 1;
    gRpt().glngRptOpt[1] = 1;   // the relay scope plays no part here
    const Rendered all = render(reports::entry_lists::funRpt030300);
    // Men's free (2 swimmers), the relay's swimmer, women's free, then the
    // relay's team: the back stroke's only entry is withdrawn, so its group
    // takes no page. The headings follow the block, not the stroke.
    ASSERT_EQ(all.pages, 4);
    EXPECT_TRUE(find(all.drawn()[0], QStringLiteral("ｴﾝﾄﾘｰ数: 2")));
    EXPECT_TRUE(find(all.drawn()[0], QStringLiteral("競技№：   3")));
    EXPECT_TRUE(find(all.drawn()[0], QStringLiteral("予選")));
    EXPECT_TRUE(find(all.drawn()[1], QStringLiteral("リレー")));
    EXPECT_TRUE(find(all.drawn()[1], QStringLiteral("氏　名")));
    EXPECT_FALSE(find(all.drawn()[1], QStringLiteral("チーム名")));
    EXPECT_TRUE(find(all.drawn()[2], QStringLiteral("女子")));
    EXPECT_TRUE(find(all.drawn()[3], QStringLiteral("チーム名")));
    EXPECT_TRUE(find(all.drawn()[3], QStringLiteral("ｴﾝﾄﾘｰ数: 1")));

    gRpt().glngRptOpt[2] = 1;
    const Rendered counts = render(reports::entry_lists::funRpt030300);
    ASSERT_EQ(counts.pages, 1);
    // One line per group, withdrawn ones keeping their line with 0; the
    // columns at the same byte positions as the heading's.
    QStringList lines;
    for (double y = 64; y <= 80; y += 4) lines << textsAt(counts.drawn()[0], y).value(0);
    EXPECT_EQ(lines[0], QStringLiteral("   男子 自由形          50m     ") + QStringLiteral("   2 名"));
    EXPECT_EQ(lines[1], QStringLiteral("   男子 背泳ぎ          50m     ") + QStringLiteral("   0 名"));
    EXPECT_EQ(lines[2], QStringLiteral("   男子 リレー          200m    ") + QStringLiteral("   1 名"));
    EXPECT_EQ(lines[3], QStringLiteral("   女子 自由形          50m     ") + QStringLiteral("   1 名"));
    EXPECT_EQ(lines[4], QStringLiteral("   男子 リレー          200m    ") + QStringLiteral("   1 ﾁｰﾑ"));
    EXPECT_EQ(textsAt(counts.drawn()[0], 56).value(0), QStringLiteral("   性別 種目            距離    エントリー数"));
    EXPECT_EQ(schemaObjects(), before) << "the lists stored something in the meet";
}

TEST_F(EntryLists, DeckSeedingCutsHeatsOfTheRoundsLanesAndPagesOnHeatBoundaries)
{
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"), QStringLiteral("予選"));
    for (int n = 1; n <= 49; ++n) {
        meet->addSwimmer(n, QStringLiteral("選手%1").arg(n));
        meet->addEntry(n, QStringLiteral("自由形"), QStringLiteral("50m"), samplemeet::timeText(2600 + n));
    }
    select({QStringLiteral("1")});
    const Rendered r = render(reports::entry_lists::funRpt030400);
    // 8 lanes: 6 heat boxes of 10 lines a page, 48 entrants; entrant 49
    // opens page 2 at the top with heat 7's box.
    ASSERT_EQ(r.pages, 2);
    EXPECT_TRUE(find(r.drawn()[0], QStringLiteral("6組")));
    const prn::DrawnText* h7 = find(r.drawn()[1], QStringLiteral("7組"));
    ASSERT_TRUE(h7);
    EXPECT_DOUBLE_EQ(h7->y, 34.0);
    EXPECT_EQ(textsAt(r.drawn()[1], 38).value(0), QStringLiteral("  49"));
    // Every heat box has all eight lane lines, also the last one's.
    int lanes = 0;
    for (const auto& t : r.drawn()[1].texts) lanes += t.text.endsWith(QLatin1Char('.')) && t.x < 120;
    EXPECT_EQ(lanes, 8);
    // A round set to no lanes seeds one entrant a heat instead of dividing by zero.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 使用水路予選 = 0"));
    const Rendered zero = render(reports::entry_lists::funRpt030400);
    EXPECT_EQ(zero.pages, 3);   // 20 one-lane heats a page
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('\n').toStdString();
}

// ---- the sample meet, end to end ----

namespace {

class SampleEntryLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        testProgramDir();
        savedAppPath = gstrAppPath;
        QString error;
        ASSERT_TRUE(samplemeet::makeSampleMeet(dir.path(), 1, {}, nullptr, &error)) << error.toStdString();
        gstrAppPath = dir.path();
        saved = glngMainForm;
        glngMainForm = &main;
        gRpt() = ReportRequest{};
        reports::entry_lists::registerRenderers();
    }
    void TearDown() override
    {
        delete list;
        glngMainForm = saved;
        prn::setPrinterFactory({});
        gdbMeet.Close();
        gstrAppPath = savedAppPath;
        gRpt() = ReportRequest{};
    }
    QStringList pdfPages(const QString& id)
    {
        const QString path = dir.filePath(id + QStringLiteral(".pdf"));
        gRpt().gstrRptID = id;
        prn::setPrinterFactory([path] { return std::make_unique<prn::PdfSurface>(path); });
        SubPrint();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    }
    QTemporaryDir dir;
    QString savedAppPath;
    StubMainForm main;
    IMainForm* saved = nullptr;
    SelectedEvents* list = nullptr;
};

} // namespace

TEST_F(SampleEntryLists, CountsEqualTheMeetsAndEveryListPrintsToPdf)
{
    ui::MsgBoxScript boxes;
    // The entry counts, read back from the PDF, against a count over the meet.
    gRpt().glngRptOpt[0] = 1;
    gRpt().glngRptOpt[2] = 1;
    const QStringList countPages = pdfPages(QStringLiteral("Rpt030300"));
    ASSERT_FALSE(countPages.isEmpty());
    std::map<QString, int> printed;
    // The sample meet divides by class: a class column stands before the count.
    const QRegularExpression line(
        QStringLiteral("^\\s*(男子|女子|混合)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\d+) (名|ﾁｰﾑ)\\s*$"));
    for (const QString& page : countPages)
        for (const QString& l : page.split(QLatin1Char('\n'))) {
            const auto m = line.match(l);
            if (m.hasMatch())
                printed[m.captured(1) + m.captured(2) + m.captured(3) + m.captured(4) + m.captured(6)] += m.captured(5).toInt();
        }
    std::map<QString, int> counted;
    for (const auto& [table, unit] : {std::pair{QStringLiteral("エントリー"), QStringLiteral("名")},
                                      std::pair{QStringLiteral("チームマスター"), QStringLiteral("ﾁｰﾑ")}}) {
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT e.性別, Trim(e.種目), e.距離, c.クラス名称, Sum(CASE WHEN IFNULL(e.不参加,0) = 0 THEN 1 ELSE 0 END)"
                           " FROM ")
                + table + QStringLiteral(" AS e LEFT JOIN クラス AS c ON e.クラス番号 = c.番号 GROUP BY e.性別, Trim(e.種目), e.距離, e.クラス番号"),
            dao::dbOpenForwardOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int sex = rs.Value(0).toInt();
            const QString word = sex == 1 ? QStringLiteral("男子") : sex == 2 ? QStringLiteral("女子") : QStringLiteral("混合");
            counted[word + rs.Value(1).toString().trimmed() + rs.Value(2).toString().trimmed()
                    + rs.Value(3).toString().trimmed() + unit] += rs.Value(4).toInt();
        }
    }
    EXPECT_EQ(printed, counted);

    // Every entered event's participants, and the two lists of a selected
    // event: the deck-seeding sheet names each of its entrants once.
    gRpt().glngRptOpt[2] = 0;
    const QStringList allPages = pdfPages(QStringLiteral("Rpt030300"));
    EXPECT_GT(allPages.size(), countPages.size());
    dao::Recordset ev = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT UID, 性別, 種目, 距離, クラス番号 FROM プログラム WHERE 予決 = '予選' ORDER BY 競技番号"),
        dao::dbOpenForwardOnly);
    ASSERT_FALSE(ev.IsEOF());
    list = new SelectedEvents({ev.Value(0).toString()});
    forms::showWidget(list, QStringLiteral("frmKSetGame"), false);
    dao::Recordset who = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 選手番号 FROM エントリー WHERE 性別 = ? AND RTrim(種目) = RTrim(?) AND 距離 = ?"
                       " AND クラス番号 = ? AND IFNULL(不参加,0) = 0"),
        dao::dbOpenForwardOnly, dao::Params{ev.Value(1), ev.Value(2), ev.Value(3), ev.Value(4)});
    std::map<int, int> expected;
    for (; !who.IsEOF(); who.MoveNext()) expected[who.Value(0).toInt()] = 1;
    ASSERT_FALSE(expected.empty());
    const QStringList deck = pdfPages(QStringLiteral("Rpt030400"));
    std::map<int, int> seen;
    const QRegularExpression entrant(QStringLiteral("^\\s*\\d+\\s+(\\d+)\\s+\\S"));
    for (const QString& page : deck)
        for (const QString& l : page.split(QLatin1Char('\n'))) {
            const auto m = entrant.match(l);
            if (m.hasMatch()) ++seen[m.captured(1).toInt()];
        }
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('\n').toStdString();
}
