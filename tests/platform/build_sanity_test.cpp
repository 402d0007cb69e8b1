#include <QString>
#include <gtest/gtest.h>

// The toolchain and Qt agree on UTF-16 text: one Japanese character is one QChar.
TEST(BuildSanity, QtStringsAreUtf16)
{
    const QString s = QStringLiteral("大会名１");
    EXPECT_EQ(s.size(), 4);
    EXPECT_EQ(s.at(3).unicode(), 0xFF11);
}
