// The JPNSYS results output window: its event lines, the lists' moves and
// the run's checks of the destination.
#include "support/meetfixture.h"

#include "core/app/appstate.h"
#include "exchange/jpnsys/frmDataJPNSysGame.h"
#include "platform/text/cp932.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/msgbox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>

namespace {

// Writes a placeholder header, because the run copies Games.Dat along with RESULTS.DAT. It also
// inserts two events (12 and 7), class 1 only, and one placed result for event 12, heat 1, lane 1.
class OutputWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        gstrDBFolder = meet->folder();
        gstrMeetNo = QStringLiteral("01");
        QFile h(QDir(meet->folder()).filePath(QStringLiteral("01Games.Dat")));
        ASSERT_TRUE(h.open(QIODevice::WriteOnly));
        h.write("HEADER,\r\n");
        h.close();
        meet->insert(QStringLiteral("プログラム"), {{"UID", 1}, {"競技番号", 12}, {"印刷用番号", 3}, {"性別", 2},
                                                {"種目", "自由形"}, {"距離", " 100m"}, {"予決", "予選"}, {"クラス番号", 1},
                                                {"組", 2}, {"日付", "2026/07/25"}, {"時間", "09:30"}});
        meet->insert(QStringLiteral("プログラム"), {{"UID", 2}, {"競技番号", 7}, {"性別", 1}, {"種目", "メドレーリレー"},
                                                {"距離", " 400m"}, {"予決", "タイム決勝"}, {"クラス番号", 2}, {"組", 1},
                                                {"日付", "2026/07/26"}});
        meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "中学"}});
        meet->insert(QStringLiteral("記録マスター"), {{"UID", 1}, {"組", 1}, {"水路", 1}, {"競技番号", 12}, {"選手番号", 5}});
    }
    // Collects the item texts so that whole lists can be compared at once.
    QStringList texts(QListWidget* l)
    {
        QStringList t;
        for (int i = 0; i < l->count(); ++i)
            t << l->item(i)->text();
        return t;
    }
    QTemporaryDir out;
};

} // namespace

TEST_F(OutputWindow, EventLinesAndTheirHead)
{
    ui::MsgBoxScript msgs;
    frmDataJPNSysGame w;
    EXPECT_TRUE(msgs.shown().empty());
    const QString two(2, u' ');
    // without classes every event is listed, sorted by its line
    EXPECT_EQ(texts(w.List1),
              (QStringList{QStringLiteral("  7  男子  メドレーリレー  ") + QStringLiteral(" 400m  タイム決勝  ") + QStringLiteral(" 1  ")
                               + QString(20, u' ') + two + QStringLiteral("2026/07/26  ") + QString(5, u' '),
                           QStringLiteral(" 12  女子  自由形") + QString(8, u' ') + two + QStringLiteral(" 100m  予選      ") + two
                               + QStringLiteral(" 2  ") + QString(20, u' ') + two + QStringLiteral("2026/07/25  09:30")}));
    EXPECT_EQ(w.Label7->text(), QStringLiteral(" No  性別  種目") + QString(13, u' ') + QStringLiteral("距離  予決")
                                    + QString(8, u' ') + QStringLiteral("組  　　　") + QString(18, u' ')
                                    + QStringLiteral("開催日    時刻"));
    // CommandC moves every listed event into List2 and CommandD moves them all back.
    w.CommandC_Click();
    EXPECT_EQ(w.List1->count(), 0);
    EXPECT_EQ(w.List2->count(), 2);
    w.CommandD_Click();
    EXPECT_EQ(w.List1->count(), 2);
    EXPECT_EQ(w.List2->count(), 0);
}

TEST_F(OutputWindow, ClassesAndPrintNumbersChangeTheLines)
{
    // With classes and print numbers switched on, each line gains the print number (3 for event
    // 12) and the class name.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1, 印刷用競技番号 = 1"));
    ui::MsgBoxScript msgs;
    frmDataJPNSysGame w;
    // event 7's class 2 has no row: it is not listed
    ASSERT_EQ(w.List1->count(), 1);
    EXPECT_TRUE(w.List1->item(0)->text().startsWith(QStringLiteral(" 12    3   女子  自由形")));
    EXPECT_TRUE(w.List1->item(0)->text().contains(QStringLiteral("中学")));
    EXPECT_TRUE(w.Label5->text().startsWith(QStringLiteral(" No 印刷No 性別  種目")));
    EXPECT_TRUE(w.Label5->text().contains(QStringLiteral("クラス")));
}

TEST_F(OutputWindow, TheRunRefusesItsOwnFoldersAndReplacesOnlyItsTwoFiles)
{
    ui::MsgBoxScript msgs;
    frmDataJPNSysGame w;
    ASSERT_TRUE(w.Dir1->setPath(out.path()));
    // With nothing selected, the run stops at its first check.
    w.Command5_Click();
    EXPECT_EQ(msgs.prompts(), QStringList{QStringLiteral("出力対象プログラムを選択してください。")});

    w.CommandC_Click();
    // Both the program folder and the meet folder are refused as destinations, and no RESULTS.DAT
    // appears in the meet folder.
    for (const QString& refused : {programDir(), meet->folder()}) {
        msgs.clear();
        ASSERT_TRUE(w.Dir1->setPath(refused));
        w.Command5_Click();
        EXPECT_EQ(msgs.prompts(),
                  QStringList{QStringLiteral("バックアップ先を確認してください。Marlune内にはバックアップできません。")});
    }
    EXPECT_FALSE(QFile::exists(QDir(meet->folder()).filePath(QStringLiteral("RESULTS.DAT"))));

    // Cancel at the question writes nothing
    QFile keep(QDir(out.path()).filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    ASSERT_TRUE(w.Dir1->setPath(out.path()));
    msgs.clear();
    msgs.answer(ui::vbCancel);
    w.Command5_Click();
    EXPECT_EQ(msgs.prompts().last(), QStringLiteral("処理を中止しました。"));
    // The unrelated keep.txt is the only file, so Cancel leaves the destination untouched.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});

    msgs.clear();
    w.Command5_Click();
    EXPECT_EQ(msgs.prompts(), (QStringList{QStringLiteral("保存先がフロッピードライブではありません。\r\nよろしいですか？"),
                                           QStringLiteral("処理を完了しました。")}));
    // Only Games.Dat and RESULTS.DAT are added; keep.txt stays.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Games.Dat"), QStringLiteral("RESULTS.DAT"), QStringLiteral("keep.txt")}));
    QFile r(QDir(out.path()).filePath(QStringLiteral("RESULTS.DAT")));
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    // Event 7 is in List1 but has no result rows, so only event 12's lane becomes a line.
    EXPECT_EQ(r.readAll().count("\r\n"), 1);   // event 12 has one placed lane; event 7 none
    EXPECT_TRUE(w.Label3->text().isEmpty());
    EXPECT_TRUE(w.Label4->text().isEmpty());
}
