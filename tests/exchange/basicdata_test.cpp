// The basic-data CSV files: their bytes against the layouts written out
// here, a whole export imported into an empty meet, and the refusal of
// malformed files.
#include "support/meetfixture.h"
#include "support/samplemeet.h"

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "exchange/basicdata/basicfiles.h"
#include "exchange/basicdata/frmDataExport.h"
#include "platform/text/cp932.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <functional>

namespace {

// Every column of a table by its key order; a Null text reads as "" because
// the files cannot tell the two apart, numbers keep their Nulls.
std::vector<QStringList> tableRows(const QString& table, const QStringList& columns, const QString& order)
{
    std::vector<QStringList> out;
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") + order,
                                              dao::dbOpenSnapshot);
    // The schema lookup decides, column by column, how a Null reads. A Null in a text column
    // becomes an empty string and a Null in any other column becomes the marker "<null>". So a
    // Null number that came back from import as 0 shows up as a mismatch.
    const schema::Table* t = schema::findTable(table);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList row;
        for (const QString& c : columns) {
            const QVariant v = rs.Value(c);
            const bool text = t->column(c)->type == schema::ColType::Text;
            // Examples from the test below: a Null 学年 reads "<null>", a Null text column reads "",
            // and a stored 8.5 reads "8.5" through QVariant::toString.
            row << (v.isNull() ? (text ? QString() : QStringLiteral("<null>")) : v.toString());
        }
        out.push_back(row);
    }
    return out;
}

// Collects the field names in the layout's file order, so a snapshot covers exactly the columns
// the CSV carries.
QStringList layoutColumns(const basicdata::Layout& l)
{
    QStringList c;
    for (const auto& col : l.columns)
        c << col.field;
    return c;
}

// Sort keys for each table, so both snapshots list their rows in the same order whatever the
// insert order was. kOrder.at throws for any layout table that is missing here, so every layout
// table needs an entry. Entries are sorted on four columns together because one swimmer can hold
// several entries.
const std::map<QString, QString> kOrder = {
    {"プログラム", "UID"}, {"選手マスター", "選手番号"}, {"エントリー", "選手番号, 種目, 距離, クラス番号"},
    {"チームマスター", "チーム番号"}, {"団体", "団体番号"}, {"所属", "所属番号"}, {"クラス", "番号"}, {"SWPNT", "FLDA"}};

// Writes the text as CP932 bytes, the encoding the import reads. ASSERT_TRUE inside a void helper
// only returns from this helper, so the calling test goes on after a failed open.
void writeFile(const QString& folder, const QString& name, const QString& text)
{
    QFile f(QDir(folder).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp932::encode(text));
}

// All of boxes 1 to 7 are cleared first, so each call leaves exactly the listed boxes ticked,
// whatever the window's defaults are. ChkList is used from index 1, and index 0 is never touched.
void tick(frmDataExport& w, std::initializer_list<int> boxes)
{
    for (int i = 1; i <= 7; ++i)
        w.ChkList[i]->setChecked(false);
    for (int i : boxes)
        w.ChkList[i]->setChecked(true);
}

class BasicData : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(files.isValid());
    }
    // Removed together with the fixture, so files written in one test never reach another.
    QTemporaryDir files;
};

} // namespace

TEST_F(BasicData, ExportedSampleMeetImportsIntoAnEmptyMeetTableByTable)
{
    samplemeet::Options opt;
    // 300 swimmers make the later checks of more than 200 swimmer rows and more than 500 entries
    // hold, so a silently empty sample cannot pass.
    opt.swimmers = 300;
    opt.affiliations = 40;
    QString error;
    ASSERT_TRUE(samplemeet::fill(samplemeet::build(opt), &error)) << error.toStdString();
    // Nulls in number and Boolean columns, fractions and a text with blanks at both ends
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 学年 = NULL, 主所属 = NULL WHERE 選手番号 = 3"));
    // Together with the updates around it, this makes sure some Nulls in number and Boolean
    // columns go through the round trip and are compared as "<null>".
    meet->exec(QStringLiteral("UPDATE エントリー SET 不参加 = NULL WHERE 選手番号 = 5"));
    meet->exec(QStringLiteral("UPDATE チームマスター SET 性別 = NULL, 不参加 = -1 WHERE チーム番号 = 2"));
    meet->exec(QStringLiteral("UPDATE プログラム SET lYosenUID = NULL WHERE UID = 1"));
    // The first point row carries a fraction, a negative fraction and a text with blanks at both
    // ends; all of them must come back unchanged. The second row leaves FLDC onward Null.
    meet->insert(QStringLiteral("SWPNT"), {{"FLDA", 1}, {"FLDB", 10}, {"FLDC", 8.5}, {"FLDD", -0.25}, {"FLDV", " 関東 "}});
    meet->insert(QStringLiteral("SWPNT"), {{"FLDA", 2}, {"FLDB", 7}});
    meet->insert(QStringLiteral("クラス"), {{"番号", 0}, {"クラス名称", ""}});

    std::map<QString, std::vector<QStringList>> before;
    // Snapshots every table a layout covers, before anything is exported.
    for (const auto& l : basicdata::layouts())
        before[l.table] = tableRows(l.table, layoutColumns(l), kOrder.at(l.table));
    ASSERT_GT(before["選手マスター"].size(), 200u);
    ASSERT_GT(before["エントリー"].size(), 500u);

    {
        // Records every prompt the window raises during the export.
        ui::MsgBoxScript msgs;
        frmDataExport w;
        ASSERT_TRUE(w.Dir1->setPath(files.path()));
        tick(w, {1, 2, 3, 4, 5, 6, 7});
        // Exports all seven groups into the temporary folder. The surrounding scope closes the
        // window before the files are read back.
        w.CmdSave2_Click();
        // the diskette question, then the end of the run
        EXPECT_EQ(msgs.prompts(), (QStringList{QStringLiteral("保存先がフロッピードライブではありません。\r\nよろしいですか？"),
                                               QStringLiteral("出力が正常に終了しました")}));
        // A temporary folder is not removable media, which is why the export asks its question
        // about the destination first.
        EXPECT_FALSE(w.removable());
    }
    // Seven boxes yield eight files. The file names are printed if the count is wrong.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files).size(), 8) << QDir(files.path()).entryList(QDir::Files).join(u' ').toStdString();

    // Everything below reads through gdbMeet and the empty meet's scalar. The comparison is only
    // meaningful if this second, empty meet is the one the import writes into.
    TempMeet empty(2);
    ASSERT_TRUE(empty.ok());
    ASSERT_TRUE(subMakeAccessTable());
    {
        ui::MsgBoxScript msgs;
        frmDataExport w;
        ASSERT_TRUE(w.Dir1->setPath(files.path()));
        tick(w, {1, 2, 3, 4, 5, 6, 7});
        // The only prompt expected is the success message. On failure, the Label4 text is printed,
        // which tells which table stopped the run.
        w.CmdLoad2_Click();
        EXPECT_EQ(msgs.prompts(), QStringList{QStringLiteral("取込が正常に終了しました")}) << w.Label4->text().toStdString();
    }
    for (const auto& l : basicdata::layouts()) {
        const auto after = tableRows(l.table, layoutColumns(l), kOrder.at(l.table));
        // The row counts are compared before the rows themselves, so the loop's indexes never run
        // past the shorter list. The first differing row stops the test and names the table and
        // the index.
        ASSERT_EQ(after.size(), before[l.table].size()) << l.table.toStdString();
        for (size_t i = 0; i < after.size(); ++i)
            ASSERT_EQ(after[i], before[l.table][i]) << l.table.toStdString() << " row " << i;
    }
    // the programme's counter stands past its largest UID
    EXPECT_GE(empty.scalar(QStringLiteral("SELECT D0150 FROM mt1000")).toInt(),
              empty.scalar(QStringLiteral("SELECT Max(UID) FROM プログラム")).toInt());
}

TEST_F(BasicData, FilesFollowTheLayouts)
{
    // The values show what export keeps as stored: a full-width space inside the name, half-width
    // kana, and a leading blank in 所属名称１.
    meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 7}, {"性別", 2}, {"氏名", "山田　花子"}, {"カナ", "ﾔﾏﾀﾞ ﾊﾅｺ"},
                                               {"所属１", 12}, {"所属名称１", " 東京ＳＣ"}, {"学年", 3},
                                               {"生年月日", "2011/04/02"}});
    meet->insert(QStringLiteral("エントリー"), {{"種目", "自由形"}, {"距離", " 100m"}, {"クラス番号", 0}, {"選手番号", 7},
                                            {"性別", 2}, {"エントリータイム", "   59.12"}, {"不参加", -1}});
    meet->insert(QStringLiteral("SWPNT"), {{"FLDA", 3}, {"FLDB", 8.5}, {"FLDC", 10}, {"FLDV", "県大会"}});
    // exportTable returns CP932 bytes, which are decoded so the check compares text.
    const QString sw = cp932::decode(basicdata::exportTable(*basicdata::layoutOf(QStringLiteral("選手マスター"))));
    // In the expected row, the unset 主所属 goes out empty while 所属２, 団体番号 and 加盟団体番号 go out as 0.
    // Every data row ends with one comma more than the header line, which has none.
    EXPECT_EQ(sw, QStringLiteral("選手番号,性別,氏名,カナ,主所属,所属１,所属名称１,所属名称１カナ,所属２,所属名称２,"
                                 "所属名称２カナ,所属３,所属名称３,所属名称３カナ,学校,学年,生年月日,団体番号,日水連コード,"
                                 "検索コード,加盟団体番号,新日水連コード,登録団体\r\n"
                                 "7,2,山田　花子,ﾔﾏﾀﾞ ﾊﾅｺ,,12, 東京ＳＣ,,0,,,0,,,,3,2011/04/02,0,,,0,,,\r\n"));
    // 不参加 stored as -1 goes out as True. The blanks that pad 距離 and the entry time stay in the
    // file.
    EXPECT_EQ(cp932::decode(basicdata::exportTable(*basicdata::layoutOf(QStringLiteral("エントリー")))),
              QStringLiteral("種目,距離,クラス番号,選手番号,性別,エントリータイム,不参加\r\n"
                             "自由形, 100m,0,7,2,   59.12,True,\r\n"));
    // FLDB's 8.5 keeps its fraction, FLDC's 10 goes out with no decimals, and the Null FLDD to
    // FLDU go out as empty fields.
    EXPECT_EQ(cp932::decode(basicdata::exportTable(*basicdata::layoutOf(QStringLiteral("SWPNT")))),
              QStringLiteral("FLDA,FLDB,FLDC,FLDD,FLDE,FLDF,FLDG,FLDH,FLDI,FLDJ,FLDK,FLDL,FLDM,FLDN,FLDO,FLDP,FLDQ,"
                             "FLDR,FLDS,FLDT,FLDU,FLDV\r\n3,8.5,10,,,,,,,,,,,,,,,,,,,県大会,\r\n"));
    // a birth date stored in a shorter form goes out as yyyy/mm/dd; a text that is no date as it is
    for (const auto& [stored, written] : {std::pair{"2009/2/3", "2009/02/03"}, std::pair{"2011/04/02", "2011/04/02"},
                                          std::pair{"不明", "不明"}}) {
        // The UPDATE has no WHERE clause, so it changes every swimmer row. At this point that is
        // only swimmer 7.
        meet->exec(QStringLiteral("UPDATE 選手マスター SET 生年月日 = ?"), {QString::fromUtf8(stored)});
        const QString line = cp932::decode(basicdata::exportTable(*basicdata::layoutOf(QStringLiteral("選手マスター"))))
                                 .section(QStringLiteral("\r\n"), 1, 1);
        // Field 16, counted from zero with 選手番号 as 0, is 生年月日, the 17th header name. Section 1 of
        // the split on CRLF is the first data row.
        EXPECT_EQ(line.section(u',', 16, 16), QString::fromUtf8(written)) << stored;
    }
        // an empty table gives the header alone
    EXPECT_EQ(cp932::decode(basicdata::exportTable(*basicdata::layoutOf(QStringLiteral("団体")))),
              QStringLiteral("団体番号,団体名,カナ\r\n"));

    // a swimmer's row is named by number, also for an entry
    meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 71}, {"性別", 1}, {"氏名", "若葉"}, {"所属名称１", "若葉SC,本部"}});
    // An entry for swimmer 9, who has no swimmer row. The error must still name the swimmer by
    // number, and must show the time without its trailing CR.
    meet->insert(QStringLiteral("エントリー"), {{"種目", "自由形"}, {"距離", " 100m"}, {"クラス番号", 0}, {"選手番号", 9},
                                            {"性別", 2}, {"エントリータイム", "1:00.00\r"}});
    for (const auto& [table, message] :
         {std::pair{"選手マスター", "R5Sensyu.csv の 3行目（選手番号 71）：所属名称１「若葉SC,本部」に「,」があるため出力できません。"},
          std::pair{"エントリー", "R5Entry.csv の 3行目（選手番号 9 の 自由形 100m）：エントリータイム「1:00.00」に改行があるため"
                                 "出力できません。"}}) {
        // Reaching ADD_FAILURE means the export returned instead of throwing.
        try {
            basicdata::exportTable(*basicdata::layoutOf(QString::fromUtf8(table)));
            ADD_FAILURE() << table << " written";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.description(), QString::fromUtf8(message));
        }
    }
    // Removes the bad rows again, so the window run below meets only the problem in 所属.
    meet->exec(QStringLiteral("DELETE FROM 選手マスター WHERE 選手番号 = 71"));
    meet->exec(QStringLiteral("DELETE FROM エントリー WHERE 選手番号 = 9"));

    // a comma in a value would shift the columns: the table is refused, nothing is written
    meet->insert(QStringLiteral("所属"), {{"所属番号", 1}, {"所属名", "東京,SC"}});
    // Box 4 writes R5AriaDantai.csv, and box 5 fails on the comma in 所属名.
    ui::MsgBoxScript msgs;
    frmDataExport w;
    ASSERT_TRUE(w.Dir1->setPath(files.path()));
    tick(w, {4, 5});
    w.CmdSave2_Click();
    // There are three prompts: the question about the destination (not checked here), then the row
    // error prefixed with the routine and box number, then the failure of the 所属名 output.
    EXPECT_EQ(msgs.prompts().size(), 3);
    EXPECT_EQ(msgs.prompts().value(1), QStringLiteral("[Get_Data:5]R5Syozoku.csv の 2行目（所属番号 1）：所属名「東京,SC」に"
                                                      "「,」があるため出力できません。"));
    EXPECT_EQ(msgs.prompts().value(2), QStringLiteral("所属名出力に失敗しました"));
    // Box 4's file was written before box 5 failed and stays in the folder. Nothing from box 5 is
    // left.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList{QStringLiteral("R5AriaDantai.csv")});
    EXPECT_EQ(w.Label4->text(), QStringLiteral("対象データを選択して下さい"));
}

TEST_F(BasicData, AnExportThatEndsWellSaysSoBehindItsMessageThenRests)
{
    // The point table of a new meet is empty: the count of that last table
    // alone would leave the bar at 0%.
    meet->exec(QStringLiteral("DELETE FROM SWPNT"));
    // Each case runs one kind of export on a fresh window: a folder of basic-data files, or a
    // single records file.
    struct Case {
        const char* what;
        std::function<void(frmDataExport&)> run;
    };
    const Case cases[] = {
        {"basic data",
         [&](frmDataExport& w) {
             ASSERT_TRUE(w.Dir1->setPath(files.path()));
             tick(w, {4, 7});
             w.CmdSave2_Click();
         }},
        {"records",
         [&](frmDataExport& w) {
             // The records export writes to the file path typed into txtFile rather than to the
             // chosen folder.
             w.txtFile->setText(QDir(files.path()).filePath(QStringLiteral("NewRecord01.csv")));
             w.CmdSave1_Click();
         }},
    };
    const QString done = QStringLiteral("出力が正常に終了しました");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::MsgBoxScript msgs;
        frmDataExport w;
        // What the window shows behind the end message.
        QString label;
        // value and maximum start out different, so if the end message never shows, the check that
        // the bar is full still fails.
        int value = -1, maximum = -2;
        bool barShown = false;
        // onShow runs while the box is up, so it captures the window exactly as it stands behind
        // the end message. Every other prompt is ignored.
        msgs.onShow = [&](const ui::MsgRecord& m) {
            if (m.prompt != done)
                return;
            label = w.Label4->text();
            value = w.ProgressBar1->value();
            maximum = w.ProgressBar1->maximum();
            barShown = !w.ProgressBar1->isHidden();
        };
        c.run(w);
        ASSERT_EQ(msgs.prompts().last(), done);
        EXPECT_EQ(label, done);
        EXPECT_TRUE(barShown);
        // The bar must be full even though the last table exported was the empty SWPNT.
        EXPECT_EQ(value, maximum);
        // Once answered, the window is at rest.
        EXPECT_EQ(w.Label4->text(), QStringLiteral("対象データを選択して下さい"));
        EXPECT_TRUE(w.ProgressBar1->isHidden());
    }
}

TEST_F(BasicData, ProgrammeAndTeamImportRules)
{
    // Heat rows for UID 9, which the file does not contain, and for UID 2, which it does. Both
    // must survive the import.
    meet->insert(QStringLiteral("記録マスター"), {{"UID", 9}, {"組", 1}, {"水路", 1}, {"競技番号", 9}});
    meet->insert(QStringLiteral("記録マスター"), {{"UID", 2}, {"組", 1}, {"水路", 1}, {"競技番号", 2}});
    // The start date and the counter value 3 are set so that the import's fill-ins and its raising
    // of the counter can be seen.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 始期間 = '2027/05/03'"));
    meet->exec(QStringLiteral("UPDATE mt1000 SET D0150 = 3"));
    // The second line becomes UID 2 and the third line becomes UID 40. The third line carries a
    // field past the layout ("extra"), which is ignored. The " x " in the UID 2 row and the padded
    // " 1 " in the UID 40 row come in as 競技面 0 and 1, per the checks below.
    writeFile(files.path(), "R5Prog.csv",
              "2,2,2,1,自由形, 100m,0,1,予選,,x,\r\n"             // first line dropped even when it is a row
              "2,2,2,1,自由形, 100m,0,1,予選,,x,\r\n"
              "40,3,3,2,背泳ぎ, 200m,0,2,決勝,2, 1 ,2,extra\r\n");
    // The team file's only data line ends with a bare CR, with no LF. Its blank number fields and
    // its False all come in as 0.
    writeFile(files.path(), "R5Team.csv", "head\r\n,東京,,,,,,,高校,,ﾄｳｷｮｳ,リレー, 400m,1,99:99.99,False,\r");
    ui::MsgBoxScript msgs;
    frmDataExport w;
    ASSERT_TRUE(w.Dir1->setPath(files.path()));
    tick(w, {1, 3});
    w.CmdLoad2_Click();
    ASSERT_EQ(msgs.prompts(), QStringList{QStringLiteral("取込が正常に終了しました")});
    EXPECT_EQ(meet->scalar("SELECT Count(*) FROM プログラム").toInt(), 2);
    // Columns that are not in the file are filled in: 日付 takes the 始期間 set above, and 競技面, 午前午後
    // and Point come in as 0.
    EXPECT_EQ(meet->scalar("SELECT 競技面 || '/' || 午前午後 || '/' || 日付 || '/' || Point FROM プログラム WHERE UID = 2")
                  .toString(),
              QStringLiteral("0/0/2027/05/03/0"));
    EXPECT_EQ(meet->scalar("SELECT 競技面 || '/' || lYosenUID FROM プログラム WHERE UID = 40").toString(), QStringLiteral("1/2"));
    // The empty tenth field of the UID 2 row leaves lYosenUID Null, while UID 40 takes 2.
    EXPECT_TRUE(meet->scalar("SELECT lYosenUID FROM プログラム WHERE UID = 2").isNull());
    // heat rows stay, also those of events that are gone; the counter passes the largest UID
    EXPECT_EQ(meet->scalar("SELECT Count(*) FROM 記録マスター").toInt(), 2);
    // The counter moves from 3 to 40, the largest UID read.
    EXPECT_EQ(meet->scalar("SELECT D0150 FROM mt1000").toInt(), 40);
    EXPECT_EQ(meet->scalar("SELECT チーム番号 || '/' || 所属番号 || '/' || 第１泳者 || '/' || クラス番号 || '/' || 不参加 "
                           "FROM チームマスター")
                  .toString(),
              QStringLiteral("0/0/0/0/0"));
}

TEST_F(BasicData, MalformedFilesChangeNothingAndNameTheRow)
{
    // Each table gets one row, so every case can check that nothing was emptied or replaced.
    meet->insert(QStringLiteral("所属"), {{"所属番号", 1}, {"所属名", "元の所属"}});
    meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 1}, {"氏名", "元の選手"}});
    meet->insert(QStringLiteral("プログラム"), {{"UID", 1}, {"競技番号", 1}});
    meet->insert(QStringLiteral("記録マスター"), {{"UID", 1}, {"組", 1}, {"水路", 1}, {"競技番号", 1}});
    meet->insert(QStringLiteral("エントリー"), {{"種目", "自由形"}, {"距離", " 100m"}, {"クラス番号", 0}, {"選手番号", 1},
                                            {"性別", 1}});
    const QString head = QStringLiteral("所属番号,所属名,ヨミガナ\r\n");
    // Each case gives the file to write and its text, a piece of text the first box must contain
    // (nullptr when it is not checked), the number of boxes shown, and the Label4 text after the
    // run. The cases cover a non-number, a name too long, a duplicate key, a blank line, a number
    // out of range, an empty file, control characters, an over-long line and a short row.
    const struct { const char* file; QString text; const char* box; int boxes; const char* label; } cases[] = {
        {"R5Syozoku.csv", head + "1,a,\r\nabc,b,\r\n", "R5Syozoku.csv の 3行目（所属番号）：数値ではありません。", 1,
         "所属名データの取込に失敗しました…"},
        {"R5Syozoku.csv", head + "1,a,\r\n2,１２３４５６７８９０１２３４５６７,\r\n", "R5Syozoku.csv の 3行目（所属名）", 1,
         "所属名データの取込に失敗しました…"},
        {"R5Syozoku.csv", head + "1,a,\r\n1,b,\r\n", "R5Syozoku.csv の 3行目", 1, "所属名データの取込に失敗しました…"},
        {"R5Syozoku.csv", head + "1,a,\r\n\r\n2,b,\r\n", "R5Syozoku.csv の 3行目：空の行です。", 1,
         "所属名データの取込に失敗しました…"},
        {"R5Syozoku.csv", head + "99999,a,\r\n", "R5Syozoku.csv の 2行目（所属番号）", 1, "所属名データの取込に失敗しました…"},
        {"R5Syozoku.csv", QString(), "R5Syozoku.csv ：ファイルが空です。", 1, "所属名データの取込に失敗しました…"},
        {"R5Sensyu.csv", QStringLiteral("head\r\n2,1,新しい選手") + QString(21, u',') + QStringLiteral("\r\n"), nullptr, 0,
         "選手・エントリーデータの取込に失敗しました…"},
        // damaged files are refused whole before any table is emptied
        {"R5Prog.csv", QString(5000, QChar(0)), "R5Prog.csv の 1行目：制御文字があります。", 1,
         "プログラムデータの取込に失敗しました"},
        {"R5Sensyu.csv", QString(10 * 1024 * 1024, u'x'), "R5Sensyu.csv の 1行目：行が長すぎます。", 1,
         "選手・エントリーデータの取込に失敗しました…"},
        {"R5Entry.csv", QStringLiteral("h\r\n1,2,3"), "R5Entry.csv の 2行目：項目の数が足りません（3／7）。", 1,
         "選手・エントリーデータの取込に失敗しました…"},
        {"R5Syozoku.csv", head + "1,a,\r\n2,b\nc,\r\n", "R5Syozoku.csv の 3行目：制御文字があります。", 1,
         "所属名データの取込に失敗しました…"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        // a good programme file ticked with it: the whole run is refused
        writeFile(dir.path(), "R5Prog.csv", "head\r\n5,5,5,1,自由形, 100m,0,1,予選,,0,0,\r\n");
        // Every case also writes a good programme file and ticks it, so the checks show that the
        // whole run is refused, not just the bad file.
        const QString file = QString::fromUtf8(c.file);
        // An entry file is imported together with a swimmer file, so a good swimmer file is
        // written next to it.
        if (file == QLatin1String("R5Entry.csv"))
            writeFile(dir.path(), "R5Sensyu.csv", QStringLiteral("head\r\n2,1,新しい選手") + QString(21, u',') + QStringLiteral("\r\n"));
        writeFile(dir.path(), file, c.text);
        ui::MsgBoxScript msgs;
        frmDataExport w;
        ASSERT_TRUE(w.Dir1->setPath(dir.path()));
        const bool swimmers = file == QLatin1String("R5Sensyu.csv") || file == QLatin1String("R5Entry.csv");
        // Box 2 takes swimmers and entries, box 5 takes 所属, and box 1, always ticked here, takes
        // the programme.
        tick(w, {1, swimmers ? 2 : 5});
        w.CmdLoad2_Click();
        ASSERT_EQ(int(msgs.shown().size()), c.boxes) << c.file << msgs.prompts().join(u'|').toStdString();
        if (c.box) {
            EXPECT_TRUE(msgs.prompts().front().contains(QString::fromUtf8(c.box))) << msgs.prompts().front().toStdString();
        }
        EXPECT_EQ(w.Label4->text(), QString::fromUtf8(c.label));
        // After every case, each table still holds exactly its seeded row.
        EXPECT_EQ(meet->scalar("SELECT 所属名 FROM 所属").toString(), QStringLiteral("元の所属"));
        EXPECT_EQ(meet->scalar("SELECT Count(*) FROM 所属").toInt(), 1);
        EXPECT_EQ(meet->scalar("SELECT 氏名 FROM 選手マスター").toString(), QStringLiteral("元の選手"));
        EXPECT_EQ(meet->scalar("SELECT Count(*) FROM プログラム WHERE UID = 1").toInt(), 1);
        EXPECT_EQ(meet->scalar("SELECT Count(*) FROM 記録マスター").toInt(), 1);
        EXPECT_EQ(meet->scalar("SELECT Count(*) FROM エントリー").toInt(), 1);
    }
}
