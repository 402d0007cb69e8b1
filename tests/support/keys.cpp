/*
 * Sends key events straight to widgets and drives a grid's cell editors with them. openEditor
 * makes the cell active, catches the grid's EditorCreated signal only while one key is handled,
 * and returns that editor or null. typeInto, typeOpen and typeKeys differ in the key that opens
 * the editor and in how the text arrives: set at once, left open, or keyed in. pickIn opens a list
 * cell the same way and picks an entry.
 */
#include "support/keys.h"

#include "platform/ui/grid.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

void pressKey(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers mods)
{
    // sendEvent delivers the event before returning, so the handler's work is done when this call
    // ends.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
}

void sendKey(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers mods)
{
    pressKey(w, key, text, mods);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

namespace {

// Sends the key to the grid at the cell; the cell editor it opened, or null.
QWidget* openEditor(ui::Grid& g, int col, int row, int key, const QString& text)
{
    g.SetActiveCell(col, row);
    QWidget* editor = nullptr;
    // The lambda writes to a local by reference, so it is disconnected right after the key; a
    // later editor could otherwise write to a dead stack slot.
    auto conn = QObject::connect(&g, &ui::Grid::EditorCreated, [&](QWidget* e, int, int) { editor = e; });
    sendKey(&g, key, text);
    QObject::disconnect(conn);
    return editor;
}

} // namespace

void typeInto(ui::Grid& g, int col, int row, const QString& text)
{
    QWidget* editor = openEditor(g, col, row, Qt::Key_F2, QString());
    ASSERT_NE(editor, nullptr) << "typing did not open an editor on " << col << "," << row;
    // An editor that is not a line edit keeps whatever F2 put in it; Return still ends the edit.
    if (auto* le = qobject_cast<QLineEdit*>(editor))
        le->setText(text);   // the whole text, whatever the first key did
    sendKey(editor, Qt::Key_Return);
    // Runs work the grid queued when the edit ended.
    QApplication::processEvents();
}

QWidget* typeOpen(ui::Grid& g, int col, int row, const QString& text)
{
    // The first character opens the editor (F2 is a command in some windows).
    QWidget* editor = openEditor(g, col, row, Qt::Key_A, text.left(1));
    EXPECT_NE(editor, nullptr) << "typing did not open an editor on " << col << "," << row;
    if (auto* le = qobject_cast<QLineEdit*>(editor)) {
        le->setFocus();
        le->setText(text);
    }
    return editor;
}

void typeKeys(ui::Grid& g, int col, int row, const QString& text)
{
    QWidget* editor = openEditor(g, col, row, Qt::Key_A, text.left(1));
    ASSERT_NE(editor, nullptr) << "typing did not open an editor on " << col << "," << row;
    // Every character goes as Key_A with only its text changed; handlers that read the text see
    // each character.
    for (int i = 1; i < text.size(); ++i)
        sendKey(editor, Qt::Key_A, text.mid(i, 1));
    sendKey(editor, Qt::Key_Return);
    QApplication::processEvents();
}

void pickIn(ui::Grid& g, int col, int row, const QString& item)
{
    g.SetActiveCell(col, row);
    QComboBox* combo = nullptr;
    auto conn = QObject::connect(&g, &ui::Grid::EditorCreated,
                                 [&](QWidget* e, int, int) { combo = qobject_cast<QComboBox*>(e); });
    sendKey(&g, Qt::Key_F2);
    QObject::disconnect(conn);
    ASSERT_NE(combo, nullptr) << "no list on " << col << "," << row;
    const int i = combo->findText(item);
    ASSERT_GE(i, 0) << item.toStdString() << " is not in the list";
    combo->setCurrentIndex(i);
    // setCurrentIndex does not emit activated, which is the signal a user's choice raises, so it
    // is emitted here.
    Q_EMIT combo->activated(i);
    QApplication::processEvents();
}
