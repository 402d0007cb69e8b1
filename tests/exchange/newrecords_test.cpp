// The record CSV file of one category and slot, and the update of 新記録
// from the record marks of the meet's results.
#include "support/meetfixture.h"

#include "core/records/gamesetting.h"
#include "exchange/basicdata/frmDataExport.h"
#include "exchange/basicdata/newrecords.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

class Records : public WindowFixture {
protected:
    // Calls the base SetUp first so that meet exists for the helpers, and asserts the temporary
    // directory before any path is built inside it.
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        path = QDir(dir.path()).filePath(QStringLiteral("NewRecord01.csv"));
    }
    // Every inserted row gets the fixed date 2020/01/02, 所属 元の所属 and 会場 元の会場, so a row that an
    // import or update leaves untouched is recognisable by these values in the later checks.
    void record(int category, int slot, int sex, const char* stroke, const char* distance, const char* time,
                const char* holder = "元の保持者")
    {
        meet->insert(QStringLiteral("新記録"), {{"記録区分番号", category}, {"記録名称番号", slot}, {"性別", sex},
                                             {"種目", stroke}, {"距離", distance}, {"記録", time}, {"日付", "2020/01/02"},
                                             {"記録保持者", holder}, {"所属", "元の所属"}, {"会場", "元の会場"}});
    }
    // Returns 記録/記録保持者/所属/日付/会場 of one record joined by '/'. For example, an untouched row from
    // record() reads " 1:02.34/元の保持者/元の所属/2020/01/02/元の会場".
    QString stored(int category, int slot, int sex, const char* stroke, const char* distance)
    {
        return meet->scalar(QStringLiteral("SELECT 記録 || '/' || 記録保持者 || '/' || 所属 || '/' || 日付 || '/' || 会場 "
                                           "FROM 新記録 WHERE 記録区分番号 = ? AND 記録名称番号 = ? AND 性別 = ? "
                                           "AND 種目 = ? AND 距離 = ?"),
                            {category, slot, sex, QString::fromUtf8(stroke), QString::fromUtf8(distance)})
            .toString();
    }
    // The text is written as CP932 bytes because the import under test is given the raw file
    // bytes.
    void writeCsv(const QString& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cp932::encode(text));
    }
    QTemporaryDir dir;
    QString path;
};

} // namespace

// Only the slot 2 row is exported and the slot 3 row of the same event is left out. The time keeps
// its leading padding, and each line ends with a comma and CR LF.
TEST_F(Records, ExportWritesTheTitleAndOneLinePerRecordOfTheSlot)
{
    record(0, 2, 1, "自由形", " 100m", "   48.10");
    record(0, 3, 1, "自由形", " 100m", "   50.00");
    // The kind and name strings passed here appear verbatim in the title line before the column
    // headings.
    const QString text = cp932::decode(newrecords::exportRecords("優先", "日本", 0, 2));
    EXPECT_EQ(text, QStringLiteral("種類 = 優先  区分 = 日本   ：性別,種目,距離,記録,日付,記録保持者,所属,会場\r\n"
                                   "1,自由形, 100m,   48.10,2020/01/02,元の保持者,元の所属,元の会場,\r\n"));

    // through the window: the kind and name lists give the category and slot
    ui::MsgBoxScript msgs;
    // The window's output must equal the direct export of category 0, slot 2. So the second entry
    // of CmbKubun has to select that slot, with 優先 as the first kind.
    frmDataExport w;
    EXPECT_EQ(w.CmbShu->itemText(0), QStringLiteral("優先"));
    ASSERT_GE(w.CmbKubun->count(), 2);
    EXPECT_EQ(w.CmbKubun->currentIndex(), 0);
    w.CmbKubun->setCurrentIndex(1);   // 日本
    w.txtFile->setText(path);
    w.CmdSave1_Click();
    EXPECT_EQ(msgs.prompts().last(), QStringLiteral("出力が正常に終了しました"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(cp932::decode(f.readAll()), text);
    // Saving writes exactly one file in the directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// Male freestyle 59.99 beats 1:02.34 and replaces it. The time is stored padded as "   59.99", and
// the date "2026/7/25" is stored as 2026/07/25. Female 1:03.00 is slower, so the old row stays.
// Backstroke 1:05.5 beats 99:99.99 and is stored as " 1:05.50". An equal 1:10.00 still replaces
// the old row. The butterfly 50m line has no row yet, so it is added even without a trailing comma
// or CR LF. The title line is not read as data.
TEST_F(Records, ImportReplacesOnlyFasterOrEqualTimesAndAddsMissingRecords)
{
    record(0, 6, 1, "自由形", " 100m", " 1:02.34");
    record(0, 6, 2, "自由形", " 100m", " 1:02.34");
    record(0, 6, 1, "背泳ぎ", " 100m", "99:99.99");
    record(0, 6, 2, "平泳ぎ", " 100m", " 1:10.00");
    writeCsv(QStringLiteral("種類 = 他  区分 = 他   ：...\r\n"
                            "1,自由形, 100m,59.99,2026/7/25,新しい人,新所属,新会場,\r\n"
                            "2,自由形, 100m,1:03.00,2026/07/25,遅い人,,,\r\n"
                            "1,背泳ぎ, 100m,1:05.5,2026/07/25,誰か,,,\r\n"
                            "2,平泳ぎ, 100m,1:10.00,2026/07/26,同タイム,,,\r\n"
                            "1,バタフライ, 50m,   25.00,2026/07/26,新記録,所属,会場"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file name is passed separately from the bytes; the window test below shows it appearing
    // in the error text.
    newrecords::importRecords(f.readAll(), "NewRecord01.csv", 0, 6);
    EXPECT_EQ(stored(0, 6, 1, "自由形", " 100m"), QStringLiteral("   59.99/新しい人/新所属/2026/07/25/新会場"));
    EXPECT_EQ(stored(0, 6, 2, "自由形", " 100m"), QStringLiteral(" 1:02.34/元の保持者/元の所属/2020/01/02/元の会場"));
    EXPECT_EQ(stored(0, 6, 1, "背泳ぎ", " 100m"), QStringLiteral(" 1:05.50/誰か//2026/07/25/"));
    EXPECT_EQ(stored(0, 6, 2, "平泳ぎ", " 100m"), QStringLiteral(" 1:10.00/同タイム//2026/07/26/"));
    EXPECT_EQ(stored(0, 6, 1, "バタフライ", " 50m"), QStringLiteral("   25.00/新記録/所属/2026/07/26/会場"));
}

TEST_F(Records, AMalformedLineRollsTheWholeFileBackAndNamesTheLine)
{
    record(0, 6, 1, "自由形", " 100m", " 1:02.34");
    writeCsv(QStringLiteral("title\r\n1,自由形, 100m,59.99,2026/07/25,新しい人,,,\r\nx,平泳ぎ, 100m,1:00.00,,,,,\r\n"));
    ui::MsgBoxScript msgs;
    // The scripted box answers OK to each prompt the load shows.
    msgs.answer(ui::vbOK);
    frmDataExport w;
    w.CmbShu->setCurrentIndex(0);
    w.CmbKubun->setCurrentIndex(5);   // 大会
    w.txtFile->setText(path);
    w.CmdLoad1_Click();
    // Exactly two boxes appear, and the second one names the file and the failing line.
    ASSERT_EQ(msgs.prompts().size(), 2);
    EXPECT_TRUE(msgs.prompts()[1].contains(QStringLiteral("NewRecord01.csv の 3行目")));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("新記録データの取込に失敗しました"));
    EXPECT_EQ(stored(0, 6, 1, "自由形", " 100m"), QStringLiteral(" 1:02.34/元の保持者/元の所属/2020/01/02/元の会場"));

    // the name must hold ".csv" in lower case
    msgs.clear();
    // The same content under an upper-case ".CSV" name is refused before anything is read.
    QFile::rename(path, QDir(dir.path()).filePath(QStringLiteral("R.CSV")));
    w.txtFile->setText(QDir(dir.path()).filePath(QStringLiteral("R.CSV")));
    w.CmdLoad1_Click();
    EXPECT_EQ(msgs.prompts().last(), QStringLiteral("ファイルが違います。xxx.csvファイルを指定して下さい"));
}

// The setup builds a meet held at 市民プール with 選手使用所属 2. It has a 100m freestyle heat on 2026/07/25
// and a class 3 medley relay timed final on 2026/07/26. Both freestyle results and the relay carry
// the 大会新 mark.
class RecordUpdate : public Records {
protected:
    void SetUp() override
    {
        Records::SetUp();
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 開催地 = '市民プール', 選手使用所属 = 2"));
        meet->insert(QStringLiteral("プログラム"), {{"UID", 1}, {"競技番号", 1}, {"性別", 1}, {"種目", "自由形"},
                                                {"距離", " 100m"}, {"予決", "予選"}, {"クラス番号", 0}, {"組", 1},
                                                {"日付", "2026/07/25"}});
        meet->insert(QStringLiteral("プログラム"), {{"UID", 2}, {"競技番号", 2}, {"性別", 1}, {"種目", "メドレーリレー"},
                                                {"距離", " 400m"}, {"予決", "タイム決勝"}, {"クラス番号", 3}, {"組", 1},
                                                {"日付", "2026/07/26"}});
        // Swimmer 11 has 主所属 4 and a 所属名称２. The expected holder affiliation 第二所属 comes from the
        // slot that 選手使用所属 selects.
        meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 11}, {"性別", 1}, {"氏名", "速い　一郎"}, {"学校", "高校"},
                                                   {"主所属", 4}, {"所属名称２", "第二所属"}});
        meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 12}, {"性別", 1}, {"氏名", "長い名前の泳者"}, {"学校", "高校"}});
        meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 13}, {"性別", 1}, {"氏名", "遅い　三郎"}, {"学校", "高校"}});
        meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 21}, {"チーム名", "東京ＳＣ"}, {"性別", 1}, {"学校", "高校"}});
        meet->insert(QStringLiteral("記録マスター"), {{"UID", 1}, {"組", 1}, {"水路", 4}, {"競技番号", 1}, {"選手番号", 11},
                                                   {"ゴール", "   59.90"}, {"新記録印刷マーク", "大会新"}});
        meet->insert(QStringLiteral("記録マスター"), {{"UID", 1}, {"組", 1}, {"水路", 5}, {"競技番号", 1}, {"選手番号", 13},
                                                   {"ゴール", " 1:00.50"}, {"新記録印刷マーク", "大会新"}});
        // Here 選手番号 21 is the team number. Leg 3 is 0, which means no swimmer. The marked split "
        // 1:00.0#" is expected to reach the first leg's backstroke record as " 1:00.00".
        meet->insert(QStringLiteral("記録マスター"), {{"UID", 2}, {"組", 1}, {"水路", 1}, {"競技番号", 2}, {"選手番号", 21},
                                                   {"クラス番号", 3}, {"第１泳者", 12}, {"第２泳者", 11}, {"第３泳者", 0},
                                                   {"第４泳者", 13}, {"ゴール", " 4:00.00"}, {"中間記録", " 1:00.0#"},
                                                   {"新記録印刷マーク", "大会新"}, {"中間新記録マーク", "大会新"}});
        // Categories 3 and 2 each get a slot 1 name, and the relay's クラス番号 3 decides which of the
        // two is updated.
        meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 3}, {"記録名称番号", 1}, {"記録名称", "大会"}});
        meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 2}, {"記録名称番号", 1}, {"記録名称", "大会"}});
        // The setting is read after the 大会設定 update, so it holds the venue and affiliation slot
        // set above.
        ASSERT_TRUE(records::funGetGameSetting(setting));
    }
    records::typGameSetting setting;
};

// The date in each new row comes from the program row, and the venue comes from 開催地.
TEST_F(RecordUpdate, MarkedResultsUpdateTheRecordsTheyBeat)
{
    // Both 59.90 and 1:00.50 beat 1:00.00. Only the faster one, 59.90, may remain as the record.
    record(0, 6, 1, "自由形", " 100m", " 1:00.00");   // beaten by both: ends with the faster
    record(0, 3, 1, "自由形", " 100m", " 1:01.00");   // 高校 record, the swimmer is 高校
    record(0, 4, 1, "自由形", " 100m", " 1:01.00");   // 中学 record: not for a 高校 swimmer
    record(0, 2, 1, "自由形", " 100m", "   59.80");   // faster than the result
    record(0, 6, 1, "メドレーリレー", " 400m", "99:99.99");
    record(3, 1, 1, "メドレーリレー", " 400m", " 4:10.00");   // the relay's class
    record(2, 1, 1, "メドレーリレー", " 400m", " 4:10.00");   // another class
    record(0, 6, 1, "背泳ぎ", " 100m", " 1:01.00");           // the medley relay's first leg
    record(0, 6, 1, "自由形", " 800m", "");                   // an empty time is never a candidate
    ASSERT_EQ(newrecords::updateFromResults(setting), newrecords::Update::Done);
    EXPECT_EQ(stored(0, 6, 1, "自由形", " 100m"), QStringLiteral("   59.90/速い　一郎/第二所属/2026/07/25/市民プール"));
    EXPECT_EQ(stored(0, 3, 1, "自由形", " 100m"), QStringLiteral("   59.90/速い　一郎/第二所属/2026/07/25/市民プール"));
    EXPECT_EQ(stored(0, 4, 1, "自由形", " 100m"), QStringLiteral(" 1:01.00/元の保持者/元の所属/2020/01/02/元の会場"));
    EXPECT_EQ(stored(0, 2, 1, "自由形", " 100m"), QStringLiteral("   59.80/元の保持者/元の所属/2020/01/02/元の会場"));
    // legs cut to 6 bytes and trimmed, each followed by "･"; a missing leg leaves its "･"
    EXPECT_EQ(stored(0, 6, 1, "メドレーリレー", " 400m"),
              QStringLiteral(" 4:00.00/長い名･速い･･遅い･/東京ＳＣ/2026/07/26/市民プール"));
    // The class 3 record takes the relay time, while the category 2 record, another class, keeps
    // its old row.
    EXPECT_EQ(stored(3, 1, 1, "メドレーリレー", " 400m"),
              QStringLiteral(" 4:00.00/長い名･速い･･遅い･/東京ＳＣ/2026/07/26/市民プール"));
    EXPECT_EQ(stored(2, 1, 1, "メドレーリレー", " 400m"), QStringLiteral(" 4:10.00/元の保持者/元の所属/2020/01/02/元の会場"));
    // The first leg's split becomes a record in its own stroke. The holder is that swimmer's full
    // name, and the affiliation is the team name followed by "(ﾘﾚｰ)".
    EXPECT_EQ(stored(0, 6, 1, "背泳ぎ", " 100m"), QStringLiteral(" 1:00.00/長い名前の泳者/東京ＳＣ(ﾘﾚｰ)/2026/07/26/市民プール"));
}

// The marked result for 水中歩行 stops the update. The freestyle record stays at 1:00.00 even though
// the 59.90 result in the same run beats it.
TEST_F(RecordUpdate, AStrokeNotInTheTablesRollsTheWholeUpdateBack)
{
    record(0, 6, 1, "自由形", " 100m", " 1:00.00");
    meet->insert(QStringLiteral("プログラム"), {{"UID", 3}, {"競技番号", 3}, {"性別", 1}, {"種目", "水中歩行"}, {"距離", " 100m"}});
    meet->insert(QStringLiteral("記録マスター"), {{"UID", 3}, {"組", 1}, {"水路", 1}, {"競技番号", 3}, {"選手番号", 13},
                                               {"ゴール", " 9:00.00"}, {"新記録印刷マーク", "大会新"}});
    ui::MsgBoxScript msgs;
    msgs.answer(ui::vbOK);
    frmDataExport w;
    w.CmdReLoad_Click();
    EXPECT_EQ(msgs.prompts().last(), QStringLiteral("[Form_Load:存在しない種目が選択されています。このDBは使用できません。"));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("新記録データの更新に失敗しました"));
    EXPECT_EQ(stored(0, 6, 1, "自由形", " 100m"), QStringLiteral(" 1:00.00/元の保持者/元の所属/2020/01/02/元の会場"));

    // without a marked result there is nothing to do
    meet->exec(QStringLiteral("UPDATE 記録マスター SET 新記録印刷マーク = NULL, 中間新記録マーク = ''"));
    msgs.clear();
    msgs.answer(ui::vbOK);
    w.CmdReLoad_Click();
    EXPECT_EQ(msgs.prompts().last(), QStringLiteral("新記録は発生していませんでした"));
}
