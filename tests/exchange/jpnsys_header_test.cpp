// The JPNSYS meet header: Games.Dat bytes against the layout written out
// here, the reader's refusals, and the header window's steps.
#include "support/meetfixture.h"
#include "support/samplemeet.h"

#include "core/app/appstate.h"
#include "exchange/jpnsys/frmDataJPNSYS.h"
#include "exchange/jpnsys/gamesdat.h"
#include "platform/text/cp932.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

// 11 header fields, 99 class slots, 20 pool rows of four; each field then ",".
QString layout(const QStringList& head, const std::map<int, QString>& classes, const std::map<int, QStringList>& pool)
{
    // The expected Games.Dat text has 11 + 99 + 20 × 4 = 190 fields, each followed by a comma,
    // then CR LF.
    QString s;
    for (const QString& f : head)
        s += f + u',';
    for (int n = 1; n <= 99; ++n)
        s += (classes.count(n) ? classes.at(n) : QString()) + u',';
    for (int r = 1; r <= 20; ++r) {
        // A pool row not given reads as day " 0 " with empty time, water and air.
        const QStringList p = pool.count(r) ? pool.at(r) : QStringList{" 0 ", "", "", ""};
        for (const QString& f : p)
            s += f + u',';
    }
    return s + QStringLiteral("\r\n");
}

// These head fields match what the writer should produce from the GamesHeader built in the first
// test.
const QStringList kHead = {"1326301", "1", "第１回　東京都大会", "", "辰巳", "2026", "2026/07/25", "2", "1", "2", "1"};

} // namespace

TEST(GamesDat, WriterFollowsTheLayoutAndTheReaderTakesItBack)
{
    jpnsys::GamesHeader h;
    h.code = "1326301";
    h.course = 1;
    // The surrounding blanks are deliberate: the expected layout holds the name trimmed.
    h.name1 = "  第１回　東京都大会 ";
    h.venue = "辰巳";
    h.fiscalYear = "2026";
    h.date = "2026/07/25";
    h.days = "2";
    h.facility = 1;
    h.side = 2;
    h.system = 1;
    h.classNames[1] = "一般";
    h.classNames[99] = "マスターズ";
    // Day 1 is written " 1 ". Water 25.25 is written with one decimal as "25.3", and an absent
    // optional value becomes an empty field.
    h.pool[0] = {1, "9:30", 26.0, -1.0};
    h.pool[1] = {2, "", 25.25, std::nullopt};
    h.pool[2] = {3, "", std::nullopt, std::nullopt};
    const QString expected = layout(kHead, {{1, "一般"}, {99, "マスターズ"}},
                                    {{1, {" 1 ", "9:30", "26.0", "-1.0"}}, {2, {" 2 ", "", "25.3", ""}},
                                     {3, {" 3 ", "", "", ""}}});
    const QByteArray bytes = jpnsys::encodeGamesDat(h);
    EXPECT_EQ(bytes, cp932::encode(expected));
    // One comma per field shows that no value added a stray separator.
    EXPECT_EQ(bytes.count(','), 190);

    jpnsys::GamesHeader back;
    QString error;
    ASSERT_TRUE(jpnsys::decodeGamesDat(bytes, back, error)) << error.toStdString();
    EXPECT_EQ(back.name1, QStringLiteral("第１回　東京都大会"));
    EXPECT_EQ(back.classNames[99], QStringLiteral("マスターズ"));
    EXPECT_EQ(back.pool[0].day, 1);
    EXPECT_EQ(back.pool[0].time, QStringLiteral("9:30"));
    EXPECT_FLOAT_EQ(float(*back.pool[0].air), -1.0f);
    // The read-back water is 25.3 rather than 25.25 because the file holds the rounded text.
    EXPECT_FLOAT_EQ(float(*back.pool[1].water), 25.3f);
    EXPECT_FALSE(back.pool[1].air.has_value());
    // Encoding what was read gives the same bytes, so once trimmed and rounded the header is
    // stable across a round trip.
    EXPECT_EQ(jpnsys::encodeGamesDat(back), bytes);
}

TEST(GamesDat, MalformedFilesAreRefusedNamingTheField)
{
    const QString good = layout(kHead, {}, {});
    auto with = [&good](int field, const QString& value) {
        // Splitting on commas leaves "\r\n" as the last element, so field numbers 1..190 map to
        // indexes 0..189, and joining restores the line end.
        QStringList f = good.split(u',');
        f[field - 1] = value;
        return cp932::encode(f.join(u','));
    };
    // The cases are, in order: field 190 dropped (189 fields), an extra 191st field "x", a
    // non-numeric course, an 8-character code, an 11-character class name, day 11, time 25:00,
    // water "1e5", air 100.0, and a second line.
    const struct { QByteArray bytes; const char* error; } cases[] = {
        {cp932::encode(good.section(u',', 0, 188) + QStringLiteral(",\r\n")), "項目数が189です（190項目必要です）"},
        {cp932::encode(good.chopped(2) + QStringLiteral("x,\r\n")), "190項目より後に余分なデータがあります"},
        {with(2, "A"), "2番目の項目（使用水路）"},
        {with(1, "12345678"), "1番目の項目（大会コード）"},
        {with(12, QString(11, QChar(0x3042))), "12番目の項目（クラス1）"},
        {with(111, " 11 "), "111番目の項目（プールコンディション1の日数）"},
        {with(112, "25:00"), "112番目の項目（プールコンディション1の時間）"},
        {with(113, "1e5"), "113番目の項目（プールコンディション1の水温）"},
        {with(114, "100.0"), "114番目の項目（プールコンディション1の室温）"},
        {cp932::encode(good) + "second line\r\n", "1行目の後に余分な行があります"},
    };
    for (const auto& c : cases) {
        jpnsys::GamesHeader h;
        h.name1 = "untouched";
        QString error;
        EXPECT_FALSE(jpnsys::decodeGamesDat(c.bytes, h, error)) << c.error;
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        // name1 survives every refusal, so a failed decode leaves the caller's header as it was.
        EXPECT_EQ(h.name1, QStringLiteral("untouched"));
    }
    // blanks around numbers are ignored and an empty number reads as 0
    jpnsys::GamesHeader h;
    QString error;
    EXPECT_TRUE(jpnsys::decodeGamesDat(with(2, " 2 "), h, error));
    EXPECT_EQ(h.course, 2);
    // An empty facility field decodes as 0 rather than being refused.
    EXPECT_TRUE(jpnsys::decodeGamesDat(with(9, ""), h, error));
    EXPECT_EQ(h.facility, 0);
}

// Sets the global folder and meet number "01" before any window is built, because path() and the
// window both rely on them. The meet runs 2027/02/10-11, federation 13 is its only member, and one
// pool condition lies on the second day.
class HeaderWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        gstrDBFolder = meet->folder();
        gstrMeetNo = QStringLiteral("01");
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名１ = '第１回　東京都大会', 開催地 = '辰巳', "
                                  "始期間 = '2027/02/10', 終期間 = '2027/02/11', プール = 3, タッチ板 = 2"));
        meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 13}, {"加盟団体名称", "東京都"}});
        meet->insert(QStringLiteral("プールコンディション"),
                     {{"lUID", 1}, {"日付", "2027/02/11"}, {"時刻", "9:30"}, {"水温", 26.0}, {"室温", 24.5}});
    }
    // The file name is the meet number followed by "Games.Dat".
    QString path() const { return QDir(meet->folder()).filePath(QStringLiteral("01Games.Dat")); }
};

TEST_F(HeaderWindow, SystemDataSaveAndReadBack)
{
    ui::MsgBoxScript msgs;
    frmDataJPNSYS w;
    EXPECT_TRUE(msgs.shown().empty());
    EXPECT_FALSE(w.vaSpread2->isEnabled());   // no classes in this meet
    EXPECT_EQ(w.Combo1->itemText(0), QStringLiteral("東京都"));

    // Before Command1 has loaded the meet, saving only prompts and writes no file.
    w.Command6_Click();
    EXPECT_EQ(msgs.prompts(), QStringList{QStringLiteral("大会情報の登録を行なって下さい。")});
    msgs.clear();

    // The fiscal year 2026 for a February 2027 start, the 2 days counted from the two dates, and
    // the pool, touch-board and side combos all come from the meet's settings.
    w.Command1_Click();
    EXPECT_EQ(w.Text7->text(), QStringLiteral("第１回　東京都大会"));
    EXPECT_EQ(w.Text4->text(), QStringLiteral("2026"));   // February belongs to the fiscal year before
    EXPECT_EQ(w.Text5->text(), QStringLiteral("2027/02/10"));
    EXPECT_EQ(w.Text6->text(), QStringLiteral("2"));
    EXPECT_EQ(w.Combo3->currentText(), QStringLiteral("短水路"));
    EXPECT_EQ(w.Combo4->currentText(), QStringLiteral("屋内"));
    EXPECT_EQ(w.Combo5->currentText(), QStringLiteral("片側"));
    // Index 1 is the second day, because the pool condition's date is 2027/02/11.
    EXPECT_EQ(w.vaSpread1->ComboIndex(1, 1), 1);   // the second day

    // the code is refused until it has 7 characters; composing it from its parts
    w.Command5_Click();
    EXPECT_EQ(msgs.prompts(), QStringList{QStringLiteral("大会コードを正しくセットして下さい。")});
    msgs.clear();
    // The code is composed as federation 13, year 26, the digit for Combo2 index 2 (3), and meet
    // number 01, giving 1326301.
    w.Combo1->setCurrentIndex(0);
    w.Text2->setText("26");
    w.Combo2->setCurrentIndex(2);   // 高校
    w.Text3->setText("01");
    w.Command7_Click();
    EXPECT_EQ(w.Text1->text(), QStringLiteral("1326301"));
    w.Combo6->setCurrentIndex(0);
    w.Command5_Click();
    EXPECT_EQ(msgs.prompts(), QStringList{QStringLiteral("登録終了")});
    EXPECT_TRUE(w.saved());
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // In the expected file, course is 2, and the single pool row gets day " 2 " from its date.
    EXPECT_EQ(cp932::decode(f.readAll()).toStdString(),
              layout({"1326301", "2", "第１回　東京都大会", "", "辰巳", "2026", "2027/02/10", "2", "1", "2", "1"}, {},
                     {{1, {" 2 ", "9:30", "26.0", "24.5"}}})
                  .toStdString());
    f.close();

    // a second save asks before it overwrites; Cancel writes nothing
    msgs.clear();
    w.Text7->setText("別の名前");
    // The scripted Cancel answers the overwrite question, so the file must still hold the first
    // name.
    msgs.answer(ui::vbCancel);
    w.Command5_Click();
    EXPECT_EQ(msgs.prompts().last(), QStringLiteral("処理を中断しました。"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cp932::decode(f.readAll()).contains(QStringLiteral("第１回　東京都大会")));
    f.close();

    // reading back fills the window again and splits the code
    w.Command2_Click();
    EXPECT_EQ(w.Text7->text(), QStringLiteral("第１回　東京都大会"));
    EXPECT_EQ(w.Combo2->currentText(), QStringLiteral("高校"));
    EXPECT_EQ(w.Text3->text(), QStringLiteral("01"));
}

TEST_F(HeaderWindow, ACommaInANameIsRefusedAndABrokenFileChangesNothing)
{
    ui::MsgBoxScript msgs;
    frmDataJPNSYS w;
    w.Command1_Click();
    w.Text1->setText("1326301");
    w.Combo6->setCurrentIndex(0);
    // The venue contains a comma, which would shift every later field, so the save is refused
    // before any file exists.
    w.Text9->setText("辰巳,東京");
    w.Command5_Click();
    EXPECT_EQ(msgs.prompts(), QStringList{QStringLiteral("会場名に「,」は使用できません。")});
    EXPECT_FALSE(QFile::exists(path()));

    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file of only 3 fields. The single message must name both the file and the field count.
    f.write("1326301,1,name,\r\n");
    f.close();
    msgs.clear();
    w.Command2_Click();
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_TRUE(msgs.prompts().front().contains(QStringLiteral("01Games.Dat")));
    EXPECT_TRUE(msgs.prompts().front().contains(QStringLiteral("項目数が3です")));
    EXPECT_TRUE(w.Text7->text().isEmpty());
}

TEST_F(HeaderWindow, TheSampleMeetsHeaderHoldsItsNamesDatesAndClasses)
{
    QString error;
    ASSERT_TRUE(samplemeet::fill(samplemeet::build({.swimmers = 50, .affiliations = 10}), &error)) << error.toStdString();
    ui::MsgBoxScript msgs;
    frmDataJPNSYS w;
    w.Command1_Click();
    w.Text1->setText("1326301");
    // the sample meet stores no pool kind: the operator picks it; its pool
    // condition of 2027 lies outside the meet's days and gets no day
    w.Combo3->setCurrentIndex(1);
    w.Combo4->setCurrentIndex(0);
    w.Command5_Click();
    ASSERT_EQ(msgs.prompts(), QStringList{QStringLiteral("登録終了")});
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(cp932::decode(f.readAll()).toStdString(),
              layout({"1326301", "2", "第50回サンプル水泳競技大会", "兼 県中高選手権", "市民プール", "2026", "2026/07/25", "2",
                      "1", "2", "1"},
                     {{1, "中学"}, {2, "高校"}}, {{1, {" 0 ", "9:30", "26.0", "24.5"}}})
                  .toStdString());
}
