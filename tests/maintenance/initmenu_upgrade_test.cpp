// The initial menu offers the upgrade for an older meet and, agreed, runs it
// and opens the meet; a Jet file in the meet folder is listed and offered too.
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "maintenance/maintenanceforms.h"
#include "maintenance/registermaintenance.h"
#include "platform/ui/msgbox.h"
#include "shell/frmInit.h"
#include "shell/frmMain.h"
#include "support/events.h"
#include "support/meetfixture.h"

#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct InitUpgrade : ::testing::Test {
    void SetUp() override
    {
        const QString built = testProgramDir();
        savedAppPath = gstrAppPath;
        for (const char* f : {"DiziRer5.xxx", "DBCheck.ini"})
            ASSERT_TRUE(QFile::copy(funPathJoin(built, f), funPathJoin(prog.path(), f)));
        gstrAppPath = prog.path();
        funINIWrite("Path", "Database", dbDir.path());
        maintenance::registerForms();
        main = std::make_unique<frmMain>();
        main->MDIForm_Initialize();
        init = main->initForm();
        ASSERT_NE(init, nullptr);
    }
    void TearDown() override
    {
        ui::MsgBoxScript quiet;
        main.reset();
        settle();
        subMDBClose();
        gstrAppPath = savedAppPath;
    }
    QString meetPath(int nn) const
    {
        return funPathJoin(dbDir.path(), QStringLiteral("Swim%1.mdb").arg(nn, 2, 10, QLatin1Char('0')));
    }
    void select(const QString& nn)
    {
        for (int i = 0; i < init->lstList->count(); ++i)
            if (init->lstList->item(i)->text().startsWith(nn)) {
                init->lstList->setCurrentRow(i);
                return;
            }
        ADD_FAILURE() << "no line " << nn.toStdString();
    }

    QTemporaryDir prog, dbDir;
    QString savedAppPath;
    std::unique_ptr<frmMain> main;
    frmInit* init = nullptr;
};

} // namespace

TEST_F(InitUpgrade, AgreedUpgradeRunsAndTheMeetOpens)
{
    ASSERT_TRUE(QFile::copy(funPathJoin(prog.path(), "DiziRer5.xxx"), meetPath(1)));
    QFile::setPermissions(meetPath(1), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(funMDBOpen(meetPath(1)));
    gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET 大会名１ = '旧大会'"));
    gdbMeet.Execute(QStringLiteral("DROP TABLE レーンボックス"));
    subMDBClose();
    init->Form_Load();
    select("01");
    ui::MsgBoxScript box;
    box.answer(ui::vbOK);
    init->cmdSel_Click();
    settle();
    ASSERT_GE(box.prompts().size(), 2);
    EXPECT_EQ(box.prompts()[0], QStringLiteral("最新データベースではありません。最新データにアップデートしますか？"));
    EXPECT_EQ(box.prompts()[1], QStringLiteral("レストア・コンバートが終了しました"));
    ASSERT_TRUE(gdbMeet.IsOpen());
    EXPECT_EQ(gdbMeet.Name(), meetPath(1));
    EXPECT_EQ(funDBCheck(), kDBCurrent);
    EXPECT_TRUE(main->menu("mnuKSet")->isEnabled());
    QWidget* upd = forms::findForm(QString::fromUtf8(maintenance::kFrmDBUpDate));
    ASSERT_NE(upd, nullptr);
    EXPECT_EQ(upd->windowTitle(), QStringLiteral("ファイルNo.01にアップデートしました"));
}

TEST_F(InitUpgrade, JetFileIsListedAndOfferedTheUpgrade)
{
    // Not a meet of the earlier program: listed as unreadable, and refused
    // without being replaced when the upgrade is asked for.
    ASSERT_TRUE(QFile::copy(QStringLiteral(MARLUNE_TESTDATA_DIR "/jet/nwind.mdb"), meetPath(2)));
    QFile::setPermissions(meetPath(2), QFile::ReadOwner | QFile::WriteOwner);
    init->Form_Load();
    ASSERT_EQ(init->lstList->count(), 1);
    select("02");
    ui::MsgBoxScript box;
    box.answer(ui::vbOK);
    init->cmdSel_Click();
    settle();
    ASSERT_GE(box.prompts().size(), 1);
    EXPECT_EQ(box.prompts()[0], QStringLiteral("最新データベースではありません。最新データにアップデートしますか？"));
    EXPECT_TRUE(box.prompts().contains(QStringLiteral("アップロードに失敗しました")));
    // The operator is told in words what the file is, and by no raw engine box.
    EXPECT_TRUE(box.prompts().contains(QStringLiteral("Swim02.mdbは大会データとして読めないファイルです。")))
        << box.prompts().join(u'|').toStdString();
    for (const QString& p : box.prompts())
        EXPECT_FALSE(p.startsWith(QStringLiteral("[funMDBOpen"))) << p.toStdString();
    EXPECT_FALSE(gdbMeet.IsOpen());
    QFile f(meetPath(2));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QFile orig(QStringLiteral(MARLUNE_TESTDATA_DIR "/jet/nwind.mdb"));
    ASSERT_TRUE(orig.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), orig.readAll());
}

// A meet whose table was replaced by one of other columns fits no layout the
// program knows: it is refused with the reason and never offered the upgrade,
// which would carry a meet without that table's rows.
TEST_F(InitUpgrade, AMeetWhoseTableFitsNoLayoutIsRefusedWithoutTheUpgrade)
{
    ASSERT_TRUE(QFile::copy(funPathJoin(prog.path(), "DiziRer5.xxx"), meetPath(1)));
    QFile::setPermissions(meetPath(1), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(funMDBOpen(meetPath(1)));
    gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET 大会名１ = '改変大会'"));
    gdbMeet.Execute(QStringLiteral("DROP TABLE エントリー"));
    gdbMeet.Execute(QStringLiteral("CREATE TABLE エントリー (メモ VARCHAR(10))"));
    subMDBClose();
    QFile f(meetPath(1));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    init->Form_Load();
    select("01");
    ui::MsgBoxScript box;
    box.answer(ui::vbOK);
    init->cmdSel_Click();
    settle();
    EXPECT_EQ(box.prompts(), QStringList{QStringLiteral("Swim01.mdbは大会データとして読めないファイルです。\r"
                                                        "エントリーの列「選手番号」ほか6列がありません。")});
    EXPECT_EQ(forms::findForm(QString::fromUtf8(maintenance::kFrmDBUpDate)), nullptr);
    EXPECT_FALSE(gdbMeet.IsOpen());
    EXPECT_FALSE(main->menu("mnuKSet")->isEnabled());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}
