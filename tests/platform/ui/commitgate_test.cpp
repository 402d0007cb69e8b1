// A value typed into a grid cell and not yet ended with Enter is what every
// command of the window sees: function keys, clicks on buttons, closing.
#include "platform/ui/fkeys.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "support/keys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using ui::CellType;
using ui::Grid;

namespace {

// A window with one grid (a text column that refuses "x", a number column
// of 1 to 9) and a save button on F5; every command notes what the grid
// held when it ran.
class Window : public QWidget {
public:
    Window()
    {
        grid = new Grid(this);
        grid->SetMaxCols(2);
        grid->SetMaxRows(3);
        grid->SetCellType(2, -1, CellType::integer(1, 9));
        grid->SetText(1, 1, QStringLiteral("before"));
        grid->SetText(2, 1, QStringLiteral("5"));
        grid->setInputCheck([](int col, int, QString& text, ui::Refusal& why) {
            if (col == 1 && text.contains(u'x')) {
                why = {QStringLiteral("x は入力できません。"), QStringLiteral("入力チェック")};
                return false;
            }
            text = text.toUpper();
            return true;
        });
        save = new QPushButton(QStringLiteral("保存 (F5)"), this);
        save->move(0, 200);
        QObject::connect(save, &QPushButton::clicked, [this] { seen.push_back(grid->Text(1, 1)); });
        ui::installFunctionKeys(this);
        resize(400, 300);
    }
    void closeEvent(QCloseEvent* e) override
    {
        seen.push_back(grid->Text(1, 1));
        e->accept();
    }
    Grid* grid;
    QPushButton* save;
    std::vector<QString> seen;
};

void click(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

struct Command {
    const char* name;
    std::function<void(Window&, QWidget* editor)> run;
};

const Command kCommands[] = {
    {"function key", [](Window&, QWidget* editor) { sendKey(editor, Qt::Key_F5); }},
    {"button click", [](Window& w, QWidget*) { click(w.save); }},
    {"closing the window", [](Window& w, QWidget*) { w.close(); }},
};

} // namespace

TEST(CommitBeforeCommand, EveryCommandSeesTheValueTypedWithoutEnter)
{
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        Window w;
        w.show();
        QWidget* editor = typeOpen(*w.grid, 1, 1, QStringLiteral("typed"));
        ASSERT_TRUE(w.grid->IsEditing());
        c.run(w, editor);
        QApplication::processEvents();
        ASSERT_EQ(w.seen.size(), 1u);
        EXPECT_EQ(w.seen[0], QStringLiteral("TYPED"));   // through the window's own check
        EXPECT_FALSE(w.grid->IsEditing());
    }
}

TEST(CommitBeforeCommand, ARefusedValueStopsTheCommandAndKeepsTheEarlierValue)
{
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        ui::MsgBoxScript boxes;
        Window w;
        w.show();
        // The operator lets go of the key while the box is up.
        boxes.onShow = [&](const ui::MsgRecord&) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
            QApplication::sendEvent(w.grid, &release);
        };
        QWidget* editor = typeOpen(*w.grid, 1, 1, QStringLiteral("xyz"));
        c.run(w, editor);
        QApplication::processEvents();
        EXPECT_TRUE(w.seen.empty());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.grid->Text(1, 1), QStringLiteral("before"));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("x は入力できません。"));
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("入力チェック"));
        // The next command goes through as usual, the same key included.
        boxes.clear();
        sendKey(w.grid, Qt::Key_F5);
        EXPECT_EQ(w.seen.size(), 1u);
        // A real keyboard sends a shortcut override first; a refused one
        // swallows its own press, and only that one.
        typeOpen(*w.grid, 1, 1, QStringLiteral("x"));
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(w.grid, &override);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(w.grid, &press);
        EXPECT_EQ(w.seen.size(), 1u);
        sendKey(w.grid, Qt::Key_F5);
        EXPECT_EQ(w.seen.size(), 2u);
    }
}

TEST(CommitBeforeCommand, AValueItsCellKindRefusesSaysTheFormExpected)
{
    ui::MsgBoxScript boxes;
    Window w;
    w.show();
    typeInto(*w.grid, 2, 1, QStringLiteral("12"));
    EXPECT_EQ(w.grid->Text(2, 1), QStringLiteral("5"));
    ASSERT_EQ(boxes.prompts(), QStringList{QStringLiteral("1～9の範囲の数値を入力してください。")});
    // Moving away is refused as well: the cursor stays on the cell.
    QWidget* editor = typeOpen(*w.grid, 2, 1, QStringLiteral("0"));
    sendKey(editor, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(w.grid->ActiveRow(), 1);
    EXPECT_EQ(w.grid->Text(2, 1), QStringLiteral("5"));
    EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST(CommitBeforeCommand, AnEmptiedRowHeadingShowsTheRowNumberAgain)
{
    Grid g;
    g.SetMaxCols(1);
    g.SetMaxRows(3);
    g.SetText(0, 2, QStringLiteral("*"));
    EXPECT_EQ(g.Text(0, 2), QStringLiteral("*"));
    g.SetText(0, 2, QString());
    EXPECT_EQ(g.Text(0, 2), QStringLiteral("2"));
    EXPECT_EQ(g.model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("2"));
}
