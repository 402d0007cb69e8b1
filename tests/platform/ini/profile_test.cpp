#include "platform/ini/profile.h"
#include "platform/text/cp932.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Profile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("test.ini")); }
    void writeBytes(const QByteArray& b)
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    QByteArray readBytes()
    {
        QFile f(file());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QString get(const QString& s, const QString& k, const QString& def = QString(), int size = 256)
    {
        QString out;
        profile::GetPrivateProfileString(s, k, def, out, size, file());
        return out;
    }
};

TEST_F(Profile, ReadsCp932NamesWithoutRegardToCase)
{
    writeBytes(cp932::encode(QStringLiteral("; comment\r\n[DENKO]\r\nDenko_USE = yes \r\n[Path]\r\n"
                                            "Database=C:\\大会\\予定\r\nQuoted=\" a \"\r\n[Denko]\r\nDenK01=ａ,1\r\n")));
    EXPECT_EQ(get("denko", "DENKO_use"), QStringLiteral("yes"));
    EXPECT_EQ(get("PATH", "database"), QStringLiteral("C:\\大会\\予定"));   // 0x5C trail byte of 予 survives
    EXPECT_EQ(get("Path", "Quoted"), QStringLiteral(" a "));
    EXPECT_EQ(get("DENKO", "DenK01"), QStringLiteral("ａ,1"));               // a later section of the same name
    EXPECT_EQ(get("Path", "Missing", "dflt"), QStringLiteral("dflt"));
    EXPECT_EQ(get("Nowhere", "Database"), QString());
}

// A section read once answers as the file read then: the first line of a
// key in any section of that name counts, names match without case, and a
// later write is not seen until the section is read again.
TEST_F(Profile, SectionReadOnceAnswersAsTheFileDid)
{
    writeBytes(cp932::encode(QStringLiteral("[DBCHK]\r\nTable1Name=選手\r\n[Other]\r\nTable1Name=x\r\n"
                                            "[dbchk]\r\ntable1name=later\r\nTable2Name = '記録' \r\n")));
    const profile::Section s(file(), QStringLiteral(" dbchk "));
    auto read = [&](const char* key, const char* def = "") {
        QString out;
        s.get(QString::fromUtf8(key), QString::fromUtf8(def), out, 256);
        return out;
    };
    for (const char* key : {"TABLE1NAME", "Table2Name", "Table3Name"})
        EXPECT_EQ(read(key, "-"), get(QStringLiteral("DBCHK"), QString::fromUtf8(key), QStringLiteral("-"))) << key;
    EXPECT_EQ(read("table1name"), QStringLiteral("選手"));
    EXPECT_EQ(read("Table2Name"), QStringLiteral("記録"));
    ASSERT_TRUE(profile::WritePrivateProfileString(QStringLiteral("DBCHK"), QStringLiteral("Table1Name"),
                                                   QStringLiteral("新"), file()));
    EXPECT_EQ(read("Table1Name"), QStringLiteral("選手"));
    EXPECT_EQ(get(QStringLiteral("DBCHK"), QStringLiteral("Table1Name")), QStringLiteral("新"));
}

TEST_F(Profile, MissingFileReadsTheDefault)
{
    QString out = QStringLiteral("old");
    EXPECT_EQ(profile::GetPrivateProfileString("A", "B", "", out, 1024, dir.filePath("none.ini")), 0);
    EXPECT_EQ(out, QString());
}

TEST_F(Profile, CutsToTheBufferWithoutHalfCharacters)
{
    QString out;
    EXPECT_EQ(profile::GetPrivateProfileString("A", "B", QString(300, u'x'), out, 256, file()), 255);
    EXPECT_EQ(out.size(), 255);
    // 128 double-byte characters are 256 bytes: 255 bytes hold 127 of them.
    EXPECT_EQ(profile::GetPrivateProfileString("A", "B", QString(128, QChar(0x3042)), out, 256, file()), 254);
    EXPECT_EQ(out, QString(127, QChar(0x3042)));
}

TEST_F(Profile, WritesCreateFileSectionAndKeyAndReplaceValues)
{
    ASSERT_TRUE(profile::WritePrivateProfileString("SYSTEM", "MENU", "True", file()));
    ASSERT_TRUE(profile::WritePrivateProfileString("ONLINE", "PORT", "3", file()));
    ASSERT_TRUE(profile::WritePrivateProfileString("system", "Other", "漢字", file()));
    ASSERT_TRUE(profile::WritePrivateProfileString("Online", "port", "4", file()));
    EXPECT_EQ(readBytes(),
              cp932::encode(QStringLiteral("[SYSTEM]\r\nMENU=True\r\nOther=漢字\r\n[ONLINE]\r\nPORT=4\r\n")));
    EXPECT_EQ(get("online", "PORT"), QStringLiteral("4"));
}

TEST_F(Profile, WriteKeepsOtherLinesAndAddsAfterTheSectionsLastKey)
{
    writeBytes("; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(profile::WritePrivateProfileString("A", "z", "3", file()));
    EXPECT_EQ(readBytes(), QByteArray("; keep me\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"));
}

TEST_F(Profile, RefusedWrites)
{
    EXPECT_FALSE(profile::WritePrivateProfileString("A", "B", "1", dir.filePath("no/such/folder/x.ini")));
    EXPECT_FALSE(profile::WritePrivateProfileString("", "B", "1", file()));
    EXPECT_FALSE(profile::WritePrivateProfileString("A", " ", "1", file()));
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(Profile, SystemProfileFile)
{
    profile::setSystemProfilePath(dir.filePath(QStringLiteral("sys/win.ini")));
    ASSERT_TRUE(profile::WriteProfileString("S", "K", "v"));
    QString out;
    EXPECT_EQ(profile::GetProfileString("s", "k", "", out, 256), 1);
    EXPECT_EQ(out, QStringLiteral("v"));
    profile::setSystemProfilePath(QString());
}

} // namespace

namespace {

// Writing a key changes that key's line only; every other byte stays, also
// bytes that are no CP932 (an undefined code, the NEC/IBM duplicates, UTF-8
// text, a lone lead byte) and the other lines' own line ends.
TEST_F(Profile, WriteChangesOnlyTheKeysLine)
{
    const QByteArray other = QByteArray("[DISK]\r\nPath=C:\\\xed\x40\xfa\x5c\r\n")   // ED40 and FA5C: one character twice
                             + QByteArray("Undefined=\x85\x40\xa0\xfd\r\n")           // codes CP932 leaves undefined
                             + QByteArray("Utf8=") + QStringLiteral("大会①").toUtf8() + QByteArray("\n")
                             + QByteArray("Lone=\x82\r");
    const QByteArray target = "[SYSTEM]\r\nMENU=False\r\n";
    const QByteArray tail = "; the end\r\n[LAST]\r\nk=\x83\x7f";
    writeBytes(other + target + tail);
    ASSERT_TRUE(profile::WritePrivateProfileString("system", "menu", QStringLiteral("真"), file()));
    EXPECT_EQ(readBytes(), other + QByteArray("[SYSTEM]\r\nMENU=") + cp932::encode(QStringLiteral("真")) + "\r\n" + tail);
    // A new key lands after the section's last line; a new section at the end.
    ASSERT_TRUE(profile::WritePrivateProfileString("DISK", "Drive", "D", file()));
    ASSERT_TRUE(profile::WritePrivateProfileString("NEW", "a", "1", file()));
    EXPECT_EQ(readBytes(), other + QByteArray("Drive=D\r\n[SYSTEM]\r\nMENU=") + cp932::encode(QStringLiteral("真"))
                               + "\r\n" + tail + "\r\n[NEW]\r\na=1\r\n");
}

} // namespace
