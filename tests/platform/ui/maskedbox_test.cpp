// The masked date box as the operator uses it with the mouse and keys.
#include "platform/ui/maskedbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

void click(QWidget* w, QPoint at)
{
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - u'0'), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

} // namespace

TEST(MaskedBox, AClickIntoABlankBoxTypesFromItsFirstPosition)
{
    ui::MaskedBox box(QStringLiteral("####/##/##"));
    box.resize(160, 24);
    box.show();
    box.setFocus();
    // clicked towards the right, where the month or the day would go
    click(&box, QPoint(box.width() - 10, box.height() / 2));
    EXPECT_EQ(box.cursorPosition(), 0);
    type(&box, QStringLiteral("20260512"));
    EXPECT_EQ(box.Text(), QStringLiteral("2026/05/12"));

    // a filled box keeps the cursor where the operator clicked, to mend one digit
    click(&box, QPoint(box.width() - 10, box.height() / 2));
    EXPECT_GT(box.cursorPosition(), 5);
}
