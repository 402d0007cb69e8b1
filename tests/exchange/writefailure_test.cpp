// A write that the device refuses (a full diskette or folder) is told as a
// failure naming the file and the reason, and the earlier file stays whole.
// The device's refusal is injected at the file's last flush, where a small
// file on a full disk meets it.
#include "support/meetfixture.h"
#include "support/smallfs.h"

#include "exchange/basicdata/frmDataExport.h"
#include "platform/sys/filewrite.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <cerrno>
#include <iostream>

namespace {

// On an open failure, ASSERT_TRUE returns from this helper only.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An unopenable file reads as "<missing>", so a deleted file fails the byte comparison with a
// readable value.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Substring match: a box names the file and the system's reason inside a longer text, so
// whole-string equality would not find them.
bool anyContains(const QStringList& prompts, const QString& part)
{
    for (const QString& p : prompts)
        if (p.contains(part))
            return true;
    return false;
}

class WriteFailure : public WindowFixture {
protected:
    // One record row and one swimmer row give both exports something to write before the write is
    // refused.
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 0}, {"記録名称番号", 2}, {"性別", 1}, {"種目", "自由形"},
                                             {"距離", " 100m"}, {"記録", "   48.10"}, {"日付", "2020/01/02"}});
        meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 7}, {"性別", 2}, {"氏名", "山田　花子"}});
    }
    void TearDown() override
    {
        // Passes 0 for every file name these tests inject on, whichever test set it, so no refusal
        // reaches a later test.
        for (const char* n : {"NewRecord01.csv", "R5Sensyu.csv", "R5Entry.csv"})
            sys::injectWriteFailure(QString::fromUtf8(n), 0);
        WindowFixture::TearDown();
    }
    QStringList leftovers() const
    {
        // Hidden files are listed too, and any name containing ".part" counts.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part"));
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(WriteFailure, TheRecordExportKeepsTheEarlierFileAndNamesIt)
{
    // the device's refusal injected, then a real full file system where one can be made
    testsupport::SmallFs fs(64);
    // The same checks run twice: once with ENOSPC injected, once on a small file system actually
    // filled; the second is skipped with a note when SmallFs could not be set up.
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full file system" : "injected");
        if (full && !fs.ok()) {
            std::cout << "no right to mount a small file system here: the full-disk case is not run\n";
            continue;
        }
        const QString folder = full ? fs.path() : dir.path();
        const QString path = QDir(folder).filePath(QStringLiteral("NewRecord01.csv"));
        // The earlier file is written before the disk is filled, so it exists whole and must stay
        // so.
        put(path, "earlier export\r\n");
        if (full)
            fs.fill();
        else
            sys::injectWriteFailure(QStringLiteral("NewRecord01.csv"), ENOSPC);
        ui::MsgBoxScript msgs;
        frmDataExport w;
        w.CmbKubun->setCurrentIndex(1);
        w.txtFile->setText(path);
        w.CmdSave1_Click();
        const QStringList p = msgs.prompts();
        EXPECT_FALSE(p.contains(QStringLiteral("出力が正常に終了しました"))) << p.join(u'|').toStdString();
        EXPECT_TRUE(anyContains(p, QStringLiteral("「NewRecord01.csv」を書き込めませんでした"))) << p.join(u'|').toStdString();
        EXPECT_TRUE(anyContains(p, QStringLiteral("No space left on device"))) << p.join(u'|').toStdString();
        // The last box must be the failure summary, after those naming the file and the reason.
        EXPECT_EQ(p.last(), QStringLiteral("新記録出力に失敗しました"));
        EXPECT_EQ(readAll(path), "earlier export\r\n");
        // Checks the folder written to rather than leftovers(), since in the full case that is the
        // small file system, not dir.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")).isEmpty());
    }
}

TEST_F(WriteFailure, TheSwimmerExportKeepsBothEarlierFilesWhenOneCannotBeWritten)
{
    const QString sw = QDir(dir.path()).filePath(QStringLiteral("R5Sensyu.csv"));
    const QString en = QDir(dir.path()).filePath(QStringLiteral("R5Entry.csv"));
    put(sw, "earlier swimmers\r\n");
    put(en, "earlier entries\r\n");
    // EIO on R5Entry.csv only; R5Sensyu.csv could be written, yet both are expected unchanged.
    sys::injectWriteFailure(QStringLiteral("R5Entry.csv"), EIO);
    ui::MsgBoxScript msgs;
    frmDataExport w;
    ASSERT_TRUE(w.Dir1->setPath(dir.path()));
    // Of the seven checkboxes only the second is ticked.
    for (int i = 1; i <= 7; ++i)
        w.ChkList[i]->setChecked(i == 2);
    w.CmdSave2_Click();
    const QStringList p = msgs.prompts();
    EXPECT_TRUE(anyContains(p, QStringLiteral("「R5Entry.csv」を書き込めませんでした"))) << p.join(u'|').toStdString();
    EXPECT_FALSE(p.contains(QStringLiteral("出力が正常に終了しました")));
    // the pair goes together: the swimmers written whole are not put beside the old entries
    EXPECT_EQ(readAll(sw), "earlier swimmers\r\n");
    EXPECT_EQ(readAll(en), "earlier entries\r\n");
    EXPECT_TRUE(leftovers().isEmpty());
}
