// The achievers of the sample meet, end to end: standard records set from
// its results (one equal to a result, one beaten only by a disqualified
// swim), the window's run and print, and the VEKSYS files read back by their
// layouts against a direct comparison of every result with its standard.
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "exchange/achievers/frmDataStd.h"
#include "exchange/registerexchange.h"
#include "platform/print/backends.h"
#include "platform/text/cp932.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/msgbox.h"
#include "reports/achievers/achievers.h"
#include "support/meetfixture.h"
#include "support/samplemeet.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <tuple>

namespace {

// Hundredths of a time text "m:ss.hh" or "ss.hh"; -1 for none.
int hundredths(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QStringLiteral("99:99.99"))
        return -1;
    const int colon = t.indexOf(u':');
    const int minutes = colon < 0 ? 0 : t.left(colon).toInt();
    const QString rest = colon < 0 ? t : t.mid(colon + 1);
    const QStringList parts = rest.split(u'.');
    return minutes * 6000 + parts.value(0).toInt() * 100 + parts.value(1).toInt();
}

// The exchange codes as the files carry them.
const std::map<QString, QString> kStroke = {{"自由形", "1"}, {"背泳ぎ", "2"}, {"平泳ぎ", "3"}, {"バタフライ", "4"},
                                            {"個人メドレー", "5"}, {"リレー", "6"}, {"メドレーリレー", "7"}};
// SWENT.TXT byte 15 and SWTEAM.TXT bytes 158-162 name distances differently.
const std::map<QString, QString> kEntDistance = {{"25m", "1"}, {"50m", "2"}, {"100m", "3"}, {"200m", "4"},
                                                 {"300m", "5"}, {"400m", "6"}, {"800m", "7"}, {"1500m", "8"}};
const std::map<QString, QString> kTeamDistance = {{"25m", "1"}, {"50m", "2"}, {"100m", "3"}, {"200m", "4"},
                                                  {"400m", "5"}, {"800m", "6"}, {"1500m", "7"}, {"300m", "8"}};

using Event = std::tuple<QString, QString, QString>;   // stroke, distance (metres text), class
struct Best {
    int time = -1;
    QString text;
};
void keep(std::map<Event, Best>& events, const Event& e, int t, const QString& text)
{
    Best& b = events[e];
    if (b.time < 0 || t < b.time)
        b = {t, text};
}

// The fields of a record by 1-based byte position, decoded.
QString bytes(const QByteArray& record, int pos, int width) { return cp932::decode(record.mid(pos - 1, width)); }

std::vector<QByteArray> records(const QString& path, int length)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray all = f.readAll();
    EXPECT_EQ(all.size() % length, 0) << path.toStdString();
    std::vector<QByteArray> out;
    for (int i = 0; i + length <= all.size(); i += length) {
        EXPECT_EQ(all.mid(i + length - 2, 2), QByteArray("\r\n"));
        out.push_back(all.mid(i, length - 2));
    }
    return out;
}

// A printer that hands over what it drew when the document ends.
class KeptPrinter : public prn::RecordingSurface {
public:
    explicit KeptPrinter(std::vector<prn::DrawnPage>* keep) : m_keep(keep) {}

protected:
    void endDocument() override
    {
        prn::RecordingSurface::endDocument();
        *m_keep = pages();
    }

private:
    std::vector<prn::DrawnPage>* m_keep;
};

class AchieversOnSample : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        samplemeet::Options o;
        o.swimmers = 600;
        o.affiliations = 40;
        QString error;
        ASSERT_TRUE(samplemeet::fill(samplemeet::build(o), &error)) << error.toStdString();
        ASSERT_TRUE(out.isValid());
    }
    QTemporaryDir out;
    ui::MsgBoxScript boxes;
};

TEST_F(AchieversOnSample, TheFilesHoldExactlyTheSwimmersAndTeamsWhoReachedTheirStandards)
{
    struct Result {
        int swimmer, status, dqLeg;
        QString stroke, distance, cls, goal;
        int sex;
        std::array<int, 4> legs;
        qint64 rowid;
    };
    std::vector<Result> results;
    {
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT r.rowid, r.選手番号, r.事由入力ステータス, r.失格泳者, p.種目, p.距離, r.クラス番号, r.ゴール,"
                           " p.性別, r.第１泳者, r.第２泳者, r.第３泳者, r.第４泳者 FROM 記録マスター r JOIN プログラム p"
                           " ON r.競技番号 = p.競技番号 ORDER BY r.rowid"),
            dao::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext())
            results.push_back({rs[1].toInt(), rs[2].toInt(), rs[3].toInt(), rs[4].toString(), rs[5].toString(),
                               rs[6].toString(), rs[7].toString(), rs[8].toInt(),
                               {rs[9].toInt(), rs[10].toInt(), rs[11].toInt(), rs[12].toInt()}, rs[0].toLongLong()});
    }
    ASSERT_GT(results.size(), 500u);

    // Each event's standard is its fifth fastest valid time: the swimmer
    // of that time ties with it. The fastest swim of the first event is
    // disqualified first, so only a disqualified swim beat the standard there.
    using Group = std::tuple<int, QString, QString, QString>;   // sex, stroke, distance, class
    std::map<Group, std::vector<Result*>> groups;
    for (Result& r : results)
        groups[{r.sex, r.stroke, r.distance, r.cls}].push_back(&r);
    const Result* disqualified = nullptr;
    const Result* tie = nullptr;
    std::map<Group, int> standards;
    for (auto& [g, rows] : groups) {
        auto valid = [](const Result* r) { return r->status == 0 && hundredths(r->goal) > 0; };
        std::vector<Result*> ok;
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(ok), valid);
        std::sort(ok.begin(), ok.end(), [](auto* a, auto* b) { return hundredths(a->goal) < hundredths(b->goal); });
        if (ok.size() < 8)
            continue;
        if (!disqualified && std::get<1>(g) != QStringLiteral("リレー") && hundredths(ok[0]->goal) < hundredths(ok[1]->goal)) {
            ok[0]->status = 2;
            meet->exec(QStringLiteral("UPDATE 記録マスター SET 事由入力ステータス = 2 WHERE rowid = ?"), {ok[0]->rowid});
            disqualified = ok[0];
            ok.erase(ok.begin());
        }
        // the fifth time, unless the sixth is within its tenth (the list judges to 1/10 s)
        const Result* fifth = ok[4];
        if (!tie && hundredths(ok[5]->goal) / 10 > hundredths(fifth->goal) / 10
            && hundredths(ok[3]->goal) < hundredths(fifth->goal))
            tie = fifth;
        standards[g] = hundredths(fifth->goal);
        meet->insert(QStringLiteral("新記録"),
                     {{"記録区分番号", 100 + std::get<3>(g).toInt()}, {"記録名称番号", 1}, {"性別", std::get<0>(g)},
                      {"種目", std::get<1>(g)}, {"距離", std::get<2>(g)}, {"記録", fifth->goal}});
    }
    ASSERT_NE(disqualified, nullptr);
    ASSERT_NE(tie, nullptr);
    ASSERT_GT(standards.size(), 10u);

    // The direct comparison: status 棄権, 失格 and 途中棄権 never count; a time
    // counts when its tenths are at most the standard's.
    std::map<int, std::map<Event, Best>> swimmers, teams;
    std::map<int, int> teamSex;
    for (const Result& r : results) {
        const auto s = standards.find({r.sex, r.stroke, r.distance, r.cls});
        const int t = hundredths(r.goal);
        if (s == standards.end() || r.status == 1 || r.status == 2 || r.status == 3 || t <= 0 || t / 10 > s->second / 10)
            continue;
        const Event e{r.stroke, r.distance, r.cls};
        if (kStroke.at(r.stroke).toInt() >= 6) {
            keep(teams[r.swimmer], e, t, r.goal);
            teamSex[r.swimmer] = r.sex;
            for (int leg : r.legs)
                if (leg > 0)
                    keep(swimmers[leg], e, t, r.goal);
        } else {
            keep(swimmers[r.swimmer], e, t, r.goal);
        }
    }
    const Event dqEvent{disqualified->stroke, disqualified->distance, disqualified->cls};
    EXPECT_FALSE(swimmers.count(disqualified->swimmer) && swimmers[disqualified->swimmer].count(dqEvent));
    ASSERT_TRUE(swimmers.count(tie->swimmer));
    const Event tieEvent{tie->stroke, tie->distance, tie->cls};
    EXPECT_EQ(swimmers[tie->swimmer][tieEvent].text, tie->goal);
    ASSERT_FALSE(teams.empty());

    // The run, to a folder of a fixed disk, goal times only.
    exchange::registerForms();
    reports::achievers::registerRenderers();
    frmDataStd w;
    w.Dir1->setPath(out.path());
    w.Check1->setChecked(false);
    w.Check2->setChecked(false);
    w.Check3->setChecked(false);
    boxes.answer(ui::vbOK);
    w.CmdExit_Click();
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("処理を終了しました。"));

    // SWCOMP.TXT and SWCTM.TXT: one swimmer a line in number order, numbered from 1.
    const auto comp = records(QDir(out.path()).filePath(QStringLiteral("SWCOMP.TXT")), 258);
    const auto ctm = records(QDir(out.path()).filePath(QStringLiteral("SWCTM.TXT")), 65);
    ASSERT_EQ(comp.size(), swimmers.size());
    ASSERT_EQ(ctm.size(), swimmers.size());
    std::map<QString, int> seqOf;   // registration number in the files -> swimmer
    int i = 0;
    for (const auto& [no, events] : swimmers) {
        const QString seq = QString::number(++i).rightJustified(5, u' ');
        const QByteArray& line = comp[size_t(i - 1)];
        EXPECT_EQ(bytes(line, 1, 5), seq);
        const QVariant name = meet->scalar(QStringLiteral("SELECT 氏名 FROM 選手マスター WHERE 選手番号 = ?"), {no});
        EXPECT_EQ(bytes(line, 12, 16).trimmed(), name.toString()) << no;
        const QString birth = meet->scalar(QStringLiteral("SELECT 生年月日 FROM 選手マスター WHERE 選手番号 = ?"), {no}).toString();
        EXPECT_EQ(bytes(line, 194, 6), birth.mid(2, 2) + birth.mid(5, 2) + birth.mid(8, 2)) << no;
        EXPECT_EQ(bytes(ctm[size_t(i - 1)], 1, 5), seq);
        seqOf[seq] = no;
    }

    // SWENT.TXT: each swimmer's events with the best qualifying time.
    std::map<int, std::set<std::tuple<QString, QString, QString, QString>>> entries;
    for (const QByteArray& line : records(QDir(out.path()).filePath(QStringLiteral("SWENT.TXT")), 34)) {
        ASSERT_TRUE(seqOf.count(bytes(line, 1, 5)));
        entries[seqOf[bytes(line, 1, 5)]].insert(
            {bytes(line, 14, 1), bytes(line, 15, 1), bytes(line, 16, 2), bytes(line, 18, 8)});
    }
    for (const auto& [no, events] : swimmers) {
        std::set<std::tuple<QString, QString, QString, QString>> expected;
        for (const auto& [e, best] : events)
            expected.insert({kStroke.at(std::get<0>(e)), kEntDistance.at(std::get<1>(e)),
                             std::get<2>(e).rightJustified(2, u' '), best.text});
        EXPECT_EQ(entries[no], expected) << no;
    }

    // SWTEAM.TXT: one line per team and event, in team-number order.
    const auto team = records(QDir(out.path()).filePath(QStringLiteral("SWTEAM.TXT")), 195);
    size_t lines = 0;
    for (const auto& [no, events] : teams)
        lines += events.size();
    ASSERT_EQ(team.size(), lines);
    size_t k = 0;
    for (const auto& [no, events] : teams)
        for (const auto& [e, best] : events) {
            const QByteArray& line = team[k++];
            EXPECT_EQ(bytes(line, 1, 4), QString::number(k).rightJustified(4, u' '));
            const QVariant name = meet->scalar(QStringLiteral("SELECT チーム名 FROM チームマスター WHERE チーム番号 = ?"), {no});
            EXPECT_EQ(bytes(line, 5, 30).trimmed(), name.toString());
            EXPECT_EQ(bytes(line, 125, 2), std::get<2>(e).rightJustified(2, u' '));
            EXPECT_EQ(bytes(line, 142, 16).trimmed(), kStroke.at(std::get<0>(e)));
            EXPECT_EQ(bytes(line, 158, 5).trimmed(), kTeamDistance.at(std::get<1>(e)));
            EXPECT_EQ(bytes(line, 163, 1), QString::number(teamSex[no]));
            EXPECT_EQ(bytes(line, 164, 10), QStringLiteral("  ") + best.text);
        }
    QFile shikif(QDir(out.path()).filePath(QStringLiteral("SHIKIF.DAT")));
    ASSERT_TRUE(shikif.open(QIODevice::ReadOnly));
    EXPECT_EQ(shikif.readAll().right(6), QByteArray("MASTER"));

    // The print: one row for every swimmer's and team's event, on pages
    // whose rows stay above the footer.
    std::vector<prn::DrawnPage> printed;
    prn::setPrinterFactory([&printed] { return std::make_unique<KeptPrinter>(&printed); });
    boxes.clear();
    w.CmdPrint_Click();
    prn::setPrinterFactory({});
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(u'|').toStdString();
    ASSERT_FALSE(printed.empty());
    size_t rows = 0, expectedRows = lines;
    for (const auto& [no, events] : swimmers)
        expectedRows += events.size();
    for (const prn::DrawnPage& p : printed)
        for (const prn::DrawnText& t : p.texts) {
            if (t.x == 15)
                ++rows;
            EXPECT_TRUE(t.y + 3.5 <= 282 || t.y == 284) << t.text.toStdString() << " at " << t.y;
        }
    EXPECT_EQ(rows, expectedRows);
    EXPECT_EQ(printed.front().texts.front().text, QStringLiteral("第50回サンプル水泳競技大会"));
}

} // namespace
