// The message box as the operator sees it: the whole title, every line of
// the prompt on a line of its own, and the buttons answering as asked.
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

int titleAdvance(const QDialog& box)
{
    QFont f = box.font();
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(box.windowTitle());
}

} // namespace

TEST(MsgBoxLayout, ANarrowBoxIsWideEnoughForItsTitle)
{
    auto box = ui::newMsgBoxDialog(QStringLiteral("入力範囲外です。"), ui::vbInformation,
                                   QStringLiteral("タイム入力チェック"));
    box->adjustSize();
    // Room for the title beside the title bar's buttons.
    EXPECT_GE(box->minimumWidth(), titleAdvance(*box) + 100);
}

TEST(MsgBoxLayout, LongLinesAreNotWrapped)
{
    // The delete question with a meet name padded to its full width.
    const QString prompt = QStringLiteral("大会№01[第50回サンプル水泳競技大会                    ]\n\n"
                                          "この大会を削除します。この処理を行うとこの大会データは全てなくなります。\n"
                                          "バックアップを取ってから実行してください。\n\nよろしいですか？\n");
    auto box = ui::newMsgBoxDialog(prompt, ui::vbOKCancel, QStringLiteral("Information"));
    box->show();
    QApplication::processEvents();
    auto* label = box->findChild<QLabel*>(QStringLiteral("prompt"));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->wordWrap());
    int longest = 0;
    for (const QString& line : prompt.split(QLatin1Char('\n')))
        longest = std::max(longest, label->fontMetrics().horizontalAdvance(line));
    EXPECT_GE(label->width(), longest);
    box->close();
}

TEST(MsgBoxLayout, TheBoxIsOfOneSizeThatEndsUnderItsButtons)
{
    // A short prompt and one long enough to wrap on the screen.
    const QString prompts[] = {QStringLiteral("入力範囲外です。"), QString(300, QChar(u'あ'))};
    for (const QString& prompt : prompts) {
        auto box = ui::newMsgBoxDialog(prompt, ui::vbYesNo, QStringLiteral("[Warning]"));
        box->show();
        QApplication::processEvents();
        // Not resizable: the window manager draws no handle under the buttons.
        EXPECT_EQ(box->minimumSize(), box->maximumSize());
        int bottom = 0;
        for (auto* b : box->findChildren<QPushButton*>()) bottom = std::max(bottom, b->geometry().bottom() + 1);
        EXPECT_EQ(box->height() - bottom, box->layout()->contentsMargins().bottom()) << prompt.size();
        auto* label = box->findChild<QLabel*>(QStringLiteral("prompt"));
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->height(), label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height());
        box->close();
    }
}

TEST(MsgBoxLayout, ButtonsAndEscapeAnswer)
{
    struct Case { int buttons; int key; const char* text; int answer; };
    const Case cases[] = {
        {ui::vbYesNo, Qt::Key_Return, "\r", ui::vbYes},
        {ui::vbYesNo | ui::vbDefaultButton2, Qt::Key_Return, "\r", ui::vbNo},
        {ui::vbOKCancel, Qt::Key_Escape, "\x1b", ui::vbCancel},
        {ui::vbOKOnly, Qt::Key_Escape, "\x1b", ui::vbOK},
        // the underlined letter alone, either case, whichever button has the focus
        {ui::vbYesNo, Qt::Key_N, "n", ui::vbNo},
        {ui::vbYesNo | ui::vbDefaultButton2, Qt::Key_Y, "y", ui::vbYes},
        {ui::vbYesNoCancel | ui::vbDefaultButton3, Qt::Key_N, "N", ui::vbNo},
        {ui::vbAbortRetryIgnore, Qt::Key_I, "i", ui::vbIgnore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.buttons));
        auto box = ui::newMsgBoxDialog(QStringLiteral("?"), c.buttons, QString());
        QTimer::singleShot(0, box.get(), [&box, &c] {
            QWidget* target = box->focusWidget() ? box->focusWidget() : box.get();
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromLatin1(c.text));
            QApplication::sendEvent(target, &press);
        });
        EXPECT_EQ(box->exec(), c.answer);
    }
    // a letter no button carries leaves the box open
    auto box = ui::newMsgBoxDialog(QStringLiteral("?"), ui::vbYesNo, QString());
    QTimer::singleShot(0, box.get(), [&box] {
        QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(box->focusWidget(), &x);
        EXPECT_TRUE(box->isVisible());
        QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
        QApplication::sendEvent(box->focusWidget(), &n);
    });
    EXPECT_EQ(box->exec(), ui::vbNo);
}

// A program with windows asks a box's question in the dialog; one without
// windows (no dialog installed) takes the box's default answer at once.
TEST(MsgBoxLayout, ABoxIsAskedInTheDialogOnlyWhereDialogsAreShown)
{
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
        QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &n);
    });
    EXPECT_EQ(ui::MsgBox(QStringLiteral("?"), ui::vbYesNo), ui::vbNo);

    ui::setBoxDialog(nullptr);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("?"), ui::vbYesNo | ui::vbDefaultButton2), ui::vbNo);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("?"), ui::vbYesNoCancel), ui::vbYes);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ui::showBoxesInDialogs();
}
