// The VEKSYS files of the achievers against bytes built here from the
// files' layouts (positions from 1, Shift-JIS bytes, CR LF).
#include "support/meetfixture.h"

#include "exchange/achievers/vekfiles.h"
#include "exchange/achievers/worktable.h"
#include "platform/sys/filewrite.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>

using namespace achievers;

namespace {

// A record of n blank bytes with texts set at 1-based byte positions.
QByteArray record(int n, const std::vector<std::pair<int, QString>>& fields)
{
    // Blanks first, then each field's cp932 bytes laid over from its 1-based position; left(n)
    // cuts a field that runs past the end, and CR LF closes the record.
    QByteArray r(n, ' ');
    for (const auto& [pos, text] : fields) {
        const QByteArray b = cp932::encode(text);
        r.replace(pos - 1, b.size(), b);
    }
    return r.left(n) + "\r\n";
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // "<missing>" stands for an absent file, so it compares unequal to any written content and a
    // snapshot can tell it apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class AchieverFiles : public MeetFixture {
protected:
    // Each test writes into a fresh temporary folder and starts with an empty work table.
    void SetUp() override
    {
        MeetFixture::SetUp();
        ASSERT_TRUE(meet && meet->ok());
        ASSERT_TRUE(out.isValid());
        work = std::make_unique<WorkTable>();
        target.folder = out.path();
        target.affiliationSlot = 2;
    }
    QString file(const char* name) const { return QDir(out.path()).filePath(QString::fromLatin1(name)); }
    // Adds a swimmer with defaults for the listed columns that extra does not set, so a test names
    // only the columns it checks.
    void swimmer(const schema::Row& extra)
    {
        schema::Row r = extra;
        for (const auto& [column, value] : schema::Row{{"性別", 1}, {"所属１", 0}, {"所属２", 0}, {"所属３", 0},
                                                       {"学年", 0}, {"団体番号", 0}, {"加盟団体番号", 0}})
            if (std::none_of(extra.begin(), extra.end(), [&](const auto& e) { return e.first == column; }))
                r.push_back({column, value});
        meet->insert(QStringLiteral("選手マスター"), r);
    }
    // Adds one work row for the entrant; the class defaults to " 1".
    void row(const QString& entrant, const char* stroke, const char* dist, const char* time, const char* cls = " 1")
    {
        work->add({entrant, QString::fromUtf8(stroke), QString::fromUtf8(dist), QString::fromUtf8(cls),
                   QString::fromUtf8(time), QStringLiteral("1"), false});
    }

    QTemporaryDir out;
    std::unique_ptr<WorkTable> work;
    VekTarget target;
    // Records every box the run shows.
    ui::MsgBoxScript boxes;
};

TEST_F(AchieverFiles, EachFileHoldsItsFieldsWhereTheLayoutPutsThem)
{
    swimmer({{"選手番号", 5}, {"氏名", "山田　太郎"}, {"カナ", "ﾔﾏﾀﾞ ﾀﾛｳ"}, {"所属名称１", "青葉中"},
             {"所属名称１カナ", "ｱｵﾊﾞﾁｭｳ"}, {"所属名称２", "東高"}, {"所属名称２カナ", "ﾋｶﾞｼｺｳ"}, {"主所属", 4},
             {"学校", "中学"}, {"学年", 3}, {"生年月日", "2011/05/09"}, {"日水連コード", "123456789012"},
             {"新日水連コード", "1234567"}, {"検索コード", "ABC"}});
    // a name of twenty double-byte characters keeps its first eight
    swimmer({{"選手番号", 3}, {"性別", 2}, {"氏名", QString(20, u'あ')}, {"主所属", 0}, {"学校", "一般"}});
    // a half-width letter first: the last double-byte character does not fit
    swimmer({{"選手番号", 11}, {"氏名", "a" + QString(9, u'い')}, {"主所属", 1}, {"所属名称１カナ", "ｶﾅ"}});
    meet->insert(QStringLiteral("チームマスター"),
                 {{"チーム番号", 12}, {"チーム名", "青葉中Ａ"}, {"ヨミガナ", "ｱｵﾊﾞ"}, {"登録団体", "7"}, {"加盟団体番号", 7},
                  {"学校", "高校"}, {"性別", 2}, {"種目", "リレー"}, {"距離", "400m"}, {"クラス番号", 0}});

    // Distances are given in the work table's codes; the comments name the code each is written
    // under.
    row(swimmerKey(5), "1", "3", " 1:02.34");
    row(swimmerKey(5), "1", "3", "   59.12");   // the same event: one entry, the faster time
    row(swimmerKey(5), "1", "7", "16:00.00");   // 1500 m is written 8
    row(swimmerKey(5), "1", "8", " 3:30.00");   // 300 m is written 5
    row(swimmerKey(5), "1", "5", " 4:10.00");   // 400 m is written 6
    work->add({swimmerKey(3), {}, {}, {}, {}, {}, true});   // picked without entries: no entry line
    row(swimmerKey(9), "1", "3", "   58.00");   // no longer a swimmer: nothing, and no number used
    row(swimmerKey(11), "2", "2", "   30.00");
    row(teamKey(12), "6", "5", " 4:00.00");
    row(teamKey(12), "7", "5", " 4:20.00");

    ASSERT_EQ(subWriteVekFiles(work->database(), target), kVekDone);
    EXPECT_TRUE(boxes.shown().empty());

    // The label has a fixed form: 258 bytes, four set bytes at the front, blanks, and "MASTER" at
    // offset 252.
    QByteArray shikif(258, ' ');
    shikif[0] = 0; shikif[1] = 0; shikif[2] = char(0xFE); shikif[3] = 0;
    shikif.replace(252, 6, "MASTER");
    EXPECT_EQ(readAll(file("SHIKIF.DAT")), shikif);

    // Swimmers are numbered from 1 in the order of their master numbers 3, 5 and 11, so number 5
    // becomes "    2"; number 9, not in the master, takes none. Each record is 256 bytes, and the
    // birth date is written as six digits.
    const QByteArray comp =
        record(256, {{1, "    1"}, {11, "2"}, {12, QString(8, u'あ')}, {191, "0"}, {192, "0"}, {193, "0"}})
        + record(256, {{1, "    2"}, {11, "1"}, {12, "山田　太郎"}, {32, "ﾔﾏﾀﾞ ﾀﾛｳ"}, {65, "青葉中"},
                       {85, "ｱｵﾊﾞﾁｭｳ"}, {108, "東高"}, {128, "ﾋｶﾞｼｺｳ"}, {191, "0"}, {192, "2"}, {193, "3"},
                       {194, "110509"}, {208, "123456789012"}, {223, "1234567"}})
        + record(256, {{1, "    3"}, {11, "1"}, {12, "a" + QString(7, u'い')}, {85, "ｶﾅ"}, {191, "1"}, {192, "0"}, {193, "0"}});
    EXPECT_EQ(readAll(file("SWCOMP.TXT")), comp);

    // Swimmer 2's four entries are numbered 1 to 4 in the order of their work distance codes 3, 5,
    // 7 and 8, each written in the file's code (3, 6, 8, 5); the two rows for code 3 give one
    // entry with the faster 59.12.
    const QByteArray ent = record(32, {{1, "    2"}, {11, " 1"}, {13, "1"}, {14, "1"}, {15, "3"}, {16, " 1"}, {18, "   59.12"}})
                           + record(32, {{1, "    2"}, {11, " 2"}, {13, "1"}, {14, "1"}, {15, "6"}, {16, " 1"}, {18, " 4:10.00"}})
                           + record(32, {{1, "    2"}, {11, " 3"}, {13, "1"}, {14, "1"}, {15, "8"}, {16, " 1"}, {18, "16:00.00"}})
                           + record(32, {{1, "    2"}, {11, " 4"}, {13, "1"}, {14, "1"}, {15, "5"}, {16, " 1"}, {18, " 3:30.00"}})
                           + record(32, {{1, "    3"}, {11, " 1"}, {13, "1"}, {14, "2"}, {15, "2"}, {16, " 1"}, {18, "   30.00"}});
    EXPECT_EQ(readAll(file("SWENT.TXT")), ent);

    const QByteArray ctm = record(63, {{1, "    1"}, {11, "2"}})
                           + record(63, {{1, "    2"}, {11, "1"}, {12, "ﾋｶﾞｼｺｳ"}, {31, "ABC"}})
                           + record(63, {{1, "    3"}, {11, "1"}, {12, "ｶﾅ"}});
    EXPECT_EQ(readAll(file("SWCTM.TXT")), ctm);

    // Both relays share the team's fields and differ only in the relay number, stroke and time.
    auto team = [](const char* no, const char* stroke, const char* time) {
        return record(193, {{1, no}, {5, "青葉中Ａ"}, {35, " 007"}, {119, "07"}, {121, "   3"}, {125, " 1"},
                            {127, "ｱｵﾊﾞ"}, {142, stroke}, {158, "5"}, {163, "2"}, {164, time}});
    };
    EXPECT_EQ(readAll(file("SWTEAM.TXT")), team("   1", "6", "   4:00.00") + team("   2", "7", "   4:20.00"));
}

TEST_F(AchieverFiles, AffiliationNumbersAreTheLastThreeDigitsFilledWithZeros)
{
    const struct {
        QVariant body;
        const char* expected;
    } cases[] = {{"12345", " 345"}, {"7", " 007"}, {"", " 000"}, {QVariant(), " 000"}};
    int no = 0;
    for (const auto& c : cases) {
        meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", ++no}, {"チーム名", "Ｔ"}, {"登録団体", c.body}});
        row(teamKey(no), "6", "4", " 2:00.00");
    }
    ASSERT_EQ(subWriteVekFiles(work->database(), target), kVekDone);
    const QByteArray all = readAll(file("SWTEAM.TXT"));
    // Each team record is 193 bytes plus CR LF, 195 in all, and the number sits at 1-based
    // position 35, offset 34 in its record.
    ASSERT_EQ(all.size(), 4 * 195);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(all.mid(i * 195 + 34, 4), QByteArray(cases[i].expected)) << i;
}

TEST_F(AchieverFiles, ARunThatDoesNotFinishLeavesTheFolderAsItWas)
{
    swimmer({{"選手番号", 1}, {"氏名", "甲"}});
    row(swimmerKey(1), "1", "3", "   59.00");
    QFile old(file("SWCOMP.TXT"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier set\r\n");
    old.close();
    // A run that does not finish must leave the earlier file as it was and create no other file.
    auto untouched = [this] {
        EXPECT_EQ(readAll(file("SWCOMP.TXT")), QByteArray("earlier set\r\n"));
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("SWCOMP.TXT")});
    };

    // a removable destination short of space takes nothing
    target.removable = true;
    // 99,999 free bytes are refused; 100,000 is the least accepted.
    target.freeBytes = [] { return qint64(99999); };
    EXPECT_EQ(subWriteVekFiles(work->database(), target), kVekNoSpace);
    untouched();
    // 100,000 bytes are enough; a large disk's free bytes do not overflow
    for (qint64 free : {qint64(100000), qint64(5) << 40}) {
        target.freeBytes = [free] { return free; };
        EXPECT_EQ(subWriteVekFiles(work->database(), target), kVekDone);
    }
    EXPECT_EQ(readAll(file("SWCOMP.TXT")).left(5), QByteArray("    1"));
    // The new set is removed and the old file written again, so the stop case starts from the same
    // folder.
    ASSERT_TRUE(QFile::remove(file("SWCOMP.TXT")) && QFile::remove(file("SWENT.TXT")) && QFile::remove(file("SWCTM.TXT"))
                && QFile::remove(file("SWTEAM.TXT")) && QFile::remove(file("SHIKIF.DAT")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier set\r\n");
    old.close();

    // the operator's stop
    target.removable = false;
    // A requested stop gives kVekStopped and, as checked below, shows no box.
    target.stopRequested = [] { return true; };
    EXPECT_EQ(subWriteVekFiles(work->database(), target), kVekStopped);
    untouched();
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(AchieverFiles, AReadOnlyLabelIsNotReplaced)
{
    swimmer({{"選手番号", 1}, {"氏名", "甲"}});
    row(swimmerKey(1), "1", "3", "   59.00");
    QFile label(file("SHIKIF.DAT"));
    ASSERT_TRUE(label.open(QIODevice::WriteOnly));
    label.write("OLD");
    label.close();
    // With only the owner's read permission the run must fail and leave the label alone.
    ASSERT_TRUE(label.setPermissions(QFile::ReadOwner));
    EXPECT_EQ(subWriteVekFiles(work->database(), target), kVekFailed);
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("ディスクにデータを書き込めません")});
    EXPECT_EQ(readAll(file("SHIKIF.DAT")), QByteArray("OLD"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("SHIKIF.DAT")});
    // Write permission is given back so the file is not left read-only.
    label.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(AchieverFiles, AFolderThatTakesNoFileIsTold)
{
    swimmer({{"選手番号", 1}, {"氏名", "甲"}});
    row(swimmerKey(1), "1", "3", "   59.00");
    // a folder no file can be made in, even by root
    target.folder = QStringLiteral("/proc/self");
    EXPECT_EQ(subWriteVekFiles(work->database(), target), kVekFailed);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].buttons, ui::vbInformation);
    // The failed run leaves no label in that folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/self/SHIKIF.DAT")));
}

} // namespace

namespace {

TEST_F(AchieverFiles, AFullDiskKeepsTheEarlierSetAndNamesTheFile)
{
    swimmer({{"選手番号", 1}, {"氏名", "甲"}});
    row(swimmerKey(1), "1", "3", "   59.00");
    // The earlier set here is one text file and a label, both "OLD".
    for (const char* n : {"SWCOMP.TXT", "SHIKIF.DAT"}) {
        QFile f(file(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("OLD");
    }
    // the label is refused at its last flush: no file of the new set replaces the old
    sys::injectWriteFailure(QStringLiteral("SHIKIF.DAT"), ENOSPC);
    EXPECT_EQ(subWriteVekFiles(work->database(), target), kVekFailed);
    sys::injectWriteFailure(QStringLiteral("SHIKIF.DAT"), 0);
    ASSERT_EQ(boxes.prompts().size(), 1);
    // The prompt begins by naming the file that could not be written.
    EXPECT_TRUE(boxes.prompts().front().startsWith(QStringLiteral("「SHIKIF.DAT」を書き込めませんでした。")))
        << boxes.prompts().front().toStdString();
    EXPECT_EQ(readAll(file("SWCOMP.TXT")), QByteArray("OLD"));
    EXPECT_EQ(readAll(file("SHIKIF.DAT")), QByteArray("OLD"));
    // Hidden files count too, so a leftover temporary file would raise the count above the two old
    // files.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

} // namespace

namespace {

// Thrown from the rename hook to cut the run short before a chosen rename.
struct StopHere {};

// A run stopped before any rename of its files into place leaves the earlier
// set whole, the new set whole, or files without SHIKIF.DAT: never the label
// over files of two runs.
TEST_F(AchieverFiles, ARunStoppedAtAnyRenameLeavesNoLabelledMixOfTwoSets)
{
    const QStringList texts{QStringLiteral("SWCOMP.TXT"), QStringLiteral("SWENT.TXT"), QStringLiteral("SWCTM.TXT"),
                            QStringLiteral("SWTEAM.TXT")};
    // Reads the four text files and the label into a map, "<missing>" for any absent one.
    auto snapshot = [&] {
        QMap<QString, QByteArray> set;
        for (const QString& n : texts + QStringList{QStringLiteral("SHIKIF.DAT")})
            set[n] = readAll(QDir(out.path()).filePath(n));
        return set;
    };
    swimmer({{"選手番号", 1}, {"氏名", "甲"}});
    row(swimmerKey(1), "1", "3", "   59.00");
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 2}, {"チーム名", "青葉"}, {"性別", 1}});
    row(teamKey(2), "6", "5", " 4:10.00");
    ASSERT_EQ(subWriteVekFiles(work->database(), target), kVekDone);
    const QMap<QString, QByteArray> earlier = snapshot();
    // the new run differs in every text file
    meet->exec(QStringLiteral("UPDATE 選手マスター SET 氏名 = '乙', 検索コード = 'X'"));
    row(swimmerKey(1), "2", "3", " 1:05.00");
    meet->exec(QStringLiteral("UPDATE チームマスター SET チーム名 = '若葉'"));
    ASSERT_EQ(subWriteVekFiles(work->database(), target), kVekDone);
    const QMap<QString, QByteArray> later = snapshot();
    for (const QString& n : texts)
        ASSERT_NE(earlier[n], later[n]) << n.toStdString();

    QStringList stoppedAt;
    // Each pass puts the earlier set back, lets the run through stop renames and stops it before
    // the next; the loop ends on the first pass whose run finishes, which must leave the later
    // set.
    for (int stop = 0;; ++stop) {
        for (auto it = earlier.begin(); it != earlier.end(); ++it) {
            QFile f(QDir(out.path()).filePath(it.key()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(it.value());
        }
        int step = 0;
        QString at;
        // The hook's second argument is the path being renamed to; its file name records where the
        // run was stopped.
        sys::setRenameHook([&](const QString&, const QString& path) {
            if (step++ == stop) {
                at = QFileInfo(path).fileName();
                throw StopHere{};
            }
        });
        bool stopped = false;
        try {
            subWriteVekFiles(work->database(), target);
        } catch (const StopHere&) {
            stopped = true;
        }
        sys::setRenameHook({});
        const QMap<QString, QByteArray> now = snapshot();
        // A missing label is allowed; only a present label requires the text files to match one
        // whole set.
        if (now[QStringLiteral("SHIKIF.DAT")] != QByteArray("<missing>")) {
            bool whole = false;
            for (const auto* set : {&earlier, &later})
                whole = whole || std::all_of(texts.begin(), texts.end(), [&](const QString& n) { return now[n] == (*set)[n]; });
            EXPECT_TRUE(whole) << "labelled mix after a stop before " << at.toStdString() << " (step " << stop << ")";
        }
        if (!stopped) {
            EXPECT_EQ(now, later);
            break;
        }
        stoppedAt << at;
    }
    // a stop before each of the five renames
    EXPECT_EQ(stoppedAt, texts + QStringList{QStringLiteral("SHIKIF.DAT")});
}

} // namespace
