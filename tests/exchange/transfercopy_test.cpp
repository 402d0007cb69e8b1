// The copy of a meet to a transfer diskette set: the check of each target
// folder and the files written, read back by the byte layouts below (not by
// the program's own tables).
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "core/text/bytetext.h"
#include "exchange/transfer/copyset.h"
#include "exchange/transfer/restorerun.h"
#include "exchange/transfer/staging.h"
#include "platform/sys/filewrite.h"
#include "platform/text/cp932.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pickers.h"
#include "support/meetfixture.h"
#include "support/samplemeet.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>

#include <memory>

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace transfer;

namespace {

// The swimmer record of MCOMPD.DAT, as the older system reads it.
enum SwimmerField { sfCode, sfName, sfAff1, sfSchool, sfYear, sfEntry1, sfClass, sfMainAff, sfKana, sfSex, sfAffNo1, sfAffNo2, sfSeq };
const struct { int pos, width; } kSwimmer[] = {
    {1, 12}, {13, 16}, {29, 16}, {77, 1}, {78, 1}, {79, 14}, {219, 1}, {220, 1}, {221, 18}, {241, 1}, {242, 3}, {245, 3}, {252, 5}};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
QByteArray record(const QByteArray& file, int n) { return file.mid((n - 1) * 256, 256); }
QByteArray at(const QByteArray& rec, int pos, int width) { return rec.mid(pos - 1, width); }
QByteArray sw(const QByteArray& rec, SwimmerField f) { return at(rec, kSwimmer[f].pos, kSwimmer[f].width); }
QByteArray sj(const QString& text) { return cp932::encode(text); }
QByteArray pad(const QByteArray& b, int width) { return b.leftJustified(width, ' ', true); }

class TestProgress : public Progress {
public:
    std::function<bool(const QString&)> stopAt;
    QStringList statuses;
    void status(const QString& t) override { statuses << t; }
    void count(const QString& t) override { m_count = t; }
    bool stopRequested() override { return stopAt && stopAt(m_count); }

private:
    QString m_count;
};

QStringList files(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Preparation of a target folder --------------------------------------------------

class TransferTarget : public ::testing::Test {
protected:
    QTemporaryDir root;
    DiskTarget target;
    TestProgress progress;
    ui::MsgBoxScript boxes;
    ui::PickerScript picks;
    QString dir(const QString& name)
    {
        QDir(root.path()).mkpath(name);
        return QDir(root.path()).filePath(name);
    }
    void touch(const QString& path) { QFile f(path); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("x"); }
};

TEST_F(TransferTarget, RefusedTargetsAreLeftAsTheyWere)
{
    // A folder that is not there.
    target.folder = QDir(root.path()).filePath(QStringLiteral("missing"));
    EXPECT_EQ(prepareDisk(target, QString(), 0, progress), -1);
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("指定のドライブは存在しません。")});
    EXPECT_FALSE(QFileInfo::exists(target.folder));

    // Too small for a diskette, even a 1.2 MB one: refused, its files stay.
    boxes.clear();
    target.folder = dir(QStringLiteral("small"));
    touch(QDir(target.folder).filePath(QStringLiteral("SHIKIF.DAT")));
    target.freeBytes = [](const QString&) { return qint64(1250304 - 2); };
    EXPECT_EQ(prepareDisk(target, QString(), 0, progress), -1);
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("出力先のＦＤは１．２または１．４４メガ・フォーマットではありません。")});
    EXPECT_EQ(files(target.folder), QStringList{QStringLiteral("SHIKIF.DAT")});

    // A folder with other files and no label of a set.
    boxes.clear();
    target.freeBytes = {};
    target.folder = dir(QStringLiteral("other"));
    touch(QDir(target.folder).filePath(QStringLiteral("MCOMPD.DAT")));
    EXPECT_EQ(prepareDisk(target, QString(), 0, progress), -1);
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("フロッピーが違います。初期化直後のＦＤＤを挿入してください。"));
    EXPECT_EQ(files(target.folder), QStringList{QStringLiteral("MCOMPD.DAT")});

    // A folder no file can be made in (even by root): the process folder of /proc.
    boxes.clear();
    target.folder = QStringLiteral("/proc/self");
    ASSERT_TRUE(QFileInfo(target.folder).isDir());
    EXPECT_EQ(prepareDisk(target, QString(), 0, progress), -1);
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("ディスクを書き込み可にして挿入してください。")});

    // A prompt cancelled.
    EXPECT_EQ(prepareDisk(target, QStringLiteral("競技"), 12, progress), -1);
    ASSERT_EQ(picks.shown().size(), 1u);
    EXPECT_EQ(picks.shown()[0].title, QStringLiteral("［競技１２］フロッピーを作成します。"));
}

TEST_F(TransferTarget, AUsedDisketteLosesOnlyTheSetsOwnFilesAndThe144QuestionComesOnce)
{
    const QString kyougi = dir(QStringLiteral("k"));
    for (const char* n : {"SHIKIF.DAT", "MR001D.DAT", "mr120d.dat", "notes.txt", "MR01D.DAT"})
        touch(QDir(kyougi).filePath(QString::fromLatin1(n)));
    target.freeBytes = [](const QString&) { return qint64(1457664); };
    boxes.answer(ui::vbNo);
    target.folder = kyougi;
    EXPECT_EQ(prepareDisk(target, QString(), 0, progress), -1);   // the 1.44 MB question answered No
    EXPECT_EQ(files(kyougi).size(), 5);
    EXPECT_EQ(prepareDisk(target, QString(), 0, progress), 0);    // Yes (the default)
    EXPECT_EQ(files(kyougi), (QStringList{QStringLiteral("MR01D.DAT"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(boxes.shown().size(), 2u);

    // A meet diskette: VADO and VADO/ENT are cleared of the set's files; a
    // folder holding something else stays. No further 1.44 question.
    const QString taikai = dir(QStringLiteral("t/VADO/ENT"));
    const QString vado = QDir(root.path()).filePath(QStringLiteral("t/VADO"));
    for (const char* n : {"SHIKIF.DAT", "MCOMPD.DAT", "M10025.DAT", "MMEETD.DAT", "keep.doc"})
        touch(QDir(vado).filePath(QString::fromLatin1(n)));
    touch(QDir(taikai).filePath(QStringLiteral("MTEAMD.DAT")));
    picks.answer(QDir(root.path()).filePath(QStringLiteral("t")));
    EXPECT_EQ(prepareDisk(target, QStringLiteral("大会"), 2, progress), 0);
    EXPECT_EQ(files(vado), QStringList{QStringLiteral("keep.doc")});
    EXPECT_FALSE(QFileInfo::exists(taikai));
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(progress.statuses.contains(QStringLiteral("既存ファイル削除中...    ")));
}

// The names made ("+name") and deleted ("-name") in a folder, in their
// order, while `step` runs.
QStringList changesDuring(const QString& folder, const std::function<void()>& step)
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 || ::inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_DELETE) < 0) {
        ADD_FAILURE() << "cannot watch " << folder.toStdString();
        return {};
    }
    step();
    QStringList names;
    alignas(inotify_event) char buf[64 * 1024];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            const QString name = e->len > 0 ? QString::fromLocal8Bit(e->name) : QString();
            if (!name.isEmpty() && name != QStringLiteral(".marlune-probe"))   // whether files can be made
                names << ((e->mask & IN_CREATE) ? u'+' : u'-') + name;
            p += sizeof(inotify_event) + e->len;
        }
    ::close(fd);
    return names;
}

// A clearing stopped midway must not leave a label over part of a set: the
// label goes first, on a results diskette and on a meet diskette, and its
// work file stands in for it until the rest is gone (what a stopped clearing
// leaves is then known as an unfinished set, see below).
TEST_F(TransferTarget, ClearingAUsedDisketteRemovesItsLabelFirst)
{
    target.freeBytes = [](const QString&) { return kFormat12; };
    const QString standIn = QStringLiteral(".SHIKIF.DAT.") + sys::workFileTag() + QStringLiteral(".part");
    for (const char* sub : {"", "VADO"}) {
        SCOPED_TRACE(sub);
        target.folder = dir(QStringLiteral("used%1").arg(QString::fromLatin1(sub)));
        const QString set = dir(QStringLiteral("used%1/%1").arg(QString::fromLatin1(sub)));
        for (const char* n : {"MR001D.DAT", "MCOMPD.DAT", "M10025.DAT", "SHIKIF.DAT", "SYOZOKU.DAT"})
            touch(QDir(set).filePath(QString::fromLatin1(n)));
        const QStringList changes =
            changesDuring(set, [&] { EXPECT_EQ(prepareDisk(target, QString(), 0, progress), 0); });
        ASSERT_GE(changes.size(), 4);
        EXPECT_EQ(changes.mid(0, 2), (QStringList{u'+' + standIn, QStringLiteral("-SHIKIF.DAT")}))
            << changes.join(u' ').toStdString();
        EXPECT_EQ(changes.last(), u'-' + standIn);
    }
}

// A process id that no longer runs.
qint64 deadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A work file name as a writer of `tag` ("<host>-<pid>") leaves it.
QString workFile(const char* name, const QString& tag)
{
    return QStringLiteral(".%1.%2.part").arg(QString::fromLatin1(name), tag);
}

QString thisHost() { return sys::workFileTag().section(u'-', 0, -2); }

// What a run killed while it wrote a diskette leaves (its work files, and
// the VADO it made) is cleared and counts for nothing; a work file of a
// program still at work, or of another computer, is another run writing the
// diskette: it is kept and the diskette refused.
TEST_F(TransferTarget, WorkFilesOfADeadRunAreClearedAndThoseOfALiveOneRefuseTheDiskette)
{
    const QString dead = thisHost() + u'-' + QString::number(deadPid());
    const QString live = thisHost() + QStringLiteral("-1");   // init runs as long as the computer
    const QString foreign = QStringLiteral("otherpc-") + QString::number(deadPid());
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QString>> files;   // path under the folder, writer's tag
        int result;
        QStringList left;   // what the folder holds afterwards, "VADO/..." for that folder
    };
    const Case cases[] = {
        {"a results diskette killed mid-run", {{"MR001D.DAT", dead}, {"MR002D.DAT", dead}, {"SHIKIF.DAT", dead}}, 0, {}},
        {"a meet diskette killed mid-run", {{"VADO/MCOMPD.DAT", dead}}, 0, {}},
        // stopped while the files went in place: those placed are of the unfinished set
        {"killed before its label went in", {{"MR001D.DAT", {}}, {"notes.txt", {}}, {"SHIKIF.DAT", dead}}, 0,
         {QStringLiteral("notes.txt")}},
        {"a meet diskette killed before its label", {{"VADO/MCOMPD.DAT", {}}, {"VADO/SHIKIF.DAT", dead}}, 0, {}},
        {"beside an earlier labelled set", {{"SHIKIF.DAT", {}}, {"MR001D.DAT", {}}, {"MR003D.DAT", dead}}, 0, {}},
        {"a live run of this computer", {{"MR001D.DAT", live}, {"MR002D.DAT", dead}}, -1,
         {workFile("MR001D.DAT", live)}},
        {"a run of another computer", {{"VADO/MCOMPD.DAT", foreign}}, -1,
         {QStringLiteral("VADO/") + workFile("MCOMPD.DAT", foreign)}},
    };
    target.freeBytes = [](const QString&) { return kFormat12; };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        target.folder = dir(QStringLiteral("d%1").arg(++n));
        for (const auto& [path, tag] : c.files) {
            const QString p = QString::fromLatin1(path);
            const QString sub = p.contains(u'/') ? p.section(u'/', 0, 0) + u'/' : QString();
            const QString name = p.section(u'/', -1);
            QDir(target.folder).mkpath(sub.isEmpty() ? QStringLiteral(".") : sub);
            touch(QDir(target.folder).filePath(sub + (tag.isEmpty() ? name : workFile(qPrintable(name), tag))));
        }
        EXPECT_EQ(prepareDisk(target, QString(), 0, progress), c.result);
        QStringList left;
        QDirIterator it(target.folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            if (const QString p = QDir(target.folder).relativeFilePath(it.next()); QFileInfo(it.filePath()).isFile())
                left << p;
        EXPECT_EQ(left, c.left);
        if (c.result == 0)
            EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(u'\n').toStdString();
        else
            EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("このフロッピーには他の端末が書き込み中のファイルがあります。\r"
                                                                  "別のフロッピーを挿入してください。")});
    }
}

// The set written from a meet -------------------------------------------------------

class TransferCopy : public MeetFixture {
protected:
    void SetUp() override
    {
        MeetFixture::SetUp();
        gstrMDBPath = meet->path();
        target.freeBytes = [](const QString&) { return qint64(1457664); };
    }
    QString disk(int n)
    {
        const QString d = QDir(root.path()).filePath(QStringLiteral("fd%1").arg(n));
        QDir().mkpath(d);
        return d;
    }
    // Answers the prompts with folders fd1, fd2 ... and runs the swimmer and
    // result steps.
    int copy(Staging& staging, bool compact = false, int disks = 8)
    {
        for (int i = 1; i <= disks; ++i)
            picks->answer(disk(i));
        writer = std::make_unique<CopyWriter>(staging, target, progress, compact);
        if (!writer->begin())
            return -2;
        const int r = writer->writeSwimmerDisks();
        return r == 0 ? writer->writeResultDisks() : r;
    }
    // Restores into the meet what a copy wrote on fd1 (meet), fd2 (swimmers) and fd3 (results).
    RestoreEnd restoreFromDisks()
    {
        picks.reset();   // one script at a time answers the pickers
        picks = std::make_unique<ui::PickerScript>();
        picks->answer(disk(1));
        picks->answer(disk(2));
        DiskSource source;
        source.folder = disk(3);
        source.skipPrompt = true;
        source.caption = QString::fromUtf8(kRestoreCaption);
        RestoreRun restore(source, progress);
        return restore.run();
    }
    void set(const QString& column, const QVariant& value)
    {
        meet->exec(QStringLiteral("UPDATE 大会設定 SET %1 = ?").arg(column), {value});
    }

    QTemporaryDir root;
    DiskTarget target;
    TestProgress progress;
    ui::MsgBoxScript boxes;
    std::unique_ptr<ui::PickerScript> picks = std::make_unique<ui::PickerScript>();
    std::unique_ptr<CopyWriter> writer;
};

TEST_F(TransferCopy, SwimmerRecordsClassSlotsAndStagingRows)
{
    set(QStringLiteral("クラス分け"), -1);
    for (int c = 1; c <= 11; ++c)
        meet->insert(QStringLiteral("クラス"), {{"番号", c}, {"クラス名称", QStringLiteral("クラス%1").arg(c)}});
    meet->insert(QStringLiteral("選手マスター"),
                 {{"選手番号", 5}, {"性別", 2}, {"氏名", QStringLiteral("水泳花子")}, {"カナ", QStringLiteral("ｽｲｴｲﾊﾅｺ")},
                  {"所属１", 7}, {"所属２", 1000}, {"所属名称１", QStringLiteral("東京スイミングクラブ本部")},
                  {"所属名称１カナ", QStringLiteral("ﾄｳｷｮｳ")}, {"主所属", 4}, {"学校", QStringLiteral("高校")},
                  {"学年", 12}, {"日水連コード", QStringLiteral("1234567890")}, {"新日水連コード", QStringLiteral("7654321")}});
    meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 0}, {"氏名", QStringLiteral("番号なし")}});
    meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 9}, {"性別", 1}, {"氏名", QStringLiteral("泳者")}, {"主所属", 2}});
    // Twelve entries: only the first ten are written; the first is in class 11 (slot 10, "0").
    const char* strokes[] = {"自由形", "背泳ぎ", "平泳ぎ", "バタフライ", "個人メドレー", "メドレーリレー"};
    for (int i = 0; i < 12; ++i)
        meet->insert(QStringLiteral("エントリー"),
                     {{"選手番号", 5}, {"種目", QString::fromUtf8(strokes[i % 6])}, {"距離", i == 0 ? "300m" : "100m"},
                      {"クラス番号", i == 0 ? 11 : 2}, {"エントリータイム", i == 0 ? QStringLiteral(" 1:02.33") : QString()}});
    Staging staging;
    ASSERT_EQ(copy(staging), 0) << boxes.prompts().join(u'\n').toStdString();
    EXPECT_EQ(writer->swimmerCount(), 3);
    EXPECT_EQ(picks->shown()[0].title, QStringLiteral("［大会２］フロッピーを作成します。"));

    const QByteArray f = readAll(disk(1) + QStringLiteral("/VADO/MCOMPD.DAT"));
    ASSERT_EQ(f.size(), 4000 * 256);
    // Sequence 1 is the swimmer numbered 0: skipped, a blank record.
    EXPECT_EQ(record(f, 1), QByteArray(256, ' '));
    const QByteArray r = record(f, 2);
    EXPECT_EQ(sw(r, sfCode), QByteArray("1234567890 5"));
    EXPECT_EQ(sw(r, sfName), pad(sj(QStringLiteral("水泳花子")), 16));
    // 24 bytes cut at 16: the eighth character whole.
    EXPECT_EQ(sw(r, sfAff1), sj(QStringLiteral("東京スイミングク")));
    EXPECT_EQ(sw(r, sfSchool) + sw(r, sfYear), QByteArray("32"));
    EXPECT_EQ(sw(r, sfEntry1), QByteArray("1 400  1:02.33"));
    EXPECT_EQ(at(r, 79 + 5 * 14, 14), QByteArray("7 200         "));   // a relay's 100 m, no time
    EXPECT_EQ(at(r, 79 + 9 * 14, 14), QByteArray("4 100         "));   // the tenth
    EXPECT_EQ(at(r, 79 + 10 * 14, 1), QByteArray("0"));                // byte 219: slot 10 of class 11
    EXPECT_EQ(sw(r, sfMainAff), QByteArray("0"));
    EXPECT_EQ(sw(r, sfKana), pad("\xbd\xb2\xb4\xb2\xca\xc5\xba", 18));
    EXPECT_EQ(sw(r, sfSex) + sw(r, sfAffNo1) + sw(r, sfAffNo2), QByteArray("2  7   "));
    EXPECT_EQ(sw(r, sfSeq), QByteArray("00002"));
    const QByteArray r3 = record(f, 3);
    EXPECT_EQ(sw(r3, sfCode), QByteArray("           0"));
    EXPECT_EQ(sw(r3, sfClass) + sw(r3, sfMainAff), QByteArray(" 2"));   // no entry: blank class
    EXPECT_EQ(record(f, 4000), QByteArray(256, ' '));

    // Labels.
    const QByteArray label = readAll(disk(1) + QStringLiteral("/VADO/SHIKIF.DAT"));
    ASSERT_EQ(label.size(), 256);
    EXPECT_EQ(label.left(2), QByteArray("\x02\x00", 2));
    EXPECT_EQ(label.mid(2), QByteArray(246, ' ') + "NTAIKAI2");
    const QByteArray k1 = readAll(disk(2) + QStringLiteral("/SHIKIF.DAT"));
    EXPECT_EQ(k1, QByteArray("\x01\x00", 2) + QByteArray(246, ' ') + "NKYOUGI1");   // no event: one 競技 disk

    // Slots: classes 1 to 9 in slots 1 to 9; 10 and 11 share slot 10, whose name is blank.
    for (int c = 1; c <= 9; ++c)
        EXPECT_EQ(writer->classSlot(c), c);
    EXPECT_EQ(writer->classSlot(10), 10);
    EXPECT_EQ(writer->classSlot(11), 10);
    EXPECT_EQ(writer->classSlot(12), 0);
    EXPECT_EQ(writer->slotNames()[9], QStringLiteral("クラス9").leftJustified(30 - 3));
    EXPECT_EQ(writer->slotNames()[10], QString(30, u' '));
}

TEST_F(TransferCopy, SwimmersBeyondTheSetsLimitAreToldBeforeAnythingIsWritten)
{
    meet->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5003) "
                              "INSERT INTO 選手マスター (選手番号, 性別, 氏名) SELECT i, 1, 'S' || i FROM n"));
    Staging staging;
    boxes.answer(ui::vbNo);
    ASSERT_EQ(copy(staging), -2);
    ASSERT_EQ(boxes.prompts().size(), 1u);
    EXPECT_TRUE(boxes.prompts()[0].startsWith(QStringLiteral("選手が5000人を超えています(5003人)。")));
    EXPECT_TRUE(picks->shown().empty());

    // Going on: 大会２ holds 1 to 4000, 大会３ 4001 to 5000; the last three are left out.
    boxes.answer(ui::vbYes);
    ASSERT_EQ(copy(staging), 0) << boxes.prompts().join(u'\n').toStdString();
    ASSERT_GE(picks->shown().size(), 2u);
    EXPECT_EQ(picks->shown()[1].title, QStringLiteral("［大会３］フロッピーを作成します。"));
    const QByteArray two = readAll(disk(1) + "/VADO/MCOMPD.DAT");
    const QByteArray three = readAll(disk(2) + "/VADO/MCOMPD.DAT");
    ASSERT_EQ(two.size(), 4000 * 256);
    ASSERT_EQ(three.size(), 1000 * 256);
    EXPECT_EQ(sw(record(two, 4000), sfName), pad("S4000", 16));
    EXPECT_EQ(sw(record(three, 1), sfName) + sw(record(three, 1), sfSeq), pad("S4001", 16) + "04001");
    EXPECT_EQ(sw(record(three, 1000), sfSeq), QByteArray("05000"));
    EXPECT_EQ(readAll(disk(1) + "/VADO/SHIKIF.DAT").right(8), QByteArray("NTAIKAI2"));
    EXPECT_EQ(readAll(disk(2) + "/VADO/SHIKIF.DAT").right(8), QByteArray("NTAIKAI3"));
    EXPECT_TRUE(staging.getOut(QStringLiteral("CP 5001")).isNull());
    EXPECT_FALSE(staging.getOut(QStringLiteral("CP 5000")).isNull());
}

TEST_F(TransferCopy, AMeetNeedingATenthResultDisketteIsRefusedBeforeAnythingIsWritten)
{
    // 575 heats of 8 lanes fill a 競技 diskette's 4600 records: ten such events need ten diskettes.
    set(QStringLiteral("使用水路予選"), 8);
    set(QStringLiteral("使用水路タイム決勝"), 8);
    set(QStringLiteral("使用水路決勝"), 8);
    for (int no = 1; no <= 10; ++no)
        meet->addEvent(no, no, 1, QStringLiteral("自由形"), QStringLiteral(" 100m"), QStringLiteral("タイム決勝"), 0, 575);
    // The target still holds the 競技 diskette of an earlier run: a refused run leaves it.
    target.folder = disk(1);
    for (const char* name : {"/SHIKIF.DAT", "/MR001D.DAT"}) {
        QFile f(disk(1) + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(256, ' '));
    }
    EXPECT_EQ(copyMeet(target, progress, false), CopyEnd::Stopped);
    ASSERT_TRUE(gdbMeet.IsOpen());
    ASSERT_GE(boxes.prompts().size(), 1u);
    EXPECT_EQ(boxes.prompts()[0], QStringLiteral("結果の出力に競技フロッピーが10枚必要です。\r"
                                                 "システム間転送で作成できる競技フロッピーは9枚までのため、出力できません。"));
    EXPECT_TRUE(picks->shown().empty());
    EXPECT_EQ(files(disk(1)), (QStringList{QStringLiteral("MR001D.DAT"), QStringLiteral("SHIKIF.DAT")}));

    // Nine diskettes are within the set: each event is planned on its own.
    meet->exec(QStringLiteral("DELETE FROM プログラム WHERE 競技番号 = 10"));
    Staging staging;
    CopyWriter writer(staging, target, progress, false);
    ASSERT_TRUE(writer.begin());
    for (int no = 1; no <= 9; ++no)
        EXPECT_EQ(writer.eventDisk(no), no);
}

TEST_F(TransferCopy, TheSwimmerIndexIsPairedBySequenceNumberAsTheRestoreReadsIt)
{
    // Swimmer 0 takes sequence number 1 and has no record; swimmers 5 and 7 are 2 and 3.
    const struct { int no; const char* kana; const char* code; } swimmers[] = {
        {0, "ｾﾞﾛ", "0000000"}, {5, "ｺﾞ", "5555555"}, {7, "ﾅﾅ", "7777777"}};
    for (const auto& s : swimmers)
        meet->insert(QStringLiteral("選手マスター"), {{"選手番号", s.no}, {"性別", 1}, {"氏名", QStringLiteral("選手%1").arg(s.no)},
                                                     {"所属名称１カナ", QString::fromUtf8(s.kana)}, {"新日水連コード", QString::fromLatin1(s.code)}});
    Staging staging;
    for (int i = 1; i <= 3; ++i)
        picks->answer(disk(i));
    writer = std::make_unique<CopyWriter>(staging, target, progress, false);
    ASSERT_EQ(writer->run(), 0) << boxes.prompts().join(u'\n').toStdString();
    const QByteArray index = readAll(disk(3) + QStringLiteral("/VADO/MCOMPT.DAT"));
    ASSERT_EQ(index.size(), 2500 * 256);
    EXPECT_EQ(at(index, 1, 128), QByteArray(128, ' '));
    EXPECT_EQ(at(index, 129, 20), QByteArray("00002") + pad("\xba\xde", 15));
    EXPECT_EQ(at(index, 257, 20), QByteArray("00003") + pad("\xc5\xc5", 15));

    // Restored, each swimmer (numbered by sequence) has its own reading and code.
    ASSERT_EQ(restoreFromDisks(), RestoreEnd::Done) << boxes.prompts().join(u'\n').toStdString();
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT group_concat(選手番号 || trim(氏名) || trim(所属名称１カナ) || 新日水連コード, ',') "
                                          "FROM (SELECT * FROM 選手マスター ORDER BY 選手番号)"))
                  .toString(),
              QStringLiteral("2選手5ｺﾞ5555555,3選手7ﾅﾅ7777777"));
}

TEST_F(TransferCopy, CompactFlagLeavesOutTheSwimmerRowsAndStagingIsEmptiedPerRun)
{
    meet->addSwimmer(3, QStringLiteral("選手"));
    meet->insert(QStringLiteral("選手マスター"),
                 {{"選手番号", 4}, {"所属名称２カナ", QStringLiteral("ﾁﾊﾞ")}, {"新日水連コード", QStringLiteral("1234567")}});
    Staging staging;
    ASSERT_EQ(copy(staging), 0);
    EXPECT_EQ(staging.getOut(QStringLiteral("CP    4")),
              QStringLiteral("00002") + QString(15, u' ') + QStringLiteral("ﾁﾊﾞ").leftJustified(15) + QString(15 + 22, u' ') +
                  QStringLiteral("1234567 "));
    // The second run's prompts are answered by the folders left in the queue.
    ASSERT_EQ(copy(staging, true), 0);
    EXPECT_TRUE(staging.getOut(QStringLiteral("CP    4")).isNull());
}

// A copy run again onto diskettes a killed run left its work files on goes
// on, writes each diskette whole and leaves no work file behind.
TEST_F(TransferCopy, ACopyRunAgainOntoDiskettesAKilledRunLeftGoesOnAndLeavesNoWorkFile)
{
    meet->addSwimmer(3, QStringLiteral("選手"));
    const QString dead = thisHost() + u'-' + QString::number(deadPid());
    QDir(disk(1)).mkpath(QStringLiteral("VADO"));
    for (const QString& f : {disk(1) + "/VADO/" + workFile("MCOMPD.DAT", dead), disk(2) + u'/' + workFile("MR001D.DAT", dead),
                             disk(2) + u'/' + workFile("SHIKIF.DAT", dead)}) {
        QFile w(f);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(QByteArray(256, ' '));
    }
    target.acknowledged144 = true;
    Staging staging;
    ASSERT_EQ(copy(staging), 0) << boxes.prompts().join(u'\n').toStdString();
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(u'\n').toStdString();
    EXPECT_EQ(files(disk(1) + "/VADO"), (QStringList{QStringLiteral("MCOMPD.DAT"), QStringLiteral("SHIKIF.DAT")}));
    EXPECT_EQ(files(disk(2)), QStringList{QStringLiteral("SHIKIF.DAT")});
}

TEST_F(TransferCopy, ResultFilesOneRecordPerHeatAndLane)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 使用水路予選 = 8, 使用水路タイム決勝 = 6, 使用水路決勝 = 7, タッチ板 = 1"));
    meet->addSwimmer(10, QStringLiteral("一"));
    meet->addSwimmer(11, QStringLiteral("二"));
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 3}, {"チーム名", QStringLiteral("東京ＳＣ")},
                                                  {"ヨミガナ", QStringLiteral("ﾄｳｷｮｳ")}, {"学校", QStringLiteral("中学")}});
    meet->addEvent(1001, 1, 1, QStringLiteral("自由形"), QStringLiteral(" 200m"), QStringLiteral("予選"), 0, 3);
    meet->addEvent(1002, 2, 1, QStringLiteral("メドレーリレー"), QStringLiteral(" 100m"), QStringLiteral("タイム決勝"), 0, 1);
    meet->addEvent(1003, 3, 1, QStringLiteral("平泳ぎ"), QStringLiteral("  50m"), QStringLiteral("準決勝"), 0, 1);
    meet->addEvent(1004, 4, 1, QStringLiteral("平泳ぎ"), QStringLiteral("  50m"), QStringLiteral("スイムオフ"), 0, 1);
    meet->addEvent(1005, 5, 1, QStringLiteral("背泳ぎ"), QStringLiteral("  50m"), QStringLiteral("タイム決勝"), 0, 0);
    QString lap(540, u' ');
    const char* times[] = {"   30.10", " 1:02.20", " 1:35.30", " 2:08.40"};
    for (int i = 0; i < 4; ++i)
        lap.replace((2 * (i + 1) - 1) * 9, 8, QString::fromLatin1(times[i]));
    meet->insert(QStringLiteral("記録マスター"),
                 {{"UID", 1001}, {"組", 2}, {"水路", 5}, {"競技番号", 1}, {"選手番号", 11}, {"事由入力ステータス", 0},
                  {"エントリータイム", QStringLiteral(" 2:10.00")}, {"ラップ１", lap.mid(0, 180)},
                  {"ラップ２", lap.mid(180, 180)}, {"ラップ３", lap.mid(360, 180)}});
    meet->addHeatRow(1001, 1, 1, 0);
    meet->addHeatRow(1001, 1, 50, 10);   // a reserve
    meet->insert(QStringLiteral("記録マスター"),
                 {{"UID", 1002}, {"組", 1}, {"水路", 3}, {"競技番号", 2}, {"選手番号", 3}, {"事由入力ステータス", 2},
                  {"失格泳者", 3}, {"第１泳者", 10}, {"第２泳者", 11}, {"第３泳者", 0}, {"第４泳者", 99}});
    Staging staging;
    ASSERT_EQ(copy(staging), 0) << boxes.prompts().join(u'\n').toStdString();
    const QString k1 = disk(2);
    EXPECT_EQ(files(k1), (QStringList{QStringLiteral("MR001D.DAT"), QStringLiteral("MR002D.DAT"), QStringLiteral("MR003D.DAT"),
                                      QStringLiteral("MR005D.DAT"), QStringLiteral("SHIKIF.DAT")}));
    EXPECT_EQ(writer->eventDisk(1), 1);
    EXPECT_EQ(writer->eventDisk(4), 0);

    const QByteArray ind = readAll(k1 + QStringLiteral("/MR001D.DAT"));
    ASSERT_EQ(ind.size(), 3 * 8 * 256);
    const QByteArray r13 = record(ind, 13);   // heat 2, lane 5
    EXPECT_EQ(at(r13, 1, 6), QByteArray("*   2 "));
    EXPECT_EQ(at(r13, 7, 32), QByteArray("   30.10 1:02.20 1:35.30 2:08.40"));
    EXPECT_EQ(at(r13, 39, 208), QByteArray(208, ' '));
    EXPECT_EQ(at(r13, 247, 10), QByteArray(" 2:10.00  "));
    EXPECT_EQ(at(record(ind, 1), 1, 6), QByteArray("*     "));   // swimmer 0: marked used, no reference
    EXPECT_EQ(record(ind, 2), QByteArray(256, ' '));
    EXPECT_EQ(readAll(k1 + QStringLiteral("/MR003D.DAT")).size(), 7 * 256);   // a semi-final has the final's lanes
    EXPECT_EQ(readAll(k1 + QStringLiteral("/MR005D.DAT")).size(), 0);         // no heats: an empty file

    const QByteArray rel = readAll(k1 + QStringLiteral("/MR002D.DAT"));
    ASSERT_EQ(rel.size(), 6 * 256);
    const QByteArray r3 = record(rel, 3);
    EXPECT_EQ(at(r3, 1, 6), QByteArray("*  132"));
    EXPECT_EQ(at(r3, 135, 20), pad(sj(QStringLiteral("東京ＳＣ")), 20));
    EXPECT_EQ(at(r3, 155, 17), QByteArray("   1   2        2"));
    EXPECT_EQ(at(r3, 172, 85), QByteArray(85, ' '));
    EXPECT_EQ(staging.getOut(QStringLiteral("TM   3 ")),
              QStringLiteral("001") + QStringLiteral("東京ＳＣ").leftJustified(16 - 4) + QString(4, u' ') +
                  QStringLiteral("ﾄｳｷｮｳ").leftJustified(14) + QString(6, u' ') + QStringLiteral("2"));
}

TEST_F(TransferCopy, TheSampleMeetSplitsOverDiskettesAndAStopLeavesTheUnfinishedOneUnlabelled)
{
    samplemeet::Data data = samplemeet::build();
    QString error;
    ASSERT_TRUE(samplemeet::fill(data, &error)) << error.toStdString();
    Staging staging;
    ASSERT_EQ(copy(staging, false, 12), 0) << boxes.prompts().join(u'\n').toStdString();
    const int kyougi = writer->kyougiDisks();
    EXPECT_GE(kyougi, 1);
    // Every diskette fits in 1,457,664 bytes and carries its label.
    for (int d = 1; d <= 1 + kyougi; ++d) {
        qint64 bytes = 0;
        for (const QString& sub : {QString(), QStringLiteral("/VADO")})
            for (const QFileInfo& f : QDir(disk(d) + sub).entryInfoList(QDir::Files))
                bytes += f.size();
        EXPECT_LE(bytes, 1457664) << d;
        EXPECT_TRUE(QFileInfo::exists(disk(d) + (d == 1 ? "/VADO/SHIKIF.DAT" : "/SHIKIF.DAT"))) << d;
        if (d > 1) {
            const QByteArray label = readAll(disk(d) + "/SHIKIF.DAT");
            EXPECT_EQ(label.left(3), QByteArray(1, char(d - 1)) + QByteArray(1, 0) + (d == 1 + kyougi ? " " : "*"));
            EXPECT_EQ(label.right(8), QByteArray("NKYOUGI") + QByteArray::number((d - 1) % 10));
        }
    }
    // Each swimmer in its record; each written event in its file, on the diskette the writer says.
    const QByteArray swimmers = readAll(disk(1) + "/VADO/MCOMPD.DAT");
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 選手番号, 氏名 FROM 選手マスター ORDER BY 選手番号"),
                                              dao::dbOpenSnapshot);
    int seq = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QByteArray r = record(swimmers, ++seq);
        ASSERT_EQ(sw(r, sfName), pad(sj(rs.Value(1).toString()), 16)) << seq;
        ASSERT_EQ(sw(r, sfSeq), QByteArray::number(seq + 100000).right(5));
    }
    rs.Close();
    rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 競技番号, 組, 予決 FROM プログラム"), dao::dbOpenSnapshot);
    int events = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int no = rs.Value(0).toInt();
        const QString name = QStringLiteral("/MR%1D.DAT").arg(no, 3, 10, QLatin1Char('0'));
        if (rs.Value(2).toString().contains(QStringLiteral("スイムオフ"))) {
            EXPECT_EQ(writer->eventDisk(no), 0);
            continue;
        }
        ++events;
        ASSERT_GE(writer->eventDisk(no), 1) << no;
        const QByteArray f = readAll(disk(1 + writer->eventDisk(no)) + name);
        EXPECT_EQ(f.size() % 256, 0);
        EXPECT_EQ(f.size() / 256 % std::max(1, rs.Value(1).toInt()), 0) << no;
    }
    rs.Close();
    EXPECT_GT(events, 100);

    // A stop while the result diskette is written: the diskette before it is
    // whole, and that one holds nothing of the run (no label, no result file,
    // no work file), so that it cannot be taken for a part of the set.
    progress.stopAt = [](const QString& count) {
        return count.startsWith(QStringLiteral("現在競技No.")) && count.right(3).trimmed().toInt() >= 50;
    };
    picks.reset();   // answers the first run left over are not given to this one
    picks = std::make_unique<ui::PickerScript>();
    for (int i = 1; i <= 2; ++i)
        picks->answer(disk(18 + i));
    writer = std::make_unique<CopyWriter>(staging, target, progress, false);
    ASSERT_TRUE(writer->begin());
    ASSERT_EQ(writer->writeSwimmerDisks(), 0);
    EXPECT_THROW(writer->writeResultDisks(), Stopped);
    EXPECT_TRUE(QFileInfo::exists(disk(19) + "/VADO/SHIKIF.DAT"));
    EXPECT_TRUE(QFileInfo::exists(disk(19) + "/VADO/MCOMPD.DAT"));
    EXPECT_TRUE(files(disk(20)).isEmpty()) << files(disk(20)).join(u' ').toStdString();
}

QByteArray le16(int v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); }
QByteArray single(float v)
{
    QByteArray b(4, '\0');
    std::memcpy(b.data(), &v, 4);   // the test machine is little-endian, as the diskette
    return b;
}

TEST_F(TransferCopy, TheMeetDisketteCarriesLabelEventsRecordsTeamsAffiliationsAndMeet)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1, 大会名１ = '夏季大会', 開催地 = '横浜', 始期間 = '2024/07/20', "
                              "終期間 = '2024/07/22', プール = 3, タッチ板 = 3, 使用水路予選 = 8, 使用水路タイム決勝 = 8, "
                              "使用水路決勝 = 8, 団体名 = 3, 組内最少人数 = 3"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 4}, {"クラス名称", QStringLiteral("小学生")}});
    meet->exec(QStringLiteral("DELETE FROM 新記録名称"));
    const char* names[][2] = {{"世界", ""}, {"日本", ""}, {"高校", "高校"}, {"中学", "中学"}, {"学童", "学童"}, {"大会", ""}};
    for (int i = 0; i < 6; ++i)
        meet->insert(QStringLiteral("新記録名称"), {{"記録区分番号", 0}, {"記録名称番号", i + 1}, {"記録名称", QString::fromUtf8(names[i][0])},
                                                 {"カナ", QStringLiteral("K%1").arg(i)}, {"対象", QString::fromUtf8(names[i][1])}});
    for (int i = 1; i <= 5; ++i)
        meet->addSwimmer(i, QStringLiteral("選手%1").arg(i));
    meet->addEvent(1, 1, 3, QStringLiteral("リレー"), QStringLiteral(" 100m"), QStringLiteral("タイム決勝"), 4, 2);
    meet->addEvent(10, 10, 2, QStringLiteral("背泳ぎ"), QStringLiteral(" 300m"), QStringLiteral("スイムオフ"), 0, 1);
    meet->addEvent(11, 11, 1, QStringLiteral("平泳ぎ"), QStringLiteral(" 100m"), QStringLiteral("決勝"), 0, 1);
    meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 0}, {"記録名称番号", 1}, {"性別", 1}, {"種目", QStringLiteral("自由形")},
                                          {"距離", QStringLiteral("50m")}, {"記録", QStringLiteral("   21.50")}});
    meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 6}, {"記録名称番号", 1}, {"性別", 3}, {"種目", QStringLiteral("平泳ぎ")},
                                          {"距離", QStringLiteral("100m")}, {"記録", QStringLiteral(" 1:05.00")}});
    meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 0}, {"記録名称番号", 7}, {"性別", 1}, {"種目", QStringLiteral("自由形")},
                                          {"距離", QStringLiteral("50m")}, {"記録", QStringLiteral("   20.00")}});
    meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 8}, {"チーム名", QStringLiteral("横浜A")}, {"ヨミガナ", QStringLiteral("ﾖｺﾊﾏ")},
                                                  {"学校", QStringLiteral("高校")}});
    meet->insert(QStringLiteral("所属"), {{"所属番号", 10}, {"所属名", QStringLiteral("横浜スイミングスクール")}, {"ヨミガナ", QStringLiteral("ﾖｺﾊﾏ")}});
    meet->insert(QStringLiteral("所属"), {{"所属番号", 1000}, {"所属名", QStringLiteral("千")}});
    int uid = 0;
    // Temperatures go as whole numbers, rounded as CInt rounds (half to even): 26.6 is 27, 29.5 is 30, 28.5 is 28.
    const struct { const char* time; double water; } readings[] = {{"09:00", 27}, {"15:00", 26.6}, {"12:00", 27}};
    for (const auto& r : readings)
        meet->insert(QStringLiteral("プールコンディション"), {{"lUID", ++uid}, {"日付", QStringLiteral("2024/07/20")}, {"時刻", QString::fromLatin1(r.time)},
                                                        {"天気", QStringLiteral("晴れ")}, {"室温", 28.5}, {"水温", r.water}});
    meet->insert(QStringLiteral("プールコンディション"), {{"lUID", ++uid}, {"日付", QStringLiteral("2024/07/21")}, {"時刻", QStringLiteral("10:30")},
                                                    {"天気", QStringLiteral("霧")}, {"室温", 29.5}, {"水温", 26}});
    Staging staging;
    for (int i = 1; i <= 3; ++i)
        picks->answer(disk(i));
    writer = std::make_unique<CopyWriter>(staging, target, progress, false);
    ASSERT_EQ(writer->run(), 0) << boxes.prompts().join(u'\n').toStdString();
    EXPECT_EQ(picks->shown().back().title, QStringLiteral("［大会１］フロッピーを作成します。"));
    const QString vado = disk(3) + QStringLiteral("/VADO/");

    const QByteArray label = readAll(vado + "SHIKIF.DAT");
    ASSERT_EQ(label.size(), 256);
    EXPECT_EQ(label.left(7), QByteArray("**") + le16(5) + le16(1) + QByteArray(1, label[6]));
    EXPECT_EQ(at(label, 18, 24), sj(QStringLiteral("世界日本高校中学学童大会")));
    EXPECT_EQ(at(label, 42, 6), QByteArray("003210"));
    EXPECT_EQ(at(label, 48, 4), QByteArray("*2 3"));
    EXPECT_EQ(at(label, 52, 12), QByteArray("K0K1K2K3K4K5"));
    EXPECT_EQ(at(label, 64, 185), QByteArray(185, '\0'));
    EXPECT_EQ(at(label, 249, 8), QByteArray("NTAIKAI1"));

    const QByteArray index = readAll(vado + "MCOMPT.DAT");
    ASSERT_EQ(index.size(), 2500 * 256);
    EXPECT_EQ(at(record(index, 3), 1, 5), QByteArray("00005"));
    EXPECT_EQ(at(record(index, 3), 81, 176), QByteArray(176, ' '));
    EXPECT_EQ(at(record(index, 2), 129, 5), QByteArray("00004"));

    const QByteArray classes = readAll(vado + "MCLASD.DAT");
    EXPECT_EQ(classes, pad(sj(QStringLiteral("小学生")), 256) + QByteArray(256, ' '));

    const QByteArray events = readAll(vado + "MEVNTD.DAT");
    ASSERT_EQ(events.size(), 60 * 256);
    EXPECT_EQ(at(events, 1, 25), QByteArray("16 2002 2") + le16(7) + le16(25) + le16(1) + QByteArray("1") + QByteArray(9, ' '));
    EXPECT_EQ(at(events, 226, 25), QByteArray("22 4006 1") + le16(7) + le16(25) + le16(0) + QByteArray("0") + QByteArray(9, ' '));
    EXPECT_EQ(at(record(events, 2), 1, 9), QByteArray("13 1005 1"));
    EXPECT_EQ(at(record(events, 2), 26, 25), QByteArray(9, ' ') + QByteArray(6, '\0') + QByteArray(10, ' '));

    EXPECT_EQ(at(readAll(vado + "M10050.DAT"), 1, 16), QByteArray("   21.50        "));
    EXPECT_EQ(at(readAll(vado + "M30100.DAT"), 217, 8), QByteArray(" 1:05.00"));
    EXPECT_EQ(QDir(vado).entryList({QStringLiteral("M[1-7]*.DAT")}, QDir::Files).size(), 28);

    const QByteArray teams = readAll(vado + "MTEAMD.DAT");
    ASSERT_EQ(teams.size(), 300 * 256);
    EXPECT_EQ(at(teams, 1, 42), pad(sj(QStringLiteral("横浜A")), 20) + "3 " + pad("\xd6\xba\xca\xcf", 20));

    const QByteArray aff = readAll(vado + "SYOZOKU.DAT");
    ASSERT_EQ(aff.size(), 200 * 256);
    EXPECT_EQ(at(record(aff, 1), 145, 16), sj(QStringLiteral("横浜スイミングス")));
    EXPECT_EQ(at(record(aff, 101), 136, 15), pad("\xd6\xba\xca\xcf", 15));
    EXPECT_EQ(record(aff, 100), QByteArray(256, ' '));   // 1000 is not written as 0 or 1000

    const QByteArray meetFile = readAll(vado + "MMEETD.DAT");
    ASSERT_EQ(meetFile.size(), 512);
    EXPECT_EQ(at(meetFile, 1, 60), pad(sj(QStringLiteral("夏季大会")), 60));
    EXPECT_EQ(at(meetFile, 181, 12), le16(2024) + le16(7) + le16(20) + le16(2024) + le16(7) + le16(22));
    EXPECT_EQ(at(meetFile, 193, 8), QByteArray("2 83 8 8"));
    const QByteArray cond = record(meetFile, 2);
    EXPECT_EQ(at(cond, 1, 13), QByteArray("09001") + single(28) + single(27));
    EXPECT_EQ(at(cond, 14, 13), QByteArray("15001") + single(28) + single(27));
    EXPECT_EQ(at(cond, 27, 13), QByteArray("10300") + single(30) + single(26));
    EXPECT_EQ(at(cond, 40, 13), QByteArray(5, ' ') + single(0) + single(0));
    EXPECT_EQ(at(cond, 131, 126), QByteArray(126, ' '));
}

// The meet as the transfer set carries it, table by table: each column as
// wide as its field in the set's records (a text cut to its bytes there), a
// time that is none ("", blanks, 99:99.99) and a leg that is none (Null, 0)
// as empty and 0. Swimmers and teams are numbered by their sequence, which is
// their number in a meet numbered from 1.
QStringList transferable()
{
    // The sample meet's touch pads take a lap every 50 m, the step at which
    // the set's result records carry laps; a 25 m lap stays behind.
    constexpr int kLapsAt50 = -50;
    struct Query {
        const char* sql;
        std::vector<int> bytes;   // per column: the field's width in the set, 0 whole
    };
    const Query queries[] = {
        {"SELECT 選手番号, 氏名, 性別, カナ, 所属１, 所属２, 所属３, 所属名称１, 所属名称２, 所属名称３, 所属名称１カナ, "
         "所属名称２カナ, 所属名称３カナ, 主所属, 学校, 学年, 日水連コード, 新日水連コード FROM 選手マスター ORDER BY 選手番号",
         // the code's 12th byte carries the sex: a blank code comes back as 11 blanks and that digit
         {0, 16, 0, 18, 0, 0, 0, 16, 16, 16, 15, 15, 15, 0, 0, 0, 11, 7}},
        {"SELECT 選手番号, 種目, 距離, クラス番号, エントリータイム FROM エントリー ORDER BY 選手番号, 種目, CAST(距離 AS INTEGER)", {}},
        {"SELECT チーム番号, チーム名, ヨミガナ, 学校 FROM チームマスター WHERE チーム番号 >= 1 ORDER BY チーム番号",
         {0, 16, 14, 0}},
        {"SELECT 競技番号, 性別, 種目, 距離, 予決, 組, 日付, クラス番号 FROM プログラム ORDER BY 競技番号", {}},
        {"SELECT p.競技番号, r.組, r.水路, r.選手番号, r.事由入力ステータス, r.ゴール, ifnull(r.第１泳者, 0), "
         "ifnull(r.第２泳者, 0), ifnull(r.第３泳者, 0), ifnull(r.第４泳者, 0), r.失格泳者, r.ラップ１ || r.ラップ２ || r.ラップ３, "
         // a relay's record has no seed field (and no split: the restore takes it from the laps)
         "CASE WHEN instr(p.種目, 'リレー') > 0 THEN '' WHEN p.予決 IN ('予選', 'タイム決勝') THEN r.エントリータイム "
         "ELSE r.予選タイム END FROM 記録マスター r JOIN プログラム p ON p.UID = r.UID ORDER BY 1, 2, 3",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kLapsAt50}},
        {"SELECT 所属番号, 所属名, ヨミガナ FROM 所属 ORDER BY 所属番号", {0, 16, 15}}};
    QStringList out;
    for (const Query& q : queries) {
        dao::Recordset rs = gdbMeet.OpenRecordset(QString::fromUtf8(q.sql), dao::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList row;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                QString v = rs.Value(i).toString();
                const int bytes = i < int(q.bytes.size()) ? q.bytes[size_t(i)] : 0;
                if (bytes > 0)
                    v = funLeftB(v, bytes);
                if (bytes == kLapsAt50) {
                    // 60 laps of 9 characters, lap k at 25 k metres: those of every 50 m.
                    QString kept;
                    for (int k = 2; k <= 60; k += 2)
                        kept += v.mid(9 * (k - 1), 9);
                    v = kept;
                }
                v = v.trimmed();
                if (v == QStringLiteral("99:99.99"))
                    v.clear();
                row << v;
            }
            out << row.join(u'|');
        }
        rs.Close();
    }
    return out;
}

TEST_F(TransferCopy, TheSampleMeetCopiedAndRestoredKeepsItsTransferableData)
{
    samplemeet::Data data = samplemeet::build();
    QString error;
    ASSERT_TRUE(samplemeet::fill(data, &error)) << error.toStdString();
    const QStringList before = transferable();
    Staging staging;
    for (int i = 1; i <= 3; ++i)
        picks->answer(disk(i));
    writer = std::make_unique<CopyWriter>(staging, target, progress, false);
    ASSERT_EQ(writer->run(), 0) << boxes.prompts().join(u'\n').toStdString();
    ASSERT_EQ(writer->kyougiDisks(), 1);

    ASSERT_EQ(restoreFromDisks(), RestoreEnd::Done) << boxes.prompts().join(u'\n').toStdString();
    const QStringList after = transferable();
    EXPECT_EQ(after.size(), before.size());
    int shown = 0;
    for (int i = 0; i < std::min(before.size(), after.size()) && shown < 20; ++i)
        if (after[i] != before[i]) {
            ++shown;
            ADD_FAILURE() << i << "\n before: " << before[i].toStdString() << "\n after:  " << after[i].toStdString();
        }
}

}  // namespace

TEST_F(TransferCopy, AResultFileTheDisketteCannotHoldStopsTheRunNamingItAndLeavesNoEmptyFile)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET 使用水路予選 = 8"));
    meet->addSwimmer(10, QStringLiteral("一"));
    meet->addEvent(1001, 1, 1, QStringLiteral("自由形"), QStringLiteral(" 200m"), QStringLiteral("予選"), 0, 1);
    meet->addHeatRow(1001, 1, 4, 10);
    sys::injectWriteFailure(QStringLiteral("MR001D.DAT"), ENOSPC);
    Staging staging;
    try {
        copy(staging);
        ADD_FAILURE() << "the copy went on";
    } catch (const std::runtime_error& e) {
        const QString what = QString::fromStdString(e.what());
        EXPECT_TRUE(what.contains(QStringLiteral("「MR001D.DAT」を書き込めませんでした。"))) << e.what();
        EXPECT_TRUE(what.contains(QStringLiteral("No space left on device"))) << e.what();
    }
    sys::injectWriteFailure(QStringLiteral("MR001D.DAT"), 0);
    // neither an empty result file nor the label that would make the diskette read as whole
    EXPECT_TRUE(files(disk(2)).isEmpty()) << files(disk(2)).join(u' ').toStdString();
}
