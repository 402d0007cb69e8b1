/*
 * Checks the record-mark helpers: the status words and marks each writer stores, comparing a time
 * with a record and building the 10-byte mark, deciding whether a time is present, the restore
 * that builds the print, intermediate and board marks from the record slots, and subSinMeiLoad,
 * which fills those slots from the meet database. The slot names, readings and targets are shared
 * globals, so a value one test writes stays until something overwrites it. Before each restore
 * test, RestoreMarks blanks slots 1..20 and sets every stored time to "99:99.99", which counts as
 * no time, so each test only sets the slots and times it uses.
 */
#include "core/records/marks.h"
#include "support/meetfixture.h"

#include <gtest/gtest.h>

using namespace records;

namespace {

// Appends blanks until s is `bytes` wide in display bytes; for example "大会新 " is 2+2+2+1 = 7
// bytes, so pad(…, 30) adds 23 blanks.
QString pad(const QString& s, int bytes)
{
    // Test texts are ASCII, half-width katakana and 2-byte characters.
    int width = 0;
    // One byte for ASCII and for half-width katakana U+FF61..U+FF9F, two for any other unit; so
    // "ﾀｲ" is 2 bytes and "大会ﾀｲ " is 7.
    for (const QChar c : s) width += (c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)) ? 1 : 2;
    return s + QString(bytes - width, u' ');
}

// Slots as subSinMeiLoad leaves them: names 4 bytes, readings 2.
void setSlot(int slot, const QString& name, const QString& kana, short target = 0)
{
    // Writes straight into the global slot arrays. The target defaults to 0, which the
    // school-level test treats as a record for every level.
    gstrRecName[slot] = name;
    gstrRecKana[slot] = kana;
    gintRecTarget[slot] = target;
}

class RestoreMarks : public ::testing::Test {
protected:
    // A blank name is 4 spaces and a blank reading 2, the widths subSinMeiLoad gives. Every time
    // of every kind becomes "99:99.99", so a slot a test does not set can never be beaten.
    void SetUp() override
    {
        for (int i = 1; i <= 20; ++i) setSlot(i, QStringLiteral("    "), QStringLiteral("  "));
        for (auto& kind : times)
            for (auto& t : kind) t = QStringLiteral("99:99.99");
    }
    // By default there is no intermediate time, the levels are "一般一般" and the stroke is 1. The
    // three results are written back into the fixture's strings, so each run replaces what the
    // last one left.
    void run(const QString& goal, const QString& inter = QString(), const QString& levels = QStringLiteral("一般一般"),
             short stroke = 1)
    {
        subRestoreRecMark(goal, inter, marks, interMarks, board, levels, times, stroke);
    }
    // Indexed [kind][slot]: these tests put goal records in kind 0 and intermediate records in
    // kind 1.
    RecTimes times;
    QString marks, interMarks, board;
};

} // namespace

// Statuses 0 and 5 give empty text in every form. OPEN (4) has no LineUp print form, and its
// LineUp board form ends in a blank that the Capture form lacks.
TEST(StatusMarks, EachWriterStoresItsOwnForms)
{
    struct Case { short status; const char16_t* word; const char16_t* capPrint; const char16_t* capBoard;
                  const char16_t* lineBoard; const char16_t* lineUpPrint; };
    const Case cases[] = {
        {0, u"", u"", u"", u"", u""},
        {1, u"棄権", u"棄権", u"DS   DNS", u"DS   DNS", u"棄権"},
        {2, u"失格", u"失格", u"DQ   DSQ", u"DQ   DSQ", u"失格"},
        {3, u"途中棄権", u"途中棄権", u"DF   DNF", u"DF   DNF", u"途中棄権"},
        {4, u"OPEN", u"OPEN", u"OP   OP", u"OP   OP ", u""},
        {5, u"", u"", u"", u"", u""},
    };
    // The status is streamed after each check so that a failure names its row.
    for (const auto& c : cases) {
        EXPECT_EQ(funJiyuReportWord(c.status), QString::fromUtf16(c.word)) << c.status;
        EXPECT_EQ(funJiyuPrintMark(MarkWriter::Capture, c.status), QString::fromUtf16(c.capPrint)) << c.status;
        EXPECT_EQ(funJiyuBoardMark(MarkWriter::Capture, c.status), QString::fromUtf16(c.capBoard)) << c.status;
        EXPECT_EQ(funJiyuPrintMark(MarkWriter::LineUp, c.status), QString::fromUtf16(c.lineUpPrint)) << c.status;
        EXPECT_EQ(funJiyuBoardMark(MarkWriter::LineUp, c.status), QString::fromUtf16(c.lineBoard)) << c.status;
    }
    // The restore keeps 10 bytes and only the first three codes.
    EXPECT_EQ(funJiyuPrintMark(MarkWriter::Restore, 3), QStringLiteral("途中棄    "));
    // Restore pads the board form to 10 bytes: "DS" plus eight blanks.
    EXPECT_EQ(funJiyuBoardMark(MarkWriter::Restore, 1), QStringLiteral("DS        "));
    // Status 4 lies outside the three codes Restore keeps, so it gives ten blanks. Status 0 below
    // gives the same.
    EXPECT_EQ(funJiyuPrintMark(MarkWriter::Restore, 4), QString(10, u' '));
    EXPECT_EQ(funJiyuBoardMark(MarkWriter::Restore, 0), QString(10, u' '));
}

TEST(RecordMark, ComparisonSuffixAndWidth)
{
    // The first argument is the own time and the second the record. 1:02.34 against 1:02.50 is
    // New, an equal time is Tie, and a faster record (1:01.99) gives None.
    EXPECT_EQ(funRecordHit(QStringLiteral(" 1:02.34"), QStringLiteral(" 1:02.50")), RecordHit::New);
    EXPECT_EQ(funRecordHit(QStringLiteral(" 1:02.34"), QStringLiteral(" 1:02.34")), RecordHit::Tie);
    EXPECT_EQ(funRecordHit(QStringLiteral(" 1:02.34"), QStringLiteral(" 1:01.99")), RecordHit::None);
    // Right-aligned texts order like times across the minute boundary.
    EXPECT_EQ(funRecordHit(QStringLiteral("   59.99"), QStringLiteral(" 1:00.00")), RecordHit::New);

    // Name, then 新 or ﾀｲ, then the suffix, padded to 10 bytes: "大会新*" is 7 bytes, so 3 blanks
    // follow. With "世界ﾀｲ" the suffix is itself a blank, so 4 blanks show.
    EXPECT_EQ(funRecordMark(QStringLiteral("大会"), RecordHit::New, QStringLiteral("*")), QStringLiteral("大会新*   "));
    EXPECT_EQ(funRecordMark(QStringLiteral("世界"), RecordHit::Tie, QStringLiteral(" ")), QStringLiteral("世界ﾀｲ    "));
    // A long name is cut to 10 bytes; a double-byte character cut in half becomes a blank.
    EXPECT_EQ(funRecordMark(QStringLiteral("aジャパン"), RecordHit::New, QString()), QStringLiteral("aジャパン "));

    // For LineUp a tie replaces the reading's second letter with T, while New keeps the reading as
    // it is.
    EXPECT_EQ(funRecordBoardMark(MarkWriter::LineUp, QStringLiteral("WR"), RecordHit::Tie), QStringLiteral("WT"));
    EXPECT_EQ(funRecordBoardMark(MarkWriter::LineUp, QStringLiteral("WR"), RecordHit::New), QStringLiteral("WR"));
    // A two-letter reading has one tie form whoever writes it.
    for (MarkWriter w : {MarkWriter::Capture, MarkWriter::LineUp, MarkWriter::Restore})
        EXPECT_EQ(funRecordBoardMark(w, QStringLiteral("GR"), RecordHit::Tie).trimmed(), QStringLiteral("GT")) << int(w);
    // For Capture the test expects trailing blanks dropped, the last letter replaced by T and the
    // result padded to 10 bytes: "GR " gives GT, "JPN" gives JPT, and an all-blank reading gives
    // just T.
    EXPECT_EQ(funRecordBoardMark(MarkWriter::Capture, QStringLiteral("GR "), RecordHit::Tie), pad(QStringLiteral("GT"), 10));
    EXPECT_EQ(funRecordBoardMark(MarkWriter::Capture, QStringLiteral("  "), RecordHit::Tie), pad(QStringLiteral("T"), 10));
    EXPECT_EQ(funRecordBoardMark(MarkWriter::Capture, QStringLiteral("JPN"), RecordHit::Tie), pad(QStringLiteral("JPT"), 10));
}

TEST(RecordMark, TimePresence)
{
    // Empty text, blanks, "99:99.99" and zero times in either layout all count as no time. So does
    // "00:00.0#", while "   59.1&" counts as present.
    for (const char16_t* t : {u"", u"        ", u"99:99.99", u"    0.00", u" 0:00.00", u"00:00.0#"})
        EXPECT_FALSE(funTimePresent(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString();
    for (const char16_t* t : {u" 1:02.34", u"    0.50", u"   59.1&"})
        EXPECT_TRUE(funTimePresent(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString();
}

TEST_F(RestoreMarks, NewTieAndSlowerAgainstOneRecord)
{
    // A single record in slot 1, compared with the goal time through times[0][1].
    setSlot(1, QStringLiteral("大会"), QStringLiteral("GR"));
    times[0][1] = QStringLiteral(" 1:02.50");
    run(QStringLiteral(" 1:02.34"));
    // The print marks are 30 bytes, room for three 10-byte marks. A main slot's suffix is a blank,
    // unlike the class slot's "*" further down.
    EXPECT_EQ(marks, pad(QStringLiteral("大会新 "), 30));
    EXPECT_EQ(board, QStringLiteral("GR"));

    times[0][1] = QStringLiteral(" 1:02.34");
    run(QStringLiteral(" 1:02.34"));
    // An equal time gives ﾀｲ in the print mark and GT on the board.
    EXPECT_EQ(marks, pad(QStringLiteral("大会ﾀｲ "), 30));
    EXPECT_EQ(board, QStringLiteral("GT"));

    times[0][1] = QStringLiteral(" 1:01.99");
    run(QStringLiteral(" 1:02.34"));
    // A slower time leaves every print byte blank and gives a two-blank board mark.
    EXPECT_EQ(marks, QString(30, u' '));
    EXPECT_EQ(board, QStringLiteral("  "));
}

TEST_F(RestoreMarks, AbsentGoalGivesBlanks)
{
    setSlot(1, QStringLiteral("世界"), QStringLiteral("WR"));
    times[0][1] = QStringLiteral(" 1:02.50");
    // Each absent form of the goal time blanks all three outputs, even though the record (1:02.50)
    // would otherwise not be beaten.
    for (const char16_t* goal : {u"        ", u"99:99.99", u""}) {
        run(QString::fromUtf16(goal));
        EXPECT_EQ(marks, QString(30, u' '));
        EXPECT_EQ(board, QStringLiteral("  "));
        EXPECT_EQ(interMarks, QString(30, u' '));
    }
}

TEST_F(RestoreMarks, TwoTiesAndAtMostThreeMarks)
{
    setSlot(1, QStringLiteral("世界"), QStringLiteral("WR"));
    setSlot(2, QStringLiteral("日本"), QStringLiteral("NR"));
    times[0][1] = QStringLiteral("   59.12");
    times[0][2] = QStringLiteral("   59.12");
    run(QStringLiteral("   59.12"));
    // Two 10-byte tie marks take 20 bytes, and pad fills the last 10. The board shows only the
    // first slot's reading, turned into a tie.
    EXPECT_EQ(marks, pad(QStringLiteral("世界ﾀｲ    日本ﾀｲ    "), 30));
    EXPECT_EQ(board, QStringLiteral("WT"));

    const char16_t* names[] = {u"世界", u"日本", u"高校", u"中学", u"大会"};
    for (int i = 0; i < 5; ++i) {
        setSlot(i + 1, QString::fromUtf16(names[i]), QStringLiteral("XR"));
        times[0][i + 1] = QStringLiteral("   59.50");
    }
    // All five records are beaten, but only the first three in slot order fit, so 中学 and 大会 get no
    // mark.
    run(QStringLiteral("   59.12"));
    EXPECT_EQ(marks, QStringLiteral("世界新    日本新    高校新    "));
}

TEST_F(RestoreMarks, SchoolLevelDecidesWhichRecordsApply)
{
    // Target 2 makes this record count only when the levels read 中学.
    setSlot(1, QStringLiteral("中学"), QStringLiteral("JR"), 2);   // 対象 中学
    setSlot(2, QStringLiteral("一般"), QStringLiteral("GR"), 0);   // every level
    times[0][1] = QStringLiteral("   59.50");
    times[0][2] = QStringLiteral("   59.50");

    // With 高校 levels the 中学 record is skipped, so the 一般 mark comes first and its reading fills
    // the board.
    run(QStringLiteral("   59.12"), QString(), QStringLiteral("高校高校"));
    EXPECT_EQ(marks, pad(QStringLiteral("一般新 "), 30));
    EXPECT_EQ(board, QStringLiteral("GR"));

    // With 中学 levels both apply, in slot order, and the board takes the first mark's reading, JR.
    run(QStringLiteral("   59.12"), QString(), QStringLiteral("中学中学"));
    EXPECT_EQ(marks, pad(QStringLiteral("中学新    一般新 "), 30));
    EXPECT_EQ(board, QStringLiteral("JR"));
}

TEST_F(RestoreMarks, RelaySplitSkipsMeetRecordButCountsIt)
{
    const char16_t* names[] = {u"大会", u"世界", u"日本", u"高校"};
    for (int i = 0; i < 4; ++i) {
        setSlot(i + 1, QString::fromUtf16(names[i]), QStringLiteral("XR"));
        times[1][i + 1] = QStringLiteral("   30.00");
        times[0][i + 1] = QStringLiteral(" 2:00.00");
    }
    // Relay (stroke 6): the meet record gives no intermediate mark, yet uses
    // up one of the three, so 高校 is not reached.
    run(QStringLiteral(" 1:59.00"), QStringLiteral("   29.00"), QStringLiteral("一般一般"), 6);
    // Slot 1 (大会) is passed over but still counts as one of the three, so only 世界 and 日本 get
    // intermediate marks. 30 seconds against 29 is New for each.
    EXPECT_EQ(interMarks, pad(QStringLiteral("世界新    日本新 "), 30));
    // The goal marks are not affected: the first three slots all get 新.
    EXPECT_EQ(marks, QStringLiteral("大会新    世界新    日本新    "));

    // An individual event keeps the meet record's intermediate mark.
    run(QStringLiteral(" 1:59.00"), QStringLiteral("   29.00"), QStringLiteral("一般一般"), 1);
    // With stroke 1 the intermediate marks are the first three slots, 大会 included.
    EXPECT_EQ(interMarks, QStringLiteral("大会新    世界新    日本新    "));
}

TEST_F(RestoreMarks, ClassSlotsCarryTheStarAndTenthsCompareAsZero)
{
    // Slot 12 is among the class slots 11..20, whose marks carry "*".
    setSlot(12, QStringLiteral("ク02"), QStringLiteral("C2"));
    times[0][12] = QStringLiteral(" 1:02.3#");   // a stored hundredths 0
    run(QStringLiteral(" 1:02.3 "));               // known to tenths
    // " 1:02.3#" and " 1:02.3 " are expected to compare as equal, both as 1:02.30, so the result
    // is a tie. The board mark is C plus T.
    EXPECT_EQ(marks, pad(QStringLiteral("ク02ﾀｲ*"), 30));
    EXPECT_EQ(board, QStringLiteral("CT"));
}

TEST_F(RestoreMarks, UnreadableOwnTimeMarksNothing)
{
    setSlot(1, QStringLiteral("世界"), QStringLiteral("WR"));
    times[0][1] = QStringLiteral(" 1:02.50");
    // "1:02.3A " is not a readable time, so no mark is given, though the record 1:02.50 is slower.
    run(QStringLiteral("1:02.3A "));
    EXPECT_EQ(marks, QString(30, u' '));
    EXPECT_EQ(board, QStringLiteral("  "));
}

TEST(SinMeiLoad, SlotsFromTheRecordNames)
{
    // TempMeet opens a database of its own, so the rows changed here reach no other test.
    TempMeet meet;
    ASSERT_TRUE(meet.ok());
    meet.exec(QStringLiteral("UPDATE 新記録名称 SET 記録名称 = '', カナ = '' WHERE 記録区分番号 = 0 AND 記録名称番号 = 2"));
    meet.insert(QStringLiteral("新記録名称"), {{"記録区分番号", 1}, {"記録名称番号", 1}, {"記録名称", "県高校"},
                                          {"カナ", "PR"}, {"対象", "高校"}});
    // Category 10, name 2 joins to the same digits as category 1, name 02.
    meet.insert(QStringLiteral("新記録名称"), {{"記録区分番号", 10}, {"記録名称番号", 2}, {"記録名称", "拾"}, {"カナ", "XR"}});

    // Slot 12 must still hold the placeholder "ク02", so the category-10 row "拾" is not taken for
    // category 1, name 2. Slot 2 shows the "優02" placeholder because the update above blanked
    // category 0, name 2.
    ASSERT_EQ(subSinMeiLoad(1), 0);
    struct Case { int slot; const char16_t* name; const char16_t* kana; short target; };
    // The test expects slots 1..10 to come from category 0 and slots 11..20 from the loaded
    // category, with name number n in slot 10+n. "県高校" is cut to 4 bytes, and 対象 高校 gives target
    // 3, as slot 3 has.
    const Case cases[] = {
        {1, u"世界", u"WR", 0}, {2, u"優02", u"  ", 0}, {3, u"高校", u"HR", 3}, {4, u"中学", u"JR", 2},
        {6, u"大会", u"GR", 0}, {7, u"優07", u"  ", 0}, {10, u"優10", u"  ", 0},
        {11, u"県高", u"PR", 3},   // cut to 4 bytes
        {12, u"ク02", u"  ", 0}, {20, u"ク10", u"  ", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gstrRecName[c.slot], QString::fromUtf16(c.name)) << c.slot;
        EXPECT_EQ(gstrRecKana[c.slot], QString::fromUtf16(c.kana)) << c.slot;
        EXPECT_EQ(gintRecTarget[c.slot], c.target) << c.slot;
    }

    // Category 0: the class slots are blank, without placeholders.
    ASSERT_EQ(subSinMeiLoad(0), 0);
    // For category 0 no class slot is filled, and there are no ク placeholders either.
    for (int slot = 11; slot <= 20; ++slot) {
        EXPECT_EQ(gstrRecName[slot], QStringLiteral("    ")) << slot;
        EXPECT_EQ(gstrRecKana[slot], QStringLiteral("  ")) << slot;
    }

    // A failure gives its number and leaves the slots as they were.
    meet.exec(QStringLiteral("DROP TABLE 新記録名称"));
    // With the table dropped the load returns a nonzero number.
    EXPECT_NE(subSinMeiLoad(1), 0);
    // The slots still hold the category-0 load: slot 1 keeps 世界 and slot 11 stays blank.
    EXPECT_EQ(gstrRecName[1], QStringLiteral("世界"));
    EXPECT_EQ(gstrRecName[11], QStringLiteral("    "));
}
