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

namespace {

// Qt's warnings while a block runs.
class WarningCounter {
public:
    WarningCounter() { previous = qInstallMessageHandler(&WarningCounter::handle); seen().clear(); }
    ~WarningCounter() { qInstallMessageHandler(previous); }
    static QStringList& seen()
    {
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            seen() << text;
    }
    QtMessageHandler previous = nullptr;
};

// A press as the platform delivers it: the focus moves to the widget under
// the mouse first, then the press arrives.
void realClick(QWidget* w, QPoint at)
{
    w->setFocus(Qt::MouseFocusReason);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
}

} // namespace

TEST(CommitBeforeCommand, ClickingTheOtherGridCommitsThroughTheGridThatOwnsTheEditor)
{
    WarningCounter warnings;
    QWidget w;
    auto* a = new Grid(&w);
    auto* b = new Grid(&w);
    for (Grid* g : {a, b}) {
        g->SetMaxCols(2);
        g->SetMaxRows(4);
        g->resize(300, 180);
    }
    b->move(0, 200);
    w.resize(320, 400);
    w.show();
    QApplication::setActiveWindow(&w);
    const auto cellCentre = [](Grid* g, int col, int row) {
        return g->visualRect(g->model()->index(row - 1, col - 1)).center();
    };
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        // Typed without Enter, then a click into the other grid.
        typeOpen(*a, 1, row, QStringLiteral("a%1").arg(row));
        realClick(b->viewport(), cellCentre(b, 2, row));
        EXPECT_EQ(a->Text(1, row), QStringLiteral("a%1").arg(row));
        EXPECT_FALSE(a->IsEditing());
        // Ended with Enter, and the click comes before the grid has taken
        // the Enter in: the value is stored once, by the grid that owns it.
        QWidget* editor = typeOpen(*b, 2, row, QStringLiteral("b%1").arg(row));
        pressKey(editor, Qt::Key_Return);
        realClick(a->viewport(), cellCentre(a, 2, row));
        EXPECT_EQ(b->Text(2, row), QStringLiteral("b%1").arg(row));
        EXPECT_FALSE(b->IsEditing());
    }
    // An editor the view lets go with its row is no longer open: the next
    // command finds nothing to commit.
    typeOpen(*a, 1, 4, QStringLiteral("gone"));
    a->removeRow(3);
    EXPECT_FALSE(a->IsEditing());
    EXPECT_TRUE(Grid::commitOpenEditors(&w));
    realClick(b->viewport(), cellCentre(b, 1, 1));
    EXPECT_TRUE(WarningCounter::seen().isEmpty()) << WarningCounter::seen().join(QLatin1Char('\n')).toStdString();
}

TEST(CommitBeforeCommand, EnterGoesDownToTheNextShownRowWhereTheGridAsksForIt)
{
    ui::MsgBoxScript boxes;
    Window w;
    w.show();
    Grid& g = *w.grid;
    g.SetMaxRows(5);
    g.SetRowHidden(3, true);
    // By default Enter stores and stays.
    typeKeys(g, 1, 1, QStringLiteral("one"));
    EXPECT_EQ(g.Text(1, 1), QStringLiteral("ONE"));
    EXPECT_EQ(g.ActiveRow(), 1);

    g.SetEditEnterAction(Grid::EnterAction::Down);
    struct Step {
        int row;
        const char* typed;   // null: Enter on the cell without typing
        int rowAfter;
    };
    const Step steps[] = {{1, "first", 2}, {2, "second", 4}, {4, nullptr, 5}, {5, "last", 5}, {1, nullptr, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row);
        if (s.typed) {
            typeKeys(g, 1, s.row, QString::fromUtf8(s.typed));
            EXPECT_EQ(g.Text(1, s.row), QString::fromUtf8(s.typed).toUpper());
        } else {
            g.SetActiveCell(1, s.row);
            sendKey(&g, Qt::Key_Return);
        }
        EXPECT_EQ(g.ActiveRow(), s.rowAfter);
    }
    // A refused value keeps the cursor on its cell.
    typeKeys(g, 1, 1, QStringLiteral("x"));
    EXPECT_EQ(g.ActiveRow(), 1);
    EXPECT_EQ(g.Text(1, 1), QStringLiteral("FIRST"));
    EXPECT_EQ(boxes.shown().size(), 1u);
}
