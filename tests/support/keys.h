#pragma once
// Keys and typing as the operator's keyboard sends them, for window tests.
#include <QString>
#include <Qt>

class QWidget;
namespace ui { class Grid; }

// Press and release of one key (text: what the key types).
void sendKey(QWidget* w, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier);
// The press alone (what the windows' key handlers act on).
void pressKey(QWidget* w, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier);
// Types a text into a grid cell: F2 opens the cell's editor, a line editor
// then holds the whole text, and Return ends the edit.
void typeInto(ui::Grid& g, int col, int row, const QString& text);
// Types a text into a grid cell and leaves the editor open (no Return): the
// operator's next key or click is a command. Returns the open editor.
QWidget* typeOpen(ui::Grid& g, int col, int row, const QString& text);
// Types a text into a grid cell one key per character, then Return.
void typeKeys(ui::Grid& g, int col, int row, const QString& text);
// Picks an entry of a grid cell's list as the operator does: F2 opens the
// list, the entry is chosen.
void pickIn(ui::Grid& g, int col, int row, const QString& item);
