// The import window: the start number, the run and its cancel, the file
// choice, and the printed error list.
#include "importfiles.h"

#include "../support/stubmain.h"
#include "core/app/forms.h"
#include "exchange/exchangeforms.h"
#include "exchange/import/frmDataInport.h"
#include "exchange/import/veksys.h"
#include "exchange/registerexchange.h"
#include "platform/print/backends.h"
#include "platform/ui/dirlist.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pickers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

using namespace importfiles;

namespace {

// Shows the import window through the forms registry on a stub main window. SetUp registers the
// exchange forms, so showForm can find the import window by name.
class ImportWindow : public StubMainTest<StubMainForm> {
protected:
    void SetUp() override
    {
        StubMainTest::SetUp();
        exchange::registerForms();
    }
    frmDataInport* open()
    {
        // dynamic_cast yields nullptr if the form shown is not an frmDataInport, which is why
        // every test asserts non-null first.
        return dynamic_cast<frmDataInport*>(forms::showForm(QString::fromUtf8(exchange::kFrmDataInport)));
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        // Files go into the meet's folder. EXPECT rather than ASSERT lets the helper return the
        // path even when the open fails.
        const QString path = QDir(meet->folder()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    int teams() { return meet->scalar(QStringLiteral("SELECT COUNT(*) FROM チームマスター")).toInt(); }
    ui::MsgBoxScript boxes;
};

// A printer that fails as the first line is drawn.
class FailingPrinter : public prn::RecordingSurface {
protected:
    // fail is called before the base class records the text, so printing breaks at the very first
    // line drawn.
    void drawText(const TextRun& t) override
    {
        fail(QStringLiteral("プリンターに出力できません。"));
        RecordingSurface::drawText(t);
    }
};

} // namespace

TEST_F(ImportWindow, StartNumberIsCheckedAndGivesTheFirstNumber)
{
    frmDataInport* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("VEKSYS・CSV取込"));
    EXPECT_TRUE(w->OptIO[1]->isChecked());
    EXPECT_EQ(w->txtNo->text(), QStringLiteral("1"));
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);

    w->SSTab1->setCurrentIndex(1);
    w->OptCsv[1]->click();
    EXPECT_FALSE(w->OptCsv[0]->isChecked());
    w->txtCSV[1]->setText(write("t.csv", csvFile("h", {csvTeamLine(1), csvTeamLine(2)})));
    // A start number that is not a number is refused before any row is read, and the button stays
    // usable.
    w->txtNo->setText(QStringLiteral("abc"));
    w->cmdRead->click();
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("先頭の登録Ｎｏは数値で入力して下さい")});
    EXPECT_EQ(teams(), 0);
    EXPECT_TRUE(w->cmdRead->isEnabled());

    // A leading blank is accepted. Two team lines starting at 5 get the numbers 5 and 6.
    w->txtNo->setText(QStringLiteral(" 5"));
    w->cmdRead->click();
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT MIN(チーム番号) FROM チームマスター")).toInt(), 5);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT MAX(チーム番号) FROM チームマスター")).toInt(), 6);
    EXPECT_EQ(w->Label1->text(), Veksys::completedText(2, 0));
    EXPECT_EQ(w->lastResult(), Veksys::RunResult::Done);

    // Keeping the file's numbers.
    w->OptIO[2]->click();
    // OptIO[2] keeps the file's own numbers.
    w->cmdRead->click();
    EXPECT_EQ(boxes.prompts().size(), 1);   // numbers 1 and 2 were free: nothing to ask
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM チームマスター WHERE チーム番号 IN (1, 2)")).toInt(), 2);
}

TEST_F(ImportWindow, VeksysFolderAndCancelKeepTheButtonsUntilTheImporterReturns)
{
    frmDataInport* w = open();
    ASSERT_NE(w, nullptr);
    QByteArray comp, ent;
    // 40 competitors, each written with their entries; the import below expects 400 entry rows.
    for (int k = 1; k <= 40; ++k) {
        comp += swcompRecord(k);
        ent += swentRecords(k);
    }
    write("SWCOMP.TXT", comp);
    write("SWENT.TXT", ent);
    ASSERT_TRUE(w->DirVEK->setPath(meet->folder()));
    // folder() ends with the separator.
    EXPECT_EQ(w->folder(), QDir(meet->folder()).path() + QDir::separator());

    bool disabledAfterCancel = false;
    int polls = 0;
    // The cancel is pressed while the run handles its events.
    std::function<void()> poll = [&] {
        // Reposts itself through the event loop, up to 1000 times, until the run has started. It
        // then presses cancel mid-run and records whether all three buttons were disabled at that
        // moment.
        if (!w->running()) {
            if (++polls < 1000)
                QTimer::singleShot(0, poll);
            return;
        }
        w->CmdCancel->click();
        disabledAfterCancel = !w->cmdRead->isEnabled() && !w->cmdWrite->isEnabled() && !w->Command3->isEnabled();
    };
    QTimer::singleShot(0, poll);
    // The click returns only when the run ends. The timers fire because the run handles events
    // while it works.
    w->cmdRead->click();
    EXPECT_TRUE(disabledAfterCancel);
    EXPECT_EQ(w->lastResult(), Veksys::RunResult::Cancelled);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("取り込みを中止しました"));
    EXPECT_EQ(w->PrgBar->value(), 0);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 選手マスター")).toInt(), 0);
    EXPECT_TRUE(w->cmdRead->isEnabled());
    EXPECT_TRUE(w->Command3->isEnabled());

    // Cancel with no run changes nothing; a run then takes all.
    w->CmdCancel->click();
    // The earlier cancel press with no run in progress must not carry over and stop this run.
    w->cmdRead->click();
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM 選手マスター")).toInt(), 40);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM エントリー")).toInt(), 400);
}

TEST_F(ImportWindow, FileChoiceFillsItsBoxAndChoosesItsOption)
{
    frmDataInport* w = open();
    ASSERT_NE(w, nullptr);
    // Scripts the answers to file dialogs and records what each dialog showed.
    ui::PickerScript picks;
    w->OptCsv[1]->click();
    w->txtCSV[1]->setText(QStringLiteral("/x/team.csv"));
    picks.answer(QStringLiteral("/data/sensyu.csv"));
    // cmdFileSel[3] fills txtCSV[0], selects OptCsv[0] and empties the other box.
    w->cmdFileSel[3]->click();
    EXPECT_EQ(w->txtCSV[0]->text(), QStringLiteral("/data/sensyu.csv"));
    EXPECT_TRUE(w->OptCsv[0]->isChecked());
    EXPECT_FALSE(w->OptCsv[1]->isChecked());
    EXPECT_TRUE(w->txtCSV[1]->text().isEmpty());
    ASSERT_EQ(picks.shown().size(), 1u);
    EXPECT_EQ(picks.shown()[0].title, QStringLiteral("ファイル選択"));
    // A cancelled pick empties the box.
    picks.cancel();
    w->cmdFileSel[3]->click();
    EXPECT_TRUE(w->txtCSV[0]->text().isEmpty());
}

TEST_F(ImportWindow, ErrorListPrintsFiftyLinesAPageAndAFailedPrintSaysSo)
{
    frmDataInport* w = open();
    ASSERT_NE(w, nullptr);
    w->cmdWrite->click();
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("印刷するデータがありません")});

    // 120 lines print as pages of 50, 50 and 20.
    for (int i = 1; i <= 120; ++i)
        w->List1->addItem(Veksys::funErrLine(i, i, QStringLiteral("性別に誤りがあります")));
    prn::RecordingSurface rec;
    ASSERT_TRUE(w->ERR_Print(rec));
    ASSERT_EQ(rec.pages().size(), 3u);
    const int perPage[3] = {50, 50, 20};
    for (int p = 0; p < 3; ++p) {
        const QStringList texts = rec.pages()[p].allTexts();
        EXPECT_EQ(texts.first(), QStringLiteral("ＶＥＫ選手取り込みエラーリスト"));
        // Each page holds the title and one other fixed text ahead of the error lines, hence the
        // minus 2. Entry 2 is the page's first error line.
        EXPECT_EQ(texts.count() - 2, perPage[p]) << p;
        EXPECT_EQ(texts.at(2), Veksys::funErrLine(p * 50 + 1, p * 50 + 1, QStringLiteral("性別に誤りがあります")));
    }
    // Twips: the first line at 1500 twips from the top, the next 250 lower.
    const auto& lines = rec.pages()[0].texts;
    // 1440 twips make an inch of 25.4 mm, so 1500 twips is about 26.46 mm and 250 twips about 4.41
    // mm.
    EXPECT_NEAR(lines[2].y, 1500 * 25.4 / 1440, 0.01);
    EXPECT_NEAR(lines[3].y - lines[2].y, 250 * 25.4 / 1440, 0.01);
    EXPECT_EQ(rec.endDocCalls(), 1);

    // The factory is reset with an empty function right after the click, so later prints are not
    // affected.
    prn::setPrinterFactory([] { return std::make_unique<FailingPrinter>(); });
    boxes.clear();
    w->cmdWrite->click();
    prn::setPrinterFactory({});
    EXPECT_EQ(w->Label1->text(), QStringLiteral("印刷できませんでした"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The box names the failing routine in brackets.
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("[ERR_Print:"))) << boxes.shown()[0].prompt.toStdString();

    prn::setPrinterFactory([] { return std::make_unique<prn::RecordingSurface>(); });
    w->cmdWrite->click();
    prn::setPrinterFactory({});
    EXPECT_EQ(w->Label1->text(), QStringLiteral("印刷が完了しました"));
}
