// The three CSV result files of the whole sample meet, read back as CP932,
// split at the commas and compared field by field with the meet's rows.
#include "support/meetfixture.h"
#include "support/samplemeet.h"
#include "support/selectedevents.h"
#include "support/stubmain.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/db/meetdb.h"
#include "exchange/summary/resultcsv.h"
#include "platform/db/dao.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

using mdlReport::gRpt;

namespace {

// Converts QStrings to std::string so that gtest failure messages can print them.
std::string S(const QString& s)
{
    return s.toStdString();
}

// Maps a NULL column to an empty string, so that absent values compare equal to empty fields.
QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// The fields of a written line: each is followed by a comma, so the last
// piece after splitting is empty.
QStringList fieldsOf(const QString& line)
{
    QStringList f = line.split(QLatin1Char(','));
    EXPECT_TRUE(f.last().isEmpty()) << S(line);
    f.removeLast();
    return f;
}

// The 60 lap slots of the three lap texts: nine characters each, "99:99.99" empty.
QStringList lapFields(const QVariant& l1, const QVariant& l2, const QVariant& l3)
{
    // Each lap text is padded or cut to 180 characters, which is 20 slots of nine, so slot i
    // starts at 9*i across all three texts. A slot that stays blank is kept as nine spaces.
    const QString all = text(l1).leftJustified(180, u' ', true) + text(l2).leftJustified(180, u' ', true)
                      + text(l3).leftJustified(180, u' ', true);
    QStringList f;
    for (int i = 0; i < 60; ++i) {
        QString slot = all.mid(9 * i, 9);
        // A partly filled slot whose eighth character is a space gets a 0 there. For example, "
        // 1:00.5  " becomes " 1:00.50 ".
        if (!slot.trimmed().isEmpty() && slot[7] == u' ')
            slot = slot.left(7) + QStringLiteral("0 ");
        f << (slot == QStringLiteral("99:99.99") ? QString() : slot);
    }
    return f;
}

// One 記録マスター row, holding what each of the three files is expected to write for it.
struct Row {
    // The status is 事由入力ステータス; statuses 0 and 4 are treated as having a time.
    int uid = 0, heat = 0, lane = 0, entrant = 0, status = 0;
    QString goal;
    QStringList entrantFields;    // organisation .. school (individual) or team and legs (relay)
    QStringList startLegs;        // the legs as the start list writes them
    QStringList resultTail;       // the event-results fields after the school
    QString entryTime, markPrint;
    QStringList laps;
};

// The fixture builds the sample meet, swaps in a stub main form, and lists every event for the
// report code. It then reads every heat row with its own queries. TearDown restores the main form
// and report request and closes the database.
class ResultCsvSample : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid() && out.isValid());
        testProgramDir();
        QString error;
        ASSERT_TRUE(samplemeet::makeSampleMeet(dir.path(), 1, {}, nullptr, &error)) << S(error);
        saved = glngMainForm;
        glngMainForm = &main;
        // The shared report request is reset here and in TearDown, so that options set by another
        // test cannot leak in.
        gRpt() = mdlReport::ReportRequest{};
        QStringList uids;
        // Events are read in 競技番号 order. Each one is keyed by 印刷用番号 and holds its UID, its 組 used
        // as the heat count, and whether its mt1100 iTable differs from 1, which the test treats
        // as a relay.
        dao::Recordset ev = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT プログラム.UID, 印刷用番号, 組, 予決, iTable FROM プログラム LEFT JOIN mt1100"
                           " ON RTrim(プログラム.種目) = RTrim(mt1100.sKind) ORDER BY 競技番号"),
            dao::dbOpenSnapshot);
        for (; !ev.IsEOF(); ev.MoveNext()) {
            uids << ev.Value(0).toString();
            events[ev.Value(1).toInt()] = {ev.Value(0).toInt(), ev.Value(2).toInt(), ev.Value(4).toInt() != 1};
            relayUids[ev.Value(0).toInt()] = ev.Value(4).toInt() != 1;
        }
        // The list is owned by the fixture and deleted in TearDown.
        list = new SelectedEvents(uids);
        forms::showWidget(list, QStringLiteral("frmKSetGame"), false);
        // an eight-lane pool in every round
        gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET 使用水路予選 = 8, 使用水路タイム決勝 = 8, 使用水路決勝 = 8,"
                                       " 使用水路準決勝 = 8"));
        loadRows();
    }
    void TearDown() override
    {
        delete list;
        glngMainForm = saved;
        gRpt() = mdlReport::ReportRequest{};
        gdbMeet.Close();
    }

    // Every heat row with what each file writes of it, read here with
    // queries of the test's own.
    void loadRows()
    {
        // A leg: name, reading, school and year (result files), short school and year (start lists).
        auto swimmerOf = [](const QVariant& no) {
            // An unknown swimmer, such as leg number 0, yields four empty strings, so a missing
            // leg still fills its three columns.
            dao::Recordset s = gdbMeet.OpenRecordset(
                QStringLiteral("SELECT 氏名, カナ, 学校, 学年, sGakuR FROM 選手マスター LEFT JOIN mt1300"
                               " ON RTrim(sGaku) = RTrim(学校) WHERE 選手番号 = ?"),
                dao::dbOpenSnapshot, dao::Params{no});
            if (s.IsEOF())
                return QStringList{QString(), QString(), QString(), QString()};
            return QStringList{text(s.Value(0)).trimmed(), text(s.Value(1)).trimmed(),
                               s.Value(2).isNull() ? QString() : text(s.Value(2)) + text(s.Value(3)),
                               s.Value(4).isNull() ? QString() : text(s.Value(4)) + text(s.Value(3))};
        };
        // Each heat row is joined with its swimmer, short school name and federation. It is also
        // joined with a team, on the same 選手番号, for relays.
        dao::Recordset r = gdbMeet.OpenRecordset(QStringLiteral(
            "SELECT k.*, s.氏名 AS sName, s.カナ AS sKana, s.主所属 AS main, s.所属名称１ AS a1, s.所属名称２ AS a2,"
            " s.所属名称３ AS a3, s.所属名称１カナ AS k1, s.所属名称２カナ AS k2, s.所属名称３カナ AS k3, s.学年 AS year,"
            " g.sGakuR AS short, f.加盟団体名称 AS fed, t.チーム名 AS team, t.ヨミガナ AS teamKana, t.学校 AS teamSchool,"
            " tf.加盟団体名称 AS teamFed"
            " FROM 記録マスター k LEFT JOIN 選手マスター s ON s.選手番号 = k.選手番号"
            " LEFT JOIN mt1300 g ON RTrim(g.sGaku) = RTrim(s.学校)"
            " LEFT JOIN 加盟団体 f ON f.加盟団体番号 = s.加盟団体番号"
            " LEFT JOIN チームマスター t ON t.チーム番号 = k.選手番号"
            " LEFT JOIN 加盟団体 tf ON tf.加盟団体番号 = t.加盟団体番号"), dao::dbOpenSnapshot);
        for (; !r.IsEOF(); r.MoveNext()) {
            Row row;
            row.uid = r.Value(QStringLiteral("UID")).toInt();
            row.heat = r.Value(QStringLiteral("組")).toInt();
            row.lane = r.Value(QStringLiteral("水路")).toInt();
            row.entrant = r.Value(QStringLiteral("選手番号")).toInt();
            row.status = r.Value(QStringLiteral("事由入力ステータス")).toInt();
            row.goal = text(r.Value(QStringLiteral("ゴール")));
            const bool relay = relayUids[row.uid];
            const bool timed = row.status == 0 || row.status == 4;
            if (!relay) {
                // 主所属 chooses which of the three affiliation names and readings is written; other
                // values leave both fields empty.
                int slot = r.Value(QStringLiteral("main")).toInt();
                if (slot == 4)
                    slot = 1;   // the sample leaves 選手使用所属 blank: slot 1
                const QString n = QString::number(slot);
                row.entrantFields = {text(r.Value(QStringLiteral("fed"))), text(r.Value(QStringLiteral("sName"))).trimmed(),
                                     text(r.Value(QStringLiteral("sKana"))).trimmed(),
                                     slot >= 1 && slot <= 3 ? text(r.Value(QStringLiteral("a") + n)).trimmed() : QString(),
                                     slot >= 1 && slot <= 3 ? text(r.Value(QStringLiteral("k") + n)).trimmed() : QString(),
                                     text(r.Value(QStringLiteral("short"))) + text(r.Value(QStringLiteral("year")))};
            } else {
                // A relay row has four team fields: federation, name, reading, and school, which
                // is left empty for 一般. Each leg then adds three fields for the result files and
                // three for the start lists.
                const QString school = text(r.Value(QStringLiteral("teamSchool")));
                row.entrantFields = {text(r.Value(QStringLiteral("teamFed"))), text(r.Value(QStringLiteral("team"))).trimmed(),
                                     text(r.Value(QStringLiteral("teamKana"))).trimmed(),
                                     school == QStringLiteral("一般") ? QString() : school};
                for (const char* leg : {"第１泳者", "第２泳者", "第３泳者", "第４泳者"}) {
                    const QStringList l = swimmerOf(r.Value(QString::fromUtf8(leg)));
                    row.entrantFields << l.mid(0, 3);
                    row.startLegs << l[0] << l[1] << l[3];
                }
            }
            row.markPrint = text(r.Value(QStringLiteral("棄権印刷マーク")));
            // A row without a time carries its 棄権印刷マーク where the record mark would go.
            QString mark = timed ? text(r.Value(QStringLiteral("新記録印刷マーク"))) : row.markPrint;
            // The list holds the goal or empty, the mark, the split, the split mark, the reaction,
            // three exchanges for relays and a spare column. The heat files use entry 2, the
            // split.
            row.resultTail = {timed ? row.goal : QString(), mark, text(r.Value(QStringLiteral("中間記録"))),
                              text(r.Value(QStringLiteral("中間新記録マーク"))), text(r.Value(QStringLiteral("リアクション")))};
            if (relay)
                row.resultTail << text(r.Value(QStringLiteral("引継ぎ１"))) << text(r.Value(QStringLiteral("引継ぎ２")))
                               << text(r.Value(QStringLiteral("引継ぎ３")));
            row.resultTail << QString();   // the spare column
            row.entryTime = text(r.Value(QStringLiteral("エントリータイム")));
            row.laps = lapFields(r.Value(QStringLiteral("ラップ１")), r.Value(QStringLiteral("ラップ２")),
                                 r.Value(QStringLiteral("ラップ３")));
            // Rows are keyed by UID, heat and lane, the same key the file lines are looked up by.
            rows[{row.uid, row.heat, row.lane}] = row;
        }
    }
    // The data lines of a file, after checking its bytes are CP932 with CR LF ends.
    QStringList dataLines(const QString& name)
    {
        QFile f(out.path() + QDir::separator() + name);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "missing " << S(name);
            return {};
        }
        const QByteArray bytes = f.readAll();
        const QString decoded = cp932::decode(bytes);
        // Re-encoding must give back the same bytes, which shows the file decodes as CP932 without
        // loss.
        EXPECT_EQ(cp932::encode(decoded), bytes) << S(name);
        EXPECT_TRUE(bytes.endsWith("\r\n")) << S(name);
        // Every LF must belong to a CR LF pair.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << S(name);
        QStringList lines = decoded.split(QStringLiteral("\r\n"));
        // The split leaves an empty piece after the final CR LF, and it is dropped here.
        lines.removeLast();
        EXPECT_GE(lines.size(), 6) << S(name);
        // Each title field is padded to 50 CP932 bytes and followed by a comma. For example, 市民プール
        // is 10 bytes and gets 40 spaces.
        auto pad50 = [](const QString& t) { return t + QString(50 - int(cp932::byteLength(t)), u' ') + QLatin1Char(','); };
        EXPECT_EQ(S(lines.value(0)), S(pad50(QStringLiteral("第50回サンプル水泳競技大会")) + pad50(QStringLiteral("兼 県中高選手権"))
                                       + pad50(QStringLiteral("市民プール"))));
        // The first six lines are the header, and only the first of them is checked.
        return lines.mid(6);
    }

    struct Event {
        int uid = 0, heats = 0;
        bool relay = false;
    };
    QTemporaryDir dir, out;
    StubMainForm main;
    IMainForm* saved = nullptr;
    SelectedEvents* list = nullptr;
    std::map<int, Event> events;                       // by event number
    std::map<std::tuple<int, int, int>, Row> rows;     // by UID, heat, lane
    std::map<int, bool> relayUids;
    ui::MsgBoxScript boxes;
};

TEST_F(ResultCsvSample, TheThreeFilesOfTheWholeMeetHoldEveryRowAsStored)
{
    const QString folder = out.path() + QDir::separator();
    gRpt().glngRptOpt[1] = 1;
    gRpt().glngRptOpt[2] = 999;
    ASSERT_TRUE(resultcsv::RptCsv01(folder, gRpt()));
    ASSERT_TRUE(resultcsv::RptCsv02(folder, 0, gRpt()));
    ASSERT_TRUE(resultcsv::RptCsv03(folder, 1, gRpt()));
    EXPECT_TRUE(boxes.prompts().isEmpty()) << S(boxes.prompts().join(QStringLiteral("\n")));
    const int lanes = 8;   // the sample's lanes in every round

    int heatFiles = 0, resultLines = 0;
    for (const auto& [no, ev] : events) {
        SCOPED_TRACE(no);
        // The event number is padded to three digits, so 7 gives S007-00.csv, K007-01.csv and
        // R007.csv.
        const QString n3 = QString::number(no).rightJustified(3, u'0');
        const bool relay = ev.relay;
        // start list: every lane of every heat, by its own lane number
        const QStringList start = dataLines(QStringLiteral("S%1-00.csv").arg(n3));
        // Line i of the start list is heat i/8+1, lane i%8+1. For example, i=9 is heat 2, lane 2.
        ASSERT_EQ(start.size(), ev.heats * lanes);
        for (int i = 0; i < start.size(); ++i) {
            const int heat = i / lanes + 1, lane = i % lanes + 1;
            const QStringList f = fieldsOf(start[i]);
            const auto it = rows.find({ev.uid, heat, lane});
            if (it == rows.end()) {
                // An empty lane is written as just its heat and lane.
                EXPECT_EQ(f, (QStringList{QString::number(heat), QString::number(lane)})) << S(start[i]);
                continue;
            }
            const Row& r = it->second;
            QStringList expected{QString::number(heat), QString::number(lane)};
            // An individual gets five entrant fields plus the short school and year. A relay gets
            // its four team fields plus each leg's name, reading and short school with year.
            expected << r.entrantFields.mid(0, relay ? 4 : 5);
            expected << (relay ? r.startLegs : QStringList{r.entrantFields[5]});
            expected << QString();   // spare
            // rows are only in heats and timed finals: the entry time is the seed
            const QString seed = r.entryTime;
            // A row with a nonzero status shows its mark. Otherwise it shows the seed time, with a
            // seed of 99:99.99 written empty.
            expected << (r.status != 0 ? r.markPrint : seed.trimmed() == QStringLiteral("99:99.99") ? QString() : seed);
            EXPECT_EQ(f, expected) << S(start[i]);
        }
        // results by heat and by event, for events with heats
        std::vector<const Row*> timed;
        // Heat files list only the occupied lanes, in lane order.
        for (int heat = 1; heat <= ev.heats; ++heat) {
            ++heatFiles;
            const QStringList lines = dataLines(QStringLiteral("K%1-%2.csv").arg(n3).arg(heat, 2, 10, QLatin1Char('0')));
            std::vector<const Row*> inHeat;
            for (int lane = 1; lane <= lanes; ++lane)
                if (const auto it = rows.find({ev.uid, heat, lane}); it != rows.end())
                    inHeat.push_back(&it->second);
            ASSERT_EQ(lines.size(), int(inHeat.size()));
            for (size_t i = 0; i < inHeat.size(); ++i) {
                const Row& r = *inHeat[i];
                int place = 0;
                // The place is 1 plus the number of timed status 0 rows in the heat with a smaller
                // goal string, so ties share a place. Comparing strings works because times are
                // padded to fixed width: "   59.90" sorts before " 1:00.50" because a space sorts
                // before '1'.
                if (r.status == 0 && !r.goal.trimmed().isEmpty()) {
                    place = 1;
                    for (const Row* o : inHeat)
                        place += o->status == 0 && !o->goal.trimmed().isEmpty() && o->goal < r.goal;
                    timed.push_back(&r);
                }
                QStringList expected{QString::number(heat), QString::number(r.lane)};
                expected << r.entrantFields << (place ? QString::number(place) : QString())
                         << (r.status == 0 || r.status == 4 ? r.goal : QString()) << r.markPrint
                         << r.resultTail[2] << QString() << QString();
                // Laps are written only for rows with status 0 or 4.
                if (r.status == 0 || r.status == 4)
                    expected << r.laps;
                EXPECT_EQ(fieldsOf(lines[int(i)]), expected) << S(lines[int(i)]);
            }
        }
        const QStringList results = dataLines(QStringLiteral("R%1.csv").arg(n3));
        int entrants = 0;
        // The event results hold one line per row with a nonzero entrant, including rows without a
        // time.
        for (const auto& [key, r] : rows)
            entrants += std::get<0>(key) == ev.uid && r.entrant != 0;
        ASSERT_EQ(results.size(), entrants);
        resultLines += entrants;
        for (const QString& line : results) {
            const QStringList f = fieldsOf(line);
            ASSERT_GE(f.size(), 3);
            const auto it = rows.find({ev.uid, f[1].toInt(), f[2].toInt()});
            ASSERT_NE(it, rows.end()) << S(line);
            const Row& r = it->second;
            QString place;
            // The overall place counts the faster timed rows across all heats of the event, and
            // the row itself never counts because its goal is not less than itself. Status 4 shows
            // OPEN; any other status leaves the place empty.
            if (r.status == 0 && !r.goal.trimmed().isEmpty()) {
                int p = 1;
                for (const Row* o : timed)
                    p += o->goal < r.goal;
                place = QString::number(p);
            } else if (r.status == 4) {
                place = QStringLiteral("OPEN");
            }
            QStringList expected{place, QString::number(r.heat), QString::number(r.lane)};
            expected << r.entrantFields << r.resultTail << r.laps;
            EXPECT_EQ(f, expected) << S(line);
        }
    }
    // These lower bounds make the test fail if the sample meet comes out with few events or rows.
    EXPECT_GT(heatFiles, 20);
    EXPECT_GT(resultLines, 1000);
}

} // namespace
