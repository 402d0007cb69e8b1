// The three CSV result files against lines written out here from the file
// layouts: CP932, CR LF, every field followed by a comma, nothing quoted.
#include "support/meetfixture.h"
#include "support/selectedevents.h"
#include "support/stubmain.h"

#include "core/app/appstate.h"
#include "core/app/csvexports.h"
#include "core/app/forms.h"
#include "exchange/summary/resultcsv.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>


using mdlReport::gRpt;
using mdlReport::ReportRequest;

namespace {

// Texts compared as UTF-8 so that a failure shows them.
std::string S(const QString& s)
{
    return s.toStdString();
}
std::string S(const QStringList& l)
{
    return l.join(QStringLiteral(" | ")).toStdString();
}

// One line: every field followed by a comma, then CR LF.
QString L(const QStringList& fields)
{
    QString s;
    for (const QString& f : fields)
        s += f + QLatin1Char(',');
    return s + QStringLiteral("\r\n");
}

QString blanks(int n)
{
    return QString(n, u' ');
}

// The 60 lap fields of a row: slot i (from 1) as given, nine blanks otherwise.
QStringList laps(const std::map<int, QString>& set = {})
{
    QStringList f;
    for (int i = 1; i <= 60; ++i) {
        const auto it = set.find(i);
        f << (it == set.end() ? blanks(9) : it->second.leftJustified(9, u' '));
    }
    return f;
}

// "25m," to the n-th heading and its comma.
QString lapHeadings(int n)
{
    QStringList h;
    for (int k = 1; k <= n; ++k)
        h << QString::number(25 * k) + QStringLiteral("m");
    return L(h).chopped(2);
}

const QString kMeet = QStringLiteral("春季大会") + blanks(42) + QLatin1Char(',') + blanks(50) + QLatin1Char(',')
                    + QStringLiteral("市民プール") + blanks(40) + QStringLiteral(",\r\n");

class ResultCsv : public MeetFixture {
protected:
    void SetUp() override
    {
        MeetFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        saved = glngMainForm;
        glngMainForm = &main;
        gRpt() = ReportRequest{};
        folder = out.path() + QDir::separator();
        meet->exec(QStringLiteral(
            "UPDATE 大会設定 SET 大会名１ = '春季大会', 大会名２ = '', 開催地 = '市民プール', 始期間 = '2026/07/25',"
            " 終期間 = '2026/07/26', 基準日 = '2026/04/01', 使用水路予選 = 10, 使用水路タイム決勝 = 8, 使用水路決勝 = 8,"
            " 使用水路準決勝 = 8, クラス分け = 0, 団体名 = 1, 学校 = 1, 選手使用所属 = 2, 印刷用競技番号 = 2,"
            " 新記録上段 = 0, 新記録下段 = 0"));
        meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 13}, {"加盟団体名称", "東京"}});
        meet->insert(QStringLiteral("団体"), {{"団体番号", 1}, {"団体名", "城東地区"}});
        // a relay timed final (8 lanes) numbered before a 10-lane preliminary
        meet->addEvent(10, 5, 2, QStringLiteral("メドレーリレー"), QStringLiteral(" 200m"), QStringLiteral("タイム決勝"), 0, 1);
        meet->addEvent(20, 6, 1, QStringLiteral("自由形"), QStringLiteral(" 100m"), QStringLiteral("予選"), 0, 2);
        auto swimmer = [this](int no, const QString& name, const QString& kana, const QVariant& school, int year,
                              const QVariant& birth, int mainAff) {
            meet->insert(QStringLiteral("選手マスター"),
                         {{"選手番号", no}, {"氏名", name}, {"カナ", kana}, {"学校", school}, {"学年", year},
                          {"生年月日", birth}, {"加盟団体番号", 13}, {"団体番号", 1}, {"主所属", mainAff},
                          {"所属名称１", "東京ＳＣ"}, {"所属名称１カナ", "ﾄｳｷｮｳ"}, {"所属名称２", " 城東ＳＣ "},
                          {"所属名称２カナ", "ｼﾞｮｳﾄｳ"}});
        };
        swimmer(101, QStringLiteral(" 山田　太郎 "), QStringLiteral("ﾔﾏﾀﾞ"), QStringLiteral("中学"), 2, QStringLiteral("2012/05/10"), 1);
        swimmer(102, QStringLiteral("佐藤　次郎"), QStringLiteral("ｻﾄｳ"), QStringLiteral("高校"), 1, QStringLiteral("2010/04/01"), 4);
        swimmer(103, QStringLiteral("鈴木　三郎"), QString(), QStringLiteral("中学"), 3, QVariant(), 0);
        swimmer(104, QStringLiteral("高橋　四郎"), QString(), QStringLiteral("中学"), 1, QVariant(), 1);
        swimmer(105, QStringLiteral("伊藤　五郎"), QString(), QStringLiteral("中学"), 1, QVariant(), 1);
        swimmer(106, QStringLiteral("渡辺　六郎"), QString(), QStringLiteral("中学"), 1, QVariant(), 1);
        swimmer(107, QStringLiteral("山本　七郎"), QString(), QStringLiteral("中学"), 1, QVariant(), 1);
        swimmer(201, QStringLiteral("中村　花子"), QStringLiteral("ﾅｶﾑﾗ"), QStringLiteral("高校"), 2, QStringLiteral("2009/06/01"), 1);
        swimmer(203, QStringLiteral("小林　桜"), QStringLiteral("ｺﾊﾞﾔｼ"), QVariant(), 0, QStringLiteral("2011/01/01"), 1);
        auto team = [this](int no, const QString& name, const QString& school) {
            meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", no}, {"チーム名", name}, {"ヨミガナ", "ﾁｰﾑ"},
                                                        {"学校", school}, {"加盟団体番号", 13}});
        };
        team(7, QStringLiteral("東京ＳＣ"), QStringLiteral("一般"));
        team(8, QStringLiteral("城東ＳＣ"), QStringLiteral("高校"));
        team(9, QStringLiteral("港ＳＣ"), QStringLiteral("高校"));

        const QString lap = laps({{2, "   28.50"}, {4, "   59.00"}}).join(QString());
        auto row = [this](int uid, int heat, int lane, int who, schema::Row more) {
            schema::Row r{{"UID", uid}, {"組", heat}, {"水路", lane}, {"選手番号", who}};
            r.insert(r.end(), more.begin(), more.end());
            for (const char* d : {"事由入力ステータス", "失格泳者"})   // 0 unless given
                if (std::none_of(more.begin(), more.end(), [d](const auto& c) { return c.first == QString::fromUtf8(d); }))
                    r.push_back({QString::fromUtf8(d), 0});
            meet->insert(QStringLiteral("記録マスター"), r);
        };
        // relay: legs 201, none (Null), 203 and an unknown number
        row(10, 1, 1, 7, {{"ゴール", " 2:10.00"}, {"エントリータイム", " 2:12.00"}, {"新記録印刷マーク", "大会新"},
                          {"中間記録", "   32.10"}, {"リアクション", " 0.61"}, {"引継ぎ１", " 0.21"},
                          {"第１泳者", 201}, {"第２泳者", QVariant()}, {"第３泳者", 203}, {"第４泳者", 999}});
        // disqualified on leg 3; and disqualified with no leg named
        row(10, 1, 2, 8, {{"ゴール", ""}, {"エントリータイム", "99:99.99"}, {"事由入力ステータス", 2},
                          {"失格泳者", 3}, {"棄権印刷マーク", "失格"}});
        row(10, 1, 3, 9, {{"ゴール", ""}, {"事由入力ステータス", 2}, {"棄権印刷マーク", "失格"}});
        // preliminary, heat 1: a tie, an empty lane, a disqualification, lane 10, a reserve
        row(20, 1, 1, 101, {{"ゴール", "   59.00"}, {"エントリータイム", "   58.00"}, {"ラップ１", lap.left(180)},
                            {"ラップ２", lap.mid(180, 180)}, {"ラップ３", lap.mid(360)}, {"リアクション", " 0.66"}});
        row(20, 1, 2, 102, {{"ゴール", "   59.00"}, {"エントリータイム", "99:99.99"}, {"新記録印刷マーク", "県新"}});
        row(20, 1, 3, 0, {{"ゴール", ""}});
        row(20, 1, 4, 103, {{"ゴール", ""}, {"事由入力ステータス", 2}, {"棄権印刷マーク", "失格"}, {"失格泳者", 0}});
        row(20, 1, 10, 104, {{"ゴール", " 1:00.10"}});
        row(20, 1, 51, 105, {{"ゴール", ""}});
        // heat 2: the fastest, an open swim, a row not yet swum
        row(20, 2, 2, 105, {{"ゴール", "   58.50"}});
        row(20, 2, 3, 106, {{"ゴール", "   57.00"}, {"事由入力ステータス", 4}, {"棄権印刷マーク", "OP"}});
        row(20, 2, 5, 107, {{"ゴール", ""}});
    }
    void TearDown() override
    {
        delete list;
        glngMainForm = saved;
        gRpt() = ReportRequest{};
        MeetFixture::TearDown();
    }
    void select(const QStringList& uids)
    {
        delete list;
        list = new SelectedEvents(uids);
        forms::showWidget(list, QStringLiteral("frmKSetGame"), false);
    }
    QString file(const QString& name) const
    {
        QFile f(folder + name);
        return f.open(QIODevice::ReadOnly) ? cp932::decode(f.readAll()) : QStringLiteral("(missing %1)").arg(name);
    }
    QStringList files() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // The line of a file that names `who`, split into its fields; its index in lineAt.
    QStringList fieldsOf(const QString& name, const QString& who, int* lineAt = nullptr) const
    {
        const QStringList lines = file(name).split(QStringLiteral("\r\n"));
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(who)) {
                if (lineAt) *lineAt = i;
                return lines[i].split(u',');
            }
        if (lineAt) *lineAt = -1;
        return {QStringLiteral("(no line)")};
    }

    QTemporaryDir out;
    QString folder;
    StubMainForm main;
    IMainForm* saved = nullptr;
    SelectedEvents* list = nullptr;
    ui::MsgBoxScript boxes;
};

// ---- results by event ----

TEST_F(ResultCsv, EventResultsRankOverAllHeatsAndGivePlacesOnlyToTimedRows)
{
    select({QStringLiteral("20")});
    EXPECT_TRUE(resultcsv::RptCsv03(folder, 1, gRpt()));
    EXPECT_EQ(S(boxes.prompts()), S(QStringList()));
    const QString individual = QStringLiteral("順位,組,水路,加盟団体名,氏名,氏名カナ,所属名,所属名カナ,学校,ゴールタイム,事由,800m,"
                                              "中間事由,リアクションタイム,予備,");
    const QStringList noLaps = laps();
    QString expected = kMeet + L({"種目別結果"}) + L({"競技No:6", "男子", "自由形", " 100m", "予選", ""}) + L({"", "", "", ""})
                     + L({"", "", "", ""}) + individual + lapHeadings(60) + QStringLiteral("\r\n");
    expected += L(QStringList{"1", "2", "2", "東京", "伊藤　五郎", "", "東京ＳＣ", "ﾄｳｷｮｳ", "中1", "   58.50", "", "", "", "", ""} + noLaps);
    // equal times in heat 1 share place 2; the next time takes place 4, from lane 10
    expected += L(QStringList{"2", "1", "1", "東京", "山田　太郎", "ﾔﾏﾀﾞ", "東京ＳＣ", "ﾄｳｷｮｳ", "中2", "   59.00", "", "", "", " 0.66", ""}
                  + laps({{2, "   28.50"}, {4, "   59.00"}}));
    // 主所属 4 takes the meet's slot 2
    expected += L(QStringList{"2", "1", "2", "東京", "佐藤　次郎", "ｻﾄｳ", "城東ＳＣ", "ｼﾞｮｳﾄｳ", "高1", "   59.00", "県新", "", "", "", ""} + noLaps);
    expected += L(QStringList{"4", "1", "10", "東京", "高橋　四郎", "", "東京ＳＣ", "ﾄｳｷｮｳ", "中1", " 1:00.10", "", "", "", "", ""} + noLaps);
    // the row not yet swum follows the timed rows, as on the printed results, and takes no place
    expected += L(QStringList{"", "2", "5", "東京", "山本　七郎", "", "東京ＳＣ", "ﾄｳｷｮｳ", "中1", "", "", "", "", "", ""} + noLaps);
    // a disqualification: no place, no time, its mark
    expected += L(QStringList{"", "1", "4", "東京", "鈴木　三郎", "", "", "", "中3", "", "失格", "", "", "", ""} + noLaps);
    expected += L(QStringList{"OPEN", "2", "3", "東京", "渡辺　六郎", "", "東京ＳＣ", "ﾄｳｷｮｳ", "中1", "   57.00", "", "", "", "", ""} + noLaps);
    EXPECT_EQ(S(file(QStringLiteral("R006.csv"))), S(expected));
    EXPECT_EQ(S(files()), S(QStringList{QStringLiteral("R006.csv")}));   // no work file left beside it
}

TEST_F(ResultCsv, EventResultsOfARelayTellTheLegOnlyForADisqualifiedLeg)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 団体名 = 2, 学校 = 3"));
    select({QStringLiteral("10")});
    ASSERT_TRUE(resultcsv::RptCsv03(folder, 0, gRpt()));
    const QString headings = QStringLiteral(
        "順位,組,水路,地域団体名,チーム名,チーム名カナ,年齢,1泳,1泳カナ,年齢,2泳,2泳カナ,年齢,3泳,3泳カナ,年齢,4泳,4泳カナ,年齢,"
        "ゴールタイム,事由,第１泳者タイム,第１泳者事由,リアクションタイム,引き継ぎタイム１,引き継ぎタイム２,引き継ぎタイム３,予備,\r\n");
    QString expected = kMeet + L({"種目別結果"}) + L({"競技No:5", "女子", "メドレーリレー", " 200m", "タイム決勝", ""})
                     + L({"", "", "", ""}) + L({"", "", "", ""}) + headings;
    // ages at 2026/04/01: 16 and 15, their sum 31; the Null leg and the unknown one are empty
    expected += L({"1", "1", "1", "", "東京ＳＣ", "ﾁｰﾑ", "31", "中村　花子", "ﾅｶﾑﾗ", "16", "", "", "", "小林　桜", "ｺﾊﾞﾔｼ", "15",
                   "", "", "", " 2:10.00", "大会新", "   32.10", "", " 0.61", " 0.21", "", "", ""});
    // no leg named sorts before leg 3
    expected += L({"", "1", "3", "", "港ＳＣ", "ﾁｰﾑ", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "失格", "", "",
                   "", "", "", "", ""});
    expected += L({"", "1", "2", "", "城東ＳＣ", "ﾁｰﾑ", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "失格3泳者",
                   "", "", "", "", "", "", ""});
    EXPECT_EQ(S(file(QStringLiteral("R005.csv"))), S(expected));
}

TEST_F(ResultCsv, EventResultsOfOneClassNameTheClassAndKeepOnlyItsRows)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "高校"}});
    meet->exec(QStringLiteral("UPDATE 記録マスター SET クラス番号 = 2 WHERE 選手番号 = 102"));
    select({QStringLiteral("20")});
    gRpt().gintClassIndex = 2;   // a class number, whatever its place in the dialog's list
    ASSERT_TRUE(resultcsv::RptCsv03(folder, 0, gRpt()));
    const QStringList lines = file(QStringLiteral("R006.csv")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 8);   // six header lines, one row, and the end
    EXPECT_EQ(S(lines[2]), S(QStringLiteral("競技No:6,男子,自由形, 100m,予選,高校,")));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("1,1,2,東京,佐藤　次郎,"))) << lines[6].toStdString();
}

TEST_F(ResultCsv, PlacesCompareTimesOnHundredthsAsTheSheetsDo)
{
    // 59.0 given to tenths is the 59.00 of lane 1: the two share a place
    meet->exec(QStringLiteral("UPDATE 記録マスター SET ゴール = '   59.0 ' WHERE UID = 20 AND 選手番号 = 102"));
    select({QStringLiteral("20")});
    ASSERT_TRUE(resultcsv::RptCsv02(folder, 1, gRpt()));
    ASSERT_TRUE(resultcsv::RptCsv03(folder, 0, gRpt()));
    // the place of a swimmer's line: field 9 of a heat file, field 1 of an event file
    auto place = [this](const QString& name, const QString& who, int field) { return fieldsOf(name, who).value(field - 1); };
    const struct { const char* who; const char* inHeat; const char* inEvent; } cases[] = {
        {"山田　太郎", "1", "2"}, {"佐藤　次郎", "1", "2"}, {"高橋　四郎", "3", "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        EXPECT_EQ(S(place(QStringLiteral("K006-01.csv"), QString::fromUtf8(c.who), 9)), c.inHeat);
        EXPECT_EQ(S(place(QStringLiteral("R006.csv"), QString::fromUtf8(c.who), 1)), c.inEvent);
    }
}

// The files list and rank as the printed results do: by the time's value,
// a tie by heat and lane, never by the stored text ("59.0 " and "59.00" are
// one time; "58.90" without its leading blanks is still faster than 59.00).
TEST_F(ResultCsv, RowsAndPlacesFollowTheTimesValueNotItsStoredText)
{
    meet->exec(QStringLiteral("UPDATE 記録マスター SET ゴール = '59.0 ' WHERE UID = 20 AND 選手番号 = 102"));
    meet->exec(QStringLiteral("UPDATE 記録マスター SET ゴール = '58.90' WHERE UID = 20 AND 組 = 1 AND 水路 = 10"));
    select({QStringLiteral("20")});
    ASSERT_TRUE(resultcsv::RptCsv02(folder, 1, gRpt()));
    ASSERT_TRUE(resultcsv::RptCsv03(folder, 0, gRpt()));
    // the place of a swimmer's line: field 9 of a heat file, field 1 of an event file
    auto placeOf = [this](const QString& name, const QString& who, int field) { return fieldsOf(name, who).value(field - 1); };
    auto lineOf = [this](const QString& name, const QString& who) {
        int at = -1;
        fieldsOf(name, who, &at);
        return at;
    };
    const struct { const char* who; const char* inHeat; const char* inEvent; } cases[] = {
        {"高橋　四郎", "1", "2"}, {"山田　太郎", "2", "3"}, {"佐藤　次郎", "2", "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        EXPECT_EQ(S(placeOf(QStringLiteral("K006-01.csv"), QString::fromUtf8(c.who), 9)), c.inHeat);
        EXPECT_EQ(S(placeOf(QStringLiteral("R006.csv"), QString::fromUtf8(c.who), 1)), c.inEvent);
    }
    // in the event file the tie lists lane 1 before lane 2, and 58.90 before both
    const QString r = QStringLiteral("R006.csv");
    EXPECT_LT(lineOf(r, QStringLiteral("高橋　四郎")), lineOf(r, QStringLiteral("山田　太郎")));
    EXPECT_LT(lineOf(r, QStringLiteral("山田　太郎")), lineOf(r, QStringLiteral("佐藤　次郎")));
}

TEST_F(ResultCsv, ARelayWithALegWithoutABirthDateWritesNoAgeSum)
{
    // legs 201 (16) and 203 (15) have birth dates; 103 has none
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 学校 = 3"));
    meet->exec(QStringLiteral("UPDATE 記録マスター SET 第２泳者 = 103 WHERE UID = 10 AND 選手番号 = 7"));
    select({QStringLiteral("10")});
    gRpt().glngRptOpt[1] = 1;
    gRpt().glngRptOpt[2] = 999;
    ASSERT_TRUE(resultcsv::RptCsv01(folder, gRpt()));
    ASSERT_TRUE(resultcsv::RptCsv02(folder, 0, gRpt()));
    ASSERT_TRUE(resultcsv::RptCsv03(folder, 0, gRpt()));
    ASSERT_EQ(files().size(), 3);
    for (const QString& name : files()) {
        SCOPED_TRACE(S(name));
        const QStringList lines = file(name).split(QStringLiteral("\r\n"));
        const auto team = std::find_if(lines.begin(), lines.end(),
                                       [](const QString& l) { return l.contains(QStringLiteral("東京ＳＣ,ﾁｰﾑ,")); });
        ASSERT_NE(team, lines.end());
        // the field after the team's reading is its age sum
        const QStringList f = team->split(u',');
        const int at = int(f.indexOf(QStringLiteral("ﾁｰﾑ")));
        EXPECT_EQ(S(f.value(at + 1)), "");
        EXPECT_EQ(S(f.value(at + 2)), S(QStringLiteral("中村　花子")));
    }
}

// ---- results by heat ----

TEST_F(ResultCsv, HeatResultsRankWithinTheHeatAndWriteLanesByTheirNumber)
{
    select({QStringLiteral("20")});
    ASSERT_TRUE(resultcsv::RptCsv02(folder, 0, gRpt()));
    EXPECT_EQ(S(files()), S((QStringList{QStringLiteral("K006-01.csv"), QStringLiteral("K006-02.csv")})));
    const QString head = kMeet + L({"組別結果"}) + L({"競技No:6", "男子", "自由形", " 100m", "予選", ""})
                       + L({"", "", "", ""}) + L({"", "", "", ""})
                       + QStringLiteral("組,水路,加盟団体名,氏名,氏名カナ,所属名,所属名カナ,学校,順位,ゴールタイム,事由,800m,中間事由,予備,")
                       + lapHeadings(60) + QStringLiteral("\r\n");
    QString heat1 = head;
    heat1 += L(QStringList{"1", "1", "東京", "山田　太郎", "ﾔﾏﾀﾞ", "東京ＳＣ", "ﾄｳｷｮｳ", "中2", "1", "   59.00", "", "", "", ""}
               + laps({{2, "   28.50"}, {4, "   59.00"}}));
    heat1 += L(QStringList{"1", "2", "東京", "佐藤　次郎", "ｻﾄｳ", "城東ＳＣ", "ｼﾞｮｳﾄｳ", "高1", "1", "   59.00", "", "", "", ""} + laps());
    heat1 += L({"1", "3"});
    // a disqualified row ends after the spare field
    heat1 += L({"1", "4", "東京", "鈴木　三郎", "", "", "", "中3", "", "", "失格", "", "", ""});
    // lane 10 of this 10-lane round, after an 8-lane event
    heat1 += L(QStringList{"1", "10", "東京", "高橋　四郎", "", "東京ＳＣ", "ﾄｳｷｮｳ", "中1", "3", " 1:00.10", "", "", "", ""} + laps());
    EXPECT_EQ(S(file(QStringLiteral("K006-01.csv"))), S(heat1));
    QString heat2 = head;
    heat2 += L(QStringList{"2", "2", "東京", "伊藤　五郎", "", "東京ＳＣ", "ﾄｳｷｮｳ", "中1", "1", "   58.50", "", "", "", ""} + laps());
    // an open swim keeps its time and laps without a place; a row not swum keeps its laps
    heat2 += L(QStringList{"2", "3", "東京", "渡辺　六郎", "", "東京ＳＣ", "ﾄｳｷｮｳ", "中1", "", "   57.00", "OP", "", "", ""} + laps());
    heat2 += L(QStringList{"2", "5", "東京", "山本　七郎", "", "東京ＳＣ", "ﾄｳｷｮｳ", "中1", "", "", "", "", "", ""} + laps());
    EXPECT_EQ(S(file(QStringLiteral("K006-02.csv"))), S(heat2));
}

TEST_F(ResultCsv, HeatResultsOfARelayGive32LapHeadingsAndSkipEventsWithoutTheHeat)
{
    select({QStringLiteral("10"), QStringLiteral("20")});
    ASSERT_TRUE(resultcsv::RptCsv02(folder, 2, gRpt()));
    EXPECT_EQ(S(files()), S(QStringList{QStringLiteral("K006-02.csv")}));
    ASSERT_TRUE(resultcsv::RptCsv02(folder, 1, gRpt()));
    const QStringList relay = file(QStringLiteral("K005-01.csv")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(relay.size(), 10);
    EXPECT_EQ(S(relay[5]), S(QStringLiteral("組,水路,加盟団体名,チーム名,チーム名カナ,学校,1泳,1泳カナ,学校,2泳,2泳カナ,学校,3泳,3泳カナ,学校,"
                                       "4泳,4泳カナ,学校,順位,ゴールタイム,事由,第１泳者タイム,第１泳者事由,予備,")
                            + lapHeadings(32)));
    // 一般 writes no team school; a leg without school writes nothing for it; 60 lap fields follow
    EXPECT_EQ(S(relay[6] + QStringLiteral("\r\n")),
              S(L(QStringList{"1", "1", "東京", "東京ＳＣ", "ﾁｰﾑ", "", "中村　花子", "ﾅｶﾑﾗ", "高校2", "", "", "", "小林　桜", "ｺﾊﾞﾔｼ",
                            "", "", "", "", "1", " 2:10.00", "", "   32.10", "", ""} + laps())));
    EXPECT_EQ(S(relay[7]), S(QStringLiteral("1,2,東京,城東ＳＣ,ﾁｰﾑ,高校,,,,,,,,,,,,,,,失格,,3,,")));
}

// ---- start lists ----

TEST_F(ResultCsv, StartListsWriteEveryLaneOfEveryHeatByItsOwnNumberAndNoReserve)
{
    select({QStringLiteral("20"), QStringLiteral("10")});
    gRpt().glngRptOpt[1] = 1;
    gRpt().glngRptOpt[2] = 999;
    ASSERT_TRUE(resultcsv::RptCsv01(folder, gRpt()));
    EXPECT_EQ(S(files()), S((QStringList{QStringLiteral("S005-00.csv"), QStringLiteral("S006-00.csv")})));
    QString ind = kMeet + L({"スタートリスト"}) + L({"競技No:6", "男子", "自由形", " 100m", "予選", ""}) + L({"", "", "", ""})
                + L({"", "", "", ""}) + L({"組", "水路", "加盟団体名", "氏名", "氏名カナ", "所属名", "所属名カナ", "学校", "予備", "ｴﾝﾄﾘｰﾀｲﾑ"});
    ind += L({"1", "1", "東京", "山田　太郎", "ﾔﾏﾀﾞ", "東京ＳＣ", "ﾄｳｷｮｳ", "中2", "", "   58.00"});
    ind += L({"1", "2", "東京", "佐藤　次郎", "ｻﾄｳ", "城東ＳＣ", "ｼﾞｮｳﾄｳ", "高1", "", ""});   // 99:99.99 is no time
    ind += L({"1", "3", "", "", "", "", "", "", "", ""});                                    // an empty lane
    ind += L({"1", "4", "東京", "鈴木　三郎", "", "", "", "中3", "", "失格"});
    for (int lane = 5; lane <= 9; ++lane)
        ind += L({"1", QString::number(lane)});
    ind += L({"1", "10", "東京", "高橋　四郎", "", "東京ＳＣ", "ﾄｳｷｮｳ", "中1", "", ""});
    // heat 2 starts at lane 2: lane 1 is a short line, the swimmer keeps lane 2
    ind += L({"2", "1"});
    ind += L({"2", "2", "東京", "伊藤　五郎", "", "東京ＳＣ", "ﾄｳｷｮｳ", "中1", "", ""});
    ind += L({"2", "3", "東京", "渡辺　六郎", "", "東京ＳＣ", "ﾄｳｷｮｳ", "中1", "", "OP"});
    ind += L({"2", "4"});
    ind += L({"2", "5", "東京", "山本　七郎", "", "東京ＳＣ", "ﾄｳｷｮｳ", "中1", "", ""});
    for (int lane = 6; lane <= 10; ++lane)
        ind += L({"2", QString::number(lane)});
    EXPECT_EQ(S(file(QStringLiteral("S006-00.csv"))), S(ind));

    const QStringList relay = file(QStringLiteral("S005-00.csv")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(relay.size(), 6 + 8 + 1);
    EXPECT_EQ(S(relay[5]), S(QStringLiteral("組,水路,加盟団体名,チーム名,チーム名カナ,学校,1泳,1泳カナ,学校,2泳,2泳カナ,学校,3泳,3泳カナ,学校,"
                                       "4泳,4泳カナ,学校,予備,ｴﾝﾄﾘｰﾀｲﾑ,")));
    // the leg's third field is the school's short name and the year; a leg without school is empty
    EXPECT_EQ(S(relay[6]), S(QStringLiteral("1,1,東京,東京ＳＣ,ﾁｰﾑ,,中村　花子,ﾅｶﾑﾗ,高2,,,,小林　桜,ｺﾊﾞﾔｼ,,,,,, 2:12.00,")));
    EXPECT_EQ(S(relay[7]), S(QStringLiteral("1,2,東京,城東ＳＣ,ﾁｰﾑ,高校,,,,,,,,,,,,,,失格,")));
    EXPECT_EQ(S(relay[13]), S(QStringLiteral("1,8,")));
}

TEST_F(ResultCsv, StartListOfAHeatRangeNamesTheRangeAndStopsAtTheEventsLastHeat)
{
    select({QStringLiteral("20")});
    gRpt().glngRptOpt[1] = 2;
    gRpt().glngRptOpt[2] = 5;
    ASSERT_TRUE(resultcsv::RptCsv01(folder, gRpt()));
    const QStringList lines = file(QStringLiteral("S006-02-05.csv")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6 + 10 + 1);
    EXPECT_EQ(S(lines[6]), S(QStringLiteral("2,1,")));
    EXPECT_EQ(S(lines[15]), S(QStringLiteral("2,10,")));
}

// ---- the header block ----

TEST_F(ResultCsv, RecordLinesTakeTheirCategoryFromTheSettingTheClassModeAndTheChosenClass)
{
    meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 2}, {"記録名称番号", 1}, {"記録名称", "高校 "}});
    auto record = [this](int category, int slot, const QVariant& time, const QString& holder) {
        meet->insert(QStringLiteral("新記録"), {{"記録区分番号", category}, {"記録名称番号", slot}, {"性別", 1},
                                             {"種目", "自由形 "}, {"距離", "100m"}, {"記録", time},
                                             {"記録保持者", holder}, {"所属", "東京ＳＣ"}, {"会場", "辰巳"}});
    };
    record(0, 1, QStringLiteral("   4#.91"), QStringLiteral("世界選手"));
    record(0, 2, QVariant(), QStringLiteral("日本選手"));
    record(2, 1, QStringLiteral("   49.00"), QStringLiteral("高校選手"));
    meet->exec(QStringLiteral("UPDATE プログラム SET クラス番号 = 1 WHERE UID = 20"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "中学"}});
    meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "高校"}});
    select({QStringLiteral("20")});
    struct Case {
        const char* settings;
        int16_t classNo;
        const char* upper;
        const char* lower;
    } cases[] = {
        // slot of category 0: "#" written as "0"; a record without a time writes an empty time
        {"新記録上段 = -1, 新記録下段 = -2, クラス分け = 0", 0, "世界記録,   40.91,世界選手,東京ＳＣ,辰巳,",
         "日本記録,,日本選手,東京ＳＣ,辰巳,"},
        // a name without a record; a positive slot with classes off
        {"新記録上段 = -3, 新記録下段 = 1, クラス分け = 0", 0, "高校記録,,,,,", ",,,,"},
        // classes on: the event's class 1 has no such name; the chosen class 2 has
        {"新記録上段 = 1, 新記録下段 = 0, クラス分け = -1", 0, ",,,,", ",,,,"},
        {"新記録上段 = 1, 新記録下段 = 0, クラス分け = -1", 2, "高校記録,   49.00,高校選手,東京ＳＣ,辰巳,", ",,,,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        meet->exec(QStringLiteral("UPDATE 大会設定 SET ") + QString::fromUtf8(c.settings));
        gRpt().gintClassIndex = c.classNo;
        for (const QString& f : files())
            QFile::remove(folder + f);
        ASSERT_TRUE(resultcsv::RptCsv03(folder, 0, gRpt()));
        const QStringList lines = file(QStringLiteral("R006.csv")).split(QStringLiteral("\r\n"));
        ASSERT_GT(lines.size(), 5);
        EXPECT_EQ(S(lines[3]), S(QString::fromUtf8(c.upper)));
        EXPECT_EQ(S(lines[4]), S(QString::fromUtf8(c.lower)));
    }
}

TEST_F(ResultCsv, LapTimesLeaveOnlyTheNoTimeMarkEmpty)
{
    QString line;
    resultcsv::funCsvTime(line, {QString(), QStringLiteral("99:99.99"), QStringLiteral("   28.5+ "), blanks(9), QString()});
    EXPECT_EQ(S(line), S(QStringLiteral(",   28.5+ ,") + blanks(9) + QStringLiteral(",,")));
    line.clear();
    resultcsv::funCsvTime(line, {QString()});
    EXPECT_TRUE(line.isEmpty());
}

// ---- names, refusals, the dialog's registry ----

TEST_F(ResultCsv, ExistingNamesTakeANumberUntilTheNinetyNinthIsRefused)
{
    select({QStringLiteral("20")});
    ASSERT_TRUE(resultcsv::RptCsv03(folder, 0, gRpt()));
    ASSERT_TRUE(resultcsv::RptCsv03(folder, 0, gRpt()));
    EXPECT_EQ(S(files()), S((QStringList{QStringLiteral("R006-1.csv"), QStringLiteral("R006.csv")})));
    for (int k = 2; k <= 98; ++k) {
        QFile f(folder + QStringLiteral("R006-%1.csv").arg(k));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(resultcsv::RptCsv03(folder, 0, gRpt()));
    EXPECT_EQ(S(boxes.prompts()), S(QStringList{QStringLiteral("出力管理数が最大になりました。ファイル出力先を変更してください")}));
    EXPECT_EQ(files().size(), 99);

    // the start and heat files write the number without zeros once the plain name exists
    boxes.clear();
    gRpt().glngRptOpt[1] = 1;
    gRpt().glngRptOpt[2] = 999;
    ASSERT_TRUE(resultcsv::RptCsv01(folder, gRpt()));
    ASSERT_TRUE(resultcsv::RptCsv01(folder, gRpt()));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("S006-00.csv")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("S6-00-1.csv")));
    for (int k = 2; k <= 98; ++k) {
        QFile f(folder + QStringLiteral("S6-00-%1.csv").arg(k));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(resultcsv::RptCsv01(folder, gRpt()));
    EXPECT_EQ(S(boxes.prompts()), S(QStringList{QStringLiteral("重複しているファイル名を変更してください")}));

    // a run stopped there has put what it finished in place before it says so
    select({QStringLiteral("10"), QStringLiteral("20")});
    boxes.clear();
    QStringList atTheBox;
    boxes.onShow = [&](const ui::MsgRecord&) { atTheBox = files(); };
    EXPECT_FALSE(resultcsv::RptCsv01(folder, gRpt()));
    EXPECT_TRUE(atTheBox.contains(QStringLiteral("S005-00.csv"))) << S(atTheBox);
    EXPECT_EQ(files().size(), atTheBox.size());
}

TEST_F(ResultCsv, ACommaQuoteOrLineBreakInAValueIsRefusedNamingTheFileAndLine)
{
    select({QStringLiteral("10"), QStringLiteral("20")});
    for (const char* name : {"鈴木,三郎", "鈴木\"三郎", "鈴木\r\n三郎"}) {
        SCOPED_TRACE(name);
        meet->exec(QStringLiteral("UPDATE 選手マスター SET 氏名 = ? WHERE 選手番号 = 103"), {QString::fromUtf8(name)});
        for (const QString& f : files())
            QFile::remove(folder + f);
        boxes.clear();
        EXPECT_FALSE(resultcsv::RptCsv03(folder, 0, gRpt()));
        ASSERT_EQ(boxes.prompts().size(), 1);
        EXPECT_TRUE(boxes.prompts()[0].contains(QStringLiteral("R006.csv　12行目"))) << boxes.prompts()[0].toStdString();
        // the event before it is complete; nothing of the refused file is left
        EXPECT_EQ(S(files()), S(QStringList{QStringLiteral("R005.csv")}));
    }
}

TEST_F(ResultCsv, ARunOfManyFilesPlacesThemAllAndAStoppedRunWhatItCompleted)
{
    select({QStringLiteral("20")});
    meet->exec(QStringLiteral("UPDATE プログラム SET 組 = 40 WHERE UID = 20"));
    QStringList heats;
    for (int h = 1; h <= 40; ++h)
        heats << QStringLiteral("K006-%1.csv").arg(h, 2, 10, QLatin1Char('0'));
    ASSERT_TRUE(resultcsv::RptCsv02(folder, 0, gRpt()));
    EXPECT_EQ(S(files()), S(heats));
    EXPECT_TRUE(file(QStringLiteral("K006-40.csv")).startsWith(kMeet));

    // heat 2's swimmers swim heat 35, where one name cannot be written
    for (const QString& f : files())
        QFile::remove(folder + f);
    meet->exec(QStringLiteral("UPDATE 記録マスター SET 組 = 35 WHERE UID = 20 AND 組 = 2"));
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 氏名 = '伊藤,五郎' WHERE 選手番号 = 105"));
    EXPECT_FALSE(resultcsv::RptCsv02(folder, 0, gRpt()));
    ASSERT_EQ(boxes.prompts().size(), 1);
    EXPECT_TRUE(boxes.prompts()[0].contains(QStringLiteral("K006-35.csv"))) << boxes.prompts()[0].toStdString();
    EXPECT_EQ(S(files()), S(heats.mid(0, 34)));   // no work file left, nothing of heat 35 on
    EXPECT_TRUE(file(QStringLiteral("K006-34.csv")).startsWith(kMeet));
}

TEST_F(ResultCsv, NothingSelectedWritesNothingAndSaysNothing)
{
    select({});
    EXPECT_FALSE(resultcsv::RptCsv01(folder, gRpt()));
    EXPECT_FALSE(resultcsv::RptCsv02(folder, 0, gRpt()));
    EXPECT_FALSE(resultcsv::RptCsv03(folder, 0, gRpt()));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ResultCsv, TheDialogsRegistryRunsTheThreeWriters)
{
    resultcsv::registerWriters();
    select({QStringLiteral("20")});
    gRpt().glngRptOpt[1] = 1;
    gRpt().glngRptOpt[2] = 999;
    EXPECT_TRUE(csvexports::run(QStringLiteral("RptCsv01"), folder));
    EXPECT_TRUE(csvexports::run(QStringLiteral("RptCsv02"), folder, 2));
    EXPECT_TRUE(csvexports::run(QStringLiteral("RptCsv03"), folder, 0, 0, 1));
    EXPECT_EQ(S(files()), S((QStringList{QStringLiteral("K006-02.csv"), QStringLiteral("R006.csv"), QStringLiteral("S006-00.csv")})));
    EXPECT_TRUE(file(QStringLiteral("R006.csv")).split(QStringLiteral("\r\n"))[5].endsWith(QStringLiteral("1500m,")));
}

} // namespace
