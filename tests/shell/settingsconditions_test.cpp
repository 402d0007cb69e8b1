/*
 * Tests the meet-condition windows opened from the main window. The ConditionWindows fixture gives
 * the meet an access table, a settings row with meet name, period, base date and class division
 * set, and one class row. It registers the settings forms and then shows the main window with the
 * meet open. The first test checks that a window is reused when reopened from the tree, where the
 * class editor is placed, saving with F5 and the title update, and that closing asks each changed
 * window once. The second checks that class edits declined while closing are not asked about or
 * saved again.
 */
#include "core/app/forms.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "settings/frmSetClass.h"
#include "settings/frmSetCourse.h"
#include "settings/frmSetTaikai.h"
#include "settings/registersettings.h"
#include "shell/frmMain.h"
#include "mainwindow_fixture.h"
#include "support/keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>

namespace {

class ConditionWindows : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(subMakeAccessTable());
        // The class division column is set here, and the first test relies on it for the class
        // editor to open together with the meet conditions window.
        meet->exec(QStringLiteral("UPDATE 大会設定 SET 大会名１ = '夏季大会', 始期間 = '2026/08/01', "
                                  "終期間 = '2026/08/02', 基準日 = '2026/04/01', クラス分け = -1"));
        meet->insert(QStringLiteral("クラス"), {{"番号", 1}, {"クラス名称", "一般"}, {"始年齢", 19}, {"終年齢", 99}});
        // The forms must be registered before the window opens so that its items and tree keys can
        // create them.
        settings::registerForms();
        openMain();
    }
    // The main window shown, with the meet open and its initial menu closed.
    void openMain()
    {
        startMain(true);
        openMeet();
    }
    void TearDown() override
    {
        closeMain();
        // Runs after closeMain, so no instance of these forms is still open when they are
        // unregistered.
        for (const char* n : {"frmSetTaikai", "frmSetCourse", "frmSetPrint", "frmSetPoint"})
            forms::unregisterForm(QString::fromUtf8(n));
        MainWindowTest::TearDown();
    }
    QVariant setting(const char* column)
    {
        // The column name is pasted into the query text, so callers pass only fixed column names.
        return meet->scalar(QStringLiteral("SELECT %1 FROM 大会設定").arg(QString::fromUtf8(column)));
    }
};

} // namespace

TEST_F(ConditionWindows, OpenFromTheirItemsSaveAndAskWhenTheMainWindowCloses)
{
    main->action("mnuSetTaikai")->trigger();
    settle();
    QPointer<frmSetTaikai> taikai = qobject_cast<frmSetTaikai*>(forms::findForm(QStringLiteral("frmSetTaikai")));
    ASSERT_TRUE(taikai);
    // The tree key reaches the window already open instead of making a second one, hence the count
    // of one.
    EXPECT_TRUE(main->runTreeKey(QStringLiteral("SetTaikai")));
    settle();
    EXPECT_EQ(forms::openForms(QStringLiteral("frmSetTaikai")).size(), 1);

    // A meet with classes: the class editor stands right below the window.
    QWidget* cls = forms::findForm(QStringLiteral("frmSetClass"));
    ASSERT_NE(cls, nullptr);
    ASSERT_EQ(cls, taikai->classEditor());
    auto* frame = qobject_cast<QMdiSubWindow*>(taikai->parentWidget());
    auto* clsFrame = qobject_cast<QMdiSubWindow*>(cls->parentWidget());
    ASSERT_TRUE(frame && clsFrame);
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    // QRect::bottom() is top + height - 1. A frame 300 high at y 0 has bottom 299, so the editor's
    // frame starts at 300, directly below it.
    EXPECT_EQ(clsFrame->y(), frame->frameGeometry().bottom() + 1);

    taikai->txtText[0]->setText(QStringLiteral("秋季大会"));
    {
        ui::MsgBoxScript boxes;
        pressKey(taikai, Qt::Key_F5);
        EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("設定内容を保存しました")});
    }
    EXPECT_EQ(setting("大会名１").toString(), QStringLiteral("秋季大会"));
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("[秋季大会]"))) << main->windowTitle().toStdString();

    EXPECT_TRUE(main->runTreeKey(QStringLiteral("SetCourse")));
    settle();
    QPointer<frmSetCourse> course = qobject_cast<frmSetCourse*>(forms::findForm(QStringLiteral("frmSetCourse")));
    ASSERT_TRUE(course);
    // Clicking the fourth pool option must, once saved, make both the pool and touch-board columns
    // read 3.
    course->optPool[3]->click();
    taikai->txtText[1]->setText(QStringLiteral("第二行"));

    ui::MsgBoxScript boxes;
    // The script hands out answers in the order the boxes appear: the meet conditions window, then
    // the course window, then the exit question.
    boxes.answer(ui::vbYes);   // save the meet conditions
    boxes.answer(ui::vbYes);   // save the course conditions
    boxes.answer(ui::vbYes);   // leave the program
    main->close();
    settle();
    // Each window asks its own question once.
    EXPECT_EQ(boxes.prompts().count(QStringLiteral("変更内容を保存しますか？")), 1)
        << boxes.prompts().join('/').toStdString();
    EXPECT_EQ(boxes.prompts().count(QStringLiteral("内容が変更されています。保存しますか？")), 1)
        << boxes.prompts().join('/').toStdString();
    EXPECT_EQ(setting("大会名２").toString(), QStringLiteral("第二行"));
    EXPECT_EQ(setting("プール").toInt(), 3);
    EXPECT_EQ(setting("タッチ板").toInt(), 3);
}

// The class editor is the older window of the two: the main window reaches it
// first. Its edits, once declined there, are neither asked about again by the
// meet conditions window nor stored by that window's save.
TEST_F(ConditionWindows, ClassEditsDeclinedWhileTheMainWindowClosesStayDeclined)
{
    // Both passes use one fixture. The first uses the main window from SetUp, and the second
    // reopens it after the reset at the end of the first.
    for (bool ownEdit : {false, true}) {
        SCOPED_TRACE(ownEdit ? "with an edit of the meet conditions, saved" : "with class edits only");
        if (!main)
            openMain();
        main->action("mnuSetTaikai")->trigger();
        settle();
        auto* taikai = qobject_cast<frmSetTaikai*>(forms::findForm(QStringLiteral("frmSetTaikai")));
        ASSERT_TRUE(taikai && taikai->classEditor());
        // Renames class row 1 in the editor's grid without saving it, so the class editor has
        // unsaved changes when the main window closes.
        taikai->classEditor()->vasData->SetText(frmSetClass::ColName, 1, QStringLiteral("成年"));
        if (ownEdit)
            taikai->txtText[1]->setText(QStringLiteral("第二行"));

        // Read before closing, so the class-only pass can show that the column was left as it was.
        const QString name2 = setting("大会名２").toString();
        ui::MsgBoxScript boxes;
        // The class editor asks first, so this No goes to it. The yes for the meet conditions is
        // queued only when that window has its own edit.
        boxes.answer(ui::vbNo);                      // drop the class edit
        if (ownEdit)
            boxes.answer(ui::vbYes);                 // save the meet conditions
        boxes.answer(ui::vbYes);                     // leave the program
        main->close();
        settle();
        EXPECT_EQ(boxes.prompts().count(QStringLiteral("内容が変更されています。保存しますか？")), 1)
            << boxes.prompts().join('/').toStdString();
        EXPECT_EQ(boxes.prompts().count(QStringLiteral("変更内容を保存しますか？")), ownEdit ? 1 : 0)
            << boxes.prompts().join('/').toStdString();
        // The window is hidden, showing the close went through after the declined class edit.
        EXPECT_FALSE(main->isVisible());
        EXPECT_EQ(meet->scalar(QStringLiteral("SELECT クラス名称 FROM クラス WHERE 番号 = 1")).toString(),
                  QStringLiteral("一般"));
        EXPECT_EQ(setting("大会名２").toString(), ownEdit ? QStringLiteral("第二行") : name2);
        // Destroyed here so that the next pass opens a fresh main window and TearDown has none
        // left to close.
        main.reset();
        settle();
    }
}
