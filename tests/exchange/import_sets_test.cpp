// Whole files of 2,000 swimmers with ten entries each and 100 relay teams,
// VEKSYS and CSV, imported into an empty meet: every field where the
// layouts put it.
#include "importfiles.h"

#include "core/db/meetdb.h"
#include "exchange/import/importers.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"

#include <QDate>
#include <QDir>
#include <QFile>

using namespace importfiles;
using Veksys::ListSink;
using Veksys::RunResult;

namespace {

// boxes records the message boxes shown while the fixture lives, so a test can require that none
// appeared; value() runs a scalar query with parameters.
class ImportSets : public WindowFixture {
protected:
    QString file(const QString& name) const { return QDir(meet->folder()).filePath(name); }
    QVariant value(const QString& sql, const QVariantList& p = {}) { return meet->scalar(sql, p); }
    ui::MsgBoxScript boxes;
};

} // namespace

TEST_F(ImportSets, VeksysSwimmersAndEntries)
{
    QByteArray comp, ent;
    for (int k = 1; k <= 2000; ++k) {
        comp += swcompRecord(k);
        ent += swentRecords(k);
    }
    writeFile(file("SWCOMP.TXT"), comp);
    writeFile(file("SWENT.TXT"), ent);
    ListSink sink;
    // With an empty first argument the swimmers keep numbers 1 to 2000, which the lookups by k
    // below depend on.
    ASSERT_EQ(Veksys::SubImportSensyu(QString(), file("SWCOMP.TXT"), file("SWENT.TXT"), sink), RunResult::Done)
        << sink.lines.join('\n').toStdString();
    EXPECT_TRUE(sink.lines.isEmpty()) << sink.lines.join('\n').toStdString();
    EXPECT_EQ(sink.lastStatus, Veksys::completedText(2000, 0));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM 選手マスター").toInt(), 2000);
    EXPECT_EQ(value("SELECT COUNT(*) FROM エントリー").toInt(), 20000);

    // The first, a middle and the last record are sampled.
    for (int k : {1, 999, 2000}) {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター WHERE 選手番号 = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{k});
        ASSERT_FALSE(rs.IsEOF()) << k;
        // Odd k give 2 and even k give 1, so 999 gives 2 and 2000 gives 1.
        EXPECT_EQ(rs["性別"].toInt(), k % 2 + 1);
        // Numbers are zero-padded to four digits: k = 1 gives 選手0001.
        EXPECT_EQ(rs["氏名"].toString(), QStringLiteral("選手%1").arg(k, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(rs["カナ"].toString(), QStringLiteral("ｾﾝｼｭ%1").arg(k, 4, 10, QLatin1Char('0')));
        // Clubs cycle through k % 50 + 1: 999 gives 50 and 2000 gives 1.
        EXPECT_EQ(rs["所属１"].toInt(), k % 50 + 1);
        EXPECT_EQ(rs["所属名称１"].toString(), QStringLiteral("クラブ%1").arg(k % 50 + 1));
        EXPECT_EQ(rs["所属名称１カナ"].toString(), QStringLiteral("ｸﾗﾌﾞ%1").arg(k % 50 + 1));
        EXPECT_EQ(rs["所属２"].toInt(), 7);
        EXPECT_EQ(rs["所属名称２"].toString(), QStringLiteral("学校"));
        EXPECT_EQ(rs["所属名称２カナ"].toString(), QStringLiteral("ｶﾞｯｺｳ"));
        EXPECT_EQ(rs["所属３"].toInt(), 0);
        EXPECT_EQ(rs["主所属"].toInt(), 1);
        // Every third swimmer is 一般 with grade 0 (999 is one of them); the others are 高校 with
        // grade 2.
        EXPECT_EQ(rs["学校"].toString(), k % 3 == 0 ? QStringLiteral("一般") : QStringLiteral("高校"));
        EXPECT_EQ(rs["学年"].toInt(), k % 3 == 0 ? 0 : 2);
        EXPECT_EQ(rs["生年月日"].toString(), QStringLiteral("2008/04/15"));
        EXPECT_EQ(rs["団体番号"].toInt(), 12);
        EXPECT_EQ(rs["日水連コード"].toString(), QStringLiteral("13ABC0704152"));
        EXPECT_EQ(rs["登録団体"].toString(), QStringLiteral("13ABC"));
        EXPECT_EQ(rs["加盟団体番号"].toInt(), 13);
        EXPECT_EQ(rs["新日水連コード"].toString(), QStringLiteral("1234567"));

        // Entry times end in .01 to .10 by entry, so ordering by time returns the rows in the
        // order of kEvents.
        dao::Recordset es = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT * FROM エントリー WHERE 選手番号 = ? ORDER BY エントリータイム"), dao::dbOpenSnapshot,
            dao::Params{k});
        for (int n = 1; n <= 10; ++n, es.MoveNext()) {
            ASSERT_FALSE(es.IsEOF());
            const Event& e = kEvents[n - 1];
            EXPECT_EQ(es["性別"].toInt(), k % 2 + 1);
            EXPECT_EQ(es["種目"].toString(), QString::fromUtf8(e.strokeName)) << n;
            EXPECT_EQ(es["距離"].toString(), QString::fromUtf8(e.distName)) << n;
            EXPECT_EQ(es["クラス番号"].toInt(), 5);
            EXPECT_EQ(es["エントリータイム"].toString(), QStringLiteral(" 1:02.%1").arg(n, 2, 10, QLatin1Char('0')));
            // Only the tenth entry carries -1 in 不参加.
            EXPECT_EQ(es["不参加"].toInt(), n == 10 ? -1 : 0);
        }
    }
}

TEST_F(ImportSets, VeksysTeams)
{
    QByteArray data;
    for (int k = 1; k <= 100; ++k)
        data += swteamRecord(k);
    writeFile(file("SWTEAM.TXT"), data);
    ListSink sink;
    // Given "201", the 100 teams take numbers 201 to 300.
    ASSERT_EQ(Veksys::SubImportTeam(QStringLiteral("201"), file("SWTEAM.TXT"), sink), RunResult::Done);
    EXPECT_TRUE(sink.lines.isEmpty()) << sink.lines.join('\n').toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM チームマスター").toInt(), 100);
    EXPECT_EQ(value("SELECT MIN(チーム番号) FROM チームマスター").toInt(), 201);
    EXPECT_EQ(value("SELECT MAX(チーム番号) FROM チームマスター").toInt(), 300);
    for (int k : {1, 2, 100}) {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM チームマスター WHERE チーム番号 = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{200 + k});
        ASSERT_FALSE(rs.IsEOF());
        EXPECT_EQ(rs["チーム名"].toString(), QStringLiteral("チーム%1").arg(k));
        EXPECT_EQ(rs["所属番号"].toInt(), 12);
        EXPECT_EQ(rs["第１泳者"].toInt(), 0);
        EXPECT_EQ(rs["加盟団体番号"].toInt(), 13);
        EXPECT_EQ(rs["登録団体"].toString(), QStringLiteral("1312"));
        EXPECT_EQ(rs["学校"].toString(), QStringLiteral("高校"));
        EXPECT_EQ(rs["クラス番号"].toInt(), 2);
        EXPECT_EQ(rs["ヨミガナ"].toString(), QStringLiteral("ﾁｰﾑ%1").arg(k));
        // Odd k are relays and even k are medley relays.
        EXPECT_EQ(rs["種目"].toString(), k % 2 ? QStringLiteral("リレー") : QStringLiteral("メドレーリレー"));
        EXPECT_EQ(rs["距離"].toString(), QStringLiteral("200m"));
        // k % 3 + 1 gives 2 for k = 1, 3 for k = 2 and 2 for k = 100.
        EXPECT_EQ(rs["性別"].toInt(), k % 3 + 1);
        EXPECT_EQ(rs["エントリータイム"].toString(), QStringLiteral(" 3:45.67"));
    }
}

TEST_F(ImportSets, CsvSwimmersAndTeams)
{
    QStringList swimmers, teams;
    for (int k = 1; k <= 2000; ++k)
        swimmers << csvSwimmerLine(k);
    for (int k = 1; k <= 100; ++k)
        teams << csvTeamLine(k);
    // The swimmers' file has LF line ends: it reads as one with CR LF.
    writeFile(file("sensyu.csv"), csvFile(QStringLiteral("番号,コード,性別"), swimmers, "\n"));
    writeFile(file("team.csv"), csvFile(QStringLiteral("番号,チーム名"), teams));
    ListSink sink;
    ASSERT_EQ(Veksys::SubImportCsvSensyu(QString(), file("sensyu.csv"), sink), RunResult::Done);
    // One sink collects both runs, so an empty list means neither run reported a line.
    ASSERT_EQ(Veksys::SubImportCsvTeam(QString(), file("team.csv"), sink), RunResult::Done);
    EXPECT_TRUE(sink.lines.isEmpty()) << sink.lines.join('\n').toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM 選手マスター").toInt(), 2000);
    EXPECT_EQ(value("SELECT COUNT(*) FROM エントリー").toInt(), 20000);
    EXPECT_EQ(value("SELECT COUNT(*) FROM チームマスター").toInt(), 100);

    // k = 4 is sampled because multiples of 4 are 一般 with grade 0.
    for (int k : {1, 4, 2000}) {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター WHERE 選手番号 = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{k});
        ASSERT_FALSE(rs.IsEOF()) << k;
        EXPECT_EQ(rs["日水連コード"].toString(), QStringLiteral("27ABC0903112"));
        EXPECT_EQ(rs["登録団体"].toString(), QStringLiteral("27ABC"));
        EXPECT_EQ(rs["加盟団体番号"].toInt(), 27);
        EXPECT_EQ(rs["性別"].toInt(), k % 2 + 1);
        EXPECT_EQ(rs["氏名"].toString(), QStringLiteral("泳者%1").arg(k));
        EXPECT_EQ(rs["カナ"].toString(), QStringLiteral("ｴｲｼｬ%1").arg(k));
        EXPECT_EQ(rs["生年月日"].toString(), QStringLiteral("2009/03/11"));
        EXPECT_EQ(rs["学校"].toString(), k % 4 == 0 ? QStringLiteral("一般") : QStringLiteral("中学"));
        EXPECT_EQ(rs["学年"].toInt(), k % 4 == 0 ? 0 : 3);
        EXPECT_EQ(rs["新日水連コード"].toString(), QStringLiteral("0000123"));
        EXPECT_EQ(rs["所属名称１"].toString(), QStringLiteral("東クラブ"));
        EXPECT_EQ(rs["所属名称１カナ"].toString(), QStringLiteral("ﾋｶﾞｼｸﾗﾌﾞ"));
        // 所属１ stays Null even though the club's name and kana are filled, and 主所属 is 4.
        EXPECT_TRUE(rs["所属１"].isNull());
        EXPECT_EQ(rs["主所属"].toInt(), 4);
        EXPECT_EQ(rs["団体番号"].toInt(), 7);
        // The query has no order, so the events are gathered and both lists sorted before they are
        // compared.
        dao::Recordset es = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 種目, 距離, クラス番号, エントリータイム FROM エントリー WHERE 選手番号 = ?"),
            dao::dbOpenSnapshot, dao::Params{k});
        QStringList events;
        for (; !es.IsEOF(); es.MoveNext()) {
            events << es[0].toString() + es[1].toString();
            EXPECT_EQ(es[2].toInt(), 4);
            EXPECT_EQ(es[3].toString(), QStringLiteral(" 1:02.34"));
        }
        QStringList expected;
        for (const Event& e : kEvents)
            expected << QString::fromUtf8(e.strokeName) + QString::fromUtf8(e.distName);
        events.sort();
        expected.sort();
        EXPECT_EQ(events, expected);
    }
    // Team 2 is an even line, so it is a medley relay with sex 3.
    dao::Recordset ts = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM チームマスター WHERE チーム番号 = 2"),
                                              dao::dbOpenSnapshot);
    ASSERT_FALSE(ts.IsEOF());
    EXPECT_EQ(ts["チーム名"].toString(), QStringLiteral("リレー2"));
    EXPECT_EQ(ts["ヨミガナ"].toString(), QStringLiteral("ﾘﾚｰ2"));
    EXPECT_EQ(ts["登録団体"].toString(), QStringLiteral("27123"));
    EXPECT_EQ(ts["加盟団体番号"].toInt(), 27);
    EXPECT_EQ(ts["学校"].toString(), QStringLiteral("高校"));
    EXPECT_EQ(ts["クラス番号"].toInt(), 1);
    EXPECT_EQ(ts["性別"].toInt(), 3);
    EXPECT_EQ(ts["種目"].toString(), QStringLiteral("メドレーリレー"));
    EXPECT_EQ(ts["距離"].toString(), QStringLiteral("200m"));
    EXPECT_EQ(ts["エントリータイム"].toString(), QStringLiteral(" 4:12.05"));
}
