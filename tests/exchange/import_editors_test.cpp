// What the import stores meets the windows that edit it afterwards and the
// export that writes it out again: imported swimmers open unchanged in both
// swimmer windows (also in a meet that holds the padded forms of earlier
// imports), and a text the basic-data files cannot carry is refused at the
// import, naming the swimmer by his number.
#include "importfiles.h"

#include "../support/stubmain.h"
#include "core/db/meetdb.h"
#include "exchange/basicdata/basicfiles.h"
#include "exchange/import/importers.h"
#include "exchange/import/veksys.h"
#include "people/entrygrid.h"
#include "people/frmMasSensyu.h"
#include "people/frmMasSensyuKo.h"
#include "people/peopleforms.h"
#include "core/app/forms.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "support/keys.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace importfiles;
using Veksys::ListSink;
using Veksys::RunResult;

namespace {

class ImportedSwimmers : public StubMainTest<StubMainForm>, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        StubMainTest::SetUp();
        frmMasSensyuKo::mintLoadNo() = 0;
        people::registerForms();
        meet->exec(QStringLiteral("UPDATE 大会設定 SET クラス分け = 0"));
    }
    QString file(const QString& name) const { return QDir(meet->folder()).filePath(name); }
    // Swimmers 1 and 2 of the CSV set with their ten entries; with `padded`
    // the rows are then given the blank-filled forms earlier imports stored.
    void importTwo(bool padded)
    {
        writeFile(file("sensyu.csv"), csvFile(QStringLiteral("番号,コード"), {csvSwimmerLine(1), csvSwimmerLine(2)}));
        ListSink sink;
        ASSERT_EQ(Veksys::SubImportCsvSensyu(QString(), file("sensyu.csv"), sink), RunResult::Done);
        ASSERT_TRUE(sink.lines.isEmpty()) << sink.lines.join('\n').toStdString();
        if (padded) {
            meet->exec(QStringLiteral(
                "UPDATE エントリー SET 距離 = substr('     ' || trim(距離), -5), 種目 = rtrim(種目, '　') || '　'"));
            meet->exec(QStringLiteral(
                "UPDATE 選手マスター SET 氏名 = rtrim(氏名) || '    ', 所属名称１ = rtrim(所属名称１) || '  '"));
        }
    }
    static void search(frmMasSensyu* w)
    {
        w->cmbFind->setCurrentIndex(frmMasSensyu::ModeNo);
        w->cmbSex->setCurrentIndex(0);
        w->cmbSt->setEditText(QStringLiteral("全て"));
        w->cmdFind_Click();
    }
};

} // namespace

TEST(ImportedForms, StrokeDistanceAndNamesAreStoredAsTheEditorsWriteThem)
{
    // Read from the files' own forms, not from the padded names of the
    // code lists.
    EXPECT_EQ(Veksys::funEventStroke(QStringLiteral("10050")), QStringLiteral("自由形"));
    EXPECT_EQ(Veksys::funEventDistance(QStringLiteral("10050")), QStringLiteral("50m"));
    EXPECT_EQ(Veksys::funStoredName(QStringLiteral("東クラブ　 ")), QStringLiteral("東クラブ"));
}

TEST_P(ImportedSwimmers, OpenUnchangedInTheRegisterAndSaveFromTheList)
{
    importTwo(GetParam());
    if (!GetParam()) {
        EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM エントリー WHERE 距離 = '50m' AND 種目 = '自由形'"))
                      .toInt(),
                  2);
        EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 氏名 || '|' || 所属名称１ FROM 選手マスター WHERE 選手番号 = 1"))
                      .toString(),
                  QStringLiteral("泳者1|東クラブ"));
    }

    {
        ui::MsgBoxScript boxes;
        auto* w = dynamic_cast<frmMasSensyuKo*>(forms::showForm(QString::fromUtf8(people::kFrmMasSensyuKo)));
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->currentNo(), 2);
        const ui::Grid& g = *w->vasData2;
        ASSERT_EQ(g.DataRowCnt(), 10);
        for (int r = 1; r <= 10; ++r)
            EXPECT_FALSE(g.Text(frmMasSensyuKo::ColDistance, r).isEmpty()) << r;
        // An unchanged swimmer is left without a question, by ◀ and by F10.
        w->SSCommandB_Click();
        EXPECT_EQ(w->currentNo(), 1);
        EXPECT_EQ(w->Sensyu_Leave_check(1), 0);
        EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join('|').toStdString();
        w->close();
    }

    ui::MsgBoxScript boxes;
    auto* list = dynamic_cast<frmMasSensyu*>(forms::showForm(QString::fromUtf8(people::kFrmMasSensyu)));
    ASSERT_NE(list, nullptr);
    search(list);
    ASSERT_EQ(list->vasData2->DataRowCnt(), 10);
    typeKeys(*list->vasData, frmMasSensyu::ColName, 1, QStringLiteral("泳者一"));
    ASSERT_TRUE(list->SaveData()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 氏名 FROM 選手マスター WHERE 選手番号 = 1")).toString(),
              QStringLiteral("泳者一"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM エントリー WHERE 選手番号 = 1")).toInt(), 10);
}

INSTANTIATE_TEST_SUITE_P(StoredForms, ImportedSwimmers, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PaddedByEarlierImports" : "AsImportedNow"; });

namespace {

class UnwritableTexts : public WindowFixture {
protected:
    QString file(const QString& name) const { return QDir(meet->folder()).filePath(name); }
    ui::MsgBoxScript boxes;
};

// The CSV line of swimmer k with column `col` (from 1) replaced.
QString withColumn(int k, int col, const QString& value)
{
    QStringList c = csvSwimmerLine(k).split(u',');
    c[col - 1] = value;
    return c.join(u',');
}

} // namespace

TEST_F(UnwritableTexts, AreRefusedByTheSwimmersNumberAndTheExportThenWritesEveryRow)
{
    // Quoted fields may hold commas; the basic-data files cannot.
    writeFile(file("sensyu.csv"),
              csvFile(QStringLiteral("番号,コード"),
                      {csvSwimmerLine(1), withColumn(2, 11, QStringLiteral("\"若葉SC,本部\"")),
                       withColumn(3, 4, QStringLiteral("\"山田,太郎\"")), csvSwimmerLine(4)}));
    ListSink sink;
    ASSERT_EQ(Veksys::SubImportCsvSensyu(QStringLiteral("71"), file("sensyu.csv"), sink), RunResult::Done);
    EXPECT_EQ(sink.lines,
              (QStringList{Veksys::funErrLine(3, 72, QStringLiteral("所属名称１に「,」または改行があるため取り込めません。")),
                           Veksys::funErrLine(4, 72, QStringLiteral("氏名に「,」または改行があるため取り込めません。"))}));
    // Refused lines take no number and leave no entries behind.
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT group_concat(選手番号) FROM 選手マスター")).toString(),
              QStringLiteral("71,72"));
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT COUNT(*) FROM エントリー")).toInt(), 20);
    EXPECT_EQ(meet->scalar(QStringLiteral("SELECT 氏名 FROM 選手マスター WHERE 選手番号 = 72")).toString(),
              QStringLiteral("泳者4"));

    writeFile(file("team.csv"), csvFile(QStringLiteral("番号,チーム名"),
                                        {QStringLiteral("5,\"リレー,A\",ﾘﾚｰ,12,27123,3,1,1,60400,412.05"),
                                         csvTeamLine(6)}));
    ListSink teams;
    ASSERT_EQ(Veksys::SubImportCsvTeam(QString(), file("team.csv"), teams), RunResult::Done);
    EXPECT_EQ(teams.lines,
              QStringList{Veksys::funErrLine(2, 5, QStringLiteral("チーム名に「,」または改行があるため取り込めません。"))});

    for (const char* table : {"選手マスター", "チームマスター"}) {
        const basicdata::Layout* l = basicdata::layoutOf(QString::fromUtf8(table));
        ASSERT_NE(l, nullptr);
        EXPECT_NO_THROW(basicdata::exportTable(*l, {})) << table;
    }
}
