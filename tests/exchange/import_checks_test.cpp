// Records refused one by one, files refused whole, the question before
// stored numbers are replaced, and a stop that leaves the meet as it was.
#include "importfiles.h"

#include "core/db/meetdb.h"
#include "exchange/import/importers.h"
#include "exchange/import/veksys.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"

#include <QDir>
#include <QFile>

#include <functional>

using namespace importfiles;
using Veksys::ListSink;
using Veksys::RunResult;

namespace {

// Gives paths in the meet's folder, integer results of SQL, and whole-table snapshots. The
// snapshots let a test prove that a refused or stopped import left the meet unchanged.
class ImportChecks : public WindowFixture {
protected:
    QString file(const QString& name) const { return QDir(meet->folder()).filePath(name); }
    int count(const QString& sql) { return meet->scalar(sql).toInt(); }
    // Every row of the three tables an import writes.
    QStringList snapshot()
    {
        QStringList out;
        for (const char* t : {"選手マスター", "エントリー", "チームマスター"}) {
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM ") + QString::fromUtf8(t),
                                                      dao::dbOpenSnapshot);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                QStringList row;
                for (int i = 0; i < rs.FieldCount(); ++i)
                    row << rs.Value(i).toString();
                out << row.join(u'|');
            }
        }
        out.sort();
        return out;
    }
    // Swimmers 1 to n, named 既存k, each with one 50m free entry, stand in as data a later import
    // must not disturb.
    void addSwimmers(int n)
    {
        for (int k = 1; k <= n; ++k) {
            meet->addSwimmer(k, QStringLiteral("既存%1").arg(k));
            meet->addEntry(k, QStringLiteral("自由形"), QStringLiteral("  50m"), QStringLiteral("   30.00"));
        }
    }
    ui::MsgBoxScript boxes;
    // A member so the case lambdas of the numbering test, which capture by reference, write into a
    // sink the loop can read afterwards.
    ListSink lastSink;
};

// pos is a 1-based byte position. The value is encoded to CP932 and overwrites as many bytes as it
// encodes to, so "3" at 11 changes one byte while a two-byte kana changes two.
QByteArray withSwimmer(int k, int pos, const QString& value)
{
    QByteArray r = swcompRecord(k);
    const QByteArray b = cp932::encode(value);
    r.replace(pos - 1, b.size(), b);
    return r;
}

} // namespace

TEST_F(ImportChecks, VeksysSwimmerChecksListEachRefusedRecordAndNumberOnlyTheTakenOnes)
{
    struct Case {
        int pos;
        const char* value;
        const char* text;
    };
    const Case cases[] = {
        {11, "3", "性別に誤りがあります"},
        {32, "あ", "氏名(カナ）に全角文字が混じっています。"},
        {85, "ア", "所属名(カナ）に全角文字が混じっています。"},
        {191, "4", "使用所属番号設定エラー [4]"},
        {192, "8", "学校コード設定エラー [8]"},
        {192, "37", "学校・学年組み合わせエラー [37]"},
        {206, "0x", "団体番号設定エラー [0x]"},
        {208, "00ABC0704152", "日水連コード設定エラー [00ABC0704152]"},
        {196, "13", "生年月日（月）設定エラー [081315]"},
        {198, "32", "生年月日（日）設定エラー [080432]"},
        {12, "山田,", "氏名に「,」または改行があるため取り込めません。"},
        {1, "    0", "登録Ｎｏに誤りがあります。（登録Ｎｏ＝０）"},
    };
    // Each bad record stands between two sound ones.
    QByteArray comp = swcompRecord(1);
    QStringList expected;
    int meetNo = 2;
    // A bad record k = 100 + i is followed by a good one, 200 + i. With start "1", record 1 takes
    // number 1, and the bad record is listed with meetNo, the number its good neighbour then
    // takes. For example, i = 0 lists 2 and swimmer 200 becomes 2; i = 1 lists 3 and swimmer 201
    // becomes 3.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const int k = 100 + i;
        comp += withSwimmer(k, cases[i].pos, QString::fromUtf8(cases[i].value));
        // Only the case at position 1 overwrites the swimmer's own number with zero, so its line
        // shows file number 0.
        const int fileNo = cases[i].pos == 1 ? 0 : k;
        expected << Veksys::funErrLine(fileNo, meetNo, QString::fromUtf8(cases[i].text));
        comp += swcompRecord(200 + i);
        ++meetNo;
    }
    writeFile(file("SWCOMP.TXT"), comp);
    writeFile(file("SWENT.TXT"), swentRecords(1) + swentRecords(200));
    ListSink sink;
    ASSERT_EQ(Veksys::SubImportSensyu(QStringLiteral("1"), file("SWCOMP.TXT"), file("SWENT.TXT"), sink),
              RunResult::Done);
    EXPECT_EQ(sink.lines, expected);
    // 1 + 12 = 13 swimmers are taken and 12 refused, which completedText reports.
    const int taken = 1 + int(std::size(cases));
    EXPECT_EQ(sink.lastStatus, Veksys::completedText(taken, int(std::size(cases))));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 選手マスター"), taken);
    // A highest number equal to the count means the 13 numbers run 1 to 13 without gaps.
    EXPECT_EQ(count("SELECT MAX(選手番号) FROM 選手マスター"), taken);
    // Swimmer 200 of the file became 2 and kept its entries.
    EXPECT_EQ(count("SELECT COUNT(*) FROM エントリー WHERE 選手番号 = 2"), 10);
    // Swimmer 201, now number 3, has no entries because SWENT.TXT only carries swimmers 1 and 200.
    EXPECT_EQ(count("SELECT COUNT(*) FROM エントリー WHERE 選手番号 = 3"), 0);
}

TEST_F(ImportChecks, VeksysEntryChecksDropTheEntryAndKeepTheSwimmer)
{
    // Builds one entry for swimmer 5 from its entry number, stroke code, distance code and time,
    // with class 75.
    auto entry = [](int entryNo, const char* stroke, const char* dist, const char* time) {
        Record r(32);
        r.put(1, QStringLiteral("    5")).put(11, QString::number(entryNo).rightJustified(2));
        r.put(14, QString::fromLatin1(stroke)).put(15, QString::fromLatin1(dist)).put(16, QStringLiteral("75"));
        r.put(18, QString::fromLatin1(time));
        return r.bytes();
    };
    const QByteArray ent = entry(1, "5", "1", "01:02.34") + entry(2, "1", "5", "01:02.34") +
                           entry(3, "1", "2", "00:60.00") + entry(4, "1", "2", "  :31.00") +
                           entry(4, "2", "2", "  :31.00") + entry(11, "2", "2", "  :31.00") +
                           entry(5, "1", "2", "  :32.00") + entry(6, "8", "2", "  :32.00") +
                           entry(7, "6", "3", "12:34.56") + entry(8, "1", "3", "99:99.99");
    writeFile(file("SWCOMP.TXT"), swcompRecord(5));
    writeFile(file("SWENT.TXT"), ent);
    ListSink sink;
    // An empty start keeps the file's own numbers, so each line names swimmer 5 as both file
    // number and meet number.
    ASSERT_EQ(Veksys::SubImportSensyu(QString(), file("SWCOMP.TXT"), file("SWENT.TXT"), sink), RunResult::Done);
    EXPECT_EQ(sink.lines,
              (QStringList{Veksys::funErrLine(5, 5, QStringLiteral("エントリー種目距離の組み合わせエラー エントリーNo. 1 [51]")),
                           Veksys::funErrLine(5, 5, QStringLiteral("エントリー距離コード設定エラー エントリーNo. 2 [5]")),
                           Veksys::funErrLine(5, 5, QStringLiteral("エントリータイム設定エラー エントリーNo. 3 [00:60.00]")),
                           Veksys::funErrLine(5, 5, QStringLiteral("エントリー種目が重複しています エントリーNo. 5 [12]")),
                           Veksys::funErrLine(5, 5, QStringLiteral("エントリー種目コード設定エラー エントリーNo. 6 [8]"))}));
    // Only three entries are stored; the swimmer himself is kept even though five of his entries
    // were refused.
    dao::Recordset rs = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT 種目, 距離, クラス番号, エントリータイム FROM エントリー WHERE 選手番号 = 5 ORDER BY 距離, 種目"),
        dao::dbOpenSnapshot);
    QStringList rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows << QStringLiteral("%1|%2|%3|%4").arg(rs[0].toString(), rs[1].toString(), rs[2].toString(), rs[3].toString());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("リレー|100m|75|99:99.99"), QStringLiteral("自由形|100m|75|99:99.99"),
                                 QStringLiteral("自由形|50m|75|   31.00")}));
}

TEST_F(ImportChecks, EveryImporterGivesTheNextNumberToTheNextRecordTaken)
{
    // A record with a field changed, in each file's own form.
    auto swimmer = [](int k, int pos, const char* v) { return withSwimmer(k, pos, QString::fromUtf8(v)); };
    // The team-record version of withSwimmer: bytes at a 1-based position are overwritten with the
    // CP932 form of the value.
    auto team = [](int k, int pos, const char* v) {
        QByteArray r = swteamRecord(k);
        const QByteArray b = cp932::encode(QString::fromUtf8(v));
        r.replace(pos - 1, b.size(), b);
        return r;
    };
    // Replaces a 1-based column after a plain split on commas. A quoted value holding a comma is
    // put in as one column and joined back into the line.
    auto column = [](const QString& line, int col, const char* v) {
        QStringList c = line.split(u',');
        c[col - 1] = QString::fromUtf8(v);
        return c.join(u',');
    };
    struct Case {
        const char* what;
        // Writes its own files, runs one importer with the given start number into lastSink, and
        // returns the result.
        std::function<RunResult(const QString& start)> run;
        QStringList lines;   // the two refused records, as listed
        const char* numbered;   // the names stored under 21 and 22
        const char* names;
    };
    const QString comma = QStringLiteral("に「,」または改行があるため取り込めません。");
    // Gives every "number:name" pair in number order as one string, so numbering and names are
    // checked together.
    const char* const kSwimmerNames =
        "SELECT group_concat(n, ',') FROM (SELECT 選手番号 || ':' || 氏名 AS n FROM 選手マスター ORDER BY 選手番号)";
    const char* const kTeamNames =
        "SELECT group_concat(n, ',') FROM (SELECT チーム番号 || ':' || チーム名 AS n FROM チームマスター ORDER BY チーム番号)";
    const Case cases[] = {
        {"VEKSYS swimmers",
         [&](const QString& start) {
             writeFile(file("SWCOMP.TXT"), swcompRecord(1) + swimmer(2, 12, "山田,太郎") + swimmer(3, 11, "3") +
                                               swcompRecord(4));
             writeFile(file("SWENT.TXT"), swentRecords(1) + swentRecords(4));
             return Veksys::SubImportSensyu(start, file("SWCOMP.TXT"), file("SWENT.TXT"), lastSink);
         },
         {Veksys::funErrLine(2, 22, QStringLiteral("氏名") + comma),
          Veksys::funErrLine(3, 22, QStringLiteral("性別に誤りがあります"))},
         "21:選手0001,22:選手0004", kSwimmerNames},
        {"VEKSYS teams",
         [&](const QString& start) {
             writeFile(file("SWTEAM.TXT"),
                       swteamRecord(1) + team(2, 5, "チーム,2") + team(3, 127, "ちーむ") + swteamRecord(4));
             return Veksys::SubImportTeam(start, file("SWTEAM.TXT"), lastSink);
         },
         {Veksys::funErrLine(2, 22, QStringLiteral("チーム名") + comma),
          Veksys::funErrLine(3, 22, QStringLiteral("チーム(カナ)に全角文字が混じっています。"))},
         "21:チーム1,22:チーム4", kTeamNames},
        {"CSV swimmers",
         [&](const QString& start) {
             writeFile(file("s.csv"), csvFile(QStringLiteral("番号,氏名"),
                                              {csvSwimmerLine(1), column(csvSwimmerLine(2), 4, "\"山田,太郎\""),
                                               column(csvSwimmerLine(3), 3, "3"), csvSwimmerLine(4)}));
             return Veksys::SubImportCsvSensyu(start, file("s.csv"), lastSink);
         },
         {Veksys::funErrLine(3, 22, QStringLiteral("氏名") + comma),
          Veksys::funErrLine(4, 22, QStringLiteral("性別が正しくありません。"))},
         "21:泳者1,22:泳者4", kSwimmerNames},
        {"CSV teams",
         [&](const QString& start) {
             writeFile(file("t.csv"), csvFile("h", {csvTeamLine(1), column(csvTeamLine(2), 2, "\"リレー,2\""),
                                                     column(csvTeamLine(3), 8, "4"), csvTeamLine(4)}));
             return Veksys::SubImportCsvTeam(start, file("t.csv"), lastSink);
         },
         {Veksys::funErrLine(3, 22, QStringLiteral("チーム名") + comma),
          Veksys::funErrLine(4, 22, QStringLiteral("性別が正しくありません。"))},
         "21:リレー1,22:リレー4", kTeamNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three tables and the sink are emptied, so each importer numbers from 21 on an empty
        // meet.
        meet->exec("DELETE FROM 選手マスター");
        meet->exec("DELETE FROM エントリー");
        meet->exec("DELETE FROM チームマスター");
        lastSink = ListSink();
        ASSERT_EQ(c.run(QStringLiteral("21")), RunResult::Done);
        // The refused records leave no gap: each shows the number the next
        // record taken then gets.
        EXPECT_EQ(lastSink.lines, c.lines);
        EXPECT_EQ(meet->scalar(QString::fromUtf8(c.names)).toString(), QString::fromUtf8(c.numbered));
    }
}

TEST_F(ImportChecks, VeksysTeamCodesRefusedLeaveTheirColumnsEmpty)
{
    // This version writes the plain bytes of v with no CP932 step, and the length comes from
    // qstrlen.
    auto team = [](int k, int pos, const char* v) {
        QByteArray r = swteamRecord(k);
        r.replace(pos - 1, int(qstrlen(v)), v);
        return r;
    };
    // Team 1 (a relay) with stroke 5, team 2 (a medley relay) with distance 9.
    writeFile(file("SWTEAM.TXT"), team(1, 142, "5") + team(2, 158, "9"));
    ListSink sink;
    ASSERT_EQ(Veksys::SubImportTeam(QString(), file("SWTEAM.TXT"), sink), RunResult::Done);
    EXPECT_EQ(sink.lines, (QStringList{Veksys::funErrLine(1, 1, QStringLiteral("種目コード設定エラー [5]")),
                                       Veksys::funErrLine(2, 2, QStringLiteral("距離コード設定エラー [9]"))}));
    // Empty texts, as the team editor stores an event not chosen.
    EXPECT_EQ(meet->scalar("SELECT group_concat(quote(種目) || '|' || quote(距離), ',') FROM "
                           "(SELECT 種目, 距離 FROM チームマスター ORDER BY チーム番号)")
                  .toString(),
              QStringLiteral("''|'',"
                             "'メドレーリレー'|''"));
}

TEST_F(ImportChecks, OutOfRangeNumbersAreRefusedAndTheRunGoesOn)
{
    // 29999 is accepted, 30000 is refused and listed under its own number, and 3 is taken, giving
    // completedText(2, 1).
    writeFile(file("SWCOMP.TXT"), swcompRecord(29999) + withSwimmer(1, 1, QStringLiteral("30000")) + swcompRecord(3));
    writeFile(file("SWENT.TXT"), QByteArray());
    ListSink sink;
    ASSERT_EQ(Veksys::SubImportSensyu(QString(), file("SWCOMP.TXT"), file("SWENT.TXT"), sink), RunResult::Done)
        << boxes.prompts().join(u'|').toStdString();
    EXPECT_EQ(sink.lines, QStringList{Veksys::funErrLine(30000, 30000, QStringLiteral("登録Ｎｏに誤りがあります。"))});
    EXPECT_EQ(count("SELECT COUNT(*) FROM 選手マスター"), 2);
    EXPECT_EQ(sink.lastStatus, Veksys::completedText(2, 1));

    // Numbering from 29999 refuses what would pass the last number.
    ListSink counted;
    writeFile(file("team.csv"), csvFile("h", {csvTeamLine(1), csvTeamLine(2)}));
    ASSERT_EQ(Veksys::SubImportCsvTeam(QStringLiteral("9999"), file("team.csv"), counted), RunResult::Done);
    EXPECT_EQ(counted.lines, QStringList{Veksys::funErrLine(3, 10000, QStringLiteral("登録Ｎｏに誤りがあります。"))});
    EXPECT_EQ(count("SELECT COUNT(*) FROM チームマスター WHERE チーム番号 = 9999"), 1);
}

TEST_F(ImportChecks, UnsoundFilesAreRefusedWholeNamingTheRecord)
{
    addSwimmers(3);
    // Three stored swimmers with entries give the run something to damage; every refusal below
    // must leave this snapshot as it is.
    const QStringList before = snapshot();
    QByteArray two = swcompRecord(1) + swcompRecord(2);
    QByteArray overLong = swcompRecord(1) + swcompRecord(2);
    // Offsets of 258 + n land in the second record, as the expected messages naming 2件目 show. Here
    // one extra byte makes that record too long.
    overLong.insert(258 + 40, "X");
    // The whole file is turned into UTF-8, so the first record already fails.
    const QByteArray utf8 = cp932::decode(two).toUtf8();
    QByteArray badCode = swcompRecord(1) + swcompRecord(2);
    badCode[258 + 11] = char(0x85);   // a row Shift-JIS leaves empty
    badCode[258 + 12] = char(0x40);
    QByteArray control = two;
    // A NUL byte inside the second record.
    control[258 + 20] = '\0';
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* where;
    };
    const Case cases[] = {
        {"cut short", two.left(258 + 100), "SWCOMP.TXTの2件目"},
        {"over-long", overLong, "SWCOMP.TXTの2件目"},
        {"UTF-8", utf8, "SWCOMP.TXTの1件目"},
        {"undefined code", badCode, "SWCOMP.TXTの2件目"},
        {"control character", control, "SWCOMP.TXTの2件目"},
    };
    writeFile(file("SWENT.TXT"), swentRecords(1));
    for (const Case& c : cases) {
        writeFile(file("SWCOMP.TXT"), c.bytes);
        boxes.clear();
        ListSink sink;
        // A refused file gives exactly one message box naming the file and the record. The status
        // is kNotImported, and nothing is written.
        EXPECT_EQ(Veksys::SubImportSensyu(QString(), file("SWCOMP.TXT"), file("SWENT.TXT"), sink), RunResult::Refused)
            << c.what;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.what;
        EXPECT_TRUE(boxes.shown()[0].prompt.contains(QString::fromUtf8(c.where))) << c.what << " "
                                                                                   << boxes.shown()[0].prompt.toStdString();
        EXPECT_EQ(sink.lastStatus, QString::fromUtf8(Veksys::kNotImported));
        EXPECT_EQ(snapshot(), before) << c.what;
    }

    // The entry file and the CSV files are held to the same.
    writeFile(file("SWCOMP.TXT"), two);
    // Cutting the entry file 34 * 3 + 5 bytes in leaves its fourth record short, which the message
    // names.
    writeFile(file("SWENT.TXT"), swentRecords(1).left(34 * 3 + 5));
    boxes.clear();
    ListSink entSink;
    EXPECT_EQ(Veksys::SubImportSensyu(QString(), file("SWCOMP.TXT"), file("SWENT.TXT"), entSink), RunResult::Refused);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("SWENT.TXTの4件目")));

    QByteArray csvUtf8 = csvFile("h", {csvSwimmerLine(1)}) + csvSwimmerLine(2).toUtf8() + "\r\n";
    QByteArray csvCut = csvFile("h", {csvSwimmerLine(1), csvSwimmerLine(2)});
    csvCut.chop(2);
    csvCut += cp932::encode(QStringLiteral("泳")).left(1);
    QByteArray csvLong = csvFile("h", {csvSwimmerLine(1), QString(5000, u'x') + ",1"});
    QByteArray csvQuote = csvFile("h", {csvSwimmerLine(1), QStringLiteral("2,\"open")});
    for (const QByteArray& bytes : {csvUtf8, csvCut, csvLong, csvQuote}) {
        writeFile(file("s.csv"), bytes);
        boxes.clear();
        ListSink sink;
        EXPECT_EQ(Veksys::SubImportCsvSensyu(QString(), file("s.csv"), sink), RunResult::Refused);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("s.csvの3行目"))) << boxes.shown()[0].prompt.toStdString();
        EXPECT_EQ(snapshot(), before);
    }

    // New numbers are written as the file is walked: a fault met after
    // them takes back what was written, and the lines refused before it
    // are not listed either.
    QStringList refusedLine = csvSwimmerLine(11).split(u',');
    refusedLine[2] = QStringLiteral("3");
    writeFile(file("s.csv"), csvFile("h", {csvSwimmerLine(10), refusedLine.join(u',')}) + csvSwimmerLine(12).toUtf8());
    boxes.clear();
    ListSink late;
    EXPECT_EQ(Veksys::SubImportCsvSensyu(QString(), file("s.csv"), late), RunResult::Refused);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("s.csvの4行目"))) << boxes.shown()[0].prompt.toStdString();
    EXPECT_TRUE(late.lines.isEmpty()) << late.lines.join(u'|').toStdString();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ImportChecks, StoredNumbersAreReplacedOnlyAfterTheOperatorAgrees)
{
    // Swimmers 1 to 3 are stored; the file carries 2, 3 and 4, so two stored numbers would be
    // replaced.
    addSwimmers(3);
    meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("  50m"));
    meet->addHeatRow(1, 1, 4, 2);
    const QStringList before = snapshot();
    writeFile(file("SWCOMP.TXT"), swcompRecord(2) + swcompRecord(3) + swcompRecord(4));
    writeFile(file("SWENT.TXT"), swentRecords(2));

    boxes.answer(ui::vbNo);
    ListSink refused;
    EXPECT_EQ(Veksys::SubImportSensyu(QString(), file("SWCOMP.TXT"), file("SWENT.TXT"), refused),
              RunResult::NothingDone);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("登録済みの選手番号が2件あります。")));
    // The low four bits of the style give the button set; the question offers Yes and No.
    EXPECT_EQ(boxes.shown()[0].buttons & 0xF, ui::vbYesNo);
    // Answering No ends with NothingDone and changes nothing.
    EXPECT_EQ(snapshot(), before);

    boxes.clear();
    boxes.answer(ui::vbYes);
    ListSink taken;
    EXPECT_EQ(Veksys::SubImportSensyu(QString(), file("SWCOMP.TXT"), file("SWENT.TXT"), taken), RunResult::Done);
    // After Yes there are four swimmers: 1 is untouched, 3 is replaced by the file's data, and 4
    // is added.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 選手マスター"), 4);
    EXPECT_EQ(meet->scalar("SELECT 氏名 FROM 選手マスター WHERE 選手番号 = 1").toString().trimmed(), QStringLiteral("既存1"));
    EXPECT_EQ(meet->scalar("SELECT 氏名 FROM 選手マスター WHERE 選手番号 = 3").toString().trimmed(), QStringLiteral("選手0003"));
    // Swimmer 2 now has the 10 entries from SWENT.TXT.
    EXPECT_EQ(count("SELECT COUNT(*) FROM エントリー WHERE 選手番号 = 2"), 10);
    // Swimmer 3's old entry went with it; its file has none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM エントリー WHERE 選手番号 = 3"), 0);

    // A CSV line for a stored swimmer keeps the columns the file does not
    // carry (検索コード) and asks the same.
    meet->exec("UPDATE 選手マスター SET 検索コード = 'keep' WHERE 選手番号 = 1");
    writeFile(file("s.csv"), csvFile(QStringLiteral("番号,名前"), {csvSwimmerLine(1)}));
    boxes.clear();
    boxes.answer(ui::vbYes);
    ListSink csv;
    EXPECT_EQ(Veksys::SubImportCsvSensyu(QString(), file("s.csv"), csv), RunResult::Done);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("登録済みの選手番号が1件あります。")));
    EXPECT_EQ(meet->scalar("SELECT 検索コード FROM 選手マスター WHERE 選手番号 = 1").toString(), QStringLiteral("keep"));
    EXPECT_EQ(meet->scalar("SELECT 氏名 FROM 選手マスター WHERE 選手番号 = 1").toString().trimmed(), QStringLiteral("泳者1"));
}

TEST_F(ImportChecks, CsvSwimmerLinesAndSlots)
{
    QStringList bad = csvSwimmerLine(2).split(u',');
    // Slot m: event code in column 18 + 2 (m - 1), its time in the next.
    bad[17] = QStringLiteral("10075");   // slot 1: no such event
    bad[20] = QStringLiteral("60.00");   // slot 2 (10050): 60 seconds
    bad[21] = QStringLiteral("10050");   // slot 3: 10050, free since slot 2 failed
    bad[23] = QStringLiteral("10050");   // slot 4: 10050 again
    QStringList quoted = csvSwimmerLine(3).split(u',');
    quoted[3] = QStringLiteral("\"山田,太郎\"");
    const QStringList lines = {QString(), QStringLiteral("番号,名前"), csvSwimmerLine(1), QStringLiteral("no comma"),
                               bad.join(u','), quoted.join(u','), csvSwimmerLine(4).replace(u',', u' ')};
    writeFile(file("s.csv"), csvFile(QStringLiteral("ヘッダーなし"), lines, "\r"));
    ListSink sink;
    ASSERT_EQ(Veksys::SubImportCsvSensyu(QStringLiteral("100"), file("s.csv"), sink), RunResult::Done);
    EXPECT_EQ(sink.lines,
              (QStringList{Veksys::funErrLine(0, 0, QStringLiteral("1行目、カンマがありません")),
                           Veksys::funErrLine(0, 0, QStringLiteral("2行目、カンマがありません")),
                           Veksys::funErrLine(0, 0, QStringLiteral("5行目、カンマがありません")),
                           Veksys::funErrLine(6, 101, QStringLiteral("エントリー種目コード設定エラー エントリーNo.1 [10075]")),
                           Veksys::funErrLine(6, 101, QStringLiteral("エントリータイム設定エラー エントリーNo.2 [60.00]")),
                           Veksys::funErrLine(6, 101, QStringLiteral("エントリー種目が重複しています エントリーNo.4 [10050]")),
                           // A quoted comma is read, but no export could write it.
                           Veksys::funErrLine(7, 102, QStringLiteral("氏名に「,」または改行があるため取り込めません。")),
                           Veksys::funErrLine(0, 0, QStringLiteral("8行目、カンマがありません"))}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 選手マスター"), 2);
    // Of swimmer 101's ten slots, slots 1, 2 and 4 are refused, which leaves 7 entries.
    EXPECT_EQ(count("SELECT COUNT(*) FROM エントリー WHERE 選手番号 = 101"), 7);
}

TEST_F(ImportChecks, CsvTeamChecks)
{
    // Changes one 1-based field of team 9's line, so every case is the same team with one fault.
    auto line = [](int field, const QString& value) {
        QStringList f = csvTeamLine(9).split(u',');
        f[field - 1] = value;
        return f.join(u',');
    };
    struct Case {
        int field;
        const char* value;
        const char* text;
    };
    const Case cases[] = {
        {3, "りれー", "チーム名(カナ）に全角文字が混じっています。"},
        {4, "1000", "地域Ｎｏに誤りがあります。"},
        {5, "-1", "加盟Ｎｏに誤りがあります。"},
        {6, "7", "学校コード設定エラー [7]"},
        {8, "4", "性別が正しくありません。"},
        {9, "5-100", "種目または距離に誤りがあります"},
        {10, "6000.00", "エントリータイムエラー。"},
    };
    QStringList lines;
    QStringList expected;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        lines << line(cases[i].field, QString::fromUtf8(cases[i].value));
        // Case i is CSV line i + 2 after the header; an empty start keeps the file's number 9.
        expected << Veksys::funErrLine(i + 2, 9, QString::fromUtf8(cases[i].text));
    }
    // Neither of these two lines is listed; the one with the full-width number is stored as team
    // 12.
    lines << line(5, QStringLiteral("1 3")) << line(1, QStringLiteral("１２"));
    writeFile(file("t.csv"), csvFile("h", lines));
    ListSink sink;
    ASSERT_EQ(Veksys::SubImportCsvTeam(QString(), file("t.csv"), sink), RunResult::Done);
    EXPECT_EQ(sink.lines, expected);
    EXPECT_EQ(meet->scalar("SELECT 登録団体 FROM チームマスター WHERE チーム番号 = 9").toString(), QStringLiteral("10300"));
    EXPECT_EQ(meet->scalar("SELECT 加盟団体番号 FROM チームマスター WHERE チーム番号 = 9").toInt(), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM チームマスター WHERE チーム番号 = 12"), 1);
}

TEST_F(ImportChecks, AStopWhileWritingLeavesTheMeetAsItWas)
{
    addSwimmers(3);
    const QStringList before = snapshot();
    // 50 swimmers, each with their entries, so the stop comes partway through the writing and not
    // while reading.
    QByteArray comp, ent;
    for (int k = 1; k <= 50; ++k) {
        comp += swcompRecord(k);
        ent += swentRecords(k);
    }
    writeFile(file("SWCOMP.TXT"), comp);
    writeFile(file("SWENT.TXT"), ent);
    boxes.answer(ui::vbYes);
    ListSink sink;
    sink.cancelAfter = 50 + 30;   // all records read, then 30 swimmers written
    // The run reports Cancelled and sets kCancelledText. The snapshot shows the three stored
    // swimmers unchanged.
    EXPECT_EQ(Veksys::SubImportSensyu(QString(), file("SWCOMP.TXT"), file("SWENT.TXT"), sink), RunResult::Cancelled);
    EXPECT_EQ(sink.lastStatus, QString::fromUtf8(Veksys::kCancelledText));
    EXPECT_EQ(snapshot(), before);
    // No row of ACCESS_TABLE is left with a nonzero フラグ after the stop.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ <> 0"), 0);
}

TEST_F(ImportChecks, ANumberTwiceInAFileKeepsItsLaterRecord)
{
    // The second line for number 20 has a new name and only its first entry slot filled.
    QStringList later = csvSwimmerLine(20).split(u',');
    later[3] = QStringLiteral("後の泳者");
    for (int i = 19; i <= 36; ++i)   // entries 2 to 10 left empty
        later[i].clear();
    writeFile(file("s.csv"), csvFile(QStringLiteral("番号,氏名"), {csvSwimmerLine(20), later.join(u',')}));
    // The first run adds the number, the second replaces it once asked.
    boxes.answer(ui::vbYes);
    // The first run adds number 20 and asks nothing. The second finds it stored and asks once,
    // which the single queued Yes answers. Both runs keep only the later line's name and single
    // entry, and count one swimmer taken and none refused.
    for (int run = 1; run <= 2; ++run) {
        ListSink sink;
        ASSERT_EQ(Veksys::SubImportCsvSensyu(QString(), file("s.csv"), sink), RunResult::Done) << run;
        EXPECT_EQ(count("SELECT COUNT(*) FROM 選手マスター WHERE 選手番号 = 20"), 1) << run;
        EXPECT_EQ(meet->scalar("SELECT 氏名 FROM 選手マスター WHERE 選手番号 = 20").toString(), QStringLiteral("後の泳者"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM エントリー WHERE 選手番号 = 20"), 1) << run;
        EXPECT_EQ(sink.lastStatus, Veksys::completedText(1, 0)) << run;
    }
    EXPECT_EQ(boxes.prompts().size(), 1u);
}

TEST_F(ImportChecks, ARunLargerThanItsPageCacheStopsCleanlyAndPutsTheCacheBack)
{
    // Enough swimmers that the run writes pages out before its commit.
    addSwimmers(3);
    const QStringList before = snapshot();
    // SetPageCacheKiB returns the size it replaces; 4000 KiB is small against 2000 swimmers with
    // 10 entries each.
    const int cacheBefore = gdbMeet.SetPageCacheKiB(4000);
    QStringList lines;
    for (int k = 1001; k <= 3000; ++k)
        lines << csvSwimmerLine(k);
    writeFile(file("s.csv"), csvFile(QStringLiteral("番号,氏名"), lines));

    ListSink stop;
    // The stop comes after 1900 steps, well into the writing.
    stop.cancelAfter = 1900;
    EXPECT_EQ(Veksys::SubImportCsvSensyu(QString(), file("s.csv"), stop), RunResult::Cancelled);
    EXPECT_EQ(snapshot(), before);
    // Getting 4000 back shows the stopped run restored the cache size it changed.
    EXPECT_EQ(gdbMeet.SetPageCacheKiB(4000), 4000);

    ListSink sink;
    ASSERT_EQ(Veksys::SubImportCsvSensyu(QString(), file("s.csv"), sink), RunResult::Done);
    // The full run adds 2000 swimmers to the 3 stored ones, with 2000 × 10 entries.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 選手マスター"), 2003);
    EXPECT_EQ(count("SELECT COUNT(*) FROM エントリー WHERE 選手番号 > 1000"), 2000 * 10);
    // Putting the first size back returns 4000, so the completed run also left the cache as it
    // found it.
    EXPECT_EQ(gdbMeet.SetPageCacheKiB(cacheBefore), 4000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ACCESS_TABLE WHERE フラグ <> 0"), 0);
}
