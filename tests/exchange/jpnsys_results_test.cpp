// RESULTS.DAT against lines built here from the file's layout: 40 row fields
// each followed by ",", 60 lap fields joined by ",", CR LF, CP932.
#include "support/meetfixture.h"
#include "support/samplemeet.h"

#include "core/app/appstate.h"
#include "core/records/gamesetting.h"
#include "exchange/jpnsys/resultsdat.h"
#include "platform/db/dao.h"
#include "platform/sys/filewrite.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

// One line of the layout: the 40 row fields by number (1..40), the laps by
// number (1..60); every other field empty.
QString layoutLine(const std::map<int, QString>& row, const std::map<int, QString>& laps = {})
{
    // The 40 row fields each end with a comma and the 60 laps are joined by commas, giving 99
    // commas and 100 fields after a split.
    QString s;
    for (int n = 1; n <= 40; ++n) {
        const auto it = row.find(n);
        s += (it == row.end() ? QString() : it->second) + QStringLiteral(",");
    }
    for (int n = 1; n <= 60; ++n) {
        const auto it = laps.find(n);
        if (n > 1)
            s += QStringLiteral(",");
        s += it == laps.end() ? QString() : it->second;
    }
    return s + QStringLiteral("\r\n");
}

// A lap string of 60 slots of 9 characters with the given slots set.
QString lapString(const std::map<int, QString>& slots)
{
    // The 60 slots of 9 characters make 540 characters, which the fixture cuts into three
    // 180-character parts for ラップ１-３.
    QString s;
    for (int i = 1; i <= 60; ++i) {
        const auto it = slots.find(i);
        s += it == slots.end() ? QString(9, u' ') : it->second.leftJustified(9, u' ');
    }
    return s;
}

// Event 1 is an individual freestyle heat and event 2 a medley relay time final. Swimmers 101 and
// 102 and team 7 feed the name, school and affiliation fields; swimmer 103 has no registration
// row.
class ResultsDat : public MeetFixture {
protected:
    void SetUp() override
    {
        MeetFixture::SetUp();
        ASSERT_TRUE(meet && meet->ok());
        ASSERT_TRUE(out.isValid());
        header = QDir(meet->folder()).filePath(QStringLiteral("01Games.Dat"));
        QFile h(header);
        ASSERT_TRUE(h.open(QIODevice::WriteOnly));
        h.write("HEADER,\r\n");
        h.close();

        meet->insert(QStringLiteral("プログラム"), {{"UID", 1}, {"競技番号", 1}, {"性別", 1}, {"種目", "自由形"},
                                                {"距離", " 100m"}, {"予決", "予選"}, {"組", 1}, {"日付", "2026/07/25"}});
        meet->insert(QStringLiteral("プログラム"), {{"UID", 2}, {"競技番号", 2}, {"性別", 2}, {"種目", "メドレーリレー"},
                                                {"距離", " 200m"}, {"予決", "タイム決勝"}, {"組", 1}, {"日付", "2026/07/26"}});
        meet->insert(QStringLiteral("選手マスター"),
                     {{"選手番号", 101}, {"性別", 1}, {"氏名", "山田　太郎"}, {"生年月日", "2010/04/02"}, {"学校", "中学"},
                      {"学年", 3}, {"新日水連コード", "12345"}, {"登録団体", "13001"}, {"主所属", 1},
                      {"所属名称１", "東京ＳＣ"}});
        meet->insert(QStringLiteral("選手マスター"),
                     {{"選手番号", 102}, {"性別", 2}, {"氏名", "佐藤　花子"}, {"学校", "高専"}, {"学年", 4}, {"主所属", 4},
                      {"所属名称１", "大阪ＳＣ"}, {"所属名称２", "別所属"}});
        meet->insert(QStringLiteral("所属"), {{"所属番号", 5}, {"所属名", "東京ＳＣ"}});
        meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 7}, {"チーム名", "東京ＳＣ　Ａ"}, {"所属番号", 5},
                                                    {"学校", "高専"}, {"加盟団体番号", 13}});
        // Builds a result row keyed by UID, event, heat 1, lane and swimmer, with any extra
        // columns appended.
        auto heat = [this](int uid, int ev, int lane, int who, schema::Row more) {
            schema::Row r{{"UID", uid}, {"競技番号", ev}, {"組", 1}, {"水路", lane}, {"選手番号", who}};
            r.insert(r.end(), more.begin(), more.end());
            meet->insert(QStringLiteral("記録マスター"), r);
        };
        const QString laps = lapString({{1, "   29.80"}, {2, " 1:02.33"}});
        // an individual result with laps and a record mark
        heat(1, 1, 3, 101, {{"ゴール", " 1:02.33"}, {"リアクション", " 0.65"}, {"新記録印刷マーク", "大会新"},
                            {"ラップ１", laps.left(180)}, {"ラップ２", laps.mid(180, 180)}, {"ラップ３", laps.mid(360)}});
        // disqualified, no time
        heat(1, 1, 4, 102, {{"ゴール", "99:99.99"}, {"事由入力ステータス", 2}, {"リアクション", "-----"}});
        // withdrawn, and the swimmer is not registered
        heat(1, 1, 5, 103, {{"事由入力ステータス", 1}});
        // not written: an empty lane, a lane beyond the 8 of 予選, a reserve
        heat(1, 1, 2, 0, {{"ゴール", "   30.00"}});
        heat(1, 1, 9, 101, {{"ゴール", "   30.00"}});
        heat(1, 1, 51, 101, {{"ゴール", "   30.00"}});
        // a relay disqualified on leg 3; leg 3 empty, leg 4 unknown
        heat(2, 2, 1, 7, {{"ゴール", " 2:05.0#"}, {"事由入力ステータス", 2}, {"失格泳者", 3}, {"第１泳者", 101},
                          {"第２泳者", 102}, {"第３泳者", 0}, {"第４泳者", 999}, {"引継ぎ１", "-----"},
                          {"引継ぎ２", " 0.32"}});
        // The meet's own settings are used, so クラス分け starts as the stored value.
        ASSERT_TRUE(records::funGetGameSetting(req.setting));
        req.folder = out.path();
        req.headerPath = header;
        req.events = {1, 2};
    }

    // A missing file reads as "(missing)", so comparisons fail visibly instead of matching empty
    // bytes.
    QByteArray written(const char* name)
    {
        QFile f(QDir(out.path()).filePath(QString::fromUtf8(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir out;
    QString header;
    jpnsys::ResultsRequest req;
    jpnsys::ResultsTarget tgt;
};

} // namespace

TEST_F(ResultsDat, IndividualRelayDisqualifiedAndNoTimeRowsFollowTheLayout)
{
    ui::MsgBoxScript msgs;
    ASSERT_EQ(jpnsys::subWriteResultsDat(req, tgt), 0);
    EXPECT_TRUE(msgs.shown().empty());

    const QString date1 = QStringLiteral("2026/07/25");
    QString expected;
    // Fields 1-4 are event number 1, stroke 1, distance 3 (100m) and round 1 (予選); heat and lane
    // are right-justified to 3 and 2. The new code "12345" is zero-padded to 7 digits, and 中学 maps
    // to school code 2.
    expected += layoutLine({{1, "1"}, {2, "1"}, {3, "3"}, {4, "1"}, {5, "  1"}, {6, " 3"}, {7, "0"}, {8, "0"},
                            {10, "東京ＳＣ"}, {11, "0012345"}, {12, "1"}, {13, "山田　太郎"}, {14, "2010/04/02"},
                            {27, "2"}, {28, "3"}, {29, date1}, {31, "13001"}, {32, " 0.65"}, {36, " 1:02.33"},
                            {38, "大会新"}},
                           {{1, "   29.80"}, {2, " 1:02.33"}});
    // 高専 year 4 counts as university year 1; 主所属 4 takes the meet's slot 1
    expected += layoutLine({{1, "1"}, {2, "1"}, {3, "3"}, {4, "1"}, {5, "  1"}, {6, " 4"}, {7, "2"}, {8, "0"},
                            {10, "大阪ＳＣ"}, {12, "2"}, {13, "佐藤　花子"}, {27, "4"}, {28, "1"}, {29, date1}});
    // Swimmer 103 has no registration row, so only the event, heat, lane, status and date fields
    // are filled.
    expected += layoutLine({{1, "1"}, {2, "1"}, {3, "3"}, {4, "1"}, {5, "  1"}, {6, " 5"}, {7, "1"}, {8, "0"},
                            {29, date1}});
    // The relay's status 7 is 4 plus the disqualified leg, 3. Leg 3 (swimmer 0) and leg 4 (unknown
    // 999) are empty, the "-----" takeover is dropped, and the goal " 2:05.0#" has its mark
    // written as 0.
    expected += layoutLine({{1, "2"}, {2, "7"}, {3, "4"}, {4, "2"}, {5, "  1"}, {6, " 1"}, {7, "7"}, {8, "0"},
                            {9, "東京ＳＣ　Ａ"}, {10, "東京ＳＣ"}, {11, "0012345"}, {12, "1"}, {13, "山田　太郎"},
                            {14, "2010/04/02"}, {16, "2"}, {17, "佐藤　花子"}, {27, "5"}, {29, "2026/07/26"},
                            {31, "13000"}, {34, " 0.32"}, {36, " 2:05.00"}, {40, "23"}});
    EXPECT_EQ(cp932::decode(written("RESULTS.DAT")), expected);
    // The header is copied byte for byte beside the results.
    EXPECT_EQ(written("Games.Dat"), QByteArray("HEADER,\r\n"));
    // no work file is left beside them
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(ResultsDat, ClassesAndTheRelayStatusRule)
{
    meet->exec(QStringLiteral("UPDATE 記録マスター SET クラス番号 = 3, 失格泳者 = NULL WHERE 競技番号 = 2"));
    req.events = {2};
    ASSERT_EQ(jpnsys::subWriteResultsDat(req, tgt), 0);
    QStringList f = cp932::decode(written("RESULTS.DAT")).split(u',');
    // One relay line split on commas gives exactly 100 fields.
    ASSERT_EQ(f.size(), 100);
    // With 失格泳者 NULL, the status is 4 + 1 = 5. The next run sets it to 0 and gets 4.
    EXPECT_EQ(f[6], QStringLiteral("5"));   // 失格泳者 empty counts as leg 1
    EXPECT_EQ(f[7], QStringLiteral("0"));   // a meet without classes writes 0
    req.setting.クラス分け = true;
    meet->exec(QStringLiteral("UPDATE 記録マスター SET 失格泳者 = 0 WHERE 競技番号 = 2"));
    // The same row, with クラス分け switched on, writes its stored class 3.
    ASSERT_EQ(jpnsys::subWriteResultsDat(req, tgt), 0);
    f = cp932::decode(written("RESULTS.DAT")).split(u',');
    EXPECT_EQ(f[6], QStringLiteral("4"));
    EXPECT_EQ(f[7], QStringLiteral("3"));
}

TEST_F(ResultsDat, FailuresAndStopsLeaveTheEarlierFilesAndSayStopped)
{
    QFile old(QDir(out.path()).filePath(QStringLiteral("RESULTS.DAT")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("OLD");
    old.close();
    {
        // an event without a date cannot be written: the run stops with its message
        meet->exec(QStringLiteral("UPDATE プログラム SET 日付 = NULL WHERE 競技番号 = 2"));
        ui::MsgBoxScript msgs;
        EXPECT_EQ(jpnsys::subWriteResultsDat(req, tgt), -1);
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(msgs.prompts().front(), QStringLiteral("競技No.2 の日付がありません。(94)"));
        // After each failure the earlier RESULTS.DAT still holds "OLD", so nothing is replaced
        // until the run succeeds.
        EXPECT_EQ(written("RESULTS.DAT"), QByteArray("OLD"));
    }
    {
        // a comma in a stored text would shift every later field: refused, naming line and field
        meet->exec(QStringLiteral("UPDATE プログラム SET 日付 = '2026/07/26' WHERE 競技番号 = 2"));
        meet->exec(QStringLiteral("UPDATE 選手マスター SET 氏名 = 'Smith,J' WHERE 選手番号 = 102"));
        ui::MsgBoxScript msgs;
        EXPECT_EQ(jpnsys::subWriteResultsDat(req, tgt), -1);
        EXPECT_EQ(msgs.prompts(), QStringList{QStringLiteral("RESULTS.DAT の 2行目（競技No.1 1組 4水路 氏名）に"
                                                             "「,」または改行があるため出力できません。(5)")});
        EXPECT_EQ(written("RESULTS.DAT"), QByteArray("OLD"));
        meet->exec(QStringLiteral("UPDATE 選手マスター SET 氏名 = '佐藤　花子' WHERE 選手番号 = 102"));
    }
    {
        // the device refuses the bytes: the earlier files stay and the message names the file
        sys::injectWriteFailure(QStringLiteral("RESULTS.DAT"), ENOSPC);
        ui::MsgBoxScript msgs;
        EXPECT_EQ(jpnsys::subWriteResultsDat(req, tgt), -1);
        // The injected failure is cleared before the assertions, so a failed ASSERT cannot leave
        // it armed for later blocks.
        sys::injectWriteFailure(QStringLiteral("RESULTS.DAT"), 0);
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_TRUE(msgs.prompts().front().contains(QStringLiteral("「RESULTS.DAT」を書き込めませんでした。")))
            << msgs.prompts().front().toStdString();
        EXPECT_EQ(written("RESULTS.DAT"), QByteArray("OLD"));
        // The write of RESULTS.DAT failed, and Games.Dat was not copied.
        EXPECT_FALSE(QFile::exists(QDir(out.path()).filePath(QStringLiteral("Games.Dat"))));
    }
    {
        // the saved header is missing
        meet->exec(QStringLiteral("UPDATE プログラム SET 日付 = '2026/07/26' WHERE 競技番号 = 2"));
        req.headerPath = header + QStringLiteral(".none");
        ui::MsgBoxScript msgs;
        EXPECT_EQ(jpnsys::subWriteResultsDat(req, tgt), -1);
        EXPECT_EQ(msgs.prompts(), QStringList{QStringLiteral("ファイルが見つかりません。(53)")});
        EXPECT_FALSE(QFile::exists(QDir(out.path()).filePath(QStringLiteral("Games.Dat"))));
    }
    {
        // the operator stops before the first event
        req.headerPath = header;
        // A stop requested before the first event ends the run silently, with -1.
        tgt.stopRequested = [] { return true; };
        ui::MsgBoxScript msgs;
        EXPECT_EQ(jpnsys::subWriteResultsDat(req, tgt), -1);
        EXPECT_TRUE(msgs.shown().empty());
        EXPECT_EQ(written("RESULTS.DAT"), QByteArray("OLD"));
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 1);
    }
}

TEST_F(ResultsDat, DisketteModeStartsAnEventOnANewDisketteWhenItHasNoRoomAndKeepsFinishedOnes)
{
    // event 1 has 6 rows (6,000 bytes estimated), event 2 one row
    req.diskette = true;
    std::vector<int> asked;
    QList<qint64> free = {1457664, 5000};
    // Accepting diskettes 1 and 2 lets this first run go through.
    tgt.nextDisk = [&](int n) {
        asked.push_back(n);
        return n <= 2;
    };
    // The first free-space answer follows diskette 1; the second is checked before event 2.
    tgt.diskFree = [&] { return free.isEmpty() ? 0 : free.takeFirst(); };
    QStringList current;
    tgt.showCurrent = [&](const QString& s) { current << s; };
    ui::MsgBoxScript msgs;
    ASSERT_EQ(jpnsys::subWriteResultsDat(req, tgt), 0);
    // diskette 1 at the start; event 2 (one row, 1,000 bytes) fits in the 5,000 left
    EXPECT_EQ(asked, std::vector<int>{1});
    const QString text = cp932::decode(written("RESULTS.DAT"));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 4);

    // with no room left for event 2, diskette 2 is asked for; refusing it stops the run
    asked.clear();
    // Only 500 bytes are left for event 2's 1,000, so diskette 2 is asked for and refused.
    free = {1457664, 500};
    tgt.nextDisk = [&](int n) {
        asked.push_back(n);
        return n == 1;
    };
    EXPECT_EQ(jpnsys::subWriteResultsDat(req, tgt), -1);
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));
    // diskette 1 was finished before diskette 2 was asked for: it holds event 1 whole
    const QString first = cp932::decode(written("RESULTS.DAT"));
    // Event 1's three written lines are whole, starting with event 1, stroke 1, distance 3, round
    // 1.
    EXPECT_EQ(first.count(QStringLiteral("\r\n")), 3);
    EXPECT_TRUE(first.startsWith(QStringLiteral("1,1,3,1,")));
}

TEST(JPNCodes, TablesOfTheResultsFile)
{
    // Kind 2 is stroke, kind 1 is round and kind 4 is distance. Blank text and an unlisted
    // distance such as " 300m" give 0, while "800" without "m" still maps to 6.
    const struct { int kind; const char* text; int code; } cases[] = {
        {2, "自由形", 1}, {2, "背泳ぎ", 2}, {2, "平泳ぎ", 3}, {2, "バタフライ", 4}, {2, "個人メドレー", 5},
        {2, "リレー", 6}, {2, "メドレーリレー", 7}, {2, "ﾒﾄﾞﾚｰﾘﾚｰ", 7}, {2, "", 0},
        {1, "予選", 1}, {1, "タイム決勝", 2}, {1, "B決勝", 3}, {1, "Ａ決勝", 4}, {1, "決勝", 4},
        {1, "スイムオフ", 5}, {1, "準決勝", 6}, {1, "  ", 0},
        {4, "  25m", 1}, {4, " 100m", 3}, {4, "1500m", 7}, {4, " 300m", 0}, {4, "800", 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jpnsys::funJPNCodeOf(int16_t(c.kind), QString::fromUtf8(c.text)), c.code)
            << c.kind << " " << c.text;

    // The year is changed in place: 高専 year 5 becomes university code 4 with year 2, that is, the
    // year minus 3. An empty 高専 year gives 5.
    const struct { const char* school; const char* year; int code; const char* yearAfter; } schools[] = {
        {"幼稚園", "2", 0, "2"}, {"学童", "5", 1, "5"}, {"小学", "6", 1, "6"}, {"中学", "3", 2, "3"},
        {"高校", "1", 3, "1"}, {"大学", "2", 4, "2"}, {"高専", "2", 3, "2"}, {"高専", "5", 4, "2"},
        {"高専", "", 5, ""}, {"一般", "0", 5, "0"},
    };
    for (const auto& s : schools) {
        QString year = QString::fromUtf8(s.year);
        EXPECT_EQ(jpnsys::funJPNSchoolCode(QString::fromUtf8(s.school), year), s.code) << s.school << s.year;
        EXPECT_EQ(year, QString::fromUtf8(s.yearAfter)) << s.school << s.year;
    }
}

// The sample meet, with a disqualified swimmer and relay added: every lane
// placed is one line of 99 commas, and each line's heat, lane, status, final
// time and laps are those of its stored row, in the layout's forms.
TEST(ResultsDatSample, EveryPlacedLaneOfTheSampleMeetIsOneLineOfItsRow)
{
    QTemporaryDir dir;
    samplemeet::Options opt;
    opt.swimmers = 400;
    opt.affiliations = 30;
    QString error;
    ASSERT_TRUE(samplemeet::makeSampleMeet(dir.path(), 1, opt, nullptr, &error)) << error.toStdString();
    // The meet database is closed at scope exit, even when an ASSERT returns early.
    struct Closer { ~Closer() { subMDBClose(); } } closer;
    // The first timed row whose lane is 4 becomes a disqualification with no goal, so at least one
    // individual line carries status 2 and no time.
    gdbMeet.Execute(QStringLiteral("UPDATE 記録マスター SET 事由入力ステータス = 2, ゴール = NULL WHERE UID IN "
                                   "(SELECT Min(UID) FROM 記録マスター WHERE ゴール <> '') AND 水路 = 4"));
    // Relays in lane 5 are disqualified on leg 2, so their expected status is 4 + 2 = 6.
    gdbMeet.Execute(QStringLiteral("UPDATE 記録マスター SET 事由入力ステータス = 2, 失格泳者 = 2 WHERE 第１泳者 IS NOT NULL "
                                   "AND 第１泳者 <> 0 AND 水路 = 5"));
    QFile h(QDir(dir.path()).filePath(QStringLiteral("01Games.Dat")));
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    h.write("H,\r\n");
    h.close();
    jpnsys::ResultsRequest req;
    ASSERT_TRUE(records::funGetGameSetting(req.setting));
    dao::Recordset ev = gdbMeet.OpenRecordset(QStringLiteral("SELECT 競技番号 FROM プログラム ORDER BY 競技番号"),
                                              dao::dbOpenSnapshot);
    for (; !ev.IsEOF(); ev.MoveNext())
        req.events << ev.Value(0).toInt();
    QTemporaryDir out;
    req.folder = out.path();
    req.headerPath = h.fileName();
    ASSERT_EQ(jpnsys::subWriteResultsDat(req, {}), 0);
    QFile f(QDir(out.path()).filePath(QStringLiteral("RESULTS.DAT")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = cp932::decode(f.readAll());
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // The final CR LF is removed before splitting, so an empty last element cannot appear.
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));

    // the placed lanes in the writer's order: a swimmer or team, heat within the
    // event's heats, lane within the 8 the template's rounds use
    dao::Recordset r = gdbMeet.OpenRecordset(
        QStringLiteral("SELECT K.* FROM 記録マスター AS K, プログラム AS P WHERE K.UID = P.UID AND K.選手番号 <> 0 "
                       "AND K.組 >= 1 AND K.組 <= P.組 AND K.水路 >= 1 AND K.水路 <= 8 ORDER BY P.競技番号, K.組, K.水路"),
        dao::dbOpenSnapshot);
    ASSERT_GT(funRecCount(r), 100);
    ASSERT_EQ(lines.size(), funRecCount(r));
    int relays = 0, disqualified = 0, noTime = 0;
    for (const QString& line : lines) {
        const QStringList f = line.split(u',');
        ASSERT_EQ(f.size(), 100) << line.toStdString();
        // Heat and lane are right-justified to 3 and 2 columns.
        EXPECT_EQ(f[4], QString::number(r.Value(QStringLiteral("組")).toInt()).rightJustified(3, u' '));
        EXPECT_EQ(f[5], QString::number(r.Value(QStringLiteral("水路")).toInt()).rightJustified(2, u' '));
        // goal: the stored 8 characters with a mark cleared; none for no time
        QString goal = r.Value(QStringLiteral("ゴール")).toString();
        // A "#" mark becomes "0", and a blank or "99:99.99" goal counts as no time.
        goal.replace(u'#', u'0');
        if (goal.trimmed().isEmpty() || goal == QLatin1String("99:99.99"))
            goal.clear();
        const bool relay = f[1] == QLatin1String("6") || f[1] == QLatin1String("7");
        const int status = r.Value(QStringLiteral("事由入力ステータス")).toInt();
        relays += relay;
        noTime += goal.isEmpty();
        if (status == 2) {
            ++disqualified;
            // A disqualified relay here has 失格泳者 2, so it gets 6; an individual gets 2.
            EXPECT_EQ(f[6], relay ? QStringLiteral("6") : QStringLiteral("2")) << line.toStdString();
        } else {
            EXPECT_EQ(f[6], QString::number(status));
        }
        EXPECT_EQ(f[35], goal.trimmed().isEmpty() ? QString() : goal.leftJustified(8, u' ').left(8)) << line.toStdString();
        const QString laps = r.Value(QStringLiteral("ラップ１")).toString().leftJustified(180, u' ')
                             + r.Value(QStringLiteral("ラップ２")).toString().leftJustified(180, u' ')
                             + r.Value(QStringLiteral("ラップ３")).toString().leftJustified(180, u' ');
        for (int i = 0; i < 60; ++i) {
            // Slot i covers characters 9i to 9i + 7 (the ninth character is dropped) and lands in
            // field 41 + i.
            const QString slot = laps.mid(9 * i, 8);
            EXPECT_EQ(f[40 + i], slot.trimmed().isEmpty() ? QString() : slot) << line.toStdString();
        }
        r.MoveNext();
    }
    EXPECT_GT(relays, 0);
    EXPECT_GT(disqualified, 1);
    EXPECT_GT(noTime, 0);
}
