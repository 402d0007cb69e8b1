#include "core/lists/kameilist.h"

#include "support/meetfixture.h"

#include "platform/db/dao.h"
#include "platform/text/cp932.h"
#include "platform/text/vbfunc.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString writeList(const QTemporaryDir& dir, const QString& text)
{
    const QString path = dir.filePath(QStringLiteral("LIST.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(cp932::encode(text));
    return path;
}

QString render(const QVector<KameiItem>& items)
{
    QStringList out;
    for (const KameiItem& k : items)
        out << QString::number(k.no) + QLatin1Char('=') + k.name;
    return out.join(QLatin1Char('|'));
}

} // namespace

TEST(KameiList, ItemsEndAtCommasAndLineEndsAndQuotesHoldCommas)
{
    QTemporaryDir dir;
    const struct { const char* file; const char* expected; } cases[] = {
        {"01北海道\r\n02青森\r\n", "1=北海道|2=青森"},
        // blanks between the number and the name and after it are dropped
        {"01  北海道  \r\n", "1=北海道"},
        // blank lines and blanks before an item are skipped, the last line needs no line end
        {"\r\n   13東京\r\n\r\n14神奈川", "13=東京|14=神奈川"},
        // a comma outside quotes starts a new item, which again starts with its number
        {"04宮城,05秋田\r\n", "4=宮城|5=秋田"},
        {"\"06山形,米沢\"\r\n07福島\r\n", "6=山形,米沢|7=福島"},
        // LF alone ends a line as well
        {"08茨城\n09栃木\n", "8=茨城|9=栃木"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QVector<KameiItem> items = funReadKameiList(writeList(dir, QString::fromUtf8(c.file)));
        EXPECT_EQ(render(items), QString::fromUtf8(c.expected)) << c.file;
    }
}

TEST(KameiList, RefusesItemsWithoutATwoCharacterNumberAndMissingFiles)
{
    QTemporaryDir dir;
    const char* bad[] = {
        "1東京\r\n",            // one digit straight followed by the name
        "01北海道,青森\r\n",    // the item after the comma has no number
        "01北海道,,02青森\r\n", // an empty item
        "AB名前\r\n",
    };
    for (const char* file : bad) {
        try {
            funReadKameiList(writeList(dir, QString::fromUtf8(file)));
            ADD_FAILURE() << "accepted: " << file;
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), vb::errTypeMismatch) << file;
        }
    }
    try {
        funReadKameiList(dir.filePath(QStringLiteral("NONE.txt")));
        ADD_FAILURE() << "a missing file was read";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), vb::errFileNotFound);
    }
}

TEST(KameiList, TheShippedListsHoldThe47PrefecturesAndANewMeetHasThem)
{
    for (const char* name : {"OLDNO.txt", "NEWNO.txt"}) {
        const QString path = testProgramDir() + QLatin1Char('/') + QString::fromLatin1(name);
        ASSERT_TRUE(QFile::exists(path)) << name;
        const QVector<KameiItem> items = funReadKameiList(path);
        ASSERT_EQ(items.size(), 47) << name;
        for (int i = 0; i < 47; ++i)
            EXPECT_EQ(items[i].no, i + 1) << name;
        EXPECT_EQ(items[0].name, QStringLiteral("北海道"));
        EXPECT_EQ(items[12].name, QStringLiteral("東京"));
        EXPECT_EQ(items[26].name, QStringLiteral("大阪"));
        EXPECT_EQ(items[46].name, QStringLiteral("沖縄"));
    }

    // The template a new meet is copied from carries the list its 大会設定 names (2, new).
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Swim01.mdb"));
    ASSERT_TRUE(QFile::copy(testProgramDir() + QStringLiteral("/DiziRer5.xxx"), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    dao::Database db = dao::DefaultWorkspace().OpenDatabase(copy, false, true);
    dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT COUNT(*), SUM(加盟団体番号), (SELECT 加盟団体名称 FROM 加盟団体 WHERE 加盟団体番号 = 13),"
                       " (SELECT iUseDantai FROM 大会設定) FROM 加盟団体"),
        dao::dbOpenSnapshot);
    EXPECT_EQ(rs.Value(0).toInt(), 47);
    EXPECT_EQ(rs.Value(1).toInt(), 47 * 48 / 2);
    EXPECT_EQ(rs.Value(2).toString(), QStringLiteral("東京"));
    EXPECT_EQ(rs.Value(3).toInt(), 2);
    rs.Close();
    db.Close();
}
