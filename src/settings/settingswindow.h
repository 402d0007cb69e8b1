#pragma once
// What the meet-settings windows share: their frame, the question before
// unsaved edits are dropped, and the comparison with the stored settings.
#include <QString>
#include <functional>

class QCloseEvent;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;
namespace dao { class Recordset; }

namespace settings {

// A window of fixed size, given in twips, without minimise and maximise buttons.
void setUpWindow(QWidget* w, const QString& name, const QString& title, int twipsWidth, int twipsHeight);

// Moves the window's frame to the top left of the main window's client area
// the first time it is shown there; `placed` remembers that it was.
void placeTopLeftOnce(QWidget* w, bool& placed);

// Brought to the front: a minimised window comes back and the main window's
// menus follow it.
void activate(QWidget* w);

// The "印刷設定" frame of a settings window: 印刷 (chosen) or プレビュー, and
// 実行 (F4) running `run`. The window places the three in the frame.
struct PrintChoice {
    QGroupBox* frame;
    QRadioButton* print;     // Option1
    QRadioButton* preview;   // Option2
    QPushButton* run;        // CmdExit
};
PrintChoice makePrintChoice(QWidget* parent, const std::function<void()>& run);

// The 実行 key: prints or previews the settings sheet of the window, which
// reads the stored settings (unsaved edits do not appear on it).
void printSheet(QWidget* w, bool print);

// A window holding edits not stored (`changed`) asks "内容が変更されています。
// 保存しますか？" (Yes, No, Cancel) before it closes: Cancel, or a save that
// fails, refuses the close and keeps the edits in the window.
void askBeforeClose(QCloseEvent* e, bool changed, const std::function<bool()>& save);

// Whether the column of the current row holds another number than `shown`;
// a Null column matches anything, as the window then shows no choice for it.
bool storedDiffers(const dao::Recordset& rs, const char* column, int shown);

} // namespace settings
