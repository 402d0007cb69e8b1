/*
 * Tests the initial menu window (frmInit) through a real frmMain. The fixture gives each test its
 * own program folder holding a copied template and layout list, points the Database key at a
 * temporary database folder, and builds meets from the template with a chosen name and period.
 * Tests relist by calling Form_Load, pick a line by its two-digit prefix, and press buttons or
 * call their click handlers. They then check the list text, message boxes, the open database and
 * global state. A ui::MsgBoxScript is created before any action that may show a box, so each box
 * is recorded and answered instead of waiting.
 */
#include "core/app/appstate.h"
#include "support/events.h"
#include "support/keys.h"
#include "core/config/inifile.h"
#include "core/db/meetdb.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/pickers.h"
#include "shell/frmInit.h"
#include "shell/frmMain.h"
#include "support/meetfixture.h"
#include "support/terminal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QLineEdit>
#include <QDate>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

namespace {

// A program folder of its own (template, DBCheck.ini, DiziRer5.ini) and a
// database folder holding the meets a test makes.
struct InitFixture : ::testing::Test {
    void SetUp() override
    {
        // The built program folder supplies the template and DBCheck.ini. An ASSERT here ends the
        // test when either copy fails.
        const QString built = testProgramDir();
        // The global path is saved before it is redirected and restored in TearDown, so later
        // tests see the original value.
        savedAppPath = gstrAppPath;
        for (const char* f : {"DiziRer5.xxx", "DBCheck.ini"})
            ASSERT_TRUE(QFile::copy(funPathJoin(built, f), funPathJoin(prog.path(), f)));
        gstrAppPath = prog.path();
        funINIWrite("Path", "Database", dbDir.path());
        main = std::make_unique<frmMain>();
        // MDIForm_Initialize shows the initial menu, which initForm then returns; a null result
        // stops the test.
        main->MDIForm_Initialize();
        init = main->initForm();
        ASSERT_NE(init, nullptr);
    }
    void TearDown() override
    {
        // The quiet script answers any box raised while the main window is destroyed. settle then
        // runs the pending deletions before the meet is closed and the path restored.
        ui::MsgBoxScript quiet;
        main.reset();
        settle();
        subMDBClose();
        gstrAppPath = savedAppPath;
    }

    // The number is zero-padded to two digits, so 3 gives Swim03.mdb.
    QString meetPath(int nn) const { return funPathJoin(dbDir.path(), QStringLiteral("Swim%1.mdb").arg(nn, 2, 10, QLatin1Char('0'))); }

    // A meet file from the template with a name and a period.
    void makeMeet(int nn, const QString& name = QString(), const QString& from = QString(), const QString& to = QString())
    {
        ASSERT_TRUE(QFile::copy(funPathJoin(prog.path(), "DiziRer5.xxx"), meetPath(nn)));
        // Gives the owner read and write access so the UPDATE below can run whatever mode the copy
        // received.
        QFile::setPermissions(meetPath(nn), QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(funMDBOpen(meetPath(nn)));
        // An empty period bound becomes a null QVariant, so the column is set to NULL rather than
        // an empty string. The UPDATE has no WHERE clause, so every settings row gets these
        // values.
        gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET 大会名１ = ?, 始期間 = ?, 終期間 = ?"),
                        dao::Params{name, from.isEmpty() ? QVariant() : QVariant(from),
                                    to.isEmpty() ? QVariant() : QVariant(to)},
                        dao::dbFailOnError);
        subMDBClose();
    }
    void relist() { init->Form_Load(); }
    QStringList numbers() const
    {
        QStringList out;
        for (int i = 0; i < init->lstList->count(); ++i)
            out << init->lstList->item(i)->text().left(2);
        return out;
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

TEST_F(InitFixture, ListsMeetsAndCreatesTheFirstFreeNumber)
{
    // Numbers 1, 2 and 4 are taken, so the lowest free number, 3, is the one New must create.
    makeMeet(1, "春季大会", "2026/04/01", "2026/04/02");
    makeMeet(2);
    makeMeet(4, "秋季大会");
    relist();
    EXPECT_EQ(numbers(), (QStringList{"01", "02", "04"}));
    const QString line = init->lstList->item(0)->text();
    // A named line is the number, a space, the name, 62 spaces of padding and then the period as
    // from～to.
    EXPECT_EQ(line, QStringLiteral("01 春季大会") + QString(62, ' ') + "2026/04/01～2026/04/02");
    // A meet without a period shows 10 spaces on each side of ～, which is 21 characters at the
    // line's end.
    EXPECT_EQ(init->lstList->item(1)->text().right(21), QString(10, ' ') + "～" + QString(10, ' '));
    EXPECT_EQ(init->txtPath->text(), dbDir.path());

    // New copies, opens and names Swim03. It then sets the globals and the title, enables the meet
    // menus and closes the initial menu.
    init->cmdNew->click();
    settle();
    EXPECT_TRUE(QFile::exists(meetPath(3)));
    EXPECT_EQ(gstrMeetNo, QStringLiteral("03"));
    EXPECT_EQ(gstrMDBPath, meetPath(3));
    EXPECT_EQ(gdbMeet.Name(), meetPath(3));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Marlune(Ver5.0)[] ファイルNo03"));
    EXPECT_TRUE(main->menu("mnuKSet")->isEnabled());
    EXPECT_EQ(main->initForm(), nullptr); // closed after the meet opened
}

TEST_F(InitFixture, NewMeetNeverReplacesAFileTakenMeanwhile)
{
    makeMeet(1);
    relist();
    // Another PC makes Swim02 after this list was read.
    makeMeet(2, "他端末の大会");
    // Reads the whole of Swim02 before New runs; the byte comparison afterwards proves the file
    // was not rewritten.
    const QByteArray before = [&] { QFile f(meetPath(2)); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    init->cmdNew->click();
    settle();
    QFile f(meetPath(2));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(QFile::exists(meetPath(3)));
    EXPECT_EQ(gstrMeetNo, QStringLiteral("03"));
}

TEST_F(InitFixture, ChoosingOpensTheMeetAndClosesThePreviousOne)
{
    makeMeet(3, "県春季大会");
    // The 40-character name reaches the title as its first 35 characters, as the last check shows.
    makeMeet(5, QString(40, QChar(0x3042))); // 80 bytes: cut at 70
    relist();
    select("03");
    init->cmdSel->click();
    settle();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Marlune(Ver5.0)[県春季大会] ファイルNo03"));
    EXPECT_EQ(gdbMeet.Name(), meetPath(3));

    // Going back to the initial menu closes the open meet, so the title loses its bracket and
    // number. The initial menu is fetched again rather than reusing the old pointer.
    main->mnuMenuInit_Click();
    settle();
    init = main->initForm();
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Marlune(Ver5.0)"));
    select("05");
    init->cmdSel->click();
    settle();
    EXPECT_EQ(gdbMeet.Name(), meetPath(5));
    EXPECT_EQ(gstrMeetNo, QStringLiteral("05"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Marlune(Ver5.0)[") + QString(35, QChar(0x3042)) + "] ファイルNo05");
}

TEST_F(InitFixture, RefusalsAndWarnings)
{
    makeMeet(1, "大会");
    relist();
    struct Case { std::function<void()> act; const char* prompt; const char* title; };
    // The cases depend on their order. The second case blanks the key, the third relies on it
    // still being blank, and the fourth restores it and removes the template before New runs.
    const Case cases[] = {
        {[&] { init->lstList->setCurrentRow(-1); init->cmdSel_Click(); }, "大会を選択してください。", "大会選択"},
        {[&] { funINIWrite("Path", "Database", "  "); select("01"); init->cmdSel_Click(); },
         "ﾃﾞｰﾀﾍﾞｰｽの場所が不明です。ﾊﾟｽ設定を行ってください。", "[Warning]"},
        {[&] { init->cmdNew_Click(); }, "ﾃﾞｰﾀﾍﾞｰｽの場所が不明です。ﾊﾟｽ設定を行ってください。", "[Warning]"},
        {[&] { funINIWrite("Path", "Database", dbDir.path()); QFile::remove(funPathJoin(prog.path(), "DiziRer5.xxx"));
               init->cmdNew_Click(); },
         "オリジナルのMDBが見つかりません。コピーに失敗しました。", "[Warning]"},
    };
    for (const auto& c : cases) {
        ui::MsgBoxScript box;
        c.act();
        // A fresh script per case shows that each refusal raises exactly one box.
        ASSERT_EQ(box.shown().size(), 1u) << c.prompt;
        EXPECT_EQ(box.shown()[0].prompt, QString::fromUtf8(c.prompt));
        EXPECT_EQ(box.shown()[0].title, QString::fromUtf8(c.title));
    }
    // None of the refusals may open a meet or create Swim02.
    EXPECT_FALSE(gdbMeet.IsOpen());
    EXPECT_FALSE(QFile::exists(meetPath(2)));
}

TEST_F(InitFixture, ABlankDatabaseKeyListsTheProgramFolder)
{
    // The meet is placed in the program folder itself, not in the database folder.
    ASSERT_TRUE(QFile::copy(funPathJoin(prog.path(), "DiziRer5.xxx"), funPathJoin(prog.path(), "Swim07.mdb")));
    // A blank Database key makes listing fall back to the program folder, which also becomes
    // gstrDBFolder.
    funINIWrite("Path", "Database", "");
    relist();
    EXPECT_EQ(numbers(), QStringList{"07"});
    EXPECT_EQ(gstrDBFolder, prog.path());
}

TEST_F(InitFixture, DeleteAsksAndNeverDeletesTheOpenMeet)
{
    makeMeet(1, "一");
    makeMeet(2, "二");
    relist();
    // Opens meet 01 directly so that it is the meet in use when its delete is asked for.
    ASSERT_TRUE(funMDBOpen(meetPath(1)));
    select("01");
    {
        ui::MsgBoxScript box;
        box.answer(ui::vbOK);
        init->cmdDel_Click();
        // Confirming shows a second box: the open meet is refused, and its file remains.
        ASSERT_EQ(box.shown().size(), 2u);
        EXPECT_EQ(box.shown()[0].title, QStringLiteral("Information"));
        EXPECT_EQ(box.shown()[0].buttons, ui::vbOKCancel);
        EXPECT_TRUE(box.shown()[0].prompt.startsWith(QStringLiteral("大会№01[一")));
        EXPECT_TRUE(box.shown()[0].prompt.endsWith(
            QStringLiteral("]\n\nこの大会を削除します。この処理を行うとこの大会データは全てなくなります。\n"
                           "バックアップを取ってから実行してください。\n\nよろしいですか？\n")));
        EXPECT_TRUE(QFile::exists(meetPath(1)));
    }
    select("02");
    {
        ui::MsgBoxScript box;
        box.answer(ui::vbCancel);
        // Cancel at the confirmation leaves Swim02 in place.
        init->cmdDel_Click();
        EXPECT_TRUE(QFile::exists(meetPath(2)));
    }
    {
        ui::MsgBoxScript box;
        box.answer(ui::vbOK);
        init->cmdDel_Click();
        // A meet that is not open takes only the confirmation; it is deleted and the list is
        // reread without it.
        EXPECT_EQ(box.shown().size(), 1u);
        EXPECT_FALSE(QFile::exists(meetPath(2)));
        EXPECT_EQ(numbers(), QStringList{"01"});
    }
}

TEST_F(InitFixture, ForeignFileIsMarkedAndAMeetWithoutSettingsStopsTheList)
{
    makeMeet(1, "一");
    {
        QFile f(meetPath(2));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file with the meet naming but not a database is still listed, and New stays enabled.
        f.write("not a meet at all");
    }
    makeMeet(3, "三");
    relist();
    EXPECT_EQ(numbers(), (QStringList{"01", "02", "03"}));
    EXPECT_TRUE(init->cmdNew->isEnabled());

    makeMeet(4);
    ASSERT_TRUE(funMDBOpen(meetPath(4)));
    // Meet 4 loses its settings row. Listing stops at it with one warning that names its position,
    // so 05 is never listed and all three buttons are disabled.
    gdbMeet.Execute(QStringLiteral("DELETE FROM 大会設定"));
    subMDBClose();
    makeMeet(5);
    ui::MsgBoxScript box;
    relist();
    ASSERT_EQ(box.shown().size(), 1u);
    EXPECT_EQ(box.shown()[0].prompt, QStringLiteral("4番目のﾃﾞｰﾀﾍﾞｰｽに大会設定が存在しません。"));
    EXPECT_EQ(box.shown()[0].title, QStringLiteral("[Warning]"));
    EXPECT_EQ(numbers(), (QStringList{"01", "02", "03"}));
    EXPECT_FALSE(init->cmdSel->isEnabled());
    EXPECT_FALSE(init->cmdNew->isEnabled());
    EXPECT_FALSE(init->cmdDel->isEnabled());
}

TEST_F(InitFixture, FolderChoiceRefusesTheProgramFolder)
{
    ui::PickerScript picks;
    // Choosing the program folder is refused with one box, and the Database key keeps its old
    // value.
    picks.answer(prog.path());
    ui::MsgBoxScript box;
    init->cmdPath_Click();
    ASSERT_EQ(box.shown().size(), 1u);
    EXPECT_EQ(box.shown()[0].prompt, QStringLiteral("バックアップ先を確認してください。Marlune内にはバックアップできません。"));
    QString key;
    funINIRead("Path", "Database", key);
    EXPECT_EQ(key, dbDir.path());

    QTemporaryDir other;
    QFile::copy(funPathJoin(prog.path(), "DiziRer5.xxx"), funPathJoin(other.path(), "Swim09.mdb"));
    // Any other folder is written to the key and listed at once, so its single Swim09 shows as 09.
    picks.answer(other.path());
    init->cmdPath_Click();
    funINIRead("Path", "Database", key);
    EXPECT_EQ(key, other.path());
    EXPECT_EQ(numbers(), QStringList{"09"});

    // The key its caption names runs the same choice.
    EXPECT_TRUE(init->cmdPath->text().endsWith(QStringLiteral("(F9)")));
    QTemporaryDir third;
    picks.answer(third.path());
    // F9 sent to the initial menu runs the same choice as the button.
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    QApplication::sendEvent(init, &f9);
    funINIRead("Path", "Database", key);
    EXPECT_EQ(key, third.path());
}

TEST_F(InitFixture, OlderLayoutIsNotOpened)
{
    makeMeet(1, "旧");
    ASSERT_TRUE(funMDBOpen(meetPath(1)));
    // Dropping one table makes the meet fail the layout check.
    gdbMeet.Execute(QStringLiteral("DROP TABLE レーンボックス"));
    subMDBClose();
    relist();
    // Whichever answer the upgrade question gets, the meet stays closed, the meet menus stay
    // disabled and the initial menu stays up.
    for (int answer : {ui::vbCancel, ui::vbOK}) {
        select("01");
        ui::MsgBoxScript box;
        box.answer(answer);
        init->cmdSel_Click();
        ASSERT_GE(box.shown().size(), 1u);
        EXPECT_EQ(box.shown()[0].prompt, QStringLiteral("最新データベースではありません。最新データにアップデートしますか？"));
        EXPECT_FALSE(gdbMeet.IsOpen());
        EXPECT_FALSE(main->menu("mnuKSet")->isEnabled());
        EXPECT_EQ(main->initForm(), init);
    }
}

TEST_F(InitFixture, MissingLayoutListIsReportedOnceAndTheMeetStaysClosed)
{
    makeMeet(1, "県大会");
    relist();
    // The layout list is removed after listing, so the fault first appears when the meet is
    // chosen.
    ASSERT_TRUE(QFile::remove(funPathJoin(prog.path(), "DBCheck.ini")));
    select("01");
    ui::MsgBoxScript box;
    init->cmdSel_Click();
    // The installation fault only: no upgrade question follows it.
    ASSERT_EQ(box.shown().size(), 1u);
    EXPECT_TRUE(box.shown()[0].prompt.contains(QStringLiteral("DBCheck.ini")));
    EXPECT_FALSE(gdbMeet.IsOpen());
    EXPECT_FALSE(main->menu("mnuKSet")->isEnabled());
    EXPECT_EQ(main->initForm(), init);
}

TEST_F(InitFixture, DeleteIsRefusedWhileAnotherTerminalHasTheMeetOpen)
{
    makeMeet(1, "一");
    QFile foreign(meetPath(3));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // Swim03 is filled with bytes that make it no database; it is still listed beside 01.
    foreign.write(QByteArray(4096, '\x5a'));
    foreign.close();
    relist();
    ASSERT_EQ(numbers(), (QStringList{"01", "03"}));

    QProcess other;
    // A second process holds Swim01 open; waitUntilReady must succeed before the delete is tried.
    startTerminal(other, QStringLiteral("hold"), meetPath(1));
    ASSERT_TRUE(waitUntilReady(other));
    select("01");
    {
        ui::MsgBoxScript box;
        box.answer(ui::vbOK);
        init->cmdDel_Click();
        // After the confirmation comes a critical box prefixed with the handler's name, and the
        // file survives.
        ASSERT_EQ(box.shown().size(), 2u);
        EXPECT_TRUE(box.shown()[1].prompt.startsWith(QStringLiteral("[cmdDel_Click:"))) << box.shown()[1].prompt.toStdString();
        EXPECT_TRUE(box.shown()[1].buttons & ui::vbCritical);
    }
    EXPECT_TRUE(QFile::exists(meetPath(1)));
    // The helper's input is closed, and it is then expected to end with code 0 within 60 seconds.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0);

    // Once nobody uses it, it goes; so does a file that is no meet at all.
    for (const char* nn : {"01", "03"}) {
        select(nn);
        ui::MsgBoxScript box;
        box.answer(ui::vbOK);
        init->cmdDel_Click();
        // With the file free, each delete needs only the confirmation, and the list ends empty.
        EXPECT_EQ(box.shown().size(), 1u) << nn;
    }
    EXPECT_FALSE(QFile::exists(meetPath(1)));
    EXPECT_FALSE(QFile::exists(meetPath(3)));
    EXPECT_TRUE(numbers().isEmpty());
}

// The meet list is chosen by keyboard as by mouse: Tab into the list marks
// its first meet, which F1 opens; Down moves the mark on.
TEST_F(InitFixture, TheMeetListIsChosenByKeyboard)
{
    // In the first pass only meet 1 exists and Tab marks it. The second pass adds meet 2, since 1
    // already exists, and Down moves the mark to it.
    for (int only : {1, 2}) {
        for (int nn = 1; nn <= only; ++nn)
            if (!QFile::exists(meetPath(nn)))
                makeMeet(nn, QStringLiteral("大会%1").arg(nn));
        relist();
        // A focus event with the Tab reason stands for tabbing into the list.
        QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(init->lstList, &tab);
        if (only == 2)
            sendKey(init->lstList, Qt::Key_Down);
        ui::MsgBoxScript boxes;
        init->cmdSel_Click();
        settle();
        // No box may appear, so a mark was set before cmdSel_Click ran.
        EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(u'|').toStdString();
        EXPECT_EQ(gdbMeet.Name(), meetPath(only));
        // Back to the initial menu after each pass, so the next pass starts with no meet open and
        // a fresh initial menu.
        main->mnuMenuInit_Click();
        settle();
        init = main->initForm();
        ASSERT_NE(init, nullptr);
    }
}
