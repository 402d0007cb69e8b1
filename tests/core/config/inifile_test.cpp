/*
 * Tests the INI helpers against a DiziRer5.ini kept in a temporary folder that the fixture makes
 * the application path. funINIRead converts text by the target's type, and funINIWrite stores
 * values that read back the same way. Failures are checked through MsgBoxScript, which records the
 * message boxes shown while it exists. The cases cover overflow, null and missing-folder writes,
 * and the argument checks and 255-byte limit of the ProfileEx calls.
 */
#include "core/app/appstate.h"
#include "core/config/inifile.h"
#include "platform/ini/profile.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// gstrAppPath is global state, so SetUp saves it and TearDown restores it for the tests that
// follow.
class IniFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString savedPath;
    void SetUp() override
    {
        savedPath = gstrAppPath;
        gstrAppPath = dir.path();
    }
    void TearDown() override { gstrAppPath = savedPath; }
    // Text goes through cp932::encode, so the file holds CP932 bytes rather than UTF-8.
    void writeIni(const QString& text)
    {
        QFile f(dir.filePath(QStringLiteral("DiziRer5.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cp932::encode(text));
    }
};

TEST_F(IniFile, ConvertsByTheTargetsType)
{
    writeIni(QStringLiteral("[T]\r\nb1=yes\r\nb2=True\r\nb3=1\r\nb4=-1\r\nb5=ON\r\n"
                            "i1=12.7\r\ni2=.5\r\ni3=abc\r\ni4=99999\r\nl1=40000\r\nf1=1.5\r\ns1=9600,N,8,2\r\n"));
    const struct {
        const char* key;
        bool value;
    } bools[] = {{"b1", true}, {"b2", true}, {"b3", false}, {"b4", false}, {"b5", false}, {"none", false}};
    for (const auto& c : bools) {
        // Each target starts opposite to the expected value, which proves the read overwrote it.
        bool b = !c.value;
        EXPECT_TRUE(funINIRead("T", c.key, b));
        EXPECT_EQ(b, c.value) << c.key;
    }
    const struct {
        const char* key;
        int16_t value;
    } ints[] = {{"i1", 12}, {"i2", 0}, {"i3", 0}, {"i4", 0}, {"none", 0}};
    for (const auto& c : ints) {
        // The sentinel 77 shows that bad or missing values overwrite the target with 0 instead of
        // keeping it.
        int16_t i = 77;
        EXPECT_TRUE(funINIRead("t", c.key, i));
        EXPECT_EQ(i, c.value) << c.key;
    }
    int32_t l = 0;
    EXPECT_TRUE(funINIRead("T", "l1", l));
    EXPECT_EQ(l, 40000);
    float f = 0;
    EXPECT_TRUE(funINIRead("T", "f1", f));
    EXPECT_FLOAT_EQ(f, 1.5f);
    QString s = QStringLiteral("fallback");
    EXPECT_TRUE(funINIRead("T", "none", s));   // missing is no failure: the caller's fallback is not applied
    EXPECT_EQ(s, QString());
    // A QVariant that already holds a short stays a short, so the read converts to the variant's
    // existing type.
    QVariant v = QVariant::fromValue(int16_t(0));
    EXPECT_TRUE(funINIRead("T", "i1", v));
    EXPECT_EQ(v.typeId(), QMetaType::Short);
    EXPECT_EQ(v.value<int16_t>(), 12);
    QVariant text;
    EXPECT_TRUE(funINIRead("T", "s1", text));
    EXPECT_EQ(text.toString(), QStringLiteral("9600,N,8,2"));
}

TEST_F(IniFile, Beyond32BitsIsAReportedFailureAndKeepsTheTarget)
{
    // 3000000000 is above the int32 maximum of 2147483647, so the read fails, keeps 500 and shows
    // one critical box.
    writeIni(QStringLiteral("[ONLINE]\r\nInterval=3000000000\r\n"));
    ui::MsgBoxScript script;
    int32_t interval = 500;
    EXPECT_FALSE(funINIRead("ONLINE", "Interval", interval));
    EXPECT_EQ(interval, 500);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, QStringLiteral("[funINIRead:6]オーバーフローしました。"));
    EXPECT_EQ(script.shown()[0].buttons, ui::vbCritical);
}

TEST_F(IniFile, WriteReadsBackAndNullFails)
{
    ui::MsgBoxScript script;
    EXPECT_TRUE(funINIWrite("SYSTEM", "MENU", true));
    EXPECT_TRUE(funINIWrite("Denko", "Denko_Line", QVariant::fromValue(int16_t(3))));
    EXPECT_TRUE(funINIWrite("ONLINE", "Settings", QStringLiteral("9600,N,8,2")));
    EXPECT_TRUE(script.shown().empty());
    QString raw;
    // Reading raw with lowercase section and key shows that a bool is stored as "True" and that
    // names match case-insensitively.
    profile::GetPrivateProfileString("system", "menu", "", raw, 64, funINIPath());
    EXPECT_EQ(raw, QStringLiteral("True"));
    bool menu = false;
    EXPECT_TRUE(funINIRead("SYSTEM", "MENU", menu));
    EXPECT_TRUE(menu);
    int16_t line = 0;
    EXPECT_TRUE(funINIRead("DENKO", "Denko_Line", line));
    EXPECT_EQ(line, 3);

    // A null QVariant is refused with a box, while the writes above showed none.
    EXPECT_FALSE(funINIWrite("SYSTEM", "MENU", QVariant()));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, QStringLiteral("[funINIWrite:94]Null の使い方が不正です。"));
}

TEST_F(IniFile, WriteToAMissingFolderFailsWithoutABox)
{
    // A folder that does not exist makes the write fail with no box, unlike the null case.
    gstrAppPath = dir.filePath(QStringLiteral("gone"));
    ui::MsgBoxScript script;
    EXPECT_FALSE(funINIWrite("Path", "Database", QStringLiteral("x")));
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(IniFile, ProfileExChecksArgumentsAndCutsAt255Bytes)
{
    const QString other = dir.filePath(QStringLiteral("RevUvor.INI"));
    const QString longValue(300, u'v');
    ASSERT_TRUE(WriteProfileEx(other, "Backup", "Title", longValue));
    // The 300-character value written through WriteProfileEx comes back as its first 255
    // characters.
    EXPECT_EQ(GetProfileEx(other, "backup", "title"), QString(255, u'v'));
    EXPECT_EQ(GetProfileEx(other, "Backup", "Missing"), QString());

    // funINIWrite and funINIRead return all 300 characters, but an 1100-character value comes back
    // as 1023.
    ASSERT_TRUE(funINIWrite("APP", "Report1", longValue));
    QString whole;
    EXPECT_TRUE(funINIRead("APP", "Report1", whole));
    EXPECT_EQ(whole, longValue);
    ASSERT_TRUE(funINIWrite("APP", "Report2", QString(1100, u'w')));
    EXPECT_TRUE(funINIRead("APP", "Report2", whole));
    EXPECT_EQ(whole, QString(1023, u'w'));

    ui::MsgBoxScript script;
    // A blank section and an empty key are both refused with a critical box whose prompt repeats
    // the call and its arguments, joined by commas.
    EXPECT_EQ(GetProfileEx(other, "  ", "Title"), QString());
    EXPECT_FALSE(WriteProfileEx(other, "Backup", "", "x"));
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].prompt, QStringLiteral("GetProfileEx(") + other + QStringLiteral(",  ,Title)"));
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("パラメタ不正検出"));
    EXPECT_EQ(script.shown()[0].buttons, ui::vbCritical);
    EXPECT_EQ(script.shown()[1].prompt, QStringLiteral("WriteProfileEx(") + other + QStringLiteral(",Backup,)"));
    // StripNull keeps only the text before the first NUL.
    EXPECT_EQ(StripNull(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")), QStringLiteral("ab"));
}

} // namespace
