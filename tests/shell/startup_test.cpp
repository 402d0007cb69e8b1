/*
 * Tests start-up behaviour: the single-instance check refuses a second copy with a message while
 * the first keeps its lock, the splash shows the product, platform and version and has a fixed
 * size, bringing the main window forward clears any stacked wait cursor, and the splash is exposed
 * and painted once shown.
 */
#include "core/app/startup.h"
#include "platform/ui/msgbox.h"
#include "shell/Main.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

TEST(StartUp, ASecondCopyIsRefusedWithTheMessageWhileTheFirstKeepsItsLock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ui::MsgBoxScript box;
    startup::InstanceLock first, second;
    // Both locks use the same folder, so the first check takes the lock and shows no box.
    ASSERT_TRUE(funSplashCheck(first, dir.path()));
    EXPECT_TRUE(box.shown().empty());

    EXPECT_FALSE(funSplashCheck(second, dir.path()));
    ASSERT_EQ(box.shown().size(), 1u);
    EXPECT_EQ(box.shown()[0].prompt, QStringLiteral("このシステムは２重起動できません。"));
    EXPECT_EQ(box.shown()[0].buttons, ui::vbOKOnly | ui::vbExclamation);
    EXPECT_EQ(box.shown()[0].title, QStringLiteral("Marlune"));
    // The refused attempt leaves the first lock held and takes none for itself.
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(second.held());

    // Once the first copy has ended, the next start goes ahead silently.
    first.release();
    // The same lock object succeeds once released, and the box count staying at one shows no new
    // message.
    EXPECT_TRUE(funSplashCheck(second, dir.path()));
    EXPECT_EQ(box.shown().size(), 1u);
}

TEST(StartUp, SplashNamesTheProgramItsPlatformAndItsBuild)
{
    frmSplash splash;
    EXPECT_EQ(splash.lblProductName->text(), QStringLiteral("Marlune"));
    EXPECT_EQ(splash.lblPlatform->text(), QStringLiteral("for Linux"));
    EXPECT_EQ(splash.lblVersion->text(), QStringLiteral("Version 5.0.9G"));
    // Twips divided by 15 with integer division: 7455 / 15 = 497 and 4650 / 15 = 310.
    EXPECT_EQ(splash.size(), QSize(7455 / 15, 4650 / 15));
}

TEST(StartUp, BringingTheMainWindowForwardGivesTheArrowBack)
{
    frmMain main;
    QWidget other;
    main.show();
    other.show();
    QApplication::setActiveWindow(&other);
    // A step that left the hourglass on, twice over.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Pushed twice, so a single restore would not be enough: activating the main window must clear
    // the whole stack.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setActiveWindow(&main);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Any cursor left after a failed expectation is popped so later tests start with none.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

TEST(StartUp, TheSplashIsOnTheScreenAndPaintedWhenShown)
{
    frmSplash splash;
    // Counts Paint events and returns false, so the splash still handles each one itself.
    struct PaintCount : QObject {
        int painted = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++painted;
            return false;
        }
    } count;
    splash.installEventFilter(&count);
    // showPainted must leave the window exposed and painted at least once before returning.
    splash.showPainted();
    ASSERT_NE(splash.windowHandle(), nullptr);
    EXPECT_TRUE(splash.windowHandle()->isExposed());
    EXPECT_GT(count.painted, 0);
}
