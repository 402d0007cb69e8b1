/*
 * Tests lookups over the meet tables: federation and organisation names, class names under the
 * class switch, the affiliation a swimmer competes under, class lists for combo and list widgets,
 * school-level words, whole-year ages and a relay team's summed age. The Lookups fixture adds
 * helpers over MeetFixture's database, and funAge needs no database. Most lookups give empty or
 * default text on a miss and show a box only when a read fails.
 */
#include "core/records/lookups.h"
#include "platform/db/dao.h"
#include "platform/ui/msgbox.h"
#include "support/meetfixture.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace records;

namespace {

class Lookups : public MeetFixture {
protected:
    // funClassName returns blanks unless the class switch is on.
    void classesOn() { meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1")); }
    // The reading stays Null unless one is given.
    void addClass(int no, const QVariant& name, const QVariant& kana = QVariant())
    {
        meet->insert(QStringLiteral("クラス"), {{"番号", no}, {"クラス名称", name}, {"カナ", kana}});
    }
};

} // namespace

TEST_F(Lookups, FederationAndOrganisationNames)
{
    meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 13}, {"加盟団体名称", "東京都 "}});
    meet->insert(QStringLiteral("加盟団体"), {{"加盟団体番号", 14}, {"加盟団体名称", "   "}});
    meet->insert(QStringLiteral("団体"), {{"団体番号", 5}, {"団体名", "港区水泳協会"}});
    ui::MsgBoxScript boxes;
    // A stored name is returned as stored, trailing blank kept, but a name made only of blanks
    // gives empty text.
    EXPECT_EQ(funGetKamei(13), QStringLiteral("東京都 "));   // as stored
    EXPECT_EQ(funGetKamei(14), QString());
    // Unknown numbers give empty text without a box. A dropped table also gives empty text, but
    // shows one box.
    EXPECT_EQ(funGetKamei(99), QString());
    EXPECT_EQ(funGetDantai(5), QStringLiteral("港区水泳協会"));
    EXPECT_EQ(funGetDantai(6), QString());
    EXPECT_TRUE(boxes.shown().empty());

    meet->exec(QStringLiteral("DROP TABLE 団体"));
    EXPECT_EQ(funGetDantai(5), QString());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funGetDantai:")));
}

TEST_F(Lookups, ClassNames)
{
    // "a" and ten double-byte characters are 21 bytes: the last is cut in half.
    addClass(1, QStringLiteral("a") + QString(10, u'あ'), QStringLiteral("ｱ"));
    addClass(2, QStringLiteral("  一般  "));
    QString kana = QStringLiteral("x");

    // Classes off: blanks, whatever the number.
    EXPECT_EQ(funClassName(1, &kana), QString(20, u' '));
    EXPECT_EQ(kana, QString(20, u' '));

    classesOn();
    // The name is cut to 20 bytes: "a" and nine あ make 19 bytes, and one blank fills the half
    // character.
    EXPECT_EQ(funClassName(1, &kana), QStringLiteral("a") + QString(9, u'あ') + QStringLiteral(" "));
    EXPECT_EQ(kana, QStringLiteral("ｱ") + QString(19, u' '));
    // Inner and outer blanks are kept. "  一般  " is 8 bytes, so 12 blanks pad it to 20.
    EXPECT_EQ(funClassName(2, &kana), QStringLiteral("  一般  ") + QString(12, u' '));
    EXPECT_EQ(kana, QString(20, u' '));   // a Null reading
    // An unknown number gives クラス名なし and blanks the reading.
    EXPECT_EQ(funClassName(99, &kana), QStringLiteral("クラス名なし"));
    EXPECT_EQ(kana, QString(20, u' '));
    EXPECT_EQ(funClassName(2), QStringLiteral("  一般  ") + QString(12, u' '));

    // The trimmed form knows nothing of the class switch.
    EXPECT_EQ(funGetClassNameByNo(2), QStringLiteral("一般"));
    EXPECT_EQ(funGetClassNameByNo(99), QString());
    addClass(3, QVariant());
    // A Null class name throws instead of giving empty text.
    EXPECT_THROW(funGetClassNameByNo(3), std::exception);

    // An error while reading the class table: the sorted box under the lookup's title.
    ui::MsgBoxScript boxes;
    meet->exec(QStringLiteral("DROP TABLE クラス"));
    EXPECT_EQ(funClassName(1), QStringLiteral("クラス名なし"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("クラス名取得"));
}

TEST_F(Lookups, AffiliationUnderWhichASwimmerCompetes)
{
    meet->addSwimmer(1, QStringLiteral("山田太郎"));
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 所属名称１ = '東京SC', 所属名称２ = '港中学校', 所属名称３ = NULL"));
    // Affiliations are padded to 16 bytes: 東京SC is 6 bytes and takes 10 blanks, and 港中学校 is 8
    // bytes and takes 8.
    const QString first = QStringLiteral("東京SC") + QString(10, u' ');
    const QString second = QStringLiteral("港中学校") + QString(8, u' ');
    const QString blanks(16, u' ');
    // A main slot from 1 to 3 picks that name whatever the meet setting is, while 4 defers to the
    // meet's slot. Null, 0, 5, a Null meet slot, meet slot 4 and the Null third name all give
    // blanks.
    const struct { QVariant main; QVariant meetSlot; QString expected; } cases[] = {
        {1, 2, first}, {2, 1, second}, {3, 1, blanks}, {4, 2, second}, {4, 1, first},
        {QVariant(), 1, blanks}, {4, QVariant(), blanks}, {4, 4, blanks}, {0, 1, blanks}, {5, 1, blanks},
    };
    for (const auto& c : cases) {
        meet->exec(QStringLiteral("UPDATE 選手マスター SET 主所属 = ?"), {c.main});
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 選手使用所属 = ?"), {c.meetSlot});
        // Both recordsets are reopened on each pass so that they carry the updated rows.
        dao::Recordset setting = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenSnapshot);
        dao::Recordset swimmer = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター"), dao::dbOpenSnapshot);
        EXPECT_EQ(funShozokuName(setting, swimmer), c.expected)
            << c.main.toString().toStdString() << "/" << c.meetSlot.toString().toStdString();
    }
}

TEST_F(Lookups, ClassChooser)
{
    QComboBox combo;
    QListWidget list;
    list.addItem(QStringLiteral("既存"));

    // Only class 0: nothing added.
    addClass(0, QStringLiteral("クラスなし"));
    // With only class 0, the combo gets nothing and the call returns false, while the list call
    // returns true and keeps its item.
    EXPECT_FALSE(funClassList(&combo));
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(funClassList(&list));
    EXPECT_EQ(list.count(), 1);

    addClass(2, QStringLiteral("中学 "));
    addClass(1, QStringLiteral("小学"));
    EXPECT_TRUE(funClassList(&combo));
    ASSERT_EQ(combo.count(), 3);
    // The combo starts with an all-classes entry and then lists names in class-number order with
    // blanks trimmed.
    EXPECT_EQ(combo.itemText(0), QStringLiteral("全クラス対象"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("小学"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("中学"));
    // A list that held items only gets the names.
    EXPECT_TRUE(funClassList(&list));
    // The list keeps its existing item and gets the names without the all-classes entry.
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("小学"));
}

TEST_F(Lookups, SchoolLevelWords)
{
    const struct { const char16_t* sort; const char16_t* word; } cases[] = {
        {u"", u"一般"}, {u"  ", u"一般"}, {u"2", u"中学"}, {u" 3 ", u"高校"}, {u"99", u"一般"}, {u"6", u"高専"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(funGakuName(QString::fromUtf16(c.sort)), QString::fromUtf16(c.word)) << QString::fromUtf16(c.sort).toStdString();
    // Not a number: the caller's error, never part of the query.
    EXPECT_THROW(funGakuName(QStringLiteral("1 OR 1=1")), std::exception);
}

TEST(Age, WholeYearsEitherWay)
{
    // A birthday on 29 February counts as reached only on 1 March in other years. An invalid date
    // gives 0. The order of the two dates does not matter.
    const struct { QDate a, b; int32_t years; } cases[] = {
        {{2000, 3, 15}, {2010, 3, 15}, 10},
        {{2000, 3, 15}, {2010, 3, 14}, 9},
        {{2000, 3, 15}, {2010, 2, 20}, 9},
        {{2000, 3, 15}, {2010, 4, 1}, 10},
        {{2000, 2, 29}, {2001, 2, 28}, 0},
        {{2000, 2, 29}, {2001, 3, 1}, 1},
        {{2000, 2, 29}, {2004, 2, 29}, 4},
        {{2000, 3, 15}, {2000, 3, 15}, 0},
        {{2000, 3, 15}, QDate(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(funAge(c.a, c.b), c.years) << c.a.toString().toStdString() << " " << c.b.toString().toStdString();
        EXPECT_EQ(funAge(c.b, c.a), c.years);
    }
}

TEST_F(Lookups, RelayTeamAgeSum)
{
    meet->addSwimmer(1, QStringLiteral("甲"));
    meet->addSwimmer(2, QStringLiteral("乙"));
    meet->addSwimmer(3, QStringLiteral("丙"));
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 生年月日 = '2006/04/02' WHERE 選手番号 = 1"));
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 生年月日 = '1996/04/01' WHERE 選手番号 = 2"));
    const QDate day(2026, 4, 1);
    ui::MsgBoxScript boxes;
    // On 2026-04-01, a birth on 2006-04-02 is one day short of 20, so it counts 19, and a birth on
    // 1996-04-01 counts 30.
    EXPECT_EQ(funCalcYear_Team(day, 1, 2, 0, 0), 19 + 30);
    // The same swimmer counts each time listed, and the unknown 77 counts 0.
    EXPECT_EQ(funCalcYear_Team(day, 1, 1, 2, 77), 19 + 19 + 30);   // an unknown swimmer counts 0
    EXPECT_TRUE(boxes.shown().empty());

    // Swimmer 3 has no birth date: the whole team is 0.
    EXPECT_EQ(funCalcYear_Team(day, 1, 2, 3, 0), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[funCalcYear_Team:13]")));
}
