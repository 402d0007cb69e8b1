// The standard-record achievers window: its defaults and lists, the checks
// of the destination, the messages of a run, and what its print hands the list.
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "exchange/achievers/frmDataStd.h"
#include "exchange/registerexchange.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/msgbox.h"
#include "reports/achievers/achievers.h"
#include "reports/mdlreport.h"
#include "support/meetfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Seeds two swimmers, one team and one heat swim of 26.00 by swimmer 23 in event 1. The meet is
// set to show the third affiliation slot.
class StdWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 選手使用所属 = 3"));
        meet->insert(QStringLiteral("選手マスター"),
                     {{"選手番号", 1}, {"性別", 1}, {"氏名", "山田　太郎"}, {"主所属", 4}, {"所属名称３", "東高"}});
        meet->insert(QStringLiteral("選手マスター"), {{"選手番号", 23}, {"性別", 1}, {"氏名", "佐藤"}});
        meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 12}, {"チーム名", "青葉中Ａ"}});
        meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral("50m"));
        meet->addHeatRow(1, 1, 4, 23, QStringLiteral("   26.00"));
    }
    // A 27.00 standard for the same sex, stroke and distance, which makes swimmer 23's 26.00 the
    // one achiever.
    void addStandard()
    {
        meet->insert(QStringLiteral("新記録"), {{"記録区分番号", 100}, {"記録名称番号", 1}, {"性別", 1},
                                               {"種目", "自由形"}, {"距離", "50m"}, {"記録", "   27.00"}});
    }
    // Sorted by name, so the result compares directly with kFiles.
    QStringList written() const { return QDir(out.path()).entryList(QDir::Files, QDir::Name); }
    // Every window points at the temporary folder, so no run writes anywhere else.
    std::unique_ptr<frmDataStd> window()
    {
        auto w = std::make_unique<frmDataStd>();
        w->Dir1->setPath(out.path());
        return w;
    }

    QTemporaryDir out;
    ui::MsgBoxScript boxes;
};

// The five files a completed run writes, in name order.
const QStringList kFiles = {"SHIKIF.DAT", "SWCOMP.TXT", "SWCTM.TXT", "SWENT.TXT", "SWTEAM.TXT"};

TEST_F(StdWindow, OpensWithItsDefaultsAndBothLists)
{
    auto w = window();
    EXPECT_TRUE(w->Text1->text().isEmpty());
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_TRUE(w->Check1->isChecked() && w->Check2->isChecked() && w->Check3->isChecked());
    EXPECT_TRUE(w->OptPrint[1]->isChecked());
    ASSERT_EQ(w->List2->count(), 2);
    // main affiliation 4 shows the slot the meet names; none shows blanks
    EXPECT_EQ(w->List2->item(0)->text(), QStringLiteral("    1  山田　太郎      東高        "));
    // Columns are padded to fixed widths. 佐藤 has no affiliation, so the affiliation column is 12
    // blanks. The item's data holds the swimmer number.
    EXPECT_EQ(w->List2->item(1)->text(), QStringLiteral("   23  佐藤            ") + QString(12, u' '));
    EXPECT_EQ(w->List2->item(1)->data(Qt::UserRole).toInt(), 23);
    ASSERT_EQ(w->List1->count(), 1);
    EXPECT_EQ(w->List1->item(0)->text(), QStringLiteral("   12 青葉中Ａ") + QString(20, u' '));
    EXPECT_TRUE(boxes.shown().empty());

    // Selects all three items. CmdSKjo then clears List2's selection only.
    w->subSelectAllLists();
    EXPECT_EQ(w->List1->selectedItems().size() + w->List2->selectedItems().size(), 3);
    w->CmdSKjo->click();
    EXPECT_TRUE(w->List2->selectedItems().isEmpty());
    EXPECT_EQ(w->List1->selectedItems().size(), 1);
}

TEST_F(StdWindow, TheProgramFolderIsRefusedWhateverPathNamesIt)
{
    addStandard();
    auto w = window();
    const QString link = QDir(out.path()).filePath(QStringLiteral("program"));
    // The folder is reached through a link, so the program folder must be refused by where the
    // path leads, not by its name.
    ASSERT_TRUE(QFile::link(gstrAppPath, link));
    ASSERT_TRUE(w->Dir1->setPath(link));
    w->CmdExit_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"保存先を確認してください。Marlune内には保存できません。"});
    EXPECT_TRUE(w->CmdExit->isEnabled());
    EXPECT_TRUE(QDir(gstrAppPath).entryList(QDir::Files).filter(QStringLiteral("SW")).isEmpty());
}

TEST_F(StdWindow, TheDestinationIsCheckedBeforeAnythingIsChosen)
{
    addStandard();
    const QString fixed = QStringLiteral("バックアップ先がフロッピードライブではありません。\r\nよろしいですか？");
    const QString size = QStringLiteral("今から出力するデータを他のシステムが読み込むような事がある場合は\r"
                                        "１．２メガ・フォーマットのＦＤＤへ出力してください。\r処理を続けますか？");
    const QString done = QStringLiteral("処理を終了しました。");
    // Each case gives the drive's probe results, the scripted answer (0 for none), the prompts
    // expected and whether the five files appear. With a total of 1250304 bytes, 100000 free
    // passes and 99999 is refused. A total of 1457664 bytes asks the question about size first.
    const struct {
        bool removable;
        qint64 total, free;
        int answer;
        QStringList prompts;
        bool files;
    } cases[] = {
        {false, 0, 0, ui::vbCancel, {fixed}, false},
        {false, 0, 0, ui::vbOK, {fixed, done}, true},
        {true, 1250304, 100000, 0, {done}, true},
        {true, 1250304, 99999, 0, {"出力先に十分な空きがありません。"}, false},
        {true, 1457664, 500000, ui::vbNo, {size}, false},
        {true, 1457664, 500000, ui::vbYes, {size, done}, true},
        // a disk beyond 2 GB free is measured without overflow
        {true, qint64(64) << 30, qint64(5) << 30, ui::vbYes, {size, done}, true},
    };
    for (const auto& c : cases) {
        for (const QString& f : kFiles)
            QFile::remove(QDir(out.path()).filePath(f));
        auto w = window();
        // The drive probes are replaced for each case, so no real media is needed.
        w->drive.removable = [&c](const QString&) { return c.removable; };
        w->drive.total = [&c](const QString&) { return c.total; };
        w->drive.free = [&c](const QString&) { return c.free; };
        boxes.clear();
        if (c.answer)
            boxes.answer(c.answer);
        w->CmdExit_Click();
        EXPECT_EQ(boxes.prompts(), c.prompts) << c.total << " " << c.free;
        EXPECT_EQ(written(), c.files ? kFiles : QStringList()) << c.total << " " << c.free;
        EXPECT_TRUE(w->CmdExit->isEnabled());
    }
}

TEST_F(StdWindow, NoAchieverIsToldAndNothingIsWrittenOrPrinted)
{
    auto w = window();
    // vbOK answers the question about the destination. Without a standard, there is no achiever.
    boxes.answer(ui::vbOK);
    w->CmdExit_Click();
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("該当するデータがありません。"));
    EXPECT_TRUE(written().isEmpty());
    boxes.clear();
    w->CmdPrint_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{"該当するデータがありません。"});
}

TEST_F(StdWindow, ThePrintHandsTheListItsPrecisionAndTopNumber)
{
    addStandard();
    exchange::registerForms();
    struct Seen {
        int16_t count;
        QString judge;
        int rows;
    };
    std::vector<Seen> seen;
    // Replaces the report renderer to record what the print hands it: the top number, the judging
    // text and the rows in the work table. Returning 0 leaves nothing printed.
    mdlReport::registerRenderer(QStringLiteral("Rpt040100"), [&seen](mdlReport::RenderArgs& a) -> int32_t {
        dao::Database work = a.req.gdbStd;
        dao::Recordset rs = work.OpenRecordset(QStringLiteral("SELECT count(*) FROM ＶＥＫＳＹＳ出"),
                                                       dao::dbOpenSnapshot);
        seen.push_back({a.req.gintStdCount, a.req.gstrStdJudge, rs.Value(0).toInt()});
        return 0;   // nothing to print
    });
    auto w = window();
    const struct {
        const char* topN;
        bool hundredths;
        Seen expected;
    } cases[] = {
        {"", false, {0, "判定対象    1/10秒まで", 1}},
        {"abc", true, {0, "判定対象   1/100秒まで", 1}},
        {"10", false, {10, "判定対象    1/10秒まで", 1}},
    };
    for (const auto& c : cases) {
        seen.clear();
        w->Text1->setText(QString::fromUtf8(c.topN));
        w->Option1[c.hundredths ? 1 : 0]->setChecked(true);
        w->CmdPrint_Click();
        ASSERT_FALSE(seen.empty()) << c.topN;
        EXPECT_EQ(seen.back().count, c.expected.count) << c.topN;
        EXPECT_EQ(seen.back().judge, c.expected.judge) << c.topN;
        EXPECT_EQ(seen.back().rows, c.expected.rows) << c.topN;
    }
    EXPECT_TRUE(boxes.shown().empty());
    // Restores the real renderer for the tests that follow.
    mdlReport::registerRenderer(QStringLiteral("Rpt040100"), reports::achievers::funRpt040100);
}

TEST_F(StdWindow, EscapeDuringTheRunStopsItAndWritesNothing)
{
    addStandard();
    auto w = window();
    boxes.answer(ui::vbOK);
    // the key waits in the queue until the run lets the window's events in
    boxes.onShow = [&w](const ui::MsgRecord& m) {
        // The Escape is posted at the destination question. It waits in the queue until the run
        // processes events.
        if (m.prompt.startsWith(QStringLiteral("バックアップ先")))
            QCoreApplication::postEvent(w.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    };
    w->CmdExit_Click();
    EXPECT_EQ(boxes.prompts().last(), QStringLiteral("処理を中止しました。"));
    EXPECT_TRUE(written().isEmpty());
    EXPECT_TRUE(w->CmdExit->isEnabled());
    // After the stop, the window is no longer running and CmdExit is usable again.
    EXPECT_FALSE(w->running());
}

TEST_F(StdWindow, TheWorkFileGoesWithTheWindow)
{
    auto w = window();
    ASSERT_NE(w->work(), nullptr);
    const QString path = w->work()->path();
    EXPECT_TRUE(QFile::exists(path));
    // The work file's folder must not be the program folder. Each window gets its own work file,
    // which is deleted together with the window.
    EXPECT_NE(QFileInfo(path).absolutePath(), QFileInfo(gstrAppPath).absoluteFilePath());
    {
        auto second = window();
        EXPECT_NE(second->work()->path(), path);
    }
    w.reset();
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
