// The results summary: the dialog's event list, the ranking by sex into
// blocks and pages, and its printed pages.
#include "support/meetfixture.h"
#include "support/stubmain.h"

#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "exchange/exchangeforms.h"
#include "exchange/summary/frmPrintSei.h"
#include "exchange/summary/frmSeisekiLst.h"
#include "exchange/summary/seiseki.h"
#include "platform/print/backends.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "reports/mdlreport.h"

#include <QComboBox>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

using seiseki::Choice;
using seiseki::Sheet;

namespace {

std::string S(const QString& s)
{
    return s.toStdString();
}

class Summary : public MeetFixture {
protected:
    void SetUp() override
    {
        MeetFixture::SetUp();
        saved = glngMainForm;
        glngMainForm = &main;
        mdlReport::gRpt() = mdlReport::ReportRequest{};
        mdlReport::setFooterDate(QDate(2026, 7, 25));
        seiseki::registerSummary();
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名１ = '春季大会', 始期間 = '2026/07/25', 終期間 = '2026/07/26',"
                                  " 開催地 = '市民プール', クラス分け = 0, 学校 = 1, 選手使用所属 = 1"));
        meet->addEvent(1, 1, 1, QStringLiteral("自由形"), QStringLiteral(" 100m"), QStringLiteral("予選"), 0, 2);
        meet->addEvent(2, 2, 2, QStringLiteral("自由形"), QStringLiteral(" 100m"), QStringLiteral("予選"), 0, 1);
        meet->addEvent(3, 3, 3, QStringLiteral("自由形"), QStringLiteral(" 100m"), QStringLiteral("予選"), 0, 1);
        // a distance stored as typed, without the blank that right-aligns it
        meet->addEvent(4, 4, 1, QStringLiteral("リレー"), QStringLiteral("400m"), QStringLiteral("タイム決勝"), 0, 1);
        for (int n = 1; n <= 9; ++n)
            meet->insert(QStringLiteral("選手マスター"), {{"選手番号", n}, {"氏名", QStringLiteral(" 選手%1 ").arg(n)},
                                                      {"学校", "中学"}, {"学年", n % 3 + 1}, {"主所属", 1},
                                                      {"所属名称１", QStringLiteral("所属%1").arg(n)}});
        meet->insert(QStringLiteral("チームマスター"), {{"チーム番号", 50}, {"チーム名", "東京ＳＣ"}, {"学校", "高校"}});
        auto row = [this](int uid, int heat, int lane, int who, const QString& goal, int status = 0, const QString& mark = {}) {
            meet->insert(QStringLiteral("記録マスター"), {{"UID", uid}, {"組", heat}, {"水路", lane}, {"選手番号", who},
                                                      {"ゴール", goal}, {"事由入力ステータス", status},
                                                      {"新記録印刷マーク", mark}});
        };
        // 男子: the fastest in heat 2; two equal times over both heats; the
        // statuses and a row without a time are never ranked
        row(1, 1, 1, 1, QStringLiteral("   59.00"));
        row(1, 1, 2, 2, QStringLiteral("   59.00"));
        row(1, 1, 3, 3, QStringLiteral("   58.00"), 2);
        row(1, 1, 4, 4, QStringLiteral("   57.00"), 4);
        row(1, 1, 5, 5, QString());
        row(1, 2, 1, 6, QStringLiteral("   58.5#"), 0, QStringLiteral("大会新記録"));
        row(1, 2, 2, 7, QStringLiteral(" 1:00.00"));
        // 女子 and mixed
        row(2, 1, 1, 8, QStringLiteral(" 1:05.00"));
        row(3, 1, 1, 9, QStringLiteral(" 1:01.00"));
        // a relay: its second leg is Null, its fourth leg unknown
        meet->insert(QStringLiteral("記録マスター"), {{"UID", 4}, {"組", 1}, {"水路", 1}, {"選手番号", 50}, {"ゴール", " 4:00.00"},
                                                  {"事由入力ステータス", 0}, {"第１泳者", 1}, {"第３泳者", 3}, {"第４泳者", 99}});
        ASSERT_TRUE(records::funGetGameSetting(g));
    }
    void TearDown() override
    {
        forms::closeForms(QString::fromUtf8(exchange::kFrmSeisekiLst));
        forms::closeForms(QString::fromUtf8(exchange::kFrmPrintSei));
        glngMainForm = saved;
        prn::setPrinterFactory({});
        mdlReport::setFooterDate(QDate());
        MeetFixture::TearDown();
    }
    Choice choose(std::initializer_list<const char*> items, int depth = 10)
    {
        Choice c;
        int n = 1;
        for (const char* i : items) {
            const QStringList w = QString::fromUtf8(i).split(u' ');
            c.items << seiseki::eventItem(n++, w[0], w[1], w[2]);
        }
        c.depth = depth;
        return c;
    }
    // Eleven distances as stored, right-aligned in five bytes.
    static QString distance(int k) { return QStringLiteral("%1m").arg(50 + k).rightJustified(5, u' '); }
    // The texts of rows r..r+n-1 of a column.
    static QStringList column(const Sheet& s, int col, int r, int n)
    {
        QStringList t;
        for (int i = 0; i < n; ++i)
            t << s.text(r + i, col);
        return t;
    }

    StubMainForm main;
    IMainForm* saved = nullptr;
    records::typGameSetting g;
    ui::MsgBoxScript boxes;
};

TEST_F(Summary, PlacesRunOverAllHeatsWithTiesMarksAndNoStatusRows)
{
    const Sheet men = seiseki::rank(1, choose({"自由形 100m 予選"}), g);
    ASSERT_TRUE(men.complete);
    EXPECT_EQ(column(men, 1, 1, 4), (QStringList{"自由形", "100m", "予選", ""}));
    EXPECT_TRUE(men.right.count({2, 1}) && men.right.count({3, 1}));
    // "#" shows as "0"; the record mark in brackets, cut to three characters
    EXPECT_EQ(column(men, 2, 1, 4), (QStringList{"選手6", "所属6", "58.50", "(大会新)"}));
    EXPECT_EQ(column(men, 4, 1, 4), (QStringList{"選手1", "所属1", "59.00", ""}));
    EXPECT_EQ(column(men, 6, 1, 4), (QStringList{"選手2", "所属2", "59.00", "(同2位)"}));
    EXPECT_EQ(column(men, 8, 1, 4), (QStringList{"選手7", "所属7", "1:00.00", ""}));
    EXPECT_EQ(men.text(1, 3), QStringLiteral("中1"));   // school and year
    EXPECT_TRUE(men.text(1, 10).isEmpty());                 // four ranked rows only
    EXPECT_EQ(men.breaks, (QVector<int>{0, 4}));
    // 女子 has its own event; the mixed event is on neither tab
    const Sheet women = seiseki::rank(2, choose({"自由形 100m 予選"}), g);
    EXPECT_EQ(column(women, 2, 1, 3), (QStringList{"選手8", "所属8", "1:05.00"}));
    EXPECT_TRUE(women.text(1, 4).isEmpty());
    // a depth of 2 stops at place 2
    EXPECT_TRUE(seiseki::rank(1, choose({"自由形 100m 予選"}, 2), g).text(1, 6).isEmpty());
}

TEST_F(Summary, ARelayBlockTakesSevenRowsAndANullLegIsNoSwimmer)
{
    const Sheet s = seiseki::rank(1, choose({"リレー 400m タイム決勝", "自由形 100m 予選"}), g);
    ASSERT_TRUE(s.complete);
    EXPECT_EQ(column(s, 2, 1, 7), (QStringList{"東京ＳＣ", "選手1", "", "選手3", "", "4:00.00", ""}));
    EXPECT_EQ(column(s, 3, 1, 5), (QStringList{"高", "中2", "", "中1", ""}));
    EXPECT_EQ(column(s, 1, 1, 3), (QStringList{"リレー", "400m", ""}));
    EXPECT_EQ(s.text(8, 1), QStringLiteral("自由形"));   // the next block starts after seven rows
    EXPECT_EQ(s.blockEnds, (QVector<int>{7, 11}));
}

TEST_F(Summary, ElevenEventsFillTenBlocksOnTheFirstPage)
{
    for (int k = 0; k < 11; ++k) {
        meet->addEvent(100 + k, 100 + k, 1, QStringLiteral("背泳ぎ"), distance(k), QStringLiteral("決勝"), 0, 1);
        meet->addHeatRow(100 + k, 1, 1, 1, QStringLiteral("   40.00"));
    }
    Choice c;
    for (int k = 0; k < 11; ++k)
        c.items << seiseki::eventItem(k + 1, QStringLiteral("背泳ぎ"), distance(k), QStringLiteral("決勝"));
    const Sheet s = seiseki::rank(1, c, g);
    EXPECT_EQ(s.breaks, (QVector<int>{0, 40, 44}));
    EXPECT_EQ(s.pageCount, 2);
    // nothing ranked: one page of the fifty empty rows
    const Sheet none = seiseki::rank(2, c, g);
    EXPECT_EQ(none.breaks, (QVector<int>{0, 50}));
}

TEST_F(Summary, AStrokeMissingFromTheStrokeListStopsTheTabAndPrintsNothing)
{
    meet->exec(QStringLiteral("DELETE FROM mt1100 WHERE sKind = 'リレー'"));
    const Sheet s = seiseki::rank(1, choose({"自由形 100m 予選", "リレー 400m タイム決勝"}), g);
    EXPECT_FALSE(s.complete);
    EXPECT_EQ(s.text(1, 2), QStringLiteral("選手6"));   // the blocks before it stay
    ASSERT_EQ(boxes.prompts().size(), 1);
    EXPECT_TRUE(boxes.prompts()[0].contains(QStringLiteral("存在しない種目が選択されています。"))) << S(boxes.prompts()[0]);
    prn::RecordingSurface surface;
    seiseki::PrintData d{&s, 1, QString(), g};
    EXPECT_EQ(seiseki::drawPages(surface, d, 1, 99, false), 0);
    EXPECT_TRUE(surface.pages().empty());
}

TEST_F(Summary, ThePagesCarryTheirOwnNumberAndStayInsideTheSheet)
{
    for (int k = 0; k < 11; ++k) {
        meet->addEvent(100 + k, 100 + k, 1, QStringLiteral("背泳ぎ"), distance(k), QStringLiteral("決勝"), 0, 1);
        for (int p = 1; p <= 9; ++p)
            meet->addHeatRow(100 + k, 1, p, p, QStringLiteral("   4%1.00").arg(p));
    }
    Choice c;
    c.depth = 10;   // the widest sheet
    for (int k = 0; k < 11; ++k)
        c.items << seiseki::eventItem(k + 1, QStringLiteral("背泳ぎ"), distance(k), QStringLiteral("決勝"));
    const Sheet s = seiseki::rank(1, c, g);
    prn::RecordingSurface surface;
    seiseki::PrintData d{&s, 1, QStringLiteral(""), g};
    ASSERT_EQ(seiseki::drawPages(surface, d, 1, 99, false), 2);
    ASSERT_EQ(surface.pages().size(), 2u);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const prn::DrawnPage& page = surface.pages()[size_t(p)];
        const QString n = QString::number(p + 1) + QStringLiteral("ページ");
        int numbered = 0;
        for (const prn::DrawnText& t : page.texts) {
            numbered += t.text == n;
            EXPECT_GE(t.x, 5);
            EXPECT_LE(t.x + prn::textWidthMm(t.text, t.fontName, t.fontSize, t.bold), 205) << S(t.text);
            EXPECT_LE(t.y, 290) << S(t.text);
        }
        EXPECT_EQ(numbered, 2);   // header and footer
        ASSERT_NE(page.find(QStringLiteral("男子成績一覧表")), nullptr);
        EXPECT_NE(page.find(QStringLiteral("2026/07/25 ～ 2026/07/26")), nullptr);
        EXPECT_NE(page.find(QStringLiteral("9位")), nullptr);
        for (const prn::DrawnLine& l : page.lines)
            EXPECT_LE(std::max(l.x1, l.x2), 205);
    }
    // page 2 holds the eleventh event only
    EXPECT_NE(surface.pages()[1].find(QStringLiteral("60m")), nullptr);
    EXPECT_EQ(surface.pages()[1].find(QStringLiteral("50m")), nullptr);
}

TEST_F(Summary, TheDialogListsEachEventOnceAndTheWindowPrintsTheTabInFrontToPdf)
{
    auto* dialog = dynamic_cast<frmPrintSei*>(forms::showForm(QString::fromUtf8(exchange::kFrmPrintSei)));
    ASSERT_NE(dialog, nullptr);
    // 自由形 100m 予選 of three sexes is one item
    ASSERT_EQ(dialog->List1->count(), 2);
    EXPECT_EQ(S(dialog->List1->item(0)->text()), S(QStringLiteral("1    自由形") + QString(11, u' ') + QStringLiteral("100m  予選") + QString(6, u' ')));
    EXPECT_EQ(dialog->CmbJuni->currentIndex(), 2);
    EXPECT_FALSE(dialog->cmbClass->isVisibleTo(dialog));
    dialog->CmdExit_Click();
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("表示対象競技がありません。")});
    EXPECT_EQ(forms::findForm(QString::fromUtf8(exchange::kFrmSeisekiLst)), nullptr);

    dialog->Command3_Click();   // every event chosen
    ASSERT_EQ(dialog->List2->count(), 2);
    dialog->CmdExit_Click();
    auto* w = dynamic_cast<frmSeisekiLst*>(forms::findForm(QString::fromUtf8(exchange::kFrmSeisekiLst)));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->VSS[0]->Text(2, 1), QStringLiteral("選手6"));
    EXPECT_EQ(w->VSS[1]->Text(2, 1), QStringLiteral("選手8"));
    EXPECT_EQ(w->VSS[0]->Text(2, 0), QStringLiteral("1位"));
    EXPECT_TRUE(w->VSS[0]->Text(8, 1).isEmpty());   // the depth of 3

    // 女子 in front: only 女子 prints
    w->SSTab1->setCurrentIndex(1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sei.pdf"));
    prn::setPrinterFactory([pdf] { return std::make_unique<prn::PdfSurface>(pdf); });
    w->CmdPrint_Click();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("女子成績一覧表"))) << S(text);
    EXPECT_TRUE(text.contains(QStringLiteral("選手8")));
    EXPECT_FALSE(text.contains(QStringLiteral("男子")));
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1);   // one page
}

} // namespace

namespace {

TEST_F(Summary, AMeetWithClassesOnAndNoClassRowsStillListsItsEvents)
{
    meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = -1"));
    auto* dialog = dynamic_cast<frmPrintSei*>(forms::showForm(QString::fromUtf8(exchange::kFrmPrintSei)));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(boxes.prompts().isEmpty()) << S(boxes.prompts().join(u'\n'));
    EXPECT_EQ(dialog->List1->count(), 2);
    EXPECT_TRUE(dialog->cmbClass->isVisibleTo(dialog));
    EXPECT_EQ(dialog->cmbClass->count(), 0);
    EXPECT_EQ(dialog->choice().classNo, 0);
}

} // namespace
