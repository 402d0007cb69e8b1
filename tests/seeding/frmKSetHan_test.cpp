// The final seeding window driven through its lists, its result list and its keys.
#include "seeding/frmKSetHan.h"

#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"
#include "support/meetfixture.h"

#include "qstringprint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Every event in this fixture is 100m freestyle, so the lists differ only by round, sex and class.
const QString kFree = QStringLiteral("自由形");
const QString k100 = QStringLiteral("100m");

// Opens the window over one meet. Its four events are a men's preliminary (UID 1, two heats), a
// final (UID 2), a B final (UID 3) and a women's preliminary. addEvent's seventh argument is the
// class number and its eighth is the heat count.
class FinalWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        meet->addEvent(1, 1, 1, kFree, k100, QStringLiteral("予選"), 0, 2);
        meet->addEvent(2, 30, 1, kFree, k100, QStringLiteral("決勝"));
        meet->addEvent(3, 29, 1, kFree, k100, QStringLiteral("Ｂ決勝"));
        meet->addEvent(5, 5, 2, kFree, k100, QStringLiteral("予選"));   // the other sex is not listed
        // Both report IDs are replaced by recorders, so printing from the window only appends text
        // to printed and draws nothing.
        for (const char* id : {"Rpt030200", "Rpt030501"})
            mdlReport::registerRenderer(QString::fromUtf8(id), [this, id](mdlReport::RenderArgs& a) {
                // Records the ID, then '=', then either the text after the last '=' of the
                // selection or the request's UID list, plus "/seeding" when the request came from
                // seeding. An example is "Rpt030200=3,2/seeding".
                printed << QString::fromUtf8(id) + u'=' +
                               (a.selection ? a.selection->section(u'=', -1).trimmed() : a.req.gstrUIDList) +
                               (a.req.gintFromSeeding ? QStringLiteral("/seeding") : QString());
                return 0;
            });
    }
    void TearDown() override
    {
        // The lambdas capture this, so they must be unregistered before the fixture is destroyed.
        mdlReport::unregisterRenderer(QStringLiteral("Rpt030200"));
        mdlReport::unregisterRenderer(QStringLiteral("Rpt030501"));
        WindowFixture::TearDown();
    }
    // Preliminary results for swimmers 1..n, eight per heat. Swimmer i gets heat (i-1)/8+1, lane
    // (i-1)%8+1 and a time of 50+i: swimmer 9 swims heat 2, lane 1, in "   59.00".
    void results(int n)
    {
        for (int i = 1; i <= n; ++i) {
            meet->addSwimmer(i, QStringLiteral("選手%1").arg(i));
            meet->addHeatRow(1, (i - 1) / 8 + 1, (i - 1) % 8 + 1, i, QStringLiteral("%1.00").arg(50 + i, 5));
        }
    }
    // The programme row the window is opened from. Only the UID and the round vary; sex, stroke
    // and distance always match the men's events above.
    seeding::ProgrammeItem hub(int32_t uid, const QString& round)
    {
        seeding::ProgrammeItem it;
        it.uid = uid;
        it.sex = QStringLiteral("男子");
        it.stroke = kFree;
        it.distance = k100;
        it.round = round;
        return it;
    }
    // Lanes below 50 only, so reserve rows are left out. A row with swimmer 0 is shown as "-".
    QString heat(int32_t uid, int h)
    {
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 選手番号 FROM 記録マスター WHERE UID = ? AND 組 = ? AND 水路 < 50 ORDER BY 水路"),
            dao::dbOpenSnapshot, dao::Params{uid, h});
        QStringList out;
        for (; !rs.IsEOF(); rs.MoveNext())
            out << (rs.Value(0).toInt() ? rs.Value(0).toString() : QStringLiteral("-"));
        return out.join(u',');
    }
    QStringList printed;
};

} // namespace

TEST_F(FinalWindow, FromAPreliminaryRowTheListsAndResultsAreChosen)
{
    results(3);
    frmKSetHan f(hub(1, QStringLiteral("予選")));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("決勝班組"));
    EXPECT_EQ(f.Label1->text(), QStringLiteral("予選"));
    EXPECT_EQ(f.Label3->text(), QStringLiteral("決勝(Ａ決勝)"));
    ASSERT_EQ(f.cmbPgm1->count(), 1);
    EXPECT_EQ(f.cmbPgm1->itemText(0), QStringLiteral("   1 男子 自由形　　　　 100m  予選　 "));
    EXPECT_EQ(f.cmbPgm1->currentData().toInt(), 1);
    EXPECT_EQ(f.cmbPgm2->count(), 2);
    // Opened from the preliminary, the B final list defaults to UID 3 and the final list defaults
    // to UID 2.
    EXPECT_EQ(f.cmbPgm2->currentData().toInt(), 3);
    EXPECT_EQ(f.cmbPgm3->currentData().toInt(), 2);
    EXPECT_FALSE(f.blnSemiFinal());
    ASSERT_EQ(f.lstView->topLevelItemCount(), 3);
    EXPECT_EQ(f.lstView->topLevelItem(0)->text(0), QStringLiteral("    1"));
    EXPECT_EQ(f.lstView->topLevelItem(0)->text(1), QStringLiteral("選手1"));
    EXPECT_EQ(f.lstView->topLevelItem(0)->text(2), QStringLiteral("   51.00"));
    // A result row with no leg times shows "0:0:0:0" in the fifth column.
    EXPECT_EQ(f.lstView->topLevelItem(0)->text(4), QStringLiteral("0:0:0:0"));
    EXPECT_FALSE(f.chkHan->isVisibleTo(&f));
}

TEST_F(FinalWindow, ASemiFinalAndABFinalExcludeEachOther)
{
    meet->addEvent(4, 10, 1, kFree, k100, QStringLiteral("準決勝"));
    results(3);
    frmKSetHan f(hub(1, QStringLiteral("予選")));
    // The semi-final comes first among the targets and clears the B final again.
    EXPECT_EQ(f.cmbPgm3->currentData().toInt(), 4);
    EXPECT_TRUE(f.blnSemiFinal());
    EXPECT_EQ(f.cmbPgm2->currentIndex(), -1);
    // Choosing a B final clears the semi-final choice, and choosing the final again (UID 2) brings
    // the B final back.
    f.choose(f.cmbPgm2, 1);
    EXPECT_EQ(f.cmbPgm3->currentIndex(), -1);
    f.choose(f.cmbPgm3, f.cmbPgm3->findData(2));
    EXPECT_FALSE(f.blnSemiFinal());
    EXPECT_EQ(f.cmbPgm2->currentData().toInt(), 3);
}

// Twelve results with swimmer 1 ticked out. The final takes swimmers 2..9 and the B final takes
// 10..12, each placed from the centre: first in lane 4, then lanes 5, 3, 6, 2, 7, 1, 8.
TEST_F(FinalWindow, SeedingWritesFinalAndBFinalPrintsWhatIsAskedAndSkipsTickedSwimmers)
{
    results(12);
    frmKSetHan f(hub(2, QStringLiteral("決勝")));
    EXPECT_EQ(f.Label3->text(), QStringLiteral("決勝"));
    EXPECT_EQ(f.cmbPgm3->currentData().toInt(), 2);
    f.lstView->topLevelItem(0)->setCheckState(0, Qt::Checked);   // the fastest takes no part
    // The two ticked print options lead to exactly the two print requests checked at the end.
    f.OptList[0]->setChecked(true);
    f.OptList[2]->setChecked(true);
    ui::MsgBoxScript script;
    // F3 runs the seeding just as the button does.
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(&f, &f3);
    EXPECT_TRUE(script.shown().empty()) << script.prompts().join(u'|').toStdString();
    EXPECT_EQ(heat(2, 1), QStringLiteral("8,6,4,2,3,5,7,9"));
    EXPECT_EQ(heat(3, 1), QStringLiteral("-,-,12,10,11,-,-,-"));
    EXPECT_EQ(printed, (QStringList{QStringLiteral("Rpt030200=3,2/seeding"), QStringLiteral("Rpt030501=1")}));
}

TEST_F(FinalWindow, TheChecksAndTheQuestionBeforeReplacingRows)
{
    // No results for the preliminary: the button only warns, with the title "[Warning]".
    frmKSetHan empty(hub(1, QStringLiteral("予選")));
    ui::MsgBoxScript script;
    empty.cmdHan->click();
    EXPECT_EQ(script.prompts(), QStringList{QStringLiteral("予選の競技が行われていません。確認してください。")});
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("[Warning]"));

    results(4);
    // An earlier row in the final makes the button ask before replacing it. Cancel leaves swimmer
    // 77 in place.
    meet->addHeatRow(2, 1, 4, 77);
    frmKSetHan f(hub(1, QStringLiteral("予選")));
    script.clear();
    script.answer(ui::vbCancel);
    f.cmdHan->click();
    EXPECT_EQ(script.prompts(), QStringList{QStringLiteral("既に班組が行われています。続けますか？")});
    EXPECT_EQ(heat(2, 1), QStringLiteral("77"));
    script.answer(ui::vbOK);
    f.cmdHan->click();
    // With OK, the four results replace it, fastest in lane 4, then lanes 5, 3, 6.
    EXPECT_EQ(heat(2, 1), QStringLiteral("-,-,3,1,2,4,-,-"));
    // No print option is ticked, so seeding requests no report.
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(FinalWindow, InClassModeTheListsKeepToTheEventsClassAndTheTargetFiltersTheResults)
{
    // -1 turns class mode on. All existing events are moved to class 2 before event 6 is added in
    // class 1.
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "中学"}});
    meet->insert(QStringLiteral("クラス"), {{"番号", 2}, {"クラス名称", "高校"}});
    meet->exec(QStringLiteral("UPDATE プログラム SET クラス番号 = 2"));
    meet->addEvent(6, 31, 1, kFree, k100, QStringLiteral("決勝"), 1);   // another class: not listed
    results(4);
    // Swimmer 4 keeps the class 0 its row was added with, and is shown as "0:".
    meet->exec(QStringLiteral("UPDATE 記録マスター SET クラス番号 = 1 WHERE 選手番号 = 2"));
    meet->exec(QStringLiteral("UPDATE 記録マスター SET クラス番号 = 2 WHERE 選手番号 IN (1, 3)"));
    seeding::ProgrammeItem row = hub(2, QStringLiteral("決勝"));
    row.classText = QStringLiteral("2:高校");
    frmKSetHan f(row);
    EXPECT_TRUE(f.chkHan->isVisibleTo(&f));
    ASSERT_EQ(f.cmbPgm3->count(), 1);
    // In class mode, each event text ends with the class name and its two-digit number.
    EXPECT_TRUE(f.cmbPgm3->itemText(0).endsWith(QStringLiteral("高校:02")));
    auto listed = [&f] {
        QStringList out;
        for (int i = 0; i < f.lstView->topLevelItemCount(); ++i)
            out << f.lstView->topLevelItem(i)->text(0).trimmed() + u'/' + f.lstView->topLevelItem(i)->text(3);
        return out.join(u' ');
    };
    // Opened from the final, the source chosen after it lists every class ...
    EXPECT_EQ(listed(), QStringLiteral("1/2:高校 2/1:中学 3/2:高校 4/0:"));
    // ... until the target is chosen: swimmer 2 is of another class, swimmer 4 has none and stays.
    f.choose(f.cmbPgm3, 0);
    EXPECT_EQ(listed(), QStringLiteral("1/2:高校 3/2:高校 4/0:"));
    // Ticking 複数ｸﾗｽに班組 lists the events of every class and shows the hint.
    f.chkHan->click();
    EXPECT_EQ(f.cmbPgm3->count(), 2);
    EXPECT_TRUE(f.Label4->isVisibleTo(&f));
}
