/*
 * Tests small UI helpers: twip-to-pixel conversion and placement, function-key captions and
 * dispatch, the nesting wait cursor, scripted file and printer pickers, and the conversion of
 * pipe-separated filters. The key and cursor tests send real Qt events and use QApplication state,
 * so they need a running application object.
 */
#include "platform/ui/fkeys.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/pickers.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(Twips, FifteenTwipsMakeOnePixel)
{
    // One pixel is 15 twips, rounded to the nearest pixel: 7/15 gives 0 and 8/15 gives 1.
    // Negatives round away from zero, so -8 gives -1.
    const std::pair<int, int> cases[] = {{0, 0}, {15, 1}, {7, 0}, {8, 1}, {4695, 313}, {1500, 100}, {-15, -1}, {-8, -1}};
    for (auto [twips, px] : cases) EXPECT_EQ(ui::twipsToPixels(twips), px) << twips;
    EXPECT_EQ(ui::pixelsToTwips(313), 4695);
    QWidget parent;
    auto* w = new QWidget(&parent);
    // Each argument is in twips: left 120/15=8, top 4695/15=313, width 3000/15=200, height
    // 375/15=25.
    ui::placeTwips(w, 120, 4695, 3000, 375);
    EXPECT_EQ(w->geometry(), QRect(8, 313, 200, 25));
}

TEST(FunctionKeys, CaptionsCarryTheirKey)
{
    // Full-width "Ｆ" and digits count as a key. An F that is part of a word ("REF5", "OFF") does
    // not, and neither do F13 or a bare "F".
    const std::pair<const char*, int> cases[] = {
        {"保存 (F5)", 5}, {"終了 (F10)", 10}, {"F1:ﾍﾙﾌﾟ", 1}, {"印刷(Ｆ４)", 4}, {"Ｆ１０ 終了", 10},
        {"OFF", 0}, {"F", 0}, {"保存", 0}, {"F13", 0}, {"REF5", 0},
    };
    for (auto [caption, n] : cases) EXPECT_EQ(ui::functionKeyOfCaption(QString::fromUtf8(caption)), n) << caption;
}

TEST(FunctionKeys, KeysReachTheEnabledButtonOnceFromAnyControl)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* saveOff = new QPushButton(QStringLiteral("保存 (F5)"), &window);
    auto* run = new QPushButton(QStringLiteral("実行 (F5)"), &window);
    auto* end = new QPushButton(QStringLiteral("終了 (F10)"), &window);
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(saveOff), static_cast<QWidget*>(run),
                       static_cast<QWidget*>(end)})
        layout->addWidget(w);
    // The disabled button also carries F5, so F5 must skip it and reach the enabled button with
    // the same key instead.
    saveOff->setEnabled(false);
    int runs = 0, ends = 0, saves = 0;
    QObject::connect(run, &QPushButton::clicked, [&] { ++runs; });
    QObject::connect(end, &QPushButton::clicked, [&] { ++ends; });
    QObject::connect(saveOff, &QPushButton::clicked, [&] { ++saves; });
    ui::installFunctionKeys(&window);

    auto press = [](QWidget* w, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // Pressing in the edit shows that a key sent to a child control still reaches the window's
    // buttons. The counts of exactly 1 show it is not handled a second time as it travels up.
    press(edit, Qt::Key_F5);
    press(edit, Qt::Key_F1);   // no button carries F1
    press(&window, Qt::Key_F10);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(ends, 1);

    // The window's own handler sees keys that bubble up from a control only once.
    QWidget other;
    auto* box = new QLineEdit(&other);
    int seen = 0;
    // The handler returns false, leaving the key unconsumed so it keeps bubbling. Even so, it must
    // be counted only once.
    ui::installKeyPreview(&other, [&](QKeyEvent* e) { seen += e->key() == Qt::Key_F3; return false; });
    press(box, Qt::Key_F3);
    EXPECT_EQ(seen, 1);
}

TEST(Hourglass, ScopesNestAndRestore)
{
    EXPECT_FALSE(ui::Hourglass::showing());
    {
        ui::Hourglass outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            ui::Hourglass inner;
            // Calling restore twice on the inner scope must not drop the outer scope's cursor. The
            // outer wait cursor stays until the outer object is destroyed.
            inner.restore();
            inner.restore();
            EXPECT_TRUE(ui::Hourglass::showing());
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_FALSE(ui::Hourglass::showing());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Pickers, ScriptAnswersAndRecordsEachPick)
{
    ui::PickerScript script;
    // Answers are queued in order, and cancel queues an empty answer. Each picker call takes the
    // next one.
    script.answer(QStringLiteral("/tmp/a.csv"));
    script.cancel();
    script.answer(QStringLiteral("PDF"));
    EXPECT_EQ(ui::PickOpenFile(QStringLiteral("開く"), QStringLiteral("/tmp"), QStringLiteral("CSV|*.csv")), "/tmp/a.csv");
    EXPECT_EQ(ui::PickFolder(QStringLiteral("フォルダ")), "");
    EXPECT_EQ(ui::PickPrinter(QStringLiteral("LP1")), "PDF");
    // With the queue used up, a picker returns an empty string just as a cancel does.
    EXPECT_EQ(ui::PickSaveFile(QStringLiteral("保存"), QStringLiteral("/tmp/x.csv")), "") << "an empty queue cancels";
    // Every picker call is recorded, cancelled ones included, along with its kind, title, filter
    // and start value.
    ASSERT_EQ(script.shown().size(), 4u);
    EXPECT_EQ(script.shown()[0].kind, ui::PickKind::OpenFile);
    EXPECT_EQ(script.shown()[0].title, "開く");
    EXPECT_EQ(script.shown()[0].filter, "CSV|*.csv");
    EXPECT_EQ(script.shown()[2].start, "LP1");
    EXPECT_EQ(script.shown()[3].kind, ui::PickKind::SaveFile);
}

TEST(Pickers, PipeSeparatedFiltersBecomeQtFilters)
{
    // Each label|pattern pair becomes "label (pattern)", and the pairs are joined with ";;".
    // Semicolons inside a pattern turn into spaces.
    EXPECT_EQ(ui::qtFilter(QStringLiteral("CSVﾌｧｲﾙ|*.csv|全て|*.*")), QStringLiteral("CSVﾌｧｲﾙ (*.csv);;全て (*.*)"));
    // A label that already ends in a parenthesised pattern is kept as it is.
    EXPECT_EQ(ui::qtFilter(QStringLiteral("ﾃｷｽﾄ (*.txt)|*.txt")), QStringLiteral("ﾃｷｽﾄ (*.txt)"));
    EXPECT_EQ(ui::qtFilter(QStringLiteral("Data|*.dat;*.txt")), QStringLiteral("Data (*.dat *.txt)"));
    // A filter already written in Qt's form passes through unchanged.
    EXPECT_EQ(ui::qtFilter(QStringLiteral("CSV (*.csv);;All (*)")), QStringLiteral("CSV (*.csv);;All (*)"));
}
