#pragma once
// Function keys: a window's buttons carry their key in the caption
// ("保存 (F5)", "終了 (F10)"); the window's key handler sends F1 to F10 to them.
#include <QString>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QObject;
class QWidget;

namespace ui {

// The function-key number a caption carries (F1 to F12, half- or full-width), 0 when none.
int functionKeyOfCaption(const QString& caption);

// The first enabled, shown button of the window whose caption carries the key
// (Qt::Key_F1 ...), or null.
QAbstractButton* functionKeyButton(QWidget* window, int qtKey);

// Clicks that button; true when there was one.
bool pressFunctionKey(QWidget* window, int qtKey);

// Lets the window see every key pressed in it before its controls do (a
// key preview). The handler returns true when it took the key.
// The filter lives as long as the window.
QObject* installKeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler);

// A key preview that only sends F1 to F10 to the buttons carrying them.
QObject* installFunctionKeys(QWidget* window);

} // namespace ui
